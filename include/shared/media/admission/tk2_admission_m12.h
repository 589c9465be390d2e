// Title C's editions as players keep them: zips of the PC editions anywhere
// in the collection, the FM Towns, Amiga and Macintosh packages under their
// fixed names, a loose file named by the player, and the folder or archive
// the title is launched from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/media/asset_status_m12.h"
#include "shared/media/containers/asset_zip.h"

// What title C's media discovery found in one zip: whether the graphics and
// dungeon digests form a known pair, the edition kind (0 PC English, 1 PC
// French, 2 PC jewel case, 3 FM Towns Japanese, 4 Macintosh English, 6
// Amiga English, 7 Mega CD Japanese), its version id, and both files' paths
// and digests.
struct M12Tk2MediaProfile {
    int32_t found_pair;
    int32_t edition_kind;
    char version_id[16];
    char graphics_path[M12_ASSET_PATH_SIZE];
    char dungeon_path[M12_ASSET_PATH_SIZE];
    char graphics_md5[33];
    char dungeon_md5[33];
};

// 1 when the graphics digest and, when given, the dungeon digest form one
// of title C's eight known pairs (hex digits compared without case).
int tk2_v1_boot_asset_hash_pair_supported(const char *graphics_md5, const char *dungeon_md5);
// The first plain graphics file under the folder (path order, at most 256
// looked at) whose known dungeon partner lies in the same folder: 1 with
// both paths (512 bytes each, cleared first); 0 when the digest has no
// partner or no pair lies there; -1 for a missing argument or lack of
// memory; -2 when more than 256 graphics files carry the digest.
int tk2_v1_boot_find_loose_pair(const char *folder, const char *graphics_md5, int depth, char *graphics_out,
                                char *dungeon_out);

// Title C's discovery in one zip, in this order: the PC layout
// ("data/graphics.dat" and "data/dungeon.dat"), the Macintosh volume (the
// raw CD image the zip's CUE sheet names, else the CD's files as members,
// known as "HFS/TKFiles/Graphics.dat" and "HFS/TKFiles/Dungeon.dat") and the
// FM Towns disc (the same image) and the Amiga installer (six disk zips,
// whose images carry the LZX archive "TK2_archive.LZX"). 0 found, -1
// nothing (a PC-9821 package is refused outright), -2 the progress callback
// stopped the image's extraction.
int m12_tk2_discover_zip_media(const char *zip, M12Tk2MediaProfile *profile, GlimmerakZipProgress progress,
                               void *user);
// 1 when the profile holds a known pair of an edition a zip may own (the
// French Macintosh and the Mega CD editions never do), both files inside
// this zip.
int m12_tk2_profile_has_exact_zip_owner(const M12Tk2MediaProfile *profile, const char *zip);
// 1 when the version's matched virtual path is still what discovery finds in
// its zip or loose CD image (its CUE sheet), byte for byte.
int m12_tk2_virtual_path_has_native_owner(const M12AssetVersionStatus *version);
// The FM Towns disc as a loose CUE sheet and its image, read through the
// sheet as the package's disc is: the profile's paths are
// "<sheet>::DATA/GRAPHICS.DAT" and "<sheet>::DATA/DUNGEON.DAT". 0 when the
// disc holds the FM Towns pair, -1 otherwise.
int m12_tk2_discover_sheet_media(const char *sheet, M12Tk2MediaProfile *profile);
// Admits the FM Towns edition from a loose CD image: the sheet that names
// the image `hint` (a match inside the image, may be null) lies in, else
// the first sheet in each root or its "tk2" folder. The match and the
// launch folder name the sheet. 1 when admitted.
int m12_admit_tk2_fmtowns_sheet(M12AssetStatus *status, int game, const char *hint,
                                const char roots[][M12_ASSET_PATH_SIZE], int root_count);

// The extraction progress of one zip: the scan's progress, the zip's path
// and whether the first report was made.
struct M12Tk2ExtractProgress {
    const M12ScanProgressContext *progress;
    const char *zip;
    uint32_t started;
};
// Raises the step percentage while a zip's image is inflated; 0 (the scan
// marked cancelled) when a cancellation was asked for.
int m12_tk2_archive_extract_progress(uint64_t done, uint64_t total, void *context);

// Admits the edition a zip owns. With explicit set every title C match is
// cleared first and the zip becomes the launch folder. 1 admitted, 0 not,
// -1 cancelled.
int m12_admit_tk2_zip_profile(M12AssetStatus *status, int game, const char *zip, int explicit_zip,
                              const M12ScanProgressContext *progress);

// The Amiga and Macintosh packages under their fixed names.
void m12_admit_tk2_amiga_archive(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                 int root_count, const char *explicit_path);
void m12_admit_tk2_mac_archive(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                               int root_count, const char *explicit_path);
// A loose file named by the player leaves matched only the editions whose
// digest it has.
void m12_select_tk2_loose_file(M12AssetStatus *status, int game, const char *explicit_path);
// Graphics and dungeon inside the package of the first matched edition, one
// publisher per edition family.
void m12_publish_tk2_pc_dos_required_files(M12AssetStatus *status, int game);
void m12_publish_tk2_fmtowns_required_files(M12AssetStatus *status, int game);
void m12_publish_tk2_mac_required_files(M12AssetStatus *status, int game);
void m12_publish_tk2_amiga_required_files(M12AssetStatus *status, int game);
// Launches from the loose PC English files in the data folder or its usual
// sub-folders, else from the folder of a loose graphics file found.
void m12_prefer_tk2_loose_graphics_runtime_dir(M12AssetStatus *status, int game);
// A plain launch folder becomes its real path.
void m12_normalize_tk2_runtime_owner(M12AssetStatus *status, int game);
