// `--check` on items' paints: each must be a paint text whose regions the item's pictures mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/TestSupport.h"

using namespace testsupport;

namespace {

// Builds a small content folder around one item template, runs the game with `--check` on it, and
// compares the reported errors with those a case expects. Item writes the template from a paint
// list and two picture paths. The pictures mark regions by class names such as `paint-main`, and a
// paint may name only regions that one of its item's pictures marks. Valid paints must give exit
// code 0; otherwise the expected messages and the total number of errors must both match.
const std::string SVG_HEAD = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)";

// An item with a front and a back layer, as the wardrobe's templates are written.
std::string Item(const std::string& paints, const std::string& front = "art/front.svg",
                 const std::string& back = "art/back.svg") {
    // `paints` goes in as it is, so it must be a JSON array. The front sprite is written as a
    // plain path and the back one as an object with a path and a scale, so the check has to find
    // pictures in both forms.
    return R"({"name": "top1", "components": [{"type": "EquippableItem", "fields": {"paints": )" + paints +
           R"(}}], "children": [{"name": "Front", "components": [{"type": "SpriteRenderer", "fields": {"sprite": ")" +
           front +
           R"("}}]}, {"name": "Back", "components": [{"type": "SpriteRenderer", "fields": {"sprite": {"path": ")" +
           back + R"(", "pixelsPerUnit": 64}}}]}]})";
}

TEST(ItemPaintCheckTest, CheckNamesTheItemAndTheRegionNoneOfItsPicturesMarks) {
    struct Case {
        const char* what;
        std::string item;
        std::vector<std::string> errors; // none: the content is fine
    };
    // Paints are numbered from 0 in the error path, while characters in a paint count from 1: in
    // "main=blue" the colour follows five characters, so it is at character 6.
    const Case cases[] = {
        {"regions of either layer, a pattern, the authored look",
         Item(R"(["", "main=#8fd3ff,trim=#ffffff", "main=#000000/dots=#ffffff", "/hearts=#ff0000"])"),
         {}},
        {"a region no picture marks",
         Item(R"(["main=#8fd3ff", "main=#8fd3ff,collar=#ffffff"])"),
         {"templates/top1.json /components/0/fields/paints/1: item 'top1': paint "
          "'main=#8fd3ff,collar=#ffffff' "
          "names region 'collar', which none of its pictures marks (class \"paint-collar\"); its pictures "
          "(art/front.svg, art/back.svg) mark main, trim"}},
        {"text that is not a paint",
         Item(R"(["main=blue", "main=#8fd3ff/zigzag=#ffffff"])"),
         {"templates/top1.json /components/0/fields/paints/0: item 'top1': paint 'main=blue' is not a paint: "
          "'blue' at character 6 is not a colour (#rrggbb)",
          "/fields/paints/1: item 'top1': paint 'main=#8fd3ff/zigzag=#ffffff' is not a paint: 'zigzag' is "
          "not a "
          "pattern"}},
        {"pictures that mark nothing",
         Item(R"(["/dots=#ffffff", "main=#ffffff"])", "art/ok.png", "art/plain.svg"),
         {"paints/0: item 'top1': paint '/dots=#ffffff' lays a pattern, but its pictures (art/ok.png, "
          "art/plain.svg) mark no region",
          "paints/1: item 'top1': paint 'main=#ffffff' names region 'main', which none of its pictures "
          "marks"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir content;
        for (auto folder : {"scenes", "templates", "loc", "art"})
            std::filesystem::create_directories(content.File(folder));
        const std::string scene = R"({"roots": [{"name": "A"}]})";
        WriteFile(content.File("scenes/Loading.json"), scene);
        WriteFile(content.File("scenes/GameDressUp.json"), scene);
        WriteFile(content.File("loc/en.json"), R"({"a": "b"})");
        // The region's class stands second in the list, so it has to be found among other classes.
        // This picture marks main and the back one trim, which is why a paint may name both.
        WriteFile(content.File("art/front.svg"),
                  SVG_HEAD + R"(<rect width="8" height="8" fill="#ff9ecb" class="cloth paint-main"/></svg>)");
        WriteFile(content.File("art/back.svg"),
                  SVG_HEAD + R"(<rect width="8" height="4" fill="#ffffff" class="paint-trim"/></svg>)");
        WriteFile(content.File("art/plain.svg"),
                  SVG_HEAD + R"(<rect width="8" height="8" fill="#ff9ecb"/></svg>)");
        std::filesystem::copy_file(std::string(TEST_FIXTURES_DIR) + "/render/arrow.png",
                                   content.File("art/ok.png"));
        // The template is all that differs between cases; the pictures and scenes are the same
        // each time.
        WriteFile(content.File("templates/top1.json"), c.item);
        auto run = RunGame({"--check", "--content", content.Path()});
        if (c.errors.empty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << run.out;
        for (auto& e : c.errors)
            EXPECT_NE(run.err.find(e), std::string::npos) << e << "\nin:\n" << run.err;
        // The total shows that nothing beyond the expected errors was reported. Two expected
        // errors, for example, look for "2 errors in".
        std::string count =
            std::to_string(c.errors.size()) + (c.errors.size() == 1 ? " error in" : " errors in");
        EXPECT_NE(run.err.find(count), std::string::npos) << "nothing else is reported:\n" << run.err;
    }
}

} // namespace
