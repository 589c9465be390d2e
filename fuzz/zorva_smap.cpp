// Feeds bytes to the level map picture's header check and decoder.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zorva/formats/zorva_smap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::vector<uint32_t> pixels(ZORVA_SMAP_PIXELS);
    ZorvaSmapHeader h;
    const int parsed = zorva_v1_smap_parse_header(data, size, &h);
    ZorvaSmapMap map;
    if (zorva_v1_smap_decode(data, size, pixels.data(), pixels.size(), &map) != parsed)
        std::abort();
    return 0;
}
