#include "platform/render/Renderer.h"

namespace eng {

void Renderer::DrawQuad(const Texture* texture, const Rect& uv, const Vec2 corners[4], Color color) {
    // uv.y is measured from the texture's top; corner 0 is the bottom left.
    std::vector<Vertex> v = {
        {corners[0], color, {uv.x, uv.y + uv.height}},
        {corners[1], color, {uv.x + uv.width, uv.y + uv.height}},
        {corners[2], color, {uv.x + uv.width, uv.y}},
        {corners[3], color, {uv.x, uv.y}},
    };
    DrawTriangles(texture, v, {0, 1, 2, 0, 2, 3});
}

} // namespace eng
