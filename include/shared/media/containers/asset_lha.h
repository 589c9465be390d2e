// LHA archives with stored members ("-lh0-"), header levels 0 and 1:
// reading headers, extracting one member named exactly, and finding stored
// members by MD5. A header of level 2 or above ends the walk; compressed
// members are never decoded here (the external programs read them).
//
// Level-1 extended headers are stepped over: they sit between the base
// header and the data and are counted in the packed size, so a stored
// member's data starts after them and its packed size is what remains.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : uint32_t {
    LHA_SIZE_LIMIT = 32u << 20,
    LHA_MIN_HASH_BYTES = 16,
    LHA_LIST_LIMIT = 64,
};

// 1 when the path ends with ".lha", ".lzh" or ".lzs" (any case).
int is_lha_path(const char *path);

// Reads one header at offset: the 5 method characters, the packed size
// (without level-1 extended headers), the unpacked size, the name (up to
// 255 bytes), where the data starts and where the next header starts.
// 1 or 0 (a short read, a header size below 21, a level other than 0 or 1,
// a bad name length, a size over 32 MiB).
int lha_parse_header(FILE *fp, int64_t offset, char out_method[6], uint32_t *out_compressed_size,
                     uint32_t *out_uncompressed_size, char out_name[256], int64_t *out_data_offset,
                     int64_t *out_next_offset);

// Called for each header in walk order; 0 goes on, any other value ends the
// walk and is returned. lha_walk_file returns 0 when a header fails to read.
typedef int (*LhaMemberVisitor)(const char *name, const char *method, uint32_t packed_size,
                                uint32_t unpacked_size, int64_t data_offset, void *ctx);
int lha_walk_file(FILE *fp, LhaMemberVisitor visit, void *ctx);

// Writes the stored member named exactly (packed size equal to unpacked
// size) to out_path through a temporary file; members of that name with
// another method are passed over. 1 or 0.
int lha_extract_entry_to_path(const char *lha_path, const char *member, const char *out_path);

// Native part of the digest search: stored members over 15 bytes are hashed;
// "archive::member" of the matching name that sorts first. 1 or 0.
int scan_lha_native_by_md5(const char *lha_path, const char *md5, char *out, size_t out_size);
// At most 64 digests; candidates as for tar. The number newly found.
int scan_lha_native_by_md5_list(const char *lha_path, const char *const *md5s, int count,
                                char (*out_paths)[512], int *found);
// The whole search of an LHA archive: the native part, then, when it found
// nothing, the external programs (whenever one is installed, without the
// switch: compressed members are the common case).
int scan_lha_by_md5(const char *lha_path, const char *md5, char *out, size_t out_size);
int scan_lha_by_md5_list(const char *lha_path, const char *const *md5s, int count, char (*out_paths)[512],
                         int *found);
