/*
 * Finds and reads files and audio tracks on an FM Towns CD image, with either raw 2352-byte
 * sectors or cooked 2048-byte ones. Parsing recognises the layout from the volume descriptor and
 * fills a table of entries, which the lookup searches and the extractor takes as its guide to the
 * image. Audio goes another way: a CUE sheet gives the track table, and the tracks are cut from
 * raw images only. The tables hold copies, so the image is needed again only to extract.
 */
#include "rqz/media/rqz_v1_fmtowns_cd.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/containers/fmtowns_disc.h"
#include "shared/core/gk_ascii.h"

namespace {

// The descriptor lies in sector 16; a raw sector has 16 bytes of sync and header before its data.
constexpr size_t k_raw_descriptor = 16u * FMTOWNS_RAW_SECTOR_BYTES + 16;  // 37,648
constexpr size_t k_cooked_descriptor = 16u * FMTOWNS_SECTOR_BYTES;        // 32,768
// Equal to 17 raw sectors of 2352 bytes, so sector 16 is complete in either layout.
constexpr size_t k_smallest_image = 39984;

// Type 1 followed by "CD001" identifies an ISO 9660 primary volume descriptor.
bool descriptor_at(const uint8_t *image, size_t image_size, size_t at) {
    return image_size >= at + 6 && image[at] == 1 && std::memcmp(image + at + 1, "CD001", 5) == 0;
}

// 1 raw, 0 cooked, -1 no disc.
int layout_of(const uint8_t *image, size_t image_size) {
    if (!image || image_size < k_smallest_image) return -1;
    if (descriptor_at(image, image_size, k_raw_descriptor)) return 1;
    if (descriptor_at(image, image_size, k_cooked_descriptor)) return 0;
    return -1;
}

// The text from `from` up to the next "/" or the end, cut to 31 characters.
void copy_component(char *dst, const char *from, const char *end) {
    size_t n = (size_t)(end - from);
    if (n > RQZ_V1_FMTOWNS_CD_NAME_BYTES - 1) n = RQZ_V1_FMTOWNS_CD_NAME_BYTES - 1;
    std::memcpy(dst, from, n);
    dst[n] = '\0';
}

}  // namespace

int rqz_v1_fmtowns_cd_parse(const uint8_t *image, size_t image_size, RqzV1FmtownsCd *cd) {
    if (!cd) return -1;
    std::memset(cd, 0, sizeof *cd);
    const int layout = layout_of(image, image_size);
    if (layout < 0) return -1;
    const uint8_t *pvd = image + (layout == 1 ? k_raw_descriptor : k_cooked_descriptor);
    std::memcpy(cd->volume_id, pvd + 40, 32);
    // The identifier is padded with spaces; trimming them from the end keeps any inside the name.
    for (int n = 31; n >= 0 && cd->volume_id[n] == ' '; --n) cd->volume_id[n] = '\0';
    // The shared walker keeps joined paths; the name and its folder are the
    // path's last two components.
    std::unique_ptr<FmtownsDiscEntry[]> walked(new (std::nothrow) FmtownsDiscEntry[RQZ_V1_FMTOWNS_CD_MAX_ENTRIES]);
    int32_t count = 0;
    // The volume name is already written at this point, so a failed walk clears the whole table
    // again rather than leave it half filled.
    if (!walked || fmtowns_disc_list(image, image_size, layout, walked.get(), RQZ_V1_FMTOWNS_CD_MAX_ENTRIES, &count) != 0) {
        std::memset(cd, 0, sizeof *cd);
        return -1;
    }
    for (int32_t i = 0; i < count; ++i) {
        const FmtownsDiscEntry &w = walked[i];
        RqzV1FmtownsCdEntry &e = cd->entries[i];
        const char *end = w.path + std::strlen(w.path);
        const char *slash = std::strrchr(w.path, '/');
        copy_component(e.name, slash ? slash + 1 : w.path, end);
        if (slash) {
            // Steps back to just after the previous slash: "DISC/CDATA/A.DAT" gives the name
            // "A.DAT" and the parent "CDATA". An entry without a slash keeps an empty parent.
            const char *folder = slash;
            while (folder > w.path && folder[-1] != '/') --folder;
            copy_component(e.parent, folder, slash);
        }
        e.first_sector = w.extent;
        e.size = w.size;
        e.is_directory = w.is_directory;
    }
    cd->entry_count = (uint32_t)count;
    cd->raw = layout == 1 ? 1u : 0u;
    cd->sector_count = (uint32_t)(image_size / (layout == 1 ? FMTOWNS_RAW_SECTOR_BYTES : FMTOWNS_SECTOR_BYTES));
    return 0;
}

int rqz_v1_fmtowns_cd_parse_file(const char *path, RqzV1FmtownsCd *cd) {
    if (!cd) return -1;
    std::memset(cd, 0, sizeof *cd);
    if (!path || !path[0]) return -1;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    // The size test also keeps an empty file from reaching mmap, which refuses a length of 0.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < (off_t)k_smallest_image) {
        ::close(fd);
        return -1;
    }
    const size_t size = (size_t)st.st_size;
    void *mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) return -1;
    // The mapping stays valid after the descriptor is closed, and the table keeps no pointer into
    // it, so both can go before the return.
    const int rc = rqz_v1_fmtowns_cd_parse(static_cast<const uint8_t *>(mapped), size, cd);
    ::munmap(mapped, size);
    return rc;
}

// A null parent matches every folder, and the first match in table order wins. The result points
// into the table and lives as long as it does.
const RqzV1FmtownsCdEntry *rqz_v1_fmtowns_cd_find(const RqzV1FmtownsCd *cd, const char *parent, const char *name) {
    if (!cd || !name) return nullptr;
    const uint32_t n = cd->entry_count < RQZ_V1_FMTOWNS_CD_MAX_ENTRIES ? cd->entry_count : RQZ_V1_FMTOWNS_CD_MAX_ENTRIES;
    for (uint32_t i = 0; i < n; ++i) {
        const RqzV1FmtownsCdEntry &e = cd->entries[i];
        if (gk_ascii_equal_nocase(e.name, name) && (!parent || gk_ascii_equal_nocase(e.parent, parent))) return &e;
    }
    return nullptr;
}

// An empty file needs no destination, but the image must still be recognised as a disc before the
// call succeeds.
int rqz_v1_fmtowns_cd_extract(const uint8_t *image, size_t image_size, const RqzV1FmtownsCdEntry *entry,
                              uint8_t *destination, size_t destination_size) {
    if (!entry || (entry->size > 0 && (!destination || destination_size < entry->size))) return -1;
    const int layout = layout_of(image, image_size);
    if (layout < 0) return -1;
    if (entry->size == 0) return 0;
    // The shared extractor gets the position and size only; the other fields stay zero.
    FmtownsDiscEntry shared{};
    shared.extent = entry->first_sector;
    shared.size = entry->size;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (fmtowns_disc_extract_alloc(image, image_size, layout, &shared, &bytes, &size) != 0) return -1;
    std::memcpy(destination, bytes, size);
    std::free(bytes);
    return 0;
}

// Returns 0 even when the sheet has no audio track, so callers must look at the count.
int rqz_v1_fmtowns_cdda_parse_cue(const char *text, size_t length, RqzV1FmtownsCdTracks *tracks) {
    if (!tracks) return -1;
    std::memset(tracks, 0, sizeof *tracks);
    if (!text || length == 0) return -1;
    // A CUE sheet numbers at most 99 tracks; the data track before the
    // audio ones takes a row of its own.
    FmtownsCueTrack sheet[100];
    const int n = fmtowns_cue_parse_tracks(text, length, sheet, 100);
    for (int i = 0; i < n && tracks->count < RQZ_V1_FMTOWNS_CD_AUDIO_TRACKS; ++i) {
        if (!sheet[i].audio || sheet[i].number < 0) continue;
        RqzV1FmtownsCdTrack &t = tracks->tracks[tracks->count++];
        t.number = (uint32_t)sheet[i].number;
        t.start_sector = sheet[i].start;
        t.start_offset = (uint32_t)((uint64_t)sheet[i].start * FMTOWNS_RAW_SECTOR_BYTES);
    }
    // Each length is the distance to the next audio track's start: starts of 1000 and 4000 give
    // 3000 sectors. The last track keeps a count of 0, which cdda_span takes as running to the end
    // of the image.
    for (uint32_t i = 0; i + 1 < tracks->count; ++i) {
        RqzV1FmtownsCdTrack &t = tracks->tracks[i];
        // A sheet whose starts run backwards gives the track no length
        // rather than a wrapped one.
        const uint32_t next = tracks->tracks[i + 1].start_sector;
        t.sector_count = next > t.start_sector ? next - t.start_sector : 0;
        t.byte_length = (uint32_t)((uint64_t)t.sector_count * FMTOWNS_RAW_SECTOR_BYTES);
    }
    tracks->many_tracks = tracks->count > RQZ_V1_FMTOWNS_CD_FEW_TRACKS ? 1u : 0u;
    return 0;
}

namespace {

// The track's bytes in the image: a whole number of raw sectors from its
// start, to its count or else to the end of the image.
bool cdda_span(size_t image_size, const RqzV1FmtownsCdTrack *track, uint64_t *sectors) {
    // An image that is not a whole number of raw sectors is refused. In one of 5 sectors, a track
    // starting at 2 with count 0 gets 3 sectors, and a count of 4 there is refused.
    if (image_size == 0 || image_size % FMTOWNS_RAW_SECTOR_BYTES != 0) return false;
    const uint64_t start = (uint64_t)track->start_sector * FMTOWNS_RAW_SECTOR_BYTES;
    if (start >= image_size) return false;
    const uint64_t left = (image_size - start) / FMTOWNS_RAW_SECTOR_BYTES;
    *sectors = track->sector_count ? track->sector_count : left;
    return *sectors <= left;
}

}  // namespace

// The outputs are cleared before any test, so a track that does not fit leaves them null and zero.
// The shared extractor supplies the buffer.
int rqz_v1_fmtowns_cdda_read_alloc(const uint8_t *image, size_t image_size, const RqzV1FmtownsCdTrack *track,
                                   uint8_t **out, size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (!image || !track || !out || !out_size) return -1;
    uint64_t sectors = 0;
    if (!cdda_span(image_size, track, &sectors)) return -1;
    return fmtowns_cdda_extract(image, image_size, track->start_sector, (uint32_t)sectors, out, out_size);
}

// Copies into the caller's buffer and returns the byte count, or -1 with nothing written.
long rqz_v1_fmtowns_cdda_extract(const uint8_t *image, size_t image_size, const RqzV1FmtownsCdTrack *track,
                                 uint8_t *destination, size_t destination_size) {
    uint64_t sectors = 0;
    if (!image || !track || !destination || !cdda_span(image_size, track, &sectors)) return -1;
    const uint64_t bytes = sectors * FMTOWNS_RAW_SECTOR_BYTES;
    // The count has to fit the return type, which matters where long has 32 bits.
    if (bytes > destination_size || bytes > (uint64_t)LONG_MAX) return -1;
    std::memcpy(destination, image + (size_t)track->start_sector * FMTOWNS_RAW_SECTOR_BYTES, (size_t)bytes);
    return (long)bytes;
}

// Accepts raw images only; a cooked one gives 0 even with the right volume name.
int rqz_v1_fmtowns_cd_probe(const uint8_t *image, size_t image_size) {
    if (!image || image_size < k_smallest_image || !descriptor_at(image, image_size, k_raw_descriptor)) return 0;
    // One byte more than the field, because strstr needs a terminator.
    char volume[33];
    std::memcpy(volume, image + k_raw_descriptor + 40, 32);
    volume[32] = '\0';
    return std::strstr(volume, "VORRAG") ? 1 : 0;
}

// Each wall set moves the index by 40: graphic 110 in set 2 gives 190. A refused call leaves the
// index at 0.
int rqz_v1_fmtowns_stairs_graphic_index(int wall_set, int graphic, int *index) {
    if (!index) return 0;
    *index = 0;
    if (wall_set < 0 || wall_set >= 16 || graphic < 108 || graphic > 125) return 0;
    *index = graphic + wall_set * 40;
    return 1;
}
