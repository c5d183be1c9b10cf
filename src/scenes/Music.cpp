#include "scenes/Music.h"

#include "platform/prefs/PrefsStore.h"

void Music::Describe(eng::ClassBuilder<Music>& c) {
    c.base<eng::Behaviour>();
    c.field("on", &Music::on);
    c.method("BtnSound", &Music::BtnSound);
}

// Any non-zero stored value counts as on; a missing key is a first run, music on.
void Music::Start() {
    on = eng::PrefsStore::GetInt(MUSIC_KEY, 1) != 0;
}

void Music::BtnSound() {
    on = !on;
    eng::PrefsStore::SetInt(MUSIC_KEY, on ? 1 : 0);
}
