/*
 * Turns a tap into a flight by cloning the node. The clone gets a target above itself and moves
 * towards it in Update, while the tapped node is deactivated and its behaviour destroyed. The fly
 * flag tells the two roles apart.
 */
#include "scenes/Touch_balloons.h"

#include <cmath>

#include "platform/core/SceneNode.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "scenes/TapSounds.h"
#include "scenes/Toys.h"

void Touch_balloons::Describe(eng::ClassBuilder<Touch_balloons>& c) {
    c.base<eng::Behaviour>();
    c.field("height", &Touch_balloons::height);
    c.field("spdInSec", &Touch_balloons::spdInSec);
    c.privateField("newPos", &Touch_balloons::newPos);
    c.privateField("fly", &Touch_balloons::fly);
    c.method("OnMouseDown", &Touch_balloons::OnMouseDown);
}

void Touch_balloons::Awake() {
    if (!Node()->GetComponent<eng::BoxCollider2D>())
        toys::ReportMissing(*this, "Touch_balloons", "a 2D box collider on its node");
}

void Touch_balloons::OnMouseDown() {
    eng::SceneNode* tapped = Node();
    if (!tapped || fly)
        return;
    TapSounds::Pop();
    toys::Tapped(*this);
    eng::World& world = eng::World::Current();
    // Cloned while the tapped node is still active, since that node is switched off just below.
    eng::SceneNode* copy = world.Instantiate(*tapped, tapped->GetParent());
    copy->SetPosition(tapped->GetPosition());
    if (auto* flying = copy->GetComponent<Touch_balloons>())
        flying->StartBallon();
    tapped->SetActive(false);
    world.Destroy(this);
}

void Touch_balloons::StartBallon() {
    if (auto* box = Node()->GetComponent<eng::BoxCollider2D>())
        box->SetEnabled(false); // a flying balloon cannot be tapped
    // The target is fixed once, from the clone's world position: starting at y = 2 with the
    // default height of 50, it is y = 52.
    newPos = Node()->GetPosition();
    newPos.y += height;
    fly = true;
}

void Touch_balloons::Update() {
    if (!fly)
        return;
    eng::Vec3 p = Node()->GetPosition();
    // Reaching the target's height ends the movement though fly stays set; a height of zero or
    // less never starts it.
    if (!(newPos.y > p.y))
        return;
    eng::Vec3 to = newPos - p;
    float left = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    float step = eng::Time::deltaTime() * spdInSec;
    // The last step lands on the target instead of passing it: with 0.03 left and a step of 0.05,
    // the position becomes newPos.
    Node()->SetPosition(step >= left || left <= 0 ? newPos : p + to * (step / left));
}
