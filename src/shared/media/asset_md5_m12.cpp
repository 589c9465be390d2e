/*
 * Puts MD5 digests of streams, files, container members and memory into hex text on top of the
 * shared MD5 calls. A plain path is read afresh by file_md5_raw, past the scan cache, while a path
 * with "::" is read whole into memory and hashed there. Only m12_path_md5_hex asks the cache
 * itself, and only for such members.
 */
#include "shared/media/asset_md5_m12.h"

#include <cstdlib>
#include <cstring>

#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_vpath.h"

int m12_md5_init(M12Md5Context *ctx) { return md5_init(ctx); }

void m12_md5_update(M12Md5Context *ctx, const void *data, size_t len) {
    if (!ctx || (!data && len > 0)) return;
    const uint8_t *p = static_cast<const uint8_t *>(data);
    // The underlying update takes 32-bit lengths.
    while (len > 0) {
        // 2.5 GiB goes as 1, 1 and 0.5 GiB; a bare cast would turn 4 GiB into 0.
        uint32_t piece = len > 0x40000000u ? 0x40000000u : (uint32_t)len;
        md5_update(ctx, p, piece);
        p += piece;
        len -= piece;
    }
}

int m12_md5_final(M12Md5Context *ctx, char *out) { return md5_final(ctx, out); }

// Hashes a whole member; an empty one is no file the catalogue knows.
static int m12_member_md5(const char *path, char *out, int (*read)(const char *, uint8_t **, size_t *)) {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!read(path, &bytes, &size)) return 0;
    int ok = size > 0 && asset_memory_md5_hex(bytes, size, out);
    std::free(bytes);
    if (!ok) out[0] = '\0';
    return ok;
}

int m12_file_md5_hex(const char *path, char *out) {
    if (!out) return 0;
    out[0] = '\0';
    if (!path || !path[0]) return 0;
    if (std::strstr(path, "::")) return m12_member_md5(path, out, asset_read_path_alloc);
    return file_md5_raw(path, out);
}

int m12_path_md5_hex(const char *path, char *out) {
    if (!out) return 0;
    out[0] = '\0';
    if (!path || !path[0]) return 0;
    if (!std::strstr(path, "::")) return m12_file_md5_hex(path, out);
    // Answers only inside this thread's scan, with the archive's status unchanged and the archive
    // still readable; otherwise the member is read.
    if (asset_scan_cache_lookup_virtual_md5(path, out)) return 1;
    return m12_member_md5(path, out, asset_read_virtual_path_alloc);
}

int m12_file_md5_matches_spec(const char *path, const char *expected_md5) {
    if (!expected_md5 || !expected_md5[0]) return 0;
    char got[33];
    if (!m12_file_md5_hex(path, got)) return 0;
    // Compared byte for byte: hex letters in the other case do not match.
    return std::strcmp(got, expected_md5) == 0;
}

int m12_bytes_md5_hex(const void *data, size_t len, char *out) {
    if (!out) return 0;
    out[0] = '\0';
    if (!data || len == 0) return 0;
    return asset_memory_md5_hex(data, len, out);
}
