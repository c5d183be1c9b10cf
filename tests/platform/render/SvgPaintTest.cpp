/*
 * Checks the recolouring of marked SVG regions at three levels: the rewritten text, the drawn
 * pixels and the sprites that Resources hands out. The text tests compare whole documents, so a
 * change outside the marked colours fails them too. The pixel tests load painted.svg, paint it and
 * sample it at chosen sizes, with positions derived from a picture 40 units wide. The sprite tests
 * work on the process-wide state of Resources, which their fixture sets up and puts back, and they
 * compare pointers to tell a cached object from a new one.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>

#include "platform/render/RenderTestKit.h"
#include "platform/render/SvgPaint.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TextureLoader.h"
#include "platform/scene/Resources.h"

using namespace eng;
using namespace eng::test;

namespace {

// A text that does not parse is reported with its reason, but the test goes on with whatever Parse
// left in p, because gtest's ASSERT macros cannot be used in a function that returns a value.
Paint P(const std::string& text) {
    Paint p;
    std::string why;
    EXPECT_TRUE(Paint::Parse(text, p, why)) << text << ": " << why;
    return p;
}

std::string Svg(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">" + body + "</svg>";
}

// #ba739c, #ed93bf and #ffc0dd are #ff9ecb's outline, a darker band and a lighter one as the art
// shades them; the same shades of #8fd3ff are #7594bc, #88c2ed and #b6e2ff.
TEST(SvgPaintTest, MarkedElementsTakeThePaintInTheShadesTheyWereDrawnIn) {
    // The expected shades cannot be had by scaling channels alike. From #ff9ecb to its outline
    // #ba739c red falls to 186/255 = 0.73 but blue to 156/203 = 0.77, and from #8fd3ff to #7594bc
    // red falls to 0.82 and blue to 0.74. A change to the shading rule therefore means new
    // expected values here.
    struct Case {
        const char* what;
        std::string element;
        const char* paint;
        std::string painted; // "" when it stays as written
    };
    // In the darker and lighter cases #ff9ecb stands on two elements and the shade on one, and the
    // repeated colour is the one that must become the paint exactly. With two marks the order in
    // the class decides, not the order in the paint: the paint lists main first, yet the element
    // takes trim's #00ff00.
    const Case cases[] = {
        {"fill, and its outline darkened as drawn",
         R"(<path class="paint-main" fill="#ff9ecb" stroke="#ba739c" stroke-width="4"/>)", "main=#8fd3ff",
         R"(<path class="paint-main" fill="#8fd3ff" stroke="#7594bc" stroke-width="4"/>)"},
        {"the mark among other classes", R"(<rect class="shine paint-main big" fill="#ff9ecb"/>)",
         "main=#8fd3ff", R"(<rect class="shine paint-main big" fill="#8fd3ff"/>)"},
        {"a darker shade of the region's colour stays darker",
         R"(<rect class="paint-main" fill="#ff9ecb"/><rect class="paint-main" fill="#ff9ecb"/><rect class="paint-main" fill="#ed93bf"/>)",
         "main=#8fd3ff",
         R"(<rect class="paint-main" fill="#8fd3ff"/><rect class="paint-main" fill="#8fd3ff"/><rect class="paint-main" fill="#88c2ed"/>)"},
        {"a lighter one lighter",
         R"(<rect class="paint-main" fill="#ff9ecb"/><rect class="paint-main" fill="#ff9ecb"/><rect class="paint-main" fill="#ffc0dd"/>)",
         "main=#8fd3ff",
         R"(<rect class="paint-main" fill="#8fd3ff"/><rect class="paint-main" fill="#8fd3ff"/><rect class="paint-main" fill="#b6e2ff"/>)"},
        {"an outline of no shade of it is darkened as outlines are",
         R"(<path class="paint-main" fill="#ff9ecb" stroke="#000000"/>)", "main=#8fd3ff",
         R"(<path class="paint-main" fill="#8fd3ff" stroke="#7594bc"/>)"},
        {"a line without fill keeps none", R"(<path class="paint-main" fill="none" stroke="#ba739c"/>)",
         "main=#8fd3ff", R"(<path class="paint-main" fill="none" stroke="#7594bc"/>)"},
        {"colours in a style",
         R"(<path class="paint-main" style="fill:#ff9ecb; stroke:#ba739c;opacity:0.5"/>)", "main=#8fd3ff",
         R"(<path class="paint-main" style="fill:#8fd3ff; stroke:#7594bc;opacity:0.5"/>)"},
        {"a group whose children inherit its fill", R"(<g class="paint-main"><path d="M0 0"/></g>)",
         "main=#8fd3ff", R"(<g class="paint-main" fill="#8fd3ff"><path d="M0 0"/></g>)"},
        {"the first of two marks", R"(<rect class="paint-trim paint-main" fill="#ff9ecb"/>)",
         "main=#8fd3ff,trim=#00ff00", R"(<rect class="paint-trim paint-main" fill="#00ff00"/>)"},
        {"a region the paint does not name", R"(<rect class="paint-trim" fill="#ff9ecb"/>)", "main=#8fd3ff",
         ""},
        {"an unmarked element", R"(<rect class="shine" fill="#ff9ecb"/><rect fill="#ff9ecb"/>)",
         "main=#8fd3ff", ""},
        {"a class that only ends in the mark", R"(<rect class="nopaint-main" fill="#ff9ecb"/>)",
         "main=#8fd3ff", ""},
        {"a marked element in a comment", R"(<!-- <rect class="paint-main" fill="#ff9ecb"/> -->)",
         "main=#8fd3ff", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        PaintableSvg svg(Svg(c.element));
        // Cases with an empty expectation must come back exactly as they went in, down to spaces
        // and attribute order.
        EXPECT_EQ(svg.Painted(P(c.paint)), Svg(c.painted.empty() ? c.element : c.painted));
    }
}

TEST(SvgPaintTest, TheInkLayerInksThePatternsRegionsAndKeepsTheirOutlines) {
    const std::string body = R"(<rect class="paint-main" fill="#ff9ecb" stroke="#ba739c"/>)"
                             R"(<rect class="paint-trim" fill="#ffffff"/>)";
    PaintableSvg svg(Svg(body));
    // The ink replaces the fill, while the outline follows the base paint: #7594bc is the outline
    // shade of #8fd3ff, not of the ink #ffee00. The trim region is not named by this paint, so it
    // stays white.
    EXPECT_EQ(svg.Painted(P("main=#8fd3ff/dots=#ffee00"), PaintableSvg::Layer::Ink),
              Svg(R"(<rect class="paint-main" fill="#ffee00" stroke="#7594bc"/>)"
                  R"(<rect class="paint-trim" fill="#ffffff"/>)"));
    // A pattern alone lies over every marked region, outlines as authored.
    EXPECT_EQ(svg.Painted(P("/dots=#ffee00"), PaintableSvg::Layer::Ink),
              Svg(R"(<rect class="paint-main" fill="#ffee00" stroke="#ba739c"/>)"
                  R"(<rect class="paint-trim" fill="#ffee00"/>)"));
    // Without a layer argument a pattern that has no base colour changes nothing; its ink shows up
    // in the Ink layer.
    EXPECT_EQ(svg.Painted(P("/dots=#ffee00")), Svg(body));
}

TEST(SvgPaintTest, RegionsAreTheMarksOfElementsOnly) {
    // Main is marked on two elements but must be listed once, and trim counts though it is the
    // second class of its element. The comment, the mark with an empty name, the class that merely
    // contains a mark and the words in the text element must add nothing.
    std::string text =
        Svg(R"(<rect class="paint-main"/><g class="a paint-trim"><rect class="paint-main"/></g>)"
            R"(<!-- <rect class="paint-hidden"/> --><rect class="paint-"/><rect class="x-paint-y"/>)"
            R"(<text>class="paint-words"</text>)");
    EXPECT_EQ(SvgPaintRegions(text), (std::vector<std::string>{"main", "trim"}));
    EXPECT_TRUE(SvgPaintRegions(Svg(R"(<rect fill="#ff0000"/>)")).empty());
    // A tag that never ends: what came before it is still found.
    EXPECT_EQ(SvgPaintRegions(R"(<svg><rect class="paint-main"/><rect class="paint-trim)"),
              (std::vector<std::string>{"main"}));
}

// Takes x and y in the full drawn size and shifts them by the corner of kept, where the surface's
// first pixel lies. Rows are stepped by pitch, which SDL gives in bytes and which can exceed width
// times 4. There is no range check, so callers must pick points inside kept.
Rgba Pixel(const SdlTexture::Size& s, int x, int y) {
    x -= s.kept.x, y -= s.kept.y;
    const auto* p =
        static_cast<const uint8_t*>(s.surface->pixels) + size_t(y) * size_t(s.surface->pitch) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Returns null after a recorded failure when loading or painting fails, so callers need an ASSERT
// before they use the result. The check on base keeps a failed load from being dereferenced.
std::shared_ptr<SdlTexture> PaintedFixture(const std::string& paint) {
    std::string why;
    auto base = TextureLoader::LoadTexture(Fixture("painted.svg"), &why);
    EXPECT_TRUE(base) << why;
    auto t = base ? SdlTexture::Painted(*base, P(paint), &why) : nullptr;
    EXPECT_TRUE(t) << why;
    return t;
}

TEST(SvgPaintTest, APaintedPictureIsDrawnWithItsRegionsInThePaint) {
    auto t = PaintedFixture("main=#8fd3ff");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 40);
    // The width stays in picture units while the raster has 80 pixels a side, two to a unit. The
    // spots below are in raster pixels: the body at (20, 48) is the point (10, 24) of the picture.
    SdlTexture::Size* s = t->SizeFor(80, 80);
    ASSERT_TRUE(s);
    struct Spot {
        const char* what;
        int x, y;
        Rgba colour;
    };
    const Spot spots[] = {
        {"the body", 20, 48, {0x8f, 0xd3, 0xff, 255}},
        {"its outline", 8, 40, {0x75, 0x94, 0xbc, 255}},
        {"the hem, darker", 40, 60, {0x88, 0xc2, 0xed, 255}},
        {"the band, unmarked", 40, 4, {0x20, 0x30, 0x40, 255}},
        {"the spot drawn over the body", 40, 36, {255, 255, 255, 255}},
    };
    for (auto& spot : spots)
        EXPECT_TRUE(Near(Pixel(*s, spot.x, spot.y), spot.colour, 3))
            << spot.what << ": " << Show(Pixel(*s, spot.x, spot.y));
}

TEST(SvgPaintTest, APatternShowsBothColoursInItsRegionsOnlyAndTheSameAtEverySize) {
    // The loop variable is a std::string and not a const char pointer, so that the paint text can
    // be joined with + below.
    for (const std::string pattern : {"dots", "stripes", "stars", "hearts"}) {
        SCOPED_TRACE(pattern);
        auto t = PaintedFixture("main=#0000ff/" + pattern + "=#ffff00");
        ASSERT_TRUE(t);
        double share[2] = {0, 0};
        int sides[2] = {80, 200};
        for (int k = 0; k < 2; ++k) {
            int side = sides[k];
            SdlTexture::Size* s = t->SizeFor(side, side);
            ASSERT_TRUE(s);
            // The body's inside, away from its outline, the hem and the spot.
            int body = 0, inked = 0, based = 0;
            // The bounds are picture units scaled to the raster, rows 12 to 27 and columns 7 to
            // 33. At side 80 that is y from 24 to 53 and x from 14 to 65; at side 200, y from 60
            // to 134 and x from 35 to 164.
            for (int y = side * 12 / 40; y < side * 27 / 40; ++y)
                for (int x = side * 7 / 40; x < side * 33 / 40; ++x) {
                    // Leaves out a disc of radius 5 units about (20, 18), where the white spot
                    // covers the pattern; at side 80 that is 10 pixels about (40, 36).
                    int dx = x - side / 2, dy = y - side * 18 / 40;
                    if (dx * dx + dy * dy < (side * 5 / 40) * (side * 5 / 40))
                        continue;
                    Rgba c = Pixel(*s, x, y);
                    ++body;
                    // Near's result adds 0 or 1. Blended pixels on the edge of a shape may match
                    // neither colour, so inked and based need not add up to body.
                    inked += Near(c, {255, 255, 0, 255}, 8);
                    based += Near(c, {0, 0, 255, 255}, 8);
                }
            EXPECT_GT(inked, body / 25) << side;
            EXPECT_GT(based, body / 5) << side;
            // A share and not a count, because side 200 has 6.25 times the pixels of side 80 and
            // the two could not be compared otherwise.
            share[k] = double(inked) / body;
            EXPECT_TRUE(Near(Pixel(*s, side / 2, side * 2 / 40), {0x20, 0x30, 0x40, 255}, 2))
                << "the unmarked band at " << side;
            EXPECT_TRUE(Near(Pixel(*s, side / 2, side * 18 / 40), {255, 255, 255, 255}, 2))
                << "the spot over the body at " << side;
        }
        EXPECT_NEAR(share[0], share[1], 0.08) << "the pattern is laid in the picture's units";
    }
}

class PaintedSpritesTest : public ::testing::Test {
  protected:
    // The folder is changed before Clear, so that a test does not start with assets loaded from
    // the earlier folder. TearDown restores the saved folder but leaves the loader null, whatever
    // it was before.
    void SetUp() override {
        savedFolder = Resources::ContentFolder();
        Resources::SetContentFolder(TEST_FIXTURES_DIR);
        Resources::Clear();
        Resources::SetTextureLoader(TextureLoader::ForResources());
    }
    void TearDown() override {
        Resources::SetTextureLoader(nullptr);
        Resources::Clear();
        Resources::SetContentFolder(savedFolder);
    }
    std::string savedFolder;
};

TEST_F(PaintedSpritesTest, APaintIsCachedByPictureAndPaintAndTheAuthoredLookIsThePlainSprite) {
    auto plain = Resources::LoadSprite("render/painted.svg");
    ASSERT_TRUE(plain.Ok());
    // Equal pointers: an empty paint must give back the plain sprite itself and not a copy.
    EXPECT_EQ(Resources::LoadPaintedSprite("render/painted.svg", Paint{}).value, plain.value);
    auto blue = Resources::LoadPaintedSprite("render/painted.svg", P("main=#8fd3ff"));
    ASSERT_TRUE(blue.Ok());
    EXPECT_NE(blue.value, plain.value);
    EXPECT_EQ(blue.value->rect, plain.value->rect);
    // The hex digits differ in case alone, so the cache has to go by the parsed paint and not by
    // its text.
    EXPECT_EQ(Resources::LoadPaintedSprite("render/painted.svg", P("main=#8FD3FF")).value, blue.value);
    EXPECT_NE(Resources::LoadPaintedSprite("render/painted.svg", P("main=#8fd3ff/dots=#ffffff")).value,
              blue.value);
    // A picture given as pixels has nothing to paint; a missing one is an error as for LoadSprite.
    EXPECT_EQ(Resources::LoadPaintedSprite("render/arrow.png", P("main=#8fd3ff")).value,
              Resources::LoadSprite("render/arrow.png").value);
    auto missing = Resources::LoadPaintedSprite("render/nothing.svg", P("main=#8fd3ff"));
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.errors[0].message.find("does not exist"), std::string::npos);
    // Works on a copy, because the cached sprite is shared and a changed path would reach its
    // other users.
    auto gone = std::make_shared<Sprite>(*plain.value);
    gone->path = "render/nothing.svg";
    auto kept = Resources::PaintSprite(gone, P("main=#8fd3ff"));
    EXPECT_FALSE(kept.Ok());
    EXPECT_EQ(kept.value, gone) << "what cannot be painted shows as it is";

    // A sprite with settings of its own keeps them, painted.
    auto own = std::make_shared<Sprite>(*plain.value);
    own->pixelsPerUnit = 64;
    own->pivot = {0.5f, 0};
    auto painted = Resources::PaintSprite(own, P("main=#8fd3ff"));
    ASSERT_TRUE(painted.Ok());
    EXPECT_EQ(painted.value->pixelsPerUnit, 64);
    EXPECT_EQ(painted.value->pivot, (Vec2{0.5f, 0}));
    // The sprite is a new object with its own pivot and scale, but it shares the painted texture
    // with blue, so differing settings cost no second raster.
    EXPECT_EQ(painted.value->texture, blue.value->texture);
    EXPECT_EQ(Resources::PaintSprite(own, Paint{}).value, own);
}

TEST_F(PaintedSpritesTest, RecolouringTheSameItemAgainAndAgainKeepsMemoryFlat) {
    auto plain = Resources::LoadSprite("render/painted.svg");
    ASSERT_TRUE(plain.Ok());
    const TextureCache::Stats before = TextureCache::Current();
    SpriteRef shown;
    size_t most = 0;
    // Red takes the value of i, so the 200 rounds ask for 200 different paints and none can be
    // answered by an earlier round's.
    for (int i = 0; i < 200; ++i) {
        // Room for the hash sign, six digits and the closing zero. Each channel stays within 0 to
        // 255 and so takes two digits: round 1 gives #01fe07.
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", i, 255 - i, (i * 7) % 256);
        std::string text = std::string("main=") + colour + (i % 2 ? "/stars=#ffffff" : "");
        // As the game shows it: the new look replaces the old one on the layer, and is drawn.
        shown = Resources::LoadPaintedSprite("render/painted.svg", P(text)).value;
        ASSERT_TRUE(shown);
        ASSERT_TRUE(static_cast<SdlTexture*>(shown->texture.get())->SizeFor(120, 120));
        most = std::max(most, TextureCache::Current().textures);
    }
    // The one shown, the one replacing it, and the few kept spare.
    EXPECT_LE(most, before.textures + 2 + Resources::SPARE_PAINTS) << "paints nothing shows go";
    Resources::ReleaseUnusedAssets();
    const TextureCache::Stats after = TextureCache::Current();
    EXPECT_EQ(after.textures, before.textures + 1) << "only the paint on show stays";
    // The last round, 199, is odd and so carries stars, yet the growth is one raster of 120 x 120
    // pixels at 4 bytes, 57600 bytes: the pattern leaves no second raster behind.
    EXPECT_EQ(after.bytes, before.bytes + 120 * 120 * 4);
}

} // namespace
