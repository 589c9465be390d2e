// The zero-run code of the HMX container's data segment: a run of 16-bit
// words in which a non-zero word stands for its own two bytes and a zero
// word, followed by a big-endian count c, for 2 + c zero bytes.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    GLIMMERAK_HMX_HUNK_DATA_OK = 0,
    GLIMMERAK_HMX_HUNK_DATA_BAD_ARGUMENT = -1,
    GLIMMERAK_HMX_HUNK_DATA_TRUNCATED = -2,      // a zero word without its count
    GLIMMERAK_HMX_HUNK_DATA_SIZE_MISMATCH = -3,  // the output would pass `size` or ends short of it
    GLIMMERAK_HMX_HUNK_DATA_ODD_LENGTH = -4,
};

enum : uint64_t { GLIMMERAK_HMX_ZERO_RUN_MAX_STREAM = 33554432 };

// Expands `length` stream bytes into exactly `size` bytes at out. 0 with
// *out_produced = size; otherwise one of the codes above (*out_produced 0).
// -1 for a null out_produced, a null stream or output with a non-empty
// stream, or a stream over 33,554,432 bytes. An empty stream with size 0
// succeeds.
int GlimmerakHmxHunkData_DecompressZeroRun(const uint8_t *stream, uint64_t length, uint64_t size, uint8_t *out,
                                           uint64_t *out_produced);

// The most bytes a stream of `length` bytes can expand to: 65,537 per four
// bytes, plus 2 when two or three bytes are left; 0 for 0 or a stream over
// 33,554,432 bytes.
uint64_t GlimmerakHmxHunkData_MaxUncompressedSize(uint64_t length);
