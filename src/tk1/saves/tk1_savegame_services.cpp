/*
 * Converts a dungeon delta to and from a fixed-size little-endian block, a count followed by
 * record slots, and supplies a checksum, a record initialiser and two range checks for other save
 * data. Writing the full block clears it first, then hands over to the routine that fills only the
 * used slots, which can also be called alone for a shorter result. Writing and reading apply the
 * same mask by kind to the small value, so a value that has been through one pass is unchanged by
 * the next.
 */
#include "tk1/saves/tk1_savegame_services.h"

#include <cstring>

#include "deps/deps_inflate.h"
#include "shared/core/gk_bytes.h"

namespace {

void write_record(const Tk1DungeonDeltaRecord &r, uint8_t *slot) {
    gk_put_le32(slot + 0, (uint32_t)r.kind);
    for (int i = 0; i < 7; ++i) gk_put_le32(slot + 4 + 4 * i, (uint32_t)r.values[i]);
    gk_put_le32(slot + 32, (uint32_t)r.value8);
    // The mask depends on the kind: kind 1 with a small value of 0x1F stores 0x0F, and a kind the
    // mask function does not list stores 0.
    slot[36] = (uint8_t)(r.small_value & tk1_dungeon_delta_small_value_mask(r.kind));
    gk_put_le32(slot + 40, (uint32_t)r.value10);
    gk_put_le32(slot + 44, (uint32_t)r.value11);
}

void read_record(const uint8_t *slot, Tk1DungeonDeltaRecord &r) {
    r.kind = (int32_t)gk_le32(slot + 0);
    for (int i = 0; i < 7; ++i) r.values[i] = (int32_t)gk_le32(slot + 4 + 4 * i);
    r.value8 = (int32_t)gk_le32(slot + 32);
    // Reads four bytes, padding included, but the mask keeps at most the low eight bits, so
    // nonzero padding has no effect. The kind must already be set.
    r.small_value = (int32_t)gk_le32(slot + 36) & tk1_dungeon_delta_small_value_mask(r.kind);
    r.value10 = (int32_t)gk_le32(slot + 40);
    r.value11 = (int32_t)gk_le32(slot + 44);
}

// The range an unsigned byte holds: 0 and 255 pass, -1 and 256 fail.
bool byte_word(int32_t v) { return v >= 0 && v <= 255; }

}  // namespace

uint32_t F0770_SAVEGAME_CRC32_Compat(const uint8_t *bytes, size_t length) {
    if (!bytes || length == 0) return 0;
    return deps_crc32(0, bytes, length);
}

int32_t tk1_dungeon_delta_small_value_mask(int32_t kind) {
    switch (kind) {
    case 1: case 2: case 3: case 5: case 6: return 0x0F;
    case 4: return 0xFF;
    default: return 0;
    }
}

int F0782_SAVEGAME_SerializeDungeonDelta_Compat(const Tk1DungeonDelta *delta, uint8_t *out,
                                                size_t capacity, size_t *out_length) {
    // Zeroed before the checks, so a failed call reports no bytes.
    if (out_length) *out_length = 0;
    if (!delta || !out || !out_length) return TK1_SAVEGAME_NULL_ARGUMENT;
    if (capacity < (size_t)TK1_DUNGEON_DELTA_SIZE) return TK1_SAVEGAME_BUFFER_TOO_SMALL;
    if (delta->count > (uint32_t)TK1_DUNGEON_DELTA_CAPACITY) return TK1_SAVEGAME_DESERIALISE_FAILED;
    std::memset(out, 0, TK1_DUNGEON_DELTA_SIZE);
    tk1_dungeon_delta_write_used(delta, out, capacity);
    *out_length = TK1_DUNGEON_DELTA_SIZE;
    return TK1_SAVEGAME_OK;
}

size_t tk1_dungeon_delta_write_used(const Tk1DungeonDelta *delta, uint8_t *out, size_t capacity) {
    if (!delta || !out || delta->count > (uint32_t)TK1_DUNGEON_DELTA_CAPACITY) return 0;
    // An empty delta still takes the four count bytes, so a return of 0 can only mean failure.
    const size_t used = 4 + (size_t)delta->count * TK1_DUNGEON_DELTA_RECORD_SIZE;
    if (capacity < used) return 0;
    gk_put_le32(out, delta->count);
    for (uint32_t i = 0; i < delta->count; ++i) {
        uint8_t *slot = out + 4 + (size_t)i * TK1_DUNGEON_DELTA_RECORD_SIZE;
        write_record(delta->records[i], slot);
        // The slot's three padding bytes, which a cleared block holds anyway.
        slot[37] = slot[38] = slot[39] = 0;
    }
    return used;
}

int F0782b_SAVEGAME_DeserializeDungeonDelta_Compat(Tk1DungeonDelta *delta, const uint8_t *bytes,
                                                   size_t size) {
    if (!delta || !bytes) return TK1_SAVEGAME_NULL_ARGUMENT;
    if (size < (size_t)TK1_DUNGEON_DELTA_SIZE) return TK1_SAVEGAME_BUFFER_TOO_SMALL;
    // Clearing follows the size check: a short buffer leaves the delta untouched, while a count
    // over capacity leaves it zeroed.
    std::memset(delta, 0, sizeof *delta);
    const uint32_t count = gk_le32(bytes);
    if (count > (uint32_t)TK1_DUNGEON_DELTA_CAPACITY) return TK1_SAVEGAME_DESERIALISE_FAILED;
    delta->count = count;
    // Every slot is read, as the block was written; a damaged block's slots
    // beyond the count come back as they were stored.
    for (int i = 0; i < TK1_DUNGEON_DELTA_CAPACITY; ++i)
        read_record(bytes + 4 + (size_t)i * TK1_DUNGEON_DELTA_RECORD_SIZE, delta->records[i]);
    return TK1_SAVEGAME_OK;
}

int tk1_save_misc_record_init(Tk1SaveMiscRecord *record) {
    if (!record) return 0;
    std::memset(record, 0, sizeof *record);
    // Copies eight characters and no terminator, so the field is not a C string.
    std::memcpy(record->magic, "KORVEL20", 8);
    record->words[0] = 1;
    record->words[1] = 0x01020304u;
    record->words[2] = 0;
    record->words[3] = 7;
    return 1;
}

int tk1_pc_save_carry_over_valid(const Tk1PcSaveCarryOver *block) {
    return block && block->present <= 1 && block->first_length <= (uint32_t)TK1_PC_CARRY_FIRST_CAPACITY &&
           block->second_length <= (uint32_t)TK1_PC_CARRY_SECOND_CAPACITY &&
           block->count <= (uint32_t)TK1_PC_CARRY_COUNT_LIMIT;
}

int tk1_saved_active_group_words_in_range(const Tk1SavedActiveGroup *group) {
    return group && byte_word(group->cells) && byte_word(group->directions) &&
           byte_word(group->position[0]) && byte_word(group->position[1]) &&
           byte_word(group->byte_tables[0]) && byte_word(group->byte_tables[1]);
}
