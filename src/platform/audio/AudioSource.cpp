/*
 * Drives one AudioSystem voice from a component's fields and lifecycle hooks. Play replaces the
 * held voice, Stop clears it, and the other calls act on whichever voice is held. AudioSystem
 * ignores an empty voice or one whose channel has passed to another sound, so nothing here checks
 * first.
 */
#include "platform/audio/AudioSource.h"

namespace eng {

void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
    c.base<Behaviour>();
    c.field("clip", &AudioSource::clip);
    c.field("loop", &AudioSource::loop);
    c.field("playOnAwake", &AudioSource::playOnAwake);
    c.field("volume", &AudioSource::volume);
    c.field("mute", &AudioSource::mute);
    c.method("Play", &AudioSource::Play);
    c.method("Stop", &AudioSource::Stop);
    c.method("Pause", &AudioSource::Pause);
    c.method("UnPause", &AudioSource::UnPause);
}

void AudioSource::Play() {
    // The old sound stops even when clip is empty, so Play then acts as Stop.
    AudioSystem::Stop(voice);
    voice = {};
    if (clip.empty())
        return;
    voice = AudioSystem::Play(clip, loop, Effective());
}

void AudioSource::Stop() {
    AudioSystem::Stop(voice);
    voice = {};
}

void AudioSource::Pause() {
    AudioSystem::Pause(voice);
}

void AudioSource::UnPause() {
    AudioSystem::Resume(voice);
}

bool AudioSource::isPlaying() const {
    return AudioSystem::IsPlaying(voice);
}

void AudioSource::SetVolume(float v) {
    volume = v;
    AudioSystem::SetVolume(voice, Effective());
}

void AudioSource::OnEnable() {
    if (playOnAwake)
        Play();
}

void AudioSource::Update() {
    // Picks up direct writes to volume and mute.
    AudioSystem::SetVolume(voice, Effective());
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

} // namespace eng
