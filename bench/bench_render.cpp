// A headless 1280x720 frame of 300 sprites drawn by the engine (sorting, transforms,
// culling, the renderer), against a bare loop blitting the same textures to the same
// places with SDL directly. The ratio says what the engine layer costs per frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlRenderer.h"
#include "platform/render/SdlTexture.h"
#include "platform/render/SpriteRenderer.h"

using namespace eng;

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int SPRITES = 300;
constexpr float PIXELS_PER_UNIT = 100;

// A soft-edged disc with a stripe: alpha everywhere, like our art.
Image Art(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            float d = std::sqrt(dx * dx + dy * dy) * 2;
            uint8_t* p = &img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            bool stripe = (x / 8) % 3 == 0;
            p[0] = stripe ? 255 : r;
            p[1] = stripe ? 255 : g;
            p[2] = stripe ? 255 : b;
            // Here d is the distance from the centre, scaled so that 1 is the middle of an edge.
            // Alpha is full up to d = 0.875 and falls to 0 at d = 1: d = 0.9375 gives 0.5, stored
            // as 127. The corners lie beyond 1 and clamp to 0.
            p[3] = uint8_t(std::clamp((1 - d) * 8, 0.f, 1.f) * 255);
        }
    return img;
}

struct Placed {
    size_t texture;
    float x, y; // screen pixels, bottom-left origin, of the centre
    float angle;
    bool flipX;
    SDL_Color tint;
};

// What the benchmarks draw, built once. Members are destroyed in reverse order, so system goes
// before the renderer it was given by reference, and the textures go before the renderer that made
// them. Keep renderer first when adding fields.
struct Scene {
    std::unique_ptr<SdlRenderer> renderer;
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<Placed> placed; // back to front
    World world;
    std::unique_ptr<RenderSystem> system;

    Scene() {
        RegisterRenderClasses();
        renderer = SdlRenderer::Create(WIDTH, HEIGHT);
        // BM_DrawKind picks index 3 for its 200x120 size, so the order matters. Red would wrap
        // past a byte from i = 7, where 60 + 210 = 270.
        const int sizes[][2] = {{160, 220}, {120, 120}, {96, 140}, {200, 120}, {64, 64}, {140, 180}};
        for (size_t i = 0; i < std::size(sizes); ++i)
            textures.push_back(renderer->CreateTexture(Art(sizes[i][0], sizes[i][1], uint8_t(60 + 30 * i),
                                                           uint8_t(200 - 25 * i), uint8_t(90 + 20 * i))));

        // The fixed seed repeats the same layout on each run, so timings can be compared. Each
        // random call moves the sequence on, so adding or reordering one in the loop changes the
        // sprites after it.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> ux(0, WIDTH), uy(0, HEIGHT), u01(0, 1);
        for (int i = 0; i < SPRITES; ++i) {
            Placed p;
            p.texture = size_t(i) % textures.size();
            p.x = ux(rng);
            p.y = uy(rng);
            p.angle = u01(rng) < 0.2f ? u01(rng) * 360 : 0; // a few turned, most upright
            p.flipX = u01(rng) < 0.3f;
            p.tint = u01(rng) < 0.3f ? SDL_Color{255, 200, 220, 255} : SDL_Color{255, 255, 255, 255};
            placed.push_back(p);
        }

        SceneNode* camNode = world.ActiveScene().CreateNode("Camera");
        // The view is centred on (6.4, 3.6) units and half its height is 3.6, which puts the world
        // origin at the frame's bottom-left corner. A sprite at pixel x = 640 is placed at 6.4 and
        // lands mid-frame, where the bare loop blits it too.
        camNode->SetLocalPosition({WIDTH / 2 / PIXELS_PER_UNIT, HEIGHT / 2 / PIXELS_PER_UNIT, -10});
        camNode->AddComponent<Camera>()->orthographicSize = HEIGHT / 2 / PIXELS_PER_UNIT;
        // Scene order is the drawing order: every sprite on one layer, order 0.
        for (const Placed& p : placed) {
            SceneNode* n = world.ActiveScene().CreateNode("Sprite");
            n->SetLocalPosition({p.x / PIXELS_PER_UNIT, p.y / PIXELS_PER_UNIT, 0});
            n->SetLocalRotation(p.angle);
            auto* sr = n->AddComponent<SpriteRenderer>();
            auto sprite = std::make_shared<Sprite>();
            sprite->texture = textures[p.texture];
            sprite->rect = {0, 0, float(sprite->texture->width), float(sprite->texture->height)};
            sprite->pixelsPerUnit = PIXELS_PER_UNIT;
            sr->SetSprite(sprite);
            sr->flipX = p.flipX;
            sr->color = {p.tint.r / 255.f, p.tint.g / 255.f, p.tint.b / 255.f, 1};
        }
        system = std::make_unique<RenderSystem>(*renderer);
    }
};

// Built on the first call, outside the timed loops, then shared by the later benchmarks. One that
// changes the scene or its system has to put it back.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

// Stand-in for 60 UI images until the UI library draws real canvases here: upright
// textured quads in a grid, drawn through the overlay hook as the UI will be.
void DrawUiStandIn(Renderer& r, const std::vector<std::shared_ptr<Texture>>& textures, int count) {
    for (int i = 0; i < count; ++i) {
        float x = 20.f + float(i % 12) * 104, y = 20.f + float(i / 12) * 110;
        const Vec2 at[4] = {{x, y}, {x + 96, y}, {x + 96, y + 96}, {x, y + 96}};
        r.DrawQuad(textures[size_t(i) % textures.size()].get(), {0, 0, 1, 1}, at, Color::White());
    }
}

void BM_EngineFrame(benchmark::State& state) {
    Scene& s = TheScene();
    int ui = int(state.range(0));
    // An id of 0 stands for no overlay added. The lambda reads the local ui by reference, so the
    // overlay must be removed before this function returns.
    int overlay = ui ? s.system->AddOverlay([&](Renderer& r) { DrawUiStandIn(r, s.textures, ui); }) : 0;
    // Every frame drawn whole: an unchanged frame is not drawn at all, which measures nothing.
    s.system->SetSkipUnchangedFrames(false);
    for (auto _ : state) {
        s.system->RenderFrame(s.world);
        benchmark::ClobberMemory();
    }
    s.system->SetSkipUnchangedFrames(true);
    if (overlay)
        s.system->RemoveOverlay(overlay);
    state.counters["sprites"] = s.system->LastFrame().spritesDrawn;
    state.counters["ui"] = ui;
}
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_BareSdlBlits(benchmark::State& state) {
    Scene& s = TheScene();
    int ui = int(state.range(0));
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SdlTexture::PixelFormat());
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Texture*> textures;
    for (auto& t : s.textures) {
        SDL_Texture* tex = SDL_CreateTextureFromSurface(
            r, static_cast<SdlTexture*>(t.get())->SizeFor(t->width, t->height)->surface);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
        textures.push_back(tex);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 48, 77, 120, 255);
        SDL_RenderClear(r);
        for (const Placed& p : s.placed) {
            const Texture& t = *s.textures[p.texture];
            // Placed holds the centre with y growing upwards, while SDL wants the top-left corner
            // with y growing downwards: a picture 220 pixels high centred at y = 100 starts at 720
            // - 100 - 110 = 510.
            SDL_FRect dst{p.x - t.width / 2.f, HEIGHT - p.y - t.height / 2.f, float(t.width),
                          float(t.height)};
            // The colour mod stays on the texture after a copy, and several sprites share one
            // texture, so it is set before each blit.
            SDL_SetTextureColorMod(textures[p.texture], p.tint.r, p.tint.g, p.tint.b);
            // SDL turns clockwise on its downward-growing screen; ours turns the other way.
            SDL_RenderCopyExF(r, textures[p.texture], nullptr, &dst, -p.angle, nullptr,
                              p.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
        for (int i = 0; i < ui; ++i) {
            SDL_FRect dst{20.f + float(i % 12) * 104, HEIGHT - (20.f + float(i / 12) * 110) - 96, 96, 96};
            SDL_SetTextureColorMod(textures[size_t(i) % textures.size()], 255, 255, 255);
            SDL_RenderCopyF(r, textures[size_t(i) % textures.size()], nullptr, &dst);
        }
        // SDL may queue draw commands; flushing carries them out within the measured iteration
        // instead of a later one.
        SDL_RenderFlush(r);
        benchmark::ClobberMemory();
    }
    // Destroying the renderer also frees the textures created with it, so they need no loop of
    // their own. The surface it draws into has to outlive it and goes last.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(frame);
}
// Arguments and unit match those of BM_EngineFrame, since RatioReporter pairs the runs by argument
// and divides their times as reported in that unit.
BENCHMARK(BM_BareSdlBlits)->Arg(0)->Arg(60)->Unit(benchmark::kMillisecond);

// One kind of draw, 40 times over a 1280x720 frame through the renderer: what each costs
// (a picture tinted or faded, a fully transparent one, opaque and see-through fills, a
// 48-triangle fan, a frame covered by an opaque background).
enum DrawKind { PLAIN, TINTED, FADED, TRANSPARENT, OPAQUE_FILL, BLENDED_FILL, FAN, COVERED };

void BM_DrawKind(benchmark::State& state) {
    Scene& s = TheScene();
    SdlRenderer& r = *s.renderer;
    auto kind = DrawKind(state.range(0));
    auto picture = s.textures[3]; // 200x120
    Image opaque;
    opaque.width = WIDTH, opaque.height = HEIGHT;
    opaque.rgba.assign(size_t(WIDTH) * HEIGHT * 4, 200);
    auto background = r.CreateTexture(opaque);
    std::vector<Vertex> fan;
    std::vector<int> fanIndices;
    // Vertex 0 is the centre and rim point i is stored at index i + 1. Triangle i therefore joins
    // the centre, the previous rim point and the one just pushed, and i = 0 has no previous one.
    // Point 48 repeats the place of point 0 to close the circle: 50 vertices, 48 triangles.
    fan.push_back({{0, 0}, Color::White(), {0.5f, 0.5f}});
    for (int i = 0; i <= 48; ++i) {
        float a = float(i) / 48 * 2 * std::numbers::pi_v<float>;
        fan.push_back({{60 * std::cos(a), 60 * std::sin(a)},
                       Color::White(),
                       {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)}});
        if (i > 0)
            fanIndices.insert(fanIndices.end(), {0, i, i + 1});
    }
    auto quad = [](float x, float y, float w, float h, Vec2 out[4]) {
        out[0] = {x, y}, out[1] = {x + w, y}, out[2] = {x + w, y + h}, out[3] = {x, y + h};
    };
    for (auto _ : state) {
        r.BeginFrame({0.2f, 0.3f, 0.4f, 1});
        Vec2 at[4];
        if (kind == COVERED) {
            quad(0, 0, WIDTH, HEIGHT, at);
            r.DrawQuad(background.get(), {0, 0, 1, 1}, at, Color::White());
        }
        for (int i = 0; i < 40; ++i) {
            // Six to a row, with rows 100 pixels apart though the quads are 120 high, so
            // neighbouring rows overlap by 20. The last, i = 39, sits at (630, 600) and its top
            // edge meets the frame's at 720.
            float x = float(i % 6) * 210, y = float(i / 6) * 100;
            quad(x, y, 200, 120, at);
            switch (kind) {
            case PLAIN:
            case COVERED:
                r.DrawQuad(picture.get(), {0, 0, 1, 1}, at, Color::White());
                break;
            case TINTED:
                r.DrawQuad(picture.get(), {0, 0, 1, 1}, at, {0.6f, 0.6f, 0.7f, 1});
                break;
            case FADED:
                r.DrawQuad(picture.get(), {0, 0, 1, 1}, at, {1, 1, 1, 0.5f});
                break;
            case TRANSPARENT:
                r.DrawQuad(nullptr, {0, 0, 1, 1}, at, {1, 1, 1, 0});
                break;
            case OPAQUE_FILL:
                r.DrawQuad(nullptr, {0, 0, 1, 1}, at, {0.9f, 0.5f, 0.6f, 1});
                break;
            case BLENDED_FILL:
                r.DrawQuad(nullptr, {0, 0, 1, 1}, at, {0.9f, 0.5f, 0.6f, 0.5f});
                break;
            case FAN: {
                // Each draw copies the fan and moves it to the middle of its 200x120 cell, which
                // the radius of 60 fits. The copy is part of the time measured for this kind.
                std::vector<Vertex> v = fan;
                for (auto& p : v)
                    p.position = p.position + Vec2{x + 100, y + 60};
                r.DrawTriangles(picture.get(), v, fanIndices);
                break;
            }
            }
        }
        r.EndFrame();
        benchmark::ClobberMemory();
    }
    state.counters["draw_calls"] = r.FrameStats().drawCalls;
    state.counters["triangle_calls"] = r.FrameStats().triangleDraws;
}
// DenseRange includes both ends, so a new kind is measured only if its enumerator stands between
// PLAIN and COVERED.
BENCHMARK(BM_DrawKind)->ArgName("kind")->DenseRange(PLAIN, COVERED)->Unit(benchmark::kMicrosecond);

// Prints the engine/bare ratio for each UI count after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Keeps one time per benchmark for Finalize, then lets the base class print as usual. A plain
    // run is stored under its full name; a mean such as BM_EngineFrame/60_mean loses its suffix
    // and shares that key, so the later of the two stays.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "mean") {
                std::string name = r.benchmark_name();
                if (name.find("_mean") == std::string::npos && r.run_type != Run::RT_Iteration)
                    continue;
                times[name.substr(0, name.find("_mean"))] = r.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (int ui : {0, 60}) {
            auto e = times.find("BM_EngineFrame/" + std::to_string(ui));
            auto b = times.find("BM_BareSdlBlits/" + std::to_string(ui));
            // A benchmark left out by a filter has no entry and its ratio is skipped; the zero
            // check guards the division. For example, 6 ms against 4 ms prints 1.50.
            if (e != times.end() && b != times.end() && b->second > 0)
                std::printf("engine frame / bare SDL blits with %d UI images: %.2f\n", ui,
                            e->second / b->second);
        }
    }

  private:
    std::map<std::string, double> times;
};

} // namespace

// A main of its own is needed to pass in RatioReporter. Initialize takes the library's flags out
// of argv, so whatever remains is reported as unrecognised.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
