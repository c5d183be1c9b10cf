// Scene and template JSON through the loader and the field codec, against the shipped classes and the
// shipped templates (references to them resolve).
#include "FuzzSupport.h"

#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TemplateLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    static bool folder = [] {
        eng::Resources::SetContentFolder(DRESSUP_SOURCE_DIR "/content");
        eng::Resources::SetTextureLoader({});
        return true;
    }();
    (void)folder;
    if (size == 0)
        return 0;
    // The first byte picks the reader, so that one corpus serves both.
    auto text = fuzz::Text(data + 1, size - 1);
    if (data[0] & 1)
        (void)eng::SceneLoader::LoadTemplateText("templates/fuzz.json", text);
    else
        (void)eng::SceneLoader::LoadSceneText("scenes/Fuzz.json", text);
    eng::TemplateLibrary::Clear();
    eng::Resources::Clear();
    return 0;
}
