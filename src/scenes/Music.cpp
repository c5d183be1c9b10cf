#include "scenes/Music.h"

#include "platform/prefs/PrefsStore.h"

void Music::Describe(eng::ClassBuilder<Music>& c) {
    c.base<eng::Behaviour>();
    c.field("on", &Music::on);
    c.field("key", &Music::key);
    c.method("BtnSound", &Music::BtnSound);
}

// Any non-zero stored value counts as on; a missing key is a first run, music on.
void Music::Start() {
    on = eng::PrefsStore::GetInt(key, 1) != 0;
}

void Music::BtnSound() {
    on = !on;
    eng::PrefsStore::SetInt(key, on ? 1 : 0);
}
