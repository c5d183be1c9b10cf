/*
 * Runs a timed scale and fade, with elapsed as both clock and state: below zero means idle. Play
 * resets it and shows the node, then Update advances it and hands Apply the fraction of duration
 * done.
 */
#include "dressup/Sparkle.h"

#include <algorithm>

#include "platform/core/SceneNode.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

using namespace eng;

void Sparkle::Describe(ClassBuilder<Sparkle>& c) {
    c.base<Behaviour>();
    c.field("duration", &Sparkle::duration);
    c.field("startScale", &Sparkle::startScale);
    c.field("endScale", &Sparkle::endScale);
}

void Sparkle::PlayAt(Vec3 worldPos) {
    Node()->SetPosition(worldPos);
    Play();
}

void Sparkle::Play() {
    elapsed = 0;
    Node()->SetActive(true);
    // Without this the node would keep the last run's scale and alpha until the next Update.
    Apply(0);
}

void Sparkle::Stop() {
    elapsed = -1;
    Node()->SetActive(false);
}

void Sparkle::Update() {
    if (elapsed < 0)
        return;
    elapsed += Time::deltaTime();
    // Testing duration first also keeps a zero divisor from the division below.
    if (duration <= 0 || elapsed >= duration) {
        elapsed = -1;
        Node()->SetActive(false);
        return;
    }
    Apply(elapsed / duration);
}

void Sparkle::Apply(float t) {
    float s = startScale + (endScale - startScale) * t;
    Node()->SetLocalScale({s, s, 1});
    // Holds for the first half, then fades.
    float alpha = std::clamp(2.0f - 2.0f * t, 0.0f, 1.0f);
    for (auto* r : Node()->GetComponentsInChildren<SpriteRenderer>(true))
        r->color.a = alpha;
    for (auto* img : Node()->GetComponentsInChildren<ui::Image>(true))
        img->color.a = alpha;
}
