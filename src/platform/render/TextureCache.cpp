#include "platform/render/TextureCache.h"

#include <mutex>
#include <unordered_set>

#include "platform/render/SdlTexture.h"

namespace eng {
namespace {

struct Registry {
    std::mutex lock;
    std::unordered_set<SdlTexture*> live;
};

Registry& R() {
    static Registry registry;
    return registry;
}

} // namespace

TextureCache::Stats TextureCache::Current() {
    auto& r = R();
    std::lock_guard<std::mutex> hold(r.lock);
    Stats s;
    s.textures = r.live.size();
    for (SdlTexture* t : r.live)
        s.bytes += t->PixelBytes();
    return s;
}

void TextureCache::Add(SdlTexture* texture) {
    auto& r = R();
    std::lock_guard<std::mutex> hold(r.lock);
    r.live.insert(texture);
}

void TextureCache::Remove(SdlTexture* texture) {
    auto& r = R();
    std::lock_guard<std::mutex> hold(r.lock);
    r.live.erase(texture);
}

} // namespace eng
