/*
 * Drives a text field through focus, typing and the end of an edit. The Feed functions are static
 * and reach whichever field has the focus, so a test has to tap or activate the field before
 * typing has an effect. Two listeners copy the field's text into changes and ends, which lets the
 * tests check how often each event fired and what the text was at that moment.
 */
#include "platform/ui/InputField.h"
#include "UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace uitest {
namespace {

// A field at (100,100) 200 x 50 with its text and placeholder, and a button elsewhere.
class InputFieldTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        AddEventSystem();
        SceneNode* canvas = MakeCanvas("Canvas");
        SceneNode* node = Box(canvas, "Field", {100, 100, 200, 50});
        Paint(node);
        field = node->AddComponent<InputField>();
        // Both texts are linked by hand: one shows what was typed, the other is the hint, which is
        // disabled once there is text.
        field->textComponent = UiTest::Box(node, "Text", {0, 0, 200, 50})->AddComponent<Text>();
        field->placeholder = UiTest::Box(node, "Hint", {0, 0, 200, 50})->AddComponent<Text>();
        field->onValueChanged.AddListener([this] { changes.push_back(field->text); });
        field->onEndEdit.AddListener([this] { ends.push_back(field->text); });
        // Gives the tests a place to tap that is not the field, at x 400 to 500.
        Paint(Box(canvas, "Other", {400, 100, 100, 50}))->Node()->AddComponent<Button>();
        Step();
    }
    void TearDown() override {
        // The world goes after this fixture's members; a focused field ends its edit then.
        field->onEndEdit.RemoveAllListeners();
        UiTest::TearDown();
    }
    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TapFocusesTypingFillsItAndATapElsewhereEndsTheEdit) {
    InputField::FeedText("ignored");
    EXPECT_TRUE(field->text.empty()) << "nothing is focused yet";
    Tap({150, 120});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(InputField::Focused(), field);
    InputField::FeedText("Hi");
    InputField::FeedText("\xc3\xa9"); // é
    EXPECT_EQ(field->text, "Hi\xc3\xa9");
    EXPECT_EQ(field->textComponent->text, "Hi\xc3\xa9");
    EXPECT_FALSE(field->placeholder->IsEnabled());
    // The last character is two bytes long; removing just one would leave broken UTF-8.
    InputField::FeedBackspace();
    EXPECT_EQ(field->text, "Hi") << "backspace takes a whole character";
    EXPECT_EQ(changes, (std::vector<std::string>{"Hi", "Hi\xc3\xa9", "Hi"}));
    EXPECT_TRUE(ends.empty());

    Tap({450, 120});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Hi"}));
    // The focus is gone after the tap elsewhere, so this input is dropped and fires no event.
    InputField::FeedText("x");
    EXPECT_EQ(field->text, "Hi");

    Tap({150, 120});
    InputField::FeedSubmit();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Hi", "Hi"}));
    Tap({150, 120});
    // Hiding the focused field ends its edit as well, which makes the third entry in ends.
    field->Node()->SetActive(false);
    EXPECT_EQ(InputField::Focused(), nullptr) << "a hidden field lets go of the focus";
    EXPECT_EQ(ends.size(), 3u);
}

// The strings in typed are fed one after another, a limit of 0 means none, and shown is what the
// text component displays, which differs from the stored text for a pin.
struct FilterCase {
    const char* name;
    InputContentType type;
    int limit;
    std::vector<std::string> typed;
    std::string text;
    std::string shown;
};

TEST_F(InputFieldTest, ContentTypeAndLimitShapeWhatIsTyped) {
    // In the pin case "1a2" leaves 12, "-3" adds 3, and of "45" only the 4 fits the limit, giving
    // 1234. For integers the minus counts only at the start, so "-1-2" becomes -12 and "x3" adds
    // the 3. Each heart is three bytes, so the limit of 2 keeps six of the nine bytes.
    const std::vector<FilterCase> cases = {
        {"anything printable", InputContentType::Standard, 0, {"a b", "\t\n", "!"}, "a b!", "a b!"},
        {"cut to the limit", InputContentType::Standard, 4, {"abc", "def"}, "abcd", "abcd"},
        {"the limit counts characters, not bytes",
         InputContentType::Standard,
         2,
         {"\xe2\x99\xa5\xe2\x99\xa5\xe2\x99\xa5"},
         "\xe2\x99\xa5\xe2\x99\xa5",
         "\xe2\x99\xa5\xe2\x99\xa5"},
        {"digits for the parental gate", InputContentType::Pin, 4, {"1a2", "-3", "45"}, "1234", "****"},
        {"integers take a leading minus", InputContentType::IntegerNumber, 0, {"-1-2", "x3"}, "-123", "-123"},
        {"rich text is shown as typed",
         InputContentType::Standard,
         0,
         {"<color=red>"},
         "<color=red>",
         "<color=red>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The field is reused, so the last case's edit is ended before the type and limit change,
        // and the old text is cleared under the new settings.
        field->DeactivateInputField();
        field->contentType = c.type;
        field->characterLimit = c.limit;
        field->SetText("");
        field->ActivateInputField();
        for (auto& t : c.typed)
            InputField::FeedText(t);
        EXPECT_EQ(field->text, c.text);
        EXPECT_EQ(field->textComponent->text, c.shown);
        // Rich text has to be off, or a typed tag would be taken as formatting instead of being
        // displayed.
        EXPECT_FALSE(field->textComponent->richText);
    }
    field->characterLimit = 3;
    field->contentType = InputContentType::Standard;
    changes.clear();
    field->SetText("abcdef");
    EXPECT_EQ(field->text, "abc") << "text set from code is cut too";
    // The text is already "abc", so setting it again must not add a second entry.
    field->SetText("abc");
    EXPECT_EQ(changes, (std::vector<std::string>{"abc"})) << "no change, no event";
}

} // namespace
} // namespace uitest
