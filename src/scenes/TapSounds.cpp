/*
 * Static calls reach the instance that claimed the scene slot, which plays one of its two sources.
 * While enabled it also observes button clicks, so a button pops without calling Pop itself.
 */
#include "scenes/TapSounds.h"

#include "platform/ui/Button.h"

void TapSounds::Describe(eng::ClassBuilder<TapSounds>& c) {
    c.base<eng::Behaviour>();
    c.field("pop", &TapSounds::pop);
    c.field("sparkle", &TapSounds::sparkle);
}

void TapSounds::Awake() {
    instance.Claim(this);
}

void TapSounds::OnEnable() {
    observer = eng::Button::AddClickObserver([](eng::Button&) { Pop(); });
}

void TapSounds::OnDisable() {
    // The id kept from OnEnable picks out this object's own observer.
    eng::Button::RemoveClickObserver(observer);
    observer = 0;
}

void TapSounds::PlayOn(const eng::Ref<eng::AudioSource>& source) {
    // An unset or disabled source simply stays silent.
    if (auto* s = source.Get(); s && s->IsActiveAndEnabled())
        s->Play();
}

void TapSounds::Pop() {
    if (auto* self = instance.Get(); self && self->IsActiveAndEnabled())
        PlayOn(self->pop);
}

void TapSounds::Sparkle() {
    if (auto* self = instance.Get(); self && self->IsActiveAndEnabled())
        PlayOn(self->sparkle);
}
