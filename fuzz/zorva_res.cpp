// Feeds bytes to title E's RES container reader, as they are and with the
// total size made to match: every entry of a valid directory lies inside
// the bytes, after the table, in rising order, and can be found again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "shared/media/containers/zorva_prs3.h"

namespace {

void check(const uint8_t *data, size_t size) {
    ZorvaResDirectory d;
    if (!zorva_v1_res_decode(data, size, &d)) {
        if (d.valid || d.entry_count || zorva_v1_res_find(&d, "TEXT", 0)) std::abort();
        return;
    }
    if (d.entry_count < 1 || d.entry_count > ZORVA_RES_MAX_ENTRIES || d.total_size != size)
        std::abort();
    uint64_t end = 12 + 12 * (uint64_t)d.entry_count;
    for (uint32_t i = 0; i < d.entry_count; ++i) {
        const ZorvaResEntry &e = d.entries[i];
        if (e.offset < end || e.size == 0 || (uint64_t)e.offset + e.size > size) std::abort();
        end = (uint64_t)e.offset + e.size;
        const ZorvaResEntry *found = zorva_v1_res_find(&d, e.tag, e.id);
        if (!found || found > &e) std::abort();
    }
    if (end != size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    check(data, size);
    if (size >= 8 && size <= UINT32_MAX) {
        std::vector<uint8_t> fixed(data, data + size);
        for (int k = 0; k < 4; ++k) fixed[4 + k] = (uint8_t)(size >> (24 - 8 * k));
        check(fixed.data(), fixed.size());
    }
    return 0;
}
