#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Sprite.h"

namespace eng {

// RGBA pixels, 8 bits per channel, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool Empty() const { return width == 0 || height == 0; }
};

// One corner of a triangle: screen pixels with the origin at the bottom left,
// texture coordinates normalised with (0,0) at the texture's top left.
struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

// The drawing surface of a frame: a window or an off-screen target. Both draw the
// same triangles with the same software rasteriser, so headless frames match.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Resize(int width, int height) = 0;

    virtual void BeginFrame(Color clear) = 0;
    // `texture` null draws solid colour. Indices refer to `vertices`, three per triangle.
    virtual void DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                               const std::vector<int>& indices) = 0;
    // Everything drawn inside the rectangle only (screen pixels, bottom-left origin); a zero size clears it.
    virtual void SetClip(const Rect& rect) = 0;
    virtual void EndFrame() = 0; // shows the frame in a window; nothing headless

    // The last frame drawn.
    virtual Image ReadPixels() = 0;
    // A texture made from pixels (text, generated pictures).
    virtual std::shared_ptr<Texture> CreateTexture(const Image& image) = 0;

    // The last frame is not final (a picture stood in at a near size, the window was
    // uncovered, the device was reset): draw again even if nothing changed.
    virtual bool WantsAnotherFrame() const { return false; }
    // A frame that showed the same as the last one drawn, so was not drawn: time passes
    // for what the renderer keeps all the same.
    virtual void FrameSkipped() {}
    // Frames begun so far: someone else drew when it moved on.
    virtual uint64_t FramesBegun() const { return 0; }
    // Before a frame's draws, each announced: pictures not yet made at the size they will
    // show are made together, on worker threads, by MakeAnnounced.
    virtual void Announce(const Texture* texture, const std::vector<Vertex>& vertices,
                          const std::vector<int>& indices) {
        (void)texture, (void)vertices, (void)indices;
    }
    virtual void MakeAnnounced() {}

    // Whether the last frame's pixels stay until the next is drawn, so that a frame may
    // redraw only what changed (BeginRegion instead of BeginFrame).
    virtual bool KeepsLastFrame() const { return false; }
    // Starts, or goes on with, a frame that redraws only parts of the last one: from here to
    // the next BeginRegion or EndFrame every draw and clip stays inside `region` (screen
    // pixels, bottom-left origin, whole pixels), which is first cleared to `clear`.
    virtual void BeginRegion(Color clear, const Rect& region) { (void)clear, (void)region; }
    // The last DrawTriangles drew a picture at a stand-in size (so WantsAnotherFrame).
    virtual bool LastDrawApproximate() const { return false; }
    // The last frame's pixels cannot be built on (uncovered or resized window, lost device).
    virtual bool NeedsWholeFrame() const { return false; }

    // A textured rectangle given by its four corners (bottom left, bottom right, top right, top left).
    void DrawQuad(const Texture* texture, const Rect& uv, const Vec2 corners[4], Color color);
};

} // namespace eng
