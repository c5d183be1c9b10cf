/*
 * Loads scenes either at once or in the background; both ways end in World::ReplaceScenes followed
 * by Resources::UnloadUnusedAssets. A background load is read by a worker, then built by Update,
 * and activated by Update when it is at the front of the queue and allowed to start. The pending
 * and failed queues are shared static state without a lock, so all but the reading itself belongs
 * on the main thread. A background load only finishes if Update keeps being called.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TemplateLibrary.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Oldest first: scenes activate in the order they were asked for. Never destroyed:
// a built scene still waiting at exit must not outlive the handle table, itself a static.
std::deque<std::shared_ptr<AsyncOperation>>& Pending() {
    static auto* pending = new std::deque<std::shared_ptr<AsyncOperation>>;
    return *pending;
}

// Only background loads put entries here, from Update; LoadScene hands its errors straight to the
// caller.
std::deque<SceneManager::FailedLoad>& Failed() {
    static auto* failed = new std::deque<SceneManager::FailedLoad>;
    return *failed;
}

void LogFailure(const std::string& name, const ContentErrors& errors) {
    Log::Error("Scene " + name + " was not loaded: " + std::to_string(errors.size()) + " error(s)");
    for (auto& e : errors)
        Log::Error(e.ToString());
}

// Sorted, as directory iteration has no set order and the errors should come out the same on every
// run. The error_code overloads make an unreadable folder end the walk instead of throwing.
std::vector<std::string> JsonFiles(const fs::path& dir, bool recursive) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return out;
    auto add = [&](const fs::directory_entry& e) {
        if (e.is_regular_file(ec) && e.path().extension() == ".json")
            out.push_back(e.path().string());
    };
    if (recursive)
        for (auto it = fs::recursive_directory_iterator(dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            add(*it);
    else
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            add(*it);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// A failed load is done too but stays at 0.9, since 1 is kept for an active scene. Reading fills
// the range below: half of the files read gives 0.45.
float AsyncOperation::Progress() const {
    if (done && !Failed())
        return 1.0f;
    if (built || done)
        return 0.9f;
    return 0.9f * readProgress->load();
}

void AsyncOperation::WaitForFiles() const {
    // Once Update has taken the result with get(), the future is no longer valid and must not be
    // waited on.
    if (reading.valid())
        reading.wait();
}

std::string SceneManager::ScenePath(const std::string& name) {
    return "scenes/" + name + ".json";
}

ContentResult<Scene*> SceneManager::LoadScene(const std::string& name) {
    ContentResult<Scene*> out;
    auto loaded = SceneLoader::LoadSceneFile(ScenePath(name));
    if (!loaded.Ok()) {
        LogFailure(name, loaded.errors);
        out.errors = std::move(loaded.errors);
        return out;
    }
    out.value = &World::Current().ReplaceScenes(std::move(loaded.value));
    // Comes after the swap, so that assets only the old scene used can count as unused.
    Resources::UnloadUnusedAssets();
    return out;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    // The worker gets copies only: scene objects and the handle table stay on the main thread.
    op->reading = std::async(std::launch::async, [folder = Resources::ContentFolder(), path = ScenePath(name),
                                                  progress = op->readProgress] {
        // `known` may grow between calls, which would make the fraction fall: 3 of 4 gives 0.75,
        // then 4 of 8 gives 0.5. Storing only larger values keeps the progress from running
        // backwards.
        return ContentFile::ReadWithTemplates(folder, path, [&](size_t read, size_t known) {
            float p = float(read) / float(known);
            if (p > progress->load())
                progress->store(p);
        });
    });
    Pending().push_back(op);
    return op;
}

void SceneManager::Update() {
    auto& pending = Pending();
    for (auto& op : pending) {
        // get() below leaves the future invalid, so each load is built at most once.
        if (op->done || op->built || !op->reading.valid())
            continue;
        // On the manual clock (headless, scripted) game time runs as fast as frames are drawn:
        // a load whose activation is due is waited for, so a run does not depend on how busy
        // the machine is.
        bool due = op->allowSceneActivation && Time::IsManualClock();
        // A wait of zero seconds is only a poll. When `due` is set the poll is skipped, and get()
        // below blocks until the worker is finished.
        if (!due && op->reading.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            continue;
        std::string path = ScenePath(op->sceneName);
        ContentResult<std::unique_ptr<Scene>> loaded;
        // A failure on the worker, or in building, is the scene's error: the game is told, not ended.
        try {
            // get() rethrows whatever the worker threw, so one catch covers both reading and
            // building.
            ParsedFiles files = op->reading.get();
            loaded = SceneLoader::LoadSceneFile(path, &files);
        } catch (const std::exception& e) {
            loaded = {nullptr, {{path, "", std::string("cannot be loaded: ") + e.what()}}};
        }
        if (loaded.Ok()) {
            op->built = std::move(loaded.value);
        } else {
            op->errors = std::move(loaded.errors);
            op->done = true;
            LogFailure(op->sceneName, op->errors);
            Failed().push_back({op->sceneName, op->errors});
        }
    }
    // Failed loads leave the queue before its front is looked at, so they don't hold up the loads
    // behind them. Callers holding the operation can still read its errors.
    std::erase_if(pending, [](auto& op) { return op->done; });
    if (pending.empty() || !World::HasCurrent())
        return;
    // Only the front is considered, and at most one scene is activated per call. If A is built but
    // not allowed to activate, B behind it waits even when it is ready. The shared_ptr is copied,
    // so the operation outlives pop_front.
    auto front = pending.front();
    if (!front->built || !front->allowSceneActivation)
        return;
    // Popped before the swap, so code that runs during ReplaceScenes no longer finds this load in
    // the queue; `done` is set only once the swap has returned.
    pending.pop_front();
    World::Current().ReplaceScenes(std::move(front->built));
    front->done = true;
    Resources::UnloadUnusedAssets();
}

int SceneManager::InstallFrameHook(World& world) {
    return world.AddFrameHook(FramePhase::EndOfFrame, [] { SceneManager::Update(); });
}

size_t SceneManager::PendingCount() {
    return Pending().size();
}

// Gives one failure per call, oldest first; call it until it returns nullopt to get them all.
std::optional<SceneManager::FailedLoad> SceneManager::TakeFailedLoad() {
    auto& failed = Failed();
    if (failed.empty())
        return std::nullopt;
    FailedLoad first = std::move(failed.front());
    failed.pop_front();
    return first;
}

void SceneManager::CancelAll() {
    Failed().clear();
    // A moved-from deque is left in an unspecified state, hence the explicit clear.
    auto pending = std::move(Pending());
    Pending().clear();
    for (auto& op : pending)
        op->WaitForFiles();
}

ContentErrors SceneManager::CheckContent(const std::string& folder) {
    ContentErrors errors;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        errors.push_back({folder, "", "content folder does not exist"});
        return errors;
    }
    std::string previous = Resources::ContentFolder();
    // The loaders take paths relative to the current content folder, so it is switched for the
    // check and put back at the end.
    Resources::SetContentFolder(folder);
    for (auto& file : JsonFiles(fs::path(folder) / "scenes", false)) {
        // With folder "content", "content/scenes/Main.json" becomes "scenes/Main.json", with
        // forward slashes on every platform.
        std::string rel = fs::path(file).lexically_relative(folder).generic_string();
        AppendUnique(errors, SceneLoader::LoadSceneFile(rel).errors);
    }
    // This second pass also reaches templates that no scene uses.
    for (auto& file : JsonFiles(fs::path(folder) / "templates", true)) {
        std::string rel = fs::path(file).lexically_relative(folder).generic_string();
        AppendUnique(errors, TemplateLibrary::Get(rel).errors);
    }
    Resources::SetContentFolder(previous);
    return errors;
}

} // namespace eng
