/*
 * Follows one label from French to English to check that a LocalizedText writes its term's text
 * into the Text on the same node, first through Refresh and then through a world step.
 */
#include <gtest/gtest.h>

#include "platform/app/Localization.h"
#include "platform/app/LocalizedText.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiClasses.h"

using namespace eng;

// A text shown through a term follows the language, also when it changes later.
TEST(LocalizedTextTest, ShowsTheTermInTheCurrentLanguageAndFollowsAChange) {
    RegisterUiClasses();
    ClassRegistry::Register<LocalizedText>();
    Localization::Reset();
    Localization::SetContentFolder(std::string(TEST_FIXTURES_DIR));
    ASSERT_TRUE(Localization::SetLanguage("fr"));
    World world;
    SceneNode* n = world.ActiveScene().CreateNode("Label");
    auto* text = n->AddComponent<Text>();
    // Starting from the English text proves that "Oui" was written by Refresh.
    text->text = "Yes";
    auto* loc = n->AddComponent<LocalizedText>();
    loc->term.term = "ui_yes";
    loc->Refresh();
    EXPECT_EQ(text->text, "Oui");
    Localization::SetLanguage("en");
    // No Refresh is called after the switch; the step alone must bring the new text.
    world.Step(1 / 60.f);
    EXPECT_EQ(text->text, "Yes");
    Localization::Reset();
    Localization::SetContentFolder(DRESSUP_SOURCE_DIR "/content");
}
