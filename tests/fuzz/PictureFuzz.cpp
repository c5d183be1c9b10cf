// PNG, JPG and SVG through the texture loader, with its size cap, drawn at a scale as the game draws them;
// an SVG also as a zoomed picture's part and cut to what it paints.
#include "FuzzSupport.h"

#include <algorithm>

#include "platform/render/PictureHeader.h"
#include "platform/render/TextureLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the format, so that one corpus serves all: odd an SVG, else with bit 1 a
    // JPG (its header reader's branch and the decoder), else a PNG.
    const bool svg = data[0] & 1;
    const bool jpg = !svg && (data[0] & 2);
    const std::string text(fuzz::Text(data + 1, size - 1));
    const std::string path = fuzz::WriteScratch(svg   ? "picture.svg"
                                                : jpg ? "picture.jpg"
                                                      : "picture.png",
                                                text);
    std::string why;
    auto texture = eng::TextureLoader::LoadTexture(path, 0.5f, &why);
    if (svg) {
        (void)eng::SvgPart(text, 400, 300, 100, 50, 200, 150);
        if (texture) {
            int w = std::min(texture->width, 512), h = std::min(texture->height, 512);
            eng::SdlTexture::Need need{true, {w / 4, h / 4, w / 2, h / 2}};
            auto made = texture->MakeFor(w, h, need, why);
            if (made.surface)
                texture->AddMade(made, 1);
        }
    }
    texture.reset();
    eng::TextureLoader::ClearCache();
    return 0;
}
