#pragma once
#include "framework/CheckedBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/SceneSingleton.h"

// Opens the publisher's privacy policy; the same address on every platform.
class PrivacyPolicy : public CheckedBehaviour {
    ENG_CLASS(PrivacyPolicy)
  public:
    static void Describe(eng::ClassBuilder<PrivacyPolicy>& c);

    // This scene's copy; empty after a scene change until the next one wakes.
    static inline eng::SceneSingleton<PrivacyPolicy> instance;

    void OpenPrivacyPolicyURL();

  protected:
    void OnAwake() override;
};
