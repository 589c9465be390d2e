// The zip packages a title's admission examines in a folder of the
// collection: titles B and C list them, bounded, in a fixed order, and say
// so when a folder holds more than the list can take.
#pragma once

#include <cstdint>

#include "shared/media/asset_status_m12.h"

#define M12_ZIP_CANDIDATE_LIMIT 256

struct M12ZipCandidates {
    char paths[M12_ZIP_CANDIDATE_LIMIT][M12_ASSET_PATH_SIZE];
    int32_t count;
};
// Title B's list of archive candidates.
using M12RqzZipCandidates = M12ZipCandidates;

// Prints "glimmerak: media-discovery-incomplete game=<game> path=<path>
// reason=<reason>" on standard error: a folder the discovery had to leave
// out, which the player should hear about.
void m12_report_discovery_incomplete(const char *game_id, const char *path, const char *reason);

// ------------------------------------------------------------ title B

// 1 when the text from the last "." is ".zip" in any letter case.
int m12_rqz_fmtowns_is_zip_name(const char *name);
// Byte order of two candidate paths (for sorting).
int m12_rqz_zip_candidate_compare(const char *a, const char *b);
// Adds an existing regular zip file (or, with allow_rar, the named rar
// package) once, compared in any letter case. 1 added or not applicable,
// -2 the list is full, -3 a missing list or an empty path.
int m12_rqz_fmtowns_add_archive_candidate(M12RqzZipCandidates *list, const char *path, int allow_rar);
// Adds every zip of the folder (not of its sub-folders). 1 done (also for a
// path that is no folder), 0 cancelled, -1 the folder could not be read,
// -2 the list is full, -3 a path too long; on any answer but 1 the list is
// cut back to its length before the call.
int m12_rqz_fmtowns_collect_directory_zips(M12RqzZipCandidates *list, const char *folder,
                                           const M12ScanProgressContext *progress);
// The candidates of one folder: the named packages first in their fixed
// order, then the folder's zips in byte order. The answer is the
// collection's; on any answer but 1 the list keeps the named packages only.
int m12_rqz_fmtowns_folder_candidates(M12RqzZipCandidates *list, const char *folder,
                                      const M12ScanProgressContext *progress);
// Title B's loose FM Towns CD copy (the root, its "rqz" and its
// "rqz/fmtowns_iso" folders): 1 when both languages were admitted from one
// folder; an English side admitted alone stays admitted.
int m12_admit_rqz_fmtowns_loose_tree(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                     int root_count);
// Admits a language's edition from a package: its graphics digest the
// language's, its dungeon one of title B's. 1 when admitted.
int m12_rqz_fmtowns_publish_language(M12AssetStatus *status, int game, const char *candidate, int language,
                                     const char *graphics_md5, const char *dungeon_md5);
// The image extraction's progress: raises the step percentage; 0 (abort,
// the scan marked cancelled) when a cancellation was asked for.
int m12_rqz_fmtowns_zip_progress(uint64_t done, uint64_t total, void *progress);
// Fills "graphics" and "dungeon" from an FM Towns owner (with
// prefer_fmtowns, an FM Towns edition before any other matched one).
void m12_publish_rqz_fmtowns_required_files(M12AssetStatus *status, int game, int prefer_fmtowns);
// A named Atari ST image or zip (".st", ".ST", ".stx", ".STX", ".msa",
// ".MSA", ".zip", ".ZIP" exactly) holding a title B Atari ST graphics file
// admits the first such edition, run from that path. 1 when admitted.
int m12_admit_explicit_rqz_atari_image(M12AssetStatus *status, int game, const char *path);
// The zips of the roots (or their "rqz" folders), in byte order, tried as
// Atari ST images until one admits; nothing when an Atari ST edition is
// already matched.
void m12_admit_rqz_atari_directory_zips(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                        int root_count, const M12ScanProgressContext *progress);
// Fills "graphics" and "dungeon" from an Atari ST owner inside an image,
// its dungeon beside its graphics.
void m12_publish_rqz_atari_required_files(M12AssetStatus *status, int game);
// 1 when the English Amiga program package of "amiga31-en" or "amiga35-en"
// ("APPB.HMX", "BJELoad_R" and the dungeon) sits beside path.
int rqz_v1_amiga_english_package_ready(const char *path, const char *version_id);
// A named English Amiga graphics file admits its edition (when its
// companions are there) and clears every other.
void m12_select_rqz_english_loose_file(M12AssetStatus *status, int game, const char *explicit_path);
// Title B's FM Towns package step: 1 when a language was admitted from a
// package, 0 otherwise (also when cancelled; the progress record tells). An
// examined package leaves a receipt in the scan cache, so an unchanged one
// is not read again.
int m12_admit_rqz_fmtowns_archive(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                  int root_count, const M12ScanProgressContext *progress);

// ------------------------------------------------------------ title C

// Adds the folder's zips (not of its sub-folders, never a "PC-9821" one).
// 1 done or a failure already reported (the folder is left out), 0
// cancelled; the folder's additions are removed again on both.
int m12_tk2_enumerate_zip_directory(M12ZipCandidates *list, const char *folder,
                                    const M12ScanProgressContext *progress);
// Byte order of two candidate paths.
int m12_tk2_zip_candidate_compare(const char *a, const char *b);
// Lists the zips of every root and its "tk2" folder and tries each in byte
// order. 1 done, 0 cancelled.
int m12_admit_tk2_directory_zips(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                 const M12ScanProgressContext *progress);

// Title C's FM Towns package ("Tarkaneth-II-Wendmoore_FM-Towns_JA.zip" in a
// root, its "tk2" folder, or named by the player): the first whose disc
// holds the Japanese graphics and dungeon admits "fmtowns-ja" at
// "<package>::DATA/GRAPHICS.DAT" and runs from the package.
void m12_admit_tk2_fmtowns_archive(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                   int root_count, const char *explicit_path);
