// The chains of things on the dungeon's squares as the world core walks and
// rewrites them: a thing's next value (in the unpacked record, and the same
// value written through to the stored record), a square's entry in the
// square-first-thing table and its square byte, unlinking a thing from a
// square, the rotation of the sensors on one wall side, the disabling of a
// once-only sensor, and the champions' action receipts on the timeline
// (kind 22: a champion may act again).
//
// Things above 0xFFFD, types 11-13 (no records), a missing record array or
// an index beyond its count give each primitive's failure value.
#pragma once
#include <cstdint>

#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_world.h"

// The unpacked record's next thing, 0xFFFF on failure.
uint16_t orch_next_thing_compat(const Tk1DungeonThings *things, uint16_t thing);
// Writes the unpacked next only; nothing on failure.
void orch_set_thing_next_compat(Tk1DungeonThings *things, uint16_t thing, uint16_t value);
// Copies the unpacked next into the stored record's first 16 bits when the
// stored array holds the index.
void orch_write_raw_next_compat(Tk1DungeonThings *things, uint16_t thing);
// Both of the above: 1, or 0 on failure (nothing written).
int orch_set_next_thing_compat(Tk1DungeonThings *things, uint16_t thing, uint16_t value);

// The square's index in the square-first-thing table: the squares with a
// thing list on every earlier map and before this square on its map. A
// square without a list gets the index of the next square that has one, so
// callers ask only for squares with lists. -1 for a bad square or missing
// square bytes.
int orch_square_first_thing_list_index_compat(const Tk1DungeonHeader *header, int map, int x,
                                              int y);
// 1 with the square byte; without `byte`, 1 when the square is valid. 0
// (byte 0) otherwise.
int orch_read_square_byte_compat(const Tk1DungeonHeader *header, int map, int x, int y,
                                 uint8_t *byte);
// Removes the thing (compared without its cell bits) from the square's
// list. 1 when removed.
int orch_unlink_thing_from_square_compat(Tk1World *world, int map, int x, int y, uint16_t thing);

// Moves the first sensor of the wall side (any side when negative) behind
// the last sensor of the unbroken run of sensors that follows it, so the
// next one takes its turn. Only modes 1 and 2 act. 1 when rotated.
int F0271_SENSOR_ProcessRotation_Compat(Tk1World *world, int map, int x, int y, int side,
                                        int mode);
// Turns a once-only sensor into an inactive one (type 0) in both records.
// 1 when disabled, 0 for a bad index or a sensor without the flag.
int F0272_SENSOR_DisableOnceOnly_Compat(Tk1World *world, int sensor_index);

// Schedules the receipt that lets champion 0-3 act again after `ticks`
// (at least 1). A receipt already queued for the champion is replaced and
// the two waits merge. Returns the timeline's answer (1 scheduled); 0 when
// refused, in which case a champion no longer in the party (an index at or
// beyond the champion count) loses its queued receipts.
int TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(Tk1World *world, int champion,
                                                        int32_t ticks);
// Deletes every action receipt of a champion at or beyond the champion
// count; a champion still in the party keeps its receipts.
void TK1_V1_F0407_ClearRemovedChampionActionReceiptsPc34Compat(Tk1World *world, int champion);
// Marks the one current action receipt of the champion (not yet marked, not
// already due) as waiting for a throw. 1 when exactly one was marked.
int TK1_V1_F0407_MarkPendingThrowActionHandPc34Compat(Tk1World *world, int champion);
