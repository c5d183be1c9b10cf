/*
 * Start turns the asset path into a resource path, loads the sprites stored there and gives the
 * first one to a renderer found through the node. OnDestroy looks the renderer up again, since
 * nothing is remembered between the two. It clears the sprite before it asks for a release, so
 * this renderer no longer holds the picture when unused ones are looked for.
 */
#include "scenes/DynamicSprite.h"

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/render/SpriteRenderer.h"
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
    // A copy, because MakeImageResourcePath edits its argument in place and the warning below
    // still quotes the path as it was authored.
    std::string path = texturePath;
    PathSetting::MakeImageResourcePath(path);
    auto found = eng::Resources::LoadResourceSprites(path);
    // A failed load leaves the renderer's sprite as it was, whereas a path outside the folder
    // clears it.
    if (found.value.empty()) {
        std::string why = found.errors.empty() ? "no picture is stored there" : found.errors.front().message;
        eng::Log::Warning("DynamicSprite on " + Node()->Path() + ": nothing found at resource path '" + path +
                          "' (texturePath '" + texturePath + "'): " + why);
        return;
    }
    renderer->SetSprite(found.value.front());
}

void DynamicSprite::OnDestroy() {
    // Inactive nodes too: what is taken off is often hidden just before it goes.
    auto* renderer = Node()->GetComponentInChildren<eng::SpriteRenderer>(true);
    // A disabled renderer keeps its sprite, and then no release is asked for.
    if (renderer && renderer->IsEnabled()) {
        renderer->SetSprite(nullptr);
        DynamicUnloader::ConfirmNeedUnload();
    }
}
