#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/AppOptions.h"
#include "platform/app/AutomationScript.h"

namespace eng {

class World;

// Registers every engine component class; safe to call more than once.
void RegisterEngineClasses();

// The game process: sets up the engine from the command line, loads the first
// scene and runs the frame loop in a window, headless for a number of frames, or
// fed by an automation script. Returns the process exit code.
class App {
  public:
    App(AppOptions options, std::function<void()> registerGameClasses, std::string firstScene);
    ~App();
    int Run();
    // Scenes --check requires besides the first (the ones the first hands over to).
    void RequireScenes(std::vector<std::string> names);
    // A check of the game's own that --check runs on the content folder: each text is an error.
    using ContentCheck = std::function<std::vector<std::string>(const std::string& contentFolder)>;
    void AddContentCheck(ContentCheck check);
    // The game's own window: once the player quits and everything is saved and flushed, the
    // process ends there, leaving the sound device, the heap and the libraries' own teardown
    // to the system. Headless and scripted runs (the tests) always tear everything down.
    void EndProcessAtQuit(bool yes) { endProcessAtQuit = yes; }

  private:
    struct Session;
    // The content folder, --check and the automation script: an exit code when
    // the process ends here, -1 to go on.
    int SetUp();
    // The data folder (locked), log, stored settings, platform, language and screen: an exit code when
    // the process ends here, -1 to go on.
    int StartServices();
    void StopServices();
    // The display, the world and its systems, and the first scene; an exit code.
    int OpenSession(Session& s);
    // Frames until the game quits: window, headless or scripted.
    int Loop(Session& s);
    int Check();
    void StartAds(Session& s, const std::string& contentFolder);
    int RunScript(Session& s, const AutomationScript& script);
    // One script command each: the error text, empty when it went through.
    static std::string RunTimeCommand(Session& s, const AutomationCommand& c, bool started);
    static std::string RunInputCommand(Session& s, const AutomationCommand& c);
    static std::string RunOutputCommand(Session& s, const AutomationCommand& c);
    static std::string WaitForScene(Session& s, const std::string& name, float boundSeconds);
    static std::string WaitForReload(Session& s, float boundSeconds);
    // --fps: the frame counter over every scene.
    static void ShowFrameCounter(World& world);
    static constexpr const char* FPS_COUNTER_TEMPLATE = "templates/ui/fps_counter.json";
    AppOptions options;
    AutomationScript script;
    std::function<void()> registerGame;
    std::string firstScene;
    std::vector<std::string> requiredScenes;
    std::vector<ContentCheck> contentChecks;
    bool endProcessAtQuit = false;
};

} // namespace eng
