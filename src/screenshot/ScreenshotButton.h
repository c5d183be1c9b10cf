#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
class Button;
class ScreenshotManager;
} // namespace eng

// The camera button: saves a picture of the screen through the scene's screenshot
// manager, once the storage permission is granted. Without it a tap only asks for
// it; the next tap saves.
class ScreenshotButton : public eng::Behaviour {
    ENG_CLASS(ScreenshotButton)
  public:
    static void Describe(eng::ClassBuilder<ScreenshotButton>& c);

    static constexpr const char* STORAGE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";

  protected:
    void Start() override;

  private:
    void OnClickCallback();

    eng::Ref<eng::Button> m_Button;
    eng::Ref<eng::ScreenshotManager> m_ScreenshotManager;
};
