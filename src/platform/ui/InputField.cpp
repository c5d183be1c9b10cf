/*
 * Holds a line of edited text and the one focus that all fields share. Text from SetText, FeedText
 * and the loaded scene is filtered by Append; Changed then refreshes the display and reports a
 * real difference, while Start only refreshes. Focus and the event system's selection are kept in
 * step: selecting the node starts an edit, and deselecting it ends one.
 */
#include "platform/ui/InputField.h"

#include "platform/core/SceneNode.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace eng {

void InputField::Describe(ClassBuilder<InputField>& c) {
    c.base<Behaviour>();
    c.field("text", &InputField::text);
    c.field("characterLimit", &InputField::characterLimit);
    c.field("contentType", &InputField::contentType);
    c.field("interactable", &InputField::interactable);
    c.field("textComponent", &InputField::textComponent);
    c.field("placeholder", &InputField::placeholder);
    c.field("onValueChanged", &InputField::onValueChanged);
    c.field("onEndEdit", &InputField::onEndEdit);
    c.method("SetText", &InputField::SetText);
    c.method("ActivateInputField", &InputField::ActivateInputField);
    c.method("DeactivateInputField", &InputField::DeactivateInputField);
}

// Rejected characters are skipped and do not use up the limit: an IntegerNumber field with limit 3
// turns "-1-23" into "-12".
void InputField::Append(std::string& into, std::string_view typed) const {
    size_t count = CountCodePoints(into);
    for (char32_t c : DecodeUtf8(typed)) {
        if (characterLimit > 0 && count >= size_t(characterLimit))
            break;
        bool digit = c >= '0' && c <= '9';
        bool ok = false;
        switch (contentType) {
        case InputContentType::Standard:
            // Control characters go, line breaks included, and so does U+FFFD, the replacement
            // character for undecodable input.
            ok = c >= 0x20 && c != 0x7f && c != 0xfffd;
            break;
        case InputContentType::IntegerNumber:
            ok = digit || (c == '-' && into.empty());
            break;
        case InputContentType::Pin:
            ok = digit;
            break;
        }
        if (!ok)
            continue;
        AppendUtf8(into, c);
        ++count;
    }
}

void InputField::SetText(const std::string& value) {
    std::string before = text;
    std::string next;
    // Built apart from `text`, so `value` may refer to `text` itself and the limit counts the new
    // characters alone.
    Append(next, value);
    text = std::move(next);
    Changed(before);
}

void InputField::Changed(const std::string& before) {
    // The display is refreshed before the handlers run, so they find it up to date.
    RefreshDisplay();
    if (text != before)
        onValueChanged.Invoke();
}

void InputField::RefreshDisplay() {
    if (auto* t = textComponent.Get()) {
        std::string shown = text;
        // One star per code point, not per byte.
        if (contentType == InputContentType::Pin)
            shown.assign(CountCodePoints(text), '*');
        t->text = shown;
        t->richText = false; // typed text is shown as typed
    }
    if (auto* p = placeholder.Get())
        p->SetEnabled(text.empty());
}

bool InputField::isFocused() const {
    // Unlike Focused(), this ignores whether the field is active, so a field being disabled can
    // still end its edit.
    return focused.Get() == this;
}

InputField* InputField::Focused() {
    InputField* f = focused.Get();
    return f && f->IsActiveAndEnabled() ? f : nullptr;
}

void InputField::ActivateInputField() {
    if (!interactable || !IsActiveAndEnabled() || isFocused())
        return;
    if (InputField* other = Focused())
        other->DeactivateInputField();
    // Set before the selection changes, so an OnSelect arriving from that call finds the field
    // focused and returns at once.
    focused = this;
    // Through the selection, so that a press anywhere else ends the edit.
    if (EventSystem* es = EventSystem::current())
        es->SetSelectedGameObject(Node());
}

void InputField::DeactivateInputField() {
    if (!isFocused())
        return;
    // Cleared first, so an OnDeselect set off below returns early and onEndEdit runs once. The
    // selection is cleared only if it is still this node, which leaves a newly selected one alone.
    focused.Reset();
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == Node())
        es->SetSelectedGameObject(nullptr);
    onEndEdit.Invoke();
}

void InputField::FeedText(std::string_view utf8) {
    InputField* f = Focused();
    if (!f)
        return;
    std::string before = f->text;
    f->Append(f->text, utf8);
    f->Changed(before);
}

void InputField::FeedBackspace() {
    InputField* f = Focused();
    if (!f || f->text.empty())
        return;
    std::string before = f->text;
    size_t end = f->text.size() - 1;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the character's first byte: for "aé",
    // bytes 61 C3 A9, `end` goes from 2 to 1 and "a" remains.
    while (end > 0 && (static_cast<unsigned char>(f->text[end]) & 0xc0) == 0x80)
        --end;
    f->text.erase(end);
    f->Changed(before);
}

void InputField::FeedSubmit() {
    if (InputField* f = Focused())
        f->DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnSelect() {
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::Start() {
    // Scene text goes through the same rules as typed text.
    std::string loaded = text;
    text.clear();
    Append(text, loaded);
    RefreshDisplay();
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::Update() {
    // Shows direct writes to `text` too, though these are neither filtered nor reported.
    RefreshDisplay();
}

} // namespace eng
