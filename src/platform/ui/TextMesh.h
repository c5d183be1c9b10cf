#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Sprite.h"

namespace eng {

class SpriteRenderer;

// Text placed in the world, drawn by the sprite renderer on its node (added at wake
// when missing), so it sorts and moves with the scene's pictures. The picture is
// made again only when the text, font or size changes; `color` tints it, so a
// colour change or an alpha animation costs nothing. Characters the font lacks
// (♥ ♪ ♫) come from DejaVu Sans.
class TextMesh : public Behaviour {
    ENG_CLASS(TextMesh)
  public:
    static void Describe(ClassBuilder<TextMesh>& c);

    std::string text;
    std::string font = "Comfortaa";
    int fontSize = 64;         // pixels of the picture
    float pixelsPerUnit = 100; // its size in the world
    Color color = Color::White();
    int32_t sortingOrder = 0; // given to the renderer at wake

    // Makes the picture now if something changed (Update does it each frame).
    void Refresh();
    // The picture as drawn now; null while the text is empty.
    const SpriteRef& Picture() const { return picture; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    SpriteRenderer* Renderer();
    SpriteRef picture;
    std::string builtText, builtFont;
    int builtSize = 0;
};

} // namespace eng
