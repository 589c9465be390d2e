// Unpacker of DOS programs packed with the LZEXE 0.91 packer, in which title
// A's PC 3.4 start-up screens sit ("SWOOSH", "SELECTOR", "TITLE", ...).
//
// Packed program (numbers little-endian): a DOS header ("MZ" or "ZM", at
// least 64 bytes, relocation table at 28, overlay 0, "LZ91" at 28); the
// packer's 16-byte header at file offset 16 x (header paragraphs + initial
// CS), whose word at offset 8 is the packed size in paragraphs (at most the
// initial CS); the packed stream starts that many paragraphs before the
// packer's header and is read up to it, never into it.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    V1_LZEXE_OUTPUT_START = 4096,
    V1_LZEXE_OUTPUT_LIMIT = 1048576,
};

// Unpacks the load module (the DOS header is not rebuilt and relocations
// are not applied). 1 with a newly allocated block (free with free()) and
// its size; 0 for a bad header, a match reaching before the start of the
// output, an output above 1,048,576 bytes or a stream that ends before its
// end mark. On failure both outputs are cleared and nothing stays allocated.
int V1_LZEXE_UnpackLoadModule091(const uint8_t *program, size_t size, uint8_t **out, size_t *out_size);
