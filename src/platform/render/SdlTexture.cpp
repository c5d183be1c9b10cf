#include "platform/render/SdlTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/render/ImageIO.h"
#include "platform/render/PictureHeader.h"
#include "platform/render/SdlRenderer.h"
#include "platform/render/SvgPaint.h"
#include "platform/render/TextureCache.h"

namespace eng {

// Where a pattern lies, in picture units: its origin (the middle of the regions it covers) and
// repeat. It depends on the regions only, not their colours: found once for a picture, so that
// every size and every colour shows the same pattern.
struct PatternPlace {
    bool known = false;
    float x = 0, y = 0, cell = 0;
};

struct SdlTexture::PaintShared {
    explicit PaintShared(std::string text) : svg(std::move(text)) {}
    const PaintableSvg svg;
    std::mutex lock;
    std::map<std::string, PatternPlace> places; // by the regions a pattern lies over
};

namespace {

// Main thread only, like every SDL render call.
std::unordered_set<uint64_t>& LiveKeys() {
    // Holds the keys of renderers that still exist. An upload whose key is not here belonged to a
    // renderer that has gone, and its SDL_Texture pointer must not be used or destroyed again.
    static std::unordered_set<uint64_t> keys;
    return keys;
}
// Counts up and is not reused, so an old upload cannot match a new renderer that happens to get
// the same address. Starting at 1 leaves 0 free to mean no renderer.
uint64_t nextKey = 1;

// The result is tightly packed, width * 4 bytes a row, whatever the pitch of the surface; ToImage
// relies on that when it copies rows.
Image SurfaceToImage(SDL_Surface* surface) {
    Image img;
    img.width = surface->w;
    img.height = surface->h;
    img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
    SDL_ConvertPixels(img.width, img.height, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4);
    return img;
}

// The caller owns the surface. An empty image, or one with fewer bytes than its size calls for,
// gives clear pixels, and a side of zero becomes one, so the only null result is a surface that
// could not be created.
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

// Reads every fourth byte as alpha, so the surface must be RGBA32. Stops at the first pixel that
// is not solid.
bool Opaque(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] != 255)
                return false;
    }
    return true;
}

// Does not lock, because Evict, DropSizes and DropSize already hold `lock` when they call it.
// Textures are destroyed only while their renderer lives, as SDL frees the rest together with the
// renderer. For the source size this also frees `own`, which is the same surface.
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

using Box = SdlTexture::Box;

// Whether a size made at s.w x s.h can serve a draw of the whole at `w` x `h`.
bool Serves(const SdlTexture::Size& s, int w, int h, const SdlTexture::Need& need) {
    if (!need.rectangle)
        return s.Whole();
    if (s.shows == Box{0, 0, s.w, s.h})
        return true; // clear borders left out are drawn as nothing
    // A part: what is on screen, at this size, must lie within it.
    Box v = need.visible.Empty() ? Box{0, 0, w, h} : need.visible;
    double sx = double(s.w) / std::max(w, 1), sy = double(s.h) / std::max(h, 1);
    const double eps = 0.01;
    return std::floor(v.x * sx + eps) >= s.shows.x && std::floor(v.y * sy + eps) >= s.shows.y &&
           std::ceil((v.x + v.w) * sx - eps) <= s.shows.x + s.shows.w &&
           std::ceil((v.y + v.h) * sy - eps) <= s.shows.y + s.shows.h;
}

// A copy of `box` of the surface; null when there is no memory.
SDL_Surface* Crop(SDL_Surface* from, Box box) {
    // `box` must lie inside the surface, and both have four bytes a pixel. Rows are copied one at
    // a time because the two pitches can differ.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return nullptr;
    for (int y = 0; y < box.h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                    static_cast<const uint8_t*>(from->pixels) + size_t(y + box.y) * size_t(from->pitch) +
                        size_t(box.x) * 4,
                    size_t(box.w) * 4);
    return s;
}

// The part of a picture made whole, which it frees; null (and why) when either failed.
SDL_Surface* CutFromWhole(SDL_Surface* whole, Box part, std::string& why) {
    if (!whole)
        return nullptr;
    SDL_Surface* s = Crop(whole, part);
    SDL_FreeSurface(whole);
    if (!s)
        why = std::string("no memory for the pixels: ") + SDL_GetError();
    return s;
}

// The smallest box holding every pixel that is not fully clear; empty when none is.
Box PaintedBox(SDL_Surface* s) {
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        int first = -1, last = -1;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] != 0) {
                first = x;
                break;
            }
        if (first < 0)
            continue;
        for (int x = s->w - 1; x >= first; --x)
            if (row[x * 4 + 3] != 0) {
                last = x;
                break;
            }
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        y0 = std::min(y0, y), y1 = y;
    }
    return x1 < 0 ? Box{} : Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

} // namespace

// Each new renderer needs its own key before its first TextureFor call, since uploads are matched
// by key and not by pointer.
uint64_t SdlTexture::AddRendererKey() {
    uint64_t key = nextKey++;
    LiveKeys().insert(key);
    return key;
}

// From here on the renderer's textures count as gone: FreeSize leaves them to SDL, and TextureFor
// drops their entries on its next call for that size. Retiring a key while the renderer lives
// keeps its textures in memory until the renderer is destroyed.
void SdlTexture::RetireRendererKey(uint64_t key) {
    LiveKeys().erase(key);
}

uint32_t SdlTexture::PixelFormat() {
    return SDL_PIXELFORMAT_RGBA32;
}

SdlTexture::SdlTexture() {
    TextureCache::Add(this);
}

// Leaves the cache first, so the cache no longer lists the picture while its sizes are being
// freed.
SdlTexture::~SdlTexture() {
    TextureCache::Remove(this);
    for (auto& s : sizes)
        FreeSize(*s);
}

// Takes over `source` in every case, also when the conversion fails, so the caller must not use or
// free it afterwards. A logical size of zero or less falls back to the pixel size.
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
    Box all{0, 0, converted->w, converted->h};
    // The original pixels are listed as a size too, sharing the surface with `own`. The source
    // mark keeps Evict, ReleasePixels and the drop methods away from it, because these pixels
    // cannot be made again.
    t->Add({converted, converted->w, converted->h, all, all}, 0)->source = true;
    return t;
}

std::shared_ptr<SdlTexture> SdlTexture::FromImage(const Image& image) {
    SDL_Surface* s = ImageToSurface(image);
    if (!s)
        return nullptr;
    return FromSurface(s, s->w, s->h);
}

// Reads nothing yet: a missing or broken file shows up only when a size is made. Sides of at least
// one keep the divisions by width and height in Make valid.
std::shared_ptr<SdlTexture> SdlTexture::FromSvgFile(const std::string& path, int width, int height) {
    std::shared_ptr<SdlTexture> t(new SdlTexture());
    t->svgPath = path;
    t->path = path;
    t->width = std::max(width, 1);
    t->height = std::max(height, 1);
    return t;
}

// Takes over the surface, which must not be null. The slow look at every pixel is done before
// locking, so other threads wait only for the push. The returned pointer stays good when the list
// grows, since each Size has its own allocation, but ends when that size is dropped.
SdlTexture::Size* SdlTexture::Add(const Made& made, uint64_t frame) {
    SDL_Surface* surface = made.surface;
    auto size = std::make_unique<Size>();
    size->w = made.w;
    size->h = made.h;
    size->kept = made.kept;
    size->shows = made.shows;
    size->surface = surface;
    size->opaque = Opaque(surface);
    size->lastUsed = frame;
    SDL_SetSurfaceBlendMode(surface, size->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    Size* raw = size.get();
    std::lock_guard<std::mutex> hold(lock);
    sizes.push_back(std::move(size));
    return raw;
}

SDL_Surface* SdlTexture::Rasterise(const std::string* text, int w, int h, std::string& why, Box part) const {
    if (!part.Empty() && !(part == Box{0, 0, w, h})) {
        // The vector loader draws only the part when the file's own view is moved onto it.
        std::string fileText;
        if (!text) {
            std::ifstream in(svgPath, std::ios::binary);
            fileText.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            text = &fileText;
        }
        std::string view = SvgPart(*text, w, h, part.x, part.y, part.w, part.h);
        if (!view.empty()) {
            SDL_RWops* rw = SDL_RWFromConstMem(view.data(), int(view.size()));
            SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, part.w, part.h) : nullptr;
            if (rw)
                SDL_RWclose(rw);
            if (!s) {
                why = std::string("not a readable SVG: ") + IMG_GetError();
                return nullptr;
            }
            if (s->w == part.w && s->h == part.h && s->format->format == SDL_PIXELFORMAT_RGBA32)
                return s;
            SDL_Surface* exact =
                SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, SDL_PIXELFORMAT_RGBA32);
            if (exact) {
                // A pixel more or less from the loader's rounding is cut or left clear.
                SDL_FillRect(exact, nullptr, 0);
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(s, nullptr, exact, nullptr);
            } else {
                why = std::string("no memory for the pixels: ") + SDL_GetError();
            }
            SDL_FreeSurface(s);
            return exact;
        }
        // A view that cannot be moved: the whole, cut.
        return CutFromWhole(Rasterise(text, w, h, why, {}), part, why);
    }
    SDL_RWops* rw =
        text ? SDL_RWFromConstMem(text->data(), int(text->size())) : SDL_RWFromFile(svgPath.c_str(), "rb");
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
        // Each copy freed as soon as the next is made: no more than two at once.
        Image drawn = SurfaceToImage(s);
        SDL_FreeSurface(s);
        Image sizedImage = ResizeImage(drawn, w, h);
        drawn = {};
        s = ImageToSurface(sizedImage);
        if (!s)
            why = std::string("no memory for the pixels: ") + SDL_GetError();
    }
    return s;
}

namespace {

// Keeps the ellipse inscribed in the whole picture at `w` x `h`, of which `s` holds `part`: the
// alpha outside goes, and the edge is smoothed over a pixel.
void CutRound(SDL_Surface* s, int w, int h, Box part) {
    const float rx = float(w) / 2, ry = float(h) / 2;
    if (rx <= 0 || ry <= 0)
        return;
    const float edge = std::min(rx, ry); // pixels across the unit of the ellipse's distance
    for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        const float dy = (float(y + part.y) + 0.5f - ry) / ry;
        for (int x = 0; x < s->w; ++x) {
            const float dx = (float(x + part.x) + 0.5f - rx) / rx;
            const float cover = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * edge + 0.5f, 0.f, 1.f);
            if (cover < 1)
                row[x * 4 + 3] = uint8_t(std::lround(float(row[x * 4 + 3]) * cover));
        }
    }
}

} // namespace

SDL_Surface* SdlTexture::Make(int w, int h, std::string& why, Box part) const {
    SDL_Surface* s = MakeDrawn(w, h, why, part);
    if (s && roundCut)
        CutRound(s, w, h, part);
    return s;
}

SDL_Surface* SdlTexture::MakeDrawn(int w, int h, std::string& why, Box part) const {
    try {
        if (!svgPath.empty()) {
            if (!paintable)
                return Rasterise(nullptr, w, h, why, part);
            std::string baseText = paintable->svg.Painted(paint, PaintableSvg::Layer::Base);
            if (paint.pattern.empty())
                return Rasterise(&baseText, w, h, why, part);
            // Both drawings at once where the frame may wait on another thread.
            std::string inkText = paintable->svg.Painted(paint, PaintableSvg::Layer::Ink);
            SDL_Surface* ink = nullptr;
            std::string inkWhy;
            std::thread inkMaker;
            auto makeInk = [&] {
                try {
                    ink = Rasterise(&inkText, w, h, inkWhy, part);
                } catch (const std::bad_alloc&) {
                    inkWhy = "out of memory";
                }
            };
            if (PICTURE_MAKERS > 1) {
                try {
                    inkMaker = std::thread(makeInk);
                } catch (const std::system_error&) {
                    // No thread to be had: one after the other.
                }
            }
            SDL_Surface* s = nullptr;
            try {
                s = Rasterise(&baseText, w, h, why, part);
            } catch (...) {
                if (inkMaker.joinable())
                    inkMaker.join();
                if (ink)
                    SDL_FreeSurface(ink);
                throw;
            }
            if (inkMaker.joinable())
                inkMaker.join();
            else if (s)
                makeInk();
            if (!s || !ink) {
                if (s)
                    SDL_FreeSurface(s);
                if (ink)
                    SDL_FreeSurface(ink);
                if (why.empty())
                    why = inkWhy;
                return nullptr;
            }
            LayPattern(s, ink, w, h, part, baseText, inkText);
            SDL_FreeSurface(ink);
            return s;
        }
        if (!own) {
            why = "no pixels";
            return nullptr;
        }
        if (!part.Empty() && !(part == Box{0, 0, w, h}))
            return CutFromWhole(MakeDrawn(w, h, why, {}), part, why);
        SDL_Surface* s = ImageToSurface(ResizeImage(SurfaceToImage(own), w, h));
        if (!s)
            why = std::string("no memory for the pixels: ") + SDL_GetError();
        return s;
    } catch (const std::bad_alloc&) {
        why = "out of memory while decoding " + std::string(part.Empty() ? "" : "part of ") +
              std::to_string(w) + "x" + std::to_string(h) + " pixels";
        return nullptr;
    }
}

namespace {

// The box of pixels where two drawings of the same size differ; empty when none do.
Box Differing(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h)
        return {};
    int x0 = a->w, y0 = a->h, x1 = -1, y1 = -1;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) +
                                                           size_t(y) * size_t(a->pitch));
        const auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) +
                                                           size_t(y) * size_t(b->pitch));
        for (int x = 0; x < a->w; ++x)
            if (ra[x] != rb[x]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = y;
            }
    }
    return x1 < 0 ? Box{} : Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

} // namespace

void SdlTexture::LayPattern(SDL_Surface* base, SDL_Surface* ink, int w, int h, Box part,
                            const std::string& baseText, const std::string& inkText) const {
    if (base->w != ink->w || base->h != ink->h)
        return;
    const float ux = float(width) / float(std::max(w, 1)), uy = float(height) / float(std::max(h, 1));
    PatternPlace at;
    {
        std::lock_guard<std::mutex> hold(paintable->lock);
        at = paintable->places[patternKey];
    }
    if (!at.known) {
        // The regions' box in picture units, from the whole picture: drawn small when
        // only a part is being made.
        Box box;
        float bx = ux, by = uy;
        if (part.Empty() || part == Box{0, 0, w, h}) {
            box = Differing(base, ink);
        } else {
            float fit = std::min(1.f, 256.f / float(std::max(width, height)));
            int sw = std::max(1, int(std::lround(float(width) * fit))),
                sh = std::max(1, int(std::lround(float(height) * fit)));
            std::string why;
            SDL_Surface* a = Rasterise(&baseText, sw, sh, why, {});
            SDL_Surface* b = a ? Rasterise(&inkText, sw, sh, why, {}) : nullptr;
            if (a && b)
                box = Differing(a, b);
            if (a)
                SDL_FreeSurface(a);
            if (b)
                SDL_FreeSurface(b);
            bx = float(width) / float(sw), by = float(height) / float(sh);
        }
        at.known = true;
        if (!box.Empty()) {
            float bw = float(box.w) * bx, bh = float(box.h) * by;
            at.x = (float(box.x) + float(box.w) / 2) * bx;
            at.y = (float(box.y) + float(box.h) / 2) * by;
            at.cell = std::max(std::min(bw, bh) / PATTERN_REPEATS, float(std::max(width, height)) / 100.f);
        }
        std::lock_guard<std::mutex> hold(paintable->lock);
        PatternPlace& kept = paintable->places[patternKey];
        if (!kept.known)
            kept = at;
        at = kept;
    }
    if (!(at.cell > 0))
        return;
    if (part.Empty())
        part = {0, 0, w, h};
    const float pixel = (ux + uy) / 2;
    const PatternMask mask(paint.pattern);
    for (int y = 0; y < base->h; ++y) {
        auto* rb = static_cast<uint8_t*>(base->pixels) + size_t(y) * size_t(base->pitch);
        const auto* ri = static_cast<const uint8_t*>(ink->pixels) + size_t(y) * size_t(ink->pitch);
        const float v = (float(part.y + y) + 0.5f) * uy - at.y;
        for (int x = 0; x < base->w; ++x) {
            uint8_t* pb = rb + size_t(x) * 4;
            const uint8_t* pi = ri + size_t(x) * 4;
            if (std::memcmp(pb, pi, 4) == 0)
                continue; // not a patterned region
            float c = mask.Coverage((float(part.x + x) + 0.5f) * ux - at.x, v, at.cell, pixel);
            if (c <= 0)
                continue;
            for (int k = 0; k < 4; ++k)
                pb[k] = uint8_t(std::lround(float(pb[k]) + (float(pi[k]) - float(pb[k])) * c));
        }
    }
}

Texture* SdlTexture::RoundCut() {
    if (svgPath.empty() || roundCut)
        return roundCut ? this : nullptr;
    if (roundCutOfThis)
        return roundCutOfThis.get();
    std::unique_ptr<SdlTexture> t(new SdlTexture());
    t->svgPath = svgPath;
    t->width = width;
    t->height = height;
    t->paint = paint;
    t->paintable = paintable;
    t->patternKey = patternKey;
    t->roundCut = true;
    t->path = path + " cut round";
    roundCutOfThis = std::move(t);
    return roundCutOfThis.get();
}

std::shared_ptr<SdlTexture> SdlTexture::Painted(SdlTexture& base, const Paint& paint, std::string* error) {
    if (base.svgPath.empty()) {
        if (error)
            *error = "only an SVG picture can be painted";
        return nullptr;
    }
    std::shared_ptr<PaintShared> source;
    {
        std::lock_guard<std::mutex> hold(base.lock);
        source = base.paintable ? base.paintable : base.paintSource;
    }
    if (!source) {
        std::ifstream in(base.svgPath, std::ios::binary);
        if (!in) {
            if (error)
                *error = "cannot read '" + base.svgPath + "'";
            return nullptr;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        source = std::make_shared<PaintShared>(std::move(text));
        std::lock_guard<std::mutex> hold(base.lock);
        base.paintSource = source;
    }
    std::shared_ptr<SdlTexture> t(new SdlTexture());
    t->svgPath = base.svgPath;
    t->width = base.width;
    t->height = base.height;
    t->paint = paint;
    for (auto& region : source->svg.PatternRegions(paint))
        t->patternKey += region + ",";
    t->paintable = std::move(source);
    t->path = base.svgPath + " painted " + paint.Text();
    return t;
}

void SdlTexture::Evict(const Size* keep) {
    std::lock_guard<std::mutex> hold(lock);
    if (!(keep->shows == Box{0, 0, keep->w, keep->h})) {
        // A part made for where the camera is now: the parts for where it was, each as
        // large as a screen or more, go at once.
        std::erase_if(sizes, [&](std::unique_ptr<Size>& s) {
            bool older = s.get() != keep && !s->source && !(s->shows == Box{0, 0, s->w, s->h}) &&
                         s->lastUsed < keep->lastUsed;
            if (older)
                FreeSize(*s);
            return older;
        });
    }
    if (long(keep->kept.w) * long(keep->kept.h) >= BIG_SIZE_PIXELS) {
        // A picture as large as a screen (a zoomed background) keeps one such size: the
        // one just made serves from now on, and a camera glide would otherwise hold two or
        // three of them at once.
        std::erase_if(sizes, [&](std::unique_ptr<Size>& s) {
            bool big = s.get() != keep && !s->source && long(s->kept.w) * long(s->kept.h) >= BIG_SIZE_PIXELS;
            if (big)
                FreeSize(*s);
            return big;
        });
    }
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

// With a null `need` any size will do; otherwise only those that can serve the draw. Null when
// there is none.
SdlTexture::Size* SdlTexture::NearestMade(int w, int h, const Need* need) {
    Size* best = nullptr;
    long bestCost = 0;
    for (auto& s : sizes) {
        if (need && !Serves(*s, w, h, *need))
            continue;
        // Larger sizes first: shrinking looks better than blowing up.
        long cost = std::labs(long(s->w) - w) + std::labs(long(s->h) - h);
        // For 100x100 asked, 80x80 costs 40 doubled to 80 while 130x130 costs 60, so the larger
        // one wins. Only the width decides whether the cost is doubled.
        if (s->w < w)
            cost *= 2;
        if (!best || cost < bestCost)
            best = s.get(), bestCost = cost;
    }
    return best;
}

// A pixel of difference a side counts as the same size, so rounding in the layout does not cause a
// new one to be made.
SdlTexture::Size* SdlTexture::Find(int w, int h, const Need& need) {
    for (auto& s : sizes)
        if (Within(*s, w, h, 1) && Serves(*s, w, h, need))
            return s.get();
    return nullptr;
}

SdlTexture::Size* SdlTexture::SizeFor(int w, int h, uint64_t frame, std::string* error) {
    w = std::clamp(w, 1, MAX_SIDE);
    h = std::clamp(h, 1, MAX_SIDE);
    if (Size* s = Find(w, h, {})) {
        // A caller may pass an older frame number, which must not make a recently drawn size look
        // stale to Evict.
        s->lastUsed = std::max(s->lastUsed, frame);
        return s;
    }
    std::string why;
    Made made = MakeFor(w, h, {}, why);
    if (!made.surface) {
        if (error)
            *error = why;
        return nullptr;
    }
    Size* size = Add(made, frame);
    Evict(size);
    return size;
}

Box SdlTexture::PartFor(int w, int h, const Need& need) const {
    Box all{0, 0, w, h};
    if (!need.rectangle || svgPath.empty() || need.visible.Empty() || long(w) * long(h) < PART_MIN_PIXELS)
        return all;
    auto down = [](int v) { return std::max(v, 0) / PART_GRID * PART_GRID; };
    auto up = [](int v) { return (v + PART_GRID - 1) / PART_GRID * PART_GRID; };
    const Box& v = need.visible;
    int x0 = down(v.x - PART_MARGIN), y0 = down(v.y - PART_MARGIN);
    int x1 = std::min(w, up(v.x + v.w + PART_MARGIN)), y1 = std::min(h, up(v.y + v.h + PART_MARGIN));
    Box part{x0, y0, x1 - x0, y1 - y0};
    if (part.Empty() || 5 * long(part.w) * long(part.h) > 4 * long(w) * long(h))
        return all;
    return part;
}

SdlTexture::Made SdlTexture::MakeFor(int w, int h, const Need& need, std::string& why) const {
    Made m;
    m.w = w, m.h = h;
    Box part = PartFor(w, h, need);
    SDL_Surface* s = Make(w, h, why, part);
    if (!s)
        return m;
    m.shows = m.kept = part;
    if (need.rectangle) {
        // Clear borders need not be kept: the draw is clipped to what is.
        Box painted = PaintedBox(s);
        if (painted.Empty())
            painted = {0, 0, 1, 1}; // nothing painted: one clear pixel
        if (10 * long(painted.w) * long(painted.h) < 9 * long(s->w) * long(s->h)) {
            if (SDL_Surface* cut = Crop(s, painted)) {
                SDL_FreeSurface(s);
                s = cut;
                m.kept = {part.x + painted.x, part.y + painted.y, painted.w, painted.h};
            }
        }
    }
    m.surface = s;
    return m;
}

// Moves the visible box to the size Fit settled on, so it must run after Fit with the sizes from
// before. Edges round outwards to lose nothing visible: going from 2000 to 1000 wide, x 301 with
// width 400 becomes 150 with width 201.
void SdlTexture::FitNeed(int w0, int h0, int w, int h, Need& need) const {
    if (need.visible.Empty() || (w0 == w && h0 == h))
        return;
    double sx = double(w) / std::max(w0, 1), sy = double(h) / std::max(h0, 1);
    Box& v = need.visible;
    int x0 = std::clamp(int(std::floor(v.x * sx)), 0, w), y0 = std::clamp(int(std::floor(v.y * sy)), 0, h);
    int x1 = std::clamp(int(std::ceil((v.x + v.w) * sx)), 0, w),
        y1 = std::clamp(int(std::ceil((v.y + v.h) * sy)), 0, h);
    v = {x0, y0, x1 - x0, y1 - y0};
}

bool SdlTexture::ViewMoves() {
    // Else a part is cut from the whole, which must then stay within MAX_SIDE.
    if (viewMoves < 0) {
        std::ifstream in(svgPath, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        viewMoves = !SvgPart(text, width, height, 0, 0, 1, 1).empty();
    }
    return viewMoves == 1;
}

void SdlTexture::Fit(int& w, int& h, const Need& need) {
    // A vector picture zoomed past the screen is made only around what shows, so its whole
    // may be larger than any size made: drawn at its own size, not scaled up from less.
    if (!svgPath.empty() && need.rectangle && !need.visible.Empty() && w <= MAX_PART_WHOLE &&
        h <= MAX_PART_WHOLE && need.visible.w + 2 * (PART_MARGIN + PART_GRID) <= MAX_SIDE &&
        need.visible.h + 2 * (PART_MARGIN + PART_GRID) <= MAX_SIDE && (w > MAX_SIDE || h > MAX_SIDE)) {
        Box part = PartFor(w, h, need);
        if (part.w <= MAX_SIDE && part.h <= MAX_SIDE && !(part == Box{0, 0, w, h}) && ViewMoves())
            return;
    }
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

// Each side may differ by up to half again, in either direction: 100 stands in for 150 but not for
// 151. The source never counts as close, so a drawn size gets made from it.
bool SdlTexture::Close(const Size* s, int w, int h) const {
    auto ratio = [](int a, int b) { return float(std::max(a, b)) / float(std::max(std::min(a, b), 1)); };
    return s && !s->source && ratio(s->w, w) <= 1.5f && ratio(s->h, h) <= 1.5f;
}

bool SdlTexture::WouldMake(int& w, int& h, Need& need) {
    int w0 = w, h0 = h;
    Fit(w, h, need);
    FitNeed(w0, h0, w, h, need);
    if (Find(w, h, need))
        return false;
    return !Close(NearestMade(w, h, &need), w, h);
}

// For a size made elsewhere with MakeFor; its surface must not be null and belongs to this picture
// from here on.
SdlTexture::Size* SdlTexture::AddMade(const Made& made, uint64_t frame) {
    Size* size = Add(made, frame);
    Evict(size);
    return size;
}

SdlTexture::Size* SdlTexture::ForDraw(int w, int h, uint64_t frame, bool& approximate, const Need& asked) {
    int w0 = w, h0 = h;
    Fit(w, h, asked);
    Need need = asked;
    FitNeed(w0, h0, w, h, need);
    if (Size* s = Find(w, h, need)) {
        s->lastUsed = frame;
        wantRuns = 0;
        return s;
    }
    if (std::abs(wantW - w) <= 1 && std::abs(wantH - h) <= 1)
        ++wantRuns;
    else
        wantW = w, wantH = h, wantRuns = 1;
    // A stand-in must be a size made for drawing and near enough not to sparkle or blur.
    Size* near = NearestMade(w, h, &need);
    if (!Close(near, w, h) || wantRuns >= SETTLE) {
        std::string why;
        Made made = MakeFor(w, h, need, why);
        if (made.surface) {
            wantRuns = 0;
            Size* size = Add(made, frame);
            Evict(size);
            return size;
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
        SDL_Surface* made = Make(size.w, size.h, why, size.shows);
        if (made && !(size.kept == size.shows)) {
            SDL_Surface* cut = Crop(
                made, {size.kept.x - size.shows.x, size.kept.y - size.shows.y, size.kept.w, size.kept.h});
            SDL_FreeSurface(made);
            made = cut;
        }
        if (!made)
            return nullptr;
        SDL_SetSurfaceBlendMode(made, size.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        std::lock_guard<std::mutex> hold(lock); // counted from other threads
        size.surface = made;
    }
    SDL_Surface* src = size.surface;
    SDL_Texture* t = nullptr;
    // A software GL compiles a pipeline for each kind of texture it samples, and a side that
    // is a power of two makes a kind of its own. Sizes are made as they show, so such a side
    // is chance: padded as for the software renderer, the texture samples like the others.
    auto powerOfTwo = [](int n) { return n >= 2 && (n & (n - 1)) == 0; };
    if (padded || powerOfTwo(src->w) || powerOfTwo(src->h)) {
        // SDL's software triangles map texture coordinates 0..1 onto the first to the
        // last pixel's corner, so the last column and row would never show; one repeated
        // column and row make 0..1 cover the picture. Rectangle copies address pixels directly.
        // Written straight into the texture, a part at a time: a padded copy of the whole
        // first would hold the picture's pixels a third time while it is uploaded.
        t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, src->w + 1,
                              src->h + 1);
        if (!t)
            return nullptr;
        auto* from = static_cast<const uint8_t*>(src->pixels);
        auto rowAt = [&](int y) {
            return reinterpret_cast<const uint32_t*>(from + size_t(y) * size_t(src->pitch));
        };
        std::vector<uint32_t> edge(size_t(std::max(src->w, src->h)) + 1);
        for (int y = 0; y < src->h; ++y)
            edge[size_t(y)] = rowAt(y)[src->w - 1];
        SDL_Rect body{0, 0, src->w, src->h}, column{src->w, 0, 1, src->h}, row{0, src->h, src->w + 1, 1};
        bool ok = SDL_UpdateTexture(t, &body, src->pixels, src->pitch) == 0 &&
                  SDL_UpdateTexture(t, &column, edge.data(), 4) == 0;
        std::memcpy(edge.data(), rowAt(src->h - 1), size_t(src->w) * 4);
        edge[size_t(src->w)] = rowAt(src->h - 1)[src->w - 1];
        ok = ok && SDL_UpdateTexture(t, &row, edge.data(), (src->w + 1) * 4) == 0;
        if (!ok) {
            SDL_DestroyTexture(t);
            return nullptr;
        }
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

// The height of the widest size, not the greatest height, so it belongs with PixelWidth: sizes
// 200x50 and 100x80 give 200 and 50.
int SdlTexture::PixelHeight() const {
    int best = 0, w = 0;
    for (auto& s : sizes)
        if (s->w > w)
            w = s->w, best = s->h;
    return best;
}

// Uses the widest size that shows the whole picture and still has its pixels. Parts and released
// sizes are passed over, and an empty image comes back when none is left.
Image SdlTexture::ToImage() const {
    const Size* best = nullptr;
    for (auto& s : sizes)
        if (s->surface && s->shows == Box{0, 0, s->w, s->h} && (!best || s->w > best->w))
            best = s.get();
    if (!best)
        return {};
    Image kept = SurfaceToImage(best->surface);
    if (best->kept == best->shows)
        return kept;
    // Its clear borders were not kept.
    Image img;
    img.width = best->w;
    img.height = best->h;
    // Starts all clear, then the kept rows are laid in at their offset, which restores the borders
    // MakeFor cut away.
    img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 0);
    for (int y = 0; y < kept.height; ++y)
        std::memcpy(&img.rgba[(size_t(y + best->kept.y) * size_t(img.width) + size_t(best->kept.x)) * 4],
                    &kept.rgba[size_t(y) * size_t(kept.width) * 4], size_t(kept.width) * 4);
    return img;
}

// Counts main memory only, not uploads, and may be called from other threads.
size_t SdlTexture::PixelBytes() const {
    std::lock_guard<std::mutex> hold(lock);
    size_t n = 0;
    for (auto& s : sizes)
        if (s->surface)
            n += size_t(s->surface->pitch) * size_t(s->surface->h);
    return n;
}

// Meant for after the upload. TextureFor makes the pixels again if a renderer without an upload
// asks for them.
void SdlTexture::ReleasePixels(Size& size) {
    if (size.source || !size.surface)
        return;
    std::lock_guard<std::mutex> hold(lock);
    SDL_FreeSurface(size.surface);
    size.surface = nullptr;
}

// Returns the bytes of the surfaces alone, without the uploads it also destroys. Pointers to the
// dropped sizes are dead afterwards, and the next draw makes what it needs.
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

// An upload is counted as four bytes for each kept pixel, without the padding column and row. A
// kept 100x50 with its surface and one live upload comes to 40000.
size_t SdlTexture::BytesOf(const Size& size) {
    size_t n = size.surface ? size_t(size.surface->pitch) * size_t(size.surface->h) : 0;
    for (auto& u : size.uploads)
        if (LiveKeys().count(u.key))
            n += size_t(size.kept.w) * size_t(size.kept.h) * 4;
    return n;
}

// The pointers serve as handles for DropSize and last only until the list changes.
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
    // Compared by address and not read until it is found, so a size no longer listed frees nothing
    // and gives 0.
    auto it = std::find_if(sizes.begin(), sizes.end(), [&](auto& s) { return s.get() == size; });
    if (it == sizes.end() || (*it)->source)
        return 0;
    // Counted first, because FreeSize clears the surface and uploads the count is taken from.
    size_t freed = BytesOf(**it);
    FreeSize(**it);
    sizes.erase(it);
    return freed;
}

} // namespace eng
