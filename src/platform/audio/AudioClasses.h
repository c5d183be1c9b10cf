#pragma once

namespace eng {

// Registers AudioSource with the class registry; safe to call more than once.
void RegisterAudioClasses();

} // namespace eng
