#pragma once
#include <string>

#include "platform/core/Behaviour.h"

// Where the pictures loadable by path live, and how a scene's asset path becomes the
// resource path they are loaded by.
class PathSetting : public eng::Behaviour {
    ENG_CLASS(PathSetting)
  public:
    static void Describe(eng::ClassBuilder<PathSetting>& c);

    static constexpr const char* dirGeneralResources = "Assets/Resources/";

    // Drops everything up to and including the first "Assets/Resources/", then every
    // ".png" and then every ".jpg" wherever they occur: Assets/Resources/Pictures/p1.png
    // becomes Pictures/p1. A path without the folder only loses its endings.
    static void MakeImageResourcePath(std::string& path);
    static bool IsUnderResources(const std::string& path);
};
