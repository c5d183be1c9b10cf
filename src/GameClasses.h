#pragma once

// Registers every game class with the class registry; call once at start-up.
void RegisterGameClasses();
