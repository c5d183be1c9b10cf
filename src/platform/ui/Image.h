#pragma once
#include <vector>

#include "platform/core/Sprite.h"
#include "platform/ui/Graphic.h"

namespace eng {

enum class ImageType : int32_t { Simple, Filled };
enum class FillMethod : int32_t { Horizontal, Radial360 };
// For Horizontal fills: the side the fill grows from.
enum class FillOrigin : int32_t { Left, Right };

// `eng::Image` is already the renderer's pixel buffer, so the UI image lives in `eng::ui`
// (registered as "Image" all the same; `eng::UiImage` names it too).
namespace ui {

// A sprite stretched over the node's rectangle, or a plain colour rectangle
// without one. Filled images show a part of it: a horizontal bar, or a pie
// growing clockwise from twelve o'clock (Radial360), as progress meters do.
class Image : public Graphic {
    ENG_CLASS(Image)
  public:
    static void Describe(ClassBuilder<Image>& c);

    SpriteRef sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = FillOrigin::Left;
    // Read through FillAmount(): anything outside 0..1 (or not a number) draws as the nearest end.
    float fillAmount = 1;
    // Fits the sprite inside the rectangle without stretching it (hits still use the whole rectangle).
    bool preserveAspect = false;
    // Shows only the disc (or ellipse) inscribed in the drawn picture: a square picture on a
    // round button keeps inside it. Simple images only.
    bool roundClip = false;

    float FillAmount() const;
    void SetFillAmount(float amount);
    // Makes the rectangle the size of the sprite in pixels.
    void SetNativeSize();

    // The triangles drawn, in screen pixels; nothing for an empty fill.
    void BuildMesh(std::vector<Vertex>& vertices, std::vector<int>& indices) const;
    // The sprite's picture, or for a round clip the picture cut round where it can be.
    const Texture* DrawTexture() const;
    void Draw(Renderer& renderer) override;

  private:
    // A round clip of a whole picture: the picture's round cut (owned by the picture), drawn
    // as a rectangle.
    const Texture* RoundTexture() const;
};

} // namespace ui

using UiImage = ui::Image;

} // namespace eng
