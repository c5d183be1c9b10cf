#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dressup/GameDressUp.h"
#include "platform/core/Math.h"
#include "platform/core/SceneNode.h"
#include "platform/core/World.h"
#include "wardrobe/Slot.h"

class Doll;
class EquippableItem;
class TouchScreen;
namespace eng {
class Camera;
class Canvas;
class ScrollRect;

// Readable failures for the engine's vectors and colours.
inline void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
} // namespace eng

// What a test wardrobe holds. Items are templates outside the scene, each with a picture
// (sprite renderer and a box collider centred on the item's node) at the doll's origin.
struct ItemDef {
    ItemDef(std::string n, std::vector<Slot> s, bool lockable = false)
        : name(std::move(n)), slots(std::move(s)), locking(lockable) {}
    std::string name;
    std::vector<Slot> slots;
    bool locking = false;
    int32_t order = 0;
    std::string layer;
    eng::Vec2 colliderSize{2, 2};
    eng::Vec2 colliderOffset;
    bool ownIcon = false; // an icon sprite of its own, tinted orange
};

struct GroupDef {
    GroupDef(std::string n, std::vector<ItemDef> i) : name(std::move(n)), items(std::move(i)) {}
    std::string name;
    std::vector<ItemDef> items;
    // A camera framing under the group's node.
    bool hasMarker = false;
    eng::Vec3 markerPos;
    float markerSize = 0;
};

struct ListDef {
    ListDef(std::string n, std::vector<GroupDef> g) : name(std::move(n)), groups(std::move(g)) {}
    std::string name;
    std::vector<GroupDef> groups;
    bool hasDoll = true;
    eng::Vec3 minDollPos{2, -1, 0};
    eng::Vec3 maxDollPos{4, -1, 0};
    std::vector<std::string> dollDefaults; // "Group/Item"
    // Groups of earlier lists this list shows too, after its own, by name.
    std::vector<std::string> alsoShows;
};

struct SceneDef {
    std::vector<ListDef> lists;
    std::vector<std::string> defaults; // "Group/Item"
    std::vector<Slot> cantBeEmpty;
    float cameraTransitionDurationSec = 0;
    bool dollInsteadOfSelector = true;
};

// Two dolls. Girl1 (at (2, -1) on 4:3, (4, -1) on 16:9): Skin (must never be empty), Tops
// (a dress over top and skirt, a locked hat at position 3) and Hair (framed by a camera
// marker at (5, 3, -10), size 4). Girl2 (at (-3, -1) … (-5, -1)): Shoes and Bg. Common
// defaults Skin1, Top1, Bg1; Girl1 then wears Dress (which replaces Top1) and Hair1, Girl2
// Shoes1. Pictures at the doll's origin: skin only below it (around (0, -2.5)), the others
// 2 × 2 around it, ordered Skin 1, Hat 2, Dress 3, Hair 4, Top1 5 (layer "Front"),
// Skirt1 7 (layer "Back"); Hair2 has an icon of its own.
SceneDef StandardWardrobe();
// n items named <prefix>0 … <prefix>n-1, each in a slot of its own.
std::vector<ItemDef> NumberedItems(const std::string& prefix, int n);
// n groups named <prefix>0 …, each with `items` numbered items.
std::vector<GroupDef> NumberedGroups(const std::string& prefix, int n, int items = 1);

// The dress-up scene built in code: the camera node (GameDressUp, Camera, TouchScreen) as the
// first root, so the screen wakes before the canvas and the wardrobes do, then "Canvas" with
// Locking, the two scroll panes and their scene buttons (group strip down the left edge,
// step (0, -120); item strip along the bottom, step (100, 0)), the popups, an edge button on
// each side and the cycle button, then one root per wardrobe.
class DressUpTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the scene of `def` and adds it to a new world: the screen wakes and starts.
    void Start(const SceneDef& def);
    // One frame of 1/60 s, then the input moves on.
    void Frame(int count = 1);
    // A touch pressed and released at a world point, seen through the screen's camera.
    void TapWorld(eng::Vec3 world);
    eng::Vec2 ScreenPointOf(eng::Vec3 world) const;

    void PressItem(size_t i);
    void PressGroup(size_t i);
    void PressCycle();

    EquippableItem* Tmpl(const std::string& id) const;
    Doll* DollAt(size_t i) const;
    // The stored names of the items shown on the doll, in the order of its copies.
    std::vector<std::string> Worn(size_t doll) const;
    static std::vector<std::string> Stored();
    // The path of the sprite on a node's UI image, "" for none.
    static std::string SpriteOf(const eng::SceneNode* node);
    static std::string SpriteOfChild(const eng::SceneNode* node, size_t child);
    static std::vector<std::string> NodeNames(const std::vector<eng::Ref<eng::SceneNode>>& nodes);

    // Runs on the built scene just before it starts, to break or change it.
    std::function<void(eng::Scene&)> beforeStart;

    std::vector<std::unique_ptr<eng::SceneNode>> templates; // outlive the world
    std::unique_ptr<eng::World> world;
    GameDressUp* screen = nullptr;
    eng::Camera* camera = nullptr;
    TouchScreen* touch = nullptr;
    eng::Canvas* canvas = nullptr;
    eng::SceneNode* cameraNode = nullptr;
    eng::SceneNode* canvasNode = nullptr;
    eng::SceneNode* popupUnequipQ = nullptr;
    eng::SceneNode* popupScreenshot = nullptr;
    eng::SceneNode* restartBtn = nullptr;
    eng::SceneNode* panelDollSelection = nullptr;
    eng::SceneNode* edgeRight = nullptr;
    eng::SceneNode* edgeLeft = nullptr;
    eng::SceneNode* btnCycle = nullptr;
    eng::SceneNode* panelItemGroups = nullptr;
    eng::SceneNode* panelItems = nullptr;
    eng::ScrollRect* scrollGroups = nullptr;
    eng::ScrollRect* scrollItems = nullptr;
    std::map<std::string, EquippableItem*> items; // by "Group/Item"
    std::map<std::string, eng::SceneNode*> groupNodes;
};
