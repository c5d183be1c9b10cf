#pragma once
#include <functional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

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

// Every toy tells of its taps here, so that what stands near (a doll) can turn to it.
// Listeners hear the tapped toy's world position; a listener may remove itself while it hears.
int AddTapListener(std::function<void(eng::Vec3 toyPosition)> listener);
void RemoveTapListener(int id);
void Tapped(const eng::Behaviour& toy);
} // namespace toys
