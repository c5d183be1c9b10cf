#pragma once
#include <cstddef>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/SceneNode.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentFile.h"

namespace eng {

// Template trees by path, loaded once and shared by every scene that uses them.
// They live outside any scene, so their behaviours never wake; a live copy is
// made with World::Instantiate. Main thread only.
class TemplateLibrary {
  public:
    struct Result {
        Ref<SceneNode> root;
        ContentErrors errors; // the template's own errors, naming its file
        bool missing = false; // the file does not exist
        bool Ok() const { return errors.empty(); }
    };
    // `path` is relative to the content folder ("templates/items/hair1.json").
    // A failed template stays failed (with its errors) until Clear().
    static Result Get(const std::string& path, const ParsedFiles* prefetched = nullptr);
    // The path a template root was loaded from, or empty for any other node.
    static std::string PathOf(const SceneNode& root);
    static size_t Count();
    // Destroys every cached template: references to them read empty from then on.
    static void Clear();
    // Every template is read again on its next Get (a file was saved under --watch). The trees built so
    // far stay alive: nodes made from them may still refer to them.
    static void Refresh();

    // Templates may use templates, but a chain deeper than this is refused.
    static constexpr size_t MAX_CHAIN = 64;
};

} // namespace eng
