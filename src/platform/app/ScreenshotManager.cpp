/*
 * Captures the next drawn frame, writes it as one or more PNG files on a worker thread and reports
 * the outcome on the main thread. TakeScreenshot checks the preconditions and queues CaptureFrom,
 * which reads the pixels and passes them to Save. The worker works on copies and sends its results
 * back through MainThread::Post, where Notify calls the listeners and then the matching event.
 * `writes` holds the futures of running tasks, and the destructor waits for them.
 */
#include "platform/app/ScreenshotManager.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/Web.h"
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>

#include "platform/app/Application.h"
#include "platform/app/Permissions.h"
#include "platform/app/Screenshot.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"
#include "platform/render/ImageIO.h"
#include "platform/render/RenderSystem.h"

namespace eng {
namespace {

// Separates a refused write, reported as NoPermission, from other failures. SaveUniquePng gives 0
// when the failure was not the system's, which counts as an ordinary one.
bool IsPermissionError(int number) {
    return number == EACCES || number == EPERM;
}

// Runs on the worker: nothing here touches the scene.
struct Written {
    bool ok = false;
    bool permission = false;
    std::string text; // the path, or why not
    Image thumbnail;
};

Written WritePicture(const Image& frame, Vec2 size, const std::string& folder, const std::string& base) {
    // A height of 0 or less follows the frame's shape: a 1920x1080 frame with size (960, 0) gives
    // 960 * 1080 / 1920 = 540. The width has no such default and must round to at least 1.
    int w = int(std::lround(size.x));
    int h = size.y > 0 ? int(std::lround(size.y)) : int(std::lround(double(w) * frame.height / frame.width));
    if (w <= 0 || h <= 0)
        return {false,
                false,
                "a picture of " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                    " pixels cannot be made",
                {}};
    Image picture = (w == frame.width && h == frame.height) ? frame : ResizeToFill(frame, w, h);
    std::string why;
    int number = 0;
    std::string path = SaveUniquePng(picture, folder, base, &why, &number);
    if (path.empty())
        return {false, IsPermissionError(number), why, {}};
    // The longer side is brought down to THUMBNAIL_SIDE; a smaller picture is not enlarged. The
    // minimum of 1 keeps a very narrow picture from rounding to zero pixels.
    float scale = float(ScreenshotManager::THUMBNAIL_SIDE) / float(std::max(w, h));
    Image thumb = scale < 1 ? ResizeImage(picture, std::max(1, int(std::lround(w * scale))),
                                          std::max(1, int(std::lround(h * scale))))
                            : picture;
    return {true, false, path, std::move(thumb)};
}

} // namespace

void ScreenshotManager::Describe(ClassBuilder<ScreenshotManager>& c) {
    c.base<Behaviour>();
    c.field("sizes", &ScreenshotManager::sizes);
    c.field("onExportSuccess", &ScreenshotManager::onExportSuccess);
    c.field("onExportFailure", &ScreenshotManager::onExportFailure);
    c.field("onExportFailurePermission", &ScreenshotManager::onExportFailurePermission);
    c.field("onCaptured", &ScreenshotManager::onCaptured);
    c.method("TakeScreenshot", &ScreenshotManager::TakeScreenshot);
    c.method("Capture", &ScreenshotManager::Capture);
}

ScreenshotManager::~ScreenshotManager() {
    WaitForWrites();
}

std::string ScreenshotManager::PicturesFolder() const {
    return picturesFolder.empty() ? Application::PicturesFolder() : picturesFolder;
}

// Both refusals go through PostFailure, so listeners hear of them from the main-thread queue, as
// they do for finished writes, and not from inside this call.
void ScreenshotManager::TakeScreenshot() {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) {
        PostFailure(Result::Failed, "no frame is being drawn");
        return;
    }
    if (!Permissions::HasUserAuthorizedPermission(STORAGE_PERMISSION)) {
        PostFailure(Result::NoPermission,
                    std::string("the permission ") + STORAGE_PERMISSION + " is not granted");
        return;
    }
    Ref<ScreenshotManager> self(this);
    rs->RunAfterNextFrame([self](Renderer& r) {
        if (auto* m = self.Get())
            m->CaptureFrom(r);
    });
}

void ScreenshotManager::CaptureFrom(Renderer& renderer) {
    Image frame = renderer.ReadPixels();
    if (frame.Empty()) {
        PostFailure(Result::Failed, "the frame is empty");
        return;
    }
    // Inside the frame's drawing: whatever answers it runs at the start of the next frame.
    Ref<ScreenshotManager> self(this);
    MainThread::Post([self] {
        if (auto* m = self.Get())
            m->onCaptured.Invoke();
    });
    // Comes after the post above, so onCaptured is queued ahead of any result, even when a
    // headless Save waits for the files.
    Save(std::move(frame));
}

void ScreenshotManager::Save(Image frame) {
    // Drops finished tasks so the list does not grow with each picture. The zero timeout only asks
    // for the state, so running writes do not hold up the frame.
    std::erase_if(writes, [](std::future<void>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // A copy, so the worker never reads `sizes` while the main thread may change it. With no sizes
    // set, one picture is made at the frame's own size.
    std::vector<Vec2> targets = sizes;
    if (targets.empty())
        targets.push_back({float(frame.width), float(frame.height)});
    std::string folder = PicturesFolder();
    // One base name serves the whole capture: with two sizes and both names free, SaveUniquePng
    // gives base.png and then base-2.png.
    std::string base = ScreenshotBaseName(Application::ProductName(), clock ? clock() : std::time(nullptr));
    Ref<ScreenshotManager> self(this);
    // One task writes the sizes in order and posts a result for each, so three sizes lead to three
    // Notify calls, and one may fail while the others are saved.
    writes.push_back(
        std::async(std::launch::async, [self, frame = std::move(frame), targets, folder, base]() mutable {
            for (size_t i = 0; i < targets.size(); ++i) {
                auto written = std::make_shared<Written>(WritePicture(frame, targets[i], folder, base));
                // A whole screen of pixels: let go once the last picture is written, not with
                // this task when the next picture is taken.
                if (i + 1 == targets.size())
                    frame = Image{};
                MainThread::Post([self, written] {
                    auto* m = self.Get();
                    if (!m)
                        return;
                    // Stored before Notify, so a success listener already finds the new thumbnail.
                    if (written->ok)
                        m->lastThumbnail = std::move(written->thumbnail);
#ifdef __EMSCRIPTEN__
                    // A page's files live in memory: the picture goes to the browser's downloads.
                    if (written->ok)
                        written->text = web::OfferPicture(written->text);
#endif
                    m->Notify(written->ok           ? Result::Saved
                              : written->permission ? Result::NoPermission
                                                    : Result::Failed,
                              written->text);
                });
            }
        }));
    // Headless runs are scripts and tests: the picture is written within the frame that took
    // it, so what follows does not depend on how busy the machine is.
    if (Application::IsHeadless())
        writes.back().wait();
}

void ScreenshotManager::PostFailure(Result result, const std::string& reason) {
    Ref<ScreenshotManager> self(this);
    MainThread::Post([self, result, reason] {
        if (auto* m = self.Get())
            m->Notify(result, reason);
    });
}

void ScreenshotManager::Notify(Result result, const std::string& text) {
    if (result == Result::Saved)
        Log::Info("Screenshot saved to " + text);
    else
        Log::Warning("Screenshot not saved: " + text);
    // Copied: a listener may remove itself.
    auto current = listeners;
    for (auto& l : current) {
        // A listener has just one of its three callbacks set, so for other results `fn` is empty
        // and is skipped.
        auto& fn = result == Result::Saved    ? l.onSuccess
                   : result == Result::Failed ? l.onFailure
                                              : l.onPermissionFailure;
        if (fn)
            GuardedCall("screenshot listener", [&] { fn(text); });
    }
    (result == Result::Saved    ? onExportSuccess
     : result == Result::Failed ? onExportFailure
                                : onExportFailurePermission)
        .Invoke();
}

int ScreenshotManager::AddSuccessListener(std::function<void(const std::string&)> listener) {
    listeners.push_back({nextListenerId, std::move(listener), nullptr, nullptr});
    return nextListenerId++;
}

int ScreenshotManager::AddFailureListener(std::function<void(const std::string&)> listener) {
    listeners.push_back({nextListenerId, nullptr, std::move(listener), nullptr});
    return nextListenerId++;
}

int ScreenshotManager::AddPermissionFailureListener(std::function<void(const std::string&)> listener) {
    listeners.push_back({nextListenerId, nullptr, nullptr, std::move(listener)});
    return nextListenerId++;
}

// Ids come from one counter shared by the three Add methods, so the id alone is enough; an unknown
// one removes nothing. A listener removed during Notify is still called in that round, which runs
// over a copy.
void ScreenshotManager::RemoveListener(int id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
}

// Waits for the files, not for the reports: results already posted still run later from the
// main-thread queue.
void ScreenshotManager::WaitForWrites() {
    for (auto& f : writes)
        f.wait();
    writes.clear();
}

} // namespace eng
