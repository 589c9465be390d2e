// The index kept beside the scan cache's text file, so that a scan asks the
// cache for the entries it needs without reading and parsing every line of
// the text first: where each line starts, a table of the keys' hashes, the
// lines in the order of their keys (everything at or below a folder, or
// inside an archive, is one run of them) and in the order of their digests
// (the inventory's questions). It holds no digest of its own: it points at
// lines of the text, and its reader only ever gives back a line that starts
// where a line of the text starts and, for a key asked, whose key is that
// key. A damaged index therefore costs misses, never a wrong answer; one
// made for another text (told by that text's size, times, device and
// inode) is refused whole.
//
// Every word is little-endian. The file: a header of 128 bytes, then the
// digests' first 16 hexadecimal digits as numbers in ascending order
// (8 bytes a line), the key table (8 bytes a slot: the line's number + 1 or
// 0 for an empty slot, and the key's hash), the lines' starts in the text
// (4 bytes a line, in text order), the line numbers in key order and the
// line numbers in the digest order (4 bytes a line each).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum : uint32_t {
    ASSET_SCAN_INDEX_HEADER_BYTES = 128,
    ASSET_SCAN_INDEX_VERSION = 1,
};

// The text an index stands for, as the system describes it.
struct AssetScanIndexText {
    uint64_t size;
    int64_t mtime_sec, mtime_nsec, ctime_sec, ctime_nsec;
    uint64_t dev, ino;
};

// A line of the text, as the writer hands it to asset_scan_index_build.
struct AssetScanIndexLine {
    uint32_t offset;    // where the line starts in the text
    uint32_t key_hash;  // the caller's hash of the key
    uint64_t md5_key;   // the digest's first 16 hexadecimal digits as a number
    const char *key;    // the key's bytes (the text before the line's first tab)
    uint32_t key_len;
};

// The index's bytes for a text whose lines are given in text order, their
// keys all different. `hash_kind` names the caller's key hash: an index
// made with another is refused. 0 (and nothing in out) when the lines are
// not in order, a key is empty, or there are more lines than fit.
int asset_scan_index_build(const AssetScanIndexText *text, uint32_t hash_kind, const AssetScanIndexLine *lines,
                           uint32_t count, std::vector<uint8_t> *out);

// An index opened over its bytes and its text, both owned by the caller
// and kept while it is used.
struct AssetScanIndex {
    const uint8_t *bytes;
    size_t size;
    const char *text;
    size_t text_size;
    uint32_t count;
    uint32_t slots;
    uint32_t probes;  // the longest probe its writer made
    const uint8_t *md5s, *table, *starts, *by_key, *by_md5;
};

// The identity and hash kind an index says it was made for; 0 when the
// bytes hold no index header of this version. For a look at the header
// before the whole file is mapped.
int asset_scan_index_header(const uint8_t *bytes, size_t size, AssetScanIndexText *text, uint32_t *hash_kind);

// 1 when the bytes hold an index of this version for this text and hash
// kind, with every section where its header says and nothing after them.
int asset_scan_index_open(AssetScanIndex *ix, const uint8_t *bytes, size_t size, const char *text, size_t text_size,
                          const AssetScanIndexText *id, uint32_t hash_kind);

// Line `i` (in text order): 1 with its start and length (without its line
// feed) when the index gives it a start where a line of the text starts;
// 0 otherwise.
int asset_scan_index_line(const AssetScanIndex *ix, uint32_t i, const char **line, size_t *len);

// The number of the line whose key is these bytes, or -1.
int64_t asset_scan_index_find(const AssetScanIndex *ix, const char *key, size_t len, uint32_t hash);

// The run [*lo, *hi) of the key order whose keys begin with the prefix.
void asset_scan_index_prefix(const AssetScanIndex *ix, const char *prefix, size_t len, uint32_t *lo, uint32_t *hi);
// The line number at place k of the key order (checked by the line read).
uint32_t asset_scan_index_by_key(const AssetScanIndex *ix, uint32_t k);

// The run [*lo, *hi) of the digest order whose digests begin with md5_key's
// 16 digits.
void asset_scan_index_md5_run(const AssetScanIndex *ix, uint64_t md5_key, uint32_t *lo, uint32_t *hi);
uint32_t asset_scan_index_by_md5(const AssetScanIndex *ix, uint32_t k);
