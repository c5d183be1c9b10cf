#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/RenderTestKit.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TextureLoader.h"
#include "platform/scene/Resources.h"

using namespace eng;
using namespace eng::test;

namespace {

Rgba SurfacePixel(const SdlTexture& t, int x, int yFromTop) {
    Image img = t.ToImage();
    size_t at = (size_t(yFromTop) * size_t(img.width) + size_t(x)) * 4;
    return {img.rgba[at], img.rgba[at + 1], img.rgba[at + 2], img.rgba[at + 3]};
}

TEST(TextureLoaderTest, PngKeepsItsPixels) {
    std::string why;
    auto t = TextureLoader::LoadTexture(Fixture("arrow.png"), 3.f, &why);
    ASSERT_TRUE(t) << why;
    EXPECT_EQ(t->width, 32);
    EXPECT_EQ(t->height, 24);
    EXPECT_EQ(t->PixelWidth(), 32) << "a PNG ignores the drawing scale";
    EXPECT_EQ(t->path, Fixture("arrow.png"));
    EXPECT_EQ(SurfacePixel(*t, 5, 6), (Rgba{220, 30, 40, 255}));
    EXPECT_EQ(SurfacePixel(*t, 4, 16), (Rgba{30, 60, 220, 255}));
    EXPECT_EQ(SurfacePixel(*t, 15, 19), (Rgba{40, 200, 60, 128}));
    EXPECT_EQ(SurfacePixel(*t, 31, 0)[3], 0);
}

TEST(TextureLoaderTest, SvgIsDrawnAtTheScaleButKeepsItsOwnSize) {
    std::string why;
    auto plain = TextureLoader::LoadTexture(Fixture("flower.svg"), 1.f, &why);
    ASSERT_TRUE(plain) << why;
    auto sharp = TextureLoader::LoadTexture(Fixture("flower.svg"), 2.5f, &why);
    ASSERT_TRUE(sharp) << why;
    EXPECT_EQ(plain->width, 40);
    EXPECT_EQ(plain->height, 30);
    EXPECT_EQ(plain->PixelWidth(), 40);
    EXPECT_EQ(sharp->width, 40);
    EXPECT_EQ(sharp->height, 30);
    EXPECT_EQ(sharp->PixelWidth(), 100);
    EXPECT_EQ(sharp->PixelHeight(), 75);
    // The yellow heart of the flower sits at (14, 15) in the picture's own units.
    EXPECT_EQ(SurfacePixel(*plain, 14, 15), (Rgba{255, 210, 63, 255}));
    EXPECT_EQ(SurfacePixel(*sharp, 35, 37), (Rgba{255, 210, 63, 255}));
    EXPECT_EQ(SurfacePixel(*sharp, 2, 72)[3], 0);
}

TEST(TextureLoaderTest, SharesAPictureByPathAndScaleWhileItIsHeld) {
    auto a = TextureLoader::LoadTexture(Fixture("flower.svg"), 2.f);
    auto b = TextureLoader::LoadTexture(Fixture("flower.svg"), 2.f);
    auto other = TextureLoader::LoadTexture(Fixture("flower.svg"), 1.f);
    auto png1 = TextureLoader::LoadTexture(Fixture("arrow.png"), 1.f);
    auto png2 = TextureLoader::LoadTexture(Fixture("arrow.png"), 2.f);
    ASSERT_TRUE(a && other && png1);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    EXPECT_EQ(png1, png2);
    EXPECT_EQ(TextureLoader::CachedCount(), 3u);
    a.reset();
    b.reset();
    EXPECT_EQ(TextureLoader::CachedCount(), 2u) << "the cache does not keep pictures alive";
}

TEST(TextureLoaderTest, SaysWhyAPictureCannotBeRead) {
    struct Case {
        std::string path;
        float scale;
        std::string reason;
    };
    const Case cases[] = {
        {Fixture("missing.png"), 1, "not a readable PNG"},
        {Fixture("broken.png"), 1, "not a readable PNG"},
        {Fixture("missing.svg"), 1, "missing.svg"},
        {Fixture("flower.jpg"), 1, "unsupported picture format '.jpg'"},
        {Fixture("flower.svg"), 0, "above zero"},
        {Fixture("flower.svg"), -1, "above zero"},
        {Fixture("flower.svg"), 1000, "more than 8192"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(TextureLoader::LoadTexture(c.path, c.scale, &why)) << c.path;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
    }
}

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
    auto* t = dynamic_cast<SdlTexture*>(flower.value->texture.get());
    ASSERT_NE(t, nullptr);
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
    const TextureCache::Stats base = TextureCache::Current();
    SpriteRef shown = Resources::LoadSprite("render/flower.svg").value;
    ASSERT_TRUE(shown);
    ASSERT_TRUE(Resources::LoadSprite("render/arrow.png").Ok()); // then held by nothing but the cache
    const TextureCache::Stats loaded = TextureCache::Current();
    EXPECT_EQ(loaded.textures, base.textures + 2);
    EXPECT_GT(loaded.bytes, base.bytes);

    Resources::Released gone = Resources::ReleaseUnusedAssets();
    const TextureCache::Stats after = TextureCache::Current();
    EXPECT_EQ(gone.sprites, 1u);
    EXPECT_EQ(gone.textures, 1u);
    EXPECT_EQ(gone.bytes, loaded.bytes - after.bytes);
    EXPECT_EQ(after.textures, base.textures + 1) << "the shown flower stays";
    EXPECT_EQ(shown->texture->width, 40);

    Resources::Released nothing = Resources::ReleaseUnusedAssets();
    EXPECT_EQ(nothing.sprites + nothing.textures + nothing.bytes, 0u);

    // A later use loads the picture again.
    auto back = Resources::LoadSprite("render/arrow.png");
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.value->texture->width, 32);
    EXPECT_EQ(TextureCache::Current().textures, base.textures + 2);
}

} // namespace
