// Starting a game in the game view: the launch request, the start that
// routes it by game id to the title's own start, title A's start (from a
// launcher entry, a plain data folder or an explicit dungeon file, and its
// Apple IIGS edition), the starts of titles B to E and title B's hint
// oracle, and the hand-over of the launcher's runtime options.
//
// Every start begins with a reset of the view (the debug-HUD flag kept), so
// a failed start leaves a constructed, unstarted view; the few refusals
// that come before the reset leave the view as it was. Failures yield 0
// and, where one is named, print one line beginning "glimmerak: " on
// standard error; a verbose title A start prints its "TK1 READY" line.
//
// Titles B to E start through their own runtimes; title E's engine runs
// here, and the others' starts answer "not available" (0) until their
// runtimes exist, leaving a constructed view.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gameview/game_view_m11.h"
#include "gameview/launcher_runtime_options_m11.h"
#include "veskar/veskar_track02_trace.h"

// Title D's trace receipts a launch carries, each null when absent.
struct M11VeskarLaunchReceipts {
    const VeskarV1SrmCampaignReplay *srm_replay;
    const VeskarV1SrmLaunchDiscovery *srm_discovery;
    const VeskarV1LaunchTraceIdentity *trace_identity;
    const VeskarV1TraceBundle *trace_bundle;
    const VeskarV1SectorRecordCorpus *sector_corpus;
    const VeskarV1Track02SectorRecord *sector_record;  // the corpus's sector record
    const VeskarV1DungeonCapturePlan *dungeon_plan;
    const VeskarV1Track02HandoffArtifact *handoff_artifact;
};

// What a launch asks for. Texts are borrowed for the call, may be null; the
// view copies what it keeps.
struct M11LaunchRequest {
    const char *title;         // refused without one
    const char *game_id;       // "tk1", "rqz", "tk2", "veskar", "zorva" or any other
    const char *data_dir;      // folder, archive or disc image the title runs from
    const char *scan_dir;      // the media scan's folder (title B's second root)
    const char *launch_label;  // the game id the view keeps; "launcher" when null
    const char *dungeon_path;  // an explicit title A dungeon file
    const char *source_path;   // the matched media path of the edition
    const char *edition_md5;   // 32 lower-case hex digits
    const char *tk2_language;
    const void *veskar_loader_receipt;
    const VeskarV1Track02Campaign *veskar_campaign_media;
    const VeskarV1Track02CaptureTargetPlan *veskar_capture_plan;
    uint32_t veskar_campaign_serial;
    M11VeskarLaunchReceipts veskar_receipts;
    const char *capture_manifest_path;
    const char *resume_save_path;
    const char *second_save_path;  // title A: the launcher's resume save
    const char *rqz_extra_path;
    const char *art_pack_path;
    int32_t fmtowns;
    int32_t fmtowns_japanese;
    int32_t rqz_japanese;
    int32_t rqz_option;
    int32_t language;  // launcher language index, -1 none
    int32_t renderer_backend;
    int32_t presentation_mode;  // 0-3
    int32_t frame_width;
    int32_t frame_height;
    int32_t ui_density;  // 1-3
    M11LauncherRuntimeOptions options;
    int32_t options_present;
    int32_t verbose;
    int32_t veskar_render_option;
    int32_t kind;  // title A: M11GameKind 0, 1 or 2
};

// What the game view needs of the launcher. The host fills it at start-up;
// while it is empty the answers are the defaults named.
struct M11GameViewLauncherOps {
    // Upper-case two-letter code of a launcher language; null past the
    // last (default: "EN" for 0, null otherwise).
    const char *(*language_code)(int32_t language_index);
    // Title A's multi-language releases: the dungeon file of a language and
    // its expected digest (default: "DUNGEON.DAT" and the PC 3.4 dungeon's).
    const char *(*multilang_dungeon_name)(const char *language_code);
    const char *(*pc34_multilang_dungeon_md5)(const char *language_code);
    const char *(*amiga36_multilang_dungeon_md5)(const char *language_code);
};
void M11_GameView_SetLauncherOps(const M11GameViewLauncherOps *ops);  // null: defaults
// The table in force, every member set.
const M11GameViewLauncherOps &m11_game_view_launcher_ops();

// Routes by game id after the common prologue; 1 when the title started.
int M11_GameView_Start(M11GameView *view, const M11LaunchRequest *request);
// Title A from a plain data folder: title "TARKANETH", game id and launch
// label "tk1", kind 0; the intro counts as bypassed.
int M11_GameView_StartTk1(M11GameView *view, const char *data_dir);
// Title A's Apple IIGS edition from its installation root, version 20 or 21.
int M11_GameView_StartIigs(M11GameView *view, const char *root, int32_t version);

// Stores the request's runtime options (when it carries them) and applies
// them: game speed, automap, minimap and combat log for titles A, B and C;
// the volumes for every title (all 0 when muted).
void m11_apply_launcher_options_handoff(M11GameView *view, const M11LaunchRequest *request);
// The folder or disc image title E runs from. 1 with the answer.
int M11_GameView_ResolveZorvaRuntimeDataDir(const M11LaunchRequest *request, char *out,
                                            size_t size);
// Arms the session timer with a limit in minutes (0: none), clearing the
// timer's pause and expiry state.
void m11_game_view_arm_session_timer(M11GameView *view, int32_t limit_minutes);

// 1 when the path's last component (after the last '/' or '\') equals the
// name, ignoring ASCII case.
int m11_path_tail_equals_ascii(const char *path, const char *name);
// 1 when the path ends with the ending, ignoring ASCII case.
int m11_path_has_extension(const char *path, const char *ending);

// Title A's edition sets (0 for null).
int m11_tk1_graphics_is_atari_st(const char *md5);
int m11_tk1_graphics_is_amiga(const char *md5);
// The built-in dungeon file of a game id below the data folder: 1 with the
// path (at most 511 characters) in `out`.
int m11_resolve_builtin_dungeon_path(char *out, size_t size, const char *data_dir,
                                     const char *game_id, const char *edition_md5);
// Title D's start admits a request only when every receipt it carries
// belongs to the request's media: the save-RAM launch discovery and the
// launch trace identity naming its edition MD5, the trace bundle traced
// under that identity and carrying the capture plan's identity, the sector
// corpus naming the MD5 (twice) and the identity's trace, and campaign
// media and capture plan both absent, or both present with a serial and
// the campaign ready, naming the source path and the MD5, read directly
// with its companion tracks and bound to the plan. 1 or 0.
int m11_veskar_launch_receipts_admitted(const M11LaunchRequest *request);
// The title A and generic routes of M11_GameView_Start, after its prologue.
int m11_game_view_start_tk1_route(M11GameView *view, const M11LaunchRequest *request);
// Asks the modern presentation gate (title A only) and takes its mode.
int m11_apply_tk1_presentation_mode_resolution(M11GameView *view, const M11LaunchRequest *request,
                                               const char *phase);
