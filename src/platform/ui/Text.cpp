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
    FontGlyphSource fonts = FontGlyphSource::For(font, int(std::lround(float(fontSize) * scale)));
    return TextLayout::Build(text, SettingsFor(w, h), fonts);
}

Vec2 Text::PreferredSize() const {
    int w, h;
    float scale;
    PixelBox(w, h, scale);
    TextLayoutResult l = Layout();
    return {l.width / scale, l.height / scale};
}

eng::Image Text::Rasterize(const TextLayoutResult& layout, FontGlyphSource& source, int width, int height,
                           Color background) {
    eng::Image img;
    img.width = width;
    img.height = height;
    // Clear pixels carry the text colour, so filtering at glyph edges does not darken them.
    img.rgba.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = ToByte(background.r);
        img.rgba[i + 1] = ToByte(background.g);
        img.rgba[i + 2] = ToByte(background.b);
        img.rgba[i + 3] = 0;
    }
    for (const PlacedGlyph& pg : layout.glyphs) {
        Font* f = source.FontAt(pg.font);
        if (!f || pg.codepoint == ' ')
            continue;
        const GlyphBitmap& g = f->Bitmap(pg.codepoint);
        if (g.alpha.empty())
            continue;
        int ox = int(std::lround(pg.x)) + g.left;
        int oy = int(std::lround(pg.baseline)) - g.top;
        float cr = Clamp01(pg.color.r), cg = Clamp01(pg.color.g), cb = Clamp01(pg.color.b),
              ca = Clamp01(pg.color.a);
        for (int y = std::max(0, -oy); y < g.height && oy + y < height; ++y) {
            for (int x = std::max(0, -ox); x < g.width && ox + x < width; ++x) {
                float sa = ca * float(g.alpha[size_t(y) * size_t(g.width) + size_t(x)]) / 255;
                if (sa <= 0)
                    continue;
                uint8_t* px = &img.rgba[(size_t(oy + y) * size_t(width) + size_t(ox + x)) * 4];
                float da = float(px[3]) / 255;
                float oa = sa + da * (1 - sa);
                auto mix = [&](uint8_t dst, float src) {
                    return ToByte((src * sa + float(dst) / 255 * da * (1 - sa)) / oa);
                };
                px[0] = mix(px[0], cr);
                px[1] = mix(px[1], cg);
                px[2] = mix(px[2], cb);
                px[3] = ToByte(oa);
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
    Key key{text,  font,     int(std::lround(float(fontSize) * scale)),
            w,     h,        alignment,
            wrap,  richText, lineSpacing,
            color, &renderer};
    if (!cache.texture || !(cache.key == key)) {
        FontGlyphSource fonts = FontGlyphSource::For(font, key.pixelSize);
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
    Vec2 corners[4] = {g.localToScreen.Apply({r.x, r.y}), g.localToScreen.Apply({r.x + r.width, r.y}),
                       g.localToScreen.Apply({r.x + r.width, r.y + r.height}),
                       g.localToScreen.Apply({r.x, r.y + r.height})};
    renderer.DrawQuad(cache.texture.get(), {0, 0, 1, 1}, corners, tint);
}

} // namespace eng
