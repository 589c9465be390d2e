// Expander for the compressed form of the title A and B dungeon file: a
// byte-oriented prefix code with a 4-entry and a 16-entry dictionary.
// Callers recognise the container (signature 04 81 or 81 04, expanded size,
// two unused bytes) and pass the stream that follows it.
#pragma once
#include <cstdint>

// Bounds shared by every caller of the compressed dungeon form.
enum : long {
    HMX_DUNGEON_CONTAINER_HEADER_SIZE = 8,
    HMX_DUNGEON_DICTIONARY_SIZE = 20,
    HMX_DUNGEON_MAX_EXPANDED_SIZE = 1048576,
};

// Expands `stream` (its 20 dictionary bytes first) into exactly `out_size`
// bytes at `out`. Returns 1 when every byte was produced; 0 for a missing
// stream or output, a non-positive out_size, a stream shorter than the
// dictionaries, or code bits that run out first (out then holds what was
// produced). Spare bits after the last byte are ignored.
int hmx_decompress_dungeon(const uint8_t *stream, long stream_size, uint8_t *out, long out_size);

// The most stream bytes that expanding `out_size` bytes can ever consume (every
// byte a 10-bit literal); readers use it to bound what they load.
long hmx_dungeon_max_stream_size(long out_size);
