#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/TouchScreen.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiClasses.h"

using namespace eng;

namespace {

// The casts drop fractions, so a difference of less than a pixel can go unnoticed in the expected
// lines.
std::string Xy(Vec3 v) {
    return std::to_string(int(v.x)) + "," + std::to_string(int(v.y));
}

// Writes every event it hears as one line.
class Listener : public Behaviour {
    ENG_CLASS(Listener)
  public:
    std::vector<std::string> heard;
    // Optional hook, run after the "up" line is recorded and still inside the touch-up event, so a
    // test can change the scene before the tap is decided.
    std::function<void()> onUp;
    void Listen(TouchScreen& ts) {
        ts.OnTouchDownEvent.Subscribe(this, &Listener::Down);
        ts.OnDragEvent.Subscribe(this, &Listener::Drag);
        ts.OnTouchUpEvent.Subscribe(this, &Listener::Up);
        ts.OnTapEvent.Subscribe(this, &Listener::Tap);
        ts.OnCanceledTapEvent.Subscribe(this, &Listener::Cancel);
    }
    void Down(Vec3 p) { heard.push_back("down " + Xy(p)); }
    void Drag(Vec3 d, Vec3 p) { heard.push_back("drag " + Xy(d) + " " + Xy(p)); }
    void Up(Vec3 p) {
        heard.push_back("up " + Xy(p));
        if (onUp)
            onUp();
    }
    void Tap(Vec3 p) { heard.push_back("tap " + Xy(p)); }
    void Cancel() { heard.push_back("cancel"); }
};

// Stands for the dress-up screen: a game screen on the camera node that links its touch input.
class ScreenStandIn : public Game {
    ENG_CLASS(ScreenStandIn)
  public:
    // The requirement and the AutoLink mark are what the last test relies on: it never assigns
    // touchScreen itself, and it expects an error when the node has no TouchScreen.
    static void Describe(ClassBuilder<ScreenStandIn>& c) {
        c.base<Game>();
        c.requireComponents<Camera, TouchScreen>();
        c.privateField("touchScreen", &ScreenStandIn::touchScreen).mark<AutoLink>();
    }
    Ref<TouchScreen> touchScreen;
    bool linkedBeforeOnAwake = false;

  protected:
    // Notes whether the link was already there, since a screen may want to use its touch input
    // this early.
    void OnAwake() override { linkedBeforeOnAwake = bool(touchScreen); }
};

// One thing fed to the input between frames.
struct Op {
    // Picks which Input call Run makes. `finger` and `phase` matter for Finger only; the mouse
    // kinds use just the position.
    enum Kind { Finger, Press, Move, Release } kind;
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 pos;
};
Op F(int finger, TouchPhase phase, float x, float y) {
    return {Op::Finger, finger, phase, {x, y}};
}
Op Press(float x, float y) {
    return {Op::Press, 0, {}, {x, y}};
}
Op MoveTo(float x, float y) {
    return {Op::Move, 0, {}, {x, y}};
}
Op Release(float x, float y) {
    return {Op::Release, 0, {}, {x, y}};
}
using Frame = std::vector<Op>;
constexpr auto Began = TouchPhase::Began, Moved = TouchPhase::Moved, Ended = TouchPhase::Ended,
               Canceled = TouchPhase::Canceled;

// Anchors and pivot all sit at (0,0), so `at` is the corner with the smallest coordinates and
// `size` extends from it: {350, 250} with {100, 100} covers 350 to 450 across and 250 to 350 up.
SceneNode* AddImage(SceneNode* canvas, const std::string& name, Vec2 at, Vec2 size) {
    SceneNode* n = canvas->CreateChild(name);
    auto* rt = n->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    n->AddComponent<ui::Image>();
    return n;
}

// A camera node with the touch input and a listener; a canvas with a button at
// (0,0)-(100,100) canvas units and a hidden popup at (350,250)-(450,350).
class TouchScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterUiClasses();
        ClassRegistry::Register<Listener>();
        ClassRegistry::Register<ScreenStandIn>();
        Input::Reset();
        Screen::SetSize(1280, 720);
    }
    void TearDown() override {
        world.reset();
        Input::Reset();
    }

    // A new world for each build; the old one goes first, as only one is current at a time.
    // With `overlay`, a second canvas with its own hit tester holds an image at (600,400)-(700,500).
    void Build(float canvasScale = 1, int eventSystems = 1, bool overlay = false) {
        // Assigning the new world directly would construct it before the old one is destroyed,
        // hence the separate reset.
        world.reset();
        world = std::make_unique<World>();
        auto scene = std::make_unique<Scene>("Test");
        for (int i = 0; i < eventSystems; ++i)
            scene->CreateNode("EventSystem")->AddComponent<EventSystem>();
        SceneNode* canvasNode = scene->CreateNode("Canvas");
        auto* canvas = canvasNode->AddComponent<Canvas>();
        canvasNode->AddComponent<CanvasScaler>()->scaleFactor = canvasScale;
        canvasNode->AddComponent<GraphicRaycaster>();
        AddImage(canvasNode, "Button", {0, 0}, {100, 100});
        popup = AddImage(canvasNode, "Popup", {350, 250}, {100, 100});
        // The popup covers 400,300, where many cases tap, so it must stay hidden unless a test
        // wants it in the way.
        popup->SetActive(false);
        if (overlay) {
            SceneNode* second = scene->CreateNode("Overlay");
            second->AddComponent<Canvas>();
            second->AddComponent<CanvasScaler>()->scaleFactor = canvasScale;
            second->AddComponent<GraphicRaycaster>();
            AddImage(second, "Badge", {600, 400}, {100, 100});
        }
        SceneNode* camera = scene->CreateNode("Camera");
        touch = camera->AddComponent<TouchScreen>();
        // Must be set before the scene joins the world: a missing canvas is already reported at
        // that point, before any frame is stepped.
        touch->rootUICanvas = canvas;
        listener = camera->AddComponent<Listener>();
        world->AddScene(std::move(scene));
        listener->Listen(*touch);
    }
    // All Ops of a frame are fed before its single step, and an empty frame steps with no new
    // input. Calls can follow one another on the same world; `heard` keeps growing across them.
    void Run(const std::vector<Frame>& frames) {
        for (auto& frame : frames) {
            for (auto& op : frame) {
                switch (op.kind) {
                case Op::Finger:
                    Input::TouchEvent(op.finger, op.phase, op.pos);
                    break;
                case Op::Press:
                    Input::MousePress(op.pos);
                    break;
                case Op::Move:
                    Input::MouseMove(op.pos);
                    break;
                case Op::Release:
                    Input::MouseRelease(op.pos);
                    break;
                }
            }
            world->Step(1 / 60.f);
            Input::EndFrame();
        }
    }

    // Owns the scene, so the three pointers below are valid only until the next reset.
    std::unique_ptr<World> world;
    TouchScreen* touch = nullptr;
    Listener* listener = nullptr;
    SceneNode* popup = nullptr;
};

// At scale 1 the tolerance is 10 pixels, measured as a straight distance from the press. A move of
// 6,8 is exactly 10 long and still a tap; 7,8 is about 10.6 and becomes a drag.
TEST_F(TouchScreenTest, PressesBecomeGestureEvents) {
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        // The order counts too: a release gives "up" first and then either "tap" or a closing
        // drag, which is 0,0 when the pointer did not move in that frame.
        std::vector<std::string> events;
    };
    // Touch and mouse differ on purpose in some of these. After moves of 8 and 22 the first touch
    // drag reports 22, the mouse drag 30. In the two-finger case the second finger's drag is
    // measured from the first finger's last position before its release: 452,400 minus 200,200
    // gives 252,200.
    const std::vector<Case> cases = {
        {"touch tap",
         {{F(0, Began, 400, 300)}, {}, {F(0, Ended, 400, 300)}},
         {"down 400,300", "up 400,300", "tap 400,300"}},
        {"touch moves 8 then 22: the first drag carries this frame's move",
         {{F(0, Began, 200, 200)},
          {F(0, Moved, 208, 200)},
          {F(0, Moved, 230, 200)},
          {},
          {F(0, Ended, 230, 200)}},
         {"down 200,200", "drag 22,0 230,200", "up 230,200", "drag 0,0 230,200"}},
        {"mouse moves 8 then 22: the first drag carries the whole move",
         {{Press(200, 200)}, {MoveTo(208, 200)}, {MoveTo(230, 200)}, {Release(230, 200)}},
         {"down 200,200", "drag 30,0 230,200", "up 230,200", "drag 0,0 230,200"}},
        {"touch exactly at the tolerance is a tap",
         {{F(0, Began, 200, 200)}, {F(0, Moved, 206, 208)}, {F(0, Ended, 206, 208)}},
         {"down 200,200", "up 206,208", "tap 206,208"}},
        {"mouse exactly at the tolerance is a tap",
         {{Press(200, 200)}, {MoveTo(200, 210)}, {Release(200, 210)}},
         {"down 200,200", "up 200,210", "tap 200,210"}},
        {"touch just beyond the tolerance drags",
         {{F(0, Began, 200, 200)}, {F(0, Moved, 207, 208)}, {F(0, Ended, 207, 208)}},
         {"down 200,200", "drag 7,8 207,208", "up 207,208", "drag 0,0 207,208"}},
        {"touch begun on the UI, released beside it within the tolerance",
         {{F(0, Began, 95, 50)}, {F(0, Ended, 104, 50)}},
         {"up 104,50", "tap 104,50"}},
        {"mouse pressed on the UI, released beside it within the tolerance",
         {{Press(95, 50)}, {Release(104, 50)}},
         {"up 104,50", "tap 104,50"}},
        {"cancelled touch: no touch-up and no tap; the next press starts afresh",
         {{F(0, Began, 400, 300)},
          {F(0, Moved, 430, 300)},
          {F(0, Canceled, 430, 300)},
          {F(1, Began, 600, 300)},
          {F(1, Ended, 600, 300)}},
         {"down 400,300", "drag 30,0 430,300", "cancel", "down 600,300", "up 600,300", "tap 600,300"}},
        {"cancelled over the UI", {{F(0, Began, 50, 50)}, {F(0, Canceled, 50, 50)}}, {}},
        {"touch drag released over the UI: final drag, no touch-up",
         {{F(0, Began, 300, 50)}, {F(0, Moved, 150, 50)}, {F(0, Ended, 50, 50)}},
         {"down 300,50", "drag -150,0 150,50", "drag -100,0 50,50"}},
        {"mouse drag released over the UI: neither",
         {{Press(300, 50)}, {MoveTo(150, 50)}, {Release(50, 50)}},
         {"down 300,50", "drag -150,0 150,50"}},
        {"a second finger waits, then goes on from the first one's positions",
         {{F(0, Began, 200, 200)},
          {F(1, Began, 400, 400)},
          {F(1, Moved, 450, 400)},
          {F(0, Ended, 205, 200)},
          {F(1, Moved, 452, 400)},
          {F(1, Ended, 452, 400)}},
         {"down 200,200", "up 205,200", "tap 205,200", "drag 252,200 452,400", "up 452,400",
          "drag 0,0 452,400"}},
        {"the mouse is not looked at while a finger is down",
         {{F(0, Began, 400, 300), Press(600, 600), Release(600, 600)}, {F(0, Ended, 400, 300)}, {}},
         {"down 400,300", "up 400,300", "tap 400,300"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases must not inherit held fingers or buttons from one another; Build likewise brings a
        // new listener with an empty `heard`.
        Input::Reset();
        Build();
        Run(c.frames);
        EXPECT_EQ(listener->heard, c.events);
        // Holds for every ending, including a cancelled touch and a release over the UI.
        EXPECT_FALSE(touch->bIsDragging);
    }
}

TEST_F(TouchScreenTest, ToleranceFollowsTheCanvasScaleAndSetsTheUiDragThreshold) {
    struct Case {
        float scale;
        float tolerance;
        int threshold; // rounded, a half to the even neighbour
    };
    // The tolerance is 10 times the scale. 12.5 and 13.5 both lie halfway, and together they pin
    // the rounding down: rounding halves up would turn 12.5 into 13, and cutting off would turn
    // 13.5 into 13.
    for (auto c : std::vector<Case>{{1, 10, 10}, {2, 20, 20}, {1.25f, 12.5f, 12}, {1.35f, 13.5f, 14}}) {
        SCOPED_TRACE(c.scale);
        // Two event systems, because the threshold has to reach each of them and not just the
        // first one found.
        Build(c.scale, 2);
        EXPECT_FLOAT_EQ(touch->tapTolerancePixels, c.tolerance);
        for (EventSystem* es : World::Current().FindObjectsOfType<EventSystem>())
            EXPECT_EQ(es->pixelDragThreshold, c.threshold);
    }

    // With a tolerance of 20, a move of 20 is still a tap while 21 drags. Both gestures go to the
    // same world, so their events end up in one list.
    Build(2);
    Run({{F(0, Began, 400, 300)}, {F(0, Moved, 420, 300)}, {F(0, Ended, 420, 300)}});
    Run({{F(0, Began, 400, 300)}, {F(0, Moved, 421, 300)}, {F(0, Ended, 421, 300)}});
    EXPECT_EQ(listener->heard,
              (std::vector<std::string>{"down 400,300", "up 420,300", "tap 420,300", "down 400,300",
                                        "drag 21,0 421,300", "up 421,300", "drag 0,0 421,300"}));
}

TEST_F(TouchScreenTest, UiOpenedByATouchUpHandlerHoldsBackTheTap) {
    Build();
    // The popup appears under the release point 400,300 after "up" is raised. The tap is decided
    // later, finds UI there and is dropped.
    listener->onUp = [this] { popup->SetActive(true); };
    Run({{F(0, Began, 400, 300)}, {F(0, Ended, 400, 300)}});
    // Left open, the popup would also swallow the mouse press that follows.
    popup->SetActive(false);
    Run({{Press(400, 300)}, {Release(400, 300)}});
    EXPECT_EQ(listener->heard,
              (std::vector<std::string>{"down 400,300", "up 400,300", "down 400,300", "up 400,300"}));
}

// Touches are tested against the root canvas only; the mouse against every canvas.
TEST_F(TouchScreenTest, TouchesSeeOnlyTheRootCanvasAndTheMouseSeesEveryCanvas) {
    Build(1, 1, true);
    Run({{F(0, Began, 650, 450)}, {F(0, Ended, 650, 450)}}); // on the other canvas's image
    Run({{F(0, Began, 50, 50)}, {F(0, Ended, 50, 50)}});     // on the root canvas's button
    Run({{Press(650, 450)}, {Release(650, 450)}});
    Run({{Press(50, 50)}, {Release(50, 50)}});
    Run({{Press(900, 100)}, {Release(900, 100)}}); // on neither
    // Only the first and the last gesture leave a trace. The three between them stay silent: a
    // touch on the root button, and the mouse on the image of either canvas.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"down 650,450", "up 650,450", "tap 650,450",
                                                         "down 900,100", "up 900,100", "tap 900,100"}));
}

TEST_F(TouchScreenTest, WithoutACanvasNothingIsOverTheUi) {
    // Sets the scene up by hand because Build always assigns a rootUICanvas.
    world = std::make_unique<World>();
    auto scene = std::make_unique<Scene>("Bare");
    touch = scene->CreateNode("Camera")->AddComponent<TouchScreen>();
    listener = touch->Node()->AddComponent<Listener>();
    // Has to exist before the scene is added, as that is when the warning is logged.
    LogCapture log;
    world->AddScene(std::move(scene));
    listener->Listen(*touch);
    EXPECT_EQ(log.Warnings(),
              std::vector<std::string>{"TouchScreen on object Camera has no rootUICanvas: the tolerance "
                                       "stays unscaled and touches are never over the UI"});
    // The same point is silent when Build puts a button there; here it gives a full tap.
    Run({{F(0, Began, 50, 50)}, {F(0, Ended, 50, 50)}});
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"down 50,50", "up 50,50", "tap 50,50"}));
}

} // namespace

TEST_F(TouchScreenTest, TheScreenLinksItsTouchInputAndChecksIt) {
    for (bool present : {true, false}) {
        SCOPED_TRACE(present ? "present" : "missing");
        world.reset();
        world = std::make_unique<World>();
        auto scene = std::make_unique<Scene>("Test");
        SceneNode* camera = scene->CreateNode("Camera");
        // The other required component is there in both rounds, so the error in the second one can
        // name only TouchScreen.
        camera->AddComponent<Camera>();
        TouchScreen* ts = present ? camera->AddComponent<TouchScreen>() : nullptr;
        // An invalid tolerance makes the check visible: if it runs, it must log an error.
        if (ts)
            ts->tapTolerancePixels = -1;
        auto* screen = camera->AddComponent<ScreenStandIn>();
        LogCapture log;
        // Linking and checking both happen in here; no frame is ever stepped in this test.
        world->AddScene(std::move(scene));

        // In the second round `ts` is null, so the link must be empty as well.
        EXPECT_EQ(screen->touchScreen.Get(), ts);
        // False is also the field's starting value, so the second round does not tell whether
        // OnAwake ran.
        EXPECT_EQ(screen->linkedBeforeOnAwake, present);
        if (present) {
            // Its own wake skips the checks; the screen's wake reaches it on the same node.
            EXPECT_TRUE(ts->IsInitialized());
            // Comparing the whole list also shows that the check reports just once, although both
            // components wake.
            EXPECT_EQ(log.Errors(),
                      std::vector<std::string>{
                          "tapTolerancePixels is -1 in TouchScreen on object Camera. It can't be < 0. "
                          "You should set it to something >= 0 in the Inspector"});
        } else {
            EXPECT_EQ(log.Errors(),
                      std::vector<std::string>{"Component TouchScreen is required by ScreenStandIn on "
                                               "object Camera but the component is missing"});
        }
    }
}
