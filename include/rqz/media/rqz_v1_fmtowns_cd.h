// Title B's FM Towns CD image held in memory: the disc's file table (name
// and parent folder, walked by the shared FM Towns disc reader), finding
// and copying files, the CUE sheet's audio tracks and copying one of them
// out, the edition's probe, and the stairs graphics' FM Towns numbering.
//
// Results are 0 for success and -1 for failure unless said otherwise; a
// failure leaves every output empty. The caller owns every record and
// buffer; nothing is kept between calls.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    RQZ_V1_FMTOWNS_CD_MAX_ENTRIES = 64,
    RQZ_V1_FMTOWNS_CD_NAME_BYTES = 32,
    RQZ_V1_FMTOWNS_CD_AUDIO_TRACKS = 30,
    // More audio tracks than this mark the edition's own sheet.
    RQZ_V1_FMTOWNS_CD_FEW_TRACKS = 19,
};

struct RqzV1FmtownsCdEntry {
    char name[RQZ_V1_FMTOWNS_CD_NAME_BYTES];    // version suffix cut, at most 31 characters
    char parent[RQZ_V1_FMTOWNS_CD_NAME_BYTES];  // the folder holding it; empty for the root
    uint32_t first_sector;
    uint32_t size;
    uint32_t is_directory;
};

struct RqzV1FmtownsCd {
    char volume_id[36];  // trailing spaces removed
    uint32_t sector_count;  // image size / 2,352 (raw) or / 2,048
    uint32_t entry_count;
    RqzV1FmtownsCdEntry entries[RQZ_V1_FMTOWNS_CD_MAX_ENTRIES];  // walk order, depth first
    uint32_t raw;  // 1: 2,352-byte sectors
};

struct RqzV1FmtownsCdTrack {
    uint32_t number;        // as the sheet numbers it
    uint32_t start_sector;  // INDEX 01
    uint32_t sector_count;  // 0 for the last track: up to the end of the image
    uint32_t start_offset;  // start_sector * 2,352
    uint32_t byte_length;   // sector_count * 2,352
};

struct RqzV1FmtownsCdTracks {
    uint32_t many_tracks;  // 1 with more than 19 audio tracks
    uint32_t count;
    RqzV1FmtownsCdTrack tracks[RQZ_V1_FMTOWNS_CD_AUDIO_TRACKS];
};

// Parses an image of more than 39,983 bytes: raw when the volume descriptor
// lies at byte 37,648, else cooked when it lies at 32,768. The first 64
// files and folders are kept; a directory sector outside the image fails.
int rqz_v1_fmtowns_cd_parse(const uint8_t *image, size_t image_size, RqzV1FmtownsCd *cd);
// The same parse of an image file, which is mapped rather than read whole
// (a disc image runs to hundreds of megabytes); -1 when it cannot be
// opened or mapped.
int rqz_v1_fmtowns_cd_parse_file(const char *path, RqzV1FmtownsCd *cd);
// The first entry named `name` (ASCII case ignored) whose folder is
// `parent` when one is given; null when none.
const RqzV1FmtownsCdEntry *rqz_v1_fmtowns_cd_find(const RqzV1FmtownsCd *cd, const char *parent, const char *name);
// Copies a file's bytes into `destination`, which must hold them (a size of
// 0 copies nothing and succeeds); the sector layout is the image's own.
int rqz_v1_fmtowns_cd_extract(const uint8_t *image, size_t image_size, const RqzV1FmtownsCdEntry *entry,
                              uint8_t *destination, size_t destination_size);
// The sheet's audio tracks (at most 30, other track types left out), each
// running to the next one's start. Fails on an empty or missing text only.
int rqz_v1_fmtowns_cdda_parse_cue(const char *text, size_t length, RqzV1FmtownsCdTracks *tracks);
// Copies one audio track into a new heap block (caller frees): the image
// must be a non-zero multiple of 2,352 bytes and hold the whole track.
int rqz_v1_fmtowns_cdda_read_alloc(const uint8_t *image, size_t image_size, const RqzV1FmtownsCdTrack *track,
                                   uint8_t **out, size_t *out_size);
// Copies one audio track into the caller's buffer, which must hold it, on
// the same terms: the byte count, or -1.
long rqz_v1_fmtowns_cdda_extract(const uint8_t *image, size_t image_size, const RqzV1FmtownsCdTrack *track,
                                 uint8_t *destination, size_t destination_size);
// 1 when the image is this edition's disc: raw sectors, and a volume name
// holding "VORRAG".
int rqz_v1_fmtowns_cd_probe(const uint8_t *image, size_t image_size);
// 1 with graphic + wall set * 40 for wall sets 0-15 and graphics 108-125;
// else 0 with the index 0 (0 also without an output).
int rqz_v1_fmtowns_stairs_graphic_index(int wall_set, int graphic, int *index);
