/*
 * Plays through the parental gate in a small world built for each fixture test, checking what a
 * player would meet: the question, the field, whether the gate is open and which pages were asked
 * for. A test opens the gate with parentGateOn, OpenFor or an item's OnButtonClick, and then reads
 * Code() and answers it digit by digit. The order matters, because opening draws a new code and an
 * earlier one may no longer pass. Pages are read back from Application's list, which outlives a
 * single world, so tests clear it before counting.
 */
#include <gtest/gtest.h>

#include <set>

#include "gate/GateClasses.h"
#include "gate/ParentGateController.h"
#include "gate/ParentGateItem.h"
#include "gate/PrivacyPolicy.h"
#include "gate/WebLinks.h"
#include "platform/app/Application.h"
#include "platform/app/Localization.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiClasses.h"

using namespace eng;

namespace {

// The tests read the shipped content, so rewording the number texts there can fail the
// expectations below.
const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
// Spelled out here, unlike the other two pages, which come from WebLinks; a change of the policy's
// page has to be made here as well.
const std::string POLICY = "https://dollystudio.com/privacy-policy.txt";

// The gate as the shipped scene sets it up: a dialog with the question and a field
// of three characters, the terms of the shipped texts, a privacy policy beside it.
class ParentGateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterUiClasses();
        RegisterGateClasses();
        Application::SetHeadless(true);
        Application::ClearOpenedURLs();
        Localization::SetContentFolder(CONTENT);
        Localization::SetLanguage("en");
        // A fixed seed makes the draws repeatable. ThreeWrongAnswersInARowDrawANewQuestion needs
        // its redrawn code to differ from the first, and with 27 possible codes another seed, or
        // an extra draw before it, could give the same one twice.
        Random::Seed(10);

        scene.CreateNode("Policy")->AddComponent<PrivacyPolicy>();
        SceneNode* node = scene.CreateNode("Gate");
        // Inactive while the fields are filled in, so that the controller finds its dialog, field,
        // message and terms in place when SetActive(true) wakes it.
        node->SetActive(false);
        dialog = scene.CreateNode("Dialog");
        dialog->SetParent(node, false);
        SceneNode* fieldNode = scene.CreateNode("Input");
        fieldNode->SetParent(dialog, false);
        field = fieldNode->AddComponent<InputField>();
        field->characterLimit = 3;
        SceneNode* messageNode = scene.CreateNode("Message");
        messageNode->SetParent(dialog, false);
        message = messageNode->AddComponent<Text>();
        gate = node->AddComponent<ParentGateController>();
        gate->dialigParentGate = dialog;
        gate->inputField = field;
        gate->message = message;
        gate->currentPartMsg = {"gate_question"};
        // Entry d - 1 holds the term for digit d, so code 213 reads "two one three".
        gate->locNumbers = {{"gate_one"}, {"gate_two"}, {"gate_three"}};
        node->SetActive(true);
        world.Step(1 / 60.f);
    }
    // The page list and the language are static state and would carry over into the next test; the
    // nodes go with the world.
    void TearDown() override {
        Application::ClearOpenedURLs();
        Localization::Reset();
    }
    // Expects characters 0 to 9 and turns each into its number. It neither clears nor submits, so
    // a test can look at a half-typed answer or add to one.
    void Enter(const std::string& digits) {
        for (char d : digits)
            gate->EnterNumbers(d - '0');
    }
    // Clears first, so that digits left from an earlier Enter cannot spoil the answer.
    void Answer(const std::string& digits) {
        gate->ClearInput();
        Enter(digits);
        gate->Submit();
    }
    // Changes the first digit alone and stays within the digits a code uses: 213 becomes 113, and
    // 132 becomes 232. The result therefore always differs from the code but has its length. The
    // code must not be empty.
    static std::string Wrong(const std::string& code) {
        std::string wrong = code;
        wrong[0] = wrong[0] == '1' ? '2' : '1';
        return wrong;
    }

    // Must stay above scene, which is initialised from it. The pointers below refer to things
    // living in this world and are not to be deleted here.
    World world;
    Scene& scene = world.CreateScene("Test");
    ParentGateController* gate = nullptr;
    SceneNode* dialog = nullptr;
    InputField* field = nullptr;
    Text* message = nullptr;
};

TEST_F(ParentGateTest, TheQuestionWritesTheCodesNumbersAsGreenWordsInEveryShippedLanguage) {
    EXPECT_FALSE(gate->IsOpen()) << "hidden from the start";
    EXPECT_EQ(ParentGateController::instance.Get(), gate);
    struct Language {
        // Here lead is a text key, while words are the finished translations, in the order of
        // digits 1 to 3.
        const char* code;
        const char* lead;
        std::vector<std::string> words;
    };
    const Language languages[] = {
        {"en", "gate_question", {"one", "two", "three"}},
        {"fr", "gate_question", {"un", "deux", "trois"}},
    };
    for (const auto& lang : languages) {
        SCOPED_TRACE(lang.code);
        ASSERT_TRUE(Localization::SetLanguage(lang.code));
        std::set<std::string> codes;
        for (int i = 0; i < 40; ++i) {
            gate->parentGateOn();
            const std::string& code = gate->Code();
            ASSERT_EQ(code.size(), 3u);
            codes.insert(code);
            std::string words;
            for (char d : code) {
                // Has to come before the lookup in words: a digit outside 1 to 3 would index past
                // the list, and the assertion leaves the test first.
                ASSERT_TRUE(d >= '1' && d <= '3') << code;
                words += (words.empty() ? "" : " ") + lang.words[size_t(d - '1')];
            }
            ASSERT_EQ(message->text, Localization::Get(lang.lead) + " <color=green>" + words + "</color>");
            // The space before the tag belongs to the first run, so the second holds exactly the
            // words.
            auto runs = ParseRichText(message->text, Color::White());
            ASSERT_EQ(runs.size(), 2u);
            Color green;
            ASSERT_TRUE(ParseColor("green", green));
            EXPECT_EQ(runs[1].text, words);
            EXPECT_EQ(runs[1].color, green);
        }
        // Three digits of 1 to 3 give 27 codes, so 40 draws must repeat some. The bound is loose,
        // yet a code kept from one opening to the next would miss it.
        EXPECT_GT(codes.size(), 10u) << "each number is drawn anew";
    }
    EXPECT_TRUE(gate->IsOpen());
}

TEST_F(ParentGateTest, OnlyTheThreeDigitsInOrderPass) {
    gate->Submit();
    EXPECT_TRUE(Application::OpenedURLs().empty()) << "before any question, an empty input is no answer";

    gate->parentGateOn();
    const std::string code = gate->Code();
    gate->Submit();
    EXPECT_TRUE(gate->IsOpen()) << "an empty input never passes";
    EXPECT_EQ(field->text, "");

    // Two right digits are still a wrong answer. With the empty one before, that makes at most two
    // misses in a row, so the question stays and code remains valid below.
    Enter(code.substr(0, 2));
    gate->Submit();
    EXPECT_TRUE(gate->IsOpen());
    EXPECT_EQ(field->text, "") << "a wrong answer clears the input for the next try";

    // A fourth digit is dropped by the field's limit of three, so the answer still passes.
    gate->ClearInput();
    Enter(code + "1");
    EXPECT_EQ(field->text, code);
    gate->Submit();
    EXPECT_FALSE(gate->IsOpen());
    EXPECT_EQ(Application::OpenedURLs(), (std::vector<std::string>{WebLinks::ANDROID_MORE_GAMES_WEB}));

    // Without a limit the fourth digit stays and the answer fails.
    field->characterLimit = 0;
    gate->parentGateOn();
    Enter(gate->Code() + "1");
    gate->Submit();
    EXPECT_TRUE(gate->IsOpen());
    EXPECT_EQ(Application::OpenedURLs().size(), 1u);

    // Typing into the field by other means is replaced by the next digit button.
    gate->ClearInput();
    Enter(gate->Code().substr(0, 1));
    field->SetText("999");
    // With code 213, the 2 is entered, the field is overwritten with 999, and 1 and 3 then bring
    // it to 213: the gate goes by its own digits, not by the field's text.
    Enter(gate->Code().substr(1));
    EXPECT_EQ(field->text, gate->Code());
}

TEST_F(ParentGateTest, EachActionOpensItsPageAfterTheRightAnswer) {
    struct Case {
        TypeItem type;
        std::string url;
    };
    const Case cases[] = {
        {TypeItem::more, WebLinks::ANDROID_MORE_GAMES_WEB},
        {TypeItem::rate, WebLinks::ANDROID_LISTING_WEB},
        {TypeItem::policy, POLICY},
    };
    SceneNode* button = scene.CreateNode("BtnGuarded");
    auto* item = button->AddComponent<ParentGateItem>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Application::ClearOpenedURLs();
        item->typeBtnPG = c.type;
        // Called by name through the type information, so this also fails if the method is no
        // longer registered under that name; the other tests call it directly.
        EXPECT_TRUE(TypeInfo::Call(item, "OnButtonClick").Ok());
        EXPECT_TRUE(gate->IsOpen());
        EXPECT_TRUE(Application::OpenedURLs().empty()) << "a tap alone opens nothing";
        Answer(gate->Code());
        EXPECT_FALSE(gate->IsOpen());
        EXPECT_EQ(Application::OpenedURLs(), (std::vector<std::string>{c.url}));
    }

    // Starts after the loop, so the single warning expected below comes from the undefined type
    // alone.
    LogCapture log;
    Application::ClearOpenedURLs();
    gate->typeItemPG = static_cast<TypeItem>(7);
    gate->parentGateOn();
    Answer(gate->Code());
    EXPECT_TRUE(Application::OpenedURLs().empty());
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"Undefined type"}));
}

TEST_F(ParentGateTest, TheButtonsEventFiresOnceAndClosingDropsIt) {
    auto* item = scene.CreateNode("BtnRate")->AddComponent<ParentGateItem>();
    item->typeBtnPG = TypeItem::rate;
    int fired = 0;
    item->onSuccess.AddListener([&] { ++fired; });

    item->OnButtonClick();
    Answer(gate->Code());
    EXPECT_EQ(fired, 1);
    // A second passage without the button: the page again, the event not.
    gate->parentGateOn();
    Answer(gate->Code());
    // Two copies of one page, one from each passage, as the list was not cleared in between.
    EXPECT_EQ(Application::OpenedURLs(), (std::vector<std::string>(2, WebLinks::ANDROID_LISTING_WEB)));
    EXPECT_EQ(fired, 1);

    // Closed: nothing fires and nothing opens, even when the gate is left later.
    Application::ClearOpenedURLs();
    item->OnButtonClick();
    gate->CloseParentGateDialog();
    EXPECT_FALSE(gate->IsOpen());
    gate->parentGateOff();
    EXPECT_TRUE(Application::OpenedURLs().empty());
    gate->parentGateOn();
    Answer(gate->Code());
    EXPECT_EQ(fired, 1) << "closing dropped the event";
    EXPECT_EQ(Application::OpenedURLs().size(), 1u);
}

TEST_F(ParentGateTest, ThreeWrongAnswersInARowDrawANewQuestion) {
    gate->parentGateOn();
    // A copy, because the third miss replaces the gate's code and the old one is still needed.
    const std::string first = gate->Code();
    const std::string firstMessage = message->text;
    Answer(Wrong(first));
    Answer(Wrong(first));
    EXPECT_EQ(gate->Code(), first) << "two tries keep the question";
    EXPECT_EQ(message->text, firstMessage);
    EXPECT_FALSE(gate->Sliding());
    Answer(Wrong(first));
    ASSERT_NE(gate->Code(), first) << "seeded: this draw differs";
    EXPECT_NE(message->text, firstMessage);
    EXPECT_TRUE(gate->Sliding()) << "the new question slides in";
    Answer(first);
    EXPECT_TRUE(gate->IsOpen()) << "the old answer no longer passes";
    EXPECT_TRUE(Application::OpenedURLs().empty());

    // Reopening starts the count again; the right answer still passes after two misses.
    gate->parentGateOn();
    const std::string code = gate->Code();
    Answer(Wrong(code));
    Answer(Wrong(code));
    gate->parentGateOn();
    const std::string reopened = gate->Code();
    // Together with the two misses before reopening these make four. Were the count carried over,
    // the first of them would already draw another code.
    Answer(Wrong(reopened));
    Answer(Wrong(reopened));
    EXPECT_EQ(gate->Code(), reopened);
    Answer(reopened);
    EXPECT_FALSE(gate->IsOpen());
}

// The first callback given to OpenFor replaces the page after a right answer. The second reports
// the gate's end, whether it was passed, closed or taken over by another opener.
TEST_F(ParentGateTest, CodeCanGuardItsOwnWayOut) {
    int passed = 0;
    std::vector<std::string> heard;
    gate->OpenFor([&] { heard.push_back("passed"), ++passed; }, [&] { heard.push_back("closed"); });
    Answer(gate->Code());
    EXPECT_EQ(passed, 1);
    EXPECT_TRUE(Application::OpenedURLs().empty()) << "instead of the action's page, not as well";
    EXPECT_EQ(heard, (std::vector<std::string>{"passed", "closed"}))
        << "the way out first, then the gate's end";

    heard.clear();
    gate->OpenFor([&] { ++passed; }, [&] { heard.push_back("closed"); });
    gate->CloseParentGateDialog();
    EXPECT_EQ(heard, std::vector<std::string>{"closed"}) << "a gate closed unanswered is heard of too";
    gate->parentGateOn();
    Answer(gate->Code());
    EXPECT_EQ(passed, 1) << "a closed gate forgets the code's action";
    EXPECT_EQ(Application::OpenedURLs().size(), 1u);
    EXPECT_EQ(heard.size(), 1u) << "once";

    // A second opener in the meantime: the first hears its gate went.
    gate->OpenFor([] {}, [&] { heard.push_back("first"); });
    gate->OpenFor([] {}, [&] { heard.push_back("second"); });
    EXPECT_EQ(heard.back(), "first");
    gate->CloseParentGateDialog();
    EXPECT_EQ(heard.back(), "second");
}

// A wrong answer is answered at once: the field swings and comes to rest, the buzz sounds, the
// digits go. The movements run on real time, so they play while the game clock stands still
// (the gate over a paused ad).
TEST_F(ParentGateTest, AWrongAnswerShakesTheFieldBuzzesAndClearsItEvenWhileTheGameClockStandsStill) {
    SceneNode* fieldNode = field->Node();
    const Vec3 rest = fieldNode->GetLocalPosition();
    AudioSystem::SetContentFolder(CONTENT);
    ASSERT_TRUE(AudioSystem::Init()) << "a silent device at least";
    SceneNode* buzzNode = scene.CreateNode("Buzz");
    auto* buzz = buzzNode->AddComponent<AudioSource>();
    buzz->clip = "audio/buzz.wav";
    // Otherwise the source could sound without a wrong answer, and the check for the buzz would
    // prove nothing.
    buzz->playOnAwake = false;
    gate->buzz = buzz;
    gate->parentGateOn();
    Time::SetTimeScale(0);
    Answer(Wrong(gate->Code()));
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(gate->Shaking());
    float widest = 0;
    // At most 60 steps of a sixtieth, one second in all; the absolute offset counts swings to
    // either side.
    for (int i = 0; i < 60 && gate->Shaking(); ++i) {
        world.Step(1 / 60.f);
        widest = std::max(widest, std::abs(fieldNode->GetLocalPosition().x - rest.x));
    }
    // Restored before the checks, since the scale is static state and would stop the clock for
    // later tests too.
    Time::SetTimeScale(1);
    EXPECT_FALSE(gate->Shaking()) << "within a second";
    EXPECT_GT(widest, ParentGateController::SHAKE_UNITS / 3) << "a swing one can see";
    // Compared exactly, so the shake has to put the field back on its starting position, not
    // merely near it.
    EXPECT_EQ(fieldNode->GetLocalPosition().x, rest.x) << "back where it was";
    EXPECT_TRUE(buzz->isPlaying()) << "the soft buzz, a third of a second long";
    // Stopped by hand, because the source lives on in the fixture's world after the audio system
    // shuts down.
    buzz->Stop();
    AudioSystem::Shutdown();
}

TEST_F(ParentGateTest, MissingWordsFallBackAndNeverLeaveTheQuestionEmpty) {
    LogCapture log;
    SceneNode* node = scene.CreateNode("ShortGate");
    node->SetActive(false);
    auto* other = node->AddComponent<ParentGateController>();
    other->message = message;
    other->inputField = field;
    other->currentPartMsg = {"no_such_lead"};
    // One entry short and one unknown key, so each digit takes its own way: code 132 reads "one 3
    // no_such_word", a missing entry giving the digit and a missing text its key.
    other->locNumbers = {{"gate_one"}, {"no_such_word"}};
    node->SetActive(true);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("locNumbers"), std::string::npos);

    std::set<char> seen;
    for (int i = 0; i < 60; ++i) {
        other->parentGateOn();
        std::string expected = "no_such_lead <color=green>";
        for (size_t k = 0; k < 3; ++k) {
            char d = other->Code()[k];
            seen.insert(d);
            expected += std::string(k ? " " : "") + (d == '1' ? "one" : d == '2' ? "no_such_word" : "3");
        }
        ASSERT_EQ(message->text, expected + "</color>");
    }
    // Makes sure all three ways were really taken; otherwise the loop could pass without meeting a
    // fallback.
    EXPECT_EQ(seen.size(), 3u);
}

// Outside the fixture, so its world holds no gate. A gate from an earlier test's world must not be
// found either, or the expected warning would not appear.
TEST(ParentGateItemTest, WithoutAGateTheButtonOpensNothing) {
    RegisterGateClasses();
    Application::SetHeadless(true);
    Application::ClearOpenedURLs();
    World world;
    auto* item = world.ActiveScene().CreateNode("BtnMore")->AddComponent<ParentGateItem>();
    LogCapture log;
    item->OnButtonClick();
    EXPECT_TRUE(Application::OpenedURLs().empty());
    EXPECT_EQ(log.Warnings().size(), 1u);
}

} // namespace
