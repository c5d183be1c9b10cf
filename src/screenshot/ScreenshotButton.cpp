/*
 * Finds the scene's screenshot manager and the button on its own node once, at Start, and turns
 * each tap into a capture or a permission request. A manager that appears after Start is not
 * picked up, and taps then do nothing.
 */
#include "screenshot/ScreenshotButton.h"

#include "platform/app/Permissions.h"
#include "platform/app/ScreenshotManager.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"

using namespace eng;

void ScreenshotButton::Describe(ClassBuilder<ScreenshotButton>& c) {
    c.base<Behaviour>();
    c.privateField("m_Button", &ScreenshotButton::m_Button).nonSerialized();
    c.privateField("m_ScreenshotManager", &ScreenshotButton::m_ScreenshotManager).nonSerialized();
}

void ScreenshotButton::Start() {
    m_ScreenshotManager = World::Current().FindObjectOfType<ScreenshotManager>();
    m_Button = GetComponent<Button>();
    if (Button* button = m_Button.Get()) {
        // The click listener may outlive this behaviour, so it holds a handle and checks it on
        // each tap.
        Ref<ScreenshotButton> self(this);
        button->onClick.AddListener([self] {
            if (auto* b = self.Get())
                b->OnClickCallback();
        });
    }
}

void ScreenshotButton::OnClickCallback() {
    ScreenshotManager* manager = m_ScreenshotManager.Get();
    if (!manager)
        return;
    // Asked on each tap, not remembered, so a permission granted or withdrawn between taps takes
    // effect at the next one.
    if (Permissions::HasUserAuthorizedPermission(STORAGE_PERMISSION))
        manager->Capture();
    else
        Permissions::RequestUserPermission(STORAGE_PERMISSION); // the player taps again once granted
}
