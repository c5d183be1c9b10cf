#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace eng {

class World;
class RectTransform;

// Lines up the node's active children (those with a RectTransform) from the top
// left, inside the padding. With fitContent the node's own size follows what its
// children need along the layout direction, which is how a scroll view's content
// gets its length. Layouts apply before each frame's pointer events and drawing,
// deepest first, or at once through Apply().
class LayoutGroup : public Behaviour {
    ENG_CLASS(LayoutGroup)
  public:
    static void Describe(ClassBuilder<LayoutGroup>& c);

    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    bool fitContent = false;

    void Apply();
    // Every active, enabled layout group of the loaded scenes, children's groups first.
    static void ApplyAll(const World& world);

  protected:
    // Places the children and returns the size they take, padding included.
    virtual Vec2 Arrange(const std::vector<RectTransform*>& children, Vec2 ownSize) = 0;
    // The axes fitContent resizes.
    virtual bool FitsWidth() const = 0;
    virtual bool FitsHeight() const = 0;
    // Puts a child's top-left corner at `topLeft` (x right, y down from the top-left inner corner).
    void Place(RectTransform& child, Vec2 topLeft, Vec2 size) const;
};

class HorizontalLayoutGroup : public LayoutGroup {
    ENG_CLASS(HorizontalLayoutGroup)
  public:
    static void Describe(ClassBuilder<HorizontalLayoutGroup>& c);
    float spacing = 0;

  protected:
    Vec2 Arrange(const std::vector<RectTransform*>& children, Vec2 ownSize) override;
    bool FitsWidth() const override { return true; }
    bool FitsHeight() const override { return false; }
};

class VerticalLayoutGroup : public LayoutGroup {
    ENG_CLASS(VerticalLayoutGroup)
  public:
    static void Describe(ClassBuilder<VerticalLayoutGroup>& c);
    float spacing = 0;

  protected:
    Vec2 Arrange(const std::vector<RectTransform*>& children, Vec2 ownSize) override;
    bool FitsWidth() const override { return false; }
    bool FitsHeight() const override { return true; }
};

// Equal cells in rows; `columns` 0 fits as many as the width allows.
class GridLayoutGroup : public LayoutGroup {
    ENG_CLASS(GridLayoutGroup)
  public:
    static void Describe(ClassBuilder<GridLayoutGroup>& c);
    Vec2 cellSize{100, 100};
    Vec2 spacing;
    int columns = 0;

    int ColumnCount(float width) const;

  protected:
    Vec2 Arrange(const std::vector<RectTransform*>& children, Vec2 ownSize) override;
    bool FitsWidth() const override { return columns > 0; }
    bool FitsHeight() const override { return true; }
};

} // namespace eng
