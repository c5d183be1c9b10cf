#pragma once

// Registers the Slot enumeration and the wardrobe classes (and the framework beneath);
// safe to call more than once.
void RegisterWardrobeClasses();
