/*
 * Decides when a suspended coroutine may go on, resumes it and passes its exceptions to the
 * caller. Awaiting records the kind of wait, the current frame and, for timed waits, a deadline in
 * the promise, which Ready then compares with the clocks it is given.
 */
#include "platform/core/StepRoutine.h"

#include "platform/core/Time.h"

namespace eng {

bool StepRoutine::Ready(double gameTime, double realTime, long long frameCount) const {
    if (Done())
        return false;
    const promise_type& p = handle.promise();
    // A routine never resumes in the frame in which it began to wait.
    if (frameCount <= p.frame)
        return false;
    switch (p.wait) {
    case Wait::None:
    case Wait::NextFrame:
        return true;
    case Wait::GameTime:
        return gameTime >= p.until;
    case Wait::RealTime:
        return realTime >= p.until;
    }
    return true;
}

void StepRoutine::ResumeHandle(Handle h) {
    if (!h || h.done())
        return;
    h.resume();
    if (h.done() && h.promise().error) {
        auto error = h.promise().error;
        // Cleared before the rethrow, so RethrowIfFailed does not raise the same error again.
        h.promise().error = nullptr;
        std::rethrow_exception(error);
    }
}

void StepRoutine::RethrowIfFailed() {
    if (handle && handle.promise().error) {
        auto error = handle.promise().error;
        handle.promise().error = nullptr;
        std::rethrow_exception(error);
    }
}

void NextFrame::await_suspend(StepRoutine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = StepRoutine::Wait::NextFrame;
    p.frame = Time::frameCount();
}

void WaitSeconds::await_suspend(StepRoutine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = StepRoutine::Wait::GameTime;
    p.frame = Time::frameCount();
    // Stored as an absolute time: 2 seconds awaited at game time 10 end at 12. A wait of zero
    // still lasts until a later frame, because Ready checks the frame first.
    p.until = Time::GameTime() + seconds;
}

void WaitRealSeconds::await_suspend(StepRoutine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = StepRoutine::Wait::RealTime;
    p.frame = Time::frameCount();
    p.until = Time::RealTime() + seconds;
}

} // namespace eng
