#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneNode.h"

// The parents' corner: a small button that opens a panel of grown-up things (more
// games, rating, the privacy policy, quitting). The panel's outside links go through
// the parental gate; quitting is only offered where a game may quit itself (a
// desktop: phone stores expect the system to close apps).
class ParentsCorner : public eng::Behaviour {
    ENG_CLASS(ParentsCorner)
  public:
    static void Describe(eng::ClassBuilder<ParentsCorner>& c);

    eng::Ref<eng::SceneNode> panel;
    // Shown on a desktop only.
    std::vector<eng::Ref<eng::SceneNode>> desktopOnly;

    void OpenPanel();
    void ClosePanel();
    bool IsPanelOpen() const;

  protected:
    void Start() override;
};
