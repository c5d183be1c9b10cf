// The album's pictures through the game binary on the shipped content: the look asked about before
// it is deleted sits in the white disc of the question panel, not half over its edge; a look saved
// while the surprise's burst still shows is pictured without it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/ImageCompare.h"
#include "platform/render/ImageIO.h"
#include "support/PhotoStudio.h"
#include "support/TestSupport.h"
#include "support/TreeDump.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
// The white disc of ui/question_panel.svg (800 x 600): centre (400, 230) from the top left, radius 130.
constexpr float ART_W = 800, ART_H = 600, DISC_X = 400, DISC_Y = 230, DISC_R = 130;

bool RoundClipped(const json& node) {
    for (auto& c : node["components"])
        if (c["type"] == "Image")
            return c["fields"].value("roundClip", false);
    return false;
}

TEST(AlbumLayoutE2ETest, TheLookToDeleteSitsInsideTheDiscOfTheQuestionOnEveryScreenShape) {
    for (const char* size : {"1280 720", "1024 768", "1440 720"}) {
        SCOPED_TRACE(size);
        TempDir data, out;
        std::string script =
            std::string("size ") + size +
            "\nwait scene GameDressUp\nclick BtnSaveLook\nseconds 1\nclick BtnAlbum\nseconds 1\n"
            "click Canvas/PopupAlbum/Panel/ScrollPaneLooks/PanelLooks/BtnLook0/Bin\nseconds 1\n"
            "dump tree " +
            out.File("tree.json") + "\n";
        auto run = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"}, script);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        json tree = json::parse(ReadFile(out.File("tree.json")));
        const json* popup = FindInTree(tree, "PopupDeleteLook");
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE((*popup)["activeInHierarchy"].get<bool>()) << "the bin asks first";
        const json* panel = FindBelow(*popup, "Panel");
        const json* look = FindBelow(*popup, "ImgLook");
        ASSERT_TRUE(panel && look);
        const json& p = (*panel)["screenRect"];
        const json& l = (*look)["screenRect"];
        float scale = p[2].get<float>() / ART_W;
        float cx = p[0].get<float>() + DISC_X * scale;
        float cy = p[1].get<float>() + (ART_H - DISC_Y) * scale;
        float r = DISC_R * scale;
        float lx = l[0].get<float>() + l[2].get<float>() / 2, ly = l[1].get<float>() + l[3].get<float>() / 2;
        EXPECT_NEAR(lx, cx, 2) << "centred on the disc";
        EXPECT_NEAR(ly, cy, 2) << "centred on the disc";
        float halfW = l[2].get<float>() / 2, halfH = l[3].get<float>() / 2;
        // A round-clipped picture shows the ellipse inside its box; any other shows its corners.
        float reach = RoundClipped(*look) ? std::max(halfW, halfH) : std::hypot(halfW, halfH);
        EXPECT_LE(reach, r) << "the picture stays inside the disc";
    }
}

TEST(AlbumLayoutE2ETest, ALookSavedRightAfterASurpriseIsPicturedWithoutItsBurst) {
    TempDir data;
    // The same outfit saved twice: while the burst shows (the doll's hop of joy over), and once it
    // is over.
    std::string script =
        "size 1280 720\nwait scene GameDressUp\nclick BtnSurprise\nframes 30\nclick BtnSaveLook\nseconds 2\n"
        "click BtnSaveLook\nseconds 1\n";
    auto run =
        RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-", "--ads", "never"}, script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto during = eng::LoadImageFile(data.File("looks/look-1.png"));
    auto after = eng::LoadImageFile(data.File("looks/look-2.png"));
    ASSERT_TRUE(during && after);
    auto same = eng::CompareImages(*during, *after, {16, 0.01});
    EXPECT_TRUE(same.matches) << same.message;
}

// Paints a screen rectangle ([x, y, w, h] from the bottom left) black in a picture cut from the
// screen's part `area` and scaled to fill the picture's size, as a look's picture is made.
void Blank(eng::Image& picture, const json& area, const json& rect, int screenHeight) {
    float ax = area[0], ay = area[1], aw = area[2], ah = area[3];
    float s = std::max(picture.width / aw, picture.height / ah);
    float ox = (aw * s - picture.width) / 2, oy = (ah * s - picture.height) / 2;
    float top = screenHeight - rect[1].get<float>() - rect[3].get<float>();
    float areaTop = screenHeight - ay - ah;
    int x0 = int(std::floor((rect[0].get<float>() - ax) * s - ox)) - 2;
    int y0 = int(std::floor((top - areaTop) * s - oy)) - 2;
    int x1 = int(std::ceil((rect[0].get<float>() + rect[2].get<float>() - ax) * s - ox)) + 2;
    int y1 = int(std::ceil((top + rect[3].get<float>() - areaTop) * s - oy)) + 2;
    for (int y = std::max(0, y0); y < std::min(picture.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(picture.width, x1); ++x)
            for (int c = 0; c < 3; ++c)
                picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4 + size_t(c)] = 0;
}

// A saved look is pictured from the stage alone, as the camera's photo is: cut from the photo
// taken in the studio (which hides the marker under the dressed doll, so its place is left out),
// it is the same picture: the camera button and the grown-ups' gear over the stage are no part of
// it. The photo itself goes into the album whole, in its own shape.
TEST(AlbumLayoutE2ETest, ALookIsPicturedWithoutTheButtonsOverTheStageAndAPhotoWhole) {
    TempDir data, out, pictures;
    ::setenv("XDG_PICTURES_DIR", pictures.Path().c_str(), 1);
    std::string script =
        "size 1280 720\nwait scene GameDressUp\nseconds 1\nclick BtnSaveLook\nseconds 2\ndump tree " +
        out.File("tree.json") + "\n" + TAKE_PHOTO;
    auto run =
        RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-", "--ads", "never"}, script);
    ::unsetenv("XDG_PICTURES_DIR");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto names = pictures.Names("Dolly_Dress_Up_");
    ASSERT_EQ(names.size(), 1u);
    auto photo = eng::LoadImageFile(pictures.File(names[0]));
    auto look = eng::LoadImageFile(data.File("looks/look-1.png"));
    auto photoInAlbum = eng::LoadImageFile(data.File("looks/look-2.png"));
    ASSERT_TRUE(photo && look && photoInAlbum);

    json tree = json::parse(ReadFile(out.File("tree.json")));
    const json* area = FindInTree(tree, "StageArea");
    const json* marker = FindInTree(tree, "DollMarker");
    ASSERT_TRUE(area && marker && area->contains("screenRect") && marker->contains("screenRect"));
    const json& r = (*area)["screenRect"];
    eng::Image cut = eng::CropImage(*photo, int(r[0].get<float>()),
                                    photo->height - int(r[1].get<float>()) - int(r[3].get<float>()),
                                    int(r[2].get<float>()), int(r[3].get<float>()));
    eng::Image expected = eng::ResizeToFill(cut, look->width, look->height);
    eng::Image saved = *look;
    Blank(expected, r, (*marker)["screenRect"], photo->height);
    Blank(saved, r, (*marker)["screenRect"], photo->height);
    auto same = eng::CompareImages(saved, expected, {16, 0.0});
    EXPECT_TRUE(same.matches) << same.message;

    EXPECT_EQ(photoInAlbum->height, 180);
    EXPECT_EQ(photoInAlbum->width, 320) << "the photo's own shape, uncut";
    auto whole = eng::CompareImages(
        *photoInAlbum, eng::ResizeImage(*photo, photoInAlbum->width, photoInAlbum->height), {16, 0.0});
    EXPECT_TRUE(whole.matches) << whole.message;
}

} // namespace
