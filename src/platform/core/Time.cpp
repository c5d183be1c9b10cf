/*
 * Keeps the frame loop's time: BeginFrame adds scaled seconds to game time, while RealTime reads a
 * steady clock since startTime, or manualReal while the manual clock is on.
 */
#include "platform/core/Time.h"

#include <chrono>

namespace eng {
namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point startTime = Clock::now();
} // namespace

double Time::RealTime() {
    if (manualClock)
        return manualReal;
    return std::chrono::duration<double>(Clock::now() - startTime).count();
}

void Time::UseManualClock(bool manual) {
    if (manual && !manualClock)
        manualReal = RealTime();
    // Moves startTime back so that real time goes on from manualReal: at 5, startTime becomes now
    // minus 5 seconds and RealTime continues from 5.
    if (!manual && manualClock)
        startTime = Clock::now() -
                    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(manualReal));
    manualClock = manual;
}

void Time::AdvanceRealTime(double seconds) {
    if (manualClock && seconds > 0)
        manualReal += seconds;
}

void Time::BeginFrame(float realSeconds) {
    if (realSeconds < 0)
        realSeconds = 0;
    ++frames;
    unscaledDelta = realSeconds;
    delta = realSeconds * timeScale;
    gameTime += delta;
    if (manualClock)
        manualReal += realSeconds;
}

void Time::Reset() {
    gameTime = 0;
    delta = unscaledDelta = 0;
    timeScale = 1;
    frames = 0;
    manualReal = 0;
    startTime = Clock::now();
}

} // namespace eng
