// Title D's object-table reader on fuzzed bytes: results stay within their
// codes, a valid table's per-level counts add up to its entries and every
// kept entry obeys the rules; one level of it taken out again holds only
// that level's entries.
#include <cstdint>
#include <cstdlib>

#include "veskar/formats/veskar_v1_track02_ipl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static VeskarV1Track02ObjectSource source;
    const int read = veskar_v1_track02_read_object_table(data, size, &source.table);
    if (read < -4 || read > 1 || (read == 1) != (source.table.valid == 1)) std::abort();
    const VeskarV1Track02ObjectTable &t = source.table;
    if (t.accepted_count > VESKAR_OBJECT_TABLE_ENTRIES || t.bytes_read > size) std::abort();
    if (read != 1) return 0;
    uint64_t sum = 0;
    for (int l = 0; l < VESKAR_OBJECT_TABLE_LEVELS; ++l) {
        sum += t.levels[l].count;
        if (((t.level_mask >> l) & 1) != (t.levels[l].count != 0)) std::abort();
    }
    if (sum != t.accepted_count || t.accepted_count != t.declared_count) std::abort();
    for (uint64_t i = 0; i < t.accepted_count; ++i) {
        const uint8_t *e = t.entries[i];
        if (!e[0] || !e[1] || e[2] >= 32 || e[3] >= 32 || e[4] >= 8) std::abort();
    }
    source.found = 1;
    source.kind = 1;
    const int level = size ? data[size - 1] & 7 : 0;
    static VeskarV1Track02ObjectTable one;
    if (veskar_v1_track02_decode_dungeon_level_object_table(&source, level, &one) != 1) std::abort();
    if (one.accepted_count != t.levels[level].count) std::abort();
    for (uint64_t i = 0; i < one.accepted_count; ++i) {
        if (one.entries[i][4] != level) std::abort();
    }
    return 0;
}
