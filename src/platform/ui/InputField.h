#pragma once
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

class Graphic;
class Text;

enum class InputContentType : int32_t {
    Standard,      // any printable character, one line
    IntegerNumber, // digits, with a leading minus
    Pin            // digits only, shown as stars
};

// A one-line text field. A tap focuses it (through the event system's selection);
// typed text arrives through FeedText from the window's text input, or from tests
// and scripts. onValueChanged runs on every change and onEndEdit when the focus
// leaves or Return is fed (their handlers read `text`).
class InputField : public Behaviour, public PointerHandler {
    ENG_CLASS(InputField)
  public:
    static void Describe(ClassBuilder<InputField>& c);

    // Change it through SetText so the limit, the content type and the events apply.
    std::string text;
    int characterLimit = 0; // in characters; 0 is no limit
    InputContentType contentType = InputContentType::Standard;
    bool interactable = true;
    Ref<Text> textComponent;  // shows the text
    Ref<Graphic> placeholder; // shown while the text is empty
    SceneEvent onValueChanged;
    SceneEvent onEndEdit;

    // Keeps what the content type allows, cut to the limit; runs onValueChanged when it changed.
    void SetText(const std::string& value);
    bool isFocused() const;
    void ActivateInputField();
    // Ends the edit: onEndEdit runs.
    void DeactivateInputField();

    // The focused field, or null.
    static InputField* Focused();
    // Typed text for the focused field (UTF-8); ignored when none is focused.
    static void FeedText(std::string_view utf8);
    static void FeedBackspace();
    // Return: ends the edit of the focused field.
    static void FeedSubmit();

    bool HandlesPointer(PointerEventKind kind) const override {
        return kind == PointerEventKind::Press || kind == PointerEventKind::Select;
    }
    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

  protected:
    void Start() override;
    void OnDisable() override;
    void Update() override;

  private:
    // What the content type lets through of `typed`, appended to `into` within the limit.
    void Append(std::string& into, std::string_view typed) const;
    void Changed(const std::string& before);
    void RefreshDisplay();
    static inline Ref<InputField> focused;
};

} // namespace eng
