#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/StepRoutine.h"

namespace eng {
class AudioSource;
namespace ui {
class Image;
}
} // namespace eng

// A camera's flash over the whole screen, with a shutter sound: the sign that a
// picture was taken. Played once the picture is settled, so it is never in it.
class CameraFlash : public eng::Behaviour {
    ENG_CLASS(CameraFlash)
  public:
    static void Describe(eng::ClassBuilder<CameraFlash>& c);

    // A plain full-screen image, hidden between flashes.
    eng::Ref<eng::ui::Image> flash;
    eng::Ref<eng::AudioSource> shutter;
    float startAlpha = 0.9f;
    float durationSec = 0.35f;

    void Play();
    bool IsPlaying() const { return RunningRoutineCount() > 0; }

  protected:
    void Start() override;

  private:
    eng::StepRoutine Fade();
    void SetAlpha(float alpha);
};
