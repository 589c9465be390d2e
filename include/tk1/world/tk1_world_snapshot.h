// The persistent form of a world (the body of the quick save and of the
// program's own title A save) and the world hash computed over it.
//
// A snapshot is fifteen tagged little-endian sections (u32 tag, u32 length,
// body), 79,596 + 76 x n bytes for n creature AI states (at most 128). The
// dungeon itself is not in it: a snapshot is read into a world that holds
// the same dungeon, and what play changed in that dungeon travels in the
// dungeon-change section, measured against the dungeon as built (the copy
// the world keeps, tk1_world_capture_dungeon_baseline). The active groups'
// tables (facings, last moves, slots and the direction memo) travel in the
// same block; a snapshot written before they did reads with them cleared.
//
// Reading is all or nothing: the sections are read into a scratch copy of the
// world and the changes applied to a scratch copy of the dungeon as built;
// the world and its dungeon change only when everything read. The world's
// dungeon pointers and ownership never change.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/saves/tk1_savegame_services.h"
#include "tk1/world/tk1_timeline.h"

struct Tk1World;

enum : int {
    TK1_SNAPSHOT_FIXED_SIZE = 79596,      // with no creature AI state
    TK1_SNAPSHOT_AI_STATE_SIZE = 76,
    TK1_SNAPSHOT_LAST_SECTION_SIZE = 6204,  // section 15 with its tag and length
};

// Detailed results of the snapshot writer and reader (1 is success).
enum : int {
    TK1_SNAPSHOT_ERR_ARGUMENT = -1,
    TK1_SNAPSHOT_ERR_CAPACITY = -2,
    TK1_SNAPSHOT_ERR_SECTION_WRITE = -3,
    TK1_SNAPSHOT_ERR_EXPLOSION_OWNERS = -4,
    TK1_SNAPSHOT_ERR_TOO_MANY_CHANGES = -5,
    TK1_SNAPSHOT_ERR_NO_BUILT_DUNGEON = -6,
    TK1_SNAPSHOT_ERR_DUNGEON_RESHAPED = -7,
    TK1_SNAPSHOT_ERR_SECTION = -8,
    TK1_SNAPSHOT_ERR_VALUE = -9,
    TK1_SNAPSHOT_ERR_OTHER_FINGERPRINT = -10,
    TK1_SNAPSHOT_ERR_OTHER_COUNTS = -11,
    TK1_SNAPSHOT_ERR_BAD_CHANGE = -12,
    TK1_SNAPSHOT_ERR_MEMORY = -13,
};
// A text for the caller to show; "unknown snapshot error" for other codes.
const char *tk1_world_snapshot_error_text(int code);

// Bytes the snapshot of the world needs (the AI count clamped to 0-128); 0
// for no world.
size_t F0899_WORLD_SerializedSize_Compat(const Tk1World *world);

// 1 and the bytes written, or a negative code above (nothing reported
// written). A dungeon whose changes since it was built need more than 1,024
// change records is refused, never cut.
int tk1_world_snapshot_write(const Tk1World *world, uint8_t *buffer, size_t capacity,
                             size_t *written);
// 1 and the bytes consumed (up to the end of section 14 for an older
// snapshot without section 15, whose fields then keep their values), or a
// negative code with the world and its dungeon untouched. A snapshot of
// another dungeon (fingerprint, or for a world built from memory with
// fingerprint 0, the record counts) is refused.
int tk1_world_snapshot_read(Tk1World *world, const uint8_t *bytes, size_t size,
                            size_t *consumed);

// The same, answering only 1 or 0.
int F0897_WORLD_Serialize_Compat(const Tk1World *world, uint8_t *buffer, size_t capacity,
                                 size_t *written);
int F0898_WORLD_Deserialize_Compat(Tk1World *world, const uint8_t *bytes, size_t size,
                                   size_t *consumed);

// Fills `delta` with the dungeon's changes since it was built: one record of
// the record counts, then square bytes, column table, first-thing table and
// stored thing records where they differ (the record forms are described in
// the source). 1, or a negative code above. A world without a dungeon gives
// an empty delta.
int tk1_world_dungeon_delta_build(const Tk1World *world, Tk1DungeonDelta *delta);

// With the dungeon things in the PC layout: 1 when every live explosion with
// a fingerprint is owned by exactly one timeline event (its kind-4 step that
// finds its source thing, or a well-formed fluxcage end of kind 14). 1 for
// other dungeons; 0 for no world.
int orch_pc34_c25_snapshot_admissible(const Tk1World *world);
// 1 when `event` is a well-formed fluxcage end (kind 14) of explosion slot
// `slot`: a fluxcage explosion thing found once among the first 64 things of
// its square, its two records agreeing, stamped with the event's fingerprint
// (w9, w10 0), and the slot a fluxcage on that square with that power.
int tk1_world_fluxcage_end_owns(const Tk1World &world, const Tk1TimelineEvent &event, int slot);

// The standard CRC-32 of the world's snapshot; a world with its own creature
// tables folds them in. 1 and the hash, or 0 when the snapshot cannot be
// written or memory runs out.
int F0891_ORCH_WorldHash_Compat(const Tk1World *world, uint32_t *out_hash);
