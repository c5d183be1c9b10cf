#pragma once
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace eng {

class FontGlyphSource;

// Text in the node's rectangle: laid out by TextLayout, drawn into a texture at the
// screen's pixel size and kept until something that shows changes (text, font,
// size, colour, alignment, the rectangle, its size in pixels). Characters the font
// lacks come from DejaVu Sans.
// While its size on screen changes (a pulse, a pop-in, a window being resized), the
// text is not drawn again at every size it passes through, each a font of its own:
// the texture it has is stretched over the rectangle, and made again only when it
// would be stretched too far or what it shows changes, then at a size of a coarse
// ladder that all moving texts share. Once the size has held for a few frames the
// text is drawn at its own size again.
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

    // The pixel size the current texture was drawn at (tests).
    int TexturePixelSize() const { return cache.pixelSize; }

    // Draws a layout into RGBA pixels of the given size, in the fonts of `source`.
    static eng::Image Rasterize(const TextLayoutResult& layout, FontGlyphSource& source, int width,
                                int height, Color background);
    // The pixel size a moving text is drawn at for `wanted`: the ladder's next step up.
    static int LadderSize(float wanted);

  private:
    // What shows, apart from its size on screen.
    struct Key {
        std::string text, font;
        int fontSize = 0;
        float rectWidth = 0, rectHeight = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = true, richText = true;
        float lineSpacing = 1;
        Color color;
        const Renderer* renderer = nullptr;
        bool operator==(const Key&) const = default;
    };
    struct Cache {
        Key key;
        int pixelSize = 0, width = 0, height = 0;
        std::shared_ptr<Texture> texture;
    };
    // Pixel size of the rectangle on screen and the pixels per canvas unit.
    static void PixelBox(const UiGeometry& g, float& width, float& height, float& scale);
    TextSettings SettingsFor(int width, int height) const;
    void Build(Renderer& renderer, Key key, int pixelSize, int width, int height);
    Cache cache;
    // The pixels per canvas unit at the last draw (below zero before the first), and
    // the frame it last changed in.
    float lastScale = -1;
    long long lastScaleChange = -(1LL << 40);
    int textureBuilds = 0;
};

} // namespace eng
