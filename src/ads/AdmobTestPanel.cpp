/*
 * Shows the state of advertising as one line of text, rewritten at every update, and switches its
 * own node on or off from a hidden spot. Taps on the spot are counted in the prefs store, so the
 * count outlives the scene; once it reaches the limit, further taps switch the node. The status is
 * read from the static state of the initialiser and the rewarded controller, and the panel changes
 * neither.
 */
#include "ads/AdmobTestPanel.h"

#include <charconv>

#include "ads/CarefulAdmobIniter.h"
#include "ads/CarefulRewardAdmobAds.h"
#include "platform/core/SceneNode.h"
#include "platform/prefs/PrefsStore.h"

namespace {

// The shortest text that reads back as the same float, as the panel has always shown it.
std::string FloatText(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

} // namespace

void AdmobTestPanel::Describe(eng::ClassBuilder<AdmobTestPanel>& c) {
    c.base<eng::Behaviour>();
    c.field("textLine", &AdmobTestPanel::textLine);
    c.method("OnClick_HiddenClicker", &AdmobTestPanel::OnClick_HiddenClicker);
}

int AdmobTestPanel::clicks() const {
    return eng::PrefsStore::GetInt(CLICKS_KEY, 0);
}

void AdmobTestPanel::setClicks(int value) {
    eng::PrefsStore::SetInt(CLICKS_KEY, value);
}

// The tap that reaches the limit still only counts: with a limit of 7, the eighth is the first to
// switch.
void AdmobTestPanel::OnClick_HiddenClicker() {
    if (clicks() < clicksForShow)
        setClicks(clicks() + 1);
    else
        Node()->SetActive(!Node()->IsActiveSelf());
}

std::string AdmobTestPanel::StatusLine() const {
    using State = CarefulAdmobIniter::InitState;
    std::string line = "init:";
    line += CarefulAdmobIniter::StateName(CarefulAdmobIniter::state);
    if (CarefulAdmobIniter::state == State::Finish)
        line += "(" + FloatText(CarefulAdmobIniter::initTime) + ")";
    // With no rewarded controller in the scene both flags read false.
    auto ads = CarefulRewardAdmobAds::instance;
    bool hasAd = ads && ads->rewardedAd;
    line += ", ad:" + (hasAd ? sTrue : sFalse);
    line += ", ld:" + (hasAd && ads->rewardedAd->IsLoaded() ? sTrue : sFalse);
    line += ", " + text;
    return line;
}

void AdmobTestPanel::Update() {
    if (auto* t = textLine.Get())
        t->text = StatusLine();
}
