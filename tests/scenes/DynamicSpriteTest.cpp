/*
 * Tests sprites that load by a path string when their component starts, and the delayed release of
 * their textures once the nodes are gone. A typical test builds nodes, steps the World so the
 * components start, then compares the renderer's sprite, the captured log or the TextureCache
 * figures with a value read earlier. The release tests follow one path: a destroyed picture raises
 * a request, a periodic check serves it, and the release count grows by one. Resources, Time and
 * DynamicUnloader are reached through static calls, so the fixture sets them up and resets them
 * around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TextureLoader.h"
#include "platform/scene/Resources.h"
#include "scenes/DynamicScreenPosition.h"
#include "scenes/DynamicSprite.h"
#include "scenes/DynamicUnloader.h"
#include "scenes/PathSetting.h"
#include "scenes/ScenesClasses.h"

using namespace eng;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/scenes/content";
// Time step of 60 frames a second; the half second between unload checks is about 30 of these.
constexpr float FRAME = 1 / 60.f;

class DynamicSpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterScenesClasses();
        // Read before the next line replaces it, or TearDown would put the test folder back
        // instead of the earlier one.
        previousFolder = Resources::ContentFolder();
        Resources::SetContentFolder(CONTENT);
        // Made at once at their own size, so their bytes count from the load on.
        Resources::SetTextureLoader(TextureLoader::ForResources(1.f));
        // Emptied once the loader is in place, so no picture cached by an earlier test stands in
        // for a fresh load.
        Resources::Clear();
        DynamicUnloader::ResetForTests();
        // With the manual clock, time moves by what Step is given, so the checks fall on
        // predictable frames.
        Time::UseManualClock(true);
        Time::Reset();
    }
    void TearDown() override {
        DynamicUnloader::ResetForTests();
        Resources::Clear();
        Resources::SetTextureLoader({});
        Resources::SetContentFolder(previousFolder);
        Time::UseManualClock(false);
    }

    // A node showing a picture by path, its renderer on a child as in the backgrounds.
    static SceneNode* Picture(World& world, const std::string& name, const std::string& path) {
        SceneNode* node = world.ActiveScene().CreateNode(name);
        node->CreateChild("Layer")->AddComponent<SpriteRenderer>();
        // Setting the path after AddComponent is early enough, because the picture loads in the
        // first Step and not here.
        node->AddComponent<DynamicSprite>()->texturePath = path;
        return node;
    }
    // Has to search the children, as Picture puts the renderer on "Layer" and not on the node
    // itself.
    static SpriteRenderer* RendererOf(SceneNode* node) {
        return node->GetComponentInChildren<SpriteRenderer>();
    }

    std::string previousFolder;
};

// Endings go wherever they stand in the string, but the folder goes once, with all that precedes
// it: "Old/Assets/Resources/x.png/Assets/Resources/y.png" loses "Old/Assets/Resources/" and both
// ".png", and keeps the second folder. In "a.pn.pngg" taking out the inner ".png" joins "a.pn" and
// "g" into "a.png", which is not looked at again.
TEST_F(DynamicSpriteTest, ResourcePathDropsTheFolderAndEveryPngAndJpgEnding) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Assets/Resources/Pictures/p1.png", "Pictures/p1"},
        {"Assets/Resources/a.jpg.png", "a"},
        {"Assets/Resources/photo.jpg", "photo"},
        {"Assets/Resources/Pictures/p2.svg", "Pictures/p2.svg"},
        {"Old/Assets/Resources/x.png/Assets/Resources/y.png", "x/Assets/Resources/y"},
        {"Assets/Resources/a.png.png", "a"},
        {"Assets/Resources/a.pn.pngg", "a.png"}, // one pass: what a removal joins stays
        {"Pictures/p1.png", "Pictures/p1"},      // no folder: only the endings go
        {"", ""},
    };
    for (auto& c : cases) {
        // The call rewrites its argument in place, so it gets a copy and c.in stays whole for the
        // failure message.
        std::string path = c.in;
        PathSetting::MakeImageResourcePath(path);
        EXPECT_EQ(path, c.out) << c.in;
    }
}

// Each renderer starts out showing the placeholder, which tells three outcomes apart: replaced,
// kept, or cleared to null. An empty path keeps it silently, a path that leads to nothing keeps it
// with a warning, and a path outside Assets/Resources/ clears it with a warning.
TEST_F(DynamicSpriteTest, StartLoadsThePictureByPathOrKeepsWhatTheRendererHad) {
    SpriteRef placeholder = Resources::LoadSprite("resources/Pictures/p1.png").value;
    ASSERT_TRUE(placeholder);
    struct Case {
        std::string texturePath;
        std::string shown;   // sprite path after start; "placeholder" or "" for none
        std::string warning; // part of the one warning, or empty for none
    } cases[] = {
        {"Assets/Resources/Pictures/p3.jpg", "resources/Pictures/p3.jpg", ""},
        {"Assets/Resources/Pictures/p2.svg", "resources/Pictures/p2.svg", ""},
        {"Assets/Resources/Pictures/p2.png", "resources/Pictures/p2.svg", ""}, // any picture of that name
        {"Assets/Resources/Big", "resources/Big/bg1.svg", ""},                 // a folder: its first picture
        {"", "placeholder", ""},
        {"Assets/Resources/Pictures/missing.png", "placeholder",
         "DynamicSprite on Holder: nothing found at resource path 'Pictures/missing'"},
        {"Assets/Resources/../../outside.png", "placeholder",
         "nothing found at resource path '../../outside'"},
        {"Pictures/p1.png", "",
         "DynamicSprite on Holder: texturePath 'Pictures/p1.png' is not under Assets/Resources/"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.texturePath);
        LogCapture log;
        World world;
        SceneNode* node = world.ActiveScene().CreateNode("Holder");
        // Inactive while it is put together, so the placeholder and the path are both in place
        // before the component can start.
        node->SetActive(false);
        auto* renderer = node->AddComponent<SpriteRenderer>();
        renderer->SetSprite(placeholder);
        node->AddComponent<DynamicSprite>()->texturePath = c.texturePath;
        node->SetActive(true);
        world.Step(FRAME);
        // The second frame shows that the work is done once: a warning repeated each frame would
        // make two.
        world.Step(FRAME);
        if (c.shown == "placeholder")
            EXPECT_EQ(renderer->GetSprite(), placeholder);
        else if (c.shown.empty())
            EXPECT_EQ(renderer->GetSprite(), nullptr);
        else if (renderer->GetSprite())
            EXPECT_EQ(renderer->GetSprite()->path, c.shown);
        else
            ADD_FAILURE() << "nothing shown";
        auto warnings = log.Warnings();
        if (c.warning.empty()) {
            EXPECT_THAT(warnings, ::testing::IsEmpty());
        } else {
            // Stops the test here if the list is empty, before warnings[0] is read.
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_THAT(warnings[0], HasSubstr(c.warning));
        }
    }
}

// The path is a good one, so a count of zero means the missing renderer kept the picture from
// loading, not a failed lookup.
TEST_F(DynamicSpriteTest, WithoutARendererNothingHappens) {
    LogCapture log;
    World world;
    world.ActiveScene().CreateNode("Bare")->AddComponent<DynamicSprite>()->texturePath =
        "Assets/Resources/Pictures/p1.png";
    world.Step(FRAME);
    EXPECT_EQ(Resources::CachedSpriteCount(), 0u);
    EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(DynamicSpriteTest, ThreeDestroyedInOneFrameGiveOneReleaseAtTheNextCheckAndTheirTexturesLeave) {
    World world;
    world.ActiveScene().CreateNode("Unloader")->AddComponent<DynamicUnloader>();
    SceneNode* bgs[3];
    for (int i = 0; i < 3; ++i)
        bgs[i] = Picture(world, "Bg" + std::to_string(i + 1),
                         "Assets/Resources/Big/bg" + std::to_string(i + 1) + ".svg");
    // Taken after the nodes are made but before a frame runs, so the differences below hold just
    // what the starts load.
    auto base = TextureCache::Current();
    world.Step(FRAME); // starts: all three loaded
    auto loaded = TextureCache::Current();
    EXPECT_EQ(loaded.textures, base.textures + 3);
    // Comes to 320,000 bytes a picture and 960,000 for the three.
    EXPECT_EQ(loaded.bytes, base.bytes + 3u * 400 * 200 * 4);

    // The unloader checked at its first frame past half a second; then the three go at once.
    for (int f = 0; Time::time() < 0.6f; ++f) {
        // About 36 frames are enough to reach 0.6 s; the cap turns a stuck clock into a failure
        // instead of an endless loop.
        ASSERT_LT(f, 600) << "the game clock stood still for 600 frames";
        world.Step(FRAME);
    }
    // Read after the first check has passed, so only releases caused by the destroys are counted.
    size_t releasesBefore = Resources::ReleaseCount();
    bgs[0]->SetActive(false); // as a doll hides what it takes off before destroying it
    for (auto* bg : bgs)
        world.Destroy(bg);
    world.Step(FRAME); // the destroys take effect at the end of this frame
    EXPECT_TRUE(DynamicUnloader::NeedsUnload());
    EXPECT_EQ(TextureCache::Current().textures, base.textures + 3)
        << "nothing is released before the next check";

    // The clock stands a little past 0.6 s here, so the check after 1.0 s is some 24 frames away
    // and 60 leave ample room.
    int frames = 0;
    while (Resources::ReleaseCount() == releasesBefore && frames++ < 60)
        world.Step(FRAME);
    // Checks come at the first frames past 0.5 s and then past 1.0 s.
    EXPECT_GT(Time::time(), 1.0f);
    EXPECT_LT(Time::time(), 1.0f + 3 * FRAME);
    EXPECT_EQ(Resources::ReleaseCount(), releasesBefore + 1);
    EXPECT_FALSE(DynamicUnloader::NeedsUnload());
    auto released = TextureCache::Current();
    EXPECT_EQ(released.textures, base.textures);
    EXPECT_EQ(released.bytes, base.bytes);
    // The sprites leave the cache with their textures, so the later use has to load its picture
    // anew.
    EXPECT_EQ(Resources::CachedSpriteCount(), 0u);

    // Nothing more to do: no further release, however long it runs.
    for (int i = 0; i < 120; ++i)
        world.Step(FRAME);
    EXPECT_EQ(Resources::ReleaseCount(), releasesBefore + 1);

    // A later use loads the picture again.
    SceneNode* again = Picture(world, "Again", "Assets/Resources/Big/bg2.svg");
    world.Step(FRAME);
    ASSERT_TRUE(RendererOf(again)->GetSprite());
    EXPECT_EQ(TextureCache::Current().textures, base.textures + 1);
}

TEST_F(DynamicSpriteTest, ADisabledRendererKeepsItsPictureAndAsksForNoRelease) {
    World world;
    SceneNode* bg = Picture(world, "Bg", "Assets/Resources/Big/bg1.svg");
    world.Step(FRAME);
    SpriteRenderer* renderer = RendererOf(bg);
    // This copy keeps the sprite alive after its node, so its holders can be counted; a third one
    // would mean the destroyed picture still held on.
    SpriteRef shown = renderer->GetSprite();
    renderer->SetEnabled(false);
    world.Destroy(bg);
    world.Step(FRAME);
    EXPECT_FALSE(DynamicUnloader::NeedsUnload());
    EXPECT_EQ(shown.use_count(), 2) << "only this test and the cache hold it";
}

// Registration does not pass on: the first unloader keeps it through a scene change, and
// destroying that one leaves null, not the duplicate. Its node must survive ReplaceScenes, as the
// pointer is used afterwards.
TEST_F(DynamicSpriteTest, TheFirstUnloaderStaysRegisteredAcrossSceneChanges) {
    World world;
    auto* first = world.ActiveScene().CreateNode("Unloader")->AddComponent<DynamicUnloader>();
    world.Step(FRAME);
    ASSERT_EQ(DynamicUnloader::Registered(), first);

    auto next = std::make_unique<Scene>("Next");
    next->CreateNode("Unloader")->AddComponent<DynamicUnloader>();
    world.ReplaceScenes(std::move(next));
    world.Step(FRAME);
    EXPECT_EQ(DynamicUnloader::Registered(), first) << "the new scene's unloader is not registered";

    // The duplicate still checks: a request is served although it is the only one
    // left once the first is gone.
    world.DestroyImmediate(first->Node());
    EXPECT_EQ(DynamicUnloader::Registered(), nullptr);
    // Raised by hand, since no picture is destroyed in this test.
    DynamicUnloader::ConfirmNeedUnload();
    size_t before = Resources::ReleaseCount();
    // Forty frames last about 0.67 s, longer than the half second between checks, so one falls due
    // wherever in its interval the duplicate stands.
    for (int i = 0; i < 40; ++i)
        world.Step(FRAME);
    EXPECT_EQ(Resources::ReleaseCount(), before + 1);
    EXPECT_FALSE(DynamicUnloader::NeedsUnload());
}

TEST_F(DynamicSpriteTest, ScreenPositionLogsTheScreenSizeEveryFrame) {
    LogCapture log;
    World world;
    world.ActiveScene().CreateNode("Diag")->AddComponent<DynamicScreenPosition>();
    Screen::SetSize(1080, 1920);
    world.Step(FRAME);
    world.Step(FRAME);
    // No frame follows this change, so it must leave no line in the log: the size is written by a
    // frame, not by a resize.
    Screen::SetSize(1280, 720);
    EXPECT_THAT(log.Texts(LogLevel::Info), ElementsAre("1080 1920", "1080 1920"));
}

} // namespace
