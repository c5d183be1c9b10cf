#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneSingleton.h"

namespace eng {
class ScreenshotManager;
namespace ui {
class Image;
}
} // namespace eng

// The result popup of the camera button: "saved" with the game's name and a small
// copy of the picture, or "not saved". Listens to the scene's screenshot manager
// while enabled; closing the popup may be followed by an interstitial.
class ScreenPopupLocalize : public eng::Behaviour {
    ENG_CLASS(ScreenPopupLocalize)
  public:
    static void Describe(eng::ClassBuilder<ScreenPopupLocalize>& c);

    static constexpr const char* TERM_SUCCESS = "ScreenSuccessed";
    static constexpr const char* TERM_FAILURE = "ScreenFailed";

    static inline eng::SceneSingleton<ScreenPopupLocalize> instance;
    eng::Ref<eng::SceneNode> popupScreenshot;
    // Shows the picture just saved; hidden after a failure. May be left empty.
    eng::Ref<eng::ui::Image> thumbnail;

    // Shows the popup with `msg` in its first text.
    void ShowScreenshotStatusPopup(const std::string& msg);
    // The manager's notices: the saved picture's path, or why it was not saved.
    void ExportSuccessCallback(const std::string& resolution);
    void ExportFailureCallback(const std::string& resolution);
    void ExportFailurePermissionCallback();
    void CloseScreenshotStatusPopup();

    // The term shown last (tests, tools).
    const std::string& ShownTerm() const { return msgLoc.term; }

    // Public so that a repeated enable can be checked: it must still leave one
    // registration of each listener.
    void OnEnable() override;

  protected:
    void Start() override;
    void OnDisable() override;

  private:
    void ShowThumbnail(bool shown);
    void StopListening();

    eng::LocalizedString msgLoc;
    eng::Ref<eng::ScreenshotManager> listenedTo;
    int successId = 0, failureId = 0, permissionId = 0;
};
