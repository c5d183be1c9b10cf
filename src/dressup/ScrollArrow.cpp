#include "dressup/ScrollArrow.h"

#include "platform/core/SceneNode.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

using namespace eng;

namespace {

// Closer to an end than this (canvas units) counts as there: a push leaves a hair's gap.
constexpr float AT_END = 1.0f;

} // namespace

void ScrollArrow::Describe(ClassBuilder<ScrollArrow>& c) {
    c.base<Behaviour>();
    c.field("scroll", &ScrollArrow::scroll);
    c.field("towardsStart", &ScrollArrow::towardsStart);
}

bool ScrollArrow::CanScroll() const {
    ScrollRect* s = scroll.Get();
    RectTransform* content = s ? s->content.Get() : nullptr;
    RectTransform* view = !s                  ? nullptr
                          : s->viewport.Get() ? s->viewport.Get()
                                              : s->GetComponent<RectTransform>();
    if (!content || !view)
        return false;
    const bool across = s->horizontal;
    float overflow = across ? content->GetRect().width - view->GetRect().width
                            : content->GetRect().height - view->GetRect().height;
    if (overflow <= AT_END)
        return false;
    // Normalised 0 is the left (bottom) end, 1 the right (top) end; a strip starts left or at the top.
    float p = across ? s->horizontalNormalizedPosition() : s->verticalNormalizedPosition();
    float fromLowEnd = p * overflow, fromHighEnd = (1 - p) * overflow;
    bool startIsLow = across;
    float left = towardsStart == startIsLow ? fromLowEnd : fromHighEnd;
    return left > AT_END;
}

void ScrollArrow::Update() {
    auto* button = GetComponent<Button>();
    if (!button)
        return;
    bool can = CanScroll();
    if (button->interactable != can)
        button->SetInteractable(can);
}
