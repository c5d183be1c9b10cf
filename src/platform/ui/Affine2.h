#pragma once
#include <cmath>
#include <numbers>

#include "platform/core/Math.h"

namespace eng {

// A 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty. UI nodes chain these
// from the canvas down, so scaled and rotated widgets still hit-test right.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 Rotate(float degrees) {
        float r = degrees * std::numbers::pi_v<float> / 180.0f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // `this` applied after `o`.
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // False for a collapsed map (a zero scale), which nothing can hit.
    bool Invert(Affine2& out) const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f)
            return false;
        float id = 1.0f / det;
        out = {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
        return true;
    }
};

} // namespace eng
