#include "platform/core/NumberText.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// A rejected text leaves the caller's value alone, so a default survives a bad option.
TEST(NumberTextTest, AcceptsOnlyAWholeFiniteNumber) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5f},  {"-2", true, -2.0f},   {"3e2", true, 300.0f}, {"0", true, 0.0f},
        {"", false, 7.0f},    {"1.5x", false, 7.0f}, {"x1", false, 7.0f},   {"1e40", false, 7.0f},
        {"inf", false, 7.0f}, {"nan", false, 7.0f},  {"1.5 ", false, 7.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        float out = 7.0f;
        EXPECT_EQ(ParseFloat(c.text, out), c.ok);
        EXPECT_EQ(out, c.value);
    }
}

} // namespace
} // namespace eng
