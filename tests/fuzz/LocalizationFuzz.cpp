// A language file, as the game loads it and as --check reads it.
#include "FuzzSupport.h"

#include <filesystem>

#include "platform/app/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    // fopen makes no folders, so loc/ has to exist before the first WriteScratch below, which
    // would throw otherwise. Once is enough, since the scratch folder stays the same for the whole
    // process.
    static bool folder = [] {
        std::filesystem::create_directories(fuzz::ScratchFolder() + "/loc");
        eng::Localization::SetContentFolder(fuzz::ScratchFolder());
        return true;
    }();
    (void)folder;
    fuzz::WriteScratch("loc/en.json", fuzz::Text(data, size));
    fuzz::WriteScratch("loc/fr.json", fuzz::Text(data, size));
    eng::Localization::Reset();
    (void)eng::Localization::CheckFiles(fuzz::ScratchFolder());
    eng::Localization::Init("fr");
    (void)eng::Localization::Get("Loading");
    (void)eng::Localization::Has("a");
    return 0;
}
