#pragma once
#include "platform/core/Math.h"

namespace eng {

// The screen the game draws to: its size in pixels and the safe area (the part
// not covered by a notch or rounded corners), origin at the bottom left.
class Screen {
  public:
    static int width() { return w; }
    static int height() { return h; }
    static Rect safeArea() { return hasSafeArea ? safe : Rect{0, 0, float(w), float(h)}; }
    static float dpi() { return dotsPerInch; }
    static void SetSize(int width, int height) {
        w = width;
        h = height;
    }
    static void SetSafeArea(const Rect& r) {
        safe = r;
        hasSafeArea = true;
    }
    static void ClearSafeArea() { hasSafeArea = false; }

  private:
    static inline int w = 1280;
    static inline int h = 720;
    static inline Rect safe;
    static inline bool hasSafeArea = false;
    static inline float dotsPerInch = 96;
};

} // namespace eng
