#pragma once
#include <optional>
#include <string>

#include "platform/render/Renderer.h"

namespace eng {

// Any picture SDL_image reads (PNG for us), as RGBA.
std::optional<Image> LoadImageFile(const std::string& path, std::string* error = nullptr);
// A PNG held in memory, decoded only when its signature and header say it is a PNG of at most
// maxWidth x maxHeight pixels: any other bytes, or a larger picture, cost no decoding.
std::optional<Image> DecodePng(const std::string& bytes, int maxWidth, int maxHeight,
                               std::string* error = nullptr);
bool SavePng(const Image& image, const std::string& path, std::string* error = nullptr);

// Resampled with a tent filter as wide as the reduction: area averaging when
// shrinking, bilinear when growing. Colours are weighted by alpha so transparent
// pixels leave no dark fringe. A size below one pixel gives an empty image.
Image ResizeImage(const Image& source, int width, int height);
// The part inside the rectangle (pixels, origin top left), cut to the image.
Image CropImage(const Image& source, int x, int y, int width, int height);
// Scaled to cover the size and cut to it about the centre, so nothing is stretched.
Image ResizeToFill(const Image& source, int width, int height);

} // namespace eng
