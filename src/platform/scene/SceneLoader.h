#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/SceneNode.h"
#include "platform/core/World.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentFile.h"

namespace eng {

// Builds node trees from scene and template files. Two passes: every node and
// component of the file is made and its plain values set, then references are
// resolved, so they may point forward. A file with any error gives no tree,
// only the list of all its errors. Main thread only (objects are made).
class SceneLoader {
  public:
    // Levels of children in one file.
    static constexpr int MAX_DEPTH = 64;

    // A scene file ({"roots": [node, ...]}), path relative to the content folder.
    // The scene is unattached: hand it to World::AddScene or ReplaceScenes.
    static ContentResult<std::unique_ptr<Scene>> LoadSceneFile(const std::string& path,
                                                               const ParsedFiles* prefetched = nullptr);
    static ContentResult<std::unique_ptr<Scene>> LoadScene(const std::string& file, const nlohmann::json& doc,
                                                           const ParsedFiles* prefetched = nullptr);
    static ContentResult<std::unique_ptr<Scene>> LoadSceneText(const std::string& file,
                                                               std::string_view text);

    // A template file (one node, the root). Each call builds a fresh tree;
    // TemplateLibrary keeps the shared one.
    static ContentResult<std::unique_ptr<SceneNode>>
    LoadTemplateFile(const std::string& path, const ParsedFiles* prefetched = nullptr);
    static ContentResult<std::unique_ptr<SceneNode>>
    LoadTemplate(const std::string& file, const nlohmann::json& doc, const ParsedFiles* prefetched = nullptr);
    static ContentResult<std::unique_ptr<SceneNode>> LoadTemplateText(const std::string& file,
                                                                      std::string_view text);

    // "scenes/Main.json" -> "Main".
    static std::string SceneNameOf(const std::string& file);
};

} // namespace eng
