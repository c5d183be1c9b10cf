/*
 * Checks what a ui::Image draws: its mesh, its texture coordinates and the texture it picks. The
 * fixture makes one 100 x 100 image at the screen's origin; a test sets fields on it and builds
 * the mesh anew, so changes need no separate update call. Shapes are mostly judged by area, bounds
 * and winding, which leaves the triangulation free, though a few tests rely on vertex order.
 * Positions have y running up, while v runs down from the texture's top.
 */
#include <cmath>
#include <limits>
#include <numbers>

#include "UiTestKit.h"
#include "platform/render/SdlTexture.h"

namespace uitest {
namespace {

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    // Triangles count with their sign, so one wound the wrong way lowers the sum and an overlap
    // counts twice. Writing i + 2 on the left keeps an empty mesh out of the loop, where size() -
    // 2 would wrap round.
    float Area() const {
        float sum = 0;
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            sum += SignedArea(i);
        return sum;
    }
    // Half the cross product of two edges, positive for a counter-clockwise triangle with y up:
    // (0,0), (100,0), (100,100) gives 100 * 100 / 2 = 5000. The argument is a position in indices,
    // not a triangle number.
    float SignedArea(size_t i) const {
        Vec2 a = vertices[size_t(indices[i])].position, b = vertices[size_t(indices[i + 1])].position,
             c = vertices[size_t(indices[i + 2])].position;
        return ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    // Needs at least one vertex: an empty mesh leaves the starting values and gives a width and
    // height of -2e9.
    Rect Bounds() const {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto& v : vertices) {
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

class ImageTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("Canvas");
        node = Box(canvas, "Image", {0, 0, 100, 100});
        // The plain-rectangle test multiplies this colour by a tint, so its expected values depend
        // on the numbers here.
        image = Paint(node, {1, 0.5f, 0, 1});
    }
    Mesh Build() const {
        Mesh m;
        image->BuildMesh(m.vertices, m.indices);
        return m;
    }
    SceneNode* canvas = nullptr;
    SceneNode* node = nullptr;
    ui::Image* image = nullptr;
};

TEST_F(ImageTest, FillAmountIsClampedToZeroToOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with everything, so a clamp built on plain comparisons can let it
    // through; here it must come out as 0. An amount of 0.3 has to draw 0.3 * 100 * 100 = 3000
    // square pixels, and 1.7 the full 10000.
    const std::vector<std::pair<float, float>> cases = {{-0.5f, 0}, {0, 0},    {0.3f, 0.3f},
                                                        {1, 1},     {1.7f, 1}, {nan, 0}};
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    for (auto [given, expected] : cases) {
        SCOPED_TRACE(given);
        // Writing the field skips the setter, so the getter and the mesh must clamp for
        // themselves; SetFillAmount below has to store the clamped value.
        image->fillAmount = given; // as a scene or game code writes it
        EXPECT_FLOAT_EQ(image->FillAmount(), expected);
        EXPECT_NEAR(Build().Area(), expected * 100 * 100, 1e-2f) << "the drawing uses the clamped amount";
        image->SetFillAmount(given);
        EXPECT_FLOAT_EQ(image->fillAmount, expected);
    }
}

TEST_F(ImageTest, HorizontalFillGrowsFromItsOriginAndCropsTheSprite) {
    auto tex = std::make_shared<Texture>();
    tex->width = tex->height = 100;
    image->sprite = std::make_shared<Sprite>(Sprite{"art/bar.png", tex, {0, 0, 100, 100}});
    node->GetComponent<RectTransform>()->anchoredPosition = {100, 100};
    node->GetComponent<RectTransform>()->sizeDelta = {200, 50};
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    image->fillAmount = 0.25f;

    struct Case {
        FillOrigin origin;
        float x0, x1, u0, u1;
    };
    // The rectangle runs from x = 100 to 300, so a quarter is 50 wide: 100 to 150 from the left,
    // 250 to 300 from the right. The texture is cropped by the same quarter, u from 0 to 0.25 or
    // from 0.75 to 1, and not squeezed into it.
    for (Case c : {Case{FillOrigin::Left, 100, 150, 0, 0.25f}, Case{FillOrigin::Right, 250, 300, 0.75f, 1}}) {
        SCOPED_TRACE(int(c.origin));
        image->fillOrigin = c.origin;
        Mesh m = Build();
        ExpectRectNear(m.Bounds(), {c.x0, 100, c.x1 - c.x0, 50});
        for (auto& v : m.vertices) {
            // An exact comparison sorts the vertices: one not precisely at x0 is checked against
            // the right edge's u, so a vertex in between would fail.
            float expectedU = v.position.x == c.x0 ? c.u0 : c.u1;
            EXPECT_NEAR(v.uv.x, expectedU, 1e-5f);
        }
    }
}

// The pie starts at twelve o'clock and runs clockwise; angles are taken in the unit
// square, so each eighth of the fill ends exactly on a corner or an edge middle.
TEST_F(ImageTest, RadialFillSweepsClockwiseFromTheTop) {
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    struct Case {
        float fill;
        float area;
        Vec2 end;
    };
    const float tan36 = std::tan(36 * std::numbers::pi_v<float> / 180);
    // Equal steps of fill are equal angles, not equal areas. At 0.1 the end lies 50 * tan 36 =
    // 36.3 to the right of the top's middle, and the triangle has 0.5 * 50 * 36.3 = 908 square
    // pixels and not 1000. From 45 degrees on the end leaves the top edge, which is why the
    // tangent serves the first case alone.
    const std::vector<Case> cases = {
        {0.1f, 0.5f * 50 * 50 * tan36, {50 + 50 * tan36, 100}}, // 36 degrees: still on the top edge
        {0.125f, 1250, {100, 100}},
        {0.25f, 2500, {100, 50}},
        {0.5f, 5000, {50, 0}},
        {0.75f, 7500, {0, 50}},
        {1, 10000, {50, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        image->fillAmount = c.fill;
        Mesh m = Build();
        EXPECT_NEAR(m.Area(), c.area, 0.05f);
        // The small negative limit lets triangles of no area pass, as rounding can produce them
        // where the sweep ends on a corner.
        for (size_t i = 0; i < m.indices.size(); i += 3)
            EXPECT_GT(m.SignedArea(i), -1e-3f) << "every triangle winds as quads do";
        // Relies on the order of the fan: vertex 1 is where the sweep starts on the rim and the
        // last vertex is where it ends.
        EXPECT_NEAR(m.vertices[1].position.x, 50, 1e-3f) << "starts at twelve o'clock";
        EXPECT_NEAR(m.vertices[1].position.y, 100, 1e-3f);
        EXPECT_NEAR(m.vertices.back().position.x, c.end.x, 1e-2f);
        EXPECT_NEAR(m.vertices.back().position.y, c.end.y, 1e-2f);
    }
    image->fillAmount = 0.25f;
    for (auto& v : Build().vertices)
        EXPECT_TRUE(v.position.x >= 50 - 1e-3f && v.position.y >= 50 - 1e-3f)
            << "a quarter is the top-right quarter";
    image->fillAmount = 0;
    EXPECT_TRUE(Build().indices.empty());
}

TEST_F(ImageTest, WithoutASpriteItDrawsAPlainTintedRectangle) {
    FakeRenderer r;
    image->tint = {0.5f, 0.5f, 0.5f, 1};
    image->Draw(r);
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].texture, nullptr);
    EXPECT_EQ(r.draws[0].indices.size(), 6u);
    // The fixture's colour times the tint, channel by channel: 1 * 0.5, 0.5 * 0.5, 0 * 0.5 and 1 *
    // 1.
    for (auto& v : r.draws[0].vertices)
        EXPECT_EQ(v.color, (Color{0.5f, 0.25f, 0, 1}));
    image->type = ImageType::Simple;
    image->fillAmount = 0;
    EXPECT_NEAR(Build().Area(), 10000, 1e-2f) << "a simple image ignores the fill";
}

TEST_F(ImageTest, SpriteRegionGivesTheTextureCoordinates) {
    auto tex = std::make_shared<Texture>();
    tex->width = 200;
    tex->height = 100;
    // The region covers x from 50 to 150 of 200, so u runs from 0.25 to 0.75, and the top 50 of
    // 100 rows, so v runs from 0 to 0.5.
    image->sprite = std::make_shared<Sprite>(Sprite{"art/sheet.png", tex, {50, 0, 100, 50}});
    Mesh m = Build();
    ASSERT_EQ(m.vertices.size(), 4u);
    // Bottom left, bottom right, top right, top left; v counts from the texture's top.
    const Vec2 uv[4] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 0}, {0.25f, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(m.vertices[size_t(i)].uv.x, uv[i].x, 1e-5f);
        EXPECT_NEAR(m.vertices[size_t(i)].uv.y, uv[i].y, 1e-5f);
    }
    FakeRenderer r;
    image->Draw(r);
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].texture, tex.get());
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteAboutThePivot) {
    auto tex = std::make_shared<Texture>();
    tex->width = 200;
    tex->height = 100;
    image->sprite = std::make_shared<Sprite>(Sprite{"art/wide.png", tex, {0, 0, 200, 100}});
    image->preserveAspect = true;
    auto* rt = node->GetComponent<RectTransform>();
    rt->pivot = {0.5f, 0.5f};
    // A 2:1 sprite in a 100 x 100 box is limited by the width and becomes 100 x 50. The pivot
    // shares out the 50 left over: at 0.5 half goes below, moving the bottom from -50 to -25; at 1
    // it all goes below, moving it from -100 to -50.
    ExpectRectNear(Build().Bounds(), {-50, -25, 100, 50}); // centred on a centred pivot
    rt->pivot = {0, 1};
    ExpectRectNear(Build().Bounds(), {0, -50, 100, 50}); // a top pivot keeps it at the top
    image->SetNativeSize();
    ExpectRectNear(rt->GetScreenRect(), {0, -100, 200, 100});
}

TEST_F(ImageTest, RoundClipDrawsOnlyTheInscribedDisc) {
    auto tex = std::make_shared<Texture>();
    tex->width = tex->height = 64;
    image->sprite = std::make_shared<Sprite>(Sprite{"art/square.png", tex, {0, 0, 64, 64}});
    image->roundClip = true;
    Mesh m = Build();
    Rect r = node->GetComponent<RectTransform>()->GetScreenRect();
    Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    for (auto& v : m.vertices) {
        Vec2 d = v.position - centre;
        EXPECT_LE(std::sqrt(d.x * d.x + d.y * d.y), r.width / 2 + 0.01f);
        // The picture is cut, not squeezed: each point shows the texel under it.
        EXPECT_NEAR(v.uv.x, (v.position.x - r.x) / r.width, 1e-4f);
    }
    const float pi = std::numbers::pi_v<float>;
    // The disc is a polygon with its corners on the circle, so it falls a little short of pi *
    // 2500. One percent is met by a regular polygon of 26 sides or more.
    EXPECT_NEAR(std::fabs(m.Area()), pi * 50 * 50, pi * 50 * 50 * 0.01f) << "the whole disc, once";
    image->roundClip = false;
    EXPECT_NEAR(std::fabs(Build().Area()), 100 * 100, 0.5f);
}

TEST_F(ImageTest, ARoundClipOfAWholeVectorPictureIsOneRectangleOfItsRoundCut) {
    auto flower = SdlTexture::FromSvgFile(std::string(TEST_FIXTURES_DIR) + "/render/flower.svg", 40, 30);
    ASSERT_TRUE(flower);
    image->roundClip = true;
    struct Case {
        const char* what;
        Rect rect;         // of the sprite in the picture
        bool cutInPicture; // else by triangles
    };
    // A picture cut round in its own pixels fits when the sprite shows the whole of it. For the
    // left half that circle would be centred on the sprite's right edge, so there the mesh has to
    // do the cutting.
    const Case cases[] = {
        {"the whole picture", {0, 0, 40, 30}, true},
        {"a part of it: the cut is inscribed in the whole", {0, 0, 20, 30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image->sprite = std::make_shared<Sprite>(Sprite{"art/flower.svg", flower, c.rect});
        Mesh m = Build();
        if (c.cutInPicture) {
            // Compares identity, so RoundCut must hand out the same object when asked again and
            // not a new cut each time.
            EXPECT_EQ(image->DrawTexture(), flower->RoundCut());
            EXPECT_EQ(m.vertices.size(), 4u);
            EXPECT_NEAR(std::fabs(m.Area()), 100 * 100, 0.5f) << "the whole rectangle, cut by its pixels";
        } else {
            EXPECT_EQ(image->DrawTexture(), flower.get());
            EXPECT_GT(m.vertices.size(), 4u) << "a fan";
        }
    }
    image->roundClip = false;
    EXPECT_EQ(image->DrawTexture(), flower.get());
}

} // namespace
} // namespace uitest
