#pragma once
#include <string>

#include "platform/render/Renderer.h"

namespace eng {

// How far a rendered picture may stray from its reference: a pixel mismatches when
// any channel differs by more than `channel`; the pictures match while at most
// `mismatchFraction` of the pixels do (anti-aliased edges move a little between
// library versions).
struct ImageTolerance {
    int channel = 8;
    double mismatchFraction = 0.002;
};

struct ImageComparison {
    bool matches = false;
    double mismatchFraction = 1;
    int maxChannelDifference = 255;
    std::string message; // what differed, for the test's failure text
};

ImageComparison CompareImages(const Image& actual, const Image& expected, ImageTolerance tolerance = {});

// Compares with a reference PNG. On a mismatch, or a missing reference, the actual
// picture is written to `actualOut` (when given) and the message says where.
// With DRESSUP_UPDATE_GOLDEN=1 in the environment the reference is written instead.
ImageComparison ComparePng(const Image& actual, const std::string& referencePath,
                           ImageTolerance tolerance = {}, const std::string& actualOut = "");

} // namespace eng
