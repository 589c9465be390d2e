// Raw LZMA, LZMA2 and x86 branch-filter decoding through the system's LZMA
// library, one whole buffer at a time, for the 7z reader: the coders'
// properties as the archive stores them, the packed bytes in, exactly the
// declared number of bytes out. Every allocation the library makes goes
// through the caller's allocator, so that the caller can hold one budget.
#pragma once
#include <cstddef>
#include <cstdint>

// The caller's allocator: alloc returns null when the budget is spent.
struct DepsAllocator {
    void *(*alloc)(void *opaque, size_t size);
    void (*free)(void *opaque, void *block);
    void *opaque;
};

enum : int {
    DEPS_LZMA_RAW_LZMA1 = 1,  // 5 property bytes: lc/lp/pb, dictionary size
    DEPS_LZMA_RAW_LZMA2 = 2,  // 1 property byte: dictionary size code 0 to 40
    DEPS_LZMA_RAW_X86 = 3,    // no property bytes, or 4: the start offset
};

enum : int {
    DEPS_LZMA_RAW_OK = 1,
    DEPS_LZMA_RAW_ERR_ARGS = -1,
    DEPS_LZMA_RAW_ERR_PROPS = -2,   // properties this library cannot decode, or no such chain
    DEPS_LZMA_RAW_ERR_DATA = -3,    // damaged or truncated data, or a stream of another length
    DEPS_LZMA_RAW_ERR_MEMORY = -4,  // the allocator refused
    DEPS_LZMA_RAW_ERR_LIBRARY = -5, // the decompression library could not be opened
};

// One coder of a chain. A chain is a single coder, or the x86 filter
// followed by the LZMA or LZMA2 coder whose output it filters (listed from
// the output side), decoded in one pass.
struct DepsLzmaRawCoder {
    int kind;
    const uint8_t *props;
    size_t props_size;
};

// Bytes the decoder takes to produce out_size bytes; 0 when the chain is
// not decodable here. The dictionary is counted at most as large as the
// output: a stream never reaches back further than what it produced, so a
// hostile dictionary size costs nothing.
uint64_t deps_lzma_raw_memusage(const DepsLzmaRawCoder *chain, int count, uint64_t out_size);

// Decodes in[0..in_size) into exactly out_size bytes. The stream must end
// there (LZMA: the size is reached, with or without an end mark; LZMA2: its
// end mark; x86 alone: the input is exhausted and as long as the output).
// Bytes after the end of an LZMA or LZMA2 stream are ignored.
int deps_lzma_raw_decode(const DepsLzmaRawCoder *chain, int count, const uint8_t *in, size_t in_size, uint8_t *out,
                         size_t out_size, const DepsAllocator *allocator);

// Decodes only the first out_size bytes of a chain ending in LZMA or LZMA2
// whose whole output is full_size bytes, and stops there: nothing past them
// is checked. For reading one file from the start of a larger block.
int deps_lzma_raw_decode_prefix(const DepsLzmaRawCoder *chain, int count, const uint8_t *in, size_t in_size,
                                uint64_t full_size, uint8_t *out, size_t out_size, const DepsAllocator *allocator);
