// Feeds bytes to RLOWFIX.BIN's TEXT and TABL readers at the first few
// offsets: every message span lies inside the text area and the bytes.
#include <cstdint>
#include <cstdlib>

#include "zorva/formats/zorva_rlowfix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (uint32_t at = 0; at < 16 && at <= size; ++at) {
        ZorvaRlowfixText t;
        if (zorva_v1_rlowfix_text_parse(data, size, at, &t)) {
            if (t.text_start > t.text_end || t.text_end > size) std::abort();
            for (uint32_t m = 0; m <= t.message_count; ++m) {
                const uint8_t *p;
                uint32_t n;
                if (zorva_v1_rlowfix_text_span(data, size, &t, m, &p, &n) &&
                    (p < data + t.text_start || p + n > data + t.text_end))
                    std::abort();
            }
        }
        ZorvaRlowfixTable table;
        zorva_v1_rlowfix_tabl_parse(data, size, at, &table);
    }
    return 0;
}
