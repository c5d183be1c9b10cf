// Stored values and outfit strings through the store's readers: a store file of any bytes, and stored
// keys and values of any text read back as the outfit list and dumped as `dump prefs` does.
#include "FuzzSupport.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/prefs/PrefsStore.h"
#include "wardrobe/RestoringDollState.h"

namespace {

void ReadOutfit() {
    try {
        (void)RestoringDollState::Inst().LoadEquipped();
    } catch (const RestoringDollState::SplittingError&) {
        // the documented answer to an element that is not "group/item"
    }
    (void)RestoringDollState::LoadStrList("EquippedItemsList");
    nlohmann::json out = nlohmann::json::object();
    for (auto& e : eng::PrefsStore::Dump())
        out[e.key] = e.isInt ? nlohmann::json(e.intValue) : nlohmann::json(e.text);
    (void)out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    if (size == 0)
        return 0;
    auto text = fuzz::Text(data + 1, size - 1);
    if (data[0] & 1) {
        // The bytes are the store file itself.
        const std::string path = fuzz::WriteScratch("prefs.sqlite", text);
        eng::PrefsStore::Open(path);
        ReadOutfit();
        eng::PrefsStore::Close();
        for (const char* suffix : {"", "-wal", "-shm"})
            ::unlink((path + suffix).c_str());
        // A damaged file is moved aside: drop those too.
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(fuzz::ScratchFolder(), ec))
            if (e.path().filename().string().rfind("prefs.sqlite.damaged-", 0) == 0)
                std::filesystem::remove(e.path(), ec);
        return 0;
    }
    // Lines of key=value; a value of digits is stored as a number, as the game stores counts.
    eng::PrefsStore::OpenInMemory();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string key(line.substr(0, eq)), value(line.substr(eq + 1));
        char* stop = nullptr;
        long number = std::strtol(value.c_str(), &stop, 10);
        if (!value.empty() && *stop == '\0' && number >= INT32_MIN && number <= INT32_MAX)
            eng::PrefsStore::SetInt(key, int(number));
        else
            eng::PrefsStore::SetString(key, value);
    }
    ReadOutfit();
    eng::PrefsStore::Close();
    return 0;
}
