/*
 * Computes how many screen pixels a canvas unit takes, from a fixed factor or from the screen's
 * size against a reference size.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

namespace eng {

void CanvasScaler::Describe(ClassBuilder<CanvasScaler>& c) {
    c.base<Component>();
    c.field("uiScaleMode", &CanvasScaler::uiScaleMode);
    c.field("scaleFactor", &CanvasScaler::scaleFactor);
    c.field("referenceResolution", &CanvasScaler::referenceResolution);
    c.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ComputeScale(float screenWidth, float screenHeight) const {
    float s = scaleFactor;
    if (uiScaleMode == CanvasScaleMode::ScaleWithScreenSize) {
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
            return 1;
        float logW = std::log2(screenWidth / referenceResolution.x);
        float logH = std::log2(screenHeight / referenceResolution.y);
        // For 1600x600 against 800x600 the logs are 1 and 0, so a match of 0.5 gives 2^0.5, about
        // 1.41.
        s = std::exp2(Lerp(logW, logH, Clamp01(matchWidthOrHeight)));
    }
    return std::isfinite(s) && s > 0 ? s : 1;
}

} // namespace eng
