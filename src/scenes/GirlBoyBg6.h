#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/ui/TextMesh.h"

// A boy and a girl: each tap the boy sends a heart; the girl is shy and smiles back at the
// first ten (a red "no" hurt a child who only wanted to play), and answers with a heart from
// the eleventh tap on.
class GirlBoyBg6 : public eng::Behaviour {
    ENG_CLASS(GirlBoyBg6)
  public:
    static void Describe(eng::ClassBuilder<GirlBoyBg6>& c);

    static constexpr const char* HEART = "\u2665";
    static constexpr const char* SHY = "\u263A"; // a smiling face

    eng::Ref<eng::TextMesh> boytext;
    eng::Ref<eng::TextMesh> girltext;

    void OnMouseDown();
    int32_t Count() const { return count; }

  protected:
    void Awake() override;

  private:
    int32_t count = 0;
};
