/*
 * Keeps a tree in which nodes own their children and components, while the parent and scene
 * pointers merely point back. World position, rotation and scale are worked out on demand by
 * climbing to the root, so moving a parent needs no update below it. Changes of structure or
 * activity move the tree stamp, which makes kept searches stale, and in a running scene they also
 * tell the World, which wakes or disables the behaviours concerned. A tree whose root has no scene
 * is dormant: it can be built and edited without waking anything.
 */
#include "platform/core/SceneNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace eng {
namespace {

constexpr float DEG = std::numbers::pi_v<float> / 180.0f;

// Turns v counterclockwise with y pointing up: (1, 0) by 90 degrees gives (0, 1).
Vec2 Rotate(Vec2 v, float degrees) {
    float c = std::cos(degrees * DEG), s = std::sin(degrees * DEG);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A zero divisor gives 0, so a node flattened by a zero scale yields finite coordinates instead of
// infinity or NaN.
float SafeDiv(float a, float b) {
    return b == 0 ? 0 : a / b;
}

// Empty parts are kept: "A/B" gives A and B, "A/" gives A and an empty name, and an empty path
// gives one empty name. The result therefore has at least one part, and Find never returns the
// node it was called on.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The test is <= so that the part after a trailing slash is still emitted. For "A/B" start
    // goes 0, 2, 4, and 4 is past the size of 3.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

} // namespace

// Gives a handle that reads as null once the node is destroyed, for code that holds on to the node
// across calls that may delete it.
Ref<SceneNode> Component::NodeRef() const {
    return Ref<SceneNode>(node);
}

SceneNode::SceneNode(std::string n) : name(std::move(n)) {}

SceneNode::~SceneNode() {
    // Children and components go with their node; components first, as they may
    // still look at the node's children while being destroyed.
    components.clear();
    children.clear();
    // World::FindObjectsOfType keeps raw component pointers for as long as the stamp stands, so a
    // deletion must move it.
    TreeChanged();
}

std::string SceneNode::Path() const {
    return parent ? parent->Path() + "/" + name : name;
}

// Looks at the flags of this node and its ancestors and not at the scene, so a dormant tree can
// count as active. Code that wakes behaviours must test for a running scene as well.
bool SceneNode::IsActiveInHierarchy() const {
    for (const SceneNode* n = this; n; n = n->parent)
        if (!n->activeSelf)
            return false;
    return true;
}

void SceneNode::SetActive(bool active) {
    if (active == activeSelf)
        return;
    bool parentActive = !parent || parent->IsActiveInHierarchy();
    bool running = GetScene() && GetScene()->IsRunning() && World::HasCurrent();
    if (!active) {
        // Called while the flag is still on, because DisableTree passes over nodes whose own flag
        // is off and would miss this node's behaviours.
        if (parentActive && running)
            World::Current().OnNodeDeactivating(*this);
        activeSelf = false;
        TreeChanged();
    } else {
        // The flag goes on before the World is told, since WakeTree does nothing for a node that
        // is not active in the hierarchy.
        activeSelf = true;
        TreeChanged();
        if (parentActive && running)
            World::Current().OnNodeActivated(*this);
    }
}

// Recursive through the parent's TransformPoint, which asks for the parent's own position, so the
// cost grows with depth.
Vec3 SceneNode::GetPosition() const {
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void SceneNode::SetPosition(Vec3 world) {
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

float SceneNode::GetRotation() const {
    return parent ? parent->GetRotation() + localRotation : localRotation;
}

// Multiplies the scales axis by axis and ignores rotations in between, so a rotated child of an
// unevenly scaled parent is not sheared.
Vec3 SceneNode::GetLossyScale() const {
    if (!parent)
        return localScale;
    Vec3 p = parent->GetLossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

// Scales, then rotates, then shifts. With the node at (10, 0), rotated 90 degrees and scaled by 2,
// local (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vec3 SceneNode::TransformPoint(Vec3 local) const {
    Vec3 s = GetLossyScale();
    Vec2 r = Rotate({local.x * s.x, local.y * s.y}, GetRotation());
    Vec3 origin = GetPosition();
    return {origin.x + r.x, origin.y + r.y, origin.z + local.z * s.z};
}

// Undoes TransformPoint in the opposite order: shift, rotation, scale. An axis with zero scale
// can't be inverted and comes out as 0.
Vec3 SceneNode::InverseTransformPoint(Vec3 world) const {
    Vec3 origin = GetPosition();
    Vec3 s = GetLossyScale();
    Vec2 r = Rotate({world.x - origin.x, world.y - origin.y}, -GetRotation());
    return {SafeDiv(r.x, s.x), SafeDiv(r.y, s.y), SafeDiv(world.z - origin.z, s.z)};
}

bool SceneNode::IsChildOf(const SceneNode* ancestor) const {
    for (const SceneNode* n = this; n; n = n->parent)
        if (n == ancestor)
            return true;
    return false;
}

SceneNode* SceneNode::Root() {
    SceneNode* n = this;
    while (n->parent)
        n = n->parent;
    return n;
}

Scene* SceneNode::GetScene() const {
    const SceneNode* n = this;
    while (n->parent)
        n = n->parent;
    return n->scene;
}

// Hands ownership to the caller, so dropping the result deletes the node and all beneath it. Null
// means that the node hangs nowhere. No behaviour is told; callers do that themselves.
std::unique_ptr<SceneNode> SceneNode::DetachFromParent() {
    std::vector<std::unique_ptr<SceneNode>>* list = nullptr;
    if (parent)
        list = &parent->children;
    else if (scene)
        list = &scene->roots;
    if (!list)
        return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [this](auto& p) { return p.get() == this; });
    if (it == list->end())
        return nullptr;
    // Ownership is taken out before the erase, which would otherwise delete this node in the
    // middle of its own method.
    std::unique_ptr<SceneNode> self = std::move(*it);
    list->erase(it);
    parent = nullptr;
    scene = nullptr;
    TreeChanged();
    return self;
}

void SceneNode::SetParent(SceneNode* newParent, bool worldPositionStays) {
    // Nothing to do under the same parent, or for a node that is already a root. A node with
    // neither parent nor scene goes on to the error below.
    if (newParent == parent && (newParent || scene))
        return;
    // IsChildOf is true for the node itself, so this also refuses making a node its own parent.
    // Either case would cut a loop loose from the tree.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Cannot move " + Path() + " under its own descendant " + newParent->Path());
        return;
    }
    // World values, activity and scene are read before the detach, as they all depend on the old
    // parent chain.
    Vec3 worldPos = GetPosition();
    float worldRot = GetRotation();
    Vec3 worldScale = GetLossyScale();
    bool wasActive = IsActiveInHierarchy();
    Scene* oldScene = GetScene();

    if (!parent && !scene) {
        Log::Error("Cannot move " + Path() + ": it belongs to no scene (a template is cloned, not moved)");
        return;
    }
    std::unique_ptr<SceneNode> self = DetachFromParent();
    if (newParent) {
        parent = newParent;
        newParent->children.push_back(std::move(self));
    } else {
        // A node taken from inside a template has no old scene, so it becomes a root of the active
        // one.
        Scene* target = oldScene ? oldScene : &World::Current().ActiveScene();
        scene = target;
        target->roots.push_back(std::move(self));
    }
    TreeChanged();
    if (worldPositionStays) {
        float parentRot = parent ? parent->GetRotation() : 0;
        Vec3 ps = parent ? parent->GetLossyScale() : Vec3{1, 1, 1};
        // Local values are what remains after the new parent's share: world rotation 90 under a
        // parent at 30 gives local 60.
        localRotation = worldRot - parentRot;
        localScale = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)};
        SetPosition(worldPos);
    }
    bool nowActive = IsActiveInHierarchy();
    Scene* nowScene = GetScene();
    bool running = nowScene && nowScene->IsRunning() && World::HasCurrent();
    // A move within one scene that leaves the node active tells nobody. Waking again after a
    // change of scene is harmless, since behaviours already awake and enabled are passed over.
    if (running && nowActive && (!wasActive || nowScene != oldScene))
        World::Current().OnNodeActivated(*this);
    else if (running && wasActive && !nowActive)
        World::Current().OnNodeDeactivating(*this);
}

// Takes the first child with a matching name at each level and doesn't go back to try a later
// namesake. Inactive nodes are found too.
SceneNode* SceneNode::Find(const std::string& nameOrPath) const {
    const SceneNode* n = this;
    for (const auto& part : SplitPath(nameOrPath)) {
        const SceneNode* next = nullptr;
        for (auto& c : n->children)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next)
            return nullptr;
        n = next;
    }
    return const_cast<SceneNode*>(n);
}

size_t SceneNode::GetSiblingIndex() const {
    const auto* list = parent ? &parent->children : (scene ? &scene->roots : nullptr);
    if (!list)
        return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this)
            return i;
    return 0;
}

void SceneNode::SetSiblingIndex(size_t index) {
    auto* list = parent ? &parent->children : (scene ? &scene->roots : nullptr);
    if (!list)
        return;
    size_t from = GetSiblingIndex();
    auto self = std::move((*list)[from]);
    list->erase(list->begin() + from);
    // Clamped after the removal, so the index means the final place: in A, B, C, moving A to 2
    // leaves B, C and inserts at the end.
    index = std::min(index, list->size());
    list->insert(list->begin() + index, std::move(self));
    TreeChanged();
}

SceneNode* SceneNode::AddChild(std::unique_ptr<SceneNode> child) {
    SceneNode* raw = child.get();
    raw->parent = this;
    // Only roots carry a scene pointer; GetScene climbs to the root for it.
    raw->scene = nullptr;
    children.push_back(std::move(child));
    TreeChanged();
    Scene* s = GetScene();
    if (s && s->IsRunning() && World::HasCurrent() && raw->IsActiveInHierarchy())
        World::Current().OnNodeActivated(*raw);
    return raw;
}

SceneNode* SceneNode::CreateChild(const std::string& childName) {
    return AddChild(std::make_unique<SceneNode>(childName));
}

Component* SceneNode::AddComponent(const TypeInfo& type) {
    Component* c = type.Create();
    if (!c)
        return nullptr;
    Attach(std::unique_ptr<Component>(c));
    return c;
}

// The back pointer and the list entry must be in place before the World is told, because it may
// run Awake and OnEnable at once, and those may look up components on the node.
void SceneNode::Attach(std::unique_ptr<Component> c) {
    c->node = this;
    Component* raw = c.get();
    components.push_back(std::move(c));
    TreeChanged();
    if (World::HasCurrent())
        World::Current().OnComponentAdded(*raw);
}

Component* SceneNode::GetComponent(const TypeInfo& type) const {
    for (auto& c : components)
        if (c->IsA(type))
            return c.get();
    return nullptr;
}

std::vector<Component*> SceneNode::GetComponents(const TypeInfo& type) const {
    std::vector<Component*> out;
    for (auto& c : components)
        if (c->IsA(type))
            out.push_back(c.get());
    return out;
}

void SceneNode::CollectInChildren(const TypeInfo& type, bool includeInactive, std::vector<Component*>& out,
                                  bool firstOnly) const {
    // Tests just this node's flag and cuts off the whole branch. The public callers check the
    // ancestors first, so the two together match IsActiveInHierarchy.
    if (!includeInactive && !activeSelf)
        return;
    for (auto& c : components)
        if (c->IsA(type)) {
            out.push_back(c.get());
            if (firstOnly)
                return;
        }
    for (auto& child : children) {
        child->CollectInChildren(type, includeInactive, out, firstOnly);
        // Stops the search as soon as a child has found something, which relies on `out` being
        // empty at the start.
        if (firstOnly && !out.empty())
            return;
    }
}

Component* SceneNode::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    if (!includeInactive && !IsActiveInHierarchy())
        return nullptr;
    std::vector<Component*> out;
    CollectInChildren(type, includeInactive, out, true);
    return out.empty() ? nullptr : out.front();
}

std::vector<Component*> SceneNode::GetComponentsInChildren(const TypeInfo& type, bool includeInactive) const {
    std::vector<Component*> out;
    if (!includeInactive && !IsActiveInHierarchy())
        return out;
    CollectInChildren(type, includeInactive, out, false);
    return out;
}

Component* SceneNode::GetComponentInParent(const TypeInfo& type) const {
    for (const SceneNode* n = this; n; n = n->parent)
        if (auto* c = n->GetComponent(type))
            return c;
    return nullptr;
}

std::vector<Component*> SceneNode::GetComponentsInParent(const TypeInfo& type) const {
    std::vector<Component*> out;
    for (const SceneNode* n = this; n; n = n->parent)
        for (auto* c : n->GetComponents(type))
            out.push_back(c);
    return out;
}

int SceneNode::BroadcastMessage(const std::string& method, const MethodArg& arg, bool includeInactive) {
    std::vector<Ref<Component>> targets;
    ForEachNode([&](SceneNode& n) {
        if (!includeInactive && !n.IsActiveInHierarchy())
            return;
        // Only components that have the method become targets, so a missing method is not reported
        // as an error.
        for (auto& c : n.components)
            if (c->GetTypeInfo().FindMethod(method))
                targets.emplace_back(c.get());
    });
    int calls = 0;
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c)
            continue;
        CallResult r;
        GuardedCall(method.c_str(), [&] { r = TypeInfo::Call(c, method, arg); });
        // Calls that report a failure are logged and left out of the count; the remaining targets
        // are still called.
        if (r.Ok())
            ++calls;
        else
            Log::Error(r.message);
    }
    return calls;
}

} // namespace eng
