// Title B's creature groups as records: the 16-byte group record, the
// lookups that find a group on a square or anywhere, the table of active
// groups on the party's level (filled on entering a level, emptied before
// leaving it), the receipts that prove a group is where and what a change
// expects before the tick touches it, and the move of a group driven by a
// timeline event, done as a transaction that restores the dungeon bytes
// and the runtime record when it fails after it began.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"

// ---- Group records ----

int rqz_v1_runtime_group_record_creature_type(const uint8_t *record, int length);  // -1
int rqz_v1_runtime_group_record_direction(const uint8_t *record, int length);      // 0
int rqz_v1_runtime_group_record_visible_count(const uint8_t *record, int length);  // 1
int rqz_v1_runtime_group_record_creature_cell(const uint8_t *record, int length, int creature);
// Count less one (bits 5-6 of byte 14), plus one.
int rqz_v1_runtime_group_record_count(const uint8_t *record);

struct RqzV1GroupOverlayInfo {
    int32_t creature_type, direction, visible_count, cells[4];
};
int rqz_v1_runtime_group_overlay_info(const RqzV1Dungeon *dungeon, uint16_t thing,
                                      RqzV1GroupOverlayInfo *out);

// Movement ticks of a creature type (255 above 26) and the priority byte of
// every group event: 255 - movement ticks, 0 above 26.
int rqz_v1_creature_movement_ticks(int creature_type);
int rqz_v1_group_event_priority(int creature_type);

// ---- Lookups ----

int rqz_v1_runtime_square_has_group(const RqzV1Dungeon *dungeon, int map, int x, int y);
// The first group (type 4, record of 16 bytes) of the square within 127
// things; 0xFFFE for none.
uint16_t rqz_v1_f0217_find_group_thing_pc34_compat(const RqzV1Dungeon *dungeon, int map, int x,
                                                   int y);
int rqz_v1_runtime_find_group_thing_location(const RqzV1Dungeon *dungeon, uint16_t thing,
                                             int *map, int *x, int *y);
uint8_t *rqz_v1_runtime_linked_group_record_pc34(const RqzV1Dungeon *dungeon, uint16_t thing,
                                                 int map, int x, int y, int *length);
int rqz_v1_runtime_group_destination_has_party_or_group(const RqzV1Runtime *runtime, int map,
                                                        int x, int y);
int rqz_v1_runtime_group_destination_is_blocked(const RqzV1Dungeon *dungeon, int map, int x,
                                                int y);
int rqz_v1_runtime_validate_square_thing_chain(const RqzV1Dungeon *dungeon, int map, int x, int y);
int rqz_v1_runtime_find_unused_group_record(const RqzV1Dungeon *dungeon, uint8_t **record,
                                            int *index);
// Ids compared without the cell bits; the thing's link becomes 0xFFFE.
int rqz_v1_runtime_unlink_thing_from_square(RqzV1Dungeon *dungeon, uint16_t thing, int map, int x,
                                            int y);

// ---- Receipts ----

// One record for the whole family; each member fills the fields it owns.
// Empty: valid 0, -1 in the location, thing and offset fields.
struct RqzV1GroupReceipt {
    int32_t valid;
    int32_t map, x, y;
    int32_t thing;
    int32_t offset;
    uint32_t hash;
    int32_t index, size, first_thing;
    int32_t profile_type, profile_attributes;
    uint32_t profile_hash;
    int32_t count, cells, word14, direction, behaviour, write_behaviour;
    int32_t entry, already_active;
    int32_t next_word, possession;
    int32_t damage, damage_factor;
    int32_t creature, champion, cell, ordinal;
    int32_t old_cells, new_cells, removed;
    int32_t square_type, to_map, to_x, to_y, with_sound, flag;
    int32_t mask, move_direction, adjusted_mask, projectiles_from, projectiles_to;
    const char *what;
};

int rqz_v1_runtime_f0144_creature_attributes_receipt_pc34(const RqzV1Dungeon *dungeon,
                                                          uint16_t thing, RqzV1GroupReceipt *out);
int rqz_v1_runtime_f0175_group_thing_receipt_pc34(const RqzV1Dungeon *dungeon, int map, int x,
                                                  int y, RqzV1GroupReceipt *out);
int rqz_v1_runtime_f0176_creature_ordinal_receipt_pc34(const RqzV1Dungeon *dungeon,
                                                       uint16_t thing, int map, int x, int y,
                                                       int cell, RqzV1GroupReceipt *out);
int rqz_v1_runtime_f0178_group_cells_compact_receipt_pc34(const RqzV1Dungeon *dungeon,
                                                          uint16_t thing, int map, int x, int y,
                                                          int count, int creature,
                                                          RqzV1GroupReceipt *out);
int rqz_v1_runtime_f0183_active_group_receipt_pc34(const RqzV1Runtime *runtime, uint16_t thing,
                                                   int map, int x, int y, RqzV1GroupReceipt *out);
int rqz_v1_runtime_f0184_active_group_remove_receipt_pc34(const RqzV1Runtime *runtime, int entry,
                                                          RqzV1GroupReceipt *out);
int rqz_v1_runtime_f0185_generated_group_receipt_pc34(const RqzV1Dungeon *dungeon,
                                                      uint16_t sensor, int map, int x, int y,
                                                      RqzV1GroupReceipt *out);
int rqz_v1_runtime_f0189_group_delete_receipt_pc34(const RqzV1Runtime *runtime, uint16_t thing,
                                                   int map, int x, int y, RqzV1GroupReceipt *out);
int rqz_v1_runtime_f0191_group_fall_receipt_pc34(const RqzV1Dungeon *dungeon, uint16_t thing,
                                                 int map, int x, int y, int damage,
                                                 RqzV1GroupReceipt *out);
int rqz_v1_runtime_f0193_revorer_steal_receipt_pc34(const RqzV1Runtime *runtime, uint16_t thing,
                                                    int map, int x, int y, int creature,
                                                    int champion, RqzV1GroupReceipt *out);
int rqz_v1_runtime_f0249_open_square_group_receipt_pc34(const RqzV1Runtime *runtime,
                                                        int square_type, int map, int x, int y,
                                                        RqzV1GroupReceipt *out);

// The timeline event that moves a group (types 60 and 61, 61 with sound).
struct RqzV1GroupMoveEvent {
    int32_t type, map, x, y;
    int32_t thing_low, thing_high;  // byte 8 and byte 9 of the event
};
int rqz_v1_runtime_f0252_group_move_receipt_pc34(const RqzV1Runtime *runtime,
                                                 const RqzV1GroupMoveEvent *event,
                                                 RqzV1GroupReceipt *out);
int rqz_v1_runtime_f0265_group_retry_receipt_pc34(const RqzV1Runtime *runtime, uint16_t thing,
                                                  int map, int x, int y, int flag,
                                                  RqzV1GroupReceipt *out);
int rqz_v1_runtime_f0266_group_move_projectile_receipt_pc34(const RqzV1Dungeon *dungeon,
                                                            uint16_t thing, int map, int from_x,
                                                            int from_y, int to_x, int to_y,
                                                            RqzV1GroupReceipt *out);
// Type-14 things of the square; 1 with the count, 0 for a broken chain.
int rqz_v1_runtime_f0266_count_square_projectiles(const RqzV1Dungeon *dungeon, int map, int x,
                                                  int y, int *count);

// ---- Effective cells and directions ----

// A group as the effective read sees it.
struct RqzV1GroupView {
    uint8_t *record;
    int32_t size;
    uint16_t thing;
    int32_t group_map, party_map;
    RqzV1ActiveGroup *active;  // the table
    int32_t active_count;
};
struct RqzV1GroupCellsAndDirections {
    int32_t cells;
    int32_t directions;  // two bits a creature
    int32_t from_active;  // 1 when read from the active entry
};
// On the party's map the active entry (found by the group's thing id: this
// title keeps the cells in byte 5 while a group is active) gives them;
// elsewhere the record, its direction given to every creature. 1 when read.
int rqz_v1_f0145_f0148_effective_group_read_pc34_compat(const RqzV1GroupView *view,
                                                        RqzV1GroupCellsAndDirections *out);
struct RqzV1GroupUpdate {
    int32_t set_cells, cells;
    int32_t set_direction, direction;  // 0-3, given to every creature
};
int rqz_v1_f0145_f0148_effective_group_write_pc34_compat(RqzV1GroupView *view,
                                                         const RqzV1GroupUpdate *update);
// F0176 with the effective cells and directions; its ordinal from them.
int rqz_v1_runtime_f0176_effective_creature_ordinal_receipt_pc34(const RqzV1Runtime *runtime,
                                                                 uint16_t thing, int map, int x,
                                                                 int y, int cell,
                                                                 RqzV1GroupReceipt *out);

// ---- Active groups ----

// Every group of the runtime's level made active with a type-37 event at
// the next tick; the number newly added, -1 on a failure.
int rqz_v1_runtime_f0195_group_add_all_active_groups(RqzV1Runtime *runtime);
// Each active group of the party's level that has no timer on the
// timeline (types 29-41 on its square) gets its re-think at the next tick,
// as adding it would give it: a group without one never moves or strikes
// again. A loaded game calls it: the FM Towns start-up image and saves
// whose groups lost their timers. The number of groups restarted.
int rqz_v1_runtime_restart_idle_groups(RqzV1Runtime *runtime);
// F0194 (declared with the movement) writes every entry's cells, direction
// and behaviour back and empties the table; -1, writing nothing, when any
// record changed behind its receipt.
void rqz_v1_runtime_sync_active_group_state_from_record(RqzV1Runtime *runtime, uint16_t thing,
                                                        const uint8_t *record, int map, int x,
                                                        int y, int keep, int moved);
void rqz_v1_runtime_delete_group_events_at_square(RqzV1Runtime *runtime, int map, int x, int y);
// The slot of the type-37 event, or -1 (also for a delay of 0 or less).
int rqz_v1_runtime_schedule_c37_group_event(RqzV1Runtime *runtime, int map, int x, int y,
                                            int creature_type, int delay);
int rqz_v1_runtime_initialize_destination_groups(RqzV1Runtime *runtime,
                                                 struct RqzV1InputDispatch *dispatch);
// The active entry of a group; -1 none.
int rqz_v1_runtime_find_active_group(const RqzV1Runtime *runtime, uint16_t thing);

// ---- Group moves ----

struct RqzV1GroupMoveTransaction {
    int32_t committed, moved_to_empty, moved_onto_occupied, rolled_back, group_gone;
    uint32_t hash_before, hash_after;
    uint32_t changes_before, changes_after;
    RqzV1GroupReceipt move;     // F0252
    RqzV1GroupReceipt squares;  // F0266, or not on a square
    int32_t not_on_square;
    const char *what;
};
// 1 when applied (also when the group stayed), 0 refused or rolled back.
int rqz_v1_runtime_f0252_f0266_group_move_transaction_pc34(RqzV1Runtime *runtime,
                                                           const RqzV1GroupMoveEvent *event,
                                                           RqzV1GroupMoveTransaction *receipt);
// 1 done, 0 nothing to do, -1 failure (the transaction rolls back).
int rqz_v1_runtime_apply_move_group_timeline_record_uncommitted(RqzV1Runtime *runtime,
                                                                const RqzV1GroupMoveEvent *event);
