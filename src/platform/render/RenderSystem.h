#pragma once
#include <functional>
#include <vector>

#include "platform/render/Renderer.h"

namespace eng {

class World;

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

    // Off: every frame is drawn (for measuring the full cost).
    void SetSkipUnchangedFrames(bool skip) { skipUnchanged = skip; }
    // Draw the next frame whatever it holds.
    void Invalidate() { forceNext = true; }

    struct FrameStats {
        bool drawn = false; // false: the same as the last frame shown, so nothing was done
        int cameras = 0;
        int spritesDrawn = 0;  // summed over cameras
        int spritesCulled = 0; // outside a camera's view
        int overlays = 0;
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
    bool forceNext = true;
    uint64_t framesBegunAfterLast = 0;
    struct Recording;
    std::unique_ptr<Recording> recording, shown;
};

} // namespace eng
