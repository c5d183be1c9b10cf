#pragma once
#include <ctime>
#include <string>

#include "platform/render/Renderer.h"

namespace eng {

// For the automation `screenshot FILE` command: the last frame drawn, as a PNG.
bool SaveScreenshot(Renderer& renderer, const std::string& path, std::string* error = nullptr);

// Letters, digits, '-' and '_' stay; each run of anything else (spaces, slashes, dots,
// accented letters) becomes one '_', trimmed at the ends. "Screenshot" when nothing is left.
std::string SafeFileName(const std::string& text);
// "Dolly Dress Up" at 13:05:01 on 23 Dec 2026, local time: "Dolly_Dress_Up_2026-12-23_13-05-01".
std::string ScreenshotBaseName(const std::string& productName, std::time_t when);
// Creates the first of <folder>/<base>.png, <base>-2.png, <base>-3.png ... that does not
// exist yet (made atomically, so two writers never share one) and returns its path.
// Makes the folder when missing. Empty on failure, with the reason in `error`.
std::string CreateUniquePng(const std::string& folder, const std::string& base, std::string* error = nullptr);

// Writes the picture under a hidden temporary name in `folder` (made when missing),
// checks that it reached the disk, then gives it the first free name of
// <base>.png, <base>-2.png ... without ever replacing a file. So a failed or cut-off
// write leaves nothing under a picture's name. Returns the final path; empty on
// failure, with the reason (naming the path) in `error` and the system's error number
// in `errorNumber` (0 when the failure was not the system's).
std::string SaveUniquePng(const Image& picture, const std::string& folder, const std::string& base,
                          std::string* error = nullptr, int* errorNumber = nullptr);

// Removes the hidden temporaries that SaveUniquePng leaves in `folder` when the game is killed while
// writing: only names it makes for productName's pictures, only plain files whose writer is gone or
// that were last changed before `before` (so a picture another copy of the game is writing now is
// left alone). Returns how many.
int RemoveScreenshotLeftovers(const std::string& folder, const std::string& productName, std::time_t before);

} // namespace eng
