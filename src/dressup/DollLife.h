#pragma once
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "wardrobe/Slot.h"

namespace eng {
class Animator;
class SceneNode;
} // namespace eng

// What makes a doll seem alive, on her root node beside her Doll and her body's Animator:
// she blinks now and then, takes a gentle breath every few seconds, beams when something new
// goes on or she giggles, and leans towards a toy tapped near her.
//
// Her body's Animator poses the `pose` node (a child without pictures); this applies that pose
// to the whole doll about her feet, so she leans without sliding (a breath only lifts her a
// little: a turn or a scale would make her pictures again at every pose). The face belongs
// to the skin she wears: its copy carries the face Animator and the lids and the smile.
// Between the moves nothing is written, so a still doll draws no frames.
class DollLife : public eng::Behaviour {
    ENG_CLASS(DollLife)
  public:
    static void Describe(eng::ClassBuilder<DollLife>& c);

    // The first blink comes this long after she appears; then one every min..max seconds.
    float firstBlinkSec = 3.0f;
    float blinkMinSec = 2.5f;
    float blinkMaxSec = 6.0f;
    // A breath every min..max seconds of stillness.
    float breathMinSec = 7.0f;
    float breathMaxSec = 11.0f;
    // The doll nearest a tapped toy looks at it when it stands within this many world units.
    float lookDistance = 7.0f;
    // Her feet, in her own frame: what she leans about.
    eng::Vec3 feet{0, -6.5f, 0};
    // The same doll makes the same moves at the same times in every run (tests, pictures).
    int32_t seed = 1;
    // Posed by her body's Animator; its rotation, scale and position move the doll.
    eng::Ref<eng::SceneNode> pose;
    // Also posed by it: its position is how far her eyes glance (the pieces worn in
    // `glanceSlots`, and her lids with them).
    eng::Ref<eng::SceneNode> eyesPose;
    std::vector<Slot> glanceSlots;

    // A moment of joy: the wide smile (a new item on, a giggle).
    void Smile();
    // She giggled (the screen's hop and sound): she smiles, and it is counted.
    void Giggled();
    // Turns her to a toy at that world position.
    void LookAt(eng::Vec3 toyPosition);
    // Back to her rest pose at once, the idle moves held off for a moment: another hand (her
    // hop) is about to move her.
    void Settle();
    bool IsPosed() const { return posed; }
    // A popup over the whole stage (the album) hides her: while one is open no doll starts a
    // blink or a breath, so the screen behind it stays still and costs nothing. Calls pair up.
    static void StageCovered(bool covered);
    int32_t Looks() const { return looks; }
    // -1 left, +1 right: the side of the last toy she turned to.
    int32_t LookedSide() const { return lookedSide; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    // The Animator of the skin she wears (it holds the face parts), or null.
    eng::Animator* Face() const;
    void ApplyPose();
    void EndPose();
    // Her body's Animator back to stillness, the rig with it.
    void StopBody();
    // Her eyes moved by the eyes' rig; back where they were when it rests.
    void ApplyGlance();
    void EndGlance();
    float Between(float lo, float hi);

    eng::Ref<eng::Animator> body;
    int tapListener = 0;
    std::mt19937 random;
    float nextBlink = -1; // game time; below 0 before her first frame
    float nextBreath = -1;
    float holdUntil = 0;
    bool posed = false; // the pose is applied: `rest` is where she stands
    eng::Vec3 rest;     // her position without the pose
    eng::Vec3 written;  // the position the pose gave her last
    // What the glance moved, each with where it was; empty while her eyes rest.
    std::vector<std::pair<eng::Ref<eng::SceneNode>, eng::Vec3>> glanced;
    eng::Vec3 glance;
    int32_t giggles = 0;    // for tools: giggles heard
    int32_t looks = 0;      // toys looked at
    int32_t lookedSide = 0; // -1 left, +1 right: the side of the last toy
    int32_t blinks = 0;
};
