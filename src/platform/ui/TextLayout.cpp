/*
 * Decodes UTF-8 and places each character in a box. Build works in two passes: the first sets
 * glyphs from x = 0 and breaks lines as they overflow, the second measures each finished line and
 * shifts it for the alignment. Lines are ranges into one shared glyph array, so wrapping changes
 * indices and x values but never the order of the glyphs. Spaces and tabs stay in that array;
 * carriage returns and newlines do not.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {
namespace {

// Both helpers rely on the order of TextAnchor, three columns to a row: MiddleRight is 5, so 5 % 3
// = 2 is right and 5 / 3 = 1 is middle.
int HorizontalPart(TextAnchor a) {
    return int(a) % 3;
} // 0 left, 1 centre, 2 right
int VerticalPart(TextAnchor a) {
    return int(a) / 3;
} // 0 upper, 1 middle, 2 lower

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t';
}

// Decodes one code point at text[i], moving i past it.
char32_t NextCodePoint(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // Gives the number of bytes after the lead byte. Stray continuation bytes, 0xc0, 0xc1 and 0xf5
    // upwards cannot start a character and give -1.
    int extra = b0 >= 0xc2 && b0 < 0xe0 ? 1 : b0 >= 0xe0 && b0 < 0xf0 ? 2 : b0 >= 0xf0 && b0 < 0xf5 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= text.size()) {
        ++i;
        return 0xfffd;
    }
    // Keeps the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for 1, 2 or 3 more bytes. E2 99
    // A5 grows from 0x2 to 0x99 to 0x2665.
    char32_t c = b0 & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + size_t(k));
        // Only the lead byte is consumed on failure, so a good character after it survives: C3 41
        // gives U+FFFD and then A.
        if ((b & 0xc0) != 0x80) {
            ++i;
            return 0xfffd;
        }
        c = (c << 6) | (b & 0x3f);
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    // E0 80 80 decodes to 0, below 0x800, so it is refused; its two other bytes are then refused
    // one by one, giving three U+FFFD.
    if (c < minimum[extra] || (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff) {
        ++i;
        return 0xfffd;
    }
    i += size_t(extra) + 1;
    return c;
}

} // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the buffer never has to grow.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        out.push_back(NextCodePoint(text, i));
    return out;
}

size_t CountCodePoints(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n)
        NextCodePoint(text, i);
    return n;
}

// Expects a valid code point, such as DecodeUtf8 returns. U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

// Includes trailing spaces, which the line's width leaves out. An index past the last line gives
// an empty string.
std::string TextLayoutResult::LineText(size_t line) const {
    std::string out;
    if (line >= lines.size())
        return out;
    for (size_t i = lines[line].first; i < lines[line].first + lines[line].count; ++i)
        AppendUtf8(out, glyphs[i].codepoint);
    return out;
}

TextLayoutResult TextLayout::Build(std::string_view text, const TextSettings& settings, GlyphSource& fonts) {
    if (settings.richText)
        return Build(ParseRichText(text, settings.color), settings, fonts);
    return Build(std::vector<TextRun>{{std::string(text), settings.color}}, settings, fonts);
}

TextLayoutResult TextLayout::Build(const std::vector<TextRun>& runs, const TextSettings& settings,
                                   GlyphSource& fonts) {
    TextLayoutResult out;
    auto& glyphs = out.glyphs;
    auto& lines = out.lines;
    const int fontCount = fonts.FontCount();
    const bool wrap = settings.wrap && settings.width > 0;

    // There is at least one line even for empty text, which keeps lines.back() valid and makes the
    // height one line.
    lines.push_back({0, 0, 0});
    float x = 0;
    size_t lastSpace = SIZE_MAX; // glyph index of the last space on the current line

    // Ends the current line before glyph `first` and opens the next one there. Forgetting the last
    // space stops a later overflow from breaking at a space on an earlier line.
    auto startLine = [&](size_t first) {
        lines.back().count = first - lines.back().first;
        lines.push_back({first, 0, 0});
        lastSpace = SIZE_MAX;
    };

    for (const TextRun& run : runs) {
        for (size_t i = 0; i < run.text.size();) {
            char32_t c = NextCodePoint(run.text, i);
            if (c == '\r')
                continue;
            if (c == '\n') {
                startLine(glyphs.size());
                x = 0;
                continue;
            }
            int font = 0;
            if (!fonts.HasGlyph(0, c))
                for (int f = 1; f < fontCount; ++f)
                    if (fonts.HasGlyph(f, c)) {
                        font = f;
                        break;
                    }
            float advance = fonts.Advance(font, c);
            size_t lineFirst = lines.back().first;
            // Spaces may run past the edge without wrapping. A glyph wider than the box is still
            // placed when it is first on its line, since a new line would not help.
            if (wrap && !IsSpace(c) && x + advance > settings.width && glyphs.size() > lineFirst) {
                if (lastSpace != SIZE_MAX) {
                    // Move the word after the last space down to a new line.
                    size_t first = lastSpace + 1;
                    // With width 50 and advances of 10, "aaa bbb" overflows at the second b: the
                    // first b sits at 40, so it moves to 0 and the pen from 50 to 10. If the space
                    // was the last glyph there is nothing to move, and shifting by x puts the pen
                    // at 0.
                    float shift = first < glyphs.size() ? glyphs[first].x : x;
                    startLine(first);
                    for (size_t k = first; k < glyphs.size(); ++k)
                        glyphs[k].x -= shift;
                    x -= shift;
                } else {
                    startLine(glyphs.size());
                    x = 0;
                }
            }
            if (IsSpace(c))
                lastSpace = glyphs.size();
            glyphs.push_back({c, font, x, 0, advance, run.color});
            x += advance;
        }
    }
    lines.back().count = glyphs.size() - lines.back().first;

    const float ascent = fonts.Ascent();
    const float lineStep = fonts.LineHeight() * settings.lineSpacing;
    // Spacing counts only between lines: three lines of height 20 at spacing 1.5 make 20 + 30 * 2
    // = 80.
    out.height = fonts.LineHeight() + lineStep * float(lines.size() - 1);
    float top = 0;
    // Text taller than the box gets a negative top: 80 in a box of 50 starts at -15 for middle and
    // -30 for lower.
    switch (VerticalPart(settings.alignment)) {
    case 1:
        top = std::round((settings.height - out.height) / 2);
        break;
    case 2:
        top = settings.height - out.height;
        break;
    default:
        break;
    }
    for (size_t l = 0; l < lines.size(); ++l) {
        TextLine& line = lines[l];
        size_t end = line.first + line.count;
        // Trailing spaces would push centred and right-aligned text to the left, so they do not
        // count; a line of spaces alone has width 0.
        while (end > line.first && IsSpace(glyphs[end - 1].codepoint))
            --end;
        line.width = end > line.first ? glyphs[end - 1].x + glyphs[end - 1].advance : 0;
        out.width = std::max(out.width, line.width);
        float left = 0;
        switch (HorizontalPart(settings.alignment)) {
        case 1:
            left = std::round((settings.width - line.width) / 2);
            break;
        case 2:
            left = settings.width - line.width;
            break;
        default:
            break;
        }
        float baseline = top + ascent + lineStep * float(l);
        for (size_t k = line.first; k < line.first + line.count; ++k) {
            // Must come after the line's width was read, as that relies on x values still counted
            // from 0.
            glyphs[k].x += left;
            glyphs[k].baseline = baseline;
        }
    }
    return out;
}

} // namespace eng
