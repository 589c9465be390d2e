#include "shared/media/asset_md5.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_scan_diag.h"
#include "shared/media/asset_vpath.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_iso.h"

// Files are hashed a mebibyte per read: small reads cost a system call each
// and, through a stream's own buffer, a copy of every byte.
enum : size_t { MD5_FILE_PIECE = 1u << 20 };

// This thread's read buffer; null without memory.
static unsigned char *md5_piece_buffer(void) {
    thread_local std::unique_ptr<unsigned char[]> buf;
    if (!buf) buf.reset(new (std::nothrow) unsigned char[MD5_FILE_PIECE]);
    return buf.get();
}

int md5_init(AssetMd5Context *ctx) { return ctx ? deps_md5_begin(&ctx->impl) : 0; }

void md5_update(AssetMd5Context *ctx, const void *bytes, uint32_t len) {
    if (ctx) deps_md5_update(&ctx->impl, bytes, len);
}

int md5_final(AssetMd5Context *ctx, char out[33]) {
    if (out) out[0] = '\0';
    if (!ctx) return 0;
    uint8_t d[16];
    if (!deps_md5_finish(&ctx->impl, d) || !out) return 0;
    deps_md5_hex(d, out);
    return 1;
}

void md5_discard(AssetMd5Context *ctx) {
    if (ctx) deps_md5_discard(&ctx->impl);
}

int asset_memory_md5_hex(const void *bytes, size_t size, char out[33]) {
    if (!out) return 0;
    out[0] = '\0';
    uint8_t d[16];
    if (!deps_md5_buffer(bytes, size, d)) return 0;
    deps_md5_hex(d, out);
    return 1;
}

static void md5_note_refusal(const char *path, int err) {
    if (err == EACCES || err == EPERM) record_unreadable_file(path);
}

int file_md5_raw(const char *path, char out[33]) {
    if (!out) return 0;
    out[0] = '\0';
    if (!path) return 0;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) {
        md5_note_refusal(path, errno);
        return 0;
    }
    unsigned char *buf = md5_piece_buffer();
    DepsMd5 m;
    if (!buf || !deps_md5_begin(&m)) {
        std::fclose(fp);
        return 0;
    }
    // Straight into our buffer, without the stream's.
    std::setvbuf(fp, nullptr, _IONBF, 0);
    int ok = 1;
    for (;;) {
        size_t n = std::fread(buf, 1, MD5_FILE_PIECE, fp);
        if (n > 0) deps_md5_update(&m, buf, n);
        if (n < MD5_FILE_PIECE) {
            if (std::ferror(fp)) {
                md5_note_refusal(path, errno);
                ok = 0;
            }
            break;
        }
    }
    std::fclose(fp);
    if (!ok) {
        deps_md5_discard(&m);
        return 0;
    }
    uint8_t d[16];
    if (!deps_md5_finish(&m, d)) return 0;
    deps_md5_hex(d, out);
    return 1;
}

int file_md5(const char *path, char out[33]) {
    if (!out) return 0;
    out[0] = '\0';
    if (!path) return 0;
    AssetScanCache *cache = asset_scan_cache_active();
    struct stat st;
    // Inside a scan the file is taken as its listing shows it, as the walks
    // take it; the scans ask for some files many times and for many that
    // are not there.
    const int listed = asset_find_listed_status(path, &st);
    if (listed == 0) return 0;
    const bool have_status = listed > 0 || ::stat(path, &st) == 0;
    // A file larger than any known file cannot match a digest of the
    // catalogue: reading gigabytes of it would change no answer.
    if (have_status && S_ISREG(st.st_mode) && (uint64_t)st.st_size > ASSET_FIND_LARGEST_KNOWN_BYTES) return 0;
    if (!cache || !have_status) return file_md5_raw(path, out);
    if (!S_ISREG(st.st_mode)) return 0;
    if (scache_lookup(cache, path, &st, out)) {
        // The digest is only as good as the file's readability now (once
        // proved, it holds for the rest of the scan while the file is the same).
        if (scache_file_readable(path, &st)) return 1;
        md5_note_refusal(path, errno);
        out[0] = '\0';
        return 0;
    }
    if (!file_md5_raw(path, out)) return 0;
    scache_put(cache, path, &st, out);
    return 1;
}

int file_range_md5(FILE *fp, int64_t offset, uint32_t length, char out[33]) {
    if (!out) return 0;
    out[0] = '\0';
    if (!fp || offset < 0) return 0;
    if (fseeko(fp, (off_t)offset, SEEK_SET) != 0) return 0;
    unsigned char *buf = md5_piece_buffer();
    DepsMd5 m;
    if (!buf || !deps_md5_begin(&m)) return 0;
    uint32_t left = length;
    while (left > 0) {
        size_t want = std::min<size_t>(left, MD5_FILE_PIECE);
        size_t n = std::fread(buf, 1, want, fp);
        if (n != want) {
            deps_md5_discard(&m);
            return 0;
        }
        deps_md5_update(&m, buf, n);
        left -= (uint32_t)n;
    }
    uint8_t d[16];
    if (!deps_md5_finish(&m, d)) return 0;
    deps_md5_hex(d, out);
    return 1;
}

// A member of a CD image ("image::member", no deeper) hashed as it is read,
// a piece at a time, rather than held whole first: -1 when the path is no
// such member (a joined read of two members is none), else the result.
static int iso_member_md5(const char *path, char out[33]) {
    const char *sep = std::strstr(path, "::");
    const size_t n = (size_t)(sep - path);
    char image[512];
    if (n == 0 || n >= sizeof image || !sep[2] || std::strstr(sep + 2, "::")) return -1;
    char joined[3][512];
    if (asset_vpath_parse_concat(path, joined[0], joined[1], joined[2])) return -1;
    std::memcpy(image, path, n);
    image[n] = '\0';
    if (asset_container_kind_for_path(image) != ASSET_CONTAINER_DISC_IMAGE) return -1;
    AssetMd5Context ctx;
    if (!md5_init(&ctx)) return 0;
    const int ok = iso_read_entry_stream(
        image, sep + 2,
        [](const uint8_t *bytes, size_t count, void *user) {
            md5_update(static_cast<AssetMd5Context *>(user), bytes, (uint32_t)count);
            return 1;
        },
        &ctx);
    if (!ok) {
        md5_discard(&ctx);
        return 0;
    }
    return md5_final(&ctx, out);
}

int asset_file_md5_hex(const char *path, char out[33]) {
    if (!out) return 0;
    out[0] = '\0';
    if (!path) return 0;
    if (!std::strstr(path, "::")) return file_md5(path, out);
    const int member = iso_member_md5(path, out);
    if (member >= 0) return member;
    unsigned char *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_path_alloc(path, &bytes, &size)) return 0;
    int ok = asset_memory_md5_hex(bytes, size, out);
    std::free(bytes);
    return ok;
}

int asset_file_matches_md5(const char *path, const char *md5) {
    if (!path || !md5 || std::strlen(md5) != 32) return 0;
    char got[33];
    if (!asset_file_md5_hex(path, got)) return 0;
    return std::strcmp(got, md5) == 0;
}

int asset_memory_matches_md5(const void *bytes, size_t size, const char *md5) {
    if (!md5 || std::strlen(md5) != 32) return 0;
    if (!bytes && size) return 0;
    char got[33];
    if (!asset_memory_md5_hex(bytes, size, got)) return 0;
    return std::strcmp(got, md5) == 0;
}

void zorva_v1_md5_block(uint32_t state[4], const uint8_t block[64]) {
    if (!state || !block) return;
    deps_md5_block(state, block);
}
