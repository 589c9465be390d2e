// Title B's party as the game view's shared panels draw it: each champion
// mirrored into a title A champion record (names and titles in printable
// characters padded with spaces, vitals with a usable maximum, the
// inventory through the slot map, the portrait in the packed form).
#pragma once
#include <cstdint>

#include "tk1/world/tk1_champion.h"

struct RqzV1Runtime;

struct RqzV1PartyMirrorReceipt {
    uint32_t valid;
    uint32_t reserved;
    Tk1Champion champions[4];
    int32_t champion_count;  // 0-4
    int32_t level;
    int32_t party_x, party_y;
    int32_t facing;
    int32_t leader;  // -1 none
    uint8_t reserved_area[16];
    uint8_t poison[4];
};

// The game view's inventory slot of a title B slot 0-29; -1 out of range.
int rqz_v1_runtime_m11_inventory_slot_for_rqz_slot_pc34(int slot);
// Clears the receipt: four empty records, leader -1.
void rqz_v1_runtime_party_mirror_receipt_init_pc34(RqzV1PartyMirrorReceipt *receipt);
// 1 when filled (valid, with count 0 when no party is installed); 0
// without a runtime or receipt.
int rqz_v1_runtime_party_mirror_receipt_from_profile_pc34(const RqzV1Runtime *runtime,
                                                          RqzV1PartyMirrorReceipt *receipt);

// Where the runtime stands, for the game view.
struct RqzV1ViewStateReceipt {
    int32_t dungeon_present;
    int32_t level;
    int32_t level_word;  // the dungeon's level value for that level; -1 none
    int32_t party_x, party_y;
    int32_t facing;
    int32_t game_clock;  // the runtime's game tick
};
// Clears it: nothing present, -1 in the level and its word.
void rqz_v1_runtime_view_state_receipt_init_pc34(RqzV1ViewStateReceipt *receipt);
// 1 when filled; 0 (the receipt cleared) without a runtime.
int rqz_v1_runtime_view_state_receipt_from_profile_pc34(const RqzV1Runtime *runtime, RqzV1ViewStateReceipt *receipt);

// The game view's whole mirror of the runtime: where it stands, its party
// and the leader's hand object.
struct RqzV1M11MirrorReceipt {
    int32_t valid;  // the party receipt holds a valid record
    int32_t dungeon_present;
    int32_t level;
    int32_t level_word;  // -1 none
    int32_t party_x, party_y;
    int32_t facing;
    int32_t game_clock;
    RqzV1PartyMirrorReceipt party;
    int32_t hand_present;
    int32_t hand_thing;  // -1 none
    int32_t hand_icon;   // -1 none
    char hand_name[32];
};
// Clears it: four empty champion records and -1 in every index field.
void rqz_v1_runtime_m11_mirror_receipt_init_pc34(RqzV1M11MirrorReceipt *receipt);
