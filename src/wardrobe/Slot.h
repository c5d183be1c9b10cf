/*
 * Defines the numbering of the slots and builds the enumeration from a single macro list, which
 * Slot.cpp expands again for the names. Value 0 is the background picture, 1 to 155 are five
 * blocks of 31 body slots, one for each Girl_ number and all in the same order, and 156 to 170 are
 * floor, accessory, background extra, frame and effect slots. The same body slot is therefore 31
 * apart from one block to the next: Girl_1_Hat is 12, and Girl_3_Hat is 12 + 2 * 31 = 74. NUM_OF
 * closes the list, and its value is the number of slots before it.
 */
#pragma once
#include <cstdint>
#include <string_view>

// The body and scene slots an item occupies. The values are scene data (item and screen
// slot lists store them as integers) and index a doll's slot table, so they never change.
// One list gives the enumeration and its registered names.
#define DRESSUP_SLOTS(X)                                                                                     \
    X(BackgroundPicture, 0)                                                                                  \
    X(Girl_1_Skin, 1)                                                                                        \
    X(Girl_1_Shoulder_Left, 2)                                                                               \
    X(Girl_1_Shoulder_Right, 3)                                                                              \
    X(Girl_1_Hand_Left, 4)                                                                                   \
    X(Girl_1_Hand_Right, 5)                                                                                  \
    X(Girl_1_Coat, 6)                                                                                        \
    X(Girl_1_Top, 7)                                                                                         \
    X(Girl_1_UpperLegs, 8)                                                                                   \
    X(Girl_1_Skirt, 9)                                                                                       \
    X(Girl_1_Jacket, 10)                                                                                     \
    X(Girl_1_Hair, 11)                                                                                       \
    X(Girl_1_Hat, 12)                                                                                        \
    X(Girl_1_Scarf, 13)                                                                                      \
    X(Girl_1_Shoes, 14)                                                                                      \
    X(Girl_1_Socks, 15)                                                                                      \
    X(Girl_1_Tights, 16)                                                                                     \
    X(Girl_1_Blusher, 17)                                                                                    \
    X(Girl_1_Bracelet_Left, 18)                                                                              \
    X(Girl_1_Bracelet_Right, 19)                                                                             \
    X(Girl_1_Earrings, 20)                                                                                   \
    X(Girl_1_Eyebrows, 21)                                                                                   \
    X(Girl_1_Eyes, 22)                                                                                       \
    X(Girl_1_Glasses, 23)                                                                                    \
    X(Girl_1_Irises, 24)                                                                                     \
    X(Girl_1_Lips, 25)                                                                                       \
    X(Girl_1_Necklace, 26)                                                                                   \
    X(Girl_1_FaceExtra_1, 27)                                                                                \
    X(Girl_1_FaceExtra_2, 28)                                                                                \
    X(Girl_1_FaceExtra_3, 29)                                                                                \
    X(Girl_1_FaceExtra_4, 30)                                                                                \
    X(Girl_1_FaceExtra_5, 31)                                                                                \
    X(Girl_2_Skin, 32)                                                                                       \
    X(Girl_2_Shoulder_Left, 33)                                                                              \
    X(Girl_2_Shoulder_Right, 34)                                                                             \
    X(Girl_2_Hand_Left, 35)                                                                                  \
    X(Girl_2_Hand_Right, 36)                                                                                 \
    X(Girl_2_Coat, 37)                                                                                       \
    X(Girl_2_Top, 38)                                                                                        \
    X(Girl_2_UpperLegs, 39)                                                                                  \
    X(Girl_2_Skirt, 40)                                                                                      \
    X(Girl_2_Jacket, 41)                                                                                     \
    X(Girl_2_Hair, 42)                                                                                       \
    X(Girl_2_Hat, 43)                                                                                        \
    X(Girl_2_Scarf, 44)                                                                                      \
    X(Girl_2_Shoes, 45)                                                                                      \
    X(Girl_2_Socks, 46)                                                                                      \
    X(Girl_2_Tights, 47)                                                                                     \
    X(Girl_2_Blusher, 48)                                                                                    \
    X(Girl_2_Bracelet_Left, 49)                                                                              \
    X(Girl_2_Bracelet_Right, 50)                                                                             \
    X(Girl_2_Earrings, 51)                                                                                   \
    X(Girl_2_Eyebrows, 52)                                                                                   \
    X(Girl_2_Eyes, 53)                                                                                       \
    X(Girl_2_Glasses, 54)                                                                                    \
    X(Girl_2_Irises, 55)                                                                                     \
    X(Girl_2_Lips, 56)                                                                                       \
    X(Girl_2_Necklace, 57)                                                                                   \
    X(Girl_2_FaceExtra_1, 58)                                                                                \
    X(Girl_2_FaceExtra_2, 59)                                                                                \
    X(Girl_2_FaceExtra_3, 60)                                                                                \
    X(Girl_2_FaceExtra_4, 61)                                                                                \
    X(Girl_2_FaceExtra_5, 62)                                                                                \
    X(Girl_3_Skin, 63)                                                                                       \
    X(Girl_3_Shoulder_Left, 64)                                                                              \
    X(Girl_3_Shoulder_Right, 65)                                                                             \
    X(Girl_3_Hand_Left, 66)                                                                                  \
    X(Girl_3_Hand_Right, 67)                                                                                 \
    X(Girl_3_Coat, 68)                                                                                       \
    X(Girl_3_Top, 69)                                                                                        \
    X(Girl_3_UpperLegs, 70)                                                                                  \
    X(Girl_3_Skirt, 71)                                                                                      \
    X(Girl_3_Jacket, 72)                                                                                     \
    X(Girl_3_Hair, 73)                                                                                       \
    X(Girl_3_Hat, 74)                                                                                        \
    X(Girl_3_Scarf, 75)                                                                                      \
    X(Girl_3_Shoes, 76)                                                                                      \
    X(Girl_3_Socks, 77)                                                                                      \
    X(Girl_3_Tights, 78)                                                                                     \
    X(Girl_3_Blusher, 79)                                                                                    \
    X(Girl_3_Bracelet_Left, 80)                                                                              \
    X(Girl_3_Bracelet_Right, 81)                                                                             \
    X(Girl_3_Earrings, 82)                                                                                   \
    X(Girl_3_Eyebrows, 83)                                                                                   \
    X(Girl_3_Eyes, 84)                                                                                       \
    X(Girl_3_Glasses, 85)                                                                                    \
    X(Girl_3_Irises, 86)                                                                                     \
    X(Girl_3_Lips, 87)                                                                                       \
    X(Girl_3_Necklace, 88)                                                                                   \
    X(Girl_3_FaceExtra_1, 89)                                                                                \
    X(Girl_3_FaceExtra_2, 90)                                                                                \
    X(Girl_3_FaceExtra_3, 91)                                                                                \
    X(Girl_3_FaceExtra_4, 92)                                                                                \
    X(Girl_3_FaceExtra_5, 93)                                                                                \
    X(Girl_4_Skin, 94)                                                                                       \
    X(Girl_4_Shoulder_Left, 95)                                                                              \
    X(Girl_4_Shoulder_Right, 96)                                                                             \
    X(Girl_4_Hand_Left, 97)                                                                                  \
    X(Girl_4_Hand_Right, 98)                                                                                 \
    X(Girl_4_Coat, 99)                                                                                       \
    X(Girl_4_Top, 100)                                                                                       \
    X(Girl_4_UpperLegs, 101)                                                                                 \
    X(Girl_4_Skirt, 102)                                                                                     \
    X(Girl_4_Jacket, 103)                                                                                    \
    X(Girl_4_Hair, 104)                                                                                      \
    X(Girl_4_Hat, 105)                                                                                       \
    X(Girl_4_Scarf, 106)                                                                                     \
    X(Girl_4_Shoes, 107)                                                                                     \
    X(Girl_4_Socks, 108)                                                                                     \
    X(Girl_4_Tights, 109)                                                                                    \
    X(Girl_4_Blusher, 110)                                                                                   \
    X(Girl_4_Bracelet_Left, 111)                                                                             \
    X(Girl_4_Bracelet_Right, 112)                                                                            \
    X(Girl_4_Earrings, 113)                                                                                  \
    X(Girl_4_Eyebrows, 114)                                                                                  \
    X(Girl_4_Eyes, 115)                                                                                      \
    X(Girl_4_Glasses, 116)                                                                                   \
    X(Girl_4_Irises, 117)                                                                                    \
    X(Girl_4_Lips, 118)                                                                                      \
    X(Girl_4_Necklace, 119)                                                                                  \
    X(Girl_4_FaceExtra_1, 120)                                                                               \
    X(Girl_4_FaceExtra_2, 121)                                                                               \
    X(Girl_4_FaceExtra_3, 122)                                                                               \
    X(Girl_4_FaceExtra_4, 123)                                                                               \
    X(Girl_4_FaceExtra_5, 124)                                                                               \
    X(Girl_5_Skin, 125)                                                                                      \
    X(Girl_5_Shoulder_Left, 126)                                                                             \
    X(Girl_5_Shoulder_Right, 127)                                                                            \
    X(Girl_5_Hand_Left, 128)                                                                                 \
    X(Girl_5_Hand_Right, 129)                                                                                \
    X(Girl_5_Coat, 130)                                                                                      \
    X(Girl_5_Top, 131)                                                                                       \
    X(Girl_5_UpperLegs, 132)                                                                                 \
    X(Girl_5_Skirt, 133)                                                                                     \
    X(Girl_5_Jacket, 134)                                                                                    \
    X(Girl_5_Hair, 135)                                                                                      \
    X(Girl_5_Hat, 136)                                                                                       \
    X(Girl_5_Scarf, 137)                                                                                     \
    X(Girl_5_Shoes, 138)                                                                                     \
    X(Girl_5_Socks, 139)                                                                                     \
    X(Girl_5_Tights, 140)                                                                                    \
    X(Girl_5_Blusher, 141)                                                                                   \
    X(Girl_5_Bracelet_Left, 142)                                                                             \
    X(Girl_5_Bracelet_Right, 143)                                                                            \
    X(Girl_5_Earrings, 144)                                                                                  \
    X(Girl_5_Eyebrows, 145)                                                                                  \
    X(Girl_5_Eyes, 146)                                                                                      \
    X(Girl_5_Glasses, 147)                                                                                   \
    X(Girl_5_Irises, 148)                                                                                    \
    X(Girl_5_Lips, 149)                                                                                      \
    X(Girl_5_Necklace, 150)                                                                                  \
    X(Girl_5_FaceExtra_1, 151)                                                                               \
    X(Girl_5_FaceExtra_2, 152)                                                                               \
    X(Girl_5_FaceExtra_3, 153)                                                                               \
    X(Girl_5_FaceExtra_4, 154)                                                                               \
    X(Girl_5_FaceExtra_5, 155)                                                                               \
    X(FloorLeft, 156)                                                                                        \
    X(FloorRight, 157)                                                                                       \
    X(FloorBehind, 158)                                                                                      \
    X(ExtraModalAccessory, 159)                                                                              \
    X(BgExtraTopLeft, 160)                                                                                   \
    X(BgExtraTop, 161)                                                                                       \
    X(BgExtraTopRight, 162)                                                                                  \
    X(BgExtraLeft, 163)                                                                                      \
    X(BgExtraCenter, 164)                                                                                    \
    X(BgExtraRight, 165)                                                                                     \
    X(BgExtraBottomLeft, 166)                                                                                \
    X(BgExtraBottom, 167)                                                                                    \
    X(BgExtraBottomRight, 168)                                                                               \
    X(Frame, 169)                                                                                            \
    X(Effect, 170)                                                                                           \
    X(NUM_OF, 171)

// The fixed int32_t type lets any stored 32-bit integer be cast to Slot, even one that matches no
// enumerator, which is why SlotName tests the range. A new slot goes directly before NUM_OF and
// takes its value, and NUM_OF rises by one: the next slot would be 171 and NUM_OF 172. Inserting
// one in the middle would either break the value order that Slot.cpp asserts or renumber the later
// slots, and integers already stored in scene data would then mean other slots.
enum class Slot : int32_t {
// Turns X(Girl_1_Hat, 12) into "Girl_1_Hat = 12,". The values are written out instead of being
// counted by the compiler, so each number can be read and searched for in the list and compared
// with scene data.
#define DRESSUP_SLOT_ENUMERATOR(name, value) name = value,
    // The list calls whichever macro it is handed, once per entry, so Slot.cpp can build its table
    // from the same text with another macro. The comma left after NUM_OF is allowed in an
    // enumeration. The helper macro is undefined right afterwards so that it does not reach the
    // files that include this header, while DRESSUP_SLOTS stays defined because Slot.cpp needs it.
    DRESSUP_SLOTS(DRESSUP_SLOT_ENUMERATOR)
#undef DRESSUP_SLOT_ENUMERATOR
};

// The number of real slots (NUM_OF itself names none).
constexpr int32_t SLOT_COUNT = int32_t(Slot::NUM_OF);

// The name of a value, or empty for a value that is no enumerator.
std::string_view SlotName(Slot slot);
// Registers the enumeration with the class registry as "Slot".
void RegisterSlotEnum();
