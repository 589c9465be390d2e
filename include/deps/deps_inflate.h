// Raw deflate decoding and CRC-32, the only parts of zlib the program uses.
// Callers see plain byte counts in size_t; the 32-bit windows zlib works in
// stay inside this module.
#pragma once
#include <cstddef>
#include <cstdint>

// Results of one decoding step, named after the decoder's own outcomes so
// that callers can keep the exact continue/stop rules of each reader.
enum : int {
    DEPS_INFLATE_OK = 0,          // progress made, more to come
    DEPS_INFLATE_STREAM_END = 1,  // the final block was decoded
    DEPS_INFLATE_BUF_ERROR = 2,   // no progress possible with these buffers
    DEPS_INFLATE_ERROR = -1,      // damaged data, or the stream was not started
};

struct DepsInflate {
    const uint8_t *next_in;
    size_t avail_in;
    uint8_t *next_out;
    size_t avail_out;
    uint64_t total_in;
    uint64_t total_out;
    void *impl;  // decoder state, owned; null when not started
};

// Clears the record and starts a raw (headerless) deflate stream. 1 on
// success, 0 on failure (null stream or no memory); on failure nothing needs
// ending. Set the buffers after this call.
int deps_inflate_begin_raw(DepsInflate *s);

// Decodes from next_in/avail_in into next_out/avail_out and advances both.
// `finish` non-zero asks the decoder to finish with the input it has.
int deps_inflate_step(DepsInflate *s, int finish);

// Releases the decoder; safe on a stream that was never started or ended.
void deps_inflate_end(DepsInflate *s);

// Standard CRC-32 (the one zip and gzip store); start with crc 0.
uint32_t deps_crc32(uint32_t crc, const void *data, size_t len);
// The CRC-32 of crc's bytes followed by len zero bytes, without reading
// them: deps_crc32 over len zeros, in about thirty steps a set bit of len.
uint32_t deps_crc32_zeros(uint32_t crc, size_t len);
