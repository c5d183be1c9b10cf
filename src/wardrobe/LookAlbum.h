#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

// The player's saved looks: both dolls' outfits and the background, as the stored names of
// the worn items in the order they were put on, each with a small picture. The looks live in
// their own table of the settings store's file (so they share nothing with the settings' keys)
// and the pictures as PNG files in a folder beside it. Every save and delete is one
// transaction: a killed game keeps the album as it was after the last finished one.
// Main thread only, like the store.
class LookAlbum {
  public:
    // The album holds at least this many; past it the oldest is offered for deletion first.
    static constexpr int MAX_LOOKS = 60;

    struct Look {
        int64_t id = 0;
        int64_t savedAt = 0; // seconds since 1970
        std::vector<std::string> outfit;
        // The picture's full path; "" when the look has none.
        std::string thumbnail;
        // The row could not be read: shown as a blank picture, never put on.
        bool damaged = false;
    };

    // The largest picture the album writes and reads; a look's picture file is read only when it is
    // a plain file of at most MAX_PICTURE_BYTES holding a PNG within these sides.
    static constexpr int MAX_PICTURE_WIDTH = 1024;
    static constexpr int MAX_PICTURE_HEIGHT = 1024;
    static constexpr size_t MAX_PICTURE_BYTES = 8 << 20;

    // Adds a look; its picture is written when `thumbnail` is not empty and the store has a
    // folder. A look whose picture cannot be written is not saved. Returns the new look's id,
    // or 0 when it could not be saved (logged).
    static int64_t Save(const std::vector<std::string>& outfit, const eng::Image& thumbnail);
    // The newest MAX_LOOKS looks, newest first. A damaged row is listed as damaged and warned
    // about once.
    static std::vector<Look> List();
    // The look's picture, when it can be read as the album writes them; otherwise nothing, and
    // why says what was wrong.
    static std::optional<eng::Image> ReadPicture(const Look& look, std::string& why);
    static std::optional<Look> Find(int64_t id);
    // Removes the look and its picture; false when there was no such look or it failed.
    static bool Delete(int64_t id);
    static int Count();
    static bool IsFull() { return Count() >= MAX_LOOKS; }
    // The oldest look, when there is one.
    static std::optional<Look> Oldest();
    // Where the pictures go: "looks" beside the store's file; "" for a store in memory.
    static std::string PictureFolder();
    // Removes pictures no look names any more (left by a game killed between deleting a look
    // and its file) and the album's half-written temporaries; returns how many went. Pictures
    // are kept whenever the looks could not all be read (a damaged or salvaged store), and
    // nothing is touched in a `looks` that is not a plain folder.
    static int RemoveStrayPictures();
    // Warns once per look (per run) that its picture is missing; the album shows a blank one.
    // why is what ReadPicture said, when it said something.
    static void WarnMissingPicture(const Look& look, const std::string& why = "");
};
