#include "platform/render/RenderSystem.h"

#include <algorithm>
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
        size_t vertexCount, indexCount;
    };
    std::vector<Step> steps;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    size_t stageSteps = 0; // the cameras' steps; the overlays' follow

    explicit Recording(Renderer& r) : target(r) {}
    void SwapContents(Recording& o) {
        std::swap(width, o.width), std::swap(height, o.height), std::swap(clear, o.clear);
        steps.swap(o.steps), vertices.swap(o.vertices), indices.swap(o.indices);
        std::swap(stageSteps, o.stageSteps);
    }
    void Reset() {
        width = target.Width(), height = target.Height();
        steps.clear(), vertices.clear(), indices.clear();
        stageSteps = 0;
    }
    int Width() const override { return target.Width(); }
    int Height() const override { return target.Height(); }
    void Resize(int, int) override {}
    void BeginFrame(Color c) override { clear = c; }
    void DrawTriangles(const Texture* texture, const std::vector<Vertex>& v,
                       const std::vector<int>& idx) override {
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

    // `atStage` runs once the cameras' steps are drawn, before the overlays'.
    void DrawInto(Renderer& r, const std::function<void()>& atStage = nullptr) const {
        std::vector<Vertex> v;
        std::vector<int> idx;
        // Pictures first made at their size, together; then the frame.
        for (bool announcing : {true, false}) {
            if (!announcing)
                r.BeginFrame(clear);
            size_t vAt = 0, iAt = 0;
            for (size_t at = 0; at < steps.size(); ++at) {
                const Step& s = steps[at];
                if (!announcing && atStage && at == stageSteps) {
                    r.SetClip({});
                    atStage();
                }
                if (s.clip) {
                    if (!announcing)
                        r.SetClip(s.rect);
                    continue;
                }
                v.assign(vertices.begin() + long(vAt), vertices.begin() + long(vAt + s.vertexCount));
                idx.assign(indices.begin() + long(iAt), indices.begin() + long(iAt + s.indexCount));
                vAt += s.vertexCount, iAt += s.indexCount;
                if (announcing) {
                    if (s.texture)
                        r.Announce(s.texture, v, idx);
                } else {
                    r.DrawTriangles(s.texture, v, idx);
                }
            }
            if (announcing)
                r.MakeAnnounced();
            else if (atStage && stageSteps >= steps.size())
                atStage();
        }
    }
};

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
    forceNext = false;
    if (afterStage.empty()) {
        recording->DrawInto(renderer);
    } else {
        auto stageTasks = std::move(afterStage);
        afterStage.clear();
        recording->DrawInto(renderer, [&] {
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
    std::erase_if(overlays, [id](const Overlay& o) { return o.id == id; });
}

void RenderSystem::RunAfterNextFrame(std::function<void(Renderer&)> task) {
    afterFrame.push_back(std::move(task));
}

void RenderSystem::RunAfterNextStage(std::function<void(Renderer&)> task) {
    afterStage.push_back(std::move(task));
}

} // namespace eng
