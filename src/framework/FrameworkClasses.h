#pragma once

// Registers the behaviour framework's classes (and the engine core they build on);
// safe to call more than once.
void RegisterFrameworkClasses();
