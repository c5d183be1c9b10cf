/*
 * Moves a content rectangle inside a viewport by drag, glide, spring or direct positioning.
 * ComputeBounds measures both rectangles in the viewport's space, and CalculateOffset turns them
 * into the correction that brings the content back to its ends; dragging, springing and clamping
 * build on that correction. A drag writes anchoredPosition straight away, while Update derives the
 * velocity from the movement between frames, glides or springs once the drag is over, and reports
 * a changed position. previousPosition is refreshed last in Update, because the drag speed and the
 * change test both need the value from the frame before.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/SceneNode.h"
#include "platform/core/Time.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

namespace eng {
namespace {

// Returns a reference so that the loops over both axes can write through an index: 0 is x,
// anything else is y.
float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far content pulled `overStretch` past an end actually goes: less and less the
// further it is pulled, never more than the view's size.
float RubberDelta(float overStretch, float viewSize) {
    // A view without size would divide by zero below. Otherwise the result nears viewSize and
    // keeps the sign of the pull: 100 units in a view of 200 give (1 - 1 / 1.275) * 200, about 43.
    if (viewSize <= 0)
        return 0;
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize *
           (overStretch < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` that settles in about `smoothTime`
// (Game Programming Gems 4, 1.10); `velocity` carries over between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps an elasticity of 0 from dividing by zero; the spring then simply arrives almost at
    // once.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0) == (out > target)) { // never overshoot
        out = target;
        velocity = 0;
    }
    return out;
}

} // namespace

void ScrollRect::Describe(ClassBuilder<ScrollRect>& c) {
    c.base<Behaviour>();
    c.field("content", &ScrollRect::content);
    c.field("viewport", &ScrollRect::viewport);
    c.field("horizontal", &ScrollRect::horizontal);
    c.field("vertical", &ScrollRect::vertical);
    c.field("movementType", &ScrollRect::movementType);
    c.field("elasticity", &ScrollRect::elasticity);
    c.field("inertia", &ScrollRect::inertia);
    c.field("decelerationRate", &ScrollRect::decelerationRate);
    c.field("onValueChanged", &ScrollRect::onValueChanged);
    c.method("ScrollToStart", &ScrollRect::ScrollToStart);
    c.method("StopMovement", &ScrollRect::StopMovement);
}

RectTransform* ScrollRect::View() const {
    if (auto* v = viewport.Get())
        return v;
    return GetComponent<RectTransform>();
}

// On false the outputs must not be used: `view` may already be filled while `bounds` is not.
bool ScrollRect::ComputeBounds(Bounds& view, Bounds& bounds) const {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c)
        return false;
    // Each geometry once: working one out walks the node's parents up to its canvas.
    const UiGeometry vg = v->Geometry(), cg = c->Geometry();
    const Rect& vr = vg.rect;
    view = {{vr.x, vr.y}, {vr.x + vr.width, vr.y + vr.height}};
    Affine2 screenToView;
    if (!vg.localToScreen.Invert(screenToView))
        return false;
    // Going through screen pixels lets content and viewport differ in scale and rotation. All four
    // corners are then needed, since a rotated rectangle can have its extremes at any of them.
    const Affine2 contentToView = screenToView * cg.localToScreen;
    const Rect& cr = cg.rect;
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi{-lo.x, -lo.y};
    for (Vec2 corner : {Vec2{cr.x, cr.y}, Vec2{cr.x, cr.y + cr.height},
                        Vec2{cr.x + cr.width, cr.y + cr.height}, Vec2{cr.x + cr.width, cr.y}}) {
        Vec2 p = contentToView.Apply(corner);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    bounds = {lo, hi};
    for (int axis = 0; axis < 2; ++axis) {
        float excess = At(view.Size(), axis) - At(bounds.Size(), axis);
        if (excess <= 0)
            continue;
        // Pads small content so that its pivot decides where it rests. In a view of 0..300,
        // content at 200..300 with pivot 1 has excess 200 and shift 100, so the centre goes from
        // 250 to 150 and the bounds become 0..300: it counts as in place at the top.
        float shift = excess * (At(c->pivot, axis) - 0.5f);
        float centre = (At(bounds.min, axis) + At(bounds.max, axis)) / 2 - shift;
        float half = At(view.Size(), axis) / 2;
        At(bounds.min, axis) = centre - half;
        At(bounds.max, axis) = centre + half;
    }
    return true;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    // A zero offset switches off spring, clamp and rubber band alike, as they all act on this
    // result.
    if (movementType == MovementType::Unrestricted)
        return offset;
    Bounds view, b;
    if (!ComputeBounds(view, b))
        return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal : !vertical)
            continue;
        // The padded bounds are at least as large as the view, so at most one end can lie inside
        // it. With a view of 0..300 and content of 0..500, a delta of 40 leaves a gap at the low
        // end and gives -40; a delta of -250 puts the high end at 250 and gives 50.
        float lo = At(b.min, axis) + At(delta, axis), hi = At(b.max, axis) + At(delta, axis);
        if (lo > At(view.min, axis))
            At(offset, axis) = At(view.min, axis) - lo;
        else if (hi < At(view.max, axis))
            At(offset, axis) = At(view.max, axis) - hi;
        // Bounds come back through screen space; rounding there is not a distance.
        if (std::fabs(At(offset, axis)) < 1e-3f)
            At(offset, axis) = 0;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c)
        return;
    // A locked axis keeps its present coordinate, whatever the drag or glide worked out for it.
    if (!horizontal)
        position.x = c->anchoredPosition.x;
    if (!vertical)
        position.y = c->anchoredPosition.y;
    c->anchoredPosition = position;
}

void ScrollRect::OnEnable() {
    // Moves made while disabled are thereby not taken for a change by the next Update.
    if (auto* c = content.Get())
        previousPosition = c->anchoredPosition;
}

void ScrollRect::OnDisable() {
    dragging = false;
    velocity = {};
}

void ScrollRect::Update() {
    RectTransform* c = content.Get();
    if (!c)
        return;
    // The layout comes first because it may resize the content, and the offset below is measured
    // from that size.
    if (auto* layout = c->GetComponent<LayoutGroup>())
        layout->Apply();
    float dt = Time::unscaledDeltaTime();
    Vec2 offset = CalculateOffset({});
    if (!dragging && dt > 0 && (offset.x != 0 || offset.y != 0 || velocity.x != 0 || velocity.y != 0)) {
        Vec2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            float& v = At(velocity, axis);
            float& p = At(position, axis);
            // Each axis springs on its own. The glide's velocity is handed to the spring, so
            // content that runs past an end slows down there before it comes back.
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float end = p + At(offset, axis);
                p = SmoothDamp(p, end, v, elasticity, dt);
                // The spring only nears the end; once slow and close, it is there.
                if (std::fabs(v) < 1) {
                    v = 0;
                    if (std::fabs(end - p) < 0.5f)
                        p = end;
                }
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: at
                // 0.135, a speed of 1000 falls to about 367 after half a second, in one step or in
                // many.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1)
                    v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Checks the proposed position before it is applied, so clamped content is never set
            // past an end; an axis that was pushed back also loses its speed.
            Vec2 back = CalculateOffset(position - c->anchoredPosition);
            position = position + back;
            if (back.x != 0)
                velocity.x = 0;
            if (back.y != 0)
                velocity.y = 0;
        }
        SetContentPosition(position);
    }
    if (dragging && inertia && dt > 0) {
        // Blends the measured speed in gradually, so one jerky frame does not decide the fling: 10
        // units in 0.02 s are 500 per second, and with k = 0.2 a velocity of 0 becomes 100. A
        // finger held still feeds in zeros, so the content does not shoot off on release.
        Vec2 now = (c->anchoredPosition - previousPosition) * (1 / dt);
        float k = std::min(1.0f, dt * 10);
        velocity = {Lerp(velocity.x, now.x, k), Lerp(velocity.y, now.y, k)};
    }
    if (!horizontal)
        velocity.x = 0;
    if (!vertical)
        velocity.y = 0;
    if (!(c->anchoredPosition == previousPosition)) {
        // Stored before the call, so that a handler which moves the content causes another
        // notification in the next frame.
        previousPosition = c->anchoredPosition;
        onValueChanged.Invoke();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Stops a running glide before any drag has begun, so a touch alone can catch the content.
    velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c)
        return;
    // From where the finger went down, so the content stays under it past the threshold.
    if (!v->ScreenToLocal(data.pressPosition, pointerStartLocal))
        return;
    contentStartPosition = c->anchoredPosition;
    // Set only once both start points are known; OnDrag ignores its events until then.
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!dragging || !v || !c)
        return;
    Vec2 local;
    if (!v->ScreenToLocal(data.position, local))
        return;
    // Worked out from the start of the drag and not from the last event, so the damping past an
    // end does not pile up and the content meets the finger again on the way back.
    Vec2 position = contentStartPosition + (local - pointerStartLocal);
    // The bounds are measured where the content stands now, hence the difference to its current
    // position.
    Vec2 offset = CalculateOffset(position - c->anchoredPosition);
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        Bounds view, b;
        if (ComputeBounds(view, b)) {
            // The position is already back at the end here, and the offset points inwards, so
            // subtracting its damped value lets the content out again by less. A pull of 100 past
            // the end of a 200 wide view has offset -100 and ends about 43 past it.
            if (offset.x != 0)
                position.x -= RubberDelta(offset.x, view.Size().x);
            if (offset.y != 0)
                position.y -= RubberDelta(offset.y, view.Size().y);
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging = false;
}

float ScrollRect::Normalized(int axis) {
    if (auto* c = content.Get())
        if (auto* layout = c->GetComponent<LayoutGroup>())
            layout->Apply();
    Bounds view, b;
    if (!ComputeBounds(view, b))
        return 0;
    float hidden = At(b.Size(), axis) - At(view.Size(), axis);
    // With nothing hidden there is no range to divide by, so the answer is just one end or the
    // other.
    if (hidden <= 0.001f)
        return At(view.min, axis) > At(b.min, axis) ? 1.0f : 0.0f;
    // For a view of 0..300 and content at -50..450, 200 units are hidden and 50 of them lie below
    // the view, which gives 0.25.
    return (At(view.min, axis) - At(b.min, axis)) / hidden;
}

void ScrollRect::SetNormalized(int axis, float value) {
    RectTransform* c = content.Get();
    if (!c)
        return;
    if (auto* layout = c->GetComponent<LayoutGroup>())
        layout->Apply();
    Bounds view, b;
    if (!ComputeBounds(view, b))
        return;
    float hidden = At(b.Size(), axis) - At(view.Size(), axis);
    // With 500 units of content in a view of 0..300, value 1 wants the low end at -200, which
    // brings the high end to 300. The position is written directly, so this also moves a locked
    // axis and leaves velocity alone.
    float wantedMin = At(view.min, axis) - Clamp01(value) * std::max(0.0f, hidden);
    At(c->anchoredPosition, axis) += wantedMin - At(b.min, axis);
}

bool ScrollRect::ScrollToShow(const RectTransform& target) {
    RectTransform* view = viewport.Get() ? viewport.Get() : GetComponent<RectTransform>();
    if (!view || !content.Get())
        return false;
    StopMovement();
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical))
            continue;
        // How far the target's centre lies past the viewport's at a position; it falls as the
        // position goes from one end to the other, or rises, but never turns.
        auto off = [&](float at) {
            // Measuring moves the content, so each path below must end with a SetNormalized of its
            // own. It also needs fresh geometry every time and must not run while a
            // RectTransform::SteadyPass keeps the old one.
            SetNormalized(axis, at);
            return At(target.GetScreenRect().Center(), axis) - At(view->GetScreenRect().Center(), axis);
        };
        float lo = 0, hi = 1;
        const float atLo = off(lo), atHi = off(hi);
        // The same sign at both ends means the centres cannot meet within the range, so the nearer
        // end is taken.
        if ((atLo > 0) == (atHi > 0)) {
            SetNormalized(axis, std::abs(atLo) < std::abs(atHi) ? lo : hi);
            continue;
        }
        // Bisection: `lo` keeps the sign found at 0 and `hi` the other, so the meeting point stays
        // between them whichever way the distance runs. Thirty halvings go below float precision
        // for most of the range.
        for (int i = 0; i < 30; ++i) {
            float mid = (lo + hi) / 2;
            if ((off(mid) > 0) == (atLo > 0))
                lo = mid;
            else
                hi = mid;
        }
        SetNormalized(axis, (lo + hi) / 2);
    }
    // Update tells onValueChanged of the move in the next frame, as for a drag.
    return view->GetScreenRect().Contains(target.GetScreenRect().Center());
}

Vec2 ScrollRect::normalizedPosition() {
    return {Normalized(0), Normalized(1)};
}
float ScrollRect::horizontalNormalizedPosition() {
    return Normalized(0);
}
float ScrollRect::verticalNormalizedPosition() {
    return Normalized(1);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalized(0, value);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalized(1, value);
}
void ScrollRect::SetNormalizedPosition(Vec2 position) {
    SetNormalized(0, position.x);
    SetNormalized(1, position.y);
}

void ScrollRect::ScrollToStart() {
    StopMovement();
    // The top is 1 and not 0 because y grows upwards.
    SetHorizontalNormalizedPosition(0);
    SetVerticalNormalizedPosition(1);
}

} // namespace eng
