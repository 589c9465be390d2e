/*
 * Finds the game's files on a raw CD image through its ISO 9660 directory, copies them out, and
 * cuts CD audio tracks from the same image. The probe comes first: it fills the index whose
 * entries the extract functions take and whose startup_complete flag the startup plan requires.
 * File data is read through the 2048 user bytes of each raw sector, while audio is copied as whole
 * raw sectors.
 */
#include "tk2/data/tk2_v1_fmtowns_disc.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

constexpr size_t kUser = 2048;
constexpr int kMaxDepth = 8;
constexpr uint32_t kMaxDirectorySectors = 8;
// Directories one walk enters: the disc has its root and a DATA folder or
// two. Each is entered once, however many records name it, so that folders
// naming each other cannot multiply the walk.
constexpr int kMaxDirectories = 32;
// AUTOEXEC.BAT is a few command lines; a larger one is not the disc's.
constexpr uint32_t kMaxBatchFile = 64 * 1024;

// The position in this table is the slot number, so the order has to match the TK2_FMTOWNS_ slot
// constants, and the first three names must line up with k_lower.
const char *const k_names[TK2_FMTOWNS_DISC_FILES] = {"CD.DAT",       "DUNGEON.DAT", "GRAPHICS.DAT",
                                                     "AUTOEXEC.BAT", "SWOOSH",      "TITLE",
                                                     "TWANIM.EXP",   "WENDM.EXP",   "END"};
// The data files are also known by their lower-case names.
const char *const k_lower[3] = {"cd.dat", "dungeon.dat", "graphics.dat"};

// The user bytes of a whole sector inside the image, or null.
const uint8_t *user_data(const uint8_t *image, size_t image_size, uint64_t sector) {
    const uint64_t end = (sector + 1) * TK2_FMTOWNS_RAW_SECTOR;
    if (!image || sector > UINT32_MAX || end > image_size) return nullptr;
    // Skips the 16 bytes of sync pattern and header that come before the user data in a raw
    // sector.
    return image + sector * TK2_FMTOWNS_RAW_SECTOR + 16;
}

void copy_identifier(char out[33], const uint8_t *field) {
    std::memcpy(out, field, 32);
    out[32] = '\0';
    // Identifiers are padded with spaces to 32 characters; only the trailing ones are removed.
    for (int i = 31; i >= 0 && out[i] == ' '; --i) out[i] = '\0';
}

int slot_of(const char *name) {
    for (int i = 0; i < TK2_FMTOWNS_DISC_FILES; ++i) {
        if (std::strcmp(name, k_names[i]) == 0) return i;
    }
    for (int i = 0; i < 3; ++i) {
        if (std::strcmp(name, k_lower[i]) == 0) return i;
    }
    return -1;
}

// Whether every sector of the file lies inside the image: its place and size
// come from the disc's directory and are checked before room is made for it.
bool file_inside(size_t image_size, const Tk2FmtownsDiscEntry *entry) {
    // Rounded up, so 2049 bytes take two sectors. The 64-bit sums keep a huge size or start from
    // wrapping round to a small number.
    const uint64_t sectors = ((uint64_t)entry->size + kUser - 1) / kUser;
    return (uint64_t)entry->first_sector + sectors <= image_size / TK2_FMTOWNS_RAW_SECTOR;
}

bool copy_file(const uint8_t *image, size_t image_size, const Tk2FmtownsDiscEntry *entry,
               uint8_t *out) {
    size_t done = 0;
    for (uint64_t sector = entry->first_sector; done < entry->size; ++sector) {
        const uint8_t *user = user_data(image, image_size, sector);
        if (!user) return false;
        // The last sector usually holds only part of its 2048 bytes for the file.
        const size_t n = entry->size - done < kUser ? entry->size - done : kUser;
        std::memcpy(out + done, user, n);
        done += n;
    }
    return true;
}

}  // namespace

namespace {

struct DirectoryWalk {
    uint32_t entered[kMaxDirectories];
    int count;
};

// Returns -1 only when the directory's first sector or the arguments are unusable. A directory
// already entered, or one too many, gives 0 and is skipped.
int scan_directory(const uint8_t *image, size_t image_size, uint32_t first_sector, uint32_t size,
                   Tk2FmtownsDiscIndex *index, int depth, DirectoryWalk *walk) {
    if (!image || !index || depth < 0 || depth > kMaxDepth ||
        !user_data(image, image_size, first_sector))
        return -1;
    for (int i = 0; i < walk->count; ++i) {
        if (walk->entered[i] == first_sector) return 0;
    }
    if (walk->count == kMaxDirectories) return 0;
    walk->entered[walk->count++] = first_sector;
    for (uint32_t s = 0; s < kMaxDirectorySectors && (uint64_t)s * kUser < size; ++s) {
        const uint8_t *user = user_data(image, image_size, (uint64_t)first_sector + s);
        if (!user) break;
        for (size_t at = 0; at < kUser;) {
            const uint8_t length = user[at];
            // Directory records do not cross sectors, so a length of 0 marks the rest of the
            // sector as unused. The shortest record has 33 fixed bytes and one byte of name.
            if (length < 34 || at + length > kUser) break;
            const uint8_t *rec = user + at;
            // Advanced before the tests below, so that each continue goes on with the next record.
            at += length;
            const uint8_t name_length = rec[32];
            // Names of up to 63 bytes fit the buffer with their terminator, and the name must also
            // lie inside its record.
            if (name_length == 0 || name_length >= 64 || length < name_length + 33) continue;
            char name[64];
            std::memcpy(name, rec + 33, name_length);
            name[name_length] = '\0';
            // Cuts a one-digit version: CD.DAT;1 becomes CD.DAT.
            if (name_length > 2 && name[name_length - 2] == ';') name[name_length - 2] = '\0';
            const uint32_t extent = gk_le32(rec + 2), data_length = gk_le32(rec + 10);
            if (rec[25] & 2) {
                if ((std::strcmp(name, "DATA") == 0 || std::strcmp(name, "data") == 0) &&
                    extent != first_sector) {
                    // The result is ignored on purpose of the flow: an unreadable DATA folder does
                    // not spoil what the other records give.
                    scan_directory(image, image_size, extent, data_length, index, depth + 1, walk);
                }
                continue;
            }
            const int slot = slot_of(name);
            if (slot < 0) continue;
            // A name met again overwrites the earlier entry, so the last one in walk order counts.
            Tk2FmtownsDiscEntry &e = index->entries[slot];
            std::memset(&e, 0, sizeof e);
            std::memcpy(e.name, name, std::strlen(name) + 1);
            e.first_sector = extent;
            e.size = data_length;
            index->found[slot] = 1;
        }
    }
    return 0;
}

}  // namespace

int scan_directory_depth(const uint8_t *image, size_t image_size, uint32_t first_sector,
                         uint32_t size, Tk2FmtownsDiscIndex *index, int depth) {
    DirectoryWalk walk{};
    return scan_directory(image, image_size, first_sector, size, index, depth, &walk);
}

int tk2_v1_fmtowns_disc_probe(const uint8_t *image, size_t image_size, Tk2FmtownsDiscIndex *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    // Seventeen raw sectors (39,984 bytes) hold the primary volume descriptor.
    if (!image || image_size <= 39983) return -1;
    const uint8_t *pvd = user_data(image, image_size, 16);
    if (!pvd || pvd[0] != 1 || std::memcmp(pvd + 1, "CD001", 5) != 0) return -1;
    copy_identifier(out->system_id, pvd + 8);
    copy_identifier(out->volume_id, pvd + 40);
    out->sector_count = (uint32_t)(image_size / TK2_FMTOWNS_RAW_SECTOR);
    // The root directory's record is at byte 156 of the descriptor, with its first sector at +2
    // and its size at +10.
    if (scan_directory_depth(image, image_size, gk_le32(pvd + 156 + 2), gk_le32(pvd + 156 + 10),
                             out, 0) != 0) {
        std::memset(out, 0, sizeof *out);
        return -1;
    }
    // The dungeon and graphics files alone decide whether the probe succeeds. Missing startup
    // files only leave startup_complete at 0.
    out->ready =
        out->found[TK2_FMTOWNS_DUNGEON_DAT] && out->found[TK2_FMTOWNS_GRAPHICS_DAT] ? 1 : 0;
    out->startup_complete = 1;
    for (int slot = TK2_FMTOWNS_AUTOEXEC_BAT; slot <= TK2_FMTOWNS_END; ++slot) {
        if (!out->found[slot]) out->startup_complete = 0;
    }
    if (out->ready) return 0;
    std::memset(out, 0, sizeof *out);
    return -1;
}

// On success the caller owns the buffer and releases it with free. An empty file is refused here,
// while the variant with a caller's buffer accepts it and writes nothing.
int tk2_v1_fmtowns_disc_extract_alloc(const uint8_t *image, size_t image_size,
                                      const Tk2FmtownsDiscEntry *entry, uint8_t **out,
                                      size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (!image || !entry || !out || !out_size || entry->size == 0 ||
        !file_inside(image_size, entry))
        return -1;
    uint8_t *bytes = static_cast<uint8_t *>(std::malloc(entry->size));
    if (!bytes) return -1;
    if (!copy_file(image, image_size, entry, bytes)) {
        std::free(bytes);
        return -1;
    }
    *out = bytes;
    *out_size = entry->size;
    return 0;
}

int tk2_v1_fmtowns_disc_extract(const uint8_t *image, size_t image_size,
                                const Tk2FmtownsDiscEntry *entry, uint8_t *destination,
                                size_t destination_size) {
    if (!image || !entry || !destination) return -1;
    if (entry->size == 0) return 0;
    if (destination_size < entry->size || !file_inside(image_size, entry)) return -1;
    return copy_file(image, image_size, entry, destination) ? 0 : -1;
}

int tk2_v1_fmtowns_disc_startup_plan(const uint8_t *image, size_t image_size,
                                     const Tk2FmtownsDiscIndex *index, Tk2FmtownsStartupPlan *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!image || !index || !index->startup_complete) return -1;
    const Tk2FmtownsDiscEntry &bat = index->entries[TK2_FMTOWNS_AUTOEXEC_BAT];
    if (bat.size == 0 || bat.size > kMaxBatchFile || !file_inside(image_size, &bat)) return -1;
    // The extra byte holds the terminator that strstr needs to stop.
    char *text = static_cast<char *>(std::malloc((size_t)bat.size + 1));
    if (!text) return -1;
    if (!copy_file(image, image_size, &bat, reinterpret_cast<uint8_t *>(text))) {
        std::free(text);
        return -1;
    }
    text[bat.size] = '\0';
    static const char *const k_lines[4] = {"\\RUN386 TWANIM SWOOSH +AF +AH +AR",
                                           "\\RUN386 TWANIM TITLE +AB +AE +AR", "\\RUN386 WENDM",
                                           "\\RUN386 TWANIM END +AC7 +AR"};
    const char *from = text;
    bool ok = true;
    // Each search starts behind the previous hit, so the four commands must appear in this order;
    // other text may stand between them.
    for (const char *line : k_lines) {
        const char *hit = std::strstr(from, line);
        if (!hit) {
            ok = false;
            break;
        }
        from = hit + std::strlen(line);
    }
    std::free(text);
    // The plan itself is fixed; the batch file only decides whether it is handed out.
    if (!ok) return -1;
    *out = Tk2FmtownsStartupPlan{1, 4, {1, 2, 3, 4}};
    return 0;
}

int tk2_v1_fmtowns_cdda_track_info(int track, const uint32_t *first_sectors, int track_count,
                                   uint32_t end_sector, Tk2FmtownsCddaTrack *out) {
    if (!out) return -1;
    *out = Tk2FmtownsCddaTrack{};
    if (!first_sectors || track < 2 || track > 8 || track > track_count) return -1;
    // The array starts with track 1. A track ends where the next begins, and the last one at
    // end_sector: with starts 0, 1000 and 1750, track 2 has 750 sectors.
    const uint32_t first = first_sectors[track - 1];
    const uint32_t end = track < track_count ? first_sectors[track] : end_sector;
    if (end < first) return -1;
    out->track = (uint32_t)track;
    out->first_sector = first;
    out->sector_count = end - first;
    out->size = out->sector_count * (uint32_t)TK2_FMTOWNS_RAW_SECTOR;
    // CD audio runs at 176400 bytes a second, so 750 sectors of 2352 bytes last 10 seconds.
    out->seconds = (float)out->size / 176400.0f;
    return 0;
}

int tk2_v1_fmtowns_cdda_extract(const uint8_t *image, size_t image_size, uint32_t first_sector,
                                uint32_t sector_count, uint8_t **out, size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (!image || !out || !out_size || sector_count == 0) return -1;
    const uint64_t from = (uint64_t)first_sector * TK2_FMTOWNS_RAW_SECTOR;
    const uint64_t bytes = (uint64_t)sector_count * TK2_FMTOWNS_RAW_SECTOR;
    // The start is tested first, so the subtraction cannot go below zero. The SIZE_MAX test
    // matters where size_t has 32 bits.
    if (from >= image_size || bytes > image_size - from || bytes > SIZE_MAX) return -1;
    uint8_t *copy = static_cast<uint8_t *>(std::malloc((size_t)bytes));
    if (!copy) return -1;
    // Copies the sectors whole, with no header skipped, since audio fills all of a raw sector. The
    // caller frees the copy.
    std::memcpy(copy, image + from, (size_t)bytes);
    *out = copy;
    *out_size = (size_t)bytes;
    return 0;
}
