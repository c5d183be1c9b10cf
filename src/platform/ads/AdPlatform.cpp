/*
 * Forwards ad calls to the one installed service and keeps a timed journal of them. All state is
 * static, so every caller shares the same service, handler and journal. Install has to come before
 * Initialize, which without a service only records the request and never calls onComplete.
 */
#include "platform/ads/AdPlatform.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Time.h"

namespace eng {

using json = nlohmann::json;

void AdPlatform::Install(std::unique_ptr<AdService> s) {
    // The previous service is deleted before the new one is taken; from then on the plain pointer
    // owns it until Shutdown.
    Shutdown();
    service = s.release();
}

void AdPlatform::Shutdown() {
    delete service;
    service = nullptr;
}

void AdPlatform::InitializeMediation() {
    Record({{"what", "initializeMediation"}});
    if (service)
        service->InitializeMediation();
}

void AdPlatform::Initialize(std::function<void(const AdInitStatus&)> onComplete) {
    Record({{"what", "initialize"}});
    if (!service)
        return;
    service->Initialize([onComplete = std::move(onComplete)](const AdInitStatus& status) {
        // The report may arrive on the service's thread, so only copies of the callback and status
        // are posted; the journal is touched on the main thread.
        MainThread::Post([onComplete, status] {
            Record({{"what", "initialized"}, {"ok", status.ok}});
            if (onComplete)
                onComplete(status);
        });
    });
}

void AdPlatform::SetGetItHandler(GetItHandler handler) {
    getIt = std::move(handler);
}

void AdPlatform::GetIt(const std::string& storeUrl, std::function<void()> done) {
    Record({{"what", "getIt"}, {"store", storeUrl}});
    if (getIt) {
        getIt(storeUrl, std::move(done));
        return;
    }
    Log::Info("House ad: nothing handles a tap on \"get it\"; " + storeUrl + " stays closed");
    if (done)
        done();
}

void AdPlatform::Record(json entry) {
    entry["gameTime"] = Time::GameTime();
    entry["realTime"] = Time::RealTime();
    // At 4000 entries the oldest 2000 go, and the new one makes 2001.
    if (journal.size() >= MAX_JOURNAL)
        journal.erase(journal.begin(), journal.begin() + MAX_JOURNAL / 2);
    journal.push_back(std::move(entry));
}

json AdPlatform::DumpJournal() {
    return {{"entries", journal}};
}

json QueryJson(const AdQuery& query) {
    json parts = json::array();
    for (auto& p : query.Parts()) {
        if (p.isTag)
            parts.push_back({{"childDirected", p.childDirected}});
        else
            parts.push_back({{"extra", p.key}, {"value", p.value}});
    }
    return parts;
}

} // namespace eng
