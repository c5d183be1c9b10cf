/*
 * Turns the screenshot manager's notices into a localised popup. OnEnable finds the manager in the
 * current world and registers three listeners, whose ids are kept with a reference to it until
 * StopListening removes them. Each notice sets a term, opens the popup with its text, then shows
 * or hides the thumbnail. Closing the popup gives an interstitial its chance.
 */
#include "screenshot/ScreenPopupLocalize.h"

#include "ads/BannerAds.h"
#include "ads/InterstitialAds.h"
#include "platform/app/Application.h"
#include "platform/app/Localization.h"
#include "platform/app/ScreenshotManager.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace eng;

void ScreenPopupLocalize::Describe(ClassBuilder<ScreenPopupLocalize>& c) {
    c.base<Behaviour>();
    c.field("popupScreenshot", &ScreenPopupLocalize::popupScreenshot);
    c.field("thumbnail", &ScreenPopupLocalize::thumbnail);
    // Run-time state: each notice sets the term anew, so it is not saved.
    c.privateField("msgLoc", &ScreenPopupLocalize::msgLoc).nonSerialized();
    c.method("ShowScreenshotStatusPopup", &ScreenPopupLocalize::ShowScreenshotStatusPopup);
    c.method("ExportSuccessCallback", &ScreenPopupLocalize::ExportSuccessCallback);
    c.method("ExportFailureCallback", &ScreenPopupLocalize::ExportFailureCallback);
    c.method("ExportFailurePermissionCallback", &ScreenPopupLocalize::ExportFailurePermissionCallback);
    c.method("CloseScreenshotStatusPopup", &ScreenPopupLocalize::CloseScreenshotStatusPopup);
}

void ScreenPopupLocalize::Start() {
    instance.Claim(this);
}

void ScreenPopupLocalize::OnEnable() {
    // Removed first, so that each listener is registered once however often this runs.
    StopListening();
    if (!World::HasCurrent())
        return;
    ScreenshotManager* manager = World::Current().FindObjectOfType<ScreenshotManager>();
    // With no manager nothing is registered and listenedTo stays empty, yet the popup can still be
    // opened by a direct call.
    if (!manager)
        return;
    // The listeners capture a handle, not a bare this, so a notice that arrives after this object
    // is gone finds null and does nothing.
    Ref<ScreenPopupLocalize> self(this);
    successId = manager->AddSuccessListener([self](const std::string& path) {
        if (auto* p = self.Get())
            p->ExportSuccessCallback(path);
    });
    failureId = manager->AddFailureListener([self](const std::string& reason) {
        if (auto* p = self.Get())
            p->ExportFailureCallback(reason);
    });
    permissionId = manager->AddPermissionFailureListener([self](const std::string&) {
        if (auto* p = self.Get())
            p->ExportFailurePermissionCallback();
    });
    // Kept with the ids, which must go back to the same manager that gave them.
    listenedTo = manager;
}

void ScreenPopupLocalize::OnDisable() {
    StopListening();
}

void ScreenPopupLocalize::StopListening() {
    if (ScreenshotManager* manager = listenedTo.Get())
        for (int id : {successId, failureId, permissionId})
            manager->RemoveListener(id);
    // Cleared even when the manager is already gone, so a second call has nothing to remove.
    listenedTo.Reset();
    successId = failureId = permissionId = 0;
}

void ScreenPopupLocalize::ShowScreenshotStatusPopup(const std::string& msg) {
    SceneNode* popup = popupScreenshot.Get();
    if (!popup)
        return;
    popup->SetActive(true);
    // A popup without a text still opens, only with no message.
    if (auto* text = popup->GetComponentInChildren<Text>())
        text->text = msg;
}

void ScreenPopupLocalize::ExportSuccessCallback(const std::string& path) {
    msgLoc = {TERM_SUCCESS};
    // Where the picture really is (on a desktop its folder); the product name when no
    // manager says. The term's text carries any space before it.
    ScreenshotManager* manager = listenedTo.Get();
    // A place of Pictures ends the message with 'Pictures' in single quotes, right after the
    // term's text.
    std::string place = manager && !path.empty() ? manager->PlaceOf(path) : Application::ProductName();
    ShowScreenshotStatusPopup(Localization::Get(msgLoc) + "'" + place + "'");
    ShowThumbnail(true);
}

void ScreenPopupLocalize::ExportFailureCallback(const std::string&) {
    msgLoc = {TERM_FAILURE};
    ShowScreenshotStatusPopup(Localization::Get(msgLoc));
    ShowThumbnail(false);
}

void ScreenPopupLocalize::ExportFailurePermissionCallback() {
    msgLoc = {TERM_FAILURE};
    // Only this notice also asks for the banner; its message is the same as for any other failure.
    BannerAds::Show();
    ShowScreenshotStatusPopup(Localization::Get(msgLoc));
    ShowThumbnail(false);
}

void ScreenPopupLocalize::CloseScreenshotStatusPopup() {
    if (SceneNode* popup = popupScreenshot.Get())
        popup->SetActive(false);
    // Asked for after the popup is hidden, and also when there was no popup node to hide.
    InterstitialAds::ShowSometimes();
}

void ScreenPopupLocalize::ShowThumbnail(bool shown) {
    ui::Image* image = thumbnail.Get();
    if (!image)
        return;
    ScreenshotManager* manager = listenedTo.Get();
    RenderSystem* render = RenderSystem::Current();
    // Without a manager, a renderer or a picture there is nothing to build a sprite from, so a
    // success then hides the image too, and an earlier picture is not passed off as the new one.
    if (shown && manager && render && !manager->LastThumbnail().Empty()) {
        const Image& picture = manager->LastThumbnail();
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = render->GetRenderer().CreateTexture(picture);
        // The rect covers the whole picture in pixels: 320 by 180 gives {0, 0, 320, 180}.
        sprite->rect = {0, 0, float(picture.width), float(picture.height)};
        image->sprite = sprite;
    } else {
        shown = false;
    }
    // Hiding switches off the node and leaves the old sprite on it; the next picture replaces that
    // sprite before the node is shown again.
    image->Node()->SetActive(shown);
}
