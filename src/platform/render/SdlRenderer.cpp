#include "platform/render/SdlRenderer.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/core/Log.h"
#include "platform/render/SdlTexture.h"
#include "platform/render/TextureCache.h"

namespace eng {
namespace {

// Without a GPU device node, SDL's accelerated renderer is Mesa's software GL: slower to
// start, heavier and busier than SDL's own software renderer. A renderer named in
// SDL_RENDER_DRIVER is still honoured.
bool NoGraphicsDevice() {
#ifdef __linux__
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (chosen && *chosen)
        return false;
    std::error_code ec;
    return !std::filesystem::exists("/dev/dri", ec) && !std::filesystem::exists("/dev/nvidiactl", ec);
#else
    return false;
#endif
}

// Opaque pixels are written, not blended, by SDL's software renderer: several times faster
// there. A GPU blends for free, and on a software GL each blend mode is one more pipeline
// compiled at start: there everything blends alike.
SDL_BlendMode OpaqueBlend(bool software) {
    return software ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

Uint8 Channel(float v) {
    return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

// The size of the whole picture, in screen pixels, as the first triangle of a call
// shows it: a call draws one picture at one size (a sprite, a glyph run). The map from
// texture coordinates to the screen is affine on a triangle; its two columns are how
// far the picture's width and height reach on screen.
bool ShownSize(const SdlTexture& t, const std::vector<Vertex>& v, const std::vector<int>& idx, int& w,
               int& h) {
    const Vertex& a = v[size_t(idx[0])];
    const Vertex& b = v[size_t(idx[1])];
    const Vertex& c = v[size_t(idx[2])];
    Vec2 p1 = b.position - a.position, p2 = c.position - a.position;
    Vec2 t1 = b.uv - a.uv, t2 = c.uv - a.uv;
    float det = t1.x * t2.y - t1.y * t2.x;
    if (std::abs(det) < 1e-9f) {
        w = t.width, h = t.height;
        return false;
    }
    // [p1 p2] * inverse([t1 t2])
    Vec2 du{(p1.x * t2.y - p2.x * t1.y) / det, (p1.y * t2.y - p2.y * t1.y) / det};
    Vec2 dv{(p2.x * t1.x - p1.x * t2.x) / det, (p2.y * t1.x - p1.y * t2.x) / det};
    float fw = std::hypot(du.x, du.y), fh = std::hypot(dv.x, dv.y);
    if (!std::isfinite(fw) || !std::isfinite(fh) || fw < 0.5f || fh < 0.5f) {
        w = std::max(1, int(std::lround(fw))), h = std::max(1, int(std::lround(fh)));
        return std::isfinite(fw) && std::isfinite(fh);
    }
    w = int(std::lround(fw)), h = int(std::lround(fh));
    return true;
}

// One picture drawn as an upright rectangle, as DrawQuad makes them: corners (x0, y0) and
// (x1, y1) of our screen, the picture's (u0, v0) at the first and (u1, v1) at the second.
struct Upright {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

// Whether the two triangles of `idx` are different and meet along a diagonal, the four corners
// numbered 0..3 by `corner` (bit 0 the second u, bit 1 the second v).
bool MeetAlongADiagonal(const int corner[4], const std::vector<int>& idx) {
    int first = 0, second = 0;
    for (int k = 0; k < 3; ++k)
        first |= 1 << corner[idx[size_t(k)]], second |= 1 << corner[idx[size_t(k) + 3]];
    auto three = [](int m) { return m == 7 || m == 11 || m == 13 || m == 14; };
    int both = first & second;
    return three(first) && three(second) && first != second && (both == (1 | 8) || both == (2 | 4));
}

bool AsUpright(const std::vector<Vertex>& v, const std::vector<int>& idx, Upright& q) {
    if (v.size() != 4 || idx.size() != 6 ||
        std::any_of(idx.begin(), idx.end(), [](int i) { return i < 0 || i > 3; }))
        return false;
    auto near = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (auto& p : v) {
        x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
    }
    if (x1 - x0 < 1e-3f || y1 - y0 < 1e-3f)
        return false;
    int corner[4] = {};
    bool seen[4] = {};
    float u[2] = {}, vv[2] = {};
    bool haveU[2] = {}, haveV[2] = {};
    for (int i = 0; i < 4; ++i) {
        const Vertex& p = v[size_t(i)];
        bool lowX = near(p.position.x, x0), lowY = near(p.position.y, y0);
        if ((!lowX && !near(p.position.x, x1)) || (!lowY && !near(p.position.y, y1)))
            return false;
        int c = (lowX ? 0 : 1) | (lowY ? 0 : 2);
        if (seen[c] || std::memcmp(&p.color, &v[0].color, sizeof p.color) != 0)
            return false;
        seen[c] = true;
        corner[i] = c;
        // The picture must run along the screen's axes: u with x only, v with y only.
        int sx = c & 1, sy = c >> 1;
        if (haveU[sx] && !near(u[sx], p.uv.x))
            return false;
        if (haveV[sy] && !near(vv[sy], p.uv.y))
            return false;
        u[sx] = p.uv.x, vv[sy] = p.uv.y, haveU[sx] = haveV[sy] = true;
    }
    if (!MeetAlongADiagonal(corner, idx))
        return false;
    // One texel stretched over the rectangle cannot be cut by what a size keeps.
    if (near(u[0], u[1]) || near(vv[0], vv[1]))
        return false;
    q = {x0, y0, x1, y1, u[0], vv[0], u[1], vv[1]};
    return true;
}

// The part of the whole picture, shown at `w` x `h` pixels, that lies on a screen of
// `sw` x `sh`; false when none does.
bool VisiblePart(const Upright& q, int w, int h, int sw, int sh, SdlTexture::Box& part) {
    float cx0 = std::max(q.x0, 0.f), cx1 = std::min(q.x1, float(sw));
    float cy0 = std::max(q.y0, 0.f), cy1 = std::min(q.y1, float(sh));
    if (cx1 <= cx0 || cy1 <= cy0)
        return false;
    auto uAt = [&](float x) { return q.u0 + (x - q.x0) / (q.x1 - q.x0) * (q.u1 - q.u0); };
    auto vAt = [&](float y) { return q.v0 + (y - q.y0) / (q.y1 - q.y0) * (q.v1 - q.v0); };
    float ua = std::min(uAt(cx0), uAt(cx1)), ub = std::max(uAt(cx0), uAt(cx1));
    float va = std::min(vAt(cy0), vAt(cy1)), vb = std::max(vAt(cy0), vAt(cy1));
    int x0 = std::clamp(int(std::floor(ua * float(w))), 0, w),
        x1 = std::clamp(int(std::ceil(ub * float(w))), 0, w);
    int y0 = std::clamp(int(std::floor(va * float(h))), 0, h),
        y1 = std::clamp(int(std::ceil(vb * float(h))), 0, h);
    part = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// One picture drawn as a rectangle of it that may be turned (a parallelogram on screen):
// its corner (u0, v0) lies at `a`, and the picture runs along `e1` to u1 and along `e2` to v1.
struct PictureQuad {
    Vec2 a, e1, e2;
    float u0, v0, u1, v1;
    Vec2 At(float u, float v) const {
        float s = (u - u0) / (u1 - u0), t = (v - v0) / (v1 - v0);
        return {a.x + s * e1.x + t * e2.x, a.y + s * e1.y + t * e2.y};
    }
};

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

bool AsQuad(const std::vector<Vertex>& v, const std::vector<int>& idx, PictureQuad& q) {
    if (v.size() != 4 || idx.size() != 6 ||
        std::any_of(idx.begin(), idx.end(), [](int i) { return i < 0 || i > 3; }))
        return false;
    auto near = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    // Two values of u and two of v, one corner at each pair.
    float u[2] = {v[0].uv.x, v[0].uv.x}, vv[2] = {v[0].uv.y, v[0].uv.y};
    bool haveU = false, haveV = false;
    for (auto& p : v) {
        if (!near(p.uv.x, u[0])) {
            if (haveU && !near(p.uv.x, u[1]))
                return false;
            u[1] = p.uv.x, haveU = true;
        }
        if (!near(p.uv.y, vv[0])) {
            if (haveV && !near(p.uv.y, vv[1]))
                return false;
            vv[1] = p.uv.y, haveV = true;
        }
    }
    if (!haveU || !haveV)
        return false;
    int corner[4] = {};
    bool seen[4] = {};
    Vec2 at[4];
    for (int i = 0; i < 4; ++i) {
        const Vertex& p = v[size_t(i)];
        int c = (near(p.uv.x, u[0]) ? 0 : 1) | (near(p.uv.y, vv[0]) ? 0 : 2);
        if (seen[c] || std::memcmp(&p.color, &v[0].color, sizeof p.color) != 0)
            return false;
        seen[c] = true;
        corner[i] = c;
        at[c] = p.position;
    }
    // A parallelogram: its diagonals share their middle.
    auto close = [](float a, float b) { return std::abs(a - b) <= 1e-2f * std::max(1.f, std::abs(a)); };
    if (!close(at[0].x + at[3].x, at[1].x + at[2].x) || !close(at[0].y + at[3].y, at[1].y + at[2].y))
        return false;
    Vec2 e1{at[1].x - at[0].x, at[1].y - at[0].y}, e2{at[2].x - at[0].x, at[2].y - at[0].y};
    if (std::abs(Cross(e1, e2)) < 1e-3f)
        return false;
    if (!MeetAlongADiagonal(corner, idx))
        return false;
    q = {at[0], e1, e2, u[0], vv[0], u[1], vv[1]};
    return true;
}

// The part of the whole picture, shown at `w` x `h` pixels, that may lie on a screen of
// `sw` x `sh` when drawn turned: the box in the picture around what of the screen it covers.
// False when none of it does.
bool VisibleQuadPart(const PictureQuad& q, int w, int h, int sw, int sh, SdlTexture::Box& part) {
    const Vec2 corners[4] = {q.a,
                             {q.a.x + q.e1.x, q.a.y + q.e1.y},
                             {q.a.x + q.e2.x, q.a.y + q.e2.y},
                             {q.a.x + q.e1.x + q.e2.x, q.a.y + q.e1.y + q.e2.y}};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    x0 = std::max(x0, 0.f), x1 = std::min(x1, float(sw));
    y0 = std::max(y0, 0.f), y1 = std::min(y1, float(sh));
    if (x1 <= x0 || y1 <= y0)
        return false;
    // The corners of what of the screen it may cover, in the picture.
    const float cross = Cross(q.e1, q.e2);
    float ua = 1e30f, ub = -1e30f, va = 1e30f, vb = -1e30f;
    for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x0, y1}, Vec2{x1, y1}}) {
        Vec2 d{p.x - q.a.x, p.y - q.a.y};
        float u = q.u0 + Cross(d, q.e2) / cross * (q.u1 - q.u0);
        float v = q.v0 + Cross(q.e1, d) / cross * (q.v1 - q.v0);
        ua = std::min(ua, u), ub = std::max(ub, u), va = std::min(va, v), vb = std::max(vb, v);
    }
    ua = std::max(ua, std::min(q.u0, q.u1)), ub = std::min(ub, std::max(q.u0, q.u1));
    va = std::max(va, std::min(q.v0, q.v1)), vb = std::min(vb, std::max(q.v0, q.v1));
    int px0 = std::clamp(int(std::floor(ua * float(w))), 0, w),
        px1 = std::clamp(int(std::ceil(ub * float(w))), 0, w);
    int py0 = std::clamp(int(std::floor(va * float(h))), 0, h),
        py1 = std::clamp(int(std::ceil(vb * float(h))), 0, h);
    if (px1 <= px0 || py1 <= py0)
        return false;
    part = {px0, py0, px1 - px0, py1 - py0};
    return true;
}

// What a draw of the whole picture at `w` x `h` needs on a screen of `sw` x `sh`: a
// rectangle of the picture, upright or turned, needs only what is on screen, and is cut
// to what a size keeps (`upright` tells which, in `q` or `quad`); a shape needs it whole.
// False when it is a rectangle wholly off the screen.
bool NeedOf(const std::vector<Vertex>& v, const std::vector<int>& idx, int w, int h, int sw, int sh,
            Upright& q, PictureQuad& quad, bool& upright, SdlTexture::Need& need) {
    need = {};
    upright = AsUpright(v, idx, q);
    if (upright) {
        need.rectangle = true;
        return VisiblePart(q, w, h, sw, sh, need.visible);
    }
    if (!AsQuad(v, idx, quad))
        return true;
    need.rectangle = true;
    return VisibleQuadPart(quad, w, h, sw, sh, need.visible);
}

// The part of the texture span u0..u1 x v0..v1 that lies in the pixels a size keeps, in
// order; false when none of it does.
bool KeptSpan(float u0, float u1, float v0, float v1, const SdlTexture::Size& s, float& ua, float& ub,
              float& va, float& vb) {
    float ku0 = float(s.kept.x) / float(s.w), ku1 = float(s.kept.x + s.kept.w) / float(s.w);
    float kv0 = float(s.kept.y) / float(s.h), kv1 = float(s.kept.y + s.kept.h) / float(s.h);
    ua = std::max(std::min(u0, u1), ku0), ub = std::min(std::max(u0, u1), ku1);
    va = std::max(std::min(v0, v1), kv0), vb = std::min(std::max(v0, v1), kv1);
    return !(ub <= ua || vb <= va);
}

// The rectangle cut to the pixels a size keeps, addressing them in its texture; false
// when nothing of it is kept (all clear there).
bool ClipToKept(const Upright& q, const SdlTexture::Size& s, const Color& color, std::vector<Vertex>& out) {
    float ua, ub, va, vb;
    if (!KeptSpan(q.u0, q.u1, q.v0, q.v1, s, ua, ub, va, vb))
        return false;
    auto xAt = [&](float u) { return q.x0 + (u - q.u0) / (q.u1 - q.u0) * (q.x1 - q.x0); };
    auto yAt = [&](float v) { return q.y0 + (v - q.v0) / (q.v1 - q.v0) * (q.y1 - q.y0); };
    // In the kept pixels' own texture.
    auto tu = [&](float u) { return (u * float(s.w) - float(s.kept.x)) / float(s.kept.w); };
    auto tv = [&](float v) { return (v * float(s.h) - float(s.kept.y)) / float(s.kept.h); };
    float xa = xAt(ua), xb = xAt(ub), ya = yAt(va), yb = yAt(vb);
    out = {{{xa, ya}, color, {tu(ua), tv(va)}},
           {{xb, ya}, color, {tu(ub), tv(va)}},
           {{xb, yb}, color, {tu(ub), tv(vb)}},
           {{xa, yb}, color, {tu(ua), tv(vb)}}};
    return true;
}

// The same for a turned rectangle.
bool ClipQuadToKept(const PictureQuad& q, const SdlTexture::Size& s, const Color& color,
                    std::vector<Vertex>& out) {
    float ua, ub, va, vb;
    if (!KeptSpan(q.u0, q.u1, q.v0, q.v1, s, ua, ub, va, vb))
        return false;
    // Drawn as triangles, whose texture coordinates SDL refuses a rounding past 0..1.
    auto tu = [&](float u) {
        return std::clamp((u * float(s.w) - float(s.kept.x)) / float(s.kept.w), 0.f, 1.f);
    };
    auto tv = [&](float v) {
        return std::clamp((v * float(s.h) - float(s.kept.y)) / float(s.kept.h), 0.f, 1.f);
    };
    out = {{q.At(ua, va), color, {tu(ua), tv(va)}},
           {q.At(ub, va), color, {tu(ub), tv(va)}},
           {q.At(ub, vb), color, {tu(ub), tv(vb)}},
           {q.At(ua, vb), color, {tu(ua), tv(vb)}}};
    return true;
}

const std::vector<int> QUAD = {0, 1, 2, 0, 2, 3};

// A scaled copy of `src` onto `dst` cut to a frame of `w` x `h`; false when none of it is in
// the frame.
bool CutToFrame(SDL_Rect& src, SDL_Rect& dst, int w, int h) {
    const SDL_Rect frame{0, 0, w, h};
    SDL_Rect seen{};
    if (!SDL_IntersectRect(&dst, &frame, &seen))
        return false;
    if (seen.x == dst.x && seen.y == dst.y && seen.w == dst.w && seen.h == dst.h)
        return true;
    auto cut = [](int s0, int sw, int d0, int dw, int v0, int vw, int& out0, int& outW) {
        const double scale = double(sw) / double(dw);
        int a = int(std::floor(s0 + (v0 - d0) * scale + 1e-6));
        int b = int(std::ceil(s0 + (v0 + vw - d0) * scale - 1e-6));
        a = std::clamp(a, s0, s0 + sw - 1), b = std::clamp(b, a + 1, s0 + sw);
        out0 = a, outW = b - a;
    };
    cut(src.x, src.w, dst.x, dst.w, seen.x, seen.w, src.x, src.w);
    cut(src.y, src.h, dst.y, dst.h, seen.y, seen.h, src.y, src.h);
    dst = seen;
    return true;
}

} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::Create(int width, int height, SDL_Window* window,
                                                 std::string* error) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->window = window;
    if (window) {
        r->width = std::max(width, 1);
        r->height = std::max(height, 1);
        if (!r->MakeWindowRenderer(error))
            return nullptr;
        return r;
    }
    if (!r->MakeTarget(width, height, error))
        return nullptr;
    return r;
}

bool SdlRenderer::MakeWindowRenderer(std::string* error) {
    const bool noDevice = NoGraphicsDevice();
    // Every draw is a copy or a fill tinted by its vertices' colour, which GL's fixed pipeline
    // does as well: SDL's shader programs would be compiled at start for nothing (a tenth of
    // a second on a software GL). SDL batches draws unless a renderer is named; we never call
    // GL ourselves, so a named one batches too. Either can still be set from outside.
    SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "0");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Renderer* r =
        noDevice ? nullptr
                 : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) {
        static bool logged = false;
        if (!logged)
            Log::Info(noDevice ? std::string("Renderer: no graphics device; drawing in software")
                               : std::string("Renderer: no accelerated driver (") + SDL_GetError() +
                                     "); drawing in software");
        logged = true;
        // SDL would otherwise open a test GL context to choose how to show the window's
        // pixels: slow to start and heavy, for nothing where there is no GPU.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        if (error)
            *error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    accelerated = !software;
    // SDL's GL renderer leaves its context current once made.
    desktopGl = !software && info.name && std::strcmp(info.name, "opengl") == 0;
    windowParts = desktopGl ? GlWindowParts::ForCurrentContext() : GlWindowParts{};
    backKeptW = backKeptH = 0;
    swapNext = false; // a new window's size is known to the GL
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    renderer = r;
    rendererKey = SdlTexture::AddRendererKey();
    return true;
}

void SdlRenderer::OnDeviceReset() {
    // SDL keeps the renderer but its textures are gone: a new key makes every picture
    // upload again, and the old entries are dropped without freeing what SDL freed.
    SdlTexture::RetireRendererKey(rendererKey);
    DropTints(true);
    // The frame of our own went with the device's textures (SDL frees them): made again.
    frameTarget = nullptr;
    white = nullptr;
    backKeptW = backKeptH = 0;
    swapNext = true;
    wantsAnotherFrame = wholeFrameNeeded = true;
    if (window && RESET_LOSES_RENDERER) {
        // A restored WebGL context has lost SDL's own shaders and buffers too: a new renderer.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        std::string why;
        if (!MakeWindowRenderer(&why))
            Log::Error("Renderer: cannot draw again after losing the graphics context: " + why);
        return;
    }
    rendererKey = SdlTexture::AddRendererKey();
}

SdlRenderer::~SdlRenderer() {
    DropTarget();
}

bool SdlRenderer::MakeTarget(int w, int h, std::string* error) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SdlTexture::PixelFormat());
    if (!s) {
        if (error)
            *error = std::string("cannot make a frame of ") + std::to_string(w) + "x" + std::to_string(h) +
                     ": " + SDL_GetError();
        return false;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        if (error)
            *error = std::string("cannot start the software renderer: ") + SDL_GetError();
        SDL_FreeSurface(s);
        return false;
    }
    DropTarget();
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    frame = s;
    renderer = r;
    rendererKey = SdlTexture::AddRendererKey();
    width = w;
    height = h;
    return true;
}

void SdlRenderer::DropTarget() {
    if (renderer) {
        DropTints(true);
        if (frameTarget)
            SDL_DestroyTexture(frameTarget);
        frameTarget = nullptr;
        if (white)
            SDL_DestroyTexture(white);
        white = nullptr;
        // SDL frees the textures with their renderer.
        SdlTexture::RetireRendererKey(rendererKey);
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (frame) {
        SDL_FreeSurface(frame);
        frame = nullptr;
    }
}

void SdlRenderer::Resize(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w == width && h == height)
        return;
    if (window) {
        // SDL follows the window's size itself; what its back buffer held is gone.
        width = w;
        height = h;
        backKeptW = backKeptH = 0;
        swapNext = true;
        return;
    }
    std::string why;
    if (!MakeTarget(w, h, &why))
        Log::Error("Renderer: " + why + "; keeping " + std::to_string(width) + "x" + std::to_string(height));
}

bool SdlRenderer::KeepsLastFrame() const {
    if (!window)
        return true;
    if (!software) {
        if (StraightToWindow())
            return backKeptW == width && backKeptH == height;
        // A GPU's buffers are swapped, not kept: the frame is drawn into one of ours.
        return frameTarget && frameTargetW == width && frameTargetH == height;
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    return ow == width && oh == height;
}

bool SdlRenderer::StraightToWindow() const {
    if (!window || !windowParts.Available())
        return false;
    // The window's own pixels: the renderer's output size is the frame of our own's while it is
    // the target.
    int ow = 0, oh = 0;
    SDL_GL_GetDrawableSize(window, &ow, &oh);
    return ow == width && oh == height;
}

bool SdlRenderer::UseFrameTarget() {
    straight = false;
    if (!window || software)
        return false;
    if (StraightToWindow()) {
        straight = true;
        if (swapNext) {
            // The GL learns the window's new size only at a swap: a part copied before would be
            // placed by the old one (outside the window's buffer, which ends the program). The
            // window shows what it had once more, and the frame is then drawn into a buffer of
            // the new size, which the swap left holding nothing of ours.
            SDL_RenderPresent(renderer);
            swapNext = false;
            backKeptW = backKeptH = 0;
        }
        if (frameTarget) {
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_DestroyTexture(frameTarget);
            frameTarget = nullptr;
        }
        return false;
    }
    if (frameTarget && (frameTargetW != width || frameTargetH != height)) {
        SDL_DestroyTexture(frameTarget);
        frameTarget = nullptr;
    }
    if (!frameTarget && !frameTargetFailed) {
        frameTarget =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        TextureMade(frameTarget);
        frameTargetFailed = !frameTarget;
        if (frameTarget) {
            frameTargetW = width, frameTargetH = height;
            SDL_SetTextureBlendMode(frameTarget, SDL_BLENDMODE_NONE);
        } else {
            Log::Info(std::string("Renderer: no frame of our own on the GPU (") + SDL_GetError() +
                      "); every frame is drawn whole");
        }
    }
    if (!frameTarget)
        return false;
    SDL_SetRenderTarget(renderer, frameTarget);
    SDL_RenderSetViewport(renderer, nullptr);
    return true;
}

void SdlRenderer::BeginRegion(Color clear, const Rect& region) {
    if (window && !software)
        UseFrameTarget();
    if (!inRegions) {
        stats = {};
        shownBox[0] = shownBox[1] = shownBox[2] = shownBox[3] = 0;
        ++frameNumber;
        drawnTick = ++tick;
        wantsAnotherFrame = false;
        inRegions = true;
    }
    int left = int(std::floor(region.x)), right = int(std::ceil(region.x + region.width));
    int bottom = int(std::floor(region.y)), top = int(std::ceil(region.y + region.height));
    left = std::max(left, 0), bottom = std::max(bottom, 0);
    right = std::min(right, width), top = std::min(top, height);
    regionBox[0] = left, regionBox[1] = height - top;
    regionBox[2] = std::max(right - left, 0), regionBox[3] = std::max(top - bottom, 0);
    regionSet = true;
    clipSet = false;
    if (regionBox[2] > 0 && regionBox[3] > 0) {
        const int l = regionBox[0], t = regionBox[1], rt = l + regionBox[2], b = t + regionBox[3];
        const bool first = shownBox[2] <= shownBox[0];
        shownBox[0] = first ? l : std::min(shownBox[0], l),
        shownBox[1] = first ? t : std::min(shownBox[1], t);
        shownBox[2] = first ? rt : std::max(shownBox[2], rt),
        shownBox[3] = first ? b : std::max(shownBox[3], b);
    }
    SDL_Rect r{regionBox[0], regionBox[1], regionBox[2], regionBox[3]};
    if (r.w == 0 || r.h == 0)
        r = {-1, -1, 1, 1};
    SDL_RenderSetClipRect(renderer, &r);
    clearColor[0] = Channel(clear.r), clearColor[1] = Channel(clear.g), clearColor[2] = Channel(clear.b);
    pendingClear = true;
}

void SdlRenderer::BeginFrame(Color clear) {
    inRegions = regionSet = false;
    wholeFrameNeeded = false;
    stats = {};
    ++frameNumber;
    drawnTick = ++tick;
    wantsAnotherFrame = false;
    SDL_RenderSetClipRect(renderer, nullptr);
    clipSet = false;
    pendingClear = false;
    shownBox[0] = shownBox[1] = 0, shownBox[2] = width, shownBox[3] = height;
    if (UseFrameTarget()) {
        // Drawn into a frame of our own, shown at EndFrame (letterboxed there when need be).
        clearColor[0] = Channel(clear.r), clearColor[1] = Channel(clear.g), clearColor[2] = Channel(clear.b);
        pendingClear = true;
        return;
    }
    if (window && PlaceInWindow()) {
        // The window has another shape than the frame: the frame sits centred on black.
        Fill({0, 0, width, height}, {Channel(clear.r), Channel(clear.g), Channel(clear.b), 255});
        return;
    }
    // Cleared on the first draw, unless that draw covers the frame with opaque pixels.
    clearColor[0] = Channel(clear.r), clearColor[1] = Channel(clear.g), clearColor[2] = Channel(clear.b);
    pendingClear = true;
}

bool SdlRenderer::PlaceInWindow() {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_RenderSetViewport(renderer, nullptr);
    if (ow == width && oh == height)
        return false;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // Drawing, clipping and reading back are relative to the viewport from here on.
    SDL_Rect at{(ow - width) / 2, (oh - height) / 2, width, height};
    SDL_RenderSetViewport(renderer, &at);
    return true;
}

void SdlRenderer::DrawTriangles(const Texture* texture, const std::vector<Vertex>& given,
                                const std::vector<int>& givenIndices) {
    lastDrawApproximate = false;
    if (given.empty() || givenIndices.empty())
        return;
    const std::vector<Vertex>* shown = &given;
    const std::vector<int>* shownIndices = &givenIndices;
    int n = int(given.size());
    if (givenIndices.size() % 3 != 0 ||
        std::any_of(givenIndices.begin(), givenIndices.end(), [n](int i) { return i < 0 || i >= n; })) {
        Log::Error("Renderer: triangle indices must come in threes and refer to the " + std::to_string(n) +
                   " vertices given");
        return;
    }
    // Nothing shows of a draw whose every corner is fully transparent: blending it costs
    // as much as a visible one (hit areas are such images).
    if (std::all_of(given.begin(), given.end(), [](const Vertex& v) { return Channel(v.color.a) == 0; })) {
        stats.invisibleDraws++;
        return;
    }
    SDL_Texture* sdlTexture = nullptr;
    turnedCut = false;
    int texW = 1, texH = 1;
    bool opaqueTexture = false;
    Upright upright{};
    bool isUpright = false;
    if (texture) {
        auto* own = dynamic_cast<const SdlTexture*>(texture);
        if (!own) {
            if (!warnedForeignTexture)
                Log::Warning("Renderer: texture '" + texture->path +
                             "' has no pixels (no picture loader was installed); not drawn");
            warnedForeignTexture = true;
            return;
        }
        auto* t = const_cast<SdlTexture*>(own);
        int wantW = 0, wantH = 0;
        ShownSize(*t, given, givenIndices, wantW, wantH);
        Upright q{};
        PictureQuad quad{};
        bool uprightDraw = false;
        SdlTexture::Need need;
        if (!NeedOf(given, givenIndices, wantW, wantH, width, height, q, quad, uprightDraw, need))
            return; // off the screen
        bool approximate = false;
        SdlTexture::Size* size = t->ForDraw(wantW, wantH, tick, approximate, need);
        if (!size)
            return; // logged once by the texture
        // Made for this draw (its pixels not yet released to the renderer): the cache grew.
        cacheGrew |= size->surface && !size->source;
        if (need.rectangle && !(size->kept == SdlTexture::Box{0, 0, size->w, size->h})) {
            if (uprightDraw ? !ClipToKept(q, *size, given[0].color, clipped)
                            : !ClipQuadToKept(quad, *size, given[0].color, clipped))
                return; // all clear there
            shown = &clipped;
            shownIndices = &QUAD;
            turnedCut = !uprightDraw;
        }
        if (approximate) {
            wantsAnotherFrame = lastDrawApproximate = true;
            stats.scaledCopies++;
        }
        const size_t uploads = size->uploads.size();
        const bool uploaded =
            std::any_of(size->uploads.begin(), size->uploads.end(),
                        [&](const SdlTexture::Size::Upload& u) { return u.key == rendererKey; });
        sdlTexture = t->TextureFor(*size, renderer, rendererKey, software);
        if (!uploaded)
            TextureMade(sdlTexture);
        if (!sdlTexture) {
            Log::Error(std::string("Renderer: cannot make a texture: ") + SDL_GetError());
            return;
        }
        cacheGrew |= size->uploads.size() != uploads;
        if (size->opaque && !software)
            SDL_SetTextureBlendMode(sdlTexture, OpaqueBlend(software));
        texW = size->kept.w;
        texH = size->kept.h;
        opaqueTexture = size->opaque;
        isUpright = uprightDraw;
        upright = q;
        if (shown == &clipped && uprightDraw)
            AsUpright(clipped, QUAD, upright);
        tintKey = {t->Serial(), size->w, size->h, size->kept.x, size->kept.y};
        // Once the renderer holds its copy, main memory need not: a GPU keeps it, and the
        // software renderer's texture is itself a copy in memory, so keeping both doubled
        // every size. Made again should another renderer (or a lost device) need them.
        t->ReleasePixels(*size);
    }
    const std::vector<Vertex>& vertices = *shown;
    const std::vector<int>& indices = *shownIndices;
    n = int(vertices.size());
    scratch.resize(vertices.size());
    float h = float(height);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        // Our screen grows upwards from the bottom; SDL's grows downwards from the top.
        scratch[i].position = {v.position.x, h - v.position.y};
        scratch[i].color = {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)};
        scratch[i].tex_coord = {v.uv.x, v.uv.y};
    }
    if (pendingClear) {
        // An opaque picture over the whole frame (or the part being drawn) hides the clear: skip it.
        long coverLeft = 0, coverBottom = 0, coverRight = width, coverTop = height;
        if (regionSet) {
            coverLeft = regionBox[0], coverRight = regionBox[0] + regionBox[2];
            coverTop = height - regionBox[1], coverBottom = coverTop - regionBox[3];
        }
        bool covers = sdlTexture && opaqueTexture && isUpright && !clipSet &&
                      std::all_of(vertices.begin(), vertices.end(),
                                  [](const Vertex& v) { return Channel(v.color.a) == 255; }) &&
                      std::lround(std::min(upright.x0, upright.x1)) <= coverLeft &&
                      std::lround(std::min(upright.y0, upright.y1)) <= coverBottom &&
                      std::lround(std::max(upright.x0, upright.x1)) >= coverRight &&
                      std::lround(std::max(upright.y0, upright.y1)) >= coverTop;
        if (covers) {
            pendingClear = false;
            stats.clearsSkipped++;
        } else {
            FlushClear();
        }
    }
    // Pairs that make a rectangle, upright or turned, are copied with SDL's blits; the
    // rest go in runs, one call for each run of triangles between rectangles, in order.
    // SDL's own rectangle shortcut, taken when two triangles of one call make a rectangle,
    // ignores quarter turns and would read the coordinates against the padded texture
    // (see SdlTexture::TextureFor): a run never holds a pair that makes one, as those
    // were copied as rectangles.
    size_t triangles = indices.size() / 3;
    bool untextured = !sdlTexture;
    bool opaqueColors =
        std::all_of(scratch.begin(), scratch.end(), [](const SDL_Vertex& v) { return v.color.a == 255; });
    for (size_t i = 0; i < triangles;) {
        if (i + 1 < triangles && CopyRectangle(sdlTexture, texW, texH, &indices[i * 3])) {
            i += 2;
            continue;
        }
        // A pair that makes a rectangle but could not be copied as one goes alone.
        size_t end = i + 1;
        if (!(i + 1 < triangles && PairIsRectangle(&indices[i * 3])))
            while (end < triangles && !(end + 1 < triangles && PairIsRectangle(&indices[end * 3])))
                ++end;
        const SDL_Vertex* run = scratch.data();
        SDL_Texture* runTexture = sdlTexture;
        if (!sdlTexture && (runTexture = White())) {
            // Shapes on a GPU are drawn from the white picture, as fills are.
            runScratch = scratch;
            for (auto& v : runScratch)
                v.tex_coord = {0.5f, 0.5f};
            run = runScratch.data();
        } else if (sdlTexture && !software) {
            // A texture a column and a row larger than its picture (see SdlTexture::TextureFor)
            // is addressed within the picture's part of it.
            int tw = texW, th = texH;
            SDL_QueryTexture(sdlTexture, nullptr, nullptr, &tw, &th);
            if (tw != texW || th != texH) {
                runScratch = scratch;
                for (auto& v : runScratch)
                    v.tex_coord = {v.tex_coord.x * float(texW) / float(tw),
                                   v.tex_coord.y * float(texH) / float(th)};
                run = runScratch.data();
            }
        }
        if (runTexture) {
            // A rectangle copy before may have left its tint on the texture.
            SDL_SetTextureColorMod(runTexture, 255, 255, 255);
            SDL_SetTextureAlphaMod(runTexture, 255);
        } else {
            // An opaque shape is written, not blended.
            SDL_SetRenderDrawBlendMode(renderer, untextured && opaqueColors ? OpaqueBlend(software)
                                                                            : SDL_BLENDMODE_BLEND);
        }
        stats.triangleDraws++;
        if (SDL_RenderGeometry(renderer, runTexture, run, n, &indices[i * 3], int(end - i) * 3) != 0) {
            Log::Error(std::string("Renderer: ") + SDL_GetError());
            return;
        }
        i = end;
    }
    stats.drawCalls++;
    stats.triangles += int(triangles);
}

bool SdlRenderer::PairIsRectangle(const int* six) const {
    // The corners of two triangles: four distinct ones, two shared, make a rectangle when
    // opposite corners sum alike (a parallelogram) with a right angle.
    const SDL_FPoint* c[4] = {};
    int count = 0;
    for (int k = 0; k < 6; ++k) {
        const SDL_FPoint& p = scratch[size_t(six[k])].position;
        bool seen = false;
        for (int i = 0; i < count; ++i)
            seen |= std::abs(c[i]->x - p.x) < 1e-3f && std::abs(c[i]->y - p.y) < 1e-3f;
        if (!seen) {
            if (count == 4)
                return false;
            c[count++] = &p;
        }
    }
    if (count != 4)
        return false;
    // Any pairing of the four into diagonals that share a midpoint, with a right angle at a corner.
    for (int j = 1; j < 4; ++j) {
        int k = j == 1 ? 2 : 1, l = 6 - j - k;
        if (std::abs(c[0]->x + c[j]->x - c[k]->x - c[l]->x) < 1e-3f &&
            std::abs(c[0]->y + c[j]->y - c[k]->y - c[l]->y) < 1e-3f) {
            float ax = c[k]->x - c[0]->x, ay = c[k]->y - c[0]->y, bx = c[l]->x - c[0]->x,
                  by = c[l]->y - c[0]->y;
            return std::abs(ax * bx + ay * by) <= 1e-3f * std::hypot(ax, ay) * std::hypot(bx, by);
        }
    }
    return false;
}

void SdlRenderer::FlushClear() {
    if (!pendingClear)
        return;
    pendingClear = false;
    SDL_SetRenderDrawColor(renderer, clearColor[0], clearColor[1], clearColor[2], 255);
    if (regionSet) {
        // SDL's clear ignores the clip: the part is filled instead.
        SDL_Rect r{regionBox[0], regionBox[1], regionBox[2], regionBox[3]};
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer, &clip);
        SDL_RenderSetClipRect(renderer, &r);
        Fill(r, {clearColor[0], clearColor[1], clearColor[2], 255});
        SDL_RenderSetClipRect(renderer, &clip);
        return;
    }
    SDL_RenderClear(renderer);
}

namespace {

bool Near(float a, float b) {
    return std::abs(a - b) < 1e-3f;
}

bool SamePlace(const SDL_Vertex& a, const SDL_Vertex& b) {
    return Near(a.position.x, b.position.x) && Near(a.position.y, b.position.y);
}

// Two triangles as one rectangle of a picture: its corners named by their place in the picture,
// A (u0,v0), B (u1,v0), C (u1,v1), D (u0,v1), with its screen edges e1 (A to B) and e2 (A to D).
struct PictureRectangle {
    const SDL_Vertex* named[4] = {};
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    SDL_FPoint e1{}, e2{};
    float l1 = 0, l2 = 0;
};

// The four distinct corners, each shared corner alike in both triangles, all of one colour.
bool FourCorners(const SDL_Vertex* scratch, const int* six, const SDL_Vertex* corners[4]) {
    int count = 0, shared = 0;
    for (int k = 0; k < 6; ++k) {
        const SDL_Vertex& v = scratch[size_t(six[k])];
        int found = -1;
        for (int i = 0; i < count; ++i)
            if (SamePlace(*corners[i], v))
                found = i;
        if (found < 0) {
            if (count == 4)
                return false;
            corners[count++] = &v;
            continue;
        }
        if (k < 3)
            return false; // a corner repeated within the first triangle: flat
        const SDL_Vertex& o = *corners[found];
        if (!Near(o.tex_coord.x, v.tex_coord.x) || !Near(o.tex_coord.y, v.tex_coord.y) ||
            std::memcmp(&o.color, &v.color, sizeof v.color) != 0)
            return false;
        ++shared;
    }
    if (count != 4 || shared != 2)
        return false;
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&corners[0]->color, &corners[i]->color, sizeof corners[0]->color) != 0)
            return false;
    return true;
}

// Which of the named corners one triangle has, as bits A=1, B=2, C=4, D=8.
int CornersOf(const SDL_Vertex* scratch, const int* three, const SDL_Vertex* const named[4]) {
    int in = 0;
    for (int k = 0; k < 3; ++k) {
        const SDL_Vertex& v = scratch[size_t(three[k])];
        for (int i = 0; i < 4; ++i)
            in |= SamePlace(v, *named[i]) ? 1 << i : 0;
    }
    return in;
}

bool AsPictureRectangle(const SDL_Vertex* scratch, const int* six, PictureRectangle& r) {
    const SDL_Vertex* corners[4] = {};
    if (!FourCorners(scratch, six, corners))
        return false;
    r.u0 = r.u1 = corners[0]->tex_coord.x;
    r.v0 = r.v1 = corners[0]->tex_coord.y;
    for (auto* k : corners) {
        r.u0 = std::min(r.u0, k->tex_coord.x), r.u1 = std::max(r.u1, k->tex_coord.x);
        r.v0 = std::min(r.v0, k->tex_coord.y), r.v1 = std::max(r.v1, k->tex_coord.y);
    }
    if (Near(r.u0, r.u1) || Near(r.v0, r.v1))
        return false;
    for (auto* k : corners) {
        bool uLow = Near(k->tex_coord.x, r.u0), uHigh = Near(k->tex_coord.x, r.u1);
        bool vLow = Near(k->tex_coord.y, r.v0), vHigh = Near(k->tex_coord.y, r.v1);
        if ((!uLow && !uHigh) || (!vLow && !vHigh))
            return false;
        int slot = vLow ? (uLow ? 0 : 1) : (uLow ? 3 : 2);
        if (r.named[slot])
            return false;
        r.named[slot] = k;
    }
    // The two triangles must meet along a diagonal, and the corners make a rectangle.
    const int both = CornersOf(scratch, six, r.named) & CornersOf(scratch, six + 3, r.named);
    if (both != (1 | 4) && both != (2 | 8))
        return false;
    SDL_FPoint a = r.named[0]->position, b = r.named[1]->position, cc = r.named[2]->position,
               d = r.named[3]->position;
    r.e1 = {b.x - a.x, b.y - a.y}, r.e2 = {d.x - a.x, d.y - a.y};
    r.l1 = std::hypot(r.e1.x, r.e1.y), r.l2 = std::hypot(r.e2.x, r.e2.y);
    return r.l1 >= 1e-3f && r.l2 >= 1e-3f && Near(a.x + cc.x, b.x + d.x) && Near(a.y + cc.y, b.y + d.y) &&
           std::abs(r.e1.x * r.e2.x + r.e1.y * r.e2.y) <= 1e-3f * r.l1 * r.l2;
}

} // namespace

bool SdlRenderer::CopyRectangle(SDL_Texture* texture, int texW, int texH, const int* six) {
    PictureRectangle r;
    if (!AsPictureRectangle(scratch.data(), six, r))
        return false;
    SDL_Color col = r.named[0]->color;
    int sx0 = int(std::lround(r.u0 * texW)), sx1 = int(std::lround(r.u1 * texW));
    int sy0 = int(std::lround(r.v0 * texH)), sy1 = int(std::lround(r.v1 * texH));
    if (texture && (sx1 <= sx0 || sy1 <= sy0))
        return false;
    SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    if (texture) {
        SDL_SetTextureColorMod(texture, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(texture, col.a);
    }
    const SDL_FPoint a = r.named[0]->position, cc = r.named[2]->position;
    if (std::abs(r.e1.y) < 1e-3f && std::abs(r.e2.x) < 1e-3f) {
        const SDL_FPoint b = r.named[1]->position, d = r.named[3]->position;
        // Upright: whole pixels, each edge rounded on its own, so tiles that share an
        // edge meet without a gap and a picture at its own size stays unscaled (SDL's
        // scaled copy with blending is several times slower than a plain one).
        float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
        float y0 = std::min(a.y, d.y), y1 = std::max(a.y, d.y);
        int left = int(std::lround(x0)), top = int(std::lround(y0));
        SDL_Rect dst{left, top, int(std::lround(x1)) - left, int(std::lround(y1)) - top};
        int flip = (r.e1.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (r.e2.y < 0 ? SDL_FLIP_VERTICAL : 0);
        CopyUpright(texture, texW, texH, src, dst, col, flip);
        return true;
    }
    if (!texture)
        return false; // a turned solid rectangle is cheap enough as triangles
    // A turned picture cut to what its size keeps goes as triangles, which map every part of
    // it as the whole would: SDL's turned copy places each part by its own rounding, and the
    // layers of a turning doll, each cut to its own box, would shift against each other.
    if (turnedCut && !(std::abs(r.e1.x) < 1e-3f && std::abs(r.e2.y) < 1e-3f))
        return false;
    // Turned: SDL turns the picture as a whole, about twice as fast as its triangles.
    // Its angle is clockwise on a screen growing downwards, which is where the picture's
    // top edge (A to B) points; a mirrored picture turns the other way round.
    double angle = std::atan2(double(r.e1.y), double(r.e1.x)) * 180 / 3.14159265358979323846;
    bool mirrored = r.e1.x * r.e2.y - r.e1.y * r.e2.x < 0;
    SDL_FRect dst{(a.x + cc.x) / 2 - r.l1 / 2, (a.y + cc.y) / 2 - r.l2 / 2, r.l1, r.l2};
    SDL_RenderCopyExF(renderer, texture, &src, &dst, angle, nullptr,
                      mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return true;
}

void SdlRenderer::CopyUpright(SDL_Texture* texture, int texW, int texH, SDL_Rect src, SDL_Rect dst,
                              const SDL_Color& col, int flip) {
    if (dst.w <= 0 || dst.h <= 0)
        return; // thinner than a pixel: nothing to fill
    if (texture && (src.w != dst.w || src.h != dst.h) && std::abs(src.w - dst.w) <= 1 &&
        std::abs(src.h - dst.h) <= 1) {
        // A pixel off by rounding: copy a pixel more or less rather than scale the whole.
        dst.w = std::min(dst.w, texW), dst.h = std::min(dst.h, texH);
        src.w = dst.w, src.h = dst.h;
        src.x = std::min(src.x, texW - src.w), src.y = std::min(src.y, texH - src.h);
    }
    if (!texture) {
        Fill(dst, col);
        return;
    }
    if (src.w != dst.w || src.h != dst.h) {
        stats.stretchedCopies++;
        // SDL's software renderer scales a copy that reaches past the frame into a picture of
        // the whole copy's size first: for a zoomed background's stand-in, tens of megabytes
        // for one frame. A stand-in is cut to the frame instead, its part of the picture
        // rounded to whole pixels (the next frames draw the picture at its own size).
        if (software && lastDrawApproximate && flip == SDL_FLIP_NONE && !CutToFrame(src, dst, width, height))
            return;
    }
    if (software && (col.r != 255 || col.g != 255 || col.b != 255 || col.a != 255)) {
        // SDL's software copy with a tint or a fade takes its slow generic blitter: the
        // picture is tinted once into a copy kept for that colour, then copied plainly.
        if (SDL_Texture* tinted = Tinted(texture, col)) {
            texture = tinted;
            stats.tintedFromCache++;
        }
    }
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopy(renderer, texture, &src, &dst);
    else
        SDL_RenderCopyEx(renderer, texture, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
}

void SdlRenderer::TextureMade(SDL_Texture* texture) {
    // Binding it switches texturing on again, with no draw (an untextured one would be one
    // more pipeline compiled at start on a software GL). Every draw on a GPU is textured, so
    // SDL's memory of texturing, once set, is always "on".
    if (desktopGl && texture)
        SDL_GL_BindTexture(texture, nullptr, nullptr);
}

SDL_Texture* SdlRenderer::White() {
    if (software || whiteFailed)
        return nullptr;
    if (!white) {
        // Sides of three: not a power of two, like nearly every picture, so that it samples
        // alike and shares their pipeline.
        constexpr int SIDE = 3;
        const std::vector<uint32_t> pixels(SIDE * SIDE, 0xffffffffu);
        white = SDL_CreateTexture(renderer, SdlTexture::PixelFormat(), SDL_TEXTUREACCESS_STATIC, SIDE, SIDE);
        TextureMade(white);
        if (!white || SDL_UpdateTexture(white, nullptr, pixels.data(), SIDE * 4) != 0) {
            if (white)
                SDL_DestroyTexture(white);
            white = nullptr;
            whiteFailed = true;
            return nullptr;
        }
        SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(white, SDL_ScaleModeNearest);
    }
    return white;
}

void SdlRenderer::Fill(const SDL_Rect& rect, const SDL_Color& col) {
    if (SDL_Texture* w = White()) {
        // On a GPU a fill is a copy of the white picture tinted: one pipeline for every draw.
        SDL_SetTextureColorMod(w, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(w, col.a);
        const SDL_Rect centre{1, 1, 1, 1};
        SDL_RenderCopy(renderer, w, &centre, &rect);
        return;
    }
    // An opaque fill is a plain fill; only a see-through one blends.
    SDL_SetRenderDrawBlendMode(renderer, col.a == 255 ? OpaqueBlend(software) : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, col.r, col.g, col.b, col.a);
    SDL_RenderFillRect(renderer, &rect);
}

void SdlRenderer::SetClip(const Rect& rect) {
    clipSet = rect.width > 0 && rect.height > 0;
    SDL_Rect part{regionBox[0], regionBox[1], regionBox[2], regionBox[3]};
    if (!clipSet) {
        SDL_RenderSetClipRect(renderer, regionSet ? &part : nullptr);
        return;
    }
    int left = int(std::lround(rect.x)), right = int(std::lround(rect.x + rect.width));
    int bottom = int(std::lround(rect.y)), top = int(std::lround(rect.y + rect.height));
    SDL_Rect r{left, height - top, std::max(right - left, 0), std::max(top - bottom, 0)};
    if (regionSet) {
        SDL_Rect both{};
        r = SDL_IntersectRect(&r, &part, &both) ? both : SDL_Rect{};
    }
    if (r.w == 0 || r.h == 0) {
        // Rounded away to nothing: draw nothing rather than everything.
        r = {-1, -1, 1, 1};
    }
    SDL_RenderSetClipRect(renderer, &r);
}

void SdlRenderer::EndFrame() {
    FlushClear();
    const bool whole = !inRegions;
    inRegions = regionSet = false;
    if (window && straight) {
        SDL_RenderFlush(renderer);
        const int w = shownBox[2] - shownBox[0], h = shownBox[3] - shownBox[1];
        windowParts.Show(shownBox[0], height - shownBox[3], w, h);
        if (whole)
            backKeptW = width, backKeptH = height;
        TrimCache();
        return;
    }
    if (window && frameTarget && SDL_GetRenderTarget(renderer) == frameTarget) {
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderSetClipRect(renderer, nullptr);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        SDL_RenderSetViewport(renderer, nullptr);
        if (ow != width || oh != height) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
        }
        SDL_Rect at{(ow - width) / 2, (oh - height) / 2, width, height};
        SDL_RenderCopy(renderer, frameTarget, nullptr, &at);
    }
    if (window)
        SDL_RenderPresent(renderer);
    else
        SDL_RenderFlush(renderer);
    TrimCache();
}

void SdlRenderer::FrameSkipped() {
    // Looked at about once a second: a still frame should cost next to nothing.
    if (++tick % 64 == 0)
        TrimCache();
#ifdef __GLIBC__
    // A screen gone still gives the heap's freed pages back once: what a busy stretch freed
    // in small pieces stays with the C library otherwise, and adds up over a long game.
    if (tick - drawnTick == HEAP_TRIM_WHEN_STILL)
        malloc_trim(0);
#endif
}

SDL_Texture* SdlRenderer::Tinted(SDL_Texture* texture, SDL_Color col) {
    TintKey key = tintKey;
    key.color = uint32_t(col.r) | uint32_t(col.g) << 8 | uint32_t(col.b) << 16 | uint32_t(col.a) << 24;
    for (auto& t : tints)
        if (t.key == key) {
            t.lastUsed = tick;
            return t.texture;
        }
    int w = 0, h = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0)
        return nullptr;
    // A fade asks a new colour every frame. A picture keeps copies in a few colours (a pulse
    // comes back to them), but past TINT_PER_PICTURE bytes the oldest copy an earlier frame
    // drew is tinted again instead of a new one kept beside it (a sparkle fading out over a
    // zoomed stage made a copy of two megabytes a frame).
    Tint* reuse = nullptr;
    size_t same = 0;
    for (auto& t : tints) {
        TintKey k = t.key;
        k.color = key.color;
        if (!(k == key) || t.w != w || t.h != h)
            continue;
        same += TintSize(t);
        if (t.lastUsed != tick && (!reuse || t.lastUsed < reuse->lastUsed))
            reuse = &t;
    }
    if (same + size_t(w) * size_t(h) * 4 <= TINT_PER_PICTURE)
        reuse = nullptr;
    SDL_Texture* made =
        reuse ? reuse->texture
              : SDL_CreateTexture(renderer, SdlTexture::PixelFormat(), SDL_TEXTUREACCESS_TARGET, w, h);
    if (!made)
        return nullptr;
    // The tint written into the copy's pixels: SDL's blend of the copy then gives what the
    // tinted draw would, within a step of rounding.
    SDL_Rect clip{};
    bool clipped = SDL_RenderIsClipEnabled(renderer);
    if (clipped)
        SDL_RenderGetClipRect(renderer, &clip);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &mode);
    SDL_SetRenderTarget(renderer, made);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(texture, col.a);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    // SDL put back the frame's viewport; the clip too, set again to be sure.
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    SDL_SetTextureBlendMode(made, col.a == 255 && mode == SDL_BLENDMODE_NONE ? SDL_BLENDMODE_NONE
                                                                             : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made, SDL_ScaleModeNearest);
    if (reuse) {
        reuse->key = key;
        reuse->lastUsed = tick;
    } else {
        tints.push_back({key, made, tick, w, h});
        tintBytes += TintSize(tints.back());
        allTintBytes += TintSize(tints.back());
        KeepTintsWithinBudget();
    }
    return made;
}

size_t SdlRenderer::TintSize(const Tint& t) {
    return size_t(t.w) * size_t(t.h) * 4;
}

void SdlRenderer::KeepTintsWithinBudget() {
    // Past the budget the least recently drawn copies go; what this frame drew stays.
    while (tintBytes > TINT_BUDGET) {
        auto oldest = tints.end();
        for (auto it = tints.begin(); it != tints.end(); ++it)
            if (it->lastUsed != tick && (oldest == tints.end() || it->lastUsed < oldest->lastUsed))
                oldest = it;
        if (oldest == tints.end())
            return;
        tintBytes -= TintSize(*oldest);
        allTintBytes -= TintSize(*oldest);
        SDL_DestroyTexture(oldest->texture);
        tints.erase(oldest);
    }
}

void SdlRenderer::DropTints(bool all) {
    std::erase_if(tints, [&](const Tint& t) {
        bool drop = all || tick - t.lastUsed > TINT_KEEP_FRAMES;
        if (drop) {
            SDL_DestroyTexture(t.texture);
            tintBytes -= TintSize(t);
            allTintBytes -= TintSize(t);
        }
        return drop;
    });
}

void SdlRenderer::TrimCache() {
    DropTints(false);
    // The walk over every picture's sizes costs about a tenth of a frame, and finds nothing
    // to free unless something was made, uploaded or added since the last one, that one
    // left the cache over its budget, or a size it kept has gone idle by now.
    const uint64_t added = TextureCache::AddedCount();
    if (!cacheGrew && added == picturesAdded && cacheKept.bytes <= textureBudget && tick < cacheKept.idleAt)
        return;
    cacheGrew = false;
    picturesAdded = added;
    // What the last frame drew stays; sizes not drawn lately, or the oldest past the budget, go.
    // Pictures cut to what they paint are often small enough for the heap, whose freed
    // pages the C library keeps unless asked: a megabyte freed is worth the walk.
    size_t freed = TextureCache::Trim(textureBudget, drawnTick, tick, &cacheKept);
#ifdef __GLIBC__
    if (freed >= TRIM_HEAP_AFTER)
        malloc_trim(0);
#endif
    (void)freed;
}

void SdlRenderer::Announce(const Texture* texture, const std::vector<Vertex>& vertices,
                           const std::vector<int>& indices) {
    auto* own = dynamic_cast<const SdlTexture*>(texture);
    if (!own || indices.size() < 3 || vertices.empty() ||
        std::any_of(indices.begin(), indices.begin() + 3,
                    [&](int i) { return i < 0 || size_t(i) >= vertices.size(); }))
        return;
    auto* t = const_cast<SdlTexture*>(own);
    int w = 0, h = 0;
    ShownSize(*t, vertices, indices, w, h);
    Upright q{};
    PictureQuad quad{};
    bool upright = false;
    SdlTexture::Need need;
    if (!NeedOf(vertices, indices, w, h, width, height, q, quad, upright, need))
        return;
    if (!t->WouldMake(w, h, need))
        return;
    for (auto& m : toMake)
        if (m.texture == t && std::abs(m.w - w) <= 1 && std::abs(m.h - h) <= 1)
            return;
    toMake.push_back({t, w, h, need});
}

void SdlRenderer::MakeAnnounced() {
    std::vector<ToMake> jobs = std::move(toMake);
    toMake.clear();
    if (jobs.empty())
        return;
    std::vector<SdlTexture::Made> made(jobs.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            std::string why;
            made[i] = jobs[i].texture->MakeFor(jobs[i].w, jobs[i].h, jobs[i].need, why);
        }
    };
    // Several at once only where it pays: a screen's first frame, a group first shown.
    size_t helpers = std::min<size_t>(jobs.size() - 1, MAKERS - 1);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (auto& t : threads)
        t.join();
    // Failures are left for the draw, which makes it again and says why.
    for (size_t i = 0; i < jobs.size(); ++i)
        if (made[i].surface) {
            jobs[i].texture->AddMade(made[i], tick + 1);
            cacheGrew = true;
        }
}

Image SdlRenderer::ReadPixels() {
    FlushClear();
    SDL_RenderFlush(renderer);
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(size_t(width) * size_t(height) * 4);
    if (frame) {
        SDL_ConvertPixels(width, height, frame->format->format, frame->pixels, frame->pitch,
                          SDL_PIXELFORMAT_RGBA32, img.rgba.data(), width * 4);
        return img;
    }
    if (frameTarget) {
        // The frame is ours, whatever the window shows around it.
        SDL_Texture* was = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, frameTarget);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), width * 4) != 0)
            Log::Error(std::string("Renderer: cannot read the frame: ") + SDL_GetError());
        SDL_SetRenderTarget(renderer, was);
        return img;
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_Rect area{0, 0, std::min(width, ow), std::min(height, oh)};
    if (area.w > 0 && area.h > 0 &&
        SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), width * 4) != 0)
        Log::Error(std::string("Renderer: cannot read the frame: ") + SDL_GetError());
    return img;
}

std::shared_ptr<Texture> SdlRenderer::CreateTexture(const Image& image) {
    return SdlTexture::FromImage(image);
}

} // namespace eng
