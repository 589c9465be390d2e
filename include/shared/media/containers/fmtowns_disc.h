// FM Towns CD images held in memory: probing the disc's ISO 9660 volume,
// listing its first 32 files and folders, finding and copying files, copying
// raw audio sectors, and reading the track starts and the image file name of
// a CUE sheet. Results are 0 for success and -1 for failure, except where
// said otherwise.
//
// The listing enters no folder deeper than 8 levels below the root, walks
// each directory extent once, and stops after a fixed budget of directory
// sectors, so a damaged disc whose folders point back at their ancestors
// ends quickly instead of recursing without end.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    FMTOWNS_DISC_MAX_ENTRIES = 32,
    FMTOWNS_DISC_PATH_BYTES = 64,
    FMTOWNS_RAW_SECTOR_BYTES = 2352,
    FMTOWNS_SECTOR_BYTES = 2048,
    FMTOWNS_MAX_DIR_DEPTH = 8,
    FMTOWNS_LIST_SECTOR_BUDGET = 65536,
};

struct FmtownsDiscEntry {
    char path[FMTOWNS_DISC_PATH_BYTES];  // folder and name joined with "/", at most 63 characters
    uint32_t extent;                      // first sector
    uint32_t size;                        // bytes
    uint32_t is_directory;                // 0 or 1
};

struct FmtownsDiscIndex {
    uint32_t valid;             // 1 after a successful probe
    int32_t sector_mode;        // 1 = raw 2,352-byte sectors; any other value = 2,048-byte sectors
    char volume_id[33];         // trailing spaces removed
    char system_id[33];
    uint32_t volume_space_size; // sectors
    int32_t entry_count;        // 0 to 32
    FmtownsDiscEntry entries[FMTOWNS_DISC_MAX_ENTRIES];  // walk order
};

// Probes an image of image_size bytes. The record is cleared first; the
// same image and sector mode must be passed to the extract call later.
int fmtowns_disc_probe(const uint8_t *image, size_t image_size, int sector_mode, FmtownsDiscIndex *disc);
// The same walk into the caller's table of `capacity` entries (a title
// keeps as many as its own record holds): *count entries in walk order,
// depth first. 0 when the descriptor was found and every directory sector
// the walk reached lay inside the image (the guards above may end it
// early; the entries found until then are kept); -1 otherwise.
int fmtowns_disc_list(const uint8_t *image, size_t image_size, int sector_mode, FmtownsDiscEntry *entries,
                      int32_t capacity, int32_t *count);
// The first entry (walk order) whose path equals path ignoring ASCII case,
// or null.
const FmtownsDiscEntry *fmtowns_disc_find(const FmtownsDiscIndex *disc, const char *path);
// Looks one file or folder up by its path (components joined with "/",
// each compared ignoring ASCII case and the ";1" version), walking from the
// root one folder per component: it finds what the 32-entry listing leaves
// out on a disc with many files. 0 with the entry filled, -1 otherwise
// (the entry is cleared).
int fmtowns_disc_locate(const uint8_t *image, size_t image_size, int sector_mode, const char *path,
                        FmtownsDiscEntry *entry);
// Copies an entry's bytes into a new heap block (caller frees). A size of 0
// gives an empty block (not null). Every sector touched must lie wholly
// inside the image.
int fmtowns_disc_extract_alloc(const uint8_t *image, size_t image_size, int sector_mode,
                               const FmtownsDiscEntry *entry, uint8_t **out_data, size_t *out_size);
// Copies sector_count raw 2,352-byte sectors from first_sector into a new
// heap block (raw audio).
int fmtowns_cdda_extract(const uint8_t *image, size_t image_size, uint32_t first_sector, uint32_t sector_count,
                         uint8_t **out_data, size_t *out_size);

// Fills starts[track] with each track's INDEX 01 sector (minutes * 4,500 +
// seconds * 75 + frames) for tracks below capacity; returns the highest
// track stored + 1 (0 when none), or -1 for bad arguments. Starts count from
// the beginning of the image file.
int fmtowns_cue_parse_track_starts(const char *text, size_t length, uint32_t *starts, int capacity);
// One TRACK line of a sheet, in sheet order: its number (-1 when the line
// has none), whether its type begins with "AUDIO", and its INDEX 01 start
// (minutes * 4,500 + seconds * 75 + frames) when the sheet gives one.
struct FmtownsCueTrack {
    int32_t number;
    uint32_t audio;
    uint32_t has_start;
    uint32_t start;
};
// The first `capacity` TRACK lines of the sheet (later ones are left out);
// the count stored, or -1 for bad arguments. Lines are read as
// fmtowns_cue_parse_track_starts reads them.
int fmtowns_cue_parse_tracks(const char *text, size_t length, FmtownsCueTrack *tracks, int capacity);
// The name of the first FILE line whose name is quoted and whose type is
// BINARY; 1 with the name (shorter than capacity), 0 otherwise (out_name
// is the empty text).
int fmtowns_cue_parse_image_member(const char *text, size_t length, char *out_name, size_t capacity);
