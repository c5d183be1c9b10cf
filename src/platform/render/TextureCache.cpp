/*
 * Keeps one process-wide set of live textures, adds up the memory of the sizes they have made, and
 * drops sizes that have gone unused. The set holds plain pointers and frees none of them, so a
 * texture must be taken out with Remove before it dies. One mutex guards the set through each
 * walk; it is not recursive, so texture methods called during a walk must not call back into
 * functions here that lock it.
 */
#include "platform/render/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/render/SdlTexture.h"

namespace eng {
namespace {

struct Registry {
    std::mutex lock;
    std::unordered_set<SdlTexture*> live;
    std::atomic<uint64_t> added{0};
};

Registry& R() {
    // Built on first use, so textures made during static initialisation can already register.
    static Registry registry;
    return registry;
}

} // namespace

TextureCache::Stats TextureCache::Current() {
    auto& r = R();
    std::lock_guard<std::mutex> hold(r.lock);
    Stats s;
    for (SdlTexture* t : r.live) {
        // Round cuts add to the bytes but not to the number of textures.
        s.textures += !t->IsRoundCut();
        s.bytes += t->PixelBytes();
    }
    return s;
}

size_t TextureCache::MadeBytes() {
    auto& r = R();
    std::lock_guard<std::mutex> hold(r.lock);
    size_t total = 0;
    for (SdlTexture* t : r.live)
        for (auto& [size, bytes] : t->SizesWithBytes())
            total += bytes;
    return total;
}

std::vector<TextureCache::MadeSize> TextureCache::Largest(size_t count) {
    auto& r = R();
    std::lock_guard<std::mutex> hold(r.lock);
    std::vector<MadeSize> out;
    for (SdlTexture* t : r.live)
        for (auto& [size, bytes] : t->SizesWithBytes())
            out.push_back(
                {t->GetPaint().Empty() ? t->SvgPath() : t->SvgPath() + " painted " + t->GetPaint().Text(),
                 size->w, size->h, bytes, size->lastUsed});
    std::sort(out.begin(), out.end(), [](const MadeSize& a, const MadeSize& b) { return a.bytes > b.bytes; });
    if (out.size() > count)
        out.resize(count);
    return out;
}

size_t TextureCache::Trim(size_t budget, uint64_t frame, uint64_t now, Kept* kept) {
    now = std::max(now, frame);
    auto& r = R();
    std::lock_guard<std::mutex> hold(r.lock);
    struct Candidate {
        SdlTexture* texture;
        const SdlTexture::Size* size;
        uint64_t lastUsed;
    };
    std::vector<Candidate> candidates;
    size_t total = 0;
    uint64_t recent = UINT64_MAX; // the oldest use among the sizes the last frame drew
    for (SdlTexture* t : r.live)
        for (auto& [size, bytes] : t->SizesWithBytes()) {
            total += bytes;
            // Sizes with `source` set count toward the total but are never candidates for
            // dropping.
            if (size->source)
                continue;
            // Sizes used in `frame` or later are kept even when over budget.
            if (size->lastUsed < frame)
                candidates.push_back({t, size, size->lastUsed});
            else
                recent = std::min(recent, size->lastUsed);
        }
    // Reports the bytes kept and the first `now` at which a kept size will count as idle: last
    // used at 100, that is 101 + IDLE_FRAMES. UINT64_MAX means there is none to wait for.
    auto report = [&](size_t from) {
        if (!kept)
            return;
        uint64_t oldest = recent;
        for (size_t i = from; i < candidates.size(); ++i)
            oldest = std::min(oldest, candidates[i].lastUsed);
        *kept = {total, oldest == UINT64_MAX ? UINT64_MAX : oldest + IDLE_FRAMES + 1};
    };
    bool idle = std::any_of(candidates.begin(), candidates.end(),
                            [&](const Candidate& c) { return c.lastUsed + IDLE_FRAMES < now; });
    if (total <= budget && !idle) {
        report(0);
        return 0;
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.lastUsed < b.lastUsed; });
    size_t freed = 0, dropped = 0;
    for (auto& c : candidates) {
        // Candidates run from oldest to newest, so once one is not idle and the total fits the
        // budget, the rest can stay too.
        if (total <= budget && c.lastUsed + IDLE_FRAMES >= now)
            break;
        size_t n = c.texture->DropSize(c.size);
        freed += n;
        // The min keeps the unsigned total from wrapping below zero.
        total -= std::min(total, n);
        ++dropped;
    }
    report(dropped);
    return freed;
}

void TextureCache::Add(SdlTexture* texture) {
    auto& r = R();
    std::lock_guard<std::mutex> hold(r.lock);
    r.live.insert(texture);
    // Remove does not lower this count. Relaxed order is enough because no other data is read on
    // the strength of it.
    r.added.fetch_add(1, std::memory_order_relaxed);
}

uint64_t TextureCache::AddedCount() {
    return R().added.load(std::memory_order_relaxed);
}

void TextureCache::Remove(SdlTexture* texture) {
    auto& r = R();
    std::lock_guard<std::mutex> hold(r.lock);
    r.live.erase(texture);
}

} // namespace eng
