/*
 * Checks which UI graphics reach the renderer, in what order and under which clip. The tests build
 * trees of canvases and boxes with the kit's helpers and run UiRenderer::DrawCanvases against a
 * renderer that only records. They tell graphics apart by a red value read back from each draw's
 * first vertex. The world is never stepped, so drawing works straight from the tree as it stands.
 */
#include "platform/ui/UiRenderer.h"
#include "UiTestKit.h"
#include "platform/ui/RectMask2D.h"

namespace uitest {
namespace {

class UiRendererTest : public UiTest {
  protected:
    // The colour of each draw, as its red channel tenths: Paint(n, {0.1}) -> 1.
    std::vector<int> DrawOrder() {
        // BeginFrame empties the recorded draws, so a test can change the tree, call this again
        // and see the new pass alone.
        r.BeginFrame({});
        UiRenderer::DrawCanvases(world, r);
        std::vector<int> order;
        // Rounded, because 0.7f times ten need not be exactly 7 and a plain cast could give 6.
        for (auto& d : r.draws)
            order.push_back(int(std::lround(d.vertices[0].color.r * 10)));
        return order;
    }
    FakeRenderer r;
};

TEST_F(UiRendererTest, CanvasesDrawBySortingOrderAndGraphicsInHierarchyOrder) {
    SceneNode* top = MakeCanvas("Top", 5);
    Paint(Box(top, "T1", {0, 0, 10, 10}), {0.7f, 0, 0, 1});
    SceneNode* base = MakeCanvas("Base", 0);
    SceneNode* panel = Box(base, "Panel", {0, 0, 100, 100});
    Paint(panel, {0.1f, 0, 0, 1});
    Paint(Box(panel, "Child", {0, 0, 10, 10}), {0.2f, 0, 0, 1});
    Paint(Box(base, "Sibling", {0, 0, 10, 10}), {0.3f, 0, 0, 1});
    SceneNode* same = MakeCanvas("SameOrderLater", 0);
    Paint(Box(same, "S1", {0, 0, 10, 10}), {0.5f, 0, 0, 1});
    // Base and SameOrderLater tie at 0, so the one made first leads; Top was made before both but
    // its 5 puts it last.
    EXPECT_EQ(DrawOrder(), (std::vector<int>{1, 2, 3, 5, 7}));

    panel->SetActive(false);
    base->Find("Sibling")->GetComponent<ui::Image>()->SetEnabled(false);
    same->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(DrawOrder(), (std::vector<int>{7}))
        << "inactive nodes, disabled graphics and canvases are skipped";

    // Sorted as a canvas of its own, -100 would put this before Top's 7.
    SceneNode* nested = Box(top, "Nested", {0, 0, 10, 10});
    nested->AddComponent<Canvas>()->sortingOrder = -100;
    Paint(nested, {0.8f, 0, 0, 1});
    EXPECT_EQ(DrawOrder(), (std::vector<int>{7, 8})) << "a canvas inside a canvas draws as part of it";
}

TEST_F(UiRendererTest, MasksClipTheirDescendantsOnly) {
    SceneNode* canvas = MakeCanvas("Canvas");
    SceneNode* view = Box(canvas, "View", {100, 100, 200, 200});
    view->AddComponent<RectMask2D>();
    Paint(view, {0.1f, 0, 0, 1});
    // Inner starts at 100 + 50 = 150 and would reach 450, but View ends at 300, which leaves 150
    // each way.
    SceneNode* inner = Box(view, "Inner", {50, 50, 300, 300});
    inner->AddComponent<RectMask2D>();
    Paint(Box(inner, "Deep", {0, 0, 10, 10}), {0.2f, 0, 0, 1});
    // Away starts at x = 600, beyond View's right edge at 300, so the two masks share no area.
    SceneNode* away = Box(view, "Away", {500, 0, 50, 50});
    away->AddComponent<RectMask2D>();
    Paint(Box(away, "Hidden", {0, 0, 10, 10}), {0.4f, 0, 0, 1});
    Paint(Box(canvas, "After", {0, 0, 10, 10}), {0.3f, 0, 0, 1});

    EXPECT_EQ(DrawOrder(), (std::vector<int>{1, 2, 3})) << "what a mask hides entirely is not drawn";
    ExpectRectNear(r.draws[0].clip, {100, 100, 200, 200});
    ExpectRectNear(r.draws[1].clip, {150, 150, 150, 150}); // nested masks intersect
    ExpectRectNear(r.draws[2].clip, {});
}

TEST_F(UiRendererTest, ALongListDrawsOnlyWhatItsMaskShows) {
    SceneNode* canvas = MakeCanvas("Canvas");
    SceneNode* view = Box(canvas, "View", {0, 0, 100, 100});
    view->AddComponent<RectMask2D>();
    SceneNode* content = Box(view, "Content", {0, 0, 100, 20000});
    for (int i = 0; i < 1000; ++i)
        Paint(Box(content, "Item" + std::to_string(i), {0, float(i) * 20, 100, 20}), {0.1f, 0, 0, 1});
    // Row i starts at y = 20 * i: rows 0 to 4 fill 0 to 100, and row 5 only touches the edge.
    EXPECT_EQ(DrawOrder().size(), 5u) << "five rows of 20 fill the 100-pixel view; the rest are not drawn";
    for (auto& d : r.draws)
        ExpectRectNear(d.clip, {0, 0, 100, 100});
}

} // namespace
} // namespace uitest
