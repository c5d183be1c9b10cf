#pragma once
#include <algorithm>

#include "platform/core/Math.h"

namespace eng {

// The screen the game draws to (the content area of the window): its size in pixels, the
// safe area (the part not covered by a notch or rounded corners) and the layout area, all
// in the game's own pixels, origin at the bottom left of the content.
class Screen {
  public:
    // The widest shape the game lays its buttons and dolls out for: a wider screen shows
    // more of the stage at its sides, with everything else placed as at this shape.
    static constexpr float WIDEST_LAYOUT_ASPECT = 2.0f;

    static int width() { return w; }
    static int height() { return h; }
    // The device's safe area, moved into the game's pixels and cut to the screen.
    static Rect safeArea() {
        Rect whole{0, 0, float(w), float(h)};
        if (!hasSafeArea)
            return whole;
        Rect r = Intersect(Rect{safe.x - offset.x, safe.y - offset.y, safe.width, safe.height}, whole);
        return r.width > 0 && r.height > 0 ? r : whole;
    }
    // The centred part of the screen, at most WIDEST_LAYOUT_ASPECT wide, that the game's
    // buttons and dolls are laid out in.
    static Rect layoutArea() {
        float lw = std::min(float(w), float(h) * WIDEST_LAYOUT_ASPECT);
        return {(float(w) - lw) / 2, 0, lw, float(h)};
    }
    // What of the layout area no notch covers: where the buttons go.
    static Rect safeLayoutArea() {
        Rect r = Intersect(safeArea(), layoutArea());
        return r.width > 0 && r.height > 0 ? r : layoutArea();
    }
    static float dpi() { return dotsPerInch; }
    static void SetSize(int width, int height) {
        w = width;
        h = height;
    }
    // In the device's (the window's) pixels from its bottom left, as the system reports it.
    static void SetSafeArea(const Rect& r) {
        safe = r;
        hasSafeArea = true;
    }
    static void ClearSafeArea() { hasSafeArea = false; }
    // Where the content's bottom left lies in the window, in window pixels from its bottom
    // left (black bars around a window of a shape the game does not take).
    static void SetContentOffset(Vec2 o) { offset = o; }
    static Vec2 ContentOffset() { return offset; }

  private:
    static inline int w = 1280;
    static inline int h = 720;
    static inline Rect safe;
    static inline bool hasSafeArea = false;
    static inline Vec2 offset;
    static inline float dotsPerInch = 96;
};

} // namespace eng
