/*
 * Draws a string as one textured quad and keeps the texture between frames. Draw measures the
 * node's rectangle in screen pixels, decides whether the cached texture still serves, has Build
 * make a new one if not, and stretches the result over the rectangle. Build lays the text out
 * through TextLayout and passes the glyphs to Rasterize, which blends them into an RGBA image. The
 * choice rests on the cache's key and pixel sizes, and on lastScale and lastScaleChange, which
 * tell whether the text is changing size at the moment.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneNode.h"
#include "platform/core/Time.h"
#include "platform/ui/FontRegistry.h"

namespace eng {
namespace {

float Distance(Vec2 a, Vec2 b) {
    return (a - b).Length();
}

uint8_t ToByte(float v) {
    // Clamping first keeps out-of-range colours from wrapping round in the byte; 0.5 becomes 128.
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

void Text::PixelBox(const UiGeometry& g, float& width, float& height, float& scale) {
    const Rect& r = g.rect;
    Vec2 bl = g.localToScreen.Apply({r.x, r.y});
    // Measures the transformed edges, so a rotated node keeps its true width and height. A 200 by
    // 50 rectangle on a canvas at scale 2 gives 400 by 100 and scale 2. Height decides the scale
    // if the axes differ, and width steps in only for a rectangle without height.
    width = Distance(bl, g.localToScreen.Apply({r.x + r.width, r.y}));
    height = Distance(bl, g.localToScreen.Apply({r.x, r.y + r.height}));
    scale = 1;
    if (r.height > 0)
        scale = height / r.height;
    else if (r.width > 0)
        scale = width / r.width;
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

// Lays the text out anew at each call and neither reads nor changes the cache. Without a node the
// box is 0 by 0 at scale 1.
TextLayoutResult Text::Layout() const {
    float w = 0, h = 0, scale = 1;
    if (Node())
        PixelBox(RectTransform::Geometry(*Node()), w, h, scale);
    FontGlyphSource fonts = FontGlyphSource::For(font, int(std::lround(float(fontSize) * scale)));
    return TextLayout::Build(text, SettingsFor(int(std::lround(w)), int(std::lround(h))), fonts);
}

int Text::LadderSize(float wanted) {
    // Steps of √2 (1, 2, 3, 4, 6, 8, 11, 16, 23, 32, 45, 64 ...): a moving text is shown
    // at most that much smaller than drawn. The small margin keeps an exact step a step.
    if (!(wanted > 1))
        return 1;
    // Two steps per doubling, rounded up: 20 gives 2 * log2(20) = 8.64, so step 9, and 2^4.5
    // rounds to 23. For 16 the margin keeps the result at step 8, which is 16 itself.
    float steps = std::ceil(2 * std::log2(wanted) - 1e-3f);
    return std::clamp(int(std::lround(std::exp2(steps / 2))), 1, 2048);
}

eng::Image Text::Rasterize(const TextLayoutResult& layout, FontGlyphSource& source, int width, int height,
                           Color background) {
    eng::Image img;
    img.width = width;
    img.height = height;
    // Clear pixels carry the text colour, so filtering at glyph edges does not darken them.
    const uint8_t clear[4] = {ToByte(background.r), ToByte(background.g), ToByte(background.b), 0};
    // Width and height must not be negative, as the conversion to size_t would turn them into huge
    // sizes; Draw passes at least 1 for each.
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
        const int ox = int(std::lround(pg.x)) + g.left;
        // Rows count downwards from the top of the image, so the glyph's rise above the baseline
        // is subtracted.
        const int oy = int(std::lround(pg.baseline)) - g.top;
        const uint8_t ink[3] = {ToByte(pg.color.r), ToByte(pg.color.g), ToByte(pg.color.b)};
        const int inkAlpha = ToByte(pg.color.a);
        // Clips the glyph to the image: with oy = -3 the loop starts at glyph row 3, which lands
        // on image row 0. The x loop does the same for columns.
        for (int y = std::max(0, -oy); y < g.height && oy + y < height; ++y) {
            const uint8_t* coverage = &g.alpha[size_t(y) * size_t(g.width)];
            uint8_t* row = &img.rgba[size_t(oy + y) * size_t(width) * 4];
            for (int x = std::max(0, -ox); x < g.width && ox + x < width; ++x) {
                // Adding 127 rounds to the nearest value instead of down: 200 * 200 / 255 is 156.9
                // and gives 157.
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
                for (int k = 0; k < 3; ++k)
                    px[k] = uint8_t(std::lround((float(ink[k]) * s + float(px[k]) * d) / out));
                px[3] = uint8_t(std::lround(out * 255));
            }
        }
    }
    return img;
}

void Text::Build(Renderer& renderer, Key key, int pixelSize, int width, int height) {
    FontGlyphSource fonts = FontGlyphSource::For(font, pixelSize);
    if (!fonts.FontAt(0)) {
        // Without a first font nothing is drawn. An empty texture never counts as a match in Draw,
        // so the build is tried again at the next draw.
        cache.texture.reset();
        return;
    }
    TextLayoutResult layout = TextLayout::Build(text, SettingsFor(width, height), fonts);
    cache.texture = renderer.CreateTexture(Rasterize(layout, fonts, width, height, color));
    cache.key = std::move(key);
    cache.pixelSize = pixelSize;
    cache.width = width;
    cache.height = height;
    ++textureBuilds;
}

void Text::Draw(Renderer& renderer) {
    // How far a moving text's texture may be stretched before it is drawn again: a
    // little bigger (a button's bounce), or down to half.
    constexpr float MOST_STRETCH = 1.2f, MOST_SHRINK = 2.0f;
    // A size that held this many frames holds still: longer than a pose of an
    // animation played at a few poses a second.
    constexpr long long SETTLE_FRAMES = 12;
    if (!Node())
        return;
    const UiGeometry g = RectTransform::Geometry(*Node());
    const Rect& r = g.rect;
    float wf, hf, scale;
    PixelBox(g, wf, hf, scale);
    const long long frame = Time::frameCount();
    // The first draw is not a change, so new text starts out at its exact size. This runs before
    // the early return below, so the scale is followed even while the text is empty.
    if (lastScale >= 0 && scale != lastScale)
        lastScaleChange = frame;
    lastScale = scale;
    const bool moving = frame - lastScaleChange < SETTLE_FRAMES;
    const int w = int(std::lround(wf)), h = int(std::lround(hf));
    if (w <= 0 || h <= 0 || text.empty())
        return;
    // The values follow the order of Key's members, and anything new that alters the image belongs
    // here too. The rectangle is in canvas units, so a mere change of scale leaves the key equal.
    // `tint` is absent because it is applied when the quad is drawn.
    Key key{text, font,     fontSize,    r.width, r.height, alignment,
            wrap, richText, lineSpacing, color,   &renderer};
    const bool same = cache.texture && cache.key == key;
    const int exact = int(std::lround(float(fontSize) * scale));
    const float wanted = float(fontSize) * scale;
    if (same && cache.pixelSize == exact && cache.width == w && cache.height == h) {
        // drawn as it shows
    } else if (!moving || wanted <= 0) {
        // Still text gets its exact size. A `wanted` of zero or less also comes here, as the
        // ladder branch divides by it.
        Build(renderer, std::move(key), exact, w, h);
    } else if (!same || float(cache.pixelSize) * MOST_STRETCH < wanted ||
               float(cache.pixelSize) > wanted * MOST_SHRINK) {
        // Reached while moving, if the content changed or the stretch limits are passed: a texture
        // of size 32 serves from 16 up to 38.4. The box grows with the font so that lines break
        // much as at the real size: wanted 20 takes size 23, f is 1.15, and 200 by 40 becomes 230
        // by 46.
        const int size = LadderSize(wanted);
        const float f = float(size) / wanted;
        Build(renderer, std::move(key), size, std::max(1, int(std::lround(wf * f))),
              std::max(1, int(std::lround(hf * f))));
    }
    if (!cache.texture)
        return;
    // The corners run from bottom left to bottom right, top right and top left, unlike
    // GetWorldCorners. The texture spans them whatever its own pixel size is.
    Vec2 corners[4] = {g.localToScreen.Apply({r.x, r.y}), g.localToScreen.Apply({r.x + r.width, r.y}),
                       g.localToScreen.Apply({r.x + r.width, r.y + r.height}),
                       g.localToScreen.Apply({r.x, r.y + r.height})};
    renderer.DrawQuad(cache.texture.get(), {0, 0, 1, 1}, corners, tint);
}

} // namespace eng
