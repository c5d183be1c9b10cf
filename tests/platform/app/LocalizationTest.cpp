/*
 * Checks how a start-up language is chosen, how defective or absent language files are handled,
 * and what a lookup returns for a gap. Localization keeps its state in static functions, so the
 * fixture swaps the content folder around each test, and a test that needs a known start calls
 * Reset or SetLanguage itself. Lookups are judged twice, by the text returned and by the messages
 * LogCapture collected. A separate test without the fixture reads the shipped JSON files directly
 * and compares their key sets.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/app/Localization.h"
#include "platform/core/Log.h"

using namespace eng;

namespace {

// Sets the locale variables for one test and puts the old values back.
class LocaleEnv {
  public:
    static constexpr const char* NAMES[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    LocaleEnv() {
        // An unset variable leaves its slot empty, while one set to "" is saved as an empty
        // string; the two must stay apart because the destructor unsets the first and sets the
        // second.
        for (int i = 0; i < 3; ++i)
            if (const char* v = std::getenv(NAMES[i]))
                saved[i] = v;
    }
    ~LocaleEnv() {
        for (int i = 0; i < 3; ++i)
            Put(NAMES[i], saved[i] ? saved[i]->c_str() : nullptr);
    }
    // A null argument unsets that variable, so a call fixes all three and nothing from the
    // developer's own shell leaks into the case.
    void Set(const char* lcAll, const char* lcMessages, const char* lang) {
        Put("LC_ALL", lcAll);
        Put("LC_MESSAGES", lcMessages);
        Put("LANG", lang);
    }

  private:
    static void Put(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    std::optional<std::string> saved[3];
};

// Fixtures: en and fr are whole, de has one term that is not text, ja is not JSON.
class LocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override { Localization::SetContentFolder(TEST_FIXTURES_DIR); }
    // The folder outlives the fixture, so it is pointed back at the real content for tests that
    // run later in the same process.
    void TearDown() override { Localization::SetContentFolder(DRESSUP_SOURCE_DIR "/content"); }
    LocaleEnv env;
};

TEST_F(LocalizationTest, StartUpLanguageFallsBackFromOptionToLocaleToEnglish) {
    struct Case {
        const char* what;
        const char* option;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // The locale cases rank LC_ALL, then LC_MESSAGES, then LANG, and cut region, encoding and
    // modifier: "fr_CA@euro" becomes "fr". LC_ALL set to "C" still wins over LANG "fr_FR" and
    // gives English, whereas an empty LC_ALL is passed over.
    const Case cases[] = {
        {"option wins over the locale", "fr", nullptr, nullptr, "de_DE.UTF-8", "fr"},
        {"option in another spelling", "FR-fr", nullptr, nullptr, nullptr, "fr"},
        {"LANG", "", nullptr, nullptr, "fr_FR.UTF-8", "fr"},
        {"LC_ALL over LANG", "", "fr_CA@euro", nullptr, "en_GB", "fr"},
        {"LC_MESSAGES over LANG", "", nullptr, "fr_BE", "en_US", "fr"},
        {"an empty LC_ALL is not set", "", "", nullptr, "fr_FR", "fr"},
        {"C locale is English", "", "C", nullptr, "fr_FR", "en"},
        {"option without a file: the locale", "pt", nullptr, nullptr, "fr_FR", "fr"},
        {"locale without a file: English", "", nullptr, nullptr, "pt_BR.UTF-8", "en"},
        {"broken file: the locale", "ja", nullptr, nullptr, "fr_FR", "fr"},
        {"a code that could leave the folder", "../fr", nullptr, nullptr, nullptr, "en"},
        {"nothing set", "", nullptr, nullptr, nullptr, "en"},
    };
    for (auto& c : cases) {
        // Reset drops the language of the previous case, and the variables must be in place before
        // Init, which consults them when the option gives no usable language.
        Localization::Reset();
        env.Set(c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(Localization::Init(c.option), c.expected) << c.what;
        EXPECT_EQ(Localization::CurrentLanguage(), c.expected) << c.what;
        EXPECT_EQ(Localization::Get("ui_yes"), std::string(c.expected) == "fr" ? "Oui" : "Yes") << c.what;
    }
}

TEST_F(LocalizationTest, FileProblemsAreReportedAndSurvived) {
    {
        // Each block has its own capture, so the counts below cover one language file alone.
        LogCapture log;
        EXPECT_FALSE(Localization::SetLanguage("ja"));
        EXPECT_EQ(Localization::CurrentLanguage(), "en");
        // This is an ASSERT because the next lines index the first error, which would be out of
        // bounds on an empty list.
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find("loc/ja.json"), std::string::npos) << log.Errors()[0];
        EXPECT_NE(log.Errors()[0].find("line 4"), std::string::npos) << log.Errors()[0];
    }
    {
        LogCapture log;
        EXPECT_TRUE(Localization::SetLanguage("de"));
        // One bad entry does not reject the file: SetLanguage still succeeds, and the error names
        // the file, the path of the entry and both types.
        EXPECT_EQ(log.Errors(),
                  (std::vector<std::string>{"loc/de.json /ui_no: expected text, found number"}));
        EXPECT_EQ(Localization::Get("ui_yes"), "Ja");
        EXPECT_EQ(Localization::Get("ui_no"), "No") << "the bad entry is skipped, English fills in";
    }
    {
        LogCapture log;
        EXPECT_FALSE(Localization::SetLanguage("pt"));
        EXPECT_EQ(Localization::CurrentLanguage(), "en");
        EXPECT_EQ(log.Warnings().size(), 1u);
        EXPECT_TRUE(log.Errors().empty()) << "an untranslated language is no error";
    }
}

TEST_F(LocalizationTest, GapsShowEnglishOrTheKeyAndWarnOncePerLanguage) {
    ASSERT_TRUE(Localization::SetLanguage("fr"));
    LogCapture log;
    // Three rounds look up two missing terms, six misses in all, yet two warnings are expected.
    // The empty key gives an empty text and adds no warning.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Localization::Get("only_english"), "Only in English");
        EXPECT_EQ(Localization::Get("no_such_term"), "no_such_term");
        EXPECT_EQ(Localization::Get(LocalizedString{"ui_no"}), "Non");
        EXPECT_EQ(Localization::Get(""), "");
    }
    EXPECT_EQ(log.Warnings().size(), 2u) << "one per missing term, not per frame";
    // Has counts a term that exists just in English as present, although the current language
    // lacks it.
    EXPECT_TRUE(Localization::Has("only_english"));
    EXPECT_FALSE(Localization::Has("no_such_term"));

    ASSERT_TRUE(Localization::SetLanguage("en"));
    // The two warnings from the French part must go first, or the count below would be 3 instead
    // of 1.
    log.Clear();
    EXPECT_EQ(Localization::Get("no_such_term"), "no_such_term");
    EXPECT_EQ(Localization::Get("no_such_term"), "no_such_term");
    EXPECT_EQ(log.Warnings().size(), 1u) << "a language of its own is warned about afresh";
}

// Terms are added to English first; every other shipped language must follow.
TEST(LocalizationShippedTest, EveryShippedLanguageHasExactlyTheEnglishTerms) {
    const std::filesystem::path folder = DRESSUP_SOURCE_DIR "/content/loc";
    auto keys = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        const auto doc = nlohmann::json::parse(in);
        // A set makes the comparison independent of the order of terms in the file. Only top-level
        // keys are gathered, and a file that is not valid JSON makes parse throw, which fails the
        // test.
        std::set<std::string> out;
        for (auto& [k, v] : doc.items())
            out.insert(k);
        return out;
    };
    const auto english = keys(folder / "en.json");
    int others = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json" || entry.path().stem() == "en")
            continue;
        ++others;
        // Equality fails on a missing term as well as on one left over after its removal from
        // English.
        EXPECT_EQ(keys(entry.path()), english) << entry.path().filename();
    }
    // Without this, a folder holding nothing but en.json would pass with no comparison made.
    EXPECT_GE(others, 1);
}

} // namespace
