// 7z archives held in memory, through the system's archive library: the
// file table of an archive and the bytes of its files, in the shape the
// 7z reader expects of an archive database (open, count, name, size,
// extract, free).
//
// Names come back as UTF-8 whatever the process locale is. Every file is
// read to its end when it is extracted, so the CRC the archive stores for it
// is always checked. Encrypted archives and encrypted files are refused.
#pragma once
#include <cstddef>
#include <cstdint>

// Results: 1 success, 0 no more / nothing, negative a refusal with a reason.
enum : int {
    DEPS_7Z_OK = 1,
    DEPS_7Z_ERR_ARGS = -1,       // bad arguments
    DEPS_7Z_ERR_OPEN = -2,       // not a 7z archive, or its headers are damaged
    DEPS_7Z_ERR_ENCRYPTED = -3,  // a password is needed
    DEPS_7Z_ERR_LIMIT = -4,      // more files than the caller allows
    DEPS_7Z_ERR_NAME = -5,       // a name that cannot be turned into UTF-8
    DEPS_7Z_ERR_DATA = -6,       // damaged data, a CRC mismatch or a short file
    DEPS_7Z_ERR_MEMORY = -7,     // out of memory
};

struct Deps7zFile {
    char *name;         // UTF-8, owned by the archive record
    uint64_t size;      // unpacked bytes
    int is_dir;
    int is_encrypted;
};

struct Deps7zArchive {
    const uint8_t *data;  // the caller's copy of the archive, kept during use
    size_t size;
    Deps7zFile *files;
    uint32_t file_count;
    uint64_t total_size;  // sum of the files' unpacked sizes
    void *reader;         // sequential reader positioned for extraction
    uint32_t next_index;  // the file the reader reaches next
    uint8_t *buf;         // the last extracted file
    size_t buf_cap;
    char reason[160];     // why the last call failed, for messages
};

// Reads the archive's file table (without decoding any file). At most
// max_files entries (files and folders) are accepted. DEPS_7Z_OK or a
// negative code; on failure the record needs only deps_7z_free.
int deps_7z_open(Deps7zArchive *ar, const uint8_t *data, size_t size, uint32_t max_files);

// Extracts file `index` into the archive's buffer. Files are decoded in
// archive order; asking for them in that order decodes each solid block
// once. *out stays valid until the next extract or free. DEPS_7Z_OK or a
// negative code.
int deps_7z_extract(Deps7zArchive *ar, uint32_t index, const uint8_t **out, size_t *out_size);

// Releases everything; the record is cleared. Safe on a cleared record.
void deps_7z_free(Deps7zArchive *ar);
