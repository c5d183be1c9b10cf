/*
 * Feeds argument lists to ParseAppOptions and checks both parts of its result, the parsed options
 * and the error text. One test passes a long valid command line and reads the fields back; the
 * other pairs bad arguments with the exact message expected. The parser takes a plain list of
 * strings without a program name, so no process has to be started.
 */
#include <gtest/gtest.h>

#include "platform/app/AppOptions.h"

using namespace eng;

// Bare switches are mixed with options that take the next element as their value. --fps stands
// last, which shows that it needs nothing after it.
TEST(AppOptionsTest, UnderstandsEveryOption) {
    auto r = ParseAppOptions({"--headless",
                              "--scene",
                              "GameDressUp",
                              "--frames",
                              "10",
                              "--content",
                              "/c",
                              "--data-dir",
                              "/d",
                              "--size",
                              "1024x768",
                              "--safe-area",
                              "88,0,1936,1080",
                              "--platform",
                              "ios",
                              "--lang",
                              "fr",
                              "--deny-permission",
                              "storage",
                              "--script",
                              "-",
                              "--seed",
                              "42",
                              "--fps"});
    // An empty error means success; the field checks below say nothing useful once parsing has
    // failed, so this one ends the test.
    ASSERT_EQ(r.error, "");
    const AppOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "GameDressUp");
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.contentDir, "/c");
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 768);
    ASSERT_TRUE(o.safeArea);
    // X, Y, width and height in that order. The right edge, 88 + 1936 = 2024, lies beyond the 1024
    // given to --size, so the parser does not hold one option against the other.
    EXPECT_EQ(*o.safeArea, (Rect{88, 0, 1936, 1080}));
    EXPECT_EQ(o.platform, "ios");
    EXPECT_EQ(o.lang, "fr");
    EXPECT_EQ(o.deniedPermissions, std::vector<std::string>{"storage"});
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.seed, std::optional<uint32_t>(42));
    EXPECT_FALSE(ParseAppOptions({}).options.seed) << "no seed unless asked for";
    EXPECT_TRUE(o.fps);
    EXPECT_FALSE(ParseAppOptions({}).options.fps);
}

TEST(AppOptionsTest, ExplainsWhatIsWrong) {
    // Messages are compared word for word. A malformed value and one out of range get different
    // texts: 16384x16384 reads well but breaks the 8192 limit, while 99999999999x720 is reported
    // as not being a size at all.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number of frames, not ten"},
        {{"--frames", "-3"}, "--frames needs a whole number of frames, not -3"},
        {{"--size", "1280"}, "--size needs WIDTHxHEIGHT in pixels, like 1280x720, not 1280"},
        {{"--size", "0x720"}, "--size needs WIDTHxHEIGHT in pixels, like 1280x720, not 0x720"},
        {{"--size", "16384x16384"}, "--size cannot be larger than 8192 pixels a side, not 16384x16384"},
        {{"--size", "99999999999x720"},
         "--size needs WIDTHxHEIGHT in pixels, like 1280x720, not 99999999999x720"},
        {{"--safe-area", "1,2,3"}, "--safe-area needs X,Y,W,H in pixels, not 1,2,3"},
        {{"--safe-area", "0,0,inf,720"}, "--safe-area needs X,Y,W,H in pixels, not 0,0,inf,720"},
        {{"--safe-area", "0,0,1e30,720"},
         "--safe-area needs a size of 0 or more and every number within 8192 pixels, not 0,0,1e30,720"},
        {{"--safe-area", "0,0,-5,720"},
         "--safe-area needs a size of 0 or more and every number within 8192 pixels, not 0,0,-5,720"},
        {{"--data-dir", ""}, "--data-dir needs a value, not an empty text"},
        {{"--script", ""}, "--script needs a value, not an empty text"},
        {{"--platform", "web"}, "--platform must be desktop, android or ios, not web"},
        {{"--seed", "-1"}, "--seed needs a whole number >= 0, not -1"},
        {{"--fullscreen"}, "unknown option --fullscreen (see --help)"},
    };
    for (auto& [args, error] : cases)
        EXPECT_EQ(ParseAppOptions(args).error, error) << args[0];
}
