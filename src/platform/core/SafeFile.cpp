/*
 * Writes files by replacing them whole, reads them under a size limit and normalises relative
 * content paths. A write goes through a temporary file that takes the target's name only after its
 * data has been flushed, synced and closed. A read by path checks the file before and after
 * opening it, then hands the descriptor to the bounded read loop. Failures come back as false with
 * an error text, except for path normalisation, which returns an empty string.
 */
#include "platform/core/SafeFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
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
    // mkstemp fills in the X's inside temp itself, so temp then holds the real name. Being beside
    // path keeps the later rename within one folder.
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
    // Cleared so that a writer failing without a system error gets the generic message instead of
    // a stale errno.
    errno = 0;
    bool ok = writer(file);
    // Copied at once, because the later close and unlink calls can change errno.
    int saved = errno;
    if (ok && (std::fflush(file) != 0 || std::ferror(file))) {
        ok = false;
        saved = errno;
    }
    // Synced before the rename, so that the new name does not reach the disk ahead of the data it
    // stands for.
    if (ok && ::fsync(::fileno(file)) != 0) {
        ok = false;
        saved = errno;
    }
    // The close runs even after an earlier failure, to release the descriptor, but its own error
    // counts only if all went well so far.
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
        // A message already set, for instance by the writer, is kept as the more specific one.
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

std::string ContentRelativePath(const std::string& path) {
    if (path.empty())
        return {};
    std::filesystem::path p(path);
    if (p.is_absolute())
        return {};
    // Works on the text alone, without touching the disk. After normalising, any steps that climb
    // out are at the front: "a/../../b" becomes "../b" and is refused below, while "a/.." becomes
    // "." and gives an empty result.
    std::filesystem::path n = p.lexically_normal();
    if (n.empty() || n == ".")
        return {};
    if (auto first = n.begin(); first != n.end() && *first == "..")
        return {};
    return n.generic_string();
}

namespace {

// Whole megabytes are rounded down, so 1.5 MB reads as "1 MB"; smaller limits are given in bytes.
std::string Megabytes(size_t bytes) {
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

} // namespace

bool ReadDescriptorBounded(int fd, size_t maxBytes, const std::string& what, std::string& text,
                           std::string& error) {
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is tried again.
            if (errno == EINTR)
                continue;
            error = "cannot read " + what + ": " + std::strerror(errno);
            return false;
        }
        // Checked before appending, so text never holds more than maxBytes. With a limit of
        // 100000, reads of 65536 and 40000 bytes fail at the second, while exactly 100000 bytes
        // pass.
        if (text.size() + size_t(n) > maxBytes) {
            error = what + " is larger than " + Megabytes(maxBytes);
            text.clear();
            return false;
        }
        text.append(buffer, size_t(n));
    }
}

bool ReadFileBounded(const std::string& path, size_t maxBytes, std::string& text, std::string& error) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = path + " is a folder, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + " is not a plain file";
        return false;
    }
    if (uint64_t(st.st_size) > maxBytes) {
        error = path + " is larger than " + Megabytes(maxBytes);
        return false;
    }
    // Non-blocking, should a pipe have taken the file's place since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // Checks the opened descriptor itself, since the name may have come to mean something else
    // after the first stat.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok)
        error = path + " is not a plain file";
    // The limit is enforced again while reading, because the file can grow after its size was
    // checked.
    ok = ok && ReadDescriptorBounded(fd, maxBytes, path, text, error);
    ::close(fd);
    return ok;
}

} // namespace eng
