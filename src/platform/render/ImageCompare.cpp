/*
 * Judges whether a drawn picture matches its reference, pixel by pixel, and words the result for a
 * test. ComparePng loads the reference, leaves the judging to CompareImages and saves the drawn
 * picture when the two do not match. In update mode it writes the reference and compares nothing.
 */
#include "platform/render/ImageCompare.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/render/ImageIO.h"

namespace eng {

ImageComparison CompareImages(const Image& actual, const Image& expected, ImageTolerance tolerance) {
    ImageComparison r;
    if (actual.width != expected.width || actual.height != expected.height) {
        // The other fields keep their defaults: no match, fraction 1 and difference 255.
        r.message = "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
                    ", expected " + std::to_string(expected.width) + "x" + std::to_string(expected.height);
        return r;
    }
    size_t pixels = size_t(actual.width) * size_t(actual.height);
    size_t bad = 0;
    int worst = 0, firstX = -1, firstY = -1;
    // Both pictures must hold four bytes per pixel. A pixel's difference is the largest of its
    // four channels, alpha included, not their sum.
    for (size_t i = 0; i < pixels; ++i) {
        int d = 0;
        for (int c = 0; c < 4; ++c)
            d = std::max(d, std::abs(int(actual.rgba[i * 4 + c]) - int(expected.rgba[i * 4 + c])));
        worst = std::max(worst, d);
        if (d > tolerance.channel) {
            // True for the first mismatch alone. In a picture 100 wide, i = 250 is x = 50, y = 2.
            if (bad++ == 0)
                firstX = int(i % size_t(actual.width)), firstY = int(i / size_t(actual.width));
        }
    }
    r.maxChannelDifference = worst;
    // Two empty pictures of the same size match. The limit is inclusive: at 0.002, a 100x100
    // picture passes with 20 bad pixels and fails with 21.
    r.mismatchFraction = pixels ? double(bad) / double(pixels) : 0;
    r.matches = r.mismatchFraction <= tolerance.mismatchFraction;
    std::ostringstream m;
    m << bad << " of " << pixels << " pixels differ by more than " << tolerance.channel << " (allowed "
      << tolerance.mismatchFraction * 100 << "%), largest difference " << worst;
    if (bad)
        m << ", first at x=" << firstX << " y=" << firstY << " from the top";
    r.message = m.str();
    return r;
}

ImageComparison ComparePng(const Image& actual, const std::string& referencePath, ImageTolerance tolerance,
                           const std::string& actualOut) {
    const char* update = std::getenv("DRESSUP_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        ImageComparison r;
        std::string why;
        r.matches = SavePng(actual, referencePath, &why);
        r.mismatchFraction = 0;
        r.maxChannelDifference = 0;
        r.message = r.matches ? "reference written to " + referencePath : why;
        return r;
    }
    std::string why;
    auto expected = LoadImageFile(referencePath, &why);
    ImageComparison r;
    if (expected)
        r = CompareImages(actual, *expected, tolerance);
    else
        r.message = "no reference picture: " + why + " (run with DRESSUP_UPDATE_GOLDEN=1 to write it)";
    // A missing reference also lands here, since its result still says no match.
    if (!r.matches && !actualOut.empty()) {
        std::error_code ec;
        // The error code form does not throw for a folder that cannot be made; the save below then
        // fails and says why.
        std::filesystem::create_directories(std::filesystem::path(actualOut).parent_path(), ec);
        if (SavePng(actual, actualOut, &why))
            r.message += "; the picture drawn is in " + actualOut;
        else
            r.message += "; could not keep the picture drawn: " + why;
    }
    return r;
}

} // namespace eng
