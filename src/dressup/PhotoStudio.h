#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/SceneNode.h"
#include "platform/core/Sprite.h"
#include "platform/core/StepRoutine.h"

class Doll;
class GameDressUp;
namespace eng {
class AudioSource;
class ScreenshotManager;
class Text;
namespace ui {
class Image;
}
} // namespace eng

// The photo studio the camera button opens: every game button goes away, and the studio's own
// few big picture buttons come instead: a pose for each doll, a frame or sticker, the shutter
// and the way back. The shutter counts down 3-2-1 with a bell each second and then takes the
// stage-only photo, which shows the poses and the chosen frame (drawn on the stage) and none
// of the buttons. Leaving puts everything back as it was: the dolls stand as before, the
// framing, the buttons and the marker return, and the outfit and the album are untouched.
class PhotoStudio : public eng::Behaviour {
    ENG_CLASS(PhotoStudio)
  public:
    static void Describe(eng::ClassBuilder<PhotoStudio>& c);

    static constexpr int POSES_PER_DOLL = 3;
    // How long a doll takes to move into a pose, in seconds.
    static constexpr float POSE_SEC = 0.4f;

    eng::Ref<GameDressUp> screen;
    // The studio's own buttons over a catcher of every other tap; shown while the studio is open.
    eng::Ref<eng::SceneNode> studio;
    // What the studio puts away while open: the game's buttons, the marker under the dressed doll.
    std::vector<eng::Ref<eng::SceneNode>> hidden;
    // The pose, sticker and shutter buttons: away during the countdown, which only the way back stops.
    eng::Ref<eng::SceneNode> choices;
    // Pose buttons, POSES_PER_DOLL for each doll in the screen's order; sticker buttons, "none"
    // first. Each shows its child "Chosen" while it is the one chosen.
    std::vector<eng::Ref<eng::SceneNode>> poseButtons;
    std::vector<eng::Ref<eng::SceneNode>> stickerButtons;
    // For each doll, POSES_PER_DOLL poses: x leans her by that many degrees about her feet, y
    // lifts her by that many world units, z = 1 turns her round (she spins to face the other way).
    std::vector<eng::Vec3> poses;
    // From a doll's origin to her feet, which stay where they are when she leans.
    eng::Vec3 feet{0, -6.75f, 0};
    // What each sticker but "none" shows on the stage; the crown is put on every doll's head.
    std::vector<eng::Ref<eng::SceneNode>> stickers;
    // The sticker that is a crown (its index in the sticker buttons), and where on a doll it sits.
    int32_t crownSticker = -1;
    eng::Vec3 crownOffset{0, 5.9f, 0};
    // The countdown: its big numeral, its three pips and a sound for each of 3, 2 and 1.
    eng::Ref<eng::SceneNode> countdown;
    eng::Ref<eng::Text> countdownText;
    std::vector<eng::Ref<eng::ui::Image>> pips;
    eng::SpriteRef pipOn;
    eng::SpriteRef pipOff;
    std::vector<eng::Ref<eng::AudioSource>> countSounds;
    float countStepSec = 1.0f;
    // The camera's manager; found in the scene when empty.
    eng::Ref<eng::ScreenshotManager> manager;

    // Button bindings.
    void Open();
    void Close();
    // The pose's index among all the pose buttons (doll * POSES_PER_DOLL + pose); the chosen
    // one again lets her stand as before.
    void PickPose(int32_t index);
    void PickSticker(int32_t index);
    // Starts the countdown; without the storage permission it only asks for it (the next tap counts).
    void Shoot();
    // A tap on the stage (screen pixels): a doll tapped takes her next pose, the last one
    // again lets her stand; every tap pops.
    void TapOnStage(eng::Vec2 screenPos);

    bool IsOpen() const { return open; }
    bool IsCounting() const { return counting; }
    int32_t ChosenSticker() const { return sticker; }
    // The pose chosen for each doll, -1 for standing.
    const std::vector<int32_t>& ChosenPoses() const { return chosenPoses; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    struct Posed {
        eng::Ref<Doll> doll;
        eng::Vec3 restPosition, restScale{1, 1, 1};
        float restRotation = 0;
        // The pose now (lean, lift, facing: 1 as made, -1 turned round), where it is going and how far.
        eng::Vec3 from{0, 0, 1}, to{0, 0, 1}, now{0, 0, 1};
        float t = 1;
    };
    void Apply(Posed& p) const;
    void StandAll();
    void ShowChosen();
    void ShowCrowns(bool on);
    void ShowPips(int lit);
    eng::StepRoutine CountDown();
    eng::StepRoutine HoldPoses();

    bool open = false;
    bool counting = false;
    int32_t sticker = 0;
    std::vector<int32_t> chosenPoses;
    std::vector<Posed> posed;
    std::vector<bool> hiddenWasActive;
    std::vector<eng::Ref<eng::SceneNode>> crowns;
};
