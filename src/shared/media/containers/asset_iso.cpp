#include "shared/media/containers/asset_iso.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "shared/media/containers/asset_container_kind.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_pages.h"

namespace {

// Copies text that is known to fit (the callers bound its length).
void copy_text(char *dst, size_t cap, const char *src) {
    size_t n = std::strlen(src);
    if (n >= cap) n = cap - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// One walk over an image: the open file, its layout and the guards that
// keep a damaged image from fanning out.
struct IsoWalk {
    FILE *fp;
    int raw;
    IsoExtentSet visited;
    uint32_t sectors_left;
    uint32_t records_left;
    // Member digests go through the scan cache under "image::member" with
    // the image's identity, when a cache is active and that is known.
    AssetScanCache *cache;
    const char *image;
    const struct stat *image_st;
};

void walk_start(IsoWalk *w, FILE *fp, int raw) {
    std::memset(w, 0, sizeof *w);
    w->fp = fp;
    w->raw = raw;
    w->sectors_left = ISO_WALK_SECTOR_BUDGET;
    w->records_left = ISO_WALK_RECORD_BUDGET;
}

void walk_end(IsoWalk *w) { iso_extent_set_free(&w->visited); }

void walk_use_cache(IsoWalk *w, const char *image, const struct stat *st) {
    w->cache = asset_scan_cache_active();
    w->image = image;
    w->image_st = st;
}

// A member's digest: the cache's for this image identity, else read (and
// stored).
int member_md5(IsoWalk *w, const char *member, uint32_t extent, uint32_t size, char got[33]) {
    char key[512];
    const bool keyed = w->cache && w->image && w->image_st &&
                       copy_virtual_match_path(w->image, member, key, sizeof key);
    if (keyed && scache_lookup(w->cache, key, w->image_st, got)) return 1;
    if (!iso_file_md5(w->fp, w->raw, extent, size, got)) return 0;
    if (keyed) scache_put(w->cache, key, w->image_st, got);
    return 1;
}

// What a record callback tells the directory loop.
enum RecordAction : int {
    REC_CONTINUE = 0,
    REC_STOP_ALL = 1,   // a result: the whole walk ends
    REC_END_DIR = 2,    // this directory ends without a result
};

// Calls fn(path, is_dir, extent, size) for each record of one directory, in
// stored order. Returns REC_STOP_ALL when fn did, otherwise REC_CONTINUE.
// The directory itself is entered only when it is not deeper than the limit,
// not entered before, and lies wholly inside the 32-bit sector range.
template <class F>
int for_each_record(IsoWalk *w, uint32_t extent, uint32_t length, int depth, const char *parent, F &&fn) {
    if (depth > (int)ISO_MAX_DIR_DEPTH || length == 0) return REC_CONTINUE;
    uint64_t sectors = ((uint64_t)length + ISO_SECTOR_BYTES - 1) / ISO_SECTOR_BYTES;
    if ((uint64_t)extent + sectors - 1 > 0xFFFFFFFFull) return REC_CONTINUE;
    if (iso_extent_set_insert(&w->visited, extent) != 1) return REC_CONTINUE;
    uint8_t sec[ISO_SECTOR_BYTES];
    for (uint64_t s = 0; s < sectors; ++s) {
        if (w->sectors_left == 0) return REC_CONTINUE;
        --w->sectors_left;
        if (!iso_read_sector(w->fp, w->raw, extent + (uint32_t)s, sec)) return REC_CONTINUE;
        size_t pos = 0;
        while (pos < ISO_SECTOR_BYTES) {
            uint32_t reclen = sec[pos];
            if (reclen < 34 || pos + reclen > ISO_SECTOR_BYTES) break;
            if (w->records_left == 0) return REC_CONTINUE;
            --w->records_left;
            const uint8_t *r = sec + pos;
            pos += reclen;
            uint32_t idlen = r[32];
            if (idlen < 1 || idlen > reclen - 33) continue;
            if (r[33] < 2) continue;  // the directory itself and its parent
            char name[128];
            uint32_t n = idlen < 127 ? idlen : 127;
            std::memcpy(name, r + 33, n);
            name[n] = '\0';
            char *semi = std::strchr(name, ';');
            if (semi) *semi = '\0';
            char path[ISO_MAX_PATH + 1];
            size_t plen = std::strlen(parent);
            size_t nlen = std::strlen(name);
            size_t pn = plen ? plen + 1 + nlen : nlen;
            if (pn > ISO_MAX_PATH) return REC_CONTINUE;
            size_t at = 0;
            if (plen) {
                std::memcpy(path, parent, plen);
                path[plen] = '/';
                at = plen + 1;
            }
            std::memcpy(path + at, name, nlen + 1);
            int act = fn(path, (r[25] & 0x02) != 0, gk_le32(r + 2), gk_le32(r + 10));
            if (act == REC_STOP_ALL) return REC_STOP_ALL;
            if (act == REC_END_DIR) return REC_CONTINUE;
        }
    }
    return REC_CONTINUE;
}

// ------------------------------------------------------------ by path

struct PathFind {
    const char *member;
    uint8_t **out;          // read: the block
    size_t *out_size;
    const char *dest;       // extract: the output path
    AssetIsoPieceFn piece;  // stream: the bytes in pieces
    void *user;
};

int stream_file(FILE *fp, int raw, uint32_t extent, uint32_t size, AssetIsoPieceFn piece, void *user);

int find_by_path(IsoWalk *w, PathFind *pf, uint32_t extent, uint32_t length, int depth, const char *parent) {
    return for_each_record(w, extent, length, depth, parent,
                           [&](const char *path, bool is_dir, uint32_t ext, uint32_t size) -> int {
                               if (is_dir) return find_by_path(w, pf, ext, size, depth + 1, path);
                               if (gk_ascii_casecmp(path, pf->member) != 0) return REC_CONTINUE;
                               int ok = pf->piece  ? stream_file(w->fp, w->raw, ext, size, pf->piece, pf->user)
                                        : pf->dest ? iso_extract_file(w->fp, w->raw, ext, size, pf->dest)
                                                   : iso_read_file_alloc(w->fp, w->raw, ext, size, pf->out,
                                                                         pf->out_size);
                               return ok ? REC_STOP_ALL : REC_END_DIR;
                           });
}

int find_by_path_in_image(const char *image_path, PathFind *pf) {
    if (!image_path || !pf->member || !pf->member[0]) return 0;
    FILE *fp = asset_open_regular_file(image_path);
    if (!fp) return 0;
    int found = 0;
    for (int raw = 0; raw <= 1 && !found; ++raw) {
        uint32_t extent = 0;
        uint32_t length = 0;
        if (!iso_root_directory(fp, raw, &extent, &length)) continue;
        IsoWalk w;
        walk_start(&w, fp, raw);
        found = find_by_path(&w, pf, extent, length, 0, "") == REC_STOP_ALL;
        walk_end(&w);
    }
    std::fclose(fp);
    return found;
}

// ------------------------------------------------------------ by MD5, one digest

struct SingleScan {
    const char *image;
    const char *md5;
    char *out;
    size_t capacity;
};

int scan_single(IsoWalk *w, SingleScan *s, uint32_t extent, uint32_t length, int depth, const char *parent) {
    char best[ISO_MAX_PATH + 1] = "";
    int act = for_each_record(w, extent, length, depth, parent,
                              [&](const char *path, bool is_dir, uint32_t ext, uint32_t size) -> int {
                                  if (is_dir) return scan_single(w, s, ext, size, depth + 1, path);
                                  if (size < ISO_MIN_HASH_BYTES || size > ISO_READ_LIMIT) return REC_CONTINUE;
                                  char got[33];
                                  if (!member_md5(w, path, ext, size, got)) return REC_CONTINUE;
                                  if (std::strcmp(got, s->md5) == 0 &&
                                      (!best[0] || gk_ascii_casecmp(path, best) < 0)) {
                                      copy_text(best, sizeof best, path);
                                  }
                                  return REC_CONTINUE;
                              });
    if (act == REC_STOP_ALL) return REC_STOP_ALL;
    if (best[0] && copy_virtual_match_path(s->image, best, s->out, s->capacity)) return REC_STOP_ALL;
    return REC_CONTINUE;
}

// ------------------------------------------------------------ by MD5, a list

struct ListScan {
    const char *image;
    const char *const *md5s;
    int count;
    char (*out_paths)[512];
    int *found;
    int newly;
};

int all_found(const ListScan *s) {
    for (int i = 0; i < s->count; ++i) {
        if (!s->found[i]) return 0;
    }
    return 1;
}

typedef char ListCandidates[ISO_LIST_TARGETS][ISO_MAX_PATH + 1];

// A file of a directory being walked: its digest is offered to the path
// collection, or becomes the candidate of the list entry it matches when its
// path sorts first in the directory.
void offer_list_candidate(ListScan *s, ListCandidates cand, const char *path, const char *got) {
    if (asset_path_collection_current()) {
        collect_matching_path(got, s->image, path, nullptr);
        return;
    }
    int idx = md5_list_match_index(got, s->md5s, s->found, s->count);
    // Only the first 16 entries of a list are matched inside an image: a
    // quirk kept on purpose.
    if (idx < 0 || idx >= (int)ISO_LIST_TARGETS) return;
    if (!cand[idx][0] || gk_ascii_casecmp(path, cand[idx]) < 0)
        copy_text(cand[idx], sizeof cand[idx], path);
}

// At a directory's end its candidates are given to their entries: a found
// entry moves to a candidate whose path sorts first.
void apply_candidates(ListScan *s, ListCandidates cand) {
    for (int i = 0; i < (int)ISO_LIST_TARGETS && i < s->count; ++i) {
        if (!cand[i][0]) continue;
        char vpath[512];
        if (!copy_virtual_match_path(s->image, cand[i], vpath, sizeof vpath)) continue;
        if (!s->found[i]) {
            std::memcpy(s->out_paths[i], vpath, std::strlen(vpath) + 1);
            s->found[i] = 1;
            ++s->newly;
        } else {
            const char *held = std::strstr(s->out_paths[i], "::");
            held = held ? held + 2 : s->out_paths[i];
            if (gk_ascii_casecmp(cand[i], held) < 0)
                std::memcpy(s->out_paths[i], vpath, std::strlen(vpath) + 1);
        }
    }
}

int scan_list(IsoWalk *w, ListScan *s, uint32_t extent, uint32_t length, int depth, const char *parent) {
    ListCandidates cand;
    for (auto &c : cand) c[0] = '\0';
    int act = for_each_record(w, extent, length, depth, parent,
                              [&](const char *path, bool is_dir, uint32_t ext, uint32_t size) -> int {
                                  if (is_dir) {
                                      if (scan_list(w, s, ext, size, depth + 1, path) == REC_STOP_ALL) {
                                          return REC_STOP_ALL;
                                      }
                                      return all_found(s) ? REC_STOP_ALL : REC_CONTINUE;
                                  }
                                  if (size < ISO_MIN_HASH_BYTES || size > ISO_READ_LIMIT) return REC_CONTINUE;
                                  char got[33];
                                  if (member_md5(w, path, ext, size, got)) offer_list_candidate(s, cand, path, got);
                                  return REC_CONTINUE;
                              });
    apply_candidates(s, cand);
    if (act == REC_STOP_ALL || all_found(s)) return REC_STOP_ALL;
    return REC_CONTINUE;
}

// ------------------------------------------------------------ from the scan cache
//
// An image whose members the scan listed whole carries a completion mark in
// the scan cache: its directory records and its members' digests, in the
// order a walk meets them, filed under "image::path" ("image::path/" for a
// directory) with the image's identity. While the mark holds, the searches
// replay that walk from the cache and read nothing of the image.

struct CachedRecord {
    std::string path;
    bool dir;
    char md5[33];
};

bool path_under(const std::string &path, const std::string &prefix) {
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

// The walk's records of an unchanged image, or false when the cache does not
// hold them whole (the image is then read as always). Each record must lie
// in the directory walked at its place, as a walk meets them.
bool cached_listing(const char *image, std::vector<CachedRecord> *out) {
    AssetScanCache *cache = asset_scan_cache_active();
    struct stat st;
    if (!cache || asset_scan_walked_stat(image, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    struct Replay {
        std::vector<CachedRecord> *out;
        bool ok;
    } v{out, true};
    try {
        if (!scache_replay_members(
                cache, image, &st,
                [](const char *member, const char md5[33], void *user) {
                    Replay *v = static_cast<Replay *>(user);
                    CachedRecord r;
                    r.path.assign(member);
                    r.dir = !r.path.empty() && r.path.back() == '/';
                    if (r.dir) r.path.pop_back();
                    std::memcpy(r.md5, md5, sizeof r.md5);
                    if (r.path.empty() || r.path.size() > ISO_MAX_PATH) {
                        v->ok = false;
                        return 0;
                    }
                    v->out->push_back(std::move(r));
                    return 1;
                },
                &v)) {
            return false;
        }
        if (!v.ok) return false;
        std::vector<std::string> open;
        for (const CachedRecord &r : *out) {
            while (!open.empty() && !path_under(r.path, open.back())) open.pop_back();
            const size_t slash = r.path.rfind('/');
            const std::string parent = slash == std::string::npos ? std::string() : r.path.substr(0, slash + 1);
            if (parent != (open.empty() ? std::string() : open.back())) return false;
            if (r.dir) open.push_back(r.path + "/");
        }
    } catch (...) {
        return false;
    }
    return true;
}

struct CachedFrame {
    std::string prefix;  // "dir/", or "" for the root
    ListCandidates cand;
    char best[ISO_MAX_PATH + 1];
};

// The list search of scan_list over the cached records: a directory's
// candidates are given at its end, and the walk stops after a
// subdirectory once every entry is found.
void scan_list_cached(ListScan *s, const std::vector<CachedRecord> &records) {
    std::vector<std::unique_ptr<CachedFrame>> frames;
    auto push = [&](const std::string &prefix) {
        frames.emplace_back(new CachedFrame());
        frames.back()->prefix = prefix;
        for (auto &c : frames.back()->cand) c[0] = '\0';
    };
    auto close_top = [&]() {
        apply_candidates(s, frames.back()->cand);
        frames.pop_back();
    };
    push("");
    bool stopped = false;
    for (const CachedRecord &r : records) {
        while (frames.size() > 1 && !path_under(r.path, frames.back()->prefix)) {
            close_top();
            if (all_found(s)) {
                stopped = true;
                break;
            }
        }
        if (stopped) break;
        if (r.dir) {
            push(r.path + "/");
        } else {
            offer_list_candidate(s, frames.back()->cand, r.path.c_str(), r.md5);
        }
    }
    while (!frames.empty()) close_top();
}

// The single search of scan_single over the cached records: the first
// directory to end with a match gives its first path. 1 when found.
int scan_single_cached(SingleScan *s, const std::vector<CachedRecord> &records) {
    std::vector<std::unique_ptr<CachedFrame>> frames;
    auto push = [&](const std::string &prefix) {
        frames.emplace_back(new CachedFrame());
        frames.back()->prefix = prefix;
        frames.back()->best[0] = '\0';
    };
    // A directory's end: a match it holds is the result.
    auto close_top = [&]() {
        const char *best = frames.back()->best;
        const bool hit = best[0] && copy_virtual_match_path(s->image, best, s->out, s->capacity);
        frames.pop_back();
        return hit;
    };
    push("");
    for (const CachedRecord &r : records) {
        while (frames.size() > 1 && !path_under(r.path, frames.back()->prefix)) {
            if (close_top()) return 1;
        }
        if (r.dir) {
            push(r.path + "/");
        } else if (std::strcmp(r.md5, s->md5) == 0) {
            char *best = frames.back()->best;
            if (!best[0] || gk_ascii_casecmp(r.path.c_str(), best) < 0)
                copy_text(best, ISO_MAX_PATH + 1, r.path.c_str());
        }
    }
    while (!frames.empty()) {
        if (close_top()) return 1;
    }
    return 0;
}

int is_space(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

int contains_nocase(const char *text, const char *word) {
    for (; *text; ++text) {
        if (gk_ascii_has_prefix_nocase(text, word)) return 1;
    }
    return 0;
}

}  // namespace

// ------------------------------------------------------------ sectors

int iso_read_sector(FILE *fp, int raw, uint32_t sector, uint8_t out[2048]) {
    if (!fp || !out) return 0;
    uint64_t off = raw ? (uint64_t)sector * ISO_RAW_SECTOR_BYTES + ISO_RAW_DATA_OFFSET
                       : (uint64_t)sector * ISO_SECTOR_BYTES;
    if (off > (uint64_t)INT64_MAX) return 0;
    if (fseeko(fp, (off_t)off, SEEK_SET) != 0) return 0;
    return std::fread(out, 1, ISO_SECTOR_BYTES, fp) == ISO_SECTOR_BYTES;
}

int iso_root_directory(FILE *fp, int raw, uint32_t *extent, uint32_t *length) {
    uint8_t pvd[ISO_SECTOR_BYTES];
    if (!extent || !length || !iso_read_sector(fp, raw, ISO_PVD_SECTOR, pvd)) return 0;
    if (pvd[0] != 1 || std::memcmp(pvd + 1, "CD001", 5) != 0) return 0;
    *extent = gk_le32(pvd + 158);
    *length = gk_le32(pvd + 166);
    return 1;
}

namespace {

// Sectors taken by one read of a member hashed, extracted or passed on:
// 64 KiB of user data, a buffer small enough to stay in the processor's
// cache while its bytes are used, and taken from the heap's reused memory
// rather than mapped afresh (and faulted in page by page) for every member.
constexpr uint32_t kRunSectors = 32;
// A member read whole from a raw image: a mebibyte of user data a read, the
// block it goes to being as large as the member anyway.
constexpr uint32_t kWholeRunSectors = 512;

// 1 when all n bytes at off were read (short reads and interruptions are
// read on). A stream without a file descriptor is read through the stream.
bool read_whole_at(FILE *fp, uint8_t *out, size_t n, uint64_t off) {
    if (off > (uint64_t)INT64_MAX - n) return false;
    const int fd = fileno(fp);
    if (fd < 0) return fseeko(fp, (off_t)off, SEEK_SET) == 0 && std::fread(out, 1, n, fp) == n;
    while (n > 0) {
        const ssize_t got = ::pread(fd, out, n, (off_t)off);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        n -= (size_t)got;
        off += (uint64_t)got;
    }
    return true;
}

// Hands a member's bytes to sink(bytes, count) in order, reading a run of
// up to run_sectors sectors at a time: one read per run instead of a seek
// and a read per sector. A raw image's run is read whole and its user data
// picked out of each sector. As the sector-by-sector reading did, every
// sector the member touches must be there up to the end of its user data,
// and none may lie past sector 0xFFFFFFFF. 0 on a failed read or when sink
// answers false.
template <class Sink>
int read_member_runs(FILE *fp, int raw, uint32_t extent, uint32_t size, Sink &&sink,
                     uint32_t run_sectors = kRunSectors) {
    if (!fp || size < 1) return 0;
    const uint64_t sectors = ((uint64_t)size + ISO_SECTOR_BYTES - 1) / ISO_SECTOR_BYTES;
    if ((uint64_t)extent + sectors - 1 > 0xFFFFFFFFull) return 0;
    const uint64_t stride = raw ? ISO_RAW_SECTOR_BYTES : ISO_SECTOR_BYTES;
    const uint64_t skip = raw ? (uint64_t)ISO_RAW_DATA_OFFSET : 0;
    const uint32_t most = sectors < run_sectors ? (uint32_t)sectors : run_sectors;
    std::unique_ptr<uint8_t[]> run(new (std::nothrow) uint8_t[(size_t)(most * stride)]);
    if (!run) return 0;
    uint64_t sector = extent;
    uint32_t done = 0;
    while (done < size) {
        const uint64_t left = sectors - (sector - extent);
        const uint32_t count = left < most ? (uint32_t)left : most;
        // Up to the end of the last sector's user data, not its error codes.
        const size_t bytes = (size_t)((count - 1) * stride + skip + ISO_SECTOR_BYTES);
        if (!read_whole_at(fp, run.get(), bytes, sector * stride)) return 0;
        if (!raw) {
            // The sectors' user data lie one after another: handed on at once.
            const uint32_t n = (uint32_t)std::min<uint64_t>(size - done, (uint64_t)count * ISO_SECTOR_BYTES);
            if (!sink(run.get(), n)) return 0;
            done += n;
            sector += count;
            continue;
        }
        for (uint32_t i = 0; i < count && done < size; ++i) {
            const uint32_t n = size - done < ISO_SECTOR_BYTES ? size - done : ISO_SECTOR_BYTES;
            if (!sink(run.get() + i * stride + skip, n)) return 0;
            done += n;
        }
        sector += count;
    }
    return 1;
}

}  // namespace

int iso_read_file_alloc(FILE *fp, int raw, uint32_t extent, uint32_t size, uint8_t **out_data, size_t *out_size) {
    if (out_data) *out_data = nullptr;
    if (out_size) *out_size = 0;
    if (!fp || !out_data || !out_size || size < 1 || size > ISO_READ_LIMIT) return 0;
    // Every page is written: taken in one go rather than a fault each.
    uint8_t *buf = static_cast<uint8_t *>(gk_malloc_populated(size));
    if (!buf) return 0;
    int ok;
    if (!raw) {
        // The whole sectors go straight into the buffer in one read; only
        // the last, partly used sector passes through a sector of its own.
        const uint32_t whole = size / ISO_SECTOR_BYTES * ISO_SECTOR_BYTES;
        const uint64_t sectors = ((uint64_t)size + ISO_SECTOR_BYTES - 1) / ISO_SECTOR_BYTES;
        uint8_t sec[ISO_SECTOR_BYTES];
        ok = (uint64_t)extent + sectors - 1 <= 0xFFFFFFFFull &&
             (whole == 0 || read_whole_at(fp, buf, whole, (uint64_t)extent * ISO_SECTOR_BYTES)) &&
             (whole == size || iso_read_sector(fp, 0, (uint32_t)(extent + whole / ISO_SECTOR_BYTES), sec));
        if (ok && whole < size) std::memcpy(buf + whole, sec, size - whole);
    } else {
        uint32_t done = 0;
        ok = read_member_runs(
            fp, raw, extent, size,
            [&](const uint8_t *bytes, uint32_t n) {
                std::memcpy(buf + done, bytes, n);
                done += n;
                return true;
            },
            kWholeRunSectors);
    }
    if (!ok) {
        std::free(buf);
        return 0;
    }
    *out_data = buf;
    *out_size = size;
    return 1;
}

int iso_extract_file(FILE *fp, int raw, uint32_t extent, uint32_t size, const char *output_path) {
    if (!fp || !output_path || !output_path[0] || size < 1 || size > ISO_READ_LIMIT) return 0;
    AssetOutFile o;
    if (!asset_out_file_open(&o, output_path)) return 0;
    const int ok = read_member_runs(fp, raw, extent, size, [&](const uint8_t *bytes, uint32_t n) {
        return asset_out_file_write(&o, bytes, n) != 0;
    });
    if (!ok) {
        asset_out_file_abort(&o);
        return 0;
    }
    return asset_out_file_commit(&o);
}

namespace {

// Refuses what a whole read refuses: an empty member, or one past the
// read limit.
int stream_file(FILE *fp, int raw, uint32_t extent, uint32_t size, AssetIsoPieceFn piece, void *user) {
    if (!fp || !piece || size < 1 || size > ISO_READ_LIMIT) return 0;
    return read_member_runs(fp, raw, extent, size,
                            [&](const uint8_t *bytes, uint32_t n) { return piece(bytes, n, user) != 0; });
}

}  // namespace

int iso_file_md5(FILE *fp, int raw, uint32_t extent, uint32_t size, char out_hex[33]) {
    if (!out_hex) return 0;
    out_hex[0] = '\0';
    if (!fp || size > ISO_READ_LIMIT) return 0;
    AssetMd5Context ctx;
    if (!md5_init(&ctx)) return 0;
    // An empty member has the empty digest without a read.
    if (size > 0 && !read_member_runs(fp, raw, extent, size, [&](const uint8_t *bytes, uint32_t n) {
            md5_update(&ctx, bytes, n);
            return true;
        })) {
        md5_discard(&ctx);
        return 0;
    }
    return md5_final(&ctx, out_hex);
}

// ------------------------------------------------------------ every member

namespace {

int visit_digests(IsoWalk *w, uint32_t extent, uint32_t length, int depth, const char *parent,
                  AssetIsoMemberDigestFn fn, void *user) {
    return for_each_record(w, extent, length, depth, parent,
                           [&](const char *path, bool is_dir, uint32_t ext, uint32_t size) -> int {
                               if (is_dir) {
                                   fn(path, depth, nullptr, user);
                                   return visit_digests(w, ext, size, depth + 1, path, fn, user);
                               }
                               if (size < ISO_MIN_HASH_BYTES || size > ISO_READ_LIMIT) return REC_CONTINUE;
                               char got[33];
                               if (iso_file_md5(w->fp, w->raw, ext, size, got)) fn(path, depth, got, user);
                               return REC_CONTINUE;
                           });
}

}  // namespace

int iso_member_digests(FILE *fp, AssetIsoMemberDigestFn fn, void *user) {
    if (!fp || !fn) return 0;
    int layouts = 0;
    for (int raw = 0; raw <= 1; ++raw) {
        uint32_t extent = 0;
        uint32_t length = 0;
        if (!iso_root_directory(fp, raw, &extent, &length)) continue;
        ++layouts;
        IsoWalk w;
        walk_start(&w, fp, raw);
        visit_digests(&w, extent, length, 0, "", fn, user);
        walk_end(&w);
    }
    return layouts;
}

// ------------------------------------------------------------ one folder

namespace {

int list_folder(IsoWalk *w, uint32_t extent, uint32_t length, int depth, const char *parent, const char *folder,
                AssetIsoFolderFn fn, void *user) {
    if (gk_ascii_casecmp(parent, folder) == 0) {
        const size_t skip = parent[0] ? std::strlen(parent) + 1 : 0;
        for_each_record(w, extent, length, depth, parent,
                        [&](const char *path, bool is_dir, uint32_t, uint32_t size) -> int {
                            fn(path + skip, is_dir ? 1 : 0, size, user);
                            return REC_CONTINUE;
                        });
        return REC_STOP_ALL;
    }
    return for_each_record(w, extent, length, depth, parent,
                           [&](const char *path, bool is_dir, uint32_t ext, uint32_t size) -> int {
                               // Only the folders on the way down are entered.
                               const size_t n = std::strlen(path), want = std::strlen(folder);
                               if (!is_dir || want < n || (want > n && folder[n] != '/')) return REC_CONTINUE;
                               char head[ISO_MAX_PATH + 1];
                               std::memcpy(head, folder, n);
                               head[n] = '\0';
                               if (gk_ascii_casecmp(head, path) != 0) return REC_CONTINUE;
                               return list_folder(w, ext, size, depth + 1, path, folder, fn, user) == REC_STOP_ALL
                                          ? REC_STOP_ALL
                                          : REC_END_DIR;
                           });
}

}  // namespace

int iso_list_folder(const char *image_path, const char *folder, AssetIsoFolderFn fn, void *user) {
    if (!image_path || !folder || !fn || std::strlen(folder) > ISO_MAX_PATH) return 0;
    FILE *fp = asset_open_regular_file(image_path);
    if (!fp) return 0;
    int found = 0;
    for (int raw = 0; raw <= 1; ++raw) {
        uint32_t extent = 0;
        uint32_t length = 0;
        if (!iso_root_directory(fp, raw, &extent, &length)) continue;
        IsoWalk w;
        walk_start(&w, fp, raw);
        found = list_folder(&w, extent, length, 0, "", folder, fn, user) == REC_STOP_ALL;
        walk_end(&w);
        break;
    }
    std::fclose(fp);
    return found;
}

// ------------------------------------------------------------ by path

int iso_read_entry_alloc(const char *image_path, const char *member_path, uint8_t **out_data, size_t *out_size) {
    if (out_data) *out_data = nullptr;
    if (out_size) *out_size = 0;
    if (!out_data || !out_size) return 0;
    PathFind pf{member_path, out_data, out_size, nullptr, nullptr, nullptr};
    return find_by_path_in_image(image_path, &pf);
}

int iso_extract_entry_to_path(const char *image_path, const char *member_path, const char *output_path) {
    if (!output_path || !output_path[0]) return 0;
    PathFind pf{member_path, nullptr, nullptr, output_path, nullptr, nullptr};
    return find_by_path_in_image(image_path, &pf);
}

int iso_read_entry_stream(const char *image_path, const char *member_path, AssetIsoPieceFn piece, void *user) {
    if (!piece) return 0;
    PathFind pf{member_path, nullptr, nullptr, nullptr, piece, user};
    return find_by_path_in_image(image_path, &pf);
}

// ------------------------------------------------------------ by MD5

int scan_iso_by_md5(const char *image_path, const char *md5, char *out_path, size_t capacity) {
    if (!image_path || !md5 || !out_path || capacity == 0) return 0;
    SingleScan s{image_path, md5, out_path, capacity};
    std::vector<CachedRecord> records;
    if (cached_listing(image_path, &records)) {
        if (scan_single_cached(&s, records)) return 1;
        char whole[33];
        return file_md5(image_path, whole) && std::strcmp(whole, md5) == 0 &&
               copy_match_path(image_path, out_path, capacity);
    }
    FILE *fp = asset_open_regular_file(image_path);
    if (!fp) return 0;
    struct stat st;
    const bool identified = ::fstat(fileno(fp), &st) == 0;
    int found = 0;
    for (int raw = 0; raw <= 1 && !found; ++raw) {
        uint32_t extent = 0;
        uint32_t length = 0;
        if (!iso_root_directory(fp, raw, &extent, &length)) continue;
        IsoWalk w;
        walk_start(&w, fp, raw);
        if (identified) walk_use_cache(&w, image_path, &st);
        found = scan_single(&w, &s, extent, length, 0, "") == REC_STOP_ALL;
        walk_end(&w);
    }
    std::fclose(fp);
    if (found) return 1;
    char whole[33];
    return file_md5(image_path, whole) && std::strcmp(whole, md5) == 0 && copy_match_path(image_path, out_path, capacity);
}

int scan_iso_by_md5_list(const char *image_path, const char *const *md5s, int count, char (*out_paths)[512],
                         int *found) {
    if (!image_path || !md5s || count <= 0 || !out_paths || !found) return 0;
    ListScan s{image_path, md5s, count, out_paths, found, 0};
    std::vector<CachedRecord> records;
    FILE *fp = nullptr;
    if (cached_listing(image_path, &records)) {
        scan_list_cached(&s, records);
    } else {
        fp = asset_open_regular_file(image_path);
    }
    if (fp) {
        struct stat st;
        const bool identified = ::fstat(fileno(fp), &st) == 0;
        for (int raw = 0; raw <= 1; ++raw) {
            if (raw == 1 && all_found(&s)) break;
            uint32_t extent = 0;
            uint32_t length = 0;
            if (!iso_root_directory(fp, raw, &extent, &length)) continue;
            IsoWalk w;
            walk_start(&w, fp, raw);
            if (identified) walk_use_cache(&w, image_path, &st);
            scan_list(&w, &s, extent, length, 0, "");
            walk_end(&w);
        }
        std::fclose(fp);
    }
    char whole[33];
    if (!file_md5(image_path, whole)) return s.newly;
    if (asset_path_collection_current()) {
        collect_matching_path(whole, image_path, nullptr, nullptr);
        return s.newly;
    }
    int idx = md5_list_match_index(whole, md5s, found, count);
    if (idx >= 0 && copy_match_path(image_path, out_paths[idx], 512)) {
        found[idx] = 1;
        ++s.newly;
    }
    return s.newly;
}

// ------------------------------------------------------------ CUE sheets

int cue_extract_file_name(const char *line, char out_name[512]) {
    if (out_name) out_name[0] = '\0';
    if (!line || !out_name) return 0;
    const char *p = line;
    while (*p && is_space((unsigned char)*p)) ++p;
    if (!gk_ascii_has_prefix_nocase(p, "FILE") || !is_space((unsigned char)p[4])) return 0;
    p += 4;
    while (*p && is_space((unsigned char)*p)) ++p;
    size_t n = 0;
    if (*p == '"') {
        ++p;
        const char *close = std::strchr(p, '"');
        if (!close) return 0;
        n = (size_t)(close - p);
    } else {
        while (p[n] && !is_space((unsigned char)p[n])) ++n;
    }
    if (n == 0) return 0;
    if (n > 511) n = 511;
    std::memcpy(out_name, p, n);
    out_name[n] = '\0';
    return 1;
}

int cue_track_is_data(const char *line) {
    if (!line) return 0;
    const char *p = line;
    while (*p && is_space((unsigned char)*p)) ++p;
    if (!gk_ascii_has_prefix_nocase(p, "TRACK") || !(p[5] == '\0' || is_space((unsigned char)p[5])))
        return 0;
    return contains_nocase(line, "MODE1/2048") || contains_nocase(line, "MODE1/2352") ||
           contains_nocase(line, "MODE2/2048") || contains_nocase(line, "MODE2/2352");
}

int cue_resolve_payload_path(const char *cue_path, const char *file_name, char out_path[512]) {
    if (out_path) out_path[0] = '\0';
    if (!cue_path || !file_name || !file_name[0] || !out_path) return 0;
    int absolute = file_name[0] == '/' || file_name[0] == '\\' ||
                   (std::isalpha((unsigned char)file_name[0]) && file_name[1] == ':');
    if (absolute) {
        if (std::strlen(file_name) >= 512) return 0;
        std::memcpy(out_path, file_name, std::strlen(file_name) + 1);
        return 1;
    }
    const char *slash = std::strrchr(cue_path, '/');
    const char *back = std::strrchr(cue_path, '\\');
    if (!slash || (back && back > slash)) slash = back;
    char folder[512];
    if (!slash) {
        std::memcpy(folder, ".", 2);
    } else if (slash == cue_path) {
        std::memcpy(folder, "/", 2);
    } else {
        size_t n = (size_t)(slash - cue_path);
        if (n >= sizeof folder) return 0;
        std::memcpy(folder, cue_path, n);
        folder[n] = '\0';
    }
    int n = std::snprintf(out_path, 512, "%s%s%s", folder, std::strcmp(folder, "/") == 0 ? "" : "/", file_name);
    if (n < 0 || n >= 512) {
        out_path[0] = '\0';
        return 0;
    }
    return 1;
}

int is_chd_path(const char *path) { return has_case_suffix(path, ".chd"); }

// ------------------------------------------------------------ walk guard

int iso_extent_set_insert(IsoExtentSet *set, uint32_t extent) {
    if (!set) return -1;
    if (extent == 0xFFFFFFFFu) return 1;  // cannot be stored; such a folder lies past any image
    if ((uint64_t)(set->count + 1) * 2 > set->capacity) {
        uint32_t ncap = set->capacity ? set->capacity * 2 : 64;
        uint32_t *slots = static_cast<uint32_t *>(std::calloc(ncap, sizeof *slots));
        if (!slots) return -1;
        for (uint32_t i = 0; i < set->capacity; ++i) {
            uint32_t v = set->slots[i];
            if (!v) continue;
            uint32_t h = (v * 2654435761u) & (ncap - 1);
            while (slots[h]) h = (h + 1) & (ncap - 1);
            slots[h] = v;
        }
        std::free(set->slots);
        set->slots = slots;
        set->capacity = ncap;
    }
    uint32_t v = extent + 1;
    uint32_t h = (v * 2654435761u) & (set->capacity - 1);
    while (set->slots[h]) {
        if (set->slots[h] == v) return 0;
        h = (h + 1) & (set->capacity - 1);
    }
    set->slots[h] = v;
    ++set->count;
    return 1;
}

void iso_extent_set_free(IsoExtentSet *set) {
    if (!set) return;
    std::free(set->slots);
    std::memset(set, 0, sizeof *set);
}
