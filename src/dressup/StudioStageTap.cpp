/*
 * Hands the screen position of a click to the studio's TapOnStage, and does nothing while no
 * studio is linked.
 */
#include "dressup/StudioStageTap.h"

#include "dressup/PhotoStudio.h"
#include "platform/ui/PointerEventData.h"

using namespace eng;

void StudioStageTap::Describe(ClassBuilder<StudioStageTap>& c) {
    c.base<Behaviour>();
    c.field("studio", &StudioStageTap::studio);
}

void StudioStageTap::OnPointerClick(PointerEventData& data) {
    if (PhotoStudio* s = studio.Get())
        s->TapOnStage(data.position);
}
