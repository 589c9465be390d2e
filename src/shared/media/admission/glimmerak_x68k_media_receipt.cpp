/*
 * Identifies a fixed set of disk images by size, MD5 and SHA-256, and records each check in a
 * receipt. A scan fills the receipt from the table row, looks in a data folder for a file with the
 * row's MD5, loads it, hashes the bytes, and then compares actual with expected values. The ingest
 * functions only record what was read, and finalize gives the verdict, so the expected fields and
 * the ingest must both be in place before finalize runs. The report writer turns a receipt into
 * key=value text, and a self test exercises hashing, mismatch detection and reporting without real
 * images.
 */
#include "shared/media/admission/glimmerak_x68k_media_receipt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_vpath.h"
#include "deps/deps_md5.h"
#include "deps/deps_sha256.h"
#include "shared/core/fsp_paths.h"
#include "platform/platform_core.h"

namespace {

// Row order matters to callers of scan_all, which writes receipt i for row i. The MD5 serves as
// the search key in scan_one, while the SHA-256 and size are checked only after the bytes are
// loaded. Digests must stay in lowercase hex because finalize compares them with strcmp.
const GlimmerakX68kKnownMedia k_known_media[] = {
    {GLIMMERAK_X68K_KIND_TK1_ORIGINAL, "tk1-v3.0-jp-original-not-working",
     "315c2d59edc7d394cf5418d5315c51d4",
     "4196715dfcbe3a0af78e309bb3e90eacd148d47f7041679c07e604cb44dc8c4b", GLIMMERAK_X68K_IMAGE_SIZE},
    {GLIMMERAK_X68K_KIND_TK1_SAVE_DISK, "tk1-v3.0-jp-save-disk", "1c8a79d48d6a694b0c8dfce188eb3707",
     "35eff1d7590fdf6cd225268e861f80bfbe09818f725e6fade1ddeb0d6b108675", GLIMMERAK_X68K_IMAGE_SIZE},
    {GLIMMERAK_X68K_KIND_RQZ_ORIGINAL, "rqz-v3.1-jp-original-not-working",
     "96e83673cb1c74478954ca27517210bb",
     "3ba49658d47bf5afdccfb018e0e9eebba8346c40937e79d7589dbc8677828d77", GLIMMERAK_X68K_IMAGE_SIZE},
    {GLIMMERAK_X68K_KIND_RQZ_SAVE_DISK, "rqz-v3.1-jp-save-disk", "2e4550d675290491e2bee79072857676",
     "437ad38b66175f679605722e26cd112e6e473f33a7fe63db549743359788ce37", GLIMMERAK_X68K_IMAGE_SIZE},
};
constexpr size_t k_known_media_count = sizeof k_known_media / sizeof k_known_media[0];
static_assert(k_known_media_count == GLIMMERAK_X68K_KNOWN_MEDIA_COUNT, "one row per known image");

constexpr size_t k_file_piece = 65536;
// Applied by scan_one only when the caller passes a negative depth; zero is a real value and is
// passed through unchanged.
constexpr int32_t k_default_archive_depth = 3;

// Linear search by kind value, so rows need not be sorted or match the enum's order. A null result
// is how finalize and scan_one recognise a kind that has no expected hashes.
const GlimmerakX68kKnownMedia *known_row(int32_t kind) {
    for (size_t i = 0; i < k_known_media_count; ++i) {
        if (k_known_media[i].kind == kind) return &k_known_media[i];
    }
    return nullptr;
}

// Truncates to fit and always terminates; a null source gives an empty string. Truncation is
// silent, so a digest copied into too small a field would later show up as a hash mismatch.
void copy_text(char *dst, size_t size, const char *src) {
    if (!dst || size == 0) return;
    std::snprintf(dst, size, "%s", src ? src : "");
}

bool has_text(const char *s) { return s && *s; }

// Resolves where the images are looked for; 0 when no folder is known.
int resolve_data_dir(const char *data_dir, char *out, size_t size) {
    // The first source with text wins: the argument, then the environment variable, then the
    // per-user folder. A path that does not fit returns 0 at once instead of falling through to
    // the next source, so an overlong argument never leads to a scan of some other folder.
    out[0] = '\0';
    if (has_text(data_dir)) {
        const int n = std::snprintf(out, size, "%s", data_dir);
        return n > 0 && (size_t)n < size;
    }
    const char *env = PLAT_getenv("GLIMMERAK_DATA_DIR");
    if (has_text(env)) {
        const int n = std::snprintf(out, size, "%s", env);
        return n > 0 && (size_t)n < size;
    }
    return FSP_GetUserHiddenDataDir(out, size);
}

// Keeps the return value and the stored result identical, so a caller may read either one.
int store_result(GlimmerakX68kMediaReceipt *receipt, int result) {
    receipt->result = result;
    return result;
}

}  // namespace

int glimmerak_x68k_media_receipt_sha256_hex(const void *bytes, size_t length, char *out,
                                            size_t capacity) {
    // A SHA-256 digest is 64 hex digits plus the terminator, so the smallest accepted capacity is
    // 65. Null bytes are allowed when length is 0, which asks for the digest of empty input. On an
    // argument error the output is left untouched, but a failed digest empties it.
    if (!out || capacity <= 64 || (!bytes && length)) return GLIMMERAK_X68K_ERR_ARGUMENT;
    uint8_t digest[32];
    if (!deps_sha256_buffer(bytes, length, digest)) {
        out[0] = '\0';
        return GLIMMERAK_X68K_ERR_ARGUMENT;
    }
    deps_sha256_hex(digest, out);
    return GLIMMERAK_X68K_OK;
}

int glimmerak_x68k_media_receipt_md5_hex(const void *bytes, size_t length, char *out,
                                         size_t capacity) {
    // Same contract as the SHA-256 version, with 32 digits plus the terminator, so at least 33
    // bytes.
    if (!out || capacity <= 32 || (!bytes && length)) return GLIMMERAK_X68K_ERR_ARGUMENT;
    uint8_t digest[16];
    if (!deps_md5_buffer(bytes, length, digest)) {
        out[0] = '\0';
        return GLIMMERAK_X68K_ERR_ARGUMENT;
    }
    deps_md5_hex(digest, out);
    return GLIMMERAK_X68K_OK;
}

// Hashes a file in fixed pieces, so memory use does not grow with the file and the size limit in
// ingest_path does not apply here. The output is emptied before the file is opened, so a failed
// read leaves no old digest behind.
int glimmerak_x68k_media_receipt_sha256_file_hex(const char *path, char *out, size_t capacity) {
    if (!has_text(path) || !out || capacity <= 64) return GLIMMERAK_X68K_ERR_ARGUMENT;
    out[0] = '\0';
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return GLIMMERAK_X68K_ERR_ARGUMENT;
    std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[k_file_piece]);
    DepsSha256 state;
    // A failed allocation short-circuits before the hash state is begun, so this exit has only the
    // file to close.
    if (!piece || !deps_sha256_begin(&state)) {
        std::fclose(fp);
        return GLIMMERAK_X68K_ERR_ARGUMENT;
    }
    bool ok = true;
    for (;;) {
        const size_t n = std::fread(piece.get(), 1, k_file_piece, fp);
        if (n > 0 && !deps_sha256_update(&state, piece.get(), n)) {
            ok = false;
            break;
        }
        // A short read means end of file or an error, and ferror tells them apart. A file of
        // exactly 131072 bytes gives two full pieces and then a read of 0, which skips the update
        // and ends the loop.
        if (n < k_file_piece) {
            ok = !std::ferror(fp);
            break;
        }
    }
    std::fclose(fp);
    uint8_t digest[32];
    // The state has been begun by now, so the failure path must discard it; the success path
    // releases it through finish instead.
    if (!ok) {
        deps_sha256_discard(&state);
        return GLIMMERAK_X68K_ERR_ARGUMENT;
    }
    if (!deps_sha256_finish(&state, digest)) return GLIMMERAK_X68K_ERR_ARGUMENT;
    deps_sha256_hex(digest, out);
    return GLIMMERAK_X68K_OK;
}

// The table has four rows; the count reported is exactly that, so a caller
// walking the table never reads past its end.
const GlimmerakX68kKnownMedia *glimmerak_x68k_media_receipt_known_hashes(size_t *count) {
    if (count) *count = k_known_media_count;
    return k_known_media;
}

// These names are not the table labels: the two originals carry a "-not-working" suffix in their
// label but not here. The report prints both, as kind and label.
const char *glimmerak_x68k_media_receipt_kind_name(int32_t kind) {
    switch (kind) {
    case GLIMMERAK_X68K_KIND_TK1_ORIGINAL: return "tk1-v3.0-jp-original";
    case GLIMMERAK_X68K_KIND_TK1_SAVE_DISK: return "tk1-v3.0-jp-save-disk";
    case GLIMMERAK_X68K_KIND_RQZ_ORIGINAL: return "rqz-v3.1-jp-original";
    case GLIMMERAK_X68K_KIND_RQZ_SAVE_DISK: return "rqz-v3.1-jp-save-disk";
    default: return "unknown";
    }
}

const char *glimmerak_x68k_media_receipt_result_name(int32_t result) {
    switch (result) {
    case GLIMMERAK_X68K_OK: return "OK";
    case GLIMMERAK_X68K_ERR_ARGUMENT: return "argument";
    case GLIMMERAK_X68K_ERR_NO_DATA_DIR: return "no-data-dir";
    case GLIMMERAK_X68K_ERR_NOT_FOUND: return "not-found";
    case GLIMMERAK_X68K_ERR_READ: return "read";
    case GLIMMERAK_X68K_ERR_SIZE_MISMATCH: return "size-mismatch";
    case GLIMMERAK_X68K_ERR_HASH_MISMATCH: return "hash-mismatch";
    default: return "unknown";
    }
}

// Zeroing leaves every string empty, present at 0 and result at 0, which reads as OK. The result
// therefore means nothing until finalize or a scan has stored one.
void glimmerak_x68k_media_receipt_init(GlimmerakX68kMediaReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

int glimmerak_x68k_media_receipt_resolve_cache_dir(const char *folder, char *out,
                                                   size_t capacity) {
    // Only the path text is produced from a given folder; nothing here checks that it exists. An
    // empty or null folder selects the per-user default, and a path that does not fit gives an
    // empty output and an error, not a shortened path.
    if (!out || capacity < 16) return GLIMMERAK_X68K_ERR_ARGUMENT;
    out[0] = '\0';
    if (!has_text(folder)) {
        const int ok = FSP_GetUserHiddenDir(out, capacity, "asset-cache/x68k-receipt");
        return ok ? GLIMMERAK_X68K_OK : GLIMMERAK_X68K_ERR_ARGUMENT;
    }
    const int n = std::snprintf(out, capacity, "%s", folder);
    if (n <= 0 || (size_t)n >= capacity) {
        out[0] = '\0';
        return GLIMMERAK_X68K_ERR_ARGUMENT;
    }
    return GLIMMERAK_X68K_OK;
}

int glimmerak_x68k_media_receipt_ingest_bytes(GlimmerakX68kMediaReceipt *receipt,
                                              const uint8_t *bytes, size_t length,
                                              const uint8_t **out_bytes, size_t *out_size) {
    // On success the output pointer is the caller's own buffer, not a copy, so it stays valid only
    // as long as that buffer and must not be freed separately. Both outputs are cleared first, so
    // a failure cannot leave old values in them. The receipt's result field is not touched;
    // storing it is left to finalize or the scan.
    if (!receipt || !out_bytes || !out_size) return GLIMMERAK_X68K_ERR_ARGUMENT;
    *out_bytes = nullptr;
    *out_size = 0;
    if (!bytes && length) return GLIMMERAK_X68K_ERR_READ;
    // Both digests are kept or neither: if one fails, the other is cleared too, so a receipt never
    // holds half an identity. Comparing with 0 relies on GLIMMERAK_X68K_OK being 0.
    if (glimmerak_x68k_media_receipt_md5_hex(bytes, length, receipt->actual_md5,
                                             sizeof receipt->actual_md5) != 0 ||
        glimmerak_x68k_media_receipt_sha256_hex(bytes, length, receipt->actual_sha256,
                                                sizeof receipt->actual_sha256) != 0) {
        receipt->actual_md5[0] = '\0';
        receipt->actual_sha256[0] = '\0';
        return GLIMMERAK_X68K_ERR_READ;
    }
    receipt->actual_size = length;
    *out_bytes = bytes;
    *out_size = length;
    return GLIMMERAK_X68K_OK;
}

int glimmerak_x68k_media_receipt_ingest_path(GlimmerakX68kMediaReceipt *receipt, const char *path,
                                             uint8_t **out_bytes, size_t *out_size) {
    // Unlike ingest_bytes, success hands over a malloc'd buffer that the caller must release with
    // std::free. On failure the buffer is already freed and the output stays null.
    if (!receipt || !has_text(path) || !out_bytes || !out_size) return GLIMMERAK_X68K_ERR_ARGUMENT;
    *out_bytes = nullptr;
    *out_size = 0;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return GLIMMERAK_X68K_ERR_READ;
    long end = -1;
    if (std::fseek(fp, 0, SEEK_END) == 0) end = std::ftell(fp);
    // The images are floppies; anything past the plain-read limit is not one
    // of them and is not read into memory.
    if (end < 0 || (uint64_t)end > ASSET_PLAIN_READ_LIMIT || std::fseek(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        return GLIMMERAK_X68K_ERR_READ;
    }
    const size_t size = (size_t)end;
    // An empty file still gets one byte, because malloc(0) may return null and would look like a
    // failed allocation. The file then goes through with size 0 and is rejected by finalize on
    // size.
    uint8_t *data = static_cast<uint8_t *>(std::malloc(size > 0 ? size : 1));
    if (!data) {
        std::fclose(fp);
        return GLIMMERAK_X68K_ERR_READ;
    }
    const size_t got = size > 0 ? std::fread(data, 1, size, fp) : 0;
    std::fclose(fp);
    // The size was measured before reading, so a file that shrank or failed midway is reported as
    // a read error, not hashed as a partial image.
    if (got != size) {
        std::free(data);
        return GLIMMERAK_X68K_ERR_READ;
    }
    const uint8_t *handed = nullptr;
    size_t handed_size = 0;
    const int rc = glimmerak_x68k_media_receipt_ingest_bytes(receipt, data, size, &handed, &handed_size);
    if (rc != GLIMMERAK_X68K_OK) {
        std::free(data);
        return rc;
    }
    *out_bytes = data;
    *out_size = size;
    return GLIMMERAK_X68K_OK;
}

int glimmerak_x68k_media_receipt_finalize(GlimmerakX68kMediaReceipt *receipt) {
    if (!receipt) return GLIMMERAK_X68K_ERR_ARGUMENT;
    // Checks run from kind to size to digests, and the first failure is the one stored, so a file
    // of the wrong size reports a size mismatch even though its hashes differ too. Expected values
    // come from the receipt, not the table, so whoever fills it by hand must set them first.
    if (!known_row(receipt->kind)) return store_result(receipt, GLIMMERAK_X68K_ERR_ARGUMENT);
    if (receipt->actual_size != receipt->expected_size) {
        return store_result(receipt, GLIMMERAK_X68K_ERR_SIZE_MISMATCH);
    }
    if (std::strcmp(receipt->actual_md5, receipt->expected_md5) != 0 ||
        std::strcmp(receipt->actual_sha256, receipt->expected_sha256) != 0) {
        return store_result(receipt, GLIMMERAK_X68K_ERR_HASH_MISMATCH);
    }
    return store_result(receipt, GLIMMERAK_X68K_OK);
}

int glimmerak_x68k_media_receipt_scan_one(int32_t kind, const char *data_dir,
                                          const char *cache_dir, int archive_depth,
                                          GlimmerakX68kMediaReceipt *receipt) {
    (void)cache_dir;
    if (!receipt) return GLIMMERAK_X68K_ERR_ARGUMENT;
    // The receipt is reset before anything can fail, so even an early return leaves it with the
    // requested kind, a result and no data from a previous scan.
    glimmerak_x68k_media_receipt_init(receipt);
    receipt->kind = kind;
    const GlimmerakX68kKnownMedia *row = known_row(kind);
    if (!row) return store_result(receipt, GLIMMERAK_X68K_ERR_ARGUMENT);
    copy_text(receipt->label, sizeof receipt->label, row->label);
    copy_text(receipt->expected_md5, sizeof receipt->expected_md5, row->md5);
    copy_text(receipt->expected_sha256, sizeof receipt->expected_sha256, row->sha256);
    receipt->expected_size = row->size;

    char folder[GLIMMERAK_X68K_TEXT_SIZE];
    if (!resolve_data_dir(data_dir, folder, sizeof folder)) {
        return store_result(receipt, GLIMMERAK_X68K_ERR_NO_DATA_DIR);
    }
    // The search takes a list ended by null, and only the MD5 is offered. A file that matches it
    // but differs in SHA-256 is still caught by finalize as a hash mismatch.
    const char *const wanted[2] = {row->md5, nullptr};
    int index = -1;
    const int depth = archive_depth < 0 ? k_default_archive_depth : archive_depth;
    if (!asset_find_by_md5_list(folder, wanted, receipt->resolved_path, sizeof receipt->resolved_path,
                                &index, depth)) {
        receipt->resolved_path[0] = '\0';
        return store_result(receipt, GLIMMERAK_X68K_ERR_NOT_FOUND);
    }

    uint8_t *bytes = nullptr;
    size_t size = 0;
    int rc;
    // A "::" in the resolved path selects the asset reader, and a path without it is opened as an
    // ordinary file. Each branch leaves bytes either null or owned by this function.
    if (!std::strstr(receipt->resolved_path, "::")) {
        rc = glimmerak_x68k_media_receipt_ingest_path(receipt, receipt->resolved_path, &bytes, &size);
    } else if (!asset_read_path_alloc(receipt->resolved_path, &bytes, &size) || !bytes || size == 0) {
        rc = GLIMMERAK_X68K_ERR_READ;
    } else {
        const uint8_t *handed = nullptr;
        size_t handed_size = 0;
        rc = glimmerak_x68k_media_receipt_ingest_bytes(receipt, bytes, size, &handed, &handed_size);
    }
    // One free covers all branches, since free accepts null. The receipt holds only digests and
    // sizes, so nothing refers to the buffer afterwards.
    std::free(bytes);
    if (rc != GLIMMERAK_X68K_OK) return store_result(receipt, rc);
    // Set once the bytes were read and hashed, before the verdict, so an image with a size or hash
    // mismatch has present 1 and a failing result.
    receipt->present = 1;
    return glimmerak_x68k_media_receipt_finalize(receipt);
}

int glimmerak_x68k_media_receipt_scan_all(const char *data_dir, const char *cache_dir,
                                          int archive_depth, GlimmerakX68kMediaReceipt *receipts,
                                          size_t capacity, int *found_count) {
    if (found_count) *found_count = 0;
    // The array needs room for every table row, and a smaller one is refused before any receipt is
    // written.
    if (!receipts || capacity < k_known_media_count) return GLIMMERAK_X68K_ERR_ARGUMENT;
    int found = 0;
    int overall = 0;
    bool failed = false;
    for (size_t i = 0; i < k_known_media_count; ++i) {
        const int rc = glimmerak_x68k_media_receipt_scan_one(k_known_media[i].kind, data_dir, cache_dir,
                                                             archive_depth, &receipts[i]);
        if (rc == GLIMMERAK_X68K_OK) ++found;
        // A missing image is normal and does not count as a failure. The first other error becomes
        // the return value, but the loop goes on so that each receipt is filled. For example, OK,
        // not-found, hash-mismatch, read gives a found count of 1 and returns the hash-mismatch
        // code.
        if (!failed && rc != GLIMMERAK_X68K_OK && rc != GLIMMERAK_X68K_ERR_NOT_FOUND) {
            overall = rc;
            failed = true;
        }
    }
    if (found_count) *found_count = found;
    if (failed) return overall;
    return found > 0 ? GLIMMERAK_X68K_OK : GLIMMERAK_X68K_ERR_NOT_FOUND;
}

int glimmerak_x68k_media_receipt_write_report(const GlimmerakX68kMediaReceipt *receipt, char *out,
                                              size_t capacity) {
    // Returns the text length without the terminator, or exactly capacity when the text does not
    // fit. A complete report is always shorter than capacity, so the two cases cannot be confused.
    if (!receipt || !out || capacity == 0) return GLIMMERAK_X68K_ERR_ARGUMENT;
    out[0] = '\0';
    // Empty fields print as "-", so each key keeps a visible value.
    auto text = [](const char *s) { return has_text(s) ? s : "-"; };
    char sizes[2][32];
    std::snprintf(sizes[0], sizeof sizes[0], "%llu", (unsigned long long)receipt->expected_size);
    std::snprintf(sizes[1], sizeof sizes[1], "%llu", (unsigned long long)receipt->actual_size);
    char present[16];
    std::snprintf(present, sizeof present, "%d", (int)receipt->present);
    const char *const lines[][2] = {
        {"kind", glimmerak_x68k_media_receipt_kind_name(receipt->kind)},
        {"label", text(receipt->label)},
        {"present", present},
        {"result", glimmerak_x68k_media_receipt_result_name(receipt->result)},
        {"resolved_path", text(receipt->resolved_path)},
        {"expected_md5", text(receipt->expected_md5)},
        {"expected_sha256", text(receipt->expected_sha256)},
        {"expected_size", sizes[0]},
        {"actual_md5", text(receipt->actual_md5)},
        {"actual_sha256", text(receipt->actual_sha256)},
        {"actual_size", sizes[1]},
    };
    size_t used = 0;
    for (const auto &line : lines) {
        const int n = std::snprintf(out + used, capacity - used, "%s=%s\n", line[0], line[1]);
        // A line that does not fit ends the report but leaves a terminated prefix. With capacity
        // 10, "kind=unknown" and its newline need 13 characters, so the output holds "kind=unkn"
        // and the return value is 10.
        if (n < 0 || (size_t)n >= capacity - used) return (int)capacity;
        used += (size_t)n;
    }
    return (int)used;
}

namespace {

int self_test_failed(const char *reason, int line) {
    std::fprintf(stderr, "glimmerak_x68k_media_receipt self-test: %s (glimmerak_x68k_media_receipt.cpp:%d)\n",
                 reason, line);
    return -1;
}

// The self test's blank image, made once and kept for the process.
const uint8_t *blank_image(void) {
    static std::unique_ptr<uint8_t[]> s_blank;
    // The trailing parentheses zero the array. A failed allocation leaves the pointer null, so a
    // later call tries again.
    if (!s_blank) s_blank.reset(new (std::nothrow) uint8_t[GLIMMERAK_X68K_IMAGE_SIZE]());
    return s_blank.get();
}

}  // namespace

int glimmerak_x68k_media_receipt_self_test(void) {
    char sha[GLIMMERAK_X68K_SHA256_HEX_SIZE];
    char sha2[GLIMMERAK_X68K_SHA256_HEX_SIZE];
    char md5[GLIMMERAK_X68K_MD5_HEX_SIZE];
    char md52[GLIMMERAK_X68K_MD5_HEX_SIZE];
    // The digests of "abc" are standard test vectors, so these two checks also confirm the
    // lowercase hex form that the table depends on.
    if (glimmerak_x68k_media_receipt_sha256_hex("abc", 3, sha, sizeof sha) != 0 ||
        std::strcmp(sha, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad") != 0) {
        return self_test_failed("sha256_abc hex", __LINE__);
    }
    if (glimmerak_x68k_media_receipt_md5_hex("abc", 3, md5, sizeof md5) != 0 ||
        std::strcmp(md5, "900150983cd24fb0d6963f7d28e17f72") != 0) {
        return self_test_failed("md5_abc hex", __LINE__);
    }
    const uint8_t *blank = blank_image();
    if (!blank) return self_test_failed("calloc", __LINE__);
    const size_t blank_size = GLIMMERAK_X68K_IMAGE_SIZE;
    if (glimmerak_x68k_media_receipt_sha256_hex(blank, blank_size, sha, sizeof sha) != 0 ||
        glimmerak_x68k_media_receipt_sha256_hex(blank, blank_size, sha2, sizeof sha2) != 0 ||
        std::strcmp(sha, sha2) != 0) {
        return self_test_failed("sha256 deterministic", __LINE__);
    }
    if (glimmerak_x68k_media_receipt_md5_hex(blank, blank_size, md5, sizeof md5) != 0 ||
        glimmerak_x68k_media_receipt_md5_hex(blank, blank_size, md52, sizeof md52) != 0 ||
        std::strcmp(md5, md52) != 0) {
        return self_test_failed("md5 deterministic", __LINE__);
    }

    std::unique_ptr<GlimmerakX68kMediaReceipt> receipt(new (std::nothrow) GlimmerakX68kMediaReceipt());
    if (!receipt) return self_test_failed("calloc", __LINE__);
    // This kind has a table row, so the lookup cannot return null here.
    const GlimmerakX68kKnownMedia *save_disk = known_row(GLIMMERAK_X68K_KIND_TK1_SAVE_DISK);
    receipt->kind = GLIMMERAK_X68K_KIND_TK1_SAVE_DISK;
    copy_text(receipt->label, sizeof receipt->label, "synthetic-blank-save-disk");
    copy_text(receipt->expected_md5, sizeof receipt->expected_md5, save_disk->md5);
    copy_text(receipt->expected_sha256, sizeof receipt->expected_sha256, save_disk->sha256);
    receipt->expected_size = blank_size;
    const uint8_t *handed = nullptr;
    size_t handed_size = 0;
    // The blank image is given the expected size on purpose: finalize then passes the size check
    // and must reach the digest comparison, which has to fail for zeroed bytes.
    if (glimmerak_x68k_media_receipt_ingest_bytes(receipt.get(), blank, blank_size, &handed, &handed_size) != 0 ||
        glimmerak_x68k_media_receipt_finalize(receipt.get()) != GLIMMERAK_X68K_ERR_HASH_MISMATCH) {
        return self_test_failed("synthetic blank -> hash mismatch (expected)", __LINE__);
    }

    // The reset drops the digests from the previous step, so the report is also built from a
    // receipt with empty fields.
    glimmerak_x68k_media_receipt_init(receipt.get());
    receipt->kind = GLIMMERAK_X68K_KIND_TK1_ORIGINAL;
    copy_text(receipt->label, sizeof receipt->label, "tk1-v3.0-jp-original");
    receipt->expected_size = blank_size;
    receipt->actual_size = blank_size;
    char report[2048];
    // The search text includes "kind=" because the label holds the same name and would otherwise
    // satisfy the check by itself.
    if (glimmerak_x68k_media_receipt_write_report(receipt.get(), report, sizeof report) <= 0 ||
        !std::strstr(report, "kind=tk1-v3.0-jp-original")) {
        return self_test_failed("report contains kind", __LINE__);
    }
    return 0;
}
