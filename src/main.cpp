/*
 * Starts the program: sets the game's identity, reads the command line into options and runs the
 * app, whose result becomes the exit code.
 */
#include <iostream>

#include "GameClasses.h"
#include "framework/GameIdentity.h"
#include "platform/app/App.h"
#include "scenes/DynamicSprite.h"
#include "scenes/Loading.h"
#include "wardrobe/ItemPaintCheck.h"

int main(int argc, char** argv) {
    eng::Application::SetIdentity(GameIdentity());
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = eng::ParseAppOptions(args);
    if (!parsed.error.empty()) {
        // A command line that cannot be parsed ends here with exit code 2, before an App is built.
        std::cerr << GameIdentity().commandName << ": " << parsed.error << "\n";
        return 2;
    }
    // The game opens on the loading screen, which hands over to the dress-up screen.
    eng::App app(parsed.options, RegisterGameClasses, "Loading");
    app.RequireScenes({Loading::SCENE_NAME});
    app.AddContentCheck(DynamicSprite::CheckContent);
    app.AddContentCheck(ItemPaintCheck::CheckContent);
    app.EndProcessAtQuit(true);
    return app.Run();
}
