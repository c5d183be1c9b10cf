/*
 * Builds a complete dress-up scene in code from a SceneDef, so that a test can press, tap and step
 * it without loading content. StandardWardrobe and the Numbered helpers return plain descriptions
 * that a test may alter; Start turns one into nodes, wires the screen's references and hands the
 * scene to a new world as its last step. After that, input goes in through TapWorld or the Press
 * methods, Frame moves time on, and Worn, Stored and SpriteOf read the outcome. Start has to run
 * before the helpers that use the screen, the camera or the world.
 */
#include "dressup/DressUpFixture.h"

#include "ads/AdsClasses.h"
#include "dressup/DressupClasses.h"
#include "framework/TouchScreen.h"
#include "locks/LockItemScript.h"
#include "locks/Locking.h"
#include "platform/anim/AnimClasses.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiClasses.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/EquippableItemGroup.h"
#include "wardrobe/EquippableItemGroupList.h"
#include "wardrobe/RestoringDollState.h"

using namespace eng;

namespace {

// Sets nothing but the path, which is what the tests compare. Each call makes a new object, so two
// sprites with equal paths are still different sprites.
SpriteRef MakeSprite(const std::string& path) {
    auto s = std::make_shared<Sprite>();
    s->path = path;
    return s;
}

RectTransform* AddRect(SceneNode* n, Vec2 anchor, Vec2 pivot, Vec2 size) {
    auto* rt = n->AddComponent<RectTransform>();
    // With both anchors on one point the rectangle doesn't stretch with its parent, so sizeDelta
    // is its actual size.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    return rt;
}

// A UI node with a rectangle and an image.
SceneNode* UiNode(SceneNode* parent, const std::string& name, Vec2 anchor, Vec2 size = {100, 100}) {
    SceneNode* n = parent->CreateChild(name);
    // The anchor doubles as the pivot, which keeps the node inside its parent: at {1, 1} its own
    // top right corner sits on the parent's top right corner.
    AddRect(n, anchor, anchor, size);
    n->AddComponent<ui::Image>();
    return n;
}

// Adds a call to the node's button, creating the button on first use. Binding the same node again
// appends to the existing list instead of adding a second Button.
Button* Bind(SceneNode* n, Object* target, const std::string& method, MethodArg arg = {}) {
    auto* b = n->GetComponent<Button>();
    if (!b)
        b = n->AddComponent<Button>();
    b->onClick.bindings.push_back({Ref<Object>(target), method, std::move(arg)});
    return b;
}

MethodArg NodeArg(SceneNode* n) {
    return MethodArg::ObjectRef(n, ArgKind::Node);
}

} // namespace

SceneDef StandardWardrobe() {
    // Covers the common case of name, slots and sorting order; rarer settings are changed on the
    // returned value before it is copied into a group.
    auto item = [](std::string name, std::vector<Slot> slots, int32_t order) {
        ItemDef is(std::move(name), std::move(slots));
        is.order = order;
        return is;
    };
    SceneDef s;
    ListDef girl1{"Girl1", {}};
    ItemDef skin1 = item("Skin1", {Slot::Girl_1_Skin}, 1), skin2 = item("Skin2", {Slot::Girl_1_Skin}, 1);
    // Must run before the group is filled, since the group takes copies. At a doll origin of (2,
    // -1) this collider spans y from -4 to -3, clear of the 2 × 2 items, which span -2 to 0, so a
    // touch at (2, -3.5) finds the skin and not the dress.
    for (ItemDef* skin : {&skin1, &skin2}) {
        skin->colliderSize = {1, 1};
        skin->colliderOffset = {0, -2.5f};
    }
    girl1.groups.push_back({"Skin", {skin1, skin2}});
    ItemDef top1 = item("Top1", {Slot::Girl_1_Top}, 5), skirt1 = item("Skirt1", {Slot::Girl_1_Skirt}, 7);
    // Top1 and Skirt1 get layer names that disagree with their orders 5 and 7, so a test can tell
    // whether picking goes by layer or by order alone.
    top1.layer = "Front";
    skirt1.layer = "Back";
    ItemDef hat1 = item("Hat1", {Slot::Girl_1_Hat}, 2);
    hat1.locking = true;
    girl1.groups.push_back(
        {"Tops", {item("Dress", {Slot::Girl_1_Top, Slot::Girl_1_Skirt}, 3), top1, skirt1, hat1}});
    ItemDef hair2 = item("Hair2", {Slot::Girl_1_Hair}, 4);
    hair2.ownIcon = true;
    GroupDef hair{"Hair", {item("Hair1", {Slot::Girl_1_Hair}, 4), hair2}};
    hair.hasMarker = true;
    hair.markerPos = {5, 3, -10};
    hair.markerSize = 4;
    girl1.groups.push_back(hair);
    girl1.dollDefaults = {"Tops/Dress", "Hair/Hair1"};

    ListDef girl2{"Girl2", {}};
    girl2.groups.push_back(
        {"Shoes", {item("Shoes1", {Slot::Girl_2_Shoes}, 1), item("Shoes2", {Slot::Girl_2_Shoes}, 1)}});
    // Bg1 has the default collider and the same origin as the shoes but order 0 against their 1,
    // so a touch there has two items to choose from.
    girl2.groups.push_back({"Bg", {item("Bg1", {Slot::BackgroundPicture}, 0)}});
    girl2.minDollPos = {-3, -1, 0};
    girl2.maxDollPos = {-5, -1, 0};
    girl2.dollDefaults = {"Shoes/Shoes1"};

    s.lists = {girl1, girl2};
    s.defaults = {"Skin/Skin1", "Tops/Top1", "Bg/Bg1"};
    s.cantBeEmpty = {Slot::Girl_1_Skin};
    return s;
}

std::vector<ItemDef> NumberedItems(const std::string& prefix, int n) {
    std::vector<ItemDef> out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(prefix + std::to_string(i),
                         std::vector<Slot>{Slot(int32_t(Slot::Girl_1_Coat) + i % 20)});
    return out;
}

std::vector<GroupDef> NumberedGroups(const std::string& prefix, int n, int itemsEach) {
    std::vector<GroupDef> out;
    for (int i = 0; i < n; ++i) {
        std::string name = prefix + std::to_string(i);
        // The group name becomes part of the item prefix, so with prefix "G" the second group is
        // "G1" and its first item "G1_0". Item names therefore differ between groups.
        out.emplace_back(name, NumberedItems(name + "_", itemsEach));
    }
    return out;
}

void DressUpTest::SetUp() {
    // Registration comes before any scene is built because the button bindings name their methods
    // by string.
    RegisterDressupClasses();
    RegisterUiClasses();
    RegisterRenderClasses();
    RegisterPhysicsClasses();
    RegisterAnimClasses();
    // Opened once per test, not per Start: a second Start in the same test meets whatever the
    // first one stored unless the test deletes it.
    PrefsStore::OpenInMemory();
    Time::UseManualClock(true);
    Time::Reset();
    Input::Reset();
    ResetAdsForTests();
    // A 4:3 screen, on which Girl1 stands at her minDollPos. A test that wants another shape sets
    // it before Start.
    Screen::SetSize(1024, 768);
    Screen::ClearSafeArea();
}

void DressUpTest::TearDown() {
    // The world goes first, while the prefs store is still open and the clock still manual, so
    // components are destroyed in the surroundings they ran in.
    world.reset();
    Input::Reset();
    Screen::SetSize(1280, 720);
    Screen::ClearSafeArea();
    PrefsStore::Close();
    Time::UseManualClock(false);
}

void DressUpTest::Start(const SceneDef& def) {
    // The old world is destroyed before anything is rebuilt, which leaves the raw node and
    // component pointers of an earlier Start dangling until they are assigned again below.
    world.reset();
    // Only the lookup maps are emptied. Earlier templates stay in their vector until the fixture
    // itself goes, and ids now resolve to the newest set.
    items.clear();
    groupNodes.clear();
    world = std::make_unique<World>();
    // Assembled apart from the world, so that every reference is in place by the time the
    // components wake.
    auto scene = std::make_unique<Scene>("GameDressUp");

    cameraNode = scene->CreateNode("Main Camera");
    cameraNode->SetLocalPosition({0, 0, -10});
    camera = cameraNode->AddComponent<Camera>();
    camera->orthographicSize = 8;
    touch = cameraNode->AddComponent<TouchScreen>();
    screen = cameraNode->AddComponent<GameDressUp>();

    canvasNode = scene->CreateNode("Canvas");
    canvas = canvasNode->AddComponent<Canvas>();
    canvasNode->AddComponent<GraphicRaycaster>();
    auto* locking = canvasNode->AddComponent<Locking>();
    touch->rootUICanvas = canvas;

    // The group strip down the left edge.
    SceneNode* groupsPane = canvasNode->CreateChild("ScrollPaneItemGroups");
    AddRect(groupsPane, {0, 0.5f}, {0, 0.5f}, {120, 200});
    scrollGroups = groupsPane->AddComponent<ScrollRect>();
    scrollGroups->horizontal = false;
    panelItemGroups = groupsPane->CreateChild("PanelItemGroups");
    auto* groupsRect = panelItemGroups->AddComponent<RectTransform>();
    // Set by hand because AddRect can't stretch: the content follows the pane's width and hangs
    // from its top edge, 240 high in a pane of 200, which leaves 40 to scroll.
    groupsRect->anchorMin = {0, 1};
    groupsRect->anchorMax = {1, 1};
    groupsRect->pivot = {0.5f, 1};
    groupsRect->sizeDelta = {0, 240};
    scrollGroups->content = groupsRect;
    for (int i = 0; i < 2; ++i) {
        SceneNode* btn = UiNode(panelItemGroups, "BtnItemGroup" + std::to_string(i), {0.5f, 0.5f});
        // Measured from the content's top pivot: centres at -60 and -180, the middles of two cells
        // 120 high that fill the 240.
        btn->SetLocalPosition({0, -60.0f - 120.0f * float(i), 0});
        UiNode(btn, "Icon", {0.5f, 0.5f});
        Bind(btn, screen, "OnItemGroupBtnPressed", NodeArg(btn));
    }

    // The item strip along the bottom edge.
    SceneNode* itemsPane = canvasNode->CreateChild("ScrollPaneItems");
    AddRect(itemsPane, {0.5f, 0}, {0.5f, 0}, {600, 120});
    scrollItems = itemsPane->AddComponent<ScrollRect>();
    scrollItems->vertical = false;
    panelItems = itemsPane->CreateChild("PanelItems");
    auto* itemsRect = panelItems->AddComponent<RectTransform>();
    // The sideways counterpart: the content follows the pane's height and grows from its left
    // edge, 200 wide for two buttons of 100 centred at x = 50 and 150.
    itemsRect->anchorMin = {0, 0};
    itemsRect->anchorMax = {0, 1};
    itemsRect->pivot = {0, 0.5f};
    itemsRect->sizeDelta = {200, 0};
    scrollItems->content = itemsRect;
    for (int i = 0; i < 2; ++i) {
        SceneNode* btn = UiNode(panelItems, "BtnItem" + std::to_string(i), {0.5f, 0.5f});
        btn->SetLocalPosition({50.0f + 100.0f * float(i), 0, 0});
        // Creation order is the child index that SpriteOfChild takes: the icon is child 0, the
        // lock marker child 1.
        UiNode(btn, "Icon", {0.5f, 0.5f});
        SceneNode* marker = UiNode(btn, "Lock" + std::to_string(i), {0.5f, 0.5f});
        SceneNode* padlock = UiNode(marker, "Padlock", {0.5f, 0.5f});
        marker->AddComponent<Animator>();
        marker->AddComponent<LockItemScript>()->icon = padlock;
        // The marker has a button of its own, bound to Locking and not to the screen, and is as
        // large as the item button it lies on.
        Bind(marker, locking, "BtnLock", NodeArg(marker));
        Bind(btn, screen, "OnItemBtnPressed", NodeArg(btn));
    }

    popupUnequipQ = UiNode(canvasNode, "PopupUnequipQ", {1, 1}, {200, 150});
    SceneNode* img = UiNode(popupUnequipQ, "ImgItem", {0.5f, 0.5f});
    // Both answers call the same method; only the bool tells yes from no.
    Bind(UiNode(popupUnequipQ, "BtnYes", {0, 0}, {60, 40}), screen, "OnUnequipItemA", MethodArg::Bool(true));
    Bind(UiNode(popupUnequipQ, "BtnNo", {1, 0}, {60, 40}), screen, "OnUnequipItemA", MethodArg::Bool(false));
    popupScreenshot = UiNode(canvasNode, "PopupScreenshot", {0, 1});
    restartBtn = UiNode(canvasNode, "RestartBtn", {0, 0});
    panelDollSelection = UiNode(canvasNode, "PanelDollSelection", {0.5f, 1});
    panelDollSelection->SetActive(false);
    Bind(UiNode(panelDollSelection, "BtnStart", {0.5f, 0.5f}), screen, "StartGameWithDoll", NodeArg(nullptr));
    edgeRight = UiNode(canvasNode, "BtnRight", {1, 1});
    edgeLeft = UiNode(canvasNode, "BtnLeft", {0, 1}, {100, 60});
    btnCycle = UiNode(canvasNode, "BtnCycle", {1, 0});
    UiNode(btnCycle, "Icon", {0.5f, 0.5f});
    // Created before Bind because the argument is the Button itself; Bind then finds this one and
    // reuses it.
    auto* cycle = btnCycle->AddComponent<Button>();
    Bind(btnCycle, screen, "CycleItemGroupList", MethodArg::ObjectRef(cycle, ArgKind::Component));

    // The wardrobes, and the item and doll templates outside the scene.
    std::vector<std::pair<Doll*, std::vector<std::string>>> dollDefaults;
    for (const ListDef& ls : def.lists) {
        SceneNode* listNode = scene->CreateNode(ls.name);
        auto* list = listNode->AddComponent<EquippableItemGroupList>();
        list->icon = MakeSprite("list/" + ls.name);
        list->minDollPos = ls.minDollPos;
        list->maxDollPos = ls.maxDollPos;
        if (ls.hasDoll) {
            // Held by pointer, so the raw node pointers taken from this vector stay valid when it
            // grows.
            templates.push_back(std::make_unique<SceneNode>("Doll" + ls.name));
            SceneNode* dollNode = templates.back().get();
            dollDefaults.emplace_back(dollNode->AddComponent<Doll>(), ls.dollDefaults);
            SceneNode* body = dollNode->CreateChild("Body");
            body->AddComponent<SpriteRenderer>()->sprite = MakeSprite("art/body.svg");
            // The body is 3 × 6 and reaches beyond the items: with the doll at (2, -1) it spans y
            // from -4 to 2, so a touch at (2, 1.5) meets the body alone.
            body->AddComponent<BoxCollider2D>()->size = {3, 6};
            list->dollTemplate = dollNode;
        }
        for (const GroupDef& gs : ls.groups) {
            SceneNode* groupNode = listNode->CreateChild(gs.name);
            // Keyed by the bare group name across all lists, so a name used twice leads to the
            // later group.
            groupNodes[gs.name] = groupNode;
            auto* group = groupNode->AddComponent<EquippableItemGroup>();
            using Member = SpriteRef EquippableItemGroup::*;
            // Gives each picture of the group a path made from group and part, such as
            // "Hair.itemBg", so a test can read from a button's sprite which state it shows.
            for (auto [part, member] : {std::pair<const char*, Member>{"icon", &EquippableItemGroup::icon},
                                        {"bg", &EquippableItemGroup::bg},
                                        {"bgSelected", &EquippableItemGroup::bgSelected},
                                        {"itemBg", &EquippableItemGroup::itemBg},
                                        {"itemBgEquipped", &EquippableItemGroup::itemBgEquipped}})
                group->*member = MakeSprite(gs.name + "." + part);
            if (gs.hasMarker) {
                SceneNode* marker = groupNode->CreateChild("CamFrame");
                marker->SetLocalPosition(gs.markerPos);
                auto* cam = marker->AddComponent<Camera>();
                cam->orthographicSize = gs.markerSize;
                cam->SetEnabled(false); // a framing, not a view
            }
            for (const ItemDef& is : gs.items) {
                templates.push_back(std::make_unique<SceneNode>(is.name));
                SceneNode* node = templates.back().get();
                auto* item = node->AddComponent<EquippableItem>();
                item->neededSlots = is.slots;
                item->locking = is.locking;
                item->templateId = gs.name + "/" + is.name; // as content writes it; start-up sets it again
                if (is.ownIcon) {
                    item->iconSprite = MakeSprite("icons/" + is.name);
                    item->iconColor = {1, 0.5f, 0, 1};
                }
                auto* picture = node->AddComponent<SpriteRenderer>();
                picture->sprite = MakeSprite("art/" + gs.name + "/" + is.name);
                // Unlike the orange of an icon of its own, so the tint in the popup shows which of
                // the two was used.
                picture->color = {0.5f, 0.5f, 1, 1};
                picture->sortingOrder = is.order;
                picture->sortingLayerName = is.layer;
                auto* collider = node->AddComponent<BoxCollider2D>();
                collider->size = is.colliderSize;
                collider->offset = is.colliderOffset;
                group->items.emplace_back(item);
                // The key has the same form as templateId, so a name returned by Worn can be
                // passed straight to Tmpl.
                items[gs.name + "/" + is.name] = item;
            }
            list->groups.emplace_back(group);
        }
        // Adds the existing group component, not a copy. The lookup throws for a name not built
        // yet, so a list can borrow only from itself or from lists before it.
        for (const std::string& name : ls.alsoShows)
            list->groups.emplace_back(groupNodes.at(name)->GetComponent<EquippableItemGroup>());
        screen->itemGroupsLists.emplace_back(list);
    }
    // Every item exists by now, so a doll may name items of any list. An unknown name fails the
    // test in Tmpl and adds a null entry.
    for (auto& [doll, names] : dollDefaults)
        for (auto& name : names)
            doll->defaultDollSpecificItems.emplace_back(Tmpl(name));

    for (auto& name : def.defaults)
        screen->itemsEquippedByDefault.emplace_back(Tmpl(name));
    screen->slotsThatCantBeEmpty = def.cantBeEmpty;
    screen->popupScreenshot = popupScreenshot;
    screen->popupUnequipQ = popupUnequipQ;
    screen->imgItemToUnequip = img->GetComponent<ui::Image>();
    screen->cameraTransitionDurationSec = def.cameraTransitionDurationSec;
    screen->buttonSafeRight = {edgeRight};
    screen->buttonSafeLeft = {edgeLeft};
    screen->restartBtn = restartBtn;
    screen->panelDollSelection = panelDollSelection;
    if (def.dollInsteadOfSelector)
        screen->dollInsteadOfSelector = canvasNode;

    // Screen, camera and the other pointers are already set, so the hook can use them as well as
    // the scene. It stays in place for later calls of Start.
    if (beforeStart)
        beforeStart(*scene);
    // Ownership moves to the world, but the nodes stay where they are, so the pointers gathered
    // above remain good.
    world->AddScene(std::move(scene));
}

void DressUpTest::Frame(int count) {
    for (int i = 0; i < count; ++i) {
        // The step runs before the input is moved on, so an event queued just before Frame is seen
        // by exactly that frame's step.
        world->Step(1 / 60.f);
        Input::EndFrame();
    }
}

// Uses the camera as it stands now; after a glide or a change of size the same world point gives
// another pixel.
Vec2 DressUpTest::ScreenPointOf(Vec3 w) const {
    return camera->WorldToScreenPoint(w).xy();
}

void DressUpTest::TapWorld(Vec3 w) {
    // Converted once, so press and release hit the same pixel even if the first frame moves the
    // camera. The tap takes two frames in all.
    Vec2 p = ScreenPointOf(w);
    Input::TouchEvent(0, TouchPhase::Began, p);
    Frame();
    Input::TouchEvent(0, TouchPhase::Ended, p);
    Frame();
}

// Calls the button directly, with no touch, hit test or frame, so a node lying over it doesn't
// matter. A bad index ends only this helper: the test is marked failed but carries on.
void DressUpTest::PressItem(size_t i) {
    ASSERT_LT(i, screen->ItemButtons().size());
    screen->ItemButtons()[i]->GetComponent<Button>()->Press();
}

void DressUpTest::PressGroup(size_t i) {
    ASSERT_LT(i, screen->ItemGroupButtons().size());
    screen->ItemGroupButtons()[i]->GetComponent<Button>()->Press();
}

void DressUpTest::PressCycle() {
    // Also a direct call, so no frame passes before the test looks at the result.
    btnCycle->GetComponent<Button>()->Press();
}

// Reports an unknown id with EXPECT because a fatal ASSERT can't be used in a function that
// returns a value; the caller then gets null.
EquippableItem* DressUpTest::Tmpl(const std::string& id) const {
    auto it = items.find(id);
    EXPECT_NE(it, items.end()) << id;
    return it == items.end() ? nullptr : it->second;
}

Doll* DressUpTest::DollAt(size_t i) const {
    // Past the last doll the answer is null, not a failure, so a test can also check that a doll
    // is absent.
    return i < screen->Dolls().size() ? screen->Dolls()[i].Get() : nullptr;
}

std::vector<std::string> DressUpTest::Worn(size_t i) const {
    std::vector<std::string> out;
    Doll* doll = DollAt(i);
    if (!doll)
        return out;
    // The doll's body is a child too, but it has no EquippableItem and drops out. Inactive items
    // are left out by their own flag, whatever the state of their parents.
    for (auto& child : doll->Node()->Children())
        if (auto* item = child->GetComponent<EquippableItem>(); item && child->IsActiveSelf())
            out.push_back(item->templateId);
    return out;
}

std::vector<std::string> DressUpTest::Stored() {
    // Reads the saved list from the prefs and not from the dolls, so comparing it with Worn shows
    // whether a change was stored as well as displayed.
    return RestoringDollState::LoadStrList(GameDressUp::EQUIPPED_ITEMS_LIST);
}

std::string DressUpTest::SpriteOf(const SceneNode* node) {
    // A missing node, a missing image and an image without a sprite all end as "", so a chain of
    // lookups can be passed in unchecked.
    auto* image = node ? node->GetComponent<ui::Image>() : nullptr;
    return image && image->sprite ? image->sprite->path : "";
}

std::string DressUpTest::SpriteOfChild(const SceneNode* node, size_t child) {
    return node ? SpriteOf(node->GetChild(child)) : "";
}

std::vector<std::string> DressUpTest::NodeNames(const std::vector<Ref<SceneNode>>& nodes) {
    std::vector<std::string> out;
    for (auto& n : nodes)
        out.push_back(n ? n->GetName() : "<gone>");
    return out;
}
