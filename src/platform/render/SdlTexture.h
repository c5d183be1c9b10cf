#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Sprite.h"
#include "platform/render/Renderer.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

// A picture kept in main memory as an SDL surface (ARGB8888), plus one SDL texture
// per renderer, made on its first draw there. `width` and `height` are the picture's
// own size, which sprite rects are measured in; the surface holds `scale` times as
// many pixels each way when an SVG was drawn larger for a sharper result.
class SdlTexture final : public Texture {
  public:
    // Takes the surface (freed on failure too) and converts it to ARGB8888.
    static std::shared_ptr<SdlTexture> FromSurface(SDL_Surface* surface, int logicalWidth, int logicalHeight,
                                                   std::string* error = nullptr);
    static std::shared_ptr<SdlTexture> FromImage(const Image& image);
    ~SdlTexture() override;

    SDL_Surface* Surface() const { return surface; }
    int PixelWidth() const;
    int PixelHeight() const;
    // Surface pixels per picture pixel (1 for PNG and pictures made from pixels).
    float Scale() const { return width > 0 ? float(PixelWidth()) / float(width) : 1.f; }
    Image ToImage() const;
    // Bytes of every surface it keeps (its pixels and their smaller levels).
    size_t PixelBytes() const;

    // SDL samples the nearest pixel, so drawing a picture much smaller than its pixels
    // would sparkle; level n is the picture halved n times with a smooth filter.
    static constexpr int MAX_LEVEL = 6;
    // The level that keeps about one surface pixel per screen pixel at that ratio of
    // screen pixels to surface pixels.
    int LevelFor(float screenPerSurfacePixel) const;
    SDL_Surface* LevelSurface(int level);

    // The SDL texture of that renderer and level, made on first use; null when SDL refuses.
    SDL_Texture* TextureFor(SDL_Renderer* renderer, uint64_t rendererKey, int level = 0);
    size_t RendererTextureCount() const { return perRenderer.size(); }

    // SDL frees a renderer's textures with it, so each renderer gets a key that is
    // retired when it goes; textures then drop their entry instead of freeing it twice.
    static uint64_t AddRendererKey();
    static void RetireRendererKey(uint64_t key);

  private:
    explicit SdlTexture(SDL_Surface* s);
    SDL_Surface* surface;
    std::vector<SDL_Surface*> levels; // levels[0] is `surface`
    struct PerRenderer {
        uint64_t key;
        int level;
        SDL_Texture* texture;
    };
    std::vector<PerRenderer> perRenderer;
};

} // namespace eng
