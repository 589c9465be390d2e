/*
 * Turns the launcher's command line into an M11PhaseAOptions and an action for the caller: run,
 * scan report, help, version or error. The options are expected to hold their defaults already;
 * the parser walks argv once, writes plain values straight into them and keeps what needs
 * cross-checking in a local ParseState. check_options then tests the combinations, exports some
 * settings to the environment and picks the action. Text values stay pointers into argv, so argv
 * must outlive the options. Host services come through callbacks in cli->ops, tested for null
 * before use.
 */
#include "host/phase_a_options_m11.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/glimmerak_version.h"
#include "host/script_input_m11.h"

namespace {

// UTF-8 of U+2014 (em dash) and U+2013 (en dash). Text editors and chat
// clients turn a typed "--" into one of these, so they count as option
// prefixes rather than values.
const char kEmDash[] = "\xE2\x80\x94";
const char kEnDash[] = "\xE2\x80\x93";

// Ids are matched exactly and in lower case. The help text and the --game error message spell out
// the same names by hand, so a new id has to be added there as well.
const char *const kGameIds[] = {"tk1", "rqz", "tk2", "zorva", "veskar"};

// The launcher's order of interface languages.
const char *const kUiLanguageCodes[20] = {
    "en", "sv", "fr", "de", "ja", "zh", "cs", "da", "es", "fi",
    "hu", "it", "ko", "nl", "no", "pl", "pt", "ru", "tr", "id",
};

// Several names may share one code, which is how aliases work; lookup_code returns the code of the
// first name that matches.
struct NamedCode {
    const char *name;
    int32_t code;
};

// The codes are used as bare numbers further down: 1 in the RQZ check, 2 for --amiga and 4 for the
// FM Towns options. Renumbering an entry means changing those places too.
const NamedCode kArchitectureNames[] = {
    {"auto", 0},     {"pc", 1},        {"dos", 1},       {"amiga", 2},
    {"atari-st", 3}, {"atari", 3},     {"st", 3},        {"fm-towns", 4},
    {"fmtowns", 4},  {"fm_towns", 4},  {"mac", 5},       {"pce", 8},
    {"pc-engine", 8}, {"saturn", 9},   {"apple-iigs", 10}, {"iigs", 10},
};

// The code is not the magnification: "2x" gives 1 and "4x" gives 3. parse_scale_mode also takes
// the bare code, so "2" selects 3x.
const NamedCode kScaleModeNames[] = {
    {"1x", 0}, {"2x", 1}, {"3x", 2}, {"4x", 3}, {"fit", 4}, {"stretch", 5},
};

// Bare digits are codes here, not version numbers: "1" means the same as "v20", while "v1" is code
// 0.
const NamedCode kPresentationModeNames[] = {
    {"v1", 0}, {"0", 0}, {"v20", 1}, {"1", 1}, {"v21", 2}, {"2", 2}, {"v22", 3}, {"3", 3},
};

// The table size is deduced from the array, so entries can be added without touching a count.
// Matching is case-sensitive, and *out is left as it was when nothing matches, which lets callers
// pass an options field directly.
template <size_t N>
int lookup_code(const NamedCode (&table)[N], const char *text, int32_t *out) {
    if (!text) return 0;
    for (const NamedCode &entry : table) {
        if (std::strcmp(entry.name, text) == 0) {
            if (out) *out = entry.code;
            return 1;
        }
    }
    return 0;
}

// Both arguments must be non-null; the callers test their text first.
int starts_with(const char *text, const char *prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// A null on either side compares unequal, even null with null, so the game checks below need no
// separate test for a missing --game.
int streq(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// A folder that holds a RAR package (a name ending in ".rar", any case).
bool holds_rar(const char *folder) {
    FspFolderNames names{};
    // A null or empty folder ends here without an open, and a failed open returns before the
    // close, so the close below runs only for a list that was opened.
    if (!folder || !folder[0] || !FSP_FolderNamesOpen(&names, folder)) return false;
    bool found = false;
    for (const char *name = FSP_FolderNamesNext(&names); name && !found; name = FSP_FolderNamesNext(&names)) {
        const size_t n = std::strlen(name);
        // The length test keeps the subtraction from running below zero and also passes over a
        // file called just ".rar". For "Disc.RAR" the length is 8 and the comparison starts at
        // offset 4.
        found = n > 4 && gk_ascii_equal_nocase(name + n - 4, ".rar");
    }
    FSP_FolderNamesClose(&names);
    return found;
}

// Decimal digits only (no sign, blank or '+'), value in [min, max]. Stops
// accumulating once past max, so any length of digits is safe.
int parse_plain_digits(const char *text, int32_t min, int32_t max, int32_t *out) {
    if (!text || !*text) return 0;
    int64_t value = 0;
    for (const char *p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        // With max 4096 and "99999", value reaches 9999 after four digits and then stays there;
        // the last digit is still checked for being a digit, and the range test refuses the
        // result. Even with max INT32_MAX one further step fits easily in 64 bits.
        if (value <= max) value = value * 10 + (*p - '0');
    }
    if (value < min || value > max) return 0;
    *out = (int32_t)value;
    return 1;
}

// The C library's base-10 conversion (leading blanks and one sign allowed);
// nothing may follow the number and it must lie in [min, INT32_MAX].
int parse_long_at_least(const char *text, int32_t min, int32_t *out) {
    if (!text) return 0;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like a range error.
    errno = 0;
    char *end = nullptr;
    long value = std::strtol(text, &end, 10);
    // The three tests catch text with no number at all, trailing characters as in "12ms", and a
    // number too large for long.
    if (end == text || *end != '\0' || errno == ERANGE) return 0;
    // long has 64 bits on some platforms, so 3000000000 can convert without ERANGE and must be
    // stopped here before the narrowing cast.
    if (value < min || value > INT32_MAX) return 0;
    *out = (int32_t)value;
    return 1;
}

// One "%d" field as the scanf family reads it (leading white space, one
// optional sign, digits), but refusing values outside int32 instead of
// leaving them undefined.
const char *scan_int_field(const char *p, int32_t *out) {
    while (*p && std::isspace((unsigned char)*p)) ++p;
    int negative = 0;
    // One sign at most is consumed and a digit has to follow at once, so "--5" and "- 5" both fail
    // at the next test.
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    if (*p < '0' || *p > '9') return nullptr;
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        // The limit is one past INT32_MAX so that the digits of -2147483648 get through; the same
        // digits without a minus are refused by the final range test. Checking after each digit
        // also keeps the 64-bit sum from overflowing on a long run of digits.
        if (value > (int64_t)INT32_MAX + 1) return nullptr;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return nullptr;
    *out = (int32_t)value;
    // Returns the first character after the digits, so the caller decides which separator or end
    // of text may follow. Null means the field was refused and *out was not written.
    return p;
}

// Facts gathered while walking argv that check_options needs but that are not plain options, plus
// the verbosity flags, which are copied into the options at the end. The strings point into argv,
// and a null one means the option was not given.
struct ParseState {
    int verbose = 0;
    int debug = 0;
    int debug_full_redraw = 0;
    // Set by --platform, --fm-towns and --amiga, but not by the two -fmtowns-ja options, which set
    // the platform without it. It lets --rqz-utility-disk tell a platform the user asked for from
    // one it may fill in.
    int platform_explicit = 0;
    int scan_data = 0;
    int external_archive_tools = 0;
    int veskar_authenticated_fallback = 0;
    const char *veskar_native_region = nullptr;
    const char *veskar_vram_snapshot = nullptr;
    const char *veskar_vce_snapshot = nullptr;
    const char *veskar_vdc_state = nullptr;
    const char *veskar_vdc_sat = nullptr;
    const char *veskar_vdc_io = nullptr;
};

// The options whose value is free text: the next argument is taken unless
// it is missing, empty or looks like an option itself.
const char *const kStringValueOptions[] = {
    "--script",
    "--data-dir",
    "--lang",
    "--veskar-native",
    "--veskar-vram-snapshot",
    "--veskar-vce-snapshot",
    "--veskar-vdc-state",
    "--veskar-vdc-sat",
    "--veskar-vdc-io",
    "--veskar-capture-manifest",
    "--boot-probe-expect-phase",
    "--boot-probe-expect-party",
    "--boot-probe-expect-asset-md5",
    "--save",
    "--boot-probe-expect-startup-animation",
    "--tk2-english-companion",
    "--ra-user",
    "--ra-token",
};

// Exact match only: a form such as "--lang=sv" is not found here and ends up as an unknown
// argument. arg must not be null.
int is_string_value_option(const char *arg) {
    for (const char *name : kStringValueOptions) {
        if (std::strcmp(arg, name) == 0) return 1;
    }
    return 0;
}

// Integer boot-probe expectations: option, upper bound, field, optional
// "given" flag.
struct IntegerOption {
    const char *name;
    // Inclusive upper bound; the lower bound is 0 for every entry, fixed in parse_option_integer.
    int32_t max;
    // A pointer to member, so one loop in the parser can store into whichever field the matching
    // entry names.
    int32_t M11PhaseAOptions::*field;
    // Null when the entry has no such flag. The parser sets the flag to 1 after the value has been
    // read successfully.
    int32_t M11PhaseAOptions::*given;
};

// A bound of 1 makes the option a 0/1 switch, while INT32_MAX accepts any non-negative int32.
// --ra-hardcore is no probe expectation but sits here because it is read the same way.
const IntegerOption kIntegerOptions[] = {
    {"--ra-hardcore", 1, &M11PhaseAOptions::ra_hardcore, nullptr},
    {"--boot-probe-expect-champions", INT32_MAX,
     &M11PhaseAOptions::boot_probe_expect_champion_count,
     &M11PhaseAOptions::boot_probe_expect_champions_given},
    {"--boot-probe-expect-level-loaded", 1, &M11PhaseAOptions::boot_probe_expect_level_loaded,
     nullptr},
    {"--boot-probe-expect-map", INT32_MAX, &M11PhaseAOptions::boot_probe_expect_map_index,
     &M11PhaseAOptions::boot_probe_expect_map_given},
    {"--boot-probe-expect-runtime-tick-min", INT32_MAX,
     &M11PhaseAOptions::boot_probe_expect_runtime_tick_min, nullptr},
    {"--boot-probe-expect-runtime-tick-max", INT32_MAX,
     &M11PhaseAOptions::boot_probe_expect_runtime_tick_max, nullptr},
    {"--boot-probe-expect-startup-active", 1,
     &M11PhaseAOptions::boot_probe_expect_startup_active, nullptr},
    {"--boot-probe-expect-startup-frame-min", INT32_MAX,
     &M11PhaseAOptions::boot_probe_expect_startup_frame_min, nullptr},
    {"--boot-probe-expect-startup-frame-max", INT32_MAX,
     &M11PhaseAOptions::boot_probe_expect_startup_frame_max, nullptr},
    {"--boot-probe-expect-startup-animation-active", 1,
     &M11PhaseAOptions::boot_probe_expect_startup_animation_active, nullptr},
    {"--boot-probe-expect-title-frame-min", INT32_MAX,
     &M11PhaseAOptions::boot_probe_expect_title_frame_min, nullptr},
    {"--boot-probe-expect-title-frame-max", INT32_MAX,
     &M11PhaseAOptions::boot_probe_expect_title_frame_max, nullptr},
    {"--boot-probe-expect-title-frame-boundary", INT32_MAX,
     &M11PhaseAOptions::boot_probe_expect_title_frame_boundary, nullptr},
    {"--boot-probe-expect-title-ready", 1, &M11PhaseAOptions::boot_probe_expect_title_ready,
     nullptr},
};

// Flags that set one field to a constant.
struct FlagOption {
    const char *name;
    int32_t M11PhaseAOptions::*field;
    int32_t value;
};

const FlagOption kFlagOptions[] = {
    {"--fullscreen", &M11PhaseAOptions::window_mode, M11_PHASEA_WINDOW_FULLSCREEN},
    {"--windowed", &M11PhaseAOptions::window_mode, M11_PHASEA_WINDOW_WINDOWED},
    {"--no-vsync", &M11PhaseAOptions::vsync, 0},
    {"--music", &M11PhaseAOptions::music, 1},
    {"--no-music", &M11PhaseAOptions::music, 0},
    {"--fps", &M11PhaseAOptions::show_fps, 1},
    {"--script-ticks", &M11PhaseAOptions::script_ticks, 1},
    {"--retroachievements", &M11PhaseAOptions::retroachievements, 1},
    {"--boot-probe-expect-runtime", &M11PhaseAOptions::boot_probe_expect_runtime, 1},
    {"--boot-probe-expect-tk1-hoc-full-graphics",
     &M11PhaseAOptions::boot_probe_expect_tk1_hoc_full_graphics, 1},
    {"--boot-probe-expect-tk1-hoc-release-app-capture",
     &M11PhaseAOptions::boot_probe_expect_tk1_hoc_release_app_capture, 1},
};

// Shared by both --platform error messages. It repeats the names in kArchitectureNames by hand, so
// the two have to be changed together.
const char kPlatformChoices[] =
    "auto, pc (dos), amiga, atari-st (atari, st), fm-towns (fmtowns, fm_towns), mac, "
    "pce (pc-engine), saturn, or apple-iigs (iigs)";

// Stores the outcome in cli and returns the action as well, so a caller can leave with a single
// return statement and the two cannot disagree.
int32_t finish(M11PhaseACli *cli, int32_t action, int32_t exit_code) {
    cli->action = action;
    cli->exit_code = exit_code;
    return action;
}

// The message is printed by the caller beforehand. Exit code 2 marks bad arguments; code 1 is used
// for RQZ on DOS/PC and for a setting that could not be exported.
int32_t fail(M11PhaseACli *cli, int32_t exit_code) {
    return finish(cli, M11_PHASEA_CLI_ERROR, exit_code);
}

int export_env(M11PhaseACli *cli, const char *name, const char *value) {
    // A host without a setter counts as success: the variable is not set and parsing goes on.
    if (!cli->ops.set_env) return 1;
    if (cli->ops.set_env(name, value)) return 1;
    // A run that silently lost one of these would read the wrong media or
    // skip a capture, so refuse to go on.
    std::fprintf(cli->err, "glimmerak: could not set %s\n", name);
    return 0;
}

// Combination checks, exports and the choice between report and run, once
// every argument has been read.
int32_t check_options(M11PhaseACli *cli, const ParseState &st, M11PhaseAOptions *o) {
    FILE *err = cli->err;

    // The options' own verbosity fields are overwritten here, so a value the caller put there
    // beforehand does not last.
    o->verbose = st.verbose;
    o->debug = st.debug;
    o->debug_full_redraw = st.debug_full_redraw;

    if (o->menu && o->boot_probe) {
        std::fprintf(err,
                     "glimmerak: --boot-probe exercises direct launch and cannot be combined "
                     "with --menu\n");
        return fail(cli, 2);
    }
    // Done after all arguments are read, because --game and similar options set direct_launch
    // wherever they stand: in "--menu --game tk1" the game comes later and would otherwise win.
    if (o->menu) o->direct_launch = 0;

    // --tk1-fmtowns-ja sets platform 4 itself but does not choose a game, so --game tk1 is still
    // needed. The platform is tested again because a later option may have replaced it:
    // "--tk1-fmtowns-ja --amiga" leaves 2 and is refused.
    if (o->tk1_fmtowns_ja && !(streq(o->game_id, "tk1") && o->platform == 4)) {
        std::fprintf(err, "glimmerak: --tk1-fmtowns-ja requires --game tk1 and --platform fm-towns\n");
        return fail(cli, 2);
    }
    if (o->rqz_fmtowns_ja && !(streq(o->game_id, "rqz") && o->platform == 4)) {
        std::fprintf(err, "glimmerak: --rqz-fmtowns-ja requires --game rqz and --platform fm-towns\n");
        return fail(cli, 2);
    }

    // Without a game there is nothing to check the platform against, so a platform alone passes.
    if (o->game_id) {
        // Tested ahead of the general support check so that the user gets the list of platforms
        // that do exist for RQZ, and so that exit code 1 is returned instead of 2.
        if (streq(o->game_id, "rqz") && o->platform == 1) {
            std::fprintf(err,
                         "glimmerak: RQZ has no original DOS/PC release; use --platform amiga, "
                         "atari-st, or fm-towns\n");
            return fail(cli, 1);
        }
        // Platform codes for real machines start at 1, so auto (0) is not checked. If the host
        // gives no support callback the check is skipped.
        if (o->platform >= 1 && cli->ops.game_supports_architecture &&
            !cli->ops.game_supports_architecture(o->game_id, o->platform)) {
            // The label is optional: with no callback, or a null result from it, the message shows
            // the numeric code instead.
            const char *label = cli->ops.architecture_label
                                    ? cli->ops.architecture_label(o->platform)
                                    : nullptr;
            if (label) {
                std::fprintf(err, "glimmerak: game '%s' has no launchable version for --platform %s\n",
                             o->game_id, label);
            } else {
                std::fprintf(err, "glimmerak: game '%s' has no launchable version for --platform %d\n",
                             o->game_id, (int)o->platform);
            }
            return fail(cli, 2);
        }
    }

    // The collection is a folder, or media the scan reads as one (an
    // archive, a disk or disc image, a CUE sheet, a file of an edition);
    // any other file would have its own folder scanned in its place.
    // --veskar-native judges the file it is given itself.
    // GLIMMERAK_DATA stands for --data-dir when that is not given, and is
    // judged the same way.
    const bool given = o->data_dir && o->data_dir[0];
    // The environment is consulted only when --data-dir is missing or empty. The value is used for
    // this check alone and is not copied into o->data_dir.
    const char *env_data = given ? nullptr : std::getenv("GLIMMERAK_DATA");
    const char *collection = given ? o->data_dir : env_data;
    // A path that does not exist passes this test; only an existing path that is neither a folder
    // nor recognised media is refused. Without the media callback no file is refused here.
    if (collection && collection[0] && !st.veskar_native_region && FSP_PathExists(collection) &&
        !FSP_DirExists(collection) && cli->ops.data_file_is_media && !cli->ops.data_file_is_media(collection)) {
        std::fprintf(err,
                     "glimmerak: %s must name a folder (or an archive or disc image of the media); "
                     "%s is not one\n",
                     given ? "--data-dir" : "GLIMMERAK_DATA", collection);
        return fail(cli, 2);
    }

    // Each comparison yields 0 or 1, so the sum counts how many of the five capture files were
    // named. Zero is fine, five goes on to the game check, and anything between is refused.
    const int snapshots_given = (st.veskar_vram_snapshot != nullptr) + (st.veskar_vce_snapshot != nullptr) +
                                (st.veskar_vdc_state != nullptr) + (st.veskar_vdc_sat != nullptr) +
                                (st.veskar_vdc_io != nullptr);
    if (snapshots_given > 0) {
        if (snapshots_given != 5) {
            std::fprintf(err,
                         "glimmerak: Veskar VRAM, VCE, VDC-state, SAT and VDC-I/O must be supplied "
                         "together\n");
            return fail(cli, 2);
        }
        if (!streq(o->game_id, "veskar")) {
            std::fprintf(err, "glimmerak: Veskar VRAM/VCE snapshots require --game veskar\n");
            return fail(cli, 2);
        }
        // The paths leave through the environment, not through the options. The chain stops at the
        // first export that fails, and export_env has already printed which one it was.
        if (!export_env(cli, "GLIMMERAK_VESKAR_VRAM_SNAPSHOT", st.veskar_vram_snapshot) ||
            !export_env(cli, "GLIMMERAK_VESKAR_VCE_SNAPSHOT", st.veskar_vce_snapshot) ||
            !export_env(cli, "GLIMMERAK_VESKAR_VDC_STATE_SNAPSHOT", st.veskar_vdc_state) ||
            !export_env(cli, "GLIMMERAK_VESKAR_VDC_SAT_SNAPSHOT", st.veskar_vdc_sat) ||
            !export_env(cli, "GLIMMERAK_VESKAR_VDC_IO_TRACE", st.veskar_vdc_io)) {
            return fail(cli, 1);
        }
    }

    if (o->veskar_capture_manifest && !streq(o->game_id, "veskar")) {
        std::fprintf(err, "glimmerak: --veskar-capture-manifest requires --game veskar\n");
        return fail(cli, 2);
    }

    // Exported only when asked for. Without the option the variable is left alone, so a value
    // already in the environment stays in force.
    if (st.veskar_authenticated_fallback &&
        !export_env(cli, "GLIMMERAK_VESKAR_ALLOW_AUTHENTICATED_FALLBACK", "1")) {
        return fail(cli, 1);
    }
    // This comes before the scan report returns, so a report run gets the archive setting too.
    if (st.external_archive_tools && !export_env(cli, "GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS", "1")) {
        return fail(cli, 1);
    }

    // The report is a command-line tool of its own: the launch checks below
    // do not apply to it (kept as the original orders them).
    if (st.scan_data) return finish(cli, M11_PHASEA_CLI_SCAN_REPORT, 0);

    // Replaces the data directory with the exact track file found for the chosen region.
    // --veskar-native fills in the game only when none was set before it, so a different --game
    // can still be in place and is refused first.
    if (st.veskar_native_region) {
        if (!streq(o->game_id, "veskar")) {
            std::fprintf(err, "glimmerak: --veskar-native can only be used with --game veskar\n");
            return fail(cli, 2);
        }
        cli->veskar_track_path[0] = '\0';
        // Only the exact lower-case codes count. The region is tested before the resolver is
        // called, so the resolver does not see an unknown one.
        const int region_ok = streq(st.veskar_native_region, "us") || streq(st.veskar_native_region, "jp");
        // A missing callback gives 0 here and so leads to the "no hash-verified" error rather than
        // being skipped like the other host checks. Only a return of exactly 1 counts as found.
        const int found = region_ok && cli->ops.resolve_veskar_native_track02 &&
                          cli->ops.resolve_veskar_native_track02(o->data_dir, st.veskar_native_region,
                                                                 cli->veskar_track_path,
                                                                 sizeof cli->veskar_track_path) == 1;
        // The buffer must hold a terminated, non-empty path whatever the
        // resolver did.
        cli->veskar_track_path[sizeof cli->veskar_track_path - 1] = '\0';
        if (!region_ok) {
            std::fprintf(err, "glimmerak: --veskar-native takes us or jp\n");
            return fail(cli, 2);
        }
        if (!found || cli->veskar_track_path[0] == '\0') {
            // Empties the buffer so that a path written by an unsuccessful search is not left for
            // the caller to read.
            cli->veskar_track_path[0] = '\0';
            // The archive tools are named only where they would help: a RAR
            // package the program reads through them alone.
            const char *where = o->data_dir && o->data_dir[0] ? o->data_dir : "the default search folders";
            // The last argument adds the archive hint when the tools are off and the given folder
            // holds a RAR file. With no folder given holds_rar returns false, so the default
            // search folders bring no hint.
            std::fprintf(err, "glimmerak: --veskar-native %s: no hash-verified %s Track 02 in %s%s\n",
                         st.veskar_native_region, streq(st.veskar_native_region, "us") ? "US" : "Japanese", where,
                         !st.external_archive_tools && holds_rar(o->data_dir)
                             ? "; its RAR package is read only with --enable-external-archive-tools"
                             : "");
            return fail(cli, 2);
        }
        // From here the options point into cli's buffer, not into argv, so cli must live as long
        // as the options are used and its buffer must not be reused. The resolver and the messages
        // above needed the user's own path, which is why the swap comes last.
        o->data_dir = cli->veskar_track_path;
    }

    if (o->boot_probe && !o->game_id) {
        std::fprintf(err, "glimmerak: --boot-probe requires --game <id>\n");
        return fail(cli, 2);
    }

    // The hint oracle does not choose the game by itself, unlike --rqz-utility-disk, so both
    // --data-dir and --game rqz have to be given. An environment value does not satisfy the first
    // test, since only o->data_dir is looked at.
    if (o->rqz_hint_oracle) {
        if (!o->data_dir || !o->data_dir[0]) {
            std::fprintf(err, "glimmerak: --rqz-hint-oracle requires --data-dir\n");
            return fail(cli, 2);
        }
        if (!streq(o->game_id, "rqz")) {
            std::fprintf(err, "glimmerak: --rqz-hint-oracle requires --game rqz\n");
            return fail(cli, 2);
        }
        // If both options are given this branch is the one taken, so the clash has to be caught
        // here; the utility disk branch below would not be reached.
        if (o->rqz_utility_disk) {
            std::fprintf(err, "glimmerak: --rqz-hint-oracle and --rqz-utility-disk cannot be combined\n");
            return fail(cli, 2);
        }
    } else if (o->rqz_utility_disk) {
        if (!streq(o->game_id, "rqz")) {
            std::fprintf(err, "glimmerak: --rqz-utility-disk requires RQZ FM Towns media\n");
            return fail(cli, 2);
        }
        // An explicit "--platform auto" also fails, since its code is 0 and the user did name a
        // platform. Without an explicit platform the next step sets FM Towns.
        if (st.platform_explicit && o->platform != 4) {
            std::fprintf(err, "glimmerak: --rqz-utility-disk requires --platform fm-towns\n");
            return fail(cli, 2);
        }
        o->platform = 4;
    } else if (o->save_path && !o->game_id) {
        std::fprintf(err, "glimmerak: --save requires --game <id>\n");
        return fail(cli, 2);
    }

    // The file itself is not opened here; only its pairing with the game is checked.
    if (o->tk2_english_companion && !streq(o->game_id, "tk2")) {
        std::fprintf(err, "glimmerak: --tk2-english-companion requires --game tk2\n");
        return fail(cli, 2);
    }

    // All checks have passed. The exit code of 0 goes with the run action; the launch itself is
    // left to the caller.
    return finish(cli, M11_PHASEA_CLI_RUN, 0);
}

}  // namespace

// Must run before M11_PhaseA_ParseCommandLine, which writes only what the command line asks for
// and expects the rest to be filled in. It assigns field by field, so a new field in the struct
// needs a line here. Returns its argument, or null for null.
M11PhaseAOptions *M11_PhaseA_SetDefaultOptions(M11PhaseAOptions *options) {
    if (!options) return nullptr;
    M11PhaseAOptions &o = *options;
    o.window_width = 960;
    o.window_height = 540;
    // Code 4 is "fit" in kScaleModeNames. The flag set with the next line lets the caller tell
    // this default from a user who typed --scale-mode fit.
    o.scale_mode = 4;
    o.scale_mode_given = 0;
    // M11_PHASEA_UNSET marks a field the user has not touched, which 0 could not do here because 0
    // is a real choice, such as presentation v1 or vsync off.
    o.presentation_mode = M11_PHASEA_UNSET;
    o.window_mode = M11_PHASEA_UNSET;
    o.vsync = M11_PHASEA_UNSET;
    o.music = M11_PHASEA_UNSET;
    o.ui_language = M11_PHASEA_UNSET;
    o.duration_ms = M11_PHASEA_UNSET;
    o.frame_interval_ms = 16;
    o.script = nullptr;
    o.data_dir = nullptr;
    o.save_path = nullptr;
    o.rqz_hint_oracle = 0;
    o.rqz_utility_disk = 0;
    o.tk2_english_companion = nullptr;
    o.veskar_capture_manifest = nullptr;
    o.game_id = nullptr;
    o.platform = M11_PHASEA_UNSET;
    o.rqz_fmtowns_ja = 0;
    o.tk1_fmtowns_ja = 0;
    o.direct_launch = 0;
    o.menu = 0;
    o.boot_probe = 0;
    o.boot_probe_frames = 0;
    o.boot_probe_expect_phase = nullptr;
    o.boot_probe_expect_runtime = 0;
    o.boot_probe_expect_party_given = 0;
    o.boot_probe_expect_party_x = M11_PHASEA_UNSET;
    o.boot_probe_expect_party_y = M11_PHASEA_UNSET;
    o.boot_probe_expect_party_direction = M11_PHASEA_UNSET;
    o.boot_probe_expect_champions_given = 0;
    o.boot_probe_expect_champion_count = M11_PHASEA_UNSET;
    o.boot_probe_expect_level_loaded = M11_PHASEA_UNSET;
    o.boot_probe_expect_asset_md5 = nullptr;
    o.boot_probe_expect_map_given = 0;
    o.boot_probe_expect_map_index = M11_PHASEA_UNSET;
    o.boot_probe_expect_runtime_tick_min = M11_PHASEA_UNSET;
    o.boot_probe_expect_runtime_tick_max = M11_PHASEA_UNSET;
    o.boot_probe_expect_startup_active = M11_PHASEA_UNSET;
    o.boot_probe_expect_startup_frame_min = M11_PHASEA_UNSET;
    o.boot_probe_expect_startup_frame_max = M11_PHASEA_UNSET;
    o.boot_probe_expect_startup_animation = nullptr;
    o.boot_probe_expect_startup_animation_active = M11_PHASEA_UNSET;
    o.boot_probe_expect_title_frame_min = M11_PHASEA_UNSET;
    o.boot_probe_expect_title_frame_max = M11_PHASEA_UNSET;
    o.boot_probe_expect_title_frame_boundary = M11_PHASEA_UNSET;
    o.boot_probe_expect_title_ready = M11_PHASEA_UNSET;
    o.boot_probe_expect_tk1_hoc_full_graphics = 0;
    o.boot_probe_expect_tk1_hoc_release_app_capture = 0;
    o.verbose = 0;
    o.debug = 0;
    o.debug_full_redraw = 0;
    o.retroachievements = 0;
    o.show_fps = 0;
    o.script_ticks = 0;
    o.ra_hardcore = 1;
    o.ra_user = nullptr;
    o.ra_token = nullptr;
    o.ra_endpoint = nullptr;
    return options;
}

// Decides whether the next argument is a forgotten value. Only "-h" and "-v" count among the
// single-dash forms, so a value such as "-1" or "-file" is accepted as text.
int is_option_token(const char *text) {
    if (!text) return 0;
    if (starts_with(text, "--")) return 1;
    if (std::strcmp(text, "-h") == 0 || std::strcmp(text, "-v") == 0) return 1;
    return starts_with(text, kEmDash) || starts_with(text, kEnDash);
}

// Accepts a leading em or en dash as well as "--". The bytes are written out again here instead of
// using kEmDash, because adjacent literals can be joined by the compiler and arrays cannot.
int is_game_option_name(const char *argument) {
    if (!argument) return 0;
    return std::strcmp(argument, "--game") == 0 || std::strcmp(argument, "\xE2\x80\x94game") == 0 ||
           std::strcmp(argument, "\xE2\x80\x93game") == 0;
}

// Returns a pointer into argument, not a copy: "--game=tk1" gives "tk1". An empty value gives
// null, so a bare "--game=" is not taken as a game option and ends as an unknown argument.
const char *game_option_inline_value(const char *argument) {
    if (!argument) return nullptr;
    static const char *const kPrefixes[] = {"--game=", "\xE2\x80\x94game=", "\xE2\x80\x93game="};
    for (const char *prefix : kPrefixes) {
        if (starts_with(argument, prefix)) {
            const char *value = argument + std::strlen(prefix);
            return *value ? value : nullptr;
        }
    }
    return nullptr;
}

// Null is refused, which is how the parser catches a --game with nothing after it.
int m12_game_supported(const char *game_id) {
    if (!game_id) return 0;
    for (const char *id : kGameIds) {
        if (std::strcmp(id, game_id) == 0) return 1;
    }
    return 0;
}

int parse_architecture(const char *text, int32_t *out) {
    return lookup_code(kArchitectureNames, text, out);
}

// Names are tried first and bare codes second. "3x" matches the table and gives 2, while "3" falls
// through to the digits and gives 3, which is 4x.
int parse_scale_mode(const char *text, int32_t *out) {
    if (!text || !*text) return 0;
    if (lookup_code(kScaleModeNames, text, out)) return 1;
    int32_t value = 0;
    if (!parse_plain_digits(text, 0, 5, &value)) return 0;
    if (out) *out = value;
    return 1;
}

int parse_presentation_mode(const char *text, int32_t *out) {
    return lookup_code(kPresentationModeNames, text, out);
}

// The result is an index into kUiLanguageCodes, so "de" gives 3; "auto" gives -1, which lies
// outside the table. Reordering the codes changes what an index means.
int parse_ui_language(const char *text, int32_t *out) {
    if (!text) return 0;
    if (std::strcmp(text, "auto") == 0) {
        if (out) *out = -1;
        return 1;
    }
    // The bound repeats the array size, so adding a language means raising both.
    for (int32_t i = 0; i < 20; ++i) {
        if (std::strcmp(kUiLanguageCodes[i], text) == 0) {
            if (out) *out = i;
            return 1;
        }
    }
    return 0;
}

// *index moves to the value only on success, and the parser's loop then steps past it. On failure
// both *index and *out are unchanged and the message has been printed, so the caller only has to
// fail.
int parse_option_integer(int argc, char **argv, int *index, const char *option, int32_t max,
                         int32_t *out, FILE *err) {
    const int next = *index + 1;
    // The value may be missing at the end of argv or be a null entry; both take the same error
    // path as text that is not a number.
    const char *text = next < argc ? argv[next] : nullptr;
    int32_t value = 0;
    int ok = 0;
    if (text) {
        // At most one leading '-', then digits only; "-0" reads as 0.
        const int negative = text[0] == '-';
        const char *digits = text + negative;
        if (parse_plain_digits(digits, 0, max, &value)) {
            if (negative) value = -value;
            // The minimum is 0, so a minus sign is tolerated only for zero: "-5" parses as digits,
            // becomes -5 and is refused here.
            ok = value >= 0;
        }
    }
    if (!ok) {
        std::fprintf(err ? err : stderr, "glimmerak: %s requires an integer from %d through %d\n", option, 0,
                     (int)max);
        return 0;
    }
    *out = value;
    *index = next;
    return 1;
}

// Reads exactly three numbers: "3,4,1" gives x 3, y 4 and direction 1. Blanks may stand before a
// number but not after one, so "3, 4,1" is accepted and "3 ,4,1" is not. Signs are allowed, and
// the direction is not range-checked.
int parse_party_triplet(const char *text, int32_t *x, int32_t *y, int32_t *direction) {
    if (!text) return 0;
    int32_t values[3];
    const char *p = text;
    for (int i = 0; i < 3; ++i) {
        p = scan_int_field(p, &values[i]);
        if (!p) return 0;
        if (i < 2) {
            if (*p != ',') return 0;
            ++p;
        }
    }
    if (*p != '\0') return 0;
    // Written only after the whole text has been accepted, so a bad triplet such as "3,4" leaves
    // all three outputs unchanged.
    if (x) *x = values[0];
    if (y) *y = values[1];
    if (direction) *direction = values[2];
    return 1;
}

// Writes to stderr when out is null. The option list is kept by hand, apart from the tables the
// parser uses, so a new option needs an entry in both.
void M11_PhaseA_PrintUsage(FILE *out, const char *program) {
    if (!out) out = stderr;
    // The defaults are built afresh so that the sizes shown are the real ones and do not depend on
    // what has been parsed so far.
    M11PhaseAOptions defaults;
    M11_PhaseA_SetDefaultOptions(&defaults);
    char width_text[64];
    char height_text[64];
    std::snprintf(width_text, sizeof width_text, "Window width (default: %d)", (int)defaults.window_width);
    std::snprintf(height_text, sizeof height_text, "Window height (default: %d)", (int)defaults.window_height);

    // The script's key names, a few lines of them under the --script
    // lines (the first one in the table, the rest printed after it).
    enum { kKeyLines = 8, kKeyLineSize = 80 };
    char key_lines[kKeyLines][kKeyLineSize] = {};
    int key_line_count = 1;
    std::snprintf(key_lines[0], kKeyLineSize, "key names:");
    for (int i = 0; i < m11_script_key_name_count(); ++i) {
        const char *name = m11_script_key_name(i);
        char *line = key_lines[key_line_count - 1];
        size_t used = std::strlen(line);
        // Starts a new line when the name would bring this one past 71 characters: with 66 used, a
        // four-letter name fits and a five-letter one moves on. Once all eight lines are in use
        // the rest go to the last, where snprintf cuts them at the buffer size.
        if (used + std::strlen(name) + 2 > 72 && key_line_count < kKeyLines) {
            line = key_lines[key_line_count++];
            used = 0;
        }
        // A space goes before every name except the first on a line, since used is 0 only on a
        // fresh line; the first line already holds its heading.
        std::snprintf(line + used, kKeyLineSize - used, "%s%s", used ? " " : "", name);
    }
    const char *key_names_head = key_lines[0];

    // An option line, then any continuation lines (marked by an empty
    // option text) under the same description column.
    struct Line {
        const char *option;
        const char *text;
    };
    const Line lines[] = {
        {"--duration <ms>", "Run for specified milliseconds (-1 = run until exit, 0 = single frame)"},
        {"", "Requires a whole number of -1 or greater"},
        {"--width <px>", width_text},
        {"--height <px>", height_text},
        {"--scale-mode <mode>", "Window scaling: 0..5 or 1x, 2x, 3x, 4x, fit, stretch"},
        {"--presentation-mode <v1|v20|v21|v22>", "Select game presentation without changing saved settings"},
        {"--lang <code>",
         "Set launcher/game UI language (en, sv, fr, de, ja, zh, cs, da, es, fi, hu, it, ko, nl, no, pl, "
         "pt, ru, tr, id)"},
        {"--script <cmds>",
         "Comma-separated inputs; click:x:y presses and releases, left/right down/up tokens hold buttons, "
         "waitN delays inputs"},
        {"", "wait-scan-complete waits for deferred media discovery"},
        {"", "key:<name> presses a key (ctrl+, shift+ or command+ before the name adds that modifier);"},
        {"", key_names_head},
        {"--script-ticks", "One game tick a frame, whatever the clock: a script's waits count ticks"},
        {"--data-dir <path>", "Asset directory (default: GLIMMERAK_DATA env var)"},
        {"--enable-external-archive-tools", "Allow installed host tools to read external archives"},
        {"--veskar-authenticated-fallback",
         "Run Veskar from verified Track 02 records when the original CD runtime handoff is unavailable "
         "(non-parity)"},
        {"--veskar-vram-snapshot <path>",
         "Authenticated 64 KiB Veskar VDC VRAM capture (requires --veskar-vce-snapshot)"},
        {"--veskar-vce-snapshot <path>",
         "Authenticated 1 KiB Veskar VCE palette capture (requires --veskar-vram-snapshot)"},
        {"--veskar-vdc-state <path>", "Authenticated Veskar HuC6270 register snapshot (requires VRAM/VCE)"},
        {"--veskar-vdc-sat <path>",
         "Authenticated 512-byte Veskar HuC6270 SAT snapshot (requires VRAM/VCE/state)"},
        {"--veskar-vdc-io <path>", "Atomic 65,536-write Veskar VDC trace (requires VRAM/VCE/state/SAT)"},
        {"--veskar-capture-manifest <path>",
         "Bind Veskar's initial level from a capture manifest of the same disc (requires --game veskar)"},
        {"--veskar-native <us|jp>", "Select a hash-verified native Track 02 edition from the data directory"},
        {"--save <path>", "Resume a validated save for --game"},
        {"--rqz-hint-oracle",
         "Open Atari R1 RQZ Utility Disk Hint Oracle (requires --data-dir; optional --save MINI.DAT)"},
        {"--rqz-utility-disk", "Open the verified FM Towns RQZ C06 Utility Disk"},
        {"--tk2-english-companion <path>", "Hash-verified PC-English GRAPHICS.DAT for TK2 FM Towns"},
        {"--scan-data", "Recursively scan asset directory by hash and exit"},
        {"--scan-game-data", "Alias for --scan-data"},
        {"--boot-probe", "With --game, verify selected-entry boot handoff and exit"},
        {"--boot-probe-frames <n>", "Advance n M11 idle frames before probe receipt"},
        {"", "Requires a whole number of 0 or greater"},
        {"", "In boot-probe mode, --script input is applied after those frames"},
        {"", "Boot-probe waitN / wait:N tokens advance N source frames"},
        {"--boot-probe-expect-phase <name>", "Fail unless the boot receipt phase matches"},
        {"--boot-probe-expect-runtime", "Fail unless startup is inactive and a level is loaded"},
        {"--boot-probe-expect-party x,y,dir", "Fail unless the boot receipt party matches"},
        {"--boot-probe-expect-champions <n>", "Fail unless the boot receipt champion count matches"},
        {"--boot-probe-expect-level-loaded <0|1>", "Fail unless level-loaded flag matches"},
        {"--boot-probe-expect-asset-md5 <md5>", "Fail unless the boot receipt asset hash matches"},
        {"--boot-probe-expect-map <n>", "Fail unless the boot receipt map/level index matches"},
        {"--boot-probe-expect-runtime-tick-min <n>", "Fail unless runtime tick is at least n"},
        {"--boot-probe-expect-runtime-tick-max <n>", "Fail unless runtime tick is at most n"},
        {"--boot-probe-expect-startup-active <0|1>", "Fail unless startup-active flag matches"},
        {"--boot-probe-expect-startup-frame-min <n>", "Fail unless startup frame is at least n"},
        {"--boot-probe-expect-startup-frame-max <n>", "Fail unless startup frame is at most n"},
        {"--boot-probe-expect-startup-animation <id>", "Fail unless startup/title animation matches"},
        {"--boot-probe-expect-startup-animation-active <0|1>", "Fail unless animation-active flag matches"},
        {"--boot-probe-expect-title-frame-min <n>", "Fail unless title frame is at least n"},
        {"--boot-probe-expect-title-frame-max <n>", "Fail unless title frame is at most n"},
        {"--boot-probe-expect-title-frame-boundary <n>", "Fail unless title frame max matches n"},
        {"--boot-probe-expect-title-ready <0|1>", "Fail unless title-ready flag matches"},
        {"--boot-probe-expect-tk1-hoc-full-graphics", "Fail unless TK1 HoC full graphics receipt is ready"},
        {"--boot-probe-expect-tk1-hoc-release-app-capture", "Fail unless TK1 HoC release/app capture is ready"},
        {"--verbose, -v", "List startup platforms, catalogue files and media selection"},
        {"--debug", "Trace startup, actions, world events, HP, CPU, memory and timing"},
        {"--debug-full-redraw", "Re-render the active game every loop for an FPS stress check"},
        {"--fullscreen", "Run in fullscreen mode"},
        {"--no-vsync", "Disable vertical sync"},
        {"--no-music", "Disable title and in-game music (keeps sound effects)"},
        {"--music", "Enable title and in-game music"},
        {"--fps", "Show FPS counter"},
        {"--game <id>", "Start game directly: tk1, rqz, tk2, zorva, veskar"},
        {"--platform <name>",
         "Select platform: auto, pc (dos), amiga, atari-st (atari, st), fm-towns (fmtowns, fm_towns), mac, "
         "pce (pc-engine), saturn, apple-iigs (iigs)"},
        {"--fm-towns", "Select the verified FM Towns edition (tk1, rqz, or tk2)"},
        {"--tk1-fmtowns-ja", "Select TK1's verified Japanese FM Towns edition"},
        {"--rqz-fmtowns-ja", "Select RQZ's verified Japanese FM Towns edition"},
        {"--amiga", "Select the verified Amiga edition (including TK2 Amiga English)"},
        {"--retroachievements", "Enable RetroAchievements runtime bridge"},
        {"--ra-user <name>", "RetroAchievements username"},
        {"--ra-token <token>", "RetroAchievements API token"},
        {"--ra-hardcore <0|1>", "Toggle hardcore mode for RA config"},
        {"--menu", "Show startup menu even when --game is set"},
        {"--version", "Show version and exit"},
        {"--help, -h", "Show this help"},
    };

    // Options wider than the column get their description on the next line.
    const int kColumn = 40;
    std::fprintf(out, "Usage: %s [options]\n", program ? program : "glimmerak");
    for (const Line &line : lines) {
        // Continuation entries need an empty string here, not null, because the first character is
        // read without a test.
        if (!line.option[0]) {
            std::fprintf(out, "  %-*s %s\n", kColumn, "", line.text);
            // Compares addresses, not text: only the entry that points at the first key line
            // matches, and the remaining key lines are printed right under it.
            if (line.text == key_names_head) {
                for (int i = 1; i < key_line_count; ++i) {
                    std::fprintf(out, "  %-*s %s\n", kColumn, "", key_lines[i]);
                }
            }
        } else if ((int)std::strlen(line.option) > kColumn) {
            // An option of exactly 40 characters still shares its line with the description; from
            // 41 on it would push the text out of the column.
            std::fprintf(out, "  %s\n  %-*s %s\n", line.option, kColumn, "", line.text);
        } else {
            std::fprintf(out, "  %-*s %s\n", kColumn, line.option, line.text);
        }
    }
}

// One pass over argv, then the combination checks. Errors, help and version return at once, so the
// options may then be partly filled and the checks have not run. The result is both returned and
// stored in cli.
int32_t M11_PhaseA_ParseCommandLine(M11PhaseACli *cli, int argc, char **argv, M11PhaseAOptions *options) {
    // Without cli there is nowhere to store a result or find an error stream, so this case gives
    // no message.
    if (!cli) return M11_PHASEA_CLI_ERROR;
    if (!cli->err) cli->err = stderr;
    FILE *err = cli->err;
    // An argc of 0 is allowed: the loop below does not run and the checks see the options as the
    // caller set them up.
    if (!options || argc < 0 || (argc > 0 && !argv)) {
        std::fprintf(err, "glimmerak: no command line to read\n");
        return fail(cli, 2);
    }
    const char *program = argc > 0 && argv[0] ? argv[0] : "glimmerak";
    M11PhaseAOptions &o = *options;
    ParseState st;

    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // A null entry ends the list early, before any string comparison could read it.
        if (!arg) break;
        const char *next = i + 1 < argc ? argv[i + 1] : nullptr;

        // Tested first so that a value is consumed with its option and is not read as an argument
        // of its own: in "--save tk1" the second word is a path, not a game.
        if (is_string_value_option(arg)) {
            // Taking the next option as a value would hide it, so "--script --menu" is an error
            // and not a script called "--menu".
            if (!next || !next[0] || is_option_token(next)) {
                std::fprintf(err, "glimmerak: %s requires a value\n", arg);
                return fail(cli, 2);
            }
            ++i;
            if (std::strcmp(arg, "--script") == 0) {
                o.script = next;
            } else if (std::strcmp(arg, "--data-dir") == 0) {
                o.data_dir = next;
            } else if (std::strcmp(arg, "--lang") == 0) {
                if (!parse_ui_language(next, &o.ui_language)) {
                    std::fprintf(err, "glimmerak: --lang requires a supported code or auto\n");
                    return fail(cli, 2);
                }
            } else if (std::strcmp(arg, "--veskar-native") == 0) {
                // Fills in the game only if none has been named yet. A later --game still replaces
                // it, and check_options then refuses anything but veskar.
                if (!o.game_id) o.game_id = "veskar";
                st.veskar_native_region = next;
                o.direct_launch = 1;
            } else if (std::strcmp(arg, "--veskar-vram-snapshot") == 0) {
                st.veskar_vram_snapshot = next;
            } else if (std::strcmp(arg, "--veskar-vce-snapshot") == 0) {
                st.veskar_vce_snapshot = next;
            } else if (std::strcmp(arg, "--veskar-vdc-state") == 0) {
                st.veskar_vdc_state = next;
            } else if (std::strcmp(arg, "--veskar-vdc-sat") == 0) {
                st.veskar_vdc_sat = next;
            } else if (std::strcmp(arg, "--veskar-vdc-io") == 0) {
                st.veskar_vdc_io = next;
            } else if (std::strcmp(arg, "--veskar-capture-manifest") == 0) {
                o.veskar_capture_manifest = next;
            } else if (std::strcmp(arg, "--boot-probe-expect-phase") == 0) {
                o.boot_probe_expect_phase = next;
            } else if (std::strcmp(arg, "--boot-probe-expect-party") == 0) {
                if (!parse_party_triplet(next, &o.boot_probe_expect_party_x, &o.boot_probe_expect_party_y,
                                         &o.boot_probe_expect_party_direction)) {
                    std::fprintf(err, "glimmerak: --boot-probe-expect-party requires x,y,dir\n");
                    return fail(cli, 2);
                }
                o.boot_probe_expect_party_given = 1;
            } else if (std::strcmp(arg, "--boot-probe-expect-asset-md5") == 0) {
                o.boot_probe_expect_asset_md5 = next;
            } else if (std::strcmp(arg, "--save") == 0) {
                o.save_path = next;
            } else if (std::strcmp(arg, "--boot-probe-expect-startup-animation") == 0) {
                o.boot_probe_expect_startup_animation = next;
            } else if (std::strcmp(arg, "--tk2-english-companion") == 0) {
                o.tk2_english_companion = next;
            } else if (std::strcmp(arg, "--ra-user") == 0) {
                o.ra_user = next;
            } else {
                // The last branch stands for --ra-token without testing the name. A name added to
                // kStringValueOptions without its own branch above would have its value stored as
                // the token.
                o.ra_token = next;
            }
            continue;
        }

        // Takes effect when reached: an error earlier on the line wins, and whatever follows is
        // not read. The usage goes to the error stream, yet the exit code is 0.
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            M11_PhaseA_PrintUsage(err, program);
            return finish(cli, M11_PHASEA_CLI_HELP, 0);
        }

        const FlagOption *flag = nullptr;
        for (const FlagOption &f : kFlagOptions) {
            if (std::strcmp(arg, f.name) == 0) flag = &f;
        }
        if (flag) {
            // Writes through the pointer to member, so a new constant flag needs a table entry and
            // no code here.
            o.*(flag->field) = flag->value;
            continue;
        }

        const IntegerOption *integer = nullptr;
        for (const IntegerOption &opt : kIntegerOptions) {
            if (std::strcmp(arg, opt.name) == 0) integer = &opt;
        }
        if (integer) {
            // i is passed by address because the function steps it over the value it consumed.
            if (!parse_option_integer(argc, argv, &i, arg, integer->max, &(o.*(integer->field)), err)) {
                return fail(cli, 2);
            }
            if (integer->given) o.*(integer->given) = 1;
            continue;
        }

        if (std::strcmp(arg, "--width") == 0 || std::strcmp(arg, "--height") == 0) {
            // The character after the two dashes tells the options apart, 'w' or 'h'; the
            // comparison above allows no other names.
            const int is_width = arg[2] == 'w';
            int32_t value = 0;
            // A missing value arrives as null and is refused here like a bad number, so both get
            // the same message.
            if (!parse_plain_digits(next, 1, 4096, &value)) {
                std::fprintf(err, "glimmerak: %s must be an integer from 1 through 4096\n", arg);
                return fail(cli, 2);
            }
            (is_width ? o.window_width : o.window_height) = value;
            // Asking for a size selects windowed mode, so the order counts: "--fullscreen --width
            // 800" ends in a window, "--width 800 --fullscreen" in fullscreen.
            o.window_mode = M11_PHASEA_WINDOW_WINDOWED;
            ++i;
        } else if (std::strcmp(arg, "--scale-mode") == 0) {
            if (!parse_scale_mode(next, &o.scale_mode)) {
                std::fprintf(err, "glimmerak: --scale-mode must be 0..5 (1x, 2x, 3x, 4x, fit, stretch)\n");
                return fail(cli, 2);
            }
            o.scale_mode_given = 1;
            ++i;
        } else if (std::strcmp(arg, "--presentation-mode") == 0) {
            if (!parse_presentation_mode(next, &o.presentation_mode)) {
                std::fprintf(err, "glimmerak: --presentation-mode must be v1, v20, v21, or v22\n");
                return fail(cli, 2);
            }
            ++i;
        } else if (std::strcmp(arg, "--duration") == 0) {
            // "--version" straight after is read as a forgotten value, not
            // as a request for the version (kept as the original does it).
            if (!next || std::strcmp(next, "--version") == 0) {
                std::fprintf(err, "glimmerak: --duration requires an integer >= -1\n");
                return fail(cli, 2);
            }
            // The leading minus is why this does not use parse_plain_digits: -1 is a legal value
            // here.
            if (!parse_long_at_least(next, -1, &o.duration_ms)) {
                std::fprintf(err, "glimmerak: --duration must be an integer >= -1\n");
                return fail(cli, 2);
            }
            ++i;
        } else if (std::strcmp(arg, "--boot-probe-frames") == 0) {
            if (!next || std::strcmp(next, "--version") == 0) {
                std::fprintf(err, "glimmerak: --boot-probe-frames requires an integer >= 0\n");
                return fail(cli, 2);
            }
            if (!parse_long_at_least(next, 0, &o.boot_probe_frames)) {
                std::fprintf(err, "glimmerak: --boot-probe-frames must be an integer >= 0\n");
                return fail(cli, 2);
            }
            ++i;
        } else if (std::strcmp(arg, "--enable-external-archive-tools") == 0) {
            st.external_archive_tools = 1;
        } else if (std::strcmp(arg, "--scan-data") == 0 || std::strcmp(arg, "--scan-game-data") == 0) {
            st.scan_data = 1;
        } else if (is_game_option_name(arg) || game_option_inline_value(arg)) {
            // Looks for the value inside the argument first, as in "--game=rqz", and otherwise
            // takes the next argument. Running past the end gives null, which the support check
            // refuses.
            const char *value = game_option_inline_value(arg);
            if (!value) {
                value = next;
                ++i;
            }
            if (!m12_game_supported(value)) {
                std::fprintf(err, "glimmerak: --game requires tk1, rqz, tk2, zorva, or veskar\n");
                return fail(cli, 2);
            }
            o.game_id = value;
            o.direct_launch = 1;
        } else if (std::strcmp(arg, "--platform") == 0) {
            if (!next || is_option_token(next)) {
                std::fprintf(err, "glimmerak: --platform requires a value: %s\n", kPlatformChoices);
                return fail(cli, 2);
            }
            // On success this writes the code straight into the options, and "auto" stores 0. An
            // unknown name leaves the field alone and ends the parse.
            if (!parse_architecture(next, &o.platform)) {
                std::fprintf(err, "glimmerak: --platform must be %s\n", kPlatformChoices);
                return fail(cli, 2);
            }
            st.platform_explicit = 1;
            ++i;
        } else if (std::strcmp(arg, "--fm-towns") == 0) {
            o.platform = 4;
            st.platform_explicit = 1;
        } else if (std::strcmp(arg, "--amiga") == 0) {
            o.platform = 2;
            st.platform_explicit = 1;
        } else if (std::strcmp(arg, "--rqz-fmtowns-ja") == 0) {
            o.platform = 4;
            o.rqz_fmtowns_ja = 1;
        } else if (std::strcmp(arg, "--tk1-fmtowns-ja") == 0) {
            o.platform = 4;
            o.tk1_fmtowns_ja = 1;
        } else if (std::strcmp(arg, "--menu") == 0) {
            o.direct_launch = 0;
            o.menu = 1;
        } else if (std::strcmp(arg, "--rqz-hint-oracle") == 0) {
            o.rqz_hint_oracle = 1;
            o.direct_launch = 1;
        } else if (std::strcmp(arg, "--rqz-utility-disk") == 0) {
            o.rqz_utility_disk = 1;
            // Keeps a game named earlier, even a different one; check_options reports that
            // mismatch once the whole line is known.
            if (!o.game_id) o.game_id = "rqz";
            o.direct_launch = 1;
        } else if (std::strcmp(arg, "--veskar-authenticated-fallback") == 0) {
            st.veskar_authenticated_fallback = 1;
        } else if (std::strcmp(arg, "--verbose") == 0 || std::strcmp(arg, "-v") == 0) {
            st.verbose = 1;
        } else if (std::strcmp(arg, "--debug") == 0) {
            // Debug output implies verbose, and --debug-full-redraw implies both, whatever the
            // order of the options.
            st.verbose = 1;
            st.debug = 1;
        } else if (std::strcmp(arg, "--debug-full-redraw") == 0) {
            st.verbose = 1;
            st.debug = 1;
            st.debug_full_redraw = 1;
        } else if (std::strcmp(arg, "--version") == 0) {
            // Like --help, this prints to the error stream and ends the parse at once with exit
            // code 0, before any combination is checked.
            std::fprintf(err, "%s\n", GLIMMERAK_VERSION_LINE);
            return finish(cli, M11_PHASEA_CLI_VERSION, 0);
        } else if (std::strcmp(arg, "--boot-probe") == 0) {
            o.boot_probe = 1;
            o.direct_launch = 1;
        } else if (m12_game_supported(arg)) {
            // A bare id works like --game, so "tk1" alone starts that game. It is tried after all
            // the options, and when several games are named the last one stands.
            o.game_id = arg;
            o.direct_launch = 1;
        } else {
            std::fprintf(err, "glimmerak: unknown argument '%s'\n", arg);
            M11_PhaseA_PrintUsage(err, program);
            return fail(cli, 2);
        }
    }

    // Reached only when every argument was accepted, so the checks see the final values whatever
    // the order they were given in.
    return check_options(cli, st, options);
}
