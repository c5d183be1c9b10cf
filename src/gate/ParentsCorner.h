#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneNode.h"

// The parents' corner: a small button that opens, through the parental gate, a panel of
// grown-up things (more games, rating, the privacy policy, quitting). A child alone
// cannot reach the panel, so its links open at once for the adult who answered; the
// panel closes after each, and the next visit asks again. Quitting is only offered where
// a game may quit itself (a desktop: phone stores expect the system to close apps).
class ParentsCorner : public eng::Behaviour {
    ENG_CLASS(ParentsCorner)
  public:
    static void Describe(eng::ClassBuilder<ParentsCorner>& c);

    eng::Ref<eng::SceneNode> panel;
    // Shown on a desktop only.
    std::vector<eng::Ref<eng::SceneNode>> desktopOnly;

    // The gear: asks the gate, and shows the panel once it is answered.
    void OpenPanel();
    // Shows the panel at once (after the gate).
    void ShowPanel();
    void ClosePanel();
    bool IsPanelOpen() const;

  protected:
    void Start() override;
};
