#include "platform/scene/Resources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/render/TextureCache.h"
#include "platform/scene/ContentFile.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

struct State {
    std::string folder = DRESSUP_SOURCE_DIR "/content";
    Resources::TextureLoader loader;
    std::map<std::string, SpriteRef> sprites;               // by full path
    std::map<std::string, std::weak_ptr<Texture>> textures; // sprite variants share their texture
};

State& S() {
    static State state;
    return state;
}

std::string Lower(std::string s) {
    for (auto& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsPicture(const fs::path& p) {
    std::string ext = Lower(p.extension().string());
    return ext == ".png" || ext == ".svg";
}

bool ReadPngSize(const std::string& path, int& w, int& h, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[24] = {};
    in.read(reinterpret_cast<char*>(b), sizeof b);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() < 24 || !std::equal(signature, signature + 8, b) ||
        std::string(b + 12, b + 16) != "IHDR") {
        why = "not a PNG file";
        return false;
    }
    auto be32 = [&](int at) {
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
    };
    uint32_t uw = be32(16), uh = be32(20);
    if (uw == 0 || uh == 0 || uw > 1u << 20 || uh > 1u << 20) {
        why = "PNG header has an impossible size";
        return false;
    }
    w = int(uw);
    h = int(uh);
    return true;
}

// An attribute of the <svg> start tag, or empty.
std::string SvgAttribute(const std::string& tag, const std::string& name) {
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string::npos) {
        bool boundary = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        size_t eq = at + name.size();
        while (eq < tag.size() && std::isspace(static_cast<unsigned char>(tag[eq])))
            ++eq;
        if (boundary && eq < tag.size() && tag[eq] == '=') {
            size_t q = eq + 1;
            while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q])))
                ++q;
            if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
                size_t end = tag.find(tag[q], q + 1);
                if (end != std::string::npos)
                    return tag.substr(q + 1, end - q - 1);
            }
        }
        at += name.size();
    }
    return {};
}

// An SVG length in pixels at 96 per inch, as the rasteriser reads it; 0 for none or percentages.
double SvgLength(const std::string& text) {
    if (text.empty())
        return 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    std::string unit = end ? std::string(end) : "";
    unit.erase(std::remove_if(unit.begin(), unit.end(), [](unsigned char c) { return std::isspace(c); }),
               unit.end());
    if (unit.empty() || unit == "px")
        return v;
    if (unit == "pt")
        return v * 96 / 72;
    if (unit == "pc")
        return v * 16;
    if (unit == "mm")
        return v * 96 / 25.4;
    if (unit == "cm")
        return v * 96 / 2.54;
    if (unit == "in")
        return v * 96;
    return 0;
}

bool ReadSvgSize(const std::string& path, int& w, int& h, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    std::string head(64 * 1024, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    size_t start = head.find("<svg");
    size_t end = start == std::string::npos ? start : head.find('>', start);
    if (end == std::string::npos) {
        why = "no <svg> element";
        return false;
    }
    std::string tag = head.substr(start, end - start);
    double width = SvgLength(SvgAttribute(tag, "width"));
    double height = SvgLength(SvgAttribute(tag, "height"));
    if (width <= 0 || height <= 0) {
        double box[4] = {0, 0, 0, 0};
        std::string vb = SvgAttribute(tag, "viewBox");
        for (auto& c : vb)
            if (c == ',')
                c = ' ';
        const char* p = vb.c_str();
        int n = 0;
        for (; n < 4; ++n) {
            char* next = nullptr;
            box[n] = std::strtod(p, &next);
            if (next == p)
                break;
            p = next;
        }
        if (n == 4) {
            if (width <= 0)
                width = box[2];
            if (height <= 0)
                height = box[3];
        }
    }
    if (width <= 0 || height <= 0) {
        why = "SVG has neither width/height nor a viewBox";
        return false;
    }
    w = int(std::lround(width));
    h = int(std::lround(height));
    return w > 0 && h > 0;
}

std::shared_ptr<Texture> HeaderTexture(const std::string& full, std::string& why) {
    int w = 0, h = 0;
    if (!Resources::ReadPictureSize(full, w, h, why))
        return nullptr;
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->path = full;
    return t;
}

} // namespace

void Resources::SetContentFolder(std::string folder) {
    S().folder = std::move(folder);
}

std::string Resources::ContentFolder() {
    return S().folder;
}

std::string Resources::FullPath(const std::string& assetPath) {
    return ContentFile::FullPath(S().folder, assetPath);
}

void Resources::SetTextureLoader(TextureLoader loader) {
    S().loader = std::move(loader);
}

bool Resources::ReadPictureSize(const std::string& fullPath, int& width, int& height, std::string& why) {
    std::string ext = Lower(fs::path(fullPath).extension().string());
    if (ext == ".png")
        return ReadPngSize(fullPath, width, height, why);
    if (ext == ".svg")
        return ReadSvgSize(fullPath, width, height, why);
    why = "unsupported picture format '" + ext + "' (use .svg or .png)";
    return false;
}

ContentResult<SpriteRef> Resources::LoadSprite(const std::string& assetPath) {
    ContentResult<SpriteRef> out;
    std::string path = ContentFile::Normalize(assetPath);
    if (path.empty()) {
        out.errors.push_back(
            {assetPath, "", "sprite path '" + assetPath + "' is not a path inside the content folder"});
        return out;
    }
    auto& s = S();
    std::string full = FullPath(path);
    if (auto it = s.sprites.find(full); it != s.sprites.end()) {
        out.value = it->second;
        return out;
    }
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        out.errors.push_back({path, "", "sprite file '" + path + "' does not exist"});
        return out;
    }
    std::shared_ptr<Texture> texture = s.textures[full].lock();
    if (!texture) {
        std::string why = "the picture could not be decoded";
        texture = s.loader ? s.loader(full) : HeaderTexture(full, why);
        if (!texture) {
            out.errors.push_back({path, "", "sprite file '" + path + "': " + why});
            return out;
        }
        s.textures[full] = texture;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->path = path;
    sprite->texture = texture;
    sprite->rect = {0, 0, float(texture->width), float(texture->height)};
    s.sprites[full] = sprite;
    out.value = sprite;
    return out;
}

ContentResult<std::vector<SpriteRef>> Resources::LoadAll(const std::string& resourcePath) {
    ContentResult<std::vector<SpriteRef>> out;
    std::string rel =
        resourcePath.empty() || resourcePath == "." ? "." : ContentFile::Normalize(resourcePath);
    fs::path root = fs::path(S().folder) / rel;
    std::error_code ec;
    if (rel.empty() || !fs::is_directory(root, ec)) {
        out.errors.push_back(
            {resourcePath, "", "folder '" + resourcePath + "' does not exist in the content folder"});
        return out;
    }
    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && IsPicture(it->path()))
            paths.push_back(fs::path(it->path()).lexically_relative(S().folder).generic_string());
    std::sort(paths.begin(), paths.end());
    for (auto& p : paths) {
        auto r = LoadSprite(p);
        if (r.Ok())
            out.value.push_back(r.value);
        else
            AppendUnique(out.errors, r.errors);
    }
    return out;
}

size_t Resources::UnloadUnusedAssets() {
    auto& s = S();
    size_t n = std::erase_if(s.sprites, [](auto& entry) { return entry.second.use_count() == 1; });
    std::erase_if(s.textures, [](auto& entry) { return entry.second.expired(); });
    return n;
}

Resources::Released Resources::ReleaseUnusedAssets() {
    TextureCache::Stats before = TextureCache::Current();
    Released out;
    out.sprites = UnloadUnusedAssets();
    TextureCache::Stats after = TextureCache::Current();
    out.textures = before.textures > after.textures ? before.textures - after.textures : 0;
    out.bytes = before.bytes > after.bytes ? before.bytes - after.bytes : 0;
    return out;
}

size_t Resources::CachedSpriteCount() {
    return S().sprites.size();
}

void Resources::Clear() {
    S().sprites.clear();
    S().textures.clear();
}

} // namespace eng
