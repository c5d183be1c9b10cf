/*
 * Turns a flag shared by all instances into batched releases: ConfirmNeedUnload raises it, and the
 * next Update whose check is due asks for the release and lowers it.
 */
#include "scenes/DynamicUnloader.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/Resources.h"

void DynamicUnloader::Describe(eng::ClassBuilder<DynamicUnloader>& c) {
    c.base<eng::Behaviour>();
    c.privateField("lastCheck", &DynamicUnloader::lastCheck).nonSerialized();
}

void DynamicUnloader::ResetForTests() {
    needUnload = false;
    _inst.Reset();
}

void DynamicUnloader::Start() {
    // A later copy is not registered, yet keeps checking.
    if (_inst.ClaimIfFree(this))
        eng::World::Current().DontDestroyOnLoad(Node());
}

void DynamicUnloader::Update() {
    float now = eng::Time::time();
    if (!(now > lastCheck + checkDelay))
        return;
    // Moves on even without a request: after a check at 2.0, one made at 2.1 waits until time
    // passes 2.5.
    lastCheck = now;
    if (needUnload) {
        eng::Resources::UnloadUnusedAssetsAsync();
        needUnload = false;
    }
}
