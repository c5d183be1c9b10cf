// Camera framing and the unequip question asked by a touch on the doll.
#include <algorithm>
#include <cmath>

#include "ads/BannerAds.h"
#include "dressup/GameDressUp.h"
#include "platform/core/SceneNode.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/TapDispatcher.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/EquippableItemGroup.h"
#include "wardrobe/EquippableItemGroupList.h"
#include "wardrobe/ItemPaint.h"

using namespace eng;

namespace {

// What the gradual size routine moves per frame, in orthographic size.
constexpr float SIZE_STEP = 0.1f;
// Canvas units between the swatch strip and what it keeps clear of.
constexpr float STRIP_GAP = 8;

// The leftmost and rightmost x of the part of a closed polygon between two heights; false when
// none of it lies there.
bool ExtentBetween(const std::vector<Vec3>& pts, float y0, float y1, float& lo, float& hi) {
    bool any = false;
    auto take = [&](float x) {
        lo = any ? std::min(lo, x) : x;
        hi = any ? std::max(hi, x) : x;
        any = true;
    };
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec3 p = pts[i], q = pts[(i + 1) % pts.size()];
        if (p.y >= y0 && p.y <= y1)
            take(p.x);
        for (float y : {y0, y1})
            if ((p.y < y) != (q.y < y))
                take(p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x));
    }
    return any;
}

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
    Vec3 pos;
    float size = 0;
    GroupFraming(groupIndex, pos, size);
    LerpCameraToPosAndSize(pos, size);
}

void GameDressUp::GroupFraming(int32_t groupIndex, Vec3& pos, float& size) {
    auto* group = groupIndex >= 0 && size_t(groupIndex) < viewedItemGroups.size()
                      ? viewedItemGroups[size_t(groupIndex)].Get()
                      : nullptr;
    Camera* marker = group ? group->Node()->GetComponentInChildren<Camera>() : nullptr;
    if (!marker) {
        pos = ClearOfPaintStrip(defaultCameraPos, defaultCameraOrthoSize);
        size = defaultCameraOrthoSize;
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
    size = marker->orthographicSize;
    pos = ClearOfPaintStrip(markerNode->GetPosition(), size);
}

// On a squarer screen the strip beside the item panel would stand over the dressed doll's hair
// (the face's framing) or the other doll (the whole stage's): the framing moves sideways just
// far enough that what the dolls wear at the strip's height is clear of it. The strip stays
// where a hand finds it; the stage makes room, as it does for the banner. A head that this
// brings under a button in a corner of the stage goes down out of it where the feet have room
// above the banner.
Vec3 GameDressUp::ClearOfPaintStrip(Vec3 pos, float size) {
    SceneNode* strip = paintStrip.Get();
    auto* rect = strip ? strip->GetComponent<RectTransform>() : nullptr;
    const int w = Screen::width(), h = Screen::height();
    framedStrip = {};
    if (!rect || !strip->IsActiveInHierarchy() || w <= 0 || h <= 0 || size <= 0)
        return pos;
    const Rect r = rect->GetScreenRect();
    framedStrip = {r, w, h, true};
    // The framing as it is once the camera has made room for the banner.
    const float inset = BannerAds::VisibleHeight();
    const float framed = std::max(float(h) - inset, float(h) * 0.1f);
    const float unitsPerPixel = 2 * size / framed;
    const float middle = float(h) - framed * 0.5f;
    const Canvas* canvas = Canvas::Of(strip);
    const float gap = STRIP_GAP * (canvas ? canvas->scaleFactor() : 1.f) * unitsPerPixel;
    auto worldX = [&](float px) { return pos.x + (px - float(w) * 0.5f) * unitsPerPixel; };
    auto worldY = [&](float py) { return pos.y + (py - middle) * unitsPerPixel; };

    // The outlines of what each person wears, in world units.
    struct Person {
        const Doll* doll;
        std::vector<std::vector<Vec3>> outlines;
    };
    std::vector<Person> people;
    for (auto& ref : dolls) {
        Doll* doll = ref.Get();
        if (!doll || PersonListOf(doll) < 0)
            continue;
        Person person{doll, {}};
        for (auto* shape : doll->Node()->GetComponentsInChildren<PolygonCollider2D>()) {
            auto* look = shape->GetComponent<SpriteRenderer>();
            if (!shape->IsActiveAndEnabled() || !look || !look->IsActiveAndEnabled() || !look->GetSprite())
                continue;
            auto& pts = person.outlines.emplace_back();
            for (Vec2 p : shape->points)
                pts.push_back(
                    shape->Node()->TransformPoint({p.x + shape->offset.x, p.y + shape->offset.y, 0}));
        }
        people.push_back(std::move(person));
    }
    // Where a person's outlines reach between two heights (x) or two places across (y).
    auto reach = [](const Person& person, float from, float to, bool across, float& lo, float& hi) {
        bool any = false;
        for (const auto& outline : person.outlines) {
            std::vector<Vec3> pts = outline;
            if (across)
                for (Vec3& p : pts)
                    p = {p.y, p.x, p.z};
            float a = 0, b = 0;
            if (!ExtentBetween(pts, from, to, a, b))
                continue;
            lo = any ? std::min(lo, a) : a;
            hi = any ? std::max(hi, b) : b;
            any = true;
        }
        return any;
    };

    // Each doll keeps to the side of the strip where most of her is: one on its left needs the
    // camera at least this far to the right, one on its right at most this far.
    const float left = worldX(r.x) - gap, right = worldX(r.x + r.width) + gap;
    const float stripCentre = (left + right) * 0.5f;
    float least = -1e9f, most = 1e9f;
    bool dressedOnTheLeft = true;
    const Doll* dressed = ViewedDoll();
    for (const Person& person : people) {
        float lo = 0, hi = 0;
        if (!reach(person, worldY(r.y) - gap, worldY(r.y + r.height) + gap, false, lo, hi))
            continue;
        const bool onTheLeft = (lo + hi) * 0.5f < stripCentre;
        if (onTheLeft)
            least = std::max(least, hi - left);
        else
            most = std::min(most, lo - right);
        if (person.doll == dressed)
            dressedOnTheLeft = onTheLeft;
    }
    // As little a move as clears them all; when none does, the doll being dressed is the one shown whole.
    float shift = std::clamp(0.f, least, std::max(least, most));
    if (least > most)
        shift = dressedOnTheLeft ? least : most;
    pos.x += shift;

    // A head that ends under a corner button of the stage (one reaching past the button's top
    // goes on behind it, and lowering would not help) goes down below it.
    float lower = 0;
    for (auto& ref : stageButtons) {
        SceneNode* button = ref.Get();
        auto* area = button ? button->GetComponent<RectTransform>() : nullptr;
        if (!area || !button->IsActiveInHierarchy())
            continue;
        const Rect b = area->GetScreenRect();
        const float bottom = worldY(b.y) - gap, top = worldY(b.y + b.height);
        for (const Person& person : people) {
            float lo = 0, hi = 0;
            if (reach(person, worldX(b.x) - gap, worldX(b.x + b.width) + gap, true, lo, hi) && hi > bottom &&
                hi <= top)
                lower = std::max(lower, hi - bottom);
        }
    }
    if (lower > 0) {
        // As far as the feet and the marker under them stay clear of the banner.
        float lowest = 1e9f;
        for (const Person& person : people)
            for (const auto& outline : person.outlines)
                for (const Vec3& p : outline)
                    lowest = std::min(lowest, p.y);
        if (SceneNode* marker = dollMarker.Get(); marker && marker->IsActiveInHierarchy())
            if (auto* glow = marker->GetComponent<SpriteRenderer>(); glow && glow->GetSprite())
                lowest = std::min(lowest, glow->GetBounds().Min().y);
        const float room = lowest - (worldY(inset) + gap);
        pos.y += std::clamp(lower, 0.f, std::max(0.f, room));
    }
    return pos;
}

void GameDressUp::LerpCameraToPosAndSize(Vec3 reqPos, float reqSize) {
    framingAsked = {reqPos, reqSize, true};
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

void GameDressUp::FollowPaintStrip() {
    SceneNode* strip = paintStrip.Get();
    auto* rect = strip ? strip->GetComponent<RectTransform>() : nullptr;
    if (!rect || !strip->IsActiveInHierarchy())
        return;
    // The strip moved since the framing made room for it (the banner came or went, the window was
    // resized): the framing follows.
    const Rect r = rect->GetScreenRect();
    const FramedStrip& f = framedStrip;
    if (f.known && f.width == Screen::width() && f.height == Screen::height() &&
        std::fabs(r.x - f.rect.x) < 1 && std::fabs(r.y - f.rect.y) < 1 &&
        std::fabs(r.width - f.rect.width) < 1 && std::fabs(r.height - f.rect.height) < 1)
        return;
    Reframe();
    framedStrip = {r, Screen::width(), Screen::height(), true};
}

void GameDressUp::Reframe() {
    if (selectedItemGroupIndex < 0 || size_t(selectedItemGroupIndex) >= viewedItemGroups.size())
        return;
    // With the screen's buttons away the photo studio frames the stage; a look put on from the
    // album it opened leaves that framing be.
    if (SceneNode* strip = paintStrip.Get())
        if (SceneNode* buttons = strip->GetParent(); buttons && !buttons->IsActiveInHierarchy())
            return;
    Vec3 pos;
    float size = 0;
    GroupFraming(selectedItemGroupIndex, pos, size);
    // A glide already on its way there goes on undisturbed.
    if (framingAsked.known && (framingAsked.pos - pos).SqrMagnitude() < 1e-10f && framingAsked.size == size)
        return;
    LerpCameraToPosAndSize(pos, size);
}
