// Fuzzes the FM Towns picture library: opening, the item table, raw reads,
// the picture decoder over every item, and the menu font.
#include <cstdint>
#include <vector>

#include "shared/formats/tk1_fmtowns_pic_library.h"

// Loads the input as a library, then takes items one by one through the size, offset, raw-read and
// byte-lookup calls. An item reaches the header parser and the decoder only when the step before
// succeeded. The menu font comes last, and release ends each run that loaded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tk1FmtownsPicLibrary lib;
    if (tk1_v1_fmtowns_pic_library_load_from_bytes_pc34(data, size, &lib) != TK1_FMTOWNS_PIC_OK) return 0;
    const Tk1FmtownsPicTables *t = &lib.tables;
    tk1_v1_fmtowns_pic_library_tables_are_mirror_pc34(t);
    uint32_t limit = t->item_count < 64 ? t->item_count : 64;
    std::vector<uint8_t> out(1 << 16);
    // The bound is inclusive: a library of 10 items is also asked for item 10, one past its last.
    for (uint32_t item = 0; item <= limit; ++item) {
        uint16_t stored = 0;
        uint64_t offset = 0;
        tk1_v1_fmtowns_pic_library_asset_size_pc34(t, item, &stored);
        tk1_v1_fmtowns_pic_library_asset_offset_pc34(t, item, &offset);
        size_t length = 0;
        tk1_v1_fmtowns_pic_library_load_raw_asset_pc34(t, item, out.data(), 16, &length);
        const uint8_t *p = nullptr;
        if (tk1_v1_fmtowns_pic_library_asset_bytes_pc34(t, item, &p, &length) != TK1_FMTOWNS_PIC_OK) continue;
        Tk1FmtownsGfxHeader h;
        if (tk1_v1_fmtowns_pic_library_parse_gfx_header_pc34(p, length, &h) != TK1_FMTOWNS_PIC_OK) continue;
        // A header may declare more than 65,536 bytes; such items are skipped before that size is
        // allocated.
        if (h.packed_size > out.size()) continue;
        std::vector<uint8_t> exact(h.packed_size ? h.packed_size : 1);
        uint32_t packed = 0;
        size_t consumed = 0;
        tk1_v1_fmtowns_pic_library_decode_asset_pc34(p, length, exact.data(), h.packed_size, &packed, &consumed, &h);
    }
    std::vector<uint8_t> font(768);
    tk1_v1_fmtowns_pic_library_load_menu_font_pc34(&lib, font.data(), font.size());
    tk1_v1_fmtowns_pic_library_release_pc34(&lib);
    return 0;
}
