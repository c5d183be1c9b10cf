#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/ui/Image.h"
#include "scenes/Music.h"

// Shows the music button as on or off, following the stored switch as AudioS does,
// so the picture is right from the first frame and after every press.
class MusicButtonLook : public eng::Behaviour {
    ENG_CLASS(MusicButtonLook)
  public:
    static void Describe(eng::ClassBuilder<MusicButtonLook>& c);

    eng::Ref<eng::UiImage> image;
    eng::SpriteRef spriteOn;
    eng::SpriteRef spriteOff;
    // The stored switch it shows.
    std::string key = Music::MUSIC_KEY;

  protected:
    void Update() override;
};
