// Loaded into a measured program with LD_PRELOAD: counts the frames it shows (SDL's
// renderer presents, GL buffer swaps, and GL copies of part of the back buffer to the window
// looked up through SDL, whichever the program uses) and notes, at each,
// the wall clock, the presenting thread's CPU and the whole process's CPU. At exit they go
// to the file named by PRESENT_LOG, one line per present, so that a benchmark divides by
// the frames actually drawn and can leave start-up and shut-down out.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Mark {
    double wall, thread, process;
};
constexpr int MAX_MARKS = 20000;
Mark marks[MAX_MARKS];
long presents = 0;

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void Note() {
    if (presents < MAX_MARKS)
        marks[presents] = {Seconds(CLOCK_MONOTONIC), Seconds(CLOCK_THREAD_CPUTIME_ID),
                           Seconds(CLOCK_PROCESS_CPUTIME_ID)};
    ++presents;
}

template <class F> F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void Write() {
    const char* path = std::getenv("PRESENT_LOG");
    if (!path || !*path)
        return;
    FILE* f = std::fopen(path, "w");
    if (!f)
        return;
    std::fprintf(f, "presents %ld\n", presents);
    for (long i = 0; i < presents && i < MAX_MARKS; ++i)
        std::fprintf(f, "%.9f %.9f %.9f\n", marks[i].wall, marks[i].thread, marks[i].process);
    std::fclose(f);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void SDL_RenderPresent(void* renderer) {
    static auto real = Next<void (*)(void*)>("SDL_RenderPresent");
    real(renderer);
    Note();
}

__attribute__((visibility("default"))) void SDL_GL_SwapWindow(void* window) {
    static auto real = Next<void (*)(void*)>("SDL_GL_SwapWindow");
    real(window);
    Note();
}

using CopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);
CopySubBuffer realCopySubBuffer = nullptr;

void CountedCopySubBuffer(void* display, unsigned long drawable, int x, int y, int w, int h) {
    realCopySubBuffer(display, drawable, x, y, w, h);
    Note();
}

// A program that shows a frame by copying part of its back buffer finds the copy through SDL:
// it is handed one that counts.
__attribute__((visibility("default"))) void* SDL_GL_GetProcAddress(const char* name) {
    static auto real = Next<void* (*)(const char*)>("SDL_GL_GetProcAddress");
    void* found = real(name);
    if (found && name && __builtin_strcmp(name, "glXCopySubBufferMESA") == 0) {
        realCopySubBuffer = reinterpret_cast<CopySubBuffer>(found);
        return reinterpret_cast<void*>(&CountedCopySubBuffer);
    }
    return found;
}
}

// A game that ends its process at quit without the libraries' teardown runs no destructors:
// the presents are written on the way out (not by a child forked to open a link).
namespace {
const pid_t presenter = getpid();
}

extern "C" {

__attribute__((visibility("default"), noreturn)) void _exit(int code) {
    static auto real = Next<void (*)(int)>("_exit");
    if (getpid() == presenter)
        Write();
    real(code);
    __builtin_unreachable();
}

__attribute__((visibility("default"), noreturn)) void _Exit(int code) {
    static auto real = Next<void (*)(int)>("_Exit");
    if (getpid() == presenter)
        Write();
    real(code);
    __builtin_unreachable();
}
}
