#include "platform/audio/AudioSystem.h"

#include <sys/stat.h>

#include "platform/core/SafeFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace eng {
namespace {

constexpr int FIRST_CHANNELS = 16;

struct ChunkFree {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};

struct Channel {
    uint64_t token = 0;  // of the voice that owns it
    int volume = -1;     // in force, in mixer units
    bool paused = false; // by the game, apart from a hold
};

struct State {
    bool open = false;
    bool silent = false;
    bool gaveUp = false; // not even the silent driver opened: do not try on every Play
    std::string folder = DRESSUP_SOURCE_DIR "/content";
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> clips; // null: failed once, warned
    std::vector<Channel> channels;
    uint64_t nextToken = 1;
    bool held = false;
};

State& S() {
    static State state;
    return state;
}

extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own lines to the terminal when a device will not open, which on a
// machine without a sound card is every start. SDL loads the library itself, so its
// message hook is reached through the loaded copy rather than linked.
void SilenceAlsa() {
#ifdef __EMSCRIPTEN__
    return; // no ALSA, and dlopen would end the page
#endif
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler")))
        set(QuietAlsa);
    dlclose(lib);
}

bool TryOpen(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    SilenceAlsa();
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

int ToMixer(float volume) {
    if (!(volume > 0))
        return 0; // NaN too
    if (volume >= 1)
        return MIX_MAX_VOLUME;
    return int(std::lround(volume * MIX_MAX_VOLUME));
}

Channel* Owned(AudioSystem::Voice v) {
    State& s = S();
    if (!s.open || v.channel < 0 || size_t(v.channel) >= s.channels.size())
        return nullptr;
    Channel& c = s.channels[size_t(v.channel)];
    return c.token == v.token ? &c : nullptr;
}

// Far beyond any clip of ours: a sound file is read whole before it is decoded.
constexpr size_t MAX_SOUND_BYTES = 16 << 20;

uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// Only what the game ships: a WAV whose every chunk lies within the file (the decoder allocates what
// a chunk's size claims), or an OGG.
bool PlausibleSound(const std::string& bytes, std::string& why) {
    if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0)
        return true;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        why = "not a WAV or OGG sound";
        return false;
    }
    if (Le32(bytes, 4) > bytes.size() - 8) {
        why = "a WAV longer than its file";
        return false;
    }
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint64_t size = Le32(bytes, at + 4);
        if (size > bytes.size() - at - 8) {
            why = "a WAV whose " + bytes.substr(at, 4) + " chunk is longer than its file";
            return false;
        }
        at += 8 + size + (size & 1);
    }
    return true;
}

Mix_Chunk* Clip(const std::string& path) {
    State& s = S();
    auto it = s.clips.find(path);
    if (it == s.clips.end()) {
        // Only a plain file inside the content folder: never a path out of it, a pipe or a device.
        const std::string inside = ContentRelativePath(path);
        std::string why;
        Mix_Chunk* chunk = nullptr;
        if (inside.empty())
            why = "not a path inside the content folder";
        else
            chunk = AudioSystem::LoadClipFile(s.folder + "/" + inside, why);
        if (!chunk)
            Log::Warning("Sound " + path + " cannot be played: " + why);
        it = s.clips.emplace(path, chunk).first;
    }
    return it->second.get();
}

// A channel that plays nothing, made if all are busy. Paused ones count as busy.
int FreeChannel() {
    State& s = S();
    for (size_t i = 0; i < s.channels.size(); ++i)
        if (!Mix_Playing(int(i)))
            return int(i);
    size_t n = s.channels.size();
    s.channels.resize(Mix_AllocateChannels(int(n * 2)));
    return s.channels.size() > n ? int(n) : -1;
}

} // namespace

Mix_Chunk* AudioSystem::DecodeClip(const std::string& bytes, std::string& why) {
    if (!PlausibleSound(bytes, why))
        return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk)
        why = Mix_GetError();
    return chunk;
}

Mix_Chunk* AudioSystem::LoadClipFile(const std::string& fullPath, std::string& why) {
    std::string bytes;
    if (!ReadFileBounded(fullPath, MAX_SOUND_BYTES, bytes, why))
        return nullptr;
    return DecodeClip(bytes, why);
}

bool AudioSystem::CheckClipFile(const std::string& fullPath, std::string& why) {
    if (!S().open) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (!Init()) {
            why = "the sound library cannot start";
            return false;
        }
    }
    Mix_Chunk* chunk = LoadClipFile(fullPath, why);
    if (!chunk) {
        why = "not a sound the game can play: " + why;
        return false;
    }
    Mix_FreeChunk(chunk);
    return true;
}

bool AudioSystem::Init() {
    State& s = S();
    if (s.open)
        return true;
    std::string why;
    if (!TryOpen(why)) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string dummyWhy;
        bool opened = TryOpen(dummyWhy);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER); // a later Init tries the real device again
        if (!opened) {
            s.gaveUp = true;
            Log::Warning("Sound is off: no sound device (" + why + ") and no silent one (" + dummyWhy + ")");
            return false;
        }
        Log::Info("No sound device (" + why + "); playing silently");
    }
    s.open = true;
    s.gaveUp = false;
    s.silent = DriverName() == "dummy";
    s.channels.assign(size_t(Mix_AllocateChannels(FIRST_CHANNELS)), Channel{});
    return true;
}

void AudioSystem::Shutdown() {
    State& s = S();
    if (!s.open)
        return;
    Mix_HaltChannel(-1);
    s.clips.clear();
    s.channels.clear();
    s.held = false;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = s.silent = s.gaveUp = false;
}

bool AudioSystem::IsOpen() {
    return S().open;
}

bool AudioSystem::IsSilent() {
    return S().open && S().silent;
}

std::string AudioSystem::DriverName() {
    const char* d = S().open || SDL_WasInit(SDL_INIT_AUDIO) ? SDL_GetCurrentAudioDriver() : nullptr;
    return d ? d : "";
}

void AudioSystem::SetContentFolder(std::string folder) {
    S().folder = std::move(folder);
    S().clips.clear(); // Mix_FreeChunk halts whatever still plays them
}

std::string AudioSystem::ContentFolder() {
    return S().folder;
}

namespace {
std::vector<AudioSystem::Played>& PlayedSounds() {
    static std::vector<AudioSystem::Played> played;
    return played;
}
} // namespace

const std::vector<AudioSystem::Played>& AudioSystem::Journal() {
    return PlayedSounds();
}

void AudioSystem::ClearJournal() {
    PlayedSounds().clear();
}

nlohmann::json AudioSystem::DumpJournal() {
    nlohmann::json played = nlohmann::json::array();
    for (const Played& p : PlayedSounds())
        played.push_back({{"clip", p.clip}, {"volume", p.volume}, {"time", p.time}, {"frame", p.frame}});
    return {{"played", played}};
}

AudioSystem::Voice AudioSystem::Play(const std::string& clipPath, bool loop, float volume) {
    auto& played = PlayedSounds();
    if (played.size() >= MAX_JOURNAL)
        played.erase(played.begin(), played.begin() + MAX_JOURNAL / 2);
    played.push_back({clipPath, volume, Time::time(), Time::frameCount()});
    State& s = S();
    if (!s.open && (s.gaveUp || !Init()))
        return {};
    Mix_Chunk* chunk = Clip(clipPath);
    if (!chunk)
        return {};
    int ch = FreeChannel();
    if (ch < 0) {
        Log::Warning("Sound " + clipPath + " not played: no free channel");
        return {};
    }
    // The volume goes on before the sound starts, so it never sounds at the old one.
    Channel& c = s.channels[size_t(ch)];
    c.volume = ToMixer(volume);
    Mix_Volume(ch, c.volume);
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("Sound " + clipPath + " not played: " + Mix_GetError());
        return {};
    }
    c.token = s.nextToken++;
    c.paused = false;
    if (s.held)
        Mix_Pause(ch);
    return {ch, c.token};
}

bool AudioSystem::IsPlaying(Voice v) {
    Channel* c = Owned(v);
    return c && Mix_Playing(v.channel) && !c->paused;
}

bool AudioSystem::IsPaused(Voice v) {
    Channel* c = Owned(v);
    return c && Mix_Playing(v.channel) && c->paused;
}

void AudioSystem::Stop(Voice v) {
    if (Channel* c = Owned(v)) {
        Mix_HaltChannel(v.channel);
        c->token = 0;
    }
}

void AudioSystem::Pause(Voice v) {
    if (Channel* c = Owned(v)) {
        Mix_Pause(v.channel);
        c->paused = true;
    }
}

void AudioSystem::Resume(Voice v) {
    if (Channel* c = Owned(v)) {
        c->paused = false;
        if (!S().held)
            Mix_Resume(v.channel);
    }
}

void AudioSystem::SetHeld(bool held) {
    State& s = S();
    if (s.held == held)
        return;
    s.held = held;
    if (!s.open)
        return;
    for (size_t i = 0; i < s.channels.size(); ++i)
        if (held)
            Mix_Pause(int(i));
        else if (!s.channels[i].paused)
            Mix_Resume(int(i));
}

bool AudioSystem::IsHeld() {
    return S().held;
}

void AudioSystem::SetVolume(Voice v, float volume) {
    Channel* c = Owned(v);
    if (!c)
        return;
    int mixer = ToMixer(volume);
    if (mixer == c->volume)
        return;
    c->volume = mixer;
    Mix_Volume(v.channel, mixer);
}

} // namespace eng
