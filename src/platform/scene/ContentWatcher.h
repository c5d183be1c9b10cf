#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eng {

// `--watch`: notices when a content file (a scene, template, picture or language file) is saved, by
// looking at the files' times and sizes a few times a second. Main thread only. In a browser the
// content is packed into the page and cannot change: there Start says so and Poll never reports.
class ContentWatcher {
  public:
    // How often Poll looks at the files.
    static constexpr std::chrono::milliseconds INTERVAL{250};

    // Takes stock of the folder; false, with the reason, where files cannot be watched.
    bool Start(const std::string& folder, std::string& why);
    // The content paths (relative, with '/') that were saved, added or removed since the last
    // report; empty until INTERVAL has passed since the last look.
    std::vector<std::string> Poll();
    // The same, looking now whatever the time (tests).
    std::vector<std::string> PollNow();

  private:
    struct Stamp {
        int64_t time = 0;
        uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> Scan() const;
    std::string folder;
    std::map<std::string, Stamp> stamps;
    std::chrono::steady_clock::time_point lastLook{};
    bool started = false;
};

} // namespace eng
