/*
 * Treats a gzip file as a container with one member, whose name comes from the file's own name and
 * not from the gzip header. Reading, extracting and digesting go through
 * inflate_gzip_file_to_memory, which loads the file and hands it to inflate_gzip_memory, so the
 * whole content is held in memory at once. The two MD5 scans first ask for a replayed listing and
 * inflate the file only when there is none. Functions return 0 on failure, and inflated blocks
 * belong to the caller, who releases them with free.
 */
#include "shared/media/containers/asset_gzip.h"

#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_container_kind.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "deps/deps_inflate.h"

namespace {

const size_t GZIP_WINDOW = 8192;
const size_t GZIP_FIRST_OUTPUT = 65536;
const size_t GZIP_OUTPUT_CAP = GZIP_OUTPUT_LIMIT;

// Where the deflate data starts, past the optional header fields; 0 when
// the header is not gzip or runs past the end (8 trailer bytes must remain).
int data_start(const uint8_t *d, size_t n, size_t *start) {
    if (n < GZIP_MIN_FILE_BYTES || d[0] != 0x1F || d[1] != 0x8B || d[2] != 8) return 0;
    uint8_t flags = d[3];
    // The fixed header takes 10 bytes. From here p moves only after n - p has been checked, so the
    // unsigned subtraction cannot wrap.
    size_t p = 10;
    if (flags & 0x04) {
        if (n - p < 2) return 0;
        // Little-endian length: bytes 0x04 0x01 give 260, so the extra field ends at 12 + 260 =
        // 272.
        size_t xlen = (size_t)d[p] | ((size_t)d[p + 1] << 8);
        p += 2;
        if (n - p < xlen) return 0;
        p += xlen;
    }
    static const uint8_t k_zero_terminated[2] = {0x08, 0x10};  // name, then comment
    for (uint8_t bit : k_zero_terminated) {
        if (!(flags & bit)) continue;
        const void *z = std::memchr(d + p, 0, n - p);
        if (!z) return 0;
        // Steps past the terminator too: with only the name flag set, "a.bin" at offset 10 has its
        // zero at 15, and p becomes 16.
        p = (size_t)(static_cast<const uint8_t *>(z) - d) + 1;
    }
    if (flags & 0x02) {
        if (n - p < 2) return 0;
        p += 2;
    }
    if (n - p < 8) return 0;
    *start = p;
    return 1;
}

}  // namespace

int is_tgz_path(const char *path) { return has_case_suffix(path, ".tgz") || has_case_suffix(path, ".tar.gz"); }

int is_gzip_path(const char *path) {
    // A ".tar.gz" path also ends in ".gz", so archives have to be excluded explicitly.
    return (has_case_suffix(path, ".gz") || has_case_suffix(path, ".gzip")) && !is_tgz_path(path);
}

int inflate_gzip_memory(const uint8_t *data, size_t size, uint8_t **out_data, uint32_t *out_size) {
    if (out_data) *out_data = nullptr;
    if (out_size) *out_size = 0;
    if (!data || !out_data || !out_size || size > GZIP_FILE_LIMIT) return 0;
    size_t start = 0;
    if (!data_start(data, size, &start)) return 0;
    DepsInflate z;
    if (!deps_inflate_begin_raw(&z)) return 0;
    size_t cap = GZIP_FIRST_OUTPUT;
    uint8_t *out = static_cast<uint8_t *>(std::malloc(cap));
    if (!out) {
        deps_inflate_end(&z);
        return 0;
    }
    size_t made = 0;
    z.next_in = data + start;
    // The 8 trailer bytes are held back from the decoder; data_start has made sure they exist, so
    // this cannot wrap.
    z.avail_in = size - start - 8;
    int ok = 0;
    for (;;) {
        // Keeps a full window free before a decoder call where the cap allows. With 65536
        // allocated, 57344 bytes made still leave exactly 8192; once those are filled, the block
        // doubles to 131072.
        if (cap - made < GZIP_WINDOW) {
            if (cap >= GZIP_OUTPUT_CAP) break;  // more output than allowed
            size_t ncap = cap * 2 > GZIP_OUTPUT_CAP ? GZIP_OUTPUT_CAP : cap * 2;
            // The result goes to a separate pointer because a failed realloc leaves the old block
            // allocated, and the cleanup below still has to free it.
            uint8_t *p = static_cast<uint8_t *>(std::realloc(out, ncap));
            if (!p) break;
            out = p;
            cap = ncap;
        }
        size_t window = cap - made < GZIP_WINDOW ? cap - made : GZIP_WINDOW;
        z.next_out = out + made;
        z.avail_out = window;
        size_t in_before = z.avail_in;
        int rc = deps_inflate_step(&z, 0);
        size_t produced = window - z.avail_out;
        made += produced;
        // Tested before the stall checks: the last call may use up the input and fill only part of
        // the window, which they would take for data cut short.
        if (rc == DEPS_INFLATE_STREAM_END) {
            ok = 1;
            break;
        }
        if (rc == DEPS_INFLATE_ERROR) break;
        // Data cut short: the decoder has room to write but nothing left to
        // read, so no call can ever make progress again.
        if (produced == 0 && z.avail_in == in_before) break;
        // A full window proves nothing, since the decoder may still hold output, so only a partly
        // filled one with no input left counts as cut short.
        if (z.avail_in == 0 && produced < window) break;
    }
    deps_inflate_end(&z);
    if (!ok) {
        std::free(out);
        return 0;
    }
    *out_data = out;
    *out_size = (uint32_t)made;
    return 1;
}

int inflate_gzip_file_to_memory(const char *path, uint8_t **out_data, uint32_t *out_size) {
    if (out_data) *out_data = nullptr;
    if (out_size) *out_size = 0;
    if (!path || !out_data || !out_size) return 0;
    uint8_t *file = nullptr;
    size_t n = 0;
    if (!asset_read_regular_file(path, GZIP_MIN_FILE_BYTES, GZIP_FILE_LIMIT, &file, &n)) return 0;
    int ok = inflate_gzip_memory(file, n, out_data, out_size);
    // The compressed copy is released whether or not inflating worked; the inflated block is
    // separate.
    std::free(file);
    return ok;
}

int gzip_entry_name(const char *gz_path, char out_name[512]) {
    if (out_name) out_name[0] = '\0';
    if (!gz_path || !out_name) return 0;
    const char *base = std::strrchr(gz_path, '/');
    // Backslashes count as separators only in a path without a forward slash.
    if (!base) base = std::strrchr(gz_path, '\\');
    base = base ? base + 1 : gz_path;
    size_t n = std::strlen(base);
    if (n > 4 && has_case_suffix(base, ".gzip")) {
        n -= 5;
    } else if (has_case_suffix(base, ".gz")) {
        n -= 3;
    } else {
        return 0;
    }
    // A bare ".gz" or ".gzip" leaves an empty name and is refused; 511 leaves room for the
    // terminator. "dir/song.wav.gz" has an 11-character base and gives the 8 characters
    // "song.wav".
    if (n < 1 || n > 511) return 0;
    std::memcpy(out_name, base, n);
    out_name[n] = '\0';
    return 1;
}

int gzip_extract_entry_to_path(const char *gz_path, const char *member, const char *out_path) {
    if (!gz_path || !member || !out_path) return 0;
    char name[512];
    // The name is compared exactly, case included, before the costly inflate.
    if (!gzip_entry_name(gz_path, name) || std::strcmp(name, member) != 0) return 0;
    uint8_t *data = nullptr;
    uint32_t size = 0;
    if (!inflate_gzip_file_to_memory(gz_path, &data, &size)) return 0;
    int ok = 0;
    // Empty content creates no output file and counts as failure.
    if (size > 0) {
        AssetOutFile o;
        if (asset_out_file_open(&o, out_path)) {
            if (asset_out_file_write(&o, data, size)) {
                ok = asset_out_file_commit(&o);
            } else {
                asset_out_file_abort(&o);
            }
        }
    }
    std::free(data);
    return ok;
}

// Returns 1 even when nothing was visited, because the file has no usable name or holds under 16
// bytes; 0 means bad arguments or a failed inflate. The visitor's own result is ignored.
int gzip_member_digests(const char *gz_path, int (*visit)(const char *member, const char md5[33], void *user),
                        void *user) {
    if (!gz_path || !visit) return 0;
    char name[512];
    // A file whose name gives no member holds nothing the finds search.
    if (!gzip_entry_name(gz_path, name)) return 1;
    uint8_t *data = nullptr;
    uint32_t size = 0;
    if (!inflate_gzip_file_to_memory(gz_path, &data, &size)) return 0;
    char got[33];
    const bool member = size >= 16 && asset_memory_md5_hex(data, size, got);
    std::free(data);
    // Both strings are locals of this function, so a visitor that needs them later must copy them,
    // as gzip_keep_member does.
    if (member) visit(name, got, user);
    return 1;
}

namespace {

// The member and its digest: from the scan's listing when it holds the
// file, else from the file. 0 when the file holds no member to search.
struct GzipMember {
    // Set only once name and digest are both stored, which separates "no member" from a successful
    // call that visited nothing.
    bool seen = false;
    char name[512] = "";
    char md5[33] = "";
};

int gzip_keep_member(const char *member, const char md5[33], void *user) {
    GzipMember *m = static_cast<GzipMember *>(user);
    // A name that does not fit with its terminator is dropped, not shortened, and seen stays
    // false.
    if (std::strlen(member) >= sizeof m->name) return 0;
    std::memcpy(m->name, member, std::strlen(member) + 1);
    std::memcpy(m->md5, md5, sizeof m->md5);
    m->seen = true;
    return 0;
}

bool gzip_member(const char *gz_path, GzipMember *m) {
    // A replay that succeeds without giving a member is final: the file is not read, and seen
    // stays false.
    if (!replay_container_members(gz_path, gzip_keep_member, m)) gzip_member_digests(gz_path, gzip_keep_member, m);
    return m->seen;
}

}  // namespace

int scan_gzip_by_md5(const char *gz_path, const char *md5, char *out, size_t out_size) {
    if (!gz_path || !md5 || !out || out_size == 0) return 0;
    GzipMember m;
    if (!gzip_member(gz_path, &m) || std::strcmp(m.md5, md5) != 0) return 0;
    return copy_virtual_match_path(gz_path, m.name, out, out_size);
}

int scan_gzip_by_md5_list(const char *gz_path, const char *const *md5s, int count, char (*out_paths)[512],
                          int *found) {
    if (!gz_path || !md5s || count <= 0 || !out_paths || !found) return 0;
    GzipMember m;
    if (!gzip_member(gz_path, &m)) return 0;
    // While a collection is active the digest goes to it, and neither md5s nor found is consulted;
    // 0 is returned as no list entry was filled.
    if (asset_path_collection_current()) {
        collect_matching_path(m.md5, gz_path, m.name, nullptr);
        return 0;
    }
    int idx = md5_list_match_index(m.md5, md5s, found, count);
    // The entry is marked found only after its path was copied, so a failed copy leaves it open
    // for a later file.
    if (idx < 0 || !copy_virtual_match_path(gz_path, m.name, out_paths[idx], 512)) return 0;
    found[idx] = 1;
    return 1;
}
