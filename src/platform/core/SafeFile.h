#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// Writes a whole file so that it is either complete or not there: the bytes go to a temporary name in
// the same folder, every write, the flush and the close are checked, and only then is it renamed over
// path. On failure the temporary file is removed, path is left as it was, and error says why.
// writer returns false when it could not produce its bytes (error may already be set).
bool WriteFileReplacing(const std::string& path, const std::function<bool(std::FILE*)>& writer,
                        std::string& error);
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error);

} // namespace eng
