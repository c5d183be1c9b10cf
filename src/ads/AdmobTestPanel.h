#pragma once
#include <string>

#include "ads/AdSettings.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

// A hidden diagnostics panel: while shown it rewrites, every frame, one line with the
// service's initialisation, whether the rewarded controller holds an ad and whether it is
// loaded, and the rewarded controller's markers of its latest request. Taps on a hidden
// spot are counted in the settings store; once the count has reached clicksForShow, each
// further tap switches the panel.
class AdmobTestPanel : public eng::Behaviour {
    ENG_CLASS(AdmobTestPanel)
  public:
    static void Describe(eng::ClassBuilder<AdmobTestPanel>& c);

    static constexpr const char* CLICKS_KEY = "hiddenPlaceClicks";

    eng::Ref<eng::Text> textLine;

    // Written by the rewarded controller: "rq, " at each request, then one marker per event.
    static inline std::string text = "no text";

    void OnClick_HiddenClicker();
    std::string StatusLine() const;

  protected:
    void Update() override;

  private:
    int clicks() const;
    void setClicks(int value);

    std::string sFalse = "<color=red>false</color>";
    std::string sTrue = "<color=green>true</color>";
    static constexpr int clicksForShow = AdSettings::TEST_PANEL_CLICKS;
};
