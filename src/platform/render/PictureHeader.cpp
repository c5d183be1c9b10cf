/*
 * Finds a picture's size from the start of its file without decoding it, and rewrites an SVG so
 * that it shows one part of itself. ReadPictureHeader chooses a reader by the file's extension.
 * The SVG reader and SvgPart share the same steps: SvgTag finds the start tag, SvgAttribute takes
 * a value out of it, and SvgLength or ViewBox turns that into numbers. The SVG is searched as
 * text, with no XML parser behind it.
 */
#include "platform/render/PictureHeader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace eng {
namespace {

bool ReadPngSize(const std::string& path, int& w, int& h, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[24] = {};
    in.read(reinterpret_cast<char*>(b), sizeof b);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 24 bytes are the signature (8), the first chunk's length (4) and type (4), then width
    // (4) and height (4). PNG requires IHDR to come first, so these places are fixed. A file that
    // cannot be opened reads no bytes and ends here too.
    if (in.gcount() < 24 || !std::equal(signature, signature + 8, b) ||
        std::string(b + 12, b + 16) != "IHDR") {
        why = "not a PNG file";
        return false;
    }
    auto be32 = [&](int at) {
        // PNG stores its numbers high byte first: 00 00 05 00 is 1280. The casts come before the
        // shifts so that a high byte of 0x80 or more does not run into an int's sign bit.
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
    };
    uint32_t uw = be32(16), uh = be32(20);
    // The shift binds tighter than the comparison, so the limit is 1048576 a side, which also fits
    // an int.
    if (uw == 0 || uh == 0 || uw > 1u << 20 || uh > 1u << 20) {
        why = "PNG header has an impossible size";
        return false;
    }
    w = int(uw);
    h = int(uh);
    return true;
}

// An attribute of the <svg> start tag, or empty.
std::string SvgAttribute(const std::string& tag, const std::string& name) {
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string::npos) {
        // The name must follow white space, or a search for "width" would stop at "stroke-width".
        bool boundary = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        size_t eq = at + name.size();
        while (eq < tag.size() && std::isspace(static_cast<unsigned char>(tag[eq])))
            ++eq;
        if (boundary && eq < tag.size() && tag[eq] == '=') {
            size_t q = eq + 1;
            while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q])))
                ++q;
            if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
                size_t end = tag.find(tag[q], q + 1);
                if (end != std::string::npos)
                    return tag.substr(q + 1, end - q - 1);
            }
        }
        // This hit was part of a longer name or had no quoted value, so the search goes on behind
        // it.
        at += name.size();
    }
    return {};
}

// An SVG length in pixels at 96 per inch, as the rasteriser reads it; 0 for none or percentages.
double SvgLength(const std::string& text) {
    if (text.empty())
        return 0;
    char* end = nullptr;
    // strtod stops at the first character that is not part of the number, which leaves the unit:
    // "210mm" gives 210 and "mm", or about 793.7 pixels.
    double v = std::strtod(text.c_str(), &end);
    std::string unit = end ? std::string(end) : "";
    unit.erase(std::remove_if(unit.begin(), unit.end(), [](unsigned char c) { return std::isspace(c); }),
               unit.end());
    if (unit.empty() || unit == "px")
        return v;
    if (unit == "pt")
        return v * 96 / 72;
    if (unit == "pc")
        return v * 16;
    if (unit == "mm")
        return v * 96 / 25.4;
    if (unit == "cm")
        return v * 96 / 2.54;
    if (unit == "in")
        return v * 96;
    // Percentages and units such as em depend on surroundings not known here; callers take the 0
    // as no usable size.
    return 0;
}

// The four numbers of a viewBox, or false.
bool ViewBox(const std::string& text, double box[4]) {
    std::string vb = text;
    // strtod skips white space but not commas, so "0,0,24,24" has to become "0 0 24 24" first.
    for (auto& c : vb)
        if (c == ',')
            c = ' ';
    const char* p = vb.c_str();
    for (int n = 0; n < 4; ++n) {
        char* next = nullptr;
        box[n] = std::strtod(p, &next);
        // An unmoved pointer means there was no number to read. strtod also accepts "inf" and
        // "nan", which the second test turns away. On false, box may already be partly
        // overwritten.
        if (next == p || !std::isfinite(box[n]))
            return false;
        p = next;
    }
    return true;
}

// The <svg> start tag: where it begins and the '>' that ends it; false when there is none.
bool SvgTag(const std::string& text, size_t& start, size_t& end) {
    start = 0;
    while ((start = text.find("<svg", start)) != std::string::npos) {
        // The character after the name must end it, so a longer element name that merely starts
        // with "<svg" is passed over.
        char after = start + 4 < text.size() ? text[start + 4] : '\0';
        if (std::isspace(static_cast<unsigned char>(after)) || after == '>' || after == '/')
            break;
        start += 4;
    }
    end = start == std::string::npos ? start : text.find('>', start);
    return end != std::string::npos;
}

bool ReadSvgSize(const std::string& path, int& w, int& h, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    std::string head(64 * 1024, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    // Cut to what was read, so that the zero bytes of the buffer are not searched. The start tag
    // must end within these first 64 KiB.
    head.resize(size_t(in.gcount()));
    size_t start = 0, end = 0;
    if (!SvgTag(head, start, end)) {
        why = "no <svg> element";
        return false;
    }
    std::string tag = head.substr(start, end - start);
    double width = SvgLength(SvgAttribute(tag, "width"));
    double height = SvgLength(SvgAttribute(tag, "height"));
    // Each missing side is filled in on its own from the viewBox, whose third and fourth numbers
    // are its width and height. A width and height of "100%" with viewBox "0 0 24 24" gives 24x24.
    if (width <= 0 || height <= 0) {
        double box[4] = {0, 0, 0, 0};
        if (ViewBox(SvgAttribute(tag, "viewBox"), box)) {
            if (width <= 0)
                width = box[2];
            if (height <= 0)
                height = box[3];
        }
    }
    if (width <= 0 || height <= 0) {
        why = "SVG has neither width/height nor a viewBox";
        return false;
    }
    w = int(std::lround(width));
    h = int(std::lround(height));
    return w > 0 && h > 0;
}

// The frame size from the first start-of-frame marker.
bool ReadJpegSize(const std::string& path, int& w, int& h, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    std::string data(256 * 1024, '\0');
    in.read(data.data(), std::streamsize(data.size()));
    data.resize(size_t(in.gcount()));
    // char may be signed, and then a raw byte would not compare equal to 0xFF.
    auto byte = [&](size_t at) { return static_cast<unsigned char>(data[at]); };
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) {
        why = "not a JPG file";
        return false;
    }
    // Skips the two bytes of the start marker. From here the loop hops from segment to segment
    // without looking inside them, as far as the first 256 KiB go.
    size_t at = 2;
    while (at + 4 <= data.size()) {
        if (byte(at) != 0xFF) {
            why = "JPG markers are damaged";
            return false;
        }
        unsigned char marker = byte(at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        size_t length = (size_t(byte(at + 2)) << 8) | byte(at + 3);
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding settings), whose contents would be misread as a size.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > data.size())
                break;
            // After the marker (2), the length (2) and the sample precision (1) comes the height,
            // then the width.
            h = (int(byte(at + 5)) << 8) | byte(at + 6);
            w = (int(byte(at + 7)) << 8) | byte(at + 8);
            if (w <= 0 || h <= 0) {
                why = "JPG header has an impossible size";
                return false;
            }
            return true;
        }
        // The length counts its own two bytes, so less than 2 cannot be right.
        if (length < 2) {
            why = "JPG markers are damaged";
            return false;
        }
        // The marker's two bytes are not in the length: a segment at 2 with length 16 is followed
        // by the next at 20.
        at += 2 + length;
    }
    why = "JPG has no frame header";
    return false;
}

} // namespace

bool ReadPictureHeader(const std::string& fullPath, int& width, int& height, std::string& why) {
    std::string ext = std::filesystem::path(fullPath).extension().string();
    // Lower case, so that ".PNG" is read like ".png".
    for (auto& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".png")
        return ReadPngSize(fullPath, width, height, why);
    if (ext == ".svg")
        return ReadSvgSize(fullPath, width, height, why);
    if (ext == ".jpg" || ext == ".jpeg")
        return ReadJpegSize(fullPath, width, height, why);
    why = "unsupported picture format '" + ext + "' (use .svg, .png or .jpg)";
    return false;
}

// Makes an SVG of w x h pixels showing the rectangle at x, y of the drawing as it would look at
// fullW x fullH. The drawing's elements stay as they are; a new viewBox in the start tag selects
// the part. An empty result means the SVG could not be cut this way, so callers must check for it.
std::string SvgPart(const std::string& svg, int fullW, int fullH, int x, int y, int w, int h) {
    size_t start = 0, end = 0;
    if (fullW <= 0 || fullH <= 0 || w <= 0 || h <= 0 || !SvgTag(svg, start, end))
        return {};
    std::string tag = svg.substr(start, end - start);
    std::string widthText = SvgAttribute(tag, "width"), heightText = SvgAttribute(tag, "height");
    double width = SvgLength(widthText), height = SvgLength(heightText);
    if ((!widthText.empty() && width <= 0) || (!heightText.empty() && height <= 0))
        return {}; // percentages or unknown units
    // Without a viewBox, one user unit is one pixel and the view is the plain width and height. If
    // those are missing as well, the test below gives up.
    double box[4] = {0, 0, width, height};
    bool hasView = ViewBox(SvgAttribute(tag, "viewBox"), box);
    if (box[2] <= 0 || box[3] <= 0)
        return {};
    // When the shapes differ by more than a thousandth, the SVG's own aspect rule would add
    // margins or cut edges, which the plain scaling below does not allow for.
    if (hasView && width > 0 && height > 0 &&
        std::abs(box[2] / box[3] - width / height) > 1e-3 * (width / height))
        return {};
    // Every attribute but the size and view, then those for the part.
    std::string out = "<svg";
    size_t at = 4;
    while (at < tag.size()) {
        while (at < tag.size() && std::isspace(static_cast<unsigned char>(tag[at])))
            ++at;
        size_t nameEnd = at;
        while (nameEnd < tag.size() && tag[nameEnd] != '=' && tag[nameEnd] != '/' &&
               !std::isspace(static_cast<unsigned char>(tag[nameEnd])))
            ++nameEnd;
        if (nameEnd == at) {
            ++at; // a stray '/' or '='
            continue;
        }
        std::string name = tag.substr(at, nameEnd - at);
        size_t q = nameEnd;
        while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q])))
            ++q;
        // An attribute without a value ends at its name and is copied as it stands.
        size_t next = nameEnd;
        if (q < tag.size() && tag[q] == '=') {
            ++q;
            while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q])))
                ++q;
            if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\''))
                return {};
            size_t close = tag.find(tag[q], q + 1);
            if (close == std::string::npos)
                return {};
            next = close + 1;
        }
        // The four replaced attributes must go, as XML forbids naming one twice. The rest are
        // copied with their quotes, so namespace declarations keep working.
        if (name != "width" && name != "height" && name != "viewBox" && name != "preserveAspectRatio")
            out += " " + tag.substr(at, next - at);
        at = next;
    }
    char view[256];
    // View units per full-size pixel. With viewBox "0 0 24 24" at 240x240 both are 0.1, so the
    // part at x = 120, y = 0 of 120x60 pixels gets the viewBox "12 0 12 6".
    double sx = box[2] / fullW, sy = box[3] / fullH;
    std::snprintf(
        view, sizeof view,
        " width=\"%d\" height=\"%d\" viewBox=\"%.10g %.10g %.10g %.10g\" preserveAspectRatio=\"none\"", w, h,
        box[0] + x * sx, box[1] + y * sy, w * sx, h * sy);
    out += view;
    // end is the position of the '>', so the tag's own closing character comes back with the rest
    // of the text.
    return svg.substr(0, start) + out + svg.substr(end);
}

} // namespace eng
