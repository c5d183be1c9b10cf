#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"

namespace eng {

class Canvas;

// Something a canvas draws in its node's rectangle, and the thing pointer hits land on.
class Graphic : public Behaviour {
    ENG_CLASS(Graphic)
  public:
    static void Describe(ClassBuilder<Graphic>& c);

    Color color = Color::White();
    // False lets pointer events pass through to whatever lies beneath.
    bool raycastTarget = true;
    // Multiplies `color` when drawn; buttons set it for their pressed and disabled looks.
    // Not stored with scenes.
    Color tint = Color::White();

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    Canvas* canvas() const;
    Color DrawColor() const { return color * tint; }

    // Draws in screen pixels. Called by UiRenderer for active, enabled graphics only.
    virtual void Draw(Renderer& renderer) = 0;
    // Whether a screen point hits this graphic: inside its (possibly rotated) rectangle.
    virtual bool HitTest(Vec2 screen) const;
};

} // namespace eng
