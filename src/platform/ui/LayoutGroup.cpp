/*
 * Positions a node's children in a row, a column or a grid, and can resize the node to suit. Apply
 * gathers the children and hands them to the subclass's Arrange, which puts each one down through
 * Place and returns the space needed, padding included. ApplyAll runs the deepest groups first,
 * because a parent's layout depends on the sizes its children's groups settle on.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace eng {
namespace {

int DepthOf(const SceneNode* n) {
    int d = 0;
    for (; n; n = n->GetParent())
        ++d;
    return d;
}

} // namespace

void LayoutGroup::Describe(ClassBuilder<LayoutGroup>& c) {
    c.base<Behaviour>();
    c.field("paddingLeft", &LayoutGroup::paddingLeft);
    c.field("paddingRight", &LayoutGroup::paddingRight);
    c.field("paddingTop", &LayoutGroup::paddingTop);
    c.field("paddingBottom", &LayoutGroup::paddingBottom);
    c.field("fitContent", &LayoutGroup::fitContent);
}

void HorizontalLayoutGroup::Describe(ClassBuilder<HorizontalLayoutGroup>& c) {
    c.base<LayoutGroup>();
    c.field("spacing", &HorizontalLayoutGroup::spacing);
}

void VerticalLayoutGroup::Describe(ClassBuilder<VerticalLayoutGroup>& c) {
    c.base<LayoutGroup>();
    c.field("spacing", &VerticalLayoutGroup::spacing);
}

void GridLayoutGroup::Describe(ClassBuilder<GridLayoutGroup>& c) {
    c.base<LayoutGroup>();
    c.field("cellSize", &GridLayoutGroup::cellSize);
    c.field("spacing", &GridLayoutGroup::spacing);
    c.field("columns", &GridLayoutGroup::columns);
}

void LayoutGroup::Apply() {
    auto* own = GetComponent<RectTransform>();
    if (!own || !IsActiveAndEnabled())
        return;
    std::vector<RectTransform*> children;
    for (auto& child : Node()->Children())
        if (child->IsActiveSelf())
            if (auto* rt = child->GetComponent<RectTransform>())
                children.push_back(rt);
    Vec2 size = own->Size();
    // Fit first, so the children are placed in the rectangle they will have.
    if (fitContent) {
        // This pass is for measuring; the positions it sets are overwritten by the second Arrange
        // below.
        Vec2 needed = Arrange(children, size);
        // Only the difference is added, so any span from the anchors is kept: a width of 300 made
        // of span 200 and delta 100, needing 360, gets delta 160.
        if (FitsWidth())
            own->sizeDelta.x += needed.x - size.x;
        if (FitsHeight())
            own->sizeDelta.y += needed.y - size.y;
        size = own->Size();
    }
    Arrange(children, size);
}

void LayoutGroup::ApplyAll(const World& world) {
    auto groups = world.FindObjectsOfType<LayoutGroup>();
    // The stable sort keeps groups of equal depth in the order they were found.
    std::stable_sort(groups.begin(), groups.end(),
                     [](LayoutGroup* a, LayoutGroup* b) { return DepthOf(a->Node()) > DepthOf(b->Node()); });
    for (auto* g : groups)
        g->Apply();
}

void LayoutGroup::Place(RectTransform& child, Vec2 topLeft, Vec2 size) const {
    // Both anchors sit at the parent's top-left corner, so sizeDelta is the child's whole size and
    // the parent's size no longer stretches it.
    child.anchorMin = child.anchorMax = {0, 1};
    child.sizeDelta = size;
    // The position is that of the pivot, and y points up, hence the minus signs. With top padding
    // 10, topLeft.y 20, height 40 and pivot.y 0.5, y is -30 - 20 = -50.
    child.anchoredPosition = {paddingLeft + topLeft.x + child.pivot.x * size.x,
                              -(paddingTop + topLeft.y) - (1 - child.pivot.y) * size.y};
}

Vec2 HorizontalLayoutGroup::Arrange(const std::vector<RectTransform*>& children, Vec2) {
    float x = 0, height = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        Vec2 s = children[i]->sizeDelta;
        Place(*children[i], {x, 0}, s);
        // Spacing goes between children, not after the last: three 50 wide with spacing 10 take
        // 170.
        x += s.x + (i + 1 < children.size() ? spacing : 0);
        height = std::max(height, s.y);
    }
    return {paddingLeft + x + paddingRight, paddingTop + height + paddingBottom};
}

Vec2 VerticalLayoutGroup::Arrange(const std::vector<RectTransform*>& children, Vec2) {
    float y = 0, width = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        Vec2 s = children[i]->sizeDelta;
        Place(*children[i], {0, y}, s);
        // `y` grows downwards here; Place turns it into the upward axis.
        y += s.y + (i + 1 < children.size() ? spacing : 0);
        width = std::max(width, s.x);
    }
    return {paddingLeft + width + paddingRight, paddingTop + y + paddingBottom};
}

int GridLayoutGroup::ColumnCount(float width) const {
    if (columns > 0)
        return columns;
    float inner = width - paddingLeft - paddingRight;
    // n cells need n cells and n - 1 gaps, so one gap is added to the width before dividing: inner
    // width 320, cell 100 and gap 10 give 330 / 110 = 3. The lower bound on the divisor prevents
    // division by zero.
    int fit = int(std::floor((inner + spacing.x) / std::max(1e-3f, cellSize.x + spacing.x)));
    // At least one column, since Arrange divides by this count.
    return std::max(1, fit);
}

Vec2 GridLayoutGroup::Arrange(const std::vector<RectTransform*>& children, Vec2 ownSize) {
    int cols = ColumnCount(ownSize.x);
    for (size_t i = 0; i < children.size(); ++i) {
        int col = int(i) % cols, row = int(i) / cols;
        Place(*children[i], {col * (cellSize.x + spacing.x), row * (cellSize.y + spacing.y)}, cellSize);
    }
    // Rounds up, so a part-filled last row counts: 7 children in 3 columns give 3 rows.
    int rows = (int(children.size()) + cols - 1) / cols;
    int usedCols = std::min(cols, int(children.size()));
    // Without the zero case, an empty grid would measure minus one gap.
    auto span = [](int n, float cell, float gap) { return n > 0 ? n * cell + (n - 1) * gap : 0.0f; };
    return {paddingLeft + span(usedCols, cellSize.x, spacing.x) + paddingRight,
            paddingTop + span(rows, cellSize.y, spacing.y) + paddingBottom};
}

} // namespace eng
