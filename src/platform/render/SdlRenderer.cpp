#include "platform/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/SdlTexture.h"

namespace eng {
namespace {

Uint8 Channel(float v) {
    return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Measured on the first triangle: a call draws one picture at one size (a sprite, a glyph run).
float ScreenPerSurfacePixel(const SdlTexture& t, const std::vector<Vertex>& v, const std::vector<int>& idx) {
    const Vertex& a = v[size_t(idx[0])];
    const Vertex& b = v[size_t(idx[1])];
    const Vertex& c = v[size_t(idx[2])];
    float screen = std::abs(Cross(b.position - a.position, c.position - a.position));
    float texels = std::abs(Cross(b.uv - a.uv, c.uv - a.uv)) * float(t.PixelWidth()) * float(t.PixelHeight());
    return texels > 0 ? std::sqrt(screen / texels) : 1.f;
}

} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::Create(int width, int height, SDL_Window* window,
                                                 std::string* error) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->window = window;
    if (!r->MakeTarget(width, height, error))
        return nullptr;
    return r;
}

SdlRenderer::~SdlRenderer() {
    DropTarget();
}

bool SdlRenderer::MakeTarget(int w, int h, std::string* error) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        if (error)
            *error = std::string("cannot make a frame of ") + std::to_string(w) + "x" + std::to_string(h) +
                     ": " + SDL_GetError();
        return false;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        if (error)
            *error = std::string("cannot start the software renderer: ") + SDL_GetError();
        SDL_FreeSurface(s);
        return false;
    }
    DropTarget();
    // Copying the finished frame onto the window must replace, not blend.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    frame = s;
    renderer = r;
    rendererKey = SdlTexture::AddRendererKey();
    width = w;
    height = h;
    return true;
}

void SdlRenderer::DropTarget() {
    if (renderer) {
        SdlTexture::RetireRendererKey(rendererKey);
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (frame) {
        SDL_FreeSurface(frame);
        frame = nullptr;
    }
}

void SdlRenderer::Resize(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w == width && h == height)
        return;
    std::string why;
    if (!MakeTarget(w, h, &why))
        Log::Error("Renderer: " + why + "; keeping " + std::to_string(width) + "x" + std::to_string(height));
}

void SdlRenderer::BeginFrame(Color clear) {
    stats = {};
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, Channel(clear.r), Channel(clear.g), Channel(clear.b), 255);
    SDL_RenderClear(renderer);
}

void SdlRenderer::DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                                const std::vector<int>& indices) {
    if (vertices.empty() || indices.empty())
        return;
    int n = int(vertices.size());
    if (indices.size() % 3 != 0 ||
        std::any_of(indices.begin(), indices.end(), [n](int i) { return i < 0 || i >= n; })) {
        Log::Error("Renderer: triangle indices must come in threes and refer to the " + std::to_string(n) +
                   " vertices given");
        return;
    }
    SDL_Texture* sdlTexture = nullptr;
    int texW = 1, texH = 1;
    if (texture) {
        auto* own = dynamic_cast<const SdlTexture*>(texture);
        if (!own) {
            if (!warnedForeignTexture)
                Log::Warning("Renderer: texture '" + texture->path +
                             "' has no pixels (no picture loader was installed); not drawn");
            warnedForeignTexture = true;
            return;
        }
        auto* t = const_cast<SdlTexture*>(own);
        int level = t->LevelFor(ScreenPerSurfacePixel(*t, vertices, indices));
        sdlTexture = t->TextureFor(renderer, rendererKey, level);
        if (!sdlTexture) {
            Log::Error(std::string("Renderer: cannot make a texture: ") + SDL_GetError());
            return;
        }
        SDL_Surface* pixels = t->LevelSurface(level);
        texW = pixels->w;
        texH = pixels->h;
    }
    scratch.resize(vertices.size());
    float h = float(height);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        // Our screen grows upwards from the bottom; SDL's grows downwards from the top.
        scratch[i].position = {v.position.x, h - v.position.y};
        scratch[i].color = {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)};
        scratch[i].tex_coord = {v.uv.x, v.uv.y};
    }
    // Pairs that make an upright rectangle are copied pixel for pixel; the rest go one
    // triangle per call, in order. SDL's own rectangle shortcut, taken when two
    // triangles of one call make a rectangle, ignores quarter turns and would read the
    // coordinates against the padded texture (see SdlTexture::TextureFor).
    size_t triangles = indices.size() / 3;
    for (size_t i = 0; i < triangles;) {
        if (i + 1 < triangles && CopyRectangle(sdlTexture, texW, texH, &indices[i * 3])) {
            i += 2;
            continue;
        }
        if (sdlTexture) {
            // A rectangle copy before may have left its tint on the texture.
            SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
            SDL_SetTextureAlphaMod(sdlTexture, 255);
        }
        if (SDL_RenderGeometry(renderer, sdlTexture, scratch.data(), n, &indices[i * 3], 3) != 0) {
            Log::Error(std::string("Renderer: ") + SDL_GetError());
            return;
        }
        ++i;
    }
    stats.drawCalls++;
    stats.triangles += int(triangles);
}

bool SdlRenderer::CopyRectangle(SDL_Texture* texture, int texW, int texH, const int* six) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int k = 0; k < 6; ++k) {
        const SDL_FPoint& p = scratch[size_t(six[k])].position;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    if (x1 - x0 < 1e-3f || y1 - y0 < 1e-3f)
        return false;
    // Each corner of the box: the vertex on it (its colour and texture coordinate).
    const SDL_Vertex* corner[4] = {}; // left-top, right-top, left-bottom, right-bottom in SDL's terms
    auto near = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (int k = 0; k < 3; ++k) {
            const SDL_Vertex& v = scratch[size_t(six[t * 3 + k])];
            bool left = near(v.position.x, x0), right = near(v.position.x, x1);
            bool top = near(v.position.y, y0), bottom = near(v.position.y, y1);
            if ((!left && !right) || (!top && !bottom))
                return false;
            int c = (right ? 1 : 0) + (bottom ? 2 : 0);
            if (seen & (1 << c))
                return false; // a flat triangle
            seen |= 1 << c;
            if (corner[c]) {
                const SDL_Vertex& o = *corner[c];
                if (!near(o.tex_coord.x, v.tex_coord.x) || !near(o.tex_coord.y, v.tex_coord.y) ||
                    std::memcmp(&o.color, &v.color, sizeof v.color) != 0)
                    return false;
            } else {
                corner[c] = &v;
            }
        }
    }
    for (auto* c : corner)
        if (!c)
            return false;
    const SDL_Vertex& lt = *corner[0];
    const SDL_Vertex& rt = *corner[1];
    const SDL_Vertex& lb = *corner[2];
    const SDL_Vertex& rb = *corner[3];
    if (std::memcmp(&lt.color, &rb.color, sizeof lt.color) != 0 ||
        std::memcmp(&rt.color, &lb.color, sizeof lt.color))
        return false;
    // Upright mapping only: u follows x, v follows y (a quarter turn does not qualify).
    if (!near(lt.tex_coord.x, lb.tex_coord.x) || !near(rt.tex_coord.x, rb.tex_coord.x) ||
        !near(lt.tex_coord.y, rt.tex_coord.y) || !near(lb.tex_coord.y, rb.tex_coord.y))
        return false;
    float u0 = lt.tex_coord.x, u1 = rt.tex_coord.x, v0 = lt.tex_coord.y, v1 = lb.tex_coord.y;
    if (near(u0, u1) || near(v0, v1))
        return false;

    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    SDL_Color col = lt.color;
    if (!texture) {
        SDL_SetRenderDrawColor(renderer, col.r, col.g, col.b, col.a);
        SDL_RenderFillRectF(renderer, &dst);
        return true;
    }
    int flip = SDL_FLIP_NONE;
    if (u0 > u1)
        std::swap(u0, u1), flip |= SDL_FLIP_HORIZONTAL;
    if (v0 > v1)
        std::swap(v0, v1), flip |= SDL_FLIP_VERTICAL;
    int sx0 = int(std::lround(u0 * texW)), sx1 = int(std::lround(u1 * texW));
    int sy0 = int(std::lround(v0 * texH)), sy1 = int(std::lround(v1 * texH));
    if (sx1 <= sx0 || sy1 <= sy0)
        return false;
    SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    SDL_SetTextureColorMod(texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(texture, col.a);
    SDL_RenderCopyExF(renderer, texture, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    return true;
}

void SdlRenderer::SetClip(const Rect& rect) {
    if (rect.width <= 0 || rect.height <= 0) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    int left = int(std::lround(rect.x)), right = int(std::lround(rect.x + rect.width));
    int bottom = int(std::lround(rect.y)), top = int(std::lround(rect.y + rect.height));
    SDL_Rect r{left, height - top, std::max(right - left, 0), std::max(top - bottom, 0)};
    if (r.w == 0 || r.h == 0) {
        // Rounded away to nothing: draw nothing rather than everything.
        r = {-1, -1, 1, 1};
    }
    SDL_RenderSetClipRect(renderer, &r);
}

void SdlRenderer::EndFrame() {
    SDL_RenderFlush(renderer);
    if (!window)
        return;
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) {
        Log::Error(std::string("Renderer: the window has no surface: ") + SDL_GetError());
        return;
    }
    SDL_BlitSurface(frame, nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window);
}

Image SdlRenderer::ReadPixels() {
    SDL_RenderFlush(renderer);
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(size_t(width) * size_t(height) * 4);
    SDL_ConvertPixels(width, height, frame->format->format, frame->pixels, frame->pitch,
                      SDL_PIXELFORMAT_RGBA32, img.rgba.data(), width * 4);
    return img;
}

std::shared_ptr<Texture> SdlRenderer::CreateTexture(const Image& image) {
    return SdlTexture::FromImage(image);
}

} // namespace eng
