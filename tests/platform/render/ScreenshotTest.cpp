/*
 * Checks how screenshots are named, written, reported and cleaned up, from the file helpers up to
 * ScreenshotManager in a running world. The first tests work on real files in a temporary folder,
 * without a renderer. The manager tests follow a picture's whole path: a request waits for a
 * finished frame, its pixels are written off the main thread, and the notices wait in the
 * MainThread queue until it is run. Tests therefore wait for the writes first and run the queue
 * second before they look at the results. The queue and the permissions are global, so they have
 * to be put back between tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's own count (its header does not come with gcc).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/app/Application.h"
#include "platform/app/Permissions.h"
#include "platform/app/Screenshot.h"
#include "platform/app/ScreenshotManager.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageIO.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestKit.h"
#include "platform/render/SdlRenderer.h"
#include "support/TestSupport.h"

using namespace eng;
using namespace eng::test;
namespace fs = std::filesystem;

namespace {

// The process id keeps test runs at the same time apart. The folder is emptied away but not
// created, so a test can tell whether the code under test made it.
std::string TempDir(const std::string& name) {
    auto dir = fs::temp_directory_path() / ("dressup-shots-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir.string();
}

std::time_t LocalTime(int year, int month, int day, int h, int m, int s) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    // A negative value lets mktime work out daylight saving. The time is local, so formatting it
    // as local time gives the same digits in whatever zone the test runs.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(ScreenshotNameTest, ProductNamesBecomeSafeFileNames) {
    // A run of characters that may not stay becomes one underscore, and none is left at either
    // end: "  Dolly  Dress-Up! " loses its outer blanks and the "!". The é is two bytes in UTF-8
    // and still gives a single underscore. A name with nothing left falls back to "Screenshot".
    const std::pair<std::string, std::string> cases[] = {
        {"Dolly Dress Up", "Dolly_Dress_Up"},
        {"  Dolly  Dress-Up! ", "Dolly_Dress-Up"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"../../etc", "etc"},
        {"Poupée Habillage", "Poup_e_Habillage"},
        {"", "Screenshot"},
        {"***", "Screenshot"},
    };
    for (auto& [in, out] : cases)
        EXPECT_EQ(SafeFileName(in), out) << in;
    EXPECT_EQ(ScreenshotBaseName("Dolly Dress Up", LocalTime(2026, 12, 23, 13, 5, 1)),
              "Dolly_Dress_Up_2026-12-23_13-05-01");
}

TEST(ScreenshotNameTest, NamesAreNeverReusedAndFailuresSayWhy) {
    std::string dir = TempDir("names");
    std::string why;
    std::string first = CreateUniquePng(dir + "/made", "Shot", &why);
    EXPECT_EQ(first, dir + "/made/Shot.png") << why;
    EXPECT_EQ(CreateUniquePng(dir + "/made", "Shot"), dir + "/made/Shot-2.png");
    // Leaves Shot-2 and a foreign Shot-3 in place. The next call takes the lowest free name, Shot,
    // and the one after has to pass both and arrive at Shot-4.
    fs::remove(dir + "/made/Shot.png");
    std::ofstream(dir + "/made/Shot-3.png") << "someone else's";
    EXPECT_EQ(CreateUniquePng(dir + "/made", "Shot"), dir + "/made/Shot.png") << "a freed name is free";
    EXPECT_EQ(CreateUniquePng(dir + "/made", "Shot"), dir + "/made/Shot-4.png");
    std::ifstream kept(dir + "/made/Shot-3.png");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "someone else's");

    // A plain file stands where a folder is needed, so no folder can be made below it. The call
    // returns an empty path and the reason names the folder.
    std::ofstream(dir + "/file") << "x";
    EXPECT_EQ(CreateUniquePng(dir + "/file/below", "Shot", &why), "");
    EXPECT_NE(why.find(dir + "/file/below"), std::string::npos) << why;
    fs::remove_all(dir);
}

// Every name in the folder, hidden ones included.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted for comparison. "-" sorts before
    // ".", which puts Shot-2.png ahead of Shot.png.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ScreenshotNameTest, SavedPicturesTakeFreeNamesOnlyOnceWrittenAndLeaveNothingBehindOnFailure) {
    std::string dir = TempDir("unique");
    // Two by two pixels of four channels make 16 bytes. Alpha is 200 too, so reading the file back
    // also shows that partial transparency survives.
    Image picture{2, 2, std::vector<uint8_t>(16, 200)};
    std::string why;
    int number = -1;
    EXPECT_EQ(SaveUniquePng(picture, dir + "/made", "Shot", &why, &number), dir + "/made/Shot.png") << why;
    std::ofstream(dir + "/made/Shot-2.png") << "someone else's";
    EXPECT_EQ(SaveUniquePng(picture, dir + "/made", "Shot"), dir + "/made/Shot-3.png");
    EXPECT_EQ(NamesIn(dir + "/made"), (std::vector<std::string>{"Shot-2.png", "Shot-3.png", "Shot.png"}))
        << "no temporary file stays behind";
    EXPECT_EQ(testsupport::ReadFile(dir + "/made/Shot-2.png"), "someone else's")
        << "a taken name is never replaced";
    EXPECT_EQ(LoadImageFile(dir + "/made/Shot-3.png")->rgba, picture.rgba);

    std::ofstream(dir + "/file") << "x";
    EXPECT_EQ(SaveUniquePng(picture, dir + "/file/below", "Shot", &why, &number), "");
    EXPECT_NE(why.find(dir + "/file/below"), std::string::npos) << why;
    EXPECT_NE(number, 0);
    EXPECT_EQ(SaveUniquePng(Image{}, dir + "/made", "Empty", &why), "")
        << "an empty picture cannot be written";
    EXPECT_NE(why.find("made"), std::string::npos) << why;
    EXPECT_EQ(NamesIn(dir + "/made").size(), 3u) << "a failed write leaves no file, under any name";
    fs::remove_all(dir);
}

// A game killed while writing a picture leaves a hidden temporary; the next start removes the
// game's own, once they are older than a copy writing now could make them, and nothing else.
TEST(ScreenshotNameTest, LeftoversOfAKilledWriteGoAtTheNextStart) {
    std::string dir = TempDir("leftovers");
    fs::create_directories(dir);
    // A dot, the game's file name with its time, ".png." and six characters. It carries no process
    // id, so its age alone decides.
    const std::string ours = ".Dolly_Dress_Up_2026-12-23_13-05-01.png.Ab12Cd";
    // Its writer gone (a process id no process has), and half written under that name.
    const std::string orphan = ".Dolly_Dress_Up_2026-12-23_13-05-03.png.99999999.Ab12Cd.tmp-Xy34Zw";
    const std::string live =
        ".Dolly_Dress_Up_2026-12-23_13-05-04.png." + std::to_string(::getpid()) + ".Ab12Cd";
    for (const std::string& name :
         {ours, orphan, live, std::string(".Dolly_Dress_Up_2026-12-23_13-05-01.png.Ab12C"),
          std::string(".Other_Game_2026-12-23_13-05-01.png.Ab12Cd"),
          std::string("Dolly_Dress_Up_2026-12-23_13-05-01.png")})
        std::ofstream(dir + "/" + name) << "half";
    // A folder whose name fits the pattern: only files may be removed, so it must survive both
    // calls.
    fs::create_directory(dir + "/.Dolly_Dress_Up_2026-12-23_13-05-02.png.Ab12Cd");
    const std::time_t now = std::time(nullptr);
    // The cutoff lies a minute back and every file is new, so none goes for its age. The orphan
    // goes all the same, because the process named in it does not exist.
    EXPECT_EQ(RemoveScreenshotLeftovers(dir, "Dolly Dress Up", now - 60), 1)
        << "only the orphan is left over";
    EXPECT_FALSE(fs::exists(dir + "/" + orphan));
    EXPECT_TRUE(fs::exists(dir + "/" + live));
    // With the cutoff a minute ahead, all files count as old, and the two that fit the pattern go,
    // even the one naming this running process. Four of the seven entries stay: the five-character
    // ending, the other game's file, the finished picture and the folder.
    EXPECT_EQ(RemoveScreenshotLeftovers(dir, "Dolly Dress Up", now + 60), 2);
    EXPECT_FALSE(fs::exists(dir + "/" + ours));
    EXPECT_EQ(NamesIn(dir).size(), 4u);
    fs::remove_all(dir);
}

// A 40x30 frame with a camera whose background is the picture.
class ScreenshotManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterRenderClasses();
        ClassRegistry::Register<ScreenshotManager>();
        // The queue is shared by the whole process; a notice left by an earlier test must not run
        // in this one.
        MainThread::Clear();
        folder = TempDir("manager");
        renderer = SdlRenderer::Create(40, 30);
        system = std::make_unique<RenderSystem>(*renderer);
        system->Install(world);
        auto* cam = world.ActiveScene().CreateNode("Camera")->AddComponent<Camera>();
        cam->backgroundColor = {1, 0.5f, 0, 1};
        manager = world.ActiveScene().CreateNode("Shots")->AddComponent<ScreenshotManager>();
        manager->SetPicturesFolder(folder);
        // A fixed clock makes file names predictable and gives all pictures of a test the same
        // second, so they have to be told apart by number.
        manager->SetClock([] { return LocalTime(2026, 12, 23, 13, 5, 1); });
        manager->AddSuccessListener([this](const std::string& p) { saved.push_back(p); });
        manager->AddFailureListener([this](const std::string& r) { failed.push_back(r); });
        manager->AddPermissionFailureListener([this](const std::string& r) { refused.push_back(r); });
    }
    void TearDown() override {
        // The order matters: the writes end first so that no more notices are queued, then the
        // queue is emptied because its tasks report to this fixture, and the folder goes once
        // nothing writes into it. The manager is null when a test has destroyed it.
        if (manager)
            manager->WaitForWrites();
        MainThread::Clear();
        system.reset();
        fs::remove_all(folder);
    }
    // The pictures are written off the main thread; their notices come with a frame.
    void Deliver() {
        // Waiting comes first: a notice is queued only when its write is done, so running the
        // queue earlier could miss it.
        manager->WaitForWrites();
        MainThread::RunPending();
    }

    World world;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<RenderSystem> system;
    // Owned by its node in the world; a test that destroys the node must set this to null for
    // TearDown.
    ScreenshotManager* manager = nullptr;
    std::string folder;
    std::vector<std::string> saved, failed, refused;
};

TEST_F(ScreenshotManagerTest, SavesOnePicturePerSizeOfTheFinishedFrame) {
    // A height of 0 follows from the frame's shape: 20 * 30 / 40 = 15. With both sides given, the
    // picture gets exactly that size.
    manager->sizes = {{40, 30}, {20, 0}, {10, 10}};
    const Vec2 corner[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    system->AddOverlay([&](Renderer& r) { r.DrawQuad(nullptr, {0, 0, 1, 1}, corner, {0, 0, 1, 1}); });
    manager->TakeScreenshot();
    EXPECT_TRUE(saved.empty());
    // TakeScreenshot only asks; the step draws the frame whose pixels are then captured.
    world.Step(1 / 60.f);
    EXPECT_TRUE(saved.empty()) << "the notices arrive on the main thread, later";
    Deliver();
    ASSERT_TRUE(failed.empty()) << failed[0];
    std::string base = folder + "/" + SafeFileName(Application::ProductName()) + "_2026-12-23_13-05-01";
    EXPECT_EQ(saved, (std::vector<std::string>{base + ".png", base + "-2.png", base + "-3.png"}));

    auto full = LoadImageFile(saved[0]);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->rgba, renderer->ReadPixels().rgba) << "the overlay (the UI) is in the picture";
    struct Want {
        int w, h;
    };
    const Want sizes[] = {{40, 30}, {20, 15}, {10, 10}};
    for (size_t i = 0; i < saved.size(); ++i) {
        auto img = LoadImageFile(saved[i]);
        ASSERT_TRUE(img) << saved[i];
        EXPECT_EQ(img->width, sizes[i].w) << saved[i];
        EXPECT_EQ(img->height, sizes[i].h) << saved[i];
        // The middle of the top row, since y counts from the bottom. It is clear of the blue
        // corner at every size and shows the background, where 0.5 becomes 128.
        EXPECT_TRUE(Near(PixelAt(*img, img->width / 2, img->height - 1), {255, 128, 0, 255}, 2));
    }

    manager->sizes.clear();
    manager->TakeScreenshot();
    world.Step(1 / 60.f);
    Deliver();
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[3], base + "-4.png") << "no size given: the frame's own, under a fresh name";
}

TEST_F(ScreenshotManagerTest, EachPictureThatCannotBeSavedIsReportedWithItsReason) {
    std::ofstream(folder + ".blocker") << "x";
    manager->SetPicturesFolder(folder + ".blocker/pictures");
    // Two different failures: the first size cannot be written below a plain file, and the second
    // has no width to make a picture from. Each gets a notice and a logged warning of its own.
    manager->sizes = {{40, 30}, {0, 10}};
    LogCapture log;
    manager->CaptureFrom(*renderer);
    Deliver();
    EXPECT_TRUE(saved.empty());
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_NE(failed[0].find("pictures"), std::string::npos) << failed[0];
    EXPECT_NE(failed[1].find("cannot be made"), std::string::npos) << failed[1];
    EXPECT_EQ(log.Warnings().size(), 2u);
    fs::remove(folder + ".blocker");

    // Without a current render system no frame will come, so the request has to fail with a notice
    // instead of waiting for ever.
    system.reset();
    manager->TakeScreenshot();
    Deliver();
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_EQ(failed[2], "no frame is being drawn");
}

TEST_F(ScreenshotManagerTest, SceneBindingsHearTheOutcomeAndAGoneManagerHearsNothing) {
    int fromScene = 0;
    manager->onExportSuccess.AddListener([&] { ++fromScene; });
    manager->CaptureFrom(*renderer);
    Deliver();
    EXPECT_EQ(fromScene, 1);
    ASSERT_EQ(saved.size(), 1u);

    manager->CaptureFrom(*renderer);
    world.DestroyImmediate(manager->Node()); // waits for its writes as it goes
    // The node took the manager with it, so TearDown must not use the pointer. Running the queue
    // next shows that a notice still waiting for the old manager reaches nobody.
    manager = nullptr;
    MainThread::RunPending();
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_EQ(fromScene, 1);
}

TEST_F(ScreenshotManagerTest, WithoutTheStoragePermissionNothingIsReadOrWritten) {
    int captured = 0;
    manager->onCaptured.AddListener([&] { ++captured; });
    Permissions::Deny(ScreenshotManager::STORAGE_PERMISSION);
    manager->TakeScreenshot();
    world.Step(1 / 60.f);
    Deliver();
    // Permissions are global and TearDown leaves them alone. They are reset before the first
    // ASSERT, which could leave the test early with the permission still denied.
    Permissions::Reset();
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(failed.empty()) << "a refusal is reported as such, not as a plain failure";
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("android.permission.WRITE_EXTERNAL_STORAGE"), std::string::npos);
    EXPECT_EQ(captured, 0);
    // TempDir does not create the folder, so its absence shows that the refused request never got
    // as far as writing.
    EXPECT_FALSE(fs::exists(folder));

    manager->TakeScreenshot();
    world.Step(1 / 60.f);
    EXPECT_EQ(captured, 0) << "the capture is announced at the start of the next frame";
    manager->WaitForWrites();
    MainThread::RunPending();
    EXPECT_EQ(captured, 1);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(manager->LastThumbnail().width, 40)
        << "a picture smaller than a thumbnail is its own thumbnail";
    EXPECT_EQ(manager->LastThumbnail().height, 30);
}

TEST_F(ScreenshotManagerTest, TheThumbnailIsASmallCopyOfTheLastPicture) {
    auto big = SdlRenderer::Create(1024, 512);
    RenderSystem bigSystem(*big);
    // The 1024x512 frame is twice as wide as high, so its thumbnail has the full side in width and
    // half of it in height.
    manager->sizes = {{1024, 0}};
    bigSystem.RenderFrame(world);
    manager->CaptureFrom(*big);
    Deliver();
    ASSERT_EQ(saved.size(), 1u);
    const Image& thumb = manager->LastThumbnail();
    EXPECT_EQ(thumb.width, ScreenshotManager::THUMBNAIL_SIDE);
    EXPECT_EQ(thumb.height, ScreenshotManager::THUMBNAIL_SIDE / 2);
    EXPECT_TRUE(Near(PixelAt(thumb, 10, 10), {255, 128, 0, 255}, 2));
}

// Bytes the process has allocated and not freed.
size_t AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer replaces malloc, so glibc's own counters would miss these allocations.
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
    struct mallinfo2 m = mallinfo2();
    // Large blocks are usually mapped on their own and counted apart from the heap, so a frame's
    // pixels could be missed without the second term.
    return m.uordblks + m.hblkhd;
#else
    // No count on other platforms: the comparison becomes 0 < 1 MB and the test checks only that
    // the picture is saved.
    return 0;
#endif
}

TEST_F(ScreenshotManagerTest, TheFramesPixelsAreLetGoOnceItsPicturesAreWritten) {
    // A whole screen of pixels (here 4 MB) must not stay held until the next picture.
    auto big = SdlRenderer::Create(1024, 1024);
    RenderSystem bigSystem(*big);
    manager->sizes = {{64, 0}};
    bigSystem.RenderFrame(world);
    // Taken after the frame is drawn, so that the renderer's own memory is part of the starting
    // point.
    const size_t before = AllocatedBytes();
    manager->CaptureFrom(*big);
    // Runs the queue as a game would, about a millisecond apart, and gives up after 10,000 rounds
    // so that a lost notice fails the test instead of hanging it.
    for (int i = 0; i < 10000 && saved.empty() && failed.empty(); ++i) {
        MainThread::RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(saved.size(), 1u);
    // Allows 1 MB of growth: the 64x64 picture needs 16 KB, while the frame's 1024 * 1024 * 4
    // bytes, if still held, would go well past it.
    EXPECT_LT(AllocatedBytes(), before + (size_t(1) << 20));
}

TEST_F(ScreenshotManagerTest, AutomationScreenshotIsTheLastFrame) {
    world.Step(1 / 60.f);
    std::string why;
    // SaveScreenshot writes to the path it is given and makes no folder, as the failing call into
    // "missing" below shows. It also writes before it returns, so there is nothing to deliver.
    fs::create_directories(folder);
    ASSERT_TRUE(SaveScreenshot(*renderer, folder + "/shot.png", &why)) << why;
    EXPECT_EQ(LoadImageFile(folder + "/shot.png")->rgba, renderer->ReadPixels().rgba);
    EXPECT_FALSE(SaveScreenshot(*renderer, folder + "/missing/shot.png", &why));
}

} // namespace
