#pragma once

namespace eng {

// Shows a part of a GL window's back buffer without swapping it, where the GL in use can
// (X11 with Mesa offers it as a sub-buffer copy). The back buffer is then never swapped away:
// it keeps the last frame, so a frame that changed a little is drawn and shown only there,
// with no frame of our own to copy whole to the window first. Elsewhere (the browser, other
// platforms and drivers) it is unavailable and frames are shown by swapping.
class GlWindowParts {
  public:
    // Looked up for the GL context current now; unavailable if there is none or it can't.
    static GlWindowParts ForCurrentContext();
    bool Available() const { return copy != nullptr; }
    // `x`, `y` from the window's bottom left, in pixels. Flushes what was drawn first.
    void Show(int x, int y, int w, int h) const;

  private:
    using Copy = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
    Copy copy = nullptr;
    void* display = nullptr;
    unsigned long drawable = 0;
};

} // namespace eng
