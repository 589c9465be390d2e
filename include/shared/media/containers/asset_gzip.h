// gzip files: a single compressed file (its member name is the file's own
// name without ".gz" or ".gzip"), or the compressed form of a tar. Only the
// first member of a multi-member file is read; the trailer's CRC and size
// and the stored name are not checked or used.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    GZIP_MIN_FILE_BYTES = 18,
    GZIP_FILE_LIMIT = 128u << 20,    // compressed file read whole
    GZIP_OUTPUT_LIMIT = 128u << 20,  // decompressed bytes
};

// 1 when the path ends with ".tgz" or ".tar.gz" (any case).
int is_tgz_path(const char *path);
// 1 when the path ends with ".gz" or ".gzip" (any case) and is not a tgz.
int is_gzip_path(const char *path);

// Decompresses a whole gzip file (18 bytes to 128 MiB) into a new heap block
// (caller frees; an empty content gives size 0 and a block of one byte).
// Damaged or truncated data fails instead of being read for ever. 1 or 0.
int inflate_gzip_file_to_memory(const char *path, uint8_t **out_data, uint32_t *out_size);
// The same for gzip bytes already in memory.
int inflate_gzip_memory(const uint8_t *data, size_t size, uint8_t **out_data, uint32_t *out_size);

// The member name: the path's last component without ".gzip" (when longer
// than 4 characters) or ".gz", any case; 1 to 511 characters. 1 or 0.
int gzip_entry_name(const char *gz_path, char out_name[512]);

// Writes the whole content to out_path when member equals the member name
// exactly (through a temporary file). 1 or 0.
int gzip_extract_entry_to_path(const char *gz_path, const char *member, const char *out_path);

// The member the finds search, with its digest: visit is called once when
// the content holds at least 16 bytes and the file's name gives a member
// name, else not at all. 1 when that is known (the file was decompressed
// whole, or its name gives no member), 0 when the file could not be read.
int gzip_member_digests(const char *gz_path, int (*visit)(const char *member, const char md5[33], void *user),
                        void *user);
// "file::member" when the content (at least 16 bytes) has the digest. 1 or 0.
int scan_gzip_by_md5(const char *gz_path, const char *md5, char *out, size_t out_size);
// The first entry not yet found with the content's digest takes it (a path
// collection, when one runs, is offered it instead). The number newly found.
int scan_gzip_by_md5_list(const char *gz_path, const char *const *md5s, int count, char (*out_paths)[512],
                          int *found);
