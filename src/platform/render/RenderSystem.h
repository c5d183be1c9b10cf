#pragma once
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/render/Renderer.h"

namespace eng {

class World;

// A rectangle of whole pixels, screen coordinates (origin at the bottom left), x1 and y1 past the end.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int Width() const { return x1 > x0 ? x1 - x0 : 0; }
    int Height() const { return y1 > y0 ? y1 - y0 : 0; }
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Overlaps(const Box& o) const {
        return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    Box Intersect(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    Box Union(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    Rect ToRect() const { return {float(x0), float(y0), float(Width()), float(Height())}; }
    bool operator==(const Box&) const = default;
};

// Draws the frame: the cameras of the world by depth, each drawing every enabled
// SpriteRenderer on an active node back to front (sorting layer, sortingOrder, then
// scene order), then the overlays (UI canvases) on top, then shows it.
//
// A frame costs what changed: the frame is first written down as a list of draws
// (cheap), and when that list is the same as the last one shown (no transform,
// sprite, colour, camera, UI element, animation or text changed) and the renderer
// has nothing to add, it is neither drawn nor presented. Comparing what would be
// drawn catches every change, whoever made it, without flags to forget.
//
// The frame loop drives it either way:
//   RenderSystem render(renderer); render.Install(world);   // FramePhase::Render hook
// or calls render.RenderFrame(world) itself after World::Step. Make it after the
// world and let it go first: its destructor removes the hook from that world.
class RenderSystem {
  public:
    explicit RenderSystem(Renderer& renderer);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The most recently made system still alive, or null.
    static RenderSystem* Current();
    Renderer& GetRenderer() const { return renderer; }

    // Adds a FramePhase::Render hook calling RenderFrame(world); once per system.
    void Install(World& world);
    void Uninstall();

    // BeginFrame with the first camera's background (black with no camera), the
    // cameras, the overlays, the after-frame tasks, EndFrame.
    void RenderFrame(World& world);

    // Overlay contract (the UI draws its canvases through this):
    //  - called once per frame after every camera has drawn, lowest `order` first,
    //    ties in the order added;
    //  - draws in screen pixels, origin at the bottom left, size renderer.Width() x
    //    renderer.Height() (the same as Screen's in the game);
    //  - the clip is cleared before each overlay and after the last; an overlay may
    //    set its own;
    //  - must not call BeginFrame, EndFrame or Resize; may call CreateTexture;
    //  - an exception is logged and the frame goes on.
    // Returns an id for RemoveOverlay, which may be called from inside an overlay.
    int AddOverlay(std::function<void(Renderer&)> draw, int order = 0);
    void RemoveOverlay(int id);

    // Runs once after the next frame is drawn, overlays included, before it is shown:
    // the moment to ReadPixels for a screen capture.
    void RunAfterNextFrame(std::function<void(Renderer&)> task);
    // Whether the frame being drawn is to be captured whole (a task waits for it).
    bool CaptureWaiting() const { return !afterFrame.empty(); }
    // Runs once during the next frame, when the cameras have drawn and no overlay (no UI, no
    // ad) has yet: the moment to ReadPixels for a photo of the stage alone. The frame then
    // goes on and is shown whole.
    void RunAfterNextStage(std::function<void(Renderer&)> task);

    // Off: every frame is drawn, whole (for measuring the full cost).
    void SetSkipUnchangedFrames(bool skip) { skipUnchanged = skip; }
    // On (the default): where the renderer keeps its last frame, a frame that changed
    // redraws only the parts where its draws differ from the last frame's. Off: whole.
    void SetPartialRedraw(bool on) { partialRedraw = on; }
    static constexpr size_t MAX_REGIONS = 4;
    static constexpr long MERGE_SLACK = 64 * 64;       // pixels two parts may waste to become one
    static constexpr double WHOLE_FRAME_SHARE = 0.6;   // parts larger than this: the frame whole
    static constexpr size_t MAX_MATCH_CELLS = 1 << 18; // the changed middle matched draw by draw
    // Draw the next frame whatever it holds.
    void Invalidate() { forceNext = true; }

    struct FrameStats {
        bool drawn = false; // false: the same as the last frame shown, so nothing was done
        int cameras = 0;
        int spritesDrawn = 0;  // summed over cameras
        int spritesCulled = 0; // outside a camera's view
        int overlays = 0;
        int regions = 0;         // parts redrawn; 0: whole (or not drawn)
        double redrawnShare = 0; // of the frame's pixels
    };
    const FrameStats& LastFrame() const { return stats; }

  private:
    struct Overlay {
        int id;
        int order;
        std::function<void(Renderer&)> draw;
    };
    Renderer& renderer;
    World* installedIn = nullptr;
    int hookId = 0;
    std::vector<Overlay> overlays;
    int nextOverlayId = 1;
    std::vector<std::function<void(Renderer&)>> afterFrame;
    std::vector<std::function<void(Renderer&)>> afterStage;
    FrameStats stats;
    RenderSystem* previous = nullptr;
    bool skipUnchanged = true;
    bool partialRedraw = true;
    bool forceNext = true;
    uint64_t framesBegunAfterLast = 0;
    struct Recording;
    std::unique_ptr<Recording> recording, shown;
    static std::vector<Box> Damage(const Recording& before, const Recording& now);
    static std::vector<Box> MergeRegions(std::vector<Box> boxes);
};

} // namespace eng
