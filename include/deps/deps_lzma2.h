// Raw LZMA2 decoding (no container, no index) through the system's LZMA
// library, shaped as the one-call decoder the 7z single-file reader expects:
// the whole packed stream in, the whole unpacked file out.
#pragma once
#include <cstddef>
#include <cstdint>

// Result codes.
enum : int {
    DEPS_SZ_OK = 0,
    DEPS_SZ_ERROR_DATA = 1,         // damaged stream
    DEPS_SZ_ERROR_MEM = 2,          // the decoder could not be made
    DEPS_SZ_ERROR_UNSUPPORTED = 4,  // a property byte above 40
    DEPS_SZ_ERROR_PARAM = 5,        // bad arguments
    DEPS_SZ_ERROR_INPUT_EOF = 6,    // the stream ends before its end mark
};

// How the caller wants the stream to end.
enum : int {
    DEPS_LZMA_FINISH_ANY = 0,  // stopping when the output is full is fine
    DEPS_LZMA_FINISH_END = 1,  // the stream must end with its end mark
};

// Where decoding stopped.
enum : int {
    DEPS_LZMA_STATUS_NOT_SPECIFIED = 0,
    DEPS_LZMA_STATUS_FINISHED_WITH_MARK = 1,  // the end mark was decoded
    DEPS_LZMA_STATUS_NOT_FINISHED = 2,        // the output is full, more would follow
    DEPS_LZMA_STATUS_NEEDS_MORE_INPUT = 3,    // the input ran out
};

// Dictionary size named by an LZMA2 property byte (0 to 40); 0 for a byte
// above 40. Byte 40 names 4 GiB - 1.
uint64_t deps_lzma2_dict_size(uint8_t prop);

// Decodes src (in: *src_len bytes; out: bytes consumed) into dest (in:
// *dest_len capacity; out: bytes produced). The dictionary the stream asks
// for is clamped to the output capacity (at least 4 KiB): a stream that
// fits in the output never reaches further back, and a hostile property
// byte cannot make the decoder take gigabytes. DEPS_SZ_OK with *status set,
// or an error code.
int deps_lzma2_decode(uint8_t *dest, size_t *dest_len, const uint8_t *src, size_t *src_len, uint8_t prop,
                      int finish_mode, int *status);
