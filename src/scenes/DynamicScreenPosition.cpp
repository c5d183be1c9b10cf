/*
 * Writes the screen size to the log on each update, width first, with one space between the two
 * numbers.
 */
#include "scenes/DynamicScreenPosition.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/render/Screen.h"

void DynamicScreenPosition::Describe(eng::ClassBuilder<DynamicScreenPosition>& c) {
    c.base<eng::Behaviour>();
}

void DynamicScreenPosition::Update() {
    eng::Log::Info(std::to_string(eng::Screen::width()) + " " + std::to_string(eng::Screen::height()));
}
