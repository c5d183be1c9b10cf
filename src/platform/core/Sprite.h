#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace eng {

// Pixels of a loaded picture; the renderer backends derive from it.
class Texture {
  public:
    Texture() : serial(NextSerial()) {}
    Texture(const Texture& o) : width(o.width), height(o.height), path(o.path), serial(NextSerial()) {}
    Texture& operator=(const Texture& o) {
        width = o.width, height = o.height, path = o.path, serial = NextSerial();
        return *this;
    }
    virtual ~Texture() = default;
    // The same picture showing only the disc (or ellipse) inscribed in it, its pixels outside
    // cut away as each size is made: drawn as one rectangle instead of a fan of triangles.
    // Owned by this picture and gone with it. Null where the backend can't make one; then
    // the shape is cut with triangles.
    virtual Texture* RoundCut() { return nullptr; }
    int width = 0;
    int height = 0;
    std::string path;
    // Tells pictures apart even when a new one takes a freed one's address.
    uint64_t Serial() const { return serial; }

  private:
    static uint64_t NextSerial() {
        static std::atomic<uint64_t> next{0};
        return ++next;
    }
    uint64_t serial;
};

// A region of a texture with a pivot, drawn at `pixelsPerUnit` pixels per world unit.
struct Sprite {
    std::string path; // asset path under content/, as written in scenes
    std::shared_ptr<Texture> texture;
    Rect rect;              // pixel region of the texture (origin at the top left)
    Vec2 pivot{0.5f, 0.5f}; // normalised, (0,0) bottom left
    float pixelsPerUnit = 100;
    Vec2 WorldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

using SpriteRef = std::shared_ptr<Sprite>;

} // namespace eng
