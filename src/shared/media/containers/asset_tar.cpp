/*
 * Reads tar archives, plain ones from the open file and gzip-compressed ones after inflating them
 * whole into memory, to extract one member or to find members by MD5. tar_walk_file and
 * tar_walk_memory step from header to header and call a visitor, whose non-zero answer ends the
 * walk and becomes its result. The extraction visitors stop at the first member of the wanted
 * name, while the digest visitor lets the walk run on. The MD5 scans gather candidate names first
 * and turn them into paths once the archive has been gone through.
 */
#include "shared/media/containers/asset_tar.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/containers/asset_gzip.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/media/containers/asset_zip.h"

namespace {

// Marks the end of an archive; the walkers stop at the first such block.
bool zero_block(const uint8_t *h) {
    for (uint32_t i = 0; i < TAR_BLOCK_BYTES; ++i) {
        if (h[i]) return false;
    }
    return true;
}

// Gives 512 for 1 and for 512, and 0 for 0. The sum is 64 bits wide, so a size close to 4 GiB does
// not wrap.
uint64_t round_up_block(uint64_t n) { return (n + TAR_BLOCK_BYTES - 1) / TAR_BLOCK_BYTES * TAR_BLOCK_BYTES; }

// What to do with one header: 1 visit, 0 skip, -1 damaged.
int classify(const uint8_t *h, uint32_t *size, char name[512]) {
    // The size is set before a type can be skipped, because the walkers need it to step over the
    // member's data.
    if (!tar_parse_size(h + 124, size)) return -1;
    uint8_t type = h[156];
    // Only regular files, marked '0' or by a zero byte, are offered.
    if (type != '0' && type != 0) return 0;
    if (*size > TAR_MEMBER_LIMIT) return 0;
    return tar_member_name(h, name) ? 1 : 0;
}

// ------------------------------------------------------------ extraction

struct ExtractFile {
    FILE *fp;
    const char *member;
    const char *out_path;
};

// Answers 0 to go on, 1 when the member was copied and 2 when it was found but could not be
// copied. Both 1 and 2 stop the walk, and the extract function accepts only 1.
int extract_file_visitor(const char *name, uint64_t data_offset, uint32_t size, void *ctx) {
    ExtractFile *x = static_cast<ExtractFile *>(ctx);
    if (std::strcmp(name, x->member) != 0) return 0;
    // The first member of that name decides.
    return copy_file_range_to_path(x->fp, (int64_t)data_offset, size, x->out_path) ? 1 : 2;
}

struct ExtractMemory {
    const uint8_t *data;
    const char *member;
    const char *out_path;
};

// Gives the same answers as extract_file_visitor, but writes straight from the inflated archive.
int extract_memory_visitor(const char *name, uint64_t data_offset, uint32_t size, void *ctx) {
    ExtractMemory *x = static_cast<ExtractMemory *>(ctx);
    if (std::strcmp(name, x->member) != 0) return 0;
    AssetOutFile o;
    if (!asset_out_file_open(&o, x->out_path)) return 2;
    if (!asset_out_file_write(&o, x->data + data_offset, size)) {
        asset_out_file_abort(&o);
        return 2;
    }
    return asset_out_file_commit(&o) ? 1 : 2;
}

// ------------------------------------------------------------ digests
//
// The finds see each member as its name and digest, in the archive's order:
// read from the archive, or given by the scan's listing of it
// (replay_container_members), which holds the same members in that order.

int member_md5(FILE *fp, const uint8_t *data, uint64_t offset, uint32_t size, char got[33]) {
    if (data) return asset_memory_md5_hex(data + offset, size, got);
    return file_range_md5(fp, (int64_t)offset, size, got);
}

struct DigestWalk {
    FILE *fp;
    const uint8_t *data;
    int (*visit)(const char *member, const char md5[33], void *user);
    void *user;
};

int digest_visitor(const char *name, uint64_t data_offset, uint32_t size, void *ctx) {
    DigestWalk *w = static_cast<DigestWalk *>(ctx);
    char got[33];
    // A member that cannot be digested is left out and the walk goes on.
    if (!member_md5(w->fp, w->data, data_offset, size, got)) return 0;
    // The listing's own answer is no stop: every member is offered.
    w->visit(name, got, w->user);
    return 0;
}

// Offers every member of the tar (data null: the open file fp; else the
// tar in memory) to visit.
void walk_digests(FILE *fp, const uint8_t *data, size_t size,
                  int (*visit)(const char *member, const char md5[33], void *user), void *user) {
    // The walk's result is dropped, so members ahead of a damaged header still count.
    DigestWalk w{fp, data, visit, user};
    if (data) {
        tar_walk_memory(data, size, digest_visitor, &w);
    } else {
        tar_walk_file(fp, digest_visitor, &w);
    }
}

struct SingleScan {
    const char *md5;
    char best[512];
};

int single_offer(const char *name, const char got[33], void *ctx) {
    SingleScan *s = static_cast<SingleScan *>(ctx);
    // Among members with the same digest the name first in byte order wins: "a/x.bin" replaces
    // "b/x.bin" whatever their order in the archive.
    if (std::strcmp(got, s->md5) == 0 && is_better_zip_entry(name, s->best)) {
        std::memcpy(s->best, name, std::strlen(name) + 1);
    }
    return 1;
}

struct ListScan {
    const char *archive;
    const char *const *md5s;
    int count;
    char (*cand)[512];
};

int list_offer(const char *name, const char got[33], void *ctx) {
    ListScan *s = static_cast<ListScan *>(ctx);
    // While a path collection is active, members go there and the candidate rows stay empty, so
    // settle_candidates then reports nothing new.
    if (asset_path_collection_current()) {
        collect_matching_path(got, s->archive, name, nullptr);
        return 1;
    }
    int idx = md5_list_match_index(got, s->md5s, nullptr, s->count);
    if (idx >= 0 && is_better_zip_entry(name, s->cand[idx])) std::memcpy(s->cand[idx], name, std::strlen(name) + 1);
    return 1;
}

// Turns the winning names into paths after the walk, since a later member may still replace a
// candidate. Slots already found are left as they are, and the result counts the slots newly
// filled. A path that cannot be written leaves its slot unfound.
int settle_candidates(const char *archive, char (*cand)[512], int count, char (*out_paths)[512], int *found) {
    int newly = 0;
    for (int i = 0; i < count; ++i) {
        if (!cand[i][0] || found[i]) continue;
        if (copy_virtual_match_path(archive, cand[i], out_paths[i], 512)) {
            found[i] = 1;
            ++newly;
        }
    }
    return newly;
}

// Every member of the archive offered to visit: from the scan's listing, or
// read (a tgz decompressed whole first). false when the archive could not
// be read.
bool offer_members(const char *archive, bool compressed, int (*visit)(const char *, const char *, void *),
                   void *user) {
    if (replay_container_members(archive, visit, user)) return true;
    return (compressed ? tgz_member_digests(archive, visit, user) : tar_member_digests(archive, visit, user)) == 1;
}

int scan_single_common(const char *archive, bool compressed, const char *md5, char *out, size_t out_size) {
    SingleScan s{md5, ""};
    if (!offer_members(archive, compressed, single_offer, &s)) return 0;
    return s.best[0] && copy_virtual_match_path(archive, s.best, out, out_size);
}

int scan_list_common(const char *archive, bool compressed, const char *const *md5s, int count,
                     char (*out_paths)[512], int *found) {
    // The table has a fixed number of rows, so callers must have held count to TAR_LIST_LIMIT;
    // both list scans below do.
    char cand[TAR_LIST_LIMIT][512];
    for (int i = 0; i < count; ++i) cand[i][0] = '\0';
    ListScan s{archive, md5s, count, cand};
    if (!offer_members(archive, compressed, list_offer, &s)) return 0;
    return settle_candidates(archive, cand, count, out_paths, found);
}

}  // namespace

// Parses an octal size field, skipping leading blanks and zero bytes and stopping at the next one:
// "00000001750" gives 1000. A blank field or any other character, such as the high-bit marker of a
// binary size, is refused.
int tar_parse_size(const uint8_t field[12], uint32_t *out) {
    if (!field || !out) return 0;
    int i = 0;
    while (i < 12 && (field[i] == 0 || field[i] == ' ')) ++i;
    if (i == 12) return 0;
    uint32_t v = 0;
    for (; i < 12; ++i) {
        uint8_t c = field[i];
        if (c == 0 || c == ' ') break;
        if (c < '0' || c > '7') return 0;
        // From 2^29 on, multiplying by 8 would overflow 32 bits; the largest accepted value is
        // 2^32 - 1.
        if (v >= (1u << 29)) return 0;
        v = v * 8 + (uint32_t)(c - '0');
    }
    *out = v;
    return 1;
}

int tar_member_name(const uint8_t header[512], char out[512]) {
    if (out) out[0] = '\0';
    if (!header || !out) return 0;
    // Name and prefix have no terminator when they fill their fields, hence strnlen. The longest
    // result is 155 + 1 + 100 characters, well inside out.
    size_t nlen = strnlen(reinterpret_cast<const char *>(header), 100);
    if (nlen == 0) return 0;
    size_t plen = 0;
    // Only POSIX ustar headers carry a prefix; the GNU header ("ustar  ")
    // keeps times at the same offset.
    if (std::memcmp(header + 257, "ustar", 6) == 0) plen = strnlen(reinterpret_cast<const char *>(header + 345), 155);
    size_t n = 0;
    if (plen) {
        std::memcpy(out, header + 345, plen);
        out[plen] = '/';
        n = plen + 1;
    }
    std::memcpy(out + n, header, nlen);
    out[n + nlen] = '\0';
    return 1;
}

// Returns the visitor's stopping value, -1 for a bad size field, and 0 at the end, which here
// includes a short or failed read.
int tar_walk_file(FILE *fp, TarMemberVisitor visit, void *ctx) {
    if (!fp || !visit) return -1;
    uint64_t offset = 0;
    uint8_t h[TAR_BLOCK_BYTES];
    for (;;) {
        // Seeks for every header, because visitors move the file position when they read a member.
        if (fseeko(fp, (off_t)offset, SEEK_SET) != 0) return 0;
        if (std::fread(h, 1, sizeof h, fp) != sizeof h || zero_block(h)) return 0;
        uint32_t size = 0;
        char name[512];
        int c = classify(h, &size, name);
        if (c < 0) return -1;
        if (c > 0) {
            int r = visit(name, offset + TAR_BLOCK_BYTES, size, ctx);
            if (r) return r;
        }
        // A 1000-byte member takes 512 + 1024 bytes with its header, so the next header lies 1536
        // bytes further on.
        offset += TAR_BLOCK_BYTES + round_up_block(size);
    }
}

// Differs from the file walker in requiring that the padded data of each member, skipped ones
// included, lie within the buffer; otherwise it returns -1. That check also keeps offset from
// passing size, on which the unsigned loop condition depends.
int tar_walk_memory(const uint8_t *data, size_t size, TarMemberVisitor visit, void *ctx) {
    if (!data || !visit) return -1;
    uint64_t offset = 0;
    while (size - offset >= TAR_BLOCK_BYTES) {
        const uint8_t *h = data + offset;
        if (zero_block(h)) return 0;
        uint32_t msize = 0;
        // Parsed ahead of classify so that the bounds are settled first; classify then cannot fail
        // on the size.
        if (!tar_parse_size(h + 124, &msize)) return -1;
        uint64_t rest = size - offset - TAR_BLOCK_BYTES;
        if (round_up_block(msize) > rest) return -1;
        char name[512];
        int c = classify(h, &msize, name);
        if (c > 0) {
            int r = visit(name, offset + TAR_BLOCK_BYTES, msize, ctx);
            if (r) return r;
        }
        offset += TAR_BLOCK_BYTES + round_up_block(msize);
    }
    return 0;
}

int tar_extract_file_entry(const char *tar_path, const char *member, const char *out_path) {
    if (!tar_path || !member || !out_path) return 0;
    FILE *fp = asset_open_regular_file(tar_path);
    if (!fp) return 0;
    ExtractFile x{fp, member, out_path};
    int r = tar_walk_file(fp, extract_file_visitor, &x);
    std::fclose(fp);
    return r == 1;
}

int tgz_extract_entry_to_path(const char *tgz_path, const char *member, const char *out_path) {
    if (!tgz_path || !member || !out_path) return 0;
    uint8_t *data = nullptr;
    uint32_t size = 0;
    if (!inflate_gzip_file_to_memory(tgz_path, &data, &size)) return 0;
    ExtractMemory x{data, member, out_path};
    int r = tar_walk_memory(data, size, extract_memory_visitor, &x);
    std::free(data);
    return r == 1;
}

// Success means the archive could be opened; an empty or damaged one also gives 1.
int tar_member_digests(const char *tar_path, int (*visit)(const char *member, const char md5[33], void *user),
                       void *user) {
    if (!tar_path || !visit) return 0;
    FILE *fp = asset_open_regular_file(tar_path);
    if (!fp) return 0;
    walk_digests(fp, nullptr, 0, visit, user);
    std::fclose(fp);
    return 1;
}

int tgz_member_digests(const char *tgz_path, int (*visit)(const char *member, const char md5[33], void *user),
                       void *user) {
    if (!tgz_path || !visit) return 0;
    uint8_t *data = nullptr;
    uint32_t size = 0;
    if (!inflate_gzip_file_to_memory(tgz_path, &data, &size)) return 0;
    walk_digests(nullptr, data, size, visit, user);
    std::free(data);
    return 1;
}

int scan_tar_by_md5(const char *tar_path, const char *md5, char *out, size_t out_size) {
    if (!tar_path || !md5 || !out || out_size == 0) return 0;
    return scan_single_common(tar_path, false, md5, out, out_size);
}

int scan_tgz_by_md5(const char *tgz_path, const char *md5, char *out, size_t out_size) {
    if (!tgz_path || !md5 || !out || out_size == 0) return 0;
    return scan_single_common(tgz_path, true, md5, out, out_size);
}

// Returns how many digests were newly matched. Rows of out_paths and found run parallel to md5s,
// and entries already marked found are kept.
int scan_tar_by_md5_list(const char *tar_path, const char *const *md5s, int count, char (*out_paths)[512],
                         int *found) {
    if (!tar_path || !md5s || count <= 0 || count > (int)TAR_LIST_LIMIT || !out_paths || !found) return 0;
    return scan_list_common(tar_path, false, md5s, count, out_paths, found);
}

int scan_tgz_by_md5_list(const char *tgz_path, const char *const *md5s, int count, char (*out_paths)[512],
                         int *found) {
    if (!tgz_path || !md5s || count <= 0 || count > (int)TAR_LIST_LIMIT || !out_paths || !found) return 0;
    return scan_list_common(tgz_path, true, md5s, count, out_paths, found);
}
