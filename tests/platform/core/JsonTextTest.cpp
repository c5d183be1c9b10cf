#include "platform/core/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace eng {
namespace {

std::string Nested(size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// The bound must end a comment where the parser ends it: a line comment that the parser closes
// at a character the bound does not know hides any nesting behind it from the bound.
TEST(JsonTextTest, NestingBehindACommentIsBoundedWhereverTheParserEndsTheComment) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string deep = Nested(100000);
    const Case cases[] = {
        {"line comment ended by a line feed", "// note\n" + deep},
        {"line comment ended by a carriage return", "// note\r" + deep},
        {"line comment ended by a NUL", std::string("// note") + '\0' + deep},
        {"block comment", "/* note */" + deep},
        {"no comment", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JsonText parsed = ParseJsonText(c.text, true);
        ASSERT_FALSE(parsed.Ok());
        EXPECT_NE(parsed.error.find("nested deeper than 256 levels"), std::string::npos) << parsed.error;
    }
}

TEST(JsonTextTest, NestingUpToTheBoundParsesAndCommentsOnlyWhereAllowed) {
    EXPECT_TRUE(ParseJsonText(Nested(MAX_JSON_DEPTH), false).Ok());
    EXPECT_TRUE(ParseJsonText("// a\r[1] /* b */", true).Ok());
    JsonText refused = ParseJsonText("// a\n[1]", false);
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.error.rfind("line 1, column 1: ", 0), 0u) << refused.error;
}

} // namespace
} // namespace eng
