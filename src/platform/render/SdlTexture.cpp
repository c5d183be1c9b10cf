#include "platform/render/SdlTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/render/ImageIO.h"
#include "platform/render/TextureCache.h"

namespace eng {
namespace {

// Main thread only, like every SDL render call.
std::unordered_set<uint64_t>& LiveKeys() {
    static std::unordered_set<uint64_t> keys;
    return keys;
}
uint64_t nextKey = 1;

Image SurfaceToImage(SDL_Surface* surface) {
    Image img;
    img.width = surface->w;
    img.height = surface->h;
    img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
    SDL_ConvertPixels(img.width, img.height, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4);
    return img;
}

SDL_Surface* ImageToSurface(const Image& image) {
    int w = std::max(image.width, 1), h = std::max(image.height, 1);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return nullptr;
    if (!image.Empty() && image.rgba.size() >= size_t(image.width) * size_t(image.height) * 4)
        SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                          image.width * 4, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    else
        SDL_FillRect(s, nullptr, 0);
    return s;
}

bool Opaque(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] != 255)
                return false;
    }
    return true;
}

void FreeSize(SdlTexture::Size& size) {
    for (auto& u : size.uploads)
        if (LiveKeys().count(u.key))
            SDL_DestroyTexture(u.texture);
    size.uploads.clear();
    if (size.surface)
        SDL_FreeSurface(size.surface);
    size.surface = nullptr;
}

bool Within(const SdlTexture::Size& s, int w, int h, int slack) {
    return std::abs(s.w - w) <= slack && std::abs(s.h - h) <= slack;
}

} // namespace

uint64_t SdlTexture::AddRendererKey() {
    uint64_t key = nextKey++;
    LiveKeys().insert(key);
    return key;
}

void SdlTexture::RetireRendererKey(uint64_t key) {
    LiveKeys().erase(key);
}

uint32_t SdlTexture::PixelFormat() {
    return SDL_PIXELFORMAT_RGBA32;
}

SdlTexture::SdlTexture() {
    TextureCache::Add(this);
}

SdlTexture::~SdlTexture() {
    TextureCache::Remove(this);
    for (auto& s : sizes)
        FreeSize(*s);
}

std::shared_ptr<SdlTexture> SdlTexture::FromSurface(SDL_Surface* source, int logicalWidth, int logicalHeight,
                                                    std::string* error) {
    if (!source) {
        if (error)
            *error = "no pixels";
        return nullptr;
    }
    SDL_Surface* converted = source->format->format == SDL_PIXELFORMAT_RGBA32
                                 ? source
                                 : SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
    if (converted != source)
        SDL_FreeSurface(source);
    if (!converted) {
        if (error)
            *error = std::string("cannot convert the pixels: ") + SDL_GetError();
        return nullptr;
    }
    std::shared_ptr<SdlTexture> t(new SdlTexture());
    t->width = logicalWidth > 0 ? logicalWidth : converted->w;
    t->height = logicalHeight > 0 ? logicalHeight : converted->h;
    t->own = converted;
    t->Add(converted, 0)->source = true;
    return t;
}

std::shared_ptr<SdlTexture> SdlTexture::FromImage(const Image& image) {
    SDL_Surface* s = ImageToSurface(image);
    if (!s)
        return nullptr;
    return FromSurface(s, s->w, s->h);
}

std::shared_ptr<SdlTexture> SdlTexture::FromSvgFile(const std::string& path, int width, int height) {
    std::shared_ptr<SdlTexture> t(new SdlTexture());
    t->svgPath = path;
    t->path = path;
    t->width = std::max(width, 1);
    t->height = std::max(height, 1);
    return t;
}

SdlTexture::Size* SdlTexture::Add(SDL_Surface* surface, uint64_t frame) {
    auto size = std::make_unique<Size>();
    size->w = surface->w;
    size->h = surface->h;
    size->surface = surface;
    size->opaque = Opaque(surface);
    size->lastUsed = frame;
    SDL_SetSurfaceBlendMode(surface, size->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    Size* raw = size.get();
    std::lock_guard<std::mutex> hold(lock);
    sizes.push_back(std::move(size));
    return raw;
}

SDL_Surface* SdlTexture::Make(int w, int h, std::string& why) const {
    try {
        if (!svgPath.empty()) {
            SDL_RWops* rw = SDL_RWFromFile(svgPath.c_str(), "rb");
            if (!rw) {
                why = SDL_GetError();
                return nullptr;
            }
            // The vector loader keeps the picture's proportions; a picture shown
            // stretched is drawn at the larger scale and resampled to the size once.
            float scale = std::max(float(w) / float(width), float(h) / float(height));
            int uw = std::max(1, int(std::lround(float(width) * scale)));
            int uh = std::max(1, int(std::lround(float(height) * scale)));
            bool stretched = std::abs(uw - w) > 1 || std::abs(uh - h) > 1;
            if (!stretched)
                uw = w, uh = h;
            SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, uw, uh);
            SDL_RWclose(rw);
            if (!s) {
                why = std::string("not a readable SVG: ") + IMG_GetError();
                return nullptr;
            }
            if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
                SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(s);
                s = c;
            }
            if (!s) {
                why = std::string("cannot convert the pixels: ") + SDL_GetError();
                return nullptr;
            }
            if (stretched) {
                SDL_Surface* sized = ImageToSurface(ResizeImage(SurfaceToImage(s), w, h));
                SDL_FreeSurface(s);
                s = sized;
                if (!s)
                    why = std::string("no memory for the pixels: ") + SDL_GetError();
            }
            return s;
        }
        if (!own) {
            why = "no pixels";
            return nullptr;
        }
        SDL_Surface* s = ImageToSurface(ResizeImage(SurfaceToImage(own), w, h));
        if (!s)
            why = std::string("no memory for the pixels: ") + SDL_GetError();
        return s;
    } catch (const std::bad_alloc&) {
        why = "out of memory while decoding " + std::to_string(w) + "x" + std::to_string(h) + " pixels";
        return nullptr;
    }
}

void SdlTexture::Evict(const Size* keep) {
    std::lock_guard<std::mutex> hold(lock);
    while (sizes.size() > size_t(MAX_SIZES) + (own ? 1 : 0)) {
        auto victim = sizes.end();
        for (auto it = sizes.begin(); it != sizes.end(); ++it) {
            if (it->get() == keep || (*it)->source)
                continue;
            if (victim == sizes.end() || (*it)->lastUsed < (*victim)->lastUsed)
                victim = it;
        }
        if (victim == sizes.end())
            return;
        FreeSize(**victim);
        sizes.erase(victim);
    }
}

SdlTexture::Size* SdlTexture::NearestMade(int w, int h) {
    Size* best = nullptr;
    long bestCost = 0;
    for (auto& s : sizes) {
        // Larger sizes first: shrinking looks better than blowing up.
        long cost = std::labs(long(s->w) - w) + std::labs(long(s->h) - h);
        if (s->w < w)
            cost *= 2;
        if (!best || cost < bestCost)
            best = s.get(), bestCost = cost;
    }
    return best;
}

SdlTexture::Size* SdlTexture::SizeFor(int w, int h, uint64_t frame, std::string* error) {
    w = std::clamp(w, 1, MAX_SIDE);
    h = std::clamp(h, 1, MAX_SIDE);
    for (auto& s : sizes)
        if (Within(*s, w, h, 1)) {
            s->lastUsed = std::max(s->lastUsed, frame);
            return s.get();
        }
    std::string why;
    SDL_Surface* made = Make(w, h, why);
    if (!made) {
        if (error)
            *error = why;
        return nullptr;
    }
    Size* size = Add(made, frame);
    Evict(size);
    return size;
}

void SdlTexture::Fit(int& w, int& h) {
    if (w > MAX_SIDE || h > MAX_SIDE) {
        if (!warnedTooLarge)
            Log::Warning("Picture '" + path + "' is shown at " + std::to_string(w) + "x" + std::to_string(h) +
                         " pixels, more than " + std::to_string(MAX_SIDE) +
                         " a side; drawn at that and scaled");
        warnedTooLarge = true;
        float fit = std::min(float(MAX_SIDE) / float(w), float(MAX_SIDE) / float(h));
        w = int(float(w) * fit), h = int(float(h) * fit);
    }
    if (own) {
        // Pixels are never made up: a picture shown larger than its own is scaled.
        w = std::min(w, own->w);
        h = std::min(h, own->h);
    }
    w = std::clamp(w, 1, MAX_SIDE);
    h = std::clamp(h, 1, MAX_SIDE);
}

bool SdlTexture::Close(const Size* s, int w, int h) const {
    auto ratio = [](int a, int b) { return float(std::max(a, b)) / float(std::max(std::min(a, b), 1)); };
    return s && !s->source && ratio(s->w, w) <= 1.5f && ratio(s->h, h) <= 1.5f;
}

bool SdlTexture::WouldMake(int& w, int& h) {
    Fit(w, h);
    for (auto& s : sizes)
        if (Within(*s, w, h, 1))
            return false;
    return !Close(NearestMade(w, h), w, h);
}

SDL_Surface* SdlTexture::MakeSurface(int w, int h, std::string& why) const {
    return Make(w, h, why);
}

SdlTexture::Size* SdlTexture::AddMade(SDL_Surface* surface, uint64_t frame) {
    Size* size = Add(surface, frame);
    Evict(size);
    return size;
}

SdlTexture::Size* SdlTexture::ForDraw(int w, int h, uint64_t frame, bool& approximate) {
    Fit(w, h);
    for (auto& s : sizes)
        if (Within(*s, w, h, 1)) {
            s->lastUsed = frame;
            wantRuns = 0;
            return s.get();
        }
    if (std::abs(wantW - w) <= 1 && std::abs(wantH - h) <= 1)
        ++wantRuns;
    else
        wantW = w, wantH = h, wantRuns = 1;
    // A stand-in must be a size made for drawing and near enough not to sparkle or blur.
    Size* near = NearestMade(w, h);
    if (!Close(near, w, h) || wantRuns >= SETTLE) {
        std::string why;
        if (Size* made = SizeFor(w, h, frame, &why)) {
            wantRuns = 0;
            return made;
        }
        if (!near) {
            if (wantRuns >= 0)
                Log::Error("Picture '" + path + "' cannot be drawn at " + std::to_string(w) + "x" +
                           std::to_string(h) + ": " + why);
            // Not asked again at this size every frame.
            wantRuns = -1000000;
            return nullptr;
        }
    }
    approximate = true;
    near->lastUsed = frame;
    return near;
}

SDL_Texture* SdlTexture::TextureFor(Size& size, SDL_Renderer* renderer, uint64_t rendererKey, bool padded) {
    // Entries of renderers that have gone are dead weight; SDL already freed them.
    std::erase_if(size.uploads, [](const Size::Upload& u) { return !LiveKeys().count(u.key); });
    for (auto& u : size.uploads)
        if (u.key == rendererKey)
            return u.texture;
    if (!size.surface) {
        // Freed once uploaded, and that upload is gone (a new renderer, a lost device).
        std::string why;
        SDL_Surface* made = Make(size.w, size.h, why);
        if (!made)
            return nullptr;
        SDL_SetSurfaceBlendMode(made, size.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        std::lock_guard<std::mutex> hold(lock); // counted from other threads
        size.surface = made;
    }
    SDL_Surface* src = size.surface;
    SDL_Texture* t = nullptr;
    if (padded) {
        // SDL's software triangles map texture coordinates 0..1 onto the first to the
        // last pixel's corner, so the last column and row would never show; one repeated
        // column and row make 0..1 cover the picture. Rectangle copies address pixels directly.
        SDL_Surface* p =
            SDL_CreateRGBSurfaceWithFormat(0, src->w + 1, src->h + 1, 32, SDL_PIXELFORMAT_RGBA32);
        if (!p)
            return nullptr;
        auto* from = static_cast<const uint8_t*>(src->pixels);
        auto* to = static_cast<uint8_t*>(p->pixels);
        for (int y = 0; y <= src->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(from + size_t(std::min(y, src->h - 1)) *
                                                                           size_t(src->pitch));
            auto* out = reinterpret_cast<uint32_t*>(to + size_t(y) * size_t(p->pitch));
            std::memcpy(out, row, size_t(src->w) * 4);
            out[src->w] = row[src->w - 1];
        }
        t = SDL_CreateTextureFromSurface(renderer, p);
        SDL_FreeSurface(p);
    } else {
        t = SDL_CreateTextureFromSurface(renderer, src);
    }
    if (!t)
        return nullptr;
    SDL_SetTextureBlendMode(t, size.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // The software renderer blends only with nearest sampling on its fast path; sizes
    // are made to be shown unscaled, so nearest is exact there and cheap elsewhere.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    size.uploads.push_back({rendererKey, t});
    return t;
}

size_t SdlTexture::RendererTextureCount() const {
    size_t n = 0;
    for (auto& s : sizes)
        for (auto& u : s->uploads)
            n += LiveKeys().count(u.key);
    return n;
}

size_t SdlTexture::SizeCount() const {
    std::lock_guard<std::mutex> hold(lock);
    return sizes.size();
}

int SdlTexture::PixelWidth() const {
    int best = 0;
    for (auto& s : sizes)
        best = std::max(best, s->w);
    return best;
}

int SdlTexture::PixelHeight() const {
    int best = 0, w = 0;
    for (auto& s : sizes)
        if (s->w > w)
            w = s->w, best = s->h;
    return best;
}

Image SdlTexture::ToImage() const {
    const Size* best = nullptr;
    for (auto& s : sizes)
        if (!best || s->w > best->w)
            best = s.get();
    return best && best->surface ? SurfaceToImage(best->surface) : Image{};
}

size_t SdlTexture::PixelBytes() const {
    std::lock_guard<std::mutex> hold(lock);
    size_t n = 0;
    for (auto& s : sizes)
        if (s->surface)
            n += size_t(s->surface->pitch) * size_t(s->surface->h);
    return n;
}

void SdlTexture::ReleasePixels(Size& size) {
    if (size.source || !size.surface)
        return;
    std::lock_guard<std::mutex> hold(lock);
    SDL_FreeSurface(size.surface);
    size.surface = nullptr;
}

size_t SdlTexture::DropSizes() {
    std::lock_guard<std::mutex> hold(lock);
    size_t freed = 0;
    std::erase_if(sizes, [&](std::unique_ptr<Size>& s) {
        if (s->source)
            return false;
        if (s->surface)
            freed += size_t(s->surface->pitch) * size_t(s->surface->h);
        FreeSize(*s);
        return true;
    });
    wantRuns = 0;
    return freed;
}

size_t SdlTexture::BytesOf(const Size& size) {
    size_t n = size.surface ? size_t(size.surface->pitch) * size_t(size.surface->h) : 0;
    for (auto& u : size.uploads)
        if (LiveKeys().count(u.key))
            n += size_t(size.w) * size_t(size.h) * 4;
    return n;
}

std::vector<std::pair<const SdlTexture::Size*, size_t>> SdlTexture::SizesWithBytes() const {
    std::lock_guard<std::mutex> hold(lock);
    std::vector<std::pair<const Size*, size_t>> out;
    out.reserve(sizes.size());
    for (auto& s : sizes)
        out.emplace_back(s.get(), BytesOf(*s));
    return out;
}

size_t SdlTexture::DropSize(const Size* size) {
    std::lock_guard<std::mutex> hold(lock);
    auto it = std::find_if(sizes.begin(), sizes.end(), [&](auto& s) { return s.get() == size; });
    if (it == sizes.end() || (*it)->source)
        return 0;
    size_t freed = BytesOf(**it);
    FreeSize(**it);
    sizes.erase(it);
    return freed;
}

} // namespace eng
