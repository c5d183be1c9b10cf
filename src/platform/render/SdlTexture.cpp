#include "platform/render/SdlTexture.h"

#include "platform/render/ImageIO.h"
#include "platform/render/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace eng {
namespace {

// Main thread only, like every SDL render call.
std::unordered_set<uint64_t>& LiveKeys() {
    static std::unordered_set<uint64_t> keys;
    return keys;
}
uint64_t nextKey = 1;

} // namespace

uint64_t SdlTexture::AddRendererKey() {
    uint64_t key = nextKey++;
    LiveKeys().insert(key);
    return key;
}

void SdlTexture::RetireRendererKey(uint64_t key) {
    LiveKeys().erase(key);
}

namespace {

// An ARGB8888 surface as RGBA pixels.
Image SurfaceToImage(SDL_Surface* surface) {
    Image img;
    img.width = surface->w;
    img.height = surface->h;
    img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
    SDL_ConvertPixels(img.width, img.height, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4);
    return img;
}

} // namespace

std::shared_ptr<SdlTexture> SdlTexture::FromSurface(SDL_Surface* source, int logicalWidth, int logicalHeight,
                                                    std::string* error) {
    if (!source) {
        if (error)
            *error = "no pixels";
        return nullptr;
    }
    SDL_Surface* converted = source->format->format == SDL_PIXELFORMAT_ARGB8888
                                 ? source
                                 : SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
    if (converted != source)
        SDL_FreeSurface(source);
    if (!converted) {
        if (error)
            *error = std::string("cannot convert the pixels: ") + SDL_GetError();
        return nullptr;
    }
    std::shared_ptr<SdlTexture> t(new SdlTexture(converted));
    t->width = logicalWidth > 0 ? logicalWidth : converted->w;
    t->height = logicalHeight > 0 ? logicalHeight : converted->h;
    return t;
}

std::shared_ptr<SdlTexture> SdlTexture::FromImage(const Image& image) {
    int w = std::max(image.width, 1), h = std::max(image.height, 1);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return nullptr;
    if (!image.Empty() && image.rgba.size() >= size_t(image.width) * size_t(image.height) * 4)
        SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                          image.width * 4, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    else
        SDL_FillRect(s, nullptr, 0);
    return FromSurface(s, w, h);
}

SdlTexture::SdlTexture(SDL_Surface* s) : surface(s) {
    levels.push_back(s);
    TextureCache::Add(this);
}

SdlTexture::~SdlTexture() {
    TextureCache::Remove(this);
    for (auto& p : perRenderer)
        if (LiveKeys().count(p.key))
            SDL_DestroyTexture(p.texture);
    for (SDL_Surface* s : levels)
        SDL_FreeSurface(s);
}

int SdlTexture::LevelFor(float screenPerSurfacePixel) const {
    if (!(screenPerSurfacePixel > 0) || screenPerSurfacePixel >= 0.7071f)
        return 0;
    // Rounded: a level shown slightly enlarged looks better than one shown too small.
    int level = int(std::lround(std::log2(1.f / screenPerSurfacePixel)));
    // No level smaller than a few pixels: it would only blur.
    int smallest = std::min(surface->w, surface->h);
    while (level > 0 && (smallest >> level) < 4)
        --level;
    return std::clamp(level, 0, MAX_LEVEL);
}

SDL_Surface* SdlTexture::LevelSurface(int level) {
    level = std::clamp(level, 0, MAX_LEVEL);
    while (int(levels.size()) <= level) {
        SDL_Surface* prev = levels.back();
        Image img = SurfaceToImage(prev);
        Image half = ResizeImage(img, std::max(1, (img.width + 1) / 2), std::max(1, (img.height + 1) / 2));
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, half.width, half.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s)
            return levels.back();
        SDL_ConvertPixels(half.width, half.height, SDL_PIXELFORMAT_RGBA32, half.rgba.data(), half.width * 4,
                          SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
        levels.push_back(s);
    }
    return levels[size_t(level)];
}

int SdlTexture::PixelWidth() const {
    return surface->w;
}
int SdlTexture::PixelHeight() const {
    return surface->h;
}

size_t SdlTexture::PixelBytes() const {
    size_t n = 0;
    for (SDL_Surface* s : levels)
        n += size_t(s->pitch) * size_t(s->h);
    return n;
}

Image SdlTexture::ToImage() const {
    return SurfaceToImage(surface);
}

SDL_Texture* SdlTexture::TextureFor(SDL_Renderer* renderer, uint64_t rendererKey, int level) {
    // Entries of renderers that have gone are dead weight; SDL already freed them.
    std::erase_if(perRenderer, [](const PerRenderer& p) { return !LiveKeys().count(p.key); });
    for (auto& p : perRenderer)
        if (p.key == rendererKey && p.level == level)
            return p.texture;
    // SDL's software triangles map texture coordinates 0..1 onto the first to the last
    // pixel's corner, so the last column and row would never show; one repeated column
    // and row make 0..1 cover the picture. Rectangle copies address pixels directly.
    SDL_Surface* src = LevelSurface(level);
    SDL_Surface* padded =
        SDL_CreateRGBSurfaceWithFormat(0, src->w + 1, src->h + 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!padded)
        return nullptr;
    auto* from = static_cast<const uint8_t*>(src->pixels);
    auto* to = static_cast<uint8_t*>(padded->pixels);
    for (int y = 0; y <= src->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(from + size_t(std::min(y, src->h - 1)) * size_t(src->pitch));
        auto* out = reinterpret_cast<uint32_t*>(to + size_t(y) * size_t(padded->pitch));
        std::memcpy(out, row, size_t(src->w) * 4);
        out[src->w] = row[src->w - 1];
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, padded);
    SDL_FreeSurface(padded);
    if (!t)
        return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // The software renderer blends only with nearest sampling on its fast path and
    // filters on its flipped path; nearest everywhere keeps all sprites alike.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    perRenderer.push_back({rendererKey, level, t});
    return t;
}

} // namespace eng
