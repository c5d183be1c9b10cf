#include "platform/input/Input.h"

#include <algorithm>

namespace eng {

bool Input::GetKeyDown(KeyCode key) {
    return std::find(keysDown.begin(), keysDown.end(), key) != keysDown.end();
}

void Input::MouseMove(Vec2 position) {
    mouse = position;
}

void Input::MousePress(Vec2 position) {
    mouse = position;
    mouseDown = true;
    mouseHeld = true;
}

void Input::MouseRelease(Vec2 position) {
    mouse = position;
    // A press and a release fed before the same frame: the press is seen this
    // frame, the release the next, as a real mouse cannot do both in one frame.
    if (mouseDown) {
        pendingRelease = true;
        return;
    }
    mouseUp = true;
    mouseHeld = false;
}

void Input::TouchEvent(int fingerId, TouchPhase phase, Vec2 position) {
    auto it =
        std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    if (it == touches.end()) {
        if (phase != TouchPhase::Began)
            return; // a finger we never saw go down
        touches.push_back({fingerId, position, {}, TouchPhase::Began});
        return;
    }
    it->deltaPosition = position - it->position;
    it->position = position;
    it->phase = phase;
}

void Input::KeyPress(KeyCode key) {
    keysDown.push_back(key);
}

void Input::EndFrame() {
    mouseDown = false;
    mouseUp = false;
    if (pendingRelease) {
        pendingRelease = false;
        mouseUp = true;
        mouseHeld = false;
    }
    keysDown.clear();
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void Input::Reset() {
    touches.clear();
    mouse = {};
    mouseDown = mouseHeld = mouseUp = pendingRelease = false;
    keysDown.clear();
}

} // namespace eng
