/*
 * Registers the core classes first, then AudioSource, which derives from Behaviour.
 */
#include "platform/audio/AudioClasses.h"

#include "platform/audio/AudioSource.h"

namespace eng {

void RegisterAudioClasses() {
    RegisterCoreClasses();
    ClassRegistry::Register<AudioSource>();
}

} // namespace eng
