/*
 * Turns the slot list into a table of names and values at compile time, which serves both name
 * lookup and registration with the class registry. Lookup uses the slot's value directly as the
 * table index; the static assertions stop the build if the list no longer allows that.
 */
#include "wardrobe/Slot.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/TypeInfo.h"

namespace {

struct SlotEntry {
    std::string_view name;
    int32_t value;
};

// Each list entry becomes one element, its name turned into a string literal by #name, so the
// names cannot drift from the enumerators.
constexpr std::array SLOT_TABLE = {
#define DRESSUP_SLOT_ENTRY(name, value) SlotEntry{#name, value},
    DRESSUP_SLOTS(DRESSUP_SLOT_ENTRY)
#undef DRESSUP_SLOT_ENTRY
};

// The table is indexed by value: keep the list in value order.
constexpr bool TableIsInValueOrder() {
    // Also catches gaps and duplicates: if value 7 stood where 6 belongs, index 6 would hold 7 and
    // the build would fail.
    for (size_t i = 0; i < SLOT_TABLE.size(); ++i)
        if (SLOT_TABLE[i].value != int32_t(i))
            return false;
    return true;
}
static_assert(TableIsInValueOrder());
// The extra one is NUM_OF's own entry: values 0 to 171 make 172 entries. Together with the order
// check this forces NUM_OF to be last.
static_assert(SLOT_TABLE.size() == size_t(SLOT_COUNT) + 1);

} // namespace

std::string_view SlotName(Slot slot) {
    // A negative value turns into a huge size_t, so the single upper test rejects it as well. Slot
    // 12 gives "Girl_1_Hat", and 171 gives "NUM_OF", which is in the table too.
    auto i = size_t(slot);
    return i < SLOT_TABLE.size() ? SLOT_TABLE[i].name : std::string_view();
}

void RegisterSlotEnum() {
    std::vector<std::pair<std::string, int32_t>> values;
    values.reserve(SLOT_TABLE.size());
    // NUM_OF is registered along with the real slots, so the registry receives 172 pairs.
    for (auto& e : SLOT_TABLE)
        values.emplace_back(std::string(e.name), e.value);
    eng::ClassRegistry::RegisterEnum<Slot>("Slot", std::move(values));
}
