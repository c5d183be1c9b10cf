/*
 * Reads the scene and template files of a content folder and collects an error for each item paint
 * that does not parse or that colours a region its pictures lack. Scan walks the parsed JSON and
 * hands the paints of an item, with the node that carries them, to CheckItem. CheckItem gathers
 * the pictures of that node and its children and compares their regions with the paints. One
 * Pictures cache and one error list are passed through the whole run.
 */
#include "wardrobe/ItemPaintCheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/SafeFile.h"
#include "platform/render/Paint.h"
#include "platform/render/SvgPaint.h"
#include "platform/scene/ContentFile.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Larger than any picture of ours.
constexpr size_t MAX_SVG_BYTES = 64u << 20;

// Remembers the regions of the pictures by the path as written in the content. The reference
// Regions returns stays valid while more pictures are added, because a std::map does not move its
// entries.
struct Pictures {
    std::string folder;
    std::map<std::string, std::vector<std::string>> regionsOf; // by content path, read once
    const std::vector<std::string>& Regions(const std::string& path) {
        auto it = regionsOf.find(path);
        if (it != regionsOf.end())
            return it->second;
        std::vector<std::string> regions;
        // The normalized path serves only for reading; the cache is keyed by the original one.
        std::string normal = eng::ContentFile::Normalize(path), text, why;
        std::string ext = fs::path(normal).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        // A missing or unreadable picture is the scene check's to report.
        if (!normal.empty() && ext == ".svg" &&
            eng::ReadFileBounded(eng::ContentFile::FullPath(folder, normal), MAX_SVG_BYTES, text, why))
            regions = eng::SvgPaintRegions(text);
        // An empty list is stored as well, so a picture that is no SVG or cannot be read is not
        // tried again for the next item.
        return regionsOf[path] = std::move(regions);
    }
};

// The pictures a node and the nodes below it show.
void LayerPictures(const json& node, std::vector<std::string>& out, int depth = 0) {
    // The depth limit ends the recursion on extremely nested content: a node 64 levels down is
    // still read, its children are not.
    if (!node.is_object() || depth > 64)
        return;
    if (auto cs = node.find("components"); cs != node.end() && cs->is_array())
        for (auto& c : *cs) {
            if (!c.is_object() || c.value("type", "") != "SpriteRenderer")
                continue;
            auto fields = c.find("fields");
            if (fields == c.end() || !fields->is_object())
                continue;
            auto sprite = fields->find("sprite");
            if (sprite == fields->end())
                continue;
            // A sprite is written either as an object with a "path" or as the bare path itself;
            // both lead to the same string check.
            const json* path =
                sprite->is_object() && sprite->contains("path") ? &(*sprite)["path"] : &*sprite;
            if (path->is_string() && std::find(out.begin(), out.end(), path->get<std::string>()) == out.end())
                out.push_back(path->get<std::string>());
        }
    if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
        for (auto& kid : *kids)
            LayerPictures(kid, out, depth + 1);
}

std::string List(const std::vector<std::string>& names) {
    std::string out;
    for (auto& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Adds to errors without stopping at the first, so one run lists the problems of all the item's
// paints. A region counts as marked when at least one picture of the item has it.
void CheckItem(const json& node, const json& paints, const std::string& where, const std::string& file,
               Pictures& pictures, std::vector<std::string>& errors) {
    std::string item = node.value("name", "Node");
    std::vector<std::string> layers, marked;
    LayerPictures(node, layers);
    for (auto& picture : layers)
        for (auto& region : pictures.Regions(picture))
            if (std::find(marked.begin(), marked.end(), region) == marked.end())
                marked.push_back(region);
    // The binary_search below needs this order; it also keeps the region list in the messages
    // steady.
    std::sort(marked.begin(), marked.end());
    std::string theyMark = marked.empty() ? "its pictures (" + List(layers) + ") mark no region"
                                          : "its pictures (" + List(layers) + ") mark " + List(marked);
    for (size_t i = 0; i < paints.size(); ++i) {
        if (!paints[i].is_string())
            continue; // a wrong kind, which the scene check reports
        std::string text = paints[i].get<std::string>();
        std::string at =
            file + " " + where + "/" + std::to_string(i) + ": item '" + item + "': paint '" + text + "' ";
        eng::Paint paint;
        std::string why;
        if (!eng::Paint::Parse(text, paint, why)) {
            errors.push_back(at + "is not a paint: " + why);
            continue;
        }
        for (auto& fill : paint.fills)
            if (!std::binary_search(marked.begin(), marked.end(), fill.region))
                errors.push_back(at + "names region '" + fill.region +
                                 "', which none of its pictures marks (class \"paint-" + fill.region +
                                 "\"); " + theyMark);
        // A pattern without fills names no region, so the loop above has nothing to report for it.
        // With fills and no marked region, the fills have already been reported.
        if (paint.fills.empty() && !paint.pattern.empty() && marked.empty())
            errors.push_back(at + "lays a pattern, but " + theyMark);
    }
}

// The pointer grows by one step per level and tells where the paints stand: the first child's
// second component gives "/children/0/components/1/fields/paints", and CheckItem adds "/2" for the
// third paint.
void Scan(const json& v, const std::string& file, const std::string& pointer, Pictures& pictures,
          std::vector<std::string>& errors, int depth = 0) {
    if (depth > 200)
        return;
    if (v.is_object()) {
        if (auto cs = v.find("components"); cs != v.end() && cs->is_array())
            for (size_t i = 0; i < cs->size(); ++i) {
                const json& c = (*cs)[i];
                if (!c.is_object() || c.value("type", "") != "EquippableItem")
                    continue;
                auto fields = c.find("fields");
                if (fields == c.end() || !fields->is_object())
                    continue;
                auto paints = fields->find("paints");
                // The whole node v is passed, not just the component, because the pictures sit on
                // the node and below it.
                if (paints != fields->end() && paints->is_array())
                    CheckItem(v, *paints, pointer + "/components/" + std::to_string(i) + "/fields/paints",
                              file, pictures, errors);
            }
        // The walk enters all members, not only "children", so an item is found wherever a node
        // object is nested.
        for (auto& [key, child] : v.items())
            Scan(child, file, pointer + "/" + key, pictures, errors, depth + 1);
    } else if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i)
            Scan(v[i], file, pointer + "/" + std::to_string(i), pictures, errors, depth + 1);
    }
}

} // namespace

std::vector<std::string> ItemPaintCheck::CheckContent(const std::string& contentFolder) {
    std::vector<std::string> errors;
    const std::vector<std::string> files = eng::ContentFile::SceneAndTemplateFiles(contentFolder);
    // Shared by all files, so a picture used by several items is read once per run.
    Pictures pictures{contentFolder, {}};
    for (auto& file : files) {
        // Files that cannot be read or parsed are reported by the scene check already.
        auto parsed = eng::ContentFile::Read(contentFolder, file);
        if (parsed.Ok())
            Scan(parsed.doc, file, "", pictures, errors);
    }
    return errors;
}
