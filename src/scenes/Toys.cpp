/*
 * Holds the one list of tap listeners that the toys share, and the error reports for toys set up
 * incompletely. Tapped calls the listeners in the order they were added.
 */
#include "scenes/Toys.h"

#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/physics/Collider2D.h"

namespace toys {
namespace {

struct Listener {
    int id;
    std::function<void(eng::Vec3)> hear;
};
// A function-local static is built on first use, so a listener can be added even during static
// initialisation.
std::vector<Listener>& Listeners() {
    static std::vector<Listener> listeners;
    return listeners;
}

} // namespace

void ReportMissing(const eng::Behaviour& toy, const std::string& className, const std::string& what) {
    eng::Log::Error(className + " on " + (toy.Node() ? toy.Node()->Path() : std::string("?")) + ": " + what +
                    " is missing, so the toy cannot play");
}

void RequireCollider(const eng::Behaviour& toy, const std::string& className) {
    if (!toy.Node() || !toy.Node()->GetComponent<eng::Collider2D>())
        ReportMissing(toy, className, "a 2D collider on its node (taps reach a toy through it)");
}

int AddTapListener(std::function<void(eng::Vec3 toyPosition)> listener) {
    // Ids start at 1, which leaves 0 free to mean no listener.
    static int nextId = 0;
    Listeners().push_back({++nextId, std::move(listener)});
    return nextId;
}

void RemoveTapListener(int id) {
    auto& all = Listeners();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].id == id) {
            // The others keep their order, and returning at once ends the loop before the shifted
            // elements matter. An unknown id changes nothing.
            all.erase(all.begin() + long(i));
            return;
        }
}

void Tapped(const eng::Behaviour& toy) {
    if (!toy.Node())
        return;
    // Read once before the calls, so every listener gets the same place even if one of them moves
    // the toy.
    const eng::Vec3 at = toy.Node()->GetPosition();
    // A copy: a listener may come or go while the others hear.
    std::vector<Listener> now = Listeners();
    // A listener removed during this loop may still be called from the copy; one added now waits
    // for the next tap.
    for (auto& l : now)
        if (l.hear)
            l.hear(at);
}

} // namespace toys
