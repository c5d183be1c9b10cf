#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "platform/core/Assert.h"

namespace eng {

class TypeInfo;

// Base of everything a handle can point at: nodes and components.
// Each object owns one slot of the handle table; the slot's generation moves on
// when the object goes, so every Ref to it reads empty from then on.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const TypeInfo& GetTypeInfo() const = 0;
    bool IsA(const TypeInfo& type) const;
    const std::string& TypeName() const;

    // Marks the object for removal at the end of the frame (see World).
    static void Destroy(Object* object);
    bool IsDestroyPending() const { return destroyPending; }

    uint32_t HandleIndex() const { return handleIndex; }
    uint32_t HandleGeneration() const { return handleGeneration; }

  private:
    friend class World;
    uint32_t handleIndex;
    uint32_t handleGeneration;
    bool destroyPending = false;
};

namespace detail {
Object* ResolveHandle(uint32_t index, uint32_t generation);
}

// A generational handle: empty by default, and empty again once its object is gone.
// Never store raw pointers to scene objects; store a Ref and test it.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            index = object->HandleIndex();
            generation = object->HandleGeneration();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        if (generation == 0)
            return nullptr;
        return static_cast<T*>(detail::ResolveHandle(index, generation));
    }
    // Reaching through an empty handle is a programming error: test it first.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Like the scene engine's own null test: a handle to a destroyed object equals an empty one.
    template <class U> bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(const T* object) const { return Get() == object; }
    bool SameHandle(const Ref& other) const { return index == other.index && generation == other.generation; }
    void Reset() { index = generation = 0; }

    template <class U> Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

    uint32_t Index() const { return index; }
    uint32_t Generation() const { return generation; }

  private:
    T* Checked() const {
        T* object = Get();
        ENG_ASSERT(object, "an empty or stale Ref was dereferenced");
        return object;
    }
    template <class U> friend class Ref;
    uint32_t index = 0;
    uint32_t generation = 0;
};

// Declares the type table of a registered class. Put it first in the class body.
#define ENG_CLASS(Name)                                                                                      \
  public:                                                                                                    \
    static ::eng::TypeInfo& StaticType() {                                                                   \
        static ::eng::TypeInfo type(#Name);                                                                  \
        return type;                                                                                         \
    }                                                                                                        \
    const ::eng::TypeInfo& GetTypeInfo() const override {                                                    \
        return StaticType();                                                                                 \
    }                                                                                                        \
                                                                                                             \
  private:

} // namespace eng

template <class T> struct std::hash<eng::Ref<T>> {
    size_t operator()(const eng::Ref<T>& r) const noexcept {
        return std::hash<uint64_t>()((uint64_t(r.Index()) << 32) | r.Generation());
    }
};
