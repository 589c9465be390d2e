// Feeds arbitrary bytes to title C's compressed rectangle table: the bytes
// become a source rectangle list (with a good header, or as raw words), the
// list is compressed, and a table that takes it whole must answer every id
// with its source rectangle (the first range holding the id), while a
// failed one leaves no more ranges than it reports. Lookups of arbitrary
// ids on a damaged table stay inside its data.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "tk2/unwired/tk2_port_rects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    std::vector<uint16_t> words;
    const bool raw = data[0] & 1;
    size_t at = 1;
    if (!raw) {
        // A good header: up to 8 short ranges with ids from the input.
        const uint16_t ranges = (uint16_t)(data[0] >> 1 & 7);
        words = {TK2_RECT_SOURCE_MARKER, ranges};
        uint16_t id = 1;
        for (uint16_t k = 0; k < ranges && at + 1 < size; ++k, at += 2) {
            const uint16_t first = (uint16_t)(id + (data[at] & 3));
            const uint16_t last = (uint16_t)(first + (data[at + 1] & 7));
            words.push_back(first);
            words.push_back(last);
            id = (uint16_t)(last + (data[at] >> 7));
        }
    }
    for (; at + 1 < size; at += 2) words.push_back(gk_le16(data + at));

    static Tk2PortRectTable table;
    Tk2PortCompressReceipt r{};
    const int ok = tk2_v1_wmproject_compress_rects(words.data(), words.size(), &table, &r);
    if (table.range_count != r.range_count || table.data_used > TK2_RECT_DATA_SIZE) std::abort();
    if (ok) {
        const uint16_t ranges = words[1];
        size_t entry = 2u + 2u * ranges;
        for (uint16_t k = 0; k < ranges; ++k) {
            const uint16_t first = words[2 + 2 * k], last = words[3 + 2 * k];
            for (uint32_t id = first; id <= last; ++id, entry += 4) {
                if (id == 0) continue;
                // The first range holding the id answers it.
                size_t owner = 2u + 2u * ranges;
                for (uint16_t j = 0; j < ranges; ++j) {
                    const uint16_t f = words[2 + 2 * j], l = words[3 + 2 * j];
                    if (f <= id && id <= l) {
                        owner += 4u * (id - f);
                        break;
                    }
                    owner += 4u * ((size_t)l - f + 1);
                }
                Tk2PortRect got{};
                if (tk2_v1_wmproject_query_rect(&table, (uint16_t)id, &got, nullptr) != 1) std::abort();
                if ((uint16_t)got.x != words[owner] || (uint16_t)got.y != words[owner + 1] ||
                    (uint16_t)got.width != words[owner + 2] || (uint16_t)got.height != words[owner + 3]) {
                    std::abort();
                }
            }
        }
    } else if (r.range_count > r.source_ranges) {
        std::abort();
    }
    // A damaged table: lookups stay inside its data.
    if (size > 4) {
        table.ranges[data[1] % TK2_RECT_RANGE_LIMIT].data_offset = gk_le16(data + 2);
        table.range_count = (uint16_t)(data[size - 1] % 80);
        for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
            Tk2PortRect got{};
            tk2_v1_wmproject_query_rect(&table, gk_le16(data + i), &got, nullptr);
        }
    }
    return 0;
}
