/*
 * Fades a full-screen image from a starting opacity to nothing, with a sound at the start. Play
 * starts the Fade routine, which steps once per frame and drives the image through SetAlpha;
 * reaching zero there also switches the image's node off.
 */
#include "screenshot/CameraFlash.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneNode.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

using namespace eng;

void CameraFlash::Describe(ClassBuilder<CameraFlash>& c) {
    c.base<Behaviour>();
    c.field("flash", &CameraFlash::flash);
    c.field("shutter", &CameraFlash::shutter);
    c.field("startAlpha", &CameraFlash::startAlpha);
    c.field("durationSec", &CameraFlash::durationSec);
    c.method("Play", &CameraFlash::Play);
}

void CameraFlash::Start() {
    if (ui::Image* image = flash.Get())
        image->Node()->SetActive(false);
}

void CameraFlash::Play() {
    // Without this, a second Play in mid-fade would leave two routines writing different alphas to
    // the same image.
    StopAllRoutines();
    if (AudioSource* sound = shutter.Get())
        sound->Play();
    if (flash)
        StartRoutine(Fade());
}

void CameraFlash::SetAlpha(float alpha) {
    if (ui::Image* image = flash.Get()) {
        image->color.a = alpha;
        image->Node()->SetActive(alpha > 0);
    }
}

// Unscaled frame time: the flash answers the tap even while the game is paused.
StepRoutine CameraFlash::Fade() {
    float elapsed = 0;
    for (;;) {
        // With startAlpha 0.9 and durationSec 0.35, 0.175 s elapsed gives t = 0.5 and alpha 0.45.
        // A duration of zero or less gives t = 1, so the first step already hides the image.
        float t = durationSec > 0 ? elapsed / durationSec : 1.0f;
        SetAlpha(startAlpha * (1.0f - std::clamp(t, 0.0f, 1.0f)));
        // Tested after SetAlpha, so the last step has set alpha 0 and hidden the node before the
        // routine ends.
        if (t >= 1.0f)
            break;
        co_await NextFrame{};
        elapsed += Time::unscaledDeltaTime();
    }
}
