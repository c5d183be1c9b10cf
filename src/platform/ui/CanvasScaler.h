#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

enum class CanvasScaleMode : int32_t { ConstantPixelSize, ScaleWithScreenSize };

// How big a canvas unit is on screen. With ScaleWithScreenSize the layout is made
// for `referenceResolution` and grows or shrinks with the screen: matchWidthOrHeight
// 0 follows the width, 1 the height, between them a blend in log space.
class CanvasScaler : public Component {
    ENG_CLASS(CanvasScaler)
  public:
    static void Describe(ClassBuilder<CanvasScaler>& c);

    CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vec2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;

    // Screen pixels per canvas unit for a screen of that size; never zero or negative.
    float ComputeScale(float screenWidth, float screenHeight) const;
};

} // namespace eng
