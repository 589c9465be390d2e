/*
 * Hashes a thing's stored record with 32-bit FNV-1a, taking the record's address and byte size
 * from one lookup so the two agree, and answers 0 when that lookup finds no record.
 */
#include "tk1/rules/tk1_thing_digest.h"

#include "shared/core/gk_fnv.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_things.h"

const uint8_t *tk1_thing_stored_record(const Tk1DungeonThings *things, uint16_t thing, int *size) {
    if (size) *size = 0;
    const uint8_t *record = tk1_v1_dungeon_get_thing_data_pc34(things, thing);
    if (record && size) *size = tk1_thing_record_size(tk1_thing_type(thing));
    return record;
}

uint32_t tk1_thing_digest(const Tk1DungeonThings *things, uint16_t thing) {
    int size = 0;
    const uint8_t *record = tk1_thing_stored_record(things, thing, &size);
    return record ? gk_fnv1a32(record, (size_t)size) : 0;
}
