#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/render/SdlTexture.h"

namespace eng {

// Opens PNG, JPG and SVG files as SdlTextures, shared by path while anyone holds them.
//
// An SVG is only measured (width/height, else its viewBox) when opened; the renderer
// has it drawn at the size each draw shows it. A PNG or JPG is decoded at once, after its
// header has shown it is no larger than SdlTexture::MAX_SIDE a side. The texture
// reports the picture's own size, so sprites keep their world size whatever the
// drawing size. SDL_image draws no clipPath: keep our SVG art to paths and fills.
class TextureLoader {
  public:
    // Null on failure, with the reason in `error`.
    static std::shared_ptr<SdlTexture> LoadTexture(const std::string& path, std::string* error = nullptr);
    // The same, with the whole picture made now at `scale` times its own size (for
    // pictures whose drawing size is known ahead, and tests).
    static std::shared_ptr<SdlTexture> LoadTexture(const std::string& path, float scale,
                                                   std::string* error = nullptr);

    // A loader for Resources::SetTextureLoader; with `prepareScale` above zero every
    // picture is made at that scale when loaded. It logs why a picture could not be
    // read, since Resources only learns that it could not.
    static std::function<std::shared_ptr<Texture>(const std::string&)> ForResources(float prepareScale = 0);

    // Pictures still held somewhere (the cache does not keep them alive).
    static size_t CachedCount();
    static void ClearCache();
};

} // namespace eng
