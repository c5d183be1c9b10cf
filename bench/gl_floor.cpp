// The least a changed frame can cost on the GL path: bare SDL in a 1280x720 window on GL, each
// frame nine copies of a small picture moved inside the item panel's box (as many draws as a
// frame of the panel drag), that box alone shown as the game shows it, paced at 60 frames a
// second. process_bench.py runs it beside the game, with the same present counter.
//
//     gl_floor FRAMES
#include <SDL.h>

#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("gl floor", 0, 0, 1280, 720, SDL_WINDOW_SHOWN);
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!r)
        return 1;
    using Copy = void (*)(void*, unsigned long, int, int, int, int);
    auto copy = reinterpret_cast<Copy>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    auto display = reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    auto drawable = reinterpret_cast<unsigned long (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    std::vector<Uint32> pixels(64 * 64, 0xff40a0ffu);
    SDL_Texture* picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), 64 * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    const SDL_Rect box{1115, 250, 140, 330};
    for (int f = 0; f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT)
                f = frames;
        SDL_RenderSetClipRect(r, &box);
        SDL_SetRenderDrawColor(r, 250, 220, 240, 255);
        SDL_RenderFillRect(r, &box);
        for (int i = 0; i < 8; ++i) {
            SDL_Rect at{box.x + 6 + (i % 2) * 66, box.y + (f * 4) % 60 + (i / 2) * 66, 64, 64};
            SDL_RenderCopy(r, picture, nullptr, &at);
        }
        if (copy && display && drawable) {
            SDL_RenderFlush(r);
            copy(display(), drawable(), box.x, 720 - box.y - box.h, box.w, box.h);
        } else {
            SDL_RenderPresent(r);
        }
        SDL_Delay(16);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
