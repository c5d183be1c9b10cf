/*
 * Turns a saved photo into an album entry in two steps, driven by the manager's listeners. A
 * capture parks the frame with the outfit of that moment; the success call shrinks the frame and
 * hands both to the screen. A failure or refused permission drops the frame, and the waiting flag
 * makes a success with nothing parked do nothing.
 */
#include "dressup/PhotosInAlbum.h"

#include <algorithm>
#include <cmath>

#include "dressup/GameDressUp.h"
#include "framework/Markers.h"
#include "platform/app/ScreenshotManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/ImageIO.h"
#include "wardrobe/LookAlbum.h"

using namespace eng;

void PhotosInAlbum::Describe(ClassBuilder<PhotosInAlbum>& c) {
    c.base<Behaviour>();
    c.field("screen", &PhotosInAlbum::screen);
    c.field("manager", &PhotosInAlbum::manager).mark<CanBeNull>();
    c.field("pictureHeight", &PhotosInAlbum::pictureHeight);
}

void PhotosInAlbum::Start() {
    if (!manager && World::HasCurrent())
        manager = World::Current().FindObjectOfType<ScreenshotManager>();
    ScreenshotManager* m = manager.Get();
    if (!m)
        return;
    Ref<PhotosInAlbum> self(this);
    listenerIds.push_back(m->AddCaptureListener([self](const Image& frame) {
        if (auto* p = self.Get())
            p->OnCaptured(frame);
    }));
    listenerIds.push_back(m->AddSuccessListener([self](const std::string&) {
        if (auto* p = self.Get())
            p->OnSaved();
    }));
    // A photo that was not saved is not offered either: the message says it failed.
    auto drop = [self](const std::string&) {
        if (auto* p = self.Get()) {
            p->waiting = false;
            p->pending = Image{};
        }
    };
    listenerIds.push_back(m->AddFailureListener(drop));
    listenerIds.push_back(m->AddPermissionFailureListener(drop));
}

void PhotosInAlbum::OnDestroy() {
    if (ScreenshotManager* m = manager.Get())
        for (int id : listenerIds)
            m->RemoveListener(id);
    listenerIds.clear();
}

void PhotosInAlbum::OnCaptured(const Image& frame) {
    pending = frame;
    // Read at capture, since the stored outfit may change before the file is saved.
    pendingOutfit = GameDressUp::StoredOutfit();
    waiting = true;
}

void PhotosInAlbum::OnSaved() {
    // One album entry per photo, however many sizes its file was saved at.
    if (!waiting)
        return;
    // Cleared ahead of the early returns below, so a further success for the same photo stops
    // above even when the album was full.
    waiting = false;
    Image frame = std::move(pending);
    pending = Image{};
    if (LookAlbum::IsFull()) {
        Log::Info("Album: full; the photo is saved but not added to the album");
        return;
    }
    GameDressUp* g = screen.Get();
    if (!g)
        return;
    // The whole photo, frame and all, in its own shape: the album's card shows it uncut.
    Image picture;
    // An empty frame or a height of 0 or less leaves the picture empty, but the outfit is still
    // stored.
    if (!frame.Empty() && pictureHeight > 0) {
        int h = std::min(int(pictureHeight), LookAlbum::MAX_PICTURE_HEIGHT);
        // A 1920x1080 frame at height 180 gives 180 * 1920 / 1080 = 320 before the limits; the
        // lower one keeps at least 1 pixel.
        int w = std::clamp(int(std::lround(double(h) * frame.width / frame.height)), 1,
                           LookAlbum::MAX_PICTURE_WIDTH);
        picture = ResizeImage(frame, w, h);
    }
    g->StorePicturedLook(pendingOutfit, picture);
}
