// The animation format: parsing and building a controller.
#include "FuzzSupport.h"

#include "platform/anim/AnimatorController.h"
#include "platform/core/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    eng::JsonText parsed = eng::ParseJsonText(fuzz::Text(data, size), true);
    if (parsed.Ok())
        (void)eng::AnimatorController::Parse("anim/fuzz.json", parsed.doc);
    return 0;
}
