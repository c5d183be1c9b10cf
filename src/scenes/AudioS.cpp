/*
 * Turns a stored integer preference into the volume of the AudioSource on the same node.
 */
#include "scenes/AudioS.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneNode.h"
#include "platform/prefs/PrefsStore.h"
#include "scenes/Music.h"

void AudioS::Describe(eng::ClassBuilder<AudioS>& c) {
    c.base<eng::Behaviour>();
    c.field("key", &AudioS::key);
}

void AudioS::Update() {
    auto* source = GetComponent<eng::AudioSource>();
    if (!source)
        return;
    // The default of 1 leaves a key that was never stored switched on.
    float volume = eng::PrefsStore::GetInt(key, 1) != 0 ? 1.0f : 0.0f;
    if (source->volume != volume)
        source->SetVolume(volume);
}
