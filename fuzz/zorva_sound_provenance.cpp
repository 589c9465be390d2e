// Feeds bytes to title E's sound-level provenance parses, each with the
// bytes' own digest as the expected one (so the layout is what decides):
// a sample bank is valid exactly with its tag and a body; a valid map ends
// in FF FF after 1 to 16 whole rows that begin with 0x20; each of its rows,
// and no further one, has a row record.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "zorva/tools/zorva_direct_identity.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const uint64_t digest = zorva_v1_tools_fnv1a64(data, size);
    ZorvaV1SalContainerProvenance sal;
    const int sal_ok = zorva_v1_sal_container_provenance_parse(data, size, digest, &sal);
    const bool tagged = size > 8 && !std::memcmp(data, "dsp01.EX", 8) && digest != 0;
    if (sal_ok != (tagged ? 1 : 0) || (sal_ok && sal.body_size + 8 != size)) std::abort();
    if (zorva_v1_sal_container_provenance_parse(data, size, digest + 1, &sal) || sal.valid)
        std::abort();

    ZorvaV1SndlevMapProvenance map;
    const int map_ok = zorva_v1_sndlev_map_provenance_parse(data, size, digest, &map);
    if (map_ok) {
        if (map.row_count < 1 || map.row_count > 16 || size != 8 * (size_t)map.row_count + 2 ||
            data[0] != 0x20 || data[size - 2] != 0xFF || data[size - 1] != 0xFF ||
            map.terminator_offset != size - 2 || size > ZORVA_SNDLEV_MAP_MAX_BYTES)
            std::abort();
    } else if (map.valid || map.row_count) {
        std::abort();
    }
    for (int row = -1; row <= 17; ++row) {
        ZorvaV1SndlevMapRowProvenance r;
        const int ok = zorva_v1_sndlev_map_row_provenance_parse(data, size, digest, row, &r);
        const bool expected = map_ok && row >= 0 && (uint32_t)row < map.row_count;
        if (ok != (expected ? 1 : 0)) std::abort();
        if (ok && (r.row_offset != 8u * (uint32_t)row || r.rows_fnv1a64 != map.rows_fnv1a64 ||
                   r.row_fnv1a64 != zorva_v1_tools_fnv1a64(data + r.row_offset, 8)))
            std::abort();
    }
    return 0;
}
