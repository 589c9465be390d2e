// Title B's objects as records: the object-info index of a weapon, armour,
// scroll, potion, chest or junk thing, its icon, subtype, name, weight,
// overlay info and chest contents, the object and action name tables read
// from the edition's graphics file, and the receipt of one object's record.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"

// Scroll 0, chest 1, potion 2 + type, weapon 23 + subtype, armour 69 +
// subtype, junk 127 + subtype; -1 outside the tables.
int rqz_v1_runtime_object_info_index_from_record(int type, const uint8_t *record, int size);
int rqz_v1_runtime_object_icon_index(const RqzV1Runtime *runtime, uint16_t thing);
int rqz_v1_runtime_object_subtype_index(const RqzV1Runtime *runtime, uint16_t thing);
// 1 when a non-empty name was written, else 0 with an empty text.
int rqz_v1_runtime_object_name(const RqzV1Runtime *runtime, uint16_t thing, char *buffer,
                               size_t size);
int rqz_v1_runtime_get_object_weight_pc34_compat(const RqzV1Runtime *runtime, uint16_t thing);
int rqz_v1_runtime_get_object_weight_internal_pc34_compat(const RqzV1Runtime *runtime,
                                                          uint16_t thing, int depth);

struct RqzV1ObjectOverlayInfo {
    int32_t type, relative_cell, icon, subtype;
};
int rqz_v1_runtime_object_overlay_info(const RqzV1Runtime *runtime, uint16_t thing,
                                       RqzV1ObjectOverlayInfo *out);
// Eight thing ids (0xFFFF where none): how many, 0 for an empty chest, -1
// for no chest.
int rqz_v1_runtime_read_container_slots(const RqzV1Runtime *runtime, uint16_t thing,
                                        uint16_t out[8]);
// The container's contents made the given objects (0xFFFF where none), in
// slot order, as one chain ending 0xFFFE. 1 when written; 0 with nothing
// changed for no container, an object that is no object of types 5-10,
// one given twice, or the container itself.
int rqz_v1_runtime_write_container_slots(RqzV1Runtime *runtime, uint16_t thing, const uint16_t slots[8]);

struct RqzV1ObjectInfoReceipt {
    int32_t valid;
    int32_t thing, type, index, subtype, info_index, offset, size;
    uint32_t hash;
    char text[64];
};
int rqz_v1_runtime_f0141_g0209_object_info_receipt_pc34(const RqzV1Dungeon *dungeon, uint16_t thing,
                                                        RqzV1ObjectInfoReceipt *out);

// The inventory slot mask by object-info index (bit 0: the mouth); 0 when
// none.
int rqz_v1_runtime_object_allowed_slots(const RqzV1Runtime *runtime, uint16_t thing);
// The action set (0-43) by object-info index; 0 when none.
int rqz_v1_runtime_object_action_set_index(const RqzV1Runtime *runtime, uint16_t thing);
// Copies the built-in action sets into the runtime.
void rqz_v1_runtime_init_action_sets_g0489(RqzV1Runtime *runtime);
struct RqzV1ActionSetIndices {
    uint16_t first_two;  // the first action in the low byte, the second in the high
    uint8_t third;
};
// The three actions of set 0-43 (255 none); 1 while the table is loaded.
int rqz_v1_runtime_action_set_indices_g0489(const RqzV1Runtime *runtime, int set,
                                            RqzV1ActionSetIndices *out);

struct RqzV1WeaponInfoReceipt {
    int32_t valid;
    RqzV1ObjectInfoReceipt object;
    int32_t subtype;  // -1 none
    int32_t weight, weapon_class, strength, kinetic_energy, shoot_attributes;
    int32_t shoot_attributes_again;
    uint32_t hash;  // of the five bytes
    char text[64];
};
// A weapon thing of subtype 0-45 with its row of the weapon table; 1 when
// valid.
int rqz_v1_runtime_f0158_weapon_info_receipt_pc34(const RqzV1Dungeon *dungeon, uint16_t thing,
                                                  RqzV1WeaponInfoReceipt *out);

// A scroll's text through its text thing and the dungeon text decoder; 1
// with text, else 0 and an empty buffer.
int rqz_v1_runtime_decode_scroll_text_pc34(const RqzV1Runtime *runtime, uint16_t thing,
                                           char *buffer, size_t size);

// 1 when a living champion carries (or the leader's hand holds, or a
// chest in the hand contains) an object of the type.
int rqz_v1_runtime_f0274_is_object_in_party_possession_pc34(const RqzV1Runtime *runtime,
                                                            int object_type);
// The chain from `thing` (at most 64 things) holds an object of the type.
int rqz_v1_runtime_scan_thing_chain_for_object_type(const RqzV1Dungeon *dungeon, uint16_t thing,
                                                    int object_type);

// The name items: 199 object names ending in a byte with bit 7 set (or
// NUL-ended when no byte has it), and 44 NUL-ended action names of 1-12
// characters filling the item exactly. 1, or 0 with the table cleared.
int rqz_v1_runtime_load_object_names_m564(RqzV1Runtime *runtime, const uint8_t *bytes,
                                          size_t length);
int rqz_v1_runtime_load_object_names_m564_f31j(RqzV1Runtime *runtime, const uint8_t *bytes,
                                               size_t length);
int rqz_v1_runtime_load_action_names_c699(RqzV1Runtime *runtime, const uint8_t *bytes,
                                          size_t length);
const char *rqz_v1_runtime_action_name_c699(const RqzV1Runtime *runtime, int action);
// The copying step of a decoded wall inscription: bytes 32-126 as they
// are, 0x80 a line break, 0 or 0x81 the end; anything else fails (0).
int rqz_v1_runtime_copy_inscription_text(const uint8_t *decoded, size_t length, char *buffer,
                                         size_t size);

// An armour thing's defence: its object-info receipt (type 6, an armour
// index) and the world core's armour table. With `sharp` the defence is
// scaled by the attribute bits (d x ((a & 7) + 4) / 8).
struct RqzV1ArmourDefenseReceipt {
    int32_t valid;
    RqzV1ObjectInfoReceipt object;
    int32_t subtype, defense, attribute_bits, sharp, effective_defense, shield_like;
    uint32_t hash;
};
int rqz_v1_runtime_f0143_armour_defense_receipt_pc34(const RqzV1Dungeon *dungeon, uint16_t thing,
                                                     int sharp, RqzV1ArmourDefenseReceipt *out);
