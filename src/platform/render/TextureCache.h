#pragma once
#include <cstddef>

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
        size_t textures = 0; // live pictures
        size_t bytes = 0;    // their decoded pixels in main memory
    };
    static Stats Current();

    // Kept by SdlTexture itself.
    static void Add(SdlTexture* texture);
    static void Remove(SdlTexture* texture);
};

} // namespace eng
