// The automation script parser, and the command line (one argument a line).
#include "FuzzSupport.h"

#include <vector>

#include "platform/app/AppOptions.h"
#include "platform/app/AutomationScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(fuzz::Text(data, size));
    (void)eng::ParseAutomationScript(text);
    std::vector<std::string> args;
    size_t start = 0;
    // The <= lets an empty last line through as an argument: "a\n" gives "a" and "", and empty
    // input gives one "". The last piece moves start to size + 1, which ends the loop.
    while (start <= text.size() && args.size() < 64) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    (void)eng::ParseAppOptions(args);
    return 0;
}
