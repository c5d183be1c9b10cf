#pragma once

namespace eng {

// Registers the UI components and their enumerations; safe to call more than once.
void RegisterUiClasses();

} // namespace eng
