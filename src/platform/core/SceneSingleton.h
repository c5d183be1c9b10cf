#pragma once
#include "platform/core/Object.h"
#include "platform/core/SceneNode.h"
#include "platform/core/World.h"

namespace eng {

// The class-wide field through which other objects reach the one live copy of a behaviour. A
// handle, not an owner: a destroyed copy reads as none, so the next scene's copy can take over.
// The two ways a copy takes the role:
// - Claim: the copy that woke last holds it;
// - KeepFirst: the first copy holds it and its node outlives scene changes; a later copy
//   removes its own node.
template <class T> class SceneSingleton : public Ref<T> {
  public:
    using Ref<T>::Ref;

    void Claim(T* self) { Ref<T>::operator=(Ref<T>(self)); }

    // True when `self` took the role; false when another live copy holds it.
    bool ClaimIfFree(T* self) {
        if (*this && !Holds(self))
            return false;
        Claim(self);
        return true;
    }

    bool KeepFirst(T* self) {
        if (!ClaimIfFree(self)) {
            World::Current().Destroy(self->Node());
            return false;
        }
        World::Current().DontDestroyOnLoad(self->Node());
        return true;
    }

    bool Holds(const T* self) const { return self && this->Get() == self; }

    // Gives the role up when `self` holds it; true then.
    bool Release(const T* self) {
        if (!Holds(self))
            return false;
        this->Reset();
        return true;
    }
};

} // namespace eng
