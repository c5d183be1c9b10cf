/*
 * Collects the errors of one file load, looks up node paths, and holds back reference work until
 * the tree is built. Lookups split a path at slashes and walk down by child name, starting from
 * the template root if one is set and otherwise from the scene's roots. A scope must therefore be
 * set before deferred work that looks up nodes is run by ResolveReferences.
 */
#include "platform/scene/LoadContext.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/scene/FieldCodec.h"

namespace eng {
namespace {

// Keeps empty parts, so "a//b" gives "a", "", "b" and an empty path gives one empty part. The
// result therefore has at least one element, and CheckPath can detect stray slashes.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

// Walks `parts[from..]` down from `node`; the first child of each name is taken.
SceneNode* Walk(const SceneNode* node, const std::vector<std::string>& parts, size_t from, std::string& why) {
    // When `from` is already past the last part, the loop does not run and the start node is the
    // answer; this is how a scene path of just "Player" finds the root itself.
    for (size_t i = from; i < parts.size(); ++i) {
        const SceneNode* next = nullptr;
        for (auto& c : node->Children())
            if (c->GetName() == parts[i]) {
                next = c.get();
                break;
            }
        if (!next) {
            why = "'" + node->GetName() + "' has no child '" + parts[i] + "'";
            return nullptr;
        }
        node = next;
    }
    return const_cast<SceneNode*>(node);
}

bool CheckPath(const std::string& path, std::string& why) {
    if (path.empty()) {
        why = "the path is empty";
        return false;
    }
    for (auto& part : Split(path))
        if (part.empty()) {
            why = "the path has an empty name";
            return false;
        }
    return true;
}

} // namespace

LoadContext::LoadContext(std::string f, const ParsedFiles* files) : file(std::move(f)), prefetched(files) {}

void LoadContext::Error(const std::string& pointer, std::string message) {
    // An error equal to one already held is dropped, so checking the same value twice reports it
    // once, in first-seen order.
    ContentError e{file, pointer, std::move(message)};
    if (std::find(errors.begin(), errors.end(), e) == errors.end())
        errors.push_back(std::move(e));
}

bool LoadContext::WrongKind(const std::string& pointer, const std::string& expected,
                            const nlohmann::json& found) {
    Error(pointer, "wrong kind: expected " + expected + ", found " + FieldCodec::Describe(found));
    return false;
}

void LoadContext::AddErrors(const ContentErrors& more) {
    AppendUnique(errors, more);
}

// Each scope setter clears the other scope, because FindNode tries the template root first and a
// leftover one would hide the scene.
void LoadContext::SetSceneScope(const Scene* s) {
    scene = s;
    templateRoot = nullptr;
}

void LoadContext::SetTemplateScope(const SceneNode* root) {
    templateRoot = root;
    scene = nullptr;
}

SceneNode* LoadContext::FindBelow(const SceneNode& root, const std::string& path, std::string& why) {
    // Tested before CheckPath and only for the whole path; in "./Arm" the dot is looked up as an
    // ordinary child name.
    if (path == ".")
        return const_cast<SceneNode*>(&root);
    if (!CheckPath(path, why))
        return nullptr;
    return Walk(&root, Split(path), 0, why);
}

SceneNode* LoadContext::FindNode(const std::string& path, std::string& why) const {
    if (templateRoot)
        return FindBelow(*templateRoot, path, why);
    if (!scene) {
        why = "nothing to look in";
        return nullptr;
    }
    if (!CheckPath(path, why))
        return nullptr;
    auto parts = Split(path);
    bool rootFound = false;
    // Roots may share a name: the first whose subtree has the whole path wins.
    for (SceneNode* root : scene->Roots()) {
        if (root->GetName() != parts[0])
            continue;
        std::string rootWhy;
        // Clears any text the caller left in `why`, so the empty test below keeps the reason from
        // the first matching root. With two roots named "Wall" that both lack "Door", the first
        // one's message is reported. If the second has it, `why` still holds the first one's
        // reason, so callers must judge by the returned pointer.
        if (!rootFound)
            rootFound = true, why.clear();
        if (SceneNode* n = Walk(root, parts, 1, rootWhy))
            return n;
        if (why.empty())
            why = rootWhy;
    }
    if (!rootFound)
        why = "the scene has no root named '" + parts[0] + "'";
    return nullptr;
}

// The callback is stored and runs later, so whatever it captures by reference or pointer must stay
// alive until ResolveReferences.
void LoadContext::Defer(std::function<void()> resolve) {
    deferred.push_back(std::move(resolve));
}

void LoadContext::ResolveReferences() {
    // A resolution may load a template, which has its own context; nothing defers into this one meanwhile.
    auto pending = std::move(deferred);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly; a second call
    // then does not run the same callbacks again.
    deferred.clear();
    for (auto& fn : pending)
        fn();
}

} // namespace eng
