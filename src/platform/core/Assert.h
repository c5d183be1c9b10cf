#pragma once
#include <functional>
#include <string>

namespace eng {

// A programming error: a broken invariant in the code, never bad content or stored data
// (those are values, reported and survived).
struct AssertFailure {
    std::string expression;
    std::string file;
    int line = 0;
    std::string message;
};

// The one place programming errors go. By default the failure is logged and the process
// aborts; a test installs a handler that throws, and catches what it expects.
class Assert {
  public:
    using Handler = std::function<void(const AssertFailure&)>;
    // An empty handler puts the default back.
    static void SetHandler(Handler handler);
    // Calls the handler; when it returns instead of throwing, aborts.
    [[noreturn]] static void Fail(const char* expression, const char* file, int line,
                                  const std::string& message);
};

} // namespace eng

#define ENG_ASSERT(condition, message)                                                                       \
    ((condition) ? (void)0 : ::eng::Assert::Fail(#condition, __FILE__, __LINE__, (message)))
