#pragma once

namespace eng {

// Registers the core classes, CameraClearFlags, SpriteRenderer and Camera; safe to call more than once.
void RegisterRenderClasses();

} // namespace eng
