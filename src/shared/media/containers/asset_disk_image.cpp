/*
 * Walks disk images of several kinds and, on top of that walk, extracts single files, searches for
 * MD5 digests and reports digests. The image kind selects a walker, which hands files to a visitor
 * callback as name, bytes and size; a negative result means the walk failed. Searches on an image
 * file first try to replay a listing from the scan cache, and otherwise load and walk the image
 * live. A live walk also records a listing, which is filed only if it is whole and the image has
 * not changed meanwhile. Both routes feed the same offer functions, so a cached answer is formed
 * just like a live one.
 */
#include "shared/media/containers/asset_disk_image.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "shared/media/containers/asset_amiga_adf.h"
#include "shared/media/containers/asset_atari_st.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/containers/asset_prodos.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/core/gk_ascii.h"

namespace {

}  // namespace

// Returns a malloc'd buffer that the caller frees, or null with *out_size set to 0. An empty file,
// one above ASSET_DISK_IMAGE_LOAD_LIMIT and a short read all count as failures.
uint8_t *adf_load_image(const char *path, size_t *out_size) {
    if (out_size) *out_size = 0;
    if (!path || !out_size) return nullptr;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return nullptr;
    struct stat st;
    // The size comes from the open handle, so it belongs to the file read below even if the path
    // is replaced in between. The signed test for less than 1 comes before the cast, so a negative
    // size cannot turn into a huge unsigned one.
    if (::fstat(fileno(fp), &st) != 0 || st.st_size < 1 || (uint64_t)st.st_size > ASSET_DISK_IMAGE_LOAD_LIMIT) {
        std::fclose(fp);
        return nullptr;
    }
    size_t n = (size_t)st.st_size;
    uint8_t *buf = static_cast<uint8_t *>(std::malloc(n));
    if (!buf) {
        std::fclose(fp);
        return nullptr;
    }
    size_t got = std::fread(buf, 1, n, fp);
    std::fclose(fp);
    // A file that shrank after fstat yields fewer than n bytes; the buffer is dropped rather than
    // returned with an uninitialised tail.
    if (got != n) {
        std::free(buf);
        return nullptr;
    }
    *out_size = n;
    return buf;
}

// Writes the file whose name equals c->wanted, ignoring ASCII case. The return value is 0 both for
// files passed over and after a good write, so the caller learns of a match from c->written; -1
// means the output could not be opened, written or committed.
int adf_extract_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    AdfExtractContext *c = static_cast<AdfExtractContext *>(ctx);
    if (!c || !c->wanted || !c->out_path || !name || (!bytes && size)) return 0;
    if (!gk_ascii_equal_nocase(name, c->wanted)) return 0;
    AssetOutFile o;
    if (!asset_out_file_open(&o, c->out_path)) return -1;
    if (!asset_out_file_write(&o, bytes, size)) {
        asset_out_file_abort(&o);
        return -1;
    }
    if (!asset_out_file_commit(&o)) return -1;
    c->written = 1;
    return 0;
}

// Hashes one file and leaves the matching to adf_find_list_offer. It returns 0 even for a file
// that cannot be hashed, so one such file does not fail the walk.
int adf_find_list_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    AdfFindListContext *c = static_cast<AdfFindListContext *>(ctx);
    if (!c || !c->container || !name || (!bytes && size)) return 0;
    char got[33];
    if (asset_memory_md5_hex(bytes, size, got)) adf_find_list_offer(c, name, got);
    return 0;
}

// Takes a digest that is already computed, which lets the live visitor and the cached replay share
// it. The path collector is served first and needs no digest list; the list and its output arrays
// are required only after that.
void adf_find_list_offer(AdfFindListContext *c, const char *name, const char *got) {
    if (!c || !c->container || !name || !got) return;
    if (c->inner) {
        collect_matching_path(got, c->container, c->inner, name);
    } else {
        collect_matching_path(got, c->container, name, nullptr);
    }
    if (!c->md5s || c->count <= 0 || !c->out_paths || !c->found) return;
    int idx = md5_list_match_index(got, c->md5s, c->found, c->count);
    if (idx < 0) return;
    char path[512];
    // With container "a.adf" and name "x" this gives "a.adf::x", n is 8 and 9 bytes are copied
    // with the terminator. A path that does not fit in 511 characters is refused rather than cut,
    // and its slot stays open.
    int n = std::snprintf(path, sizeof path, "%s::%s", c->container, name);
    if (n < 0 || n >= (int)sizeof path) return;
    std::memcpy(c->out_paths[idx], path, (size_t)n + 1);
    c->found[idx] = 1;
    ++c->new_found;
}

// Passes the walker's result through. Missing bytes, a missing visitor, a kind without a walker
// and an MSA image that does not decode all give -1.
int asset_disk_image_visit(int image_kind, const uint8_t *bytes, size_t size, AssetDiskVisitor visit, void *ctx) {
    if (!bytes || !visit) return -1;
    switch (image_kind) {
    case ASSET_CONTAINER_PRODOS_DISK:
        return glimmerak_prodos_visit_files(bytes, size, visit, ctx);
    case ASSET_CONTAINER_AMIGA_DISK:
        return glimmerak_amiga_adf_visit_ofs_files(bytes, size, visit, ctx);
    case ASSET_CONTAINER_ATARI_STX:
        return atari_stx_visit_files(bytes, size, visit, ctx);
    case ASSET_CONTAINER_ATARI_ST:
        return atari_st_visit_files(bytes, size, visit, ctx);
    // MSA images are decoded to a plain image first, which the Atari ST walker can then read. The
    // decoded buffer is freed when the walk ends, so a visitor must copy whatever it wants to
    // keep.
    case ASSET_CONTAINER_ATARI_MSA: {
        size_t n = 0;
        uint8_t *plain = atari_msa_decode_image(bytes, size, &n);
        if (!plain) return -1;
        int r = atari_st_visit_files(plain, n, visit, ctx);
        std::free(plain);
        return r;
    }
    default:
        return -1;
    }
}

// The tests run in a fixed order and the first match wins. The Amiga test is also given the
// contents; the others go by the name alone.
int asset_disk_image_kind_for_name(const char *name, const uint8_t *bytes, size_t size) {
    if (!name) return ASSET_CONTAINER_NONE;
    if (is_prodos_path(name)) return ASSET_CONTAINER_PRODOS_DISK;
    if (is_amiga_disk_payload(name, bytes, size)) return ASSET_CONTAINER_AMIGA_DISK;
    if (is_atari_stx_path(name)) return ASSET_CONTAINER_ATARI_STX;
    if (is_atari_st_path(name)) return ASSET_CONTAINER_ATARI_ST;
    if (is_atari_msa_path(name)) return ASSET_CONTAINER_ATARI_MSA;
    return ASSET_CONTAINER_NONE;
}

// An unrecognised name gives -1, the same value as a failed walk, so callers cannot tell the two
// apart.
int asset_disk_image_visit_named(const char *name, const uint8_t *bytes, size_t size, AssetDiskVisitor visit,
                                 void *ctx) {
    int kind = asset_disk_image_kind_for_name(name, bytes, size);
    if (kind == ASSET_CONTAINER_NONE) return -1;
    return asset_disk_image_visit(kind, bytes, size, visit, ctx);
}

// Returns 1 only when the walk succeeded, a file was written and the rename went through; a name
// not found in the image gives 0 like other failures.
int asset_disk_image_extract_file(int image_kind, const uint8_t *bytes, size_t size, const char *file_name,
                                  const char *out_path) {
    if (!bytes || !file_name || !file_name[0] || !out_path || !out_path[0]) return 0;
    // The visitor writes into a staging file beside the destination, which
    // takes the destination's name only when the whole walk succeeded: a
    // walk that fails after the file was seen must not leave it behind (nor
    // clobber what was there).
    char staging[4096 + 16];
    int n = std::snprintf(staging, sizeof staging, "%s.part.XXXXXX", out_path);
    if (n < 0 || n >= (int)sizeof staging) return 0;
    // mkstemp replaces the six X's and creates the file, which reserves the name: "out/a.bin"
    // becomes "out/a.bin.part." plus six characters. The descriptor is not needed, because the
    // visitor opens the path itself.
    int fd = ::mkstemp(staging);
    if (fd < 0) return 0;
    ::close(fd);
    AdfExtractContext c{file_name, staging, 0};
    int r = asset_disk_image_visit(image_kind, bytes, size, adf_extract_visitor, &c);
    // The rename is tested last, so the destination is not touched unless both earlier conditions
    // hold. If any of the three fails, the staging file is removed.
    if (r >= 0 && c.written && std::rename(staging, out_path) == 0) return 1;
    ::unlink(staging);
    return 0;
}

// md5s, out_paths and found may be null here: adf_find_list_offer then only feeds the path
// collector, and the result is 0.
int asset_disk_image_find_list(int image_kind, const uint8_t *bytes, size_t size, const char *container,
                               const char *const *md5s, int count, char (*out_paths)[512], int *found) {
    if (!bytes || !container) return 0;
    AdfFindListContext c{container, nullptr, md5s, count, out_paths, found, 0};
    int r = asset_disk_image_visit(image_kind, bytes, size, adf_find_list_visitor, &c);
    return r >= 0 ? c.new_found : 0;
}

namespace {

// The single search's answer, "container::best".
int single_answer(const AdfFindSingleContext &c, const char *container, char *out, size_t out_size) {
    if (!c.found) return 0;
    char path[512];
    int n = std::snprintf(path, sizeof path, "%s::%s", container, c.best);
    // The path must fit both the local buffer and the caller's out_size, terminator included;
    // otherwise out is left untouched.
    if (n < 0 || n >= (int)sizeof path || (size_t)n >= out_size) return 0;
    std::memcpy(out, path, (size_t)n + 1);
    return 1;
}

}  // namespace

int asset_disk_image_find_single(int image_kind, const uint8_t *bytes, size_t size, const char *container,
                                 const char *md5, char *out, size_t out_size) {
    if (!bytes || !container || !md5 || !out || out_size == 0) return 0;
    char want[33];
    // Text that is not accepted as a digest ends the search before the image is walked. c.md5
    // points at this local buffer, which lives until the walk is over.
    if (!asset_md5_text_normalize(md5, want)) return 0;
    AdfFindSingleContext c;
    c.md5 = want;
    c.best[0] = '\0';
    c.found = 0;
    int r = asset_disk_image_visit(image_kind, bytes, size, adf_find_single_visitor, &c);
    if (r < 0) return 0;
    return single_answer(c, container, out, out_size);
}

// ------------------------------------------------------------ image files

namespace {

// One file of an image: its name inside the image and its digest as 32 hex digits plus terminator.
struct DiskRecord {
    std::string name;
    char md5[33];
};

// Device and inode alone would miss a rewrite in place, so size and both timestamps must agree
// too, down to the nanosecond. ctime also moves when a program sets mtime back.
bool same_identity(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The image's files as its last whole walk met them, from the scan cache;
// false when the cache does not hold them for this identity.
bool cached_files(const char *image, const struct stat &st, std::vector<DiskRecord> *out) {
    struct Replay {
        std::vector<DiskRecord> *out;
        bool ok;
    } r{out, true};
    if (!scache_replay_members(
            asset_scan_cache_active(), image, &st,
            [](const char *member, const char md5[33], void *user) {
                Replay *r = static_cast<Replay *>(user);
                // An exception is caught here so that it does not travel through the cache's
                // replay code. Clearing ok makes cached_files return false, so a listing cut short
                // is not used as a full one.
                try {
                    DiskRecord d;
                    d.name.assign(member);
                    std::memcpy(d.md5, md5, sizeof d.md5);
                    r->out->push_back(std::move(d));
                } catch (...) {
                    r->ok = false;
                    return 0;
                }
                return 1;
            },
            &r)) {
        return false;
    }
    return r.ok;
}

// A live walk's files kept for the cache, beside the search it serves.
struct Recorder {
    std::vector<DiskRecord> files;
    bool whole = true;  // every file kept, and each can be filed and named back
    // Each search sets one of these two and leaves the other null; they point at the caller's
    // context and are not owned.
    AdfFindListContext *list = nullptr;
    AdfFindSingleContext *single = nullptr;
};

// Hashes each file once and uses the digest for both the record and the running search. Trouble
// with a record only clears whole, which keeps the listing out of the cache; the search itself
// carries on.
int recording_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    Recorder *r = static_cast<Recorder *>(ctx);
    if (!name || (!bytes && size)) return 0;
    char got[33];
    if (!asset_memory_md5_hex(bytes, size, got)) {
        r->whole = false;
        return 0;
    }
    // A name holding "::" would read back as a deeper path.
    if (std::strstr(name, "::")) r->whole = false;
    if (r->whole) {
        try {
            DiskRecord d;
            d.name.assign(name);
            std::memcpy(d.md5, got, sizeof d.md5);
            r->files.push_back(std::move(d));
        } catch (...) {
            r->whole = false;
        }
    }
    if (r->list) adf_find_list_offer(r->list, name, got);
    if (r->single) adf_find_single_offer(r->single, name, got);
    return 0;
}

// Files a completed walk's listing under the identity the image had before
// it was read, when it still has it.
void keep_listing(const char *image, const struct stat &before, const Recorder &r) {
    AssetScanCache *cache = asset_scan_cache_active();
    struct stat now;
    // The image is checked again after the walk: if it changed while it was being read, the
    // digests cannot be tied to one state of the file, so nothing is filed.
    if (!cache || !r.whole || ::stat(image, &now) != 0 || !same_identity(now, before)) return;
    scache_forget_inside(cache, image);
    try {
        std::unordered_set<std::string> names;
        for (const DiskRecord &d : r.files) {
            char key[512];
            const int n = std::snprintf(key, sizeof key, "%s::%s", image, d.name.c_str());
            // Two files of the same name would share one key, so a repeated name stops the filing,
            // as does a key that is too long or a refused put.
            if (n < 0 || n >= (int)sizeof key || !names.insert(d.name).second ||
                !scache_put(cache, key, &before, d.md5)) {
                return;
            }
        }
    } catch (...) {
        return;
    }
    // Set last, so that only a full listing gets the mark; each early return above leaves it
    // unset.
    scache_mark_members_complete(cache, image, &before, 1);
}

// Reads and walks the image live for the search in r; false when it cannot
// be read or the walk failed.
bool walk_image_file(int image_kind, const char *image, Recorder *r) {
    struct stat before;
    // The stat is taken before the image is opened, so that keep_listing can compare it with one
    // taken after the walk. before is filled in only when identified is true and is not used
    // otherwise.
    const bool identified = asset_scan_cache_active() && ::stat(image, &before) == 0;
    size_t n = 0;
    uint8_t *img = adf_load_image(image, &n);
    if (!img) return false;
    const int rc = asset_disk_image_visit(image_kind, img, n, recording_visitor, r);
    std::free(img);
    if (rc < 0) return false;
    if (identified) keep_listing(image, before, *r);
    return true;
}

// The image's cached listing for the file it is now, or false.
bool image_cached_files(const char *image, std::vector<DiskRecord> *out) {
    struct stat st;
    if (!asset_scan_cache_active() || asset_scan_walked_stat(image, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    try {
        return cached_files(image, st, out);
    } catch (...) {
        return false;
    }
}

}  // namespace

// Unlike asset_disk_image_find_list, this requires the digest list and both output arrays. A
// cached listing is replayed without loading the image; only without one is the image read and
// walked.
int asset_disk_image_file_find_list(int image_kind, const char *image_path, const char *const *md5s, int count,
                                    char (*out_paths)[512], int *found) {
    if (!image_path || !md5s || count <= 0 || !out_paths || !found) return 0;
    AdfFindListContext c{image_path, nullptr, md5s, count, out_paths, found, 0};
    std::vector<DiskRecord> files;
    if (image_cached_files(image_path, &files)) {
        for (const DiskRecord &d : files) adf_find_list_offer(&c, d.name.c_str(), d.md5);
        return c.new_found;
    }
    Recorder r;
    r.list = &c;
    return walk_image_file(image_kind, image_path, &r) ? c.new_found : 0;
}

int asset_disk_image_file_find_single(int image_kind, const char *image_path, const char *md5, char *out,
                                      size_t out_size) {
    if (!image_path || !md5 || !out || out_size == 0) return 0;
    char want[33];
    if (!asset_md5_text_normalize(md5, want)) return 0;
    // Starts out empty because the offer function builds up the answer over many files; the full
    // path is joined once, at the end.
    AdfFindSingleContext c;
    c.md5 = want;
    c.best[0] = '\0';
    c.found = 0;
    std::vector<DiskRecord> files;
    if (image_cached_files(image_path, &files)) {
        for (const DiskRecord &d : files) adf_find_single_offer(&c, d.name.c_str(), d.md5);
        return single_answer(c, image_path, out, out_size);
    }
    Recorder r;
    r.single = &c;
    return walk_image_file(image_kind, image_path, &r) ? single_answer(c, image_path, out, out_size) : 0;
}

// Lists the same kinds as the switch in asset_disk_image_visit and has to change along with it.
// The digest pass asks here first, so an unsupported kind is refused before the image is loaded.
int asset_disk_image_is_walked_kind(int kind) {
    switch (kind) {
    case ASSET_CONTAINER_PRODOS_DISK:
    case ASSET_CONTAINER_AMIGA_DISK:
    case ASSET_CONTAINER_ATARI_ST:
    case ASSET_CONTAINER_ATARI_STX:
    case ASSET_CONTAINER_ATARI_MSA: return 1;
    default: return 0;
    }
}

// Returns 1 for a whole listing, 0 when it was cut short and -1 when the arguments are refused,
// the image cannot be loaded or the walk fails. It always reads the image and does not use the
// cached listing.
int asset_disk_image_file_digests(int image_kind, const char *image_path,
                                  AssetDiskDigestVisit visit, void *user) {
    if (!image_path || !visit || !asset_disk_image_is_walked_kind(image_kind)) return -1;
    struct Digests {
        AssetDiskDigestVisit visit;
        void *user;
        bool whole;
    } d{visit, user, true};
    size_t n = 0;
    uint8_t *img = adf_load_image(image_path, &n);
    if (!img) return -1;
    // As recording_visitor judges a live walk's listing.
    const int rc = asset_disk_image_visit(
        image_kind, img, n,
        [](const char *name, const uint8_t *bytes, size_t size, void *ctx) {
            Digests *d = static_cast<Digests *>(ctx);
            if (!name || (!bytes && size)) return 0;
            char got[33];
            if (!asset_memory_md5_hex(bytes, size, got) || std::strstr(name, "::"))
                d->whole = false;
            // whole is tested first, so after one unusable file, or once visit returns 0, no
            // further digests are reported although the walk itself goes on.
            if (d->whole && !d->visit(name, got, d->user)) d->whole = false;
            return 0;
        },
        &d);
    std::free(img);
    if (rc < 0) return -1;
    return d.whole ? 1 : 0;
}
