#pragma once

// Registers the parental gate and outside-link behaviours (and the framework beneath);
// safe to call more than once.
void RegisterGateClasses();
