/*
 * Checks where layout groups put their children and how a fitted panel changes its size. A test
 * adds a group and children to the panel, runs the layout explicitly and compares screen
 * rectangles. Screen y grows upwards, so expected positions are counted down from the panel's top
 * edge at 600.
 */
#include "platform/ui/LayoutGroup.h"
#include "UiTestKit.h"

namespace uitest {
namespace {

// A 300 x 200 panel at the screen's bottom left, pivot at its top left, so that a
// fitted panel grows downwards; children are laid out from its top-left corner.
class LayoutGroupTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = Box(MakeCanvas("Canvas"), "Panel", {0, 600, 300, 200});
        // Changed after the box is placed, so the point (0,600) turns from the bottom-left corner
        // into the top-left one and the panel covers y 400 to 600.
        panel->GetComponent<RectTransform>()->pivot = {0, 1};
    }
    // The children get a size but no position, so where they end up is the work of the layout.
    std::vector<RectTransform*> AddChildren(int n, Vec2 size) {
        std::vector<RectTransform*> out;
        for (int i = 0; i < n; ++i) {
            auto* rt = panel->CreateChild("C" + std::to_string(i))->AddComponent<RectTransform>();
            rt->sizeDelta = size;
            out.push_back(rt);
        }
        return out;
    }
    SceneNode* panel = nullptr;
};

TEST_F(LayoutGroupTest, LinesChildrenUpFromTheTopLeftInsideThePadding) {
    auto* row = panel->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 10;
    row->paddingLeft = 5;
    row->paddingTop = 7;
    auto kids = AddChildren(3, {40, 30});
    // Without the middle child the third starts at 5 + 40 + 10 = 55, and the fitted width has room
    // for two children and one gap.
    kids[1]->Node()->SetActive(false);
    row->fitContent = true;
    row->Apply();
    ExpectRectNear(kids[0]->GetScreenRect(), {5, 600 - 7 - 30, 40, 30});
    ExpectRectNear(kids[2]->GetScreenRect(), {55, 600 - 7 - 30, 40, 30}); // the hidden one takes no room
    Vec2 size = panel->GetComponent<RectTransform>()->Size();
    EXPECT_FLOAT_EQ(size.x, 5 + 40 + 10 + 40);
    EXPECT_FLOAT_EQ(size.y, 200) << "a row fits its width only";
}

// Zero columns means as many as the width holds. The last rectangle is not looked at when there
// are no children.
struct GridCase {
    const char* name;
    int columns;
    int children;
    Rect last; // screen rectangle of the last child
    Vec2 size; // of the fitted panel
};

TEST_F(LayoutGroupTest, GridFillsRowsAndFitsItsHeight) {
    // With six children in four columns the last is in the second row and column, at x 10 + 70 =
    // 80 and y 600 - 10 - 60 - 10 - 60 = 460. Two rows need 60 + 10 + 60 = 130 plus 20 of padding,
    // so 150. Without children only the padding of 20 remains.
    const std::vector<GridCase> cases = {
        // 300 wide with 10 padding each side: (280 + 10) / (60 + 10) = 4 columns fit.
        {"columns from the width", 0, 6, {10 + 70, 600 - 10 - 60 - 10 - 60, 60, 60}, {300, 10 + 130 + 10}},
        {"fixed columns fit the width too", 2, 3, {10, 600 - 10 - 130, 60, 60}, {10 + 130 + 10, 150}},
        {"one child", 0, 1, {10, 600 - 10 - 60, 60, 60}, {300, 80}},
        {"no children", 0, 0, {}, {300, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.DestroyImmediate(panel->GetComponent<GridLayoutGroup>());
        // Removes the first child until none is left, which ends only because the destruction
        // takes effect at once.
        while (panel->ChildCount() > 0)
            world.DestroyImmediate(panel->GetChild(0));
        // The group fitted the panel in the case before; two fixed columns leave it 150 wide,
        // which would change how many columns the next case fits.
        panel->GetComponent<RectTransform>()->sizeDelta = {300, 200};
        auto* grid = panel->AddComponent<GridLayoutGroup>();
        grid->cellSize = {60, 60};
        grid->spacing = {10, 10};
        grid->columns = c.columns;
        grid->paddingLeft = grid->paddingRight = grid->paddingTop = grid->paddingBottom = 10;
        grid->fitContent = true;
        // The tiny size shows that the grid gives each child the cell size of 60 x 60 instead of
        // keeping its own.
        auto kids = AddChildren(c.children, {1, 1});
        // Goes through the world and finds the group there, unlike the row test, which applies its
        // group directly.
        LayoutGroup::ApplyAll(world);
        if (!kids.empty())
            ExpectRectNear(kids.back()->GetScreenRect(), c.last);
        Vec2 size = panel->GetComponent<RectTransform>()->Size();
        EXPECT_FLOAT_EQ(size.x, c.size.x);
        EXPECT_FLOAT_EQ(size.y, c.size.y);
    }
}

} // namespace
} // namespace uitest
