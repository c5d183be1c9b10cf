/*
 * Recolours marked elements of an SVG by editing its text, and works out how much of a pixel a
 * repeating pattern covers. The constructor walks the start tags once and records where each
 * marked element's fill, stroke and style values lie, along with the commonest fill of each
 * region. Painted turns those marks into replacements at offsets into the unchanged text and joins
 * the pieces in one pass. Shades survive because an authored colour is measured against its
 * region's colour and reapplied to the new one. The pattern code is separate arithmetic on
 * distances to shapes and shares no state with the painting.
 */
#include "platform/render/SvgPaint.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

namespace eng {
namespace {

using Rgb = std::array<double, 3>;

bool Space(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool RegionChar(char c) {
    // Capitals are left out, so a class like "paint-Hat" marks no region.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && Space(s[a]))
        ++a;
    while (b > a && Space(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

// Accepts "#rrggbb" and "#rgb" with space around them; anything else, such as "none", a colour
// name or a gradient reference, returns false and leaves `out` untouched.
bool ReadRgb(const std::string& text, Rgb& out) {
    std::string s = Trim(text);
    auto hex = [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    };
    if (s.empty() || s[0] != '#' || !std::all_of(s.begin() + 1, s.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return false;
    if (s.size() == 7) {
        for (int i = 0; i < 3; ++i)
            out[size_t(i)] = double(hex(s[size_t(1 + 2 * i)]) * 16 + hex(s[size_t(2 + 2 * i)]));
        return true;
    }
    // One digit times 17 equals the digit written twice: "#f80" gives 255, 136, 0.
    if (s.size() == 4) {
        for (int i = 0; i < 3; ++i)
            out[size_t(i)] = double(hex(s[size_t(1 + i)]) * 17);
        return true;
    }
    return false;
}

std::string Hex(const Rgb& c) {
    char out[8];
    // Without the clamp a value outside 0 to 255 could print more than two digits; with it the
    // text fills the buffer exactly, seven characters and the closing zero.
    auto byte = [](double v) { return int(std::clamp(std::lround(v), 0L, 255L)); };
    std::snprintf(out, sizeof out, "#%02x%02x%02x", byte(c[0]), byte(c[1]), byte(c[2]));
    return out;
}

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// How far `shade` is `base` mixed toward `toward`, when it is such a mix (within the
// rounding of hex colours); negative when it is not.
double ShadeOf(const Rgb& base, const Rgb& shade, const Rgb& toward) {
    // Projects the shade onto the line from base to toward; num / den is how far along it falls.
    // With base (200,100,50), white as toward and shade (211,131,91), num is 13815 and den 69075,
    // which gives 0.2.
    double num = 0, den = 0;
    for (size_t i = 0; i < 3; ++i) {
        num += (shade[i] - base[i]) * (toward[i] - base[i]);
        den += (toward[i] - base[i]) * (toward[i] - base[i]);
    }
    // den is a squared distance, so this turns away colours less than about 17 steps apart, and
    // also keeps the division below from a zero.
    if (den < 300)
        return -1; // the colour is too near the outline colour to tell a shade
    // The art shades by hundredths; hex rounding would otherwise drift each colour made from it.
    double t = std::round(num / den * 100) / 100;
    if (t < 0 || t > 1)
        return -1;
    Rgb fit = Mix(base, toward, t);
    // The projection gives a t even for a colour far off the line, so the mix is rebuilt and each
    // channel must land within 3 of the real one.
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(fit[i] - shade[i]) > 3)
            return -1;
    return t;
}

struct Attribute {
    std::string name;
    size_t valueAt = 0, valueSize = 0;
};

// A style's declarations with the given properties' values replaced.
std::string RestyleText(const std::string& style, const std::string* fill, const std::string* stroke) {
    std::string out;
    size_t at = 0;
    while (at <= style.size()) {
        size_t semi = style.find(';', at);
        std::string decl = style.substr(at, semi == std::string::npos ? std::string::npos : semi - at);
        size_t colon = decl.find(':');
        if (colon != std::string::npos) {
            std::string name = Trim(decl.substr(0, colon));
            // A null pointer leaves that property alone. The text up to the colon is kept and the
            // rest replaced, so "fill: #fff" becomes "fill:#123456"; names must match whole, which
            // spares "fill-opacity".
            if (name == "fill" && fill)
                decl = decl.substr(0, colon + 1) + *fill;
            else if (name == "stroke" && stroke)
                decl = decl.substr(0, colon + 1) + *stroke;
        }
        out += decl;
        if (semi == std::string::npos)
            break;
        out += ';';
        at = semi + 1;
    }
    return out;
}

// Returns the property's trimmed value, or an empty string when the style lacks it, which callers
// read as not set.
std::string StyleValue(const std::string& style, const std::string& property) {
    size_t at = 0;
    while (at < style.size()) {
        size_t semi = style.find(';', at);
        std::string decl = style.substr(at, semi == std::string::npos ? std::string::npos : semi - at);
        size_t colon = decl.find(':');
        if (colon != std::string::npos && Trim(decl.substr(0, colon)) == property)
            return Trim(decl.substr(colon + 1));
        if (semi == std::string::npos)
            break;
        at = semi + 1;
    }
    return {};
}

// Calls `element(attributes, tagEnd)` for every start tag, past comments, declarations and
// CDATA; tagEnd is where "/>" or ">" starts.
template <class F> void ForEachStartTag(const std::string& text, F element) {
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            size_t end = text.find("-->", i + 4);
            // An unfinished comment moves i to the end of the text, which ends the loop.
            i = end == std::string::npos ? text.size() : end + 3;
            continue;
        }
        if (text.compare(i, 9, "<![CDATA[") == 0) {
            size_t end = text.find("]]>", i + 9);
            i = end == std::string::npos ? text.size() : end + 3;
            continue;
        }
        // Steps over the '<' alone; the next search finds the following tag.
        if (i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '?' || text[i + 1] == '!')) {
            ++i;
            continue;
        }
        size_t p = i + 1;
        while (p < text.size() && !Space(text[p]) && text[p] != '>' && text[p] != '/')
            ++p;
        std::vector<Attribute> attributes;
        bool broken = false;
        while (p < text.size()) {
            while (p < text.size() && Space(text[p]))
                ++p;
            // Leaves p on ">" or "/>", the place handed on as tagEnd. A '/' with no '>' after it
            // does not end the tag.
            if (p >= text.size() || text[p] == '>' ||
                (text[p] == '/' && p + 1 < text.size() && text[p + 1] == '>'))
                break;
            size_t nameAt = p;
            while (p < text.size() && !Space(text[p]) && text[p] != '=' && text[p] != '>' && text[p] != '/')
                ++p;
            std::string name = text.substr(nameAt, p - nameAt);
            while (p < text.size() && Space(text[p]))
                ++p;
            if (p < text.size() && text[p] == '=') {
                ++p;
                while (p < text.size() && Space(text[p]))
                    ++p;
                // An unquoted value counts as broken and ends the whole walk, so later elements
                // are not reported either.
                if (p >= text.size() || (text[p] != '"' && text[p] != '\'')) {
                    broken = true;
                    break;
                }
                size_t close = text.find(text[p], p + 1);
                if (close == std::string::npos) {
                    broken = true;
                    break;
                }
                // The span covers the value without its quotes, so it can be overwritten in place.
                // An attribute with no value is not recorded.
                attributes.push_back({name, p + 1, close - p - 1});
                p = close + 1;
            } else if (name.empty()) {
                // Only a lone '/' gets here; without this step the loop would stand on it forever.
                ++p; // a stray character
            }
        }
        if (broken || p >= text.size())
            return; // a tag that never ends: nothing after it is drawn either
        element(attributes, p);
        // Resuming at the tag's end keeps a '<' inside a quoted value from being taken for a new
        // element.
        i = p;
    }
}

// The first "paint-NAME" class among a class attribute's, or "".
std::string RegionOfClass(const std::string& classes) {
    size_t at = 0;
    while (at < classes.size()) {
        while (at < classes.size() && Space(classes[at]))
            ++at;
        size_t end = at;
        while (end < classes.size() && !Space(classes[end]))
            ++end;
        std::string token = classes.substr(at, end - at);
        // The size test asks for at least one character after the prefix. "big paint-hat
        // paint-brim" gives "hat".
        if (token.size() > 6 && token.compare(0, 6, "paint-") == 0 &&
            std::all_of(token.begin() + 6, token.end(), RegionChar))
            return token.substr(6);
        at = end;
    }
    return {};
}

// The first entry for a key wins. The pointer leads into `table`, so it holds only while the table
// lives and is not changed; null means the key is absent.
const std::string* FindColour(const std::vector<std::pair<std::string, std::string>>& table,
                              const std::string& key) {
    for (auto& [k, v] : table)
        if (k == key)
            return &v;
    return nullptr;
}

} // namespace

std::vector<std::string> SvgPaintRegions(const std::string& svgText) {
    return PaintableSvg(svgText).Regions();
}

// Marks hold offsets into `text` rather than pointers, so they stay right when the object is
// copied or moved, but `text` must not change after this.
PaintableSvg::PaintableSvg(std::string svg) : text(std::move(svg)) {
    std::map<std::string, std::map<std::string, int>> fillCounts;
    std::vector<std::string> order;
    ForEachStartTag(text, [&](const std::vector<Attribute>& attributes, size_t tagEnd) {
        Mark m;
        for (auto& a : attributes) {
            Span span{a.valueAt, a.valueSize, true};
            if (a.name == "class")
                m.region = RegionOfClass(text.substr(a.valueAt, a.valueSize));
            else if (a.name == "fill")
                m.fill = span;
            else if (a.name == "stroke")
                m.stroke = span;
            else if (a.name == "style")
                m.style = span;
        }
        if (m.region.empty())
            return;
        m.tagEnd = tagEnd;
        std::string style = m.style.present ? text.substr(m.style.at, m.style.size) : "";
        // A style declaration beats the attribute of the same name, as in CSS, so it decides the
        // authored colour.
        std::string styleFill = StyleValue(style, "fill"), styleStroke = StyleValue(style, "stroke");
        m.authoredFill = !styleFill.empty() ? styleFill
                         : m.fill.present   ? Trim(text.substr(m.fill.at, m.fill.size))
                                            : "";
        m.authoredStroke = !styleStroke.empty() ? styleStroke
                           : m.stroke.present   ? Trim(text.substr(m.stroke.at, m.stroke.size))
                                                : "";
        Rgb c;
        // Only hex fills are counted; "none" and inherited fills have no say in the region's
        // colour. Hex puts them in one spelling, so "#FFF" and "#ffffff" share a count.
        if (ReadRgb(m.authoredFill, c)) {
            std::string key = Hex(c);
            // Each region and colour pair enters `order` once, at its first sighting, which later
            // settles ties. A newline can separate the two because no region name contains one.
            if (!fillCounts[m.region][key]++)
                order.push_back(m.region + "\n" + key);
        }
        if (std::find(regions.begin(), regions.end(), m.region) == regions.end())
            regions.push_back(m.region);
        marks.push_back(std::move(m));
    });
    std::sort(regions.begin(), regions.end());
    for (auto& region : regions) {
        // The most common fill; the first seen among equals.
        std::string best;
        int bestCount = 0;
        for (auto& entry : order) {
            size_t cut = entry.find('\n');
            if (entry.compare(0, cut, region) != 0 || cut != region.size())
                continue;
            std::string colour = entry.substr(cut + 1);
            int n = fillCounts[region][colour];
            if (n > bestCount)
                best = colour, bestCount = n;
        }
        // A region with no hex fill gets no entry, so Painted cannot measure shades there and uses
        // the new colour as it is.
        if (!best.empty())
            regionColour.emplace_back(region, best);
    }
}

std::vector<std::string> PaintableSvg::PatternRegions(const Paint& paint) const {
    if (paint.pattern.empty())
        return {};
    if (paint.fills.empty())
        return regions;
    std::vector<std::string> out;
    for (auto& f : paint.fills)
        out.push_back(f.region);
    return out;
}

std::string PaintableSvg::Painted(const Paint& paint, Layer layer) const {
    std::vector<std::pair<std::string, std::string>> fills;
    for (auto& f : paint.fills)
        fills.emplace_back(f.region, f.colour);
    // For Base this list stays empty, so no element takes the ink.
    std::vector<std::string> patterned =
        layer == Layer::Ink ? PatternRegions(paint) : std::vector<std::string>{};
    Rgb outline{}, ink{}, white{255, 255, 255};
    ReadRgb(OUTLINE_BASE, outline);
    // An ink that is not a hex colour leaves hasInk false, and the Ink layer then comes out the
    // same as Base.
    bool hasInk = ReadRgb(paint.ink, ink);

    struct Edit {
        size_t at, size;
        std::string with;
    };
    std::vector<Edit> edits;
    for (auto& m : marks) {
        const std::string* own = FindColour(fills, m.region);
        bool inked = hasInk && std::find(patterned.begin(), patterned.end(), m.region) != patterned.end();
        // An element can be inked without a colour of its own, when the paint has a pattern but no
        // fills. Its fill then changes while its stroke stays as authored.
        if (!own && !inked)
            continue;
        Rgb base{}, regionRgb{}, authored{};
        if (own)
            ReadRgb(*own, base);
        const std::string* regionText = FindColour(regionColour, m.region);
        bool knowsRegion = regionText && ReadRgb(*regionText, regionRgb);
        // The fill: the new colour, in the shade this element was drawn of its region's.
        std::string newFill, newStroke;
        // An empty authored fill, meaning inherited, counts as changing too; it fails ReadRgb
        // below and so takes the unshaded colour.
        bool fillChanges = m.authoredFill != "none";
        if (fillChanges) {
            Rgb to = inked ? ink : base;
            bool shaded = knowsRegion && ReadRgb(m.authoredFill, authored);
            // Dark is tried first, light only when dark found no mix. In a region of #c86432 an
            // element drawn #a2533b measures 0.3 toward the outline colour, so painting the region
            // #0000ff gives it #160dca.
            double dark = shaded ? ShadeOf(regionRgb, authored, outline) : -1;
            double light = shaded && dark <= 0 ? ShadeOf(regionRgb, authored, white) : -1;
            newFill = Hex(dark > 0 ? Mix(to, outline, dark) : light > 0 ? Mix(to, white, light) : to);
        }
        bool strokeChanges = own && !m.authoredStroke.empty() && m.authoredStroke != "none";
        if (strokeChanges) {
            double t = knowsRegion && ReadRgb(m.authoredStroke, authored)
                           ? ShadeOf(regionRgb, authored, outline)
                           : -1;
            // Zero is a valid result here: a stroke in the region's own colour becomes exactly the
            // new colour. A negative one falls back to OUTLINE_SHADE.
            newStroke = Hex(Mix(base, outline, t >= 0 ? t : OUTLINE_SHADE));
        }
        if (m.style.present && (fillChanges || strokeChanges)) {
            std::string style = text.substr(m.style.at, m.style.size);
            // The whole style value is one edit carrying both colours, because two edits inside
            // the same span would overlap and break the joining below.
            edits.push_back(
                {m.style.at, m.style.size,
                 RestyleText(style, fillChanges ? &newFill : nullptr, strokeChanges ? &newStroke : nullptr)});
        }
        if (fillChanges) {
            if (m.fill.present)
                edits.push_back({m.fill.at, m.fill.size, newFill});
            else if (StyleValue(m.style.present ? text.substr(m.style.at, m.style.size) : "", "fill").empty())
                edits.push_back({m.tagEnd, 0, " fill=\"" + newFill + "\""}); // it inherited its fill
        }
        if (strokeChanges && m.stroke.present)
            edits.push_back({m.stroke.at, m.stroke.size, newStroke});
    }
    // An element's attributes may stand in any order, so its edits can be out of sequence. The
    // joining loop needs them rising by offset; they cannot overlap, since each covers a different
    // value or an empty spot at a tag's end.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    std::string out;
    out.reserve(text.size() + edits.size() * 16);
    size_t at = 0;
    for (auto& e : edits) {
        out.append(text, at, e.at - at);
        out += e.with;
        at = e.at + e.size;
    }
    out.append(text, at, std::string::npos);
    return out;
}

namespace {

// Turns a signed distance into coverage: with a pixel of 0.1, a distance of -0.05 gives 1, 0 gives
// 0.5 and 0.05 gives 0. The max keeps a zero pixel size from dividing by zero.
float Smooth(float distance, float pixel) {
    // Inside is negative; one pixel of soft edge keeps the pattern as smooth as the art.
    return std::clamp(0.5f - distance / std::max(pixel, 1e-6f), 0.f, 1.f);
}

// Position within a staggered grid's cell, from its centre, in cells.
void CellOf(float x, float y, float& cx, float& cy) {
    // Rows are centred on whole numbers and odd ones shifted by half a cell, so (0.5, 1) is a cell
    // centre: row 1, cx 0, cy 0. The abs gives negative rows the same odd and even pattern, as
    // fmod keeps the sign.
    float row = std::floor(y + 0.5f);
    float shift = std::fmod(std::abs(row), 2.f) >= 1.f ? 0.5f : 0.f;
    cx = x + shift - std::floor(x + shift + 0.5f);
    cy = y - row;
}

float StarDistance(float x, float y, float outer, float inner) {
    // Folded into one tenth of the star: the edge from a tip (straight up) to the next notch.
    const float pi = 3.14159265f;
    float r = std::sqrt(x * x + y * y);
    float a = std::atan2(x, -y); // from straight up (picture y grows down)
    float sector = 2 * pi / 5;
    // atan2 also gives negative angles; the second fmod brings them into one sector. An angle of
    // -10 degrees becomes 62, which the mirroring below turns into 10.
    a = std::fmod(std::fmod(a, sector) + sector, sector);
    if (a > sector / 2)
        a = sector - a;
    float px = r * std::sin(a), py = r * std::cos(a);
    // The edge runs from the tip at (0, outer) to the notch half a sector round at radius inner.
    float ax = 0, ay = outer, bx = inner * std::sin(sector / 2), by = inner * std::cos(sector / 2);
    float ex = bx - ax, ey = by - ay;
    // Clamping h keeps the nearest point on the edge itself rather than on the line beyond its
    // ends.
    float h = std::clamp(((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey), 0.f, 1.f);
    float dx = px - ax - ex * h, dy = py - ay - ey * h;
    float d = std::sqrt(dx * dx + dy * dy);
    // The centre side of the edge is inside.
    float side = ex * (py - ay) - ey * (px - ax);
    // At the star's centre side is -ex * outer, which is below zero, so a negative side means
    // inside.
    return side < 0 ? -d : d;
}

float HeartDistance(float x, float y, float size) {
    // A square turned 45 degrees with two circles on its upper edges.
    float up = -y; // picture y grows down
    float s = size * 0.5f;
    float cy = up + s * 0.073f; // centred between its tip and the tops of the circles
    // The square, in turned coordinates.
    float u = (x + cy) * 0.70710678f, v = (cy - x) * 0.70710678f;
    // Signed distance to a square of side s: the square root measures outside it, the min term
    // gives the negative depth inside.
    float qx = std::abs(u) - s * 0.5f, qy = std::abs(v) - s * 0.5f;
    float box = std::sqrt(std::max(qx, 0.f) * std::max(qx, 0.f) + std::max(qy, 0.f) * std::max(qy, 0.f)) +
                std::min(std::max(qx, qy), 0.f);
    float r = s * 0.5f;
    // In picture axes this is the middle of each upper edge of the square, and the circles'
    // diameter equals its side, so the outline joins smoothly.
    float ox = s * 0.25f * 1.41421356f, oy = s * 0.25f * 1.41421356f;
    float c1 = std::hypot(x - ox, cy - oy) - r, c2 = std::hypot(x + ox, cy - oy) - r;
    // The smallest of the distances is that of the joined shape.
    return std::min(box, std::min(c1, c2));
}

} // namespace

PatternMask::PatternMask(const std::string& pattern) {
    const auto& names = Paint::PATTERNS;
    auto at = std::find(names.begin(), names.end(), pattern);
    // The name's place in the list is cast straight to Kind, so both orders must match. A new
    // pattern also needs its own branch in Coverage, where whatever is left at the end is drawn as
    // a heart.
    kind = at == names.end() ? NONE : Kind(at - names.begin());
}

float PatternMask::Coverage(float x, float y, float cell, float pixel) const {
    // Written as a negation so that a NaN cell is refused along with zero and negative ones.
    if (!(cell > 0) || kind == NONE)
        return 0;
    // From here on lengths are in cells, so the shape sizes below are fractions of the repeat.
    float px = pixel / cell;
    float gx = x / cell, gy = y / cell;
    if (kind == STRIPES) {
        // Diagonal bands, half of each repeat inked.
        float t = (gx + gy) * 0.70710678f;
        // The fraction of t is inked between 0.25 and 0.75: at 0.5 the distance is -0.25, well
        // inside, and at 0 it is 0.25, outside.
        return Smooth(std::abs(t - std::floor(t) - 0.5f) - 0.25f, px);
    }
    float cx = 0, cy = 0;
    CellOf(gx, gy, cx, cy);
    float r2 = cx * cx + cy * cy;
    if (kind == DOTS)
        return Smooth(std::sqrt(r2) - 0.22f, px);
    // Most pixels lie outside a shape's circle: nothing to work out there.
    float reach = 0.4f + px;
    // 0.4 lies just beyond the star's tips at 0.38 and the heart's farthest edge; px leaves room
    // for the soft edge. A larger shape would need a larger reach or be cut off.
    if (r2 > reach * reach)
        return 0;
    if (kind == STARS)
        return Smooth(StarDistance(cx, cy, 0.38f, 0.17f), px);
    return Smooth(HeartDistance(cx, cy, 0.7f), px);
}

float PatternCoverage(const std::string& pattern, float x, float y, float cell, float pixel) {
    // Looks the name up on each call; loops over pixels should hold a PatternMask instead.
    return PatternMask(pattern).Coverage(x, y, cell, pixel);
}

} // namespace eng
