#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace eng {

// A routine that runs until a wait and is resumed by the frame loop after the
// behaviours' updates. Calling the routine function runs it at once up to its
// first wait; hand the result to Behaviour::StartRoutine so that it goes on.
class StepRoutine {
  public:
    enum class Wait { None, NextFrame, GameTime, RealTime };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0;    // game or real time at which to resume
        long long frame = 0; // frame at which the wait began
        std::exception_ptr error;

        StepRoutine get_return_object() {
            return StepRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    StepRoutine() = default;
    explicit StepRoutine(Handle h) : handle(h) {}
    StepRoutine(StepRoutine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    StepRoutine& operator=(StepRoutine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    StepRoutine(const StepRoutine&) = delete;
    ~StepRoutine() { Reset(); }

    bool Done() const { return !handle || handle.done(); }
    // True when its wait is over at this time and frame.
    bool Ready(double gameTime, double realTime, long long frameCount) const;
    Handle RawHandle() const { return handle; }
    // Resumes once; an error the routine threw is rethrown. Touches nothing but the
    // handle, so the StepRoutine object that owns it may move meanwhile.
    static void ResumeHandle(Handle h);
    void Reset() {
        if (handle)
            handle.destroy();
        handle = {};
    }
    // Rethrows an error that ended the routine before its first wait.
    void RethrowIfFailed();

  private:
    Handle handle;
};

// co_await NextFrame{}: resume at the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(StepRoutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitSeconds{s}: seconds of game time (scaled, stops while paused).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(StepRoutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitRealSeconds{s}: seconds of real time.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(StepRoutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

} // namespace eng
