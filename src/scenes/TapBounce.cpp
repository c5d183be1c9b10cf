/*
 * Plays a hop driven by one timer, t: a tap sets it to 0, Update advances it and derives position
 * and scale from it, and the end sets it back to -1.
 */
#include "scenes/TapBounce.h"

#include <cmath>
#include <numbers>

#include "platform/core/SceneNode.h"
#include "platform/core/Time.h"
#include "scenes/TapSounds.h"
#include "scenes/Toys.h"

void TapBounce::Describe(eng::ClassBuilder<TapBounce>& c) {
    c.base<eng::Behaviour>();
    c.field("height", &TapBounce::height);
    c.field("duration", &TapBounce::duration);
    c.method("OnMouseDown", &TapBounce::OnMouseDown);
}

void TapBounce::Awake() {
    toys::RequireCollider(*this, "TapBounce");
}

void TapBounce::OnMouseDown() {
    TapSounds::Pop();
    toys::Tapped(*this);
    // Only a tap at rest records the pose; taken in mid-hop, the lifted and squashed pose would
    // become the new rest.
    if (t < 0) {
        restPosition = Node()->GetLocalPosition();
        restScale = Node()->GetLocalScale();
    }
    t = 0;
}

void TapBounce::Update() {
    if (t < 0)
        return;
    t += eng::Time::deltaTime();
    // A zero or negative duration ends the hop here, before the division by it below.
    if (t >= duration || duration <= 0) {
        t = -1;
        Node()->SetLocalPosition(restPosition);
        Node()->SetLocalScale(restScale);
        return;
    }
    float k = t / duration;
    // Halfway, at k = 0.5, lift is 1 (full height) and squash is 1 - 0.12 = 0.88, so the toy is
    // narrower and taller.
    float lift = std::sin(k * std::numbers::pi_v<float>);
    // Squashed at take-off and landing, stretched in the air.
    float squash = 1 + 0.12f * std::cos(k * 2 * std::numbers::pi_v<float>);
    Node()->SetLocalPosition({restPosition.x, restPosition.y + height * lift, restPosition.z});
    Node()->SetLocalScale({restScale.x * squash, restScale.y / squash, restScale.z});
}
