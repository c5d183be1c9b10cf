/*
 * Keeps process-wide caches of sprites and their textures, keyed by full path, plus a second pair
 * for painted versions keyed by path and paint. The sprite maps own what they hold, while the
 * texture maps keep weak references, so a texture lives as long as some sprite or other holder
 * uses it. LoadSprite fills the first pair, and the folder, resource and painting loaders go
 * through it. Releasing compares use counts: an entry whose sole owner is the cache may go. The
 * maps have no lock.
 */
#include "platform/scene/Resources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/PictureHeader.h"
#include "platform/render/SdlTexture.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/ContentFile.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

struct State {
    std::string folder = DRESSUP_SOURCE_DIR "/content";
    Resources::TextureLoader loader;
    std::map<std::string, SpriteRef> sprites;               // by full path
    std::map<std::string, std::weak_ptr<Texture>> textures; // sprite variants share their texture
    // Painted sprites by full path and paint text, with when each was last asked for.
    struct PaintedEntry {
        SpriteRef sprite;
        uint64_t lastAsked = 0;
    };
    std::map<std::string, PaintedEntry> painted;
    std::map<std::string, std::weak_ptr<Texture>> paintedTextures;
    // A counter rather than a clock: each paint request takes the next number, so a higher
    // lastAsked means asked for more recently.
    uint64_t paintAsks = 0;
    bool releaseQueued = false;
    size_t releases = 0;
};

// Built on first call, so code running during static initialisation can use it too.
State& S() {
    static State state;
    return state;
}

std::string Lower(std::string s) {
    for (auto& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsPicture(const fs::path& p) {
    std::string ext = Lower(p.extension().string());
    return ext == ".png" || ext == ".svg" || ext == ".jpg" || ext == ".jpeg";
}

std::shared_ptr<Texture> HeaderTexture(const std::string& full, std::string& why) {
    int w = 0, h = 0;
    if (!Resources::ReadPictureSize(full, w, h, why))
        return nullptr;
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->path = full;
    return t;
}

} // namespace

// Leaves the caches alone. Their keys contain the folder, so equal asset paths under two folders
// do not collide.
void Resources::SetContentFolder(std::string folder) {
    S().folder = std::move(folder);
}

std::string Resources::ContentFolder() {
    return S().folder;
}

std::string Resources::FullPath(const std::string& assetPath) {
    return ContentFile::FullPath(S().folder, assetPath);
}

void Resources::SetTextureLoader(TextureLoader loader) {
    S().loader = std::move(loader);
}

bool Resources::ReadPictureSize(const std::string& fullPath, int& width, int& height, std::string& why) {
    return ReadPictureHeader(fullPath, width, height, why);
}

namespace {

// A count of one is the cache's own reference. The texture is checked as well because a variant
// from PaintSprite shares the texture but not the cached sprite, so the sprite alone could look
// free while its picture is still on screen.
bool Unheld(const SpriteRef& sprite) {
    return sprite.use_count() == 1 && (!sprite->texture || sprite->texture.use_count() == 1);
}

// A child trying colour after colour must not pile up pictures: beyond the few most
// recently asked for, painted sprites nothing shows go at once.
void DropSparePaints(State& s, const std::string& keep) {
    std::vector<std::pair<uint64_t, std::string>> spare;
    for (auto& [key, entry] : s.painted)
        if (key != keep && Unheld(entry.sprite))
            spare.emplace_back(entry.lastAsked, key);
    if (spare.size() <= Resources::SPARE_PAINTS)
        return;
    // Pairs sort by lastAsked first, so the longest unasked come first. With 10 spares and a limit
    // of 8, indexes 0 and 1 go. The sum in the loop condition avoids an unsigned subtraction.
    std::sort(spare.begin(), spare.end());
    for (size_t i = 0; i + Resources::SPARE_PAINTS < spare.size(); ++i) {
        s.painted.erase(spare[i].second);
        s.paintedTextures.erase(spare[i].second);
    }
}

} // namespace

ContentResult<SpriteRef> Resources::LoadPaintedSprite(const std::string& assetPath, const Paint& paint) {
    ContentResult<SpriteRef> base = LoadSprite(assetPath);
    if (!base.Ok() || paint.Empty())
        return base;
    auto& s = S();
    // Uses the loaded sprite's normalised path, so different spellings of one asset share an
    // entry. The line break separates path from paint text.
    std::string key = FullPath(base.value->path) + "\n" + paint.Text();
    // This inserts an empty entry when the key is new, so each early return below must erase it
    // again. The reference stays valid while DropSparePaints erases other keys, as map nodes do
    // not move.
    auto& entry = s.painted[key];
    entry.lastAsked = ++s.paintAsks;
    if (!entry.sprite) {
        // A release can drop the painted sprite while a variant still holds its texture. Locking
        // the weak reference then reuses that picture instead of painting it again.
        std::shared_ptr<Texture> texture = s.paintedTextures[key].lock();
        if (!texture) {
            if (auto own = std::dynamic_pointer_cast<SdlTexture>(base.value->texture)) {
                // A picture given as pixels has no regions to paint: it is shown as it is.
                if (!own->IsVector()) {
                    s.painted.erase(key);
                    return base;
                }
                texture = SdlTexture::Painted(*own, paint);
            } else if (base.value->texture) {
                // No renderer: a picture that only knows its size, as LoadSprite's.
                texture = std::make_shared<Texture>(*base.value->texture);
            }
            if (!texture) {
                s.painted.erase(key);
                return base;
            }
            s.paintedTextures[key] = texture;
        }
        auto sprite = std::make_shared<Sprite>(*base.value);
        sprite->texture = texture;
        entry.sprite = sprite;
        // Runs just when a sprite was made, not on a cache hit. Passing the key keeps the new
        // entry out of the spares, since it is still read below.
        DropSparePaints(s, key);
    }
    ContentResult<SpriteRef> out;
    out.value = entry.sprite;
    return out;
}

ContentResult<SpriteRef> Resources::PaintSprite(const SpriteRef& sprite, const Paint& paint) {
    ContentResult<SpriteRef> out;
    if (!sprite) {
        out.value = sprite;
        return out;
    }
    out = LoadPaintedSprite(sprite->path, paint);
    if (!out.Ok() || paint.Empty()) {
        // Its own look is the sprite itself, with its own settings; so is what cannot be painted.
        out.value = sprite;
        return out;
    }
    // The cached painted sprite has LoadSprite's default settings. If the caller's sprite has the
    // same ones it can be shared; otherwise, say for a rect covering half the picture, a copy of
    // the caller's sprite takes the painted texture. That copy is not cached, so each such call
    // makes a new one.
    const Sprite& made = *out.value;
    if (made.rect == sprite->rect && made.pivot == sprite->pivot &&
        made.pixelsPerUnit == sprite->pixelsPerUnit)
        return out;
    auto variant = std::make_shared<Sprite>(*sprite);
    variant->texture = made.texture;
    out.value = variant;
    return out;
}

ContentResult<SpriteRef> Resources::LoadSprite(const std::string& assetPath) {
    ContentResult<SpriteRef> out;
    std::string path = ContentFile::Normalize(assetPath);
    if (path.empty()) {
        out.errors.push_back(
            {assetPath, "", "sprite path '" + assetPath + "' is not a path inside the content folder"});
        return out;
    }
    auto& s = S();
    std::string full = FullPath(path);
    // A hit never looks at the disk, so a file changed or deleted later keeps its old sprite until
    // the entry is dropped.
    if (auto it = s.sprites.find(full); it != s.sprites.end()) {
        out.value = it->second;
        return out;
    }
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        out.errors.push_back({path, "", "sprite file '" + path + "' does not exist"});
        return out;
    }
    // The texture can outlive its cache entry when a copied sprite holds it. On failure nothing is
    // stored but an expired reference, so the next call tries again.
    std::shared_ptr<Texture> texture = s.textures[full].lock();
    if (!texture) {
        // This text stands when an installed loader returns null, as it gives no reason;
        // HeaderTexture can replace it.
        std::string why = "the picture could not be decoded";
        texture = s.loader ? s.loader(full) : HeaderTexture(full, why);
        if (!texture) {
            out.errors.push_back({path, "", "sprite file '" + path + "': " + why});
            return out;
        }
        s.textures[full] = texture;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->path = path;
    sprite->texture = texture;
    sprite->rect = {0, 0, float(texture->width), float(texture->height)};
    s.sprites[full] = sprite;
    out.value = sprite;
    return out;
}

ContentResult<std::vector<SpriteRef>> Resources::LoadAll(const std::string& resourcePath) {
    ContentResult<std::vector<SpriteRef>> out;
    std::string rel =
        resourcePath.empty() || resourcePath == "." ? "." : ContentFile::Normalize(resourcePath);
    fs::path root = fs::path(S().folder) / rel;
    std::error_code ec;
    if (rel.empty() || !fs::is_directory(root, ec)) {
        out.errors.push_back(
            {resourcePath, "", "folder '" + resourcePath + "' does not exist in the content folder"});
        return out;
    }
    std::vector<std::string> paths;
    // A directory error ends the walk without throwing, and the pictures found so far are still
    // loaded.
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && IsPicture(it->path()))
            paths.push_back(fs::path(it->path()).lexically_relative(S().folder).generic_string());
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    for (auto& p : paths) {
        auto r = LoadSprite(p);
        if (r.Ok())
            out.value.push_back(r.value);
        else
            AppendUnique(out.errors, r.errors);
    }
    return out;
}

ContentResult<std::vector<SpriteRef>> Resources::LoadResourceSprites(const std::string& resourcePath) {
    ContentResult<std::vector<SpriteRef>> out;
    std::string rel = ContentFile::Normalize(std::string(RESOURCE_FOLDER) + "/" + resourcePath);
    // A path that collapses to the resource folder itself gives an empty result rather than
    // loading everything in it.
    if (rel.empty() || resourcePath.empty() || rel == RESOURCE_FOLDER)
        return out;
    std::error_code ec;
    auto load = [&](const std::string& path) {
        auto r = LoadSprite(path);
        if (r.Ok())
            out.value.push_back(r.value);
        else
            AppendUnique(out.errors, r.errors);
    };
    std::string full = FullPath(rel);
    if (IsPicture(rel) && fs::is_regular_file(full, ec)) {
        load(rel);
        return out;
    }
    // The extension is appended, not replaced, and the first match wins: with both p1.png and
    // p1.svg present, "p1" gives just the PNG.
    for (const char* ext : {".png", ".jpg", ".jpeg", ".svg"})
        if (fs::is_regular_file(full + ext, ec)) {
            load(rel + ext);
            return out;
        }
    if (fs::is_directory(full, ec))
        return LoadAll(rel);
    return out;
}

size_t Resources::UnloadUnusedAssets() {
    auto& s = S();
    // Clearing the flag here means a direct call also satisfies requests still waiting for the end
    // of the frame.
    s.releaseQueued = false;
    ++s.releases;
    // Sprites go before the texture maps are swept, because dropping them is what lets their
    // textures expire. The returned number counts plain and painted sprites, not textures.
    size_t n = std::erase_if(s.sprites, [](auto& entry) { return entry.second.use_count() == 1; });
    n += std::erase_if(s.painted, [](auto& entry) { return entry.second.sprite.use_count() == 1; });
    std::erase_if(s.textures, [](auto& entry) { return entry.second.expired(); });
    std::erase_if(s.paintedTextures, [](auto& entry) { return entry.second.expired(); });
    return n;
}

Resources::Released Resources::ReleaseUnusedAssets() {
    TextureCache::Stats before = TextureCache::Current();
    Released out;
    out.sprites = UnloadUnusedAssets();
    TextureCache::Stats after = TextureCache::Current();
    // The counts are unsigned, so a total that did not shrink is reported as 0 instead of wrapping
    // round.
    out.textures = before.textures > after.textures ? before.textures - after.textures : 0;
    out.bytes = before.bytes > after.bytes ? before.bytes - after.bytes : 0;
    return out;
}

void Resources::UnloadUnusedAssetsAsync() {
    auto& s = S();
    if (!World::HasCurrent()) {
        UnloadUnusedAssets();
        return;
    }
    // One hook per request, but the first to run does the release for all of them.
    s.releaseQueued = true;
    // After this frame's destroys, so the pictures of nodes that went in it are free.
    World& world = World::Current();
    // The id is known once AddFrameHook returns, yet the hook needs it to remove itself, so both
    // share it through a pointer.
    auto id = std::make_shared<int>(0);
    *id = world.AddFrameHook(FramePhase::EndOfFrame, [id, &world] {
        // Removed before the flag is checked, so hooks that find the release already done still go
        // away.
        world.RemoveFrameHook(*id);
        if (!S().releaseQueued)
            return;
        Released gone = ReleaseUnusedAssets();
        if (gone.textures)
            Log::Info("Released " + std::to_string(gone.textures) + " unused pictures (" +
                      std::to_string(gone.bytes / 1024) + " KB)");
    });
}

size_t Resources::ReleaseCount() {
    return S().releases;
}

size_t Resources::CachedSpriteCount() {
    return S().sprites.size() + S().painted.size();
}

// The folder, the loader and the paint counter stay. Resetting the flag makes hooks already queued
// do nothing, unless a new request sets it again.
void Resources::Clear() {
    S().sprites.clear();
    S().textures.clear();
    S().painted.clear();
    S().paintedTextures.clear();
    S().releaseQueued = false;
    S().releases = 0;
}

} // namespace eng
