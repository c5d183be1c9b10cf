#include "platform/ads/HouseAdScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdPlatform.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/scene/Resources.h"
#include "platform/ui/FontRegistry.h"
#include "platform/ui/Text.h"

namespace eng {
namespace {

const char* CLOSE_ART = "ads/ui/close.svg";
const char* GET_IT_ART = "ads/ui/get_it.svg";
const char* TIMER_ART = "ads/ui/timer.svg";

const Color BACKDROP{0.17f, 0.09f, 0.25f, 1};
const Color FRAME{1, 1, 1, 1};
const Color BANNER_BACK{1, 0.95f, 0.98f, 1};
const Color BANNER_EDGE{0.85f, 0.55f, 0.8f, 1};
const Color TITLE_LIGHT{1, 1, 1, 1};
const Color TITLE_DARK{0.48f, 0.31f, 0.72f, 1};

// With no texture the quad is plain colour. Corners run from the bottom left, with y growing
// upwards.
void Fill(Renderer& r, const Rect& at, Color color) {
    Vec2 c[4] = {
        {at.x, at.y}, {at.x + at.width, at.y}, {at.x + at.width, at.y + at.height}, {at.x, at.y + at.height}};
    r.DrawQuad(nullptr, {0, 0, 1, 1}, c, color);
}

Rect Square(Vec2 centre, float side) {
    return {centre.x - side / 2, centre.y - side / 2, side, side};
}

// The first touch that began this frame wins; the mouse is asked only when there is none.
std::optional<Vec2> PressThisFrame() {
    for (const Touch& t : Input::Touches())
        if (t.phase == TouchPhase::Began)
            return t.position;
    if (Input::GetMouseButtonDown(0)) {
        Vec3 m = Input::mousePosition();
        return Vec2{m.x, m.y};
    }
    return std::nullopt;
}

} // namespace

HouseAdScreen::HouseAdScreen(HouseAdService& s, std::vector<HouseAdCreative> c)
    : service(s), creatives(std::move(c)) {}

HouseAdScreen::~HouseAdScreen() {
    *self = nullptr;
    if (render && overlayId && RenderSystem::Current() == render)
        render->RemoveOverlay(overlayId);
    if (clockPaused)
        Time::SetTimeScale(savedTimeScale);
    if (AudioSystem::IsHeld())
        AudioSystem::SetHeld(false);
}

void HouseAdScreen::Install(RenderSystem& r) {
    render = &r;
    overlayId = r.AddOverlay([this](Renderer& renderer) { Draw(renderer); }, OVERLAY_ORDER);
}

// An index out of range gives null, which callers take as nothing to show or promote.
const HouseAdCreative* HouseAdScreen::Creative(int index) const {
    return index >= 0 && size_t(index) < creatives.size() ? &creatives[size_t(index)] : nullptr;
}

bool HouseAdScreen::CloseShown(const HouseAdService::View& v) const {
    if (!v.open)
        return false;
    // A rewarded ad closes once its reward is earned, so no tap loses it; an interstitial waits a moment.
    if (v.format == AdFormat::Rewarded)
        return v.rewardEarned;
    return v.played >= service.Settings().closeAfterSeconds;
}

HouseAdScreen::Layout HouseAdScreen::LayoutFor(const HouseAdService::View& v, int width, int height) const {
    Layout l;
    const float W = float(width), H = float(height);
    float videoW = std::min(W * 0.72f, H * 0.56f * 16 / 9);
    float videoH = videoW * 9 / 16;
    l.video = {(W - videoW) / 2, H * 0.58f - videoH / 2, videoW, videoH};
    float titleH = std::max(28.f, H * 0.07f);
    l.title = {l.video.x, l.video.y + videoH + titleH * 0.3f, videoW, titleH};
    float buttonH = std::max(48.f, H * 0.13f);
    float below = l.video.y - buttonH * 0.7f;
    l.icon = Square({W / 2 - buttonH * 1.6f, below}, buttonH);
    l.getIt = {W / 2 - buttonH * 0.9f, below - buttonH / 2, buttonH * 2.6f, buttonH};
    float corner = std::max(56.f, H * 0.1f);
    l.close = Square({W - corner * 0.8f, H - corner * 0.8f}, corner);
    l.countdown = Square({corner * 0.8f, H - corner * 0.8f}, corner);
    float bh = v.banner ? v.bannerHeight : HouseAdService::SmartBannerHeight(height);
    // Inside the safe area, as a phone places its banner: nothing of it under a notch.
    Rect safe = Intersect(Screen::safeArea(), Rect{0, 0, W, H});
    if (safe.width <= 0)
        safe = {0, 0, W, H};
    // Upright, the game shows only its picture asking to turn the device; the banner waits.
    if (H > W)
        safe.width = 0;
    const float bx = safe.x, bw = safe.width;
    l.banner = {bx, 0, bw, bh};
    l.bannerIcon = Square({bx + bh * 0.6f, bh / 2}, bh - 8);
    l.bannerGetIt = {bx + bw - bh * 2.8f - 6, 4, bh * 2.8f, bh - 8};
    l.bannerTitle = {bx + bh * 1.2f, 2, std::max(0.f, l.bannerGetIt.x - bx - bh * 1.3f), bh - 4};
    return l;
}

void HouseAdScreen::BeforeFrame() {
    service.SetScreenHeight(Screen::height());
    service.Tick(Time::RealTime());
    view = service.Snapshot();
    // A full-screen ad stands in for the game, as a phone's does: the game's clock and its
    // sounds (the music too) wait for it to close.
    if (!view.open)
        givingWay = false;
    if (view.open && !clockPaused) {
        savedTimeScale = Time::GetTimeScale();
        Time::SetTimeScale(0);
        clockPaused = true;
    } else if (!view.open && clockPaused) {
        Time::SetTimeScale(savedTimeScale);
        clockPaused = false;
    }
    // The gate over a paused ad is the game's own dialog: its taps and its buzz sound.
    AudioSystem::SetHeld(view.open && !givingWay);
    auto press = PressThisFrame();
    Layout l = LayoutFor(view, Screen::width(), Screen::height());
    if (view.open && givingWay) {
        // The game's gate is over the ad and takes the taps and the back key.
    } else if (view.open) {
        // The back key is the ad's, as on a phone: it closes the ad where its close button would,
        // and neither reaches a dialog behind it nor quits the game.
        if (Input::GetKeyDown(KeyCode::Escape)) {
            if (CloseShown(view))
                service.CloseOpenAd();
            else
                Nudge();
        } else if (press) {
            if (CloseShown(view) && l.close.Contains(*press))
                service.CloseOpenAd();
            else if (l.getIt.Contains(*press))
                GetItOnOpenAd();
            else if (!CloseShown(view))
                Nudge();
        }
        Input::Reset(); // the game sees nothing while the ad covers it
    } else if (view.banner && press && l.banner.width > 0 && l.banner.Contains(*press)) {
        if (l.bannerGetIt.Contains(*press))
            if (auto* c = Creative(view.bannerCreative)) {
                service.TapBanner();
                AdPlatform::GetIt(c->store);
            }
        Input::Reset();
    }
}

std::string HouseAdScreen::CoverAt(Vec2 screen) {
    // What the next frame starts with: the service's answers to what was asked since the last
    // one (an ad a script closed takes no tap).
    service.Tick(Time::RealTime());
    const HouseAdService::View now = service.Snapshot();
    if (now.open && !(givingWay && view.open))
        return "the open full-screen ad";
    Layout l = LayoutFor(now, Screen::width(), Screen::height());
    if (!now.open && now.banner && l.banner.width > 0 && l.banner.Contains(screen))
        return l.bannerGetIt.Contains(screen) ? "the ad banner's \"get it\"" : "the ad banner";
    return "";
}

// A failed load is cached as null too, so a missing picture is tried and warned about once, not on
// every frame.
const Sprite* HouseAdScreen::Picture(const std::string& path) {
    auto it = pictures.find(path);
    if (it == pictures.end()) {
        auto loaded = Resources::LoadSprite(path);
        if (!loaded.Ok())
            Log::Warning("House ad: cannot draw " + path);
        it = pictures.emplace(path, loaded.Ok() ? loaded.value : nullptr).first;
    }
    // A sprite without a texture counts as missing, so callers may use the texture unchecked.
    return it->second && it->second->texture ? it->second.get() : nullptr;
}

void HouseAdScreen::DrawPicture(Renderer& r, const std::string& path, const Rect& at, Rect uv) {
    const Sprite* s = Picture(path);
    if (!s)
        return;
    Vec2 c[4] = {
        {at.x, at.y}, {at.x + at.width, at.y}, {at.x + at.width, at.y + at.height}, {at.x, at.y + at.height}};
    r.DrawQuad(s->texture.get(), uv, c, Color::White());
}

void HouseAdScreen::DrawText(Renderer& r, const std::string& text, const Rect& at, Color color, float grow) {
    int w = int(std::lround(at.width / grow)), h = int(std::lround(at.height / grow));
    if (w <= 0 || h <= 0 || text.empty())
        return;
    TextKey key{text, w, h};
    auto it = texts.find(key);
    if (it == texts.end()) {
        FontGlyphSource fonts =
            FontGlyphSource::For(FontRegistry::DEFAULT_FONT, std::max(8, int(float(h) * 0.7f)));
        std::shared_ptr<Texture> texture;
        if (fonts.FontAt(0)) {
            TextSettings settings;
            settings.width = float(w);
            settings.height = float(h);
            settings.alignment = TextAnchor::MiddleCenter;
            settings.wrap = false;
            settings.richText = false;
            settings.color = Color::White();
            texture = r.CreateTexture(
                Text::Rasterize(TextLayout::Build(text, settings, fonts), fonts, w, h, Color::White()));
        }
        it = texts.emplace(key, TextPicture{texture}).first;
    }
    it->second.drawn = draws;
    if (!it->second.texture)
        return;
    Vec2 c[4] = {
        {at.x, at.y}, {at.x + at.width, at.y}, {at.x + at.width, at.y + at.height}, {at.x, at.y + at.height}};
    r.DrawQuad(it->second.texture.get(), {0, 0, 1, 1}, c, color);
}

void HouseAdScreen::DrawFullScreen(Renderer& r, const Layout& l) {
    Fill(r, {0, 0, float(r.Width()), float(r.Height())}, BACKDROP);
    const HouseAdCreative* c = Creative(view.creative);
    Rect edge{l.video.x - 6, l.video.y - 6, l.video.width + 12, l.video.height + 12};
    Fill(r, edge, FRAME);
    if (c) {
        double playing = view.played;
        if (!c->frames.empty()) {
            size_t frame = size_t(playing * c->framesPerSecond) % c->frames.size();
            DrawPicture(r, c->frames[frame], l.video);
        } else if (const Sprite* wide = Picture(c->scroll)) {
            // The window shows a 16:9 part of the wide picture, panning there and back.
            float visible =
                std::min(1.f, (float(wide->texture->height) * 16 / 9) / float(wide->texture->width));
            double phase = std::fmod(playing / c->scrollSeconds, 2.0);
            float t = float(phase <= 1 ? phase : 2 - phase);
            DrawPicture(r, c->scroll, l.video, {(1 - visible) * t, 0, visible, 1});
        }
        DrawText(r, c->title, l.title, TITLE_LIGHT);
        DrawPicture(r, c->picture, l.icon);
    }
    DrawPicture(r, GET_IT_ART, l.getIt);
    if (view.format == AdFormat::Rewarded) {
        // A tap or the back key before the end makes the countdown jump: wait for it.
        double sinceNudge = view.now - nudgedAt;
        float grow = nudgedAt >= 0 && sinceNudge < NUDGE_SECONDS
                         ? 1 + 0.35f * float(std::sin(sinceNudge / NUDGE_SECONDS * 3.14159265))
                         : 1;
        Rect timer = Square(l.countdown.Center(), l.countdown.width * grow);
        DrawPicture(r, TIMER_ART, timer);
        double left = service.Settings().rewardSeconds - view.played;
        std::string label = view.rewardEarned || left <= 0 ? "\u2605" : std::to_string(int(std::ceil(left)));
        Rect inner = Square(timer.Center(), timer.width * 0.62f);
        DrawText(r, label, inner, TITLE_DARK, grow);
    }
    if (CloseShown(view))
        DrawPicture(r, CLOSE_ART, l.close);
}

void HouseAdScreen::DrawBanner(Renderer& r, const Layout& l) {
    Fill(r, l.banner, BANNER_BACK);
    Fill(r, {l.banner.x, l.banner.height - 2, l.banner.width, 2}, BANNER_EDGE);
    if (const HouseAdCreative* c = Creative(view.bannerCreative)) {
        DrawPicture(r, c->picture, l.bannerIcon);
        DrawText(r, c->title, l.bannerTitle, TITLE_DARK);
    }
    DrawPicture(r, GET_IT_ART, l.bannerGetIt);
}

void HouseAdScreen::Draw(Renderer& r) {
    // A phone's ads are views of their own, never in the game's picture: a capture (a photo,
    // a look for the album) leaves them out.
    if (render && render->CaptureWaiting())
        return;
    // The latest state, not the one of the frame's start: an ad that opened meanwhile covers
    // this frame, whose dialog has already given way to it.
    view = service.Snapshot();
    Layout l = LayoutFor(view, r.Width(), r.Height());
    ++draws;
    if (view.banner && !view.open && l.banner.width > 0)
        DrawBanner(r, l);
    if (view.open)
        DrawFullScreen(r, l);
    std::erase_if(texts, [&](const auto& t) { return t.second.drawn != draws; });
}

// Like Close and TapGetIt, this judges by the last snapshot and writes `error` only when it
// returns false.
bool HouseAdScreen::Watch(std::string& error) {
    if (!view.open || view.format != AdFormat::Rewarded) {
        error = "ad watch: no rewarded ad is open";
        return false;
    }
    service.WatchOpenAd();
    return true;
}

bool HouseAdScreen::Close(std::string& error) {
    if (!view.open) {
        error = "ad close: no full-screen ad is open";
        return false;
    }
    service.CloseOpenAd();
    return true;
}

bool HouseAdScreen::TapGetIt(std::string& error) {
    // An open ad whose creative index is out of range is refused as well, as it has no store
    // address to pass on.
    if (!view.open || !Creative(view.creative)) {
        error = "ad tap: no full-screen ad is open";
        return false;
    }
    GetItOnOpenAd();
    return true;
}

// The ad stands still and gives way to the game's gate, which asks the adult over it; once the gate
// closes, passed or not, the ad plays on where it was.
void HouseAdScreen::GetItOnOpenAd() {
    const HouseAdCreative* c = Creative(view.creative);
    if (!c || givingWay)
        return;
    givingWay = true;
    service.PauseOpenAd();
    AdPlatform::GetIt(c->store, [weak = std::weak_ptr<HouseAdScreen*>(self)] {
        auto screen = weak.lock();
        if (!screen || !*screen || !(*screen)->givingWay)
            return;
        (*screen)->givingWay = false;
        (*screen)->service.ResumeOpenAd();
    });
}

void HouseAdScreen::Nudge() {
    nudgedAt = view.now;
    Log::Info("House ad: the video plays to its end before it closes");
}

} // namespace eng
