#include "platform/ui/SafeAreaFitter.h"

#include <algorithm>

#include "platform/core/SceneNode.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"

namespace eng {

void SafeAreaFitter::Describe(ClassBuilder<SafeAreaFitter>& c) {
    c.base<Behaviour>();
    c.method("Fit", &SafeAreaFitter::Fit);
}

void SafeAreaFitter::Awake() {
    Fit();
}

void SafeAreaFitter::Update() {
    Fit();
}

void SafeAreaFitter::Fit() {
    auto* rect = GetComponent<RectTransform>();
    const float w = float(Screen::width()), h = float(Screen::height());
    if (!rect || w <= 0 || h <= 0)
        return;
    // In the game's own pixels: a notch in the stage's extension beyond 2:1 (or in the
    // bars) covers nothing of the layout and moves nothing.
    Rect safe = Screen::safeLayoutArea();
    Vec2 lo{safe.x / w, safe.y / h}, hi{(safe.x + safe.width) / w, (safe.y + safe.height) / h};
    if (rect->anchorMin == lo && rect->anchorMax == hi && rect->sizeDelta == Vec2{} &&
        rect->anchoredPosition == Vec2{})
        return; // unchanged: nothing to lay out again
    rect->anchorMin = lo;
    rect->anchorMax = hi;
    rect->sizeDelta = {};
    rect->anchoredPosition = {};
}

} // namespace eng
