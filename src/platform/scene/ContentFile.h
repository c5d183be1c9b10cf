#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/scene/ContentError.h"

namespace eng {

// A content file read and parsed; `errors` say why `doc` is missing.
struct ParsedFile {
    nlohmann::json doc;
    ContentErrors errors;
    bool Ok() const { return errors.empty(); }
};

// Files read ahead of building (by the loading thread), by normalised content path.
using ParsedFiles = std::map<std::string, ParsedFile>;

// Reading JSON content files. Touches no scene objects, so any thread may call it.
class ContentFile {
  public:
    // "templates/a/../b.json" -> "templates/b.json". Empty when the path is empty,
    // absolute or leaves the content folder.
    static std::string Normalize(const std::string& path);
    // `folder` + "/" + `path`.
    static std::string FullPath(const std::string& folder, const std::string& path);

    // Comments (// and /* */) are allowed; errors name the line and column.
    static ParsedFile Parse(const std::string& path, std::string_view text);
    static ParsedFile Read(const std::string& folder, const std::string& path);

    // The content paths of every JSON file under the folder's scenes/ and templates/, sorted:
    // what a check of every scene and template reads.
    static std::vector<std::string> SceneAndTemplateFiles(const std::string& folder);
    // The template paths a document refers to ({"template": "..."} anywhere in it).
    static std::vector<std::string> TemplateReferences(const nlohmann::json& doc);
    // Reads the file and every template it reaches, directly or through other templates.
    // `progress` is told how many files are read and how many are known so far.
    static ParsedFiles ReadWithTemplates(const std::string& folder, const std::string& path,
                                         const std::function<void(size_t read, size_t known)>& progress = {});
};

} // namespace eng
