/*
 * Works on the text of a path alone and never looks at the disk.
 */
#include "scenes/PathSetting.h"

namespace {

// Every non-overlapping occurrence, left to right, in one pass.
void RemoveAll(std::string& text, const std::string& what) {
    // The search resumes after each match in the original text, so an ending formed by the joined
    // pieces stays: "a.p.pngng" becomes "a.png". An empty `what` would never advance, so callers
    // must pass some text.
    std::string out;
    size_t from = 0, at;
    while ((at = text.find(what, from)) != std::string::npos) {
        out.append(text, from, at - from);
        from = at + what.size();
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

} // namespace

void PathSetting::Describe(eng::ClassBuilder<PathSetting>& c) {
    c.base<eng::Behaviour>();
}

bool PathSetting::IsUnderResources(const std::string& path) {
    // The folder may stand anywhere in the path, and case matters.
    return path.find(dirGeneralResources) != std::string::npos;
}

void PathSetting::MakeImageResourcePath(std::string& path) {
    const std::string dir = dirGeneralResources;
    size_t at = path.find(dir);
    if (at != std::string::npos)
        path.erase(0, at + dir.size());
    RemoveAll(path, ".png");
    RemoveAll(path, ".jpg");
}
