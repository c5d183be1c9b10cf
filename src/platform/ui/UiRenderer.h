#pragma once
#include <climits>

namespace eng {

class Renderer;
class RenderSystem;
class World;

// Draws the UI over the frame.
class UiRenderer {
  public:
    // Every active canvas of the world, by sortingOrder, each one's graphics in
    // hierarchy order, with RectMask2D rectangles as clips. Layouts apply first.
    // Only canvases whose sortingOrder lies in [minSorting, maxSorting] draw.
    static void DrawCanvases(World& world, Renderer& renderer, int minSorting = INT_MIN,
                             int maxSorting = INT_MAX);

    // Draws the current world's canvases (those in the sorting range) as an overlay of
    // the render system, after its cameras, each frame. Two ranges at two overlay orders
    // let another overlay (an ad) sit between canvases. Returns the overlay id
    // (RenderSystem::RemoveOverlay).
    static int Install(RenderSystem& render, int order = 0, int minSorting = INT_MIN,
                       int maxSorting = INT_MAX);
};

} // namespace eng
