// Title D in a dungeon: the game view's idle tick and its menu-input tokens
// run through the dungeon rules, and each answers with one result record
// the view turns into a redraw, a status line or the return to the stage
// select. Also the UTF-8 name of a carried item for that status line.
#pragma once
#include <cstdint>

#include "veskar/startup/veskar_v1_startup_receipts.h"

struct VeskarV1World;
struct VeskarV1BootProfile;

enum : int32_t {
    VESKAR_RUNTIME_NOTHING = 0,
    VESKAR_RUNTIME_CHANGED = 1,
    VESKAR_RUNTIME_LEFT_DUNGEON = 2,  // apply the embedded action receipt
    VESKAR_RUNTIME_ITEM_NAME = 128,
};

struct VeskarV1RuntimeResult {
    int32_t outcome;  // VESKAR_RUNTIME_*
    int32_t handled;  // the token is one of the dungeon's
    int32_t moved, turned, ticked, picked_up, dropped;
    int32_t inventory_slot;  // 0-29, -1 none
    int32_t source_item_selected, used, champion_changed;
    int32_t active_champion;  // after a change, -1 otherwise
    int32_t blocked;
    int32_t exited;
    int32_t party_x, party_y, facing;  // -1 when not reported
    int32_t tick_count;                // low 32 bits, -1 when not reported
    const char *kind;                  // status-line label
    const char *outcome_text;
    char item_name[VESKAR_RUNTIME_ITEM_NAME];  // UTF-8, empty unless an item was selected
    VeskarV1StartupActionReceipt action;       // filled when the party left the dungeon
};

// Everything zero, slot, champion, position and tick -1, kind "VESKAR",
// text "NO-OP". Nothing for a null result.
void veskar_v1_boot_runtime_input_receipt_init(VeskarV1RuntimeResult *result);
// One world tick: 1, 0 for a null argument.
int veskar_v1_boot_runtime_handle_idle_tick(VeskarV1World *world, VeskarV1RuntimeResult *result);
// One menu-input token in the dungeon with the view's selected inventory
// slot (-1 none); the profile only serves the way out of the dungeon. 1
// whenever world and result are given (the result says what happened).
int veskar_v1_boot_runtime_handle_m12_input_with_inventory_slot(VeskarV1World *world,
                                                                const VeskarV1BootProfile *profile,
                                                                uint32_t token, int32_t selected_slot,
                                                                VeskarV1RuntimeResult *result);
int veskar_v1_boot_runtime_handle_m12_input(VeskarV1World *world, const VeskarV1BootProfile *profile,
                                            uint32_t token, VeskarV1RuntimeResult *result);
// The carried item's name from the Track 19 bank, else from its dungeon's
// Track 02 names, in UTF-8; 1 with a name, 0 with an empty text.
int veskar_v1_inventory_source_item_name_utf8(const VeskarV1World *world, int champion, int slot,
                                              char text[VESKAR_RUNTIME_ITEM_NAME]);
// The items lying on square (x, y) of the current dungeon and level that a
// pick-up there could take (not taken, of an item's thing type), for the
// player to find what was dropped: their number (0 for none or a null
// world), and the first one's UTF-8 name in `first` (empty when it has none
// to show).
int veskar_v1_floor_items_at(const VeskarV1World *world, int x, int y, char first[VESKAR_RUNTIME_ITEM_NAME]);

// One world operation each, reporting the party through the optional
// outputs. Tick and turn answer 1 (0 for a null world); the move answers
// its move result (blocked for a null world) and, when not blocked, sets a
// non-negative new facing.
int veskar_v1_boot_runtime_tick_world(VeskarV1World *world, int32_t *x, int32_t *y, int32_t *facing,
                                      int32_t *tick);
int veskar_v1_boot_runtime_turn_party(VeskarV1World *world, int direction, int32_t *x, int32_t *y,
                                      int32_t *facing, int32_t *tick);
int veskar_v1_boot_runtime_move_party(VeskarV1World *world, int direction, int new_facing, int32_t *x,
                                      int32_t *y, int32_t *facing, int32_t *tick);
