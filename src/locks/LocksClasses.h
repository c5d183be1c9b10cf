#pragma once

// Registers the lock and reward-wait behaviours (and the advertising and framework
// classes beneath); safe to call more than once.
void RegisterLocksClasses();
