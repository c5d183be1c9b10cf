#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/render/Paint.h"

namespace eng {

// The regions an SVG's text marks (class "paint-NAME" on an element), sorted, each once.
std::vector<std::string> SvgPaintRegions(const std::string& svgText);

// An SVG's text with its marked elements found once, so that it can be painted many ways
// quickly. Painting rewrites only the fill and stroke of marked elements:
//  - a region's own colour is the fill most of its elements have; an element drawn as a
//    shade of it (mixed toward the outline colour, as the art shades cuffs and bands, or
//    toward white, as it lightens) gets the same shade of the new colour, any other fill
//    the new colour itself;
//  - a stroke that is a shade of the region's colour (outlines are) gets that shade of the
//    new colour; any other stroke the new colour darkened as outlines are (OUTLINE_SHADE);
//  - fill="none" stays none; what is not marked, and regions the paint does not name, stay
//    as authored. An element with several paint- classes belongs to the first.
class PaintableSvg {
  public:
    explicit PaintableSvg(std::string text);

    // The colour the art mixes into a colour to draw its outline, and how far.
    static constexpr const char* OUTLINE_BASE = "#4a2c4f";
    static constexpr double OUTLINE_SHADE = 0.38;

    // Which colour the pattern's regions take: the paint's fills (Base), or the pattern's
    // ink (Ink, outlines as in Base), so that a pattern can choose between the two per pixel.
    enum class Layer { Base, Ink };
    std::string Painted(const Paint& paint, Layer layer = Layer::Base) const;

    const std::vector<std::string>& Regions() const { return regions; }
    const std::string& Text() const { return text; }
    // The regions a paint's pattern lies over: those it fills, or every marked one when it
    // fills none.
    std::vector<std::string> PatternRegions(const Paint& paint) const;

  private:
    struct Span {
        size_t at = 0, size = 0; // the attribute's value within the text
        bool present = false;
    };
    struct Mark {
        std::string region;
        size_t tagEnd = 0; // where a missing fill is written (before '>' or "/>")
        Span fill, stroke, style;
        std::string authoredFill, authoredStroke; // as written: "#rrggbb", "none", "", ...
    };
    std::string text;
    std::vector<Mark> marks;
    std::vector<std::string> regions;
    std::vector<std::pair<std::string, std::string>> regionColour; // the fill most of its elements have
};

// How much of a pixel the pattern covers (0..1): `x`, `y` in picture units from the
// pattern's origin, `cell` its repeat in picture units, `pixel` the size of a pixel in
// picture units (the edge is smoothed over one pixel). `pattern` is one of Paint::PATTERNS.
float PatternCoverage(const std::string& pattern, float x, float y, float cell, float pixel);

// The same, with the pattern picked once, for the many pixels of a picture.
class PatternMask {
  public:
    explicit PatternMask(const std::string& pattern); // not a pattern: covers nothing
    float Coverage(float x, float y, float cell, float pixel) const;

  private:
    // In the order of Paint::PATTERNS.
    enum Kind { DOTS, STRIPES, STARS, HEARTS, NONE };
    Kind kind = NONE;
};

} // namespace eng
