#include "platform/render/GlWindowParts.h"

#include <SDL.h>

#include <cstring>

namespace eng {

namespace {

// Whether `name` is a whole word of a space-separated extension list.
bool Lists(const char* list, const char* name) {
    const size_t n = std::strlen(name);
    for (const char* p = list; p && (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    return false;
}

} // namespace

GlWindowParts GlWindowParts::ForCurrentContext() {
    GlWindowParts parts;
    // Looked up by name through SDL, which loaded the GL library: nothing of X11 or GLX is
    // linked or included, and where there is no GLX the names are simply not found.
    using CurrentDisplay = void* (*)();
    using CurrentDrawable = unsigned long (*)();
    using Extensions = const char* (*)(void* display, int screen);
    auto currentDisplay = reinterpret_cast<CurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    auto currentDrawable = reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto extensions = reinterpret_cast<Extensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto copy = reinterpret_cast<Copy>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!currentDisplay || !currentDrawable || !extensions || !copy)
        return parts;
    void* display = currentDisplay();
    unsigned long drawable = currentDrawable();
    // The function can be found where the driver doesn't do it: the extension must be listed.
    // SDL opens its windows on the display's first screen.
    if (!display || !drawable || !Lists(extensions(display, 0), "GLX_MESA_copy_sub_buffer"))
        return parts;
    parts.copy = copy;
    parts.display = display;
    parts.drawable = drawable;
    return parts;
}

void GlWindowParts::Show(int x, int y, int w, int h) const {
    if (copy && w > 0 && h > 0)
        copy(display, drawable, x, y, w, h);
}

} // namespace eng
