// A frame that redraws only what changed must equal the same frame drawn whole, pixel for
// pixel. The shipped dress-up screen with its ads runs in-process (so that every frame can be
// drawn both ways) through the changes a player makes: the banner coming up, a scroll of the
// item panel, an item toggled, the camera gliding to another group, the album opening.
#include <gtest/gtest.h>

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

using namespace eng;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";

class PartialRedrawE2ETest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::EnableTerminal(false);
        RegisterEngineClasses();
        RegisterGameClasses();
        Resources::SetContentFolder(CONTENT);
        Localization::SetContentFolder(CONTENT);
        Animator::SetContentFolder(CONTENT);
        AudioSystem::SetContentFolder(CONTENT);
        PrefsStore::OpenInMemory();
        Localization::Init("en");
        Screen::SetSize(1280, 720);
        Time::UseManualClock(true);
        Time::Reset();
        std::string error;
        DisplayOptions d;
        d.headless = true;
        display = Display::Open(d, error);
        ASSERT_TRUE(display) << error;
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
    }

    // One frame as the game draws it, then the same frame drawn whole: they must match.
    void CheckedFrame(const std::string& what) {
        ads->BeforeFrame();
        world->Step(1 / 60.f);
        if (!render->LastFrame().drawn)
            return;
        bool partial = render->LastFrame().regions > 0;
        partialFrames += partial;
        Image drawn = display->GetRenderer().ReadPixels();
        render->SetPartialRedraw(false);
        render->Invalidate();
        render->RenderFrame(*world);
        render->SetPartialRedraw(true);
        Image whole = display->GetRenderer().ReadPixels();
        ASSERT_EQ(drawn.rgba.size(), whole.rgba.size());
        if (std::memcmp(drawn.rgba.data(), whole.rgba.data(), drawn.rgba.size()) == 0)
            return;
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < drawn.rgba.size(); i += 4)
            if (std::memcmp(&drawn.rgba[i], &whole.rgba[i], 4) != 0)
                first = differ++ ? first : i / 4;
        ADD_FAILURE() << what << ": " << differ << " pixels differ from a whole redraw"
                      << (partial ? " (drawn in parts)" : "") << ", the first at x " << first % 1280 << ", y "
                      << first / 1280 << " from the top";
        mismatched = true;
    }
    void Press(const std::string& node) {
        SceneNode* n = world->Find(node);
        auto* b = n ? n->GetComponent<Button>() : nullptr;
        ASSERT_NE(b, nullptr) << node;
        b->Press();
    }

    std::unique_ptr<Display> display;
    std::unique_ptr<World> world;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<HouseAdScreen> ads;
    int partialFrames = 0;
    bool mismatched = false;
};

TEST_F(PartialRedrawE2ETest, EveryFrameEqualsAWholeRedraw) {
    struct Change {
        std::string what;
        std::function<void(int frame)> step; // called before each of `frames` frames
        int frames;
        bool inParts; // some of its frames redraw only parts (a glide moves everything)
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
    };
    for (const Change& c : changes) {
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

} // namespace
