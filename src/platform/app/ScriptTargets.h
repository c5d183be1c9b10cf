#pragma once
#include <string>

namespace eng {

class HouseAdScreen;
class SceneNode;

// A script's tap on a named node must reach that node, not whatever lies at its centre.

// Why a tap at the centre of the node's rectangle would not reach it ("" when it would): the
// centre lies off the screen or outside a mask the node is clipped by (a scroll list's), an ad
// covers it, another node drawn above it takes it, or nothing at all does.
std::string TapBlocker(SceneNode& node, HouseAdScreen* ads);

// Scrolls the list (the nearest scroll view around the node) so that the node shows; "" when it
// does, else why not.
std::string RevealInList(SceneNode& node);

} // namespace eng
