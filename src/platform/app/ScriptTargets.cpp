/*
 * Works out whether a tap at the centre of a UI node would land on it, and can scroll a list to
 * bring a node into view. Both entry points return an empty string for success and otherwise a
 * sentence with node paths and pixel positions. The tap check goes from plain geometry (screen,
 * then masks) to ads and last to a raycast through the current event system, and the first
 * obstacle found is the one reported. It moves nothing itself, so after a scroll it has to be
 * asked again.
 */
#include "platform/app/ScriptTargets.h"

#include <cstdio>
#include <vector>

#include "platform/ads/HouseAdScreen.h"
#include "platform/core/SceneNode.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace eng {
namespace {

// Rounds to whole pixels for the message only: (12.4, 7.6) reads "(12, 8)", while the checks use
// the exact values.
std::string Point(Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", double(p.x), double(p.y));
    return text;
}

std::string Box(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%.0f,%.0f %.0fx%.0f", double(r.x), double(r.y), double(r.width),
                  double(r.height));
    return text;
}

// Starts at the parent, so a node that is itself a list finds the list around it. A list counts
// only if the node lies under its content; otherwise the search goes on outwards, since scrolling
// that list would not move the node.
ScrollRect* ListAround(SceneNode& node) {
    for (SceneNode* n = node.GetParent(); n; n = n->GetParent())
        if (auto* scroll = n->GetComponent<ScrollRect>())
            if (RectTransform* content = scroll->content.Get(); content && node.IsChildOf(content->Node()))
                return scroll;
    return nullptr;
}

} // namespace

std::string TapBlocker(SceneNode& node, HouseAdScreen* ads) {
    auto* rt = node.GetComponent<RectTransform>();
    if (!rt)
        return node.Path() + " is not a UI node";
    const Vec2 at = rt->GetScreenRect().Center();
    const Rect screen{0, 0, float(Screen::width()), float(Screen::height())};
    if (!screen.Contains(at))
        return node.Path() + " is off the screen: its centre " + Point(at) + " lies outside the " +
               std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + " screen";
    // The node's own mask counts too, and a disabled one is skipped. Going outwards, the innermost
    // mask that cuts off the centre is named, with a hint to scroll only when a list can be found.
    for (SceneNode* n = &node; n; n = n->GetParent())
        if (auto* mask = n->GetComponent<RectMask2D>(); mask && mask->IsActiveAndEnabled())
            if (Rect clip = mask->ClipRect(); !clip.Contains(at))
                return node.Path() + " is outside its mask " + n->Path() + ": its centre " + Point(at) +
                       " lies outside " + Box(clip) +
                       (ListAround(node) ? " (reveal " + node.Path() + " scrolls its list to it)" : "");
    // Ads are asked separately, before the raycast; with a null screen this step is skipped.
    if (ads)
        if (std::string cover = ads->CoverAt(at); !cover.empty())
            return node.Path() + " is covered by " + cover + " at its centre " + Point(at);
    EventSystem* events = EventSystem::current();
    if (!events)
        return "no event system takes taps, so a tap on " + node.Path() + " reaches nothing";
    PointerEventData data(events);
    data.position = at;
    std::vector<RaycastResult> hits;
    events->RaycastAll(data, hits);
    if (hits.empty())
        return "nothing takes a tap at the centre " + Point(at) + " of " + node.Path();
    SceneNode* top = hits.front().node.Get();
    if (!top || top->IsChildOf(&node))
        return "";
    // A picture on the node's own button (an icon that is not a target itself) is fine: the
    // tap reaches the handler a tap on the node would.
    Component* mine = PointerHandler::FindHandler(&node, PointerEventKind::Press);
    // The null test matters: without it, two nodes that both lack a press handler would compare
    // equal and pass as reachable.
    if (mine && PointerHandler::FindHandler(top, PointerEventKind::Press) == mine)
        return "";
    return node.Path() + " is covered by " + top->Path() + " at its centre " + Point(at);
}

std::string RevealInList(SceneNode& node) {
    auto* rt = node.GetComponent<RectTransform>();
    if (!rt)
        return node.Path() + " is not a UI node";
    ScrollRect* list = ListAround(node);
    if (!list)
        return node.Path() + " is in no scroll list";
    if (!list->ScrollToShow(*rt))
        return "the list " + list->Node()->Path() + " cannot scroll " + node.Path() + " into view";
    return "";
}

} // namespace eng
