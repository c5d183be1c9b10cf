#pragma once
#include <functional>
#include <string>

#include "platform/ads/AdTypes.h"

namespace eng {

// What stands behind the game's ads: on a phone the vendor's SDK, on a desktop the house
// ads. Calls come from the main thread; the callbacks it is handed may be called on the
// service's own thread, as a phone SDK does, so AdObject and AdPlatform hand them to the
// main thread before any game code sees them. Nothing in the game names the service.
class AdService {
  public:
    using Raise = std::function<void(const AdEvent&)>;

    virtual ~AdService() = default;

    virtual void InitializeMediation() = 0;
    // `done` is called once, on any thread, when the service is ready.
    virtual void Initialize(std::function<void(const AdInitStatus&)> done) = 0;

    // A new ad object for an ad unit; returns its id. `raise` carries its events.
    virtual int Create(AdFormat format, const std::string& unitId, Raise raise) = 0;
    virtual void Load(int ad, const AdQuery& query) = 0;
    virtual bool IsLoaded(int ad) const = 0;
    virtual void Show(int ad) = 0;
    virtual void Hide(int ad) = 0; // banners
    virtual void Destroy(int ad) = 0;
    // The object is gone: forget it and raise nothing more for it.
    virtual void Release(int ad) = 0;
    // Banners: how many pixels of the bottom edge it covers now (0 hidden or unfilled).
    virtual float VisibleHeight(int ad) const = 0;
};

} // namespace eng
