/*
 * Builds each template on its first Get and answers later ones from a cache keyed by full path,
 * failures included. The library owns the trees and callers get only a Ref to the root. Loading a
 * template may lead back into Get for the templates it uses, and the `loading` stack records that
 * chain. Refresh sets entries aside with their trees alive, while Clear destroys them.
 */
#include "platform/scene/TemplateLibrary.h"

#include <filesystem>
#include <map>

#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"

namespace eng {
namespace {

struct Entry {
    std::string path;
    std::unique_ptr<SceneNode> root;
    ContentErrors errors;
    bool missing = false;
};

struct Library {
    std::map<std::string, Entry> entries; // by full path, so another content folder never mixes in
    std::vector<std::string> loading;     // the chain being built, to refuse cycles
    std::vector<Entry> retired;           // by Refresh: kept, as live nodes may refer to them
};

// Never destroyed: its nodes must not outlive the handle table, itself a static.
Library& L() {
    static Library* library = new Library;
    return *library;
}

} // namespace

TemplateLibrary::Result TemplateLibrary::Get(const std::string& path, const ParsedFiles* prefetched) {
    Result out;
    std::string n = ContentFile::Normalize(path);
    if (n.empty()) {
        out.errors.push_back({path, "", "'" + path + "' is not a path inside the content folder"});
        return out;
    }
    auto& lib = L();
    std::string key = Resources::FullPath(n);
    if (auto it = lib.entries.find(key); it != lib.entries.end()) {
        out.root = Ref<SceneNode>(it->second.root.get());
        out.errors = it->second.errors;
        out.missing = it->second.missing;
        return out;
    }
    // An entry is cached only after its build, so a template still being built is found here
    // instead. If A uses B and B uses A, the second Get of A reports "A -> B -> A". The refusal
    // itself is not cached.
    if (std::find(lib.loading.begin(), lib.loading.end(), n) != lib.loading.end()) {
        std::string chain;
        for (auto& p : lib.loading)
            chain += p + " -> ";
        out.errors.push_back({n, "", "templates refer to each other in a cycle: " + chain + n});
        return out;
    }
    if (lib.loading.size() >= MAX_CHAIN) {
        out.errors.push_back(
            {n, "", "templates use templates more than " + std::to_string(MAX_CHAIN) + " deep"});
        return out;
    }
    Entry entry;
    entry.path = n;
    std::error_code ec;
    entry.missing = !std::filesystem::is_regular_file(key, ec);
    // Push and pop must stay paired around the build: a path left behind would make a later
    // uncached Get of it look like a cycle.
    lib.loading.push_back(n);
    auto built = SceneLoader::LoadTemplateFile(n, prefetched);
    lib.loading.pop_back();
    entry.root = std::move(built.value);
    entry.errors = std::move(built.errors);
    out.root = Ref<SceneNode>(entry.root.get());
    out.errors = entry.errors;
    out.missing = entry.missing;
    // Moving the entry moves only the owning pointer; the root keeps its address, so the Ref taken
    // above stays right.
    lib.entries[key] = std::move(entry);
    return out;
}

std::string TemplateLibrary::PathOf(const SceneNode& root) {
    for (auto& [key, entry] : L().entries)
        if (entry.root.get() == &root)
            return entry.path;
    // Retired roots are searched as well, so a tree from before a Refresh still has its path.
    for (auto& entry : L().retired)
        if (entry.root.get() == &root)
            return entry.path;
    return {};
}

size_t TemplateLibrary::Count() {
    return L().entries.size();
}

void TemplateLibrary::Clear() {
    // The trees are moved out first, so anything their destruction calls here finds an empty
    // library.
    auto entries = std::move(L().entries);
    auto retired = std::move(L().retired);
    L().entries.clear();
    L().retired.clear();
    entries.clear();
    retired.clear();
}

void TemplateLibrary::Refresh() {
    auto& lib = L();
    for (auto& [key, entry] : lib.entries)
        lib.retired.push_back(std::move(entry));
    lib.entries.clear();
}

} // namespace eng
