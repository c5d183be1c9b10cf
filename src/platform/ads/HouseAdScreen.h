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

// The house ads on the screen, drawn by the game's renderer above everything: a
// rewarded ad full screen with its countdown and a close button, an interstitial full
// screen with a close button after a moment, a banner strip along the bottom edge. While
// a full-screen ad is open it takes every tap and the back key (which closes it where its
// close button would), and the game clock and its sounds stand still; real time runs on. A tap on
// "get it" closes a full-screen ad and goes to AdPlatform::GetIt, never to the address itself.
class HouseAdScreen {
  public:
    HouseAdScreen(HouseAdService& service, std::vector<HouseAdCreative> creatives);
    ~HouseAdScreen();
    HouseAdScreen(const HouseAdScreen&) = delete;
    HouseAdScreen& operator=(const HouseAdScreen&) = delete;

    static constexpr int OVERLAY_ORDER = 1000; // above every canvas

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

    // Automation: false with a reason when there is no open ad of the kind.
    bool Watch(std::string& error);
    bool Close(std::string& error);
    bool TapGetIt(std::string& error);

  private:
    void GetItOnOpenAd();
    const HouseAdCreative* Creative(int index) const;
    const Sprite* Picture(const std::string& path);
    void DrawPicture(Renderer& r, const std::string& path, const Rect& at, Rect uv = {0, 0, 1, 1});
    void DrawText(Renderer& r, const std::string& text, const Rect& at, Color color);
    void DrawFullScreen(Renderer& r, const Layout& l);
    void DrawBanner(Renderer& r, const Layout& l);

    HouseAdService& service;
    std::vector<HouseAdCreative> creatives;
    HouseAdService::View view;
    RenderSystem* render = nullptr;
    int overlayId = 0;
    bool clockPaused = false;
    float savedTimeScale = 1;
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
