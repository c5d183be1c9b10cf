/*
 * Owns the loaded scenes and drives the life of their behaviours: Awake, OnEnable, Start, Update,
 * routines, OnDisable and OnDestroy. Scene nodes report changes of activity and structure here,
 * and WakeTree and DisableTree turn them into calls on behaviours. Step runs one frame in a fixed
 * order and ends by deleting what Destroy queued. Handlers may create or destroy nearly anything,
 * so loops over them work on handles taken beforehand or on indices, and exceptions are logged by
 * GuardedCall. Flags on each behaviour keep the calls paired and stop them from repeating.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Time.h"

namespace eng {
namespace {

// The newest World. Each one remembers its predecessor and puts it back when destroyed, so Worlds
// must be destroyed in the opposite order of their creation.
World* currentWorld = nullptr;

using RemapTable = std::unordered_map<const Object*, Object*>;

// Objects outside the cloned tree are not in the map and come back unchanged, as does null. A
// clone thus refers to its own copies inside the tree and shares whatever lies outside.
Object* Remap(const RemapTable& map, Object* o) {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
}

// Copies one field value according to its kind. Arrays recurse element by element, so references
// nested in them are remapped too.
void CopyValue(const ValueType& type, const void* src, void* dst, const RemapTable& map) {
    switch (type.kind) {
    case FieldKind::Node:
    case FieldKind::Component:
        type.setRef(dst, Remap(map, type.getRef(src)));
        break;
    case FieldKind::Array: {
        size_t n = type.arraySize(src);
        type.arrayResize(dst, n);
        for (size_t i = 0; i < n; ++i)
            CopyValue(*type.element, type.arrayAt(const_cast<void*>(src), i), type.arrayAt(dst, i), map);
        break;
    }
    case FieldKind::Event: {
        auto& from = *static_cast<const SceneEvent*>(src);
        auto& to = *static_cast<SceneEvent*>(dst);
        // Only the bindings set up in the scene are copied. Listeners added from code stay with
        // the original.
        to.bindings = from.bindings;
        for (auto& b : to.bindings) {
            b.target = Ref<Object>(Remap(map, b.target.Get()));
            b.arg.object = Ref<Object>(Remap(map, b.arg.object.Get()));
        }
        break;
    }
    default:
        // A type without a copy function is skipped, and the clone keeps the value its constructor
        // gave it.
        if (type.copy)
            type.copy(src, dst);
    }
}

// First pass of Instantiate: creates the nodes and components and records which copy belongs to
// which original, but copies no component fields. The clone has no scene yet, so nothing added to
// it wakes.
std::unique_ptr<SceneNode> CloneTree(const SceneNode& original, RemapTable& map,
                                     std::vector<std::pair<const Component*, Component*>>& pairs) {
    auto clone = std::make_unique<SceneNode>(original.GetName());
    clone->SetTag(original.GetTag());
    clone->SetLocalPosition(original.GetLocalPosition());
    clone->SetLocalRotation(original.GetLocalRotation());
    clone->SetLocalScale(original.GetLocalScale());
    if (!original.IsActiveSelf())
        clone->SetActive(false);
    map[&original] = clone.get();
    for (size_t i = 0; i < original.ComponentCount(); ++i) {
        const Component* c = original.GetComponentAt(i);
        Component* copy = clone->AddComponent(c->GetTypeInfo());
        if (!copy) {
            Log::Error("Cannot copy " + c->TypeName() + " on " + original.Path() +
                       ": the type cannot be created");
            continue;
        }
        map[c] = copy;
        pairs.emplace_back(c, copy);
    }
    for (size_t i = 0; i < original.ChildCount(); ++i)
        clone->AddChild(CloneTree(*original.GetChild(i), map, pairs));
    return clone;
}

} // namespace

// Keeps one failing handler from ending the frame: the exception is logged with the name of the
// call and goes no further.
void GuardedCall(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(e.what()) + " (in " + what + ")");
    } catch (...) {
        Log::Error(std::string("Unknown error (in ") + what + ")");
    }
}

Scene::Scene(std::string n) : name(std::move(n)) {}

Scene::~Scene() {
    roots.clear();
}

SceneNode* Scene::AddRoot(std::unique_ptr<SceneNode> node) {
    SceneNode* raw = node.get();
    raw->parent = nullptr;
    raw->scene = this;
    roots.push_back(std::move(node));
    SceneNode::TreeChanged();
    // A root has no ancestors, so its own flag decides. In a scene that isn't running yet the node
    // stays asleep until AddScene wakes the roots.
    if (running && World::HasCurrent() && raw->IsActiveSelf())
        World::Current().OnNodeActivated(*raw);
    return raw;
}

SceneNode* Scene::CreateNode(const std::string& nodeName) {
    return AddRoot(std::make_unique<SceneNode>(nodeName));
}

std::vector<SceneNode*> Scene::Roots() const {
    std::vector<SceneNode*> out;
    for (auto& r : roots)
        out.push_back(r.get());
    return out;
}

// Tries every root with the first name until one holds the rest of the path. With two roots named
// A, "A/B" is found even if just the second has a B. Activity is not checked.
SceneNode* Scene::FindPath(const std::string& path) const {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto& r : roots)
        if (r->GetName() == first) {
            if (slash == std::string::npos)
                return r.get();
            if (auto* n = r->Find(path.substr(slash + 1)))
                return n;
        }
    return nullptr;
}

World::World() : previous(currentWorld) {
    currentWorld = this;
    // The persistent scene sits at index 0 for the World's whole life, and other code relies on
    // that place. It runs from the start, so nodes moved there stay alive and updated.
    auto persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    persistent->running = true;
    scenes.push_back(std::move(persistent));
}

World::~World() {
    // Goes from the back because UnloadScene erases the entry: with three scenes it visits 2, then
    // 1. The persistent scene is emptied last.
    for (size_t i = scenes.size(); i-- > 1;)
        UnloadScene(*scenes[i]);
    UnloadScene(*scenes[0]);
    scenes.clear();
    // Restored last, since OnDestroy handlers and destructors run above may still ask for the
    // current World.
    currentWorld = previous;
}

World& World::Current() {
    ENG_ASSERT(currentWorld, "no World exists");
    return *currentWorld;
}

bool World::HasCurrent() {
    return currentWorld != nullptr;
}

// Creates a scene when none is active, so callers can add roots without checking first.
Scene& World::ActiveScene() {
    if (!active)
        return CreateScene("Untitled");
    return *active;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    // The persistent scene is listed first, and only when it holds something, so searches by name
    // or tag look there before the other scenes.
    if (!scenes[0]->roots.empty())
        out.push_back(scenes[0].get());
    for (size_t i = 1; i < scenes.size(); ++i)
        out.push_back(scenes[i].get());
    return out;
}

Scene& World::CreateScene(const std::string& name) {
    return AddScene(std::make_unique<Scene>(name), true);
}

Scene& World::AddScene(std::unique_ptr<Scene> scene, bool makeActive) {
    Scene* raw = scene.get();
    scenes.push_back(std::move(scene));
    // Set before anything wakes: the wake-up code requires a running scene, and roots added by an
    // Awake handler are then woken by AddRoot.
    raw->running = true;
    SceneNode::TreeChanged();
    if (makeActive || !active)
        active = raw;
    // Handles are taken first because an Awake handler may add or destroy roots while this loop
    // runs.
    std::vector<Ref<SceneNode>> roots;
    for (auto& r : raw->roots)
        roots.emplace_back(r.get());
    for (auto& r : roots)
        if (auto* n = r.Get(); n && n->IsActiveSelf())
            OnNodeActivated(*n);
    return *raw;
}

// The old scenes are gone, with their OnDestroy calls made, before anything in the new one wakes.
// The persistent scene is kept.
Scene& World::ReplaceScenes(std::unique_ptr<Scene> scene) {
    while (scenes.size() > 1)
        UnloadScene(*scenes.back());
    return AddScene(std::move(scene), true);
}

// Destroys the roots from last to first, looking each up again since an OnDestroy handler may
// already have deleted it. Except for the persistent scene, the Scene object itself is deleted, so
// references to it end here.
void World::UnloadScene(Scene& scene) {
    std::vector<Ref<SceneNode>> roots;
    for (auto& r : scene.roots)
        roots.emplace_back(r.get());
    for (size_t i = roots.size(); i-- > 0;)
        if (auto* n = roots[i].Get())
            DestroyImmediate(n);
    if (&scene == scenes[0].get())
        return; // the persistent scene stays, empty
    if (active == &scene)
        active = nullptr;
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& s) { return s.get() == &scene; });
    if (it != scenes.end())
        scenes.erase(it);
    SceneNode::TreeChanged();
    // Falls back to the scene added last. The size test keeps the persistent scene from becoming
    // the active one.
    if (!active && scenes.size() > 1)
        active = scenes.back().get();
}

// Moves the whole tree that the node belongs to, not just the node, because scenes hold roots.
// Ownership is handed over directly, so no behaviour is disabled or woken by the move.
void World::DontDestroyOnLoad(SceneNode* node) {
    if (!node)
        return;
    SceneNode* root = node->Root();
    Scene* from = root->scene;
    if (!from || from == scenes[0].get())
        return;
    auto it = std::find_if(from->roots.begin(), from->roots.end(), [&](auto& r) { return r.get() == root; });
    if (it == from->roots.end())
        return;
    auto owned = std::move(*it);
    from->roots.erase(it);
    owned->scene = scenes[0].get();
    scenes[0]->roots.push_back(std::move(owned));
    SceneNode::TreeChanged();
}

SceneNode* World::Find(const std::string& nameOrPath) const {
    for (Scene* s : LoadedScenes()) {
        if (nameOrPath.find('/') != std::string::npos) {
            // An inactive match counts as none, and the search goes on with the next scene.
            if (auto* n = s->FindPath(nameOrPath); n && n->IsActiveInHierarchy())
                return n;
            continue;
        }
        SceneNode* found = nullptr;
        for (auto& r : s->roots) {
            r->ForEachNode([&](SceneNode& n) {
                // ForEachNode can't be stopped early, so the test of `found` keeps the first match
                // in depth-first order.
                if (!found && n.GetName() == nameOrPath && n.IsActiveInHierarchy())
                    found = &n;
            });
            if (found)
                return found;
        }
    }
    return nullptr;
}

std::vector<SceneNode*> World::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneNode*> out;
    for (Scene* s : LoadedScenes())
        for (auto& r : s->roots)
            r->ForEachNode([&](SceneNode& n) {
                if (n.CompareTag(tag) && n.IsActiveInHierarchy())
                    out.push_back(&n);
            });
    return out;
}

SceneNode* World::FindWithTag(const std::string& tag) const {
    auto all = FindAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<Component*> World::FindObjectsOfType(const TypeInfo& type, bool includeInactive) const {
    // Several systems ask every frame; the walk of the whole tree is kept until the tree changes.
    Found& found = foundByType[{&type, includeInactive}];
    // The stamp covers every tree, so one change anywhere makes all kept results stale. Type and
    // includeInactive together form the key, as the two kinds of search give different lists.
    if (found.stamp != SceneNode::TreeStamp()) {
        found.components.clear();
        for (Scene* s : LoadedScenes())
            for (auto& r : s->roots)
                for (auto* c : r->GetComponentsInChildren(type, includeInactive))
                    found.components.push_back(c);
        found.stamp = SceneNode::TreeStamp();
    }
    // Returned as a copy, so a nested search that refreshes the kept list doesn't disturb a caller
    // still looping over its result.
    return found.components;
}

// Works in two passes, because a field may refer to a node or component that is cloned later.
// Fields are filled before the clone joins a scene, so Awake already sees the copied values.
SceneNode* World::Instantiate(const SceneNode& original, SceneNode* parent) {
    RemapTable map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto clone = CloneTree(original, map, pairs);
    for (auto& [from, to] : pairs)
        for (const FieldInfo* f : from->GetTypeInfo().AllFields())
            if (!f->nonSerialized)
                CopyValue(*f->type, f->Address(*from), f->Address(*to), map);
    if (parent)
        return parent->AddChild(std::move(clone));
    // Under a parent the clone keeps the original's local values; as a root it takes the world
    // values, so it appears where the original is. A node at local x 5 under a parent at 10 gives
    // a root clone at 15.
    clone->SetLocalPosition(original.GetPosition());
    clone->SetLocalRotation(original.GetRotation());
    clone->SetLocalScale(original.GetLossyScale());
    return ActiveScene().AddRoot(std::move(clone));
}

// Only queues: the object stays usable until EndFrame. The pending flag makes repeated calls
// harmless.
void World::Destroy(Object* object) {
    if (!object || object->destroyPending)
        return;
    object->destroyPending = true;
    destroyQueue.emplace_back(object);
}

void World::DestroyImmediate(Object* object) {
    if (!object)
        return;
    if (auto* node = dynamic_cast<SceneNode*>(object)) {
        Scene* s = node->GetScene();
        // OnDisable runs for the whole tree before the first OnDestroy, and both run while the
        // nodes are still attached and can look each other up.
        if (s && s->IsRunning() && node->IsActiveInHierarchy())
            DisableTree(*node);
        DestroyHooks(*node);
        auto owned = node->DetachFromParent();
        if (!owned)
            Log::Error("Cannot destroy " + node->Path() + ": it belongs to no scene");
        return; // `owned` deletes the node and everything beneath it here
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            Disable(*b);
            DestroyHooks(*b);
        }
        SceneNode* n = c->Node();
        if (!n)
            return;
        auto& list = n->components;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
        if (it != list.end())
            list.erase(it);
        // Erasing a component doesn't move the stamp by itself, and kept searches would go on
        // holding its pointer.
        SceneNode::TreeChanged();
    }
}

// Calls OnDestroy on a node before its children. Indices are used because a handler may add
// components or children, which can move the vectors.
void World::DestroyHooks(SceneNode& node) {
    for (size_t i = 0; i < node.components.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(node.components[i].get()))
            DestroyHooks(*b);
    for (size_t i = 0; i < node.children.size(); ++i)
        DestroyHooks(*node.children[i]);
}

void World::DestroyHooks(Behaviour& b) {
    if (b.destroyed)
        return;
    // Set before the handler runs, so a nested destroy can't call OnDestroy twice. A behaviour
    // that never woke gets no OnDestroy.
    b.destroyed = true;
    b.StopAllRoutines();
    if (b.awoken)
        GuardedCall("OnDestroy", [&] { b.OnDestroy(); });
}

// The order matters: clocks first, so all later steps see the same frame; starts before updates;
// routines after updates; deletion at the end.
void World::Step(float realSeconds) {
    Time::BeginFrame(realSeconds);
    MainThread::RunPending();
    RunHooks(FramePhase::BeginFrame);
    RunPendingStarts();
    // The count is fixed beforehand: if an Update wakes a fourth behaviour while n is 3, it waits
    // for the next frame, where Start precedes its first Update. Entries are removed only by
    // CompactLive at the end of the frame, so indices hold.
    size_t n = live.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = live[i].Get();
        if (b && !b->updatesNothing && b->started && !b->destroyed && b->IsActiveAndEnabled())
            GuardedCall("Update", [&] { b->Update(); });
    }
    RunRoutines();
    RunHooks(FramePhase::AfterUpdate);
    RunHooks(FramePhase::LateUpdate);
    RunHooks(FramePhase::Render);
    EndFrame();
}

void World::RunPendingStarts() {
    // Taken out first, so behaviours enabled by a Start handler go into a fresh list and start
    // next frame.
    auto pending = std::move(pendingStart);
    pendingStart.clear();
    for (auto& ref : pending) {
        Behaviour* b = ref.Get();
        // One that was disabled meanwhile is dropped here; Enable queues it again later. One
        // queued twice starts once, thanks to the flag.
        if (!b || b->started || b->destroyed || !b->IsActiveAndEnabled())
            continue;
        b->started = true;
        GuardedCall("Start", [&] { b->Start(); });
    }
}

void World::EndFrame() {
    // Repeats until the queue is empty, because OnDestroy handlers may queue more objects; those
    // go in the same frame.
    while (!destroyQueue.empty()) {
        auto queue = std::move(destroyQueue);
        destroyQueue.clear();
        for (auto& ref : queue)
            if (Object* o = ref.Get())
                DestroyImmediate(o);
    }
    RunHooks(FramePhase::EndOfFrame);
    CompactLive();
}

// Doesn't ask whether the behaviour is enabled: switching off a behaviour alone leaves its
// routines running, while deactivating its node stops them in DisableTree.
void World::RunRoutines() {
    size_t n = live.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = live[i].Get();
        if (!b || b->routines.empty() || b->destroyed)
            continue;
        Ref<Behaviour> self(b);
        // Routines started during this pass lie beyond the count and are first considered next
        // frame.
        size_t count = b->routines.size();
        for (size_t j = 0; j < count && self; ++j) {
            auto& entry = b->routines[j];
            if (entry.cancelled || entry.routine.Done())
                continue;
            if (!entry.routine.Ready(Time::GameTime(), Time::RealTime(), Time::frameCount()))
                continue;
            // Resume through a copy: the routine may start others, which can move the vector.
            StepRoutine::Handle h = entry.routine.RawHandle();
            ++b->resuming;
            GuardedCall("routine", [&] { StepRoutine::ResumeHandle(h); });
            --b->resuming;
        }
        // Erasing an entry destroys its coroutine, which is allowed only while it is suspended, so
        // finished ones are cleared when none is being resumed.
        if (self && b->resuming == 0)
            std::erase_if(b->routines, [](auto& e) { return e.cancelled || e.routine.Done(); });
    }
}

// Keeps the order of the survivors, so behaviours go on being updated in the order in which they
// woke.
void World::CompactLive() {
    std::erase_if(live, [](auto& r) {
        const Behaviour* b = r.Get();
        return !b || b->destroyed;
    });
}

int World::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    int id = nextHookId++;
    hooks.push_back({id, phase, std::move(hook)});
    return id;
}

void World::RemoveFrameHook(int id) {
    std::erase_if(hooks, [id](auto& h) { return h.id == id; });
}

// Runs copies in the order of registration, so a hook may add or remove hooks. One removed during
// the pass still runs this time, and one added waits for the next pass.
void World::RunHooks(FramePhase phase) {
    std::vector<std::function<void()>> run;
    for (auto& h : hooks)
        if (h.phase == phase)
            run.push_back(h.fn);
    for (auto& fn : run)
        GuardedCall("frame hook", fn);
}

void World::Wake(Behaviour& b) {
    if (b.awoken || b.destroyed)
        return;
    // Set before the call, so Awake runs at most once even if it throws or causes another wake-up.
    b.awoken = true;
    live.emplace_back(&b);
    GuardedCall("Awake", [&] { b.Awake(); });
}

void World::Enable(Behaviour& b) {
    if (b.enabledNotified || b.destroyed || !b.enabled || !b.Node() || !b.Node()->IsActiveInHierarchy())
        return;
    // Pairs the calls: OnEnable can't repeat without an OnDisable in between, and Disable does
    // nothing for a behaviour that was never told it is enabled.
    b.enabledNotified = true;
    if (!b.started)
        pendingStart.emplace_back(&b);
    GuardedCall("OnEnable", [&] { b.OnEnable(); });
}

void World::Disable(Behaviour& b) {
    if (!b.enabledNotified)
        return;
    b.enabledNotified = false;
    GuardedCall("OnDisable", [&] { b.OnDisable(); });
}

// Each behaviour gets Awake and then OnEnable before the next one's turn, and a node comes before
// its children. A disabled behaviour gets Awake too, but Enable then turns it away.
void World::WakeTree(SceneNode& node) {
    Ref<SceneNode> self(&node);
    std::vector<Ref<Behaviour>> behaviours;
    for (auto& c : node.components)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            behaviours.emplace_back(b);
    for (auto& ref : behaviours) {
        Behaviour* b = ref.Get();
        if (!b || !self || !node.IsActiveInHierarchy())
            continue;
        Wake(*b);
        // Awake may have destroyed the behaviour or its node, or switched the node off, so all of
        // it is tested again.
        if (ref && self && node.IsActiveInHierarchy())
            Enable(*b);
    }
    if (!self)
        return;
    std::vector<Ref<SceneNode>> kids;
    for (auto& c : node.children)
        kids.emplace_back(c.get());
    for (auto& k : kids)
        if (auto* child = k.Get(); child && child->IsActiveInHierarchy())
            WakeTree(*child);
}

void World::DisableTree(SceneNode& node) {
    std::vector<Ref<Behaviour>> behaviours;
    node.ForEachNode([&](SceneNode& n) {
        // Tests the node's own flag, not the hierarchy, because SetParent calls this when the node
        // already hangs under an inactive parent. Behaviours that weren't enabled may be collected
        // too; Disable ignores them.
        if (!n.IsActiveSelf())
            return;
        for (auto& c : n.components)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                behaviours.emplace_back(b);
    });
    for (auto& ref : behaviours)
        if (auto* b = ref.Get()) {
            Disable(*b);
            b->StopAllRoutines();
        }
}

void World::OnNodeActivated(SceneNode& node) {
    if (node.IsActiveInHierarchy())
        WakeTree(node);
}

void World::OnNodeDeactivating(SceneNode& node) {
    DisableTree(node);
}

void World::OnBehaviourEnabledChanged(Behaviour& b) {
    SceneNode* n = b.Node();
    Scene* s = n ? n->GetScene() : nullptr;
    if (!s || !s->IsRunning() || !n->IsActiveInHierarchy())
        return;
    if (b.enabled) {
        // A behaviour is normally awake already, and Wake then returns at once; the call covers
        // one not yet woken.
        Wake(b);
        Enable(b);
    } else {
        Disable(b);
    }
}

// Components added to a dormant or inactive node are left alone here; WakeTree reaches them when
// the node becomes active in a running scene.
void World::OnComponentAdded(Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    SceneNode* n = c.Node();
    Scene* s = n ? n->GetScene() : nullptr;
    if (!b || !s || !s->IsRunning() || !n->IsActiveInHierarchy())
        return;
    Wake(*b);
    Enable(*b);
}

} // namespace eng
