// Title C's media discovery: one path (a folder, a single file or a zip)
// searched by content for an edition's GRAPHICS.DAT and DUNGEON.DAT, the
// edition decided from the graphics digest and the profile filled with the
// edition's extras (song list, music tables, the DOS start-up media).
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/containers/asset_zip.h"
#include "tk2/startup/tk2_v1_boot_profile.h"

// 0 when the profile ends with a graphics and a dungeon path of a known
// pair, -1 otherwise, -2 when the progress callback stopped an extraction
// (the profile then reset). A null path means ".". The save folder survives.
int tk2_v1_boot_scan_assets_with_progress(Tk2BootProfile *profile, const char *path,
                                          GlimmerakZipProgress progress, void *user);
int tk2_v1_boot_scan_assets(Tk2BootProfile *profile, const char *path);

// Resets the profile in place, keeping its save folder.
void tk2_v1_boot_profile_reset(Tk2BootProfile *profile);

// Two 32-digit texts, equal without regard to the case of A to F.
int tk2_v1_md5_matches(const char *a, const char *b);
// MD5 of a buffer as 32 lower-case digits; 1 done.
int tk2_md5_bytes_hex(const uint8_t *bytes, size_t size, char out[33]);
// MD5 of a file or a virtual path (read whole, at most 32 MiB); 1 done.
int path_md5_hex(const char *path, char out[33]);
// 1 with the whole file or virtual path in a new buffer (freed with free)
// when its size is 1 to limit bytes.
int tk2_v1_boot_read_asset_bytes(const char *path, uint64_t limit, uint8_t **bytes, size_t *size);
int tk2_v1_media_path_is_zip(const char *path);
// The folder part of a path (the archive part of a virtual one), "." when
// there is none; out holds 512 bytes.
void copy_parent_dir(char *out, const char *path);

// 1 with both paths, sizes and digests when a partner dungeon of a known
// pair lies in the graphics file's own folder (paths 512 bytes).
int tk2_bind_loose_hash_pair(const char *graphics_file, const char *graphics_md5,
                             char *graphics_out, uint64_t *graphics_size, char graphics_md5_out[33],
                             char *dungeon_out, uint64_t *dungeon_size, char dungeon_md5_out[33]);
// 1 when a pair was found under the folder; a failed candidate search
// prints one "media-discovery-incomplete" line on standard error.
int tk2_try_hash_scan_root(const char *folder, char *graphics_out, uint64_t *graphics_size,
                           char graphics_md5_out[33], char *dungeon_out, uint64_t *dungeon_size,
                           char dungeon_md5_out[33]);
// 1 when a known graphics file and a known dungeon file lie under the folder.
int tk2_v1_boot_probe_available(const char *folder);

// The DOS edition's known files: name, size and SHA-256 row.
struct Tk2DosFileRow {
    const char *name;
    uint64_t size;
    const char *sha256;  // 64 lower-case digits, "" when unknown (never matches)
};
const Tk2DosFileRow *tk2_v1_dos_file_fp_lookup_pc34(const char *name);
int tk2_v1_dos_file_fp_matches_pc34(const char *name, uint64_t size, const uint8_t digest[32]);
// 1 when the file under the root (folder or zip) is verified; up to capacity
// bytes are copied into the buffer, the size read into size_out.
int tk2_v1_dos_startup_read_verified(const char *root, const char *name, uint8_t *buffer,
                                     size_t capacity, size_t *size_out);
int tk2_v1_dos_startup_load_verified_member(const char *root, const char *name, uint8_t **bytes,
                                            size_t *size);
// The probe's ready value.
int tk2_v1_dos_startup_media_probe(const char *root, Tk2DosStartupMedia *out);
int tk2_v1_dos_startup_media_load_intro_verified(const char *root, const Tk2DosStartupMedia *probe,
                                                 uint8_t **bytes, size_t *size);
Tk2DosIntroOwner *tk2_v1_dos_intro_mve_owner_create(const char *root,
                                                    const Tk2DosStartupMedia *probe);
void tk2_v1_dos_intro_mve_owner_destroy(Tk2DosIntroOwner *owner);
int tk2_v1_dos_intro_mve_owner_readonly(const Tk2DosIntroOwner *owner, const uint8_t **bytes,
                                        size_t *size);
int tk2_v1_boot_dos_intro_mve_readonly(const Tk2BootProfile *profile, const uint8_t **bytes,
                                       size_t *size);

// 1 when every byte is a track 0-28 or 255.
int tk2_v1_boot_songlist_valid(const uint8_t *bytes, size_t size);

// Releases the disc image (mapped or allocated) and clears its fields.
void tk2_v1_boot_release_fmtowns_disc_image(Tk2BootProfile *profile);
