/*
 * Keeps a bounded undo stack of outfits and mirrors it to a named list in the store. Push and Pop
 * work at the back of the deque, trimming takes from the front, and each of them rewrites the
 * whole stored list through Save. Join and Split turn a step into one string and back. With an
 * empty list name the steps live in memory only.
 */
#include "wardrobe/OutfitHistory.h"

#include "platform/core/Log.h"
#include "wardrobe/ItemPaint.h"
#include "wardrobe/RestoringDollState.h"

std::string OutfitHistory::Join(const Outfit& outfit) {
    std::string text;
    for (size_t i = 0; i < outfit.size(); ++i) {
        if (i > 0)
            text += STEP_SEPARATOR;
        text += outfit[i];
    }
    return text;
}

std::optional<OutfitHistory::Outfit> OutfitHistory::Split(const std::string& text) {
    Outfit outfit;
    if (text.empty())
        return outfit; // a bare doll is a look too
    size_t start = 0;
    for (;;) {
        size_t end = text.find(STEP_SEPARATOR, start);
        std::string name = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string templateId, paint;
        ItemPaint::SplitWornName(name, templateId, paint);
        // The Item is built only as a check: its constructor throws unless the name without its
        // paint has exactly one slash, and one bad part rejects the whole step.
        try {
            RestoringDollState::Item parsed(templateId);
        } catch (const RestoringDollState::SplittingError&) {
            return std::nullopt;
        }
        outfit.push_back(std::move(name));
        if (end == std::string::npos)
            return outfit;
        start = end + 1;
    }
}

void OutfitHistory::Load() {
    steps.clear();
    if (listName.empty())
        return;
    std::vector<std::string> stored = RestoringDollState::LoadStrList(listName);
    size_t dropped = 0;
    for (const std::string& text : stored) {
        if (auto outfit = Split(text))
            steps.push_back(std::move(*outfit));
        else
            ++dropped;
    }
    // The stored list may be longer than this history's limit, so the oldest steps go.
    while (steps.size() > limit)
        steps.pop_front();
    if (dropped > 0) {
        eng::Log::Warning("OutfitHistory: " + std::to_string(dropped) +
                          " stored undo step(s) hold a name that is not group/item; they are dropped");
        // Writing the good steps back removes the damaged ones from the store, so the next Load
        // does not warn again.
        Save();
    }
}

void OutfitHistory::Push(Outfit before) {
    steps.push_back(std::move(before));
    while (steps.size() > limit)
        steps.pop_front();
    Save();
}

std::optional<OutfitHistory::Outfit> OutfitHistory::Pop() {
    if (steps.empty())
        return std::nullopt;
    Outfit last = std::move(steps.back());
    steps.pop_back();
    Save();
    return last;
}

void OutfitHistory::Clear() {
    steps.clear();
    Save();
}

void OutfitHistory::Save() const {
    if (listName.empty())
        return;
    std::vector<std::string> texts;
    texts.reserve(steps.size());
    for (const Outfit& outfit : steps)
        texts.push_back(Join(outfit));
    RestoringDollState::SaveStrList(listName, texts);
}
