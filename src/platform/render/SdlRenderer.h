#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/GlWindowParts.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlTexture.h"
#include "platform/render/TextureCache.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Vertex;
struct SDL_Texture;
struct SDL_Color;
struct SDL_Rect;

namespace eng {

class SdlTexture;

// The browser's main thread must never wait on another (the page would stall): there the frame
// makes its pictures alone.
// A lost WebGL context takes the whole renderer with it, not only the pictures.
#ifdef __EMSCRIPTEN__
inline constexpr int PICTURE_MAKERS = 1;
inline constexpr bool RESET_LOSES_RENDERER = true;
#else
inline constexpr int PICTURE_MAKERS = 4;
inline constexpr bool RESET_LOSES_RENDERER = false;
#endif

// The drawing path of the game, over SDL's renderers. Headless: SDL's software
// renderer drawing into a frame surface of our own (screenshots, golden pictures).
// In a window: SDL's accelerated renderer with vsync, textures uploaded once; where
// there is no accelerated driver, or no GPU device at all (GL would be emulated in
// software, slower than SDL's own), SDL's software renderer on the window (logged once).
// Every picture is drawn from pixels made at the size it is shown (SdlTexture), so a
// frame copies instead of scaling. The frame is opaque: the clear colour's alpha is ignored.
class SdlRenderer final : public Renderer {
  public:
    // `window` may be null (headless). Null on failure, with the reason in `error`.
    static std::unique_ptr<SdlRenderer> Create(int width, int height, SDL_Window* window = nullptr,
                                               std::string* error = nullptr);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int Width() const override { return width; }
    int Height() const override { return height; }
    // Sizes below one pixel are taken as one. The last frame's pixels are lost.
    void Resize(int width, int height) override;

    // Clears the clip and fills the frame.
    void BeginFrame(Color clear) override;
    // Textures other than SdlTexture (a size-only placeholder) are skipped with one warning.
    void DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                       const std::vector<int>& indices) override;
    void SetClip(const Rect& rect) override;
    void EndFrame() override;
    // Headless, and in a window drawn in software that shows the frame as it is (no bars):
    // the frame's pixels are ours and stay.
    bool KeepsLastFrame() const override;
    void BeginRegion(Color clear, const Rect& region) override;

    void Announce(const Texture* texture, const std::vector<Vertex>& vertices,
                  const std::vector<int>& indices) override;
    // Makes the announced sizes on up to `MAKERS` threads; the frame waits for them.
    static constexpr int MAKERS = PICTURE_MAKERS;
    void MakeAnnounced() override;

    Image ReadPixels() override;
    std::shared_ptr<Texture> CreateTexture(const Image& image) override;

    // Counted from BeginFrame, for tests and benchmarks.
    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int scaledCopies = 0;    // pictures not drawn at a size made for them
        int stretchedCopies = 0; // rectangles SDL had to scale (a picture shown larger than its pixels)
        int triangleDraws = 0;   // calls of triangles (a shape's run between rectangles is one)
        int invisibleDraws = 0;  // fully transparent: nothing drawn
        int clearsSkipped = 0;   // an opaque picture covered the whole frame
        int tintedFromCache = 0; // tinted or faded copies drawn from a copy tinted once
    };
    const Stats& FrameStats() const { return stats; }

    SDL_Renderer* NativeRenderer() const { return renderer; }
    // Headless only; null in a window.
    SDL_Surface* FrameSurface() const { return frame; }
    bool IsAccelerated() const { return accelerated; }
    // Frames go straight into the window's back buffer, which keeps them (see windowParts).
    bool StraightToWindow() const;

    // The last frame drew a picture at a stand-in size while its own is being made:
    // draw again soon (the frame loop asks).
    bool WantsAnotherFrame() const override { return wantsAnotherFrame; }
    uint64_t FramesBegun() const override { return frameNumber; }
    void FrameSkipped() override;
    // The window was uncovered or resized: its pixels must be drawn again.
    void RequestRedraw() { wantsAnotherFrame = wholeFrameNeeded = true; }
    bool LastDrawApproximate() const override { return lastDrawApproximate; }
    bool NeedsWholeFrame() const override { return wholeFrameNeeded; }
    // After the driver lost its textures (a reset GPU, a context gone with a minimised
    // window): every texture is uploaded again on its next draw.
    void OnDeviceReset();
    // Bytes the picture cache may keep in sizes made for drawing (see TextureCache::Trim),
    // checked after each frame.
    void SetTextureBudget(size_t bytes) { textureBudget = bytes, cacheGrew = true; }
    static constexpr size_t TRIM_HEAP_AFTER = size_t(1) << 20;
    // Tinted and faded copies (software only) are kept within their own budget: past
    // TINT_PER_PICTURE bytes of one picture's copies a new colour tints the copy an earlier
    // frame drew again, and past the budget the least recently drawn copies go. Bytes kept
    // now, for tests and the memory dump.
    static constexpr size_t TINT_BUDGET = size_t(8) << 20;
    static constexpr size_t TINT_PER_PICTURE = size_t(1) << 20;
    size_t TintBytes() const { return tintBytes; }
    // The same over every renderer (main thread).
    static size_t AllTintBytes() { return allTintBytes; }
    static constexpr uint64_t HEAP_TRIM_WHEN_STILL = 120; // frames

  private:
    SdlRenderer() = default;
    bool MakeTarget(int w, int h, std::string* error);
    bool MakeWindowRenderer(std::string* error);
    bool CopyRectangle(SDL_Texture* texture, int texW, int texH, const int* sixIndices);
    // An upright rectangle in whole pixels: a plain copy where it can, a fill without a texture.
    void CopyUpright(SDL_Texture* texture, int texW, int texH, SDL_Rect src, SDL_Rect dst,
                     const SDL_Color& col, int flip);
    bool PairIsRectangle(const int* sixIndices) const;
    void FlushClear();
    // A rectangle of one colour, blended unless opaque.
    void Fill(const SDL_Rect& rect, const SDL_Color& col);
    // SDL's GL renderer, drawing without shaders, switches texturing off as it makes a texture
    // yet remembers it on, and every textured draw after came out white (after a window was
    // resized, say): called with every texture made on a GPU, to switch it on again.
    void TextureMade(SDL_Texture* texture);
    bool desktopGl = false; // SDL's "opengl" renderer
    // On a GPU, a small white picture that fills and shapes are drawn from tinted; null in
    // software, which fills faster than it copies.
    SDL_Texture* White();
    SDL_Texture* white = nullptr;
    bool whiteFailed = false;
    std::vector<SDL_Vertex> runScratch; // a run's corners as drawn from the white picture or a padded texture
    // The picture being drawn tinted with `color`, from a copy made once (software only).
    SDL_Texture* Tinted(SDL_Texture* texture, SDL_Color color);
    void DropTints(bool all);
    void DropTarget();
    // A window bigger than the frame: blacks it and puts the frame's viewport in its middle.
    bool PlaceInWindow();

    SDL_Window* window = nullptr;
    SDL_Surface* frame = nullptr;
    SDL_Renderer* renderer = nullptr;
    uint64_t rendererKey = 0;
    int width = 0;
    int height = 0;
    Stats stats;
    uint64_t frameNumber = 0; // frames drawn
    uint64_t tick = 0;        // frames drawn or skipped: when sizes were last drawn
    uint64_t drawnTick = 0;   // the last frame drawn
    void TrimCache();
    size_t textureBudget = TextureCache::BUDGET;
    // What the last walk of the cache left (see TrimCache), and whether a size was made or
    // uploaded, or a picture added, since.
    TextureCache::Kept cacheKept;
    bool cacheGrew = true;
    uint64_t picturesAdded = 0;
    bool accelerated = false;
    bool software = true; // SDL's software renderer: textures for triangles are padded
    bool wantsAnotherFrame = false;
    bool wholeFrameNeeded = false;
    bool lastDrawApproximate = false;
    bool warnedForeignTexture = false;
    std::vector<SDL_Vertex> scratch;
    bool pendingClear = false;
    bool clipSet = false;
    // On a GPU, frames are drawn into a texture of our own that stays from frame to frame
    // (the window's buffers are swapped away), copied to the window at EndFrame.
    SDL_Texture* frameTarget = nullptr;
    int frameTargetW = 0, frameTargetH = 0;
    bool frameTargetFailed = false;
    bool UseFrameTarget();
    // Where the GL can show part of the window (GlWindowParts), frames are drawn straight into
    // its back buffer, which is never swapped and so keeps them; a frame drawn in parts shows
    // the box around them. Not while the window has another shape than the frame.
    GlWindowParts windowParts;
    bool straight = false;            // this frame is drawn into the window's back buffer
    int backKeptW = 0, backKeptH = 0; // the frame size the back buffer holds a whole frame of
    bool swapNext = false;            // the window's size changed since the last swap
    int shownBox[4] = {};             // left, top, right, bottom of what this frame drew
    bool inRegions = false;           // a frame drawn in parts
    bool regionSet = false;
    int regionBox[4] = {}; // x, y, w, h of the part being drawn, SDL's pixels from the top left
    uint8_t clearColor[3] = {0, 0, 0};
    // Tinted copies by picture, size and colour; dropped when not drawn for a while.
    struct TintKey {
        uint64_t serial = 0;
        int w = 0, h = 0, keptX = 0, keptY = 0;
        uint32_t color = 0;
        bool operator==(const TintKey&) const = default;
    };
    struct Tint {
        TintKey key;
        SDL_Texture* texture;
        uint64_t lastUsed;
        int w, h;
    };
    static constexpr uint64_t TINT_KEEP_FRAMES = 120;
    static size_t TintSize(const Tint& t);
    void KeepTintsWithinBudget();
    size_t tintBytes = 0;
    static inline size_t allTintBytes = 0;
    TintKey tintKey; // of the picture being drawn
    std::vector<Tint> tints;
    std::vector<Vertex> clipped; // a rectangle cut to what a size keeps
    bool turnedCut = false;      // the draw is such a rectangle, turned
    struct ToMake {
        SdlTexture* texture;
        int w, h;
        SdlTexture::Need need;
    };
    std::vector<ToMake> toMake;
};

} // namespace eng
