#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Renderer.h"

class GameDressUp;
namespace eng {
class ScreenshotManager;
}

// Every photo the camera saves goes into the game's own album too, beside the saved looks:
// its picture (the whole photo, frame and stickers included, in its own shape) and the outfit
// it shows, so that a tap in the album puts that look on again. A full album keeps what it has.
class PhotosInAlbum : public eng::Behaviour {
    ENG_CLASS(PhotosInAlbum)
  public:
    static void Describe(eng::ClassBuilder<PhotosInAlbum>& c);

    eng::Ref<GameDressUp> screen;
    // The camera's manager; found in the scene when empty.
    eng::Ref<eng::ScreenshotManager> manager;
    // Pixel height of the photo's picture in the album; its width follows the photo's shape.
    int32_t pictureHeight = 180;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void OnCaptured(const eng::Image& frame);
    void OnSaved();

    std::vector<int> listenerIds;
    // The photo waiting for its file to be saved, and the outfit it shows.
    eng::Image pending;
    std::vector<std::string> pendingOutfit;
    bool waiting = false;
};
