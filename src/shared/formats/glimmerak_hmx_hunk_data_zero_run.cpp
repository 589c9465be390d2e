/*
 * Expands a stream of two-byte words in which a zero word is followed by a count of further zero
 * bytes, and gives an upper bound for what a stream of some length can expand to.
 */
#include "shared/formats/glimmerak_hmx_hunk_data_zero_run.h"

#include <cstring>

int GlimmerakHmxHunkData_DecompressZeroRun(const uint8_t *stream, uint64_t length, uint64_t size, uint8_t *out,
                                           uint64_t *out_produced) {
    if (!out_produced) return GLIMMERAK_HMX_HUNK_DATA_BAD_ARGUMENT;
    *out_produced = 0;
    if (length > 0 && (!stream || !out)) return GLIMMERAK_HMX_HUNK_DATA_BAD_ARGUMENT;
    if (length > GLIMMERAK_HMX_ZERO_RUN_MAX_STREAM) return GLIMMERAK_HMX_HUNK_DATA_BAD_ARGUMENT;
    if (length % 2 != 0) return GLIMMERAK_HMX_HUNK_DATA_ODD_LENGTH;
    if ((length == 0) != (size == 0)) return GLIMMERAK_HMX_HUNK_DATA_SIZE_MISMATCH;

    uint64_t pos = 0;
    for (uint64_t at = 0; at < length; at += 2) {
        // pos never passes size, so this subtraction cannot wrap; it also guarantees the 2 bytes
        // that the run check below takes off.
        if (size - pos < 2) return GLIMMERAK_HMX_HUNK_DATA_SIZE_MISMATCH;
        if (stream[at] != 0 || stream[at + 1] != 0) {
            out[pos] = stream[at];
            out[pos + 1] = stream[at + 1];
            pos += 2;
            continue;
        }
        if (at + 2 >= length) return GLIMMERAK_HMX_HUNK_DATA_TRUNCATED;
        at += 2;
        const uint64_t count = (uint64_t)(stream[at] << 8 | stream[at + 1]);
        if (size - pos - 2 < count) return GLIMMERAK_HMX_HUNK_DATA_SIZE_MISMATCH;
        std::memset(out + pos, 0, (size_t)(2 + count));
        pos += 2 + count;
    }
    // A stream that ends early fails as well. *out_produced then stays 0, though out may already
    // be partly written.
    if (pos != size) return GLIMMERAK_HMX_HUNK_DATA_SIZE_MISMATCH;
    *out_produced = size;
    return GLIMMERAK_HMX_HUNK_DATA_OK;
}

uint64_t GlimmerakHmxHunkData_MaxUncompressedSize(uint64_t length) {
    if (length == 0 || length > GLIMMERAK_HMX_ZERO_RUN_MAX_STREAM) return 0;
    // The densest stream is all runs, 4 bytes giving 2 + 65535 each. A length of 10 allows 2 *
    // 65537 + 2 = 131076.
    uint64_t most = 65537 * (length / 4);
    if (length % 4 >= 2) most += 2;
    return most;
}
