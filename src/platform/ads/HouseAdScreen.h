#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ads/HouseAdService.h"
#include "platform/ads/HouseAdSettings.h"
#include "platform/core/Math.h"
#include "platform/core/Sprite.h"

namespace eng {

class Renderer;
class RenderSystem;

// The house ads on the screen, drawn by the game's renderer above the game (canvases
// sorted at ABOVE_ADS_SORTING or above draw over it): a rewarded ad full screen with its
// countdown, whose close button shows once the reward is earned, as a phone's does; an
// interstitial full screen with a close button after a moment; a banner strip along the
// bottom edge. While a full-screen ad is open it takes every tap and the back key (which
// closes it where its close button would, and before that makes the countdown jump, so the
// key is answered and nothing is lost), and the game clock and its sounds stand still; real
// time runs on. A tap on "get it" pauses the ad and goes to AdPlatform::GetIt, never to the
// address itself: the game shows its parental gate over the paused ad, which takes the taps
// and the sounds until the gate closes, and then the ad plays on.
class HouseAdScreen {
  public:
    HouseAdScreen(HouseAdService& service, std::vector<HouseAdCreative> creatives);
    ~HouseAdScreen();
    HouseAdScreen(const HouseAdScreen&) = delete;
    HouseAdScreen& operator=(const HouseAdScreen&) = delete;

    static constexpr int OVERLAY_ORDER = 1000; // above every canvas sorted up to it
    // Canvases sorted at this order or above draw over a full-screen ad (the gate it gives way to).
    static constexpr int ABOVE_ADS_SORTING = OVERLAY_ORDER + 1;
    static constexpr double NUDGE_SECONDS = 0.5; // the countdown's jump

    void Install(RenderSystem& render);
    // Before each frame, ahead of the world's step and the game's input: moves the
    // service's clock on (manual clock), pauses or resumes the game clock, and takes
    // the taps that land on an ad.
    void BeforeFrame();
    void Draw(Renderer& renderer);

    // Where things are for the last view, in screen pixels (origin bottom left).
    struct Layout {
        Rect video, title, icon, getIt, close, countdown;
        Rect banner, bannerIcon, bannerTitle, bannerGetIt;
    };
    Layout LayoutFor(const HouseAdService::View& view, int width, int height) const;
    const HouseAdService::View& LastView() const { return view; }
    bool CloseShown(const HouseAdService::View& v) const;
    // Whether the open ad has given way to the game (its gate is over the ad).
    bool GivingWay() const { return givingWay; }

    // What of the ads would take a tap at `screen` in the next frame ("" for none): the open
    // full-screen ad (unless the game's gate is over it), or the banner.
    std::string CoverAt(Vec2 screen);

    // Automation: false with a reason when there is no open ad of the kind.
    bool Watch(std::string& error);
    bool Close(std::string& error);
    bool TapGetIt(std::string& error);

  private:
    void GetItOnOpenAd();
    void Nudge();
    const HouseAdCreative* Creative(int index) const;
    const Sprite* Picture(const std::string& path);
    void DrawPicture(Renderer& r, const std::string& path, const Rect& at, Rect uv = {0, 0, 1, 1});
    // The text made for `at` shrunk by `grow` (a label that swells for a moment keeps the
    // picture and the font of its usual size) and drawn over `at`.
    void DrawText(Renderer& r, const std::string& text, const Rect& at, Color color, float grow = 1);
    void DrawFullScreen(Renderer& r, const Layout& l);
    void DrawBanner(Renderer& r, const Layout& l);

    HouseAdService& service;
    std::vector<HouseAdCreative> creatives;
    HouseAdService::View view;
    RenderSystem* render = nullptr;
    int overlayId = 0;
    bool clockPaused = false;
    float savedTimeScale = 1;
    bool givingWay = false;
    // Read by the game's "done" after the gate: this screen may be gone by then.
    std::shared_ptr<HouseAdScreen*> self = std::make_shared<HouseAdScreen*>(this);
    double nudgedAt = -1; // real time of the last answer to a tap or key that cannot close yet
    std::map<std::string, SpriteRef> pictures;
    struct TextKey {
        std::string text;
        int width, height;
        // Spelled out: a defaulted <=> over a string is deleted in the browser's C++ library.
        bool operator<(const TextKey& o) const {
            return std::tie(text, width, height) < std::tie(o.text, o.width, o.height);
        }
    };
    // Texts as drawn, kept while they are on the screen: a window resized or a countdown ticking
    // makes new ones, and those of an earlier frame go at the end of the next one drawn.
    struct TextPicture {
        std::shared_ptr<Texture> texture;
        uint64_t drawn = 0;
    };
    std::map<TextKey, TextPicture> texts;
    uint64_t draws = 0;
};

} // namespace eng
