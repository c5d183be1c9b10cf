// The album of saved looks as a hand-edited or damaged store holds it: a row's outfit text and
// picture name through the album's row reader, and a look picture's bytes through its picture reader.
#include "FuzzSupport.h"

#include <sqlite3.h>

#include <filesystem>

#include "platform/prefs/PrefsStore.h"
#include "wardrobe/LookAlbum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    if (size == 0)
        return 0;
    static const bool opened = [] {
        const std::string folder = fuzz::ScratchFolder() + "/album";
        std::filesystem::create_directories(folder);
        return eng::PrefsStore::Open(folder + "/prefs.sqlite");
    }();
    if (!opened)
        return 0;
    const auto text = fuzz::Text(data + 1, size - 1);
    if (data[0] & 1) {
        // The bytes are look 1's picture file.
        const std::string folder = LookAlbum::PictureFolder();
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/look-1.png";
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        std::string why;
        (void)LookAlbum::ReadPicture(LookAlbum::Look{1, 0, {}, path}, why);
        return 0;
    }
    // The row's outfit text, then after the first line feed its picture's name.
    const size_t cut = text.find('\n');
    const auto outfit = text.substr(0, cut);
    const auto picture = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    (void)LookAlbum::Count(); // makes the table
    sqlite3* db = eng::PrefsStore::Database();
    sqlite3_exec(db, "DELETE FROM album_looks", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO album_looks(id, savedAt, outfit, picture) VALUES(1, 0, ?1, ?2)",
                           -1, &insert, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(insert, 1, outfit.data(), int(outfit.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, picture.data(), int(picture.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
    }
    sqlite3_finalize(insert);
    (void)LookAlbum::List();
    (void)LookAlbum::Find(1);
    (void)LookAlbum::RemoveStrayPictures();
    return 0;
}
