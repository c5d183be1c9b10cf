/*
 * Passes a guarded button's click to the current gate, handing over itself so that the gate can
 * take its action and event.
 */
#include "gate/ParentGateItem.h"

#include "gate/ParentGateController.h"
#include "platform/core/Log.h"

void ParentGateItem::Describe(eng::ClassBuilder<ParentGateItem>& c) {
    c.base<eng::Behaviour>();
    c.field("typeBtnPG", &ParentGateItem::typeBtnPG);
    c.field("onSuccess", &ParentGateItem::onSuccess);
    c.method("OnButtonClick", &ParentGateItem::OnButtonClick);
}

// The gate is looked up at each click rather than stored.
void ParentGateItem::OnButtonClick() {
    // Without a gate nothing may leave the game from a tap.
    if (auto* gate = ParentGateController::instance.Get())
        gate->OpenFor(*this);
    else
        eng::Log::Warning("ParentGateItem: no parental gate in the scene; the button does nothing");
}
