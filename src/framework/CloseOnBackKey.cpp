/*
 * Routes the back key to one open dialog, keeping the last active match of a search through the
 * current world.
 */
#include "framework/CloseOnBackKey.h"

#include "platform/core/World.h"
#include "platform/ui/Button.h"

using namespace eng;

void CloseOnBackKey::Describe(ClassBuilder<CloseOnBackKey>& c) {
    c.base<Behaviour>();
    c.field("closeButton", &CloseOnBackKey::closeButton);
}

bool CloseOnBackKey::HandleBackKey() {
    if (!World::HasCurrent())
        return false;
    CloseOnBackKey* front = nullptr;
    for (auto* dialog : World::Current().FindObjectsOfType<CloseOnBackKey>())
        if (dialog->IsActiveAndEnabled())
            front = dialog;
    if (!front)
        return false;
    if (Button* button = front->closeButton.Get())
        button->Press();
    // Also true when no button is set, so Game::Update does not go on to quit.
    return true;
}
