// Title C's per-edition media loaders beyond the PC files: the FM Towns
// disc (from a zip's CUE sheet and raw image) and its loose files, the
// programs' "P3" headers, the mouse input table and the disc's CD audio
// tracks. Each loader fills the profile only after its whole candidate
// passed and leaves it unchanged otherwise.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/startup/tk2_v1_boot_profile.h"

// 1 with a valid summary; 0 with a cleared one.
int tk2_v1_boot_parse_fmtowns_p3(const uint8_t *bytes, size_t size, Tk2P3Summary *out);
// 1 when the program holds the mouse-table anchor pattern.
int tk2_v1_boot_fmtowns_mouse_input_anchor_present(const uint8_t *bytes, size_t size);
// The FNV-1a digest of the first 1,584-byte mouse input table in the
// program (copied out when a table is given); 0 when there is none.
uint32_t tk2_v1_boot_fmtowns_mouse_input_table_hash(const uint8_t *bytes, size_t size,
                                                    uint8_t *table);
// The start-up plan 1, 4, 1, 2, 3, 4, 1 when AUTOEXEC.BAT holds the four
// command lines of the start-up; 1 found.
int tk2_v1_boot_fmtowns_autoexec_plan(const uint8_t *bytes, size_t size, uint32_t plan[7]);

// One Amiga installer disk's part: the file "tk2_arcsplit<disk>" copied
// out of the disk's files.
struct Tk2AmigaPartCapture {
    unsigned disk;
    uint8_t *bytes;  // freed with free
    size_t size;
};
// A disk-walk visitor: 1 when this file is the part (copied), -1 when the
// copy cannot be allocated, 0 otherwise.
int tk2_v1_boot_capture_amiga_part(const char *name, const uint8_t *bytes, size_t size,
                                   void *capture);

struct Tk2AmigaLzxArchive;
// 1 with the named entry of the installer's archive, extracted whole (its
// size the recorded one) into a new buffer freed with free.
int tk2_v1_boot_extract_amiga_animation(const Tk2AmigaLzxArchive *archive, const uint8_t *bytes,
                                        const char *name, uint8_t **out, size_t *out_size);

// 1 loaded. A handed-over image (track starts from track 1, at least three)
// is stored in the profile, which then owns it and sets `taken`; `mapped`
// says how to release it. Without one the loader finds the package's image.
int tk2_v1_boot_load_fmtowns_disc_from_zip_with_image(Tk2BootProfile *profile, const char *path,
                                                      uint8_t *image, uint64_t image_size,
                                                      const uint32_t *starts, int track_count,
                                                      int mapped, int *taken);
int tk2_v1_boot_load_fmtowns_loose_media(Tk2BootProfile *profile, const char *folder);
// The same disc as a loose CUE sheet and the image it names: the path
// itself when it is a sheet, else the first sheet in the folder or its
// "tk2" sub-folder. 1 loaded, with the sheet standing where the package's
// path would (the data files' paths are "<sheet>::DATA/...").
int tk2_v1_boot_load_fmtowns_loose_disc(Tk2BootProfile *profile, const char *path);
// The Macintosh CD in a zip (or its raw image), the Amiga installer's six
// disks and the Amiga animations beside a loose graphics file: 1 loaded.
int tk2_v1_boot_load_mac_zip_with_image(Tk2BootProfile *profile, const char *path,
                                        const uint8_t *image, uint64_t image_size);
int tk2_v1_boot_load_amiga_installer_from_zip(Tk2BootProfile *profile, const char *path);
int tk2_v1_boot_load_amiga_loose_animation_media(Tk2BootProfile *profile, const char *folder);
