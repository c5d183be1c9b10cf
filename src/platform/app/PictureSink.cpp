/*
 * Hands out the process-wide picture sink and supplies the default one, which saves PNG files in a
 * folder and names that folder for the player.
 */
#include "platform/app/PictureSink.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"

namespace eng {
namespace {

std::mutex sinkLock;
std::shared_ptr<PictureSink> installed;

} // namespace

std::shared_ptr<PictureSink> PictureSink::Current() {
    // The lock covers only `installed`; the returned shared_ptr keeps a sink alive for its user
    // even if Install replaces it meanwhile.
    std::lock_guard lock(sinkLock);
    if (!installed)
        installed = std::make_shared<FolderPictureSink>();
    return installed;
}

void PictureSink::Install(std::shared_ptr<PictureSink> sink) {
    std::lock_guard lock(sinkLock);
    installed = std::move(sink);
}

std::string FolderPictureSink::Folder() const {
    return folder.empty() ? Application::PicturesFolder() : folder;
}

PictureSink::Kept FolderPictureSink::Keep(const Image& picture, const std::string& base) {
    Kept kept;
    kept.path = SaveUniquePng(picture, Folder(), base, &kept.error, &kept.errorNumber);
    return kept;
}

std::string FolderPictureSink::PlaceOf(const std::string& path) const {
    namespace fs = std::filesystem;
    std::string place = fs::path(path).parent_path().lexically_normal().string();
    if (place.empty())
        place = Folder();
    // A parent reads "~/Pictures" more easily than the whole path.
    if (const char* home = std::getenv("HOME"); home && *home) {
        std::string h = fs::path(home).lexically_normal().string();
        while (h.size() > 1 && h.back() == '/')
            h.pop_back();
        // With HOME=/home/sam, /home/sam/Pictures becomes ~/Pictures; the added "/" keeps
        // /home/samuel from matching, and a home of "/" is not shortened.
        if (h.size() > 1 && (place == h || place.rfind(h + "/", 0) == 0))
            place = "~" + place.substr(h.size());
    }
    return place;
}

} // namespace eng
