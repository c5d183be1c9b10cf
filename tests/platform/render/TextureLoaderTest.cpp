/*
 * Checks the path from a picture file to a shared SdlTexture, first through TextureLoader and then
 * through Resources with that loader installed. A PNG brings its own pixels, while an SVG is only
 * measured on loading and gets pixels for each size asked of it. Pictures are shared by path for
 * as long as someone holds them, and failures come back as a null texture with a reason. The
 * Resources tests work on process-wide state, so their fixture puts the content folder back and
 * uninstalls the loader.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/render/RenderTestKit.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TextureLoader.h"
#include "platform/scene/Resources.h"

using namespace eng;
using namespace eng::test;

namespace {

// Reads through ToImage, whose rows are packed four bytes to a pixel from the top, so no pitch is
// needed. The caller must keep x and yFromTop inside the picture.
Rgba SurfacePixel(const SdlTexture& t, int x, int yFromTop) {
    Image img = t.ToImage();
    size_t at = (size_t(yFromTop) * size_t(img.width) + size_t(x)) * 4;
    return {img.rgba[at], img.rgba[at + 1], img.rgba[at + 2], img.rgba[at + 3]};
}

// Reads the size's surface directly, so rows are stepped by its pitch, which may be wider than the
// pixels. The surface must still be there: a size can lose it once a renderer has a copy.
Rgba SizePixel(const SdlTexture::Size& s, int x, int yFromTop) {
    const auto* p = static_cast<const uint8_t*>(s.surface->pixels) +
                    size_t(yFromTop) * size_t(s.surface->pitch) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(TextureLoaderTest, PngKeepsItsPixels) {
    std::string why;
    // The scale of 3 must have no effect on a PNG, whose width in pixels stays 32.
    auto t = TextureLoader::LoadTexture(Fixture("arrow.png"), 3.f, &why);
    ASSERT_TRUE(t) << why;
    EXPECT_EQ(t->width, 32);
    EXPECT_EQ(t->height, 24);
    EXPECT_EQ(t->PixelWidth(), 32) << "a PNG's own pixels are the sharpest it has";
    EXPECT_EQ(t->path, Fixture("arrow.png"));
    EXPECT_EQ(SurfacePixel(*t, 5, 6), (Rgba{220, 30, 40, 255}));
    EXPECT_EQ(SurfacePixel(*t, 4, 16), (Rgba{30, 60, 220, 255}));
    EXPECT_EQ(SurfacePixel(*t, 15, 19), (Rgba{40, 200, 60, 128}));
    EXPECT_EQ(SurfacePixel(*t, 31, 0)[3], 0);
}

TEST(TextureLoaderTest, SvgIsOnlyMeasuredThenDrawnAtEachSizeAsked) {
    std::string why;
    auto t = TextureLoader::LoadTexture(Fixture("flower.svg"), &why);
    ASSERT_TRUE(t) << why;
    EXPECT_EQ(t->width, 40);
    EXPECT_EQ(t->height, 30);
    EXPECT_EQ(t->SizeCount(), 0u) << "nothing decoded before a draw needs it";
    EXPECT_EQ(t->PixelBytes(), 0u);

    SdlTexture::Size* plain = t->SizeFor(40, 30);
    SdlTexture::Size* sharp = t->SizeFor(100, 75);
    // Both pointers are used only before the later SizeFor calls, which can drop a size and leave
    // its pointer dangling.
    ASSERT_TRUE(plain && sharp);
    EXPECT_EQ(t->SizeFor(101, 74), sharp) << "within a pixel is the same size";
    EXPECT_EQ(sharp->w, 100);
    EXPECT_EQ(sharp->h, 75);
    EXPECT_EQ(sharp->surface->format->format, SdlTexture::PixelFormat());
    EXPECT_FALSE(sharp->opaque);
    // The yellow heart of the flower sits at (14, 15) in the picture's own units.
    EXPECT_EQ(SizePixel(*plain, 14, 15), (Rgba{255, 210, 63, 255}));
    // The same spot at 2.5 times the size: 14 * 2.5 = 35 and 15 * 2.5 = 37.5, cut to 37.
    EXPECT_EQ(SizePixel(*sharp, 35, 37), (Rgba{255, 210, 63, 255}));
    EXPECT_EQ(SizePixel(*sharp, 2, 72)[3], 0);
    EXPECT_EQ(t->PixelBytes(), size_t(40 * 30 + 100 * 75) * 4);

    // A few sizes at most: the least recently drawn goes.
    t->SizeFor(60, 45, 5);
    t->SizeFor(80, 60, 6);
    // Four sizes were asked for and three remain. The 40x30 one has gone, as the byte count from
    // DropSizes shows, and PixelWidth reports the widest one left.
    EXPECT_EQ(t->SizeCount(), size_t(SdlTexture::MAX_SIZES));
    EXPECT_EQ(t->PixelWidth(), 100);
    EXPECT_EQ(t->DropSizes(), size_t(100 * 75 + 60 * 45 + 80 * 60) * 4);
    EXPECT_EQ(t->SizeCount(), 0u);
}

TEST(TextureLoaderTest, SharesAPictureByPathWhileItIsHeld) {
    auto a = TextureLoader::LoadTexture(Fixture("flower.svg"), 2.f);
    auto b = TextureLoader::LoadTexture(Fixture("flower.svg"), 2.f);
    auto other = TextureLoader::LoadTexture(Fixture("flower.svg"), 1.f);
    auto png = TextureLoader::LoadTexture(Fixture("arrow.png"));
    ASSERT_TRUE(a && other && png);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, other) << "one picture, drawn at two sizes";
    // Asking for the same path at scales 2 and 1 adds sizes of 80x60 and 40x30 to the one shared
    // texture.
    EXPECT_EQ(a->SizeCount(), 2u);
    EXPECT_EQ(TextureLoader::CachedCount(), 2u);
    // All three pointers hold the same texture, so it goes only with the last of them; the PNG is
    // still held and still counted.
    a.reset();
    b.reset();
    other.reset();
    EXPECT_EQ(TextureLoader::CachedCount(), 1u) << "the cache does not keep pictures alive";
}

TEST(TextureLoaderTest, SaysWhyAPictureCannotBeReadAndDecodesNoOversizedOne) {
    // A header that claims 5000x5000 pixels and no picture behind it: refused unread.
    std::string huge = (std::filesystem::temp_directory_path() / "dressup-huge.png").string();
    {
        const unsigned char header[] = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,
                                        0,    13,  'I',  'H',  'D',  'R',  0,    0,    0x13, 0x88,
                                        0,    0,   0x13, 0x88, 8,    6,    0,    0,    0};
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the loader opens it. Binary mode keeps the newline bytes in the header from
        // being translated on platforms that do so.
        std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
    }
    struct Case {
        std::string path;
        float scale; // 0: opened only
        std::string reason;
    };
    const Case cases[] = {
        {Fixture("missing.png"), 0, "not a readable PNG"},
        {Fixture("broken.png"), 0, "not a readable PNG"},
        {Fixture("missing.svg"), 0, "no such file"},
        {Fixture("missing.jpg"), 0, "not a readable JPG"},
        {Fixture("flower.gif"), 0, "unsupported picture format '.gif' (use .svg, .png or .jpg)"},
        {Fixture("flower.svg"), -1, "above zero"},
        {Fixture("flower.svg"), 1000, "40000x30000 pixels, more than 4096 a side"},
        {huge, 0, "5000x5000 pixels, more than 4096 a side; not decoded"},
    };
    for (const Case& c : cases) {
        std::string why;
        // A scale of 0 picks the overload without one, so the oversized PNG must be refused on
        // opening, before any size is asked for. The SVG is refused only for the scale: 1000 times
        // 40x30 is 40000x30000.
        auto t = c.scale == 0 ? TextureLoader::LoadTexture(c.path, &why)
                              : TextureLoader::LoadTexture(c.path, c.scale, &why);
        EXPECT_FALSE(t) << c.path;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
    }
    // The checks in the loop are EXPECTs, which do not end the test, so the temporary file is
    // removed even when one fails.
    std::filesystem::remove(huge);
}

// Saves the content folder and restores it afterwards, as Resources is static and later tests
// would see the change. Clearing on both sides keeps sprites loaded by one test from being handed
// to another.
class ResourcesLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedFolder = Resources::ContentFolder();
        Resources::SetContentFolder(TEST_FIXTURES_DIR);
        Resources::Clear();
    }
    void TearDown() override {
        Resources::SetTextureLoader(nullptr);
        Resources::Clear();
        Resources::SetContentFolder(savedFolder);
    }
    std::string savedFolder;
};

TEST_F(ResourcesLoaderTest, InstalledLoaderGivesSpritesDrawablePixels) {
    Resources::SetTextureLoader(TextureLoader::ForResources(2.f));
    auto flower = Resources::LoadSprite("render/flower.svg");
    ASSERT_TRUE(flower.Ok());
    // Resources hands out the base Texture; the cast succeeds only if the installed loader made
    // it, as a plain placeholder is no SdlTexture.
    auto* t = dynamic_cast<SdlTexture*>(flower.value->texture.get());
    ASSERT_NE(t, nullptr);
    // The loader's scale of 2 doubles the pixels made, 40 to 80, but must leave the sprite's rect
    // alone, or the sprite would change size in the world.
    EXPECT_EQ(t->PixelWidth(), 80);
    EXPECT_EQ(flower.value->rect, (Rect{0, 0, 40, 30})) << "sprites keep the picture's own size";

    LogCapture log;
    auto broken = Resources::LoadSprite("render/broken.png");
    EXPECT_FALSE(broken.Ok());
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("broken.png"), std::string::npos);
    EXPECT_NE(log.Warnings()[0].find("not a readable PNG"), std::string::npos);
}

TEST_F(ResourcesLoaderTest, ReleasingUnusedAssetsFreesWhatNothingHoldsAndSaysHowMuch) {
    Resources::SetTextureLoader(TextureLoader::ForResources(1.f));
    // The cache is shared by the whole process, so the counts below are compared with this
    // starting point rather than with zero.
    const TextureCache::Stats base = TextureCache::Current();
    SpriteRef shown = Resources::LoadSprite("render/flower.svg").value;
    ASSERT_TRUE(shown);
    // The returned sprite is a temporary that dies with this statement, leaving the arrow unused,
    // while `shown` keeps the flower in use.
    ASSERT_TRUE(Resources::LoadSprite("render/arrow.png").Ok()); // then held by nothing but the cache
    const TextureCache::Stats loaded = TextureCache::Current();
    EXPECT_EQ(loaded.textures, base.textures + 2);
    EXPECT_GT(loaded.bytes, base.bytes);

    Resources::Released gone = Resources::ReleaseUnusedAssets();
    const TextureCache::Stats after = TextureCache::Current();
    EXPECT_EQ(gone.sprites, 1u);
    EXPECT_EQ(gone.textures, 1u);
    // The bytes reported must equal the drop in the cache's own total, so the two ways of counting
    // have to agree.
    EXPECT_EQ(gone.bytes, loaded.bytes - after.bytes);
    EXPECT_EQ(after.textures, base.textures + 1) << "the shown flower stays";
    EXPECT_EQ(shown->texture->width, 40);

    // A second release straight after finds nothing more to free, so one pass is enough to let go
    // of both the sprite and its texture.
    Resources::Released nothing = Resources::ReleaseUnusedAssets();
    EXPECT_EQ(nothing.sprites + nothing.textures + nothing.bytes, 0u);

    // A later use loads the picture again.
    auto back = Resources::LoadSprite("render/arrow.png");
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.value->texture->width, 32);
    EXPECT_EQ(TextureCache::Current().textures, base.textures + 2);
}

} // namespace
