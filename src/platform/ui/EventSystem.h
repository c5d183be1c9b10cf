#pragma once
#include <optional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerEventData.h"

namespace eng {

// Routes the mouse and the first finger to the UI: down, up and click to the
// press handler above the top-most graphic hit, potential drag, begin, drag and
// end to the drag handler above it, and focus to a selectable one. Each frame it
// reads Input in the world's BeginFrame phase, before any behaviour's Update, while
// it is current().
class EventSystem : public Behaviour {
    ENG_CLASS(EventSystem)
  public:
    static void Describe(ClassBuilder<EventSystem>& c);

    // The most recently enabled event system that is still active and enabled, or null.
    static EventSystem* current();

    // How far (in screen pixels) a pointer must move from where it went down before
    // it counts as a drag; past it the press is no longer a click.
    int pixelDragThreshold = 10;

    // Every canvas's hits at data.position, top-most first. Clears `results` first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
    // Whether the mouse, or the first finger when there is one, is over a raycast target.
    bool IsPointerOverGameObject();
    // The same for one pointer: -1 the mouse, else a finger id.
    bool IsPointerOverGameObject(int pointerId);

    SceneNode* currentSelectedGameObject() const { return selected.Get(); }
    // Moves the focus, telling the old node's handler OnDeselect and the new one's OnSelect.
    void SetSelectedGameObject(SceneNode* node);

    // One frame of pointer input. The frame hook calls it; call it yourself only
    // when there is no World frame loop.
    void Process();
    // The pointer being tracked (-1 mouse, else finger id), or null when it is up.
    const PointerEventData* PointerData(int pointerId) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Pointer {
        explicit Pointer(EventSystem* es) : data(es) {}
        PointerEventData data;
        bool down = false;
        Ref<Component> pressHandler;
        Ref<Component> dragHandler;
    };
    void Press(Pointer& p, int pointerId, Vec2 position);
    void Move(Pointer& p, Vec2 position);
    void Release(Pointer& p, Vec2 position, bool cancelled);
    void ProcessMouse();
    void ProcessTouch();

    std::optional<Pointer> mouse;
    std::optional<Pointer> touch;
    std::vector<int> fingersSeen; // fingers on the screen at the end of the last frame
    Ref<SceneNode> selected;
    int hookId = 0;
    static inline std::vector<Ref<EventSystem>> enabledSystems;
};

} // namespace eng
