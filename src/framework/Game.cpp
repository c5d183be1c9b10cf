#include "framework/Game.h"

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
    // Nothing to save first: the outfit is stored as it changes.
    if (Input::GetKeyDown(KeyCode::Escape))
        Application::Quit();
}
