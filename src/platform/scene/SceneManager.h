#pragma once
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/World.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentFile.h"

namespace eng {

// A scene being loaded in the background. Its files are read on a worker
// thread; the tree is built and swapped in on the main thread by SceneManager::Update.
class AsyncOperation {
  public:
    // While false, the built scene waits (progress 0.9) and the current one keeps running.
    bool allowSceneActivation = true;

    bool IsDone() const { return done; }
    // 0..0.9 while reading and building, 0.9 while waiting for activation, 1 once active.
    float Progress() const;
    bool Failed() const { return !errors.empty(); }
    const ContentErrors& Errors() const { return errors; }
    const std::string& SceneName() const { return sceneName; }
    // Blocks until the worker has read every file: for tests, and before quitting.
    void WaitForFiles() const;

  private:
    friend class SceneManager;
    std::string sceneName;
    std::shared_ptr<std::atomic<float>> readProgress = std::make_shared<std::atomic<float>>(0.0f);
    std::future<ParsedFiles> reading;
    std::unique_ptr<Scene> built;
    bool done = false;
    ContentErrors errors;
};

// Loading scenes by name (content/scenes/NAME.json) into the current World.
// Main thread only, except for the reading the async loads do on their worker.
class SceneManager {
  public:
    // "scenes/NAME.json".
    static std::string ScenePath(const std::string& name);

    // Loads now and replaces the loaded scenes (DontDestroyOnLoad nodes stay).
    // On errors they are logged, returned, and the current scene keeps running.
    static ContentResult<Scene*> LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    // The frame loop calls this once per frame at the end of the frame: builds
    // scenes whose files have been read, and activates the oldest built one
    // when its allowSceneActivation is set. InstallFrameHook does it for a World.
    static void Update();
    // Registers Update as an EndOfFrame hook; returns the hook id.
    static int InstallFrameHook(World& world);
    static size_t PendingCount();
    // The first background load that failed since the last call (its errors are logged as well), so that
    // the game can say so instead of waiting for a scene that will never come.
    struct FailedLoad {
        std::string sceneName;
        ContentErrors errors;
    };
    static std::optional<FailedLoad> TakeFailedLoad();
    // Drops every pending load (waiting for its worker to finish reading).
    static void CancelAll();

    // Every error of every scene (scenes/*.json) and template (templates/**/*.json)
    // in a content folder, for `dressup --check`. The scenes it builds are dropped;
    // the templates stay cached, as after any load.
    static ContentErrors CheckContent(const std::string& folder);
};

} // namespace eng
