/*
 * Feeds complete, truncated and malformed SVG texts to SvgDocumentProblem and compares its answer
 * word for word, an empty answer meaning that nothing is wrong.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/render/SvgCheck.h"

using eng::SvgDocumentProblem;

TEST(SvgCheckTest, NamesWhatKeepsATextFromBeingAWholeSvgDocument) {
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\">";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {head + "<g><path d=\"M0 0L8 8\" data-note=\"a > b\"/></g></svg>\n", ""},
        {"<?xml version=\"1.0\"?>\n<!-- <svg> -->\n" + head + "<![CDATA[ </g> ]]></svg>", ""},
        {head + "<g><rect width=\"8\" height=\"8\"/>", "ends inside <g> (the file is cut off?)"},
        {head + "<rect width=\"8\" heig", "line 1: the tag <rect never ends (the file is cut off?)"},
        {head + "<!-- cut", "line 1: a comment that never ends (the file is cut off?)"},
        {head + "\n</g></svg>", "line 2: </g> closes <svg>"},
        {head + "</svg><svg></svg>", "line 1: a second root element <svg>"},
        {"<html></html>", "line 1: the root element is <html>, not <svg>"},
        {"junk " + head + "</svg>", "line 1: text outside the <svg> element"},
        {"", "no <svg> element"},
    };
    for (const auto& [text, problem] : cases)
        EXPECT_EQ(SvgDocumentProblem(text), problem) << text;
}
