/*
 * Drives a scroll view with simulated mouse input, frame by frame, and checks where its content
 * ends up. The list hangs from the view's top, so its offset runs from 0 at the top to content
 * height minus view height at the bottom, 1000 - 200 = 800 in the fixture. The tests cover
 * dragging over a button, gliding, the ways of treating the ends, the mapping to a 0 to 1
 * position, and a list sized by its layout.
 */
#include <cmath>

#include "UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"

namespace uitest {
namespace {

// A 200 x 200 view at (100,100) scrolling a 1000 tall list vertically; the list's
// top starts at the view's top, with a button in its first row.
class ScrollRectTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        events = AddEventSystem();
        SceneNode* canvas = MakeCanvas("Canvas");
        SceneNode* view = Box(canvas, "Scroll", {100, 100, 200, 200});
        Paint(view, {0.9f, 0.9f, 0.9f, 1});
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        SceneNode* list = view->CreateChild("Content");
        content = list->AddComponent<RectTransform>();
        // Anchored across the view's top with a zero width delta, the list is as wide as the view
        // and extends downward; a positive offset lifts it and reveals lower rows.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0, 1};
        content->sizeDelta = {0, 1000};
        scroll->content = content;
        SceneNode* item = Box(list, "Item", {10, -90, 180, 80});
        // With both anchors at the list's top left, the offset of -90 counts down from the top
        // edge, which puts the row under the taps at (200, 250).
        item->GetComponent<RectTransform>()->anchorMin =
            item->GetComponent<RectTransform>()->anchorMax = {0, 1};
        Paint(item);
        button = item->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        Step();
    }
    float Y() const { return content->anchoredPosition.y; }

    EventSystem* events = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ScrollRectTest, DragOnAButtonScrollsTheListAndDoesNotClick) {
    Tap({200, 250});
    EXPECT_EQ(clicks, 1) << "a tap on a button in the list clicks it";

    // Without inertia the release adds no glide, so the final offset can be compared with the
    // pointer's travel, 310 - 250 = 60.
    scroll->inertia = false;
    Input::MousePress({200, 250});
    Step();
    EXPECT_TRUE(button->IsPressed());
    for (float y : {255.f, 270.f, 310.f}) {
        Input::MouseMove({200, y});
        Step();
    }
    EXPECT_FALSE(button->IsPressed()) << "the drag takes the press from the button";
    EXPECT_FLOAT_EQ(Y(), 60) << "the list stays under the finger, the threshold included";
    Input::MouseRelease({200, 310});
    Step();
    // Still the one click from the opening tap, so the release after the drag added none.
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(Y(), 60) << "without inertia it stops where it was let go";
}

TEST_F(ScrollRectTest, InertiaGlidesAndSlowsByTheDecelerationRatePerSecond) {
    Drag({200, 150}, {200, 250}, 5);
    const float dt = 1 / 60.f;
    ASSERT_GT(scroll->velocity.y, 100) << "a flick leaves the list moving";
    EXPECT_FALSE(scroll->IsDragging());
    // The rate is the share of velocity left after one second, so a single frame keeps its dt-th
    // power.
    const float perFrame = std::pow(scroll->decelerationRate, dt);
    for (int frame = 0; frame < 30; ++frame) {
        float v = scroll->velocity.y, y = Y();
        Step(dt);
        EXPECT_NEAR(scroll->velocity.y, v * perFrame, 1e-3f);
        // The list moves by the already slowed velocity, not by the one the frame began with.
        EXPECT_NEAR(Y(), y + v * perFrame * dt, 1e-3f);
    }
    // Allows ten more seconds at most. Multiplying by a factor merely approaches zero, so the
    // exact zero checked below needs the view to end the glide itself.
    for (int frame = 0; frame < 600 && scroll->velocity.y != 0; ++frame)
        Step(dt);
    EXPECT_EQ(scroll->velocity.y, 0) << "it comes to rest";
    float rest = Y();
    Step(dt);
    EXPECT_EQ(Y(), rest);
    EXPECT_GT(rest, 100) << "it glided on past where it was let go";

    Time::SetTimeScale(0); // a paused game still scrolls its menus
    Drag({200, 150}, {200, 250}, 5);
    Step(dt);
    // The drag alone accounts for 100, so the strict comparison also needs the glide to advance
    // while the time scale is 0.
    EXPECT_GT(Y(), rest + 100);
}

TEST_F(ScrollRectTest, ClampedStopsExactlyAtTheEnd) {
    scroll->movementType = MovementType::Clamped;
    scroll->SetVerticalNormalizedPosition(0.1f); // 80 from the bottom end
    ASSERT_FLOAT_EQ(Y(), 720);
    // Another 150 from 720 would reach 870, past the limit of 800.
    Drag({200, 150}, {200, 300}, 3);
    float highest = Y();
    for (int frame = 0; frame < 300; ++frame) {
        Step();
        // Tracking the peak catches an overshoot that has settled again before the last frame.
        highest = std::max(highest, Y());
    }
    EXPECT_FLOAT_EQ(highest, 800) << "never past the end";
    EXPECT_FLOAT_EQ(Y(), 800);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    EXPECT_EQ(scroll->velocity.y, 0);
}

TEST_F(ScrollRectTest, ElasticGivesWayPastAnEndAndSpringsBack) {
    scroll->inertia = false;
    Input::MousePress({200, 250});
    Step();
    Input::MouseMove({200, 150});
    Step();
    float pulled = Y();
    EXPECT_LT(pulled, 0) << "it may be pulled past the top";
    EXPECT_GT(pulled, -100) << "but less far than the finger went";
    Input::MouseRelease({200, 150});
    Step();
    int frames = 0;
    // The cap of 120 ends the loop if the spring does not settle, and lies above 60 so that the
    // later check can fail with a real count.
    for (; frames < 120 && std::fabs(Y()) > 1e-3f; ++frames) {
        Step();
        EXPECT_LE(Y(), 1e-3f) << "springs back without overshooting";
    }
    EXPECT_NEAR(Y(), 0, 1e-3f);
    EXPECT_LE(frames, 60) << "about elasticity (0.1 s) times a few";
    EXPECT_EQ(scroll->velocity.y, 0);

    scroll->movementType = MovementType::Unrestricted;
    // Inertia is still off from above, so the offset stays at the 100 that was dragged.
    Drag({200, 250}, {200, 150}, 2);
    Step();
    EXPECT_NEAR(Y(), -100, 1e-2f) << "unrestricted content just follows";
}

TEST_F(ScrollRectTest, NormalizedPositionMapsTheEndsToZeroAndOne) {
    struct Case {
        float set, y, get;
    };
    // The offset is (1 - position) * 800, so 0.25 gives 600. Positions outside 0 to 1 are clamped,
    // which sends 2 and -1 to the ends.
    for (Case c :
         {Case{1, 0, 1}, Case{0, 800, 0}, Case{0.25f, 600, 0.25f}, Case{2, 0, 1}, Case{-1, 800, 0}}) {
        SCOPED_TRACE(c.set);
        scroll->SetNormalizedPosition({0.5f, c.set});
        EXPECT_NEAR(Y(), c.y, 1e-3f);
        EXPECT_NEAR(scroll->normalizedPosition().y, c.get, 1e-5f);
        EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-5f)
            << "content as wide as the view cannot move sideways";
    }
    content->sizeDelta = {0, 150}; // shorter than the view: it stays at its pivot's end
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(Y(), 0, 1e-3f);
    Drag({200, 150}, {200, 250}, 2);
    for (int i = 0; i < 60; ++i)
        Step();
    EXPECT_NEAR(Y(), 0, 1e-3f) << "and springs back to it when dragged";
}

TEST_F(ScrollRectTest, ContentSizeComesFromItsLayout) {
    SceneNode* list = content->Node();
    // The item would count as one more row in the layout. The fixture's button goes with it, so
    // nothing below may use that pointer.
    world.DestroyImmediate(list->Find("Item"));
    auto* layout = list->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 10;
    layout->paddingTop = layout->paddingBottom = 5;
    layout->fitContent = true;
    content->sizeDelta = {0, 0};
    for (int i = 0; i < 10; ++i) {
        auto* rt = list->CreateChild("Row" + std::to_string(i))->AddComponent<RectTransform>();
        rt->sizeDelta = {200, 100};
    }
    // No frame runs after the rows are added, so this call depends on an up-to-date content
    // height: 10 * 100 + 9 * 10 + 2 * 5 = 1100, which leaves 900 to scroll.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->Size().y, 1100, 1e-3f);
    EXPECT_NEAR(Y(), 900, 1e-3f);
    scroll->SetVerticalNormalizedPosition(1);
    auto* row3 = list->Find("Row3")->GetComponent<RectTransform>();
    // Row 3 spans y -135 to -35, below the view; the reported rectangle is not cut to the visible
    // part.
    ExpectRectNear(row3->GetScreenRect(), {100, 300 - 5 - 3 * 110 - 100, 200, 100});
}

} // namespace
} // namespace uitest
