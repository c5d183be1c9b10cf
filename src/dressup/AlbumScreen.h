#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/SceneNode.h"
#include "platform/core/Sprite.h"
#include "platform/ui/PointerHandler.h"
#include "wardrobe/LookAlbum.h"

class GameDressUp;
namespace eng {
class ScrollRect;
namespace ui {
class Image;
}
} // namespace eng

// The album of saved looks, a popup over the dress-up screen: a grid of the looks' pictures,
// newest first. A tap puts a look back on and closes the album; a long press or the small
// bin asks, with the look's picture, a bin and yes/no buttons, whether to delete it. The look
// buttons are pooled like the panels' buttons: cloned from the first, never destroyed.
class AlbumScreen : public eng::Behaviour {
    ENG_CLASS(AlbumScreen)
  public:
    static void Describe(eng::ClassBuilder<AlbumScreen>& c);

    eng::Ref<GameDressUp> screen;
    // The grid's content, its first look button (picture on child 0, bin button on child 1)
    // and the scroll view that moves it.
    eng::Ref<eng::SceneNode> panelLooks;
    eng::Ref<eng::SceneNode> btnLook0;
    eng::Ref<eng::ScrollRect> scrollLooks;
    int32_t columns = 4;
    // From one look button to the next one to its right and to the one below it.
    eng::Vec2 lookStep{200, 160};
    // The delete question and its picture of the look.
    eng::Ref<eng::SceneNode> popupDelete;
    eng::Ref<eng::ui::Image> imgLookToDelete;
    // Shown for a look whose row or picture is lost.
    eng::SpriteRef placeholder;
    // Shown briefly when a look was saved, and when it could not be.
    eng::Ref<eng::SceneNode> savedSparkle;
    eng::Ref<eng::SceneNode> notSavedHint;
    // In an empty album: the save-look button's picture, pulsing, so that a child who
    // cannot read sees how the album fills; a tap on it saves the look worn now.
    eng::Ref<eng::SceneNode> emptyHint;

    void Open();
    void Close();
    // Bindings: the look buttons pass their own node, the bins theirs.
    void OnLookPressed(eng::SceneNode* btnLook);
    void OnLookLongPressed(eng::SceneNode* btnLook);
    void OnBinPressed(eng::SceneNode* bin);
    void OnDeleteAnswer(bool wantsToDelete);
    // The empty album's hint was tapped: closes the album and saves the look.
    void SaveFirstLook();
    // The album is full: it opens with the question about its oldest look; yes deletes it
    // and saves the look that was waiting.
    void OfferOldestForRoom();
    void OnLookSaved();
    // The look could not be kept (its picture could not be written): a crossed-out card says so.
    void OnLookNotSaved();

    // What the grid shows, for tools and tests.
    const std::vector<LookAlbum::Look>& Looks() const { return looks; }
    const std::vector<eng::Ref<eng::SceneNode>>& LookButtons() const { return btnLooks; }
    int64_t LookToDelete() const { return lookToDelete; }
    void Refresh();

  protected:
    // Reads the pictures of cards that scrolled into view.
    void Update() override;
    // While it is open the dolls behind it rest (see DollLife::StageCovered).
    void OnEnable() override;
    void OnDisable() override;

  private:
    int LookIndexOf(eng::SceneNode* btnLook) const;
    // Only the cards in view (and a row beyond) read their pictures: the album keeps many looks.
    void ShowPicturesInView();
    bool InView(eng::SceneNode* btn) const;
    void AskToDelete(int index, bool thenSave);
    eng::SpriteRef PictureOf(const LookAlbum::Look& look);

    std::vector<LookAlbum::Look> looks;
    std::vector<eng::Ref<eng::SceneNode>> btnLooks;
    eng::Vec3 look0LocalPos;
    bool measured = false;
    int64_t lookToDelete = 0;
    bool saveAfterDelete = false;
    // Pictures by look id; a look's picture never changes.
    std::map<int64_t, eng::SpriteRef> pictures;
    // Which card shows its look's own picture already.
    std::vector<bool> pictured;
};

// A look's button in the album: a tap, or a press held without moving, goes to the album.
// It takes presses itself, so drags still scroll the grid.
class LookButton : public eng::Behaviour, public eng::PointerHandler {
    ENG_CLASS(LookButton)
  public:
    static void Describe(eng::ClassBuilder<LookButton>& c);
    static constexpr float LONG_PRESS_SEC = 0.6f;

    eng::Ref<AlbumScreen> album;

    bool HandlesPointer(eng::PointerEventKind kind) const override {
        return kind == eng::PointerEventKind::Press;
    }
    void OnPointerDown(eng::PointerEventData& data) override;
    void OnPointerUp(eng::PointerEventData& data) override;
    void OnPointerClick(eng::PointerEventData& data) override;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    bool held = false;
    bool longPressed = false;
    int pointerId = -1;
    float heldFor = 0;
};
