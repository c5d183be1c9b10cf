#pragma once
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace eng {

class FontGlyphSource;

// Text in the node's rectangle: laid out by TextLayout, drawn into a texture at the
// screen's pixel size and kept until something that shows changes (text, font,
// size, colour, alignment, the rectangle's size in pixels). Characters the font
// lacks come from DejaVu Sans.
class Text : public Graphic {
    ENG_CLASS(Text)
  public:
    static void Describe(ClassBuilder<Text>& c);

    std::string text;
    // A font name or file (see FontRegistry).
    std::string font = "Comfortaa";
    int fontSize = 14; // canvas units; drawn at fontSize × the canvas scale in pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1;

    // The layout as it is drawn now, in pixels of the texture (top-left origin).
    TextLayoutResult Layout() const;
    void Draw(Renderer& renderer) override;

    // How many times the texture was made, and the current one (tests, dumps).
    int TextureBuilds() const { return textureBuilds; }
    const Texture* CurrentTexture() const { return cache.texture.get(); }

    // Draws a layout into RGBA pixels of the given size, in the fonts of `source`.
    static eng::Image Rasterize(const TextLayoutResult& layout, FontGlyphSource& source, int width,
                                int height, Color background);

  private:
    struct Key {
        std::string text, font;
        int pixelSize = 0, width = 0, height = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = true, richText = true;
        float lineSpacing = 1;
        Color color;
        const Renderer* renderer = nullptr;
        bool operator==(const Key&) const = default;
    };
    struct Cache {
        Key key;
        std::shared_ptr<Texture> texture;
    };
    // Pixel size of the rectangle on screen and the pixels per canvas unit.
    void PixelBox(int& width, int& height, float& scale) const;
    TextSettings SettingsFor(int width, int height) const;
    Cache cache;
    int textureBuilds = 0;
};

} // namespace eng
