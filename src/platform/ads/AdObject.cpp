/*
 * Forwards ad calls to the installed service under the id the service gave, and brings its events
 * back to the game. An event travels from the service's callback through MainThread::Post to
 * Deliver, which journals it and then calls the matching handler, if one is set. Calls look up the
 * service afresh, so an ad that has no service, or has outlived it, still journals its commands
 * but does nothing else. An id of 0 means that no service took the ad.
 */
#include "platform/ads/AdObject.h"

#include "platform/ads/AdPlatform.h"
#include "platform/core/MainThread.h"

namespace eng {

using json = nlohmann::json;

AdObject::AdObject(AdFormat f, std::string unit) : format(f), unitId(std::move(unit)) {}

std::shared_ptr<AdObject> AdObject::Create(AdFormat format, std::string unitId) {
    std::shared_ptr<AdObject> ad(new AdObject(format, std::move(unitId)));
    if (AdService* s = AdPlatform::Service()) {
        // A weak pointer, so the callback held by the service does not keep the ad alive.
        std::weak_ptr<AdObject> weak = ad;
        // Runs on the service's thread: only the hand-over happens there.
        ad->id = s->Create(format, ad->unitId, [weak](const AdEvent& event) {
            // The event is copied, since the reference may not outlast the callback. Locking
            // inside the posted task also keeps the destructor off the service's thread.
            MainThread::Post([weak, event] {
                if (auto live = weak.lock())
                    live->Deliver(event);
            });
        });
    }
    AdPlatform::Record(
        {{"what", "create"}, {"format", AdFormatName(format)}, {"unit", ad->unitId}, {"ad", ad->id}});
    return ad;
}

// Letting go of the last reference only releases the id; unlike Destroy, it leaves no journal
// entry.
AdObject::~AdObject() {
    if (AdService* s = AdPlatform::Service(); s && id)
        s->Release(id);
}

void AdObject::Load(const AdQuery& query) {
    // Journaled before the check, so a request that never reaches a service still shows.
    AdPlatform::Record({{"what", "request"},
                        {"format", AdFormatName(format)},
                        {"unit", unitId},
                        {"ad", id},
                        {"request", QueryJson(query)}});
    if (AdService* s = AdPlatform::Service(); s && id && !destroyed)
        s->Load(id, query);
}

bool AdObject::IsLoaded() const {
    AdService* s = AdPlatform::Service();
    return s && id && !destroyed && s->IsLoaded(id);
}

void AdObject::Show() {
    AdPlatform::Record({{"what", "show"}, {"format", AdFormatName(format)}, {"ad", id}});
    if (AdService* s = AdPlatform::Service(); s && id && !destroyed)
        s->Show(id);
}

void AdObject::Hide() {
    AdPlatform::Record({{"what", "hide"}, {"format", AdFormatName(format)}, {"ad", id}});
    if (AdService* s = AdPlatform::Service(); s && id && !destroyed)
        s->Hide(id);
}

void AdObject::Destroy() {
    // A second call returns here, so the journal holds one destroy entry per ad.
    if (destroyed)
        return;
    AdPlatform::Record({{"what", "destroy"}, {"format", AdFormatName(format)}, {"ad", id}});
    // From here on Deliver drops events, including those already posted but not yet run.
    destroyed = true;
    if (AdService* s = AdPlatform::Service(); s && id)
        s->Destroy(id);
}

float AdObject::VisibleHeight() const {
    AdService* s = AdPlatform::Service();
    return s && id && !destroyed ? s->VisibleHeight(id) : 0.f;
}

void AdObject::Deliver(const AdEvent& event) {
    if (destroyed)
        return;
    json entry = {
        {"what", "event"}, {"event", AdEventName(event.kind)}, {"format", AdFormatName(format)}, {"ad", id}};
    if (!event.message.empty())
        entry["message"] = event.message;
    // Recorded before the handler runs, so that whatever the handler does, such as calling Show,
    // comes after its event in the journal.
    AdPlatform::Record(std::move(entry));
    switch (event.kind) {
    case AdEventKind::Loaded:
        if (onLoaded)
            onLoaded();
        break;
    case AdEventKind::FailedToLoad:
        if (onFailedToLoad)
            onFailedToLoad(event.message);
        break;
    case AdEventKind::Opening:
        if (onOpening)
            onOpening();
        break;
    case AdEventKind::FailedToShow:
        if (onFailedToShow)
            onFailedToShow(event.message);
        break;
    case AdEventKind::Closed:
        if (onClosed)
            onClosed();
        break;
    case AdEventKind::EarnedReward:
        // The event carries no reward details, so the handler gets AdReward's defaults: type
        // "coins", amount 1.
        if (onEarnedReward)
            onEarnedReward(AdReward{});
        break;
    }
}

} // namespace eng
