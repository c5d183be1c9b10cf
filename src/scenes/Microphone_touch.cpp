/*
 * Each tap plays the pop, tells the tap listeners, picks a new look for the note and enables the
 * animator, which then runs until AnimDisable is called.
 */
#include "scenes/Microphone_touch.h"

#include "platform/core/Random.h"
#include "scenes/TapSounds.h"
#include "scenes/Toys.h"

void Microphone_touch::Describe(eng::ClassBuilder<Microphone_touch>& c) {
    c.base<eng::Behaviour>();
    c.field("anim", &Microphone_touch::anim);
    c.field("text", &Microphone_touch::text);
    c.field("color", &Microphone_touch::color);
    c.method("ChangeColor", &Microphone_touch::ChangeColor);
    c.method("AnimDisable", &Microphone_touch::AnimDisable);
    c.method("OnMouseDown", &Microphone_touch::OnMouseDown);
}

void Microphone_touch::Awake() {
    toys::RequireCollider(*this, "Microphone_touch");
    // A missing reference is only logged; the tap still pops, and the null checks further down
    // skip the absent part.
    if (!anim)
        toys::ReportMissing(*this, "Microphone_touch", "the notes' animator (anim)");
    if (!text)
        toys::ReportMissing(*this, "Microphone_touch", "the note's text (text)");
}

void Microphone_touch::ChangeColor() {
    auto* mesh = text.Get();
    if (!mesh)
        return;
    // An empty palette leaves the mesh's own colour alone and avoids indexing an empty vector.
    if (!color.empty())
        mesh->color = color[size_t(eng::Random::Range(0, int(color.size())))];
    // Only a draw of 3 gives the single note; 0, 1 and 2 give the beamed pair.
    mesh->text = eng::Random::Range(0, 4) == 3 ? NOTE : NOTES;
}

void Microphone_touch::AnimDisable() {
    if (auto* a = anim.Get())
        a->SetEnabled(false);
}

void Microphone_touch::OnMouseDown() {
    TapSounds::Pop();
    toys::Tapped(*this);
    ChangeColor();
    if (auto* a = anim.Get())
        a->SetEnabled(true);
}
