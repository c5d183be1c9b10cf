/*
 * Loads the sprites stored at a resource path, puts the first on a SpriteRenderer found from its
 * node, and takes it off on destruction. Start sets `started` only once it has handed over a
 * picture, and SetPaint relies on that: before it a new paint is just stored, after it the picture
 * is loaded and painted again. CheckContent makes the same lookup without nodes, from the JSON of
 * scenes and templates.
 */
#include "scenes/DynamicSprite.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/ContentFile.h"
#include "platform/scene/Resources.h"
#include "scenes/DynamicUnloader.h"
#include "scenes/PathSetting.h"

void DynamicSprite::Describe(eng::ClassBuilder<DynamicSprite>& c) {
    c.base<eng::Behaviour>();
    c.field("texturePath", &DynamicSprite::texturePath);
}

void DynamicSprite::Start() {
    auto* renderer = Node()->GetComponentInChildren<eng::SpriteRenderer>();
    if (!renderer || texturePath.empty())
        return;
    if (!PathSetting::IsUnderResources(texturePath)) {
        // Anything else would be cut at a guessed place and load some other picture.
        eng::Log::Warning("DynamicSprite on " + Node()->Path() + ": texturePath '" + texturePath +
                          "' is not under " + PathSetting::dirGeneralResources + "; nothing is shown");
        renderer->SetSprite(nullptr);
        return;
    }
    // The path is converted in place, so a copy is used: texturePath keeps its full form for the
    // warning below and for SetPaint's lookup.
    std::string path = texturePath;
    PathSetting::MakeImageResourcePath(path);
    auto found = eng::Resources::LoadResourceSprites(path);
    if (found.value.empty()) {
        std::string why = found.errors.empty() ? "no picture is stored there" : found.errors.front().message;
        eng::Log::Warning("DynamicSprite on " + Node()->Path() + ": nothing found at resource path '" + path +
                          "' (texturePath '" + texturePath + "'): " + why);
        return;
    }
    renderer->SetSprite(Painted(found.value.front()));
    started = true;
}

eng::SpriteRef DynamicSprite::Painted(const eng::SpriteRef& sprite) const {
    eng::Paint p;
    std::string why;
    // Without a paint that parses, the sprite goes back as it came.
    if (paint.empty() || !sprite || !eng::Paint::Parse(paint, p, why))
        return sprite;
    return eng::Resources::PaintSprite(sprite, p).value;
}

void DynamicSprite::SetPaint(const std::string& text) {
    if (text == paint)
        return;
    paint = text;
    if (!started)
        return; // Start draws it so
    // Starts from the stored picture and not from the renderer's sprite, which may already carry
    // the old paint; an empty text thus brings back the unpainted picture.
    std::string path = texturePath;
    PathSetting::MakeImageResourcePath(path);
    auto found = eng::Resources::LoadResourceSprites(path);
    auto* renderer = Node()->GetComponentInChildren<eng::SpriteRenderer>(true);
    if (renderer && !found.value.empty())
        renderer->SetSprite(Painted(found.value.front()));
}

void DynamicSprite::OnDestroy() {
    // Inactive nodes too: what is taken off is often hidden just before it goes.
    auto* renderer = Node()->GetComponentInChildren<eng::SpriteRenderer>(true);
    if (renderer && renderer->IsEnabled()) {
        renderer->SetSprite(nullptr);
        // This only raises a flag; the release comes from DynamicUnloader's Update, when this
        // renderer no longer holds the picture.
        DynamicUnloader::ConfirmNeedUnload();
    }
}

namespace {

// Why a texturePath shows nothing, or "" when it names a picture; as Start finds it.
std::string Problem(const std::string& texturePath) {
    // The same two steps as in Start: a change to the lookup there has to be made here too, or the
    // check and the game would disagree.
    if (!PathSetting::IsUnderResources(texturePath))
        return std::string("it is not under ") + PathSetting::dirGeneralResources;
    std::string path = texturePath;
    PathSetting::MakeImageResourcePath(path);
    auto found = eng::Resources::LoadResourceSprites(path);
    if (found.value.empty())
        return "nothing found at resource path '" + path + "'" +
               (found.errors.empty() ? std::string() : ": " + found.errors.front().message);
    return "";
}

// Recurses through objects and arrays, extending `pointer` on the way: the second element of an
// array under the root key "nodes" is reached as /nodes/1. It goes on into a matched component's
// own values as well.
void Scan(const nlohmann::json& v, const std::string& file, const std::string& pointer,
          std::vector<std::string>& errors) {
    if (v.is_object()) {
        auto type = v.find("type");
        auto fields = v.find("fields");
        // An empty path passes, since Start takes it to mean no picture.
        if (type != v.end() && *type == "DynamicSprite" && fields != v.end() && fields->is_object())
            if (auto path = fields->find("texturePath");
                path != fields->end() && path->is_string() && !path->get<std::string>().empty())
                if (std::string why = Problem(path->get<std::string>()); !why.empty())
                    errors.push_back(file + " " + pointer + "/fields/texturePath: '" +
                                     path->get<std::string>() + "' shows nothing: " + why);
        for (auto& [key, child] : v.items())
            Scan(child, file, pointer + "/" + key, errors);
    } else if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i)
            Scan(v[i], file, pointer + "/" + std::to_string(i), errors);
    }
}

} // namespace

std::vector<std::string> DynamicSprite::CheckContent(const std::string& contentFolder) {
    std::vector<std::string> errors;
    const std::vector<std::string> files = eng::ContentFile::SceneAndTemplateFiles(contentFolder);
    // The content folder is a shared setting, switched for the lookups in Problem and put back at
    // the end; a return added in between would leave it switched.
    const std::string previous = eng::Resources::ContentFolder();
    eng::Resources::SetContentFolder(contentFolder);
    for (auto& file : files) {
        // Files that cannot be read or parsed are reported by the scene check already; the
        // depth bound keeps this walk shallow.
        auto parsed = eng::ContentFile::Read(contentFolder, file);
        if (parsed.Ok())
            Scan(parsed.doc, file, "", errors);
    }
    eng::Resources::SetContentFolder(previous);
    return errors;
}
