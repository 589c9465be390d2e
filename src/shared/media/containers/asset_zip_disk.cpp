#include "shared/media/containers/asset_zip_disk.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "shared/media/containers/asset_amiga_adf.h"
#include "shared/media/containers/asset_atari_st.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_disk_image.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/containers/asset_prodos.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/containers/asset_zip.h"

namespace {

enum : uint32_t { NAME_MAX_BYTES = 255 };

// Member names in central-directory order, up to the first entry whose name
// is empty or longer than 255 bytes (where the search ends).
struct MemberNames {
    char (*names)[NAME_MAX_BYTES + 1];
    uint32_t count;
};

bool read_member_names(const char *zip_path, MemberNames *out) {
    out->names = nullptr;
    out->count = 0;
    FILE *fp = asset_open_regular_file(zip_path);
    if (!fp) return false;
    GlimmerakZipWalk walk;
    bool ok = false;
    if (glimmerak_zip_walk_open_file(&walk, fp)) {
        out->names = static_cast<char (*)[NAME_MAX_BYTES + 1]>(std::malloc(sizeof *out->names * walk.entries));
        ok = out->names != nullptr;
        GlimmerakZipEntry e;
        while (ok && glimmerak_zip_walk_next(&walk, &e) == 1) {
            if (!e.name_read || e.name_len > NAME_MAX_BYTES) break;
            std::memcpy(out->names[out->count], e.name, e.name_len + 1);
            ++out->count;
        }
    }
    std::fclose(fp);
    if (!ok) {
        std::free(out->names);
        out->names = nullptr;
        out->count = 0;
    }
    return ok;
}

// A disk image member by its name alone (CAPS ".raw" files are told from
// flux streams by their bytes later).
bool is_disk_member_name(const char *name) {
    return is_prodos_path(name) || is_adf_path(name) || is_atari_st_path(name) || is_atari_stx_path(name) ||
           is_atari_msa_path(name) || has_case_suffix(name, ".raw");
}

// What the search meets in a zip's disk images, in the order it meets it:
// each disk image member (its own digest, `rest` its name), then the files
// its walk hands over ("member::FILE"), and the files of the first image of
// each kind inside an inner zip ("inner.zip::disk::FILE"). Built by one
// reading of the zip, and answered from by every find of the scan (and, by
// way of the scan cache, of the scans after it while the zip is the same
// file), which read and decoded every image again each.
struct DiskItem {
    std::string rest;  // the found path after "zip::"
    char md5[33];
    // Found by a walk that failed at a later file: a find takes its slot,
    // as the visitor did, but does not count it.
    bool counted;
};

struct DiskListing {
    std::vector<DiskItem> items;
    bool any = false;    // the zip holds a disk image or an inner zip
    bool whole = true;   // every member, image and file could be read
};

struct Collect {
    DiskListing *listing;
    const char *member;
};

int collect_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    Collect *c = static_cast<Collect *>(ctx);
    if (!name || (!bytes && size)) return 0;
    DiskItem item;
    if (!asset_memory_md5_hex(bytes, size, item.md5)) {
        c->listing->whole = false;
        return 0;
    }
    item.rest = std::string(c->member) + "::" + name;
    item.counted = true;
    c->listing->items.push_back(std::move(item));
    return 0;
}

// Walks an image into the listing; a walk that fails keeps what it found
// before, uncounted, and leaves the listing not whole.
void walk_into(DiskListing *l, int kind, const uint8_t *bytes, size_t size, const char *member) {
    if (kind == ASSET_CONTAINER_NONE) return;
    const size_t first = l->items.size();
    Collect c{l, member};
    if (asset_disk_image_visit(kind, bytes, size, collect_visitor, &c) >= 0) return;
    l->whole = false;
    for (size_t i = first; i < l->items.size(); ++i) l->items[i].counted = false;
}

// The first image of each kind inside a member zip held in memory.
void list_inner_zip(DiskListing *l, const char *inner_name, const uint8_t *zip_bytes, size_t zip_size) {
    static const struct {
        const char *suffix;
        int kind;
    } k_suffixes[] = {
        {".stx", ASSET_CONTAINER_ATARI_STX},   {".st", ASSET_CONTAINER_ATARI_ST},
        {".msa", ASSET_CONTAINER_ATARI_MSA},   {".adf", ASSET_CONTAINER_AMIGA_DISK},
        {".po", ASSET_CONTAINER_PRODOS_DISK},
    };
    for (const auto &s : k_suffixes) {
        char disk[512];
        if (glimmerak_zip_find_memory_member_by_suffix(zip_bytes, zip_size, s.suffix, disk, sizeof disk) !=
            GLIMMERAK_ZIP_OK) {
            continue;
        }
        uint8_t *image = nullptr;
        uint64_t image_size = 0;
        if (glimmerak_zip_extract_memory_by_suffix(zip_bytes, zip_size, s.suffix, &image, &image_size) !=
            GLIMMERAK_ZIP_OK) {
            l->whole = false;
            continue;
        }
        char member[512];
        int n = std::snprintf(member, sizeof member, "%s::%s", inner_name, disk);
        if (n > 0 && n < (int)sizeof member) walk_into(l, s.kind, image, (size_t)image_size, member);
        std::free(image);
    }
}

// Reads the zip's disk images and inner zips as the search meets them.
// False when the zip's directory cannot be read.
bool list_zip_disks(const char *zip_path, DiskListing *l) {
    MemberNames members;
    if (!read_member_names(zip_path, &members)) return false;
    try {
        for (uint32_t i = 0; i < members.count; ++i) {
            const char *name = members.names[i];
            // A name holding "::" would read back as a deeper path.
            if (has_cracked_member_marker(name) || std::strstr(name, "::")) continue;
            const bool zip = has_case_suffix(name, ".zip") != 0;
            if (!zip && !is_disk_member_name(name)) continue;
            l->any = true;
            size_t n = 0;
            uint8_t *bytes = zip_load_entry_bytes(zip_path, name, &n);
            if (!bytes) {
                l->whole = false;
                continue;
            }
            if (zip) {
                list_inner_zip(l, name, bytes, n);
                std::free(bytes);
                continue;
            }
            DiskItem item;
            if (asset_memory_md5_hex(bytes, n, item.md5)) {
                item.rest = name;
                item.counted = true;
                l->items.push_back(std::move(item));
            } else {
                l->whole = false;
            }
            // A ".raw" member is walked only when it is a CAPS image; flux
            // streams are hashed whole and no more.
            walk_into(l, asset_disk_image_kind_for_name(name, bytes, n), bytes, n, name);
            std::free(bytes);
        }
    } catch (...) {
        l->items.clear();
        l->whole = false;
    }
    std::free(members.names);
    return true;
}

// Answers a list from the listing as the search itself answered: every
// item offered to a running collection, the first unfound entry of its
// digest given its path; the entries newly found (and counted).
int answer_from(const char *zip_path, const DiskListing &l, const char *const *md5s, int count,
                char (*out_paths)[512], int *found) {
    int newly = 0;
    for (const DiskItem &item : l.items) {
        if (newly >= count) break;
        char path[512];
        const int n = std::snprintf(path, sizeof path, "%s::%s", zip_path, item.rest.c_str());
        collect_matching_virtual_path(item.md5, n > 0 && n < (int)sizeof path ? path : nullptr);
        const int idx = md5_list_match_index(item.md5, md5s, found, count);
        if (idx < 0 || n <= 0 || n >= (int)sizeof path) continue;
        std::memcpy(out_paths[idx], path, (size_t)n + 1);
        found[idx] = 1;
        if (item.counted) ++newly;
    }
    return newly;
}

// A zip without disk images or inner zips is remembered as such in the scan
// cache, with its identity: every find of a scan asks, and reading the zip's
// directory again for each cost a warm scan most of what it read.
const char k_zip_no_disks[] = "@glimmerak-zip-no-disks-v1";
const char k_zero_md5[] = "00000000000000000000000000000000";
// A zip with them keeps its listing there: each item under
// "zip@glimmerak-zip-disks-v1::NNNNNN::rest" (its place in the listing, then
// the path found after "zip::"), and a mark "zip@glimmerak-zip-disks-v1"
// whose digest field holds the number of items, all with the zip's
// identity. Only a whole listing is kept.
const char k_zip_disks[] = "@glimmerak-zip-disks-v1";

bool no_disks_key(const char *zip_path, char key[512], struct stat *st) {
    const int n = std::snprintf(key, 512, "%s%s", zip_path, k_zip_no_disks);
    return n > 0 && n < 512 && asset_scan_walked_stat(zip_path, st) == 0 && S_ISREG(st->st_mode);
}

bool same_identity(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool entry_has_identity(const AssetScanCacheEntry *e, const struct stat &st) {
    return e->mtime_sec == (int64_t)st.st_mtim.tv_sec && e->mtime_nsec == (int64_t)st.st_mtim.tv_nsec &&
           e->ctime_sec == (int64_t)st.st_ctim.tv_sec && e->ctime_nsec == (int64_t)st.st_ctim.tv_nsec &&
           e->size == (int64_t)st.st_size && e->dev == (uint64_t)st.st_dev && e->ino == (uint64_t)st.st_ino;
}

// The kept listing of a zip of this identity; false when there is none
// whole (no mark, or an item missing).
bool replay_listing(AssetScanCache *cache, const char *zip_path, const struct stat &st, DiskListing *out) {
    char mark[512], filed[ASSET_SCAN_CACHE_KEY_BYTES], got[33];
    const int n = std::snprintf(mark, sizeof mark, "%s%s", zip_path, k_zip_disks);
    if (n <= 0 || n >= (int)sizeof mark || !scache_lookup(cache, mark, &st, got)) return false;
    const unsigned long want = std::strtoul(got, nullptr, 16);
    if (!asset_scan_cache_key(mark, filed) || want > 1000000) return false;
    struct Replay {
        const struct stat *st;
        size_t skip;
        std::vector<std::pair<unsigned long, DiskItem>> items;
    } r{&st, (size_t)n + 2, {}};
    scache_visit_inside(
        cache, mark, filed,
        [](const AssetScanCacheEntry *e, const char *spelled, void *u) {
            Replay *r = static_cast<Replay *>(u);
            if (!entry_has_identity(e, *r->st)) return 1;
            const char *at = spelled + r->skip;
            char *end = nullptr;
            const unsigned long place = std::strtoul(at, &end, 10);
            if (end != at + 6 || end[0] != ':' || end[1] != ':') return 1;
            DiskItem item;
            item.rest = end + 2;
            std::memcpy(item.md5, e->md5, 33);
            item.counted = true;
            r->items.emplace_back(place, std::move(item));
            return 1;
        },
        &r);
    std::sort(r.items.begin(), r.items.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    if (r.items.size() != want) return false;
    for (size_t i = 0; i < r.items.size(); ++i) {
        if (r.items[i].first != i) return false;
        out->items.push_back(std::move(r.items[i].second));
    }
    out->any = true;
    return true;
}

// Keeps a whole listing of the zip of this identity; nothing when an item's
// key would not fit.
void keep_listing(AssetScanCache *cache, const char *zip_path, const struct stat &st, const DiskListing &l) {
    char mark[512], key[512], count[33];
    const int n = std::snprintf(mark, sizeof mark, "%s%s", zip_path, k_zip_disks);
    if (n <= 0 || n >= (int)sizeof mark) return;
    for (size_t i = 0; i < l.items.size(); ++i) {
        const int k = std::snprintf(key, sizeof key, "%s::%06u::%s", mark, (unsigned)i, l.items[i].rest.c_str());
        if (k <= 0 || k >= (int)sizeof key || std::strpbrk(l.items[i].rest.c_str(), "\t\r\n")) return;
    }
    for (size_t i = 0; i < l.items.size(); ++i) {
        const int k = std::snprintf(key, sizeof key, "%s::%06u::%s", mark, (unsigned)i, l.items[i].rest.c_str());
        if (k <= 0 || k >= (int)sizeof key || !scache_put(cache, key, &st, l.items[i].md5)) return;
    }
    std::snprintf(count, sizeof count, "%032zx", l.items.size());
    scache_put(cache, mark, &st, count);
}

}  // namespace

int zip_extract_nested_disk_entry_to_path(const char *zip_path, const char *disk_member, const char *file_name,
                                          const char *out_path) {
    if (!zip_path || !disk_member || !file_name || !out_path) return 0;
    size_t n = 0;
    uint8_t *image = zip_load_entry_bytes(zip_path, disk_member, &n);
    if (!image) return 0;
    int kind = ASSET_CONTAINER_NONE;
    if (is_amiga_disk_payload(disk_member, image, n)) kind = ASSET_CONTAINER_AMIGA_DISK;
    else if (is_atari_stx_path(disk_member)) kind = ASSET_CONTAINER_ATARI_STX;
    else if (is_atari_st_path(disk_member)) kind = ASSET_CONTAINER_ATARI_ST;
    else if (is_atari_msa_path(disk_member)) kind = ASSET_CONTAINER_ATARI_MSA;
    int ok = kind != ASSET_CONTAINER_NONE && asset_disk_image_extract_file(kind, image, n, file_name, out_path);
    std::free(image);
    return ok;
}

int scan_zip_nested_disk_by_md5_list(const char *zip_path, const char *const *md5s, int count,
                                     char (*out_paths)[512], int *found) {
    if (!zip_path || !md5s || count <= 0 || !out_paths || !found) return 0;
    AssetScanCache *cache = asset_scan_cache_active();
    char key[512];
    struct stat st;
    const bool keyed = cache && no_disks_key(zip_path, key, &st);
    char unused[33];
    if (keyed && scache_lookup(cache, key, &st, unused)) return 0;
    DiskListing listing;
    if (keyed && replay_listing(cache, zip_path, st, &listing)) {
        return answer_from(zip_path, listing, md5s, count, out_paths, found);
    }
    listing = DiskListing();
    if (!list_zip_disks(zip_path, &listing)) return 0;
    // Only while the zip is still the file of that identity.
    struct stat now;
    if (keyed && listing.whole && ::stat(zip_path, &now) == 0 && same_identity(now, st)) {
        if (!listing.any) {
            scache_put(cache, key, &st, k_zero_md5);
        } else {
            keep_listing(cache, zip_path, st, listing);
        }
    }
    return answer_from(zip_path, listing, md5s, count, out_paths, found);
}
