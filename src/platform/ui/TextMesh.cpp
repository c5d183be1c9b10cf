/*
 * Keeps a sprite of the text on the node's sprite renderer. Awake makes sure the renderer exists,
 * then Refresh runs there and on each Update: it compares the text, font and size with those of
 * the last build and paints a new picture only when they differ or the last build failed.
 */
#include "platform/ui/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneNode.h"
#include "platform/render/SdlTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/FontRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace eng {

void TextMesh::Describe(ClassBuilder<TextMesh>& c) {
    c.base<Behaviour>();
    c.field("text", &TextMesh::text);
    c.field("font", &TextMesh::font);
    c.field("fontSize", &TextMesh::fontSize);
    c.field("pixelsPerUnit", &TextMesh::pixelsPerUnit);
    c.field("color", &TextMesh::color);
    c.field("sortingOrder", &TextMesh::sortingOrder);
}

SpriteRenderer* TextMesh::Renderer() {
    return Node() ? Node()->GetComponent<SpriteRenderer>() : nullptr;
}

void TextMesh::Awake() {
    SpriteRenderer* r = Renderer();
    if (!r)
        r = Node()->AddComponent<SpriteRenderer>();
    r->sortingOrder = sortingOrder;
    Refresh();
}

void TextMesh::Update() {
    Refresh();
}

void TextMesh::Refresh() {
    SpriteRenderer* r = Renderer();
    if (!r)
        return;
    // Set ahead of the early return below, so a colour change shows without a rebuild.
    r->color = color;
    int size = std::clamp(fontSize, 1, 512);
    // A null picture counts as up to date only for empty text; after a failed build the next
    // Refresh tries again. The clamped size is compared, so going from 600 to 700 builds nothing.
    if (text == builtText && font == builtFont && size == builtSize && (picture || text.empty())) {
        // Puts the picture back if the renderer was given another sprite.
        if (r->GetSprite() != picture)
            r->SetSprite(picture);
        return;
    }
    builtText = text;
    builtFont = font;
    builtSize = size;
    // Dropped first, so a failed build shows nothing instead of the old text.
    picture.reset();
    if (!text.empty()) {
        FontGlyphSource fonts = FontGlyphSource::For(font, size);
        if (fonts.FontAt(0)) {
            TextSettings settings;
            settings.width = 1e6f;
            settings.height = 1e6f;
            settings.wrap = false;
            settings.richText = false;
            TextLayoutResult layout = TextLayout::Build(text, settings, fonts);
            // Rounds up so that a width of 80.2 gets 81 pixels; the minimum of 1 covers text made
            // only of spaces, whose width is 0.
            int w = std::max(1, int(std::ceil(layout.width)));
            int h = std::max(1, int(std::ceil(layout.height)));
            // White ink: the renderer's colour gives the text its colour.
            auto texture = SdlTexture::FromImage(Text::Rasterize(layout, fonts, w, h, Color::White()));
            if (texture) {
                auto sprite = std::make_shared<Sprite>();
                sprite->texture = texture;
                sprite->rect = {0, 0, float(texture->width), float(texture->height)};
                sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
                picture = sprite;
            }
        }
    }
    r->SetSprite(picture);
}

} // namespace eng
