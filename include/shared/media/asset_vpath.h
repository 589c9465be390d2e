// Virtual paths and whole-file reads: every title reads the player's files
// through one path string, returned whole as one newly allocated block.
//
//   A                      a plain file (1 to 16 MiB)
//   A::M                   member M of container A
//   A::D::F                file F on disk image D, a member of archive A
//   A::Z::D::F             ... with D inside zip Z inside zip A
//   B::slice@O:L           L bytes from offset O of B (a plain path, any
//                          readable virtual path, or Z::@suffix=S)
//   A::@concat(X,Y)        member X of A followed by member Y of A
//
// "::" is the only separator. Zip members are named byte for byte; files on
// disk images without regard to ASCII case. Results are 1 success, 0 failure;
// blocks are allocated with malloc and freed by the caller with free.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : uint64_t {
    ASSET_VPATH_PART_MAX = 511,                // bytes of any path part
    ASSET_PLAIN_READ_LIMIT = 16ull << 20,      // a plain file read whole
    ASSET_JOINED_READ_LIMIT = 512ull << 20,    // a concatenation or a plain-file slice
};

// Reads any virtual path whole. Both outputs are cleared first.
int asset_read_path_alloc(const char *path, uint8_t **out, size_t *out_size);
// The part of the reader for concatenations, disk and CD images and nested
// members; for callers that know the path has a member part.
int asset_read_virtual_path_alloc(const char *path, uint8_t **out, size_t *out_size);

// Writes the member named by a virtual path to a file (through a temporary
// file, so nothing is left behind on failure).
int asset_extract_virtual_path(const char *path, const char *dest);
// Writes a block to a new file; size above 0 and a non-empty path.
int asset_write_memory_to_path(const void *bytes, size_t size, const char *path);
// Copies length bytes from offset of an open file to a new file in
// 8,192-byte pieces; 0 on any short read or write (nothing is left behind).
int copy_file_range_to_path(FILE *fp, int64_t offset, uint64_t length, const char *path);

// Disk-image walkers call a visitor once per file with its name, its bytes
// (valid only during the call), its size and the caller's context.
typedef int (*AssetDiskVisitor)(const char *name, const uint8_t *bytes, size_t size, void *ctx);

// Context of asset_read_virtual_visitor: the wanted name and where the copy
// of the matching file goes.
struct AssetReadVirtualContext {
    const char *wanted;
    uint8_t **out;
    size_t *out_size;
};
// Compares the whole name without regard to ASCII case; on a match copies
// the bytes into a new block and returns 1; -1 when the copy cannot be
// allocated; 0 otherwise.
int asset_read_virtual_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx);

// Path-form parsing, shared by the reader and its tests.
// A slice is recognised only as the last component. 1: a well-formed slice
// (base is the first base_len bytes); 0: no slice form here (the path is a
// member path); -1: a slice form that is malformed (empty, signed, overflowing
// or zero numbers, trailing text, a base outside 1 to 511 bytes).
int asset_vpath_parse_slice(const char *path, size_t *base_len, uint64_t *offset, uint64_t *length);
// "A::@concat(X,Y)". 1 and the three parts when well formed; 0 otherwise.
int asset_vpath_parse_concat(const char *path, char archive[512], char first[512], char second[512]);
