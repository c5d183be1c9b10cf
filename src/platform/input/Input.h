#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position; // screen pixels, origin at the bottom left
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode { Escape = 27, DownArrow = 274 };

// The frame's input state. The window backend or the automation script feeds it
// between frames; the game reads it during the frame.
class Input {
  public:
    // Reading (the game).
    static int touchCount() { return int(touches.size()); }
    static const Touch& GetTouch(int index) { return touches[size_t(index)]; }
    static const std::vector<Touch>& Touches() { return touches; }
    static bool GetMouseButtonDown(int button) { return button == 0 && mouseDown; }
    static bool GetMouseButton(int button) { return button == 0 && mouseHeld; }
    static bool GetMouseButtonUp(int button) { return button == 0 && mouseUp; }
    static Vec3 mousePosition() { return {mouse.x, mouse.y, 0}; }
    static bool GetKeyDown(KeyCode key);
    static bool mousePresent() { return true; }

    // Feeding (backends and automation), between frames.
    static void MouseMove(Vec2 position);
    static void MousePress(Vec2 position);
    static void MouseRelease(Vec2 position);
    // Fingers are numbered 0 and up; a began touch joins the list, an ended or
    // cancelled one leaves it after the frame that reports it.
    static void TouchEvent(int fingerId, TouchPhase phase, Vec2 position);
    static void KeyPress(KeyCode key);

    // Called by the frame loop after the frame has run: clears the one-frame
    // flags and moves touches on from Began/Moved to Stationary.
    static void EndFrame();
    static void Reset();

  private:
    static inline std::vector<Touch> touches;
    static inline Vec2 mouse;
    static inline bool mouseDown = false, mouseHeld = false, mouseUp = false;
    static inline bool pendingRelease = false;
    static inline std::vector<KeyCode> keysDown;
};

} // namespace eng
