#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/TypeInfo.h"

namespace eng {

// A list of callbacks set up in the scene (target, method, argument) plus
// listeners added from code; Invoke runs them in that order.
class SceneEvent {
  public:
    struct Binding {
        Ref<Object> target; // a component
        std::string method;
        MethodArg arg;
    };
    std::vector<Binding> bindings;

    int AddListener(std::function<void()> fn);
    void RemoveListener(int id);
    void RemoveAllListeners();
    // Returns the results of the scene bindings; failures are also logged.
    std::vector<CallResult> Invoke() const;

  private:
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextId = 1;
};

} // namespace eng
