#include "gate/ParentsCorner.h"

#include "platform/app/Application.h"

using namespace eng;

void ParentsCorner::Describe(ClassBuilder<ParentsCorner>& c) {
    c.base<Behaviour>();
    c.field("panel", &ParentsCorner::panel);
    c.field("desktopOnly", &ParentsCorner::desktopOnly);
    c.method("OpenPanel", &ParentsCorner::OpenPanel);
    c.method("ClosePanel", &ParentsCorner::ClosePanel);
}

void ParentsCorner::Start() {
    ClosePanel();
}

void ParentsCorner::OpenPanel() {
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

// An unset panel counts as closed.
bool ParentsCorner::IsPanelOpen() const {
    SceneNode* p = panel.Get();
    return p && p->IsActiveInHierarchy();
}
