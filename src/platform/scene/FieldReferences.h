#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/TypeInfo.h"
#include "platform/scene/LoadContext.h"

namespace eng {

// References from a field or a binding to a node or component, in content:
// {"node": path} within the file, or {"template": file, "path": inner}, each
// with an optional "component". Read in two passes: the shape at once, the
// target once every node of the file exists.
class FieldReferences {
  public:
    struct Target {
        std::string node;
        std::string templatePath;
        std::string inner;
        bool isTemplate = false;
        bool hasInner = false;
        const TypeInfo* componentType = nullptr;
    };

    // The shape of a reference; false when it was reported as wrong.
    static bool Parse(const nlohmann::json& v, const std::string& pointer, LoadContext& ctx,
                      bool allowComponent, const std::string& expected, Target& out);
    // The node or component a reference names; null with an error (and `ok` false) when it does not resolve.
    static Object* Resolve(const Target& want, bool wantComponent, const TypeInfo* refType,
                           const std::string& pointer, LoadContext& ctx, bool& ok);
    // How a reference to `o` is written in content; null for none.
    static nlohmann::json Dump(Object* o);
    // A registered component type by name; null with an error otherwise.
    static const TypeInfo* ComponentType(const std::string& name, const std::string& pointer,
                                         LoadContext& ctx);
};

} // namespace eng
