/*
 * Connects a drawable to its canvas and tests screen points against its node's rectangle.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/SceneNode.h"
#include "platform/ui/Canvas.h"

namespace eng {

void Graphic::Describe(ClassBuilder<Graphic>& c) {
    c.base<Behaviour>();
    c.field("color", &Graphic::color);
    c.field("raycastTarget", &Graphic::raycastTarget);
}

Canvas* Graphic::canvas() const {
    return Canvas::Of(Node());
}

bool Graphic::HitTest(Vec2 screen) const {
    if (!Node())
        return false;
    UiGeometry g = RectTransform::Geometry(*Node());
    Affine2 inverse;
    // The point is taken back into local space, so rotation needs no special case; a transform
    // without an inverse is never hit.
    return g.localToScreen.Invert(inverse) && g.rect.Contains(inverse.Apply(screen));
}

} // namespace eng
