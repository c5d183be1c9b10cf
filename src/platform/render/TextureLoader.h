#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/render/SdlTexture.h"

namespace eng {

// Decodes PNG and SVG files into SdlTextures, shared while anyone holds them.
//
// An SVG is drawn at `scale` times its own size (width/height, else its viewBox), so
// art shown larger than authored stays sharp; the texture still reports its own size,
// so sprites keep their world size whatever the scale. A PNG is always its own pixels
// and ignores the scale. SDL_image draws no clipPath: keep our SVG art to paths and fills.
class TextureLoader {
  public:
    // Cached by path and scale. Null on failure, with the reason in `error`.
    static std::shared_ptr<SdlTexture> LoadTexture(const std::string& path, float scale = 1.f,
                                                   std::string* error = nullptr);

    // A loader for Resources::SetTextureLoader drawing SVGs at `svgScale`; it logs why
    // a picture could not be read, since Resources only learns that it could not.
    static std::function<std::shared_ptr<Texture>(const std::string&)> ForResources(float svgScale = 1.f);

    // Pictures still held somewhere (the cache does not keep them alive).
    static size_t CachedCount();
    static void ClearCache();

    static constexpr int MAX_SIDE = 8192; // larger SVG drawings are refused
};

} // namespace eng
