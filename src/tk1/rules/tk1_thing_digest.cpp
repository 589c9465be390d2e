#include "tk1_thing_digest.h"

#include <bit>
#include <cstring>

#include "tk1_dungeon_access.h"
#include "tk1_dungeon_things.h"

uint32_t tk1_fnv1a32_update(uint32_t hash, const uint8_t *bytes, size_t size) {
    if (!bytes) return hash;
    // Eight bytes read at a time and folded in in their order: the same
    // hash with an eighth of the reads (pictures and whole frames are hashed
    // on every drawn frame).
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        for (int k = 0; k < 8; ++k) {
            const int shift = std::endian::native == std::endian::little ? 8 * k : 56 - 8 * k;
            hash = (hash ^ (uint8_t)(word >> shift)) * kTk1FnvPrime;
        }
    }
    for (; i < size; ++i) hash = (hash ^ bytes[i]) * kTk1FnvPrime;
    return hash;
}

uint32_t tk1_fnv1a32_fold(uint32_t hash, uint32_t value) { return (hash ^ value) * kTk1FnvPrime; }

const uint8_t *tk1_thing_stored_record(const Tk1DungeonThings *things, uint16_t thing, int *size) {
    if (size) *size = 0;
    const uint8_t *record = tk1_v1_dungeon_get_thing_data_pc34(things, thing);
    if (record && size) *size = tk1_thing_record_size(tk1_thing_type(thing));
    return record;
}

uint32_t tk1_thing_digest(const Tk1DungeonThings *things, uint16_t thing) {
    int size = 0;
    const uint8_t *record = tk1_thing_stored_record(things, thing, &size);
    return record ? tk1_fnv1a32_update(kTk1FnvOffsetBasis, record, (size_t)size) : 0;
}
