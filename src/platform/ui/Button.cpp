/*
 * Turns pointer events into a tint and a click. Down and up only flip `pressed` and recolour the
 * target graphic, while a pointer click tells the shared observers first and then goes through
 * Press, which runs onClick. Press called from code therefore reaches onClick but not the
 * observers.
 */
#include "platform/ui/Button.h"

#include <vector>

#include "platform/core/World.h"

#include "platform/core/SceneNode.h"
#include "platform/ui/Graphic.h"

namespace eng {

void Button::Describe(ClassBuilder<Button>& c) {
    c.base<Behaviour>();
    c.field("onClick", &Button::onClick);
    c.field("interactable", &Button::interactable);
    c.field("targetGraphic", &Button::targetGraphic);
    c.field("normalColor", &Button::normalColor);
    c.field("pressedColor", &Button::pressedColor);
    c.field("disabledColor", &Button::disabledColor);
    c.method("Press", &Button::Press);
}

void Button::Awake() {
    // A graphic chosen in the scene is kept; only an empty reference is filled from this node.
    if (!targetGraphic)
        targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() {
    ApplyTint();
}

void Button::OnDisable() {
    // The event system skips handlers that are not active and enabled, so a button disabled while
    // held might get no OnPointerUp to clear this.
    pressed = false;
    if (auto* g = targetGraphic.Get())
        g->tint = Color::White();
}

// The state can change from code between events (interactable set directly).
void Button::Update() {
    ApplyTint();
}

void Button::SetInteractable(bool on) {
    interactable = on;
    if (!on)
        pressed = false;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g)
        return;
    // Not interactable wins over pressed.
    if (!interactable)
        g->tint = disabledColor;
    else
        g->tint = pressed ? pressedColor : normalColor;
}

void Button::Press() {
    if (!IsInteractable())
        return;
    onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) {
    if (!IsInteractable())
        return;
    pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData&) {
    pressed = false;
    ApplyTint();
}

namespace {

struct ClickObserver {
    int id;
    std::function<void(Button&)> fn;
};
// Built on first use, so an observer added during another file's static initialisation still finds
// a constructed vector.
std::vector<ClickObserver>& Observers() {
    static std::vector<ClickObserver> observers;
    return observers;
}
int nextObserverId = 1;

} // namespace

int Button::AddClickObserver(std::function<void(Button&)> observer) {
    Observers().push_back({nextObserverId, std::move(observer)});
    // Ids count up from 1 and are not reused after a removal.
    return nextObserverId++;
}

void Button::RemoveClickObserver(int id) {
    std::erase_if(Observers(), [id](auto& o) { return o.id == id; });
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) {
        auto observers = Observers(); // one may remove itself
        Ref<Button> self(this);
        for (auto& o : observers)
            if (self)
                GuardedCall("click observer", [&] { o.fn(*this); });
    }
    Press();
}

} // namespace eng
