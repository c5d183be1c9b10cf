/*
 * Turns a string into a textured quad on the screen. Draw measures the node's rectangle in screen
 * pixels, and if the cache key differs it lays the text out at that size, paints the glyphs into
 * an image on the CPU and uploads it; otherwise it reuses the cached texture. Layout goes through
 * the same measuring and settings without touching the cache, so what it reports matches what Draw
 * would build.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneNode.h"
#include "platform/ui/FontRegistry.h"

namespace eng {
namespace {

float Distance(Vec2 a, Vec2 b) {
    return (a - b).Length();
}

// Clamps first, then rounds to nearest: 0.5 becomes 127.5 and so 128, and 1.2 becomes 255 instead
// of wrapping round.
uint8_t ToByte(float v) {
    return uint8_t(std::lround(Clamp01(v) * 255));
}

} // namespace

void Text::Describe(ClassBuilder<Text>& c) {
    c.base<Graphic>();
    c.field("text", &Text::text);
    c.field("font", &Text::font);
    c.field("fontSize", &Text::fontSize);
    c.field("alignment", &Text::alignment);
    c.field("wrap", &Text::wrap);
    c.field("richText", &Text::richText);
    c.field("lineSpacing", &Text::lineSpacing);
}

// Measures the transformed edges, not their x and y extents, so a rotated rectangle keeps its
// size. A 100 by 20 rectangle on a canvas scaled by 2 gives 200, 40 and a scale of 2. The height
// decides the scale; the width is used only when the height is not positive, and without a node
// the result is 0, 0, 1.
void Text::PixelBox(int& width, int& height, float& scale) const {
    width = height = 0;
    scale = 1;
    if (!Node())
        return;
    UiGeometry g = RectTransform::Geometry(*Node());
    const Rect& r = g.rect;
    Vec2 bl = g.localToScreen.Apply({r.x, r.y});
    float w = Distance(bl, g.localToScreen.Apply({r.x + r.width, r.y}));
    float h = Distance(bl, g.localToScreen.Apply({r.x, r.y + r.height}));
    width = int(std::lround(w));
    height = int(std::lround(h));
    if (r.height > 0)
        scale = h / r.height;
    else if (r.width > 0)
        scale = w / r.width;
}

TextSettings Text::SettingsFor(int width, int height) const {
    TextSettings s;
    s.width = float(width);
    s.height = float(height);
    s.alignment = alignment;
    s.wrap = wrap;
    s.richText = richText;
    s.lineSpacing = lineSpacing;
    s.color = color;
    return s;
}

TextLayoutResult Text::Layout() const {
    int w, h;
    float scale;
    PixelBox(w, h, scale);
    // Must round as Draw does for its key, or the line breaks reported here could differ from
    // those drawn. Size 14 at scale 1.5 asks for 21 pixels.
    FontGlyphSource fonts = FontGlyphSource::For(font, int(std::lround(float(fontSize) * scale)));
    return TextLayout::Build(text, SettingsFor(w, h), fonts);
}

// `source` must list its fonts in the order used for the layout, because each glyph stores only a
// font index.
eng::Image Text::Rasterize(const TextLayoutResult& layout, FontGlyphSource& source, int width, int height,
                           Color background) {
    eng::Image img;
    img.width = width;
    img.height = height;
    // Clear pixels carry the text colour, so filtering at glyph edges does not darken them.
    const uint8_t clear[4] = {ToByte(background.r), ToByte(background.g), ToByte(background.b), 0};
    img.rgba.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        std::copy(clear, clear + 4, &img.rgba[i]);
    for (const PlacedGlyph& pg : layout.glyphs) {
        Font* f = source.FontAt(pg.font);
        if (!f || pg.codepoint == ' ')
            continue;
        const GlyphBitmap& g = f->Bitmap(pg.codepoint);
        if (g.alpha.empty())
            continue;
        // The bitmap's top is counted upwards from the baseline while image rows run down, hence
        // the subtraction: baseline 20 and top 12 start at row 8.
        const int ox = int(std::lround(pg.x)) + g.left;
        const int oy = int(std::lround(pg.baseline)) - g.top;
        const uint8_t ink[3] = {ToByte(pg.color.r), ToByte(pg.color.g), ToByte(pg.color.b)};
        const int inkAlpha = ToByte(pg.color.a);
        // Crops the glyph to the image: with oy at -3 the first three bitmap rows are skipped, and
        // the second test stops at the bottom edge. The x loop does the same at the sides.
        for (int y = std::max(0, -oy); y < g.height && oy + y < height; ++y) {
            const uint8_t* coverage = &g.alpha[size_t(y) * size_t(g.width)];
            uint8_t* row = &img.rgba[size_t(oy + y) * size_t(width) * 4];
            for (int x = std::max(0, -ox); x < g.width && ox + x < width; ++x) {
                // Adding 127 rounds the division to nearest: full coverage with full alpha stays
                // 255, while coverage 1 at alpha 127 gives 254 / 255 = 0 and is skipped.
                int sa = (int(coverage[x]) * inkAlpha + 127) / 255;
                if (sa == 0)
                    continue;
                uint8_t* px = row + size_t(ox + x) * 4;
                if (px[3] == 0) { // the usual case: glyphs rarely overlap
                    px[0] = ink[0], px[1] = ink[1], px[2] = ink[2], px[3] = uint8_t(sa);
                    continue;
                }
                // Source over, straight alpha.
                float s = float(sa) / 255, d = float(px[3]) / 255 * (1 - s), out = s + d;
                // Dividing by `out` brings the weighted sum back to straight alpha; it cannot be
                // zero since sa is not. Alpha 128 over alpha 128 ends as 192.
                for (int k = 0; k < 3; ++k)
                    px[k] = uint8_t(std::lround((float(ink[k]) * s + float(px[k]) * d) / out));
                px[3] = uint8_t(std::lround(out * 255));
            }
        }
    }
    return img;
}

void Text::Draw(Renderer& renderer) {
    int w, h;
    float scale;
    PixelBox(w, h, scale);
    if (w <= 0 || h <= 0 || text.empty())
        return;
    // Holds the pixel size, not fontSize, so a canvas scale change rebuilds the texture but moving
    // the node does not. The tint is left out because it is applied to the quad.
    Key key{text,  font,     int(std::lround(float(fontSize) * scale)),
            w,     h,        alignment,
            wrap,  richText, lineSpacing,
            color, &renderer};
    if (!cache.texture || !(cache.key == key)) {
        FontGlyphSource fonts = FontGlyphSource::For(font, key.pixelSize);
        // Leaves the cache as it was, so the build is tried again on the next Draw.
        if (!fonts.FontAt(0))
            return;
        TextLayoutResult layout = TextLayout::Build(text, SettingsFor(w, h), fonts);
        cache.texture = renderer.CreateTexture(Rasterize(layout, fonts, w, h, color));
        cache.key = std::move(key);
        ++textureBuilds;
    }
    if (!cache.texture)
        return;
    UiGeometry g = RectTransform::Geometry(*Node());
    const Rect& r = g.rect;
    // The exact corners are used, not the rounded size, so a 200 pixel texture may cover 199.6
    // pixels.
    Vec2 corners[4] = {g.localToScreen.Apply({r.x, r.y}), g.localToScreen.Apply({r.x + r.width, r.y}),
                       g.localToScreen.Apply({r.x + r.width, r.y + r.height}),
                       g.localToScreen.Apply({r.x, r.y + r.height})};
    renderer.DrawQuad(cache.texture.get(), {0, 0, 1, 1}, corners, tint);
}

} // namespace eng
