// The program's own zip reader: local and central headers, stored and
// deflated members, comments up to 65,535 bytes. Only 32-bit sizes and
// offsets exist here; ZIP64 archives, split archives and encryption are not
// read. Method and sizes always come from the central directory, so members
// written with a trailing data descriptor read correctly. Stored CRC-32s are
// not checked: a member is accepted when it decodes to exactly its declared
// size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Status codes of the glimmerak_zip_ operations.
enum : int {
    GLIMMERAK_ZIP_OK = 0,
    GLIMMERAK_ZIP_FAILED = -1,
    GLIMMERAK_ZIP_CANCELLED = -2,
};

// Declared sizes never drive an allocation beyond these.
enum : uint64_t {
    GLIMMERAK_ZIP_HEAP_LIMIT = 512ull << 20,     // heap extraction
    GLIMMERAK_ZIP_MAPPED_LIMIT = 1ull << 30,     // mapped extraction (whole CD images)
    GLIMMERAK_ZIP_FILE_LIMIT = 1ull << 30,       // extraction to a file
    GLIMMERAK_ZIP_MEMBER_LIMIT = 16ull << 20,    // member readers and in-memory archives
};

// ------------------------------------------------------------ central directory
//
// The one reader of a zip's central directory: every zip path (the readers
// below, find by MD5, floppy images kept in zips) lists members through this
// walk, with one set of limits. The end record lies in the last 65,557
// bytes; the directory it names lies inside the archive, holds at least one
// entry and at most 32 MiB; every entry, with its name, extra field and
// comment, lies inside the directory, and the first that does not ends the
// walk as broken. Names of 1 to 511 bytes are read; an empty or longer name
// comes back unread (name_read 0) for the caller's own rule.
enum : uint32_t {
    GLIMMERAK_ZIP_NAME_MAX = 511,
    GLIMMERAK_ZIP_DIRECTORY_LIMIT = 32u << 20,
};

// Where the archive's bytes come from: a file (read by absolute offsets;
// pos notes where it stands) or memory.
struct GlimmerakZipSource {
    FILE *fp;
    const uint8_t *mem;
    uint64_t size;
    uint64_t pos;
};

struct GlimmerakZipWalk {
    GlimmerakZipSource src;
    uint64_t cd_offset;
    uint64_t cd_size;
    uint32_t entries;
    uint64_t next;  // offset of the next central header
    uint32_t visited;
};

struct GlimmerakZipEntry {
    uint16_t method;
    uint32_t csize;
    uint32_t usize;
    uint32_t local_offset;
    uint32_t name_len;
    int name_read;  // name holds the stored name (1 to 511 bytes)
    char name[GLIMMERAK_ZIP_NAME_MAX + 1];
};

// 1 when the archive file has a directory within the limits; the walk then
// stands before its first entry. The file is not closed by the walk. (The
// readers of archives held in memory below walk the same way.)
int glimmerak_zip_walk_open_file(GlimmerakZipWalk *walk, FILE *fp);
// 1 with the next entry, 0 after the last (or when a header cannot be read
// or lacks its signature), -1 for an entry that breaks the limits.
int glimmerak_zip_walk_next(GlimmerakZipWalk *walk, GlimmerakZipEntry *entry);
// Where a member's data starts, after checking the local header at its
// offset in the file. 1 on success.
int glimmerak_zip_local_data_offset(FILE *fp, uint32_t local_offset, uint64_t *out);

// Progress: bytes produced so far, the member's total size, the caller's
// pointer; non-zero to go on, zero to cancel.
typedef int (*GlimmerakZipProgress)(uint64_t done, uint64_t total, void *user);

// Members chosen by base name (text after the last '/'), ignoring case. A key
// holding '/' never matches. Folder entries are never chosen.
int glimmerak_zip_extract_by_name(const char *path, const char *name, uint8_t **out_data, uint64_t *out_size);
int glimmerak_zip_extract_by_name_with_progress(const char *path, const char *name, uint8_t **out_data,
                                                uint64_t *out_size, GlimmerakZipProgress progress, void *user);
// The result is an anonymous private mapping; release it with
// glimmerak_zip_free_mapped. An empty member cannot be mapped.
int glimmerak_zip_extract_by_name_mapped(const char *path, const char *name, uint8_t **out_data,
                                         uint64_t *out_size);
int glimmerak_zip_extract_by_name_mapped_with_progress(const char *path, const char *name, uint8_t **out_data,
                                                       uint64_t *out_size, GlimmerakZipProgress progress,
                                                       void *user);
// Members chosen by the end of the whole stored name, ignoring case; an empty
// suffix matches the first member that is not a folder.
int glimmerak_zip_extract_by_suffix(const char *path, const char *suffix, uint8_t **out_data, uint64_t *out_size);
// Writes the member to out_path (through a temporary file); 0 or -1.
int glimmerak_zip_extract_by_suffix_to_path(const char *path, const char *suffix, const char *out_path);
void glimmerak_zip_free_mapped(void *address, uint64_t size);

// Archives already in memory.
int glimmerak_zip_extract_memory_by_suffix(const uint8_t *data, size_t size, const char *suffix,
                                           uint8_t **out_data, uint64_t *out_size);
// Copies the full stored name of the first member ending with suffix; fails
// when the name does not fit below capacity. out_name is emptied first.
int glimmerak_zip_find_memory_member_by_suffix(const uint8_t *data, size_t size, const char *suffix,
                                               char *out_name, size_t capacity);

// Member readers named exactly (byte for byte). Heap buffers; null on failure.
uint8_t *zip_load_entry_bytes(const char *path, const char *name, size_t *out_size);
uint8_t *zip_read_entry_bytes(FILE *fp, uint16_t method, uint64_t data_offset, uint32_t compressed_size,
                              uint32_t uncompressed_size, size_t *out_size);
uint8_t *zip_load_memory_entry_bytes(const uint8_t *data, size_t size, const char *name, size_t *out_size);
// 1 or 0; the destination is written through a temporary file, so a failure
// leaves nothing behind.
int zip_extract_entry_to_path(const char *path, const char *name, const char *out_path);
int zip_deflated_entry_extract(FILE *fp, uint64_t data_offset, uint32_t compressed_size,
                               uint32_t uncompressed_size, const char *out_path);
int zip_deflated_entry_md5(FILE *fp, uint64_t data_offset, uint32_t compressed_size, uint32_t uncompressed_size,
                           char out_hex[33]);
// The member's inflated bytes, piece by piece to emit (a zero answer stops
// the inflation); 1 when the member inflated whole, as for its digest.
int zip_deflated_entry_emit(FILE *fp, uint64_t data_offset, uint32_t compressed_size, uint32_t uncompressed_size,
                            int (*emit)(void *ctx, const uint8_t *data, size_t len), void *ctx);
// Non-zero when candidate is a non-empty name and best is null, empty or
// sorts after it in byte order.
int is_better_zip_entry(const char *candidate, const char *best);
