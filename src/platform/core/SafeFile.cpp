/*
 * Replaces a file by writing a temporary sibling and renaming it into place. Each step runs only
 * while ok still holds, and saved keeps the errno of the step that failed, because later calls
 * such as fclose may overwrite it. The string overload supplies a writer that counts a short
 * fwrite as failure.
 */
#include "platform/core/SafeFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

bool WriteFileReplacing(const std::string& path, const std::function<bool(std::FILE*)>& writer,
                        std::string& error) {
    // A device or a folder in its place is never replaced (a temporary file renamed over /dev/full, say).
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "cannot write '" + path + "': it is not a plain file";
        return false;
    }
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; what is written here (pictures, dumps) is the player's to share.
    ::fchmod(fd, 0644);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // Cleared so that a writer failing without a system error is reported as "the write failed",
    // not with a stale errno.
    errno = 0;
    bool ok = writer(file);
    int saved = errno;
    if (ok && (std::fflush(file) != 0 || std::ferror(file))) {
        ok = false;
        saved = errno;
    }
    // The flush above has handed the buffered bytes to the kernel; fsync pushes them to storage
    // before the rename exposes them.
    if (ok && ::fsync(::fileno(file)) != 0) {
        ok = false;
        saved = errno;
    }
    // Closing happens even after a failure, to release the descriptor, but then the earlier error
    // is kept.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        if (error.empty())
            error = "cannot write '" + path + "': " + (saved ? std::strerror(saved) : "the write failed");
        return false;
    }
    return true;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error) {
    return WriteFileReplacing(
        path, [&](std::FILE* f) { return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(); },
        error);
}

} // namespace eng
