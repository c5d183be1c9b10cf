#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads/AdService.h"

namespace eng {

// The game's door to the ad service: which one is installed, its initialisation, and a
// journal of every request, show, hide, destroy and event with the game and real time
// (`dump ads`). Main thread only; without a service nothing initialises or loads.
class AdPlatform {
  public:
    static void Install(std::unique_ptr<AdService> service);
    // Ends the installed service (its thread stops); ad objects still held go quiet.
    static void Shutdown();
    static AdService* Service() { return service; }

    static void InitializeMediation();
    // `onComplete` runs on the main thread, at the start of the frame after the service's report.
    static void Initialize(std::function<void(const AdInitStatus&)> onComplete);

    // A tap on a house ad's "get it" part, with the store address it promotes. It must
    // never open the address by itself: the game routes it through the parental gate,
    // shown over the paused ad, and calls `done` (on the main thread) once that gate has
    // closed, whatever the answer; the ad then plays on. Without a handler `done` runs at once.
    using GetItHandler = std::function<void(const std::string& storeUrl, std::function<void()> done)>;
    static void SetGetItHandler(GetItHandler handler);
    static void GetIt(const std::string& storeUrl, std::function<void()> done = {});

    // The journal. Record adds "gameTime" and "realTime" to the entry. A long game keeps its
    // latest entries: past MAX_JOURNAL the older half goes.
    static constexpr size_t MAX_JOURNAL = 4000;
    static void Record(nlohmann::json entry);
    static const std::vector<nlohmann::json>& Journal() { return journal; }
    static void ClearJournal() { journal.clear(); }
    static nlohmann::json DumpJournal();

  private:
    // A plain pointer, so that ad objects let go safely even during the process's exit.
    static inline AdService* service = nullptr;
    static inline std::vector<nlohmann::json> journal;
    static inline GetItHandler getIt;
};

nlohmann::json QueryJson(const AdQuery& query);

} // namespace eng
