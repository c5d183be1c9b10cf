// The shipped dress-up screen with its ads (the banner), headless, as the game runs it: a
// frame drawn whole at a laptop's and a large phone's size, a frame of the item panel
// scrolling, one where nothing changed, getting the screen up (scene load and first frame),
// an item toggle with its save, and a long masked list. Against it, bare SDL copies of the
// same pictures at their shown size to the same places: what the pixels alone cost.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameClasses.h"
#include "dressup/GameDressUp.h"
#include "platform/ads/AdPlatform.h"
#include "platform/ads/HouseAdScreen.h"
#include "platform/ads/HouseAdService.h"
#include "platform/anim/Animator.h"
#include "platform/app/App.h"
#include "platform/app/Localization.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Display.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/SdlTexture.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TextureLoader.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiRenderer.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/EquippableItemGroup.h"
#include "wardrobe/EquippableItemGroupList.h"

using namespace eng;

namespace {

// Game time in seconds given to every step of the world here, so 30 steps are half a second of
// play however long they take to run.
constexpr float STEP = 1.f / 60.f;

// What the frame copies: a picture, at which size, to which place (SDL's top-left pixels).
struct Copy {
    SdlTexture* texture;
    // Size of the whole picture at the scale it is shown, not of the quad; src picks the quad's
    // part out of it.
    int w, h;
    SDL_Rect src, dst;
};

// Writes down the upright textured quads of a frame, then hands everything on.
struct CopyRecorder final : Renderer {
    Renderer& target;
    std::vector<Copy> copies;
    explicit CopyRecorder(Renderer& r) : target(r) {}
    int Width() const override { return target.Width(); }
    int Height() const override { return target.Height(); }
    void Resize(int w, int h) override { target.Resize(w, h); }
    void BeginFrame(Color c) override { target.BeginFrame(c); }
    void DrawTriangles(const Texture* t, const std::vector<Vertex>& v, const std::vector<int>& idx) override {
        target.DrawTriangles(t, v, idx);
        // The cast gives null for an untextured draw and for a texture of another kind; neither
        // has an SDL picture to copy.
        auto* own = dynamic_cast<const SdlTexture*>(t);
        if (!own || v.size() < 4)
            return;
        float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
        float u0 = v[0].uv.x, u1 = u0, v0 = v[0].uv.y, v1 = v0;
        for (auto& p : v) {
            x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
            y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
            u0 = std::min(u0, p.uv.x), u1 = std::max(u1, p.uv.x);
            v0 = std::min(v0, p.uv.y), v1 = std::max(v1, p.uv.y);
        }
        // The drawn length divided by the share of the picture it covers gives the full length:
        // 100 px showing u 0.25 to 0.75 means a picture 200 px wide. The small floor keeps an
        // empty uv range from dividing by zero.
        int w = std::max(1, int(std::lround((x1 - x0) / std::max(u1 - u0, 1e-6f))));
        int h = std::max(1, int(std::lround((y1 - y0) / std::max(v1 - v0, 1e-6f))));
        // Positions count up from the bottom, SDL's down from the top, so the upper edge y1
        // becomes the rectangle's y: 700 in a frame 720 high gives 20.
        SDL_Rect dst{int(std::lround(x0)), target.Height() - int(std::lround(y1)), int(std::lround(x1 - x0)),
                     int(std::lround(y1 - y0))};
        // In the picture 200 px wide the part starts at 50. Width and height are those of dst, so
        // the later copy does no scaling.
        SDL_Rect src{int(std::lround(u0 * float(w))), int(std::lround(v0 * float(h))), dst.w, dst.h};
        copies.push_back({const_cast<SdlTexture*>(own), w, h, src, dst});
    }
    void SetClip(const Rect& r) override { target.SetClip(r); }
    void EndFrame() override { target.EndFrame(); }
    Image ReadPixels() override { return target.ReadPixels(); }
    std::shared_ptr<Texture> CreateTexture(const Image& i) override { return target.CreateTexture(i); }
};

// The game's services, set up as the binary does, headless.
struct Game {
    std::unique_ptr<Display> display;
    std::unique_ptr<World> world;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<HouseAdScreen> ads;
    std::filesystem::path data;

    Game() {
        Log::EnableTerminal(false);
        RegisterEngineClasses();
        RegisterGameClasses();
        std::string content = DRESSUP_SOURCE_DIR "/content";
        Resources::SetContentFolder(content);
        Localization::SetContentFolder(content);
        Animator::SetContentFolder(content);
        AudioSystem::SetContentFolder(content);
        data = std::filesystem::temp_directory_path() / "dressup-bench";
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        std::filesystem::create_directories(data);
        PrefsStore::Open((data / "prefs.sqlite").string());
        Localization::Init("en");
        Screen::SetSize(1280, 720);
        Time::UseManualClock(true);
        Time::Reset();
        std::string error;
        DisplayOptions d;
        d.headless = true;
        display = Display::Open(d, error);
        Resources::SetTextureLoader(TextureLoader::ForResources());
        AudioSystem::Init();
        Start();
    }
    void Start() {
        world = std::make_unique<World>();
        render = std::make_unique<RenderSystem>(display->GetRenderer());
        render->Install(*world);
        UiRenderer::Install(*render);
        // The shipped house ads with their shipped timings, as the game starts them.
        HouseAdCatalog catalog = HouseAdCatalog::Load(DRESSUP_SOURCE_DIR "/content");
        auto service =
            std::make_unique<HouseAdService>(HouseAdSettings{}, int(catalog.creatives.size()), true);
        ads = std::make_unique<HouseAdScreen>(*service, std::move(catalog.creatives));
        AdPlatform::Install(std::move(service));
        ads->Install(*render);
        SceneManager::InstallFrameHook(*world);
        world->AddFrameHook(FramePhase::EndOfFrame, [] { PrefsStore::CommitFrame(); });
    }
    void Stop() {
        ads.reset();
        AdPlatform::Shutdown();
        render.reset();
        SceneManager::CancelAll();
        world.reset();
        Resources::Clear();
        TextureLoader::ClearCache();
    }
    ~Game() {
        Stop();
        AudioSystem::Shutdown();
        display.reset();
        PrefsStore::Close();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void Step() {
        ads->BeforeFrame();
        world->Step(STEP);
    }
    void DressUp() {
        SceneManager::LoadScene("GameDressUp");
        for (int i = 0; i < 150; ++i)
            Step(); // the camera's glide and the panels settle, the ads start and the banner shows
    }
    void SetSize(int w, int h) {
        display->OnResized(w, h);
        Screen::SetSize(display->GetRenderer().Width(), display->GetRenderer().Height());
    }
};

// Never torn down: the engine's own tables go first at exit.
Game& TheGame() {
    // Built by the first benchmark that asks and shared by the rest, so a benchmark that changes a
    // setting has to put it back.
    static Game* game = new Game;
    return *game;
}

void Counters(benchmark::State& state, Game& g) {
    auto& stats = g.display->GetRenderer().FrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["scaled_copies"] = stats.scaledCopies;
    state.counters["stretched"] = stats.stretchedCopies;
    state.counters["triangles"] = stats.triangleDraws;
}

// Every frame drawn whole, at the size given.
void BM_DressUpFrameChanged(benchmark::State& state) {
    Game& g = TheGame();
    g.SetSize(int(state.range(0)), int(state.range(1)));
    g.DressUp();
    g.render->SetSkipUnchangedFrames(false);
    for (auto _ : state)
        g.Step();
    Counters(state, g);
    state.counters["frame_w"] = g.display->GetRenderer().Width();
    state.counters["frame_h"] = g.display->GetRenderer().Height();
    g.render->SetSkipUnchangedFrames(true);
    g.SetSize(1280, 720);
}
BENCHMARK(BM_DressUpFrameChanged)->Args({1280, 720})->Args({2960, 1440})->Unit(benchmark::kMillisecond);

// The item panel scrolled a little each frame, as a finger drags it: only the panel moves.
void BM_PanelScrollFrame(benchmark::State& state) {
    Game& g = TheGame();
    g.DressUp();
    SceneNode* pane = g.world->Find("ScrollPaneItems");
    auto* scroll = pane ? pane->GetComponent<ScrollRect>() : nullptr;
    if (!scroll) {
        state.SkipWithError("no ScrollPaneItems on the dress-up screen");
        return;
    }
    int frame = 0, drawn = 0;
    double share = 0;
    for (auto _ : state) {
        // Up and down over the panel, 1/40 of its reach a frame.
        int k = frame++ % 80;
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(k < 40 ? float(k) / 40.f : float(80 - k) / 40.f);
        g.Step();
        drawn += g.render->LastFrame().drawn;
        share += g.render->LastFrame().redrawnShare;
    }
    state.counters["frames_drawn"] = drawn;
    state.counters["redrawn_share"] = share / double(std::max(frame, 1));
    Counters(state, g);
}
BENCHMARK(BM_PanelScrollFrame)->Unit(benchmark::kMillisecond);

// The empty album open, its save-look button pulsing: what each of its frames costs.
void BM_EmptyAlbumFrame(benchmark::State& state) {
    Game& g = TheGame();
    g.DressUp();
    SceneNode* node = g.world->Find("BtnAlbum");
    auto* button = node ? node->GetComponent<Button>() : nullptr;
    if (!button) {
        state.SkipWithError("no BtnAlbum on the dress-up screen");
        return;
    }
    button->Press();
    for (int i = 0; i < 120; ++i)
        g.Step(); // opened
    int frames = 0, drawn = 0;
    double share = 0;
    for (auto _ : state) {
        g.Step();
        ++frames;
        drawn += g.render->LastFrame().drawn;
        share += g.render->LastFrame().redrawnShare;
    }
    state.counters["frames_drawn"] = double(drawn) / double(std::max(frames, 1));
    state.counters["redrawn_share"] = share / double(std::max(frames, 1));
    Counters(state, g);
    // Closed again for the benchmarks after this one.
    g.Stop();
    g.Start();
}
BENCHMARK(BM_EmptyAlbumFrame)->Unit(benchmark::kMillisecond);

void BM_DressUpFrameUnchanged(benchmark::State& state) {
    Game& g = TheGame();
    g.DressUp();
    int drawn = 0;
    for (auto _ : state) {
        g.Step();
        drawn += g.render->LastFrame().drawn;
    }
    state.counters["frames_drawn"] = drawn;
}
BENCHMARK(BM_DressUpFrameUnchanged)->Unit(benchmark::kMillisecond);

// The same pictures copied by SDL alone, at their shown size, onto a software frame.
void BM_BareSdlBlitsOfTheDressUpFrame(benchmark::State& state) {
    Game& g = TheGame();
    g.DressUp();
    SdlRenderer& real = g.display->GetRenderer();
    CopyRecorder recorder(real);
    {
        RenderSystem once(recorder);
        UiRenderer::Install(once);
        once.AddOverlay([&](Renderer& r) { g.ads->Draw(r); }, HouseAdScreen::OVERLAY_ORDER);
        once.RenderFrame(*g.world);
    }
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SdlTexture::PixelFormat());
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
    std::vector<std::pair<SDL_Texture*, Copy>> ready;
    for (auto& c : recorder.copies)
        if (auto* size = c.texture->SizeFor(c.w, c.h)) {
            SDL_Texture* t = SDL_CreateTextureFromSurface(r, size->surface);
            SDL_SetTextureBlendMode(t, size->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            ready.push_back({t, c});
        }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (auto& [t, c] : ready)
            SDL_RenderCopy(r, t, &c.src, &c.dst);
        SDL_RenderFlush(r);
    }
    state.counters["copies"] = double(ready.size());
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(frame);
}
BENCHMARK(BM_BareSdlBlitsOfTheDressUpFrame)->Unit(benchmark::kMillisecond);

// From nothing decoded to the dress-up screen drawn: scene build, pictures made, first frame.
void BM_DressUpSceneLoad(benchmark::State& state) {
    Game& g = TheGame();
    for (auto _ : state) {
        state.PauseTiming();
        g.Stop();
        g.Start();
        state.ResumeTiming();
        SceneManager::LoadScene("GameDressUp");
        g.Step();
    }
    state.counters["pictures"] = double(TextureCache::Current().textures);
    state.counters["decoded_MiB"] = double(TextureCache::Current().bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DressUpSceneLoad)->Unit(benchmark::kMillisecond);

// The loading screen up to the dress-up screen replacing it: the longest frame.
void BM_LoadingScreenLongestFrame(benchmark::State& state) {
    Game& g = TheGame();
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g.Stop();
        g.Start();
        state.ResumeTiming();
        SceneManager::LoadScene("Loading");
        for (int i = 0; i < 400 && !g.world->Find("PanelItemGroups"); ++i) {
            auto t0 = std::chrono::steady_clock::now();
            g.Step();
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_LoadingScreenLongestFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

// Tapping an item button on and off, with the outfit's save at the end of the frame.
void BM_ItemToggleWithSave(benchmark::State& state) {
    Game& g = TheGame();
    g.DressUp();
    // The bottoms: an item there can be put on and taken off again.
    SceneNode* group = g.world->Find("BtnItemGroup5");
    if (auto* b = group ? group->GetComponent<Button>() : nullptr)
        b->Press();
    for (int i = 0; i < 30; ++i)
        g.Step();
    SceneNode* node = g.world->Find("BtnItem1");
    auto* button = node ? node->GetComponent<Button>() : nullptr;
    if (!button) {
        state.SkipWithError("no BtnItem1 on the dress-up screen");
        return;
    }
    auto outfit = [] {
        std::string all;
        for (int i = 0, n = PrefsStore::GetInt("alst_EquippedItemsList_cnt"); i < n; ++i)
            all += PrefsStore::GetString("alst_EquippedItemsList_" + std::to_string(i)) + ";";
        return all;
    };
    std::string before = outfit();
    button->Press();
    PrefsStore::CommitFrame();
    if (outfit() == before) {
        state.SkipWithError("BtnItem1 changed nothing");
        return;
    }
    for (auto _ : state) {
        button->Press();
        PrefsStore::CommitFrame();
    }
}
BENCHMARK(BM_ItemToggleWithSave)->Unit(benchmark::kMicrosecond);

// A masked list of 1000 buttons with pictures: what one frame of it costs to draw.
void BM_LongMaskedListFrame(benchmark::State& state) {
    Game& g = TheGame();
    g.Stop();
    g.Start();
    Scene& scene = g.world->ActiveScene();
    SceneNode* canvasNode = scene.CreateNode("Canvas");
    canvasNode->AddComponent<RectTransform>();
    canvasNode->AddComponent<Canvas>();
    SceneNode* view = canvasNode->CreateChild("View");
    auto* vr = view->AddComponent<RectTransform>();
    vr->anchorMin = vr->anchorMax = {0, 0};
    vr->pivot = {0, 0};
    vr->sizeDelta = {200, 700};
    view->AddComponent<RectMask2D>();
    auto icon = Resources::LoadSprite("art/ui/button_yes.svg");
    for (int i = 0; i < 1000; ++i) {
        SceneNode* b = view->CreateChild("Item" + std::to_string(i));
        auto* rt = b->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {0, float(i) * 110};
        rt->sizeDelta = {100, 100};
        auto* img = b->AddComponent<ui::Image>();
        if (icon.Ok())
            img->sprite = icon.value;
    }
    g.render->SetSkipUnchangedFrames(false);
    g.Step();
    for (auto _ : state)
        g.Step();
    Counters(state, g);
    g.render->SetSkipUnchangedFrames(true);
}
BENCHMARK(BM_LongMaskedListFrame)->Unit(benchmark::kMillisecond);

// The item panel filled with a group of 1000 items: the group's button tapped. Each fill starts
// from a fresh screen, so it makes its buttons too; the frame that shows it (untimed) gives the
// draw calls.
void BM_ItemPanelFill1000(benchmark::State& state) {
    Game& g = TheGame();
    size_t buttons = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g.Stop();
        g.Start();
        g.DressUp();
        auto* dressUp = g.world->FindObjectOfType<GameDressUp>();
        SceneNode* groupButton = g.world->Find("BtnItemGroup5");
        SceneNode* firstButton = g.world->Find("BtnItemGroup0");
        auto* press = groupButton ? groupButton->GetComponent<Button>() : nullptr;
        auto* back = firstButton ? firstButton->GetComponent<Button>() : nullptr;
        EquippableItemGroup* group = nullptr;
        if (dressUp && press && back) {
            press->Press(); // which group that button shows
            for (auto* l : g.world->FindObjectsOfType<EquippableItemGroupList>(true))
                for (auto& gr : l->groups)
                    if (gr && gr->items == dressUp->ItemsInSelectedGroup())
                        group = gr.Get();
            back->Press();
            g.Step();
        }
        if (!group || group->items.empty()) {
            state.SkipWithError("no sixth item group on the dress-up screen");
            return;
        }
        std::vector<Ref<EquippableItem>> shipped = group->items;
        while (group->items.size() < 1000)
            group->items.push_back(shipped[group->items.size() % shipped.size()]);
        state.ResumeTiming();
        press->Press();
        state.PauseTiming();
        g.Step();
        buttons = 0;
        for (auto& b : dressUp->ItemButtons())
            buttons += b.Get() != nullptr;
        group->items = shipped;
        state.ResumeTiming();
    }
    Counters(state, g);
    state.counters["item_buttons"] = double(buttons);
}
BENCHMARK(BM_ItemPanelFill1000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
