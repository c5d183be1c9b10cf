#include "platform/render/TextureLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/core/Log.h"

namespace eng {
namespace {

std::map<std::pair<std::string, float>, std::weak_ptr<SdlTexture>>& Cache() {
    static std::map<std::pair<std::string, float>, std::weak_ptr<SdlTexture>> cache;
    return cache;
}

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

std::shared_ptr<SdlTexture> LoadSvg(const std::string& path, float scale, std::string& why) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        why = SDL_GetError();
        return nullptr;
    }
    // Drawn once at its own size to learn it; a scaled drawing needs that size, and
    // SDL_image offers no other way to read it.
    SDL_Surface* natural = IMG_LoadSVG_RW(rw);
    if (!natural) {
        SDL_RWclose(rw);
        why = std::string("not a readable SVG: ") + IMG_GetError();
        return nullptr;
    }
    int w = natural->w, h = natural->h;
    if (scale == 1.f) {
        SDL_RWclose(rw);
        return SdlTexture::FromSurface(natural, w, h, &why);
    }
    SDL_FreeSurface(natural);
    int sw = std::max(1, int(std::lround(w * scale))), sh = std::max(1, int(std::lround(h * scale)));
    if (sw > TextureLoader::MAX_SIDE || sh > TextureLoader::MAX_SIDE) {
        SDL_RWclose(rw);
        why = "drawn at scale " + std::to_string(scale) + " it would be " + std::to_string(sw) + "x" +
              std::to_string(sh) + " pixels, more than " + std::to_string(TextureLoader::MAX_SIDE) +
              " a side";
        return nullptr;
    }
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    SDL_Surface* sized = IMG_LoadSizedSVG_RW(rw, sw, sh);
    SDL_RWclose(rw);
    if (!sized) {
        why = std::string("not a readable SVG: ") + IMG_GetError();
        return nullptr;
    }
    return SdlTexture::FromSurface(sized, w, h, &why);
}

} // namespace

std::shared_ptr<SdlTexture> TextureLoader::LoadTexture(const std::string& path, float scale,
                                                       std::string* error) {
    std::string why;
    std::shared_ptr<SdlTexture> t;
    std::string ext = Extension(path);
    if (!(scale > 0) || !std::isfinite(scale)) {
        why = "the drawing scale must be above zero";
    } else if (ext != ".png" && ext != ".svg") {
        why = "unsupported picture format '" + ext + "' (use .svg or .png)";
    } else {
        if (ext == ".png")
            scale = 1.f;
        auto key = std::make_pair(path, scale);
        auto& cache = Cache();
        if (auto it = cache.find(key); it != cache.end())
            if (auto held = it->second.lock())
                return held;
        if (ext == ".png") {
            SDL_Surface* s = IMG_Load(path.c_str());
            if (s)
                t = SdlTexture::FromSurface(s, s->w, s->h, &why);
            else
                why = std::string("not a readable PNG: ") + IMG_GetError();
        } else {
            t = LoadSvg(path, scale, why);
        }
        if (t) {
            t->path = path;
            std::erase_if(cache, [](auto& entry) { return entry.second.expired(); });
            cache[key] = t;
        }
    }
    if (!t && error)
        *error = why;
    return t;
}

std::function<std::shared_ptr<Texture>(const std::string&)> TextureLoader::ForResources(float svgScale) {
    return [svgScale](const std::string& fullPath) -> std::shared_ptr<Texture> {
        std::string why;
        auto t = LoadTexture(fullPath, svgScale, &why);
        if (!t)
            Log::Warning("Picture '" + fullPath + "' could not be read: " + why);
        return t;
    };
}

size_t TextureLoader::CachedCount() {
    auto& cache = Cache();
    std::erase_if(cache, [](auto& entry) { return entry.second.expired(); });
    return cache.size();
}

void TextureLoader::ClearCache() {
    Cache().clear();
}

} // namespace eng
