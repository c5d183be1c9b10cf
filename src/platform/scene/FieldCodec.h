#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/SceneNode.h"
#include "platform/core/TypeInfo.h"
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

// Field values between JSON and registered objects. Loading a scene and
// checking content both go through ApplyFields.
class FieldCodec {
  public:
    // Sets every field named in `fields` (a JSON object) on `object`; fields not
    // named keep their constructed values. Every problem is reported to `ctx`
    // with its pointer; node and component references resolve in ctx.ResolveReferences().
    static void ApplyFields(const TypeInfo& type, Object& object, const nlohmann::json& fields,
                            const std::string& pointer, LoadContext& ctx);
    // One value of the given type into `slot` (a field's address). False when it was reported as wrong.
    static bool ReadValue(const ValueType& type, void* slot, const nlohmann::json& value,
                          const std::string& pointer, LoadContext& ctx);

    enum class DumpMode {
        AllFields, // every registered field, for the automation tree dump
        Content    // only what a content file may set, so the dump loads back
    };
    // Field name -> value: numbers, texts, enums by name, vectors and colours as
    // arrays, sprites by path, references as {"node", "component"} or null,
    // arrays, events as their bindings.
    static nlohmann::json DumpFields(const Object& object, DumpMode mode = DumpMode::AllFields);
    static nlohmann::json DumpValue(const ValueType& type, const void* slot);
    // A node and everything beneath it, in the content file's node format.
    static nlohmann::json DumpNode(const SceneNode& node, DumpMode mode = DumpMode::AllFields);

    // How a JSON value reads in a message: `int 3`, `text "abc"`, `null`.
    static std::string Describe(const nlohmann::json& value);
};

} // namespace eng
