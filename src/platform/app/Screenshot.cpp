#include "platform/app/Screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>

#include "platform/render/ImageIO.h"

namespace eng {

bool SaveScreenshot(Renderer& renderer, const std::string& path, std::string* error) {
    return SavePng(renderer.ReadPixels(), path, error);
}

std::string SafeFileName(const std::string& text) {
    std::string out;
    // A gap is only noted here and written before the next kept character, which trims both ends:
    // " a//b!" gives "a_b".
    bool gap = false;
    for (char ch : text) {
        // isalnum is undefined for negative values, which a plain char can hold.
        auto c = static_cast<unsigned char>(ch);
        // Bytes above 127 are parts of UTF-8 letters, which some file systems and
        // photo apps mangle; they go with the rest.
        if (c < 128 && (std::isalnum(c) || c == '-' || c == '_')) {
            if (gap && !out.empty())
                out += '_';
            gap = false;
            out += char(c);
        } else {
            gap = true;
        }
    }
    return out.empty() ? "Screenshot" : out;
}

std::string ScreenshotBaseName(const std::string& productName, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // The stamp takes 19 characters and a terminator.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    return SafeFileName(productName) + "_" + stamp;
}

std::string CreateUniquePng(const std::string& folder, const std::string& base, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (error)
            *error = "cannot make the folder '" + folder + "': " + ec.message();
        return "";
    }
    for (int n = 1; n <= 10000; ++n) {
        std::string name = n == 1 ? base + ".png" : base + "-" + std::to_string(n) + ".png";
        std::string path = (std::filesystem::path(folder) / name).string();
        // O_EXCL tests for the name and creates it in one step, failing with EEXIST when it is
        // taken.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth another number; any other error would most likely repeat for
        // each one.
        if (errno != EEXIST) {
            if (error)
                *error = "cannot create '" + path + "': " + std::strerror(errno);
            return "";
        }
    }
    if (error)
        *error = "every name for '" + base + "' in '" + folder + "' is taken";
    return "";
}

namespace {

// Moves `from` to `to` unless `to` exists. False with errno set otherwise (EEXIST when taken).
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL means the file system does not know the flag, ENOSYS that the kernel lacks the call.
    // Other errors, EEXIST among them, go to the caller through errno.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: a hard link fails the same way on a taken name.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

// The written bytes are on the disk: a full disk may only show at this point.
bool Flush(const std::string& path, std::string& why, int& number) {
    // Reading rights are enough: fsync acts on the file, not on what this descriptor wrote.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fsync(fd) != 0 || ::fstat(fd, &st) != 0) {
        // Saved at once, because building the message and closing the file may change errno.
        number = errno;
        why = "cannot write '" + path + "': " + std::strerror(number);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    if (::close(fd) != 0 || st.st_size == 0) {
        // An empty file after a successful sync is reported as a full disk, since no call has set
        // errno for it.
        number = st.st_size == 0 ? ENOSPC : errno;
        why = "cannot write '" + path + "': " + std::strerror(number);
        return false;
    }
    return true;
}

} // namespace

std::string SaveUniquePng(const Image& picture, const std::string& folder, const std::string& base,
                          std::string* error, int* errorNumber) {
    std::string why;
    int number = 0;
    auto fail = [&]() -> std::string {
        if (error)
            *error = why;
        if (errorNumber)
            *errorNumber = number;
        return "";
    };
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        number = ec.value();
        why = "cannot make the folder '" + folder + "': " + ec.message();
        return fail();
    }
    // The writer's process id in the name: the next start knows a leftover from a picture being written.
    std::string temp =
        (std::filesystem::path(folder) / ("." + base + ".png." + std::to_string(::getpid()) + ".XXXXXX"))
            .string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        number = errno;
        why = "cannot write in '" + folder + "': " + std::strerror(number);
        return fail();
    }
    ::fchmod(fd, 0644);
    ::close(fd);
    if (!SavePng(picture, temp, &why)) {
        why = "cannot write '" + temp + "': " + why;
        ::unlink(temp.c_str());
        return fail();
    }
    if (!Flush(temp, why, number)) {
        ::unlink(temp.c_str());
        return fail();
    }
    for (int n = 1; n <= 10000; ++n) {
        std::string name = n == 1 ? base + ".png" : base + "-" + std::to_string(n) + ".png";
        std::string path = (std::filesystem::path(folder) / name).string();
        if (MoveWithoutReplacing(temp, path))
            return path;
        if (errno != EEXIST) {
            number = errno;
            why = "cannot name the picture '" + path + "': " + std::strerror(number);
            ::unlink(temp.c_str());
            return fail();
        }
    }
    ::unlink(temp.c_str());
    why = "every name for '" + base + "' in '" + folder + "' is taken";
    return fail();
}

int RemoveScreenshotLeftovers(const std::string& folder, const std::string& productName, std::time_t before) {
    // The temporary names SaveUniquePng gives: "." + base + ".png." + the writer's process id + "." + six
    // characters of mkstemp, and what writing the picture under that name adds; older ones had no id.
    const std::regex temporary("\\." + SafeFileName(productName) +
                               "_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\\.png\\.(([0-9]+)\\.)?"
                               "[A-Za-z0-9]{6}(\\.tmp-[A-Za-z0-9]{6})?");
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string path = entry.path().string();
        const std::string name = entry.path().filename().string();
        std::smatch match;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            !std::regex_match(name, match, temporary))
            continue;
        // A writer that is gone will not finish it; a live one gets its grace.
        const bool writerGone = match[2].matched && match[2].length() < 10 &&
                                ::kill(pid_t(std::stol(match[2].str())), 0) != 0 && errno == ESRCH;
        if ((writerGone || st.st_mtime < before) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace eng
