#pragma once

namespace eng {

// The frame loop's clocks. Game time is scaled (0 pauses it); real time is the
// wall clock since start, or a manual clock that tests and automation drive.
class Time {
  public:
    static double GameTime() { return gameTime; }
    static float time() { return float(gameTime); }
    static float deltaTime() { return delta; }
    static float unscaledDeltaTime() { return unscaledDelta; }
    static double RealTime();
    static float realtimeSinceStartup() { return float(RealTime()); }
    static long long frameCount() { return frames; }
    static float GetTimeScale() { return timeScale; }
    static void SetTimeScale(float s) { timeScale = s < 0 ? 0 : s; }

    // With the manual clock, real time moves only by AdvanceRealTime and by the frame steps.
    static void UseManualClock(bool manual);
    static bool IsManualClock() { return manualClock; }
    static void AdvanceRealTime(double seconds);

    // One frame of `realSeconds`; called by the frame loop.
    static void BeginFrame(float realSeconds);
    static void Reset(); // back to zero, for tests

  private:
    static inline double gameTime = 0;
    static inline float delta = 0;
    static inline float unscaledDelta = 0;
    static inline float timeScale = 1;
    static inline long long frames = 0;
    static inline bool manualClock = false;
    static inline double manualReal = 0;
};

} // namespace eng
