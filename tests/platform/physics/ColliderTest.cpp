/*
 * Places box, circle and polygon colliders on nodes and asks which of them cover a point. A
 * collider answers for itself through OverlapPoint, from its node's world transform; Physics2D
 * asks across the scenes of the world and sorts the hits by depth. The fixture's Node builds a
 * placed node, and Names turns hits into node names so that a failure shows a readable list.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/PolygonCollider2D.h"

using namespace eng;

namespace {

class ColliderTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterPhysicsClasses(); }
    World world;
    // Has to stay below world: members are initialised in order of declaration, and this one is
    // created from it.
    Scene& scene = world.CreateScene("Test");

    SceneNode* Node(const std::string& name, Vec3 pos = {}, float rot = 0, Vec3 scale = {1, 1, 1},
                    SceneNode* parent = nullptr) {
        SceneNode* n = parent ? parent->CreateChild(name) : scene.CreateNode(name);
        // Position, rotation and scale are local, so a child also takes on those of its parent.
        n->SetLocalPosition(pos);
        n->SetLocalRotation(rot);
        n->SetLocalScale(scale);
        return n;
    }
    static std::vector<std::string> Names(const std::vector<Collider2D*>& hits) {
        std::vector<std::string> out;
        for (auto* c : hits)
            out.push_back(c->Node()->GetName());
        return out;
    }
};

struct ShapeCase {
    const char* what;
    Vec2 point;
    bool inside;
};

// Each shape sits on a moved, turned and unevenly scaled node, so a point only lands
// where it should if position, rotation, lossy scale and offset are all applied.
TEST_F(ColliderTest, ShapesFollowTheNodesWorldTransform) {
    // Box: node at (10,0) turned 90 degrees, scaled (2,1), offset (0.25,0):
    // world x 9.5..10.5, y -0.5..1.5.
    auto* box = Node("box", {10, 0, 0}, 90, {2, 1, 1})->AddComponent<BoxCollider2D>();
    // The offset is scaled and turned with the node: 0.25 * 2 = 0.5 along an x axis that now
    // points up, which puts the centre at (10,0.5).
    box->offset = {0.25f, 0};
    // Circle: parent scaled (1,3), radius 0.5, offset (1,0): centre (1,20), radius 1.5 both ways.
    SceneNode* tall = Node("tall", {0, 20, 0}, 0, {1, 3, 1});
    auto* circle = Node("circle", {}, 0, {1, 1, 1}, tall)->AddComponent<CircleCollider2D>();
    // The larger scale decides the radius: 0.5 * 3 = 1.5. The point (2.4,20) is 1.4 from the
    // centre and inside, (-0.6,20) is 1.6 away and outside.
    circle->offset = {1, 0};
    // Triangle (0,0) (1,0) (0,1) turned half round and doubled, at (0,-10).
    auto* tri = Node("tri", {0, -10, 0}, 180, {2, 2, 1})->AddComponent<PolygonCollider2D>();
    // To check a point by hand, undo the node: (-0.5,-10.5) becomes (0.25,0.25), with sum 0.5 and
    // so inside; (-1.2,-11.2) becomes (0.6,0.6), past the edge where x + y = 1.
    tri->points = {{0, 0}, {1, 0}, {0, 1}};
    // An L with its notch at the top right, at (-20,0).
    auto* ell = Node("ell", {-20, 0, 0})->AddComponent<PolygonCollider2D>();
    // A concave outline. The notch point is (1.5,1.5) in local space, within the bounding square
    // but outside the shape.
    ell->points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

    const std::vector<std::pair<Collider2D*, std::vector<ShapeCase>>> table = {
        {box,
         {{"box: inside the turned long side", {10, 1.4f}, true},
          {"box: just inside the short side", {10.45f, 0}, true},
          {"box: where it would be unturned", {11, 0}, false},
          {"box: below", {10, -0.6f}, false}}},
        {circle,
         {{"circle: centre", {1, 20}, true},
          {"circle: far up, within the scaled radius", {1, 21.4f}, true},
          {"circle: sideways, round not squashed", {2.4f, 20}, true},
          {"circle: just past the radius", {2.6f, 20}, false},
          {"circle: node origin, outside once offset", {-0.6f, 20}, false}}},
        {tri,
         {{"triangle: inside, turned", {-0.5f, -10.5f}, true},
          {"triangle: where it would be unturned", {0.5f, -9.5f}, false},
          {"triangle: beyond the doubled hypotenuse", {-1.2f, -11.2f}, false}}},
        {ell,
         {{"L: lower bar", {-18.5f, 0.5f}, true},
          {"L: upright", {-19.5f, 1.5f}, true},
          {"L: the notch", {-18.5f, 1.5f}, false}}},
    };
    for (auto& [collider, cases] : table)
        for (auto& c : cases)
            EXPECT_EQ(collider->OverlapPoint(c.point), c.inside) << c.what;
}

TEST_F(ColliderTest, DegenerateShapesCoverNothing) {
    // The zero x scale flattens box and polygon to a line without area, though the queried point
    // lies on it.
    SceneNode* flat = Node("flat", {}, 0, {0, 1, 1});
    flat->AddComponent<BoxCollider2D>();
    flat->AddComponent<CircleCollider2D>()->radius = 0;
    auto* square = flat->AddComponent<PolygonCollider2D>();
    square->points = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    auto* line = Node("line")->AddComponent<PolygonCollider2D>();
    // Two points make no polygon, even with the query right on the segment between them.
    line->points = {{-1, -1}, {1, 1}};

    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}).empty());
    // Only the node's scale changes here, so the circle of radius 0 and the two-point line still
    // have to stay out of the count.
    flat->SetLocalScale({1, 1, 1});
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 2u) << "box and square, once the node has a size";
}

TEST_F(ColliderTest, OverlapPointAllSkipsSwitchedOffCollidersAndListsNearestFirst) {
    auto* persistent = scene.CreateNode("kept");
    persistent->SetLocalPosition({0, 0, 5});
    persistent->AddComponent<BoxCollider2D>()->size = {4, 4};
    // Moves the node to the persistent scene, which comes first when depths are equal: that is why
    // it precedes circleBack, also at z 5.
    world.DontDestroyOnLoad(persistent);

    Node("circleBack", {0, 0, 5})->AddComponent<CircleCollider2D>()->radius = 2;
    SceneNode* parent = Node("parent", {0, 0, 1});
    parent->AddComponent<BoxCollider2D>();
    // Local z 0 under a parent at z 1 gives world z 1, a tie with the parent.
    auto* tri = Node("polyChild", {}, 0, {1, 1, 1}, parent)->AddComponent<PolygonCollider2D>();
    tri->points = {{-1, -1}, {1, -1}, {0, 1}};
    Node("front", {0, 0, -2})->AddComponent<BoxCollider2D>();
    // Nearest of all by z but 50 units to the side, so depth must not count without a hit.
    Node("elsewhere", {50, 0, -9})->AddComponent<BoxCollider2D>();

    // At z -5 this one and the inactive one would come before front if they were counted.
    Node("disabled", {0, 0, -5})->AddComponent<BoxCollider2D>()->SetEnabled(false);
    Node("inactive", {0, 0, -5})->AddComponent<BoxCollider2D>();
    scene.FindPath("inactive")->SetActive(false);
    SceneNode* hiddenParent = Node("hiddenParent", {0, 0, 9});
    // World z is 9 - 9 = 0, so it would be listed between front and parent. The node itself is
    // active; its parent alone hides it.
    Node("underHidden", {0, 0, -9}, 0, {1, 1, 1}, hiddenParent)->AddComponent<BoxCollider2D>();
    hiddenParent->SetActive(false);

    // Equal z keeps scene order: the persistent scene first, a parent before its child.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0})),
              (std::vector<std::string>{"front", "parent", "polyChild", "kept", "circleBack"}));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0})->Node()->GetName(), "front");
    // The 4 by 4 box reaches 2 each way. The circle of radius 2 does not, as the point is about
    // 2.55 from its centre.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({1.8f, 1.8f})), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(Physics2D::OverlapPoint({30, 30}), nullptr);
}

} // namespace
