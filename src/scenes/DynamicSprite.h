#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

// Shows a picture loaded by path only while its node lives: loaded from the resources
// when the node starts, let go when it is destroyed, and a release of the pictures
// nothing uses any more is asked of DynamicUnloader.
class DynamicSprite : public eng::Behaviour {
    ENG_CLASS(DynamicSprite)
  public:
    static void Describe(eng::ClassBuilder<DynamicSprite>& c);

    // Under "Assets/Resources/", e.g. Assets/Resources/Pictures/p1.png; empty: no picture.
    std::string texturePath;

    // For --check: every texturePath in the content's scenes and templates names a picture the
    // game finds, as Start looks it up; each text is an error naming the file and the path.
    static std::vector<std::string> CheckContent(const std::string& contentFolder);

  protected:
    void Start() override;
    void OnDestroy() override;
};
