/*
 * Presses a camera button and follows the tap through capture, file write, notice and popup,
 * against a small real renderer and a temporary pictures folder. The manager takes the picture
 * while the frame after the press is drawn, and the success or failure notice reaches the popup
 * one frame later, so the tests step frames before they look. The fixture's listeners, the flash
 * and the popup all hang on the one manager. The clock, permissions, language, ads and main-thread
 * queue are shared by the whole process, which is why setup and teardown reset them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/AdsClasses.h"
#include "ads/BannerAds.h"
#include "ads/InterstitialAds.h"
#include "framework/GameIdentity.h"
#include "platform/app/Application.h"
#include "platform/app/Localization.h"
#include "platform/app/Permissions.h"
#include "platform/app/ScreenshotManager.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageIO.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiClasses.h"
#include "screenshot/CameraFlash.h"
#include "screenshot/ScreenPopupLocalize.h"
#include "screenshot/ScreenshotButton.h"
#include "screenshot/ScreenshotClasses.h"
#include "support/TestSupport.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// The real content folder, two levels above the fixtures, so that the popup's texts are looked up
// in the game's own translations.
const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
const char* PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";

// The camera button, the manager, the popup with its text and thumbnail, and the
// flash, over a 40x30 frame of plain orange.
class ScreenshotPopupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Application::SetIdentity(GameIdentity()); // the pictures carry the game's name
        RegisterRenderClasses();
        RegisterUiClasses();
        RegisterAdsClasses();
        RegisterScreenshotClasses();
        ClassRegistry::Register<ScreenshotManager>();
        // Notices and refusals left by an earlier test would otherwise reach this one's
        // components.
        MainThread::Clear();
        Permissions::Reset();
        // Time now moves by the steps a test asks for, so one call can jump 31 seconds and the
        // flash's length does not depend on the machine.
        Time::UseManualClock(true);
        Time::Reset();
        ResetAdsForTests();
        Localization::SetContentFolder(CONTENT);
        Localization::SetLanguage("en");

        renderer = SdlRenderer::Create(40, 30);
        render = std::make_unique<RenderSystem>(*renderer);
        render->Install(world);
        // Full red, half green and no blue: the pixel checks below rely on these three differing
        // channels.
        scene.CreateNode("Camera")->AddComponent<Camera>()->backgroundColor = {1, 0.5f, 0, 1};

        SceneNode* shots = scene.CreateNode("Screenshots");
        manager = shots->AddComponent<ScreenshotManager>();
        manager->SetPicturesFolder(folder.Path() + "/Pictures");
        manager->AddSuccessListener([this](const std::string& p) { saved.push_back(p); });
        flash = shots->AddComponent<CameraFlash>();
        // The flash image has its own node, so hiding it leaves the manager and the flash
        // component on the other node running.
        SceneNode* flashNode = scene.CreateNode("Flash");
        flash->flash = flashNode->AddComponent<ui::Image>();
        // Started by the capture and not by the press, since a flash begun at the press would be
        // drawn into the picture.
        manager->onCaptured.AddListener([this] { flash->Play(); });

        popupNode = scene.CreateNode("PopupScreenshot");
        SceneNode* textNode = scene.CreateNode("Text");
        textNode->SetParent(popupNode, false);
        text = textNode->AddComponent<Text>();
        SceneNode* thumbNode = scene.CreateNode("Thumbnail");
        thumbNode->SetParent(popupNode, false);
        thumb = thumbNode->AddComponent<ui::Image>();
        // Hidden from the start, so finding it active later proves that a notice opened it.
        popupNode->SetActive(false);
        // The component sits on the manager's node and not on the popup it shows: there it stays
        // active and hears notices while the popup is hidden.
        popup = shots->AddComponent<ScreenPopupLocalize>();
        popup->popupScreenshot = popupNode;
        popup->thumbnail = thumb;

        SceneNode* cameraButton = scene.CreateNode("BtnCamera");
        // Nothing here links the button, the ScreenshotButton and the manager; the
        // ScreenshotButton has to find the other two itself.
        button = cameraButton->AddComponent<Button>();
        cameraButton->AddComponent<ScreenshotButton>();
        Frame();
    }
    // The order matters: writes are waited for first, then the notices they queued are dropped,
    // because those would call listeners that belong to a fixture about to go. The render system
    // goes while the world and renderer it refers to still exist.
    void TearDown() override {
        manager->WaitForWrites();
        MainThread::Clear();
        Permissions::Reset();
        render.reset();
        Localization::Reset();
        Time::UseManualClock(false);
    }
    // Waiting before the step makes the number of frames exact; a slow disk could otherwise push a
    // notice into some later frame.
    void Frame(float dt = 1 / 60.f) {
        manager->WaitForWrites(); // the pictures' notices come with the next frame
        world.Step(dt);
    }
    // A tap, then the frames until its pictures are reported.
    void Tap() {
        // The first frame takes the picture, the second waits for its file and delivers the
        // notice.
        button->Press();
        Frame();
        Frame();
    }
    std::vector<std::string> Pictures() const {
        std::vector<std::string> names;
        // With the error code a folder that was never made gives an empty list instead of an
        // exception. The order of the names is unspecified, so the tests look at their number
        // only.
        std::error_code ec;
        for (auto& e : fs::directory_iterator(folder.Path() + "/Pictures", ec))
            names.push_back(e.path().filename().string());
        return names;
    }
    // The message names the folder the picture is in.
    std::string Saved() const {
        return Localization::Get("ScreenSuccessed") + "'" +
               fs::path(folder.Path() + "/Pictures").lexically_normal().string() + "'";
    }

    // Members are destroyed from the last to the first, so the folder outlives the manager that
    // writes to it, and the world outlives the render system. The plain pointers below own
    // nothing: the scene holds their nodes.
    testsupport::TempDir folder;
    World world;
    Scene& scene = world.CreateScene("Test");
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<RenderSystem> render;
    ScreenshotManager* manager = nullptr;
    CameraFlash* flash = nullptr;
    ScreenPopupLocalize* popup = nullptr;
    SceneNode* popupNode = nullptr;
    Text* text = nullptr;
    ui::Image* thumb = nullptr;
    Button* button = nullptr;
    std::vector<std::string> saved;
};

TEST_F(ScreenshotPopupTest, TheFirstTapAsksForThePermissionAndTheNextOneSavesWithAThumbnail) {
    EXPECT_EQ(ScreenPopupLocalize::instance.Get(), popup);
    Permissions::Deny(PERMISSION);
    LogCapture log;
    Tap();
    EXPECT_TRUE(Pictures().empty());
    EXPECT_FALSE(popupNode->IsActiveSelf()) << "the request only: no picture, no popup";
    EXPECT_EQ(log.Texts(LogLevel::Info).back(), std::string("Permission ") + PERMISSION + " refused");

    Permissions::Reset(); // the player grants it in the system's settings
    button->Press();
    Frame();
    EXPECT_FALSE(flash->IsPlaying()) << "the frame being drawn is the picture";
    Frame();
    EXPECT_TRUE(flash->IsPlaying()) << "the flash starts once the picture is taken";
    EXPECT_TRUE(flash->flash->Node()->IsActiveSelf());
    ASSERT_EQ(Pictures().size(), 1u);
    auto picture = LoadImageFile(saved.at(0));
    ASSERT_TRUE(picture);
    // Row 15, column 20 of a 40 pixel wide picture with 4 bytes each: (15 * 40 + 20) * 4 = 2480,
    // the middle pixel's red byte.
    const uint8_t* middle = &picture->rgba[size_t((15 * 40 + 20) * 4)];
    // Red is full in the background already, so it only shows that the stage was drawn; blue is 0
    // there and would rise if something bright lay over it.
    EXPECT_EQ(middle[0], 255);
    EXPECT_LT(middle[2], 10) << "the flash is not in the picture";

    EXPECT_TRUE(popupNode->IsActiveSelf());
    EXPECT_EQ(text->text, Saved());
    EXPECT_EQ(fs::path(saved.at(0)).parent_path().lexically_normal(),
              fs::path(folder.Path() + "/Pictures").lexically_normal());
    // The term is the lookup key, so this holds in whatever language the text is shown.
    EXPECT_EQ(popup->ShownTerm(), "ScreenSuccessed");
    ASSERT_TRUE(thumb->Node()->IsActiveSelf());
    ASSERT_TRUE(thumb->sprite && thumb->sprite->texture);
    EXPECT_EQ(thumb->sprite->texture->width, 40);

    // Thirty frames of a sixtieth make half a second, longer than the flash lasts.
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FALSE(flash->IsPlaying());
    EXPECT_FALSE(flash->flash->Node()->IsActiveSelf()) << "the flash is gone after a moment";
}

TEST_F(ScreenshotPopupTest, AStagePhotoLeavesTheUiAndTheAdsOutAndTheScreenStaysWhole) {
    // Everything over the stage (the UI, the banner) is drawn as overlays: here a green one.
    int overlay = render->AddOverlay([](Renderer& r) {
        // The quad covers the whole 40x30 target, so the middle pixel is sure to be under it.
        const Vec2 quad[4] = {{0, 0}, {40, 0}, {40, 30}, {0, 30}};
        r.DrawQuad(nullptr, {0, 0, 1, 1}, quad, {0, 1, 0, 1});
    });
    manager->stageOnly = true;
    std::vector<Image> captured;
    // The listener gets a reference, so the frame is copied to be compared once the file has been
    // written.
    manager->AddCaptureListener([&](const Image& frame) { captured.push_back(frame); });
    Tap();
    ASSERT_EQ(saved.size(), 1u);
    auto picture = LoadImageFile(saved[0]);
    ASSERT_TRUE(picture);
    const uint8_t* middle = &picture->rgba[size_t((15 * 40 + 20) * 4)];
    EXPECT_EQ(middle[0], 255) << "the stage's orange";
    // Half green is about 128 and the overlay's is 255, so a limit of 140 tells them apart with
    // room for rounding.
    EXPECT_LT(middle[1], 140) << "the overlay is in the photo";
    ASSERT_EQ(captured.size(), 1u) << "the listeners see the frame once, before it is written";
    // Equal byte for byte, which also shows that the file format loses nothing.
    EXPECT_EQ(captured[0].rgba, picture->rgba);
    Image shown = renderer->ReadPixels();
    EXPECT_EQ(shown.rgba[size_t((15 * 40 + 20) * 4) + 1], 255) << "the screen itself lost its overlay";
    render->RemoveOverlay(overlay);
}

// Another platform keeps its pictures elsewhere (a browser's downloads) and says so its own way.
TEST_F(ScreenshotPopupTest, AnInstalledSinkKeepsThePictureAndNamesThePlace) {
    struct Downloads : PictureSink {
        std::vector<std::string> names;
        Kept Keep(const Image& picture, const std::string& base) override {
            names.push_back(base + " " + std::to_string(picture.width));
            return {"downloads/" + base + ".png", "", 0};
        }
        std::string PlaceOf(const std::string&) const override { return "Downloads"; }
    };
    // The test keeps its own share of the sink, so the names can still be read after it is
    // uninstalled.
    auto sink = std::make_shared<Downloads>();
    manager->SetPicturesFolder("");
    PictureSink::Install(sink);
    Tap();
    // Uninstalled before the first assertion, since a failing ASSERT leaves the test at once and
    // the sink would stay for the tests after it.
    PictureSink::Install(nullptr);
    ASSERT_EQ(sink->names.size(), 1u);
    // The name takes the first 14 characters; what follows, such as the width that Keep appends,
    // is left open.
    EXPECT_EQ(sink->names[0].substr(0, 14), "Dolly_Dress_Up");
    EXPECT_TRUE(Pictures().empty()) << "nothing written to the folder";
    EXPECT_EQ(text->text, Localization::Get("ScreenSuccessed") + "'Downloads'");
}

TEST(FolderPictureSinkTest, ThePlaceIsTheFilesFolderWithTheHomeFolderShort) {
    const char* home = std::getenv("HOME");
    // Copied before setenv, which may invalidate the text getenv returned. Afterwards the pointer
    // only tells whether the variable was set at all.
    std::string saved = home ? home : "";
    ::setenv("HOME", "/home/anna", 1);
    FolderPictureSink sink("/somewhere");
    EXPECT_EQ(sink.PlaceOf("/home/anna/Pictures/Dolly.png"), "~/Pictures");
    // This folder begins with the same letters as the home folder but is a different one, so the
    // home folder must match as a whole path component.
    EXPECT_EQ(sink.PlaceOf("/home/annabel/Pictures/Dolly.png"), "/home/annabel/Pictures");
    EXPECT_EQ(sink.PlaceOf("/tmp/x/../shots/Dolly.png"), "/tmp/shots");
    EXPECT_EQ(sink.PlaceOf("Dolly.png"), "/somewhere") << "no folder in the path: the sink's own";
    if (home)
        ::setenv("HOME", saved.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST_F(ScreenshotPopupTest, TwoSizesGiveTwoNoticesAndTheLastOneShows) {
    // The second size gives no height, yet it must still produce a picture 20 pixels wide.
    manager->sizes = {{40, 30}, {20, 0}};
    int notices = 0;
    manager->AddSuccessListener([&](const std::string&) { ++notices; });
    Tap();
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(Pictures().size(), 2u);
    EXPECT_EQ(text->text, Saved());
    EXPECT_EQ(thumb->sprite->texture->width, 20) << "the thumbnail of the last picture";
}

TEST_F(ScreenshotPopupTest, ListenersAreRegisteredOnceHoweverOftenThePopupIsEnabled) {
    // The popup is already enabled here, so the count includes its listeners, and the two direct
    // calls below must add none.
    size_t before = manager->ListenerCount();
    popup->OnEnable();
    popup->OnEnable();
    EXPECT_EQ(manager->ListenerCount(), before);
    popup->SetEnabled(false);
    // The popup takes away exactly its own three; the fixture's listener stays.
    EXPECT_EQ(manager->ListenerCount(), before - 3);
    Tap();
    EXPECT_FALSE(popupNode->IsActiveSelf()) << "a disabled popup hears nothing";
    popup->SetEnabled(true);
    EXPECT_EQ(manager->ListenerCount(), before);
}

TEST_F(ScreenshotPopupTest, FailuresShowTheFailureTextWithoutAThumbnail) {
    // A success first, so that the thumbnail is visible and the failure has something to hide.
    Tap();
    ASSERT_TRUE(thumb->Node()->IsActiveSelf());

    // The pictures folder cannot be made: a file is in its way.
    std::ofstream(folder.File("blocked")) << "x";
    // A folder can't be made beneath a regular file whoever runs the test, root included, whereas
    // permission bits would not stop root.
    manager->SetPicturesFolder(folder.File("blocked") + "/Pictures");
    LogCapture log;
    Tap();
    EXPECT_EQ(text->text, Localization::Get("ScreenFailed"));
    EXPECT_EQ(popup->ShownTerm(), "ScreenFailed");
    EXPECT_FALSE(thumb->Node()->IsActiveSelf());
    ASSERT_EQ(log.Warnings().size(), 1u) << log.Warnings()[1];
    EXPECT_NE(log.Warnings()[0].find(folder.File("blocked") + "/Pictures"), std::string::npos)
        << "the log names the path: " << log.Warnings()[0];

    // A save refused for lack of the permission: the same text, and the banner is back.
    log.Clear();
    manager->SetPicturesFolder(folder.Path() + "/Pictures");
    // The text already holds the failure message from the first half; without clearing it the
    // check below would pass even if no new notice came.
    text->text.clear();
    Permissions::Deny(PERMISSION);
    // The count runs on for the whole process, so only its growth is compared.
    const int bannerShows = BannerAds::ShowRequests();
    // Called on the manager itself, because a tap without the permission only asks for it and
    // never gets as far as a failed save. One frame is enough, as there is no file to wait for.
    manager->Capture();
    Frame();
    EXPECT_EQ(text->text, Localization::Get("ScreenFailed"));
    EXPECT_EQ(BannerAds::ShowRequests(), bannerShows + 1);
}

TEST_F(ScreenshotPopupTest, ClosingHidesThePopupAndMayShowAnInterstitial) {
    Tap();
    ASSERT_TRUE(popupNode->IsActiveSelf());
    // One long step takes the clock beyond the pause that must lie between two interstitials.
    Frame(31.0f);
    popup->CloseScreenshotStatusPopup();
    EXPECT_FALSE(popupNode->IsActiveSelf());
    EXPECT_FLOAT_EQ(InterstitialAds::TimestampLastInterstitialShown(), Time::time()) << "past the pause";
    // The second tap moves the clock by two frames, about 0.03 seconds, so closing again must
    // leave this time unchanged.
    float shown = Time::time();
    Tap();
    popup->CloseScreenshotStatusPopup();
    EXPECT_FLOAT_EQ(InterstitialAds::TimestampLastInterstitialShown(), shown) << "within the pause";
}

TEST(ScreenshotButtonTest, WithoutAManagerTheButtonDoesNothing) {
    RegisterUiClasses();
    RegisterScreenshotClasses();
    Permissions::Reset();
    // A refused request writes a line to the log, so with the permission denied an empty log
    // proves that nobody asked.
    Permissions::Deny(PERMISSION);
    World world;
    SceneNode* node = world.ActiveScene().CreateNode("BtnCamera");
    auto* button = node->AddComponent<Button>();
    node->AddComponent<ScreenshotButton>();
    world.Step(1 / 60.f);
    LogCapture log;
    button->Press();
    EXPECT_TRUE(log.Entries().empty()) << "not even the permission is asked for";
    Permissions::Reset();
}

} // namespace
