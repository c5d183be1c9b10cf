// Camera framing and the unequip question asked by a touch on the doll.
#include <cmath>

#include "dressup/GameDressUp.h"
#include "platform/core/SceneNode.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/TapDispatcher.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/EquippableItemGroup.h"
#include "wardrobe/EquippableItemGroupList.h"
#include "wardrobe/ItemPaint.h"

using namespace eng;

namespace {

// What the gradual size routine moves per frame, in orthographic size.
constexpr float SIZE_STEP = 0.1f;

} // namespace

void GameDressUp::SetCameraDynamicSize(float l) {
    float target = -Lerp(-11.0f, -9.0f, l); // 11 on the squarest screens, 9 on the widest
    defaultCameraOrthoSize = target;
    if (!camStart) {
        if (camera)
            camera->orthographicSize = target;
        camStart = true;
    } else {
        StartRoutine(MoveCameraSize(-target));
    }
}

void GameDressUp::SetCameraParamsForItemGroup(int32_t groupIndex) {
    auto* group = viewedItemGroups[size_t(groupIndex)].Get();
    Camera* marker = group ? group->Node()->GetComponentInChildren<Camera>() : nullptr;
    if (!marker) {
        LerpCameraToPosAndSize(defaultCameraPos, defaultCameraOrthoSize);
        return;
    }
    SceneNode* markerNode = marker->Node();
    Vec3 p = markerNode->GetPosition();
    // The marker follows the viewed doll sideways, for good; a list without a doll leaves it be.
    auto* list = itemGroupsLists[size_t(viewedItemGroupListIndex)].Get();
    if (Doll* doll = list ? list->instDoll.Get() : nullptr) {
        Vec3 d = doll->Node()->GetPosition();
        markerNode->SetPosition({d.x, p.y, p.z});
    }
    LerpCameraToPosAndSize(markerNode->GetPosition(), marker->orthographicSize);
}

void GameDressUp::LerpCameraToPosAndSize(Vec3 reqPos, float reqSize) {
    float size = camera ? camera->orthographicSize : reqSize;
    if ((Node()->GetPosition() - reqPos).SqrMagnitude() < 1e-10f && size == reqSize)
        return;
    if (cameraTransitionDurationSec != 0) {
        // One glide at a time; the gradual size routine gives way too.
        StopAllRoutines();
        StartRoutine(LerpCameraToPosAndSizeRoutine(reqPos, reqSize));
    } else {
        SetCameraPosAndSize(reqPos, reqSize);
    }
}

void GameDressUp::SetCameraPosAndSize(Vec3 reqPos, float reqSize) {
    Node()->SetPosition(reqPos);
    if (camera)
        camera->orthographicSize = reqSize;
}

StepRoutine GameDressUp::LerpCameraToPosAndSizeRoutine(Vec3 reqPos, float reqSize) {
    const float transitionStartTimestamp = Time::time();
    const float transitionEndTimestamp = transitionStartTimestamp + cameraTransitionDurationSec;
    const Vec3 initialPos = Node()->GetPosition();
    const float initialSize = camera ? camera->orthographicSize : reqSize;
    for (;;) {
        float now = Time::time();
        if (!(now < transitionEndTimestamp)) {
            SetCameraPosAndSize(reqPos, reqSize);
            co_return;
        }
        // Read again at every step; a duration set to zero meanwhile ends the glide.
        float duration = cameraTransitionDurationSec;
        float t = duration > 0 ? Clamp01((now - transitionStartTimestamp) / duration) : 1.0f;
        Node()->SetPosition(Vec3::Lerp(initialPos, reqPos, t));
        if (camera)
            camera->orthographicSize = Lerp(initialSize, reqSize, t);
        co_await NextFrame{};
    }
}

// Walks the size towards -z a tenth per frame and lands exactly on it.
StepRoutine GameDressUp::MoveCameraSize(float z) {
    const float target = -z;
    while (camera && std::fabs(camera->orthographicSize - target) > SIZE_STEP) {
        camera->orthographicSize += camera->orthographicSize < target ? SIZE_STEP : -SIZE_STEP;
        co_await NextFrame{};
    }
    if (camera)
        camera->orthographicSize = target;
}

void GameDressUp::BtnEnumGirl(int32_t) {
    LerpCameraToPosAndSize(defaultCameraPos, defaultCameraOrthoSize);
}

void GameDressUp::HandleOnTouchDownEvent(Vec3 tapPos) {
    Ref<SpriteRenderer> sprite = GetFrontmostSpriteAtTapPos(tapPos);
    // A toy on the worn background answers the tap itself; it is not a piece to take off.
    if (SceneNode* n = sprite ? sprite->Node() : nullptr)
        for (size_t i = 0; i < n->ComponentCount(); ++i)
            if (n->GetComponentAt(i)->GetTypeInfo().FindMethod(TapDispatcher::METHOD))
                return;
    displayedItemToUnequip = EquippableItem::GetEquippableItemToWhichSpriteBelongs(sprite);
    Doll* tapped = nullptr;
    for (SceneNode* n = sprite ? sprite->Node() : nullptr; n && !tapped; n = n->GetParent())
        tapped = n->GetComponent<Doll>();
    int32_t tappedList = PersonListOf(tapped);
    // A tap on the doll the panels do not dress makes her the dressed one, and asks nothing.
    if (tappedList >= 0 && tapped != ViewedDoll()) {
        displayedItemToUnequip.Reset();
        EndDollBounce(); // the marker goes under her feet, not under a hop
        ViewItemGroupList(tappedList);
        BounceDoll(*tapped);
        return;
    }
    EquippableItem* item = displayedItemToUnequip.Get();
    Doll* doll = item ? DollOf(*item) : nullptr;
    if (!item || !doll || !doll->HasDisplayedItemEquipped(displayedItemToUnequip) ||
        !CanUnequipItemWithoutReplacement(displayedItemToUnequip)) {
        // Her body, or a piece that must stay: she giggles instead of doing nothing.
        if (tappedList >= 0)
            BounceDoll(*tapped);
        return;
    }
    if (SceneNode* popup = popupUnequipQ.Get())
        popup->SetActive(true);
    SpriteRef icon;
    Color color = Color::White();
    item->GetIcon(icon, color);
    // The question shows the piece as she wears it.
    if (!item->paints.empty())
        icon = ItemPaint::Painted(icon, ItemPaint::Drawn(*item));
    if (ui::Image* image = imgItemToUnequip.Get()) {
        image->sprite = icon;
        image->color = color;
    }
}

Ref<SpriteRenderer> GameDressUp::GetFrontmostSpriteAtTapPos(Vec3 tapPos) {
    if (!camera)
        return {};
    Vec3 world = camera->ScreenToWorldPoint(tapPos);
    return GetFrontmostSpriteFromColliders(Physics2D::OverlapPointAll(world.xy()));
}

// The highest order within its layer wins; layers are not compared, and of equal orders
// the collider the query listed first.
Ref<SpriteRenderer> GameDressUp::GetFrontmostSpriteFromColliders(const std::vector<Collider2D*>& colliders) {
    SpriteRenderer* candidate = nullptr;
    for (Collider2D* collider : colliders) {
        auto* renderer = collider ? collider->GetComponent<SpriteRenderer>() : nullptr;
        if (!renderer)
            continue;
        if (!candidate || renderer->sortingOrder > candidate->sortingOrder)
            candidate = renderer;
    }
    return Ref<SpriteRenderer>(candidate);
}

void GameDressUp::OnUnequipItemA(bool wantsToUnequip) {
    if (SceneNode* popup = popupUnequipQ.Get())
        popup->SetActive(false);
    if (wantsToUnequip && displayedItemToUnequip) {
        BeginOutfitChange();
        if (Doll* doll = DollOf(*displayedItemToUnequip))
            doll->UnequipDisplayedItem(displayedItemToUnequip);
        RefreshEquipStateOfItemsPanel();
        EndOutfitChange();
    }
    displayedItemToUnequip.Reset();
}

void GameDressUp::FrameSelectedGroup() {
    if (selectedItemGroupIndex >= 0 && size_t(selectedItemGroupIndex) < viewedItemGroups.size())
        SetCameraParamsForItemGroup(selectedItemGroupIndex);
    else
        LerpCameraToPosAndSize(defaultCameraPos, defaultCameraOrthoSize);
}
