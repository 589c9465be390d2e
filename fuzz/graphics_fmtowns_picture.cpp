// Fuzzes the FM Towns picture decoder: the IIGS command code drawn into rows
// padded to 32 pixels. The output is exactly the packed size (or one byte
// less, chosen by the first byte).
#include <cstdint>
#include <vector>

#include "shared/formats/tk1_fmtowns_pic_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    size_t trim = data[0] & 1;
    ++data;
    --size;
    Tk1FmtownsGfxHeader h{};
    size_t need = 1;
    if (tk1_v1_fmtowns_pic_library_parse_gfx_header_pc34(data, size, &h) == TK1_FMTOWNS_PIC_OK &&
        h.packed_size <= (1u << 20)) {
        need = h.packed_size;
    }
    size_t capacity = need > trim ? need - trim : 0;
    std::vector<uint8_t> out(capacity ? capacity : 1);
    uint32_t packed = 0;
    size_t consumed = 0;
    tk1_v1_fmtowns_pic_library_decode_asset_pc34(data, size, out.data(), capacity, &packed, &consumed, &h);
    return 0;
}
