#pragma once
#include <string>

#include "platform/core/Behaviour.h"

namespace eng {
class Animator;
}

// Background toys answer a tap on their node's collider; one without a collider (or
// without the animator it drives) is reported once at wake with its node's path.
namespace toys {
// Logs an error naming the behaviour and node when `what` is missing.
void ReportMissing(const eng::Behaviour& toy, const std::string& className, const std::string& what);
// Checks the node has a 2D collider.
void RequireCollider(const eng::Behaviour& toy, const std::string& className);
} // namespace toys
