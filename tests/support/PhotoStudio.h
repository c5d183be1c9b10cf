// The photo studio as a script reaches it: the camera button opens it, the shutter counts down
// three seconds and takes the photo, the way back closes it.
#pragma once

#include <string>

namespace testsupport {

inline const std::string STUDIO_CHOICES = "Canvas/Studio/SafeArea/Choices/";
inline const std::string OPEN_STUDIO = "click Canvas/SafeArea/BtnCamera\nframes 2\n";
// The countdown's three seconds, the photo, and a second for its popup.
inline const std::string SHUTTER = "click " + STUDIO_CHOICES + "BtnShutter\nseconds 4\n";
inline const std::string TAKE_PHOTO = OPEN_STUDIO + SHUTTER;
inline const std::string LEAVE_STUDIO = "click Canvas/Studio/SafeArea/BtnBack\nframes 2\n";

} // namespace testsupport
