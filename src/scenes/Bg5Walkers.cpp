#include "scenes/Bg5Walkers.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "scenes/TapSounds.h"
#include "scenes/Toys.h"

void Bg5Walkers::Describe(eng::ClassBuilder<Bg5Walkers>& c) {
    c.base<eng::Behaviour>();
    c.field("anim", &Bg5Walkers::anim);
    c.field("person", &Bg5Walkers::person);
    c.field("speed", &Bg5Walkers::speed);
    c.privateField("z", &Bg5Walkers::z);
    c.privateField("humanPos", &Bg5Walkers::humanPos);
    c.privateField("dir", &Bg5Walkers::dir);
    c.method("Changelook", &Bg5Walkers::Changelook);
    c.method("OnMouseDown", &Bg5Walkers::OnMouseDown);
}

void Bg5Walkers::Awake() {
    toys::RequireCollider(*this, "Bg5Walkers");
    if (!anim)
        toys::ReportMissing(*this, "Bg5Walkers", "the animator (anim) that moves it along \"PosX\"");
    if (!person)
        toys::ReportMissing(*this, "Bg5Walkers", "the figure (person) that turns");
}

void Bg5Walkers::Update() {
    // At an end since the last frame, still heading out of the path: turn. A walker
    // already heading back waits there until it has walked back its overshoot, so
    // uneven frames cannot make it turn to and fro on the spot.
    if ((z == 1 && dir > 0) || (z == 0 && dir < 0)) {
        dir = -dir;
        Changelook();
    }
    humanPos += eng::Time::deltaTime() * dir * speed;
    z = std::clamp(humanPos, 0.0f, 1.0f);
    if (auto* a = anim.Get())
        a->SetFloat("PosX", z);
}

void Bg5Walkers::Changelook() {
    if (auto* p = person.Get()) {
        eng::Vec3 s = p->GetLocalScale();
        p->SetLocalScale({-s.x, s.y, s.z});
    }
}

void Bg5Walkers::OnMouseDown() {
    TapSounds::Pop();
    toys::Tapped(*this);
    dir = -dir;
    Changelook();
}
