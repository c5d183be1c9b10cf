#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Sprite.h"
#include "platform/render/Paint.h"
#include "platform/scene/ContentError.h"

namespace eng {

// Sprites by asset path under the content folder, loaded once and shared.
// Main thread only, like the renderer that decodes the pictures.
class Resources {
  public:
    static void SetContentFolder(std::string folder);
    // Default: the source tree's content/ folder.
    static std::string ContentFolder();
    static std::string FullPath(const std::string& assetPath);

    // Decodes a picture into a texture; null when it cannot. The renderer installs one;
    // without it a texture only knows its size, read from the file's header.
    using TextureLoader = std::function<std::shared_ptr<Texture>(const std::string& fullPath)>;
    static void SetTextureLoader(TextureLoader loader);

    // The cached sprite of that picture (rect: the whole picture, pivot centred,
    // 100 pixels per unit), or an error naming the asset.
    static ContentResult<SpriteRef> LoadSprite(const std::string& assetPath);
    // The same picture with its marked regions painted (see Paint, PaintableSvg), cached by
    // picture and paint like any other and made at the size it is drawn; an empty paint is
    // LoadSprite's own sprite, and so is a picture given as pixels (PNG: nothing to paint).
    // A paint naming a region the picture does not mark leaves that region as authored.
    static ContentResult<SpriteRef> LoadPaintedSprite(const std::string& assetPath, const Paint& paint);
    // `sprite` (rect, pivot and pixels per unit kept) painted; an empty paint gives `sprite`
    // itself, and so does an error (with the error). For a layer or icon whose sprite the
    // content set with settings of its own.
    static ContentResult<SpriteRef> PaintSprite(const SpriteRef& sprite, const Paint& paint);
    // Painted sprites nothing holds are kept, the most recently asked first, up to this many
    // (a strip of swatches tapped through again is instant); older ones go when a new paint is
    // made, and all of them at a release.
    static constexpr size_t SPARE_PAINTS = 8;
    // Every PNG, JPG and SVG under a folder of the content folder, sorted by path.
    static ContentResult<std::vector<SpriteRef>> LoadAll(const std::string& resourcePath);

    // Pictures loadable by resource path live in this folder of the content folder.
    static constexpr const char* RESOURCE_FOLDER = "resources";
    // The sprites stored under a resource path ("Pictures/p1"): the picture of that
    // name with any picture extension (.png, then .jpg, then .svg), the file itself
    // when the path names one, or every picture in the folder of that name. Empty
    // when nothing is there; errors only for pictures that exist but cannot be read.
    static ContentResult<std::vector<SpriteRef>> LoadResourceSprites(const std::string& resourcePath);

    // Drops sprites nothing but the cache holds; returns how many went. Their
    // textures go with them when nothing else holds those.
    static size_t UnloadUnusedAssets();

    // The same, and says what it freed: the pictures that went with those sprites (no
    // live node or other holder had them) and their decoded bytes, as TextureCache
    // counts them. A later LoadSprite of a dropped path loads it again. Main thread;
    // freeing is a few calls to free(), so it is done in place.
    struct Released {
        size_t sprites = 0;
        size_t textures = 0;
        size_t bytes = 0;
    };
    static Released ReleaseUnusedAssets();
    // The same, at the end of the current frame (or now when no world runs), so a
    // caller inside a frame is not held up by it and nodes destroyed in that frame
    // have let go of their pictures. Several requests before it runs make one release.
    static void UnloadUnusedAssetsAsync();
    static size_t CachedSpriteCount();
    // Releases done so far (by either call), for tests and dumps.
    static size_t ReleaseCount();
    // Forgets every cached sprite (sprites still held elsewhere stay valid).
    static void Clear();

    // The size of a PNG (IHDR) or SVG (width/height, else viewBox) without decoding it.
    static bool ReadPictureSize(const std::string& fullPath, int& width, int& height, std::string& why);
};

} // namespace eng
