#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/Game.h"
#include "locks/UnlockKeys.h"
#include "platform/core/Math.h"
#include "platform/core/SceneNode.h"
#include "platform/core/Sprite.h"
#include "platform/core/StepRoutine.h"
#include "wardrobe/OutfitHistory.h"
#include "wardrobe/Slot.h"

class AlbumScreen;
class Doll;
class EquippableItem;
class EquippableItemGroup;
class EquippableItemGroupList;
class TouchScreen;
namespace eng {
class AudioSource;
class Button;
class Camera;
class RectTransform;
class Collider2D;
class ScrollRect;
class SpriteRenderer;
struct Image;
namespace ui {
class Image;
}
} // namespace eng

// The dress-up screen. Sits on the scene's camera node with a TouchScreen. At wake it
// fits the edge buttons to the screen, finds and measures the two panels, wires the
// wardrobe and starts the game; then it routes item buttons, group buttons, arrows,
// the reset button and touches on the doll to the wardrobe model.
class GameDressUp : public Game {
    ENG_CLASS(GameDressUp)
  public:
    static void Describe(eng::ClassBuilder<GameDressUp>& c);

    // The outfit list in the store, as RestoringDollState names it.
    static constexpr const char* EQUIPPED_ITEMS_LIST = "EquippedItemsList";
    // How far the edge buttons move off a screen edge with a notch, in world units.
    static constexpr float SAFE_AREA_SHIFT = 40.0f;
    // What one arrow press adds to a scroll view's velocity, in UI units per second.
    static constexpr float SCROLL_PUSH = 500.0f;
    // The child of an item button shown while its item is worn.
    static constexpr const char* WORN_TICK = "Tick";

    eng::Ref<eng::SceneNode> panelDollSelection;
    // When set, the doll start runs at once instead of showing the selection panel.
    eng::Ref<eng::SceneNode> dollInsteadOfSelector;
    // All wardrobes, one per doll.
    std::vector<eng::Ref<EquippableItemGroupList>> itemGroupsLists;
    // What every new game starts with, each put on the doll of its own list.
    std::vector<eng::Ref<EquippableItem>> itemsEquippedByDefault;
    // A tap never leaves these empty.
    std::vector<Slot> slotsThatCantBeEmpty;
    eng::Ref<eng::SceneNode> popupScreenshot;
    eng::Ref<eng::SceneNode> popupUnequipQ;
    eng::Ref<eng::ui::Image> imgItemToUnequip;
    // Zero makes every camera change immediate.
    float cameraTransitionDurationSec = 0;
    // Position of the item button whose picture was set last.
    int32_t _itemIndex = 0;
    std::vector<eng::Ref<eng::SceneNode>> buttonSafeRight;
    std::vector<eng::Ref<eng::SceneNode>> buttonSafeLeft;
    eng::Ref<eng::SceneNode> restartBtn;

    // Play beyond the wardrobe: undo, surprise me, the album of looks, dragging an item onto
    // its doll and the marker under the doll being dressed. Scenes without them lose only these.
    // Greyed while there is nothing to undo.
    eng::Ref<eng::Button> undoBtn;
    // Shown briefly on the doll that surprise me dressed.
    eng::Ref<eng::SceneNode> surpriseSparkle;
    eng::Ref<AlbumScreen> album;
    // The part of the screen a look's picture is cut from (the stage between the panels).
    eng::Ref<eng::RectTransform> lookPictureArea;
    // The item's picture under the finger while an item is dragged out of the panel.
    eng::Ref<eng::SceneNode> dragIcon;
    // Stands under the feet of the doll that the panels dress.
    eng::Ref<eng::SceneNode> dollMarker;
    // From the doll's origin to her feet.
    eng::Vec3 dollMarkerOffset;
    // Wardrobes whose doll is not a person (the scene's backgrounds): no marker for them.
    std::vector<eng::Ref<EquippableItemGroupList>> unmarkedLists;
    // Pixel size of a look's picture.
    int32_t lookPictureWidth = 240;
    int32_t lookPictureHeight = 180;
    // Asks in pictures before the reset; without it the reset button resets at once.
    eng::Ref<eng::SceneNode> popupResetQ;
    // The picture of the doll the panels dress (on the list switch), whichever way she was chosen.
    eng::Ref<eng::ui::Image> listPortrait;
    // What a tap on a doll that asks nothing answers with, besides her hop.
    eng::Ref<eng::AudioSource> giggleSound;

    // The swatch strip of the worn item's paints (GameDressUpPaint.cpp): the colours it comes in,
    // then its patterns in eng::Paint::PATTERNS order over the colour it wears. Hidden while the
    // group on view has no worn item with paints. Scenes without it lose only the strip.
    eng::Ref<eng::SceneNode> paintStrip;
    std::vector<eng::Ref<eng::SceneNode>> colourSwatches;
    std::vector<eng::Ref<eng::SceneNode>> patternSwatches;
    // Bursts over the item a swatch recoloured.
    eng::Ref<eng::SceneNode> paintSparkle;
    // The strip stands beside the item panel as the scene places it; for a doll standing in the
    // right half of the stage it moves to this far from the left edge, clear of her.
    float paintStripLeftX = 0;
    // Buttons standing in the stage's corners (the camera, the Parents' gear): a framing moved
    // aside for the strip keeps the dolls' heads out from under them where it can.
    std::vector<eng::Ref<eng::SceneNode>> stageButtons;

    // Outfit commands.
    void StartGameWithDoll(eng::SceneNode* unused);
    // 0 for screens of 4:3 or narrower, 1 for 16:9 or wider, linear in between.
    float GetDollPosModeficator();
    void SetButtonScaleModeficator(float l);
    void ToggleItemEquippedState(eng::Ref<EquippableItem> item, bool needSave);
    void OnItemBtnPressed(eng::SceneNode* btnItem);
    // Opens the reset question (or resets at once in a scene without it).
    void OnBtnResetPressed();
    // The reset question's answer buttons; yes puts both dolls back into the first look.
    void OnResetA(bool wantsToReset);
    void OnBtnMoreGamesPressed();
    void OnBtnGiveRatingPressed();
    void HideBanner();

    // Group panel.
    void CycleItemGroupList(eng::Button* btnCycle);
    void ViewItemGroupList(int32_t index);
    void OnItemGroupBtnPressed(eng::SceneNode* btnItemGroup);

    // Lock marker of the item button at that position.
    void CheckingUnlockItem(int32_t itemIndex);
    // The unlock key of every place (list, group, position) showing the item under the marker,
    // and the one under its name.
    std::vector<std::string> UnlockKeysOfItemUnder(eng::SceneNode* marker) const;
    // A script's equip or unequip of the item stored as templateId ("Hair1/hair3"), as the
    // player's tap on its button would do it: "" when done, else why not.
    std::string ScriptEquip(const std::string& templateId, bool on);
    // Every item's place in every list, for the unlock keys.
    std::vector<unlockkeys::ItemPlace> ItemPlaces() const;

    // Arrow buttons: each gives its scroll view a push.
    void ScrollUpItemGroupsList();
    void ScrollDownItemGroupsList();
    void ScrollLeftItemGroupsList();
    void ScrollRightItemGroupsList();
    void ScrollUpItemsList();
    void ScrollDownItemsList();
    void ScrollLeftItemsList();
    void ScrollRightItemsList();

    // Camera framing.
    void SetCameraDynamicSize(float l);
    void BtnEnumGirl(int32_t index);
    // Back to the selected group's framing (after the photo studio showed the whole stage).
    void FrameSelectedGroup();

    // The unequip question's answer buttons.
    void OnUnequipItemA(bool wantsToUnequip);

    // A swatch of the strip: the worn item in that colour (plain), or that pattern over its colour
    // (the pattern it wears already comes off again); one undoable change.
    void OnSwatchPressed(eng::SceneNode* swatch);
    // Puts the item in one of its paints as one undoable change, its copy and button redrawn; nothing
    // for a text that is none of its paints or the one it wears.
    void PaintItem(eng::Ref<EquippableItem> item, const std::string& paint);
    // A script's "paint GROUP/ITEM N": the item in its paint number N (0 its own); "" when done, else why.
    std::string ScriptPaint(const std::string& argument);
    // The item the swatch strip colours now; empty while it is hidden.
    eng::Ref<EquippableItem> PaintedItem() const { return stripItem; }

    // Undo, surprise me and the album (GameDressUpPlay.cpp).
    void OnBtnUndoPressed();
    void OnBtnSurprisePressed();
    // Saves the look now on both dolls with a picture of the stage; a full album first offers its oldest
    // look.
    void OnBtnSaveLookPressed();
    void OnBtnAlbumPressed();
    // Saves without asking, the picture cut from the next frame drawn (none without a renderer).
    void SaveLook();
    // Saves the outfit as a look with its picture cut from the stage part of `frame` (a whole
    // screen's picture; none when null), and tells the album.
    void StoreLook(const std::vector<std::string>& outfit, const eng::Image* frame);
    // The same with its picture made already (a photo keeps its whole frame).
    void StorePicturedLook(const std::vector<std::string>& outfit, const eng::Image& picture);
    // Puts a saved look on, as one undoable change: what the look names goes on through the
    // dolls' equip path (stored as a tap stores it), what it does not name comes off unless
    // its slot may not be empty. Names the wardrobe no longer has are skipped and logged.
    void PutOnLook(const std::vector<std::string>& outfit);
    // The dolls' first look again, as one undoable change.
    void ResetOutfit();
    bool CanUndo() const { return history.CanUndo(); }
    size_t UndoSteps() const { return history.Size(); }
    // The stored outfit list, as an undo step or a look keeps it.
    static std::vector<std::string> StoredOutfit();

    // Dragging an item button out of the item panel (ItemDragSource). Begin answers whether a
    // drag of that button dresses (a locked item does not); End puts the item on when the
    // finger is lifted over the doll that wears it, through the tap's path.
    bool BeginItemDrag(eng::SceneNode* btnItem, eng::Vec2 screenPos);
    void MoveItemDrag(eng::Vec2 screenPos);
    void EndItemDrag(eng::Vec2 screenPos);
    void CancelItemDrag();
    bool IsDraggingItem() const;

    // Read-only views for tools and tests.
    const std::vector<eng::Ref<Doll>>& Dolls() const { return dolls; }
    const std::vector<eng::Ref<eng::SceneNode>>& ItemGroupButtons() const { return btnItemGroups; }
    const std::vector<eng::Ref<eng::SceneNode>>& ItemButtons() const { return btnItems; }
    const std::vector<eng::Ref<EquippableItem>>& ItemsInSelectedGroup() const { return itemsInSelectedGroup; }
    int32_t ViewedItemGroupListIndex() const { return viewedItemGroupListIndex; }
    int32_t SelectedItemGroupIndex() const { return selectedItemGroupIndex; }
    eng::Ref<EquippableItem> DisplayedItemToUnequip() const { return displayedItemToUnequip; }
    eng::Vec3 DefaultCameraPos() const { return defaultCameraPos; }
    bool IsDollBouncing() const;
    // Lands a doll's hop at once where it started (the photo studio poses her from there).
    void EndDollBounce();
    float DefaultCameraOrthoSize() const { return defaultCameraOrthoSize; }

  protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    // Start-up and outfit (GameDressUp.cpp).
    bool FindPanels();
    void InitEquippableItems();
    void ResetDressUp();
    void RestoreSavedOutfit();
    void EquipDefaultItems();
    // Puts the default items on that fill a slot that may never be empty and is.
    void FillNeverEmptySlots();
    bool CanUnequipItemWithoutReplacement(eng::Ref<EquippableItem> item) const;
    static Doll* DollOf(const EquippableItem& item);

    // Panels (GameDressUpPanels.cpp).
    void PopulateItemGroupsButtons();
    void AdjustItemGroupsPanelSize();
    void ResetItemGroupsScrollPane();
    void CreateNewItemGroupsButtons();
    void CreateNewItemGroupButton(int32_t itemGroupIndex);
    void UpdateItemGroupBtnPos(int32_t itemGroupIndex);
    void UpdateItemGroupBtnImage(int32_t itemGroupIndex);
    void SelectItemGroup(int32_t groupIndex);
    void RefreshSelectedStateOfItemGroupsPanel();
    void PopulateItemsButtons();
    void RefreshEquipStateOfItemsPanel();
    void AdjustItemsPanelSize();
    void ResetItemsScrollPane();
    void CreateNewItemsButtons(size_t count);
    // How many buttons from the first the item panel wants filled: those in view and a view ahead.
    size_t ItemButtonsWanted() const;
    // Fills the buttons of a long group that came near the view since.
    void FillItemButtonsNearView();
    void PaintEquipState(size_t from, size_t to);
    void CreateNewItemButton(int32_t itemIndex);
    void UpdateItemBtnPos(int32_t itemIndex);
    void UpdateItemBtnImage(int32_t itemIndex);
    void CorrectScrollPos(eng::ScrollRect* scroll);
    // The name the marker at that position of the item panel has, or will have once made.
    std::string MarkerNameAt(size_t itemIndex) const;
    // Every shown marker but the one leaving, after an unlock.
    void RefreshLockMarkers(eng::SceneNode* leaving);
    void Push(eng::Ref<eng::ScrollRect> scroll, eng::Vec2 amount);
    // A strip's glide to a new place, so a tap on a half-hidden button is seen to bring it in.
    struct StripGlide {
        eng::Ref<eng::ScrollRect> scroll; // set once the panels are found
        float from = 0, to = 0;
        float t = -1; // seconds into the glide; below 0 when still
    };
    // Starts a glide that shows the button whole, with a little air; nothing when it already is.
    void GlideIntoView(StripGlide& glide, eng::SceneNode* btn);
    void StepGlide(StripGlide& glide);

    // Play (GameDressUpPlay.cpp).
    void BeginOutfitChange();
    void EndOutfitChange();
    void RefreshUndoButton();
    void PutOnOutfit(const std::vector<std::string>& outfit);
    void UpdateDollMarker();
    bool DropLandsOnDoll(const Doll& doll, eng::Vec2 screenPos) const;
    Doll* ViewedDoll() const;
    // The list whose doll that is, when she is a person the panels can dress; -1 otherwise.
    int32_t PersonListOf(const Doll* doll) const;
    // A doll's hop (and giggle) when a tap on her asks nothing.
    void BounceDoll(Doll& doll, bool giggle = true);
    // Something new went on a doll the panels dress: she beams and hops (DollLife).
    void CheerDoll(Doll& doll);
    void StepDollBounce();

    // Paints (GameDressUpPaint.cpp).
    // The strip for the worn item of the group on view: the one put on last when it is there.
    void RefreshPaintStrip();
    // The item button's icon in its item's paint now.
    void PaintItemIcon(size_t itemIndex);
    // Every paint stored for an item of the wardrobe goes: each wears its first again.
    void ForgetPaints();
    // Random paints for the items a surprise picked.
    void PickSurprisePaints(Doll& doll, const std::vector<eng::Ref<EquippableItem>>& picks);

    // Camera and taps (GameDressUpCamera.cpp).
    void SetCameraParamsForItemGroup(int32_t groupIndex);
    void LerpCameraToPosAndSize(eng::Vec3 reqPos, float reqSize);
    void SetCameraPosAndSize(eng::Vec3 reqPos, float reqSize);
    eng::StepRoutine LerpCameraToPosAndSizeRoutine(eng::Vec3 reqPos, float reqSize);
    eng::StepRoutine MoveCameraSize(float z);
    // The framing at pos, moved sideways so that the shown swatch strip covers nothing the dolls wear.
    eng::Vec3 ClearOfPaintStrip(eng::Vec3 pos, float size);
    // Frames the group again when the strip has moved or come since the framing made room for it.
    void FollowPaintStrip();
    // Where the group at that index frames the stage now (the marker following the viewed doll).
    void GroupFraming(int32_t groupIndex, eng::Vec3& pos, float& size);
    // Glides to the selected group's framing when it is not where the camera was last sent.
    void Reframe();
    void HandleOnTouchDownEvent(eng::Vec3 tapPos);
    eng::Ref<eng::SpriteRenderer> GetFrontmostSpriteAtTapPos(eng::Vec3 tapPos);
    static eng::Ref<eng::SpriteRenderer>
    GetFrontmostSpriteFromColliders(const std::vector<eng::Collider2D*>& colliders);

    // Where the swatch strip stood (screen pixels, on a screen of that size) when the framing last
    // made room for it; not known while it was hidden.
    struct FramedStrip {
        eng::Rect rect;
        int width = 0, height = 0;
        bool known = false;
    } framedStrip;
    // Where the camera was last sent.
    struct FramingAsked {
        eng::Vec3 pos;
        float size = 0;
        bool known = false;
    } framingAsked;

    eng::Ref<TouchScreen> touchScreen;
    std::vector<eng::Ref<Doll>> dolls;
    int32_t viewedItemGroupListIndex = 0;
    int32_t selectedItemGroupIndex = -1;
    eng::Ref<eng::SceneNode> panelItemGroups;
    eng::Ref<eng::SceneNode> btnItemGroup0;
    eng::Ref<eng::SceneNode> btnItemGroup1;
    std::vector<eng::Ref<EquippableItemGroup>> viewedItemGroups;
    std::vector<eng::Ref<eng::SceneNode>> btnItemGroups;
    eng::Vec3 itemGroup0LocalPos;
    eng::Vec3 itemGroupsButtonsStep;
    eng::Ref<eng::SceneNode> panelItems;
    eng::Ref<eng::SceneNode> btnItem0;
    eng::Ref<eng::SceneNode> btnItem1;
    eng::Ref<eng::ScrollRect> scrollPaneItemGroups;
    eng::Ref<eng::ScrollRect> scrollPaneItems;
    std::vector<eng::Ref<EquippableItem>> itemsInSelectedGroup;
    std::vector<eng::Ref<eng::SceneNode>> btnItems;
    eng::Vec3 item0LocalPos;
    eng::Vec3 itemsButtonsStep;
    // Buttons filled for the selected group, from the first; where its strip starts.
    size_t filledItemButtons = 0;
    eng::Vec2 itemsScrollStart;
    eng::Ref<EquippableItem> displayedItemToUnequip;
    eng::Ref<eng::Camera> camera;
    eng::Vec3 defaultCameraPos{0, 0, -10};
    float defaultCameraOrthoSize = 8;
    bool camStart = false;
    // Stored name (templateId) to item template; the first item met under a name wins.
    std::map<std::string, eng::Ref<EquippableItem>> restoreDict;
    // Set once the panels were found; without them no doll start can run.
    bool panelsFound = false;
    // Stored, so undo outlives a restart.
    OutfitHistory history{OutfitHistory::DEFAULT_LIMIT, OutfitHistory::STORED_LIST};
    // The outfit before the change in progress.
    std::vector<std::string> outfitBeforeChange;
    int outfitChangeDepth = 0;
    eng::Ref<EquippableItem> draggedItem;
    // The item put on last, which the swatch strip colours while its group is on view.
    eng::Ref<EquippableItem> lastPutOn;
    eng::Ref<EquippableItem> stripItem;
    // What each swatch gives (colour swatches, then pattern swatches); "" for a hidden one.
    std::vector<std::string> swatchPaints;
    // The pattern swatches' own pictures, painted in the worn colour each time.
    std::vector<eng::SpriteRef> patternSwatchArt;
    // Where the scene placed the strip (x of anchor, pivot and position); set at its first showing.
    struct StripPlace {
        float anchor = 1, pivot = 1, x = 0;
        bool known = false;
    } paintStripRight;
    StripGlide groupsGlide;
    StripGlide itemsGlide;
    struct DollBounce {
        eng::Ref<Doll> doll;
        eng::Vec3 restPosition;
        float t = -1;
    } bounce;
};
