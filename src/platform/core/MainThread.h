#pragma once
#include <functional>

namespace eng {

// Hands work from other threads (the advertising SDK's callbacks) to the frame loop.
class MainThread {
  public:
    // Thread-safe; the task runs at the start of the next frame, on the main thread.
    static void Post(std::function<void()> task);
    // Runs the tasks queued so far; called once per frame by the frame loop.
    static int RunPending();
    static void Clear();
};

} // namespace eng
