/*
 * Loads a menu scene from a JSON fixture and drives it with pointer input, to check that values
 * written in content reach the UI components and that a click reaches a bound method. The probe
 * class must be registered before the load, and its calls are counted in a file-level counter.
 */
#include <fstream>
#include <sstream>

#include "UiTestKit.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace uitest {
namespace {

// Outside the probe, so the test needn't find the instance that the loader made.
int hits = 0;

class MenuProbe : public Behaviour {
    ENG_CLASS(MenuProbe)
  public:
    static void Describe(ClassBuilder<MenuProbe>& c) {
        c.base<Behaviour>();
        c.method("Hit", &MenuProbe::Hit);
    }
    void Hit() { ++hits; }
};

std::string ReadFixture(const std::string& name) {
    // A file that can't be opened gives an empty string here, not an error.
    std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/ui/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class UiSceneTest : public UiTest {};

// The UI classes' fields, enums and events as a content author writes them.
TEST_F(UiSceneTest, MenuSceneLoadsLaysOutAndClicksThroughItsBinding) {
    ClassRegistry::Register<MenuProbe>();
    hits = 0;
    auto loaded = SceneLoader::LoadSceneText("scenes/Menu.json", ReadFixture("menu.json"));
    ASSERT_TRUE(loaded.Ok()) << FormatErrors(loaded.errors);
    Scene& menu = world.AddScene(std::move(loaded.value));

    SceneNode* play = menu.FindPath("Canvas/Play");
    ASSERT_NE(play, nullptr);
    EXPECT_FLOAT_EQ(menu.FindPath("Canvas")->GetComponent<Canvas>()->scaleFactor(), 2);
    ExpectRectNear(play->GetComponent<RectTransform>()->GetScreenRect(), {300, 40, 200, 80});
    auto* image = play->GetComponent<ui::Image>();
    EXPECT_EQ(image->fillOrigin, FillOrigin::Right);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
    auto* label = menu.FindPath("Canvas/Play/Label")->GetComponent<Text>();
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(EventSystem::current()->pixelDragThreshold, 20);

    // The centre of the button's screen rectangle: 300 + 200 / 2 and 40 + 80 / 2.
    Tap({400, 80});
    EXPECT_EQ(hits, 1);
    // One single move, which also ends inside the button, whose top edge is at 120.
    Drag({400, 80}, {400, 95}, 1);
    EXPECT_EQ(hits, 2) << "15 pixels is inside this scene's threshold of 20";
}

} // namespace
} // namespace uitest
