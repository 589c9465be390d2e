/*
 * Reads an ISO 9660 disc image held in memory, and the CUE sheet that describes its tracks. Sector
 * numbers become byte offsets through one bounds check that knows both raw sectors and plain
 * 2,048-byte ones. A directory tree can be walked in full into a table, or followed name by name
 * along a single path; either way the result is an entry with an extent and a size, which
 * extraction turns into a malloc'd copy. Sheet parsing stands apart: one line walker feeds
 * callbacks that fill a table by track number or in sheet order. No state is kept between calls.
 */
#include "shared/media/containers/fmtowns_disc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_iso.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"

namespace {

// Byte offset of a sector's user data, and whether the whole 2,048 bytes
// lie inside the image.
bool sector_span(size_t image_size, int sector_mode, uint64_t sector, uint64_t *offset) {
    // In mode 1 the user data starts 16 bytes into each raw sector; every other mode value is read
    // as plain sectors.
    uint64_t off = sector_mode == 1 ? sector * FMTOWNS_RAW_SECTOR_BYTES + 16 : sector * FMTOWNS_SECTOR_BYTES;
    // Testing off first keeps the subtraction from wrapping. Plain sector 16 starts at byte
    // 32,768, so the image must hold at least 34,816 bytes for it to pass.
    if (off > image_size || image_size - off < FMTOWNS_SECTOR_BYTES) return false;
    *offset = off;
    return true;
}

// dst needs room for n + 1 bytes. Spaces inside the text stay, and a field made up of spaces alone
// becomes an empty string.
void copy_trimmed(char *dst, const uint8_t *src, size_t n) {
    std::memcpy(dst, src, n);
    dst[n] = '\0';
    while (n > 0 && dst[n - 1] == ' ') dst[--n] = '\0';
}

// State shared by every level of one directory walk, so the visited set, the sector budget and the
// entry count hold for the whole tree and not per folder. Whoever sets it up frees the visited set
// afterwards.
struct Lister {
    const uint8_t *image;
    size_t size;
    int mode;
    FmtownsDiscEntry *entries;
    int32_t capacity;
    // Must point at zero before the walk starts, since it is also the index of the next row to
    // fill.
    int32_t *count;
    IsoExtentSet visited;
    // Bounds the total work when damaged records claim huge directory lengths.
    uint32_t sectors_left;
    bool outside;  // a directory sector lay outside the image
};

// Lists depth first: a folder's own row comes before the rows of its contents, and those before
// its next sibling. Stopping early ends this folder alone; rows already written stay, and the
// caller goes on with its next record.
void list_dir(Lister *l, uint32_t extent, uint32_t length, const char *parent, int depth) {
    if (length == 0 || depth > (int)FMTOWNS_MAX_DIR_DEPTH) return;
    // A directory whose extent was seen before is not entered again, so a folder that points back
    // to one of its ancestors cannot make the walk loop.
    if (iso_extent_set_insert(&l->visited, extent) != 1) return;
    uint64_t remaining = length;
    // The fixed part of a record takes 33 bytes and the identifier follows, so a rest of 33 bytes
    // or fewer holds no named record.
    for (uint64_t s = extent; remaining > 33; ++s) {
        uint64_t off = 0;
        if (l->sectors_left == 0) return;
        if (!sector_span(l->size, l->mode, s, &off)) {
            l->outside = true;
            return;
        }
        --l->sectors_left;
        const uint8_t *d = l->image + off;
        // The last sector may be used in part: a length of 3,000 gives 2,048 bytes, then 952.
        size_t used = remaining < FMTOWNS_SECTOR_BYTES ? (size_t)remaining : (size_t)FMTOWNS_SECTOR_BYTES;
        size_t pos = 0;
        while (pos + 33 < used) {
            size_t reclen = d[pos];
            // Records do not cross sector borders. A zero length marks the padding after the last
            // record, so reading resumes at the next sector.
            if (reclen == 0 || pos + reclen > used) break;
            const uint8_t *r = d + pos;
            size_t idlen = r[32];
            // An identifier running past its record ends the sector, as the
            // file-based reader does.
            if (idlen > reclen - 33) break;
            pos += reclen;
            // The entries for the folder itself and its parent have one-byte identifiers, and are
            // skipped here.
            if (idlen <= 1) continue;
            size_t n = 0;
            while (n < idlen && n < 63 && r[33 + n] != ';') ++n;
            char name[64];
            copy_trimmed(name, r + 33, n);
            int is_dir = (r[25] & 0x02) != 0;
            char path[200];
            if (parent[0]) {
                std::snprintf(path, sizeof path, "%s/%s", parent, name);
            } else {
                std::snprintf(path, sizeof path, "%s", name);
            }
            // With the table full the walk still goes on, but adds no rows; the count never passes
            // the capacity.
            if (*l->count < l->capacity) {
                FmtownsDiscEntry *e = &l->entries[(*l->count)++];
                size_t pn = std::strlen(path);
                if (pn > sizeof e->path - 1) pn = sizeof e->path - 1;  // cut to 63 characters
                std::memcpy(e->path, path, pn);
                e->path[pn] = '\0';
                e->extent = gk_le32(r + 2);
                e->size = gk_le32(r + 10);
                e->is_directory = (uint32_t)is_dir;
            }
            if (is_dir) {
                // Caps the parent at 127 characters, so that parent, slash and a name of 63 come
                // to at most 191 and always fit the 200-byte buffer one level down. The stored row
                // was cut shorter already; the descent keeps the longer form.
                path[127] = '\0';
                list_dir(l, gk_le32(r + 2), gk_le32(r + 10), path, depth + 1);
            }
        }
        remaining -= used;
    }
}

}  // namespace

// Clears the index before checking the image, so a failed probe leaves valid at 0 and no rows from
// an earlier disc. Once the volume descriptor is recognised the probe succeeds, even if the
// listing was cut short by a bad sector, the budget or a full table.
int fmtowns_disc_probe(const uint8_t *image, size_t image_size, int sector_mode, FmtownsDiscIndex *disc) {
    if (!disc) return -1;
    std::memset(disc, 0, sizeof *disc);
    disc->sector_mode = sector_mode;
    if (!image) return -1;
    // The descriptor in sector 16 must be present in full. In raw mode, whatever follows the user
    // data of that sector may be missing.
    size_t need = sector_mode == 1 ? 16u * FMTOWNS_RAW_SECTOR_BYTES + 16 + FMTOWNS_SECTOR_BYTES
                                   : 17u * FMTOWNS_SECTOR_BYTES;
    if (image_size < need) return -1;
    uint64_t off = 0;
    if (!sector_span(image_size, sector_mode, 16, &off)) return -1;
    const uint8_t *pvd = image + off;
    // Type 1 with the "CD001" mark is the primary volume descriptor; other descriptor types are
    // refused.
    if (pvd[0] != 1 || std::memcmp(pvd + 1, "CD001", 5) != 0) return -1;
    copy_trimmed(disc->volume_id, pvd + 40, 32);
    copy_trimmed(disc->system_id, pvd + 8, 32);
    disc->volume_space_size = gk_le32(pvd + 80);
    Lister l{image,   image_size, sector_mode, disc->entries, (int32_t)FMTOWNS_DISC_MAX_ENTRIES, &disc->entry_count,
             {nullptr, 0, 0}, FMTOWNS_LIST_SECTOR_BUDGET, false};
    // The root directory record sits at byte 156 of the descriptor, so its extent is at 156 + 2
    // and its length at 156 + 10. These are the little-endian halves of fields stored in both byte
    // orders.
    list_dir(&l, gk_le32(pvd + 158), gk_le32(pvd + 166), "", 0);
    iso_extent_set_free(&l.visited);
    disc->valid = 1;
    return 0;
}

// Same walk as the probe, but into the caller's table and stricter: a directory sector outside the
// image gives -1. Rows found up to then and their count are still filled in. Reaching the
// capacity, depth limit or sector budget is not reported.
int fmtowns_disc_list(const uint8_t *image, size_t image_size, int sector_mode, FmtownsDiscEntry *entries,
                      int32_t capacity, int32_t *count) {
    if (count) *count = 0;
    if (!image || !entries || capacity < 0 || !count) return -1;
    uint64_t off = 0;
    const size_t need = sector_mode == 1 ? 16u * FMTOWNS_RAW_SECTOR_BYTES + 16 + FMTOWNS_SECTOR_BYTES
                                         : 17u * FMTOWNS_SECTOR_BYTES;
    if (image_size < need || !sector_span(image_size, sector_mode, 16, &off)) return -1;
    const uint8_t *pvd = image + off;
    if (pvd[0] != 1 || std::memcmp(pvd + 1, "CD001", 5) != 0) return -1;
    Lister l{image, image_size, sector_mode, entries, capacity, count, {nullptr, 0, 0}, FMTOWNS_LIST_SECTOR_BUDGET, false};
    list_dir(&l, gk_le32(pvd + 158), gk_le32(pvd + 166), "", 0);
    iso_extent_set_free(&l.visited);
    return l.outside ? -1 : 0;
}

// Follows path one component at a time and reads the directories directly, so it can find files
// that did not fit in a listing table. Names compare without regard to case, version suffix or
// trailing spaces, and the first match in a folder wins.
int fmtowns_disc_locate(const uint8_t *image, size_t image_size, int sector_mode, const char *path,
                        FmtownsDiscEntry *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!image || !path || !path[0]) return -1;
    uint64_t off = 0;
    const size_t need = sector_mode == 1 ? 16u * FMTOWNS_RAW_SECTOR_BYTES + 16 + FMTOWNS_SECTOR_BYTES
                                         : 17u * FMTOWNS_SECTOR_BYTES;
    if (image_size < need || !sector_span(image_size, sector_mode, 16, &off)) return -1;
    const uint8_t *pvd = image + off;
    if (pvd[0] != 1 || std::memcmp(pvd + 1, "CD001", 5) != 0) return -1;
    // Starts at the root directory. The budget covers all components together, not each folder.
    uint32_t extent = gk_le32(pvd + 158), length = gk_le32(pvd + 166), budget = FMTOWNS_LIST_SECTOR_BUDGET;
    bool is_dir = true;
    const char *part = path;
    for (int depth = 0; part[0]; ++depth) {
        const char *slash = std::strchr(part, '/');
        // An empty component fails, so "/A" and "A//B" are refused, while a single slash at the
        // end, as in "A/", is accepted.
        const size_t want = slash ? (size_t)(slash - part) : std::strlen(part);
        // Only a folder is entered, never deeper than the listing goes.
        if (!is_dir || want == 0 || depth > (int)FMTOWNS_MAX_DIR_DEPTH) return -1;
        bool found = false;
        // Taken as a copy because a match overwrites extent and length with those of the entry
        // found, which the next component then searches.
        uint64_t remaining = length;
        for (uint64_t s = extent; remaining > 33 && !found; ++s) {
            if (budget == 0 || !sector_span(image_size, sector_mode, s, &off)) return -1;
            --budget;
            const uint8_t *d = image + off;
            const size_t used = remaining < FMTOWNS_SECTOR_BYTES ? (size_t)remaining : (size_t)FMTOWNS_SECTOR_BYTES;
            for (size_t pos = 0; pos + 33 < used;) {
                const size_t reclen = d[pos];
                if (reclen == 0 || pos + reclen > used) break;
                const uint8_t *r = d + pos;
                const size_t idlen = r[32];
                if (idlen > reclen - 33) break;
                pos += reclen;
                size_t n = 0;
                while (n < idlen && r[33 + n] != ';') ++n;
                while (n > 0 && r[33 + n - 1] == ' ') --n;
                // Comparing lengths first keeps "DATA" from matching "DATA2", and keeps the loop
                // below inside the current component.
                if (idlen <= 1 || n != want) continue;
                size_t i = 0;
                while (i < n && gk_ascii_lower(r[33 + i]) == gk_ascii_lower((unsigned char)part[i]))
                    ++i;
                if (i != n) continue;
                extent = gk_le32(r + 2);
                length = gk_le32(r + 10);
                is_dir = (r[25] & 0x02) != 0;
                found = true;
                break;
            }
            remaining -= used;
        }
        if (!found) return -1;
        part += want;
        if (*part == '/') ++part;
    }
    // Stores the caller's spelling, not the disc's, cut to fit; the memset at the top supplies the
    // terminator.
    const size_t pn = std::strlen(path) < sizeof out->path - 1 ? std::strlen(path) : sizeof out->path - 1;
    std::memcpy(out->path, path, pn);
    out->extent = extent;
    out->size = length;
    out->is_directory = is_dir ? 1u : 0u;
    return 0;
}

// Searches only the table filled by the probe, so a path longer than a row can hold finds nothing.
// The result points into disc and lasts no longer than it does.
const FmtownsDiscEntry *fmtowns_disc_find(const FmtownsDiscIndex *disc, const char *path) {
    if (!disc || !path) return nullptr;
    // The count is clamped to the table, so a damaged index cannot lead the loop outside it.
    int n = disc->entry_count;
    if (n < 0) n = 0;
    if (n > (int)FMTOWNS_DISC_MAX_ENTRIES) n = FMTOWNS_DISC_MAX_ENTRIES;
    for (int i = 0; i < n; ++i) {
        if (gk_ascii_equal_nocase(disc->entries[i].path, path)) return &disc->entries[i];
    }
    return nullptr;
}

// Copies consecutive sectors from the entry's extent into a buffer the caller releases with free.
// It does not look at is_directory, so callers that want files alone must test it first.
int fmtowns_disc_extract_alloc(const uint8_t *image, size_t image_size, int sector_mode,
                               const FmtownsDiscEntry *entry, uint8_t **out_data, size_t *out_size) {
    if (out_data) *out_data = nullptr;
    if (out_size) *out_size = 0;
    if (!image || !entry || !out_data || !out_size) return -1;
    uint32_t size = entry->size;
    // The last sector is checked before anything is allocated: a damaged
    // record may claim up to 4 GiB of a disc a few sectors long.
    uint64_t last = 0;
    // Subtracting 1 keeps exact multiples in their own sector: 2,048 bytes end in the first
    // sector, 2,049 in the second. The size test keeps 0 - 1 from wrapping.
    if (size > 0 && !sector_span(image_size, sector_mode, (uint64_t)entry->extent + (size - 1) / FMTOWNS_SECTOR_BYTES,
                                 &last)) {
        return -1;
    }
    // An empty file still gets a one-byte buffer, so success always returns a non-null pointer,
    // with a size of 0.
    uint8_t *buf = static_cast<uint8_t *>(std::malloc(size ? size : 1));
    if (!buf) return -1;
    uint32_t done = 0;
    for (uint64_t s = entry->extent; done < size; ++s) {
        uint64_t off = 0;
        if (!sector_span(image_size, sector_mode, s, &off)) {
            std::free(buf);
            return -1;
        }
        uint32_t n = size - done < FMTOWNS_SECTOR_BYTES ? size - done : FMTOWNS_SECTOR_BYTES;
        std::memcpy(buf + done, image + off, n);
        done += n;
    }
    *out_data = buf;
    *out_size = size;
    return 0;
}

// Copies whole raw sectors with nothing skipped, unlike file extraction, so the image must be in
// raw form. The caller frees the buffer.
int fmtowns_cdda_extract(const uint8_t *image, size_t image_size, uint32_t first_sector, uint32_t sector_count,
                         uint8_t **out_data, size_t *out_size) {
    if (out_data) *out_data = nullptr;
    if (out_size) *out_size = 0;
    if (!image || !out_data || !out_size || sector_count == 0) return -1;
    // Both products are made in 64 bits, and the range test subtracts rather than adds, so large
    // sector numbers cannot wrap past it.
    uint64_t off = (uint64_t)first_sector * FMTOWNS_RAW_SECTOR_BYTES;
    uint64_t len = (uint64_t)sector_count * FMTOWNS_RAW_SECTOR_BYTES;
    if (off > image_size || image_size - off < len) return -1;
    uint8_t *buf = static_cast<uint8_t *>(std::malloc((size_t)len));
    if (!buf) return -1;
    std::memcpy(buf, image + off, (size_t)len);
    *out_data = buf;
    *out_size = (size_t)len;
    return 0;
}

namespace {

// The one walk over a sheet's TRACK and INDEX lines that every reader of
// track starts shares: `track` gets each TRACK line's number (-1 when it
// has none) and type, `start` each INDEX 01 position in sectors.
struct CueVisitor {
    void (*track)(void *user, int number, const char *type);
    void (*start)(void *user, uint32_t sector);
    void *user;
};

// Calls the visitor in sheet order, so a start belongs to the latest track reported before it.
// Keywords are matched in upper case, and lines that do not parse are skipped. The text needs no
// terminator.
void walk_cue(const char *text, size_t length, const CueVisitor &v) {
    size_t i = 0;
    while (i < length) {
        while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
        size_t start = i;
        while (i < length && text[i] != '\r' && text[i] != '\n' && text[i] != '\0') ++i;
        size_t n = i - start;
        if (i < length && text[i] == '\0') ++i;  // a stray zero byte ends the line, not the text
        // Lines over 255 bytes are dropped whole, not cut, so half a line is never parsed.
        if (n == 0 || n > 255) continue;
        char line[256];
        std::memcpy(line, text + start, n);
        line[n] = '\0';
        if (std::strncmp(line, "TRACK", 5) == 0) {
            int t = 0, used = 0;
            // %n gives the characters read so far and is not counted in the result. For "TRACK 01
            // AUDIO" it yields 3, which leaves " AUDIO" as the type.
            const bool numbered = std::sscanf(line + 5, "%d%n", &t, &used) == 1;
            const char *type = numbered ? line + 5 + used : "";
            while (*type == ' ' || *type == '\t') ++type;
            v.track(v.user, numbered ? t : -1, type);
            continue;
        }
        const char *idx = std::strstr(line, "INDEX");
        if (!idx) continue;
        int number = 0;
        int mm = 0;
        int ss = 0;
        int ff = 0;
        // Other index numbers, such as the pregap at INDEX 00, are not reported as starts.
        if (std::sscanf(idx, "INDEX %d %d:%d:%d", &number, &mm, &ss, &ff) != 4 || number != 1) continue;
        if (mm < 0 || ss < 0 || ff < 0) continue;
        // There are 75 sectors to a second and 4,500 to a minute: 02:10:05 gives 9,000 + 750 + 5 =
        // 9,755.
        uint64_t sector = (uint64_t)mm * 4500 + (uint64_t)ss * 75 + (uint64_t)ff;
        if (sector > 0xFFFFFFFFull) continue;
        v.start(v.user, (uint32_t)sector);
    }
}

// track is the number on the latest TRACK line, or -1 for none; highest is the largest number
// given a start so far.
struct StartsByNumber {
    uint32_t *starts;
    int capacity;
    int track;
    int highest;
};

struct SheetTracks {
    FmtownsCueTrack *tracks;
    int capacity;
    int count;
    bool current;  // the last TRACK line was kept in the table
};

}  // namespace

// Returns the highest track number with a start, plus one, or 0 if there is none. Tracks 1 and 3
// alone give 4, and starts[2] stays 0, so a zero may mean either a gap or a start at sector 0.
int fmtowns_cue_parse_track_starts(const char *text, size_t length, uint32_t *starts, int capacity) {
    if (!text || !starts || capacity <= 0) return -1;
    std::memset(starts, 0, (size_t)capacity * sizeof *starts);
    StartsByNumber s{starts, capacity, -1, -1};
    walk_cue(text, length,
             CueVisitor{[](void *u, int number, const char *) { static_cast<StartsByNumber *>(u)->track = number; },
                        [](void *u, uint32_t sector) {
                            StartsByNumber *s = static_cast<StartsByNumber *>(u);
                            // Starts before the first TRACK line, or for numbers beyond the table,
                            // are ignored.
                            if (s->track < 0 || s->track >= s->capacity) return;
                            s->starts[s->track] = sector;
                            if (s->track > s->highest) s->highest = s->track;
                        },
                        &s});
    return s.highest + 1;
}

// Keeps one row per TRACK line in sheet order, including those with no number, and returns the row
// count. has_start tells a start at sector 0 from a missing one.
int fmtowns_cue_parse_tracks(const char *text, size_t length, FmtownsCueTrack *tracks, int capacity) {
    if (!text || !tracks || capacity <= 0) return -1;
    std::memset(tracks, 0, (size_t)capacity * sizeof *tracks);
    SheetTracks t{tracks, capacity, 0, false};
    walk_cue(text, length,
             CueVisitor{[](void *u, int number, const char *type) {
                            SheetTracks *t = static_cast<SheetTracks *>(u);
                            // Once the table is full this turns false, so that the starts of
                            // dropped tracks do not overwrite the last kept row.
                            t->current = t->count < t->capacity;
                            if (!t->current) return;
                            FmtownsCueTrack &row = t->tracks[t->count++];
                            row.number = number;
                            row.audio = std::strncmp(type, "AUDIO", 5) == 0 ? 1u : 0u;
                        },
                        [](void *u, uint32_t sector) {
                            SheetTracks *t = static_cast<SheetTracks *>(u);
                            if (!t->current) return;
                            t->tracks[t->count - 1].has_start = 1;
                            t->tracks[t->count - 1].start = sector;
                        },
                        &t});
    return t.count;
}

// Returns 1 with the name from the first usable line of the form FILE "name" BINARY, in any case.
// A line that fails a test is passed over and the search goes on; with no match the result is 0
// and an empty name.
int fmtowns_cue_parse_image_member(const char *text, size_t length, char *out_name, size_t capacity) {
    if (out_name && capacity) out_name[0] = '\0';
    if (!text || !out_name || capacity == 0) return 0;
    size_t i = 0;
    while (i < length) {
        size_t start = i;
        while (i < length && text[i] != '\r' && text[i] != '\n') ++i;
        size_t end = i;
        if (i < length) ++i;
        size_t p = start;
        while (p < end && (text[p] == ' ' || text[p] == '\t')) ++p;
        if (end - p < 5) continue;
        const char *kw = "FILE";
        size_t k = 0;
        while (k < 4 &&
               gk_ascii_lower((unsigned char)text[p + k]) == gk_ascii_lower((unsigned char)kw[k]))
            ++k;
        if (k < 4 || (text[p + 4] != ' ' && text[p + 4] != '\t')) continue;
        p += 4;
        while (p < end && (text[p] == ' ' || text[p] == '\t')) ++p;
        if (p >= end || text[p] != '"') continue;
        size_t name_start = ++p;
        while (p < end && text[p] != '"') ++p;
        if (p >= end) continue;
        size_t name_len = p - name_start;
        // A name that does not fit is skipped rather than cut, since a shortened name would point
        // to another file.
        if (name_len == 0 || name_len >= capacity) continue;
        // A zero byte inside the quotes would end the C string early and change the name.
        if (std::memchr(text + name_start, '\0', name_len)) continue;
        ++p;
        while (p < end && (text[p] == ' ' || text[p] == '\t')) ++p;
        const char *bin = "binary";
        if (end - p < 6) continue;
        k = 0;
        while (k < 6 && gk_ascii_lower((unsigned char)text[p + k]) == bin[k]) ++k;
        if (k < 6) continue;
        // The type must be a whole word, so "BINARYX" does not count.
        if (p + 6 < end && text[p + 6] != ' ' && text[p + 6] != '\t') continue;
        std::memcpy(out_name, text + name_start, name_len);
        out_name[name_len] = '\0';
        return 1;
    }
    return 0;
}
