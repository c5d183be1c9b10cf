// A worn item recoloured on the shipped dress-up screen at 1280x720, headless, as the game
// shows it (its group open, the camera framed on it): the item's layers take the painted
// picture and the next frame draws it, which
// makes the painted picture at the size shown (twice for a pattern). And memory over 200
// recolours of the same item, with the releases the game does: the pictures' bytes and the
// process's resident memory before and after.
#include <benchmark/benchmark.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameClasses.h"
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
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SvgPaint.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TextureLoader.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRenderer.h"

using namespace eng;

namespace {

constexpr float STEP = 1.f / 60.f;

// The shipped art marks its recolourable regions; a picture that marks none yet is marked
// here as the art marks them (its most common fill is its main region), in a folder the
// item's pictures are then read from. Returns how many pictures that took.
int MarkUnmarkedPictures(const std::vector<std::string>& pictures, const std::filesystem::path& folder) {
    int marked = 0;
    for (auto& picture : pictures) {
        std::ifstream in(Resources::FullPath(picture), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!SvgPaintRegions(text).empty())
            continue;
        std::map<std::string, int> fills;
        for (size_t at = 0; (at = text.find(" fill=\"#", at)) != std::string::npos; at += 8)
            ++fills[text.substr(at, 16)];
        auto most = std::max_element(fills.begin(), fills.end(),
                                     [](auto& a, auto& b) { return a.second < b.second; });
        if (most == fills.end())
            continue;
        std::string marked_text;
        for (size_t at = 0;;) {
            size_t next = text.find(most->first, at);
            marked_text += text.substr(at, next == std::string::npos ? std::string::npos : next - at);
            if (next == std::string::npos)
                break;
            marked_text += most->first + " class=\"paint-main\"";
            at = next + most->first.size();
        }
        std::filesystem::path out = folder / picture;
        std::filesystem::create_directories(out.parent_path());
        std::ofstream(out, std::ios::binary) << marked_text;
        ++marked;
    }
    return marked;
}

// The game's services, set up as the binary does, headless, on the dress-up screen.
struct Game {
    std::unique_ptr<Display> display;
    std::unique_ptr<World> world;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<HouseAdScreen> ads;
    std::filesystem::path data;

    Game() {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 128 * 1024); // as the game sets it
#endif
        Log::EnableTerminal(false);
        RegisterEngineClasses();
        RegisterGameClasses();
        std::string content = DRESSUP_SOURCE_DIR "/content";
        Resources::SetContentFolder(content);
        Localization::SetContentFolder(content);
        Animator::SetContentFolder(content);
        AudioSystem::SetContentFolder(content);
        data =
            std::filesystem::temp_directory_path() / "dressup-bench-paint"; // one folder, reused by every run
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
        d.width = 1280;
        d.height = 720;
        display = Display::Open(d, error);
        Resources::SetTextureLoader(TextureLoader::ForResources());
        AudioSystem::Init();
        world = std::make_unique<World>();
        render = std::make_unique<RenderSystem>(display->GetRenderer());
        render->Install(*world);
        UiRenderer::Install(*render);
        HouseAdCatalog catalog = HouseAdCatalog::Load(content);
        auto service =
            std::make_unique<HouseAdService>(HouseAdSettings{}, int(catalog.creatives.size()), true);
        ads = std::make_unique<HouseAdScreen>(*service, std::move(catalog.creatives));
        AdPlatform::Install(std::move(service));
        ads->Install(*render);
        SceneManager::InstallFrameHook(*world);
        world->AddFrameHook(FramePhase::EndOfFrame, [] { PrefsStore::CommitFrame(); });
        SceneManager::LoadScene("GameDressUp");
        for (int i = 0; i < 150; ++i)
            Step(); // the camera's glide and the panels settle, the banner shows
    }
    void Step() {
        ads->BeforeFrame();
        world->Step(STEP);
    }
    void OpenGroup(const std::string& button) {
        SceneNode* node = world->Find(button);
        if (auto* b = node ? node->GetComponent<Button>() : nullptr)
            b->Press();
        for (int i = 0; i < 120; ++i)
            Step(); // the camera's glide to the group's framing
    }
    // The layers on show whose picture is one of the worn item's.
    std::vector<std::pair<SpriteRenderer*, SpriteRef>> LayersShowing(const std::string& picture) {
        std::vector<std::pair<SpriteRenderer*, SpriteRef>> out;
        for (auto* r : world->FindObjectsOfType<SpriteRenderer>())
            if (r->sprite && r->sprite->path.find(picture) != std::string::npos)
                out.push_back({r, r->sprite});
        return out;
    }
    // The item's pictures, marked where the shipped ones are not yet; `marked` says how many.
    void UseMarkedPictures(const std::vector<std::pair<SpriteRenderer*, SpriteRef>>& layers, int& marked) {
        std::vector<std::string> pictures;
        for (auto& [renderer, own] : layers)
            pictures.push_back(own->path);
        std::filesystem::path folder = data / "content";
        marked = MarkUnmarkedPictures(pictures, folder);
        if (marked == 0)
            return;
        for (auto& p : pictures)
            if (!std::filesystem::exists(folder / p)) {
                std::filesystem::create_directories((folder / p).parent_path());
                std::filesystem::copy_file(Resources::FullPath(p), folder / p);
            }
        Resources::SetContentFolder(folder.string());
    }
    void UseShippedPictures() {
        Resources::SetContentFolder(DRESSUP_SOURCE_DIR "/content");
        std::error_code ec;
        std::filesystem::remove_all(data / "content", ec);
    }
};

// Never torn down: the engine's own tables go first at exit.
Game& TheGame() {
    static Game* game = new Game;
    return *game;
}

// A new colour each time (a paint never made before), with or without a pattern.
Paint NthPaint(int n, const std::string& pattern) {
    char text[64];
    unsigned u = unsigned(n);
    std::snprintf(text, sizeof text, "main=#%02x%02x%02x", (u * 37) % 256, (u * 11 + 128) % 256,
                  (u * 101) % 256);
    Paint p;
    std::string why;
    if (!Paint::Parse(std::string(text) + (pattern.empty() ? "" : "/" + pattern + "=#ffffff"), p, why))
        std::abort(); // the benchmark's own mistake
    return p;
}

long RssKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

const char* PICTURES[] = {"art/dolls/doll1/top1.svg", "art/dolls/doll1/hair1_"};
// The group each is in: its panel open, the camera framed on it, as when a child picks a colour.
const char* GROUPS[] = {"BtnItemGroup4", "BtnItemGroup3"};
const char* PATTERNS[] = {"", "dots", "stars"};

// The frame after a tap on a colour: the worn item's layers painted, then one frame.
void BM_RecolouredItemFirstFrame(benchmark::State& state) {
    Game& g = TheGame();
    auto layers = g.LayersShowing(PICTURES[state.range(0)]);
    if (layers.empty()) {
        state.SkipWithError("the item is not worn on the dress-up screen");
        return;
    }
    g.OpenGroup(GROUPS[state.range(0)]);
    int marked = 0;
    g.UseMarkedPictures(layers, marked);
    std::string pattern = PATTERNS[state.range(1)];
    int n = int(state.range(1)) * 100000;
    double longest = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Paint paint = NthPaint(++n, pattern);
        for (auto& [renderer, own] : layers)
            renderer->SetSprite(Resources::PaintSprite(own, paint).value);
        g.Step();
        longest = std::max(
            longest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (!g.render->LastFrame().drawn)
            state.SkipWithError("the recolour drew no frame");
    }
    state.counters["longest_ms"] = longest;
    state.counters["layers"] = double(layers.size());
    state.counters["marked_here"] = marked;
    for (auto& [renderer, own] : layers)
        renderer->SetSprite(own);
    g.Step();
    g.UseShippedPictures();
}
BENCHMARK(BM_RecolouredItemFirstFrame)
    ->ArgNames({"item", "pattern"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// 200 recolours of the worn top, each drawn, with a release of unused pictures after each
// change as the game asks for one: the pictures' bytes and resident memory before and after.
void BM_MemoryOver200Recolours(benchmark::State& state) {
    Game& g = TheGame();
    auto layers = g.LayersShowing(PICTURES[0]);
    if (layers.empty()) {
        state.SkipWithError("the item is not worn on the dress-up screen");
        return;
    }
    int marked = 0;
    g.UseMarkedPictures(layers, marked);
    state.counters["marked_here"] = marked;
    int n = 500000;
    auto recolour = [&](int times) {
        for (int i = 0; i < times; ++i) {
            Paint paint = NthPaint(++n, i % 3 == 0 ? "" : PATTERNS[1 + i % 2]);
            for (auto& [renderer, own] : layers)
                renderer->SetSprite(Resources::PaintSprite(own, paint).value);
            Resources::UnloadUnusedAssetsAsync();
            g.Step();
        }
    };
    for (auto _ : state) {
        recolour(20); // the first few settle the heap
        TextureCache::Stats before = TextureCache::Current();
        size_t madeBefore = TextureCache::MadeBytes();
        long rssBefore = RssKb();
        recolour(200);
        TextureCache::Stats after = TextureCache::Current();
        state.counters["pictures_before"] = double(before.textures);
        state.counters["pictures_after"] = double(after.textures);
        state.counters["picture_KiB_before"] = double(madeBefore) / 1024.0;
        state.counters["picture_KiB_after"] = double(TextureCache::MadeBytes()) / 1024.0;
        state.counters["rss_MiB_before"] = double(rssBefore) / 1024.0;
        state.counters["rss_MiB_after"] = double(RssKb()) / 1024.0;
        state.counters["rss_growth_KiB"] = double(RssKb() - rssBefore);
    }
    for (auto& [renderer, own] : layers)
        renderer->SetSprite(own);
    g.Step();
    g.UseShippedPictures();
}
BENCHMARK(BM_MemoryOver200Recolours)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
