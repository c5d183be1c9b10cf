/*
 * Sends a house ad's store tap through the parental gate, which gets the opening of the page as
 * one action and done as another.
 */
#include "ads/HouseAdLinks.h"

#include "gate/ParentGateController.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"

void OpenHouseAdStorePage(const std::string& storeUrl, std::function<void()> done) {
    if (auto gate = ParentGateController::instance) {
        gate->OpenFor([storeUrl] { eng::Application::OpenURL(storeUrl); }, std::move(done));
        return;
    }
    eng::Log::Info("House ad: \"get it\" tapped for " + storeUrl +
                   ", but there is no parental gate; nothing opens");
    // With no gate to run done later, it runs here, so the ad is not left waiting.
    if (done)
        done();
}
