/*
 * Checks how a RectTransform turns anchors, pivot, offset, size and canvas scale into a screen
 * rectangle, and how hits, node moves and cached geometry follow from it. Most tests build a
 * canvas with one or two nodes under it and compare the result with numbers worked out for an 800
 * x 600 screen, y running up. Layout values are in canvas units and screen rectangles in pixels,
 * so a canvas at scale 2 doubles distances on the way. The scaler tests cover where that scale
 * comes from, and the last test pins down how long geometry may be kept.
 */
#include <cmath>

#include "UiTestKit.h"

namespace uitest {
namespace {

// The cases fill this by position in braces, so the order of the members matters. Anchors are
// fractions of the parent's rectangle, and sizeDelta is added to the span between them: full-width
// anchors on 800 with a delta of -20 give 780.
struct Layout {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    void ApplyTo(RectTransform& rt) const {
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = anchoredPosition;
        rt.sizeDelta = sizeDelta;
    }
};

// Anchors at the parent's corners with no delta, so the node covers its parent exactly.
const Layout STRETCH{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

// The two expectations use different origins: screen counts pixels from the screen's bottom left,
// local counts units from the child's own pivot. A centred 100 x 50 child is therefore at (350,
// 275) on screen and at (-50, -25) locally.
struct LayoutCase {
    const char* name;
    float scale;
    Layout parent;
    Layout child;
    Rect screen; // of the child
    Rect local;  // the child's GetRect
};

class RectTransformTest : public UiTest {};

// A panel under an 800 x 600 canvas and a child in it; the child's screen rectangle
// comes from the panel's rectangle, the anchors, the pivot and the canvas scale.
TEST_F(RectTransformTest, NestedLayoutLandsWhereAnchorsPivotAndScaleSay) {
    // For the scale 2 corner case the canvas is 400 units wide, the anchor is at x = 400 and the
    // offset puts the right edge at 390. A width of 50 puts the left edge at 340, which is pixel
    // 680. In the parent's pivot case the panel hangs from its top right corner at (400, 300), so
    // it starts at (200, 200), and the child's anchors count from there.
    const std::vector<LayoutCase> cases = {
        {"centred fixed size",
         1,
         STRETCH,
         {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}},
         {350, 275, 100, 50},
         {-50, -25, 100, 50}},
        {"bottom-left corner with offset",
         1,
         STRETCH,
         {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}},
         {10, 20, 30, 40},
         {0, 0, 30, 40}},
        {"top-right pivot pulled in",
         1,
         STRETCH,
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}},
         {690, 490, 100, 100},
         {-100, -100, 100, 100}},
        {"stretched with margins",
         1,
         STRETCH,
         {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}},
         {10, 20, 780, 560},
         {-390, -280, 780, 560}},
        {"bottom strip",
         1,
         STRETCH,
         {{0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 100}},
         {0, 0, 800, 100},
         {-400, 0, 800, 100}},
        {"upper-right quarter of an offset panel",
         1,
         {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200}},
         {{.5f, .5f}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}},
         {200, 200, 100, 100},
         {-50, -50, 100, 100}},
        {"the parent's pivot does not move the child's anchors",
         1,
         {{.5f, .5f}, {.5f, .5f}, {1, 1}, {0, 0}, {200, 100}},
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}},
         {200, 200, 10, 10},
         {0, 0, 10, 10}},
        {"canvas at scale 2 is 400 x 300 units",
         2,
         STRETCH,
         {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}},
         {680, 20, 100, 100},
         {-50, 0, 50, 50}},
        {"stretch under a scaled canvas keeps unit margins",
         2,
         STRETCH,
         {{0, 0}, {1, 1}, {0, 0}, {5, 5}, {-10, -10}},
         {10, 10, 780, 580},
         {0, 0, 390, 290}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneNode* canvas = MakeCanvas("Canvas", 0, c.scale);
        SceneNode* panel = canvas->CreateChild("Panel");
        c.parent.ApplyTo(*panel->AddComponent<RectTransform>());
        SceneNode* child = panel->CreateChild("Child");
        auto* rt = child->AddComponent<RectTransform>();
        c.child.ApplyTo(*rt);
        ExpectRectNear(rt->GetScreenRect(), c.screen);
        ExpectRectNear(rt->GetRect(), c.local);
        // Each case takes its canvas down again, so that the next one starts without it.
        world.DestroyImmediate(canvas);
    }
}

TEST_F(RectTransformTest, CanvasRootIsTheScreenDividedByTheScale) {
    SceneNode* canvas = MakeCanvas("Canvas", 0, 2.5f);
    auto* rt = canvas->GetComponent<RectTransform>();
    // 800 / 2.5 = 320 and 600 / 2.5 = 240 units, measured from a pivot in the middle, hence the
    // negative corner.
    ExpectRectNear(rt->GetRect(), {-160, -120, 320, 240});
    ExpectRectNear(rt->GetScreenRect(), {0, 0, 800, 600});
    // No call on the transform follows the resize, so the canvas has to read the screen size
    // afresh: 1000 / 2.5 = 400 and 500 / 2.5 = 200.
    Screen::SetSize(1000, 500);
    ExpectRectNear(rt->GetRect(), {-200, -100, 400, 200});
}

struct ScaleCase {
    const char* name;
    CanvasScaleMode mode;
    Vec2 screen, reference;
    float match;
    float scale;
};

TEST_F(RectTransformTest, ScalerBlendsWidthAndHeightInLogSpace) {
    // For the half-way case the width asks for 2 and the height for 1. Blending the logarithms
    // gives the square root of 2, about 1.41, where a plain average would give 1.5. A match of 3
    // must be held to 1, since carried on in log space it would give 0.25. A reference of zero has
    // to yield 1 and not a division by zero.
    const std::vector<ScaleCase> cases = {
        {"same as reference", CanvasScaleMode::ScaleWithScreenSize, {800, 600}, {800, 600}, 0.3f, 1},
        {"twice the reference", CanvasScaleMode::ScaleWithScreenSize, {800, 600}, {400, 300}, 0, 2},
        {"wide screen, follow width", CanvasScaleMode::ScaleWithScreenSize, {1600, 600}, {800, 600}, 0, 2},
        {"wide screen, follow height", CanvasScaleMode::ScaleWithScreenSize, {1600, 600}, {800, 600}, 1, 1},
        {"wide screen, half way",
         CanvasScaleMode::ScaleWithScreenSize,
         {1600, 600},
         {800, 600},
         0.5f,
         std::sqrt(2.0f)},
        {"match past 1 is 1", CanvasScaleMode::ScaleWithScreenSize, {1600, 600}, {800, 600}, 3, 1},
        {"no reference", CanvasScaleMode::ScaleWithScreenSize, {800, 600}, {0, 0}, 0, 1},
        {"constant pixel size", CanvasScaleMode::ConstantPixelSize, {1600, 600}, {800, 600}, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasScaler s;
        s.uiScaleMode = c.mode;
        // Set for all cases but expected in the constant pixel size one alone, so it also shows
        // that the other mode leaves this factor out.
        s.scaleFactor = 3;
        s.referenceResolution = c.reference;
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ComputeScale(c.screen.x, c.screen.y), c.scale, 1e-5f);
    }
}

TEST_F(RectTransformTest, CanvasScaleFactorFollowsTheScreen) {
    SceneNode* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {400, 400};
    // Follows the height: 600 / 400 = 1.5, where the width would give 2. The 100-unit box becomes
    // 150 pixels about the centre (400, 300), so it starts at (325, 225).
    scaler->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 1.5f);
    SceneNode* box = canvas->CreateChild("Box");
    auto* rt = box->AddComponent<RectTransform>();
    rt->sizeDelta = {100, 100};
    ExpectRectNear(rt->GetScreenRect(), {325, 225, 150, 150});
}

// Rotation and scale of the node apply about its pivot, and hits follow the turned shape.
TEST_F(RectTransformTest, NodeScaleAndRotationTurnTheRectangleAboutItsPivot) {
    SceneNode* canvas = MakeCanvas("Canvas");
    SceneNode* box = canvas->CreateChild("Box");
    auto* rt = box->AddComponent<RectTransform>();
    rt->sizeDelta = {100, 50};
    box->SetLocalScale({2, 2, 1});
    box->SetLocalRotation(90);
    // The pivot sits at (400, 300) and the scaled box is 200 x 100, so its bottom left is (-100,
    // -50) from there. A counter-clockwise quarter turn maps (x, y) to (-y, x), giving (50, -100)
    // and so the point (450, 200).
    auto corners = rt->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 450, 1e-3f); // bottom left, turned to the lower right
    EXPECT_NEAR(corners[0].y, 200, 1e-3f);
    ExpectRectNear(rt->GetScreenRect(), {350, 200, 100, 200});
    EXPECT_TRUE(rt->ContainsScreenPoint({445, 390}));
    // This point lies in the box as it was before turning, x from 300 to 500, but outside the
    // turned one, which ends at 450.
    EXPECT_FALSE(rt->ContainsScreenPoint({490, 300}));
    // A scale of zero cannot be undone to bring a screen point back into the node, so the hit test
    // has to answer no even at the pivot.
    box->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(rt->ContainsScreenPoint({400, 300})) << "a node scaled to nothing is hit nowhere";
}

TEST_F(RectTransformTest, SetScreenPositionPutsThePivotThereUnderAScaledCanvas) {
    SceneNode* canvas = MakeCanvas("Canvas", 0, 2);
    SceneNode* panel = Box(canvas, "Panel", {50, 50, 100, 100});
    SceneNode* icon = Box(panel, "Icon", {10, 10, 20, 20});
    auto* rt = icon->GetComponent<RectTransform>();
    // The pivot is changed first, because it is the pivot that SetScreenPosition places.
    // LocalToScreen of (0, 0) then reads the pivot's place back.
    rt->pivot = {0.5f, 0.5f};
    rt->SetScreenPosition({300, 420});
    Vec2 at = rt->LocalToScreen({0, 0});
    EXPECT_NEAR(at.x, 300, 1e-3f);
    EXPECT_NEAR(at.y, 420, 1e-3f);
    Vec2 local;
    ASSERT_TRUE(rt->ScreenToLocal({320, 420}, local));
    EXPECT_NEAR(local.x, 10, 1e-3f) << "20 screen pixels are 10 units at scale 2";
    EXPECT_NEAR(local.y, 0, 1e-3f);
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

// Game code places pooled buttons by their node's local position and moves edge
// buttons by world position; both must move what is drawn and hit.
TEST_F(RectTransformTest, NodeLocalAndWorldPositionMoveTheDrawnRectangle) {
    SceneNode* canvas = MakeCanvas("Canvas", 0, 2);
    SceneNode* panel = canvas->CreateChild("Panel");
    auto* prt = panel->AddComponent<RectTransform>();
    prt->Stretch();
    SceneNode* btn = panel->CreateChild("Btn");
    auto* rt = btn->AddComponent<RectTransform>();
    rt->sizeDelta = {20, 10};
    Rect before = rt->GetScreenRect();
    // Local positions are in canvas units: 30 and -5 move the drawing by 60 and -10 pixels at
    // scale 2.
    btn->SetLocalPosition({30, -5, 0});
    ExpectRectNear(rt->GetScreenRect(), {before.x + 60, before.y - 10, before.width, before.height});
    // The node's world position counts canvas units too, not pixels: 40 to the left is 80 pixels,
    // and 60 - 80 leaves the button 20 pixels left of where it began.
    btn->SetPosition(btn->GetPosition() - Vec3{40, 0, 0});
    ExpectRectNear(rt->GetScreenRect(), {before.x - 20, before.y - 10, before.width, before.height});
    EXPECT_TRUE(rt->ContainsScreenPoint(rt->GetScreenRect().Center()));
}

// Drawing keeps each node's geometry for the pass; a move after the pass, in a nested pass, or
// between two passes must show, and a pass changes no answer.
TEST_F(RectTransformTest, GeometryKeptForADrawingPassIsWorkedOutAgainAfterIt) {
    SceneNode* canvas = MakeCanvas("Canvas", 0, 2);
    SceneNode* panel = canvas->CreateChild("Panel");
    auto* prt = panel->AddComponent<RectTransform>();
    prt->sizeDelta = {200, 100};
    auto* rt = panel->CreateChild("Btn")->AddComponent<RectTransform>();
    rt->sizeDelta = {20, 10};
    const Rect outside = rt->GetScreenRect();
    {
        // The pass lasts as long as this guard object lives, so the braces decide when the kept
        // geometry ends.
        const RectTransform::SteadyPass pass;
        // Asking here, before the parent moves, is what gets the geometry kept; the check after
        // the move depends on it.
        ExpectRectNear(rt->GetScreenRect(), outside);
        {
            const RectTransform::SteadyPass nested;
            EXPECT_EQ(rt->GetScreenRect().x, outside.x);
        }
        prt->anchoredPosition = {15, 0}; // the parent moves inside a pass: kept as it was
        EXPECT_EQ(rt->GetScreenRect().x, outside.x) << "a nested pass ending must not end the outer one";
    }
    // 15 units at scale 2 are 30 pixels, which show as soon as the outer guard is gone.
    ExpectRectNear(rt->GetScreenRect(), {outside.x + 30, outside.y, outside.width, outside.height});
    {
        const RectTransform::SteadyPass next;
        ExpectRectNear(rt->GetScreenRect(), {outside.x + 30, outside.y, outside.width, outside.height});
    }
    rt->sizeDelta = {40, 10};
    // The width was 20 units, or 40 pixels, in the pass before; after the change it must read 40 *
    // 2 = 80. This pass stays open until the test returns.
    const RectTransform::SteadyPass last;
    EXPECT_NEAR(rt->GetScreenRect().width, 80, 1e-3) << "the last pass's geometry must not carry over";
}

} // namespace
} // namespace uitest
