#pragma once
#include <ctime>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "platform/app/PictureSink.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneEvent.h"
#include "platform/render/Renderer.h"

namespace eng {

// Saves the current picture through the platform's PictureSink (on a desktop the player's
// pictures folder), one PNG per configured size, named after the product and the time
// ("Dolly_Dress_Up_2026-12-23_13-05-01.png", then "-2", "-3" ... rather than overwrite
// anything). With stageOnly the picture is what the cameras show, without UI or ads.
//
// The frame is read on the main thread; scaling and writing happen on a worker, so
// the tap does not stall the game. Each picture's outcome comes back on the main
// thread through MainThread (run by the frame loop at the start of a frame): the
// listeners first, then the scene bindings.
//
// Saving needs the storage permission: without it, or when the system refuses the
// write for lack of rights, the picture is reported as a permission failure (its own
// listeners and binding) instead of a plain failure.
class ScreenshotManager : public Behaviour {
    ENG_CLASS(ScreenshotManager)
  public:
    static void Describe(ClassBuilder<ScreenshotManager>& c);
    ~ScreenshotManager() override;

    static constexpr const char* STORAGE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";
    // The longer side of LastThumbnail, in pixels.
    static constexpr int THUMBNAIL_SIDE = 256;

    // Pixel sizes of the pictures saved per capture. A picture of another shape than
    // the frame is cut from its middle, not stretched; a zero height keeps the frame's
    // shape at that width. Empty: one picture at the frame's size.
    std::vector<Vec2> sizes;
    SceneEvent onExportSuccess;
    SceneEvent onExportFailure;
    SceneEvent onExportFailurePermission;
    // Right after the frame's pixels were read, before anything is written: what the
    // picture shows is settled, so a flash may start.
    SceneEvent onCaptured;
    // The stage alone: the frame as the cameras drew it, before the UI and the ads.
    bool stageOnly = false;

    // Captures the frame now being drawn, once complete (the UI included), from the
    // current RenderSystem. Fails (with a notice) when nothing is drawing.
    void TakeScreenshot();
    // The same, under the name the game's camera button uses.
    void Capture() { TakeScreenshot(); }
    // Captures the last frame the renderer drew, now.
    void CaptureFrom(Renderer& renderer);

    // Called per picture with its path, or with the reason it was not saved.
    int AddSuccessListener(std::function<void(const std::string& path)> listener);
    int AddFailureListener(std::function<void(const std::string& reason)> listener);
    int AddPermissionFailureListener(std::function<void(const std::string& reason)> listener);
    // Called on the main thread with the whole frame just read, before it is written.
    int AddCaptureListener(std::function<void(const Image& frame)> listener);
    void RemoveListener(int id);
    size_t ListenerCount() const { return listeners.size(); }

    // A small copy of the picture saved last (empty before the first), set before
    // the success listeners run.
    const Image& LastThumbnail() const { return lastThumbnail; }

    // "" (the default) means Application::PicturesFolder().
    void SetPicturesFolder(std::string folder) { picturesFolder = std::move(folder); }
    std::string PicturesFolder() const;
    // Where the player finds a picture this manager saved at `path` (the sink's words).
    std::string PlaceOf(const std::string& path) const;
    // The time that names the pictures; the wall clock unless set.
    void SetClock(std::function<std::time_t()> now) { clock = std::move(now); }

    // Waits until every picture started has been written; the notices still arrive
    // through MainThread.
    void WaitForWrites();

  private:
    void Save(Image frame);
    enum class Result { Saved, Failed, NoPermission };
    void Notify(Result result, const std::string& text);
    void PostFailure(Result result, const std::string& reason);

    std::string picturesFolder;
    std::function<std::time_t()> clock;
    struct Listener {
        int id;
        std::function<void(const std::string&)> onSuccess;
        std::function<void(const std::string&)> onFailure;
        std::function<void(const std::string&)> onPermissionFailure;
        std::function<void(const Image&)> onCapture;
    };
    std::shared_ptr<PictureSink> Sink() const;
    std::shared_ptr<PictureSink> usedSink;
    Image lastThumbnail;
    std::vector<Listener> listeners;
    int nextListenerId = 1;
    std::vector<std::future<void>> writes;
};

} // namespace eng
