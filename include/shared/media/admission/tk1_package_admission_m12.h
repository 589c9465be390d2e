// Title A's editions that reach the player as packages the plain digest
// matching cannot see into: the FM Towns CD image inside its package zip,
// the Amiga disk images nested in their zips, the Atari ST images nested in
// zips or a 7z archive, and an Atari ST image or zip the player names. Each
// step takes the scan result, a title index (any title but A makes it do
// nothing), the search roots and the path the player named (or null), and
// admits what it recognises by content: a package whose files are present
// but differ is passed over without a word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/media/asset_status_m12.h"
#include "shared/media/containers/asset_zip.h"

// 1 for an existing regular file (no "::", not an archive) whose digest is
// a title A graphics file with a default dungeon (PC, Amiga, Atari ST) or
// an FM Towns one.
int m12_tk1_requested_loose_owner(const char *path);
// 0 for the English FM Towns graphics digest, 1 for the Japanese one, -1
// for anything else.
int m12_tk1_towns_graphics_language(const char *md5);

// Opens an FM Towns package (a zip holding a CUE sheet and the CD image it
// names, raw or cooked sectors) and gives the digest of each named file of
// its disc ("" for a file that is missing or empty). 1 when the disc opened.
// Titles A and C read their packages through it.
int m12_fmtowns_package_file_md5s(const char *package, const char *const *files, int count, char (*md5s)[33]);
// The same, handing progress to the zip reader while it inflates the image:
// -2 when the progress callback stopped it.
int m12_fmtowns_package_file_md5s_with_progress(const char *package, const char *const *files, int count,
                                                char (*md5s)[33], GlimmerakZipProgress progress, void *user);
// The CD image a package's sheet names, as a mapping (release it with
// glimmerak_zip_free_mapped): 1, 0 when there is none, -2 when the progress
// callback stopped its extraction.
int m12_fmtowns_package_image(const char *package, uint8_t **image, uint64_t *size, GlimmerakZipProgress progress,
                              void *user);
// The digests of named files of an image already in memory, as above: 1
// when it probed as an FM Towns disc.
int m12_fmtowns_image_file_md5s(const uint8_t *image, uint64_t size, const char *const *files, int count,
                                char (*md5s)[33]);

// The FM Towns package: admits "fmtowns-en" and/or "fmtowns-ja" from the
// first package whose CD image holds a language's graphics and dungeon,
// with "<package>::DATA/GRAPHICS.DAT" (or JDATA). 1 when a language was
// admitted. A folder with too many packages of one digest is reported on
// standard error and ends the step with 0.
int m12_admit_tk1_fmtowns_archive(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                  int root_count, const char *explicit_path);
// The Amiga packages, in their fixed order: the first whose graphics,
// default dungeon and start-up companions are all present admits its
// edition, fills "graphics" and "dungeon" and makes title A available.
void m12_admit_tk1_amiga_archive_packages(M12AssetStatus *status, int game,
                                          const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                          const char *explicit_path);
// A named ".st", ".stx", ".msa" or ".zip" holding an Atari ST graphics
// file admits the first such edition and runs title A from that path.
void m12_admit_explicit_tk1_atari_image(M12AssetStatus *status, int game, const char *explicit_path);
// The Atari ST packages: every one whose graphics and dungeon are known
// admits its editions; a later package's files overwrite the required ones.
void m12_admit_tk1_atari_st_nested_archive(M12AssetStatus *status, int game,
                                           const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                           const char *explicit_path);

// The runtime root of a matched FM Towns edition: the package for a path
// inside one, a CUE sheet itself, else the graphics file's folder. Nothing
// is extracted. 1 with out filled; 0 with out empty.
int M12_AssetStatus_MaterializeTK1FmtownsRuntimeVersion(const M12AssetStatus *status, const char *version_id,
                                                         char *out, size_t out_size);
