/*
 * Keeps one process-wide handler for failed assertions; with none set, or when it returns, the
 * failure is written out and the process aborts.
 */
#include "platform/core/Assert.h"

#include <cstdlib>
#include <iostream>

#include "platform/core/Log.h"

namespace eng {
namespace {

Assert::Handler& Current() {
    // Built on first use, so an assertion during static initialization still finds a valid, empty
    // handler.
    static Assert::Handler handler;
    return handler;
}

} // namespace

void Assert::SetHandler(Handler handler) {
    Current() = std::move(handler);
}

void Assert::Fail(const char* expression, const char* file, int line, const std::string& message) {
    AssertFailure failure{expression, file, line, message};
    if (Current())
        Current()(failure);
    std::string text = std::string("programming error at ") + file + ":" + std::to_string(line) + ": " +
                       message + " (" + expression + ")";
    Log::Error(text);
    std::cerr << text << std::endl; // the log may not reach a terminal
    std::abort();
}

} // namespace eng
