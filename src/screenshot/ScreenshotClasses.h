#pragma once

// Registers the camera button, the result popup and the flash (and the framework
// beneath); safe to call more than once.
void RegisterScreenshotClasses();
