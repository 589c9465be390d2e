// Title D's resource decoder on fuzzed bytes (the first byte picks the
// output capacity, the dictionary size and the base address), and the level
// data block reader over the input laid at a block of a zero stream.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "veskar/formats/veskar_v1_level_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const uint64_t capacity = 1 + (uint64_t)(data[0] & 0x0F) * 512;
    const uint64_t entries = 2 + (data[0] >> 4) * 64;
    const uint16_t base = (uint16_t)((data[1] & 1) ? 0xF000 : 0x4000);
    std::vector<uint8_t> out(capacity);
    std::vector<uint16_t> dictionary(entries);
    VeskarV1HuC6280DecodeResult r;
    const int decoded = veskar_v1_huc6280_decode_resource(data + 2, size - 2, out.data(), capacity, base,
                                                          dictionary.data(), entries, data[1] >> 6, &r);
    if (decoded != (r.status == 7 ? 1 : 0) || r.output_length > capacity) std::abort();

    static std::vector<uint8_t> stream(2300000, 0);
    static const uint64_t kAt[4] = {190464, 453442, 651264, 1763328};
    const uint64_t at = kAt[data[1] & 3];
    const size_t n = size - 2 < stream.size() - at ? size - 2 : (size_t)(stream.size() - at);
    std::memcpy(stream.data() + at, data + 2, n);
    VeskarV1Track02LevelDataBlock block;
    for (int row = 0; row <= 6; ++row) {
        for (int column = 0; column <= 7; ++column) {
            if (veskar_v1_track02_level_data_block_read(stream.data(), stream.size(), row, column, &block) &&
                block.payload_length < block.resource_length + 1)
                std::abort();
        }
    }
    std::memset(stream.data() + at, 0, n);
    return 0;
}
