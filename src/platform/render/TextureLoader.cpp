/*
 * Turns a picture path into a shared texture. LoadTexture checks the extension, asks a map of weak
 * pointers for a texture still alive, and otherwise lets Open measure the file and build one. The
 * map's lock is let go while a file is opened, so slow decoding does not hold up other threads.
 * Failures are not remembered: the next call for that path tries again.
 */
#include "platform/render/TextureLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/render/PictureHeader.h"

namespace eng {
namespace {

struct Cache {
    std::mutex lock;
    // Keyed by the path exactly as given, so two spellings of one file make two textures.
    std::map<std::string, std::weak_ptr<SdlTexture>> byPath;
};

Cache& C() {
    static Cache cache;
    return cache;
}

// Lower-cased and with its dot: "art/Hero.PNG" gives ".png". A dot before the last slash belongs
// to a folder, so "v1.2/hero" gives an empty text.
std::string Extension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string ext = path.substr(dot);
    for (auto& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::shared_ptr<SdlTexture> Open(const std::string& path, const std::string& ext, std::string& why) {
    int w = 0, h = 0;
    std::error_code ec;
    // Goes in front of the reasons for an unreadable file; an SVG's reason stands alone.
    std::string unreadable = ext == ".png"   ? "not a readable PNG: "
                             : ext == ".svg" ? ""
                                             : "not a readable JPG: ";
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = unreadable + "no such file";
        return nullptr;
    }
    if (!ReadPictureHeader(path, w, h, why)) {
        why = unreadable + why;
        return nullptr;
    }
    if (ext == ".svg")
        return SdlTexture::FromSvgFile(path, w, h);
    // Checked on the header's numbers, before IMG_Load spends memory on the pixels.
    if (w > SdlTexture::MAX_SIDE || h > SdlTexture::MAX_SIDE) {
        why = "it is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
              std::to_string(SdlTexture::MAX_SIDE) + " a side; not decoded";
        return nullptr;
    }
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        why = unreadable + IMG_GetError();
        return nullptr;
    }
    return SdlTexture::FromSurface(s, s->w, s->h, &why);
}

} // namespace

std::shared_ptr<SdlTexture> TextureLoader::LoadTexture(const std::string& path, std::string* error) {
    std::string why;
    std::shared_ptr<SdlTexture> t;
    std::string ext = Extension(path);
    if (ext != ".png" && ext != ".svg" && ext != ".jpg" && ext != ".jpeg") {
        why = "unsupported picture format '" + ext + "' (use .svg, .png or .jpg)";
    } else {
        auto& cache = C();
        {
            std::lock_guard<std::mutex> hold(cache.lock);
            if (auto it = cache.byPath.find(path); it != cache.byPath.end())
                if (auto held = it->second.lock())
                    return held;
        }
        t = Open(path, ext, why);
        if (t) {
            // Set before the texture enters the map, where other threads can find it.
            t->path = path;
            std::lock_guard<std::mutex> hold(cache.lock);
            // Sweeping here keeps dead entries from piling up as pictures come and go.
            std::erase_if(cache.byPath, [](auto& entry) { return entry.second.expired(); });
            // Another thread may have opened it meanwhile: share that one.
            if (auto held = cache.byPath[path].lock())
                return held;
            cache.byPath[path] = t;
        }
    }
    if (!t && error)
        *error = why;
    return t;
}

std::shared_ptr<SdlTexture> TextureLoader::LoadTexture(const std::string& path, float scale,
                                                       std::string* error) {
    // Written as a negation so that NaN is refused too.
    if (!(scale > 0) || !std::isfinite(scale)) {
        if (error)
            *error = "the drawing scale must be above zero";
        return nullptr;
    }
    auto t = LoadTexture(path, error);
    if (!t)
        return nullptr;
    int w = int(std::lround(float(t->width) * scale)), h = int(std::lround(float(t->height) * scale));
    // This comes before the IsVector test, so a PNG or JPG can be refused here although its pixels
    // would not be scaled.
    if (w > SdlTexture::MAX_SIDE || h > SdlTexture::MAX_SIDE) {
        if (error)
            *error = "drawn at scale " + std::to_string(scale) + " it would be " + std::to_string(w) + "x" +
                     std::to_string(h) + " pixels, more than " + std::to_string(SdlTexture::MAX_SIDE) +
                     " a side";
        return nullptr;
    }
    std::string why;
    if (!t->IsVector())
        return t; // its own pixels are the sharpest it has
    if (!t->SizeFor(w, h, 0, &why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    return t;
}

std::function<std::shared_ptr<Texture>(const std::string&)> TextureLoader::ForResources(float prepareScale) {
    // Holds a copy of the scale, so it can outlive this call.
    return [prepareScale](const std::string& fullPath) -> std::shared_ptr<Texture> {
        std::string why;
        auto t = prepareScale > 0 ? LoadTexture(fullPath, prepareScale, &why) : LoadTexture(fullPath, &why);
        if (!t)
            Log::Warning("Picture '" + fullPath + "' could not be read: " + why);
        return t;
    };
}

size_t TextureLoader::CachedCount() {
    auto& cache = C();
    std::lock_guard<std::mutex> hold(cache.lock);
    // Without this, entries of dead textures would be counted.
    std::erase_if(cache.byPath, [](auto& entry) { return entry.second.expired(); });
    return cache.byPath.size();
}

// Textures in use live on, but the next load of their path opens the file again and makes a second
// one.
void TextureLoader::ClearCache() {
    auto& cache = C();
    std::lock_guard<std::mutex> hold(cache.lock);
    cache.byPath.clear();
}

} // namespace eng
