#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdTypes.h"

namespace eng {

// One ad of the installed service, used on the main thread: load, show, hide, destroy,
// and the handlers of its events. The service raises events on its own thread; they are
// handed to the main thread and reach the handlers there, at the start of a frame. An
// object that is destroyed, or no longer held, gets no more events.
class AdObject : public std::enable_shared_from_this<AdObject> {
  public:
    static std::shared_ptr<AdObject> Create(AdFormat format, std::string unitId);
    ~AdObject();
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    AdFormat Format() const { return format; }
    const std::string& UnitId() const { return unitId; }
    int Id() const { return id; }
    bool IsDestroyed() const { return destroyed; }

    void Load(const AdQuery& query);
    bool IsLoaded() const;
    void Show();
    void Hide();
    void Destroy();
    // Banners: pixels of the bottom edge the banner covers now.
    float VisibleHeight() const;

    std::function<void()> onLoaded;
    std::function<void(const std::string& message)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void(const std::string& message)> onFailedToShow;
    std::function<void()> onClosed;
    std::function<void(const AdReward& reward)> onEarnedReward;

  private:
    AdObject(AdFormat format, std::string unitId);
    void Deliver(const AdEvent& event);

    AdFormat format;
    std::string unitId;
    int id = 0;
    bool destroyed = false;
};

} // namespace eng
