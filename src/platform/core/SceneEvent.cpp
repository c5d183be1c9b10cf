/*
 * Runs an event's scene bindings and then its code listeners, each group from a copy so that
 * handlers may edit the lists.
 */
#include "platform/core/SceneEvent.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace eng {

int SceneEvent::AddListener(std::function<void()> fn) {
    int id = nextId++;
    listeners.emplace_back(id, std::move(fn));
    return id;
}

void SceneEvent::RemoveListener(int id) {
    std::erase_if(listeners, [id](auto& l) { return l.first == id; });
}

void SceneEvent::RemoveAllListeners() {
    listeners.clear();
}

std::vector<CallResult> SceneEvent::Invoke() const {
    std::vector<CallResult> results;
    auto bound = bindings; // a handler may change the bindings while we run them
    for (auto& b : bound) {
        CallResult r = TypeInfo::Call(b.target.Get(), b.method, b.arg);
        if (!r.Ok())
            Log::Error(r.message);
        results.push_back(r);
    }
    // Copied only after the bindings ran, so a listener added by a binding is called in this pass,
    // while one removed by a fellow listener still runs.
    auto calls = listeners;
    for (auto& [id, fn] : calls)
        GuardedCall("event listener", fn);
    return results;
}

} // namespace eng
