#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/TextLayout.h"

struct _TTF_Font; // SDL_ttf's font, kept out of our headers

namespace eng {

// A glyph's coverage, cropped to its ink: `left` pixels right of the pen and `top`
// pixels above the baseline is its top-left corner.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> alpha;
};

// One font file at one pixel size. Metrics and glyph pictures are cached.
class Font {
  public:
    Font(std::string path, int pixelSize, _TTF_Font* handle);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Path() const { return path; }
    int PixelSize() const { return size; }
    bool HasGlyph(char32_t c);
    float Advance(char32_t c);
    int Ascent() const { return ascent; }
    int LineHeight() const { return lineHeight; }
    const GlyphBitmap& Bitmap(char32_t c);

  private:
    struct Metrics {
        bool known = false;
        bool provided = false;
        float advance = 0;
    };
    Metrics& MetricsOf(char32_t c);
    std::string path;
    int size;
    _TTF_Font* handle;
    int ascent = 0;
    int lineHeight = 0;
    std::array<Metrics, 128> ascii{};
    std::unordered_map<char32_t, Metrics> others;
    std::unordered_map<char32_t, GlyphBitmap> bitmaps;
};

// Fonts by name or by file. Names: "Comfortaa" (also "Comfortaa-Bold", "-Light"),
// "DejaVuSans" (also "DejaVuSans-Bold"); letter case, spaces and hyphens do not
// matter. Anything else is a file: absolute, or under the content folder. Every
// text falls back per character to DejaVu Sans, which has the symbols (♥ ♪ ★) the
// rounded fonts lack.
// Each size of a file is a font of its own with its own glyph pictures, so at most
// Limit() are open: opening one more closes the one used longest ago. A Font pointer
// therefore stays good through one more Get (a text's main font and its fallback are
// fetched together) and is held no longer than the drawing of one text.
class FontRegistry {
  public:
    static constexpr const char* DEFAULT_FONT = "Comfortaa";
    static constexpr const char* FALLBACK_FONT = "DejaVuSans";
    // All the game's texts together use some 26 (file, size) pairs: they stay open.
    static constexpr size_t DEFAULT_LIMIT = 32;

    // The file of a font name or path, or "" when there is none.
    static std::string Resolve(const std::string& nameOrPath);
    // Adds or replaces a name.
    static void RegisterName(const std::string& name, const std::string& path);
    // The font at that size; an unknown one falls back to the default with a warning
    // (once per name). Null only when no font file can be opened at all.
    static Font* Get(const std::string& nameOrPath, int pixelSize);
    // Closes every open font; Font pointers handed out before are gone.
    static void Clear();
    // How many fonts are open (each name at each size counts once).
    static size_t OpenCount();
    // How many times a font was opened since start: with OpenCount, how often the
    // limit made one close and open again.
    static size_t OpenedTotal();
    // The most fonts open at once (at least 2); lowering it closes the oldest now.
    static void SetLimit(size_t limit);
    static size_t Limit();
};

// The main font and the fallback as a GlyphSource for TextLayout.
class FontGlyphSource : public GlyphSource {
  public:
    FontGlyphSource(Font* main, Font* fallback) : fonts{main, fallback} {}
    static FontGlyphSource For(const std::string& nameOrPath, int pixelSize);

    Font* FontAt(int i) const { return i >= 0 && i < 2 ? fonts[size_t(i)] : nullptr; }
    int FontCount() const override { return fonts[1] && fonts[1] != fonts[0] ? 2 : 1; }
    bool HasGlyph(int font, char32_t c) override { return FontAt(font) && FontAt(font)->HasGlyph(c); }
    float Advance(int font, char32_t c) override { return FontAt(font) ? FontAt(font)->Advance(c) : 0; }
    float Ascent() const override { return fonts[0] ? float(fonts[0]->Ascent()) : 0; }
    float LineHeight() const override { return fonts[0] ? float(fonts[0]->LineHeight()) : 0; }

  private:
    std::array<Font*, 2> fonts;
};

} // namespace eng
