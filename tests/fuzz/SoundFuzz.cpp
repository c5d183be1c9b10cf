// Sound files (content/audio: WAV and OGG) through the sound library's loader, as the game loads a clip.
#include "FuzzSupport.h"

#include <SDL.h>
#include <SDL_mixer.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        return SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }();
    if (!ready)
        return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr)
        Mix_FreeChunk(chunk);
    return 0;
}
