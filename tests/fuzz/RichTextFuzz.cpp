// Rich text as a Text component reads it.
#include "FuzzSupport.h"

#include "platform/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto text = fuzz::Text(data, size);
    (void)eng::ParseRichText(text, eng::Color{1, 1, 1, 1});
    eng::Color c;
    (void)eng::ParseColor(text, c);
    return 0;
}
