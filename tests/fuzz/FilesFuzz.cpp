// The file readers themselves: a content file, a script file and standard input, each with its bound,
// and what they read parsed as the game parses it.
#include "FuzzSupport.h"

#include <unistd.h>

#include <algorithm>

#include "platform/app/AutomationScript.h"
#include "platform/core/JsonText.h"
#include "platform/core/SafeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    const auto bytes = fuzz::Text(data, size);
    const std::string path = fuzz::WriteScratch("file.json", bytes);
    std::string text, error;
    if (eng::ReadFileBounded(path, 1 << 16, text, error))
        (void)eng::ParseJsonText(text, true);
    if (eng::ReadAutomationScriptFile(path, text, error))
        (void)eng::ParseAutomationScript(text);
    // Standard input is a pipe: what fits in one, read with a bound below its size.
    int fds[2];
    if (::pipe(fds) == 0) {
        const size_t n = std::min<size_t>(size, 32768);
        if (::write(fds[1], data, n) == ssize_t(n)) {
            ::close(fds[1]);
            (void)eng::ReadDescriptorBounded(fds[0], n / 2 + 1, "standard input", text, error);
        } else {
            ::close(fds[1]);
        }
        ::close(fds[0]);
    }
    return 0;
}
