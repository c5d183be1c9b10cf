/*
 * Checks text rendering stage by stage: colour markup becomes runs, runs become placed glyphs,
 * font names become open fonts, and a Text component turns all of it into a texture. The layout
 * tests use a fake glyph source with round widths, so positions can be worked out by hand; the
 * font and drawing tests open real fonts. FontRegistry is shared by the whole process, so a test
 * that changes its limit clears it first and puts the default back at the end. The drawing tests
 * share a fixture whose recording renderer keeps each texture and quad, and the text's build count
 * shows when a picture was reused.
 */
#include <filesystem>

#include "UiTestKit.h"
#include "platform/core/Log.h"
#include "platform/ui/FontRegistry.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace uitest {
namespace {

constexpr Color WHITE{1, 1, 1, 1};
constexpr Color RED{1, 0, 0, 1};
// The colour named green is half-strength, 128 of 255, while #00ff00 is LIME. The two constants
// keep a named colour and a hex one from being mixed up in the table.
constexpr Color GREEN{0, 128 / 255.f, 0, 1};
constexpr Color LIME{0, 1, 0, 1};
constexpr Color BLUE{0, 0, 1, 1};
constexpr Color YELLOW{1, 1, 0, 1};

struct ParseCase {
    const char* text;
    // Neighbouring stretches of the same colour are expected as one run, and markup with no text
    // inside gives no run at all.
    std::vector<TextRun> runs;
};

TEST(RichTextTest, ColourTagsSplitTheTextAndAnythingElseStaysAsWritten) {
    // A tag counts only when it has a partner and a readable colour; otherwise its characters stay
    // in the text. A closing tag pairs with the nearest open one, so in
    // "<color=red>a<color=blue>b</color>" the blue pair works and the red tag is left as white
    // text.
    const std::vector<ParseCase> cases = {
        {"hello", {{"hello", WHITE}}},
        {"<color=red>hi</color> there", {{"hi", RED}, {" there", WHITE}}},
        {"<color=red>a<color=#00ff00>b</color>c</color>", {{"a", RED}, {"b", LIME}, {"c", RED}}},
        {"<color=#0000ff80>x</color>", {{"x", {0, 0, 1, 128 / 255.f}}}},
        {"<COLOR=\"Yellow\">y</Color>", {{"y", YELLOW}}},
        {"<color=green>g</color>", {{"g", GREEN}}},
        {"<color=sparkly>x</color>", {{"<color=sparkly>x</color>", WHITE}}},
        {"<color=red>x", {{"<color=red>x", WHITE}}},
        {"a</color>b", {{"a</color>b", WHITE}}},
        {"<color=#12345>x</color>", {{"<color=#12345>x</color>", WHITE}}},
        {"<color=#12345g>x</color>", {{"<color=#12345g>x</color>", WHITE}}},
        {"<b>bold</b>", {{"<b>bold</b>", WHITE}}},
        {"<color=red>a</color><color=#ff0000>b</color>", {{"ab", RED}}},
        {"<color=red></color>", {}},
        {"<color=red>a<color=blue>b</color>", {{"<color=red>a", WHITE}, {"b", BLUE}}},
        {"<<color=red>x</color>", {{"<", WHITE}, {"x", RED}}},
        {"a < b > c", {{"a < b > c", WHITE}}},
        {"<color=red>", {{"<color=red>", WHITE}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseRichText(c.text, WHITE), c.runs);
    }
    // Red is opaque, yet the run is expected at alpha 0.5, the alpha of the base colour passed in.
    EXPECT_EQ(ParseRichText("<color=red>a</color>", {1, 1, 1, 0.5f}),
              (std::vector<TextRun>{{"a", {1, 0, 0, 0.5f}}}))
        << "a faded text fades its coloured parts too";
}

// Every character 10 wide, except those from U+2000 on, which only the second font
// has, 20 wide. Lines are 10 apart with the baseline 8 down.
class FakeGlyphs : public GlyphSource {
  public:
    int FontCount() const override { return 2; }
    // Font 1 claims every character, so only asking font 0 first keeps ordinary letters at width
    // 10. A layout that asked in another order would show up as wrong x positions.
    bool HasGlyph(int font, char32_t c) override { return font == 1 || c < 0x2000; }
    float Advance(int font, char32_t) override { return font == 0 ? 10 : 20; }
    float Ascent() const override { return 8; }
    float LineHeight() const override { return 10; }
};

// One row of the layout table. It needs exactly one lineX entry for each entry in lines, because
// the loop reads both with the same index.
struct LayoutCase {
    const char* name;
    const char* text;
    TextSettings settings;
    std::vector<std::string> lines; // without trailing spaces
    std::vector<float> lineX;       // of each line's first glyph
    // Measured down from the top of the box. The loop adds 10 for each further line, which holds
    // because every row in the table uses a line spacing of 1.
    float firstBaseline;
};

// Sets only what the layout cases vary; other settings, such as richText, keep the defaults of
// TextSettings.
TextSettings Box(float w, float h, TextAnchor a = TextAnchor::UpperLeft, bool wrap = true,
                 float spacing = 1) {
    TextSettings s;
    s.width = w;
    s.height = h;
    s.alignment = a;
    s.wrap = wrap;
    s.lineSpacing = spacing;
    return s;
}

// The layout leaves the spaces at a break on the line they follow, so "ab   cd" gives a first line
// with three trailing spaces. They are cut here to keep the table readable.
std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

TEST(TextLayoutTest, WrapsAtSpacesAndAlignsInTheBox) {
    // With 10 per character, the numbers follow from the box. "hello" is 50 wide, so right-aligned
    // in 60 it starts at 10. One line of 10 centred in a height of 50 starts at 20, which puts its
    // baseline at 28; at the bottom it starts at 40, baseline 48. "ab   " is centred as 20 wide,
    // giving (100 - 20) / 2 = 40, where counting the spaces would give 25.
    const std::vector<LayoutCase> cases = {
        {"wraps at the space", "hello world", Box(60, 50), {"hello", "world"}, {0, 0}, 8},
        {"moves the whole word down", "hello world", Box(80, 50), {"hello", "world"}, {0, 0}, 8},
        {"no wrapping", "hello world", Box(60, 50, TextAnchor::UpperLeft, false), {"hello world"}, {0}, 8},
        {"breaks a word longer than the box", "abcdefgh", Box(35, 50), {"abc", "def", "gh"}, {0, 0, 0}, 8},
        {"keeps new lines", "a\nb", Box(100, 50), {"a", "b"}, {0, 0}, 8},
        {"middle centre", "ab", Box(100, 50, TextAnchor::MiddleCenter), {"ab"}, {40}, 28},
        {"lower right", "ab", Box(100, 50, TextAnchor::LowerRight), {"ab"}, {80}, 48},
        {"upper right, per line",
         "hello world!",
         Box(60, 50, TextAnchor::UpperRight),
         {"hello", "world!"},
         {10, 0},
         8},
        {"trailing spaces do not shift the centre",
         "ab   ",
         Box(100, 50, TextAnchor::UpperCenter),
         {"ab"},
         {40},
         8},
        {"several spaces at a break stay on the first line", "ab   cd", Box(45, 50), {"ab", "cd"}, {0, 0}, 8},
        {"lower left with two lines", "a\nb", Box(100, 50, TextAnchor::LowerLeft), {"a", "b"}, {0, 0}, 38},
    };
    FakeGlyphs fonts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayoutResult r = TextLayout::Build(c.text, c.settings, fonts);
        // Stops the test on a wrong line count, since the loop below would otherwise read past the
        // end of the expected lines.
        ASSERT_EQ(r.lines.size(), c.lines.size());
        for (size_t i = 0; i < r.lines.size(); ++i) {
            EXPECT_EQ(Trimmed(r.LineText(i)), c.lines[i]);
            // A line's first is an index into the glyphs of the whole text, not of that line.
            // Every expected line has at least one character, so the index points at a real glyph.
            EXPECT_FLOAT_EQ(r.glyphs[r.lines[i].first].x, c.lineX[i]);
            EXPECT_FLOAT_EQ(r.glyphs[r.lines[i].first].baseline, c.firstBaseline + 10 * float(i));
        }
    }
    // Spacing stretches the step between lines, not the last line itself: the second baseline is
    // 10 * 1.5 = 15 below the first, and the height is 15 + 10 = 25. The new line makes no glyph,
    // so glyphs[1] is the "b".
    TextLayoutResult spaced =
        TextLayout::Build("a\nb", Box(100, 50, TextAnchor::UpperLeft, true, 1.5f), fonts);
    EXPECT_FLOAT_EQ(spaced.glyphs[1].baseline, 8 + 15);
    EXPECT_FLOAT_EQ(spaced.height, 25);
}

TEST(TextLayoutTest, EachCharacterComesFromTheFirstFontThatHasItInItsRunColour) {
    FakeGlyphs fonts;
    TextLayoutResult r = TextLayout::Build("a<color=red>\u2665</color>b", Box(200, 50), fonts);
    ASSERT_EQ(r.glyphs.size(), 3u);
    const int font[] = {0, 1, 0};
    // The heart comes from the second font and is 20 wide, so it starts at 10 and pushes "b" to
    // 30.
    const float x[] = {0, 10, 30};
    const Color color[] = {WHITE, RED, WHITE};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.glyphs[i].font, font[i]);
        EXPECT_FLOAT_EQ(r.glyphs[i].x, x[i]);
        EXPECT_EQ(r.glyphs[i].color, color[i]);
    }
    TextSettings plain = Box(200, 50);
    plain.richText = false;
    // With rich text off each character gets a glyph: 11 for the opening tag, 1 for "x" and 8 for
    // the closing tag.
    EXPECT_EQ(TextLayout::Build("<color=red>x</color>", plain, fonts).glyphs.size(), 20u) << "tags are text";
    // Bytes that form no character give one U+FFFD each. 0xff can't occur in UTF-8, and 0xe2 0x99
    // is a three-byte sequence cut short, so its two bytes give two marks rather than one.
    EXPECT_EQ(DecodeUtf8("a\xff\xe2\x99"), (std::u32string{U'a', 0xfffd, 0xfffd, 0xfffd}));
}

TEST(FontRegistryTest, FindsFontsByNameOrFile) {
    // These are absolute paths, so the test needs both font families installed in exactly these
    // places.
    const std::string comfortaa = "/usr/share/fonts/truetype/comfortaa/";
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Comfortaa", comfortaa + "Comfortaa-Regular.ttf"},
        {"comfortaa bold", comfortaa + "Comfortaa-Bold.ttf"},
        {"Comfortaa-Light", comfortaa + "Comfortaa-Light.ttf"},
        {"DejaVuSans", dejavu},
        {dejavu, dejavu},
        {"Sparkle Sans", ""},
        {"/no/such/font.ttf", ""},
        {"fonts/none.ttf", ""},
    };
    for (auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        // Resolve answers an unknown name or an absent file with an empty string; choosing a
        // substitute is left to Get, as checked below.
        EXPECT_EQ(FontRegistry::Resolve(name), file);
    }
    // Starts capturing before the first request, so the warning falls inside it. The second
    // request, at another size, must not add a second warning.
    LogCapture log;
    Font* unknown = FontRegistry::Get("Sparkle Sans", 20);
    FontRegistry::Get("Sparkle Sans", 24);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->Path(), comfortaa + "Comfortaa-Regular.ttf");
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"Font \"Sparkle Sans\" not found; using Comfortaa"}));
    // The substitute is the very font that a request by its real name returns, so an unknown name
    // doesn't open the same file twice.
    EXPECT_EQ(FontRegistry::Get("Comfortaa", 20), unknown) << "one open font per file and size";
}

// Each size is a font of its own: however many sizes are asked for, no more than the limit stay
// open, the one used longest ago closing first.
TEST(FontRegistryTest, AtMostTheLimitStayOpenAndTheLeastRecentlyUsedClosesFirst) {
    // Closes whatever earlier tests left open, because the counts below start from an empty
    // registry.
    FontRegistry::Clear();
    FontRegistry::SetLimit(3);
    struct Step {
        int size;
        bool opens; // opened now, not found open
    };
    // The last step, 20, closes 21 and leaves 23, 22 and 20 open, oldest first. The checks after
    // the loop build on that order.
    const std::vector<Step> steps = {
        {20, true},  {21, true},  {22, true}, {20, false}, // 20 is now the most recently used
        {23, true},                                        // closes 21
        {20, false}, {22, false}, {21, true},              // closes 23
        {23, true},                                        // closes 20
        {22, false}, {20, true},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i) + ", size " + std::to_string(steps[i].size));
        size_t before = FontRegistry::OpenedTotal();
        Font* font = FontRegistry::Get("Comfortaa", steps[i].size);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->PixelSize(), steps[i].size);
        EXPECT_GT(font->Advance('W'), 0) << "a font handed out works";
        // Compares the running total before and after the call, so a font closed and opened again
        // within one step can't pass as one that stayed open.
        EXPECT_EQ(FontRegistry::OpenedTotal() - before, steps[i].opens ? 1u : 0u);
        EXPECT_EQ(FontRegistry::OpenCount(), std::min<size_t>(i + 1, 3));
    }
    // A limit of 1 is raised to 2, so 23 closes and 22 and 20 remain.
    FontRegistry::SetLimit(1);
    EXPECT_EQ(FontRegistry::Limit(), 2u) << "a text's font and its fallback always fit";
    EXPECT_EQ(FontRegistry::OpenCount(), 2u) << "a lower limit closes the oldest at once";
    size_t before = FontRegistry::OpenedTotal();
    FontRegistry::Get("Comfortaa", 20);
    FontRegistry::Get("Comfortaa", 22);
    EXPECT_EQ(FontRegistry::OpenedTotal(), before) << "the two most recently used stayed";
    FontRegistry::SetLimit(FontRegistry::DEFAULT_LIMIT);
    FontRegistry::Clear();
}

TEST(FontRegistryTest, SymbolsTheRoundedFontLacksComeFromDejaVu) {
    FontGlyphSource fonts = FontGlyphSource::For("Comfortaa", 32);
    ASSERT_EQ(fonts.FontCount(), 2);
    TextLayoutResult r = TextLayout::Build("Hi \u2665\u266a\u2605!", Box(400, 50), fonts);
    // One entry per character, space included. The "!" goes back to font 0, so the font is chosen
    // for each character and not carried on from the symbol before.
    const std::vector<int> expected = {0, 0, 0, 1, 1, 1, 0};
    std::vector<int> used;
    for (auto& g : r.glyphs)
        used.push_back(g.font);
    EXPECT_EQ(used, expected);
    for (char32_t symbol : {U'\u2665', U'\u266a', U'\u2605'}) {
        EXPECT_FALSE(fonts.FontAt(0)->HasGlyph(symbol));
        EXPECT_FALSE(fonts.FontAt(1)->Bitmap(symbol).alpha.empty());
    }
    EXPECT_GT(fonts.FontAt(1)->Advance(U'\u2665'), 10) << "the fallback's own advance is used";
}

// Gives each drawing test a label 150 x 30 units on a canvas of scale 2, so its texture is 300 x
// 60 pixels and its font size of 20 is drawn at 40 pixels.
class TextDrawTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("Canvas", 0, 2);
        label = UiTest::Box(canvas, "Label", {10, 10, 150, 30})->AddComponent<Text>();
        label->fontSize = 20;
        label->text = "Hello";
    }
    // Opaque pixels of the last texture made, as (x, colour).
    std::vector<std::pair<int, Color>> Ink() const {
        std::vector<std::pair<int, Color>> ink;
        const eng::Image& img = r.textures.back();
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
                // Leaves out the soft edges of glyphs, where coverage is partial, and reports the
                // rest as fully opaque so that only colour is compared.
                if (p[3] > 200)
                    ink.push_back({x, {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1}});
            }
        // Pixels are gathered row by row; sorting by x makes the first entry the leftmost ink and
        // the last the rightmost. The order within a column is not fixed.
        std::sort(ink.begin(), ink.end(), [](auto& a, auto& b) { return a.first < b.first; });
        return ink;
    }
    SceneNode* canvas = nullptr;
    Text* label = nullptr;
    FakeRenderer r;
};

TEST_F(TextDrawTest, TextureIsKeptUntilWhatShowsChanges) {
    label->Draw(r);
    ASSERT_EQ(r.textures.size(), 1u);
    EXPECT_EQ(r.textures[0].width, 300) << "drawn at the screen's pixel size";
    EXPECT_EQ(r.textures[0].height, 60);
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].texture, label->CurrentTexture());
    label->Draw(r);
    EXPECT_EQ(label->TextureBuilds(), 1);

    // The changes pile up: each is made on top of those before it, so every entry must differ from
    // the state the earlier ones leave.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"colour", [&] { label->color = RED; }},
        {"text", [&] { label->text = "Bye"; }},
        {"size", [&] { label->fontSize = 24; }},
        {"alignment", [&] { label->alignment = TextAnchor::MiddleCenter; }},
        {"canvas scale", [&] { canvas->GetComponent<CanvasScaler>()->scaleFactor = 1; }},
        {"rectangle",
         [&] {
             label->rectTransform()->sizeDelta = {100, 30};
         }},
    };
    int builds = 1;
    for (auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        // Over a few frames: a new size on screen is drawn anew once it has held.
        for (int frame = 0; frame < 15; ++frame) {
            // Fifteen frames at 60 a second move the clock on by a quarter of a second, long
            // enough for a new size to settle.
            Time::BeginFrame(1 / 60.f);
            label->Draw(r);
        }
        // Exactly one more build for each change, however many frames were drawn. More would mean
        // the texture isn't kept, fewer that the change went unnoticed.
        EXPECT_EQ(label->TextureBuilds(), ++builds);
    }
    label->tint = {0.5f, 0.5f, 0.5f, 1};
    label->Draw(r);
    EXPECT_EQ(label->TextureBuilds(), builds) << "a button's tint only colours the quad";
    EXPECT_EQ(r.draws.back().vertices[0].color, label->tint);
    label->text.clear();
    size_t draws = r.draws.size();
    label->Draw(r);
    EXPECT_EQ(r.draws.size(), draws) << "nothing to draw";
}

// With room for only a text's own two fonts, every other size closes them: a text drawn again
// afterwards opens them again and is drawn as it was.
TEST_F(TextDrawTest, ATextDrawnAfterItsFontsWereClosedLooksTheSame) {
    FontRegistry::Clear();
    FontRegistry::SetLimit(2);
    label->text = "Hi \u2665 you"; // the heart comes from the fallback font
    label->Draw(r);
    // A copy, because the later draws add textures and back() then means another picture.
    const eng::Image first = r.textures.back();
    // None of these sizes is the label's 40 pixels, so with room for two fonts they push out both
    // of the label's.
    for (int size : {12, 30, 31, 55})
        FontGlyphSource::For("Comfortaa", size);
    EXPECT_EQ(FontRegistry::OpenCount(), 2u);
    // Changing the colour and back forces two new builds. Without a change the kept texture would
    // be drawn again and the closed fonts never needed.
    label->color = RED;
    label->Draw(r);
    label->color = WHITE;
    label->Draw(r);
    EXPECT_EQ(label->TextureBuilds(), 3);
    EXPECT_LE(FontRegistry::OpenCount(), 2u);
    EXPECT_EQ(r.textures.back().rgba, first.rgba);
    FontRegistry::SetLimit(FontRegistry::DEFAULT_LIMIT);
    FontRegistry::Clear();
}

// A text whose size on screen changes every frame (a pulse, a pop-in, a shrink) is not drawn again
// at each size it passes through: its picture is stretched, made again only at the sizes of a short
// ladder when it would be stretched too far, and at its own size once it holds still, where it is
// the picture a still text has. Each case starts from the text's first frame at its first scale.
TEST_F(TextDrawTest, AMovingTextReusesItsPictureAndIsDrawnAtItsOwnSizeOnceStill) {
    struct Case {
        const char* what;
        float from, to;
        int frames;
        // The pulse peaks at 40 * 1.15 = 46 pixels, too little stretch for a new picture. The
        // pop-in starts at 40 * 0.1 = 4 and climbs rungs about 1.4 times apart; the last, 45, is
        // above its resting size, so a final picture at 40 follows. The shrink gets by with fewer
        // rungs and ends on its own size, 4.
        std::vector<int> sizes; // the pixel sizes its pictures are drawn at, in order
    };
    // fontSize 20 on a canvas of scale 2: 40 pixels at rest.
    const std::vector<Case> cases = {
        {"a button's pulse up to 1.15 and back", 1.0f, 1.15f, 30, {40}},
        {"a pop-in from a tenth", 0.1f, 1.0f, 60, {4, 6, 8, 11, 16, 23, 32, 45, 40}},
        {"a shrink to a tenth", 1.0f, 0.1f, 60, {40, 23, 11, 6, 4}},
    };
    label->text = "Hello <color=red>you</color>";
    label->Draw(r);
    const eng::Image still = r.textures.back();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneNode* node = UiTest::Box(canvas, c.what, {10, 10, 150, 30});
        Text* moving = node->AddComponent<Text>();
        moving->fontSize = label->fontSize;
        moving->text = label->text;
        std::vector<int> sizes;
        // Plays one frame at scale s: the clock and the scale move first, then the text is drawn.
        // A size is noted only when the build count rose, so reused pictures leave no entry.
        auto frame = [&](float s) {
            Time::BeginFrame(1 / 60.f);
            node->SetLocalScale({s, s, 1});
            int builds = moving->TextureBuilds();
            moving->Draw(r);
            if (moving->TextureBuilds() != builds)
                sizes.push_back(moving->TexturePixelSize());
            // The picture, whatever size it was drawn at, covers the rectangle on screen.
            const auto& v = r.draws.back().vertices;
            // At rest the quad is 150 * 2 = 300 pixels wide. At the pulse's peak it must be 345,
            // though the picture is still the one made for 300.
            EXPECT_NEAR(v[1].position.x - v[0].position.x, 300 * s, 0.01f);
        };
        size_t opened = FontRegistry::OpenedTotal();
        // A pulse goes up and comes back; the others end where they go.
        bool pulse = c.to > c.from && c.from == 1.0f;
        // Includes the last index, so t reaches 1 exactly. For the pulse's 30 frames, frame 15
        // gives t = 0.5 and the full 1.15, and frame 30 is back at 1.
        for (int i = 0; i <= c.frames; ++i) {
            float t = float(i) / float(c.frames);
            if (pulse)
                t = t < 0.5f ? 2 * t : 2 - 2 * t;
            frame(c.from + (c.to - c.from) * t);
        }
        float rest = pulse ? c.from : c.to;
        for (int i = 0; i < 15; ++i)
            frame(rest);
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_LE(FontRegistry::OpenedTotal() - opened, 2 * c.sizes.size())
            << "a font and its fallback a size";
        // Only a case that ends at full scale can match the still label pixel for pixel; the
        // shrink ends at a tenth.
        if (rest == 1.0f) {
            EXPECT_EQ(r.textures.back().rgba, still.rgba) << "still, it is the picture of a still text";
        }
    }
}

TEST_F(TextDrawTest, ColourTagsColourTheirPartOfTheTexture) {
    label->text = "<color=red>WW</color><color=#0000ff>WW</color>";
    label->Draw(r);
    auto ink = Ink();
    ASSERT_FALSE(ink.empty());
    // Ink is sorted by x, so the front lies in the red letters and the back in the blue ones.
    Color left = ink.front().second, right = ink.back().second;
    EXPECT_GT(left.r, 0.8f);
    EXPECT_LT(left.b, 0.2f);
    EXPECT_GT(right.b, 0.8f);
    EXPECT_LT(right.r, 0.2f);
    int richEnd = ink.back().first;

    label->richText = false;
    label->Draw(r);
    ink = Ink();
    EXPECT_GT(ink.back().first, richEnd) << "the tags themselves take room when shown";
    // Green tells the cases apart: it is full in white and zero in both tag colours, so one pixel
    // still coloured by a tag fails.
    for (auto& [x, c] : ink)
        EXPECT_GT(c.g, 0.8f) << "all in the text's own colour";
}

} // namespace
} // namespace uitest
