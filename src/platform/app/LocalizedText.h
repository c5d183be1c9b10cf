#pragma once
#include <string>

#include "platform/core/Behaviour.h"

namespace eng {

// Shows a localisation term in the Text on the same node, in the current language,
// and follows a change of language.
class LocalizedText : public Behaviour {
    ENG_CLASS(LocalizedText)
  public:
    static void Describe(ClassBuilder<LocalizedText>& c);

    LocalizedString term;

    // Writes the term's text into the Text now.
    void Refresh();

  protected:
    void OnEnable() override { Refresh(); }
    void Update() override;

  private:
    std::string shownLanguage;
    std::string shownTerm;
};

} // namespace eng
