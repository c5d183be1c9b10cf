/*
 * Maps the four corners of the node's local rectangle to screen pixels and returns the upright
 * rectangle around them; without a node the result is a default rectangle.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/core/SceneNode.h"
#include "platform/ui/RectTransform.h"

namespace eng {

void RectMask2D::Describe(ClassBuilder<RectMask2D>& c) {
    c.base<Behaviour>();
}

Rect RectMask2D::ClipRect() const {
    if (!Node())
        return {};
    UiGeometry g = RectTransform::Geometry(*Node());
    const Rect& r = g.rect;
    return BoundsOf({g.localToScreen.Apply({r.x, r.y}), g.localToScreen.Apply({r.x, r.y + r.height}),
                     g.localToScreen.Apply({r.x + r.width, r.y + r.height}),
                     g.localToScreen.Apply({r.x + r.width, r.y})});
}

} // namespace eng
