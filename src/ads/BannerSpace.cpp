/*
 * Makes room for the banner at the bottom of the screen. Each Update glides the stage camera's
 * bottom inset towards the banner's visible height, then works out how far each listed item must
 * rise to clear the banner by GAP. The move already made is remembered per item in applied, so it
 * can be corrected or taken back.
 */
#include "ads/BannerSpace.h"

#include <algorithm>
#include <cmath>

#include "ads/BannerAds.h"
#include "framework/Markers.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void BannerSpace::Describe(eng::ClassBuilder<BannerSpace>& c) {
    c.base<eng::Behaviour>();
    c.field("bottomRow", &BannerSpace::bottomRow);
    c.field("stageCamera", &BannerSpace::stageCamera).mark<CanBeNull>();
    c.field("cameraGlideSec", &BannerSpace::cameraGlideSec);
}

void BannerSpace::Update() {
    if (eng::Camera* cam = stageCamera.Get()) {
        float target = BannerAds::VisibleHeight();
        // The span is measured only when the target changes; measured every frame it would shrink
        // and slow the glide. From 0 to 90 in 0.5 s, a frame of 0.1 s moves 18.
        if (target != glideTarget) {
            glideTarget = target;
            glideSpan = std::fabs(target - cam->bottomInset);
        }
        // At an even pace, the whole way in cameraGlideSec.
        float step = cameraGlideSec > 0 ? glideSpan * eng::Time::unscaledDeltaTime() / cameraGlideSec : 1e9f;
        float d = target - cam->bottomInset;
        cam->bottomInset = std::fabs(d) <= step ? target : cam->bottomInset + (d > 0 ? step : -step);
    }
    eng::Canvas* canvas = eng::Canvas::Of(Node());
    float scale = canvas ? canvas->scaleFactor() : 1.f;
    if (scale <= 0)
        return;
    float banner = BannerAds::VisibleHeight() / scale;
    applied.resize(bottomRow.size(), 0.f);
    for (size_t i = 0; i < bottomRow.size(); ++i) {
        auto* rt = bottomRow[i] ? bottomRow[i]->GetComponent<eng::RectTransform>() : nullptr;
        if (!rt)
            continue;
        // Where the bottom edge would be without our move, in canvas units above the screen's bottom.
        float bottom = rt->GetScreenRect().y / scale - applied[i];
        float wanted = banner > 0 ? std::max(0.f, banner + GAP - bottom) : 0.f;
        float delta = wanted - applied[i];
        // Tiny differences are skipped without touching applied, which keeps matching what was
        // really added.
        if (std::fabs(delta) < 0.01f)
            continue;
        if (rt->anchorMin.y != rt->anchorMax.y) {
            rt->sizeDelta.y -= delta;
            rt->anchoredPosition.y += delta * rt->pivot.y;
        } else {
            rt->anchoredPosition.y += delta;
        }
        applied[i] = wanted;
    }
}
