#pragma once
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

class Graphic;

// A tappable control. A click is the pointer going down and coming up on the same
// button without moving past the event system's drag threshold; then onClick runs
// its scene bindings and its code listeners. The target graphic is tinted by state.
class Button : public Behaviour, public PointerHandler {
    ENG_CLASS(Button)
  public:
    static void Describe(ClassBuilder<Button>& c);

    SceneEvent onClick;
    bool interactable = true;
    // Defaults to the graphic on the same node when left empty.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Clicks from code, as a tap would: nothing when not interactable or not active and enabled.
    void Press();
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    void SetInteractable(bool on);
    bool IsPressed() const { return pressed; }

    // Told of every click a player makes on any button (a click sound, for one);
    // returns an id for RemoveClickObserver.
    static int AddClickObserver(std::function<void(Button&)> observer);
    static void RemoveClickObserver(int id);

    bool HandlesPointer(PointerEventKind kind) const override { return kind == PointerEventKind::Press; }
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void ApplyTint();
    bool pressed = false;
};

} // namespace eng
