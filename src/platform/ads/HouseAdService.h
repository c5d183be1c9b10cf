#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/ads/HouseAdSettings.h"

namespace eng {

// The desktop's ad service: it fills every request with one of the studio's own games.
// Like a phone SDK it works on its own thread and raises its events there. Its clock is
// either the wall clock, or one that only moves by Tick (headless runs and tests): Tick
// hands over the time and waits until everything due by then has happened, so runs with
// the manual clock are the same every time.
class HouseAdService : public AdService {
  public:
    HouseAdService(HouseAdSettings settings, int creativeCount, bool manualClock);
    ~HouseAdService() override;

    void InitializeMediation() override;
    void Initialize(std::function<void(const AdInitStatus&)> done) override;
    int Create(AdFormat format, const std::string& unitId, Raise raise) override;
    void Load(int ad, const AdQuery& query) override;
    bool IsLoaded(int ad) const override;
    void Show(int ad) override;
    void Hide(int ad) override;
    void Destroy(int ad) override;
    void Release(int ad) override;
    float VisibleHeight(int ad) const override;

    // The smart banner's height for a screen: 50 pixels up to 720 of height, 90 above.
    static float SmartBannerHeight(int screenHeight);
    void SetScreenHeight(int height);

    // Manual clock: moves the service's time on and returns once all that is due has run.
    void Tick(double now);

    // What the player sees, for drawing. `open` is the full-screen ad on screen, if any.
    struct View {
        double now = 0;
        bool open = false;
        int ad = 0;
        AdFormat format = AdFormat::Rewarded;
        int creative = -1;
        double openedAt = 0;
        double played = 0;   // seconds the ad has played: its clock stops while it is paused
        bool paused = false; // it gave way to the game (the parental gate over it)
        bool rewardEarned = false;
        bool banner = false; // a filled banner is visible
        int bannerCreative = -1;
        float bannerHeight = 0;
    };
    View Snapshot() const;

    // The player's (or a script's) answers to the open full-screen ad.
    void CloseOpenAd();
    void WatchOpenAd(); // plays a rewarded ad to its end: the countdown reaches zero
    // The open ad stands still (its picture, its countdown, its reward) until resumed.
    void PauseOpenAd();
    void ResumeOpenAd();
    void TapBanner(); // the banner opens (its "get it" part was tapped)

    const HouseAdSettings& Settings() const { return settings; }

  private:
    enum class State { New, Loading, Loaded, Failed, Showing, Used };
    struct Ad {
        AdFormat format;
        Raise raise;
        State state = State::New;
        int creative = -1;
        int loads = 0; // so a load's outcome is not taken for a later load's
        bool hidden = false;
    };
    // Callbacks to make once the lock is let go: the events and the completion report.
    using Outgoing = std::vector<std::function<void()>>;
    using Task = std::function<void(Outgoing& out)>;
    struct Timer {
        double due;
        long long seq;
        Task task;
    };

    void Post(Task task);                  // runs on the service's thread
    void After(double seconds, Task task); // service thread only, under the lock
    void Run();
    double Now() const; // under the lock
    static void Raise(const Ad& ad, Outgoing& out, AdEventKind kind, std::string message = {});

    const HouseAdSettings settings;
    const int creativeCount;
    const bool manualClock;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ticked;
    std::vector<Task> tasks;
    std::vector<Timer> timers;
    long long timerSeq = 0;
    std::map<int, Ad> ads;
    int nextId = 1;
    int nextCreative = 0;
    bool stop = false;
    double manualNow = 0;
    long long tickWanted = 0, tickDone = 0;
    int screenHeight = 720;
    // The full-screen ad on screen.
    int openAd = 0;
    double openedAt = 0;
    double playedBefore = 0; // play time up to the last pause
    double playingSince = 0; // when it last started playing
    bool paused = false;
    bool rewardEarned = false;
    long long showSeq = 0;
    long long rewardTimerSeq = 0; // a pause cancels the reward's timer
    double Played() const;        // under the lock
    void StartRewardTimer();      // service thread, under the lock
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::thread thread; // last: starts once everything above is ready
};

} // namespace eng
