#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/SceneNode.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/LoadContext.h"

namespace eng {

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
        AllFields, // every registered field and the run-time state, for the automation tree dump
        Content    // only what a content file may set, so the dump loads back
    };
    // Field name -> value: numbers, texts, enums by name, vectors and colours as
    // arrays, sprites by path, references as {"node", "component"} or null,
    // arrays, events as their bindings.
    static nlohmann::json DumpFields(const Object& object, DumpMode mode = DumpMode::AllFields);
    static nlohmann::json DumpValue(const ValueType& type, const void* slot);
    // A node and everything beneath it, in the content file's node format; with
    // every field, also whether it is active in the hierarchy and its world position.
    static nlohmann::json DumpNode(const SceneNode& node, DumpMode mode = DumpMode::AllFields);

    // How a JSON value reads in a message: `int 3`, `text "abc"`, `null`.
    static std::string Describe(const nlohmann::json& value);
};

} // namespace eng
