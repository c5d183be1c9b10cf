/*
 * Turns the JSON files of a content folder into parsed documents and finds which further files a
 * document needs. Reading one file goes through path normalising, an existence check, a size
 * check, a bounded read and then parsing; the first step that fails ends it with an error beside
 * an empty document. Reading with templates repeats this over a queue, scanning each parsed
 * document for more paths until no new one turns up.
 */
#include "platform/scene/ContentFile.h"

#include "platform/core/SafeFile.h"

#include "platform/core/JsonText.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace eng {
namespace {

namespace fs = std::filesystem;

// Deeper documents are rejected by the loader anyway; this only keeps the scan off the stack limit.
constexpr int MAX_SCAN_DEPTH = 512;

// Looks through sibling and nested values as well, so a reference deep inside another one's object
// is found. A "template" that is not text is no reference, but its contents are still scanned.
// Repeated paths stay in `out`; ReadWithTemplates drops them.
void ScanTemplates(const nlohmann::json& j, int depth, std::vector<std::string>& out) {
    if (depth > MAX_SCAN_DEPTH)
        return;
    if (j.is_object()) {
        auto it = j.find("template");
        if (it != j.end() && it->is_string())
            out.push_back(it->get<std::string>());
        for (auto& [key, value] : j.items())
            ScanTemplates(value, depth + 1, out);
    } else if (j.is_array()) {
        for (auto& value : j)
            ScanTemplates(value, depth + 1, out);
    }
}

} // namespace

std::string ContentFile::Normalize(const std::string& path) {
    return ContentRelativePath(path);
}

// The path operator drops `folder` when `path` is absolute, so Read normalises first, which turns
// such a path into an empty one.
std::string ContentFile::FullPath(const std::string& folder, const std::string& path) {
    return (fs::path(folder) / path).string();
}

ParsedFile ContentFile::Parse(const std::string& path, std::string_view text) {
    ParsedFile out;
    JsonText parsed = ParseJsonText(text, true);
    if (parsed.Ok())
        out.doc = std::move(parsed.doc);
    else
        out.errors.push_back({path, "", "invalid JSON at " + parsed.error});
    return out;
}

ParsedFile ContentFile::Read(const std::string& folder, const std::string& path) {
    if (Normalize(path).empty()) {
        ParsedFile out;
        out.errors.push_back({path, "", "not a path inside the content folder"});
        return out;
    }
    std::string full = FullPath(folder, Normalize(path));
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        ParsedFile out;
        out.errors.push_back({path, "", "file does not exist (looked for " + full + ")"});
        return out;
    }
    // file_size sets `ec` before `!ec` is tested. On failure it returns the largest possible
    // value, and the second test keeps that from being reported as a file too large; the bounded
    // read then gives its own reason.
    if (fs::file_size(full, ec) > MAX_JSON_BYTES && !ec) {
        ParsedFile out;
        out.errors.push_back(
            {path, "", "file is larger than " + std::to_string(MAX_JSON_BYTES >> 20) + " MB"});
        return out;
    }
    std::string text, why;
    if (!ReadFileBounded(full, MAX_JSON_BYTES, text, why)) {
        ParsedFile out;
        out.errors.push_back({path, "", "cannot read " + full + " (" + why + ")"});
        return out;
    }
    return Parse(path, text);
}

std::vector<std::string> ContentFile::SceneAndTemplateFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const char* sub : {"scenes", "templates"}) {
        std::error_code ec;
        // A missing scenes or templates folder sets `ec`, so the loop ends at once and adds
        // nothing.
        for (auto it = fs::recursive_directory_iterator(fs::path(folder) / sub, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json")
                files.push_back(fs::relative(it->path(), folder).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> ContentFile::TemplateReferences(const nlohmann::json& doc) {
    std::vector<std::string> out;
    ScanTemplates(doc, 0, out);
    return out;
}

ParsedFiles ContentFile::ReadWithTemplates(const std::string& folder, const std::string& path,
                                           const std::function<void(size_t, size_t)>& progress) {
    ParsedFiles files;
    std::deque<std::string> queue{path};
    // Holds every path ever queued, so templates that refer to each other are read once and the
    // loop ends. `path` goes in as given and becomes a key of the result, so it should already be
    // normalised.
    std::set<std::string> known{path};
    while (!queue.empty()) {
        std::string next = queue.front();
        queue.pop_front();
        ParsedFile& file = files[next] = Read(folder, next);
        if (file.Ok())
            for (auto& ref : TemplateReferences(file.doc)) {
                std::string n = Normalize(ref);
                if (!n.empty() && known.insert(n).second)
                    queue.push_back(n);
            }
        // For a file with two templates that refer to nothing else, the calls are (1, 3), (2, 3)
        // and (3, 3).
        if (progress)
            progress(files.size(), known.size());
    }
    return files;
}

} // namespace eng
