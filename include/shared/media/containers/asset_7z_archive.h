// The 7z container, read by the program itself from an archive held in
// memory: signature header, next header (plain or encoded), pack streams,
// folders with their coders and bind pairs, unpack sizes, substreams, names,
// empty files and folders. Decodes copy, LZMA, LZMA2, x86 BCJ and BCJ2;
// checks every CRC the archive stores.
//
// Everything is bounded before it is allocated: a declared size or count
// that the file cannot hold, folders that unpack to more than 32 MiB in
// total, or a folder whose decoding would take more than 96 MiB (its
// buffers and its coders' state) is refused, and every allocation of one
// archive, the decoders' included, is drawn from one 96 MiB budget.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint64_t {
    ASSET_7Z_MAX_UNPACKED = 32u << 20,  // all folders together; also an encoded header
    ASSET_7Z_MEMORY_LIMIT = 96u << 20,  // the budget of one archive
    ASSET_7Z_MAX_ENTRIES = 8192,        // files, and folders
};

enum : int {
    ASSET_7Z_OK = 1,
    ASSET_7Z_ERR_ARGS = -1,
    ASSET_7Z_ERR_DAMAGED = -2,      // empty, cut short, a size beyond the file, a CRC mismatch
    ASSET_7Z_ERR_FOREIGN = -7,      // no 7z signature: some other kind of file
    ASSET_7Z_ERR_ENCRYPTED = -3,    // a password is needed
    ASSET_7Z_ERR_UNSUPPORTED = -4,  // a method or layout not read here (BZip2, PPMd, Deflate, ...)
    ASSET_7Z_ERR_TOO_LARGE = -5,    // over the entry, unpacked-size or memory limits
    ASSET_7Z_ERR_MEMORY = -6,       // the system refused memory within the budget
};

// Bytes in use and the most ever in use, against the limit.
struct Asset7zBudget {
    uint64_t in_use;
    uint64_t peak;
    uint64_t limit;
};

struct Asset7zEntry {
    char *name;        // UTF-8; null when the stored name is not valid UTF-16
    uint64_t size;     // unpacked bytes
    uint64_t offset;   // within its folder's output
    uint32_t folder;   // index of its folder, when has_data
    uint32_t crc;
    uint8_t has_crc;
    uint8_t has_data;  // 0 for folders, empty files and deletion marks
    uint8_t is_dir;
};

struct Asset7zStreams;

struct Asset7zArchive {
    const uint8_t *data;  // the caller's copy of the archive, kept during use
    size_t size;
    Asset7zEntry *entries;
    uint32_t entry_count;
    Asset7zStreams *streams;  // pack streams, folders, substreams
    uint32_t folder_count;
    uint64_t unpacked_total;  // what the folders unpack to
    Asset7zBudget budget;
    // The last folder decoded, kept for the entries that follow in it.
    uint32_t cached_folder;
    const uint8_t *cached;  // in the file for stored data, else cached_owned
    uint8_t *cached_owned;
    uint64_t cached_size;
    char reason[160];  // why the last call failed
};

// Reads the archive's headers (decoding an encoded header; no file data).
// ASSET_7Z_OK or a negative code with ar->reason set; the record then needs
// only asset_7z_archive_free.
int asset_7z_archive_open(Asset7zArchive *ar, const uint8_t *data, size_t size);

// The bytes of entry `index` (an entry with data), valid until the next
// extract or free. A folder is decoded once for all its entries when they
// are asked for in archive order. Checks the folder's and the entry's CRCs.
int asset_7z_archive_extract(Asset7zArchive *ar, uint32_t index, const uint8_t **out, size_t *out_size);

// The same for reading one entry alone: a solid block packed with LZMA or
// LZMA2 is decoded only as far as the entry's end (its own CRC is checked;
// the block's is left unchecked, as the rest is never decoded).
int asset_7z_archive_extract_alone(Asset7zArchive *ar, uint32_t index, const uint8_t **out, size_t *out_size);

// Releases everything; the record is cleared (the reason and the budget's
// peak of a failed open stay readable until then). Safe on a cleared record.
void asset_7z_archive_free(Asset7zArchive *ar);
