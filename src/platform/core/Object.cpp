/*
 * Keeps the table that turns a handle's index and generation back into a live object. Construction
 * claims a slot and destruction releases it under a new generation, so handles to the former
 * occupant stop resolving even after the slot is reused.
 */
#include "platform/core/Object.h"

#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/core/World.h"

namespace eng {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Main-thread only, as all scene objects are.
struct HandleTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used
    std::vector<uint32_t> freeList;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

} // namespace

namespace detail {
Object* ResolveHandle(uint32_t index, uint32_t generation) {
    auto& t = Table();
    // Slot 0 is reserved, so index 0 resolves to null.
    if (index == 0 || index >= t.slots.size())
        return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.object : nullptr;
}
} // namespace detail

Object::Object() {
    auto& t = Table();
    // Reuses the most recently freed slot before growing the table; its generation was already
    // advanced when it was freed.
    if (!t.freeList.empty()) {
        handleIndex = t.freeList.back();
        t.freeList.pop_back();
    } else {
        handleIndex = uint32_t(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[handleIndex].object = this;
    handleGeneration = t.slots[handleIndex].generation;
}

Object::~Object() {
    auto& t = Table();
    Slot& s = t.slots[handleIndex];
    s.object = nullptr;
    // After 0xffffffff the count wraps to 0, which Ref::Get treats as empty, so it restarts at 1.
    if (++s.generation == 0)
        s.generation = 1; // generation 0 means "empty handle"
    t.freeList.push_back(handleIndex);
}

bool Object::IsA(const TypeInfo& type) const {
    return GetTypeInfo().IsA(type);
}

const std::string& Object::TypeName() const {
    return GetTypeInfo().Name();
}

void Object::Destroy(Object* object) {
    if (object)
        World::Current().Destroy(object);
}

} // namespace eng
