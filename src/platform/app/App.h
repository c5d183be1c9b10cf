#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/app/AppOptions.h"
#include "platform/app/AutomationScript.h"

namespace eng {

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

private:
    struct Session;
    int Check();
    int RunScript(Session& s, const AutomationScript& script);
    AppOptions options;
    std::function<void()> registerGame;
    std::string firstScene;
};

} // namespace eng
