/*
 * Returns a lock marker to its resting state; a missing button or icon is skipped, and the other
 * part is still reset.
 */
#include "locks/LockItemScript.h"

#include "platform/ui/Button.h"

void LockItemScript::Describe(eng::ClassBuilder<LockItemScript>& c) {
    c.base<eng::Behaviour>();
    c.field("icon", &LockItemScript::icon);
    c.method("DefaultSettings", &LockItemScript::DefaultSettings);
}

void LockItemScript::DefaultSettings() {
    if (auto* button = GetComponent<eng::Button>())
        button->SetEnabled(true);
    if (auto* picture = icon.Get()) {
        picture->SetLocalScale({1, 1, 1});
        picture->SetLocalRotation(0);
    }
}
