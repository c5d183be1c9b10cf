#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"

namespace eng {

class Scene;
class Behaviour;

// A node of the scene tree. Owns its children and its components.
class SceneNode final : public Object {
    ENG_CLASS(SceneNode)
  public:
    explicit SceneNode(std::string name = "Node");
    ~SceneNode() override;

    const std::string& GetName() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    const std::string& GetTag() const { return tag; }
    void SetTag(std::string t) { tag = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag == t; }
    // "Root/Child/Leaf", for messages and dumps.
    std::string Path() const;

    bool IsActiveSelf() const { return activeSelf; }
    bool IsActiveInHierarchy() const;
    // Wakes, enables or disables the behaviours beneath as their nodes change state.
    void SetActive(bool active);

    // Transform. Rotation is about the z axis, in degrees.
    Vec3 GetLocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 p) { localPosition = p; }
    float GetLocalRotation() const { return localRotation; }
    void SetLocalRotation(float degrees) { localRotation = degrees; }
    Vec3 GetLocalScale() const { return localScale; }
    void SetLocalScale(Vec3 s) { localScale = s; }
    Vec3 GetPosition() const;
    void SetPosition(Vec3 world);
    float GetRotation() const;
    Vec3 GetLossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    SceneNode* GetParent() const { return parent; }
    // Moves the node under `newParent` (null: a root of its scene), keeping its
    // world position, rotation and scale unless told otherwise.
    void SetParent(SceneNode* newParent, bool worldPositionStays = true);
    // Takes ownership of an unattached node as the last child; wakes it when running.
    SceneNode* AddChild(std::unique_ptr<SceneNode> child);
    SceneNode* CreateChild(const std::string& name);
    bool IsChildOf(const SceneNode* ancestor) const; // true for itself too
    size_t ChildCount() const { return children.size(); }
    SceneNode* GetChild(size_t index) const {
        return index < children.size() ? children[index].get() : nullptr;
    }
    // A direct child by name, or a descendant by "A/B/C".
    SceneNode* Find(const std::string& nameOrPath) const;
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    SceneNode* Root();
    Scene* GetScene() const;

    // Components.
    Component* AddComponent(const TypeInfo& type);
    template <class T> T* AddComponent() {
        auto* c = new T();
        Attach(std::unique_ptr<Component>(c));
        return c;
    }
    size_t ComponentCount() const { return components.size(); }
    Component* GetComponentAt(size_t i) const {
        return i < components.size() ? components[i].get() : nullptr;
    }

    Component* GetComponent(const TypeInfo& type) const;
    std::vector<Component*> GetComponents(const TypeInfo& type) const;
    // Depth first, this node first; inactive nodes are skipped unless asked.
    Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
    std::vector<Component*> GetComponentsInChildren(const TypeInfo& type, bool includeInactive = false) const;
    // This node, then its parent, up to the root.
    Component* GetComponentInParent(const TypeInfo& type) const;
    std::vector<Component*> GetComponentsInParent(const TypeInfo& type) const;

    template <class T> T* GetComponent() const { return static_cast<T*>(GetComponent(T::StaticType())); }
    template <class T> std::vector<T*> GetComponents() const {
        return Cast<T>(GetComponents(T::StaticType()));
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return Cast<T>(GetComponentsInChildren(T::StaticType(), includeInactive));
    }
    template <class T> T* GetComponentInParent() const {
        return static_cast<T*>(GetComponentInParent(T::StaticType()));
    }
    template <class T> std::vector<T*> GetComponentsInParent() const {
        return Cast<T>(GetComponentsInParent(T::StaticType()));
    }

    // Calls the method of that name on every component of this node and of the nodes
    // beneath it that has one (active nodes only unless asked). The targets are taken
    // before the first call and each is looked up again before it is called, so a
    // handler may destroy nodes. Returns the number of calls made.
    int BroadcastMessage(const std::string& method, const MethodArg& arg = {}, bool includeInactive = false);

    // Visits this node and every node beneath it, depth first.
    template <class F> void ForEachNode(F&& fn) {
        fn(*this);
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->ForEachNode(fn);
    }

    const std::vector<std::unique_ptr<SceneNode>>& Children() const { return children; }

    // Moves on at every change of which nodes and components there are, where they hang, in
    // what order and which are active, in any tree: a search of a tree holds while it stands.
    static uint64_t TreeStamp() { return treeStamp.load(std::memory_order_relaxed); }
    static void TreeChanged() { treeStamp.fetch_add(1, std::memory_order_relaxed); }

  private:
    friend class World;
    friend class Scene;
    template <class T> static std::vector<T*> Cast(const std::vector<Component*>& in) {
        std::vector<T*> out;
        out.reserve(in.size());
        for (auto* c : in)
            out.push_back(static_cast<T*>(c));
        return out;
    }
    void Attach(std::unique_ptr<Component> c);
    std::unique_ptr<SceneNode> DetachFromParent();
    void CollectInChildren(const TypeInfo& type, bool includeInactive, std::vector<Component*>& out,
                           bool firstOnly) const;

    std::string name;
    std::string tag = "Untagged";
    bool activeSelf = true;
    Vec3 localPosition;
    float localRotation = 0;
    Vec3 localScale{1, 1, 1};
    SceneNode* parent = nullptr;
    Scene* scene = nullptr; // set on roots; children ask their root
    std::vector<std::unique_ptr<SceneNode>> children;
    std::vector<std::unique_ptr<Component>> components;
    static inline std::atomic<uint64_t> treeStamp{1};
};

template <class T> T* Component::GetComponent() const {
    return node ? node->GetComponent<T>() : nullptr;
}

} // namespace eng
