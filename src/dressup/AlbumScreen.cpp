/*
 * Shows the saved looks as a scrolling grid and lets the player wear or delete one. Refresh copies
 * the list from LookAlbum and lays out the cards; an index then names the same card in looks,
 * btnLooks and pictured. Update fills in pictures as cards come into view, reading each through a
 * cache keyed by look id. LookButton turns a press into a tap or a long press and passes its node
 * to the album, which finds the look by that node's place in the pool. A deletion is pending from
 * AskToDelete until OnDeleteAnswer.
 */
#include "dressup/AlbumScreen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "dressup/DollLife.h"
#include "dressup/GameDressUp.h"
#include "dressup/Sparkle.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/ImageIO.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

using namespace eng;

namespace {

void SetShown(const Ref<SceneNode>& node, bool shown) {
    if (SceneNode* n = node.Get())
        n->SetActive(shown);
}

ui::Image* ImageOnChild(SceneNode* node, size_t child) {
    SceneNode* c = node ? node->GetChild(child) : nullptr;
    return c ? c->GetComponent<ui::Image>() : nullptr;
}

} // namespace

void AlbumScreen::Describe(ClassBuilder<AlbumScreen>& c) {
    c.base<Behaviour>();
    c.field("screen", &AlbumScreen::screen);
    c.field("panelLooks", &AlbumScreen::panelLooks);
    c.field("btnLook0", &AlbumScreen::btnLook0);
    c.field("scrollLooks", &AlbumScreen::scrollLooks);
    c.field("columns", &AlbumScreen::columns);
    c.field("lookStep", &AlbumScreen::lookStep);
    c.field("popupDelete", &AlbumScreen::popupDelete);
    c.field("imgLookToDelete", &AlbumScreen::imgLookToDelete);
    c.field("placeholder", &AlbumScreen::placeholder);
    c.field("savedSparkle", &AlbumScreen::savedSparkle);
    c.field("notSavedHint", &AlbumScreen::notSavedHint);
    c.field("emptyHint", &AlbumScreen::emptyHint);
    c.method("Open", &AlbumScreen::Open);
    c.method("Close", &AlbumScreen::Close);
    c.method("OnLookPressed", &AlbumScreen::OnLookPressed);
    c.method("OnLookLongPressed", &AlbumScreen::OnLookLongPressed);
    c.method("OnBinPressed", &AlbumScreen::OnBinPressed);
    c.method("OnDeleteAnswer", &AlbumScreen::OnDeleteAnswer);
    c.method("SaveFirstLook", &AlbumScreen::SaveFirstLook);
}

void AlbumScreen::Open() {
    Node()->SetActive(true);
    SetShown(popupDelete, false);
    lookToDelete = 0;
    saveAfterDelete = false;
    LookAlbum::RemoveStrayPictures();
    Refresh();
    if (ScrollRect* s = scrollLooks.Get())
        s->SetVerticalNormalizedPosition(1); // the newest looks first
}

void AlbumScreen::OnEnable() {
    DollLife::StageCovered(true);
}

void AlbumScreen::OnDisable() {
    DollLife::StageCovered(false);
}

void AlbumScreen::Close() {
    SetShown(popupDelete, false);
    lookToDelete = 0;
    saveAfterDelete = false;
    Node()->SetActive(false);
}

void AlbumScreen::Refresh() {
    looks = LookAlbum::List();
    SetShown(emptyHint, looks.empty());
    SceneNode* first = btnLook0.Get();
    SceneNode* panel = panelLooks.Get();
    if (!first || !panel)
        return;
    if (!measured) {
        // The scene's own first button becomes card 0 of the pool, and its position the origin of
        // the grid. The measured flag keeps a later Refresh from adding it twice.
        look0LocalPos = first->GetLocalPosition();
        btnLooks.push_back(btnLook0);
        measured = true;
    }
    // Adds only the shortfall: with 5 buttons and 8 looks, three clones are made, BtnLook5 to
    // BtnLook7.
    while (btnLooks.size() < looks.size()) {
        SceneNode* clone = World::Current().Instantiate(*first, panel);
        clone->SetName("BtnLook" + std::to_string(btnLooks.size()));
        btnLooks.emplace_back(clone);
    }
    int cols = columns > 0 ? columns : 1;
    for (size_t i = 0; i < btnLooks.size(); ++i) {
        SceneNode* btn = btnLooks[i].Get();
        if (!btn)
            continue;
        if (i >= looks.size()) {
            btn->SetActive(false);
            continue;
        }
        btn->SetActive(true);
        // With 4 columns, card 6 falls in column 2 of row 1; at a step of 200 by 160 it stands 400
        // to the right of the first card and 160 below it.
        float col = float(int(i) % cols), row = float(int(i) / cols);
        btn->SetLocalPosition(look0LocalPos + Vec3{lookStep.x * col, -lookStep.y * row, 0});
        // After a save or a deletion this button may stand for another look, so the old picture
        // goes at once and ShowPicturesInView sets the right one.
        if (ui::Image* picture = ImageOnChild(btn, 0))
            picture->sprite = placeholder;
    }
    pictured.assign(looks.size(), false);
    if (auto* rect = panel->GetComponent<RectTransform>()) {
        // The rows, and above the first the room its bins stand up into; as much below the last.
        int rows = (int(looks.size()) + cols - 1) / cols;
        // Rows round up: 5 looks in 4 columns make 2. With the first card at y -110 and a step of
        // 160, top is 110 - 80 = 30 and the height 320 + 60 = 380.
        float top = std::fabs(look0LocalPos.y) - std::fabs(lookStep.y) / 2;
        rect->sizeDelta.y = std::fabs(lookStep.y) * float(rows) + 2 * std::max(top, 0.0f);
    }
    // Pictures of looks that are gone need not stay in memory.
    for (auto it = pictures.begin(); it != pictures.end();) {
        bool shown = false;
        for (auto& look : looks)
            shown = shown || look.id == it->first;
        // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
        it = shown ? std::next(it) : pictures.erase(it);
    }
    ShowPicturesInView();
}

void AlbumScreen::Update() {
    ShowPicturesInView();
}

bool AlbumScreen::InView(SceneNode* btn) const {
    ScrollRect* scroll = scrollLooks.Get();
    auto* card = btn->GetComponent<RectTransform>();
    if (!scroll || !card)
        return true; // nothing to scroll: every card is in view
    // Without a viewport the scroll view's own rectangle serves. With neither, the card counts as
    // in view, so its picture is read rather than left out.
    RectTransform* view = scroll->viewport.Get();
    if (!view)
        view = scroll->Node()->GetComponent<RectTransform>();
    if (!view)
        return true;
    const Rect v = view->GetScreenRect(), c = card->GetScreenRect();
    // A row beyond each edge, so that a card scrolling in has its picture already.
    const float margin = std::fabs(lookStep.y);
    // Two rectangles overlap when each starts before the other ends. Only the vertical test is
    // widened by the margin.
    return c.x < v.x + v.width && c.x + c.width > v.x && c.y < v.y + v.height + margin &&
           c.y + c.height > v.y - margin;
}

void AlbumScreen::ShowPicturesInView() {
    // The lists can differ in length, since the pool keeps its surplus buttons after a deletion.
    for (size_t i = 0; i < looks.size() && i < btnLooks.size() && i < pictured.size(); ++i) {
        SceneNode* btn = btnLooks[i].Get();
        if (pictured[i] || !btn || !InView(btn))
            continue;
        // Marked even if PictureOf falls back to the placeholder, so this loop tries a lost
        // picture once per Refresh and not every frame.
        pictured[i] = true;
        if (ui::Image* picture = ImageOnChild(btn, 0))
            picture->sprite = PictureOf(looks[i]);
    }
}

SpriteRef AlbumScreen::PictureOf(const LookAlbum::Look& look) {
    if (look.damaged)
        return placeholder;
    if (auto it = pictures.find(look.id); it != pictures.end())
        return it->second;
    std::string error;
    std::optional<Image> image = LookAlbum::ReadPicture(look, error);
    // A failure is not cached, so the picture is tried again after the next Refresh.
    if (!image || image->Empty()) {
        LookAlbum::WarnMissingPicture(look, error);
        return placeholder;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->path = look.thumbnail;
    sprite->rect = {0, 0, float(image->width), float(image->height)};
    // Without a render system the sprite is still cached, with its size but no texture.
    if (RenderSystem* rs = RenderSystem::Current())
        sprite->texture = rs->GetRenderer().CreateTexture(*image);
    pictures[look.id] = sprite;
    return sprite;
}

int AlbumScreen::LookIndexOf(SceneNode* btnLook) const {
    // Stopping at looks.size() makes a hidden surplus button answer -1, like a node that is no
    // look button.
    for (size_t i = 0; i < btnLooks.size() && i < looks.size(); ++i)
        if (btnLooks[i].Get() == btnLook)
            return int(i);
    return -1;
}

void AlbumScreen::OnLookPressed(SceneNode* btnLook) {
    int i = LookIndexOf(btnLook);
    // While the delete question is up, a tap on a card is ignored, so the album does not close
    // beneath it.
    if (i < 0 || (popupDelete && popupDelete->IsActiveInHierarchy()))
        return;
    const LookAlbum::Look& look = looks[size_t(i)];
    if (look.damaged)
        return; // nothing readable to put on; its blank picture says so
    // Copied because look refers into looks, which a Refresh replaces; the outfit has to outlast
    // the closing.
    std::vector<std::string> outfit = look.outfit;
    Close();
    if (GameDressUp* g = screen.Get())
        g->PutOnLook(outfit);
}

void AlbumScreen::OnLookLongPressed(SceneNode* btnLook) {
    int i = LookIndexOf(btnLook);
    if (i >= 0)
        AskToDelete(i, false);
}

void AlbumScreen::OnBinPressed(SceneNode* bin) {
    // The bin is a child of its card, and the card is the node that LookIndexOf knows.
    OnLookLongPressed(bin ? bin->GetParent() : nullptr);
}

void AlbumScreen::AskToDelete(int index, bool thenSave) {
    // Remembers the id and not the index: OnLookSaved can refresh the grid while the question is
    // open, and a new look shifts the indices.
    lookToDelete = looks[size_t(index)].id;
    saveAfterDelete = thenSave;
    if (ui::Image* img = imgLookToDelete.Get())
        img->sprite = PictureOf(looks[size_t(index)]);
    SetShown(popupDelete, true);
}

void AlbumScreen::OnDeleteAnswer(bool wantsToDelete) {
    SetShown(popupDelete, false);
    // The pending question is copied out and cleared before anything else runs, so a second answer
    // finds id 0, meaning none, and deletes nothing.
    int64_t id = lookToDelete;
    bool thenSave = saveAfterDelete;
    lookToDelete = 0;
    saveAfterDelete = false;
    if (!wantsToDelete || id == 0)
        return;
    LookAlbum::Delete(id);
    pictures.erase(id);
    Refresh();
    if (thenSave) {
        Close();
        if (GameDressUp* g = screen.Get())
            g->SaveLook();
    }
}

void AlbumScreen::SaveFirstLook() {
    Close();
    if (GameDressUp* g = screen.Get())
        g->OnBtnSaveLookPressed();
}

void AlbumScreen::OfferOldestForRoom() {
    // Has to come before AskToDelete: it fills looks and clears the pending question that
    // AskToDelete then sets.
    Open();
    // Newest first, so the oldest is the last one shown.
    if (!looks.empty()) {
        AskToDelete(int(looks.size()) - 1, true);
        // Open scrolled to the top; 0 is the bottom, where the oldest card stands.
        if (ScrollRect* s = scrollLooks.Get())
            s->SetVerticalNormalizedPosition(0);
    }
}

void AlbumScreen::OnLookSaved() {
    if (SceneNode* n = savedSparkle.Get())
        if (auto* effect = n->GetComponent<Sparkle>())
            effect->Play();
    // A closed album can skip this, as Open reads the list anew.
    if (Node()->IsActiveInHierarchy())
        Refresh();
}

void AlbumScreen::OnLookNotSaved() {
    if (SceneNode* n = notSavedHint.Get())
        if (auto* effect = n->GetComponent<Sparkle>())
            effect->Play();
}

void LookButton::Describe(ClassBuilder<LookButton>& c) {
    c.base<Behaviour>();
    c.field("album", &LookButton::album);
}

void LookButton::OnPointerDown(PointerEventData& data) {
    held = true;
    longPressed = false;
    heldFor = 0;
    // Kept so that Update can follow this pointer's drag state.
    pointerId = data.pointerId;
}

void LookButton::OnPointerUp(PointerEventData&) {
    // longPressed stays set, because a click that comes after the release must still find it and
    // be swallowed. The next press clears it.
    held = false;
}

void LookButton::OnPointerClick(PointerEventData&) {
    // The long press already answered this press.
    if (longPressed) {
        longPressed = false;
        return;
    }
    if (AlbumScreen* a = album.Get())
        a->OnLookPressed(Node());
}

void LookButton::Update() {
    if (!held || longPressed)
        return;
    // A press that turned into scrolling the grid is no long press.
    if (EventSystem* es = EventSystem::current())
        if (const PointerEventData* d = es->PointerData(pointerId); !d || d->dragging) {
            // Ends the count for the rest of this press, even if the pointer stops moving again. A
            // pointer with no data is treated the same way.
            held = false;
            return;
        }
    // Unscaled time keeps the hold equally long while game time is slowed or stopped. At 60 frames
    // a second the 0.6 s take about 36 frames.
    heldFor += Time::unscaledDeltaTime();
    if (heldFor >= LONG_PRESS_SEC) {
        // Set before the album is told; the check at the top then keeps a press that is still held
        // from asking again.
        longPressed = true;
        if (AlbumScreen* a = album.Get())
            a->OnLookLongPressed(Node());
    }
}

void LookButton::OnDisable() {
    // A card hidden in mid-press must not go on counting when it is shown again.
    held = false;
    longPressed = false;
}
