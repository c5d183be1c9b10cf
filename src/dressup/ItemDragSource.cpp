/*
 * Splits one drag gesture between the scroll view and the dressing screen. OnBeginDrag weighs the
 * movement since the press and stores its choice in mode; OnDrag and OnEndDrag then forward to
 * that receiver alone. Both references are fetched again on each event and skipped when null.
 */
#include "dressup/ItemDragSource.h"

#include <cmath>

#include "dressup/GameDressUp.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/ScrollRect.h"

using namespace eng;

void ItemDragSource::Describe(ClassBuilder<ItemDragSource>& c) {
    c.base<Behaviour>();
    c.field("screen", &ItemDragSource::screen);
    c.field("scroll", &ItemDragSource::scroll);
}

void ItemDragSource::OnInitializePotentialDrag(PointerEventData& data) {
    // A gliding panel stops under the finger, as it does without this.
    if (ScrollRect* s = scroll.Get())
        s->OnInitializePotentialDrag(data);
}

void ItemDragSource::OnBeginDrag(PointerEventData& data) {
    mode = Mode::None;
    Vec2 move = data.position - data.pressPosition;
    ScrollRect* s = scroll.Get();
    // Stays true without a scroll view, or with one that moves both ways or neither, so such a
    // drag never starts dressing.
    bool alongStrip = true;
    if (s && s->vertical && !s->horizontal)
        alongStrip = std::fabs(move.y) >= std::fabs(move.x);
    else if (s && s->horizontal && !s->vertical)
        alongStrip = std::fabs(move.x) >= std::fabs(move.y);
    // On a vertical strip a move of (30, 10) tests 10 >= 30, so dressing is tried; a tie scrolls.
    // If BeginItemDrag refuses, the drag falls through to scrolling.
    if (!alongStrip)
        if (GameDressUp* g = screen.Get(); g && g->BeginItemDrag(Node(), data.position)) {
            mode = Mode::Dressing;
            return;
        }
    if (s) {
        mode = Mode::Scrolling;
        s->OnBeginDrag(data);
    }
}

void ItemDragSource::OnDrag(PointerEventData& data) {
    if (mode == Mode::Scrolling) {
        if (ScrollRect* s = scroll.Get())
            s->OnDrag(data);
    } else if (mode == Mode::Dressing) {
        if (GameDressUp* g = screen.Get())
            g->MoveItemDrag(data.position);
    }
}

void ItemDragSource::OnEndDrag(PointerEventData& data) {
    // Cleared before the calls below, so an OnDisable during EndItemDrag finds None and cancels
    // nothing.
    Mode was = mode;
    mode = Mode::None;
    if (was == Mode::Scrolling) {
        if (ScrollRect* s = scroll.Get())
            s->OnEndDrag(data);
    } else if (was == Mode::Dressing) {
        if (GameDressUp* g = screen.Get())
            g->EndItemDrag(data.position);
    }
}

void ItemDragSource::OnDisable() {
    // A panel refilled under the finger (another group) ends the drag with nothing put on.
    if (mode == Mode::Dressing)
        if (GameDressUp* g = screen.Get())
            g->CancelItemDrag();
    mode = Mode::None;
}
