#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/PointerHandler.h"

class GameDressUp;
namespace eng {
class ScrollRect;
}

// On an item button: a drag along the item panel scrolls the panel, as it always did; a drag
// out of it (across the strip) takes the item out under the finger, and lifting the finger
// over the doll puts it on. Taps stay with the button, which takes presses, not drags.
class ItemDragSource : public eng::Behaviour, public eng::PointerHandler {
    ENG_CLASS(ItemDragSource)
  public:
    static void Describe(eng::ClassBuilder<ItemDragSource>& c);

    eng::Ref<GameDressUp> screen;
    // The item panel's scroll view; drags along it go there.
    eng::Ref<eng::ScrollRect> scroll;

    bool HandlesPointer(eng::PointerEventKind kind) const override {
        return kind == eng::PointerEventKind::Drag;
    }
    void OnInitializePotentialDrag(eng::PointerEventData& data) override;
    void OnBeginDrag(eng::PointerEventData& data) override;
    void OnDrag(eng::PointerEventData& data) override;
    void OnEndDrag(eng::PointerEventData& data) override;

  protected:
    void OnDisable() override;

  private:
    enum class Mode { None, Scrolling, Dressing };
    Mode mode = Mode::None;
};
