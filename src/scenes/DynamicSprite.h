#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Sprite.h"

// Shows a picture loaded by path only while its node lives: loaded from the resources
// when the node starts, let go when it is destroyed, and a release of the pictures
// nothing uses any more is asked of DynamicUnloader.
class DynamicSprite : public eng::Behaviour {
    ENG_CLASS(DynamicSprite)
  public:
    static void Describe(eng::ClassBuilder<DynamicSprite>& c);

    // Under "Assets/Resources/", e.g. Assets/Resources/Pictures/p1.png; empty: no picture.
    std::string texturePath;
    // The paint (eng::Paint text) its picture is drawn in: set on a worn item's copy, which may be
    // before the picture is loaded. Empty: as drawn.
    std::string paint;
    // Sets the paint, and draws the picture in it at once when it is already shown.
    void SetPaint(const std::string& text);

    // For --check: every texturePath in the content's scenes and templates names a picture the
    // game finds, as Start looks it up; each text is an error naming the file and the path.
    static std::vector<std::string> CheckContent(const std::string& contentFolder);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    eng::SpriteRef Painted(const eng::SpriteRef& sprite) const;
    bool started = false;
};
