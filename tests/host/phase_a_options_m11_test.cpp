/*
 * Feeds argument lists to the command-line parser and checks what comes back: the action, the exit
 * code, the error text, the filled options record and the environment variables it asked to set.
 * The helper parse() builds an argument vector, installs fake services in the parser record,
 * captures the error stream and returns it all in a ParseRun, which must stay alive while a test
 * reads the options. The fakes share the globals g_env and g_env_refuse, so the tests rely on
 * running one after another in a process. Smaller tests call the value parsers, the defaults and
 * the usage printer directly, without parse().
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/phase_a_options_m11.h"

namespace {

// ---- fakes for the services the parser asks about --------------------------

std::vector<std::pair<std::string, std::string>> g_env;
// While this is nonzero, fake_set_env reports failure and records nothing. parse() does not reset
// it, so a test that sets it must put it back to 0 or later exports in the same process fail too.
int g_env_refuse = 0;

// Stores copies of both texts, so g_env stays valid whatever becomes of the caller's buffers.
// Entries are appended in call order, which lets a test check the order of exports as well as
// their content.
int fake_set_env(const char *name, const char *value) {
    if (g_env_refuse) return 0;
    g_env.emplace_back(name, value);
    return 1;
}

// A small catalogue: title D only on PC Engine, title A without Macintosh.
int fake_supports(const char *game, int32_t arch) {
    // Copying into a string makes the comparisons below compare text rather than addresses. A null
    // game is not handled here.
    const std::string g = game;
    if (g == "veskar") return arch == 8;
    if (g == "zorva") return arch == 9;
    // The numbers are those parse_architecture yields, for example 2 for amiga and 10 for iigs.
    // Auto (0) is in no title's list, yet the row "--game tk1 --platform auto" expects a normal
    // run, so the parser must not refuse a title because this returns 0 for auto.
    if (g == "tk1") return arch == 1 || arch == 2 || arch == 3 || arch == 4 || arch == 10;
    if (g == "rqz") return arch == 2 || arch == 3 || arch == 4;
    if (g == "tk2") return arch == 1 || arch == 2 || arch == 4 || arch == 5;
    return 0;
}

// The array position is the architecture number, so the order must not change. The expected
// refusal texts quote these words: --amiga is 2 and prints "Amiga", --platform mac is 5 and prints
// "Macintosh".
const char *fake_label(int32_t arch) {
    static const char *const kLabels[] = {"Auto", "PC", "Amiga", "Atari ST", "FM Towns", "Macintosh",
                                          "X68000 (unsupported)", "PC-9801", "PC Engine", "Saturn",
                                          "Apple IIGS"};
    // The upper bound has to follow the table: indexes 0 to 10 cover its eleven labels, and a new
    // label needs a larger bound to be reachable.
    return arch >= 0 && arch <= 10 ? kLabels[arch] : "Unknown";
}

// Finds a US track only under "/media".
int fake_resolve(const char *data_dir, const char *region, char *out, size_t size) {
    // The output is emptied first so that a failed lookup leaves an empty path, and the size test
    // keeps a zero-length buffer from being written at all.
    if (size) out[0] = '\0';
    // The null test has to come before strcmp, which may not be given a null pointer. Region "jp"
    // fails even under "/media", which is what produces the "no hash-verified Japanese Track 02"
    // outcome in the table below.
    if (data_dir && std::strcmp(data_dir, "/media") == 0 && std::strcmp(region, "us") == 0) {
        std::snprintf(out, size, "/media/us/track02.iso");
        return 1;
    }
    return 0;
}

// Result of one parse() call, copied out of the places that do not last: the error text outlives
// the memory stream, and env outlives the next call, which clears g_env. A test that fills a
// ParseRun by hand leaves action and exit_code at -1 and has to read the parser record instead.
struct Parsed {
    int32_t action = -1;
    int32_t exit_code = -1;
    std::string err;
    M11PhaseAOptions o{};
    std::vector<std::pair<std::string, std::string>> env;
};

// Holds the argument strings and the parser record alive while a test
// inspects the options, which point into both.
struct ParseRun {
    // Must not be changed once argv is filled. argv holds pointers into these strings, and growing
    // the vector can move them; a short string usually keeps its characters inside the object, so
    // its pointer would then dangle.
    std::vector<std::string> args;
    std::vector<char *> argv;
    // Zero-initialised, so a service that a test does not install is a null pointer.
    M11PhaseACli cli{};
    Parsed p;
};

// Runs one command line, given without the program name. The record is allocated on the heap so
// that its address does not change when it is returned; options that point into cli or args
// therefore stay valid for as long as the caller keeps the pointer.
std::unique_ptr<ParseRun> parse(std::vector<std::string> args, bool with_catalogue = true) {
    auto run = std::make_unique<ParseRun>();
    run->args = std::move(args);
    // Goes in before the pointers are taken, because inserting moves the strings. It makes the
    // caller's first argument argv[1] and supplies the name that the expected "Usage:
    // glimmerak-test" line shows.
    run->args.insert(run->args.begin(), "glimmerak-test");
    for (std::string &a : run->args) run->argv.push_back(a.data());
    // Ends the vector with a null as main's argv does. The count passed to the parser is
    // args.size(), which leaves this entry out.
    run->argv.push_back(nullptr);

    char *buf = nullptr;
    size_t len = 0;
    // Collects the parser's messages in memory. buf and len are brought up to date by a flush or
    // close, so they are read only after fclose, and the buffer then has to be freed here.
    FILE *err = open_memstream(&buf, &len);
    run->cli.err = err;
    run->cli.ops.set_env = fake_set_env;
    run->cli.ops.resolve_veskar_native_track02 = fake_resolve;
    // Without the catalogue both pointers stay null, which is how
    // WithoutCatalogueOnlyTheBuiltInPlatformRuleApplies reaches the parser's behaviour with no
    // title list. The environment and track services are installed in either case.
    if (with_catalogue) {
        run->cli.ops.game_supports_architecture = fake_supports;
        run->cli.ops.architecture_label = fake_label;
    }
    // Exports of an earlier call would otherwise show up in this run's env.
    g_env.clear();
    // The defaults go in before parsing so that a field no option touches has a known value, such
    // as window_height 540 when just --width is given.
    M11_PhaseA_SetDefaultOptions(&run->p.o);
    run->p.action = M11_PhaseA_ParseCommandLine(&run->cli, (int)run->args.size(), run->argv.data(), &run->p.o);
    // Closing completes buf and len. From here on cli.err refers to a closed stream, so the
    // returned record cannot be parsed with again unless it gets a new one.
    std::fclose(err);
    run->p.err.assign(buf ? buf : "", len);
    std::free(buf);
    run->p.exit_code = run->cli.exit_code;
    run->p.env = g_env;
    // The parser hands back its action twice, as the return value and in the record; this check
    // holds the two together for the command lines that go through parse().
    EXPECT_EQ(run->p.action, run->cli.action);
    return run;
}

// ---- defaults ---------------------------------------------------------------

TEST(PhaseAOptions, DefaultsMatchTheDocumentedRecord) {
    // A null record is answered with null and nothing is written.
    EXPECT_EQ(M11_PhaseA_SetDefaultOptions(nullptr), nullptr);

    M11PhaseAOptions o;
    // With this fill a field that was skipped reads 0x5a5a5a5a, that is 1515870810, and a skipped
    // pointer is non-null, so neither can pass for a default of -1, 0 or null.
    std::memset(&o, 0x5a, sizeof o);  // every field must be written
    ASSERT_EQ(M11_PhaseA_SetDefaultOptions(&o), &o);
    EXPECT_EQ(o.window_width, 960);
    EXPECT_EQ(o.window_height, 540);
    // 4 is the value parse_scale_mode gives for "fit". Since the default equals a value the user
    // can ask for, scale_mode_given is what tells the two apart.
    EXPECT_EQ(o.scale_mode, 4);
    EXPECT_EQ(o.scale_mode_given, 0);
    EXPECT_EQ(o.frame_interval_ms, 16);
    EXPECT_EQ(o.ra_hardcore, 1);
    // These fields use -1 for "not given" because 0 is a real value in them: --no-vsync stores 0,
    // map index 0 can be expected, and "auto" is platform 0. A failure in this loop prints the
    // value but not the field it came from.
    for (int32_t v : {o.presentation_mode, o.window_mode, o.vsync, o.music, o.ui_language, o.duration_ms,
                      o.platform, o.boot_probe_expect_party_x, o.boot_probe_expect_party_y,
                      o.boot_probe_expect_party_direction, o.boot_probe_expect_champion_count,
                      o.boot_probe_expect_level_loaded, o.boot_probe_expect_map_index,
                      o.boot_probe_expect_runtime_tick_min, o.boot_probe_expect_runtime_tick_max,
                      o.boot_probe_expect_startup_active, o.boot_probe_expect_startup_frame_min,
                      o.boot_probe_expect_startup_frame_max, o.boot_probe_expect_startup_animation_active,
                      o.boot_probe_expect_title_frame_min, o.boot_probe_expect_title_frame_max,
                      o.boot_probe_expect_title_frame_boundary, o.boot_probe_expect_title_ready}) {
        EXPECT_EQ(v, -1);
    }
    // Plain switches start at 0. The three "given" flags belong with the -1 fields above and
    // record that an expectation was named on the command line.
    for (int32_t v : {o.rqz_hint_oracle, o.rqz_utility_disk, o.rqz_fmtowns_ja, o.tk1_fmtowns_ja,
                      o.direct_launch, o.menu, o.boot_probe, o.boot_probe_frames, o.boot_probe_expect_runtime,
                      o.boot_probe_expect_party_given, o.boot_probe_expect_champions_given,
                      o.boot_probe_expect_map_given, o.boot_probe_expect_tk1_hoc_full_graphics,
                      o.boot_probe_expect_tk1_hoc_release_app_capture, o.verbose, o.debug,
                      o.debug_full_redraw, o.retroachievements, o.show_fps}) {
        EXPECT_EQ(v, 0);
    }
    // The pointers themselves are compared, so a default of "" would fail here as well; absent
    // text is null, not empty.
    for (const char *s : {o.script, o.data_dir, o.save_path, o.tk2_english_companion, o.veskar_capture_manifest,
                          o.game_id, o.boot_probe_expect_phase, o.boot_probe_expect_asset_md5,
                          o.boot_probe_expect_startup_animation, o.ra_user, o.ra_token, o.ra_endpoint}) {
        EXPECT_EQ(s, nullptr);
    }
}

// ---- argument helpers -------------------------------------------------------

TEST(PhaseAOptions, OptionTokensIncludeTypographicDashes) {
    // Two hyphens are enough on their own, but with one hyphen just "-h" and "-v" count, as whole
    // words: "-hv" and "-x" do not. The byte sequences are the UTF-8 em dash and en dash, which
    // text editors put in place of "--"; the neighbouring dash ending in 0x92 is not accepted. The
    // parser uses this kind of test to notice that a value is missing, as in "--data-dir -h".
    const struct {
        const char *text;
        int expected;
    } cases[] = {
        {"--x", 1}, {"--", 1}, {"-h", 1}, {"-v", 1}, {"\xE2\x80\x94game", 1}, {"\xE2\x80\x93x", 1},
        {"-", 0},   {"-x", 0}, {"-hv", 0}, {"", 0},  {"tk1", 0},           {"\xE2\x80\x92x", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(is_option_token(c.text), c.expected) << c.text;
    EXPECT_EQ(is_option_token(nullptr), 0);
}

// The name test wants the whole word, so an inline form such as "--game=tk2" has to go through
// game_option_inline_value, which returns the text behind the equals sign.
TEST(PhaseAOptions, GameOptionForms) {
    EXPECT_EQ(is_game_option_name("--game"), 1);
    EXPECT_EQ(is_game_option_name("\xE2\x80\x94game"), 1);
    EXPECT_EQ(is_game_option_name("\xE2\x80\x93game"), 1);
    EXPECT_EQ(is_game_option_name("--games"), 0);
    EXPECT_EQ(is_game_option_name("-game"), 0);
    EXPECT_EQ(is_game_option_name(nullptr), 0);

    EXPECT_STREQ(game_option_inline_value("--game=tk2"), "tk2");
    EXPECT_STREQ(game_option_inline_value("\xE2\x80\x93game=rqz"), "rqz");
    // The helper does not look at the id it returns. In a whole command line "--game=nope"
    // therefore gets the message listing the valid games.
    EXPECT_STREQ(game_option_inline_value("\xE2\x80\x94game=x"), "x");  // checked later
    // An empty value counts as no inline value at all, which is why the outcome table expects
    // "--game=" to end as an unknown argument and not as a bad game id.
    EXPECT_EQ(game_option_inline_value("--game="), nullptr);
    EXPECT_EQ(game_option_inline_value("--game"), nullptr);
    EXPECT_EQ(game_option_inline_value(nullptr), nullptr);

    for (const char *id : {"tk1", "rqz", "tk2", "zorva", "veskar"}) EXPECT_EQ(m12_game_supported(id), 1) << id;
    // Ids are matched whole and with case: a prefix, a trailing blank or capitals are enough to
    // refuse one.
    for (const char *id : {"TK1", "tk", "tk1 ", "", "dm"}) EXPECT_EQ(m12_game_supported(id), 0) << id;
    EXPECT_EQ(m12_game_supported(nullptr), 0);
}

// The four parsers share one signature, so a single table can drive them. ok is the expected
// return value, and value is compared only when ok is 1.
TEST(PhaseAOptions, ValueParsersAcceptExactlyTheirWords) {
    struct Case {
        int (*fn)(const char *, int32_t *);
        const char *text;
        int ok;
        int32_t value;
    };
    // The near misses show how the parsers differ. Scale mode reads digits as a number, so "05" is
    // 5, and a digit string too long for an integer is refused, not wrapped. Presentation mode
    // matches fixed words, so "3" is accepted and "03" is not, and v21 and v22 give 2 and 3.
    // Architecture takes names alone: "6" fails, and the names for 6 and 7 are refused although
    // fake_label has labels for both.
    const Case cases[] = {
        {parse_architecture, "auto", 1, 0},      {parse_architecture, "dos", 1, 1},
        {parse_architecture, "amiga", 1, 2},     {parse_architecture, "st", 1, 3},
        {parse_architecture, "fm_towns", 1, 4},  {parse_architecture, "mac", 1, 5},
        {parse_architecture, "pc-engine", 1, 8}, {parse_architecture, "saturn", 1, 9},
        {parse_architecture, "iigs", 1, 10},     {parse_architecture, "x68000", 0, 0},
        {parse_architecture, "pc98", 0, 0},      {parse_architecture, "6", 0, 0},
        {parse_architecture, "PC", 0, 0},        {parse_architecture, "", 0, 0},

        {parse_scale_mode, "1x", 1, 0},          {parse_scale_mode, "fit", 1, 4},
        {parse_scale_mode, "stretch", 1, 5},     {parse_scale_mode, "05", 1, 5},
        {parse_scale_mode, "0", 1, 0},           {parse_scale_mode, "6", 0, 0},
        {parse_scale_mode, "", 0, 0},            {parse_scale_mode, "+1", 0, 0},
        {parse_scale_mode, " 1", 0, 0},          {parse_scale_mode, "-0", 0, 0},
        {parse_scale_mode, "99999999999999999999999", 0, 0}, {parse_scale_mode, "FIT", 0, 0},

        {parse_presentation_mode, "v1", 1, 0},   {parse_presentation_mode, "0", 1, 0},
        {parse_presentation_mode, "v20", 1, 1},  {parse_presentation_mode, "v21", 1, 2},
        {parse_presentation_mode, "3", 1, 3},    {parse_presentation_mode, "v22", 1, 3},
        {parse_presentation_mode, "v2", 0, 0},   {parse_presentation_mode, "03", 0, 0},
        {parse_presentation_mode, "4", 0, 0},

        {parse_ui_language, "auto", 1, -1},      {parse_ui_language, "en", 1, 0},
        {parse_ui_language, "ja", 1, 4},         {parse_ui_language, "id", 1, 19},
        {parse_ui_language, "EN", 0, 0},         {parse_ui_language, "en-US", 0, 0},
        {parse_ui_language, "", 0, 0},
    };
    for (const Case &c : cases) {
        // 12345 is no expected result in the table, so a write made before a refusal would be
        // noticed.
        int32_t out = 12345;
        EXPECT_EQ(c.fn(c.text, &out), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.text;
        } else {
            EXPECT_EQ(out, 12345) << "failure must leave the output alone: " << c.text;
        }
    }
    // A null text is refused like an unknown word. Callers can pass a missing argument without
    // testing it first.
    int32_t out = 0;
    EXPECT_EQ(parse_architecture(nullptr, &out), 0);
    EXPECT_EQ(parse_scale_mode(nullptr, &out), 0);
    EXPECT_EQ(parse_presentation_mode(nullptr, &out), 0);
    EXPECT_EQ(parse_ui_language(nullptr, &out), 0);
}

// A single leading minus is part of the syntax, but the range starts at 0, so "-0" is the one
// negative form that passes and "-1" is refused by value. The output and the index move only on
// success.
TEST(PhaseAOptions, OptionIntegerReadsDigitsWithOneMinus) {
    const struct {
        const char *text;  // nullptr: no next argument
        // Largest accepted value; it is also printed in the refusal message.
        int32_t max;
        int ok;
        int32_t value;
    } cases[] = {
        {"0", 1, 1, 0},          {"1", 1, 1, 1},       {"-0", 1, 1, 0},      {"2", 1, 0, 0},
        {"-1", 1, 0, 0},         {"+1", 1, 0, 0},      {"--1", 1, 0, 0},     {" 1", 1, 0, 0},
        {"1 ", 1, 0, 0},         {"", 1, 0, 0},        {"-", 1, 0, 0},       {nullptr, 1, 0, 0},
        {"2147483647", INT32_MAX, 1, INT32_MAX},       {"2147483648", INT32_MAX, 0, 0},
        {"000000000000000000000007", INT32_MAX, 1, 7}, {"99999999999999999999", INT32_MAX, 0, 0},
    };
    // The bound is on the value and not on the number of digits: 24 digits ending in 7 give 7,
    // while 2147483648, one above INT32_MAX, is refused.
    for (const auto &c : cases) {
        std::string opt = "--opt";
        std::vector<char *> argv{opt.data()};
        // Declared outside the condition below because argv points into it until the call returns.
        // With no text argv has one entry, so the option stands last and has no value to read.
        std::string text = c.text ? c.text : "";
        if (c.text) argv.push_back(text.data());
        int index = 0;
        int32_t out = 77;
        char *buf = nullptr;
        size_t len = 0;
        FILE *err = open_memstream(&buf, &len);
        // index enters as the position of the option, 0, and leaves as the position of the value,
        // 1, so that a caller's loop does not take the value for the next option.
        const int rc = parse_option_integer((int)argv.size(), argv.data(), &index, "--opt", c.max, &out, err);
        std::fclose(err);
        const std::string msg(buf, len);
        std::free(buf);
        EXPECT_EQ(rc, c.ok) << "'" << text << "'";
        if (c.ok) {
            EXPECT_EQ(out, c.value) << text;
            EXPECT_EQ(index, 1) << text;
            EXPECT_EQ(msg, "");
        } else {
            EXPECT_EQ(out, 77) << text;
            EXPECT_EQ(index, 0) << text;
            // A missing, malformed or out-of-range value gives the same line. With max 1 it reads
            // "--opt requires an integer from 0 through 1".
            EXPECT_EQ(msg, "glimmerak: --opt requires an integer from 0 through " + std::to_string(c.max) + "\n");
        }
    }
}

// Signs and leading blanks are allowed before a number, but a comma must follow its last digit
// directly and the text must end after the third: "1, 2,3" would pass where "1 ,2,3" and "1,2,3 "
// fail. The range is that of int32_t, so 2147483647 is taken and 2147483648 refused.
TEST(PhaseAOptions, PartyTripletIsThreeIntegersAndNothingElse) {
    const struct {
        const char *text;
        int ok;
        int32_t x, y, d;
    } cases[] = {
        {"1,2,3", 1, 1, 2, 3},
        {"-1,+2,0", 1, -1, 2, 0},
        {" 1, 2, 3", 1, 1, 2, 3},  // blanks before a number are skipped as scanf does
        {"1 ,2,3", 0, 0, 0, 0},
        {"1,2", 0, 0, 0, 0},
        {"1,2,3,4", 0, 0, 0, 0},
        {"1,2,3x", 0, 0, 0, 0},
        {"1,2,3 ", 0, 0, 0, 0},
        {"1,,3", 0, 0, 0, 0},
        {"a,b,c", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"2147483647,-2147483648,0", 1, INT32_MAX, INT32_MIN, 0},
        // Out-of-range numbers are refused rather than wrapped.
        {"2147483648,0,0", 0, 0, 0, 0},
        {"0,99999999999999999999,0", 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // These starting values are not checked after a refusal, so the test makes no promise
        // about what a failed call leaves in the outputs.
        int32_t x = -9, y = -9, d = -9;
        EXPECT_EQ(parse_party_triplet(c.text, &x, &y, &d), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(x, c.x) << c.text;
            EXPECT_EQ(y, c.y) << c.text;
            EXPECT_EQ(d, c.d) << c.text;
        }
    }
    // All four pointers are null, so the text has to be tested before any output is written.
    EXPECT_EQ(parse_party_triplet(nullptr, nullptr, nullptr, nullptr), 0);
}

// ---- whole command lines: outcome and the one line printed -----------------

struct LineCase {
    // Arguments without the program name, which parse() adds in front.
    std::vector<std::string> args;
    int32_t action;
    int32_t exit_code;
    std::string err;  // exact standard-error text
};

// Pins the order of the parser's decisions as well as its messages. Arguments are taken from left
// to right and the first bad value or --version ends the run: "--version --bogus" prints the
// version, while "--width 0 --version" fails on the width. Checks between options come afterwards.
// The refusals here exit with 2, except RQZ on PC, which exits with 1.
TEST(PhaseAOptions, CommandLineOutcomes) {
    const std::string kWidth = "glimmerak: --width must be an integer from 1 through 4096\n";
    // There are two wordings: "requires" when the value is absent and "must be" when one was read
    // and refused. "--version" after --duration counts as absent, but "--help" is read as a value
    // and gets the second wording.
    const std::string kDurationRequires = "glimmerak: --duration requires an integer >= -1\n";
    const std::string kDurationMust = "glimmerak: --duration must be an integer >= -1\n";
    const std::string kGame = "glimmerak: --game requires tk1, rqz, tk2, zorva, or veskar\n";
    // Shared tail of two messages, one for a missing platform and one for an unknown name, so both
    // have to list the same choices.
    const std::string kPlatformChoices =
        "auto, pc (dos), amiga, atari-st (atari, st), fm-towns (fmtowns, fm_towns), mac, pce (pc-engine), "
        "saturn, or apple-iigs (iigs)\n";
    const std::string kVeskarNative = "glimmerak: --veskar-native jp: no hash-verified Japanese Track 02 in /media\n";
    const std::string kVeskarRegion = "glimmerak: --veskar-native takes us or jp\n";
    const int32_t RUN = M11_PHASEA_CLI_RUN, ERR = M11_PHASEA_CLI_ERROR, VER = M11_PHASEA_CLI_VERSION,
                  SCAN = M11_PHASEA_CLI_SCAN_REPORT;

    // Rows with more than one conflict fix which check wins. "--scan-data --boot-probe" gives the
    // scan report although --boot-probe alone demands a game, so the scan is decided before that
    // demand; adding --menu turns it into an error, so the clash with the menu is tested earlier
    // still. Moving a check in the parser changes such rows even if its message stays the same.
    const LineCase cases[] = {
        {{}, RUN, 0, ""},
        {{"--version"}, VER, 0, "Glimmerak v3.0.426\n"},
        {{"--version", "--bogus"}, VER, 0, "Glimmerak v3.0.426\n"},
        {{"--width", "0", "--version"}, ERR, 2, kWidth},

        // window size: digits only, 1..4096
        {{"--width", "+800"}, ERR, 2, kWidth},
        {{"--width", "0"}, ERR, 2, kWidth},
        {{"--width", "4097"}, ERR, 2, kWidth},
        {{"--width", "80a"}, ERR, 2, kWidth},
        {{"--width", " 800"}, ERR, 2, kWidth},
        {{"--width"}, ERR, 2, kWidth},
        {{"--width", "4096"}, RUN, 0, ""},
        {{"--height", "-1"}, ERR, 2, "glimmerak: --height must be an integer from 1 through 4096\n"},
        {{"--scale-mode", "6"}, ERR, 2, "glimmerak: --scale-mode must be 0..5 (1x, 2x, 3x, 4x, fit, stretch)\n"},
        {{"--scale-mode"}, ERR, 2, "glimmerak: --scale-mode must be 0..5 (1x, 2x, 3x, 4x, fit, stretch)\n"},
        {{"--presentation-mode", "v23"}, ERR, 2, "glimmerak: --presentation-mode must be v1, v20, v21, or v22\n"},
        {{"--lang", "EN"}, ERR, 2, "glimmerak: --lang requires a supported code or auto\n"},
        {{"--lang"}, ERR, 2, "glimmerak: --lang requires a value\n"},

        // duration and frames: strtol rules, "--version" read as a missing value
        {{"--duration", "--version"}, ERR, 2, kDurationRequires},
        {{"--duration"}, ERR, 2, kDurationRequires},
        {{"--duration", "-2"}, ERR, 2, kDurationMust},
        {{"--duration", "2147483648"}, ERR, 2, kDurationMust},
        {{"--duration", "99999999999999999999999"}, ERR, 2, kDurationMust},
        {{"--duration", "5x"}, ERR, 2, kDurationMust},
        {{"--duration", ""}, ERR, 2, kDurationMust},
        {{"--duration", "--help"}, ERR, 2, kDurationMust},
        {{"--duration", "-1"}, RUN, 0, ""},
        {{"--duration", " +5"}, RUN, 0, ""},
        {{"--boot-probe-frames", "--version"}, ERR, 2, "glimmerak: --boot-probe-frames requires an integer >= 0\n"},
        {{"--boot-probe-frames", "-1"}, ERR, 2, "glimmerak: --boot-probe-frames must be an integer >= 0\n"},

        // free-text values must not look like options
        {{"--script", "--anything"}, ERR, 2, "glimmerak: --script requires a value\n"},
        {{"--data-dir", "-h"}, ERR, 2, "glimmerak: --data-dir requires a value\n"},
        {{"--ra-user", "-v"}, ERR, 2, "glimmerak: --ra-user requires a value\n"},
        {{"--ra-token", "\xE2\x80\x94x"}, ERR, 2, "glimmerak: --ra-token requires a value\n"},
        {{"--save", ""}, ERR, 2, "glimmerak: --save requires a value\n"},
        {{"--veskar-vdc-io"}, ERR, 2, "glimmerak: --veskar-vdc-io requires a value\n"},
        {{"--boot-probe-expect-party", "1,2"}, ERR, 2, "glimmerak: --boot-probe-expect-party requires x,y,dir\n"},
        {{"--boot-probe-expect-level-loaded", "2"}, ERR, 2,
         "glimmerak: --boot-probe-expect-level-loaded requires an integer from 0 through 1\n"},
        {{"--ra-hardcore", "yes"}, ERR, 2, "glimmerak: --ra-hardcore requires an integer from 0 through 1\n"},
        {{"--boot-probe-expect-map", "-3"}, ERR, 2,
         "glimmerak: --boot-probe-expect-map requires an integer from 0 through 2147483647\n"},

        // games
        {{"--game"}, ERR, 2, kGame},
        {{"--game", "dm"}, ERR, 2, kGame},
        {{"--game", "--menu"}, ERR, 2, kGame},
        {{"--game=nope"}, ERR, 2, kGame},
        {{"--game="}, ERR, 2,
         std::string("glimmerak: unknown argument '--game='\n")},  // usage follows; checked below
        {{"--platform"}, ERR, 2, "glimmerak: --platform requires a value: " + kPlatformChoices},
        {{"--platform", "-v"}, ERR, 2, "glimmerak: --platform requires a value: " + kPlatformChoices},
        {{"--platform", "x68000"}, ERR, 2, "glimmerak: --platform must be " + kPlatformChoices},
        {{"--game", "rqz", "--platform", "pc"}, ERR, 1,
         "glimmerak: RQZ has no original DOS/PC release; use --platform amiga, atari-st, or fm-towns\n"},
        {{"rqz", "--platform", "dos"}, ERR, 1,
         "glimmerak: RQZ has no original DOS/PC release; use --platform amiga, atari-st, or fm-towns\n"},
        {{"--game", "veskar", "--amiga"}, ERR, 2,
         "glimmerak: game 'veskar' has no launchable version for --platform Amiga\n"},
        {{"--game", "tk1", "--platform", "mac"}, ERR, 2,
         "glimmerak: game 'tk1' has no launchable version for --platform Macintosh\n"},
        {{"--game", "tk1", "--platform", "auto"}, RUN, 0, ""},
        {{"--platform", "mac"}, RUN, 0, ""},  // no game: nothing to check against

        // combinations, in the order they are checked
        {{"--menu", "--game", "tk1", "--boot-probe"}, ERR, 2,
         "glimmerak: --boot-probe exercises direct launch and cannot be combined with --menu\n"},
        {{"--tk1-fmtowns-ja"}, ERR, 2, "glimmerak: --tk1-fmtowns-ja requires --game tk1 and --platform fm-towns\n"},
        {{"--game", "tk1", "--tk1-fmtowns-ja", "--amiga"}, ERR, 2,
         "glimmerak: --tk1-fmtowns-ja requires --game tk1 and --platform fm-towns\n"},
        {{"--game", "tk1", "--tk1-fmtowns-ja"}, RUN, 0, ""},
        {{"--game", "tk1", "--rqz-fmtowns-ja"}, ERR, 2,
         "glimmerak: --rqz-fmtowns-ja requires --game rqz and --platform fm-towns\n"},
        // The fm-towns check fires before the PC one.
        {{"--game", "rqz", "--rqz-fmtowns-ja", "--platform", "pc"}, ERR, 2,
         "glimmerak: --rqz-fmtowns-ja requires --game rqz and --platform fm-towns\n"},
        {{"--boot-probe"}, ERR, 2, "glimmerak: --boot-probe requires --game <id>\n"},
        {{"--scan-data", "--boot-probe"}, SCAN, 0, ""},
        {{"--scan-game-data", "--save", "x"}, SCAN, 0, ""},
        {{"--scan-data", "--boot-probe", "--menu"}, ERR, 2,
         "glimmerak: --boot-probe exercises direct launch and cannot be combined with --menu\n"},
        {{"--rqz-hint-oracle", "--game", "rqz"}, ERR, 2, "glimmerak: --rqz-hint-oracle requires --data-dir\n"},
        {{"--rqz-hint-oracle", "--data-dir", "d"}, ERR, 2, "glimmerak: --rqz-hint-oracle requires --game rqz\n"},
        {{"--rqz-hint-oracle", "--data-dir", "d", "--rqz-utility-disk"}, ERR, 2,
         "glimmerak: --rqz-hint-oracle and --rqz-utility-disk cannot be combined\n"},
        {{"--rqz-hint-oracle", "--data-dir", "d", "--game", "rqz"}, RUN, 0, ""},
        {{"--rqz-utility-disk", "--game", "tk1"}, ERR, 2, "glimmerak: --rqz-utility-disk requires RQZ FM Towns media\n"},
        {{"--rqz-utility-disk", "--amiga"}, ERR, 2, "glimmerak: --rqz-utility-disk requires --platform fm-towns\n"},
        {{"--rqz-utility-disk", "--rqz-fmtowns-ja"}, RUN, 0, ""},
        {{"--rqz-utility-disk", "--fm-towns"}, RUN, 0, ""},
        {{"--save", "-"}, ERR, 2, "glimmerak: --save requires --game <id>\n"},
        {{"--save", "-", "--game", "tk1"}, RUN, 0, ""},
        {{"--tk2-english-companion", "p"}, ERR, 2, "glimmerak: --tk2-english-companion requires --game tk2\n"},
        {{"--tk2-english-companion", "p", "--game", "tk1"}, ERR, 2,
         "glimmerak: --tk2-english-companion requires --game tk2\n"},
        {{"--tk2-english-companion", "p", "tk2"}, RUN, 0, ""},

        // title D options
        {{"--veskar-native", "us", "--game", "tk1"}, ERR, 2,
         "glimmerak: --veskar-native can only be used with --game veskar\n"},
        {{"--veskar-native", "eu", "--data-dir", "/media"}, ERR, 2, kVeskarRegion},
        {{"--veskar-native", "US", "--data-dir", "/media"}, ERR, 2, kVeskarRegion},
        {{"--veskar-native", "jp", "--data-dir", "/media"}, ERR, 2, kVeskarNative},
        {{"--veskar-native", "us", "--data-dir", "/media"}, RUN, 0, ""},
        {{"--veskar-vram-snapshot", "a"}, ERR, 2,
         "glimmerak: Veskar VRAM, VCE, VDC-state, SAT and VDC-I/O must be supplied together\n"},
        {{"--veskar-vram-snapshot", "a", "--veskar-vce-snapshot", "b", "--veskar-vdc-state", "c",
          "--veskar-vdc-sat", "d", "--veskar-vdc-io", "e"},
         ERR, 2, "glimmerak: Veskar VRAM/VCE snapshots require --game veskar\n"},
        {{"--veskar-capture-manifest", "m.txt", "--game", "veskar"}, RUN, 0, ""},
        {{"--veskar-capture-manifest", "m.txt", "--game", "zorva"}, ERR, 2,
         "glimmerak: --veskar-capture-manifest requires --game veskar\n"},

        // help and unknown arguments
        {{"--help", "--bogus"}, M11_PHASEA_CLI_HELP, 0, ""},  // usage; checked below
        {{"\xE2\x80\x94width", "800"}, ERR, 2, "glimmerak: unknown argument '\xE2\x80\x94width'\n"},
    };

    for (const LineCase &c : cases) {
        std::string label;
        // Brackets keep empty arguments and blanks visible in a failure: "--duration" with " +5"
        // is shown as "[--duration][ +5]".
        for (const std::string &a : c.args) label += "[" + a + "]";
        auto run = parse(c.args);
        const Parsed &p = run->p;
        EXPECT_EQ(p.action, c.action) << label;
        EXPECT_EQ(p.exit_code, c.exit_code) << label;
        if (c.action == M11_PHASEA_CLI_HELP) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // starts-with test. The help text arrives in p.err because parse() captures the
            // record's error stream.
            EXPECT_EQ(p.err.rfind("Usage: glimmerak-test [options]\n", 0), 0u) << label;
        } else if (c.err.find("unknown argument") != std::string::npos) {
            // The line, then the whole usage text.
            EXPECT_EQ(p.err.rfind(c.err + "Usage: glimmerak-test [options]\n", 0), 0u) << label << "\n" << p.err;
        } else {
            // The comparison is exact, so a row with an empty text also proves that the parser
            // printed nothing.
            EXPECT_EQ(p.err, c.err) << label;
        }
    }
}

// ---- whole command lines: what lands in the record -------------------------

TEST(PhaseAOptions, LaterOptionsOverrideEarlierOnes) {
    // A window size also selects windowed mode, so --width cancels the --fullscreen before it. The
    // height was not named and keeps its default of 540.
    auto a = parse({"--fullscreen", "--width", "800"});
    EXPECT_EQ(a->p.o.window_mode, M11_PHASEA_WINDOW_WINDOWED);
    EXPECT_EQ(a->p.o.window_width, 800);
    EXPECT_EQ(a->p.o.window_height, 540);

    // The same two options the other way round: the width leaves no lasting claim on the mode, and
    // the later --fullscreen wins.
    auto b = parse({"--width", "800", "--fullscreen"});
    EXPECT_EQ(b->p.o.window_mode, M11_PHASEA_WINDOW_FULLSCREEN);

    auto c = parse({"--fullscreen", "--windowed"});
    EXPECT_EQ(c->p.o.window_mode, M11_PHASEA_WINDOW_WINDOWED);

    // "--lang auto" stores -1, the same as the default, and so undoes the earlier "sv". --no-music
    // stores 0, which differs from the -1 of a line that does not mention music.
    auto d = parse({"--music", "--no-music", "--lang", "sv", "--lang", "auto"});
    EXPECT_EQ(d->p.o.music, 0);
    EXPECT_EQ(d->p.o.ui_language, -1);

    // A bare game id is treated like --game and replaces the one named before it.
    auto e = parse({"--game", "tk1", "zorva"});
    EXPECT_STREQ(e->p.o.game_id, "zorva");
}

TEST(PhaseAOptions, FieldsSetByEachOption) {
    struct FieldCase {
        std::vector<std::string> args;
        // Run while the ParseRun is still alive, because the text fields it reads point into that
        // run's storage.
        std::function<void(const M11PhaseAOptions &)> check;
    };
    const FieldCase cases[] = {
        {{}, [](const M11PhaseAOptions &o) {
             EXPECT_EQ(o.direct_launch, 0);
             EXPECT_EQ(o.window_mode, -1);
             EXPECT_EQ(o.scale_mode, 4);
             EXPECT_EQ(o.game_id, nullptr);
         }},
        {{"--scale-mode", "05"}, [](const M11PhaseAOptions &o) {
             EXPECT_EQ(o.scale_mode, 5);
             EXPECT_EQ(o.scale_mode_given, 1);
             EXPECT_EQ(o.window_mode, -1);  // scaling leaves the window mode alone
         }},
        {{"--presentation-mode", "3", "--no-vsync", "--fps", "--retroachievements"},
         [](const M11PhaseAOptions &o) {
             EXPECT_EQ(o.presentation_mode, 3);
             EXPECT_EQ(o.vsync, 0);
             EXPECT_EQ(o.show_fps, 1);
             EXPECT_EQ(o.retroachievements, 1);
         }},
        {{"--duration", "-1"}, [](const M11PhaseAOptions &o) { EXPECT_EQ(o.duration_ms, -1); }},
        {{"--duration", "2147483647"}, [](const M11PhaseAOptions &o) { EXPECT_EQ(o.duration_ms, INT32_MAX); }},
        {{"tk2"}, [](const M11PhaseAOptions &o) {
             EXPECT_STREQ(o.game_id, "tk2");
             // Naming a game is what turns on direct launch; no separate option is needed.
             EXPECT_EQ(o.direct_launch, 1);
         }},
        {{"\xE2\x80\x93game", "veskar"}, [](const M11PhaseAOptions &o) { EXPECT_STREQ(o.game_id, "veskar"); }},
        {{"--game=rqz"}, [](const M11PhaseAOptions &o) {
             EXPECT_STREQ(o.game_id, "rqz");
             EXPECT_EQ(o.direct_launch, 1);
         }},
        {{"--menu", "--game", "tk1", "--platform", "amiga"}, [](const M11PhaseAOptions &o) {
             EXPECT_EQ(o.menu, 1);
             EXPECT_EQ(o.direct_launch, 0);  // the menu wins over a named game
             EXPECT_EQ(o.platform, 2);
         }},
        {{"--rqz-utility-disk"}, [](const M11PhaseAOptions &o) {
             // The option fills in what it depends on: game rqz and platform 4, the number of
             // fm_towns, and with a game set the run becomes a direct launch.
             EXPECT_STREQ(o.game_id, "rqz");
             EXPECT_EQ(o.platform, 4);
             EXPECT_EQ(o.rqz_utility_disk, 1);
             EXPECT_EQ(o.direct_launch, 1);
         }},
        {{"--game", "rqz", "--rqz-fmtowns-ja"}, [](const M11PhaseAOptions &o) {
             // Platform 4 comes from --rqz-fmtowns-ja here, as no --platform is given. The game is
             // named on the line.
             EXPECT_EQ(o.platform, 4);
             EXPECT_EQ(o.rqz_fmtowns_ja, 1);
         }},
        {{"--veskar-native", "us", "--data-dir", "/media"}, [](const M11PhaseAOptions &o) {
             EXPECT_STREQ(o.game_id, "veskar");
             // The path found by the resolver replaces the folder that was searched, so data_dir
             // no longer holds the "/media" from the command line. The game id is filled in as
             // well.
             EXPECT_STREQ(o.data_dir, "/media/us/track02.iso");
             EXPECT_EQ(o.direct_launch, 1);
         }},
        {{"-v"}, [](const M11PhaseAOptions &o) {
             // The three levels build on one another: -v sets verbose, --debug sets verbose and
             // debug, and --debug-full-redraw sets all three.
             EXPECT_EQ(o.verbose, 1);
             EXPECT_EQ(o.debug, 0);
         }},
        {{"--debug"}, [](const M11PhaseAOptions &o) {
             EXPECT_EQ(o.verbose, 1);
             EXPECT_EQ(o.debug, 1);
             EXPECT_EQ(o.debug_full_redraw, 0);
         }},
        {{"--debug-full-redraw"}, [](const M11PhaseAOptions &o) {
             // With switches that hold 0 or 1, a sum of 3 means that all three are on.
             EXPECT_EQ(o.verbose + o.debug + o.debug_full_redraw, 3);
         }},
        {{"--ra-hardcore", "0", "--ra-user", "me", "--ra-token", "t0k"}, [](const M11PhaseAOptions &o) {
             // ra_hardcore starts at 1, so storing 0 shows that the option was really read.
             EXPECT_EQ(o.ra_hardcore, 0);
             EXPECT_STREQ(o.ra_user, "me");
             EXPECT_STREQ(o.ra_token, "t0k");
         }},
        {{"--game", "tk1", "--boot-probe", "--boot-probe-frames", "12", "--boot-probe-expect-phase", "hall",
          "--boot-probe-expect-party", "3,4,1", "--boot-probe-expect-champions", "2",
          "--boot-probe-expect-level-loaded", "-0", "--boot-probe-expect-map", "0",
          "--boot-probe-expect-asset-md5", "abc", "--boot-probe-expect-runtime",
          "--boot-probe-expect-runtime-tick-min", "5", "--boot-probe-expect-runtime-tick-max", "9",
          "--boot-probe-expect-startup-active", "1", "--boot-probe-expect-startup-frame-min", "6",
          "--boot-probe-expect-startup-frame-max", "7", "--boot-probe-expect-startup-animation", "title",
          "--boot-probe-expect-startup-animation-active", "0", "--boot-probe-expect-title-frame-min", "10",
          "--boot-probe-expect-title-frame-max", "11", "--boot-probe-expect-title-frame-boundary", "12",
          "--boot-probe-expect-title-ready", "1", "--boot-probe-expect-tk1-hoc-full-graphics",
          "--boot-probe-expect-tk1-hoc-release-app-capture"},
         [](const M11PhaseAOptions &o) {
             EXPECT_EQ(o.boot_probe, 1);
             EXPECT_EQ(o.direct_launch, 1);
             EXPECT_EQ(o.boot_probe_frames, 12);
             EXPECT_STREQ(o.boot_probe_expect_phase, "hall");
             EXPECT_EQ(o.boot_probe_expect_party_given, 1);
             // "3,4,1" is split into x, y and direction in that order; the three numbers differ so
             // that a swap would be seen.
             EXPECT_EQ(o.boot_probe_expect_party_x, 3);
             EXPECT_EQ(o.boot_probe_expect_party_y, 4);
             EXPECT_EQ(o.boot_probe_expect_party_direction, 1);
             EXPECT_EQ(o.boot_probe_expect_champions_given, 1);
             EXPECT_EQ(o.boot_probe_expect_champion_count, 2);
             // Given as "-0", which is read as 0 and so differs from the default of -1.
             EXPECT_EQ(o.boot_probe_expect_level_loaded, 0);
             EXPECT_EQ(o.boot_probe_expect_map_given, 1);
             EXPECT_EQ(o.boot_probe_expect_map_index, 0);
             EXPECT_STREQ(o.boot_probe_expect_asset_md5, "abc");
             EXPECT_EQ(o.boot_probe_expect_runtime, 1);
             // The minimum, maximum and boundary values from here on (5, 9, 6, 7, 10, 11 and 12)
             // differ from one another, so a value stored in a neighbouring field fails the test.
             EXPECT_EQ(o.boot_probe_expect_runtime_tick_min, 5);
             EXPECT_EQ(o.boot_probe_expect_runtime_tick_max, 9);
             EXPECT_EQ(o.boot_probe_expect_startup_active, 1);
             EXPECT_EQ(o.boot_probe_expect_startup_frame_min, 6);
             EXPECT_EQ(o.boot_probe_expect_startup_frame_max, 7);
             EXPECT_STREQ(o.boot_probe_expect_startup_animation, "title");
             EXPECT_EQ(o.boot_probe_expect_startup_animation_active, 0);
             EXPECT_EQ(o.boot_probe_expect_title_frame_min, 10);
             EXPECT_EQ(o.boot_probe_expect_title_frame_max, 11);
             EXPECT_EQ(o.boot_probe_expect_title_frame_boundary, 12);
             EXPECT_EQ(o.boot_probe_expect_title_ready, 1);
             EXPECT_EQ(o.boot_probe_expect_tk1_hoc_full_graphics, 1);
             EXPECT_EQ(o.boot_probe_expect_tk1_hoc_release_app_capture, 1);
         }},
    };
    for (const FieldCase &c : cases) {
        std::string label;
        for (const std::string &a : c.args) label += "[" + a + "]";
        // The checks sit in lambdas, whose failures would otherwise point at the lambda without
        // saying which command line was parsed.
        SCOPED_TRACE(label);
        auto run = parse(c.args);
        // An unexpected action ends the whole test at this row, since the record of a refused line
        // is not worth checking; the parser's message is printed to show why.
        ASSERT_EQ(run->p.action, M11_PHASEA_CLI_RUN) << run->p.err;
        c.check(run->p.o);
    }
}

// Compares addresses, not text: the record keeps pointers to the arguments and makes no copies, so
// the argument vector must outlive it. With the program name at 0, the value of --script is
// argv[2] and the values that follow are at 4, 6 and 8.
TEST(PhaseAOptions, ValuesPointIntoTheArgumentVector) {
    auto run = parse({"--script", "w,a", "--data-dir", "/d", "--save", "s.sav", "--game", "tk1"});
    ASSERT_EQ(run->p.action, M11_PHASEA_CLI_RUN);
    EXPECT_EQ(run->p.o.script, run->argv[2]);
    EXPECT_EQ(run->p.o.data_dir, run->argv[4]);
    EXPECT_EQ(run->p.o.save_path, run->argv[6]);
    EXPECT_EQ(run->p.o.game_id, run->argv[8]);
}

// ---- environment exports ----------------------------------------------------

TEST(PhaseAOptions, ExportsComeOnlyAfterTheChecksPass) {
    using Env = std::vector<std::pair<std::string, std::string>>;
    // The five Veskar inputs are accepted only as a full set. Each has its own letter as value, so
    // an export under the wrong variable name would show.
    const std::vector<std::string> snapshots = {"--veskar-vram-snapshot", "v", "--veskar-vce-snapshot", "c",
                                                "--veskar-vdc-state",     "s", "--veskar-vdc-sat",      "t",
                                                "--veskar-vdc-io",        "i"};
    std::vector<std::string> with_game = snapshots;
    with_game.insert(with_game.end(), {"--game", "veskar", "--veskar-authenticated-fallback",
                                       "--enable-external-archive-tools"});
    auto ok = parse(with_game);
    EXPECT_EQ(ok->p.action, M11_PHASEA_CLI_RUN);
    // The vectors are compared whole, so an extra export or another order fails too. The
    // parentheses around Env are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(ok->p.env, (Env{{"GLIMMERAK_VESKAR_VRAM_SNAPSHOT", "v"},
                              {"GLIMMERAK_VESKAR_VCE_SNAPSHOT", "c"},
                              {"GLIMMERAK_VESKAR_VDC_STATE_SNAPSHOT", "s"},
                              {"GLIMMERAK_VESKAR_VDC_SAT_SNAPSHOT", "t"},
                              {"GLIMMERAK_VESKAR_VDC_IO_TRACE", "i"},
                              {"GLIMMERAK_VESKAR_ALLOW_AUTHENTICATED_FALLBACK", "1"},
                              {"GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS", "1"}}));

    // A failed combination check exports nothing at all.
    auto bad = parse({"--enable-external-archive-tools", "--veskar-authenticated-fallback", "--game", "veskar",
                      "--veskar-vram-snapshot", "v"});
    EXPECT_EQ(bad->p.action, M11_PHASEA_CLI_ERROR);
    EXPECT_TRUE(bad->p.env.empty());

    // The scan report reads the archive switch, so it is exported before it.
    auto scan = parse({"--scan-data", "--enable-external-archive-tools"});
    EXPECT_EQ(scan->p.action, M11_PHASEA_CLI_SCAN_REPORT);
    EXPECT_EQ(scan->p.env, (Env{{"GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS", "1"}}));

    // And before --veskar-native looks inside archives.
    auto native = parse({"--veskar-native", "jp", "--enable-external-archive-tools"});
    EXPECT_EQ(native->p.action, M11_PHASEA_CLI_ERROR);
    EXPECT_EQ(native->p.env, (Env{{"GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS", "1"}}));

    // A refused export stops the run instead of going on without it.
    g_env_refuse = 1;
    // The switch goes back to 0 straight after the call, before the checks, so that the refusal
    // cannot reach another test.
    auto refused = parse({"--enable-external-archive-tools"});
    g_env_refuse = 0;
    EXPECT_EQ(refused->p.action, M11_PHASEA_CLI_ERROR);
    // The command line itself was valid, and the exit code is 1 here, not the 2 that a malformed
    // line gets.
    EXPECT_EQ(refused->p.exit_code, 1);
    EXPECT_EQ(refused->p.err, "glimmerak: could not set GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS\n");
}

// ---- missing services -------------------------------------------------------

TEST(PhaseAOptions, WithoutCatalogueOnlyTheBuiltInPlatformRuleApplies) {
    // The same line is refused with exit code 2 when the catalogue is present. With no catalogue
    // to ask, the title and platform pair passes.
    auto other = parse({"--game", "veskar", "--amiga"}, /*with_catalogue=*/false);
    EXPECT_EQ(other->p.action, M11_PHASEA_CLI_RUN);
    // The rule that RQZ has no PC release does not come from the catalogue, so it still applies
    // and keeps its own exit code 1.
    auto rqz_pc = parse({"--game", "rqz", "--platform", "pc"}, false);
    EXPECT_EQ(rqz_pc->p.exit_code, 1);
}

// Set up by hand because parse() installs fake_resolve, and this case needs a resolver that
// returns 1 with an empty path.
TEST(PhaseAOptions, ResolverThatOverrunsOrLiesIsNotTrusted) {
    // A resolver that claims success without a path must not become the
    // data folder.
    auto run = std::make_unique<ParseRun>();
    // The program name is included here, which makes the count passed below 3. All strings are in
    // place before their addresses are taken.
    run->args = {"glimmerak", "--veskar-native", "us"};
    for (std::string &a : run->args) run->argv.push_back(a.data());
    // The message is not examined, so a temporary file takes it; it is removed when closed.
    run->cli.err = std::tmpfile();
    run->cli.ops.resolve_veskar_native_track02 = [](const char *, const char *, char *out, size_t) {
        out[0] = '\0';
        return 1;
    };
    M11_PhaseA_SetDefaultOptions(&run->p.o);
    // Success needs both a nonzero return and a path that is not empty. The refusal must also
    // leave data_dir null, so that a caller does not go on with an empty folder name.
    EXPECT_EQ(M11_PhaseA_ParseCommandLine(&run->cli, 3, run->argv.data(), &run->p.o), M11_PHASEA_CLI_ERROR);
    EXPECT_EQ(run->cli.exit_code, 2);
    EXPECT_EQ(run->p.o.data_dir, nullptr);
    std::fclose(run->cli.err);
}

// Calls the parser with the null and empty inputs that parse() cannot produce. The record has no
// services installed, so these paths must not depend on any.
TEST(PhaseAOptions, DegenerateArgumentVectors) {
    M11PhaseACli cli{};
    cli.err = std::tmpfile();
    M11PhaseAOptions o;
    M11_PhaseA_SetDefaultOptions(&o);
    // No arguments at all, not even the program name: the defaults run.
    EXPECT_EQ(M11_PhaseA_ParseCommandLine(&cli, 0, nullptr, &o), M11_PHASEA_CLI_RUN);
    // A writable array, because argv holds pointers to non-const characters and a string literal
    // does not convert to one in C++.
    char prog[] = "g";
    char *argv[] = {prog, nullptr};
    // There is nowhere to store the options, so the call is refused with exit code 2, like a
    // malformed command line.
    EXPECT_EQ(M11_PhaseA_ParseCommandLine(&cli, 1, argv, nullptr), M11_PHASEA_CLI_ERROR);
    EXPECT_EQ(cli.exit_code, 2);
    // Without a record there is no error stream and no exit_code field either; the return value is
    // all the caller gets.
    EXPECT_EQ(M11_PhaseA_ParseCommandLine(nullptr, 1, argv, &o), M11_PHASEA_CLI_ERROR);
    std::fclose(cli.err);
}

// Checks selected lines of the help text and their order, not the full wording, so descriptions
// can change without touching this test.
TEST(PhaseAOptions, UsageListsEveryOptionWithTheDefaults) {
    char *buf = nullptr;
    size_t len = 0;
    FILE *out = open_memstream(&buf, &len);
    M11_PhaseA_PrintUsage(out, "prog");
    std::fclose(out);
    const std::string text(buf, len);
    std::free(buf);
    EXPECT_EQ(text.rfind("Usage: prog [options]\n", 0), 0u);
    // The sizes have to agree with the 960 and 540 that DefaultsMatchTheDocumentedRecord expects;
    // a changed default needs both tests updated.
    EXPECT_NE(text.find("Window width (default: 960)"), std::string::npos);
    EXPECT_NE(text.find("Window height (default: 540)"), std::string::npos);
    // Options in the order they are listed, --windowed left out.
    const char *const order[] = {"--duration <ms>", "--width <px>", "--lang <code>", "--scan-game-data",
                                 "--boot-probe-frames <n>", "--boot-probe-expect-tk1-hoc-release-app-capture",
                                 "--verbose, -v", "--game <id>", "--ra-hardcore <0|1>", "--help, -h"};
    size_t at = 0;
    for (const char *opt : order) {
        // The search starts where the previous option was found, so an option listed too early is
        // reported as missing. For "--width <px>" it starts at "--duration <ms>" and looks only
        // further down.
        const size_t found = text.find(opt, at);
        EXPECT_NE(found, std::string::npos) << opt;
        // The position moves on a hit alone; storing npos would make the remaining searches fail
        // as well and hide which option is at fault.
        if (found != std::string::npos) at = found;
    }
    // The parser does accept --windowed, as LaterOptionsOverrideEarlierOnes shows; the help text
    // just does not list it.
    EXPECT_EQ(text.find("--windowed"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

}  // namespace
