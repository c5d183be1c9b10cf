/*
 * Gives UI tests a recording renderer, a fixture with a fixed screen and clock, and helpers that
 * build nodes and feed pointer input frame by frame. A test builds its tree with MakeCanvas, Box
 * and Paint, then either draws it into a FakeRenderer or adds an event system and uses Tap and
 * Drag. Time, Input and Screen are shared by the whole process, so SetUp puts them in a known
 * state before each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiClasses.h"

namespace uitest {

using namespace eng;

// Records what is drawn instead of drawing it.
class FakeRenderer : public Renderer {
  public:
    struct Draw {
        // Borrowed, not owned: it is valid only while the texture lives.
        const Texture* texture;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        Rect clip; // zero size: none
    };
    std::vector<Draw> draws;
    std::vector<eng::Image> textures; // every CreateTexture, in order

    int Width() const override { return Screen::width(); }
    int Height() const override { return Screen::height(); }
    void Resize(int, int) override {}
    // Only the draws are dropped; the textures and the last clip carry over from frame to frame.
    void BeginFrame(Color) override { draws.clear(); }
    void DrawTriangles(const Texture* texture, const std::vector<Vertex>& v,
                       const std::vector<int>& i) override {
        // The clip is stored by value with the draw, so a later SetClip leaves earlier records as
        // they were.
        draws.push_back({texture, v, i, clip});
    }
    void SetClip(const Rect& r) override { clip = r; }
    void EndFrame() override {}
    eng::Image ReadPixels() override { return {}; }
    std::shared_ptr<Texture> CreateTexture(const eng::Image& image) override {
        textures.push_back(image);
        // Only the size is filled in; a test that wants the pixels reads them from textures.
        auto t = std::make_shared<Texture>();
        t->width = image.width;
        t->height = image.height;
        return t;
    }

  private:
    Rect clip;
};

// A world with an 800 x 600 screen, the manual clock and an empty scene; helpers
// make canvases and boxes placed by their bottom-left corner in the parent.
class UiTest : public ::testing::Test {
  public:
    void SetUp() override {
        RegisterUiClasses();
        Time::Reset();
        Time::UseManualClock(true);
        Input::Reset();
        Screen::SetSize(800, 600);
        // Owned by the world; this pointer only borrows it.
        scene = &world.CreateScene("UI");
    }
    void TearDown() override {
        Input::Reset();
        Time::UseManualClock(false);
    }

    SceneNode* MakeCanvas(const std::string& name, int sortingOrder = 0, float scale = 1,
                          bool raycaster = true) {
        SceneNode* n = scene->CreateNode(name);
        n->AddComponent<RectTransform>();
        auto* c = n->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        auto* s = n->AddComponent<CanvasScaler>();
        s->scaleFactor = scale;
        if (raycaster)
            n->AddComponent<GraphicRaycaster>();
        return n;
    }
    static SceneNode* Box(SceneNode* parent, const std::string& name, Rect r) {
        SceneNode* n = parent->CreateChild(name);
        auto* rt = n->AddComponent<RectTransform>();
        // With both anchors on one point sizeDelta is the size itself, and with a zero pivot
        // anchoredPosition is the bottom-left corner. A box at {50, 50} in a parent at {100, 100}
        // starts at {150, 150}.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return n;
    }
    static ui::Image* Paint(SceneNode* n, Color c = Color::White()) {
        auto* img = n->AddComponent<ui::Image>();
        img->color = c;
        return img;
    }
    EventSystem* AddEventSystem() { return scene->CreateNode("EventSystem")->AddComponent<EventSystem>(); }

    // One frame of input: fed before the step, cleared after, as the frame loop does.
    void Step(float dt = 1 / 60.f) {
        world.Step(dt);
        Input::EndFrame();
    }
    void Tap(Vec2 p) {
        // Press and release get a frame each, so the event system sees them as separate changes.
        Input::MousePress(p);
        Step();
        Input::MouseRelease(p);
        Step();
    }
    // Press at `from`, move in `steps` frames to `to`, release there.
    void Drag(Vec2 from, Vec2 to, int steps = 5) {
        Input::MousePress(from);
        Step();
        for (int i = 1; i <= steps; ++i) {
            // Even steps that end exactly on the target: 0 to 100 in five steps gives 20, 40, 60,
            // 80, 100. The whole drag takes steps + 2 frames.
            Input::MouseMove(from + (to - from) * (float(i) / float(steps)));
            Step();
        }
        Input::MouseRelease(to);
        Step();
    }

    World world;
    Scene* scene = nullptr;
};

inline void ExpectRectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

} // namespace uitest
