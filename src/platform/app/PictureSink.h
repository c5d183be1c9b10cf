#pragma once
#include <memory>
#include <string>

#include "platform/render/Renderer.h"

namespace eng {

// Where the camera's pictures go, and how to tell the player where that is. On a desktop a
// folder (the pictures folder); another platform installs its own (a browser's downloads).
class PictureSink {
  public:
    struct Kept {
        std::string path;    // where it went; empty when it was not kept
        std::string error;   // why not, naming the place
        int errorNumber = 0; // the system's error number, 0 when the failure was not the system's
    };
    virtual ~PictureSink() = default;
    // Keeps the picture under a new name made from `base`, never replacing one. Called on a
    // worker thread: it touches nothing of the scene.
    virtual Kept Keep(const Image& picture, const std::string& base) = 0;
    // Where a player finds the picture kept at `path`, for the camera's message.
    virtual std::string PlaceOf(const std::string& path) const = 0;

    // The platform's sink: the pictures folder's unless another was installed.
    static std::shared_ptr<PictureSink> Current();
    static void Install(std::shared_ptr<PictureSink> sink);
};

// A folder of PNG files, written whole or not at all. An empty folder means the player's
// pictures folder as it is when the picture is kept.
class FolderPictureSink : public PictureSink {
  public:
    explicit FolderPictureSink(std::string folder = "") : folder(std::move(folder)) {}
    Kept Keep(const Image& picture, const std::string& base) override;
    // The file's folder, with the home folder written as "~".
    std::string PlaceOf(const std::string& path) const override;
    std::string Folder() const;

  private:
    std::string folder;
};

} // namespace eng
