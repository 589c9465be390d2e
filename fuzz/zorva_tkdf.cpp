// Feeds bytes to title E's TKDF readers: the model loader, the TEXT section
// and its bank, the block readers, the scan, the indexed bank and the BPK
// import (the same bytes read as an archive). Everything read stays inside
// the bytes and every bank is freed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "zorva/formats/zorva_tkdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ZorvaTkdfModel model;
    const int loaded = zorva_v1_tkdf_load(&model, data, size, "fuzz");
    if (loaded != 0 && loaded != -1) std::abort();
    if (model.vertex_count > ZORVA_TKDF_MAX_VERTICES ||
        model.triangle_count > ZORVA_TKDF_MAX_TRIANGLES)
        std::abort();
    zorva_v1_tkdf_free(&model);

    auto bank = std::make_unique<ZorvaTkdfMaterialBank>();
    std::memset(bank.get(), 0, sizeof *bank);
    auto section = std::make_unique<ZorvaTkdfTextSection>();
    if (zorva_v1_tkdf_parse_texture_section(data, size, section.get()) &&
        (section->texture_count < 1 || section->texture_count > 256))
        std::abort();
    zorva_v1_tkdf_decode_text_material_bank(data, size, bank.get());
    if (bank->loaded_count > 256) std::abort();
    zorva_v1_tkdf_decode_material_bank(data, size, bank.get());

    ZorvaTkdfBlockScan scan;
    zorva_v1_tkdf_scan_embedded_blocks(data, size, 0, 0, &scan);
    ZorvaTkdfRawPayload raw;
    if (zorva_v1_tkdf_estimate_raw_texture_payload(data, size, &raw) &&
        (uint64_t)raw.start + raw.size != size)
        std::abort();
    for (size_t at = 0; at < size && at < 64; ++at) {
        ZorvaTkdfPaletteBlock pal;
        ZorvaTkdfStringBlock strings;
        ZorvaTkdfBitmapBlock bm;
        uint32_t value, offset, length;
        zorva_v1_tkdf_parse_bitmap_block(data, size, at, &bm);
        if (zorva_v1_tkdf_parse_palette_block(data, size, at, &pal)) {
            for (uint32_t c = 0; c <= pal.colour_count; ++c)
                zorva_v1_tkdf_palette_entry(data, size, &pal, c, &value);
        }
        if (zorva_v1_tkdf_parse_string_block(data, size, at, &strings)) {
            for (uint32_t s = 0; s <= strings.string_count; ++s) {
                if (zorva_v1_tkdf_string_record(data, size, &strings, s, &offset, &length) &&
                    (uint64_t)offset + length > size)
                    std::abort();
            }
        }
    }
    zorva_v1_tkdf_free_material_bank(bank.get());
    zorva_v1_tkdf_import_bpk_material_bank(data, size, bank.get());
    zorva_v1_tkdf_free_material_bank(bank.get());
    return 0;
}
