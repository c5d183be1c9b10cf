// PNG and SVG through the texture loader, with its size cap, drawn at a scale as the game draws them.
#include "FuzzSupport.h"

#include "platform/render/TextureLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the format, so that one corpus serves both.
    const std::string path =
        fuzz::WriteScratch(data[0] & 1 ? "picture.svg" : "picture.png", fuzz::Text(data + 1, size - 1));
    std::string why;
    (void)eng::TextureLoader::LoadTexture(path, 0.5f, &why);
    eng::TextureLoader::ClearCache();
    return 0;
}
