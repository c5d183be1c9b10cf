#pragma once
#include <string>

namespace eng {

// The size of a PNG (IHDR), JPG (frame header) or SVG (width/height, else viewBox; lengths at 96 pixels
// per inch, as the vector loader reads them) from the file's first bytes, without
// decoding it. False with the reason in `why` otherwise.
bool ReadPictureHeader(const std::string& fullPath, int& width, int& height, std::string& why);

} // namespace eng
