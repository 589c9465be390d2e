#include "shared/media/containers/asset_zip_disk.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Walks an image with the nested-disk list visitor; the entries newly found
// when the walk did not fail.
int walk_nested(int kind, const uint8_t *bytes, size_t size, const char *zip_path, const char *disk_member,
                const char *const *md5s, int count, char (*out_paths)[512], int *found) {
    if (kind == ASSET_CONTAINER_NONE) return 0;
    NestedDiskFindListContext c{zip_path, disk_member, md5s, count, out_paths, found, 0};
    return asset_disk_image_visit(kind, bytes, size, nested_disk_find_list_visitor, &c) >= 0 ? c.new_found : 0;
}

// The first image of each kind inside a member zip held in memory.
int scan_inner_zip(const char *zip_path, const char *inner_name, const uint8_t *zip_bytes, size_t zip_size,
                   const char *const *md5s, int count, char (*out_paths)[512], int *found) {
    static const struct {
        const char *suffix;
        int kind;
    } k_suffixes[] = {
        {".stx", ASSET_CONTAINER_ATARI_STX},   {".st", ASSET_CONTAINER_ATARI_ST},
        {".msa", ASSET_CONTAINER_ATARI_MSA},   {".adf", ASSET_CONTAINER_AMIGA_DISK},
        {".po", ASSET_CONTAINER_PRODOS_DISK},
    };
    int newly = 0;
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
            continue;
        }
        char member[512];
        int n = std::snprintf(member, sizeof member, "%s::%s", inner_name, disk);
        if (n > 0 && n < (int)sizeof member) {
            newly += walk_nested(s.kind, image, (size_t)image_size, zip_path, member, md5s, count, out_paths, found);
        }
        std::free(image);
    }
    return newly;
}

// A zip without disk images or inner zips is remembered as such in the scan
// cache, with its identity: every find of a scan asks, and reading the zip's
// directory again for each cost a warm scan most of what it read.
const char k_zip_no_disks[] = "@glimmerak-zip-no-disks-v1";
const char k_zero_md5[] = "00000000000000000000000000000000";

bool no_disks_key(const char *zip_path, char key[512], struct stat *st) {
    const int n = std::snprintf(key, 512, "%s%s", zip_path, k_zip_no_disks);
    return n > 0 && n < 512 && asset_scan_walked_stat(zip_path, st) == 0 && S_ISREG(st->st_mode);
}

bool same_identity(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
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
    MemberNames members;
    if (!read_member_names(zip_path, &members)) return 0;
    int newly = 0;
    bool any = false;
    for (uint32_t i = 0; i < members.count && newly < count; ++i) {
        const char *name = members.names[i];
        // A name holding "::" would read back as a deeper path.
        if (has_cracked_member_marker(name) || std::strstr(name, "::")) continue;
        const bool zip = has_case_suffix(name, ".zip") != 0;
        if (!zip && !is_disk_member_name(name)) continue;
        any = true;
        size_t n = 0;
        uint8_t *bytes = zip_load_entry_bytes(zip_path, name, &n);
        if (!bytes) continue;
        if (zip) {
            newly += scan_inner_zip(zip_path, name, bytes, n, md5s, count, out_paths, found);
            std::free(bytes);
            continue;
        }
        char got[33];
        if (asset_memory_md5_hex(bytes, n, got)) {
            collect_matching_path(got, zip_path, name, nullptr);
            int idx = md5_list_match_index(got, md5s, found, count);
            if (idx >= 0 && copy_virtual_match_path(zip_path, name, out_paths[idx], 512)) {
                found[idx] = 1;
                ++newly;
            }
        }
        // A ".raw" member is walked only when it is a CAPS image; flux
        // streams are hashed whole and no more.
        int kind = asset_disk_image_kind_for_name(name, bytes, n);
        newly += walk_nested(kind, bytes, n, zip_path, name, md5s, count, out_paths, found);
        std::free(bytes);
    }
    std::free(members.names);
    // Only while the zip is still the file of that identity.
    struct stat now;
    if (keyed && !any && ::stat(zip_path, &now) == 0 && same_identity(now, st)) {
        scache_put(cache, key, &st, k_zero_md5);
    }
    return newly;
}
