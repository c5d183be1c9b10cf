#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

class RectTransform;

enum class MovementType : int32_t {
    Unrestricted, // the content may go anywhere
    Elastic,      // it may be pulled past an end and springs back over `elasticity` seconds
    Clamped       // it stops at the ends
};

// A scroll view: the content moves inside the viewport when dragged, glides on
// after release and slows down by decelerationRate per second. Movement is in
// unscaled time, so it scrolls while the game is paused. The content should be a
// child of the viewport; its size is its rectangle (sizeDelta, or a LayoutGroup
// with fitContent on it).
class ScrollRect : public Behaviour, public PointerHandler {
    ENG_CLASS(ScrollRect)
  public:
    static void Describe(ClassBuilder<ScrollRect>& c);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // this node's rectangle when empty
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    // The part of the speed left after one second of gliding.
    float decelerationRate = 0.135f;
    // Runs whenever the content moves.
    SceneEvent onValueChanged;
    // Canvas units per second.
    Vec2 velocity;

    // 0 the left (bottom) end of the content in view, 1 the right (top) end.
    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 position);
    float horizontalNormalizedPosition();
    float verticalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    void StopMovement() { velocity = {}; }
    // Still, at the first item: the left end and the top end.
    void ScrollToStart();
    // Moves the content at once, and stops it, so that `target` (a node inside it) stands as near
    // the viewport's middle as the content's ends allow, along each axis it scrolls. False when
    // its centre still lies outside the viewport.
    bool ScrollToShow(const RectTransform& target);
    bool IsDragging() const { return dragging; }

    bool HandlesPointer(PointerEventKind kind) const override { return kind == PointerEventKind::Drag; }
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct Bounds {
        Vec2 min, max;
        Vec2 Size() const { return max - min; }
    };
    RectTransform* View() const;
    // The content's and the viewport's rectangles in the viewport's space; content
    // smaller than the view is padded to the view's size about its pivot.
    bool ComputeBounds(Bounds& view, Bounds& contentBounds) const;
    // How far the content must move to be back within the ends after moving by `delta`.
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentPosition(Vec2 position);
    void SetNormalized(int axis, float value);
    float Normalized(int axis);

    bool dragging = false;
    Vec2 pointerStartLocal;
    Vec2 contentStartPosition;
    Vec2 previousPosition;
};

using ScrollView = ScrollRect;

} // namespace eng
