/*
 * Counts taps on a two-part toy and sets both text meshes at each tap, after playing the pop and
 * telling the tap listeners.
 */
#include "scenes/GirlBoyBg6.h"

#include "scenes/TapSounds.h"
#include "scenes/Toys.h"

void GirlBoyBg6::Describe(eng::ClassBuilder<GirlBoyBg6>& c) {
    c.base<eng::Behaviour>();
    c.field("boytext", &GirlBoyBg6::boytext);
    c.field("girltext", &GirlBoyBg6::girltext);
    c.privateField("count", &GirlBoyBg6::count);
    c.method("OnMouseDown", &GirlBoyBg6::OnMouseDown);
}

void GirlBoyBg6::Awake() {
    toys::RequireCollider(*this, "GirlBoyBg6");
}

void GirlBoyBg6::OnMouseDown() {
    TapSounds::Pop();
    toys::Tapped(*this);
    if (count < INT32_MAX) // a child could tap all day; the answer stays a heart
        ++count;
    if (auto* boy = boytext.Get())
        boy->text = HEART;
    // The count has already gone up here, so tap 10 still compares as 10 > 10 and gets the smile.
    if (auto* girl = girltext.Get())
        girl->text = count > 10 ? HEART : SHY;
}
