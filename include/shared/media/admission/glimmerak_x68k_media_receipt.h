// X68000 media receipts and the program's content hashes.
//
// The X68000 editions of titles A and B are recognised but never launched.
// For their four known disk images this module finds the image in the
// player's data folder (by MD5, also inside archives), reads it, hashes it
// with MD5 and SHA-256 and compares size and both digests with the known
// values; the receipt is printable as key=value lines.
//
// The SHA-256 and MD5 operations here are also the program's general hex
// digest services: digests are lower-case hexadecimal texts.
//
// Results: 0 success, negative codes below. Nothing aborts; a scan always
// leaves a complete receipt. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    GLIMMERAK_X68K_OK = 0,
    GLIMMERAK_X68K_ERR_ARGUMENT = -1,
    GLIMMERAK_X68K_ERR_NO_DATA_DIR = -2,
    GLIMMERAK_X68K_ERR_NOT_FOUND = -3,
    GLIMMERAK_X68K_ERR_READ = -4,
    GLIMMERAK_X68K_ERR_SIZE_MISMATCH = -5,
    GLIMMERAK_X68K_ERR_HASH_MISMATCH = -6,
};

enum : int32_t {
    GLIMMERAK_X68K_KIND_TK1_ORIGINAL = 1,
    GLIMMERAK_X68K_KIND_TK1_SAVE_DISK = 3,
    GLIMMERAK_X68K_KIND_RQZ_ORIGINAL = 4,
    GLIMMERAK_X68K_KIND_RQZ_SAVE_DISK = 6,
    GLIMMERAK_X68K_KNOWN_MEDIA_COUNT = 4,
    GLIMMERAK_X68K_TEXT_SIZE = 512,
    GLIMMERAK_X68K_MD5_HEX_SIZE = 33,
    GLIMMERAK_X68K_SHA256_HEX_SIZE = 65,
};

// Every known image is a 1,261,568-byte floppy.
enum : uint64_t { GLIMMERAK_X68K_IMAGE_SIZE = 1261568 };

// One known disk image.
struct GlimmerakX68kKnownMedia {
    int32_t kind;
    const char *label;
    const char *md5;     // 32 lower-case hex digits
    const char *sha256;  // 64 lower-case hex digits
    uint64_t size;
};

struct GlimmerakX68kMediaReceipt {
    int32_t kind;
    char label[GLIMMERAK_X68K_TEXT_SIZE];
    char expected_md5[GLIMMERAK_X68K_MD5_HEX_SIZE];
    char expected_sha256[GLIMMERAK_X68K_SHA256_HEX_SIZE];
    uint64_t expected_size;
    char resolved_path[GLIMMERAK_X68K_TEXT_SIZE];  // plain or "archive::member"
    char actual_md5[GLIMMERAK_X68K_MD5_HEX_SIZE];
    char actual_sha256[GLIMMERAK_X68K_SHA256_HEX_SIZE];
    uint64_t actual_size;
    int32_t result;
    int32_t present;  // the image was found and read
};

// Digests as hex texts. 0 on success; -1 for a missing output, an output
// without room for the digits and the terminator, or missing bytes with a
// non-zero length. The empty message (null, 0) has a digest like any other.
int glimmerak_x68k_media_receipt_sha256_hex(const void *bytes, size_t length, char *out,
                                            size_t capacity);
int glimmerak_x68k_media_receipt_md5_hex(const void *bytes, size_t length, char *out,
                                         size_t capacity);
// A file's SHA-256, read in 64 KiB pieces. -1 for an empty path, a missing
// or short output, a file that cannot be opened (only regular files are) or
// a read error.
int glimmerak_x68k_media_receipt_sha256_file_hex(const char *path, char *out, size_t capacity);

// The known-media table and its row count (may be null).
const GlimmerakX68kKnownMedia *glimmerak_x68k_media_receipt_known_hashes(size_t *count);
// "tk1-v3.0-jp-original", ...; "unknown" for a kind not in the table.
const char *glimmerak_x68k_media_receipt_kind_name(int32_t kind);
// "OK", "argument", "no-data-dir", "not-found", "read", "size-mismatch",
// "hash-mismatch"; "unknown" otherwise.
const char *glimmerak_x68k_media_receipt_result_name(int32_t result);

void glimmerak_x68k_media_receipt_init(GlimmerakX68kMediaReceipt *receipt);

// The receipt cache folder: the given one when not empty, else
// "$HOME/.glimmerak/asset-cache/x68k-receipt". 0 on success; -1 for a
// missing output or a capacity below 16, and -1 with an empty output when
// the folder does not fit or no home folder is known.
int glimmerak_x68k_media_receipt_resolve_cache_dir(const char *folder, char *out,
                                                   size_t capacity);

// Finds, reads and checks one kind's image under the data folder (null or
// empty: GLIMMERAK_DATA_DIR, else $HOME/.glimmerak/data), searching archives
// to archive_depth (negative: 3). cache_dir is not used. The result is also
// stored in the receipt.
int glimmerak_x68k_media_receipt_scan_one(int32_t kind, const char *data_dir,
                                          const char *cache_dir, int archive_depth,
                                          GlimmerakX68kMediaReceipt *receipt);
// Kinds 1, 3, 4 and 6 into receipts 0-3 (capacity at least 4). found_count
// (may be null) gets the number of kinds with result 0. The result is the
// first failure other than not-found, in kind order; else 0 when any kind
// was found, else -3.
int glimmerak_x68k_media_receipt_scan_all(const char *data_dir, const char *cache_dir,
                                          int archive_depth, GlimmerakX68kMediaReceipt *receipts,
                                          size_t capacity, int *found_count);

// Reads a plain file whole (at most 16 MiB) and ingests it. On success the
// caller owns *out_bytes (free). -1 missing arguments, -4 unreadable.
int glimmerak_x68k_media_receipt_ingest_path(GlimmerakX68kMediaReceipt *receipt, const char *path,
                                             uint8_t **out_bytes, size_t *out_size);
// Stores the actual MD5, SHA-256 and size of the bytes and hands the same
// bytes back through the outputs (ownership unchanged). -1 missing
// arguments, -4 when hashing fails.
int glimmerak_x68k_media_receipt_ingest_bytes(GlimmerakX68kMediaReceipt *receipt,
                                              const uint8_t *bytes, size_t length,
                                              const uint8_t **out_bytes, size_t *out_size);
// Compares actual with expected: -5 on size, else -6 on either digest
// (exact text), else 0; -1 for a kind not in the table. Stored in the
// receipt.
int glimmerak_x68k_media_receipt_finalize(GlimmerakX68kMediaReceipt *receipt);

// The receipt as "key=value" lines (empty texts as "-"). Returns the number
// of characters written, or the capacity when a line did not fit (the text
// is then cut at capacity - 1 characters and nothing follows); -1 for
// missing arguments or capacity 0.
int glimmerak_x68k_media_receipt_write_report(const GlimmerakX68kMediaReceipt *receipt, char *out,
                                              size_t capacity);

// Checks the digests and the receipt logic on known inputs. 0 when all
// pass; else one line on standard error and -1.
int glimmerak_x68k_media_receipt_self_test(void);
