#pragma once
#include <string>

#include <nlohmann/json.hpp>

// Looking nodes up in the game's `dump tree` file, by name.
namespace testsupport {

// The node itself or the first node beneath it with that name, depth first.
inline const nlohmann::json* FindBelow(const nlohmann::json& node, const std::string& name) {
    if (node["name"] == name)
        return &node;
    for (auto& child : node["children"])
        if (const nlohmann::json* found = FindBelow(child, name))
            return found;
    return nullptr;
}

// The first node with that name in any scene of the dump.
inline const nlohmann::json* FindInTree(const nlohmann::json& tree, const std::string& name) {
    for (auto& scene : tree["scenes"])
        for (auto& root : scene["roots"])
            if (const nlohmann::json* found = FindBelow(root, name))
                return found;
    return nullptr;
}

} // namespace testsupport
