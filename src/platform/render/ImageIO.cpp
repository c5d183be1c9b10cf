/*
 * Reads, writes, resizes and crops pictures held as tightly packed RGBA bytes, four to a pixel.
 * Both ways of loading end in FromSurface, which turns whatever SDL_image decoded into that
 * layout. ResizeToFill crops to the target's shape and then calls ResizeImage, which gets its
 * filter weights for each axis from Taps. Loading and saving report failure through the return
 * value, with the reason in `error` when the caller gave one; resizing and cropping return an
 * empty picture when there is nothing to produce.
 */
#include "platform/render/ImageIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/SafeFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {
namespace {

// What one destination pixel takes from the source: weights[k] belongs to source pixel first + k,
// and together the weights add up to 1.
struct Tap {
    int first = 0;
    std::vector<float> weights;
};

// The source pixels and weights behind each destination pixel along one axis.
std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    double scale = double(to) / double(from);
    // Shrinking widens the triangle filter so that every source pixel counts; enlarging keeps it
    // at 1, which is plain linear interpolation.
    double radius = std::max(1.0, 1.0 / scale);
    for (int i = 0; i < to; ++i) {
        // Pixel centres lie at half positions. From 4 pixels to 2, destination 0 has its centre at
        // 0.5 and radius 2, so it takes sources 0 to 2 with weights 0.75, 0.75 and 0.25, which
        // become 3/7, 3/7 and 1/7 once divided by their sum.
        double centre = (i + 0.5) / scale - 0.5;
        int lo = std::max(0, int(std::ceil(centre - radius)));
        int hi = std::min(from - 1, int(std::floor(centre + radius)));
        Tap& t = taps[size_t(i)];
        t.first = lo;
        double sum = 0;
        for (int s = lo; s <= hi; ++s) {
            double w = 1.0 - std::abs(s - centre) / radius;
            if (w < 0)
                w = 0;
            t.weights.push_back(float(w));
            sum += w;
        }
        if (sum <= 0) { // only when the centre falls outside the edge pixels
            t.first = std::clamp(int(std::lround(centre)), 0, from - 1);
            t.weights = {1.f};
        } else {
            // At the borders part of the filter is cut off; without this division the picture
            // would fade towards its edges.
            for (auto& w : t.weights)
                w = float(w / sum);
        }
    }
    return taps;
}

uint8_t ToByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.f, 255.f)));
}

} // namespace

namespace {

// Takes over `s` and frees it whether or not the conversion succeeds, so callers must not touch it
// afterwards. `what` names the picture in the error text.
std::optional<Image> FromSurface(SDL_Surface* s, const std::string& what, std::string* error) {
    Image img;
    img.width = s->w;
    img.height = s->h;
    img.rgba.resize(size_t(s->w) * size_t(s->h) * 4);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) {
        if (error)
            *error = "cannot convert " + what + ": " + SDL_GetError();
        return std::nullopt;
    }
    // Copied row by row because a surface's pitch may be larger than width * 4, while Image has no
    // padding between rows.
    for (int y = 0; y < img.height; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(img.width) * 4, img.rgba.data() + size_t(y) * size_t(img.width) * 4);
    SDL_FreeSurface(rgba);
    return img;
}

} // namespace

std::optional<Image> LoadImageFile(const std::string& path, std::string* error) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        if (error)
            *error = std::string("cannot read '") + path + "': " + IMG_GetError();
        return std::nullopt;
    }
    return FromSurface(s, path, error);
}

// The size limits are checked against the header before anything is decoded, so an oversized
// picture is refused without allocating its pixels.
std::optional<Image> DecodePng(const std::string& bytes, int maxWidth, int maxHeight, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Image> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // The 24 bytes cover the signature (8), the first chunk's length (4) and type (4), then the
    // width and height read below.
    if (bytes.size() < 24 || !std::equal(signature, signature + 8, b) || bytes.compare(12, 4, "IHDR") != 0)
        return fail("not a PNG");
    // PNG stores numbers with the highest byte first: 00 00 05 00 is 1280.
    auto be32 = [&](size_t at) {
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
    };
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > uint32_t(maxWidth) || h > uint32_t(maxHeight))
        return fail("a PNG of " + std::to_string(w) + "x" + std::to_string(h) + " pixels, larger than " +
                    std::to_string(maxWidth) + "x" + std::to_string(maxHeight));
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* s = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    // IMG_LoadPNG_RW leaves the stream open, so it is closed here after success and failure alike.
    if (rw)
        SDL_RWclose(rw);
    if (!s)
        return fail(std::string("not a readable PNG: ") + IMG_GetError());
    // The header may lie about the size the pixels have.
    if (s->w != int(w) || s->h != int(h)) {
        SDL_FreeSurface(s);
        return fail("a PNG whose pixels are not of the size its header gives");
    }
    return FromSurface(s, "the PNG", error);
}

bool SavePng(const Image& image, const std::string& path, std::string* error) {
    if (image.Empty() || image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        if (error)
            *error = "there are no pixels to save";
        return false;
    }
    // The surface borrows the image's pixels instead of copying them: `image` must outlive it, and
    // freeing the surface leaves them alone.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    // A picture on a full disk must not be reported as saved: the writer checks every write and the close,
    // and the file appears under its name only when it is whole.
    std::string why;
    const bool ok = WriteFileReplacing(
        path,
        [&](std::FILE* file) {
            // SDL_FALSE keeps SDL_RWclose from closing `file`, which belongs to
            // WriteFileReplacing.
            SDL_RWops* rw = SDL_RWFromFP(file, SDL_FALSE);
            if (!rw) {
                why = "cannot write '" + path + "': " + SDL_GetError();
                return false;
            }
            const int rc = IMG_SavePNG_RW(s, rw, 0);
            SDL_RWclose(rw);
            if (rc != 0) {
                why = "cannot write '" + path + "': " + IMG_GetError();
                return false;
            }
            return true;
        },
        why);
    SDL_FreeSurface(s);
    if (!ok && error)
        *error = why;
    return ok;
}

// Filters each axis separately, across and then down. A size of zero or less, or an empty source,
// gives an empty picture; an unchanged size gives a plain copy.
Image ResizeImage(const Image& src, int width, int height) {
    Image out;
    if (src.Empty() || width <= 0 || height <= 0)
        return out;
    if (width == src.width && height == src.height)
        return src;
    auto tx = Taps(src.width, width);
    auto ty = Taps(src.height, height);

    // Horizontal pass into premultiplied floats, then vertical pass back to bytes, a band of
    // rows at a time: the floats of the whole would take four times the picture's bytes
    // (a doll's layer made stretched took 12 MB more for a moment, on each maker thread).
    out.width = width;
    out.height = height;
    out.rgba.resize(size_t(width) * size_t(height) * 4);
    constexpr int BAND = 64;
    std::vector<float> mid;
    for (int y0 = 0; y0 < height; y0 += BAND) {
        const int y1 = std::min(height, y0 + BAND);
        // The source rows this band needs, `last` excluded. Halving a height of 1000, the first
        // band (rows 0 to 63) reads source rows 0 to 128; the next starts at 127, so neighbouring
        // bands compute a few rows twice.
        int first = src.height, last = 0;
        for (int y = y0; y < y1; ++y) {
            const Tap& t = ty[size_t(y)];
            first = std::min(first, t.first);
            last = std::max(last, t.first + int(t.weights.size()));
        }
        mid.resize(size_t(width) * size_t(std::max(last - first, 0)) * 4); // every value written below
        for (int y = first; y < last; ++y) {
            const uint8_t* row = src.rgba.data() + size_t(y) * size_t(src.width) * 4;
            float* dst = mid.data() + size_t(y - first) * size_t(width) * 4;
            for (int x = 0; x < width; ++x) {
                const Tap& t = tx[size_t(x)];
                float acc[4] = {0, 0, 0, 0};
                for (size_t k = 0; k < t.weights.size(); ++k) {
                    const uint8_t* p = row + size_t(t.first + int(k)) * 4;
                    // Colours are weighted by alpha so that the hidden colour of transparent
                    // pixels doesn't bleed into edges. Half opaque red and half transparent white
                    // gives alpha 127.5 and, after the division below, pure red rather than pink.
                    float a = p[3] * t.weights[k];
                    acc[0] += p[0] * a;
                    acc[1] += p[1] * a;
                    acc[2] += p[2] * a;
                    acc[3] += a;
                }
                std::copy_n(acc, 4, dst + size_t(x) * 4);
            }
        }
        for (int y = y0; y < y1; ++y) {
            const Tap& t = ty[size_t(y)];
            uint8_t* dst = out.rgba.data() + size_t(y) * size_t(width) * 4;
            for (int x = 0; x < width; ++x) {
                float acc[4] = {0, 0, 0, 0};
                for (size_t k = 0; k < t.weights.size(); ++k) {
                    const float* p =
                        mid.data() + (size_t(t.first - first + int(k)) * size_t(width) + size_t(x)) * 4;
                    for (int c = 0; c < 4; ++c)
                        acc[c] += p[c] * t.weights[k];
                }
                uint8_t* o = dst + size_t(x) * 4;
                // With no alpha there is no colour to recover, and dividing would be by zero.
                if (acc[3] > 0) {
                    o[0] = ToByte(acc[0] / acc[3]);
                    o[1] = ToByte(acc[1] / acc[3]);
                    o[2] = ToByte(acc[2] / acc[3]);
                } else {
                    o[0] = o[1] = o[2] = 0;
                }
                o[3] = ToByte(acc[3]);
            }
        }
    }
    return out;
}

// The part of the rectangle outside the picture is cut off, not shifted inside: x -10 with width
// 30 yields 20 columns. Nothing left gives an empty picture.
Image CropImage(const Image& src, int x, int y, int width, int height) {
    int x0 = std::clamp(x, 0, src.width), y0 = std::clamp(y, 0, src.height);
    int x1 = std::clamp(x + width, 0, src.width), y1 = std::clamp(y + height, 0, src.height);
    Image out;
    if (x1 <= x0 || y1 <= y0)
        return out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    for (int row = 0; row < out.height; ++row)
        std::copy_n(src.rgba.data() + (size_t(y0 + row) * size_t(src.width) + size_t(x0)) * 4,
                    size_t(out.width) * 4, out.rgba.data() + size_t(row) * size_t(out.width) * 4);
    return out;
}

Image ResizeToFill(const Image& src, int width, int height) {
    if (src.Empty() || width <= 0 || height <= 0)
        return {};
    // The largest part of the source with the target's shape.
    double target = double(width) / height, have = double(src.width) / src.height;
    int cw = src.width, ch = src.height;
    // A source too wide for the target loses its sides, otherwise its top and bottom. For 1600x900
    // into 400x400 the crop is 900x900 starting at x 350, and only then is it scaled, so nothing
    // is stretched beyond rounding.
    if (have > target)
        cw = std::max(1, int(std::lround(src.height * target)));
    else
        ch = std::max(1, int(std::lround(src.width / target)));
    Image cropped = CropImage(src, (src.width - cw) / 2, (src.height - ch) / 2, cw, ch);
    return ResizeImage(cropped, width, height);
}

} // namespace eng
