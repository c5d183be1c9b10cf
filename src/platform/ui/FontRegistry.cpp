/*
 * Turns font names into files, keeps a limited number of fonts open by file and size, and caches
 * metrics and alpha bitmaps per glyph. FontRegistry::Get resolves the name, reuses an open font or
 * opens one, closing the least recently used to make room. Closing destroys the Font, so a pointer
 * from Get is good only while that font stays open. All of it shares one static registry without a
 * lock.
 */
#include "platform/ui/FontRegistry.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/Log.h"
#include "platform/scene/Resources.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Makes spellings of a name equal: "DejaVu Sans-Bold" and "dejavu_sans_bold" both give
// "dejavusansbold". The cast is needed because tolower is undefined for negative char values.
std::string Key(const std::string& name) {
    std::string k;
    for (char c : name)
        if (c != ' ' && c != '-' && c != '_')
            k += char(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

struct Registry {
    std::map<std::string, std::string> names = {
        {"comfortaa", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"},
        {"comfortaaregular", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"},
        {"comfortaabold", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"},
        {"comfortaalight", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Light.ttf"},
        {"dejavusans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"dejavusansbold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    };
    struct Open {
        std::unique_ptr<Font> font;
        uint64_t lastUse = 0;
    };
    std::map<std::pair<std::string, int>, Open> open; // by file and size
    // Serves as a clock: each Get that returns a font stamps it with the next number, so the
    // smallest lastUse is the oldest.
    uint64_t uses = 0;
    size_t opened = 0;
    size_t limit = FontRegistry::DEFAULT_LIMIT;
    std::set<std::string> warned;
    bool initialised = false;
};

Registry& R() {
    static Registry registry;
    return registry;
}

// Closes the least recently used fonts until `keep` are open.
void CloseOldest(size_t keep) {
    auto& open = R().open;
    while (open.size() > keep) {
        auto oldest = std::min_element(open.begin(), open.end(),
                                       [](auto& a, auto& b) { return a.second.lastUse < b.second.lastUse; });
        open.erase(oldest);
    }
}

bool EnsureTtf() {
    if (R().initialised)
        return true;
    // After a failure `initialised` stays false, so the next call tries again.
    if (TTF_Init() != 0) {
        Log::Error(std::string("Cannot start the font library: ") + TTF_GetError());
        return false;
    }
    R().initialised = true;
    return true;
}

} // namespace

Font::Font(std::string p, int pixelSize, _TTF_Font* h) : path(std::move(p)), size(pixelSize), handle(h) {
    ascent = TTF_FontAscent(handle);
    lineHeight = TTF_FontLineSkip(handle);
}

Font::~Font() {
    // The registry is a static and may be destroyed after TTF_Quit, when fonts must no longer be
    // closed.
    if (handle && TTF_WasInit())
        TTF_CloseFont(handle);
}

Font::Metrics& Font::MetricsOf(char32_t c) {
    Metrics& m = c < 128 ? ascii[c] : others[c];
    if (!m.known) {
        // Set before the queries, so a glyph the font library cannot measure keeps its default
        // advance and is not asked for again.
        m.known = true;
        m.provided = TTF_GlyphIsProvided32(handle, Uint32(c)) != 0;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(handle, Uint32(c), &minx, &maxx, &miny, &maxy, &advance) == 0)
            m.advance = float(advance);
    }
    return m;
}

bool Font::HasGlyph(char32_t c) {
    return MetricsOf(c).provided;
}

float Font::Advance(char32_t c) {
    return MetricsOf(c).advance;
}

const GlyphBitmap& Font::Bitmap(char32_t c) {
    auto it = bitmaps.find(c);
    if (it != bitmaps.end())
        return it->second;
    // Inserted before rendering: a glyph that fails or has no visible pixels is cached as an empty
    // bitmap and not rendered again.
    GlyphBitmap& g = bitmaps[c];
    SDL_Surface* s = TTF_RenderGlyph32_Blended(handle, Uint32(c), SDL_Color{255, 255, 255, 255});
    if (!s)
        return g;
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? s
                            : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb) {
        SDL_LockSurface(argb);
        // The box starts inside out. If no pixel has alpha, as for a space, x1 stays -1 and the
        // test below leaves the bitmap empty.
        int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
        auto alphaAt = [&](int x, int y) {
            // Rows are stepped by `pitch`, which is in bytes and may be larger than the width
            // times four.
            auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            // In ARGB8888 alpha is the top byte: 0x80FFFFFF gives 128.
            return uint8_t(row[x] >> 24);
        };
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x)
                if (alphaAt(x, y)) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        if (x1 >= x0) {
            // SDL_ttf puts the pen at x = -minx when the glyph reaches left of it, and the
            // baseline at the font's ascent.
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            TTF_GlyphMetrics32(handle, Uint32(c), &minx, &maxx, &miny, &maxy, &advance);
            // With minx = -2 the pen sits at column 2, so ink starting at column 0 gets left = -2.
            // With an ascent of 20 and the first inked row at 5, top is 15, measured upwards from
            // the baseline.
            int penX = std::max(0, -minx);
            g.width = x1 - x0 + 1;
            g.height = y1 - y0 + 1;
            g.left = x0 - penX;
            g.top = ascent - y0;
            g.alpha.resize(size_t(g.width) * size_t(g.height));
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    g.alpha[size_t(y) * size_t(g.width) + size_t(x)] = alphaAt(x0 + x, y0 + y);
        }
        SDL_UnlockSurface(argb);
        // Without a conversion `argb` is `s` itself, which is freed below; freeing it here too
        // would be a double free.
        if (argb != s)
            SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(s);
    return g;
}

std::string FontRegistry::Resolve(const std::string& nameOrPath) {
    auto it = R().names.find(Key(nameOrPath));
    std::error_code ec;
    // A registered name takes precedence over a path. If its file is absent the result is empty,
    // without trying the name as a path.
    if (it != R().names.end())
        return fs::exists(it->second, ec) ? it->second : "";
    if (nameOrPath.empty())
        return "";
    fs::path p(nameOrPath);
    if (p.is_absolute())
        return fs::is_regular_file(p, ec) ? nameOrPath : "";
    std::string inContent = Resources::FullPath(nameOrPath);
    return fs::is_regular_file(inContent, ec) ? inContent : "";
}

void FontRegistry::RegisterName(const std::string& name, const std::string& path) {
    R().names[Key(name)] = path;
}

Font* FontRegistry::Get(const std::string& nameOrPath, int pixelSize) {
    if (!EnsureTtf())
        return nullptr;
    // Zero and negative sizes become 1. Clamping before the key is made lets all sizes beyond a
    // bound share one open font.
    pixelSize = std::clamp(pixelSize, 1, 2048);
    std::string file = Resolve(nameOrPath.empty() ? DEFAULT_FONT : nameOrPath);
    if (file.empty()) {
        // insert reports whether the name is new, so each unknown name is logged once until Clear.
        if (R().warned.insert(nameOrPath).second)
            Log::Warning("Font \"" + nameOrPath + "\" not found; using " + DEFAULT_FONT);
        file = Resolve(DEFAULT_FONT);
        if (file.empty())
            file = Resolve(FALLBACK_FONT);
        if (file.empty())
            return nullptr;
    }
    auto key = std::make_pair(file, pixelSize);
    auto it = R().open.find(key);
    if (it != R().open.end()) {
        it->second.lastUse = ++R().uses;
        return it->second.font.get();
    }
    TTF_Font* handle = TTF_OpenFont(file.c_str(), pixelSize);
    if (!handle) {
        if (R().warned.insert(file).second)
            Log::Error("Cannot open font " + file + ": " + TTF_GetError());
        return nullptr;
    }
    // Done only after the new font has opened, so a failed open costs no cached one. One less than
    // the limit leaves room for it: with a limit of 8, at most 7 stay before the insert.
    CloseOldest(R().limit - 1);
    ++R().opened;
    auto font = std::make_unique<Font>(file, pixelSize, handle);
    Font* raw = font.get();
    R().open[key] = {std::move(font), ++R().uses};
    return raw;
}

size_t FontRegistry::OpenCount() {
    return R().open.size();
}

size_t FontRegistry::OpenedTotal() {
    return R().opened;
}

void FontRegistry::SetLimit(size_t limit) {
    // At least 2, because FontGlyphSource::For holds two fonts at once; with a limit of 1, getting
    // the fallback would close the main font.
    R().limit = std::max<size_t>(2, limit);
    CloseOldest(R().limit);
}

size_t FontRegistry::Limit() {
    return R().limit;
}

// Destroys every open font, so pointers from Get must not be used afterwards. Registered names,
// the limit and the opened total are kept.
void FontRegistry::Clear() {
    R().open.clear();
    R().warned.clear();
}

FontGlyphSource FontGlyphSource::For(const std::string& nameOrPath, int pixelSize) {
    Font* main = FontRegistry::Get(nameOrPath, pixelSize);
    // The main font was stamped just before, so if this call has to close one to make room,
    // another goes first.
    Font* fallback = FontRegistry::Get(FontRegistry::FALLBACK_FONT, pixelSize);
    // Without a main font the fallback takes both places; both are null if neither can be opened.
    return FontGlyphSource(main ? main : fallback, fallback);
}

} // namespace eng
