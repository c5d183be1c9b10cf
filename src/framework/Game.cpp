#include "framework/Game.h"

#include "framework/CloseOnBackKey.h"
#include "platform/app/Application.h"
#include "platform/input/Input.h"

using namespace eng;

void Game::Describe(ClassBuilder<Game>& c) {
    c.base<CheckedBehaviour>();
    c.method("OnClosePressed", &Game::OnClosePressed);
}

void Game::OnClosePressed() {
    Application::Quit();
}

void Game::OnAwake() {}

void Game::Start() {}

void Game::Update() {
    if (!Input::GetKeyDown(KeyCode::Escape))
        return;
    // An open dialog or panel is closed first, one per press, as phones do.
    if (CloseOnBackKey::HandleBackKey())
        return;
    // Nothing to save first: the outfit is stored as it changes.
    Application::Quit();
}
