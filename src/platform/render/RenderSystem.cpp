#include "platform/render/RenderSystem.h"

#include <algorithm>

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

RenderSystem::RenderSystem(Renderer& r) : renderer(r), previous(current) {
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
    renderer.BeginFrame(clear);

    std::vector<Item> sprites = cameras.empty() ? std::vector<Item>{} : SortedSprites(world);
    const Vec2 screen[4] = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
    for (size_t ci = 0; ci < cameras.size(); ++ci) {
        Camera& cam = *cameras[ci];
        if (ci > 0 && cam.clearFlags == CameraClearFlags::SolidColor) {
            Color bg = cam.backgroundColor;
            bg.a = 1;
            renderer.DrawQuad(nullptr, {0, 0, 1, 1}, screen, bg);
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
            renderer.DrawQuad(s.texture.get(), uv, px, sr.color);
            stats.spritesDrawn++;
        }
    }

    // Taken by value: an overlay may add or remove overlays.
    std::vector<Overlay> ordered = overlays;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    for (auto& o : ordered) {
        if (std::none_of(overlays.begin(), overlays.end(), [&](const Overlay& x) { return x.id == o.id; }))
            continue;
        renderer.SetClip({});
        GuardedCall("overlay", [&] { o.draw(renderer); });
        stats.overlays++;
    }
    renderer.SetClip({});

    auto tasks = std::move(afterFrame);
    afterFrame.clear();
    for (auto& t : tasks)
        GuardedCall("after-frame task", [&] { t(renderer); });
    renderer.SetClip({});
    renderer.EndFrame();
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

} // namespace eng
