// Title E's media: a path the player names that is the title's disc, sheet
// or folder (the scan then records title E alone), the region profiles that
// tell an extracted game tree or a disc image apart by four characteristic
// files, the CUE sheets of a collection and the 7z package of the fan
// translations. Results are 1 found, 0 not; nothing prints.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/media/asset_status_m12.h"

struct ZorvaIso;

enum : int32_t {
    M12_ZORVA_REGION_COUNT = 3,
    M12_ZORVA_CUE_SHEET_LIMIT = 64,        // sheets of one folder
    M12_ZORVA_MEMBER_LIMIT = 64u << 20,    // a disc file hashed for a profile
};

// 1 when the text after the last "." is "cue" in any case.
int m12_zorva_path_has_cue_extension(const char *path);
// Catalogue index of a title E version id, -1 for any other text.
int m12_zorva_extracted_profile_index(const char *version_id);
// 1, 3 or 4 for the three editions known by one file's digest, else -1.
int m12_zorva_version_index_for_md5(const char *md5);
// The CUE edition (7, 8, 9) of a region row (0, 1, 2), else -1.
int m12_zorva_cue_version_index_for_region(int region);
// A disc file's digest (out 33) when it is 1 byte to 64 MiB and reads whole.
int m12_zorva_iso_member_md5(const ZorvaIso *iso, const char *name, char *out);
// 1 for a ".cue" sheet whose one data track holds the title's game tree.
int m12_zorva_cue_has_game_tree(const char *path);
// The CUE edition a sheet holds (its TK.BIN known, its region files
// agreeing) and the sheet's own digest.
int m12_zorva_resolve_cue_profile(const char *cue_path, int *out_index, char *out_md5);
// The extracted edition of a folder by its region files; out_path (512,
// may be null) gets its RLOWFIX.BIN, out_md5 (33, may be null) its digest.
int m12_zorva_resolve_extracted_profile(const char *folder, int *out_index, char *out_path, char *out_md5);
// The folder's sheets (not recursive, at most 64), sorted. 0 with count 0
// when the folder cannot be listed whole.
int m12_zorva_collect_cue_paths(const char *folder, char (*paths)[M12_ASSET_PATH_SIZE], int *out_count);
// The one sheet of a folder that resolves; two that resolve are ambiguous.
int m12_zorva_unique_cue_source_in_directory(const char *folder, char *out_path, char *out_md5, int *out_index);
// The folder itself, or its child "zorva", when it is an extracted tree.
int m12_zorva_find_extracted_owner_root(const char *folder, char *out);

// A path that is title E's media publishes title E alone as the whole
// result. source (may be null) becomes the data folder when not empty.
int m12_scan_direct_zorva_request(M12AssetStatus *status, const char *request, const char *source);
// An empty, completed result naming the path: a sheet of the title's disc
// that cannot be used offers no title.
void m12_publish_rejected_direct_zorva_cue(M12AssetStatus *status, const char *path);
// The sheets of the roots and their "zorva" folders, and the zips there
// holding a sheet with its tracks: an edition seen in exactly one of them
// is matched from it (a zip is then the title's runtime folder).
int m12_admit_zorva_cue_directory_sources(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                          int root_count);
// The fan translations' 7z package: its English image, opened in memory,
// gives the English fan translation without being hashed.
int m12_admit_zorva_7z_directory_source(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                        int root_count);

// The first file (by name) of an extracted folder that the known-file table
// names but whose content matches none of its rows: one line naming it,
// "<path>: damaged or of another edition (MD5 <found>, expected <known>)",
// in out. 1 when there is one, 0 when every such file checks out (or the
// folder cannot be read). The scan's report and the start say the same.
// Given a disc image instead (a CUE sheet, a zip of one, an image, or an
// image inside an archive as "package::member"), the same of its level
// files, named "<image>::LEV01.DGN".
int m12_zorva_damaged_known_file_text(const char *folder, char *out, size_t size);

// A disc of the title the player has but that cannot be read: an image
// whose file table lists the title's files but which is cut short before
// them, or a CUE sheet (of a disc whose first track is data) whose track
// files are not beside it. Looked for in `where` itself when it is a file,
// else in the folder and two levels of folders below it (its "zorva"
// folder among them), first by name. 1 with
// the file's path in `path` and why in `why` ("cut short: ..."); 0 when
// there is none.
int m12_zorva_unreadable_disc(const char *where, char *path, size_t path_size, char *why, size_t why_size);
