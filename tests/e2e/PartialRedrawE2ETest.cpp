// A frame that redraws only what changed must equal the same frame drawn whole, pixel for
// pixel. The shipped dress-up screen with its ads runs in-process (so that every frame can be
// drawn both ways) through the changes a player makes: the banner coming up, a scroll of the
// item panel, an item toggled, the camera gliding to another group, the album opening.
// Headless in software, and in a real window on GL (on a virtual X display of the test's own),
// where what the window shows is read back from the X server too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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
#include "platform/render/TextureLoader.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiRenderer.h"
#include "support/TestSupport.h"
#include "support/XServer.h"

#include <SDL.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

using namespace eng;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
constexpr int W = 1280, H = 720;

enum class Path { SoftwareHeadless, GlWindow };

// Sets an environment variable for the object's lifetime.
class EnvSet {
  public:
    EnvSet(const char* name, const char* value) : name(name) {
        if (const char* v = std::getenv(name))
            saved = v, had = true;
        setenv(name, value, 1);
    }
    ~EnvSet() { had ? (void)setenv(name, saved.c_str(), 1) : (void)unsetenv(name); }
    EnvSet(const EnvSet&) = delete;

  private:
    const char* name;
    std::string saved;
    bool had = false;
};

class PartialRedrawE2ETest : public ::testing::TestWithParam<Path> {
  protected:
    void SetUp() override {
        if (GetParam() == Path::GlWindow) {
            x = std::make_unique<testsupport::XServer>(W, H);
            if (!x->Ok())
                GTEST_SKIP() << x->Why();
            env.push_back(std::make_unique<EnvSet>("SDL_VIDEODRIVER", "x11"));
            env.push_back(std::make_unique<EnvSet>("SDL_RENDER_DRIVER", "opengl"));
#ifdef __SANITIZE_ADDRESS__
            // The X and GL libraries keep a few allocations to the end, and are unloaded before
            // the leak check could name them. Not checked here; the same frames in software are.
            __lsan_disable();
            leakCheckPaused = true;
#endif
        }
        Log::EnableTerminal(false);
        RegisterEngineClasses();
        RegisterGameClasses();
        Resources::SetContentFolder(CONTENT);
        Localization::SetContentFolder(CONTENT);
        Animator::SetContentFolder(CONTENT);
        AudioSystem::SetContentFolder(CONTENT);
        PrefsStore::OpenInMemory();
        Localization::Init("en");
        Screen::SetSize(W, H);
        Time::UseManualClock(true);
        Time::Reset();
        std::string error;
        DisplayOptions d;
        d.width = W, d.height = H;
        d.headless = GetParam() == Path::SoftwareHeadless;
        display = Display::Open(d, error);
        ASSERT_TRUE(display) << error;
        if (!d.headless) {
            // The path under test: frames drawn straight into the window, shown a part at a time.
            ASSERT_TRUE(display->GetRenderer().IsAccelerated());
            ASSERT_TRUE(display->GetRenderer().StraightToWindow());
            display->PumpEvents();
        }
        Resources::SetTextureLoader(TextureLoader::ForResources());
        AudioSystem::Init();
        world = std::make_unique<World>();
        render = std::make_unique<RenderSystem>(display->GetRenderer());
        render->Install(*world);
        UiRenderer::Install(*render);
        SceneManager::InstallFrameHook(*world);
        HouseAdCatalog catalog = HouseAdCatalog::Load(CONTENT);
        auto service =
            std::make_unique<HouseAdService>(HouseAdSettings{}, int(catalog.creatives.size()), true);
        ads = std::make_unique<HouseAdScreen>(*service, std::move(catalog.creatives));
        AdPlatform::Install(std::move(service));
        ads->Install(*render);
        SceneManager::LoadScene("GameDressUp");
    }
    void TearDown() override {
        ads.reset();
        AdPlatform::Shutdown();
        render.reset();
        SceneManager::CancelAll();
        world.reset();
        Resources::Clear();
        TextureLoader::ClearCache();
        AudioSystem::Shutdown();
        display.reset();
        PrefsStore::Close();
        Time::UseManualClock(false);
        env.clear();
        x.reset();
#ifdef __SANITIZE_ADDRESS__
        if (leakCheckPaused)
            __lsan_enable();
#endif
    }

    // What the window shows, as the X server has it; empty headless, or where the window has
    // another shape than the frame (bars around it).
    Image Shown() {
        Image img;
        int w = 0, h = 0;
        if (!display->IsHeadless())
            SDL_GetWindowSize(display->NativeWindow(), &w, &h);
        const Renderer& r = display->GetRenderer();
        if (w != r.Width() || h != r.Height())
            return img;
        img.rgba = testsupport::WindowPixels(display->NativeWindow(), w, h);
        img.width = img.rgba.empty() ? 0 : w, img.height = img.rgba.empty() ? 0 : h;
        return img;
    }

    // Whether two frames match in colour; if not, one failure saying where.
    bool Same(const Image& a, const Image& b, const std::string& what, bool partial) {
        EXPECT_EQ(a.rgba.size(), b.rgba.size()) << what;
        if (a.rgba.size() != b.rgba.size())
            return false;
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            if (std::memcmp(&a.rgba[i], &b.rgba[i], 3) != 0)
                first = differ++ ? first : i / 4;
        if (differ == 0)
            return true;
        ADD_FAILURE() << what << ": " << differ << " pixels differ" << (partial ? " (drawn in parts)" : "")
                      << ", the first at x " << first % size_t(a.width) << ", y " << first / size_t(a.width)
                      << " from the top";
        return false;
    }

    // One frame as the game draws it, then the same frame drawn whole: they must match, in
    // what the renderer holds and in what the window shows.
    void CheckedFrame(const std::string& what) {
        ads->BeforeFrame();
        world->Step(1 / 60.f);
        // Not drawn, or drawn with stand-ins for sizes still being made (after a resize): the
        // next frame draws those again.
        if (!render->LastFrame().drawn || display->GetRenderer().WantsAnotherFrame())
            return;
        bool partial = render->LastFrame().regions > 0;
        partialFrames += partial;
        Image drawn = display->GetRenderer().ReadPixels();
        Image shown = Shown();
        render->SetPartialRedraw(false);
        render->Invalidate();
        render->RenderFrame(*world);
        render->SetPartialRedraw(true);
        Image whole = display->GetRenderer().ReadPixels();
        bool same = Same(drawn, whole, what + ": the frame against a whole redraw", partial);
        if (same && !shown.rgba.empty())
            same = Same(shown, whole, what + ": the window against a whole redraw", partial);
        mismatched = !same;
    }
    void Press(const std::string& node) {
        SceneNode* n = world->Find(node);
        auto* b = n ? n->GetComponent<Button>() : nullptr;
        ASSERT_NE(b, nullptr) << node;
        b->Press();
    }

    std::unique_ptr<testsupport::XServer> x;
    bool leakCheckPaused = false;
    std::vector<std::unique_ptr<EnvSet>> env;
    std::unique_ptr<Display> display;
    std::unique_ptr<World> world;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<HouseAdScreen> ads;
    int partialFrames = 0;
    bool mismatched = false;
};

TEST_P(PartialRedrawE2ETest, EveryFrameEqualsAWholeRedraw) {
    struct Change {
        std::string what;
        std::function<void(int frame)> step; // called before each of `frames` frames
        int frames;
        bool inParts; // some of its frames redraw only parts (a glide moves everything)
        bool windowOnly = false;
    };
    // A player resizing the window: to another shape the content takes, one with bars around
    // it, and back. The frames after each must show the new size whole.
    Image beforeResize;
    auto resize = [&](int f) {
        const int sizes[][2] = {{1000, 600}, {1800, 600}, {W, H}};
        if (f == 0)
            beforeResize = display->GetRenderer().ReadPixels();
        if (f % 40 == 0 && f / 40 < 3)
            SDL_SetWindowSize(display->NativeWindow(), sizes[f / 40][0], sizes[f / 40][1]);
        display->PumpEvents();
        if (f % 40 == 20 && f / 40 != 1)
            Press("BtnItem2"); // drawn in parts at the new size; the second press takes it off again
        if (f == 119) {
            // Back at the first size, the window shows pictures, not blank white shapes where
            // they were: about as much of it white as before the resizes.
            Image now = Shown();
            ASSERT_EQ(now.rgba.size(), beforeResize.rgba.size());
            auto white = [](const Image& img) {
                size_t n = 0;
                for (size_t i = 0; i < img.rgba.size(); i += 4)
                    n += img.rgba[i] >= 250 && img.rgba[i + 1] >= 250 && img.rgba[i + 2] >= 250;
                return double(n) / double(W * H);
            };
            EXPECT_LT(white(now), white(beforeResize) + 0.1) << "of the window white, against before";
        }
    };
    ScrollRect* scroll = nullptr;
    const std::vector<Change> changes = {
        // Start-up: the screen settles, the ad service starts and the banner comes up.
        {"banner coming up", [](int) {}, 150, false},
        {"item panel scrolled",
         [&](int f) {
             if (!scroll) {
                 SceneNode* pane = world->Find("ScrollPaneItems");
                 scroll = pane ? pane->GetComponent<ScrollRect>() : nullptr;
                 ASSERT_NE(scroll, nullptr);
             }
             scroll->StopMovement();
             scroll->SetVerticalNormalizedPosition(float(f % 20) / 20.f);
         },
         30, true},
        {"item toggled", [&](int f) { f == 0 ? Press("BtnItem1") : void(); }, 40, true},
        {"camera glide to another group", [&](int f) { f == 0 ? Press("BtnItemGroup3") : void(); }, 90,
         false},
        {"album opened", [&](int f) { f == 0 ? Press("BtnAlbum") : void(); }, 90, true},
        {"album closed", [&](int f) { f == 0 ? Press("Canvas/PopupAlbum/Panel/BtnClose") : void(); }, 60,
         false},
        {"window resized", resize, 120, true, true},
    };
    for (const Change& c : changes) {
        if (c.windowOnly && display->IsHeadless())
            continue;
        int before = partialFrames;
        for (int f = 0; f < c.frames && !mismatched; ++f) {
            c.step(f);
            CheckedFrame(c.what + ", frame " + std::to_string(f));
        }
        ASSERT_FALSE(mismatched) << c.what;
        if (c.inParts) {
            EXPECT_GT(partialFrames, before)
                << c.what << ": no frame was drawn in parts, so nothing was compared";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, PartialRedrawE2ETest,
                         ::testing::Values(Path::SoftwareHeadless, Path::GlWindow),
                         [](const ::testing::TestParamInfo<Path>& p) {
                             return p.param == Path::GlWindow ? "GlWindow" : "SoftwareHeadless";
                         });

} // namespace
