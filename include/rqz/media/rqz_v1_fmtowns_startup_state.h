// Title B's FM Towns start-up state: the save image an opened game record
// points at (its start-up MINI.DAT) loaded into a state record — party,
// clock, map, timeline, active group slots with the creature group each
// belongs to, and the dungeon — and installed into a runtime.
//
// Results are 1 success and 0 failure. A failed load leaves the state
// zeroed; a refused install leaves the runtime as it was.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "tk1/world/tk1_v1_event_queue.h"

struct RqzV1FmtownsGame;
struct RqzV1Runtime;

enum : uint32_t { RQZ_V1_FMTOWNS_GROUP_SLOTS = 110 };

struct RqzV1FmtownsGroupOwner {
    int32_t present;
    uint16_t group_index;  // the slot's 10-bit group record index
    uint16_t thing;        // the creature group thing found
    int32_t map, x, y;
};

struct RqzV1FmtownsStartupState {
    int32_t loaded;
    RqzV1PartyState party;
    uint32_t game_time;
    int16_t party_map;
    uint16_t group_capacity;
    uint16_t expected_group_count;
    uint8_t groups[RQZ_V1_FMTOWNS_GROUP_SLOTS][16];  // as in the file; bit 15 of word 0 marks an unused slot
    uint16_t owner_count;
    RqzV1FmtownsGroupOwner owners[RQZ_V1_FMTOWNS_GROUP_SLOTS];
    Tk1V1EventQueue queue;
    int32_t owns_dungeon;
    RqzV1Dungeon dungeon;
};

// Loads the save image of an opened game record (borrowed bytes or its
// file, checked again against the recorded size and FNV-1a). The state is
// overwritten: free one that still owns a dungeon first.
int rqz_v1_fmtowns_game_load_startup_state(const RqzV1FmtownsGame *game, RqzV1FmtownsStartupState *state);
// Installs the state: the party, then the dungeon (passed to the runtime
// and made current), map, pose, clock, timeline and active groups. Every
// check, the group owners included, comes before the first change.
int rqz_v1_fmtowns_game_apply_startup_state(RqzV1FmtownsStartupState *state, RqzV1Runtime *runtime);
// Frees the dungeon the state still owns and zeroes it; null is fine.
void rqz_v1_fmtowns_game_startup_state_free(RqzV1FmtownsStartupState *state);
