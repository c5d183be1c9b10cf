#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class SdlTexture;

// Every picture decoded for drawing that is still alive somewhere, counted with the
// bytes of its pixels in main memory. A picture lives while a sprite holds it, and a
// sprite while a node or the sprite cache does; Resources::ReleaseUnusedAssets drops
// the sprites only the cache holds, and with them the pictures nothing else holds.
//
//   auto before = TextureCache::Current();          // {textures, bytes}
//   auto gone = Resources::ReleaseUnusedAssets();   // what went: sprites, textures, bytes
//
// Thread-safe: pictures may be decoded on worker threads.
class TextureCache {
  public:
    struct Stats {
        size_t textures = 0; // live pictures (a picture's round cut is part of it)
        size_t bytes = 0;    // their decoded pixels in main memory
    };
    static Stats Current();

    // Sizes made for drawing are kept for the next frames, but a camera that zooms and
    // pans asks new ones all the time, and a panel once shown may not come back. Frames
    // are counted whether drawn or not (a still screen draws none): a size not drawn in
    // the IDLE_FRAMES frames before `now` is freed, and past `budget` bytes (pixels and
    // their renderer copies) the least recently drawn ones are freed too. Sizes the last
    // frame drawn (`frame`) used always stay, as they are on screen. Freed sizes are made
    // again when next drawn. Returns the bytes freed, and in `kept` what stays: its bytes,
    // and the first frame at which one of its sizes will have gone idle, so that a caller
    // need not walk again before then unless something is added. Main thread, between frames.
    static constexpr size_t BUDGET = size_t(96) << 20;
    static constexpr uint64_t IDLE_FRAMES = 600;
    struct Kept {
        size_t bytes = 0;
        uint64_t idleAt = UINT64_MAX;
    };
    static size_t Trim(size_t budget, uint64_t frame, uint64_t now = 0, Kept* kept = nullptr);
    // Pictures added so far: a new one may have taken the cache past its budget.
    static uint64_t AddedCount();
    // Every size's bytes, as Trim counts them.
    static size_t MadeBytes();
    struct MadeSize {
        std::string picture; // the SVG's path (and its paint); empty for pictures given as pixels
        int w = 0, h = 0;
        size_t bytes = 0;
        uint64_t lastUsed = 0;
    };
    // The `count` largest sizes made, largest first, for finding what holds memory.
    static std::vector<MadeSize> Largest(size_t count);

    // Kept by SdlTexture itself.
    static void Add(SdlTexture* texture);
    static void Remove(SdlTexture* texture);
};

} // namespace eng
