#include "platform/app/Screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/render/ImageIO.h"

namespace eng {

bool SaveScreenshot(Renderer& renderer, const std::string& path, std::string* error) {
    return SavePng(renderer.ReadPixels(), path, error);
}

std::string SafeFileName(const std::string& text) {
    std::string out;
    bool gap = false;
    for (char ch : text) {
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
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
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

} // namespace eng
