#pragma once
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"

namespace eng {

class SceneNode;

// Something attached to one node. The node owns it.
class Component : public Object {
    ENG_CLASS(Component)
  public:
    Component() = default;
    ~Component() override = default;

    SceneNode* Node() const { return node; }
    Ref<SceneNode> NodeRef() const;

    template <class T> T* GetComponent() const;

  private:
    friend class SceneNode;
    SceneNode* node = nullptr;
};

} // namespace eng
