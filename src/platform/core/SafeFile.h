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

// A path inside a content folder, relative and without "." or ".." steps ("a/../b" is "b"); empty
// when it is absolute, empty or would leave the folder.
std::string ContentRelativePath(const std::string& path);

// Reads a whole file of at most maxBytes into text. Only a plain file is opened (never a folder, a
// pipe or a device, which could block or read without end), close-on-exec; false with error naming
// the file when it is not one, is larger, or cannot be read.
bool ReadFileBounded(const std::string& path, size_t maxBytes, std::string& text, std::string& error);
// Reads an open descriptor (standard input) to its end, or fails once it passes maxBytes; `what`
// names it in the error.
bool ReadDescriptorBounded(int fd, size_t maxBytes, const std::string& what, std::string& text,
                           std::string& error);

} // namespace eng
