#pragma once
#include <cstdint>

// What a guarded button leads to once an adult has answered the parental gate.
enum class TypeItem : int32_t {
    more = 0,   // the publisher's other games
    rate = 1,   // this game's store page
    policy = 2, // the privacy policy
};
