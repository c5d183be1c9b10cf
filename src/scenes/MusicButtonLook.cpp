/*
 * Reads the stored switch at each Update and swaps the button's sprite when it differs, so the
 * code that writes the switch need not notify it.
 */
#include "scenes/MusicButtonLook.h"

#include "platform/prefs/PrefsStore.h"
#include "scenes/Music.h"

void MusicButtonLook::Describe(eng::ClassBuilder<MusicButtonLook>& c) {
    c.base<eng::Behaviour>();
    c.field("image", &MusicButtonLook::image);
    c.field("spriteOn", &MusicButtonLook::spriteOn);
    c.field("spriteOff", &MusicButtonLook::spriteOff);
    c.field("key", &MusicButtonLook::key);
}

void MusicButtonLook::Update() {
    auto* img = image.Get();
    if (!img)
        return;
    bool on = eng::PrefsStore::GetInt(key, 1) != 0;
    const eng::SpriteRef& want = on ? spriteOn : spriteOff;
    // An unset sprite leaves the current picture in place.
    if (want && img->sprite != want)
        img->sprite = want;
}
