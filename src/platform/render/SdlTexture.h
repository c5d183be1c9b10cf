#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Sprite.h"
#include "platform/render/Paint.h"
#include "platform/render/Renderer.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

class PaintableSvg;

// A rectangle of pixels within a picture made at some size.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelBox&) const = default;
};

// What a draw needs of a size. One that is not a rectangle of the picture (triangles of
// a shape) needs every pixel of the whole picture. A rectangle, upright or turned, is
// clipped to what a size keeps, and needs only `visible` (the part of the whole at the
// size drawn that is on screen, for a turned one the box around it; empty: all of it).
struct DrawNeed {
    bool rectangle = false;
    PixelBox visible;
};

// A picture for drawing. `width` and `height` are the picture's own size, which sprite
// rects are measured in; its pixels are made at the size a draw shows it (the whole
// picture at `w` x `h` pixels), so a frame copies pixels instead of scaling them. An
// SVG is drawn by the vector loader at that size; a picture given as pixels (PNG, text)
// keeps them and is resampled smoothly. A few sizes are kept, the least recently drawn
// going first; each gets one SDL texture per renderer, made on its first draw there.
//
// Pixels are RGBA32 (bytes R, G, B, A), the frame's own format, so nothing is converted
// on the way. A fully opaque size is drawn without blending.
class SdlTexture final : public Texture {
  public:
    // Takes the surface (freed on failure too) as the picture's pixels at its own size.
    static std::shared_ptr<SdlTexture> FromSurface(SDL_Surface* surface, int logicalWidth, int logicalHeight,
                                                   std::string* error = nullptr);
    static std::shared_ptr<SdlTexture> FromImage(const Image& image);
    // An SVG file of that own size; nothing is decoded until a size is asked for.
    static std::shared_ptr<SdlTexture> FromSvgFile(const std::string& path, int width, int height);
    // The SVG picture `base` with its marked regions painted (see PaintableSvg), made at
    // each size drawn like any picture. With a pattern each size is drawn twice, the
    // pattern's regions in their colour and in its ink, and the ink shows through a
    // pattern laid in picture units, so it looks the same at every size and outlines and
    // whatever is drawn over the regions stay. The SVG's text is read once per base picture
    // and shared by all its paints. Null for a picture given as pixels (the reason in `error`).
    // Vector pictures only (null for pixels). A view of this picture: it counts as no picture
    // of its own (TextureCache::Stats::textures), though its sizes are made and kept as any.
    Texture* RoundCut() override;
    bool IsRoundCut() const { return roundCut; }
    static std::shared_ptr<SdlTexture> Painted(SdlTexture& base, const Paint& paint,
                                               std::string* error = nullptr);
    // A pattern repeats this many times across the narrower side of the regions it covers.
    static constexpr float PATTERN_REPEATS = 5;
    ~SdlTexture() override;

    // The pixel format of every surface made here (SDL_PIXELFORMAT_RGBA32).
    static uint32_t PixelFormat();
    // No size is made larger than this a side; a larger need is drawn at this and scaled.
    static constexpr int MAX_SIDE = 4096;
    static constexpr int MAX_SIZES = 3;
    // Sizes of at least this many pixels are kept one at a time per picture.
    static constexpr long BIG_SIZE_PIXELS = 2L << 20;

    using Box = PixelBox;

    struct Size {
        int w = 0; // the whole picture's size these pixels were made at
        int h = 0;
        // The pixels kept, within the whole at w x h. A size shows either the whole
        // picture (`shows` is all of it) or, for a picture zoomed far past the screen,
        // only the part around what is on screen; either way its clear borders are
        // not kept (`kept` within `shows`), so the layers of a doll, each on a canvas
        // the doll's size, keep little more than what they paint.
        Box kept;
        Box shows;
        SDL_Surface* surface = nullptr; // kept.w x kept.h
        bool opaque = false;
        bool source = false; // the picture's own pixels, kept to make other sizes from
        uint64_t lastUsed = 0;
        struct Upload {
            uint64_t key;
            SDL_Texture* texture;
        };
        std::vector<Upload> uploads;
        bool Whole() const { return kept == Box{0, 0, w, h} && shows == kept; }
    };

    using Need = DrawNeed;
    // A picture shown more than this many pixels whose visible part (with a margin
    // of PART_MARGIN for a camera that moves a little, on a grid of PART_GRID) is at
    // most half of it is made only around that part.
    static constexpr long PART_MIN_PIXELS = 1L << 20;
    static constexpr int PART_MARGIN = 128;
    static constexpr int PART_GRID = 64;
    // The largest whole a part is made of (the part itself stays within MAX_SIDE).
    static constexpr int MAX_PART_WHOLE = 16384;

    // The whole picture at about `w` x `h` pixels (within a pixel), made now when
    // missing; null when it cannot be (the reason in `error`). `frame` orders the sizes
    // for eviction.
    Size* SizeFor(int w, int h, uint64_t frame = 0, std::string* error = nullptr);
    // The size nearest to `w` x `h` among those made, without making one; null when none.
    // With `need`, only sizes that can serve it.
    Size* NearestMade(int w, int h, const Need* need = nullptr);
    // What a draw at `w` x `h` uses: that size when made; else it is made now unless
    // a size made for drawing lies within 1.5 times each way. That near size stands in
    // (`approximate` set, so the frame loop draws again) until the same need has been
    // seen `SETTLE` draws running: a camera glide asks a new size every frame, and only
    // the one it stops at is made. A picture given as pixels is never made larger.
    static constexpr int SETTLE = 3;
    Size* ForDraw(int w, int h, uint64_t frame, bool& approximate, const Need& need = {});

    // For making sizes on worker threads: whether a draw at `w` x `h` would make a size
    // now (then `w` and `h` are the size to make, main thread); the pixels of a size,
    // made on any thread; and adding them (main thread).
    struct Made {
        SDL_Surface* surface = nullptr; // null on failure
        int w = 0, h = 0;
        Box kept, shows;
    };
    bool WouldMake(int& w, int& h, Need& need);
    Made MakeFor(int w, int h, const Need& need, std::string& why) const;
    Size* AddMade(const Made& made, uint64_t frame);

    // The SDL texture of that size for a renderer, made on first use; null when SDL
    // refuses. `padded` adds a repeated last column and row (see SdlRenderer).
    SDL_Texture* TextureFor(Size& size, SDL_Renderer* renderer, uint64_t rendererKey, bool padded);
    size_t RendererTextureCount() const;
    size_t SizeCount() const;

    // The largest size made (0 when none), and its pixels.
    int PixelWidth() const;
    int PixelHeight() const;
    Image ToImage() const;
    // Bytes of every surface it keeps in main memory.
    size_t PixelBytes() const;
    bool IsVector() const { return !svgPath.empty(); }
    const std::string& SvgPath() const { return svgPath; }
    // Its paint; empty for a picture as authored.
    const Paint& GetPaint() const { return paint; }

    // Once a renderer holds its copy of a size, main memory need not: its pixels are
    // freed (never a picture's own) and made again should a renderer need them.
    void ReleasePixels(Size& size);

    // Frees every size but the picture's own pixels (a vector picture keeps none);
    // they are made again when drawn. Returns the bytes freed.
    size_t DropSizes();

    // Bytes a size keeps: its pixels in main memory and one copy per renderer.
    static size_t BytesOf(const Size& size);
    // Every size with its bytes, for the cache's budget (main thread).
    std::vector<std::pair<const Size*, size_t>> SizesWithBytes() const;
    // Frees one size made for drawing (never the picture's own pixels); it is made
    // again when next drawn. Returns the bytes freed (main thread).
    size_t DropSize(const Size* size);

    // SDL frees a renderer's textures with it, so each renderer gets a key that is
    // retired when it goes; textures then drop their entry instead of freeing it twice.
    static uint64_t AddRendererKey();
    static void RetireRendererKey(uint64_t key);

  private:
    SdlTexture();
    Size* Add(const Made& made, uint64_t frame);
    // The pixels of `part` of the whole picture at `w` x `h` (all of it when empty), cut round
    // for a round cut.
    SDL_Surface* Make(int w, int h, std::string& why, Box part = {}) const;
    SDL_Surface* MakeDrawn(int w, int h, std::string& why, Box part) const;
    // The same for SVG text (null: the file's own).
    SDL_Surface* Rasterise(const std::string* text, int w, int h, std::string& why, Box part) const;
    // Lays the pattern: the ink layer's pixels show through it onto `base`.
    void LayPattern(SDL_Surface* base, SDL_Surface* ink, int w, int h, Box part, const std::string& baseText,
                    const std::string& inkText) const;
    Size* Find(int w, int h, const Need& need);
    Box PartFor(int w, int h, const Need& need) const;
    void FitNeed(int w0, int h0, int w, int h, Need& need) const;
    void Evict(const Size* keep);
    void Fit(int& w, int& h, const Need& need);
    bool ViewMoves();
    bool Close(const Size* s, int w, int h) const;

    std::string svgPath;                      // vector pictures
    SDL_Surface* own = nullptr;               // pictures given as pixels: their pixels, never evicted
    std::vector<std::unique_ptr<Size>> sizes; // `own` is among them
    mutable std::mutex lock;                  // sizes may be counted from another thread
    int wantW = 0, wantH = 0, wantRuns = 0;   // the last need that no size met
    bool warnedTooLarge = false;
    int viewMoves = -1; // whether the vector loader can be pointed at a part of it (-1: not known yet)

    // A painted picture: its paint, and what the paints of its picture share (its SVG's
    // marks, where each pattern lies). A base picture keeps the latter once painted.
    Paint paint;
    struct PaintShared;
    std::shared_ptr<PaintShared> paintable;
    std::shared_ptr<PaintShared> paintSource;
    std::string patternKey; // the regions its pattern lies over
    bool roundCut = false;
    std::unique_ptr<SdlTexture> roundCutOfThis;
};

} // namespace eng
