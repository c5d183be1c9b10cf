/*
 * Takes ads through loading, showing, reward and closing on one worker thread. Calls such as Load
 * and CloseOpenAd queue a task with Post; Run empties the queue, lets the tasks start timers with
 * After, runs the timers that are due and then makes the callbacks both have collected. Tasks and
 * timers run with the mutex held, so they may change the shared state but must not lock it again
 * or call Post; the callbacks run without it. Create, Release, Hide and a banner's Show take the
 * lock and act at once, ahead of tasks still queued. One full-screen ad can be open at a time, its
 * id in openAd.
 */
#include "platform/ads/HouseAdService.h"

#include <algorithm>

namespace eng {

HouseAdService::HouseAdService(HouseAdSettings s, int creatives, bool manual)
    : settings(s), creativeCount(creatives), manualClock(manual), thread([this] { Run(); }) {}

HouseAdService::~HouseAdService() {
    {
        // Set under the lock, so the thread cannot check its condition, miss the change and then
        // sleep through the wake-up. Tasks and timers still waiting are dropped, not run.
        std::lock_guard lock(mutex);
        stop = true;
    }
    wake.notify_all();
    thread.join();
}

float HouseAdService::SmartBannerHeight(int height) {
    return height <= 720 ? 50.f : 90.f;
}

void HouseAdService::SetScreenHeight(int height) {
    std::lock_guard lock(mutex);
    screenHeight = height;
}

// Seconds since construction on the wall clock, or the last time given to Tick, which starts at 0.
// Timers and play times all use this scale.
double HouseAdService::Now() const {
    if (manualClock)
        return manualNow;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void HouseAdService::Post(Task task) {
    {
        std::lock_guard lock(mutex);
        tasks.push_back(std::move(task));
    }
    // With the manual clock the task stays queued until the next Tick, which keeps the order of
    // events independent of thread timing.
    if (!manualClock)
        wake.notify_all();
}

void HouseAdService::After(double seconds, Task task) {
    timers.push_back({Now() + seconds, timerSeq++, std::move(task)});
}

void HouseAdService::Raise(const Ad& ad, Outgoing& out, AdEventKind kind, std::string message) {
    // The callback and its event are copied, so the call can still be made if the ad is erased
    // before Run gets to it. An ad created without a callback raises nothing.
    if (ad.raise)
        out.push_back([raise = ad.raise, event = AdEvent{kind, std::move(message)}] { raise(event); });
}

// Must not be called from a raised event: that runs on the service's thread, which would then wait
// for itself.
void HouseAdService::Tick(double now) {
    if (!manualClock)
        return;
    std::unique_lock lock(mutex);
    // The clock never goes back: Tick(5) followed by Tick(3) leaves it at 5, and the second call
    // still runs what is queued.
    manualNow = std::max(manualNow, now);
    long long wanted = ++tickWanted;
    wake.notify_all();
    ticked.wait(lock, [&] { return tickDone >= wanted || stop; });
}

void HouseAdService::Run() {
    std::unique_lock lock(mutex);
    while (true) {
        if (manualClock) {
            wake.wait(lock, [&] { return stop || tickWanted != tickDone; });
        } else if (tasks.empty() && !stop) {
            auto earliest = std::min_element(timers.begin(), timers.end(),
                                             [](const Timer& a, const Timer& b) { return a.due < b.due; });
            // Timers need no part in this condition, since only this thread adds them and it works
            // out the earliest one before each wait.
            auto ready = [&] { return stop || !tasks.empty(); };
            if (earliest == timers.end())
                wake.wait(lock, ready);
            else
                wake.wait_until(lock,
                                start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(earliest->due)),
                                ready);
        }
        if (stop)
            break;
        long long tick = tickWanted;
        Outgoing out;
        std::vector<Task> batch;
        // The queue is taken whole, so a task posted by a callback further down waits for the next
        // pass, which with the manual clock means the next Tick.
        batch.swap(tasks);
        for (auto& t : batch)
            t(out);
        // Due timers, earliest first; a timer may start another that is due at once.
        while (true) {
            // Timers due at the same moment run in the order they were started, which seq records.
            auto due = std::min_element(timers.begin(), timers.end(), [](const Timer& a, const Timer& b) {
                return a.due != b.due ? a.due < b.due : a.seq < b.seq;
            });
            if (due == timers.end() || due->due > Now())
                break;
            // Moved out and erased before it runs, because the task may add a timer and so
            // invalidate the iterator.
            Task task = std::move(due->task);
            timers.erase(due);
            task(out);
        }
        // The events leave on this thread, without the lock held.
        lock.unlock();
        // A callback may call the service again, for example Load from a Closed event, and that
        // takes the mutex.
        for (auto& call : out)
            call();
        out.clear();
        lock.lock();
        if (manualClock) {
            // The number read before the work, not the current tickWanted: a Tick that came in
            // during the callbacks is still unserved and gets a pass of its own.
            tickDone = tick;
            ticked.notify_all();
        }
    }
    // Frees a Tick still waiting when the service stops, as its pass will not come.
    ticked.notify_all();
}

void HouseAdService::InitializeMediation() {}

void HouseAdService::Initialize(std::function<void(const AdInitStatus&)> done) {
    Post([this, done = std::move(done)](Outgoing&) {
        if (settings.mode == HouseAdSettings::Mode::Never)
            return; // the report never comes
        After(settings.initDelay, [done](Outgoing& out) {
            out.push_back([done] {
                if (done)
                    done(AdInitStatus{true, "house ads"});
            });
        });
    });
}

// The id is valid on return, so a Load queued right after finds the ad. Ids start at 1, which
// leaves 0 to mean that no ad is open.
int HouseAdService::Create(AdFormat format, const std::string&, AdService::Raise raise) {
    std::lock_guard lock(mutex);
    int id = nextId++;
    ads[id] = Ad{format, std::move(raise)};
    return id;
}

void HouseAdService::Load(int id, const AdQuery&) {
    Post([this, id](Outgoing&) {
        auto it = ads.find(id);
        if (it == ads.end() || it->second.state == State::Showing || it->second.state == State::Loading)
            return;
        Ad& ad = it->second;
        ad.state = State::Loading;
        int load = ++ad.loads;
        After(settings.loadLatency, [this, id, load](Outgoing& out) {
            auto it = ads.find(id);
            if (it == ads.end() || it->second.loads != load || it->second.state != State::Loading)
                return;
            Ad& ad = it->second;
            if (settings.mode == HouseAdSettings::Mode::NoFill || creativeCount == 0) {
                ad.state = State::Failed;
                Raise(ad, out, AdEventKind::FailedToLoad, "No fill");
                return;
            }
            ad.state = State::Loaded;
            // Creatives take turns over all ads and formats: with three of them, successful loads
            // get 0, 1, 2, 0. The test for a count of zero above also keeps this division valid.
            ad.creative = nextCreative++ % creativeCount;
            Raise(ad, out, AdEventKind::Loaded);
        });
    });
}

bool HouseAdService::IsLoaded(int id) const {
    std::lock_guard lock(mutex);
    auto it = ads.find(id);
    return it != ads.end() && it->second.state == State::Loaded;
}

void HouseAdService::Show(int id) {
    {
        // A banner is only unhidden, with no event, and appears once it is loaded. The block ends
        // the lock before Post takes it again.
        std::lock_guard lock(mutex);
        auto it = ads.find(id);
        if (it != ads.end() && it->second.format == AdFormat::Banner) {
            it->second.hidden = false;
            return;
        }
    }
    Post([this, id](Outgoing& out) {
        auto it = ads.find(id);
        if (it == ads.end())
            return;
        Ad& ad = it->second;
        if (ad.state != State::Loaded) {
            Raise(ad, out, AdEventKind::FailedToShow, "The ad is not ready");
            return;
        }
        if (openAd) {
            // The refused ad stays Loaded and can be shown later, whereas the Fail mode below uses
            // it up and a new Load is needed.
            Raise(ad, out, AdEventKind::FailedToShow, "Another ad is on the screen");
            return;
        }
        if (settings.mode == HouseAdSettings::Mode::Fail) {
            ad.state = State::Used;
            Raise(ad, out, AdEventKind::FailedToShow, "The ad could not be shown");
            return;
        }
        ad.state = State::Showing;
        openAd = id;
        openedAt = Now();
        playedBefore = 0;
        playingSince = openedAt;
        paused = false;
        rewardEarned = false;
        ++showSeq;
        Raise(ad, out, AdEventKind::Opening);
        // Comes last because it works out the remaining time from the play state set above.
        StartRewardTimer();
    });
}

double HouseAdService::Played() const {
    // Opened at 10, paused at 13 and resumed at 20, an ad has played 3 + 2 = 5 seconds at 22.
    return playedBefore + (paused ? 0 : std::max(0.0, Now() - playingSince));
}

void HouseAdService::StartRewardTimer() {
    auto it = ads.find(openAd);
    if (it == ads.end() || it->second.format != AdFormat::Rewarded || rewardEarned)
        return;
    int id = openAd;
    long long show = showSeq, timer = ++rewardTimerSeq;
    // Waits only for the play time still missing: with rewardSeconds at 5 and 3 already played,
    // the timer is due in 2. Timers are not removed when outdated; the numbers captured here let
    // an old one see that the ad was closed, shown anew or paused since.
    After(std::max(0.0, settings.rewardSeconds - Played()), [this, id, show, timer](Outgoing& out) {
        auto it = ads.find(id);
        if (openAd != id || showSeq != show || rewardTimerSeq != timer || paused || rewardEarned ||
            it == ads.end())
            return;
        rewardEarned = true;
        Raise(it->second, out, AdEventKind::EarnedReward);
    });
}

void HouseAdService::PauseOpenAd() {
    Post([this](Outgoing&) {
        if (!openAd || paused)
            return;
        // Read before paused is set, or the stretch now playing would be lost from the sum.
        playedBefore = Played();
        paused = true;
        ++rewardTimerSeq;
    });
}

void HouseAdService::ResumeOpenAd() {
    Post([this](Outgoing&) {
        if (!openAd || !paused)
            return;
        paused = false;
        playingSince = Now();
        StartRewardTimer();
    });
}

void HouseAdService::Hide(int id) {
    std::lock_guard lock(mutex);
    if (auto it = ads.find(id); it != ads.end() && it->second.format == AdFormat::Banner)
        it->second.hidden = true;
}

void HouseAdService::Destroy(int id) {
    Release(id);
}

// Raises no Closed event, even for the open ad. Tasks and timers that still carry the id find
// nothing and return.
void HouseAdService::Release(int id) {
    std::lock_guard lock(mutex);
    ads.erase(id);
    if (openAd == id)
        openAd = 0;
}

float HouseAdService::VisibleHeight(int id) const {
    std::lock_guard lock(mutex);
    auto it = ads.find(id);
    if (it == ads.end() || it->second.format != AdFormat::Banner || it->second.state != State::Loaded ||
        it->second.hidden)
        return 0;
    return SmartBannerHeight(screenHeight);
}

HouseAdService::View HouseAdService::Snapshot() const {
    std::lock_guard lock(mutex);
    View v;
    v.now = Now();
    if (auto it = ads.find(openAd); openAd && it != ads.end()) {
        v.open = true;
        v.ad = openAd;
        v.format = it->second.format;
        v.creative = it->second.creative;
        v.openedAt = openedAt;
        v.played = Played();
        v.paused = paused;
        v.rewardEarned = rewardEarned;
    }
    // The newest visible banner wins, as ids grow. TapBanner searches in the same order, so a tap
    // reaches the banner that is drawn.
    for (auto it = ads.rbegin(); it != ads.rend(); ++it)
        if (it->second.format == AdFormat::Banner && it->second.state == State::Loaded &&
            !it->second.hidden) {
            v.banner = true;
            v.bannerCreative = it->second.creative;
            v.bannerHeight = SmartBannerHeight(screenHeight);
            break;
        }
    return v;
}

void HouseAdService::CloseOpenAd() {
    Post([this](Outgoing& out) {
        auto it = ads.find(openAd);
        // Frees the screen for the next Show. A reward timer still running no longer matches
        // openAd, so closing early earns nothing.
        openAd = 0;
        if (it == ads.end())
            return;
        it->second.state = State::Used;
        Raise(it->second, out, AdEventKind::Closed);
    });
}

void HouseAdService::WatchOpenAd() {
    Post([this](Outgoing& out) {
        auto it = ads.find(openAd);
        if (it == ads.end() || it->second.format != AdFormat::Rewarded || rewardEarned)
            return;
        // Keeps the pending timer from raising the reward a second time. The ad stays open until
        // CloseOpenAd, and this works while it is paused too.
        rewardEarned = true;
        Raise(it->second, out, AdEventKind::EarnedReward);
    });
}

void HouseAdService::TapBanner() {
    Post([this](Outgoing& out) {
        for (auto it = ads.rbegin(); it != ads.rend(); ++it)
            if (it->second.format == AdFormat::Banner && it->second.state == State::Loaded &&
                !it->second.hidden) {
                Raise(it->second, out, AdEventKind::Opening);
                return;
            }
    });
}

} // namespace eng
