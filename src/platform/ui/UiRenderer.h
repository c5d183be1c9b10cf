#pragma once

namespace eng {

class Renderer;
class World;

// Draws the UI over the frame.
class UiRenderer {
  public:
    // Every active canvas of the world, by sortingOrder, each one's graphics in
    // hierarchy order, with RectMask2D rectangles as clips. Layouts apply first.
    static void DrawCanvases(World& world, Renderer& renderer);
};

} // namespace eng
