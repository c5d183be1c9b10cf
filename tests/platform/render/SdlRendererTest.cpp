#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/RenderTestKit.h"
#include "platform/render/SdlRenderer.h"
#include "platform/render/SdlTexture.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TextureLoader.h"
#include "support/TestSupport.h"
#include "support/XServer.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

using namespace eng;
using namespace eng::test;

namespace {

const Rgba BLUE{0, 0, 255, 255};
const Rgba RED{255, 0, 0, 255};

std::unique_ptr<SdlRenderer> Make(int w, int h) {
    std::string why;
    auto r = SdlRenderer::Create(w, h, nullptr, &why);
    EXPECT_TRUE(r) << why;
    return r;
}

void Fill(Renderer& r, Color c) {
    const Vec2 all[4] = {
        {0, 0}, {float(r.Width()), 0}, {float(r.Width()), float(r.Height())}, {0, float(r.Height())}};
    r.DrawQuad(nullptr, {0, 0, 1, 1}, all, c);
}

void Blit(Renderer& r, const Texture* t, float x, float y, float w, float h, Color c = Color::White()) {
    const Vec2 at[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    r.DrawQuad(t, {0, 0, 1, 1}, at, c);
}

// Four distinct pixels per row, three rows: any flip or offset shows.
Image Pattern() {
    Image img = SolidImage(4, 3, {0, 0, 0, 255});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &img.rgba[size_t(y * 4 + x) * 4];
            p[0] = uint8_t(60 * x + 20);
            p[1] = uint8_t(100 * y + 10);
            p[2] = uint8_t(200 - 40 * x);
        }
    return img;
}

TEST(SdlRendererTest, DrawsWithTheOriginAtTheBottomLeftAndBlendsByAlpha) {
    auto r = Make(8, 6);
    r->BeginFrame({0, 0, 1, 0.2f}); // the frame stays opaque whatever the clear alpha
    Blit(*r, nullptr, 0, 0, 2, 1, {1, 0, 0, 1});
    Blit(*r, nullptr, 6, 5, 2, 1, {1, 0, 0, 0.5f});
    Image img = r->ReadPixels();
    ASSERT_EQ(img.width, 8);
    ASSERT_EQ(img.height, 6);
    EXPECT_EQ(PixelAt(img, 0, 0), RED);
    EXPECT_EQ(PixelAt(img, 1, 0), RED);
    EXPECT_EQ(PixelAt(img, 2, 0), BLUE);
    EXPECT_EQ(PixelAt(img, 0, 1), BLUE);
    // The last rows of the picture are the bottom of the screen.
    EXPECT_EQ((Rgba{img.rgba[(5 * 8) * 4], img.rgba[(5 * 8) * 4 + 1], img.rgba[(5 * 8) * 4 + 2], 255}), RED);
    Rgba blended = PixelAt(img, 7, 5);
    EXPECT_TRUE(Near(blended, {128, 0, 127, 255}, 2)) << Show(blended);
}

TEST(SdlRendererTest, TextureAtItsOwnSizeGivesBackItsPixelsAndTintMultiplies) {
    auto r = Make(10, 8);
    Image src = Pattern();
    auto t = r->CreateTexture(src);
    ASSERT_EQ(t->width, 4);
    ASSERT_EQ(t->height, 3);
    r->BeginFrame({0, 0, 0, 1});
    Blit(*r, t.get(), 1, 2, 4, 3);
    Blit(*r, t.get(), 6, 2, 4, 3, {1, 0.5f, 0, 1});
    Image img = r->ReadPixels();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = &src.rgba[size_t(y * 4 + x) * 4];
            Rgba want{p[0], p[1], p[2], 255};
            // Row 0 of the picture is its top, which lands highest on screen.
            EXPECT_EQ(PixelAt(img, 1 + x, 4 - y), want) << "x=" << x << " y=" << y;
            Rgba tinted = PixelAt(img, 6 + x, 4 - y);
            EXPECT_TRUE(Near(tinted, {p[0], p[1] / 2, 0, 255}, 1)) << Show(tinted);
        }
}

TEST(SdlRendererTest, TrianglesReachEveryTexel) {
    // A trapezoid is no rectangle, so it goes through SDL's triangles, which on their
    // own never sample a picture's last column or row.
    auto r = Make(20, 10);
    Image pair = SolidImage(2, 2, {255, 0, 0, 255});
    for (int y = 0; y < 2; ++y)
        pair.rgba[size_t(y * 2 + 1) * 4] = 0, pair.rgba[size_t(y * 2 + 1) * 4 + 1] = 255;
    pair.rgba[0] = 0, pair.rgba[2] = 255; // top left blue
    auto t = r->CreateTexture(pair);
    r->BeginFrame({0, 0, 0, 1});
    const Vec2 trapezoid[4] = {{0, 0}, {20, 0}, {16, 10}, {4, 10}};
    r->DrawQuad(t.get(), {0, 0, 1, 1}, trapezoid, Color::White());
    Image img = r->ReadPixels();
    EXPECT_EQ(PixelAt(img, 3, 1), RED);
    EXPECT_EQ(PixelAt(img, 16, 1), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(img, 7, 8), BLUE);
    EXPECT_EQ(PixelAt(img, 13, 8), (Rgba{0, 255, 0, 255}));
}

TEST(SdlRendererTest, ClipHoldsUntilClearedOrTheNextFrame) {
    auto r = Make(6, 4);
    r->BeginFrame({0, 0, 1, 1});
    r->SetClip({1, 0, 2, 2}); // columns 1-2, the two bottom rows
    Fill(*r, {1, 0, 0, 1});
    Image clipped = r->ReadPixels();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(PixelAt(clipped, x, y), (x >= 1 && x <= 2 && y <= 1) ? RED : BLUE) << x << "," << y;

    r->SetClip({2, 2, 0.2f, 0.2f}); // rounds away to nothing: nothing drawn, not everything
    Fill(*r, {0, 1, 0, 1});
    EXPECT_EQ(PixelAt(r->ReadPixels(), 5, 3), BLUE);

    r->SetClip({});
    Fill(*r, {1, 0, 0, 1});
    EXPECT_EQ(PixelAt(r->ReadPixels(), 5, 3), RED);

    r->SetClip({0, 0, 1, 1});
    r->BeginFrame({0, 0, 1, 1});
    Fill(*r, {1, 0, 0, 1});
    EXPECT_EQ(PixelAt(r->ReadPixels(), 5, 3), RED) << "a new frame starts without a clip";
}

TEST(SdlRendererTest, TexturesOutliveResizesAndRenderers) {
    auto first = Make(4, 4);
    auto texture = first->CreateTexture(SolidImage(2, 2, {255, 0, 0, 255}));
    first->BeginFrame({0, 0, 1, 1});
    Blit(*first, texture.get(), 0, 0, 2, 2);
    auto* own = static_cast<SdlTexture*>(texture.get());
    EXPECT_EQ(own->RendererTextureCount(), 1u);

    // A resize replaces SDL's renderer and with it every texture SDL made for it.
    first->Resize(6, 5);
    EXPECT_EQ(first->Width(), 6);
    EXPECT_EQ(first->Height(), 5);
    first->BeginFrame({0, 0, 1, 1});
    Blit(*first, texture.get(), 4, 3, 2, 2);
    Image after = first->ReadPixels();
    EXPECT_EQ(after.width, 6);
    EXPECT_EQ(PixelAt(after, 5, 4), RED);
    EXPECT_EQ(PixelAt(after, 0, 0), BLUE);

    auto second = Make(4, 4);
    second->BeginFrame({0, 0, 1, 1});
    Blit(*second, texture.get(), 0, 0, 2, 2);
    first.reset();
    second->BeginFrame({0, 0, 1, 1});
    Blit(*second, texture.get(), 2, 2, 2, 2);
    EXPECT_EQ(PixelAt(second->ReadPixels(), 3, 3), RED);
    texture.reset(); // frees its texture of the live renderer only
    second.reset();
}

TEST(SdlRendererTest, RefusesBadTrianglesAndPicturesWithoutPixels) {
    auto r = Make(4, 4);
    LogCapture log;
    r->BeginFrame({0, 0, 1, 1});
    std::vector<Vertex> v = {
        {{0, 0}, Color::White(), {}}, {{4, 0}, Color::White(), {}}, {{4, 4}, Color::White(), {}}};
    r->DrawTriangles(nullptr, v, {0, 1});
    r->DrawTriangles(nullptr, v, {0, 1, 3});
    EXPECT_EQ(log.Errors().size(), 2u);

    Texture placeholder; // what Resources makes when no loader is installed
    placeholder.width = placeholder.height = 4;
    placeholder.path = "art/doll.svg";
    r->DrawTriangles(&placeholder, v, {0, 1, 2});
    r->DrawTriangles(&placeholder, v, {0, 1, 2});
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("art/doll.svg"), std::string::npos);
    EXPECT_EQ(PixelAt(r->ReadPixels(), 3, 0), BLUE);
    EXPECT_EQ(r->FrameStats().drawCalls, 0);
}

TEST(SdlRendererTest, ShrunkPictureIsSmoothedRatherThanSparkling) {
    Image checker = SolidImage(64, 64, {0, 0, 0, 255});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x + y) % 2)
                std::fill_n(&checker.rgba[size_t(y * 64 + x) * 4], 3, uint8_t(255));
    auto r = Make(8, 8);
    auto t = r->CreateTexture(checker);
    r->BeginFrame({1, 0, 0, 1});
    Blit(*r, t.get(), 0, 0, 8, 8);
    Image img = r->ReadPixels();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Rgba p = PixelAt(img, x, y);
            EXPECT_TRUE(Near(p, {128, 128, 128, 255}, 12)) << x << "," << y << " " << Show(p);
        }
}

TEST(SdlRendererTest, VectorPicturesAreDrawnFromPixelsMadeAtTheSizeShown) {
    auto r = Make(200, 150);
    std::string why;
    auto flower = TextureLoader::LoadTexture(Fixture("flower.svg"), &why); // 40x30 of its own
    ASSERT_TRUE(flower) << why;
    auto frame = [&](float w, float h) {
        r->BeginFrame({0, 0, 1, 1});
        Blit(*r, flower.get(), 10, 10, w, h);
        return r->ReadPixels();
    };

    // The first draw makes that size, and the copy is a plain one.
    Image big = frame(120, 90);
    EXPECT_EQ(flower->SizeCount(), 1u);
    EXPECT_EQ(flower->PixelWidth(), 120);
    EXPECT_EQ(r->FrameStats().scaledCopies, 0);
    EXPECT_FALSE(r->WantsAnotherFrame());
    // The heart of the flower, (14, 15) of 40x30 from the top left, is sharp yellow.
    EXPECT_EQ(PixelAt(big, 10 + 14 * 3 + 1, 10 + 90 - 15 * 3 - 1), (Rgba{255, 210, 63, 255}));

    // A camera gliding asks a new size every frame: a near size stands in, and only the
    // size it stops at is made, a few frames later.
    for (float w : {124.f, 128.f, 132.f}) {
        frame(w, w * 0.75f);
        EXPECT_EQ(r->FrameStats().scaledCopies, 1) << w;
        EXPECT_TRUE(r->WantsAnotherFrame()) << w;
    }
    EXPECT_EQ(flower->SizeCount(), 1u);
    for (int i = 1; i < SdlTexture::SETTLE; ++i)
        frame(132, 99);
    EXPECT_EQ(r->FrameStats().scaledCopies, 0);
    EXPECT_EQ(flower->SizeCount(), 2u);
    EXPECT_EQ(flower->PixelWidth(), 132);

    // Far from any size made: made at once rather than shown blurred.
    frame(40, 30);
    EXPECT_EQ(r->FrameStats().scaledCopies, 0);
    EXPECT_EQ(flower->SizeCount(), 3u);

    // Shown stretched (a panel's frame drawn wider): made at that size too, and copied as is.
    frame(80, 30);
    EXPECT_EQ(r->FrameStats().scaledCopies, 0);
    EXPECT_EQ(r->FrameStats().stretchedCopies, 0);
    EXPECT_EQ(flower->PixelWidth(), 132);
    SdlTexture::Size* wide = flower->NearestMade(80, 30);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->w, 80);
    EXPECT_EQ(wide->h, 30);
}

// The whole picture at w x h as the vector loader draws it, every pixel kept.
Image WholeAt(const std::string& svg, int w, int h) {
    auto t = SdlTexture::FromSvgFile(svg, 40, 30);
    std::string why;
    EXPECT_TRUE(t->SizeFor(w, h, 0, &why)) << why;
    return t->ToImage();
}

// How many pixels of two frames differ by more than `tolerance` in a channel.
int Differing(const Image& a, const Image& b, int tolerance = 2) {
    int n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (size_t c = 0; c < 4; ++c)
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
                ++n;
                break;
            }
    return n;
}

TEST(SdlRendererTest, ClearBordersAreNotKeptAndEveryRectangleDrawnShowsTheSame) {
    // A doll's layers each lie on a canvas the doll's size, mostly clear: only what is
    // painted is kept, and a draw cut to it, upright or turned (a doll in a pose), must
    // show what the whole would have.
    struct Case {
        const char* name;
        Vec2 at[4]; // bottom left, bottom right, top right, top left
        Rect uv;
        Color tint;
        bool turned = false;
    };
    const Case cases[] = {
        {"plain", {{10, 10}, {130, 10}, {130, 100}, {10, 100}}, {0, 0, 1, 1}, Color::White()},
        {"mirrored", {{130, 10}, {10, 10}, {10, 100}, {130, 100}}, {0, 0, 1, 1}, Color::White()},
        {"upside down", {{10, 100}, {130, 100}, {130, 10}, {10, 10}}, {0, 0, 1, 1}, Color::White()},
        {"partly off the screen", {{-50, -30}, {70, -30}, {70, 60}, {-50, 60}}, {0, 0, 1, 1}, Color::White()},
        {"left half of the picture",
         {{10, 10}, {70, 10}, {70, 100}, {10, 100}},
         {0, 0, 0.5f, 1},
         Color::White()},
        {"tinted", {{10, 10}, {130, 10}, {130, 100}, {10, 100}}, {0, 0, 1, 1}, {1, 0.5f, 0.5f, 0.5f}},
        // A doll turning in a pose: a third of a right angle, then mirrored too.
        {"turned",
         {{60, 5}, {163.923f, 65}, {118.923f, 142.942f}, {15, 82.942f}},
         {0, 0, 1, 1},
         Color::White(),
         true},
        {"turned and mirrored",
         {{163.923f, 65}, {60, 5}, {15, 82.942f}, {118.923f, 142.942f}},
         {0, 0, 1, 1},
         Color::White(),
         true},
        {"turned, partly off the screen",
         {{-40, -20}, {63.923f, 40}, {18.923f, 117.942f}, {-85, 57.942f}},
         {0, 0, 1, 1},
         Color::White(),
         true},
        {"turned and tinted",
         {{60, 5}, {163.923f, 65}, {118.923f, 142.942f}, {15, 82.942f}},
         {0, 0, 1, 1},
         {1, 0.5f, 0.5f, 0.5f},
         true},
    };
    auto r = Make(200, 150);
    auto reference =
        SdlTexture::FromImage(WholeAt(Fixture("flower.svg"), 120, 90)); // drawn as its own pixels
    for (const Case& c : cases) {
        auto flower = SdlTexture::FromSvgFile(Fixture("flower.svg"), 40, 30);
        auto frame = [&](const Texture* t) {
            r->BeginFrame({0.2f, 0.3f, 0.4f, 1});
            r->DrawQuad(t, c.uv, c.at, c.tint);
            return r->ReadPixels();
        };
        // A turned picture cut to its box is drawn as triangles: the whole is drawn so too,
        // as a fan about its middle, which is no rectangle.
        auto fan = [&](const Texture* t) {
            const Vec2 uv[4] = {{c.uv.x, c.uv.y + c.uv.height},
                                {c.uv.x + c.uv.width, c.uv.y + c.uv.height},
                                {c.uv.x + c.uv.width, c.uv.y},
                                {c.uv.x, c.uv.y}};
            std::vector<Vertex> v;
            for (int i = 0; i < 4; ++i)
                v.push_back({c.at[i], c.tint, uv[i]});
            v.push_back({{(c.at[0].x + c.at[2].x) / 2, (c.at[0].y + c.at[2].y) / 2},
                         c.tint,
                         {c.uv.x + c.uv.width / 2, c.uv.y + c.uv.height / 2}});
            r->BeginFrame({0.2f, 0.3f, 0.4f, 1});
            r->DrawTriangles(t, v, {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4});
            return r->ReadPixels();
        };
        Image expected = c.turned ? fan(reference.get()) : frame(reference.get());
        Image shown = frame(flower.get());
        if (c.turned) {
            // Picked texel by texel along a slant, an edge may take its neighbour here and there.
            EXPECT_LE(Differing(shown, expected, 64), 120 * 90 / 50) << c.name;
            EXPECT_GT(r->FrameStats().triangleDraws, 0) << c.name;
        } else {
            EXPECT_EQ(Differing(shown, expected, 0), 0) << c.name;
        }
        SdlTexture::Size* size = flower->NearestMade(120, 90);
        ASSERT_TRUE(size) << c.name;
        EXPECT_EQ(size->shows, (SdlTexture::Box{0, 0, 120, 90})) << c.name;
        EXPECT_LT(size_t(size->kept.w) * size_t(size->kept.h), size_t(120 * 90) * 9 / 10) << c.name;
    }

    // One column of the picture stretched over a rectangle cannot be cut either.
    {
        auto flower = SdlTexture::FromSvgFile(Fixture("flower.svg"), 40, 30);
        auto own = SdlTexture::FromImage(WholeAt(Fixture("flower.svg"), 40, 30));
        const Vec2 at[4] = {{10, 10}, {130, 10}, {130, 100}, {10, 100}};
        auto frame = [&](const Texture* t) {
            r->BeginFrame({0.2f, 0.3f, 0.4f, 1});
            r->DrawQuad(t, {0.35f, 0, 0, 1}, at, Color::White());
            return r->ReadPixels();
        };
        Image expected = frame(own.get());
        EXPECT_EQ(Differing(frame(flower.get()), expected, 0), 0);
        ASSERT_EQ(flower->SizeCount(), 1u);
        EXPECT_TRUE(flower->NearestMade(40, 30)->Whole());
    }

    // A shape of triangles cannot be cut to a rectangle: it gets every pixel.
    auto flower = SdlTexture::FromSvgFile(Fixture("flower.svg"), 40, 30);
    std::vector<Vertex> shape{{{10, 10}, Color::White(), {0, 1}},
                              {{130, 10}, Color::White(), {1, 1}},
                              {{70, 100}, Color::White(), {0.5f, 0}}};
    r->BeginFrame({0, 0, 0, 1});
    r->DrawTriangles(flower.get(), shape, {0, 1, 2});
    SdlTexture::Size* whole = flower->NearestMade(120, 90);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->Whole());
}

TEST(SdlRendererTest, APictureZoomedFarPastTheScreenIsMadeOnlyAroundWhatShows) {
    // A camera framing a face shows the background at several screens a side: made
    // whole, one picture would take more memory than a whole screen of others.
    auto r = Make(200, 150);
    const int W = 1600, H = 1200; // 40 times the flower's own size
    auto reference = SdlTexture::FromImage(WholeAt(Fixture("flower.svg"), W, H));
    auto flower = SdlTexture::FromSvgFile(Fixture("flower.svg"), 40, 30);
    auto frame = [&](const Texture* t, float x, float y) {
        r->BeginFrame({0.2f, 0.3f, 0.4f, 1});
        Blit(*r, t, x, y, W, H);
        Image img = r->ReadPixels();
        r->EndFrame();
        return img;
    };
    // The heart of the flower, (14, 15) of 40x30 from the top left, at the screen's centre.
    float x = 100 - 14 * 40, y = 75 - (H - 15 * 40);
    Image shown = frame(flower.get(), x, y);
    EXPECT_EQ(PixelAt(shown, 100, 75), (Rgba{255, 210, 63, 255}));
    EXPECT_LE(Differing(shown, frame(reference.get(), x, y)), 0);
    ASSERT_EQ(flower->SizeCount(), 1u);
    SdlTexture::Size* made = flower->NearestMade(W, H);
    ASSERT_TRUE(made);
    SdlTexture::Size copy = *made;
    SdlTexture::Size* part = &copy;
    EXPECT_EQ(part->w, W);
    // The screen and a margin each way, on the grid.
    const int most = (200 + 2 * SdlTexture::PART_MARGIN + 2 * SdlTexture::PART_GRID) *
                     (150 + 2 * SdlTexture::PART_MARGIN + 2 * SdlTexture::PART_GRID);
    EXPECT_LE(part->shows.w * part->shows.h, most);
    EXPECT_LE(SdlTexture::BytesOf(*part), size_t(most) * 4);

    // A camera moving a little is served by the same part; moving further makes another.
    Image near = frame(flower.get(), x + 40, y - 30);
    EXPECT_EQ(flower->SizeCount(), 1u);
    EXPECT_EQ(r->FrameStats().scaledCopies, 0);
    EXPECT_EQ(Differing(near, frame(reference.get(), x + 40, y - 30)), 0);
    Image far = frame(flower.get(), x + 500, y + 300);
    EXPECT_EQ(flower->SizeCount(), 1u) << "the part for where the camera was goes";
    EXPECT_NE(flower->NearestMade(W, H)->shows, part->shows);
    EXPECT_EQ(Differing(far, frame(reference.get(), x + 500, y + 300)), 0);

    // Zoomed out again, the picture fits on screen and is made whole.
    r->BeginFrame({0, 0, 0, 1});
    Blit(*r, flower.get(), 20, 20, 160, 120);
    SdlTexture::Size* whole = flower->NearestMade(160, 120);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->shows, (SdlTexture::Box{0, 0, 160, 120}));
}

TEST(SdlRendererTest, SizesMadeForDrawingStayWithinTheCacheBudget) {
    // A camera that pans and zooms shows pictures at ever new sizes; each picture keeps a
    // few, but across pictures the cache must stay within its budget.
    auto r = Make(250, 200);
    std::vector<std::shared_ptr<SdlTexture>> flowers;
    for (int i = 0; i < 4; ++i)
        flowers.push_back(SdlTexture::FromSvgFile(Fixture("flower.svg"), 40, 30));
    const size_t others = TextureCache::MadeBytes();
    const size_t budget = others + (size_t(1) << 20);
    r->SetTextureBudget(budget);
    size_t most = 0;
    for (int zoom = 0; zoom < 24; ++zoom) {
        // Held for a few frames, as a camera that stops there, so that size is made.
        float w = 60.f + float(zoom) * 5.f, h = w * 0.75f;
        Image shown;
        for (int i = 0; i < SdlTexture::SETTLE; ++i) {
            r->BeginFrame({0, 0, 1, 1});
            for (size_t f = 0; f < flowers.size(); ++f)
                Blit(*r, flowers[f].get(), float(f) * 10, float(f) * 10, w, h);
            shown = r->ReadPixels();
            r->EndFrame();
            most = std::max(most, TextureCache::MadeBytes());
        }
        // Every flower of this frame kept the size it was drawn at, so it draws as before.
        for (auto& f : flowers) {
            SdlTexture::Size* s = f->NearestMade(int(w), int(h));
            ASSERT_TRUE(s) << zoom;
            EXPECT_LE(std::abs(s->w - int(w)), 1) << zoom;
        }
        // The heart of the last flower, (14, 15) of 40x30 from the top left, is yellow.
        float sx = w / 40.f, at = float(flowers.size() - 1) * 10;
        EXPECT_EQ(PixelAt(shown, int(at + 14.5f * sx), int(at + h - 15.5f * sx)), (Rgba{255, 210, 63, 255}))
            << zoom;
    }
    EXPECT_LE(most, budget);
    // Sizes freed for the budget are made again when drawn.
    r->BeginFrame({0, 0, 1, 1});
    Blit(*r, flowers[0].get(), 0, 0, 96, 72);
    r->EndFrame();
    EXPECT_TRUE(flowers[0]->NearestMade(96, 72));
    EXPECT_EQ(flowers[0]->NearestMade(96, 72)->w, 96);
}

TEST(SdlRendererTest, AStandInReachingPastTheFrameIsCutToItAndShowsTheSame) {
    // SDL would first scale such a copy whole into a picture of its own (for a zoomed
    // background, tens of megabytes); cut to the frame, it must show what the whole would.
    std::string why;
    auto flower = TextureLoader::LoadTexture(Fixture("flower.svg"), &why); // 40x30 of its own
    ASSERT_TRUE(flower) << why;
    auto small = Make(100, 80), big = Make(300, 300);
    auto frame = [&](SdlRenderer& r, float x, float y, float w, float h) {
        r.BeginFrame({0, 0, 1, 1});
        Blit(r, flower.get(), x, y, w, h);
        EXPECT_EQ(r.FrameStats().scaledCopies, w == 120 ? 0 : 1) << "a stand-in";
        return r.ReadPixels();
    };
    frame(*big, 0, 0, 120, 90); // the size made
    Image whole = frame(*big, 100, 100, 126, 94.5f);
    Image cut = frame(*small, -30, -20, 126, 94.5f); // past the left and bottom edges
    int differ = 0, edge = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            if (!Near(PixelAt(cut, x, y), PixelAt(whole, x + 130, y + 120), 40)) {
                ++differ;
                edge += x == 0 || y == 0;
            }
    EXPECT_LE(differ, 100 * 80 / 50) << "within a pixel of rounding where the copy was cut";
    EXPECT_LE(edge, 4) << "the frame's edges are covered";
}

TEST(SdlRendererTest, SizesNotDrawnForAWhileAreFreedAndMadeAgainWhenShown) {
    // A panel once shown, or the background at a zoom the camera has left, is not kept
    // until the budget runs out: memory follows what the screen shows.
    auto r = Make(100, 100);
    r->SetTextureBudget(SIZE_MAX);
    auto shown = SdlTexture::FromSvgFile(Fixture("flower.svg"), 40, 30);
    auto left = SdlTexture::FromSvgFile(Fixture("flower.svg"), 40, 30);
    auto frame = [&](bool both) {
        r->BeginFrame({0, 0, 0, 1});
        Blit(*r, shown.get(), 0, 0, 40, 30);
        if (both)
            Blit(*r, left.get(), 50, 50, 40, 30);
        Image img = r->ReadPixels();
        r->EndFrame();
        return img;
    };
    frame(true);
    for (uint64_t i = 0; i < TextureCache::IDLE_FRAMES; ++i)
        frame(false);
    EXPECT_EQ(left->SizeCount(), 1u) << "kept while it may come back soon";
    frame(false);
    EXPECT_EQ(left->SizeCount(), 0u) << "freed once not drawn for IDLE_FRAMES frames";
    EXPECT_EQ(shown->SizeCount(), 1u) << "what every frame draws stays";
    Image img = frame(true);
    EXPECT_EQ(left->SizeCount(), 1u);
    EXPECT_EQ(PixelAt(img, 50 + 14, 50 + 14), (Rgba{255, 210, 63, 255})) << "made again when shown";

    // A still screen draws no frames, but time passes: what it no longer shows goes too,
    // and what it shows stays however long it stays still.
    frame(false);
    for (uint64_t i = 0; i < 10 * TextureCache::IDLE_FRAMES; ++i)
        r->FrameSkipped();
    EXPECT_EQ(left->SizeCount(), 0u);
    EXPECT_EQ(shown->SizeCount(), 1u);
}

TEST(SdlRendererTest, PixelsARendererHoldsAreFreedAndMadeAgainWhenNeeded) {
    std::string why;
    auto flower = TextureLoader::LoadTexture(Fixture("flower.svg"), &why); // 40x30 of its own
    ASSERT_TRUE(flower) << why;
    auto photo = SdlTexture::FromImage(SolidImage(40, 30, {0, 120, 255, 255}));
    const Rgba heart{255, 210, 63, 255}; // (14, 15) from the top left
    auto draw = [&](SdlRenderer& r) {
        r.BeginFrame({0, 0, 1, 1});
        Blit(r, flower.get(), 0, 0, 40, 30);
        return PixelAt(r.ReadPixels(), 14, 14);
    };
    // The software renderer's texture is itself a copy in memory: keeping the size's
    // pixels too would hold every picture twice.
    auto first = Make(40, 30);
    EXPECT_EQ(draw(*first), heart);
    SdlTexture::Size* size = flower->NearestMade(40, 30);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->surface, nullptr) << "freed once the renderer has its copy";
    EXPECT_EQ(flower->PixelBytes(), 0u);
    EXPECT_EQ(SdlTexture::BytesOf(*size), size_t(size->kept.w) * size_t(size->kept.h) * 4)
        << "only the renderer's copy is left";
    EXPECT_EQ(draw(*first), heart) << "the renderer's own copy still draws";
    EXPECT_EQ(flower->PixelBytes(), 0u) << "nothing decoded again for it";

    auto second = Make(40, 30);
    EXPECT_EQ(draw(*second), heart) << "a renderer without a copy has the pixels made again";
    EXPECT_EQ(flower->PixelBytes(), 0u) << "and freed once it holds them";
    EXPECT_EQ(flower->RendererTextureCount(), 2u);

    // A picture given as pixels keeps its own: other sizes are made from them.
    ASSERT_TRUE(photo);
    first->BeginFrame({0, 0, 1, 1});
    Blit(*first, photo.get(), 0, 0, 20, 15);
    first->EndFrame();
    EXPECT_EQ(photo->PixelBytes(), size_t(40 * 30 * 4)) << "its own pixels stay; the 20x15 size's go";
    EXPECT_EQ(photo->SizeCount(), 2u);
}

TEST(SdlRendererTest, ALostDeviceUploadsEveryPictureAgain) {
    auto r = Make(8, 8);
    auto t = r->CreateTexture(SolidImage(2, 2, {255, 0, 0, 255}));
    r->BeginFrame({0, 0, 1, 1});
    Blit(*r, t.get(), 0, 0, 2, 2);
    auto* own = static_cast<SdlTexture*>(t.get());
    EXPECT_EQ(own->RendererTextureCount(), 1u);
    r->OnDeviceReset();
    EXPECT_EQ(own->RendererTextureCount(), 0u);
    EXPECT_TRUE(r->WantsAnotherFrame());
    r->BeginFrame({0, 0, 1, 1});
    Blit(*r, t.get(), 0, 0, 2, 2);
    EXPECT_EQ(own->RendererTextureCount(), 1u);
    EXPECT_EQ(PixelAt(r->ReadPixels(), 1, 1), RED);
}

TEST(SdlRendererTest, ARoundCutKeepsTheInscribedDiscAtEverySizeAndIsPartOfItsPicture) {
    // An opaque square, so that what the cut leaves is the cut alone.
    testsupport::TempDir dir;
    const std::string svg = dir.File("square.svg");
    testsupport::WriteFile(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
                                "<rect width='40' height='40' fill='#ff0000'/></svg>");
    {
        auto square = SdlTexture::FromSvgFile(svg, 40, 40);
        const size_t pictures = TextureCache::Current().textures;
        Texture* round = square->RoundCut();
        ASSERT_NE(round, nullptr);
        EXPECT_EQ(square->RoundCut(), round) << "one cut per picture";
        EXPECT_EQ(TextureCache::Current().textures, pictures) << "a view of the picture, not one of its own";
    }
    EXPECT_EQ(SdlTexture::FromImage(WholeAt(Fixture("flower.svg"), 8, 8))->RoundCut(), nullptr)
        << "pixels given as such are cut with triangles";

    struct Case {
        int w, h;
    };
    for (Case c : {Case{64, 64}, Case{90, 40}, Case{7, 7}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto square = SdlTexture::FromSvgFile(svg, 40, 40);
        auto* round = static_cast<SdlTexture*>(square->RoundCut());
        std::string why;
        ASSERT_TRUE(round->SizeFor(c.w, c.h, 0, &why)) << why;
        Image cut = round->ToImage();
        ASSERT_EQ(cut.width, c.w);
        auto alpha = [&](int x, int y) {
            return int(cut.rgba[(size_t(y) * size_t(c.w) + size_t(x)) * 4 + 3]);
        };
        EXPECT_EQ(alpha(0, 0), 0) << "the corners go";
        EXPECT_EQ(alpha(c.w - 1, c.h - 1), 0);
        EXPECT_EQ(alpha(c.w / 2, c.h / 2), 255) << "the middle stays";
        EXPECT_EQ(cut.rgba[(size_t(c.h / 2) * size_t(c.w) + size_t(c.w / 2)) * 4], 255) << "in its colour";
        double covered = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                covered += alpha(x, y) / 255.0;
        const double ellipse = std::numbers::pi * c.w * c.h / 4;
        EXPECT_NEAR(covered, ellipse, ellipse * 0.03) << "the inscribed ellipse, edges smoothed";
        // The picture itself keeps its corners.
        ASSERT_TRUE(square->SizeFor(c.w, c.h, 0, &why)) << why;
        EXPECT_EQ(square->ToImage().rgba[3], 255);
    }
}

// SDL's GL renderer without shaders switches texturing off as it makes a texture yet remembers
// it on: a picture first drawn after another had been drawn came out white, and so did every
// picture after it. In a real GL window on a virtual X display of the test's own.
TEST(SdlRendererTest, OnGlAPictureMadeAfterOthersWereDrawnShowsItsColours) {
    testsupport::XServer x(160, 120);
    if (!x.Ok())
        GTEST_SKIP() << x.Why();
#ifdef __SANITIZE_ADDRESS__
    // The X and GL libraries keep a few allocations to the end, unloaded before the leak check
    // could name them: not checked while the window is open.
    struct LeakCheckPaused {
        LeakCheckPaused() { __lsan_disable(); }
        ~LeakCheckPaused() { __lsan_enable(); }
    } paused;
#endif
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 160, 120, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        std::string why;
        auto r = SdlRenderer::Create(160, 120, window, &why);
        ASSERT_TRUE(r) << why;
        ASSERT_TRUE(r->IsAccelerated());
        auto solid = [](uint8_t red, uint8_t green, uint8_t blue) {
            Image img;
            img.width = img.height = 8;
            for (int i = 0; i < 64; ++i)
                img.rgba.insert(img.rgba.end(), {red, green, blue, 255});
            return SdlTexture::FromImage(img);
        };
        auto red = solid(255, 0, 0), green = solid(0, 255, 0), blue = solid(0, 0, 255);
        const Vec2 left[4] = {{0, 0}, {80, 0}, {80, 120}, {0, 120}};
        const Vec2 right[4] = {{80, 0}, {160, 0}, {160, 120}, {80, 120}};
        auto centre = [&](int px) {
            Image img = r->ReadPixels();
            const uint8_t* p = &img.rgba[(size_t(60) * 160 + size_t(px)) * 4];
            return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        };
        r->BeginFrame({1, 1, 1, 1});
        r->DrawQuad(red.get(), {0, 0, 1, 1}, left, Color::White());
        r->EndFrame();
        EXPECT_EQ(centre(40), 0xff0000u);
        // A frame later: one picture drawn before, one made now, in the same frame.
        r->BeginFrame({1, 1, 1, 1});
        r->DrawQuad(red.get(), {0, 0, 1, 1}, left, Color::White());
        r->DrawQuad(green.get(), {0, 0, 1, 1}, right, Color::White());
        r->EndFrame();
        EXPECT_EQ(centre(40), 0xff0000u);
        EXPECT_EQ(centre(120), 0x00ff00u) << "the picture made after others were drawn";
        r->BeginFrame({1, 1, 1, 1});
        r->DrawQuad(blue.get(), {0, 0, 1, 1}, left, Color::White());
        r->DrawQuad(green.get(), {0, 0, 1, 1}, right, Color::White());
        r->EndFrame();
        EXPECT_EQ(centre(40), 0x0000ffu);
        EXPECT_EQ(centre(120), 0x00ff00u) << "and the one drawn the frame before";
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("SDL_RENDER_DRIVER");
}

} // namespace

// The short ways to draw (nothing for the invisible, plain fills, tinted copies made once,
// no clear under an opaque background, a shape in one call) must show what the long way does.
TEST(SdlRendererTest, ShortcutsShowWhatTheLongWayWould) {
    const Rgba CLEAR{0, 0, 255, 255};
    auto solid = SdlTexture::FromImage(SolidImage(8, 6, {200, 100, 50, 255}));
    auto seeThrough = SdlTexture::FromImage(SolidImage(8, 6, {200, 100, 50, 128}));
    auto fan = [&](Renderer& r) {
        std::vector<Vertex> v{{{4, 3}, Color::White(), {0.5f, 0.5f}}};
        std::vector<int> idx;
        for (int i = 0; i <= 12; ++i) {
            float a = float(i) / 12 * 6.2831853f;
            v.push_back({{4 + 3 * std::cos(a), 3 + 3 * std::sin(a)}, Color::White(), {0.5f, 0.5f}});
            if (i > 0)
                idx.insert(idx.end(), {0, i, i + 1});
        }
        r.DrawTriangles(solid.get(), v, idx);
    };
    struct Shortcut {
        const char* what;
        std::function<void(Renderer&)> draw;
        Rgba centre, corner; // at (4, 3) and (0, 0)
        int drawCalls, invisible, tinted, clearsSkipped, triangleCalls;
    };
    const Shortcut shortcuts[] = {
        // what, draw, centre, corner, draw calls, invisible, tinted, clears skipped, triangle calls
        {"a fully transparent fill draws nothing",
         [](Renderer& r) {
             Fill(r, {1, 0, 0, 0});
         },
         CLEAR, CLEAR, 0, 1, 0, 0, 0},
        {"a fully transparent picture draws nothing",
         [&](Renderer& r) {
             Blit(r, solid.get(), 0, 0, 8, 6, {1, 1, 1, 0});
         },
         CLEAR, CLEAR, 0, 1, 0, 0, 0},
        {"an opaque fill covers",
         [](Renderer& r) {
             Fill(r, {1, 0, 0, 1});
         },
         RED, RED, 1, 0, 0, 0, 0},
        {"a see-through fill blends",
         [](Renderer& r) {
             Fill(r, {1, 0, 0, 0.5f});
         },
         {128, 0, 127, 255},
         {128, 0, 127, 255},
         1,
         0,
         0,
         0,
         0},
        {"a tinted picture multiplies (and covers the frame)",
         [&](Renderer& r) {
             Blit(r, solid.get(), 0, 0, 8, 6, {0.5f, 0.5f, 0.5f, 1});
         },
         {100, 50, 25, 255},
         {100, 50, 25, 255},
         1,
         0,
         1,
         1,
         0},
        {"a faded opaque picture blends",
         [&](Renderer& r) {
             Blit(r, solid.get(), 0, 0, 8, 6, {1, 1, 1, 0.5f});
         },
         {100, 50, 152, 255},
         {100, 50, 152, 255},
         1,
         0,
         1,
         0,
         0},
        {"a faded see-through picture blends by both",
         [&](Renderer& r) {
             Blit(r, seeThrough.get(), 0, 0, 8, 6, {1, 1, 1, 0.5f});
         },
         {50, 25, 203, 255},
         {50, 25, 203, 255},
         1,
         0,
         1,
         0,
         0},
        {"an opaque picture over the whole frame needs no clear",
         [&](Renderer& r) { Blit(r, solid.get(), 0, 0, 8, 6); },
         {200, 100, 50, 255},
         {200, 100, 50, 255},
         1,
         0,
         0,
         1,
         0},
        {"one that leaves a column uncovered keeps the clear there",
         [&](Renderer& r) { Blit(r, solid.get(), 1, 0, 7, 6); },
         {200, 100, 50, 255},
         CLEAR,
         1,
         0,
         0,
         0,
         0},
        {"a see-through picture over the whole frame keeps the clear under it",
         [&](Renderer& r) { Blit(r, seeThrough.get(), 0, 0, 8, 6); },
         {100, 50, 152, 255},
         {100, 50, 152, 255},
         1,
         0,
         0,
         0,
         0},
        {"a shape of triangles is one call", fan, {200, 100, 50, 255}, CLEAR, 1, 0, 0, 0, 1},
    };
    auto r = Make(8, 6);
    for (const Shortcut& c : shortcuts) {
        SCOPED_TRACE(c.what);
        // Twice: the second frame draws from what the first made (a tinted copy).
        for (int frame = 0; frame < 2; ++frame) {
            r->BeginFrame({0, 0, 1, 1});
            c.draw(*r);
            r->EndFrame();
            Image img = r->ReadPixels();
            EXPECT_TRUE(Near(PixelAt(img, 4, 3), c.centre)) << Show(PixelAt(img, 4, 3));
            EXPECT_TRUE(Near(PixelAt(img, 0, 0), c.corner)) << Show(PixelAt(img, 0, 0));
            const auto& s = r->FrameStats();
            EXPECT_EQ(s.drawCalls, c.drawCalls);
            EXPECT_EQ(s.invisibleDraws, c.invisible);
            EXPECT_EQ(s.tintedFromCache, c.tinted);
            EXPECT_EQ(s.clearsSkipped, c.clearsSkipped);
            EXPECT_EQ(s.triangleDraws, c.triangleCalls);
        }
    }
}

// Tinted and faded copies are kept within their own budget. A fade asks a new alpha every
// frame: past a picture's share it tints a copy an earlier frame drew again rather than keeping
// one copy per alpha, and still shows each frame's alpha; a copy drawn again in the same frame in
// another colour gets a copy of its own; a small picture keeps its colours; and copies of many
// pictures past the budget go, oldest first.
TEST(SdlRendererTest, TintedCopiesStayWithinTheirBudget) {
    auto r = Make(64, 48);
    const Rgba ORANGE{200, 100, 50, 255};
    auto big = SdlTexture::FromImage(SolidImage(400, 300, ORANGE));
    const size_t copy = 401 * 301 * 4; // the software texture's extra column and row
    // A fade out over 60 frames, the last one drawn also half dark.
    for (int frame = 0; frame < 60; ++frame) {
        float alpha = 1.f - float(frame + 1) / 64.f;
        r->BeginFrame({0, 0, 1, 1});
        Blit(*r, big.get(), -100, -100, 400, 300, {1, 1, 1, alpha});
        Image img = r->ReadPixels();
        r->EndFrame();
        Rgba want{uint8_t(std::lround(200 * alpha)), uint8_t(std::lround(100 * alpha)),
                  uint8_t(std::lround(50 * alpha + 255 * (1 - alpha))), 255};
        ASSERT_TRUE(Near(PixelAt(img, 10, 10), want, 2)) << frame << " " << Show(PixelAt(img, 10, 10));
        ASSERT_LE(r->TintBytes(), SdlRenderer::TINT_PER_PICTURE) << frame;
    }
    r->BeginFrame({0, 0, 1, 1});
    Blit(*r, big.get(), -100, -100, 400, 300, {1, 1, 1, 0.5f});
    Blit(*r, big.get(), 32, -100, 400, 300, {0.5f, 0.5f, 0.5f, 1});
    Image img = r->ReadPixels();
    r->EndFrame();
    EXPECT_TRUE(Near(PixelAt(img, 10, 10), {100, 50, 153, 255}, 2)) << Show(PixelAt(img, 10, 10));
    EXPECT_TRUE(Near(PixelAt(img, 40, 10), {100, 50, 25, 255}, 2)) << Show(PixelAt(img, 40, 10));
    EXPECT_EQ(r->TintBytes(), 2 * copy);
    // A button pulsing between two alphas keeps both: the second round tints nothing anew.
    auto button = SdlTexture::FromImage(SolidImage(20, 20, ORANGE));
    auto pulse = [&](float alpha) {
        r->BeginFrame({0, 0, 1, 1});
        Blit(*r, button.get(), 0, 0, 20, 20, {1, 1, 1, alpha});
        r->EndFrame();
        return r->TintBytes();
    };
    const size_t one = pulse(0.5f), pulsing = pulse(0.75f);
    EXPECT_EQ(pulsing, one + 21 * 21 * 4);
    EXPECT_EQ(pulse(0.5f), pulsing);
    EXPECT_EQ(pulse(0.75f), pulsing);
    // Pictures each tinted once, one a frame, more of them than the budget holds.
    std::vector<std::shared_ptr<SdlTexture>> many;
    for (size_t i = 0; (i + 1) * copy <= 2 * SdlRenderer::TINT_BUDGET; ++i) {
        many.push_back(SdlTexture::FromImage(SolidImage(400, 300, ORANGE)));
        r->BeginFrame({0, 0, 1, 1});
        Blit(*r, many.back().get(), -100, -100, 400, 300, {1, 1, 1, 0.5f});
        img = r->ReadPixels();
        r->EndFrame();
        ASSERT_TRUE(Near(PixelAt(img, 10, 10), {100, 50, 153, 255}, 2)) << i;
        ASSERT_LE(r->TintBytes(), SdlRenderer::TINT_BUDGET) << i;
    }
}

// No picture is made larger than the screen shows of it at once: one a little larger than
// the screen, and one zoomed past the largest size made, are each made around what shows,
// the second at its own size rather than scaled up from that largest size.
TEST(SdlRendererTest, APictureLargerThanTheScreenIsMadeNoLargerThanWhatShows) {
    struct Zoom {
        const char* what;
        int screenW, screenH, w, h;
    };
    const Zoom zooms[] = {{"two thirds of it on screen", 800, 600, 1300, 975},
                          {"past the largest size made", 200, 150, 6000, 4500}};
    for (const Zoom& z : zooms) {
        SCOPED_TRACE(z.what);
        auto r = Make(z.screenW, z.screenH);
        auto flower = SdlTexture::FromSvgFile(Fixture("flower.svg"), 40, 30);
        // The heart of the flower, (14, 15) of 40x30 from the top left, at the screen's centre.
        float cx = float(z.screenW) / 2, cy = float(z.screenH) / 2;
        float x = cx - 14.f * float(z.w) / 40, y = cy - (float(z.h) - 15.f * float(z.h) / 30);
        r->BeginFrame({0.2f, 0.3f, 0.4f, 1});
        Blit(*r, flower.get(), x, y, float(z.w), float(z.h));
        Image shown = r->ReadPixels();
        r->EndFrame();
        Rgba heart = PixelAt(shown, int(cx), int(cy));
        EXPECT_TRUE(Near(heart, {255, 210, 63, 255})) << Show(heart);
        EXPECT_EQ(r->FrameStats().stretchedCopies, 0);
        SdlTexture::Size* made = flower->NearestMade(z.w, z.h);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->w, z.w) << "at its own size";
        // The screen and a margin each way, on the grid.
        const long most = long(z.screenW + 2 * SdlTexture::PART_MARGIN + 2 * SdlTexture::PART_GRID) *
                          long(z.screenH + 2 * SdlTexture::PART_MARGIN + 2 * SdlTexture::PART_GRID);
        EXPECT_LE(long(made->shows.w) * made->shows.h, most);
    }
}
