#pragma once
#include "gate/TypeItem.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneEvent.h"

// On a button that leaves the game: its click opens the parental gate for this
// button's action instead of leaving at once.
class ParentGateItem : public eng::Behaviour {
    ENG_CLASS(ParentGateItem)
  public:
    static void Describe(eng::ClassBuilder<ParentGateItem>& c);

    TypeItem typeBtnPG = TypeItem::more;
    // Fired once after a correct answer, as well as the action.
    eng::SceneEvent onSuccess;

    // Bound to the button's click.
    void OnButtonClick();
};
