#include "dressup/DollLife.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/anim/Animator.h"
#include "platform/core/SceneNode.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "scenes/Toys.h"
#include "wardrobe/EquippableItem.h"

using namespace eng;

namespace {

// The face parts a skin's copy carries, by node name.
constexpr const char* LIDS = "Lids";
// How long her idle moves wait after another hand moved her (her hop lasts less).
constexpr float HOLD_AFTER_SETTLE_SEC = 0.8f;

Vec2 Turned(Vec2 v, float degrees) {
    float a = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace

void DollLife::Describe(ClassBuilder<DollLife>& c) {
    c.base<Behaviour>();
    c.field("firstBlinkSec", &DollLife::firstBlinkSec);
    c.field("blinkMinSec", &DollLife::blinkMinSec);
    c.field("blinkMaxSec", &DollLife::blinkMaxSec);
    c.field("breathMinSec", &DollLife::breathMinSec);
    c.field("breathMaxSec", &DollLife::breathMaxSec);
    c.field("lookDistance", &DollLife::lookDistance);
    c.field("feet", &DollLife::feet);
    c.field("seed", &DollLife::seed);
    c.field("pose", &DollLife::pose);
    c.field("eyesPose", &DollLife::eyesPose);
    c.field("glanceSlots", &DollLife::glanceSlots);
    c.privateField("blinks", &DollLife::blinks);
    c.privateField("giggles", &DollLife::giggles);
    c.privateField("looks", &DollLife::looks);
    c.privateField("lookedSide", &DollLife::lookedSide);
    c.method("Smile", &DollLife::Smile);
    c.method("Settle", &DollLife::Settle);
}

void DollLife::Awake() {
    body = Node()->GetComponent<Animator>();
    // Spread by a seed sequence: neighbouring seeds must not give neighbouring first draws.
    std::seed_seq spread{uint32_t(seed)};
    random.seed(spread);
}

void DollLife::OnEnable() {
    // Back from a pause (the photo studio holds her still): her next breath comes after a
    // stillness of her own, not at once for the one that fell due meanwhile.
    if (nextBlink >= 0)
        nextBreath = Time::time() + Between(breathMinSec, breathMaxSec);
    Ref<DollLife> self(this);
    tapListener = toys::AddTapListener([self](Vec3 at) {
        if (DollLife* life = self.Get(); life && life->IsActiveAndEnabled())
            life->LookAt(at);
    });
}

void DollLife::OnDisable() {
    toys::RemoveTapListener(tapListener);
    tapListener = 0;
    EndPose();
    EndGlance();
}

float DollLife::Between(float lo, float hi) {
    if (hi <= lo)
        return lo;
    return std::uniform_real_distribution<float>(lo, hi)(random);
}

Animator* DollLife::Face() const {
    for (size_t i = 0; i < Node()->ChildCount(); ++i) {
        SceneNode* worn = Node()->GetChild(i);
        if (worn->IsActiveInHierarchy() && worn->Find(LIDS))
            if (auto* face = worn->GetComponent<Animator>())
                return face;
    }
    return nullptr;
}

void DollLife::Smile() {
    if (Animator* face = Face())
        face->SetTrigger("Smile");
}

void DollLife::Giggled() {
    ++giggles;
    Smile();
}

void DollLife::LookAt(Vec3 toyPosition) {
    const Vec3 standing = posed ? rest : Node()->GetPosition();
    const float away = std::fabs(toyPosition.x - standing.x);
    if (away > lookDistance)
        return;
    // Only the nearest doll turns: two heads turning at once look like a startle.
    for (DollLife* other : World::Current().FindObjectsOfType<DollLife>())
        if (other != this && other->IsActiveAndEnabled()) {
            const Vec3 there = other->posed ? other->rest : other->Node()->GetPosition();
            if (std::fabs(toyPosition.x - there.x) < away)
                return;
        }
    lookedSide = toyPosition.x < standing.x ? -1 : 1;
    ++looks;
    if (Animator* b = body.Get())
        b->SetTrigger(lookedSide < 0 ? "LookLeft" : "LookRight");
}

void DollLife::Settle() {
    EndPose();
    EndGlance();
    StopBody();
    holdUntil = Time::time() + HOLD_AFTER_SETTLE_SEC;
}

namespace {
int stageCovers = 0; // main thread, like every behaviour
} // namespace

void DollLife::StageCovered(bool covered) {
    stageCovers = std::max(0, stageCovers + (covered ? 1 : -1));
}

void DollLife::Update() {
    const float now = Time::time();
    if (nextBlink < 0) {
        nextBlink = now + firstBlinkSec;
        nextBreath = now + Between(breathMinSec, breathMaxSec);
    }
    if (now >= nextBlink) {
        if (Animator* face = Face(); face && stageCovers == 0) {
            face->SetTrigger("Blink");
            ++blinks;
        }
        nextBlink = now + Between(blinkMinSec, blinkMaxSec);
    }
    if (now >= nextBreath) {
        // Not over another move, nor while another hand moves her.
        if (Animator* b = body.Get(); b && !posed && now >= holdUntil && stageCovers == 0)
            b->SetTrigger("Breathe");
        nextBreath = now + Between(breathMinSec, breathMaxSec);
    }
    ApplyPose();
    ApplyGlance();
}

void DollLife::ApplyPose() {
    SceneNode* rig = pose.Get();
    if (!rig)
        return;
    const float turn = rig->GetLocalRotation();
    const Vec3 size = rig->GetLocalScale();
    const Vec3 shift = rig->GetLocalPosition();
    const bool atRest = turn == 0 && size == Vec3{1, 1, 1} && shift == Vec3{};
    SceneNode* doll = Node();
    if (!posed) {
        if (atRest)
            return; // still: nothing is written, nothing is drawn
        rest = doll->GetPosition();
        posed = true;
    } else if (doll->GetPosition() != written) {
        // Someone else moved her meanwhile (a hop): theirs is the position now.
        rest = doll->GetPosition();
        posed = false;
        doll->SetLocalRotation(0);
        doll->SetLocalScale({1, 1, 1});
        StopBody();
        return;
    }
    if (atRest) {
        EndPose();
        return;
    }
    // Turned and sized about her feet: they stay where they stood.
    Vec2 moved = Turned({feet.x * size.x, feet.y * size.y}, turn);
    written = rest + Vec3{feet.x - moved.x + shift.x, feet.y - moved.y + shift.y, 0};
    doll->SetLocalRotation(turn);
    doll->SetLocalScale({size.x, size.y, 1});
    doll->SetPosition(written);
}

void DollLife::StopBody() {
    if (Animator* b = body.Get())
        b->Play("Still");
    // The rig at rest at once, whichever of us runs first next frame.
    if (SceneNode* rig = pose.Get()) {
        rig->SetLocalRotation(0);
        rig->SetLocalScale({1, 1, 1});
        rig->SetLocalPosition({});
    }
    if (SceneNode* eyes = eyesPose.Get())
        eyes->SetLocalPosition({});
}

void DollLife::ApplyGlance() {
    SceneNode* rig = eyesPose.Get();
    const Vec3 now = rig ? rig->GetLocalPosition() : Vec3{};
    if (now == glance)
        return; // still, or held: nothing is written
    if (glanced.empty()) {
        // Her eyes as worn now, and the lids that must close over them where they look.
        for (size_t i = 0; i < Node()->ChildCount(); ++i) {
            SceneNode* worn = Node()->GetChild(i);
            auto* item = worn->IsActiveSelf() ? worn->GetComponent<EquippableItem>() : nullptr;
            if (!item)
                continue;
            bool glances = false;
            for (Slot s : item->neededSlots)
                for (Slot g : glanceSlots)
                    glances = glances || s == g;
            if (glances)
                glanced.emplace_back(worn, worn->GetLocalPosition());
            if (SceneNode* lids = worn->Find(LIDS))
                glanced.emplace_back(lids, lids->GetLocalPosition());
        }
    }
    glance = now;
    for (auto& [part, from] : glanced)
        if (SceneNode* n = part.Get())
            n->SetLocalPosition(from + glance);
    if (glance == Vec3{})
        glanced.clear();
}

void DollLife::EndGlance() {
    for (auto& [part, from] : glanced)
        if (SceneNode* n = part.Get())
            n->SetLocalPosition(from);
    glanced.clear();
    glance = {};
}

void DollLife::EndPose() {
    if (!posed)
        return;
    posed = false;
    SceneNode* doll = Node();
    doll->SetLocalRotation(0);
    doll->SetLocalScale({1, 1, 1});
    if (doll->GetPosition() == written)
        doll->SetPosition(rest);
}
