/*
 * Keeps a Text showing one term by remembering the language and term last written, and writes
 * again from Update only when either differs.
 */
#include "platform/app/LocalizedText.h"

#include "platform/app/Localization.h"
#include "platform/core/SceneNode.h"
#include "platform/ui/Text.h"

namespace eng {

void LocalizedText::Describe(ClassBuilder<LocalizedText>& c) {
    c.base<Behaviour>();
    c.field("term", &LocalizedText::term);
}

void LocalizedText::Refresh() {
    auto* text = GetComponent<Text>();
    // Nothing is remembered on this path, so Update keeps trying until there is both a Text and a
    // term.
    if (!text || term.term.empty())
        return;
    text->text = Localization::Get(term);
    shownLanguage = Localization::CurrentLanguage();
    shownTerm = term.term;
}

void LocalizedText::Update() {
    if (shownLanguage != Localization::CurrentLanguage() || shownTerm != term.term)
        Refresh();
}

} // namespace eng
