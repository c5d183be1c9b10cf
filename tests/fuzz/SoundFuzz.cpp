// Sound files (content/audio: WAV and OGG) through the game's clip reader, on the silent device.
#include "FuzzSupport.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/AudioSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    static const bool ready = [] {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        return eng::AudioSystem::Init();
    }();
    if (!ready)
        return 0;
    std::string why;
    if (Mix_Chunk* chunk = eng::AudioSystem::DecodeClip(std::string(fuzz::Text(data, size)), why))
        Mix_FreeChunk(chunk);
    return 0;
}
