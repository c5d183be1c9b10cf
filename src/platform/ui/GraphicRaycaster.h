#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerEventData.h"

namespace eng {

class Canvas;

// The hit tester of one canvas (put it on the canvas node): which of its graphics
// lie under a pointer. Without one a canvas draws but takes no pointer events.
class GraphicRaycaster : public Behaviour {
    ENG_CLASS(GraphicRaycaster)
  public:
    static void Describe(ClassBuilder<GraphicRaycaster>& c);

    // Appends the active, enabled graphics with raycastTarget set whose rectangle
    // (inside their masks) contains data.position, top-most first.
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results);

    Canvas* canvas() const;
};

} // namespace eng
