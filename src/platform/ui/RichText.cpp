/*
 * Turns marked-up text into coloured runs in three steps: cut it into literals and recognised
 * tags, pair the closing tags with opening ones, then walk the tokens with a stack of colours.
 * Tokens are views into the caller's text, which must stay alive during the parse; the finished
 * runs own copies. Named and hexadecimal colours both pass through one packed form, with red in
 * the top byte and alpha in the lowest.
 */
#include "platform/ui/RichText.h"

#include <cctype>

namespace eng {
namespace {

struct NamedColor {
    const char* name;
    uint32_t rgba;
};

// The names content writers know from web colours.
constexpr NamedColor NAMED[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},    {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},     {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"pink", 0xffc0cbff},     {"purple", 0x800080ff},    {"red", 0xff0000ff},
    {"silver", 0xc0c0c0ff},  {"teal", 0x008080ff},     {"white", 0xffffffff},     {"yellow", 0xffff00ff},
};

Color FromRgba(uint32_t v) {
    return {float((v >> 24) & 0xff) / 255, float((v >> 16) & 0xff) / 255, float((v >> 8) & 0xff) / 255,
            float(v & 0xff) / 255};
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // The casts matter because tolower is undefined for negative values, which a plain char
    // holding a non-ASCII byte can have.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

enum class TokenKind { Literal, Open, Close };

struct Token {
    TokenKind kind;
    std::string_view text; // as written
    Color color;           // Open
};

// A tag starting at text[at] ('<'), or false when it is not one we understand.
bool ReadTag(std::string_view text, size_t at, Token& out) {
    // The tag runs to the first '>', even across another '<'. In "<b <color=red>" the first try
    // therefore fails, and the caller's scan goes on to find the real tag further in.
    size_t end = text.find('>', at);
    if (end == std::string_view::npos)
        return false;
    std::string_view tag = text.substr(at, end - at + 1);
    // text[at] is '<', so the tag has at least two characters and the subtraction cannot wrap;
    // "<>" gives an empty inner part.
    std::string_view inner = tag.substr(1, tag.size() - 2);
    if (EqualsIgnoreCase(inner, "/color")) {
        out = {TokenKind::Close, tag, {}};
        return true;
    }
    if (inner.size() < 6 || !EqualsIgnoreCase(inner.substr(0, 6), "color="))
        return false;
    std::string_view value = inner.substr(6);
    // The length check keeps a lone quote from counting as both its own opening and closing mark.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    Color c;
    if (!ParseColor(value, c))
        return false;
    out = {TokenKind::Open, tag, c};
    return true;
}

} // namespace

bool ParseColor(std::string_view value, Color& out) {
    if (!value.empty() && value.front() == '#') {
        std::string_view hex = value.substr(1);
        // At most eight digits of four bits each get through, so the value fits 32 bits exactly.
        if (hex.size() != 6 && hex.size() != 8)
            return false;
        uint32_t v = 0;
        for (char ch : hex) {
            int d = HexDigit(ch);
            if (d < 0)
                return false;
            v = (v << 4) | uint32_t(d);
        }
        // Six digits carry no alpha, so they move up a byte and become opaque: ff0000 turns into
        // ff0000ff.
        if (hex.size() == 6)
            v = (v << 8) | 0xff;
        out = FromRgba(v);
        return true;
    }
    for (const auto& n : NAMED)
        if (EqualsIgnoreCase(value, n.name)) {
            out = FromRgba(n.rgba);
            return true;
        }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color base) {
    std::vector<Token> tokens;
    size_t literalStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<')
            continue;
        Token tag;
        if (!ReadTag(text, i, tag))
            continue;
        if (i > literalStart)
            tokens.push_back({TokenKind::Literal, text.substr(literalStart, i - literalStart), {}});
        tokens.push_back(tag);
        // Stops on the tag's last character because the loop adds one more. For "<color=red>" at
        // index 5, i becomes 15 and the next literal starts at 16.
        i += tag.text.size() - 1;
        literalStart = i + 1;
    }
    if (literalStart < text.size())
        tokens.push_back({TokenKind::Literal, text.substr(literalStart), {}});

    // Pair each close with the latest open; whatever is left unpaired is plain text.
    std::vector<size_t> open;
    std::vector<bool> paired(tokens.size(), false);
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Open)
            open.push_back(i);
        else if (tokens[i].kind == TokenKind::Close && !open.empty()) {
            // Pairing goes innermost first: in "<color=red><color=blue>x</color>" the close
            // belongs to blue, and the red tag is later printed as text.
            paired[open.back()] = paired[i] = true;
            open.pop_back();
        }
    }

    std::vector<TextRun> runs;
    // The base colour stays at the bottom of the stack. Only paired closes pop, and each has
    // pushed its open earlier, so colors.back() is valid throughout.
    std::vector<Color> colors{base};
    auto append = [&](std::string_view s) {
        if (s.empty())
            return;
        if (!runs.empty() && runs.back().color == colors.back())
            runs.back().text += s;
        else
            runs.push_back({std::string(s), colors.back()});
    };
    // A tag's alpha is multiplied by the base alpha only, not by that of an enclosing tag, so
    // nested tags do not fade each other. With a base alpha of 0.5, a tag alpha of 0.5 draws at
    // 0.25.
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Literal || !paired[i])
            append(t.text);
        else if (t.kind == TokenKind::Open)
            colors.push_back(Color{t.color.r, t.color.g, t.color.b, t.color.a * base.a});
        else
            colors.pop_back();
    }
    return runs;
}

} // namespace eng
