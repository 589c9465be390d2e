// Feeds bytes to title E's key=value trace readers: a value found for a key
// fits its buffer, is non-empty and lies in the text; the hexadecimal and
// digest tests agree with their rules on the value.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "zorva_capture_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *text = reinterpret_cast<const char *>(data);
    static const char *const keys[] = {"level", "slev_sha256", "frame", ""};
    for (const char *key : keys) {
        for (size_t capacity : {(size_t)1, (size_t)17, (size_t)65, (size_t)512}) {
            char out[512];
            if (!zorva_v1_slev_trace_value(text, size, key, out, capacity)) continue;
            const size_t n = strnlen(out, capacity);
            if (n == 0 || n >= capacity || !memmem(data, size, out, n)) std::abort();
            uint64_t v = 0;
            if (zorva_v1_slev_trace_hex_u64(out, &v) && n > 16) std::abort();
            if (zorva_v1_slev_trace_is_sha256(out) && n != 64) std::abort();
        }
    }
    return 0;
}
