/*
 * Adds the screenshot behaviours to the class registry, after the framework's own registration so
 * that what they build on comes first.
 */
#include "screenshot/ScreenshotClasses.h"

#include "framework/FrameworkClasses.h"
#include "platform/core/TypeInfo.h"
#include "screenshot/CameraFlash.h"
#include "screenshot/ScreenPopupLocalize.h"
#include "screenshot/ScreenshotButton.h"

void RegisterScreenshotClasses() {
    RegisterFrameworkClasses();
    eng::ClassRegistry::Register<ScreenshotButton>();
    eng::ClassRegistry::Register<ScreenPopupLocalize>();
    eng::ClassRegistry::Register<CameraFlash>();
}
