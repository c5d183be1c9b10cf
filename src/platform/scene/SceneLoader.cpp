/*
 * Builds scene and template trees from JSON, collecting errors in a LoadContext instead of
 * stopping at the first. The file and text entry points obtain a parsed document and pass it to
 * LoadScene or LoadTemplate, which run ReadNode on the root nodes. ReadNode calls itself for
 * children and ReadComponent for components. Once the tree stands, the context is given its scope
 * and resolves the references. The tree is handed out only if no error was recorded; otherwise it
 * is destroyed here.
 */
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <filesystem>

#include "platform/scene/FieldCodec.h"
#include "platform/scene/Resources.h"

namespace eng {
namespace {

using json = nlohmann::json;

// Text for the error message only. The keys array in ReadNode does the checking, so a new key has
// to be added in both places.
const char* const NODE_KEYS = "name, active, tag, position, rotation, scale, components, children";

// Adds one component to the node or records why it cannot. The checks go from the shape of the
// JSON to what the type can do, so each may rely on those before it. A refused component does not
// stop its siblings from being read.
void ReadComponent(SceneNode& node, const json& j, const std::string& ptr, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error(ptr, "wrong kind: expected a component {\"type\", \"fields\"}, found " +
                           FieldCodec::Describe(j));
        return;
    }
    // Unknown keys are reported without returning, so a misspelt "fields" still lets the type be
    // checked in the same run.
    for (auto& [key, value] : j.items())
        if (key != "type" && key != "fields")
            ctx.Error(PointerJoin(ptr, key), "unknown key '" + key + "' in a component (use type, fields)");
    auto typeIt = j.find("type");
    if (typeIt == j.end()) {
        ctx.Error(ptr, "a component needs \"type\"");
        return;
    }
    std::string tp = PointerJoin(ptr, "type");
    if (!typeIt->is_string()) {
        ctx.Error(tp, "wrong kind: expected text, found " + FieldCodec::Describe(*typeIt));
        return;
    }
    std::string name = typeIt->get<std::string>();
    const TypeInfo* type = ClassRegistry::Find(name);
    if (!type)
        return ctx.Error(tp, "unknown component type '" + name + "'");
    if (!type->IsComponent())
        return ctx.Error(tp, "'" + name + "' is not a component type");
    if (!type->CanCreate())
        return ctx.Error(tp, "component type '" + name +
                                 "' cannot be created (abstract, or no default constructor)");
    Component* c = node.AddComponent(*type);
    if (!c)
        return ctx.Error(tp, "component type '" + name + "' could not be created");
    // Without "fields" the component keeps the values it was created with. A bad field leaves the
    // component on the node; the recorded error is what later drops the whole tree.
    if (auto f = j.find("fields"); f != j.end())
        FieldCodec::ApplyFields(*type, *c, *f, PointerJoin(ptr, "fields"), ctx);
}

// Gives null only for a value that is not an object or lies too deep. After other errors the node
// still comes back, so the rest of its subtree is checked in the same pass. ptr is the JSON
// pointer of this node, such as /roots/0/children/2, and places each error in the file.
std::unique_ptr<SceneNode> ReadNode(const json& j, const std::string& ptr, int depth, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error(ptr, "wrong kind: expected a node object, found " + FieldCodec::Describe(j));
        return nullptr;
    }
    // Root nodes come in at depth 1, so with a limit of 64 a node at depth 64 is read and one at
    // 65 is refused. This also bounds the recursion.
    if (depth > SceneLoader::MAX_DEPTH) {
        ctx.Error(ptr, "nesting too deep: more than " + std::to_string(SceneLoader::MAX_DEPTH) +
                           " levels of children");
        return nullptr;
    }
    auto node = std::make_unique<SceneNode>();
    // Components stand before children, so a node's own component errors are listed ahead of those
    // from its subtree.
    static const char* const keys[] = {"name",     "tag",   "active",     "position",
                                       "rotation", "scale", "components", "children"};
    for (auto& [key, value] : j.items())
        if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys))
            ctx.Error(PointerJoin(ptr, key), "unknown key '" + key + "' in a node (use " + NODE_KEYS + ")");
    // A fixed order (the JSON object's own is alphabetical), so errors read top-down as a node is written.
    for (const char* key : keys) {
        auto it = j.find(key);
        // Every key is optional; an absent one leaves what a new SceneNode starts with.
        if (it == j.end())
            continue;
        const json& value = *it;
        std::string k = key;
        std::string p = PointerJoin(ptr, k);
        if (k == "name" || k == "tag") {
            if (!value.is_string()) {
                ctx.Error(p, "wrong kind: expected text, found " + FieldCodec::Describe(value));
                continue;
            }
            std::string text = value.get<std::string>();
            // A tag is taken as it is, even empty or with a slash. The rule below is for names
            // only.
            if (k == "tag") {
                node->SetTag(text);
            } else if (text.empty() || text.find('/') != std::string::npos) {
                ctx.Error(p, "a node name must be non-empty and without '/' (paths use it), found " +
                                 value.dump());
            } else {
                node->SetName(text);
            }
        } else if (k == "active") {
            if (!value.is_boolean())
                ctx.Error(p, "wrong kind: expected bool, found " + FieldCodec::Describe(value));
            else
                node->SetActive(value.get<bool>()); // unattached: only the flag changes
        } else if (k == "position") {
            // The node is changed only when ReadValue succeeds, so a half-read vector never
            // reaches it.
            Vec3 v;
            if (FieldCodec::ReadValue(detail::ValueTypeOf<Vec3>(), &v, value, p, ctx))
                node->SetLocalPosition(v);
        } else if (k == "rotation") {
            float r = 0;
            if (FieldCodec::ReadValue(detail::ValueTypeOf<float>(), &r, value, p, ctx))
                node->SetLocalRotation(r);
        } else if (k == "scale") {
            // A 2D scale [x, y] keeps z at 1.
            Vec3 v{1, 1, 1};
            if (FieldCodec::ReadValue(detail::ValueTypeOf<Vec3>(), &v, value, p, ctx)) {
                // Set again after reading, so the result does not depend on what ReadValue does
                // with a missing third number: [2, 3] ends as (2, 3, 1), while [2, 3, 4] keeps its
                // 4.
                if (value.size() == 2)
                    v.z = 1;
                node->SetLocalScale(v);
            }
        } else if (!value.is_array()) {
            ctx.Error(p, "wrong kind: expected an array, found " + FieldCodec::Describe(value));
        } else {
            // Only "components" and "children" get this far. Errors carry the index in the JSON
            // array, so they still point at the right element after a bad one was skipped.
            for (size_t i = 0; i < value.size(); ++i) {
                std::string ip = PointerJoin(p, i);
                if (k == "components")
                    ReadComponent(*node, value[i], ip, ctx);
                else if (auto child = ReadNode(value[i], ip, depth + 1, ctx))
                    node->AddChild(std::move(child));
            }
        }
    }
    return node;
}

// The prefetched file itself (never a copy: documents are not copied), or the file read into `own`.
const ParsedFile& ReadOrPrefetched(const std::string& path, const ParsedFiles* prefetched, ParsedFile& own) {
    // The result refers either into the prefetched map or to the caller's own, so both have to
    // live as long as it is used.
    std::string n = ContentFile::Normalize(path);
    if (prefetched && !n.empty())
        if (auto it = prefetched->find(n); it != prefetched->end())
            return it->second;
    if (n.empty()) {
        own.errors.push_back({path, "", "'" + path + "' is not a path inside the content folder"});
        return own;
    }
    // A file missing from the prefetched map is read here, on the calling thread.
    own = ContentFile::Read(Resources::ContentFolder(), n);
    return own;
}

} // namespace

// Only the last extension goes: "scenes/Main.v2.json" gives "Main.v2".
std::string SceneLoader::SceneNameOf(const std::string& file) {
    return std::filesystem::path(file).stem().string();
}

ContentResult<std::unique_ptr<Scene>> SceneLoader::LoadScene(const std::string& file, const json& doc,
                                                             const ParsedFiles* prefetched) {
    ContentResult<std::unique_ptr<Scene>> out;
    LoadContext ctx(file, prefetched);
    auto scene = std::make_unique<Scene>(SceneNameOf(file));
    if (!doc.is_object()) {
        ctx.Error("", "wrong kind: expected a scene object {\"roots\": [...]}, found " +
                          FieldCodec::Describe(doc));
    } else {
        for (auto& [key, value] : doc.items())
            if (key != "roots")
                ctx.Error(PointerJoin("", key), "unknown key '" + key + "' in a scene (use roots)");
        auto roots = doc.find("roots");
        if (roots == doc.end())
            ctx.Error("", "a scene needs \"roots\"");
        else if (!roots->is_array())
            ctx.Error("/roots",
                      "wrong kind: expected an array of nodes, found " + FieldCodec::Describe(*roots));
        else
            for (size_t i = 0; i < roots->size(); ++i)
                if (auto node = ReadNode((*roots)[i], PointerJoin("/roots", i), 1, ctx))
                    scene->AddRoot(std::move(node));
    }
    // Waits until the last root is added, so a node in the first root can refer to one in the
    // third. It runs even after errors, so bad references are listed together with the rest.
    ctx.SetSceneScope(scene.get());
    ctx.ResolveReferences();
    out.errors = ctx.Errors();
    if (out.Ok())
        out.value = std::move(scene);
    return out;
}

ContentResult<std::unique_ptr<Scene>> SceneLoader::LoadSceneFile(const std::string& path,
                                                                 const ParsedFiles* prefetched) {
    ParsedFile own;
    const ParsedFile& file = ReadOrPrefetched(path, prefetched, own);
    if (!file.Ok())
        return {nullptr, file.errors};
    // The map goes on into the LoadContext as well, beyond serving this one file.
    return LoadScene(ContentFile::Normalize(path), file.doc, prefetched);
}

// Nothing is opened under the name file: it labels the errors and gives the scene its name.
ContentResult<std::unique_ptr<Scene>> SceneLoader::LoadSceneText(const std::string& file,
                                                                 std::string_view text) {
    ParsedFile parsed = ContentFile::Parse(file, text);
    if (!parsed.Ok())
        return {nullptr, parsed.errors};
    return LoadScene(file, parsed.doc);
}

ContentResult<std::unique_ptr<SceneNode>> SceneLoader::LoadTemplate(const std::string& file, const json& doc,
                                                                    const ParsedFiles* prefetched) {
    ContentResult<std::unique_ptr<SceneNode>> out;
    LoadContext ctx(file, prefetched);
    // The document is the root node itself, so its pointer is the empty string and its first child
    // is /children/0.
    auto root = ReadNode(doc, "", 1, ctx);
    ctx.SetTemplateScope(root.get());
    // With a null root, ReadNode has already recorded the reason and there is no tree in which to
    // look up references.
    if (root)
        ctx.ResolveReferences();
    out.errors = ctx.Errors();
    if (out.Ok())
        out.value = std::move(root);
    return out;
}

ContentResult<std::unique_ptr<SceneNode>> SceneLoader::LoadTemplateFile(const std::string& path,
                                                                        const ParsedFiles* prefetched) {
    ParsedFile own;
    const ParsedFile& file = ReadOrPrefetched(path, prefetched, own);
    if (!file.Ok())
        return {nullptr, file.errors};
    return LoadTemplate(ContentFile::Normalize(path), file.doc, prefetched);
}

ContentResult<std::unique_ptr<SceneNode>> SceneLoader::LoadTemplateText(const std::string& file,
                                                                        std::string_view text) {
    ParsedFile parsed = ContentFile::Parse(file, text);
    if (!parsed.Ok())
        return {nullptr, parsed.errors};
    return LoadTemplate(file, parsed.doc);
}

} // namespace eng
