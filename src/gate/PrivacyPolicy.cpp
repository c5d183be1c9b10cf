/*
 * Claims the scene's instance on waking, through which ParentGateController, after a correct
 * answer for the policy item, has the address in LinkSettings opened.
 */
#include "gate/PrivacyPolicy.h"

#include <string>

#include "gate/LinkSettings.h"
#include "platform/app/Application.h"

void PrivacyPolicy::Describe(eng::ClassBuilder<PrivacyPolicy>& c) {
    c.base<CheckedBehaviour>();
    c.method("OpenPrivacyPolicyURL", &PrivacyPolicy::OpenPrivacyPolicyURL);
}

void PrivacyPolicy::OnAwake() {
    instance.Claim(this);
}

void PrivacyPolicy::OpenPrivacyPolicyURL() {
    eng::Application::OpenURL(std::string(LinkSettings::PRIVACY_POLICY_URL));
}
