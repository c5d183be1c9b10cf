#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneNode.h"

namespace eng {

// A tree of nodes loaded together. Behaviours wake only in a running scene,
// so template trees live outside of any scene.
class Scene {
  public:
    explicit Scene(std::string name);
    ~Scene();
    const std::string& Name() const { return name; }
    bool IsRunning() const { return running; }

    // Takes the node as a root; wakes it when the scene is running.
    SceneNode* AddRoot(std::unique_ptr<SceneNode> node);
    SceneNode* CreateNode(const std::string& name);
    std::vector<SceneNode*> Roots() const;
    // A root by name, or a node by "Root/Child/..." (inactive nodes included).
    SceneNode* FindPath(const std::string& path) const;

  private:
    friend class World;
    friend class SceneNode;
    std::string name;
    bool running = false;
    std::vector<std::unique_ptr<SceneNode>> roots;
};

enum class FramePhase { BeginFrame, AfterUpdate, LateUpdate, Render, EndOfFrame };

// The running game: loaded scenes, the frame loop and the behaviours' lifecycle.
// One world is current at a time; tests make their own.
class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    static World& Current();
    static bool HasCurrent();

    // The scene new roots and clones go to; an empty one is made when none is loaded.
    Scene& ActiveScene();
    std::vector<Scene*> LoadedScenes() const; // the persistent scene first, when it has nodes
    Scene& CreateScene(const std::string& name);
    // Starts running a loaded scene and wakes its behaviours.
    Scene& AddScene(std::unique_ptr<Scene> scene, bool makeActive = true);
    // Unloads every scene but the nodes kept alive, then adds this one.
    Scene& ReplaceScenes(std::unique_ptr<Scene> scene);
    void UnloadScene(Scene& scene);
    // Keeps a root node (or the root of the given node) across scene changes.
    void DontDestroyOnLoad(SceneNode* node);

    // First active node of that name in the loaded scenes, or of that "A/B" path.
    SceneNode* Find(const std::string& nameOrPath) const;
    SceneNode* FindWithTag(const std::string& tag) const;
    std::vector<SceneNode*> FindAllWithTag(const std::string& tag) const;
    // Every component of the type on active nodes of the loaded scenes.
    std::vector<Component*> FindObjectsOfType(const TypeInfo& type, bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* c : FindObjectsOfType(T::StaticType(), includeInactive))
            out.push_back(static_cast<T*>(c));
        return out;
    }
    template <class T> T* FindObjectOfType() const {
        auto all = FindObjectsOfType(T::StaticType());
        return all.empty() ? nullptr : static_cast<T*>(all.front());
    }

    // Copies a node with its children and components. References inside the copied
    // tree point to the copies. Under `parent` the copy keeps the original's local
    // transform; as a root (parent null) it starts at the original's world transform.
    // Its behaviours wake before this returns when it lands active in a running scene.
    SceneNode* Instantiate(const SceneNode& original, SceneNode* parent = nullptr);

    // Takes effect at the end of the frame; until then the object stays and its handles live.
    void Destroy(Object* object);
    // Now: hooks run and memory goes before this returns. For unloading and tests.
    void DestroyImmediate(Object* object);

    // One frame: time, posted tasks, BeginFrame hooks, starts, updates, routines,
    // AfterUpdate, LateUpdate and Render hooks, then the end of the frame (destroys,
    // EndOfFrame hooks).
    void Step(float realSeconds);
    // Runs pending starts, as the frame loop does before the first update.
    void RunPendingStarts();
    void EndFrame();

    int AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(int id);

    // Wake, enable and disable notifications, used by SceneNode and Behaviour.
    void OnNodeActivated(SceneNode& node);
    void OnNodeDeactivating(SceneNode& node);
    void OnBehaviourEnabledChanged(Behaviour& b);
    void OnComponentAdded(Component& c);

    size_t LiveBehaviourCount() const { return live.size(); }

  private:
    void WakeTree(SceneNode& node);
    void Wake(Behaviour& b);
    void Enable(Behaviour& b);
    void Disable(Behaviour& b);
    void DisableTree(SceneNode& node);
    void DestroyHooks(SceneNode& node);
    void DestroyHooks(Behaviour& b);
    void RunRoutines();
    void CompactLive();
    void RunHooks(FramePhase phase);

    std::vector<std::unique_ptr<Scene>> scenes; // scenes[0] is the persistent scene
    struct Found {
        uint64_t stamp = 0; // the tree's when searched; 0 never was one
        std::vector<Component*> components;
    };
    mutable std::map<std::pair<const TypeInfo*, bool>, Found> foundByType;
    Scene* active = nullptr;
    std::vector<Ref<Behaviour>> live; // woken behaviours, in wake order
    std::vector<Ref<Behaviour>> pendingStart;
    std::vector<Ref<Object>> destroyQueue;
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks;
    int nextHookId = 1;
    World* previous = nullptr;
};

// Shorthands for the current world.
inline SceneNode* Instantiate(const SceneNode& original, SceneNode* parent = nullptr) {
    return World::Current().Instantiate(original, parent);
}

// Runs a hook or handler, logging (instead of propagating) an error it throws,
// as the frame loop does for every call into game code.
void GuardedCall(const char* what, const std::function<void()>& fn);

} // namespace eng
