// Feeds bytes to title E's BPK archive reader, as they are and with the
// header's total size made to match (so the entry table is reached): the
// summary, the mode histogram and every entry's prefix agree with each
// other and stay inside the bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zorva_bpk.h"

namespace {

void check(const uint8_t *data, size_t size) {
    ZorvaBpkInfo info;
    ZorvaBpkModeDistribution modes;
    const int parsed = zorva_v1_bpk_archive_parse(data, size, &info);
    const int counted = zorva_v1_bpk_archive_mode_distribution(data, size, &modes);
    if ((parsed != 0 && parsed != -1) || parsed != counted) std::abort();
    if (parsed != 0) return;
    if (info.entry_count < 1 || info.entry_count > ZORVA_BPK_MAX_ENTRIES) std::abort();
    if (info.compressed_entries + info.stored_entries != info.entry_count) std::abort();
    if (modes.entries_counted != info.entry_count) std::abort();
    if (modes.has_trailer && modes.last_trailer_index >= info.entry_count) std::abort();
    uint32_t previous_end = 0;
    for (uint32_t i = 0; i < info.entry_count; ++i) {
        ZorvaBpkEntry e;
        ZorvaBpkEntryPrefix p;
        if (zorva_v1_bpk_archive_get_entry(data, size, i, &e) != 0) std::abort();
        if (e.offset < previous_end || e.end > size || e.data_start > e.end || e.span != e.end - e.offset) {
            std::abort();
        }
        previous_end = e.end;
        if (zorva_v1_bpk_archive_get_entry_prefix(data, size, i, &p) != 0 || !p.complete) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    check(data, size);
    if (size >= 8 && size <= UINT32_MAX) {
        std::vector<uint8_t> fixed(data, data + size);
        fixed[4] = (uint8_t)(size >> 24);
        fixed[5] = (uint8_t)(size >> 16);
        fixed[6] = (uint8_t)(size >> 8);
        fixed[7] = (uint8_t)size;
        check(fixed.data(), fixed.size());
    }
    return 0;
}
