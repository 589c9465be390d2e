/*
 * Finds members of 7z archives by MD5 digest, decoding the archives in-process, and also hands
 * members out one by one or by name. A digest search first asks the scan cache; if that does not
 * settle it, glimmerak_7z_visit_files_ex opens the archive and passes decoded members to a
 * visitor, which hashes them, caches the digests under virtual paths such as archive::member and
 * looks into nested disk images. A completion marker makes later searches take the cached digests
 * as the archive's whole content, so it must only follow a full visit. A second, stricter reader
 * accepts just one LZMA2-packed file and serves the Atari disk searches. The last part hashes the
 * members of plain archives in batches, ahead of the searches.
 */
#include "shared/media/containers/asset_7z.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/media/containers/asset_7z_archive.h"
#include "shared/media/containers/asset_amiga_adf.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_external_archive.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_md5_lanes.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_scan_diag.h"
#include "shared/media/containers/asset_zip.h"
#include "deps/deps_inflate.h"
#include "deps/deps_lzma2.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"

namespace {

// Appended straight to the archive path, without "::", to form the cache key of the completion
// marker. Changing the text orphans the markers already stored, and those archives are then
// visited again.
const char k_7z_complete[] = "@glimmerak-7z-complete-v1";
// Used here only to recognise the completion entries of nested disks among cached keys, so that
// they are not taken for files.
const char k_adf_complete[] = "@glimmerak-adf-complete-v1";
// Markers are stored with this digest; the lookups of markers here ask only whether an entry
// exists and ignore the digest they get back.
const char k_zero_md5[] = "00000000000000000000000000000000";

// A null buffer or a size of 0 means the caller wants no text. Longer texts are cut to fit and
// stay terminated.
void set_reason(char *reason, size_t size, const char *text) {
    if (reason && size) std::snprintf(reason, size, "%s", text);
}

// Codes without a case of their own become GK7Z_ERR_DAMAGED, which failure_settles takes as a
// final answer. A new archive error that another program could still handle therefore needs its
// own case.
int map_archive_error(int rc) {
    switch (rc) {
    case ASSET_7Z_ERR_ENCRYPTED: return GK7Z_ERR_ENCRYPTED;
    case ASSET_7Z_ERR_UNSUPPORTED: return GK7Z_ERR_UNSUPPORTED;
    case ASSET_7Z_ERR_TOO_LARGE: return GK7Z_ERR_TOO_LARGE;
    case ASSET_7Z_ERR_MEMORY: return GK7Z_ERR_MEMORY;
    case ASSET_7Z_ERR_ARGS: return GK7Z_ERR_ARGS;
    case ASSET_7Z_ERR_FOREIGN: return GK7Z_ERR_FOREIGN;
    default: return GK7Z_ERR_DAMAGED;
    }
}

// Entries the visits hand out: files with data; folders and empty files are
// skipped.
bool visitable(const Asset7zEntry *e) { return e->has_data && !e->is_dir && e->size > 0; }

// The limit counts bytes, not characters. The length is checked before the path rules, and an
// empty or missing name fails as well.
bool usable_name(const Asset7zEntry *e) {
    return e->name && e->name[0] && std::strlen(e->name) <= GK7Z_MAX_NAME_BYTES &&
           glimmerak_7z_safe_member_path(e->name);
}

// Reads the archive file and its headers. GK7Z_OK with the bytes (the
// caller frees them after asset_7z_archive_free) or a detailed code. A file
// refused for lack of permission is noted for the scan diagnostics.
int open_archive_file(const char *path, Asset7zArchive *ar, uint8_t **data, char *reason, size_t reason_size) {
    *data = nullptr;
    // glimmerak_7z_visit_files_ex frees the archive even when opening failed, so the structure has
    // to be in a defined state on the early returns too. The null data pointer serves the same
    // end.
    std::memset(ar, 0, sizeof *ar);
    struct stat st;
    // Checking the size up front gives an oversized file its own code and reason. If stat fails or
    // the path is no regular file, the read below decides and reports.
    if (::stat(path, &st) == 0 && S_ISREG(st.st_mode) && (uint64_t)st.st_size > GK7Z_MAX_ARCHIVE_BYTES) {
        set_reason(reason, reason_size, "the archive is larger than 32 MiB");
        return GK7Z_ERR_TOO_LARGE;
    }
    size_t size = 0;
    // Cleared so that an error left over from an earlier call is not taken for a refused
    // permission after a failed read.
    errno = 0;
    if (!asset_read_regular_file(path, 0, GK7Z_MAX_ARCHIVE_BYTES, data, &size)) {
        if (errno == EACCES || errno == EPERM) record_unreadable_file(path);
        set_reason(reason, reason_size, "the archive cannot be read");
        return GK7Z_ERR_READ;
    }
    int rc = asset_7z_archive_open(ar, *data, size);
    if (rc == ASSET_7Z_OK) return GK7Z_OK;
    // The text lives inside the archive structure, so it must be copied out before the structure
    // is freed.
    set_reason(reason, reason_size, ar->reason[0] ? ar->reason : "not a 7z archive");
    asset_7z_archive_free(ar);
    std::free(*data);
    *data = nullptr;
    return map_archive_error(rc);
}

// A visit that failed because the archive is damaged or cannot be read
// settles the search: no program would do better. A damaged one is
// reported with its reason.
bool failure_settles(const char *path, int rc, const char *reason) {
    // Encrypted, unsupported or too large archives return false here, which leaves the search open
    // for another reader. Only damaged and unreadable ones end it.
    if (rc == GK7Z_ERR_DAMAGED) record_damaged_archive(path, reason);
    return rc == GK7Z_ERR_DAMAGED || rc == GK7Z_ERR_READ;
}

// ------------------------------------------------------------ the single-file reader

struct Cursor {
    // A bounded reader over header bytes that keeps pos <= n. Once a read fails, ok stays false
    // and later reads fail too, so a chain of calls can be tested at its end or joined with &&.
    const uint8_t *p;
    size_t n;
    size_t pos;
    bool ok;

    bool byte(uint8_t *out) {
        if (!ok || pos >= n) return ok = false;
        *out = p[pos++];
        return true;
    }
    bool expect(uint8_t want) {
        uint8_t b = 0;
        // The assignment in the last term yields false, so a wrong byte both fails this call and
        // stops the cursor for good.
        return byte(&b) && (b == want || (ok = false));
    }
    // The 7z variable-length number: the first byte's leading one-bits give
    // the count of following bytes.
    bool number(uint64_t *out) {
        uint8_t first = 0;
        if (!byte(&first)) return false;
        uint8_t mask = 0x80;
        uint64_t value = 0;
        // Following bytes fill the value from the low end, and the bits of the first byte below
        // the mask become its top part. For 0x81 0x02, the first round reads 2 and moves the mask
        // to 0x40; the second finds that bit clear, takes 0x81 & 0x3F = 1 as the high part and
        // returns 2 | (1 << 8) = 258.
        for (int i = 0; i < 8; ++i) {
            if ((first & mask) == 0) {
                uint64_t high = first & (mask - 1u);
                *out = value | (high << (8 * i));
                return true;
            }
            uint8_t b = 0;
            if (!byte(&b)) return false;
            value |= (uint64_t)b << (8 * i);
            mask >>= 1;
        }
        *out = value;
        // Reached only when all eight bits of the first byte are set: eight full bytes were read
        // and the first byte adds nothing to the value.
        return true;
    }
    bool u32(uint32_t *out) {
        // Subtracting is sound because pos never exceeds n. Writing pos + 4 > n instead could wrap
        // for a large pos.
        if (!ok || n - pos < 4) return ok = false;
        *out = (uint32_t)p[pos] | ((uint32_t)p[pos + 1] << 8) | ((uint32_t)p[pos + 2] << 16) |
               ((uint32_t)p[pos + 3] << 24);
        pos += 4;
        return true;
    }
    bool skip(uint64_t k) {
        // The count comes from the archive and may be any 64-bit number, so it is compared with
        // the bytes left rather than added to pos first.
        if (!ok || k > n - pos) return ok = false;
        pos += (size_t)k;
        return true;
    }
};

// What parse_single_header learns about the one packed file. It must be zeroed before parsing: a
// packed_size of 0 and a false has_crc mean that the record never appeared.
struct SingleLayout {
    uint64_t packed_size;
    uint64_t unpacked_size;
    uint8_t prop;
    bool has_crc;
    uint32_t crc;
    // Room for 256 characters and the terminator.
    char name[257];
};

bool parse_crc_list_entry(Cursor *c, bool *has, uint32_t *crc) {
    // Only "all defined" (0x01) followed by one CRC is the single-file form.
    return c->expect(0x01) && c->u32(crc) && (*has = true);
}

// Walks the header in its fixed order and refuses whatever departs from the single-file form, so
// an ordinary 7z archive with several files or another coder returns false here. That means "not
// this form" and is not an error report.
bool parse_single_header(Cursor *c, SingleLayout *l) {
    if (c->n <= 1) return false;
    if (!c->expect(0x01) || !c->expect(0x04)) return false;
    // PackInfo
    uint64_t v = 0;
    // The first number has to be 0 because glimmerak_7z_parse_single_lzma2 decodes from byte 32,
    // directly behind the start header, and applies no further offset. The second admits one
    // packed stream only.
    if (!c->expect(0x06) || !c->number(&v) || v != 0 || !c->number(&v) || v != 1) return false;
    // The records may come in any order and may repeat, until a 0x00 ends the section. An unknown
    // id fails the parse, since its length is not known and it cannot be stepped over.
    for (;;) {
        uint8_t id = 0;
        if (!c->byte(&id)) return false;
        if (id == 0x00) break;
        if (id == 0x09) {
            if (!c->number(&l->packed_size) || l->packed_size < 1 || l->packed_size > GK7Z_MAX_ARCHIVE_BYTES) {
                return false;
            }
        } else if (id == 0x0A) {
            // A digest of the packed bytes is read only to get past it; the check of the unpacked
            // data is the one that counts later.
            uint32_t skipped = 0;
            bool has = false;
            if (!parse_crc_list_entry(c, &has, &skipped)) return false;
        } else {
            return false;
        }
    }
    // The section may end without a size record. The zeroed layout makes that visible here.
    if (l->packed_size == 0) return false;
    // UnpackInfo: one folder of one LZMA2 coder.
    if (!c->expect(0x07) || !c->expect(0x0B) || !c->number(&v) || v != 1 || !c->expect(0x00)) return false;
    if (!c->number(&v) || v != 1) return false;
    // The last byte is the LZMA2 dictionary property, for which 40 is the largest valid value. It
    // is passed on to the decoder unchanged.
    if (!c->expect(0x21) || !c->expect(0x21) || !c->number(&v) || v != 1 || !c->byte(&l->prop) || l->prop > 40) {
        return false;
    }
    // The size is bounded here because the output buffer is allocated from it before a single byte
    // is decoded.
    if (!c->expect(0x0C) || !c->number(&l->unpacked_size) || l->unpacked_size < 1 ||
        l->unpacked_size > GK7Z_MAX_UNPACKED_BYTES) {
        return false;
    }
    for (;;) {
        uint8_t id = 0;
        if (!c->byte(&id)) return false;
        if (id == 0x00) break;
        // The file's checksum may stand in this section or in the next one. Both write the same
        // fields, so a later one replaces an earlier one, and the caller refuses a layout that got
        // none.
        if (id != 0x0A || !parse_crc_list_entry(c, &l->has_crc, &l->crc)) return false;
    }
    // SubStreamsInfo
    if (!c->expect(0x08)) return false;
    for (;;) {
        uint8_t id = 0;
        if (!c->byte(&id)) return false;
        if (id == 0x00) break;
        if (id != 0x0A || !parse_crc_list_entry(c, &l->has_crc, &l->crc)) return false;
    }
    if (!c->expect(0x00)) return false;  // end of MainStreamsInfo
    // FilesInfo: exactly one file.
    if (!c->expect(0x05) || !c->number(&v) || v != 1) return false;
    l->name[0] = '\0';
    // Each file property carries its own length, so unlike in the sections above an unknown type
    // can be skipped.
    for (;;) {
        uint8_t type = 0;
        if (!c->byte(&type)) return false;
        if (type == 0x00) break;
        uint64_t size = 0;
        if (!c->number(&size) || size > c->n - c->pos) return false;
        if (type != 0x11) {
            if (!c->skip(size)) return false;
            continue;
        }
        // The name is read through a cursor of its own that ends with the property, so an
        // unterminated name cannot run on into the bytes behind it. The main cursor is moved past
        // the property first and does not depend on how the name parses.
        Cursor nc{c->p + c->pos, (size_t)size, 0, true};
        if (!c->skip(size) || !nc.expect(0x00)) return false;
        size_t len = 0;
        for (;;) {
            uint8_t lo = 0;
            uint8_t hi = 0;
            // Names are stored as two-byte units, low byte first, ending in a zero pair. The bytes
            // 0x41 0x00 give 'A', while any unit with a high byte other than 0 fails the parse, as
            // does a character that would leave no room for the terminator.
            if (!nc.byte(&lo) || !nc.byte(&hi)) return false;
            if (lo == 0 && hi == 0) break;
            // Names are limited to the first 256 code points, one byte each.
            if (hi != 0 || len + 1 >= sizeof l->name) return false;
            l->name[len++] = (char)lo;
        }
        l->name[len] = '\0';
    }
    // A header without a name property, or with an empty name, is refused: the searches need the
    // name to build the virtual path and to recognise the disk type.
    return l->name[0] != '\0';
}

// ------------------------------------------------------------ digest searches

bool is_nested_disk_payload(const char *name, const uint8_t *bytes, size_t size) {
    // A ".po" file counts by its name alone; for the others the name and the content are both
    // passed on to be judged.
    return has_case_suffix(name, ".po") || is_amiga_disk_payload(name, bytes, size);
}

bool is_atari_disk_name(const char *name) {
    return has_case_suffix(name, ".stx") || has_case_suffix(name, ".st") || has_case_suffix(name, ".msa");
}

bool cache_active(AssetScanCache **out) {
    AssetScanCache *c = asset_scan_cache_active();
    if (!c) return false;
    *out = c;
    return true;
}

// Keeps one winner among several matches, with is_better_zip_entry setting the order. A candidate
// that does not fit the 512-byte buffer with its terminator is passed over rather than cut.
void keep_smaller(char best[512], const char *candidate) {
    if (std::strlen(candidate) < 512 && is_better_zip_entry(candidate, best)) {
        std::memcpy(best, candidate, std::strlen(candidate) + 1);
    }
}

// Builds "a.7z::disk.adf::file", or "a.7z::member" when c is null. Up to 511 characters fit; a
// longer path is refused and out is emptied, because a cut path would name something else.
int format_vpath(char out[512], const char *a, const char *b, const char *c) {
    int n = c ? std::snprintf(out, 512, "%s::%s::%s", a, b, c) : std::snprintf(out, 512, "%s::%s", a, b);
    if (n < 0 || n >= 512) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// Success means that the digest is valid, even without an active cache or when the path is too
// long for a key, so a search still works when nothing can be stored.
int member_md5_cached(const char *archive, const char *name, const uint8_t *bytes, size_t size, char got[33]) {
    if (!asset_memory_md5_hex(bytes, size, got)) return 0;
    char key[512];
    if (asset_scan_cache_active() && format_vpath(key, archive, name, nullptr)) {
        asset_scan_cache_store_virtual_md5(key, got);
    }
    return 1;
}

// The cached members of an unchanged archive.
struct CacheView {
    // True only when a completion marker was found for the archive's present identity. A member
    // that is not cached is then known to be absent.
    bool complete;
};

// Calls each with the virtual path and digest of the members cached for the archive as it is now.
// It may deliver only some of them: unless view->complete is set, a miss proves nothing and the
// caller has to visit the archive.
template <class F>
void walk_cached_members(const char *archive, CacheView *view, F &&each) {
    view->complete = false;
    AssetScanCache *c = nullptr;
    struct stat st;
    // Without a cache, or when the file's identity cannot be had, nothing is delivered and
    // complete stays false, so the caller falls back to a visit.
    if (!cache_active(&c) || asset_scan_walked_stat(archive, &st) != 0) return;
    char marker[512];
    int mn = std::snprintf(marker, sizeof marker, "%s%s", archive, k_7z_complete);
    char got[33];
    if (mn > 0 && (size_t)mn < sizeof marker && scache_lookup(c, marker, &st, got)) view->complete = true;
    // Member digests are cached under the same keys whichever reader hashed
    // them. Without the external programs only what this reader can read
    // may answer: an archive it visited whole, else a visit decides.
    if (!view->complete && !external_archive_tools_allowed()) return;
    // Keys hold the archive's resolved folder; members are answered in the
    // caller's spelling.
    char filed[512];
    if (!asset_scan_cache_key(archive, filed)) return;
    // The callback is a lambda without captures, as a plain function pointer is needed. Its state
    // therefore travels through the user pointer; it lives on this stack frame, which outlasts the
    // walk.
    struct Visit {
        AssetScanCache *c;
        const struct stat *st;
        F *each;
    } v{c, &st, &each};
    scache_visit_inside(
        c, archive, filed,
        [](const AssetScanCacheEntry *e, const char *spelled, void *user) {
            Visit *v = static_cast<Visit *>(user);
            char got[33];
            // The completion entry of a nested disk lies among the archive's keys but stands for
            // no file. Returning 1 goes on to the next entry.
            if (has_case_suffix(e->path, k_adf_complete)) return 1;
            if (!scache_lookup(v->c, e->path, v->st, got)) return 1;  // a stale identity
            (*v->each)(spelled, e->md5);
            return 1;
        },
        &v);
}

// The marker is tied to the file's stat data, so it no longer answers once the archive changes.
// Call it only after a visit that was not cut short; later searches report a miss from it without
// opening the archive.
void store_complete_marker(const char *archive) {
    AssetScanCache *c = nullptr;
    struct stat st;
    if (!cache_active(&c) || ::stat(archive, &st) != 0) return;
    char marker[512];
    int mn = std::snprintf(marker, sizeof marker, "%s%s", archive, k_7z_complete);
    if (mn > 0 && (size_t)mn < sizeof marker) scache_put(c, marker, &st, k_zero_md5);
}

// A file on a nested disk: its digest goes to the disk cache and may match.
struct NestedWalk {
    // Serves two searches through one visitor: with md5 set, matches compete for best; with md5
    // null, they fill the list fields or go to the path collection. The pointers belong to the
    // search that started the walk.
    const char *archive;
    const char *disk;
    // False for Atari disks, whose files are never written to the disk cache.
    bool cache_files;
    // single search
    const char *md5;
    char *best;
    // list search
    const char *const *md5s;
    int count;
    char (*out_paths)[512];
    int *found;
    int newly;
};

// Returns 0 in every case, so a walk is never cut short by a match. The callers rely on this when
// they mark the disk complete afterwards.
int nested_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    NestedWalk *w = static_cast<NestedWalk *>(ctx);
    char got[33];
    if (!asset_memory_md5_hex(bytes, size, got)) return 0;
    // Stored before the comparison, so files that do not match are remembered too and can answer a
    // later search for another digest.
    if (w->cache_files) external_adf_cache_store_file(w->archive, w->disk, name, got);
    char vpath[512];
    if (!format_vpath(vpath, w->archive, w->disk, name)) return 0;
    if (w->md5) {
        if (std::strcmp(got, w->md5) == 0) keep_smaller(w->best, vpath);
        return 0;
    }
    // While paths are being collected, every match goes to the collection and the found flags are
    // left alone here.
    if (asset_path_collection_current()) {
        collect_matching_virtual_path(got, vpath);
        return 0;
    }
    int idx = md5_list_match_index(got, w->md5s, w->found, w->count);
    if (idx >= 0) {
        std::memcpy(w->out_paths[idx], vpath, std::strlen(vpath) + 1);
        w->found[idx] = 1;
        ++w->newly;
    }
    return 0;
}

// State of a search for one digest. best starts empty, and complete starts true and is cleared by
// anything that must keep the completion marker from being stored.
struct SingleScan {
    const char *archive;
    const char *md5;
    char best[512];
    bool complete;
};

// The member the searches pass over (a sheet, a raw track, a CD track other
// than the data track, or the data track when no large digest is wanted) is
// still hashed and cached: the completion marker promises every member's
// digest, and a later search for that very track trusts it.
bool cache_passed_over_member(const char *archive, const char *name, const uint8_t *bytes, size_t size) {
    if (!asset_scan_cache_active()) return true;  // no marker is stored either
    char got[33];
    char key[512];
    return asset_memory_md5_hex(bytes, size, got) && format_vpath(key, archive, name, nullptr) &&
           asset_scan_cache_store_virtual_md5(key, got);
}

// The cached members answer as a visit would: a member the visit passes
// over for these digests is passed over here too.
const char *cached_member_name(const char *archive, const char *key) {
    const size_t n = std::strlen(archive);
    // For the archive "/d/a.7z" the key "/d/a.7z::b/c.rom" gives "b/c.rom". After the comparison
    // key is known to have at least n characters, so key[n] can be read, and key[n + 1] is read
    // only when key[n] is a colon. A null result means the key is not of that form, and the
    // callers let such a key through.
    if (std::strncmp(key, archive, n) != 0 || key[n] != ':' || key[n + 1] != ':') return nullptr;
    return key + n + 2;
}

bool cached_member_may_match(const char *archive, const char *key, const char *md5) {
    const char *member = cached_member_name(archive, key);
    // Files on a nested disk are no members of the archive itself.
    return !member || std::strstr(member, "::") || external_archive_entry_may_match_md5(member, md5);
}

bool cached_member_may_match_list(const char *archive, const char *key, const char *const *md5s, int count) {
    const char *member = cached_member_name(archive, key);
    return !member || std::strstr(member, "::") || external_archive_entry_may_match_md5_list(member, md5s, count);
}

int single_member_visitor(const char *name, const uint8_t *bytes, size_t size, void *user) {
    SingleScan *s = static_cast<SingleScan *>(user);
    // Returns 0 on every path: a later member may still be the better match, and the visit has to
    // reach the end before the archive may be marked complete.
    if (!external_archive_entry_may_match_md5(name, s->md5)) {
        if (!cache_passed_over_member(s->archive, name, bytes, size)) s->complete = false;
        return 0;
    }
    char got[33];
    char vpath[512];
    if (member_md5_cached(s->archive, name, bytes, size, got) && std::strcmp(got, s->md5) == 0 &&
        format_vpath(vpath, s->archive, name, nullptr)) {
        keep_smaller(s->best, vpath);
    }
    if (is_nested_disk_payload(name, bytes, size)) {
        char hit[512];
        int complete = 0;
        // A cached hit competes like any other match but does not end the work. Unless the disk is
        // known completely, it is walked below, since a file not yet cached may match as well and
        // the rest still has to be stored.
        if (external_adf_cache_find(s->archive, name, s->md5, hit, sizeof hit, &complete)) keep_smaller(s->best, hit);
        if (complete) return 0;
        NestedWalk w{s->archive, name, true, s->md5, s->best, nullptr, 0, nullptr, nullptr, 0};
        // A negative result means the image could not be walked. The archive then gets no marker,
        // and the image is tried again on a later scan.
        if (external_disk_image_visit(name, bytes, size, nested_visitor, &w) < 0) {
            s->complete = false;
        } else {
            external_adf_cache_mark_complete(s->archive, name);
        }
    } else if (is_atari_disk_name(name)) {
        // Atari disks are never remembered file by file, so an archive
        // holding one is visited on every scan.
        s->complete = false;
        NestedWalk w{s->archive, name, false, s->md5, s->best, nullptr, 0, nullptr, nullptr, 0};
        external_disk_image_visit(name, bytes, size, nested_visitor, &w);
    }
    return 0;
}

// State of a search for several digests. out_paths and found belong to the caller and run parallel
// to md5s, count entries each; entries already marked found are kept.
struct ListScan {
    const char *archive;
    const char *const *md5s;
    int count;
    char (*out_paths)[512];
    int *found;
    bool duplicates;
    bool complete;
};

// An empty list counts as all found; the searches refuse a count of 0 before they get here.
bool all_found(const int *found, int count) {
    for (int i = 0; i < count; ++i) {
        if (!found[i]) return false;
    }
    return true;
}

bool list_has_duplicates(const char *const *md5s, int count) {
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (std::strcmp(md5s[i], md5s[j]) == 0) return true;
        }
    }
    return false;
}

// Hashes one member, fills the matching list entries and then looks inside nested disks. Unlike
// the single search, it stops the visit as soon as nothing is left to find.
int list_member_visitor(const char *name, const uint8_t *bytes, size_t size, void *user) {
    ListScan *s = static_cast<ListScan *>(user);
    if (!external_archive_entry_may_match_md5_list(name, s->md5s, s->count)) {
        if (!cache_passed_over_member(s->archive, name, bytes, size)) s->complete = false;
    } else {
        char got[33];
        char vpath[512];
        if (member_md5_cached(s->archive, name, bytes, size, got) && format_vpath(vpath, s->archive, name, nullptr)) {
            if (asset_path_collection_current()) {
                // Collecting leaves found untouched here, so such a match does not bring the visit
                // closer to its early end.
                collect_matching_virtual_path(got, vpath);
            } else {
                int idx = md5_list_match_index(got, s->md5s, s->found, s->count);
                if (idx >= 0) {
                    std::memcpy(s->out_paths[idx], vpath, std::strlen(vpath) + 1);
                    s->found[idx] = 1;
                }
            }
        }
    }
    if (is_nested_disk_payload(name, bytes, size)) {
        bool skip_walk = false;
        // Decides whether the image has to be opened at all. With distinct digests, each one still
        // open can be asked from the disk cache on its own. With duplicates that does not work,
        // because equal digests would put the same question twice.
        if (!s->duplicates) {
            bool complete_known = false;
            bool needs_walk = false;
            // Stops at the first open digest for which the disk is not known completely, because
            // the walk that follows will look for the others as well. With three digests, the
            // first already found and the disk complete, the other two are asked in turn and the
            // image stays closed whether they hit or not.
            for (int i = 0; i < s->count && !needs_walk; ++i) {
                if (s->found[i]) continue;
                char hit[512];
                int complete = 0;
                if (external_adf_cache_find(s->archive, name, s->md5s[i], hit, sizeof hit, &complete)) {
                    std::memcpy(s->out_paths[i], hit, std::strlen(hit) + 1);
                    s->found[i] = 1;
                }
                if (complete) {
                    complete_known = true;
                } else {
                    needs_walk = true;  // the image must be opened anyway
                }
            }
            // The image stays closed in two cases: nothing is left to find, or the cache knows the
            // whole disk and has answered for every open digest.
            skip_walk = all_found(s->found, s->count) || (complete_known && !needs_walk);
        } else {
            // With duplicate digests the cached files fill the list in order.
            int complete = 0;
            char probe[512];
            // The call is made only for the complete flag; the path it may return is not used.
            external_adf_cache_find(s->archive, name, k_zero_md5, probe, sizeof probe, &complete);
            if (complete) {
                skip_walk = true;
                char prefix[512];
                char filed[512];
                AssetScanCache *c = asset_scan_cache_active();
                const bool keyed = asset_scan_cache_key(s->archive, filed) != 0;
                // The prefix ends in "::" so that only files on this disk pass. For a disk
                // "a.adf", the files of "a.adf2" do not begin with "a.adf::".
                int pn = std::snprintf(prefix, sizeof prefix, "%s::%s::", s->archive, name);
                struct Fill {
                    decltype(s) list;
                    const char *prefix;
                    size_t pn;
                } fill{s, prefix, (size_t)pn};
                if (c && keyed && pn > 0 && (size_t)pn < sizeof prefix) {
                    scache_visit_inside(
                        c, s->archive, filed,
                        [](const AssetScanCacheEntry *e, const char *spelled, void *user) {
                            Fill *f = static_cast<Fill *>(user);
                            if (std::strncmp(spelled, f->prefix, f->pn) != 0 ||
                                has_case_suffix(spelled, k_adf_complete)) {
                                return 1;
                            }
                            // Passing the current found flags and setting one after each hit lets
                            // files with the same digest take the next open entry, so duplicates
                            // in the list get filled one after another.
                            int idx = md5_list_match_index(e->md5, f->list->md5s, f->list->found, f->list->count);
                            if (idx < 0) return 1;
                            std::memcpy(f->list->out_paths[idx], spelled, std::strlen(spelled) + 1);
                            f->list->found[idx] = 1;
                            return 1;
                        },
                        &fill);
                }
            }
        }
        // The walk gets the list fields and a null md5, which puts nested_visitor into list mode.
        if (!skip_walk) {
            NestedWalk w{s->archive, name, true, nullptr, nullptr, s->md5s, s->count, s->out_paths, s->found, 0};
            if (external_disk_image_visit(name, bytes, size, nested_visitor, &w) < 0) {
                s->complete = false;
            } else {
                external_adf_cache_mark_complete(s->archive, name);
            }
        }
    } else if (is_atari_disk_name(name)) {
        s->complete = false;
        NestedWalk w{s->archive, name, false, nullptr, nullptr, s->md5s, s->count, s->out_paths, s->found, 0};
        external_disk_image_visit(name, bytes, size, nested_visitor, &w);
    }
    // Returning 1 ends the visit without an error. The members behind this one are then not
    // hashed, which is why the search stores no completion marker once all are found.
    return all_found(s->found, s->count) ? 1 : 0;
}

int count_found(const int *found, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i) n += found[i] ? 1 : 0;
    return n;
}

// ------------------------------------------------------------ Atari disk in a single-file archive

struct AtariSingle {
    const char *md5;
    // Holds only the file's name on the disk. The full virtual path is put together after the
    // walk.
    char best[512];
};

int atari_single_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    AtariSingle *a = static_cast<AtariSingle *>(ctx);
    char got[33];
    if (asset_memory_md5_hex(bytes, size, got) && std::strcmp(got, a->md5) == 0) keep_smaller(a->best, name);
    return 0;
}

// Matches are gathered as candidates first: found is only read during the walk, so several files
// with one digest compete for the same slot of cand. The caller turns the winners into paths and
// sets the flags afterwards.
struct AtariList {
    const char *const *md5s;
    int count;
    const int *found;
    char (*cand)[512];
    const char *archive;
    const char *disk;
};

int atari_list_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    AtariList *a = static_cast<AtariList *>(ctx);
    char got[33];
    if (!asset_memory_md5_hex(bytes, size, got)) return 0;
    if (asset_path_collection_current()) {
        collect_matching_path(got, a->archive, a->disk, name);
        return 0;
    }
    int idx = md5_list_match_index(got, a->md5s, a->found, a->count);
    if (idx >= 0) keep_smaller(a->cand[idx], name);
    return 0;
}

}  // namespace

// ------------------------------------------------------------ names

int glimmerak_7z_safe_member_path(const char *name) {
    // Accepts relative paths with forward slashes only. "a/b" and "a/..b" pass; "/a", "a//b",
    // "a/", "a/./b" and "a/../b" fail, since an empty, "." or ".." part is refused wherever it
    // stands. Refusing colons also means that no accepted member name can contain the "::" that
    // separates the parts of a virtual path.
    if (!name || !name[0] || name[0] == '/' || name[0] == '\\') return 0;
    if (std::strchr(name, ':') || std::strchr(name, '\\')) return 0;
    const char *p = name;
    for (;;) {
        const char *slash = std::strchr(p, '/');
        size_t n = slash ? (size_t)(slash - p) : std::strlen(p);
        if (n == 0) return 0;
        if (n == 1 && p[0] == '.') return 0;
        if (n == 2 && p[0] == '.' && p[1] == '.') return 0;
        if (!slash) return 1;
        p = slash + 1;
    }
}

// ------------------------------------------------------------ visiting

int glimmerak_7z_visit_files_ex(const char *path, Glimmerak7zVisitFn fn, void *user, char *reason,
                                size_t reason_size) {
    // Emptied first, so after a visit without an error the text is empty and not left over from an
    // earlier call.
    set_reason(reason, reason_size, "");
    if (!path || !fn) {
        set_reason(reason, reason_size, "missing archive path or callback");
        return GK7Z_ERR_ARGS;
    }
    uint8_t *data = nullptr;
    Asset7zArchive ar;
    int result = open_archive_file(path, &ar, &data, reason, reason_size);
    // Members are decoded and handed out one at a time, in archive order. An error found late does
    // not undo the calls already made to fn, so a visitor's results count only once the visit has
    // returned GK7Z_OK.
    for (uint32_t i = 0; result == GK7Z_OK && i < ar.entry_count; ++i) {
        const Asset7zEntry *e = &ar.entries[i];
        if (!visitable(e)) continue;
        // An unsafe name ends the whole visit instead of skipping one member, so nothing behind it
        // is handed out.
        if (!usable_name(e)) {
            set_reason(reason, reason_size, "a member name is not a safe relative path");
            result = GK7Z_ERR_UNSAFE_NAME;
            break;
        }
        const uint8_t *bytes = nullptr;
        size_t n = 0;
        int x = asset_7z_archive_extract(&ar, i, &bytes, &n);
        if (x != ASSET_7Z_OK) {
            set_reason(reason, reason_size, ar.reason[0] ? ar.reason : "damaged file data");
            result = map_archive_error(x);
            break;
        }
        // The callback steers the visit: 0 goes on, a positive value stops with GK7Z_OK, a
        // negative one fails with GK7Z_ERR_CALLBACK. Whoever stops early must note it, as the
        // result looks like that of a full visit. The bytes are freed with the archive below and
        // must be copied to outlast it.
        int r = fn(e->name, bytes, n, user);
        if (r < 0) {
            set_reason(reason, reason_size, "the visit was aborted");
            result = GK7Z_ERR_CALLBACK;
        } else if (r > 0) {
            break;
        }
    }
    asset_7z_archive_free(&ar);
    std::free(data);
    return result;
}

int glimmerak_7z_visit_files(const char *path, Glimmerak7zVisitFn fn, void *user) {
    return glimmerak_7z_visit_files_ex(path, fn, user, nullptr, 0) == GK7Z_OK;
}

int glimmerak_7z_read_member_ex(const char *path, const char *member, uint8_t **out, size_t *out_size,
                                char *reason, size_t reason_size) {
    // The outputs are cleared before any check, so after a failure the caller holds a null pointer
    // and a size of 0.
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    set_reason(reason, reason_size, "");
    if (!path || !member || !out || !out_size) {
        set_reason(reason, reason_size, "missing argument");
        return GK7Z_ERR_ARGS;
    }
    // An unsafe name could never match, because such members fail the read. Refusing it here saves
    // opening the archive.
    if (!glimmerak_7z_safe_member_path(member)) {
        set_reason(reason, reason_size, "the member name is not a safe relative path");
        return GK7Z_ERR_UNSAFE_NAME;
    }
    uint8_t *data = nullptr;
    Asset7zArchive ar;
    int result = open_archive_file(path, &ar, &data, reason, reason_size);
    if (result != GK7Z_OK) return result;
    // The first member of that name in archive order, as a visit would find
    // it (an unsafe name met on the way fails the read), but only its own
    // folder is decoded.
    result = GK7Z_NOT_FOUND;
    set_reason(reason, reason_size, "no member of that name");
    for (uint32_t i = 0; i < ar.entry_count; ++i) {
        const Asset7zEntry *e = &ar.entries[i];
        if (!visitable(e)) continue;
        if (!usable_name(e)) {
            set_reason(reason, reason_size, "a member name is not a safe relative path");
            result = GK7Z_ERR_UNSAFE_NAME;
            break;
        }
        // Names are compared without regard to ASCII case, so "README.TXT" finds "readme.txt". If
        // two members differ only in case, the first one wins.
        if (!gk_ascii_equal_nocase(e->name, member)) continue;
        const uint8_t *bytes = nullptr;
        size_t n = 0;
        int x = asset_7z_archive_extract_alone(&ar, i, &bytes, &n);
        if (x != ASSET_7Z_OK) {
            set_reason(reason, reason_size, ar.reason[0] ? ar.reason : "damaged file data");
            result = map_archive_error(x);
            break;
        }
        // The decoded bytes go away with the archive, so the caller gets a copy of its own, to be
        // released with free.
        uint8_t *copy = static_cast<uint8_t *>(std::malloc(n ? n : 1));
        if (!copy) {
            set_reason(reason, reason_size, "out of memory");
            result = GK7Z_ERR_MEMORY;
            break;
        }
        std::memcpy(copy, bytes, n);
        *out = copy;
        *out_size = n;
        set_reason(reason, reason_size, "");
        result = GK7Z_OK;
        break;
    }
    asset_7z_archive_free(&ar);
    std::free(data);
    return result;
}

int glimmerak_7z_read_member(const char *path, const char *member, uint8_t **out, size_t *out_size) {
    return glimmerak_7z_read_member_ex(path, member, out, out_size, nullptr, 0) == GK7Z_OK;
}

// ------------------------------------------------------------ the single-file reader

int glimmerak_7z_parse_single_lzma2(const uint8_t *data, size_t size, uint8_t **out, size_t *out_size, char *name,
                                    size_t name_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (name && name_size) name[0] = '\0';
    // The start header takes 32 bytes, so nothing shorter can be an archive, and the fixed offsets
    // read below all lie within it.
    if (!data || !out || !out_size || !name || name_size < 2 || size < 32) return 0;
    static const uint8_t k_sig[6] = {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C};
    if (std::memcmp(data, k_sig, 6) != 0 || data[6] != 0 || data[7] != 4) return 0;
    // Bytes 12 to 31 hold the offset, size and checksum of the next header. Their own checksum is
    // tested before any of them is used.
    if (deps_crc32(0, data + 12, 20) != gk_le32(data + 8)) return 0;
    uint64_t next_offset = gk_le64(data + 12);
    uint64_t next_size = gk_le64(data + 20);
    uint32_t next_crc = gk_le32(data + 28);
    if (next_size == 0 || next_size > GK7Z_MAX_ARCHIVE_BYTES) return 0;
    // The order of the tests keeps the unsigned sums from wrapping. With size 1000, offset 900 and
    // next_size 68, the header starts at 932 and 1000 - 32 - 900 = 68 bytes remain, which just
    // fits; 69 would be refused.
    if (next_offset > size || next_offset + 32 >= size || size - 32 - next_offset < next_size) return 0;
    const uint8_t *hdr = data + 32 + next_offset;
    if (deps_crc32(0, hdr, (size_t)next_size) != next_crc) return 0;
    Cursor c{hdr, (size_t)next_size, 0, true};
    SingleLayout l;
    std::memset(&l, 0, sizeof l);
    if (!parse_single_header(&c, &l)) return 0;
    // The packed data lies between the start header and the next header, so it can be no longer
    // than next_offset. An archive without a checksum for the file is refused, as the result could
    // not be verified.
    if (l.packed_size > next_offset || !l.has_crc) return 0;
    size_t name_len = std::strlen(l.name);
    // Tested before the buffer is allocated, so this return has nothing to free. Names are refused
    // rather than cut.
    if (name_len >= name_size) return 0;
    uint8_t *buf = static_cast<uint8_t *>(std::malloc((size_t)l.unpacked_size));
    if (!buf) return 0;
    // Both lengths go in as capacities and come back as the amounts really written and read.
    size_t dest_len = (size_t)l.unpacked_size;
    size_t src_len = (size_t)l.packed_size;
    int status = 0;
    int rc = deps_lzma2_decode(buf, &dest_len, data + 32, &src_len, l.prop, DEPS_LZMA_FINISH_END, &status);
    // Each test catches another failure: a decoder error, packed bytes left over, output that is
    // too short, a stream without its end mark, and content that does not match its checksum. The
    // buffer is handed out only when all of them hold.
    if (rc != DEPS_SZ_OK || src_len != l.packed_size || dest_len != l.unpacked_size ||
        status != DEPS_LZMA_STATUS_FINISHED_WITH_MARK || deps_crc32(0, buf, dest_len) != l.crc) {
        std::free(buf);
        return 0;
    }
    std::memcpy(name, l.name, name_len + 1);
    *out = buf;
    *out_size = dest_len;
    return 1;
}

int glimmerak_7z_extract_single_lzma2_file(const char *path, uint8_t **out, size_t *out_size, char *name,
                                           size_t name_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (name && name_size) name[0] = '\0';
    if (!path || !out || !out_size || !name || name_size < 2) return 0;
    uint8_t *data = nullptr;
    size_t size = 0;
    // The packed stream and the header are each at most 32 MiB.
    if (!asset_read_regular_file(path, 32, 2 * (size_t)GK7Z_MAX_ARCHIVE_BYTES + 32, &data, &size)) return 0;
    int ok = glimmerak_7z_parse_single_lzma2(data, size, out, out_size, name, name_size);
    std::free(data);
    return ok;
}

// ------------------------------------------------------------ digest searches

int scan_native_7z_members_by_md5(const char *path, const char *md5, char *out, size_t out_size, int *handled) {
    // handled tells the caller whether the answer is final. It stays 0 when this reader cannot
    // deal with the archive, so a return of 0 with handled 0 means "not known" and not "no such
    // member".
    if (handled) *handled = 0;
    if (!path || !md5 || !out || out_size == 0) return 0;
    char hit[512] = "";
    bool collecting = asset_path_collection_current() != nullptr;
    CacheView view;
    walk_cached_members(path, &view, [&](const char *key, const char *md5_text) {
        if (collecting) {
            // When collecting, each cached member is tested against its own digest, since every
            // digest is of interest then and not only md5.
            if (cached_member_may_match(path, key, md5_text)) collect_matching_virtual_path(md5_text, key);
        } else if (std::strcmp(md5_text, md5) == 0 && cached_member_may_match(path, key, md5)) {
            keep_smaller(hit, key);
        }
    });
    // A hit settles the search even when the cache holds just a part of the archive. A miss does
    // so only with the completion marker.
    if (hit[0] || view.complete) {
        if (handled) *handled = 1;
        return hit[0] && copy_match_path(hit, out, out_size);
    }
    SingleScan s{path, md5, "", true};
    char reason[160];
    int rc = glimmerak_7z_visit_files_ex(path, single_member_visitor, &s, reason, sizeof reason);
    if (rc != GK7Z_OK) {
        if (handled && failure_settles(path, rc, reason)) *handled = 1;
        return 0;
    }
    if (s.complete) store_complete_marker(path);
    if (handled) *handled = 1;
    // A finished visit counts as handled even without a match, and the result is then 0.
    return s.best[0] && copy_match_path(s.best, out, out_size);
}

int scan_native_7z_members_by_md5_list(const char *path, const char *const *md5s, int count,
                                       char (*out_paths)[512], int *found, int *handled) {
    if (handled) *handled = 0;
    if (!path || !md5s || count <= 0 || !out_paths || !found) return 0;
    bool collecting = asset_path_collection_current() != nullptr;
    CacheView view;
    walk_cached_members(path, &view, [&](const char *key, const char *md5_text) {
        if (!cached_member_may_match_list(path, key, md5s, count)) return;
        if (collecting) {
            collect_matching_virtual_path(md5_text, key);
            return;
        }
        int idx = md5_list_match_index(md5_text, md5s, found, count);
        if (idx >= 0) {
            std::memcpy(out_paths[idx], key, std::strlen(key) + 1);
            found[idx] = 1;
        }
    });
    // Cached members may have filled only part of the list. The flags they set stay set, and the
    // visit below looks for the rest.
    if (view.complete || all_found(found, count)) {
        if (handled) *handled = 1;
        return count_found(found, count);
    }
    ListScan s{path, md5s, count, out_paths, found, list_has_duplicates(md5s, count), true};
    char reason[160];
    int rc = glimmerak_7z_visit_files_ex(path, list_member_visitor, &s, reason, sizeof reason);
    if (rc != GK7Z_OK) {
        if (handled && failure_settles(path, rc, reason)) *handled = 1;
        return 0;
    }
    if (handled) *handled = 1;
    // With everything found the visit may have stopped early, leaving members without a cached
    // digest, so the marker is stored only when something is still missing.
    if (!all_found(found, count) && s.complete) store_complete_marker(path);
    return count_found(found, count);
}

int native_7z_atari_disk_visit(const char *name, const uint8_t *bytes, size_t size, AssetDiskVisitor visit,
                               void *user) {
    // Returns -1 for a name that is not an Atari disk, so callers can tell this from a disk that
    // was walked without a match.
    if (!name || !is_atari_disk_name(name)) return -1;
    return external_disk_image_visit(name, bytes, size, visit, user);
}

namespace {

int count_visitor(const char *, const uint8_t *, size_t, void *ctx) {
    ++*static_cast<int *>(ctx);
    return 0;
}

// An archive that is not one LZMA2-packed file is remembered as such in the
// scan cache, with its identity: the Atari disk searches ask on every walk
// of a scan, and reading the whole archive to learn it again each time cost
// more than everything else a warm scan does.
const char k_7z_not_single[] = "@glimmerak-7z-not-single-v1";

// False when the key would not fit or the file's identity cannot be had. The cache is then left
// out and the archive is read.
bool not_single_key(const char *path, char key[512], struct stat *st) {
    const int n = std::snprintf(key, 512, "%s%s", path, k_7z_not_single);
    return n > 0 && n < 512 && asset_scan_walked_stat(path, st) == 0;
}

int extract_single_noted(const char *path, uint8_t **bytes, size_t *size, char *name, size_t name_size) {
    AssetScanCache *c = asset_scan_cache_active();
    char key[512];
    struct stat st;
    const bool keyed = c && not_single_key(path, key, &st);
    char got[33];
    // A known verdict returns before the archive is read and leaves the outputs untouched, so the
    // callers have to start with a null pointer.
    if (keyed && scache_lookup(c, key, &st, got)) return 0;
    const int ok = glimmerak_7z_extract_single_lzma2_file(path, bytes, size, name, name_size);
    if (!ok && keyed) {
        // Only when the archive is still the file of that identity.
        struct stat now;
        // The identity in st was taken before the read. Comparing inode, device, size and both
        // times to the nanosecond keeps a verdict about a file replaced in the meantime from being
        // stored for the old one.
        if (::stat(path, &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev &&
            now.st_size == st.st_size && now.st_mtim.tv_sec == st.st_mtim.tv_sec &&
            now.st_mtim.tv_nsec == st.st_mtim.tv_nsec && now.st_ctim.tv_sec == st.st_ctim.tv_sec &&
            now.st_ctim.tv_nsec == st.st_ctim.tv_nsec) {
            scache_put(c, key, &st, k_zero_md5);
        }
    }
    return ok;
}

}  // namespace

int native_7z_atari_disk_supported(const char *path) {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    char name[512];
    if (!extract_single_noted(path, &bytes, &size, name, sizeof name)) return 0;
    int files = 0;
    // The walk's return value decides, not the number of files counted.
    int r = native_7z_atari_disk_visit(name, bytes, size, count_visitor, &files);
    std::free(bytes);
    return r >= 0;
}

int scan_native_7z_atari_stx_by_md5(const char *path, const char *md5, char *out, size_t out_size) {
    if (!path || !md5 || !out || out_size == 0) return 0;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    char name[512];
    if (!extract_single_noted(path, &bytes, &size, name, sizeof name)) return 0;
    AtariSingle a{md5, ""};
    native_7z_atari_disk_visit(name, bytes, size, atari_single_visitor, &a);
    std::free(bytes);
    char vpath[512];
    return a.best[0] && format_vpath(vpath, path, name, a.best) && copy_match_path(vpath, out, out_size);
}

int scan_native_7z_atari_stx_by_md5_list(const char *path, const char *const *md5s, int count,
                                         char (*out_paths)[512], int *found) {
    // The upper limit bounds the candidate table below, which takes 512 bytes for each digest.
    if (!path || !md5s || count <= 0 || count > (int)GK7Z_LIST_LIMIT || !out_paths || !found) return 0;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    char name[512];
    if (!extract_single_noted(path, &bytes, &size, name, sizeof name)) return 0;
    // Zeroed memory makes every slot an empty string, which later reads as "no candidate".
    char(*cand)[512] = static_cast<char(*)[512]>(std::calloc((size_t)count, 512));
    if (!cand) {
        std::free(bytes);
        return 0;
    }
    AtariList a{md5s, count, found, cand, path, name};
    native_7z_atari_disk_visit(name, bytes, size, atari_list_visitor, &a);
    std::free(bytes);
    int newly = 0;
    for (int i = 0; i < count; ++i) {
        if (!cand[i][0] || found[i]) continue;
        // If the full path is too long, format_vpath empties the entry and found stays 0, so the
        // digest remains open for another archive.
        if (format_vpath(out_paths[i], path, name, cand[i])) {
            found[i] = 1;
            ++newly;
        }
    }
    std::free(cand);
    return newly;
}

// ------------------------------------------------------------ hashing ahead

namespace {

// The members' digests are taken side by side on the vector lanes once the
// archive is decoded: copies of the members wait in an arena, which is
// hashed whenever it would grow past kArenaBytes, and a member larger than
// that is hashed alone. The caller is told every member in archive order.
// The worker keeps the arena from one archive to the next.
std::vector<unsigned char> &kept_arena() {
    // One buffer for each thread, so workers need no lock. Only one PlainDigests may be at work on
    // a thread at a time, since all of them refer to this buffer.
    thread_local std::vector<unsigned char> a;
    return a;
}

// Collects member copies and hashes them in batches. names, offset and length run parallel, one
// entry for each waiting member. Offsets are stored rather than pointers because the arena may
// move when it grows.
struct PlainDigests {
    enum : size_t { kArenaBytes = 8u << 20 };
    Native7zMemberDigestFn fn = nullptr;
    void *user = nullptr;
    bool plain = true;
    std::vector<unsigned char> &arena = kept_arena();
    std::vector<std::string> names;
    std::vector<uint64_t> offset, length;

    // Clearing keeps the memory for the next archive. The swap gives it back when the vector has
    // grown beyond 8 MiB, so that one archive does not leave a large buffer with the worker.
    ~PlainDigests() {
        arena.clear();
        if (arena.capacity() > kArenaBytes) std::vector<unsigned char>().swap(arena);
    }

    // Hashes the waiting members and tells the caller; false when a digest
    // could not be made.
    bool flush() {
        // Each element holds 32 hex digits and the terminator. The elements lie side by side,
        // which lets the array be passed as rows of 33 characters.
        std::vector<std::array<char, 33>> hex;
        try {
            hex.resize(names.size());
        } catch (...) {
            return false;
        }
        if (!asset_md5_lanes_buffers(arena.data(), offset.data(), length.data(), names.size(),
                                     reinterpret_cast<char(*)[33]>(hex.data()))) {
            return false;
        }
        // The caller is told only after the whole batch has been hashed, so a failed batch reports
        // none of its members.
        for (size_t i = 0; i < names.size(); ++i) fn(names[i].c_str(), hex[i].data(), user);
        arena.clear();
        names.clear();
        offset.clear();
        length.clear();
        return true;
    }

    bool keep(const char *name, const uint8_t *bytes, size_t size) {
        // The waiting members go first, which keeps the reports in archive order. With 5 MiB
        // waiting, a member of 4 MiB would make 9, so the batch is hashed and the new member
        // starts the next one. A member of 10 MiB also empties the arena and is then hashed
        // directly, without a copy.
        if (arena.size() + size > kArenaBytes && !flush()) return false;
        if (size > kArenaBytes) {
            char got[33];
            if (!asset_memory_md5_hex(bytes, size, got)) return false;
            fn(name, got, user);
            return true;
        }
        // Running out of memory part way may leave the parallel lists uneven. The visitor then
        // clears plain, and the batch is never hashed.
        try {
            names.emplace_back(name);
            offset.push_back(arena.size());
            length.push_back(size);
            arena.insert(arena.end(), bytes, bytes + size);
        } catch (...) {
            return false;
        }
        return true;
    }
};

// Stopping with 1 leaves the visit's result at GK7Z_OK, so plain is what tells the caller that the
// archive was not covered.
int plain_digest_visitor(const char *name, const uint8_t *bytes, size_t size, void *user) {
    PlainDigests *p = static_cast<PlainDigests *>(user);
    int track = -1;
    // Members the searches treat apart are left to them, with the archive.
    if (!external_archive_entry_may_match_md5(name, nullptr) || numbered_cd_track_payload_number(name, &track) ||
        is_nested_disk_payload(name, bytes, size) || is_atari_disk_name(name)) {
        p->plain = false;
        return 1;
    }
    // A name no virtual path can hold is never cached by the searches either.
    char vpath[512];
    // "x" stands for the shortest possible archive path. With "x::" taking 3 of the 511
    // characters, names of up to 508 bytes go on; longer ones are left out, and the archive still
    // counts as plain.
    if (!format_vpath(vpath, "x", name, nullptr)) return 0;
    if (!p->keep(name, bytes, size)) {
        p->plain = false;
        return 1;
    }
    return 0;
}

}  // namespace

int native_7z_plain_member_digests(const char *path, Native7zMemberDigestFn fn, void *user) {
    // fn may already have been called for early batches when the result turns out to be 0, so the
    // caller must hold the digests back until 1 is returned. The last batch is hashed only after
    // the visit has gone through.
    if (!path || !fn) return 0;
    PlainDigests p;
    p.fn = fn;
    p.user = user;
    // The caller keeps no member of an archive that is not plain.
    return glimmerak_7z_visit_files_ex(path, plain_digest_visitor, &p, nullptr, 0) == GK7Z_OK && p.plain &&
                   p.flush()
               ? 1
               : 0;
}

int native_7z_members_cached(const char *path, const struct stat *st) {
    AssetScanCache *c = asset_scan_cache_active();
    char marker[512];
    // A null path gives -1 and fails the length test below, just like a marker that does not fit
    // its buffer.
    const int n = path ? std::snprintf(marker, sizeof marker, "%s%s", path, k_7z_complete) : -1;
    char got[33];
    return c && st && n > 0 && (size_t)n < sizeof marker && scache_lookup(c, marker, st, got) ? 1 : 0;
}

const char *native_7z_members_cached_marker(void) { return k_7z_complete; }

// Call this only when the digest of every member is in the cache: from then on the searches answer
// from the cached members alone and report anything else as absent. The caller's st should
// describe the file as it was when it was hashed, since the marker holds for that identity.
int native_7z_mark_members_cached(const char *path, const struct stat *st) {
    AssetScanCache *c = asset_scan_cache_active();
    char marker[512];
    const int n = path ? std::snprintf(marker, sizeof marker, "%s%s", path, k_7z_complete) : -1;
    return c && st && n > 0 && (size_t)n < sizeof marker && scache_put(c, marker, st, k_zero_md5) ? 1 : 0;
}
