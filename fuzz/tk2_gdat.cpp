// Arbitrary graphics data files through the graphics owner's four checks and
// the lookups. The size bands need megabytes, so the input's first bytes are
// placed at the head of a zero-filled file of the smallest accepted size.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    // One zeroed file for every run: the loader never writes, so only the
    // copied head is cleared afterwards.
    static std::vector<uint8_t> file(2097152, 0);
    const bool big_band = data[0] & 1;
    const size_t head = std::min(size - 1, file.size());
    std::memcpy(file.data(), data + 1, head);
    Tk2GdatLoader l;
    if (tk2_v1_asset_loader_init(&l, file.data(), big_band ? 1048576 : file.size()) == 0) {
        tk2_v1_asset_loader_verify(&l);
        tk2_v1_asset_loader_validate_typed_graph(&l);
        Tk2GdatStructureReceipt s;
        tk2_v1_read_graphics_structure_receipt(&l, &s);
        Tk2GdatEntriesReceipt e;
        tk2_v1_load_gdat_entries_receipt(&l, &e);
        Tk2GdatIndexReceipt x;
        tk2_v1_load_ent1_receipt(&l, &x);
        Tk2GdatCursor c = {0, 0, 240, -1, -1, -1};
        Tk2GdatEntryDescriptor d;
        uint64_t n = 0;
        for (int i = 0; i < 64 && c.position < l.record_count; i++) {
            if (tk2_v1_query_next_gdat_entry(&l, &c, &d) && d.has_data) {
                const uint8_t *p = tk2_v1_asset_load_typed_sized(&l, d.category, d.index, d.type,
                                                                 d.sub, &n);
                volatile uint8_t sink = p && n ? p[n - 1] : 0;
                (void)sink;
            }
        }
        tk2_v1_load_gdat_raw_data(&l, l.entry_count - 1, &n);
        for (int e = 1; e < l.entry_count && e < 4; e++) {
            int w, h, f;
            tk2_v1_asset_free_pixels(tk2_v1_asset_load_raw_image(&l, e, &w, &h, &f));
        }
    }
    tk2_v1_asset_loader_free(&l);
    std::memset(file.data(), 0, head);
    return 0;
}
