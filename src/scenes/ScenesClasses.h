#pragma once

// Registers the loading screen, sound and decoration behaviours (and the framework
// beneath); safe to call more than once.
void RegisterScenesClasses();
