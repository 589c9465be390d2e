// A decoded Track 02 dungeon map put into the world in place of what the
// world held of that dungeon.
#pragma once
#include <cstdint>

#include "veskar/formats/veskar_v1_track02_dungeon.h"
#include "veskar/world/veskar_v1_world_record.h"

// The number of levels loaded (1-8), or -1 for bad input: an absent world
// or map, a dungeon outside 1-7, a level count outside 1-8, or a level whose
// width-1 or height-1 is 32 or more. Every level is checked before anything
// changes. Other dungeons' entries keep their places and ids.
int veskar_v1_world_load_track02_dungeon(VeskarV1World *world, int dungeon, const VeskarV1Track02DungeonMap *map);

// The binders below append one Track 02 record to the world's tables. Each
// needs the dungeon 1-7, the level 0-7 loaded from Track 02 (verified), x
// and y below 32, and room in its table; 0 when bound, -1 (nothing changed)
// otherwise.
//
// `packed` carries member_code in bits 0-7 (below 4), byte_15 in 8-15,
// word_14 in 16-31, zero_word in 32-47 and raw_word in 48-63. The raw
// record stays empty for the dungeon loader to fill.
int veskar_v1_world_bind_track02_monster(VeskarV1World *world, int dungeon, int level, uint16_t thing_id,
                                         uint16_t thing_index, int x, int y, uint8_t creature_kind,
                                         uint8_t group_byte, const int16_t member_hp[4], uint64_t packed);
// The type must be 6. parameter_word is bits 0-15 of `first`, p2-p7 its
// bytes 2-7, p8-p15 the eight bytes of `second`.
int veskar_v1_world_bind_track02_generator(VeskarV1World *world, int dungeon, int level, uint16_t thing_id,
                                           uint16_t thing_index, int x, int y, int type, uint64_t first,
                                           uint64_t second);
// `position` holds x in its low 32 bits and y in its high 32 bits; 1-16
// data bytes are copied.
int veskar_v1_world_bind_track02_source_object(VeskarV1World *world, int dungeon, int level, uint16_t thing_id,
                                               uint16_t next_thing, uint16_t thing_index, uint8_t thing_type,
                                               uint8_t cell, uint64_t position, const uint8_t *data, uint32_t length);
// Zeroes the world's copy; for edition 1 or 2 records the edition and, when
// the source is present and of that edition, keeps it and answers 1.
int veskar_v1_world_bind_track02_spawn_source(VeskarV1World *world, const VeskarV1Track02SpawnSource *source,
                                              int edition);
// The first byte of zone 0-4 of a bound US spawn source, 255 otherwise.
int veskar_v1_world_track02_spawn_category(const VeskarV1World *world, int zone);

// An object table's 8-byte entries (byte 1 kind, 2 x, 3 y, 4 level, 5 flags,
// 6-7 a little-endian word) placed on one level of a dungeon: entries of
// other levels, outside the level or of kind 0 are skipped; doors,
// teleporters and pits mark their square. 0, or -1 when the object table
// of the world is full (the objects placed before stay).
int veskar_v1_world_apply_track02_object_table(VeskarV1World *world, int dungeon, int level, const uint8_t *entries,
                                               uint32_t count);
// The same on every loaded level 0-7 of the dungeon in order.
int veskar_v1_world_apply_track02_object_table_for_dungeon(VeskarV1World *world, int dungeon, const uint8_t *entries,
                                                           uint32_t count);
