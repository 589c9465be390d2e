// Title C's Amiga installer archive: one LZX archive cut into six parts,
// one on each installer disk. The parts are joined, the entry headers
// parsed, and an entry extracted by decoding its merged group (the entries
// whose packed data is stored once, after the group's last entry) and
// checking its CRC-32. All integers are little-endian.
//
// Limits: archives and groups of at most 16 MiB, at most 64 entries, names
// of 1 to 63 bytes, decoding trees of at most 1,536 nodes. Results are 1
// for success and 0 for failure; a failure hands out no buffer.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    TK2_LZX_MAX_BYTES = 16u << 20,
    TK2_LZX_MAX_ENTRIES = 64,
};

struct Tk2AmigaLzxParts {
    const uint8_t *bytes[6];  // in disk order
    size_t sizes[6];
};

struct Tk2AmigaLzxEntry {
    char name[64];
    uint32_t unpacked_size;
    uint32_t packed_size;  // 0 when the data travels with a later entry
    uint32_t crc32;
    uint64_t data_offset;  // of the packed data in the archive
    uint16_t attributes;
    uint16_t flags;
    uint8_t machine;
    uint8_t pack_mode;  // 0 stored, 2 compressed
    uint8_t version;
};

struct Tk2AmigaLzxArchive {
    uint32_t valid;
    uint64_t size;
    uint64_t entry_count;
    Tk2AmigaLzxEntry entries[TK2_LZX_MAX_ENTRIES];
};

// Joins the six parts into a new buffer (free with tk2_v1_amiga_lzx_free):
// every part present and non-empty, 10 bytes to 16 MiB in all, beginning
// "LZX" and a zero byte.
int tk2_v1_amiga_lzx_join_parts(const Tk2AmigaLzxParts *parts, uint8_t **out, size_t *out_size);
void tk2_v1_amiga_lzx_free(void *buffer);
// Parses the entry headers; the entries must end exactly at the end.
int tk2_v1_amiga_lzx_parse(Tk2AmigaLzxArchive *archive, const uint8_t *bytes, size_t size);
// The first entry of exactly that name (case counts), or null.
const Tk2AmigaLzxEntry *tk2_v1_amiga_lzx_find(const Tk2AmigaLzxArchive *archive, const char *name);
// 1 when the game's files and its first and last music modules are there.
int tk2_v1_amiga_lzx_has_install_payload(const Tk2AmigaLzxArchive *archive);
// An entry's unpacked bytes in a new buffer (free with
// tk2_v1_amiga_lzx_free), checked against its CRC-32.
int tk2_v1_amiga_lzx_extract_entry(const Tk2AmigaLzxArchive *archive, const uint8_t *bytes,
                                   const Tk2AmigaLzxEntry *entry, uint8_t **out, size_t *out_size);
// The stream's bit reader: the packed bytes are 16-bit big-endian words
// whose bits are taken from the least significant up; a bit exists only
// while its whole word does. A value's first bit is its bit 0.
struct Tk2LzxBitReader {
    const uint8_t *bytes;
    size_t size;
    uint64_t position;  // in bits
};

// A decoding tree: children (-1 absent) and a symbol per node (-1 inner).
struct Tk2LzxTree {
    int16_t child[1536][2];
    int16_t symbol[1536];
    int nodes;
};

// Canonical codes from code lengths (0 unused), each symbol inserted from
// its code's most significant bit: 1 when at least one symbol went in; 0 for
// a length above the maximum, an over-full set or more than 1,536 nodes.
int lzx_huffman_build(Tk2LzxTree *tree, const uint8_t *lengths, int symbols, int max_length);
// Reads 20 four-bit pre-tree lengths, then changes `count` code lengths in
// place through the pre-tree (runs one shorter with adjust 1, as the match
// lengths are sent): 1 when all were read.
int lzx_read_delta_lengths(Tk2LzxBitReader *reader, uint8_t *lengths, int count, int adjust);

// Decodes one LZX stream into exactly dest_size bytes: 1 when it filled the
// destination exactly.
int lzx_decode_stream(const uint8_t *packed, size_t packed_size, uint8_t *dest, size_t dest_size);
