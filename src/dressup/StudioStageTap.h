#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/PointerHandler.h"

class PhotoStudio;

// The photo studio's catcher of every tap that is not on one of its buttons: a tap on a doll
// moves her on to her next pose, as her pose buttons do, and any other tap answers with the pop
// every button gives. Nothing reaches the stage's own taps beneath.
class StudioStageTap : public eng::Behaviour, public eng::PointerHandler {
    ENG_CLASS(StudioStageTap)
  public:
    static void Describe(eng::ClassBuilder<StudioStageTap>& c);

    eng::Ref<PhotoStudio> studio;

    bool HandlesPointer(eng::PointerEventKind kind) const override {
        return kind == eng::PointerEventKind::Press;
    }
    void OnPointerClick(eng::PointerEventData& data) override;
};
