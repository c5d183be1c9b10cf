#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/RichText.h"

namespace eng {

enum class TextAnchor : int32_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// What the layout needs to know of the fonts. Font 0 is the main font; a character
// it lacks is taken from the first later font that has it (else drawn by font 0).
class GlyphSource {
  public:
    virtual ~GlyphSource() = default;
    virtual int FontCount() const = 0;
    virtual bool HasGlyph(int font, char32_t c) = 0;
    virtual float Advance(int font, char32_t c) = 0;
    // Of the main font, in pixels: baseline below the top of a line, and line to line.
    virtual float Ascent() const = 0;
    virtual float LineHeight() const = 0;
};

struct TextSettings {
    float width = 0; // the box, in pixels
    float height = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true; // at spaces, or inside a word longer than the box
    bool richText = true;
    float lineSpacing = 1;
    Color color = Color::White();
};

// One character placed in the box: x from the left, baseline from the top, pixels.
struct PlacedGlyph {
    char32_t codepoint;
    int font;
    float x;
    float baseline;
    float advance;
    Color color;
};

struct TextLine {
    size_t first = 0; // into glyphs
    size_t count = 0;
    float width = 0; // without trailing spaces
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0; // of the widest line
    float height = 0;
    // The text of one line, for tests and messages.
    std::string LineText(size_t line) const;
};

// Places text in a box. Separate from drawing so that it can be measured, tested
// and timed without a renderer; Text draws what this returns.
class TextLayout {
  public:
    static TextLayoutResult Build(std::string_view text, const TextSettings& settings, GlyphSource& fonts);
    static TextLayoutResult Build(const std::vector<TextRun>& runs, const TextSettings& settings,
                                  GlyphSource& fonts);
};

// UTF-8 to code points; a malformed sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t c);
size_t CountCodePoints(std::string_view text);

} // namespace eng
