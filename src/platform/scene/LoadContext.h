#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/SceneNode.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentFile.h"

namespace eng {

class Scene;

// The state of loading one file: where its errors go, how its node paths
// resolve, and the references that wait until every node of the file exists.
class LoadContext {
  public:
    explicit LoadContext(std::string file, const ParsedFiles* prefetched = nullptr);
    LoadContext(const LoadContext&) = delete;

    const std::string& File() const { return file; }
    void Error(const std::string& pointer, std::string message);
    // Reports a value of the wrong JSON kind; always false, so callers can return it.
    bool WrongKind(const std::string& pointer, const std::string& expected, const nlohmann::json& found);
    // Errors of another file (a template this one uses), kept as they are.
    void AddErrors(const ContentErrors& more);
    const ContentErrors& Errors() const { return errors; }
    bool HasErrors() const { return !errors.empty(); }

    // Node paths start at a root's name in a scene, and below the root in a
    // template ("." is the template root itself).
    void SetSceneScope(const Scene* scene);
    void SetTemplateScope(const SceneNode* root);
    // The node at `path`, or null with `why` saying which part did not resolve.
    SceneNode* FindNode(const std::string& path, std::string& why) const;
    // The node at `path` below `root` ("." is the root itself).
    static SceneNode* FindBelow(const SceneNode& root, const std::string& path, std::string& why);

    // References are written once the whole file is built, so they may point forward.
    void Defer(std::function<void()> resolve);
    void ResolveReferences();

    // Files already read off the main thread; template loads look here first.
    const ParsedFiles* Prefetched() const { return prefetched; }

  private:
    std::string file;
    const ParsedFiles* prefetched;
    ContentErrors errors;
    const Scene* scene = nullptr;
    const SceneNode* templateRoot = nullptr;
    std::vector<std::function<void()>> deferred;
};

} // namespace eng
