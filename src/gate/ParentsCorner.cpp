#include "gate/ParentsCorner.h"

#include "gate/ParentGateController.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"

using namespace eng;

void ParentsCorner::Describe(ClassBuilder<ParentsCorner>& c) {
    c.base<Behaviour>();
    c.field("panel", &ParentsCorner::panel);
    c.field("desktopOnly", &ParentsCorner::desktopOnly);
    c.method("OpenPanel", &ParentsCorner::OpenPanel);
    c.method("ShowPanel", &ParentsCorner::ShowPanel);
    c.method("ClosePanel", &ParentsCorner::ClosePanel);
}

void ParentsCorner::Start() {
    ClosePanel();
}

void ParentsCorner::OpenPanel() {
    auto* gate = ParentGateController::instance.Get();
    if (!gate) {
        Log::Warning("ParentsCorner: no parental gate in the scene; the parents' panel stays closed");
        return;
    }
    Ref<ParentsCorner> self(this);
    gate->OpenFor([self] {
        if (auto* corner = self.Get())
            corner->ShowPanel();
    });
}

void ParentsCorner::ShowPanel() {
    // Read at each opening: the platform is a setting of the run, not of the scene. A browser's
    // page is not the game's to close.
    bool desktop = Application::GetPlatform() == RuntimePlatform::Desktop && !Application::InBrowser();
    for (auto& ref : desktopOnly)
        if (SceneNode* n = ref.Get())
            n->SetActive(desktop);
    if (SceneNode* p = panel.Get())
        p->SetActive(true);
}

void ParentsCorner::ClosePanel() {
    if (SceneNode* p = panel.Get())
        p->SetActive(false);
}

bool ParentsCorner::IsPanelOpen() const {
    SceneNode* p = panel.Get();
    return p && p->IsActiveInHierarchy();
}
