#include "shared/media/admission/rqz_media_diagnosis_m12.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_disk_image.h"
#include "shared/media/containers/asset_iso.h"

namespace {

// The folders a CD image keeps the editions' data files in: its top, and
// the English and Japanese FM Towns editions' data folders.
const char *const kDiscFolders[] = {"", "CDATA", "CJDATA"};
constexpr int kDepth = 2;

struct Search {
    const char *name;
    M12RqzMediaFinding *best;
};

void keep(M12RqzMediaFinding *best, int32_t kind, const char *where, uint8_t *bytes, size_t size) {
    if (kind <= best->kind) {
        std::free(bytes);
        return;
    }
    m12_rqz_media_finding_free(best);
    best->kind = kind;
    std::snprintf(best->where, sizeof best->where, "%s", where);
    best->bytes = bytes;
    best->size = size;
}

// A floppy image's walk: the first file of the name, copied.
struct FloppyVisit {
    const char *name;
    uint8_t *bytes;
    size_t size;
    bool found;
};

int floppy_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    auto *v = static_cast<FloppyVisit *>(ctx);
    if (v->found || !name || !gk_ascii_equal_nocase(name, v->name)) return 0;
    v->found = true;
    v->bytes = static_cast<uint8_t *>(std::malloc(size ? size : 1));
    if (v->bytes && size) std::memcpy(v->bytes, bytes, size);
    v->size = v->bytes ? size : 0;
    return 0;
}

// True when the scan's last whole walk of the image, kept in the scan cache
// for the file it is now, met no file of the name: then the walk below
// would find none either and could not fail. The report asks of every
// floppy image for each file it names, and reading each whole again for
// every name was most of a rescan's report.
bool floppy_lacks(const char *path, const char *name) {
    struct Seek {
        const char *name;
        bool met;
    } k{name, false};
    const int listed = replay_container_members(
        path,
        [](const char *member, const char *, void *user) {
            Seek *k = static_cast<Seek *>(user);
            k->met = gk_ascii_equal_nocase(member, k->name) != 0;
            return k->met ? 0 : 1;
        },
        &k);
    return listed == 1 && !k.met;
}

void look_in_floppy(const Search &s, const char *path, int kind) {
    if (floppy_lacks(path, s.name)) return;
    size_t size = 0;
    uint8_t *image = adf_load_image(path, &size);
    if (!image) {
        // Empty, unreadable or larger than any floppy.
        keep(s.best, M12_RQZ_MEDIA_DAMAGED, path, nullptr, 0);
        return;
    }
    FloppyVisit v{s.name, nullptr, 0, false};
    const int walked = asset_disk_image_visit(kind, image, size, floppy_visitor, &v);
    std::free(image);
    if (v.found && v.bytes) {
        char where[512];
        const int n = std::snprintf(where, sizeof where, "%s::%s", path, s.name);
        if (n > 0 && (size_t)n < sizeof where) {
            keep(s.best, M12_RQZ_MEDIA_MEMBER, where, v.bytes, v.size);
            return;
        }
    }
    std::free(v.bytes);
    // A walk that fails has met an image cut short or damaged.
    if (walked < 0) keep(s.best, M12_RQZ_MEDIA_DAMAGED, path, nullptr, 0);
}

struct DiscListing {
    const char *name;
    bool found;
};

void disc_entry(const char *name, int is_directory, uint32_t, void *user) {
    auto *l = static_cast<DiscListing *>(user);
    if (!is_directory && name && gk_ascii_equal_nocase(name, l->name)) l->found = true;
}

// A CD image whose folder lists the file: its bytes, or the image named as
// damaged when they cannot be read (an image cut short before the file's
// end). An image without a readable folder is another kind of disc, not
// title B's: nothing is said of it.
void look_in_disc(const Search &s, const char *path) {
    for (const char *folder : kDiscFolders) {
        DiscListing listing{s.name, false};
        if (iso_list_folder(path, folder, disc_entry, &listing) != 1 || !listing.found) continue;
        char member[64], where[512];
        std::snprintf(member, sizeof member, "%s%s%s", folder, folder[0] ? "/" : "", s.name);
        const int n = std::snprintf(where, sizeof where, "%s::%s", path, member);
        uint8_t *bytes = nullptr;
        size_t size = 0;
        if (n > 0 && (size_t)n < sizeof where && iso_read_entry_alloc(path, member, &bytes, &size) == 1) {
            keep(s.best, M12_RQZ_MEDIA_MEMBER, where, bytes, size);
        } else {
            std::free(bytes);
            keep(s.best, M12_RQZ_MEDIA_DAMAGED, path, nullptr, 0);
        }
        return;
    }
}

// The file's container kind as the running scan learned it by opening the
// file with the identity its listing gave: the report looks through the
// folders the scan has just walked, once for every file it names, and
// opening every file of a large collection again for each was most of the
// report's time. Outside a scan, or for a file it did not open, the file
// is read. A rescan opens none of the files its cache knows, so the kind
// the cache keeps for the same identity answers too.
int media_kind(const char *path) {
    struct stat st;
    AssetScanFileNote note{};
    if (asset_find_listed_status(path, &st) == 1) {
        if (scache_note_lookup(path, &st, &note) == 1 && note.opened && note.kind >= 0) return note.kind;
        const AssetScanCache *cache = asset_scan_cache_active();
        char md5[33];
        int32_t kind = -1;
        if (cache) {
            scache_file_lookup(cache, path, &st, md5, &kind);
            if (kind >= 0) return kind;
        }
    }
    return asset_container_kind_for_path(path);
}

// A floppy or CD image below the folder, in the walk's order.
struct MediaImage {
    std::string path;
    int kind;
};

void list_images(const char *folder, int depth, std::vector<MediaImage> *out) {
    // In the order of their names, so that the same folder always says the
    // same.
    std::vector<std::string> entries;
    FspFolderNames names{};
    if (!FSP_FolderNamesOpen(&names, folder)) return;
    while (const char *entry = FSP_FolderNamesNext(&names))
        if (entry[0] != '.') entries.emplace_back(entry);
    FSP_FolderNamesClose(&names);
    std::sort(entries.begin(), entries.end());
    for (const std::string &entry : entries) {
        char path[FSP_PATH_MAX];
        if (!FSP_JoinPath(path, sizeof path, folder, entry.c_str())) continue;
        if (FSP_DirExists(path)) {
            if (depth > 0) list_images(path, depth - 1, out);
            continue;
        }
        if (!FSP_FileExists(path)) continue;
        const int kind = media_kind(path);
        switch (kind) {
        case ASSET_CONTAINER_ATARI_ST:
        case ASSET_CONTAINER_ATARI_STX:
        case ASSET_CONTAINER_ATARI_MSA:
        case ASSET_CONTAINER_AMIGA_DISK:
        case ASSET_CONTAINER_DISC_IMAGE: out->push_back(MediaImage{path, kind}); break;
        default: break;
        }
    }
}

// The images below a folder. The report asks once for every file it names,
// and walking a large collection again for each was most of its time:
// inside a scan's batch the list is kept for the batch (a batch sees the
// folder as it was listed), outside one it is made afresh.
const std::vector<MediaImage> &images_below(const char *folder, std::vector<MediaImage> *fresh) {
    struct Kept {
        uint64_t batch = 0;
        std::string folder;
        std::vector<MediaImage> images;
    };
    thread_local Kept kept;
    const uint64_t batch = asset_find_batch_serial();
    if (batch != 0 && kept.batch == batch && kept.folder == folder) return kept.images;
    fresh->clear();
    list_images(folder, kDepth, fresh);
    if (batch == 0) return *fresh;
    kept.batch = batch;
    kept.folder = folder;
    kept.images.swap(*fresh);
    return kept.images;
}

void look_in(const Search &s, const char *folder) {
    std::vector<MediaImage> fresh;
    for (const MediaImage &image : images_below(folder, &fresh)) {
        if (s.best->kind >= M12_RQZ_MEDIA_MEMBER) return;
        if (image.kind == ASSET_CONTAINER_DISC_IMAGE) {
            look_in_disc(s, image.path.c_str());
        } else {
            look_in_floppy(s, image.path.c_str(), image.kind);
        }
    }
}

}  // namespace

int m12_rqz_find_required_file_in_media(const char *folder, const char *name, M12RqzMediaFinding *out) {
    if (!out) return 0;
    *out = M12RqzMediaFinding{};
    if (!folder || !folder[0] || !name || !name[0] || !FSP_DirExists(folder)) return 0;
    look_in(Search{name, out}, folder);
    return out->kind != M12_RQZ_MEDIA_NOTHING ? 1 : 0;
}

void m12_rqz_media_finding_free(M12RqzMediaFinding *finding) {
    if (!finding) return;
    std::free(finding->bytes);
    finding->bytes = nullptr;
    finding->size = 0;
}
