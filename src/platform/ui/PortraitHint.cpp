/*
 * Compares the screen's height with its width on waking and at each update, switching the hint
 * node only when its state differs.
 */
#include "platform/ui/PortraitHint.h"

#include "platform/render/Screen.h"

namespace eng {

void PortraitHint::Describe(ClassBuilder<PortraitHint>& c) {
    c.base<Behaviour>();
    c.field("hint", &PortraitHint::hint);
}

bool PortraitHint::IsPortrait() {
    // A square screen counts as landscape.
    return Screen::height() > Screen::width();
}

void PortraitHint::Awake() {
    Follow();
}

void PortraitHint::Update() {
    Follow();
}

void PortraitHint::Follow() {
    SceneNode* n = hint.Get();
    if (n && n->IsActiveSelf() != IsPortrait())
        n->SetActive(IsPortrait());
}

} // namespace eng
