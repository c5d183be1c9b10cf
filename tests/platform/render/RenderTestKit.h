/*
 * Helpers that build solid images and sprites in memory and read, compare and print single pixels
 * as four integers from 0 to 255, so that differences cannot wrap around.
 */
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Sprite.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlTexture.h"

namespace eng::test {

using Rgba = std::array<int, 4>;

inline Image SolidImage(int w, int h, Rgba c) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < img.rgba.size(); ++i)
        img.rgba[i] = uint8_t(c[i % 4]);
    return img;
}

// x from the left, y from the bottom, as the game's screen counts them.
inline Rgba PixelAt(const Image& img, int x, int yFromBottom) {
    // Image rows are stored top first, so the row is flipped: in a 40x30 image (2, 2) is row 27,
    // byte (27 * 40 + 2) * 4 = 4328. Coordinates are not checked.
    size_t at = (size_t(img.height - 1 - yFromBottom) * size_t(img.width) + size_t(x)) * 4;
    return {img.rgba[at], img.rgba[at + 1], img.rgba[at + 2], img.rgba[at + 3]};
}

inline bool Near(Rgba a, Rgba b, int tolerance = 2) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

inline std::string Show(Rgba c) {
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
           std::to_string(c[3]) + ")";
}

inline SpriteRef MakeSprite(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100,
                            Vec2 pivot = {0.5f, 0.5f}) {
    auto s = std::make_shared<Sprite>();
    // The size is read before the pointer is moved away on the next line; afterwards the parameter
    // is empty.
    s->rect = {0, 0, float(texture->width), float(texture->height)};
    s->texture = std::move(texture);
    s->pixelsPerUnit = pixelsPerUnit;
    s->pivot = pivot;
    return s;
}

inline std::string Fixture(const std::string& name) {
    return std::string(TEST_FIXTURES_DIR) + "/render/" + name;
}

} // namespace eng::test
