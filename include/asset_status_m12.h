// Media catalogue: the built-in table of every edition of the five titles,
// the architecture codes with their labels, the scan result record and the
// questions the host and the launcher ask of it.
//
// The collection scan itself does not exist yet: a scan fills the record
// with the catalogue's names, reports its progress and finds nothing, so
// every title is unavailable and no edition is matched.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    M12_GAME_COUNT = 5,          // "tk1", "rqz", "tk2", "zorva", "veskar"
    M12_MAX_GAME_VERSIONS = 18,  // version slots per title in the scan result
    M12_ASSET_PATH_SIZE = 512,
    M12_ASSET_MD5_SIZE = 33,
    M12_SCAN_TOTAL_STEPS = 18,
};

// Architecture codes of the catalogue. 0 is the automatic choice and never
// stands in a catalogue row; 6 and 7 are recognised but never launchable.
enum : int32_t {
    M12_ARCH_AUTO = 0,
    M12_ARCH_PC = 1,
    M12_ARCH_AMIGA = 2,
    M12_ARCH_ATARI_ST = 3,
    M12_ARCH_FM_TOWNS = 4,
    M12_ARCH_MACINTOSH = 5,
    M12_ARCH_X68000 = 6,
    M12_ARCH_PC9801 = 7,
    M12_ARCH_PC_ENGINE = 8,
    M12_ARCH_SATURN = 9,
    M12_ARCH_APPLE_IIGS = 10,
};

// One catalogue row.
struct M12AssetVersion {
    const char *game_id;
    const char *version_id;  // unique within the title
    const char *label;
    const char *short_label;
    const char *const *candidate_names;  // null-terminated file names
    const char *md5;                     // 32 lower-case hex digits, or ""
    int32_t architecture;
};

// Progress of one scan, published to its callback.
struct M12ScanProgress {
    int32_t active;
    int32_t cancel_requested;
    int32_t cancelled;
    int32_t complete;
    uint64_t total_steps;
    uint64_t completed_steps;
    uint32_t step_percent;  // 0-100 inside the current step
    char game_id[16];       // "" when the scan covers every title
    char task[64];          // "starting", ..., "complete" or "cancelled"
    char current_path[512];
};

// Called for every progress step; answer 0 to stop the scan.
typedef int (*M12ScanProgressCallback)(const M12ScanProgress *progress, void *user_data);

struct M12ScanOptions {
    M12ScanProgressCallback progress_callback;
    void *user_data;
    const int32_t *cancel_flag;  // non-zero requests cancellation
    int32_t exact_root;          // keep the folder as the scan root
    int32_t rqz_fmtowns_admitted;
    int32_t tk1_dungeon_language;  // 1 French, 2 German, else 0
};

// The scan's finding for one catalogue edition.
struct M12AssetVersionStatus {
    const char *game_id;  // the four names point into the catalogue
    const char *version_id;
    const char *label;
    const char *short_label;
    int32_t matched;
    char matched_path[M12_ASSET_PATH_SIZE];  // plain or "archive::member" path
    char md5[M12_ASSET_MD5_SIZE];
};

// The scan result. Owned by the caller and filled in place; reached through
// the functions below. Arrays indexed by title use m12_game_index_from_id.
struct M12AssetStatus {
    char data_dir[M12_ASSET_PATH_SIZE];
    char legacy_fallback_dir[M12_ASSET_PATH_SIZE];
    int32_t available_tk1;
    int32_t tk1_dungeon_language;
    int32_t available_rqz;
    int32_t available_tk2;
    int32_t available_zorva;
    int32_t available_veskar;
    char rqz_launch_block_reason[160];
    int32_t has_original_file_candidate;
    int32_t v22_modern_assets_installed;
    M12AssetVersionStatus versions[M12_GAME_COUNT][M12_MAX_GAME_VERSIONS];
    char runtime_data_dir[M12_GAME_COUNT][M12_ASSET_PATH_SIZE];
    M12ScanProgress progress;
};

// Title index 0-4 of a game id (case matters), -1 for anything else.
int m12_game_index_from_id(const char *game_id);

// "Auto", "PC", ..., "Apple IIGS"; "Unknown" above 10.
const char *M12_Architecture_Label(uint32_t architecture);
// "Auto", "PC", ..., "IIGS"; "?" above 10.
const char *M12_Architecture_ShortLabel(uint32_t architecture);

// Catalogue questions (no scan needed).
int32_t M12_AssetStatus_GetVersionCount(const char *game_id);
int32_t M12_AssetStatus_FindVersionIndex(const char *game_id, const char *version_id);
const char *M12_AssetStatus_GetVersionId(const char *game_id, int32_t index);
// Architecture of a catalogue row, 0 for an unknown game or index.
int32_t M12_AssetStatus_GetVersionArchitecture(const char *game_id, int32_t index);
const char *const *M12_AssetStatus_GetVersionCandidateNames(const char *game_id, int32_t index);
// 1 when the code is not 0 and the title has a row of that architecture
// other than X68000 and PC-9801.
int M12_AssetStatus_GameSupportsArchitecture(const char *game_id, int32_t architecture);

// Gives every version slot its catalogue names; everything else zero.
void m12_init_version_metadata(M12AssetStatus *status);

// Scans the folder (or, for null or empty, the default places) into the
// record, which is cleared first. Returns 1 when the scan ran to its end,
// 0 when it was cancelled or the record is null.
int M12_AssetStatus_Scan(M12AssetStatus *status, const char *folder);
int M12_AssetStatus_ScanWithOptions(M12AssetStatus *status, const char *folder,
                                    const M12ScanOptions *options);

// Scan result questions (a null status gives the "nothing" answer).
M12ScanProgress *M12_AssetStatus_GetScanProgress(M12AssetStatus *status);
M12AssetStatus *M12_AssetStatus_RequestCancel(M12AssetStatus *status);
int32_t M12_AssetStatus_GameAvailable(const M12AssetStatus *status, const char *game_id);
const char *M12_AssetStatus_GetRQZLaunchBlockReason(const M12AssetStatus *status);
// The scanned folder, "." when empty.
const char *M12_AssetStatus_GetDataDir(const M12AssetStatus *status);
// The title's runtime folder, else the scanned folder, else ".".
const char *M12_AssetStatus_GetRuntimeDataDir(const M12AssetStatus *status, const char *game_id);
const M12AssetVersionStatus *M12_AssetStatus_GetVersion(const M12AssetStatus *status,
                                                        const char *game_id, int32_t index);
const M12AssetVersionStatus *M12_AssetStatus_GetFirstMatchedVersion(const M12AssetStatus *status,
                                                                   const char *game_id);
// Index of the first matched, launchable edition of that architecture; for
// 0 (automatic) the title's architectures are tried in its priority order.
// -1 when there is none.
int32_t M12_AssetStatus_FindFirstMatchedVersionForArchitecture(const M12AssetStatus *status,
                                                               const char *game_id,
                                                               int32_t architecture);
int M12_AssetStatus_GameHasMatchedArchitecture(const M12AssetStatus *status, const char *game_id,
                                               int32_t architecture);
