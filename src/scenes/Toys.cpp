/*
 * Checks how a toy is set up and logs what it lacks; neither function changes or disables the toy,
 * so it carries on after a report.
 */
#include "scenes/Toys.h"

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/physics/Collider2D.h"

namespace toys {

void ReportMissing(const eng::Behaviour& toy, const std::string& className, const std::string& what) {
    // RequireCollider also reports a toy without a node, so the path falls back to "?".
    eng::Log::Error(className + " on " + (toy.Node() ? toy.Node()->Path() : std::string("?")) + ": " + what +
                    " is missing, so the toy cannot play");
}

void RequireCollider(const eng::Behaviour& toy, const std::string& className) {
    if (!toy.Node() || !toy.Node()->GetComponent<eng::Collider2D>())
        ReportMissing(toy, className, "a 2D collider on its node (taps reach a toy through it)");
}

} // namespace toys
