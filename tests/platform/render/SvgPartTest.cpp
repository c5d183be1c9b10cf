/*
 * Checks that SvgPart can rewrite an SVG's text so that drawing it yields one rectangle of the
 * whole picture. Only the root tag's size, view and fitting may change; the text before and after
 * the tag must come through as it was. Where the root gives no usable size or view, the answer is
 * an empty string.
 */
#include <gtest/gtest.h>

#include "platform/render/PictureHeader.h"

using namespace eng;

namespace {

TEST(SvgPartTest, TheRootsViewIsMovedOntoThePartOrTheTextRefused) {
    // The part (100, 50) of 200x100 of the picture drawn whole at 400x200 pixels.
    struct Case {
        const char* name;
        std::string root;
        std::string view; // the root's new view; empty: refused
    };
    // The part starts a quarter of the way in and spans half of each side, so a view of 20x10 from
    // 0, 0 becomes 5, 2.5 and 10x5. A view starting at -10, 100 keeps its start as an offset: -10
    // + 10 and 100 + 5. Inches count as 96 units, so 2in by 1in is 192x96.
    const Case cases[] = {
        {"size and view",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)",
         R"(viewBox="5 2.5 10 5")"},
        {"a view that does not start at 0, commas",
         R"(<svg viewBox="-10,100,40,20" width="40" height="20" xmlns="http://www.w3.org/2000/svg">)",
         R"(viewBox="0 105 20 10")"},
        {"only a view", R"(<svg viewBox='0 0 800 400'>)", R"(viewBox="200 100 400 200")"},
        {"only a size, in inches", R"(<svg width="2in" height="1in">)", R"(viewBox="48 24 96 48")"},
        {"its own fitting replaced",
         R"(<svg width="20" height="10" viewBox="0 0 20 10" preserveAspectRatio="xMinYMin">)",
         R"(viewBox="5 2.5 10 5")"},
        {"a size in percent", R"(<svg width="100%" height="100%" viewBox="0 0 20 10">)", ""},
        {"a view of other proportions", R"(<svg width="20" height="10" viewBox="0 0 10 10">)", ""},
        {"neither size nor view", R"(<svg xmlns="http://www.w3.org/2000/svg">)", ""},
        {"a value without quotes", R"(<svg width=20 height="10">)", ""},
        {"no root at all", R"(<svgx width="20" height="10">)", ""},
    };
    for (const Case& c : cases) {
        std::string text = "<?xml version=\"1.0\"?>\n" + c.root + "<rect width=\"5\" height=\"5\"/></svg>";
        std::string part = SvgPart(text, 400, 200, 100, 50, 200, 100);
        if (c.view.empty()) {
            EXPECT_EQ(part, "") << c.name;
            continue;
        }
        size_t root = part.find("<svg");
        ASSERT_NE(root, std::string::npos) << c.name;
        // The tag is cut just before its closing bracket; this works because no attribute in the
        // cases holds a '>'.
        std::string tag = part.substr(root, part.find('>', root) - root);
        EXPECT_NE(tag.find(R"( width="200" height="100" )"), std::string::npos) << c.name << ": " << tag;
        // The new view comes directly before a fitting of "none", which lets it fill the part's
        // size without being fitted again.
        EXPECT_NE(tag.find(c.view + R"( preserveAspectRatio="none")"), std::string::npos)
            << c.name << ": " << tag;
        // Each of the replaced attributes once, the others kept, the rest of the file untouched.
        for (const char* name : {" width=", " height=", " viewBox=", " preserveAspectRatio="})
            EXPECT_EQ(tag.find(name), tag.rfind(name)) << c.name << ": " << name;
        EXPECT_EQ(tag.find("xmlns") != std::string::npos, c.root.find("xmlns") != std::string::npos)
            << c.name;
        EXPECT_EQ(part.substr(0, root), "<?xml version=\"1.0\"?>\n") << c.name;
        EXPECT_EQ(part.substr(part.find('>', root)), "><rect width=\"5\" height=\"5\"/></svg>") << c.name;
    }
}

} // namespace
