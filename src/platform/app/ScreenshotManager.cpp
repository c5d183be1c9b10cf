#include "platform/app/ScreenshotManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"
#include "platform/render/ImageIO.h"
#include "platform/render/RenderSystem.h"

namespace eng {
namespace {

struct Outcome {
    bool ok;
    std::string text; // the path, or why not
};

// Runs on the worker: nothing here touches the scene.
Outcome WritePicture(const Image& frame, Vec2 size, const std::string& folder, const std::string& base) {
    int w = int(std::lround(size.x));
    int h = size.y > 0 ? int(std::lround(size.y)) : int(std::lround(double(w) * frame.height / frame.width));
    if (w <= 0 || h <= 0)
        return {false, "a picture of " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                           " pixels cannot be made"};
    Image picture = (w == frame.width && h == frame.height) ? frame : ResizeToFill(frame, w, h);
    std::string why;
    std::string path = CreateUniquePng(folder, base, &why);
    if (path.empty())
        return {false, why};
    if (!SavePng(picture, path, &why)) {
        std::error_code ec;
        std::filesystem::remove(path, ec); // the empty file that held the name
        return {false, why};
    }
    return {true, path};
}

} // namespace

void ScreenshotManager::Describe(ClassBuilder<ScreenshotManager>& c) {
    c.base<Behaviour>();
    c.field("sizes", &ScreenshotManager::sizes);
    c.field("onExportSuccess", &ScreenshotManager::onExportSuccess);
    c.field("onExportFailure", &ScreenshotManager::onExportFailure);
    c.method("TakeScreenshot", &ScreenshotManager::TakeScreenshot);
}

ScreenshotManager::~ScreenshotManager() {
    WaitForWrites();
}

std::string ScreenshotManager::PicturesFolder() const {
    return picturesFolder.empty() ? Application::PicturesFolder() : picturesFolder;
}

void ScreenshotManager::TakeScreenshot() {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) {
        PostFailure("no frame is being drawn");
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
        PostFailure("the frame is empty");
        return;
    }
    Save(std::move(frame));
}

void ScreenshotManager::Save(Image frame) {
    std::erase_if(writes, [](std::future<void>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    std::vector<Vec2> targets = sizes;
    if (targets.empty())
        targets.push_back({float(frame.width), float(frame.height)});
    std::string folder = PicturesFolder();
    std::string base = ScreenshotBaseName(Application::ProductName(), clock ? clock() : std::time(nullptr));
    Ref<ScreenshotManager> self(this);
    writes.push_back(std::async(std::launch::async, [self, frame = std::move(frame), targets, folder, base] {
        for (Vec2 size : targets) {
            Outcome o = WritePicture(frame, size, folder, base);
            MainThread::Post([self, o] {
                if (auto* m = self.Get())
                    m->Notify(o.ok, o.text);
            });
        }
    }));
}

void ScreenshotManager::PostFailure(const std::string& reason) {
    Ref<ScreenshotManager> self(this);
    MainThread::Post([self, reason] {
        if (auto* m = self.Get())
            m->Notify(false, reason);
    });
}

void ScreenshotManager::Notify(bool ok, const std::string& text) {
    if (ok)
        Log::Info("Screenshot saved to " + text);
    else
        Log::Warning("Screenshot not saved: " + text);
    // Copied: a listener may remove itself.
    auto current = listeners;
    for (auto& l : current) {
        auto& fn = ok ? l.onSuccess : l.onFailure;
        if (fn)
            GuardedCall("screenshot listener", [&] { fn(text); });
    }
    (ok ? onExportSuccess : onExportFailure).Invoke();
}

int ScreenshotManager::AddSuccessListener(std::function<void(const std::string&)> listener) {
    listeners.push_back({nextListenerId, std::move(listener), nullptr});
    return nextListenerId++;
}

int ScreenshotManager::AddFailureListener(std::function<void(const std::string&)> listener) {
    listeners.push_back({nextListenerId, nullptr, std::move(listener)});
    return nextListenerId++;
}

void ScreenshotManager::RemoveListener(int id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
}

void ScreenshotManager::WaitForWrites() {
    for (auto& f : writes)
        f.wait();
    writes.clear();
}

} // namespace eng
