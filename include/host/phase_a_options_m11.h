// Run options of one process and the command-line parser that fills them.
//
// `main` owns one M11PhaseAOptions for the whole run and hands it to the run
// driver by pointer. String fields point into the process's argument vector
// (no copies); the one exception is the data folder after --veskar-native,
// which points at M11PhaseACli::veskar_track_path.
//
// The parser allocates nothing and touches no window, audio device or
// settings file. Its only side effects are the lines it prints and the
// environment exports it makes through M11PhaseACliOps::set_env.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : size_t { M11_PHASEA_PATH_BUFFER_SIZE = 1024 };

// Values of the "from settings" fields below; -1 everywhere means "unset".
enum : int32_t {
    M11_PHASEA_UNSET = -1,
    M11_PHASEA_WINDOW_WINDOWED = 0,
    M11_PHASEA_WINDOW_FULLSCREEN = 2,
};

struct M11PhaseAOptions {
    int32_t window_width;        // 960; 1-4096
    int32_t window_height;       // 540; 1-4096
    int32_t scale_mode;          // 4: 0 1x, 1 2x, 2 3x, 3 4x, 4 fit, 5 stretch
    int32_t scale_mode_given;    // 1 when --scale-mode was given
    int32_t presentation_mode;   // -1 from settings, 0 V1, 1 V2.0, 2 V2.1, 3 V2.2
    int32_t window_mode;         // -1 from settings, 0 windowed, 2 full screen
    int32_t vsync;               // -1 from settings, 0 off
    int32_t music;               // -1 from settings, 0 off, 1 on
    int32_t ui_language;         // -1 automatic, else 0-19 (launcher order)
    int32_t duration_ms;         // -1 until the user quits, 0 a single frame
    int32_t frame_interval_ms;   // 16; no option changes it
    const char *script;          // comma-separated scripted input
    const char *data_dir;        // collection folder to scan
    const char *save_path;       // save to resume in a direct launch
    int32_t rqz_hint_oracle;
    int32_t rqz_utility_disk;
    const char *tk2_english_companion;
    const char *veskar_capture_manifest;  // title D's initial-level capture manifest
    const char *game_id;         // "tk1", "rqz", "tk2", "zorva" or "veskar"
    int32_t platform;            // architecture code; -1 unset, 0 auto
    int32_t rqz_fmtowns_ja;
    int32_t tk1_fmtowns_ja;
    int32_t direct_launch;
    int32_t menu;
    int32_t boot_probe;
    int32_t boot_probe_frames;   // 0 or more
    const char *boot_probe_expect_phase;
    int32_t boot_probe_expect_runtime;
    int32_t boot_probe_expect_party_given;
    int32_t boot_probe_expect_party_x;
    int32_t boot_probe_expect_party_y;
    int32_t boot_probe_expect_party_direction;
    int32_t boot_probe_expect_champions_given;
    int32_t boot_probe_expect_champion_count;
    int32_t boot_probe_expect_level_loaded;     // -1 no check, else 0 or 1
    const char *boot_probe_expect_asset_md5;
    int32_t boot_probe_expect_map_given;
    int32_t boot_probe_expect_map_index;
    int32_t boot_probe_expect_runtime_tick_min; // -1 no check
    int32_t boot_probe_expect_runtime_tick_max; // -1 no check
    int32_t boot_probe_expect_startup_active;   // -1 no check, else 0 or 1
    int32_t boot_probe_expect_startup_frame_min;
    int32_t boot_probe_expect_startup_frame_max;
    const char *boot_probe_expect_startup_animation;
    int32_t boot_probe_expect_startup_animation_active;
    int32_t boot_probe_expect_title_frame_min;
    int32_t boot_probe_expect_title_frame_max;
    int32_t boot_probe_expect_title_frame_boundary;
    int32_t boot_probe_expect_title_ready;
    int32_t boot_probe_expect_tk1_hoc_full_graphics;
    int32_t boot_probe_expect_tk1_hoc_release_app_capture;
    int32_t verbose;             // media-selection logging
    int32_t debug;               // start-up, action, timing and performance logging
    int32_t debug_full_redraw;   // redraw the running game every frame
    int32_t retroachievements;
    int32_t show_fps;
    int32_t script_ticks;        // --script-ticks: one game tick a frame, the clock ignored
    int32_t ra_hardcore;         // 1; 0 or 1
    const char *ra_user;
    const char *ra_token;
    const char *ra_endpoint;     // no option sets it
};

// Fills the record with the defaults above and returns it; NULL stays NULL.
M11PhaseAOptions *M11_PhaseA_SetDefaultOptions(M11PhaseAOptions *options);

// What main does after parsing.
enum M11PhaseACliAction : int32_t {
    M11_PHASEA_CLI_RUN = 0,          // hand the options to M11_PhaseA_Run
    M11_PHASEA_CLI_HELP = 1,         // usage printed; exit 0
    M11_PHASEA_CLI_VERSION = 2,      // version printed; exit 0
    M11_PHASEA_CLI_SCAN_REPORT = 3,  // print the media scan report; exit 0
    M11_PHASEA_CLI_ERROR = 4,        // message printed; exit with exit_code
};

// Services the parser needs from the rest of the program. A NULL member
// skips what it serves (see each), so tests can supply fakes.
struct M11PhaseACliOps {
    // 1 when the edition catalogue has a launchable edition of the game for
    // the architecture. NULL: only the built-in "no PC edition" rule of
    // title B is checked here and the run driver refuses the rest.
    int (*game_supports_architecture)(const char *game_id, int32_t architecture);
    // Display label of an architecture code; NULL prints the number.
    const char *(*architecture_label)(int32_t architecture);
    // 1 with the path of the region's hash-verified title D track 02 in
    // `out`; 0 otherwise. NULL: no track is ever found.
    int (*resolve_veskar_native_track02)(const char *data_dir, const char *region,
                                         char *out, size_t out_size);
    // Sets an environment variable, overwriting; 1 on success. NULL: the
    // exports are skipped.
    int (*set_env)(const char *name, const char *value);
    // 1 when a file named by --data-dir is media the scan reads by itself
    // (a container, or a file the catalogue knows). NULL: every file is.
    int (*data_file_is_media)(const char *path);
};

// One parse of one command line. Owned by main for the whole run because
// the options may point at veskar_track_path.
struct M11PhaseACli {
    FILE *err;                    // messages, usage, version; stderr when NULL
    M11PhaseACliOps ops;
    char veskar_track_path[M11_PHASEA_PATH_BUFFER_SIZE];
    int32_t action;               // M11PhaseACliAction
    int32_t exit_code;            // status for every action but RUN
};

// Parses argv[1..argc-1] into `options` (which the caller has filled with
// the defaults), runs every combination check in order, exports the
// environment of the run and returns the action (also stored in
// cli->action). On error exactly one line (or the line and the usage text
// for an unknown argument) has gone to cli->err.
int32_t M11_PhaseA_ParseCommandLine(M11PhaseACli *cli, int argc, char **argv,
                                    M11PhaseAOptions *options);

// Usage text; `program` is argv[0] as given.
void M11_PhaseA_PrintUsage(FILE *out, const char *program);

// Argument helpers, exposed for the tests and for the launcher (the game id
// check).
int is_option_token(const char *text);
int is_game_option_name(const char *argument);
const char *game_option_inline_value(const char *argument);
int m12_game_supported(const char *game_id);
int parse_architecture(const char *text, int32_t *out);
int parse_scale_mode(const char *text, int32_t *out);
int parse_presentation_mode(const char *text, int32_t *out);
// Returns 1 with -1 ("auto") or the 0-19 index in *out; 0 for anything else.
int parse_ui_language(const char *text, int32_t *out);
// Takes argv[*index + 1]: digits with at most one leading '-', 0..max. On
// success stores it, advances *index and returns 1; otherwise prints the
// "requires an integer from 0 through max" line to `err` and returns 0.
int parse_option_integer(int argc, char **argv, int *index, const char *option,
                         int32_t max, int32_t *out, FILE *err);
int parse_party_triplet(const char *text, int32_t *x, int32_t *y, int32_t *direction);
