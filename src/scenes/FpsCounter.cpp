/*
 * Counts updates until at least a second of real time has passed, then shows the count and starts
 * over.
 */
#include "scenes/FpsCounter.h"

#include <string>

#include "platform/core/Time.h"

void FpsCounter::Describe(eng::ClassBuilder<FpsCounter>& c) {
    c.base<eng::Behaviour>();
    c.field("text", &FpsCounter::text);
    c.privateField("frames", &FpsCounter::frames).nonSerialized();
    c.privateField("timeCheck_last", &FpsCounter::timeCheck_last).nonSerialized();
}

void FpsCounter::Update() {
    ++frames;
    float now = eng::Time::realtimeSinceStartup();
    if (now >= timeCheck_last + 1.0f) {
        Show();
        // The next second runs from now, so an overrun is not carried over: after a check at 1.02
        // s the next comes at 2.02 s or later.
        timeCheck_last = now;
        frames = 0;
    }
}

void FpsCounter::Show() {
    if (auto* t = text.Get())
        t->text = "fps: " + std::to_string(frames);
}
