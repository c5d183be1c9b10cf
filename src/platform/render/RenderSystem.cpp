#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace eng {
namespace {

RenderSystem* current = nullptr;

struct Item {
    SpriteRenderer* renderer;
    int layer;
};

// Every drawable sprite of the world, back to front.
std::vector<Item> SortedSprites(World& world) {
    std::vector<Item> items;
    for (SpriteRenderer* r : world.FindObjectsOfType<SpriteRenderer>()) {
        if (!r->IsActiveAndEnabled() || !r->sprite || !r->sprite->texture)
            continue;
        // The layer value is looked up once here, so the sort does not ask for it at each
        // comparison.
        items.push_back({r, r->SortingLayerValue()});
    }
    // Stable, so equal keys keep scene order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer)
            return a.layer < b.layer;
        return a.renderer->sortingOrder < b.renderer->sortingOrder;
    });
    return items;
}

} // namespace

// One frame written down: what it clears to, and each clip and draw in order.
struct RenderSystem::Recording final : Renderer {
    Renderer& target;
    int width = 0, height = 0;
    Color clear;
    struct Step {
        bool clip;
        Rect rect;
        const Texture* texture;
        uint64_t serial; // a new picture at a freed one's address still differs
        // Draws lie back to back in the shared lists, so offsets come from summing these counts:
        // after one quad (4 vertices, 6 indices) the next starts at 4 and 6. Indices still count
        // from their own draw's first vertex.
        size_t vertexCount, indexCount;
    };
    std::vector<Step> steps;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    size_t stageSteps = 0; // the cameras' steps; the overlays' follow

    // Each draw with where its vertices start, the clip it is drawn in, what it may touch
    // and a hash of all of that, for finding what changed from one frame to the next.
    struct Draw {
        size_t step, vAt, iAt;
        Box clip; // the whole screen when there is none
        Box box;  // the pixels it may touch, within its clip and the screen
        uint64_t hash;
        bool approximate = false; // drawn from a stand-in size: to be drawn again
    };
    std::vector<Draw> draws;

    explicit Recording(Renderer& r) : target(r) {}
    void SwapContents(Recording& o) {
        std::swap(width, o.width), std::swap(height, o.height), std::swap(clear, o.clear);
        steps.swap(o.steps), vertices.swap(o.vertices), indices.swap(o.indices), draws.swap(o.draws);
        std::swap(stageSteps, o.stageSteps);
    }
    void Reset() {
        width = target.Width(), height = target.Height();
        steps.clear(), vertices.clear(), indices.clear(), draws.clear();
        stageSteps = 0;
    }
    void Index();
    bool SameDraw(const Draw& a, const Recording& o, const Draw& b) const;
    int Width() const override { return target.Width(); }
    int Height() const override { return target.Height(); }
    void Resize(int, int) override {}
    void BeginFrame(Color c) override { clear = c; }
    void DrawTriangles(const Texture* texture, const std::vector<Vertex>& v,
                       const std::vector<int>& idx) override {
        // Fully transparent corners show nothing (hit areas): not a draw at all.
        if (std::all_of(v.begin(), v.end(), [](const Vertex& x) { return x.color.a < 0.5f / 255.f; }))
            return;
        steps.push_back({false, {}, texture, texture ? texture->Serial() : 0, v.size(), idx.size()});
        vertices.insert(vertices.end(), v.begin(), v.end());
        indices.insert(indices.end(), idx.begin(), idx.end());
    }
    void SetClip(const Rect& rect) override { steps.push_back({true, rect, nullptr, 0, 0, 0}); }
    void EndFrame() override {}
    Image ReadPixels() override { return target.ReadPixels(); }
    std::shared_ptr<Texture> CreateTexture(const Image& image) override {
        return target.CreateTexture(image);
    }

    // Cheap counts come first, then the steps, then the raw bytes. Comparing bytes errs towards
    // drawing: 0 and -0 count as a change.
    bool Same(const Recording& o) const {
        if (width != o.width || height != o.height || steps.size() != o.steps.size() ||
            vertices.size() != o.vertices.size() || indices.size() != o.indices.size() ||
            std::memcmp(&clear, &o.clear, sizeof clear) != 0)
            return false;
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step &a = steps[i], &b = o.steps[i];
            if (a.clip != b.clip || a.serial != b.serial || a.vertexCount != b.vertexCount ||
                a.indexCount != b.indexCount || (a.clip && !(a.rect == b.rect)))
                return false;
        }
        // Empty vectors may hold no storage at all, which memcmp must not be given.
        return (vertices.empty() ||
                std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(Vertex)) == 0) &&
               (indices.empty() ||
                std::memcmp(indices.data(), o.indices.data(), indices.size() * sizeof(int)) == 0);
    }

    // The whole frame when `regions` is empty, else only those parts of it. `atStage` runs once
    // the cameras' steps are drawn, before the overlays' (a whole frame only).
    void DrawInto(Renderer& r, const std::vector<Box>& regions = {},
                  const std::function<void()>& atStage = nullptr) {
        std::vector<Vertex> v;
        std::vector<int> idx;
        auto touches = [&](const Draw& d) {
            return regions.empty() || std::any_of(regions.begin(), regions.end(),
                                                  [&](const Box& b) { return b.Overlaps(d.box); });
        };
        // Pictures first made at their size, together; then the frame, whole or a part at a time.
        for (const Draw& d : draws) {
            const Step& s = steps[d.step];
            if (!s.texture || !touches(d))
                continue;
            v.assign(vertices.begin() + long(d.vAt), vertices.begin() + long(d.vAt + s.vertexCount));
            idx.assign(indices.begin() + long(d.iAt), indices.begin() + long(d.iAt + s.indexCount));
            r.Announce(s.texture, v, idx);
        }
        r.MakeAnnounced();
        size_t parts = std::max<size_t>(regions.size(), 1);
        for (size_t part = 0; part < parts; ++part) {
            const Box* region = regions.empty() ? nullptr : &regions[part];
            if (region)
                r.BeginRegion(clear, region->ToRect());
            else
                r.BeginFrame(clear);
            size_t next = 0;
            for (size_t i = 0; i < steps.size(); ++i) {
                const Step& s = steps[i];
                if (atStage && i == stageSteps) {
                    r.SetClip({});
                    atStage();
                }
                if (s.clip) {
                    r.SetClip(s.rect);
                    continue;
                }
                Draw& d = draws[next++];
                if (region && !region->Overlaps(d.box))
                    continue;
                v.assign(vertices.begin() + long(d.vAt), vertices.begin() + long(d.vAt + s.vertexCount));
                idx.assign(indices.begin() + long(d.iAt), indices.begin() + long(d.iAt + s.indexCount));
                r.DrawTriangles(s.texture, v, idx);
                d.approximate = d.approximate || r.LastDrawApproximate();
            }
            if (atStage && stageSteps >= steps.size())
                atStage();
        }
    }
};

namespace {

uint64_t Mix(uint64_t h, const void* data, size_t bytes) {
    // FNV-1a over eight bytes at a time, folded: cheap, and a collision is checked byte for byte
    // anyway. Every vertex of every draw goes through here each frame.
    auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 32;
    }
    for (; i < bytes; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

Box ScreenBox(int w, int h) {
    return {0, 0, w, h};
}

} // namespace

void RenderSystem::Recording::Index() {
    draws.clear();
    Box screen = ScreenBox(width, height);
    Box clip = screen;
    size_t vAt = 0, iAt = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.clip) {
            if (s.rect.width <= 0 || s.rect.height <= 0) {
                clip = screen;
            } else {
                // As the renderer rounds it.
                int l = int(std::lround(s.rect.x)), r = int(std::lround(s.rect.x + s.rect.width));
                int b = int(std::lround(s.rect.y)), t = int(std::lround(s.rect.y + s.rect.height));
                clip = Box{l, b, r, t}.Intersect(screen);
            }
            continue;
        }
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (size_t k = vAt; k < vAt + s.vertexCount; ++k) {
            const Vec2& p = vertices[k].position;
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        // A pixel more each way: rounding of edges, turned copies, nearest sampling.
        Box box{int(std::floor(std::max(x0, -1e6f))) - 2, int(std::floor(std::max(y0, -1e6f))) - 2,
                int(std::ceil(std::min(x1, 1e6f))) + 2, int(std::ceil(std::min(y1, 1e6f))) + 2};
        box = box.Intersect(clip);
        uint64_t h = 14695981039346656037ull;
        h = Mix(h, &s.serial, sizeof s.serial);
        h = Mix(h, &clip, sizeof clip);
        h = Mix(h, vertices.data() + vAt, s.vertexCount * sizeof(Vertex));
        h = Mix(h, indices.data() + iAt, s.indexCount * sizeof(int));
        draws.push_back({i, vAt, iAt, clip, box, h});
        vAt += s.vertexCount, iAt += s.indexCount;
    }
}

bool RenderSystem::Recording::SameDraw(const Draw& a, const Recording& o, const Draw& b) const {
    const Step &sa = steps[a.step], &sb = o.steps[b.step];
    // A stand-in drawn last time is drawn again, at its own size if it is ready by now.
    if (a.approximate || a.hash != b.hash || sa.serial != sb.serial || sa.vertexCount != sb.vertexCount ||
        sa.indexCount != sb.indexCount || !(a.clip == b.clip))
        return false;
    return (sa.vertexCount == 0 || std::memcmp(vertices.data() + a.vAt, o.vertices.data() + b.vAt,
                                               sa.vertexCount * sizeof(Vertex)) == 0) &&
           (sa.indexCount == 0 ||
            std::memcmp(indices.data() + a.iAt, o.indices.data() + b.iAt, sa.indexCount * sizeof(int)) == 0);
}

std::vector<Box> RenderSystem::Damage(const Recording& before, const Recording& now) {
    const auto &a = before.draws, &b = now.draws;
    size_t na = a.size(), nb = b.size();
    size_t first = 0;
    while (first < na && first < nb && before.SameDraw(a[first], now, b[first]))
        ++first;
    size_t last = 0;
    while (last < na - first && last < nb - first && before.SameDraw(a[na - 1 - last], now, b[nb - 1 - last]))
        ++last;
    size_t ma = na - first - last, mb = nb - first - last;
    std::vector<char> keptA(ma, 0), keptB(mb, 0);
    // The draws in the middle matched in order (the longest common run): a pixel that no
    // unmatched draw touches sees the same draws in the same order, so it is unchanged.
    if (ma && mb && ma * mb <= MAX_MATCH_CELLS) {
        std::vector<uint16_t> len((ma + 1) * (mb + 1), 0);
        auto at = [&](size_t i, size_t j) -> uint16_t& { return len[i * (mb + 1) + j]; };
        for (size_t i = ma; i-- > 0;)
            for (size_t j = mb; j-- > 0;)
                at(i, j) = before.SameDraw(a[first + i], now, b[first + j])
                               ? uint16_t(at(i + 1, j + 1) + 1)
                               : std::max(at(i + 1, j), at(i, j + 1));
        for (size_t i = 0, j = 0; i < ma && j < mb;) {
            if (before.SameDraw(a[first + i], now, b[first + j]) && at(i, j) == at(i + 1, j + 1) + 1)
                keptA[i++] = keptB[j++] = 1;
            else if (at(i + 1, j) >= at(i, j + 1))
                ++i;
            else
                ++j;
        }
    }
    std::vector<Box> boxes;
    for (size_t i = 0; i < ma; ++i)
        if (!keptA[i] && !a[first + i].box.Empty())
            boxes.push_back(a[first + i].box);
    for (size_t j = 0; j < mb; ++j)
        if (!keptB[j] && !b[first + j].box.Empty())
            boxes.push_back(b[first + j].box);
    return MergeRegions(std::move(boxes));
}

std::vector<Box> RenderSystem::MergeRegions(std::vector<Box> boxes) {
    // Boxes that overlap, or whose union wastes little, become one; then the pair whose
    // union adds least until few are left: each part redraws every draw it touches.
    auto area = [](const Box& b) { return long(b.Width()) * long(b.Height()); };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size() && !merged; ++i)
            for (size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                Box u = boxes[i].Union(boxes[j]);
                if (boxes[i].Overlaps(boxes[j]) || area(u) <= area(boxes[i]) + area(boxes[j]) + MERGE_SLACK) {
                    boxes[i] = u;
                    boxes.erase(boxes.begin() + long(j));
                    merged = true;
                }
            }
    }
    while (boxes.size() > MAX_REGIONS) {
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                long added = area(boxes[i].Union(boxes[j])) - area(boxes[i]) - area(boxes[j]);
                if (best < 0 || added < best)
                    best = added, bi = i, bj = j;
            }
        boxes[bi] = boxes[bi].Union(boxes[bj]);
        boxes.erase(boxes.begin() + long(bj));
    }
    return boxes;
}

RenderSystem::RenderSystem(Renderer& r)
    : renderer(r), previous(current), recording(std::make_unique<Recording>(r)),
      shown(std::make_unique<Recording>(r)) {
    current = this;
}

RenderSystem::~RenderSystem() {
    Uninstall();
    if (current == this)
        current = previous;
}

RenderSystem* RenderSystem::Current() {
    return current;
}

void RenderSystem::Install(World& world) {
    if (installedIn) {
        Log::Error("RenderSystem: already drawing a world");
        return;
    }
    installedIn = &world;
    // The hook holds plain references to this system and the world, so it must be removed before
    // either goes away.
    hookId = world.AddFrameHook(FramePhase::Render, [this, &world] { RenderFrame(world); });
}

void RenderSystem::Uninstall() {
    if (!installedIn)
        return;
    installedIn->RemoveFrameHook(hookId);
    installedIn = nullptr;
    hookId = 0;
}

void RenderSystem::RenderFrame(World& world) {
    stats = {};
    recording->Reset();
    Renderer& out = *recording;
    std::vector<Camera*> cameras;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->IsActiveAndEnabled())
            cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });

    const int w = renderer.Width(), h = renderer.Height();
    Color clear{0, 0, 0, 1};
    if (!cameras.empty() && cameras.front()->clearFlags == CameraClearFlags::SolidColor)
        clear = cameras.front()->backgroundColor;
    out.BeginFrame(clear);

    std::vector<Item> sprites = cameras.empty() ? std::vector<Item>{} : SortedSprites(world);
    const Vec2 screen[4] = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
    for (size_t ci = 0; ci < cameras.size(); ++ci) {
        Camera& cam = *cameras[ci];
        if (ci > 0 && cam.clearFlags == CameraClearFlags::SolidColor) {
            Color bg = cam.backgroundColor;
            bg.a = 1;
            out.DrawQuad(nullptr, {0, 0, 1, 1}, screen, bg);
        }
        stats.cameras++;
        for (const Item& item : sprites) {
            const SpriteRenderer& sr = *item.renderer;
            Vec3 world4[4];
            if (!sr.WorldCorners(world4))
                continue;
            Vec2 px[4];
            float lox = 1e30f, loy = 1e30f, hix = -1e30f, hiy = -1e30f;
            for (int i = 0; i < 4; ++i) {
                px[i] = cam.WorldToScreenPoint(world4[i], w, h).xy();
                lox = std::min(lox, px[i].x), hix = std::max(hix, px[i].x);
                loy = std::min(loy, px[i].y), hiy = std::max(hiy, px[i].y);
            }
            if (hix < 0 || lox > w || hiy < 0 || loy > h) {
                stats.spritesCulled++;
                continue;
            }
            const Sprite& s = *sr.sprite;
            float tw = float(std::max(s.texture->width, 1)), th = float(std::max(s.texture->height, 1));
            Rect uv{s.rect.x / tw, s.rect.y / th, s.rect.width / tw, s.rect.height / th};
            out.DrawQuad(s.texture.get(), uv, px, sr.color);
            stats.spritesDrawn++;
        }
    }

    recording->stageSteps = recording->steps.size();
    // Taken by value: an overlay may add or remove overlays.
    std::vector<Overlay> ordered = overlays;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    for (auto& o : ordered) {
        if (std::none_of(overlays.begin(), overlays.end(), [&](const Overlay& x) { return x.id == o.id; }))
            continue;
        out.SetClip({});
        GuardedCall("overlay", [&] { o.draw(out); });
        stats.overlays++;
    }
    out.SetClip({});

    // Someone else drawing on the renderer, or a screen capture waiting, also needs a frame.
    bool same = skipUnchanged && !forceNext && afterFrame.empty() && afterStage.empty() &&
                !renderer.WantsAnotherFrame() && renderer.FramesBegun() == framesBegunAfterLast &&
                recording->Same(*shown);
    if (same) {
        renderer.FrameSkipped();
        return;
    }
    recording->Index();
    // Only what changed is drawn again where the renderer keeps its pixels and nothing
    // else can have touched them since (another drawer, a lost or uncovered window, a
    // forced frame). Draws that used a stand-in size count as changed.
    std::vector<Box> regions;
    // A photo of the stage alone reads the frame half drawn: that frame is drawn whole.
    bool partial = partialRedraw && skipUnchanged && !forceNext && afterStage.empty() &&
                   !renderer.NeedsWholeFrame() && renderer.FramesBegun() == framesBegunAfterLast &&
                   framesBegunAfterLast > 0 && renderer.KeepsLastFrame() &&
                   recording->width == shown->width && recording->height == shown->height &&
                   std::memcmp(&recording->clear, &shown->clear, sizeof(Color)) == 0;
    if (partial) {
        regions = Damage(*shown, *recording);
        long area = 0;
        for (auto& b : regions)
            area += long(b.Width()) * long(b.Height());
        if (double(area) > WHOLE_FRAME_SHARE * double(w) * double(h))
            regions.clear(), partial = false; // most of it: cheaper whole
        stats.redrawnShare = double(area) / (double(std::max(w, 1)) * double(std::max(h, 1)));
    }
    if (!partial)
        stats.redrawnShare = 1;
    stats.regions = int(regions.size());
    forceNext = false;
    if (partial && regions.empty()) {
        // Changed, yet nothing that shows did (a draw moved off screen, an invisible one):
        // the frame stands as it is.
        renderer.BeginRegion(recording->clear, {0, 0, 0, 0});
    } else if (afterStage.empty()) {
        recording->DrawInto(renderer, regions);
    } else {
        auto stageTasks = std::move(afterStage);
        afterStage.clear();
        recording->DrawInto(renderer, {}, [&] {
            for (auto& t : stageTasks)
                GuardedCall("after-stage task", [&] { t(renderer); });
        });
    }

    auto tasks = std::move(afterFrame);
    afterFrame.clear();
    for (auto& t : tasks)
        GuardedCall("after-frame task", [&] { t(renderer); });
    renderer.SetClip({});
    renderer.EndFrame();
    framesBegunAfterLast = renderer.FramesBegun();
    // The lists swap what they hold, not their places: overlays always write through
    // the same renderer object (text caches its pictures per renderer).
    recording->SwapContents(*shown);
    stats.drawn = true;
}

int RenderSystem::AddOverlay(std::function<void(Renderer&)> draw, int order) {
    int id = nextOverlayId++;
    overlays.push_back({id, order, std::move(draw)});
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    // An unknown id changes nothing. Within a frame, RenderFrame's copy keeps the running callback
    // alive even when it removes itself.
    std::erase_if(overlays, [id](const Overlay& o) { return o.id == id; });
}

void RenderSystem::RunAfterNextFrame(std::function<void(Renderer&)> task) {
    // A waiting task also stops the next frame from being skipped. Queued from inside an overlay,
    // it runs in that same frame.
    afterFrame.push_back(std::move(task));
}

void RenderSystem::RunAfterNextStage(std::function<void(Renderer&)> task) {
    afterStage.push_back(std::move(task));
}

} // namespace eng
