/*
 * Loads sprites through the static Resources calls and checks the sprite or the errors that come
 * back. A failed load gives a null value and one error, while a good one gives a sprite whose rect
 * spans its whole texture. Loaded sprites stay in a cache behind those calls, so loading, counting
 * and unloading within a test all act on the same state. An installed texture loader takes over
 * the decoding and with it decides the size.
 */
#include "platform/scene/Resources.h"

#include <gmock/gmock.h>

#include "platform/scene/SceneTestClasses.h"

namespace scenetest {
namespace {

using ::testing::HasSubstr;

class ResourcesTest : public ContentTest {};

TEST_F(ResourcesTest, SizesComeFromThePictureHeaderWithoutARenderer) {
    struct Case {
        std::string path;
        int width, height;
        std::string error; // empty: it loads
    } cases[] = {
        {"art/dot.png", 3, 2, ""},
        {"art/photo.jpg", 5, 4, ""}, // the frame header
        {"art/hair1.svg", 120, 80, ""},
        {"art/icon.svg", 64, 48, ""},  // viewBox only
        {"art/units.svg", 96, 96, ""}, // 1in and 72pt, at 96 pixels per inch
        {"art/./items/../dot.png", 3, 2, ""},
        {"art/none.svg", 0, 0, "sprite file 'art/none.svg' does not exist"},
        {"art/fake.png", 0, 0, "not a PNG file"},
        {"art/notes.txt", 0, 0, "unsupported picture format '.txt' (use .svg, .png or .jpg)"},
        {"../outside.png", 0, 0, "is not a path inside the content folder"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = Resources::LoadSprite(c.path);
        // The error text picks the branch: a case that should fail needs a non-empty one, and its
        // width and height are then ignored.
        if (!c.error.empty()) {
            ASSERT_EQ(r.errors.size(), 1u);
            EXPECT_THAT(r.errors[0].message, HasSubstr(c.error));
            EXPECT_EQ(r.value, nullptr);
            continue;
        }
        ASSERT_TRUE(r.Ok()) << FormatErrors(r.errors);
        EXPECT_EQ(r.value->texture->width, c.width);
        EXPECT_EQ(r.value->texture->height, c.height);
        EXPECT_EQ(r.value->rect, (Rect{0, 0, float(c.width), float(c.height)}));
        EXPECT_EQ(r.value->pivot, Vec2(0.5f, 0.5f));
        EXPECT_EQ(r.value->pixelsPerUnit, 100);
    }
}

TEST_F(ResourcesTest, SpritesAreSharedUntilOnlyTheCacheHoldsThem) {
    SpriteRef kept = Resources::LoadSprite("art/dot.png").value;
    SpriteRef dropped = Resources::LoadSprite("art/hair1.svg").value;
    // The path is normalised before the cache lookup: "art/items/../dot.png" becomes
    // "art/dot.png", so this returns the kept pointer and the count stays at 2.
    EXPECT_EQ(Resources::LoadSprite("art/items/../dot.png").value, kept);
    EXPECT_EQ(Resources::CachedSpriteCount(), 2u);

    dropped.reset();
    // kept still holds dot.png, so just hair1.svg goes: 2 cached minus 1 unloaded leaves 1.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1u);
    EXPECT_EQ(Resources::CachedSpriteCount(), 1u);
    EXPECT_EQ(Resources::LoadSprite("art/dot.png").value, kept);

    // A fresh load after unloading makes a new sprite; nothing dangles.
    SpriteRef again = Resources::LoadSprite("art/hair1.svg").value;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->texture->width, 120);
}

TEST_F(ResourcesTest, AnInstalledLoaderDecodesThePictures) {
    std::vector<std::string> asked;
    Resources::SetTextureLoader([&](const std::string& full) -> std::shared_ptr<Texture> {
        asked.push_back(full);
        if (full.ends_with("icon.svg"))
            return nullptr;
        auto t = std::make_shared<Texture>();
        t->width = 10;
        t->height = 20;
        return t;
    });
    auto ok = Resources::LoadSprite("art/dot.png");
    ASSERT_TRUE(ok.Ok());
    // The size is the loader's 10 by 20, not the 3 by 2 of the file's own header.
    EXPECT_EQ(ok.value->rect, (Rect{0, 0, 10, 20}));
    // This repeat is served from the cache, which is why asked ends with two paths and not three.
    Resources::LoadSprite("art/dot.png");
    auto failed = Resources::LoadSprite("art/icon.svg");
    ASSERT_EQ(failed.errors.size(), 1u);
    EXPECT_THAT(failed.errors[0].message, HasSubstr("could not be decoded"));
    EXPECT_EQ(asked, (std::vector<std::string>{Resources::FullPath("art/dot.png"),
                                               Resources::FullPath("art/icon.svg")}));
}

TEST_F(ResourcesTest, LoadAllTakesEveryPictureBelowAFolder) {
    auto items = Resources::LoadAll("art/items");
    ASSERT_TRUE(items.Ok()) << FormatErrors(items.errors);
    std::vector<std::string> paths;
    for (auto& s : items.value)
        paths.push_back(s->path);
    // The comparison is ordered, so the subfolder's picture must come after those directly in the
    // folder.
    EXPECT_EQ(paths, (std::vector<std::string>{"art/items/a.png", "art/items/b.svg", "art/items/sub/c.svg"}));

    // A broken picture is reported and the rest still load; other files are not pictures.
    auto all = Resources::LoadAll("art");
    ASSERT_EQ(all.errors.size(), 1u);
    EXPECT_EQ(all.errors[0].file, "art/fake.png");
    // Five pictures directly in art load (dot.png, photo.jpg, hair1.svg, icon.svg and units.svg)
    // and three below art/items, which makes 8.
    EXPECT_EQ(all.value.size(), 8u);

    auto missing = Resources::LoadAll("art/nothing");
    EXPECT_TRUE(missing.value.empty());
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_THAT(missing.errors[0].message, HasSubstr("does not exist"));
}

} // namespace
} // namespace scenetest
