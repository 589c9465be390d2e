// The media scan and its result: which catalogue editions of the five titles
// lie in the player's collection, which files each title needs to launch and
// whether they were found, whether each title can be launched and from which
// folder, archive or CUE sheet; and the questions the host, the launcher and
// the game view ask of that result.
//
// A scan walks its search roots (the folder the player named, or the default
// data folders), identifies files by MD5 only (names merely find candidates
// faster) and fills a caller-owned M12AssetStatus in place. It publishes
// progress through an optional callback and stops at the next progress
// update once a cancellation is requested. One scan runs at a time: a full
// scan holds the process-wide find lock for its whole length.
//
// The per-title admission rules (FM Towns trees, Amiga and Atari ST
// packages, title C's zips and disc images, title D's and title E's direct
// requests) join the scan at fixed points as they are built; without them a
// title is found through the catalogue's identifying files alone.
//
// Besides the record, a scan writes these lines to standard error:
//   "asset scan: external archive skipped (restart with
//    --enable-external-archive-tools to scan): <archive>"
//   "asset scan: external archive skipped (install one of <tools>): <archive>"
//   "asset scan: directory could not be read (check folder access
//    permissions and rescan): <folder>"
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/admission/glimmerak_veskar_media.h"
#include "shared/media/veskar_campaign_media.h"

// The titles by their index in the catalogue and in every per-title table
// of the scan result.
enum M12Game : int32_t {
    M12_GAME_TK1 = 0,     // "tk1", title A
    M12_GAME_RQZ = 1,     // "rqz", title B
    M12_GAME_TK2 = 2,     // "tk2", title C
    M12_GAME_ZORVA = 3,   // "zorva", title E
    M12_GAME_VESKAR = 4,  // "veskar", title D
};

enum : int32_t {
    M12_GAME_COUNT = 5,          // "tk1", "rqz", "tk2", "zorva", "veskar"
    M12_MAX_GAME_VERSIONS = 18,  // version slots per title in the scan result
    M12_MAX_REQUIRED_FILES = 4,  // required-file rows per title
    M12_MAX_SEARCH_ROOTS = 2,
    M12_ASSET_PATH_SIZE = 512,
    M12_ASSET_MD5_SIZE = 33,
    M12_SCAN_TOTAL_STEPS = 18,
    M12_SCAN_SEARCH_DEPTH = 32,  // folder levels the finds descend below a root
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
    uint64_t total_steps;      // always 18
    uint64_t completed_steps;  // never above total_steps
    uint32_t step_percent;     // 0-100 inside the current step, only ever raised
    char game_id[16];          // "" when the step covers every title
    char task[64];             // "starting", ..., "complete" or "cancelled"
    char current_path[512];
};

// Called for every progress update; answer 0 to stop the scan.
typedef int (*M12ScanProgressCallback)(const M12ScanProgress *progress, void *user_data);

struct M12ScanOptions {
    M12ScanProgressCallback progress_callback;
    void *user_data;
    const int32_t *cancel_flag;  // non-zero requests cancellation
    int32_t exact_root;          // keep the folder as the scan root even when it is a title sub-folder
    // Single-title scans only: title B's FM Towns edition is already
    // admitted, so its matches are kept and its dungeon is sought among
    // plain files only.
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
    char matched_path[M12_ASSET_PATH_SIZE];  // plain or "archive::member" path of the identifying file
    char md5[M12_ASSET_MD5_SIZE];
};

// One file a title needs before it can launch.
struct M12RequiredFileStatus {
    const char *game_id;  // the three names point into the catalogue (or an admission rule)
    const char *key;      // "graphics", "dungeon", "data", "track02", ...
    const char *label;
    int32_t required;  // counts for availability
    int32_t found;
    char path[M12_ASSET_PATH_SIZE];
    char detail_path[M12_ASSET_PATH_SIZE];  // shown by reports instead of path when set
    char md5[M12_ASSET_MD5_SIZE];
};

// What the scan found out about title E's menu archive MENU.BPK.
struct M12ZorvaBpkTrailer {
    uint32_t refreshed;    // 1 after a refresh
    uint32_t found;        // a MENU.BPK file was found
    uint32_t parsed;       // it was read as an archive and its modes counted
    uint32_t has_trailer;  // an entry of mode 10 (the trailer) exists
    char path[M12_ASSET_PATH_SIZE];
    uint32_t entry_count;
    uint32_t prs3_count;
    uint32_t stored_count;
    uint32_t trailer_index;  // the last entry of mode 10
    uint32_t mode6_count;
    uint32_t mode14_count;
    uint32_t mode22_count;
    uint32_t mode30_count;
    uint32_t mode10_count;
    uint32_t trailer_word0;  // the trailer entry's first two big-endian words
    uint32_t trailer_word1;
};

// The scan result. Owned by the caller and filled in place; reached through
// the functions below. Arrays indexed by title use m12_game_index_from_id.
struct M12AssetStatus {
    char data_dir[M12_ASSET_PATH_SIZE];
    // The default data folder, when the scan had to use the default roots.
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
    M12RequiredFileStatus required_files[M12_GAME_COUNT][M12_MAX_REQUIRED_FILES];
    uint64_t required_file_count[M12_GAME_COUNT];
    // Where each title is launched from: a folder, an archive or a CUE sheet.
    char runtime_data_dir[M12_GAME_COUNT][M12_ASSET_PATH_SIZE];
    GlimmerakVeskarMedia veskar_media;  // title D's disc as the scan found it
    M12ZorvaBpkTrailer zorva_bpk_trailer;
    VeskarV1Track02Campaign veskar_campaign;
    VeskarV1Track02CaptureTargetPlan veskar_capture_plan;
    VeskarV1Track02LoaderReceipt veskar_track02_loader_receipt;
    M12ScanProgress progress;
};

// What the scan's steps (and the admission rules) report progress through.
struct M12ScanProgressContext {
    M12AssetStatus *status;
    const M12ScanOptions *options;  // may be null
};

// ------------------------------------------------------------ catalogue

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
// 1 when the title's first row carries a digest.
int M12_AssetStatus_GameHasCompleteHashSet(const char *game_id);
// Rows of the title that carry a digest.
int32_t M12_AssetStatus_GameKnownHashCount(const char *game_id);
// Fixed counts of the reports: 2 for "tk1", "rqz" and "tk2", 1 for "zorva"
// and "veskar", 0 otherwise.
int32_t m12_required_file_count_for_game(const char *game_id);
int32_t M12_AssetStatus_GameRequiredFileCount(const char *game_id);
int32_t M12_AssetStatus_GameVerifiedFileCount(const char *game_id);

// ------------------------------------------------------------ scans

// Full scan of the folder (or, for null or empty, the default places),
// inside a scan-cache batch. 1 when finished; 0 when cancelled (the record
// then holds an empty catalogue marked "cancelled"), for a null record, or
// for a path of 512 bytes or more.
int M12_AssetStatus_Scan(M12AssetStatus *status, const char *path);
int M12_AssetStatus_ScanWithOptions(M12AssetStatus *status, const char *path, const M12ScanOptions *options);
// The full scan without the batch (the caller holds one).
int M12_AssetStatus_ScanWithOptionsImpl(M12AssetStatus *status, const char *path,
                                        const M12ScanOptions *options);
// One title only; an unknown game id runs the full scan. No batch of its own.
void M12_AssetStatus_ScanGame(M12AssetStatus *status, const char *path, const char *game_id);
void M12_AssetStatus_ScanGameWithOptions(M12AssetStatus *status, const char *path, const char *game_id,
                                         const M12ScanOptions *options);

// Progress: an idle record is reset first; a counted update advances the
// step count. 1 to go on, 0 when the scan must stop; once stopped, every
// later update answers 0 until the record is reset by a new scan.
int m12_scan_progress_update(const M12ScanProgressContext *ctx, const char *task, const char *game_id,
                             const char *path, int counted);
// Progress inside a step: raises step_percent to done * 100 / total (at most
// 100) when that is higher, asking the callback on each raise. 1 to go on.
int m12_scan_progress_step_percent(const M12ScanProgressContext *ctx, uint64_t done, uint64_t total);
// Ends the progress record as finished ("complete") or cancelled. The
// callback is not called.
void m12_scan_progress_finish(M12AssetStatus *status, int finished, int cancelled);
// Replaces the record by an empty catalogue marked "cancelled", keeping the
// progress counts and the dungeon language.
void m12_scan_publish_cancelled_status(M12AssetStatus *status, const char *data_dir, const char *fallback_dir);

// The search roots for a start path: the path alone, or (for null or empty)
// the resolved data folder and the default originals folder, without a
// duplicate; "." when neither gives a folder. fallback_out (512 bytes)
// receives the resolved data folder when the defaults were used. Returns
// the number of roots (1 or 2; 0 when the start path does not fit).
int m12_build_search_roots(char roots[M12_MAX_SEARCH_ROOTS][M12_ASSET_PATH_SIZE], const char *start_path,
                           char *fallback_out);
// Marks the record when one of the catalogue's original file names lies in
// one of the candidate folders below a root. 0 when cancelled, else 1.
int m12_scan_original_candidates(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE],
                                 int root_count, const M12ScanProgressContext *ctx);
// A named zip or title A disk image (or a file with no folder) scanned on
// its own. 1 when the file was handled.
int m12_scan_explicit_file_request(M12AssetStatus *status, const char *path, const M12ScanOptions *options);
// 1 and the parent folder in out (512 bytes) when the path is an existing
// title sub-folder ("tk1", "tk1-multilingual", "tk2", "rqz", "zorva" or
// "veskar", any case) whose parent exists.
int m12_promote_game_subdir_scan_root(const char *path, char *out);
// 1 for ".st", ".stx", ".msa", ".7z", ".rar", ".zip" and ".iso" (any case).
int m12_explicit_path_is_archive(const char *path);
// The row's identifying file at one of its title's known places below the
// roots. out_root_index is the root count when nothing was found.
int m12_try_match_version_fast_candidates(const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                          const M12AssetVersion *row, char *out_path, char *out_md5,
                                          int *out_root_index);

// ------------------------------------------------------------ matching

// Every version slot gets its catalogue names; everything else zero.
void m12_init_version_metadata(M12AssetStatus *status);
// Every title gets its catalogue required-file rows, required and not found.
void m12_init_required_file_skeleton(M12AssetStatus *status);
// Matches the title's editions under the roots; sets its slots, runtime
// folder and availability flag, and (through data_dir_chosen, when given
// and 0 and no explicit path was named) the data folder.
void m12_fill_game_versions(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                            int root_count, int32_t *data_dir_chosen, int explicit_path, int keep_fmtowns);
// Fills the title's required-file rows. 1 when it has rows and every
// required one was found.
int m12_fill_required_files(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                            int root_count, int plain_files_only);
// The first file with one of the ";"-separated digests: known places first,
// then a search of each root. 1 with the path and the digest.
int m12_required_hash_matches_alternatives(const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                           const M12RequiredFileStatus *row, const char *md5_alternatives,
                                           char *out_path, char *out_md5, int plain_files_only);
// The title's matched slot with the lowest index; title C's graphics row
// passes over its PC-9801 demo.
const M12AssetVersionStatus *m12_first_matched_required_version(const M12AssetStatus *status, int game,
                                                                const M12RequiredFileStatus *row);
void m12_apply_required_game_availability(M12AssetStatus *status, int game, int satisfied);
// Sets the title's runtime folder from its first matched edition. 0 when
// none is matched or its folder cannot be formed.
int m12_prepare_runtime_media_owner(M12AssetStatus *status, int game);
// The archive of a virtual path, a CUE sheet itself, or the folder holding
// a plain file. 1 on success.
int m12_source_runtime_root(const char *path, char *out, size_t size);
// Title D's disc layout from its matched Track 02, its CUE pair or, failing
// both, the best-classifying file below a root. `walked` (may be null)
// holds each root's walk, listed beforehand.
void m12_refresh_veskar_media_status(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE],
                                     int root_count, const GlimmerakVeskarWalkedFiles *walked = nullptr);
// Title E's MENU.BPK: the first of root/MENU.BPK and root/zorva/MENU.BPK
// over the roots in order, its entry counts and its trailer entry.
void m12_refresh_zorva_bpk_trailer_metadata(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE],
                                            int root_count);
// Points the modern presentation at the data folder and records whether a
// finished modern art pack is installed there.
void m12_refresh_v22_modern_asset_status(M12AssetStatus *status);

// Title A's modern art pack, as the scan asks about it. The pack's modules
// (tk1v2) lie above the media layer, so the host fills this table at
// start-up; without it no manifest is known and no pack counts as
// installed.
struct M12ModernAssetOps {
    int (*set_manifest_path)(const char *data_path);  // 1 when set
    const char *(*get_manifest_path)(void);           // "" when none
    // The manifest opens, the finished-art gate is finished-real and the
    // reviewer receipt promotes the pack.
    int (*assets_available)(void);
    void (*set_installed)(int installed);
};
// Installs (a copy of) the table; null empties it.
void M12_AssetStatus_SetModernAssetOps(const M12ModernAssetOps *ops);

// ------------------------------------------------------------ result questions

// (a null status gives the "nothing" answer)
M12ScanProgress *M12_AssetStatus_GetScanProgress(M12AssetStatus *status);
// The running scan stops at its next progress update.
M12AssetStatus *M12_AssetStatus_RequestCancel(M12AssetStatus *status);
// 1 when the title's flag is set and, if editions were matched, at least
// one of them is launchable (not X68000 or PC-9801).
int32_t M12_AssetStatus_GameAvailable(const M12AssetStatus *status, const char *game_id);
const char *M12_AssetStatus_GetRQZLaunchBlockReason(const M12AssetStatus *status);
int32_t M12_AssetStatus_HasOriginalFileCandidate(const M12AssetStatus *status);
int32_t M12_AssetStatus_V22ModernAssetsInstalled(const M12AssetStatus *status);
// The scanned folder, "." when empty.
const char *M12_AssetStatus_GetDataDir(const M12AssetStatus *status);
const char *M12_AssetStatus_GetLegacyFallbackDir(const M12AssetStatus *status);
// The title's runtime folder, else the scanned folder, else ".".
const char *M12_AssetStatus_GetRuntimeDataDir(const M12AssetStatus *status, const char *game_id);
// The folder (or archive) holding a matched edition's identifying file.
int M12_AssetStatus_ResolveRuntimeDataDirForVersion(const M12AssetStatus *status, const char *game_id,
                                                    const char *version_id, char *out, size_t out_size);
const M12AssetVersionStatus *M12_AssetStatus_GetVersion(const M12AssetStatus *status, const char *game_id,
                                                        int32_t index);
const M12AssetVersionStatus *M12_AssetStatus_GetFirstMatchedVersion(const M12AssetStatus *status,
                                                                   const char *game_id);
uint64_t M12_AssetStatus_GetRequiredFileCount(const M12AssetStatus *status, const char *game_id);
const M12RequiredFileStatus *M12_AssetStatus_GetRequiredFile(const M12AssetStatus *status, const char *game_id,
                                                            uint64_t index);
// Index of the first matched, launchable edition of that architecture; for
// 0 (automatic) the title's architectures are tried in its priority order.
// -1 when there is none.
int32_t M12_AssetStatus_FindFirstMatchedVersionForArchitecture(const M12AssetStatus *status,
                                                               const char *game_id, int32_t architecture);
int M12_AssetStatus_GameHasMatchedArchitecture(const M12AssetStatus *status, const char *game_id,
                                               int32_t architecture);
// Title D's disc layout, or null for a null status.
const GlimmerakVeskarMedia *M12_AssetStatus_GetVeskarMediaStatus(const M12AssetStatus *status);
// Title E's MENU.BPK facts, or null for a null status.
const M12ZorvaBpkTrailer *M12_AssetStatus_GetZorvaBpkTrailerMetadata(const M12AssetStatus *status);
// The media a matched title D edition (0-5) is launched from: the CUE sheet
// of its campaign or of the disc pair the scan found for its Track 02, else
// the Track 02 itself. Null for an edition not matched.
const char *M12_AssetStatus_GetVeskarLaunchMediaPathForVersion(const M12AssetStatus *status,
                                                               int32_t version_index);
// The same for the first matched edition.
const char *M12_AssetStatus_GetVeskarLaunchMediaPath(const M12AssetStatus *status);
// Title D's Track 02 loader receipt, or null for a null status.
const VeskarV1Track02LoaderReceipt *M12_AssetStatus_GetVeskarTrack02LoaderReceipt(const M12AssetStatus *status);

// Title D's campaign media of the scan result (null for a null status).
const VeskarV1Track02Campaign *M12_AssetStatus_GetVeskarCampaignMedia(const M12AssetStatus *status);
const VeskarV1Track02CaptureTargetPlan *M12_AssetStatus_GetVeskarCaptureTargetPlan(const M12AssetStatus *status);
// 1 when the campaign media is complete, both present and not inside an
// archive.
int M12_AssetStatus_VeskarCampaignMediaLaunchReady(const M12AssetStatus *status);
// Discovers the campaign media under the path. Not built yet: the records
// are cleared and the answer is 0.
int M12_AssetStatus_ScanVeskarCampaignMedia(M12AssetStatus *status, const char *path, const char *track02_md5,
                                            const M12ScanOptions *options);
// The runtime media folder of a matched title B edition.
int M12_AssetStatus_PrepareRQZRuntimeVersion(const M12AssetStatus *status, const char *version_id, char *out,
                                             size_t size);
// The same answer; title B's media are never extracted for a launch.
int M12_AssetStatus_MaterializeRQZRuntimeVersion(const M12AssetStatus *status, const char *version_id, char *out,
                                                 size_t size);
// The runtime media of a matched title A edition: the disk image or archive
// holding an Amiga or Atari ST graphics file, the package of an FM Towns
// edition, the installation of an Apple IIGS one, else the folder of its
// matched file. 1 with out filled; 0 with out empty.
int M12_AssetStatus_PrepareTK1RuntimeVersion(const M12AssetStatus *status, const char *version_id, char *out,
                                             size_t size);

// ------------------------------------------------------------ paths

// The text after the last "/" or "\"; "" for a null or empty path.
const char *m12_path_leaf(const char *path);
// 1 when the leaf equals the name ignoring ASCII case.
int m12_path_tail_equals(const char *path, const char *name);
// 1 when equal ignoring ASCII case; 0 when either is null.
int ascii_ieq(const char *a, const char *b);
