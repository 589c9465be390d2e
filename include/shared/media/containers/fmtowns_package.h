// A zip of an FM Towns CD release: its first ".cue" member names the disc
// image member next to it. The one way every reader opens such a package:
// the sheet is read, the image it names is extracted into memory (a
// private mapping, released by the close), and, for readers of the disc's
// files, the image is probed as raw 2,352-byte sectors and then as cooked
// 2,048-byte ones.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/containers/asset_zip.h"
#include "shared/media/containers/fmtowns_disc.h"

struct FmtownsPackage {
    uint8_t *cue;  // the sheet's bytes (heap)
    size_t cue_size;
    uint8_t *image;  // the disc image (mapped)
    uint64_t image_size;
    int sector_mode;         // after a probe: 1 raw, 0 cooked
    int stopped;             // the progress callback stopped the extraction
    FmtownsDiscIndex index;  // valid after a probe
};

// Reads the sheet and the image it names; the record is cleared first. 1 on
// success; 0 otherwise, with nothing held and `stopped` set when the
// progress callback (may be null) stopped the image's extraction.
int fmtowns_package_open_image(FmtownsPackage *package, const char *zip,
                               GlimmerakZipProgress progress, void *user);
// The same, and the image must probe as a disc: 1 when it does; 0 otherwise
// (what was read stays held until the close).
int fmtowns_package_open_disc(FmtownsPackage *package, const char *zip,
                              GlimmerakZipProgress progress, void *user);
// Copies the disc's file (a path as fmtowns_disc_locate takes it; never a
// folder) into a new heap block; 1 on success, 0 with nothing allocated.
int fmtowns_package_extract(const FmtownsPackage *package, const char *file, uint8_t **out,
                            size_t *out_size);
// The same two steps for an image already in memory: the sector mode it
// probes in (1 raw, 0 cooked, -1 neither; `index` may be null), and a copy
// of one of its files. A file is looked up by its path rather than in the
// probe's listing, which stops at 32 entries: a disc's DATA folder may come
// after more files than that.
int fmtowns_image_sector_mode(const uint8_t *image, uint64_t image_size, FmtownsDiscIndex *index);
int fmtowns_image_extract(const uint8_t *image, uint64_t image_size, int sector_mode, const char *file,
                          uint8_t **out, size_t *out_size);
// The same for a loose CD image: the sheet at cue_path and the image its
// first BINARY FILE line names (beside the sheet unless the name is
// absolute), read into a private mapping as the zip's member is. 1 on
// success; 0 otherwise with nothing held.
int fmtowns_package_open_sheet(FmtownsPackage *package, const char *cue_path);
int fmtowns_package_open_sheet_disc(FmtownsPackage *package, const char *cue_path);
// The first CUE sheet (by name, ignoring case of the ".cue" suffix) lying
// directly in the folder: 1 with its path (shorter than capacity), 0 when
// there is none.
int fmtowns_sheet_find(const char *folder, char *out, size_t capacity);
// Releases what the package holds and clears it; a null or cleared record
// is fine.
void fmtowns_package_close(FmtownsPackage *package);
