#pragma once
#include <string>

namespace eng {

// The size of a PNG (IHDR), JPG (frame header) or SVG (width/height, else viewBox; lengths at 96 pixels
// per inch, as the vector loader reads them) from the file's first bytes, without
// decoding it. False with the reason in `why` otherwise.
bool ReadPictureHeader(const std::string& fullPath, int& width, int& height, std::string& why);

// The SVG text `svg` changed to draw only the part (x, y, w, h) of the picture drawn whole
// at `fullW` x `fullH` pixels, at w x h pixels: its root's size and view are moved onto the
// part. Empty when the root's size or view cannot be read for that (units of percent, a
// view of other proportions than the size, which the loader would fit with margins).
std::string SvgPart(const std::string& svg, int fullW, int fullH, int x, int y, int w, int h);

} // namespace eng
