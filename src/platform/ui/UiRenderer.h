#pragma once

namespace eng {

class Renderer;
class RenderSystem;
class World;

// Draws the UI over the frame.
class UiRenderer {
  public:
    // Every active canvas of the world, by sortingOrder, each one's graphics in
    // hierarchy order, with RectMask2D rectangles as clips. Layouts apply first.
    static void DrawCanvases(World& world, Renderer& renderer);

    // Draws the current world's canvases as an overlay of the render system, after
    // its cameras, each frame. Returns the overlay id (RenderSystem::RemoveOverlay).
    static int Install(RenderSystem& render, int order = 0);
};

} // namespace eng
