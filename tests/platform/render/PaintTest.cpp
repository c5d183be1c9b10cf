/*
 * Checks the text form of a Paint: fills as NAME=#rrggbb joined by commas, then optionally a slash
 * and one pattern written the same way. Good texts must parse and print in a canonical form that
 * parses back to an equal Paint; bad ones must fail with a message that tells what is wrong and
 * leave the target untouched.
 */
#include <gtest/gtest.h>

#include "platform/render/Paint.h"

using namespace eng;

namespace {

TEST(PaintTest, GoodTextsReadBackAsTheirCanonicalText) {
    struct Case {
        const char* text;
        const char* canonical;
        size_t fills;
        const char* pattern;
    };
    // The canonical form lowers the case of colours and keeps the fills in their order.
    const Case cases[] = {
        {"", "", 0, ""},
        {"main=#8FD3FF", "main=#8fd3ff", 1, ""},
        {"main=#8fd3ff,trim-2=#ffffff", "main=#8fd3ff,trim-2=#ffffff", 2, ""},
        {"main=#8fd3ff/dots=#FFFFFF", "main=#8fd3ff/dots=#ffffff", 1, "dots"},
        {"hair_tips=#000000/hearts=#ff0000", "hair_tips=#000000/hearts=#ff0000", 1, "hearts"},
        {"/stars=#ffee00", "/stars=#ffee00", 0, "stars"}, // a pattern over the picture's own colours
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        Paint p;
        std::string why;
        ASSERT_TRUE(Paint::Parse(c.text, p, why)) << why;
        EXPECT_EQ(p.Text(), c.canonical);
        EXPECT_EQ(p.fills.size(), c.fills);
        EXPECT_EQ(p.pattern, c.pattern);
        // A pattern without fills still counts as paint, so just the empty text gives an empty
        // one.
        EXPECT_EQ(p.Empty(), std::string(c.text).empty());
        Paint again;
        ASSERT_TRUE(Paint::Parse(p.Text(), again, why)) << why;
        EXPECT_EQ(again, p);
    }
}

TEST(PaintTest, BadTextsSayWhatIsWrongAndWhere) {
    struct Case {
        const char* text;
        const char* why;
    };
    // Characters are counted from 1 over the whole text: in "main=#8fd3ff,trim=#12345g" the second
    // colour starts at 19. In the last case a second slash starts no second pattern, and the text
    // fails as a bad colour.
    const Case cases[] = {
        {"main", "expected NAME=#rrggbb at character 1, found 'main'"},
        {"=#ffffff", "expected NAME=#rrggbb at character 1"},
        {"Main=#ffffff", "'Main' at character 1 is not a region name"},
        {"main=#fff", "'#fff' at character 6 is not a colour (#rrggbb)"},
        {"main=8fd3ff", "'8fd3ff' at character 6 is not a colour"},
        {"main=#8fd3ff,trim=#12345g", "'#12345g' at character 19 is not a colour"},
        {"main=#8fd3ff,", "a ',' ends the fills"},
        {"main=#8fd3ff,main=#000000", "region 'main' is painted twice"},
        {"main=#8fd3ff/zigzag=#ffffff", "'zigzag' is not a pattern (dots, stripes, stars, hearts)"},
        {"main=#8fd3ff/dots", "expected NAME=#rrggbb at character 14, found 'dots'"},
        {"main=#8fd3ff/dots=#ffffff/stars=#000000", "is not a colour"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        Paint p;
        // Filled beforehand so that a partial result would show, as when the first fill is good
        // and the second is not.
        p.fills.push_back({"kept", "#123456"});
        std::string why;
        EXPECT_FALSE(Paint::Parse(c.text, p, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_EQ(p.Text(), "kept=#123456") << "a failed read leaves the paint alone";
    }
}

} // namespace
