#include "platform/ui/Image.h"

#include <cmath>
#include <numbers>

#include "platform/core/SceneNode.h"

namespace eng::ui {
namespace {

// The sprite's part of its texture, normalised, top-left origin (as Vertex::uv).
Rect SpriteUv(const Sprite* s) {
    if (!s || !s->texture || s->texture->width <= 0 || s->texture->height <= 0)
        return {0, 0, 1, 1};
    float tw = float(s->texture->width), th = float(s->texture->height);
    if (s->rect.width <= 0 || s->rect.height <= 0)
        return {0, 0, 1, 1};
    return {s->rect.x / tw, s->rect.y / th, s->rect.width / tw, s->rect.height / th};
}

// Vertices at points given as fractions of the drawing rectangle, (0,0) bottom left.
struct MeshWriter {
    const UiGeometry& geo;
    Rect area;
    Rect uv;
    Color color;
    std::vector<Vertex>& vertices;

    int Add(Vec2 f) {
        Vec2 local{area.x + f.x * area.width, area.y + f.y * area.height};
        Vec2 tex{uv.x + f.x * uv.width, uv.y + (1 - f.y) * uv.height};
        vertices.push_back({geo.localToScreen.Apply(local), color, tex});
        return int(vertices.size()) - 1;
    }
};

// Where a ray from the centre of the unit square, `angle` radians clockwise from
// straight up, leaves the square.
Vec2 SquareEdgeAt(float angle) {
    float sx = std::sin(angle), cy = std::cos(angle);
    float t = 0.5f / std::max(std::fabs(sx), std::fabs(cy));
    return {0.5f + sx * t, 0.5f + cy * t};
}

} // namespace

void Image::Describe(ClassBuilder<Image>& c) {
    c.base<Graphic>();
    c.field("sprite", &Image::sprite);
    c.field("type", &Image::type);
    c.field("fillMethod", &Image::fillMethod);
    c.field("fillOrigin", &Image::fillOrigin);
    c.field("fillAmount", &Image::fillAmount);
    c.field("preserveAspect", &Image::preserveAspect);
    c.field("roundClip", &Image::roundClip);
}

float Image::FillAmount() const {
    return std::isnan(fillAmount) ? 0.0f : Clamp01(fillAmount);
}

void Image::SetFillAmount(float amount) {
    fillAmount = std::isnan(amount) ? 0.0f : Clamp01(amount);
}

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !sprite)
        return;
    // The anchored span stays; the rectangle becomes exactly the sprite's size.
    Vec2 now = rt->Size();
    rt->sizeDelta = rt->sizeDelta + Vec2{sprite->rect.width - now.x, sprite->rect.height - now.y};
}

const Texture* Image::DrawTexture() const {
    if (const Texture* round = RoundTexture())
        return round;
    return sprite ? sprite->texture.get() : nullptr;
}

const Texture* Image::RoundTexture() const {
    if (type != ImageType::Simple || !roundClip || !sprite || !sprite->texture)
        return nullptr;
    // Only a sprite of the whole picture: the cut is inscribed in the whole.
    Rect uv = SpriteUv(sprite.get());
    bool whole = uv.x == 0 && uv.y == 0 && uv.width == 1 && uv.height == 1;
    return whole ? sprite->texture->RoundCut() : nullptr;
}

void Image::BuildMesh(std::vector<Vertex>& vertices, std::vector<int>& indices) const {
    if (!Node())
        return;
    UiGeometry geo = RectTransform::Geometry(*Node());
    Rect area = geo.rect;
    if (preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0 && area.width > 0 &&
        area.height > 0) {
        float spriteAspect = sprite->rect.width / sprite->rect.height;
        float rectAspect = area.width / area.height;
        // The spare room is shared out by the pivot, so the picture stays where the pivot is.
        Vec2 pivot = rectTransform() ? rectTransform()->pivot : Vec2{0.5f, 0.5f};
        if (spriteAspect > rectAspect) {
            float h = area.width / spriteAspect;
            area.y += (area.height - h) * pivot.y;
            area.height = h;
        } else {
            float w = area.height * spriteAspect;
            area.x += (area.width - w) * pivot.x;
            area.width = w;
        }
    }
    MeshWriter out{geo, area, SpriteUv(sprite.get()), DrawColor(), vertices};
    auto quad = [&](float x0, float x1) {
        int a = out.Add({x0, 0}), b = out.Add({x1, 0}), c = out.Add({x1, 1}), d = out.Add({x0, 1});
        indices.insert(indices.end(), {a, b, c, a, c, d});
    };

    if (type == ImageType::Simple && roundClip && !RoundTexture()) {
        // A fan of thin slices: at this many the edge is as smooth as the button's art.
        constexpr int SLICES = 48;
        int centre = out.Add({0.5f, 0.5f});
        int first = out.Add({0.5f, 1.0f}), previous = first;
        for (int i = 1; i <= SLICES; ++i) {
            float a = float(i) * 2 * std::numbers::pi_v<float> / SLICES;
            int next = i == SLICES ? first : out.Add({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
            indices.insert(indices.end(), {centre, next, previous}); // counter-clockwise, as quads are
            previous = next;
        }
        return;
    }
    if (type == ImageType::Simple)
        return quad(0, 1);
    float fill = FillAmount();
    if (fill <= 0)
        return;
    if (fillMethod == FillMethod::Horizontal) {
        if (fillOrigin == FillOrigin::Right)
            quad(1 - fill, 1);
        else
            quad(0, fill);
        return;
    }
    // Radial: a fan from the centre through the square's corners up to the fill angle.
    // Angles are taken in the unit square, so a quarter fill always ends mid-right.
    const float full = 2 * std::numbers::pi_v<float>;
    const float end = fill * full;
    int centre = out.Add({0.5f, 0.5f});
    int previous = out.Add(SquareEdgeAt(0));
    for (int corner = 0; corner < 4; ++corner) {
        float at = (corner + 0.5f) * full / 4;
        if (at >= end)
            break;
        int next = out.Add(SquareEdgeAt(at));
        indices.insert(indices.end(), {centre, next, previous}); // counter-clockwise, as quads are
        previous = next;
    }
    int last = out.Add(SquareEdgeAt(end));
    indices.insert(indices.end(), {centre, last, previous});
}

void Image::Draw(Renderer& renderer) {
    // Kept from one image to the next: a frame draws many.
    thread_local std::vector<Vertex> vertices;
    thread_local std::vector<int> indices;
    vertices.clear();
    indices.clear();
    BuildMesh(vertices, indices);
    if (!indices.empty())
        renderer.DrawTriangles(DrawTexture(), vertices, indices);
}

} // namespace eng::ui
