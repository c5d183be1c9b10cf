#include "dressup/PhotoStudio.h"

#include <cmath>
#include <numbers>
#include <string>

#include "ads/BannerAds.h"
#include "dressup/DollLife.h"
#include "dressup/GameDressUp.h"
#include "platform/app/Permissions.h"
#include "platform/app/ScreenshotManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/TapSounds.h"
#include "wardrobe/Doll.h"

using namespace eng;

namespace {

Vec3 Turned(Vec3 v, float degrees) {
    float a = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

void ShowChild(SceneNode* button, const char* name, bool shown) {
    if (!button)
        return;
    for (size_t i = 0; i < button->ChildCount(); ++i)
        if (SceneNode* child = button->GetChild(i); child && child->GetName() == name)
            child->SetActive(shown);
}

} // namespace

void PhotoStudio::Describe(ClassBuilder<PhotoStudio>& c) {
    c.base<Behaviour>();
    c.field("screen", &PhotoStudio::screen);
    c.field("studio", &PhotoStudio::studio);
    c.field("hidden", &PhotoStudio::hidden);
    c.field("choices", &PhotoStudio::choices);
    c.field("poseButtons", &PhotoStudio::poseButtons);
    c.field("stickerButtons", &PhotoStudio::stickerButtons);
    c.field("poses", &PhotoStudio::poses);
    c.field("feet", &PhotoStudio::feet);
    c.field("stickers", &PhotoStudio::stickers);
    c.field("crownSticker", &PhotoStudio::crownSticker);
    c.field("crownOffset", &PhotoStudio::crownOffset);
    c.field("countdown", &PhotoStudio::countdown);
    c.field("countdownText", &PhotoStudio::countdownText);
    c.field("pips", &PhotoStudio::pips);
    c.field("pipOn", &PhotoStudio::pipOn);
    c.field("pipOff", &PhotoStudio::pipOff);
    c.field("countSounds", &PhotoStudio::countSounds);
    c.field("countStepSec", &PhotoStudio::countStepSec);
    c.field("manager", &PhotoStudio::manager);
    c.method("Open", &PhotoStudio::Open);
    c.method("Close", &PhotoStudio::Close);
    c.method("PickPose", &PhotoStudio::PickPose);
    c.method("PickSticker", &PhotoStudio::PickSticker);
    c.method("Shoot", &PhotoStudio::Shoot);
}

void PhotoStudio::Start() {
    if (!manager && World::HasCurrent())
        manager = World::Current().FindObjectOfType<ScreenshotManager>();
    if (crownSticker >= 0 && size_t(crownSticker) < stickers.size())
        if (SceneNode* home = stickers[size_t(crownSticker)].Get())
            for (size_t i = 0; i < home->ChildCount(); ++i)
                crowns.emplace_back(home->GetChild(i));
}

void PhotoStudio::Open() {
    if (open)
        return;
    GameDressUp* g = screen.Get();
    open = true;
    // The banner goes with the game's buttons, and comes back with them as it was.
    BannerAds::HoldAway(true);
    hiddenWasActive.clear();
    for (auto& ref : hidden) {
        SceneNode* n = ref.Get();
        hiddenWasActive.push_back(n && n->IsActiveSelf());
        if (n)
            n->SetActive(false);
    }
    // The people on the stage, in the screen's order; the scene's own doll (the background) is not posed.
    // A hop still in the air lands first: she stands where she stood before it.
    if (g)
        g->EndDollBounce();
    posed.clear();
    const size_t people = poses.size() / POSES_PER_DOLL;
    if (g)
        for (auto& ref : g->Dolls()) {
            if (posed.size() >= people)
                break;
            if (Doll* d = ref.Get()) {
                SceneNode* n = d->Node();
                // Her idle moves rest while she poses: she stands still at her true rest first, so
                // that is where she comes back to.
                if (auto* life = n->GetComponent<DollLife>()) {
                    life->Settle();
                    life->SetEnabled(false);
                }
                Posed p;
                p.doll = d;
                p.restPosition = n->GetLocalPosition();
                p.restRotation = n->GetLocalRotation();
                p.restScale = n->GetLocalScale();
                posed.push_back(p);
            }
        }
    chosenPoses.assign(posed.size(), -1);
    // A crown on every posed doll's head, moving with her; shown while the crown is chosen.
    for (size_t i = 0; i < crowns.size(); ++i)
        if (SceneNode* crown = crowns[i].Get()) {
            if (i < posed.size() && posed[i].doll) {
                crown->SetParent(posed[i].doll->Node(), false);
                crown->SetLocalPosition(crownOffset);
            }
        }
    sticker = 0;
    if (SceneNode* n = studio.Get())
        n->SetActive(true);
    if (SceneNode* n = choices.Get())
        n->SetActive(true);
    if (SceneNode* n = countdown.Get())
        n->SetActive(false);
    PickSticker(0);
    ShowChosen();
    StartRoutine(HoldPoses());
    // Both dolls whole, whatever the group zoomed in on.
    if (g)
        g->BtnEnumGirl(0);
}

void PhotoStudio::Close() {
    if (!open)
        return;
    StopAllRoutines();
    counting = false;
    open = false;
    StandAll();
    PickSticker(0);
    if (crownSticker >= 0 && size_t(crownSticker) < stickers.size())
        if (SceneNode* home = stickers[size_t(crownSticker)].Get())
            for (auto& ref : crowns)
                if (SceneNode* crown = ref.Get())
                    crown->SetParent(home, false);
    for (size_t i = 0; i < hidden.size() && i < hiddenWasActive.size(); ++i)
        if (SceneNode* n = hidden[i].Get())
            n->SetActive(hiddenWasActive[i]);
    if (SceneNode* n = countdown.Get())
        n->SetActive(false);
    if (SceneNode* n = studio.Get())
        n->SetActive(false);
    for (auto& p : posed)
        if (Doll* d = p.doll.Get())
            if (auto* life = d->Node()->GetComponent<DollLife>())
                life->SetEnabled(true);
    posed.clear();
    BannerAds::HoldAway(false);
    if (GameDressUp* g = screen.Get())
        g->FrameSelectedGroup();
}

void PhotoStudio::OnDestroy() {
    // A scene built again (or left) with the studio open lets the banner go too.
    if (open)
        BannerAds::HoldAway(false);
}

void PhotoStudio::PickPose(int32_t index) {
    if (!open || counting || index < 0)
        return;
    size_t d = size_t(index) / POSES_PER_DOLL;
    if (d >= posed.size() || size_t(index) >= poses.size())
        return;
    int32_t pose = index % POSES_PER_DOLL;
    chosenPoses[d] = chosenPoses[d] == pose ? -1 : pose;
    Posed& p = posed[d];
    p.from = p.now;
    if (chosenPoses[d] < 0) {
        p.to = {0, 0, 1};
    } else {
        Vec3 wanted = poses[size_t(index)];
        p.to = {wanted.x, wanted.y, wanted.z > 0.5f ? -1.0f : 1.0f};
    }
    p.t = 0;
    ShowChosen();
}

void PhotoStudio::PickSticker(int32_t index) {
    if (counting || index < 0 || size_t(index) >= std::max(stickers.size(), stickerButtons.size()))
        return;
    sticker = index;
    for (size_t i = 0; i < stickers.size(); ++i)
        if (SceneNode* n = stickers[i].Get(); n && int32_t(i) != crownSticker)
            n->SetActive(open && int32_t(i) == sticker);
    ShowCrowns(open && sticker == crownSticker);
    ShowChosen();
}

void PhotoStudio::TapOnStage(Vec2 screenPos) {
    TapSounds::Pop();
    GameDressUp* g = screen.Get();
    Camera* camera = g ? g->GetComponent<Camera>() : nullptr;
    if (!open || counting || !camera)
        return;
    Vec3 world = camera->ScreenToWorldPoint({screenPos.x, screenPos.y, 0});
    for (size_t d = 0; d < posed.size(); ++d) {
        Doll* doll = posed[d].doll.Get();
        if (!doll)
            continue;
        // The pictures' boxes are generous on purpose, as for a drop: a small hand taps roughly.
        for (SpriteRenderer* r : doll->Node()->GetComponentsInChildren<SpriteRenderer>()) {
            if (!r->IsActiveAndEnabled() || !r->GetSprite() || !r->GetBounds().Contains(world))
                continue;
            int32_t next = chosenPoses[d] + 1;
            // Past the last pose the last one is chosen again, which lets her stand.
            PickPose(int32_t(d) * POSES_PER_DOLL + (next < POSES_PER_DOLL ? next : POSES_PER_DOLL - 1));
            return;
        }
    }
}

void PhotoStudio::Shoot() {
    if (!open || counting)
        return;
    if (!Permissions::HasUserAuthorizedPermission(ScreenshotManager::STORAGE_PERMISSION)) {
        Permissions::RequestUserPermission(ScreenshotManager::STORAGE_PERMISSION); // the next tap counts
        return;
    }
    StartRoutine(CountDown());
}

// After every behaviour's Update (a routine's turn comes later in the frame), so a pose holds
// whatever else moves a doll in the meantime; a doll left standing is not touched.
StepRoutine PhotoStudio::HoldPoses() {
    for (;;) {
        for (size_t i = 0; i < posed.size(); ++i) {
            Posed& p = posed[i];
            if (p.t >= 1 && chosenPoses[i] < 0)
                continue;
            p.t = std::min(1.0f, p.t + Time::deltaTime() / POSE_SEC);
            Apply(p);
        }
        co_await NextFrame{};
    }
}

void PhotoStudio::Apply(Posed& p) const {
    Doll* doll = p.doll.Get();
    if (!doll)
        return;
    float e = p.t * p.t * (3 - 2 * p.t);
    p.now = Vec3::Lerp(p.from, p.to, e);
    SceneNode* n = doll->Node();
    Vec3 scale{p.restScale.x * p.now.z, p.restScale.y, p.restScale.z};
    // Her feet stay on the floor as she leans: she turns about them, not about her middle.
    Vec3 restFeet = Turned({feet.x * p.restScale.x, feet.y * p.restScale.y, 0}, p.restRotation);
    Vec3 posedFeet = Turned({feet.x * scale.x, feet.y * scale.y, 0}, p.restRotation + p.now.x);
    n->SetLocalRotation(p.restRotation + p.now.x);
    n->SetLocalScale(scale);
    n->SetLocalPosition(p.restPosition + restFeet - posedFeet + Vec3{0, p.now.y, 0});
}

void PhotoStudio::StandAll() {
    for (auto& p : posed)
        if (Doll* doll = p.doll.Get()) {
            SceneNode* n = doll->Node();
            n->SetLocalPosition(p.restPosition);
            n->SetLocalRotation(p.restRotation);
            n->SetLocalScale(p.restScale);
        }
    chosenPoses.assign(chosenPoses.size(), -1);
}

void PhotoStudio::ShowChosen() {
    for (size_t i = 0; i < poseButtons.size(); ++i) {
        size_t d = i / POSES_PER_DOLL;
        bool chosen = d < chosenPoses.size() && chosenPoses[d] == int32_t(i % POSES_PER_DOLL);
        ShowChild(poseButtons[i].Get(), "Chosen", chosen);
    }
    for (size_t i = 0; i < stickerButtons.size(); ++i)
        ShowChild(stickerButtons[i].Get(), "Chosen", int32_t(i) == sticker);
}

void PhotoStudio::ShowCrowns(bool on) {
    for (auto& ref : crowns)
        if (SceneNode* crown = ref.Get())
            crown->SetActive(on);
}

void PhotoStudio::ShowPips(int lit) {
    for (size_t i = 0; i < pips.size(); ++i)
        if (ui::Image* pip = pips[i].Get())
            pip->sprite = int(i) < lit ? pipOn : pipOff;
}

// 3, 2, 1, each with its bell, then the stage alone is taken: the buttons and the numeral are
// drawn over it, never in it. The flash and the popup follow the picture.
StepRoutine PhotoStudio::CountDown() {
    counting = true;
    if (SceneNode* n = choices.Get())
        n->SetActive(false);
    if (SceneNode* n = countdown.Get())
        n->SetActive(true);
    for (int number = 3; number >= 1; --number) {
        if (Text* text = countdownText.Get())
            text->text = std::to_string(number);
        ShowPips(number);
        if (size_t i = size_t(3 - number); i < countSounds.size())
            if (AudioSource* bell = countSounds[i].Get())
                bell->Play();
        co_await WaitSeconds{countStepSec};
    }
    if (SceneNode* n = countdown.Get())
        n->SetActive(false);
    if (ScreenshotManager* m = manager.Get())
        m->Capture();
    else
        Log::Warning("PhotoStudio: no screenshot manager in the scene; the photo is not taken");
    // The photo is taken in the frame being drawn; the buttons come back after it.
    co_await NextFrame{};
    co_await NextFrame{};
    counting = false;
    if (SceneNode* n = choices.Get())
        n->SetActive(true);
}
