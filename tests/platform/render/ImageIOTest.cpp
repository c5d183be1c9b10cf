/*
 * Tests resizing, cropping, loading and saving of pictures, and the comparison that golden tests
 * rest on. Small pictures are built in memory with known pixels, put through one operation, and
 * read back through helpers that count rows from the top. The tests that touch the disk work in
 * temporary folders and check failures too: each must be reported with a reason and must not
 * damage what was there.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/ImageCompare.h"
#include "platform/render/ImageIO.h"
#include "platform/render/RenderTestKit.h"
#include "support/TestSupport.h"

using namespace eng;
using namespace eng::test;

namespace {

// PixelAt counts rows from the bottom, so the row is turned over: in a picture 2 high, row 0 from
// the top is row 1 there.
Rgba At(const Image& img, int x, int yFromTop) {
    return PixelAt(img, x, img.height - 1 - yFromTop);
}

// Pixels are stored row by row from the top, four bytes each: x 2, y 1 in a picture 3 wide starts
// at byte (1 * 3 + 2) * 4 = 20. There is no bounds check, so the caller must stay inside the
// picture.
void Set(Image& img, int x, int yFromTop, Rgba c) {
    for (int i = 0; i < 4; ++i)
        img.rgba[(size_t(yFromTop) * size_t(img.width) + size_t(x)) * 4 + size_t(i)] = uint8_t(c[i]);
}

// The process id keeps test runs at the same time apart. Leftovers under the same name are deleted
// first, and the caller removes the folder when done.
std::string TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("dressup-render-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

TEST(ImageIOTest, ShrinkingAveragesAndGrowingBlends) {
    Image checker = SolidImage(8, 8, {0, 0, 0, 255});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x + y) % 2)
                Set(checker, x, y, {255, 255, 255, 255});
    // Each new pixel stands for a 4x4 block, half black and half white, so the average is 127.5.
    // Picking single pixels instead would give pure black or white.
    Image small = ResizeImage(checker, 2, 2);
    ASSERT_EQ(small.width, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_TRUE(Near(At(small, x, y), {128, 128, 128, 255}, 3)) << Show(At(small, x, y));

    Image ramp = SolidImage(2, 1, {0, 0, 0, 255});
    Set(ramp, 1, 0, {200, 100, 0, 255});
    // The two ends must keep their exact colors, and red may not fall from left to right in
    // between.
    Image wide = ResizeImage(ramp, 8, 1);
    EXPECT_EQ(At(wide, 0, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(At(wide, 7, 0), (Rgba{200, 100, 0, 255}));
    for (int x = 1; x < 8; ++x)
        EXPECT_GE(At(wide, x, 0)[0], At(wide, x - 1, 0)[0]);
    EXPECT_GT(At(wide, 4, 0)[0], 0);
    EXPECT_LT(At(wide, 3, 0)[0], 200);

    EXPECT_TRUE(ResizeImage(checker, 0, 4).Empty());
}

TEST(ImageIOTest, TransparentPixelsLeaveNoDarkFringe) {
    Image edge = SolidImage(2, 1, {0, 0, 0, 0});
    Set(edge, 0, 0, {255, 255, 255, 255});
    Image one = ResizeImage(edge, 1, 1);
    // Color has to be weighted by alpha. A plain average would mix in the black of the invisible
    // pixel and give grey 128, where white at half alpha is right.
    EXPECT_TRUE(Near(At(one, 0, 0), {255, 255, 255, 128}, 1)) << Show(At(one, 0, 0));
}

TEST(ImageIOTest, FillCutsTheMiddleInsteadOfStretching) {
    // Columns red, green, green, green, green, blue: the middle 2x2 is all green.
    Image strip = SolidImage(6, 2, {0, 255, 0, 255});
    for (int y = 0; y < 2; ++y) {
        Set(strip, 0, y, {255, 0, 0, 255});
        Set(strip, 5, y, {0, 0, 255, 255});
    }
    // The strip is three times as wide as the target shape, so columns 2 and 3 are kept at full
    // height. Squeezing all six columns into two would let red and blue in.
    Image square = ResizeToFill(strip, 2, 2);
    ASSERT_EQ(square.width, 2);
    ASSERT_EQ(square.height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(At(square, x, y), (Rgba{0, 255, 0, 255}));

    // The rectangle is clipped to the picture: columns 4 to 13 leave 4 and 5, and rows -3 to 6
    // leave 0 and 1. Pixel (1, 1) of the cut is thus from the blue column 5. A rectangle wholly
    // outside gives an empty picture.
    Image cut = CropImage(strip, 4, -3, 10, 10);
    EXPECT_EQ(cut.width, 2);
    EXPECT_EQ(cut.height, 2);
    EXPECT_EQ(At(cut, 1, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(CropImage(strip, 7, 0, 2, 2).Empty());
}

TEST(ImageIOTest, PngRoundTripsAndWriteFailuresAreReported) {
    std::string dir = TempDir("png");
    Image img = SolidImage(3, 2, {10, 20, 30, 255});
    // A partly transparent pixel, so that the byte comparison below also shows that color is not
    // altered by alpha on the way to disk and back.
    Set(img, 2, 1, {250, 0, 100, 60});
    std::string why;
    ASSERT_TRUE(SavePng(img, dir + "/a.png", &why)) << why;
    auto back = LoadImageFile(dir + "/a.png", &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->rgba, img.rgba);

    EXPECT_FALSE(SavePng(img, dir + "/no/such/folder/a.png", &why));
    EXPECT_NE(why.find("no/such/folder"), std::string::npos) << why;
    EXPECT_FALSE(SavePng(Image{}, dir + "/empty.png", &why));
    EXPECT_FALSE(LoadImageFile(Fixture("broken.png"), &why));
    std::filesystem::remove_all(dir);
}

// A full disk must never leave a picture that is reported as saved, nor spoil the one already there.
TEST(ImageIOTest, PngOnAFullDiskIsReportedAndLeavesNothingBehind) {
    testsupport::TempDir dir;
    Image big = SolidImage(300, 300, {10, 20, 30, 255});
    for (int i = 0; i < 300; ++i)
        Set(big, i, (i * 7) % 300,
            {uint8_t(i), 0, uint8_t(255 - i), 255}); // so that it does not compress away
    std::string why;
    // Small enough to be written, and saved before the limit starts, so that there is an older
    // picture to lose.
    ASSERT_TRUE(SavePng(SolidImage(2, 2, {1, 2, 3, 255}), dir.File("kept.png"), &why)) << why;
    const std::string kept = testsupport::ReadFile(dir.File("kept.png"));
    {
        // The block ends the limit before the folder and the old file are checked. Both a new name
        // and an existing one are tried, as overwriting must not harm the old content.
        testsupport::FileSizeLimit fullDisk(200);
        EXPECT_FALSE(SavePng(big, dir.File("new.png"), &why));
        EXPECT_NE(why.find(dir.File("new.png")), std::string::npos) << why;
        EXPECT_FALSE(SavePng(big, dir.File("kept.png"), &why));
    }
    EXPECT_EQ(dir.Names(""), std::vector<std::string>{"kept.png"}) << "no half-written or temporary file";
    EXPECT_EQ(testsupport::ReadFile(dir.File("kept.png")), kept);

    // A device in the picture's place is not a file: it is refused, not replaced.
    why.clear();
    // Linux's /dev/full fails each write with "no space left". The last check makes sure that the
    // device node itself was not swapped for a regular file.
    EXPECT_FALSE(SavePng(big, "/dev/full", &why));
    EXPECT_NE(why.find("/dev/full"), std::string::npos) << why;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(ImageCompareTest, CountsPixelsBeyondTheChannelTolerance) {
    Image base = SolidImage(100, 10, {100, 100, 100, 255});
    struct Case {
        const char* what;
        int changed; // pixels changed
        int by;      // how much in the red channel
        bool matches;
    };
    // The picture has 1000 pixels, and the comparison below allows a fraction of 0.002, so 2 may
    // differ by more than 8 and a third is too many. Both limits are inclusive: a difference of
    // exactly 8 does not count.
    const Case cases[] = {
        {"identical", 0, 0, true},
        {"everywhere, within the channel tolerance", 1000, 8, true},
        {"two pixels beyond it, within the fraction", 2, 40, true},
        {"three pixels beyond it, over the fraction", 3, 40, false},
    };
    for (const Case& c : cases) {
        Image other = base;
        for (int i = 0; i < c.changed; ++i)
            other.rgba[size_t(i) * 4] = uint8_t(100 + c.by);
        auto r = CompareImages(other, base, {8, 0.002});
        EXPECT_EQ(r.matches, c.matches) << c.what << ": " << r.message;
        // The largest difference is reported even when the pictures match.
        EXPECT_EQ(r.maxChannelDifference, c.by) << c.what;
    }
    auto sized = CompareImages(SolidImage(4, 4, {0, 0, 0, 255}), base);
    EXPECT_FALSE(sized.matches);
    EXPECT_NE(sized.message.find("size 4x4, expected 100x10"), std::string::npos) << sized.message;
}

TEST(ImageCompareTest, MismatchKeepsThePictureDrawnForALook) {
    std::string dir = TempDir("golden");
    Image red = SolidImage(4, 4, {255, 0, 0, 255});
    ASSERT_TRUE(SavePng(red, dir + "/ref.png"));
    // A match writes no file, so a picture in the output folder means a mismatch. On a mismatch
    // the "out" folder is created as needed and the message names the file.
    EXPECT_TRUE(ComparePng(red, dir + "/ref.png", {}, dir + "/out/actual.png").matches);
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/actual.png"));

    Image blue = SolidImage(4, 4, {0, 0, 255, 255});
    auto r = ComparePng(blue, dir + "/ref.png", {}, dir + "/out/actual.png");
    EXPECT_FALSE(r.matches);
    EXPECT_NE(r.message.find(dir + "/out/actual.png"), std::string::npos) << r.message;
    EXPECT_EQ(LoadImageFile(dir + "/out/actual.png")->rgba, blue.rgba);

    // A reference that does not exist counts as a mismatch, and the message tells how to create
    // one.
    auto missing = ComparePng(blue, dir + "/none.png");
    EXPECT_FALSE(missing.matches);
    EXPECT_NE(missing.message.find("DRESSUP_UPDATE_GOLDEN=1"), std::string::npos) << missing.message;
    std::filesystem::remove_all(dir);
}

} // namespace
