// Text layout cost: what a label pays each time its text changes.
#include <benchmark/benchmark.h>

#include "platform/ui/FontRegistry.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace {

using namespace eng;

// 200 characters as shown, with colour tags (named, #rrggbb, #rrggbbaa, nested)
// and symbols that come from the fallback font.
std::string Line() {
    std::string s =
        "<color=red>Welcome</color> to the <color=#ff66cc>dress-up party</color>! Pick a "
        "<color=purple>gown</color>, a <color=#33aaffcc>sparkly hat</color> \u2665 and shoes "
        "\u266a, then <color=orange>take a <color=yellow>photo</color> \u2605</color> for your album "
        "and share it with all of your friends and family today. Then try the <color=green>garden</color> "
        "next, hip hooray";
    return s;
}

TextSettings Settings() {
    TextSettings t;
    t.width = 1000;
    t.height = 200;
    t.alignment = TextAnchor::MiddleCenter;
    t.color = {0.3f, 0.1f, 0.4f, 1};
    return t;
}

void BM_ParseRichText(benchmark::State& state) {
    const std::string text = Line();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseRichText(text, Color::White()));
}
BENCHMARK(BM_ParseRichText);

// Parsing and layout of the line with Comfortaa at 28 px, wrapped at 1000 px; glyph
// metrics are cached after the first run, as they are in the game.
void BM_LayoutRichTextLine(benchmark::State& state) {
    const std::string text = Line();
    FontGlyphSource fonts = FontGlyphSource::For("Comfortaa", 28);
    TextSettings settings = Settings();
    size_t shown = 0;
    for (auto _ : state) {
        TextLayoutResult r = TextLayout::Build(text, settings, fonts);
        shown = r.glyphs.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["characters"] = double(shown);
}
BENCHMARK(BM_LayoutRichTextLine);

// Layout plus drawing the glyphs into the label's pixels: a texture rebuild.
void BM_LayoutAndRasterize(benchmark::State& state) {
    const std::string text = Line();
    FontGlyphSource fonts = FontGlyphSource::For("Comfortaa", 28);
    TextSettings settings = Settings();
    for (auto _ : state) {
        TextLayoutResult r = TextLayout::Build(text, settings, fonts);
        benchmark::DoNotOptimize(Text::Rasterize(r, fonts, 1000, 200, settings.color));
    }
}
BENCHMARK(BM_LayoutAndRasterize);

} // namespace
