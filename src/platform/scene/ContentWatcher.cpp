/*
 * Finds saved, added and removed content files by comparing two snapshots of the folder, each a
 * map from relative path to time and size. Start takes the first snapshot, and until it has
 * succeeded the polls return nothing. Each look then replaces the snapshot, so a change is
 * reported once.
 */
#include "platform/scene/ContentWatcher.h"

#include <cctype>
#include <filesystem>

namespace eng {
namespace {

namespace fs = std::filesystem;

// Ignores the case of the extension, so "Hero.PNG" counts. The cast matters because tolower is
// undefined for negative char values.
bool Watched(const fs::path& p) {
    std::string ext = p.extension().string();
    for (auto& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".json" || ext == ".svg" || ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

} // namespace

bool ContentWatcher::Start(const std::string& contentFolder, std::string& why) {
#ifdef __EMSCRIPTEN__
    (void)contentFolder;
    why = "--watch does nothing in a browser: the content is packed into the page; rebuild it instead";
    return false;
#else
    std::error_code ec;
    if (!fs::is_directory(contentFolder, ec)) {
        why = "--watch: the content folder " + contentFolder + " does not exist";
        return false;
    }
    // Scan walks `folder`, so it is set first.
    folder = contentFolder;
    stamps = Scan();
    lastLook = std::chrono::steady_clock::now();
    started = true;
    return true;
#endif
}

std::map<std::string, ContentWatcher::Stamp> ContentWatcher::Scan() const {
    std::map<std::string, Stamp> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Separate from `ec`, which ends the walk: trouble with one file only skips that file.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || !Watched(it->path()))
            continue;
        Stamp s;
        s.time = int64_t(it->last_write_time(fileEc).time_since_epoch().count());
        s.size = it->file_size(fileEc);
        // A file being replaced may vanish between listing and looking: it shows on the next look.
        if (fileEc)
            continue;
        out[it->path().lexically_relative(folder).generic_string()] = s;
    }
    return out;
}

std::vector<std::string> ContentWatcher::Poll() {
    auto now = std::chrono::steady_clock::now();
    if (!started || now - lastLook < INTERVAL)
        return {};
    return PollNow();
}

std::vector<std::string> ContentWatcher::PollNow() {
    if (!started)
        return {};
    lastLook = std::chrono::steady_clock::now();
    auto now = Scan();
    std::vector<std::string> changed;
    // The first pass finds new and altered files, the second those gone. With a and b known, then
    // a altered, b removed and c added, the result is a, c, b.
    for (auto& [path, stamp] : now)
        if (auto it = stamps.find(path); it == stamps.end() || !(it->second == stamp))
            changed.push_back(path);
    for (auto& [path, stamp] : stamps)
        if (!now.count(path))
            changed.push_back(path);
    stamps = std::move(now);
    return changed;
}

} // namespace eng
