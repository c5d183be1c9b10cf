/*
 * Feeds simulated mouse and touch input to the UI event system and checks which nodes are hit and
 * which handlers run. The fixture lays out a few overlapping boxes on one canvas. Input calls
 * describe what the pointer does, and Step() runs the frame in which it is routed. Recorders, the
 * binding target and the button's listener all write to one journal, whose order the tests
 * compare; it keeps growing within a test, so it is cleared between the parts that are compared
 * separately.
 */
#include <functional>

#include "UiTestKit.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectMask2D.h"

namespace uitest {
namespace {

// Shared by all tests here and emptied in SetUp, so entries do not leak from one test to the next.
std::vector<std::string> journal;

// Takes the pointer events it is told to and writes each one down as "node:event".
class PointerRecorder : public Behaviour, public PointerHandler {
    ENG_CLASS(PointerRecorder)
  public:
    static void Describe(ClassBuilder<PointerRecorder>& c) { c.base<Behaviour>(); }
    bool press = true;
    bool drag = false;
    // The two flags are independent, so one recorder can take presses only, drags only or both.
    // The event methods below write their entry without looking at the flags, so an event sent to
    // a recorder that declined its kind would show up in the journal.
    bool HandlesPointer(PointerEventKind k) const override {
        return (k == PointerEventKind::Press && press) || (k == PointerEventKind::Drag && drag);
    }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnInitializePotentialDrag(PointerEventData&) override { Note("potential"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }

  private:
    // A press on the node "Icon" becomes "Icon:down".
    void Note(const char* what) { journal.push_back(Node()->GetName() + ":" + what); }
};

// A target for scene bindings.
class Probe : public Behaviour {
    ENG_CLASS(Probe)
  public:
    static void Describe(ClassBuilder<Probe>& c) {
        c.base<Behaviour>();
        // Scene bindings name their method with a string, so "Hit" has to be registered under
        // exactly that name.
        c.method("Hit", &Probe::Hit);
    }
    void Hit() { journal.push_back("binding"); }
};

// Canvas "Canvas": Back (whole screen), Button (100,100 200x100) with Icon inside
// (110,110 50x50), and Cover over the button's middle (150,100 50x100), drawn last.
class EventSystemTest : public UiTest {
  public:
    void SetUp() override {
        UiTest::SetUp();
        ClassRegistry::Register<PointerRecorder>();
        ClassRegistry::Register<Probe>();
        journal.clear();
        BuildLayout();
    }
    // Replaces the whole scene, so that changes made for one case do not reach the next. The
    // pointers in the fixture are set anew by BuildLayout; a node or component pointer that a test
    // copied earlier must not be used afterwards. The journal is left as it is.
    void Rebuild() {
        world.UnloadScene(*scene);
        scene = &world.CreateScene("UI");
        BuildLayout();
    }
    // The order of creation matters: siblings made later are drawn over earlier ones, so Cover has
    // to come after Button to block it.
    void BuildLayout() {
        events = AddEventSystem();
        canvas = MakeCanvas("Canvas");
        back = Box(canvas, "Back", {0, 0, 800, 600});
        Paint(back);
        buttonNode = Box(canvas, "Button", {100, 100, 200, 100});
        buttonImage = Paint(buttonNode);
        button = buttonNode->AddComponent<Button>();
        // The rectangle is relative to the parent, so (10,10) inside the button at (100,100) ends
        // up at (110,110) on the screen.
        icon = Box(buttonNode, "Icon", {10, 10, 50, 50});
        Paint(icon);
        cover = Box(canvas, "Cover", {150, 100, 50, 100});
        Paint(cover);
        button->onClick.AddListener([] { journal.push_back("listener"); });
    }
    // Asks for the hits directly, without pressing anything or running a frame, and returns the
    // node names in the order of the result list.
    std::vector<std::string> HitNames(Vec2 at) {
        PointerEventData data(EventSystem::current());
        data.position = at;
        std::vector<RaycastResult> hits{RaycastResult{}}; // RaycastAll starts from an empty list
        EventSystem::current()->RaycastAll(data, hits);
        std::vector<std::string> names;
        for (auto& h : hits)
            names.push_back(h.node->GetName());
        return names;
    }
    // Counts the entries of the listener added in BuildLayout only, so entries from bindings and
    // recorders do not disturb the number.
    int Clicks() const { return int(std::count(journal.begin(), journal.end(), "listener")); }

    EventSystem* events = nullptr;
    SceneNode* canvas = nullptr;
    SceneNode* back = nullptr;
    SceneNode* buttonNode = nullptr;
    ui::Image* buttonImage = nullptr;
    Button* button = nullptr;
    SceneNode* icon = nullptr;
    SceneNode* cover = nullptr;
};

// A null setup means the plain layout, and the expected names run from the top-most hit down.
struct HitCase {
    const char* name;
    std::function<void(EventSystemTest&)> setup;
    Vec2 at;
    std::vector<std::string> hits;
};

TEST_F(EventSystemTest, RaycastAllOrdersHitsTopMostFirst) {
    // This point lies in Cover (x 150 to 200), Button and Back, but right of Icon, which ends at x
    // 160. The other common point, (120,120), lies in Icon, Button and Back, but left of Cover.
    const Vec2 onCover{175, 150};
    const std::vector<HitCase> cases = {
        {"later siblings are on top", nullptr, onCover, {"Cover", "Button", "Back"}},
        {"a child is over its parent", nullptr, {120, 120}, {"Icon", "Button", "Back"}},
        {"raycastTarget off passes through",
         [](EventSystemTest& t) { t.cover->GetComponent<ui::Image>()->raycastTarget = false; },
         onCover,
         {"Button", "Back"}},
        {"an inactive node is not hit",
         [](EventSystemTest& t) { t.cover->SetActive(false); },
         onCover,
         {"Button", "Back"}},
        {"a disabled graphic is not hit",
         [](EventSystemTest& t) { t.cover->GetComponent<ui::Image>()->SetEnabled(false); },
         onCover,
         {"Button", "Back"}},
        {"an inactive parent hides its children",
         [](EventSystemTest& t) { t.buttonNode->SetActive(false); },
         {120, 120},
         {"Back"}},
        {"a higher sorting order wins though made earlier in the scene",
         [](EventSystemTest& t) {
             // The main canvas is lowered instead of the new one being raised. Dialog reaches from
             // (0,0) to (400,400), so the point falls inside boxes of both canvases and the
             // sorting order decides.
             t.canvas->GetComponent<Canvas>()->sortingOrder = -1;
             t.Paint(t.Box(t.MakeCanvas("Popup"), "Dialog", {0, 0, 400, 400}));
         },
         onCover,
         {"Dialog", "Cover", "Button", "Back"}},
        {"a lower sorting order is under",
         [](EventSystemTest& t) {
             // Far is made last and still comes last in the hits, because the canvas order
             // outweighs the order of creation.
             t.Paint(t.Box(t.MakeCanvas("Behind", -5), "Far", {0, 0, 400, 400}));
         },
         onCover,
         {"Cover", "Button", "Back", "Far"}},
        {"a canvas without a raycaster takes no hits",
         [](EventSystemTest& t) {
             // With the order 10 this canvas would win the point if it took hits, so the absence
             // of Sign is down to the last argument, which leaves out the raycaster.
             t.Paint(t.Box(t.MakeCanvas("Deaf", 10, 1, false), "Sign", {0, 0, 400, 400}));
         },
         onCover,
         {"Cover", "Button", "Back"}},
        {"a disabled canvas takes no hits",
         [](EventSystemTest& t) { t.canvas->GetComponent<Canvas>()->SetEnabled(false); },
         onCover,
         {}},
        {"outside the rectangles nothing but the back", nullptr, {500, 500}, {"Back"}},
        {"a mask hides what sticks out of it",
         [](EventSystemTest& t) {
             // The icon now covers x 50 to 100, entirely left of the button that starts at 100.
             // The point (70,120) is therefore on the icon but outside the mask.
             t.icon->GetComponent<RectTransform>()->anchoredPosition = {-50, 10};
             t.buttonNode->AddComponent<RectMask2D>();
         },
         {70, 120},
         {"Back"}},
        {"without the mask the part sticking out is hit",
         [](EventSystemTest& t) {
             // The same move as above without the mask: a child is hit outside its parent's
             // rectangle, and the parent itself is not in the list.
             t.icon->GetComponent<RectTransform>()->anchoredPosition = {-50, 10};
         },
         {70, 120},
         {"Icon", "Back"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to run before the setup, which changes nodes in place; a cover hidden by one case
        // would otherwise stay hidden for the next.
        Rebuild();
        if (c.setup)
            c.setup(*this);
        EXPECT_EQ(HitNames(c.at), c.hits);
    }
}

TEST_F(EventSystemTest, TapRunsSceneBindingsThenCodeListenersAndTintsWhileHeld) {
    auto* probe = scene->CreateNode("Probe")->AddComponent<Probe>();
    // The binding is added after the code listener of BuildLayout, so finding it first in the
    // journal shows that bindings run ahead of listeners whatever the order they were added in.
    button->onClick.bindings.push_back({Ref<Object>(probe), "Hit", {}});
    // At (120,180) the button itself is on top: Icon ends at y 160 and Cover starts at x 150. Many
    // tests below use this point for that reason.
    Input::MousePress({120, 180});
    Step();
    // The pressed tint can only be seen between the two frames, which is why press and release get
    // a step each.
    EXPECT_EQ(buttonImage->tint, button->pressedColor);
    EXPECT_TRUE(journal.empty()) << "a click waits for the release";
    Input::MouseRelease({120, 180});
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"binding", "listener"}));
    EXPECT_EQ(buttonImage->tint, button->normalColor);
}

// A path has at least two points. With exactly two there is no separate move, so any distance
// between them arrives together with the release.
struct ClickCase {
    const char* name;
    int threshold;
    std::vector<Vec2> path; // down at the first point, moves, up at the last
    int clicks;
};

TEST_F(EventSystemTest, ClickNeedsDownAndUpOnTheSameButtonWithoutADrag) {
    const Vec2 on{120, 180}, elsewhere{500, 500};
    // The moves past the threshold of 10 end at (135,180) or pass through (120,165), both still
    // over the button, so it is the distance that stops the click, not leaving the button. The
    // wobble travels 12 pixels but ends about 8.5 from the press, so distance is not added up
    // along the path. Coming back to the start does not restore a click once the threshold was
    // passed.
    const std::vector<ClickCase> cases = {
        {"down and up on it", 10, {on, on}, 1},
        {"released elsewhere", 10, {on, elsewhere}, 0},
        {"pressed elsewhere, released on it", 10, {elsewhere, on}, 0},
        {"wobble inside the threshold", 10, {on, on + Vec2{6, 0}, on + Vec2{6, 6}}, 1},
        {"moved past the threshold", 10, {on, on + Vec2{15, 0}}, 0},
        {"past the threshold and back", 10, {on, on + Vec2{0, -15}, on}, 0},
        {"a bigger threshold allows more", 40, {on, on + Vec2{0, -30}}, 1},
        {"threshold zero, no movement", 0, {on, on}, 1},
        {"threshold zero, any movement", 0, {on, on + Vec2{1, 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        // All cases share one layout, so each sets its own threshold and starts from an empty
        // journal.
        events->pixelDragThreshold = c.threshold;
        Input::MousePress(c.path.front());
        Step();
        // Sends the points between the first and the last, so a path of three gives one move.
        // Adding to i instead of subtracting from the size keeps the unsigned arithmetic from
        // wrapping.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) {
            Input::MouseMove(c.path[i]);
            Step();
        }
        Input::MouseRelease(c.path.back());
        Step();
        EXPECT_EQ(Clicks(), c.clicks);
        // Checked for every case, because a press that ends elsewhere or turns into a drag must
        // not leave the button held down.
        EXPECT_FALSE(button->IsPressed());
    }
}

TEST_F(EventSystemTest, EventsGoToTheNearestHandlerAboveTheTopMostHit) {
    Tap({120, 120}); // the icon, inside the button
    EXPECT_EQ(Clicks(), 1) << "an image inside a button clicks the button";

    journal.clear();
    Tap({175, 150}); // the cover, which has no handler, lies over the button
    EXPECT_EQ(Clicks(), 0) << "a graphic without a handler still blocks what is under it";
    cover->GetComponent<ui::Image>()->raycastTarget = false;
    Tap({175, 150});
    EXPECT_EQ(Clicks(), 1);

    // A disabled handler is passed over, on to the next one above.
    journal.clear();
    // The recorder takes presses by default and sits nearer to the hit than the button, so it gets
    // the click and the button's listener stays silent.
    auto* inner = icon->AddComponent<PointerRecorder>();
    Tap({120, 120});
    EXPECT_EQ(journal, (std::vector<std::string>{"Icon:down", "Icon:up", "Icon:click"}));
    journal.clear();
    // The icon's image is still the top-most hit; only the search for a handler moves on to the
    // button.
    inner->SetEnabled(false);
    Tap({120, 120});
    EXPECT_EQ(journal, (std::vector<std::string>{"listener"}));
}

TEST_F(EventSystemTest, DragGoesToTheNearestDragHandlerAndReleasesThePress) {
    events->pixelDragThreshold = 10;
    // Sits on the same node as the Button component. With press off, the recorder is passed over
    // for presses and looked at for drags only.
    auto* list = buttonNode->AddComponent<PointerRecorder>(); // takes drags only
    list->press = false;
    list->drag = true;
    auto* item = icon->AddComponent<PointerRecorder>(); // takes presses only

    // The potential drag is announced on the press already, to the drag handler, even though this
    // tap never moves.
    Tap({120, 120});
    EXPECT_EQ(journal, (std::vector<std::string>{"Icon:down", "Button:potential", "Icon:up", "Icon:click"}));

    journal.clear();
    // The 40 pixels go well past the threshold of 10. Press and drag have different handlers here,
    // so the icon gets its up as soon as the drag begins, and the release brings only the end of
    // the drag.
    Drag({120, 120}, {120, 160}, 4);
    EXPECT_EQ(journal, (std::vector<std::string>{"Icon:down", "Button:potential", "Button:begin", "Icon:up",
                                                 "Button:drag", "Button:drag", "Button:drag", "Button:drag",
                                                 "Button:end"}))
        << "the press is let go when the drag begins, and never clicks";

    // One handler for both keeps its press through the drag, and still does not click.
    journal.clear();
    // The button's recorder still takes drags, but the icon is nearer. Its up now comes at the
    // release, just before the end of the drag.
    item->drag = true;
    Drag({120, 120}, {120, 160}, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Icon:down", "Icon:potential", "Icon:begin", "Icon:drag",
                                                 "Icon:drag", "Icon:up", "Icon:end"}));
}

TEST_F(EventSystemTest, ButtonThatIsNotInteractableIgnoresTapsAndPress) {
    // The setter changes the tint at once, without a step in between.
    button->SetInteractable(false);
    EXPECT_EQ(buttonImage->tint, button->disabledColor);
    Tap({120, 180});
    button->Press();
    EXPECT_EQ(Clicks(), 0);

    button->interactable = true; // written directly, as scenes and game code may
    // A direct write bypasses the setter, so the tint follows only when the next frame runs.
    Step();
    EXPECT_EQ(buttonImage->tint, button->normalColor);
    button->Press();
    EXPECT_EQ(Clicks(), 1);
    // The button is still interactable here, so being inactive is the one thing that stops this
    // press.
    buttonNode->SetActive(false);
    button->Press();
    EXPECT_EQ(Clicks(), 1) << "an inactive button does not click, from code either";
}

TEST_F(EventSystemTest, FirstFingerTapsLikeTheMouse) {
    struct TouchCase {
        const char* name;
        std::function<void()> feed;
        int clicks;
    };
    const Vec2 on{120, 180};
    const std::vector<TouchCase> cases = {
        {"down and up in two frames",
         [&] {
             Input::TouchEvent(0, TouchPhase::Began, on);
             Step();
             Input::TouchEvent(0, TouchPhase::Ended, on);
             Step();
         },
         1},
        {"down and up between two frames",
         [&] {
             // Both events arrive before a single step, so the press must not be lost when the
             // finger is already up by the time the frame runs. The id 3 shows that the first
             // finger need not be number 0.
             Input::TouchEvent(3, TouchPhase::Began, on);
             Input::TouchEvent(3, TouchPhase::Ended, on);
             Step();
         },
         1},
        {"cancelled by the system",
         [&] {
             Input::TouchEvent(0, TouchPhase::Began, on);
             Step();
             // A cancelled touch lets go of the button without clicking, although the finger never
             // left it.
             Input::TouchEvent(0, TouchPhase::Canceled, on);
             Step();
         },
         0},
        {"a second finger is not a pointer",
         [&] {
             // Finger 0 holds the pointer over empty space for the whole case, so the complete tap
             // of finger 1 on the button goes unused.
             Input::TouchEvent(0, TouchPhase::Began, {500, 500});
             Step();
             Input::TouchEvent(1, TouchPhase::Began, on);
             Step();
             Input::TouchEvent(1, TouchPhase::Ended, on);
             Step();
             Input::TouchEvent(0, TouchPhase::Ended, {500, 500});
             Step();
         },
         0},
        {"the first finger slides off",
         [&] {
             Input::TouchEvent(0, TouchPhase::Began, on);
             Step();
             // This moves to (120,230), above the button, whose top edge is at 200.
             Input::TouchEvent(0, TouchPhase::Moved, on + Vec2{0, 50});
             Step();
             Input::TouchEvent(0, TouchPhase::Ended, on + Vec2{0, 50});
             Step();
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        c.feed();
        // One more frame after the input, so a click that came late would be counted too.
        Step();
        EXPECT_EQ(Clicks(), c.clicks);
        EXPECT_FALSE(button->IsPressed());
    }
}

TEST_F(EventSystemTest, CurrentIsTheLatestEnabledEventSystem) {
    EXPECT_EQ(EventSystem::current(), events);
    auto* second = AddEventSystem();
    EXPECT_EQ(EventSystem::current(), second);
    second->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), events);
    // Enabled again first, so that it is the current system when it is destroyed and the fallback
    // is tested for destruction as well as for disabling.
    second->SetEnabled(true);
    world.DestroyImmediate(second->Node());
    EXPECT_EQ(EventSystem::current(), events);

    Tap({120, 180});
    EXPECT_EQ(Clicks(), 1) << "only the current one routes, so a tap clicks once";
}

TEST_F(EventSystemTest, IsPointerOverGameObjectLooksAtRaycastTargets) {
    // Back covers the whole screen, so with it as a target no point would count as empty.
    back->GetComponent<ui::Image>()->raycastTarget = false;
    // No step follows: the answer already reflects the new position when it is asked for.
    Input::MouseMove({120, 180});
    EXPECT_TRUE(events->IsPointerOverGameObject());
    Input::MouseMove({500, 500});
    EXPECT_FALSE(events->IsPointerOverGameObject());
    // The mouse stays at (500,500), over nothing, so the next answer can be true only because of
    // the finger.
    Input::TouchEvent(4, TouchPhase::Began, {120, 180});
    EXPECT_TRUE(events->IsPointerOverGameObject()) << "a finger counts before the mouse";
    EXPECT_TRUE(events->IsPointerOverGameObject(4));
    // The id -1 asks about the mouse, which is still over nothing although finger 4 is on the
    // button.
    EXPECT_FALSE(events->IsPointerOverGameObject(-1));
    EXPECT_FALSE(events->IsPointerOverGameObject(7)) << "no such finger";
}

// A button that changes the scene takes the event system with it mid-event.
TEST_F(EventSystemTest, HandlerThatUnloadsTheSceneEndsTheEventSafely) {
    // The scene goes away while the button is still running its listeners, taking along the
    // button, the event system and the node under the pointer.
    button->onClick.AddListener([this] { world.UnloadScene(*scene); });
    LogCapture log;
    Tap({120, 180});
    EXPECT_EQ(EventSystem::current(), nullptr);
    // The next frame has no event system at all and must log no error either.
    Step();
    EXPECT_TRUE(log.Errors().empty());
}

} // namespace
} // namespace uitest
