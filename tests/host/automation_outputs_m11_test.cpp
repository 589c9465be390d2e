// Automation outputs as a harness reads them: the runtime-probe JSON (which
// must always parse), the boot-probe receipt line and its key order, the
// screenshot writers, and the files the built program leaves at exit.
#include "host/automation_outputs_m11.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shared/audio/audio_sfx_m11.h"
#include "host/boot_probe_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/video/render_m11.h"
#include "shared/video/screenshot_m11.h"
#include "support/test_support.h"

namespace {

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// Lists a folder's entries in the order readdir gives them, which is unspecified, so callers rely
// on counts or on a single entry. Names with a leading dot are passed over, which drops "." and
// "..". A folder that cannot be opened gives the same empty list as an empty one.
std::vector<std::string> names_in(const std::string &folder) {
    std::vector<std::string> out;
    DIR *d = opendir(folder.c_str());
    if (!d) return out;
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] != '.') out.push_back(e->d_name);
    }
    closedir(d);
    return out;
}

// Reads the whole file and counts its bytes. An unreadable file gives -1, which keeps it apart
// from an empty file's 0.
long file_size(const std::string &path) {
    std::string bytes;
    return gktest::read_file(path, &bytes) ? (long)bytes.size() : -1;
}

// Python's own JSON reader is the judge: each file is read whole (its
// parse is part of the check), then the values (as JSON) of its key paths
// ("title", "startup.phase") are written one per line; an empty list when
// a file does not parse or lacks a key. One interpreter reads all the
// files a test checks: each start costs about a second of processor time.
struct JsonKeys {
    std::string file;
    // Dotted paths from the root of the file's JSON object; the values come back in this order.
    std::vector<std::string> keys;
};

// Flattens the files and keys into one argument list: a file "a" with key "title" and a file "b"
// with key "party.mapIndex" become F:a K:title F:b K:party.mapIndex, and two lines come back. Each
// K: belongs to the last F: before it, so the order of the arguments matters.
std::vector<std::string> python_read(const std::vector<JsonKeys> &files) {
    // Under -c, sys.argv[0] is "-c" itself, so the arguments begin at 1. A missing key or a parse
    // error raises an exception and ends Python with a non-zero exit code. json.dumps escapes line
    // breaks and non-ASCII characters, which keeps each value on one line of plain ASCII.
    const std::string code =
        "import json,sys\n"
        "for a in sys.argv[1:]:\n"
        "    if a.startswith('F:'):\n"
        "        d=json.load(open(a[2:],encoding='utf-8'))\n"
        "        continue\n"
        "    v=d\n"
        "    for k in a[2:].split('.'):\n"
        "        v=v[k]\n"
        "    sys.stdout.write(json.dumps(v)+'\\n')\n";
    std::vector<std::string> argv = {"python3", "-c", code};
    for (const JsonKeys &f : files) {
        argv.push_back("F:" + f.file);
        for (const std::string &k : f.keys) argv.push_back("K:" + k);
    }
    const gktest::RunResult r = gktest::run_program(argv);
    std::vector<std::string> out;
    // Values printed before the failing file or key are dropped too, so a partial answer cannot be
    // taken for a whole one.
    if (r.exit_code != 0) return out;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The value is JSON text as json.dumps writes it: a string carries its own quotes, as in
// "\"tk1\"", and a number stands bare, as in "42".
struct KeyValue {
    const char *key;
    const char *value;
};

struct JsonValues {
    std::string file;
    std::vector<KeyValue> values;
};

// Every file parses and holds the values at its keys.
void expect_values(const std::vector<JsonValues> &files) {
    // The keys are gathered in the same file and key order in which the results are compared
    // below; a single running index depends on that.
    std::vector<JsonKeys> keys;
    size_t count = 0;
    for (const JsonValues &f : files) {
        keys.push_back({f.file, {}});
        for (const KeyValue &v : f.values) keys.back().keys.push_back(v.key);
        count += f.values.size();
    }
    const std::vector<std::string> got = python_read(keys);
    // The comparison indexes got without a bounds check, so a wrong count has to stop here. The
    // assertion leaves this helper, not the test that called it.
    ASSERT_EQ(got.size(), count) << "a file does not parse or lacks a key";
    size_t i = 0;
    for (const JsonValues &f : files) {
        for (const KeyValue &v : f.values) EXPECT_EQ(got[i++], v.value) << f.file << " " << v.key;
    }
}

void expect_values(const std::string &file, const std::vector<KeyValue> &values) {
    // Naming the vector type selects the overload for several files.
    expect_values(std::vector<JsonValues>{{file, values}});
}

// The keys of a receipt line in their order.
std::vector<std::string> keys_of(const std::string &line) {
    std::vector<std::string> keys;
    // The line must be at least as long as the prefix, since substr throws when its start lies
    // past the end.
    std::istringstream in(line.substr(std::strlen("GLIMMERAK BOOT PROBE READY: ")));
    std::string word;
    while (in >> word) {
        // The first equals sign ends the key, so a value may hold others. A word without one is
        // taken as the rest of a value with spaces and adds no key.
        const size_t eq = word.find('=');
        if (eq != std::string::npos) keys.push_back(word.substr(0, eq));
    }
    return keys;
}

// Starts from a value-initialised view and marks it as started with the given id and kind. Each
// test then sets the fields its output should show; snprintf cuts an id that is too long and still
// ends it with a zero.
M11GameView running_view(const char *game_id, int32_t kind) {
    M11GameView view{};
    view.started = 1;
    std::snprintf(view.game_id, sizeof view.game_id, "%s", game_id);
    view.kind = kind;
    return view;
}

TEST(JsonQuote, EveryTextBecomesAValidJsonString) {
    const struct {
        const char *text;
        const char *literal;
    } cases[] = {
        {nullptr, "\"\""},
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\games\\tk1", "\"C:\\\\games\\\\tk1\""},
        {"a\nb\tc\rd", "\"a\\nb\\tc\\rd\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"caf\xc3\xa9 \xe3\x81\x82", "\"caf\xc3\xa9 \xe3\x81\x82\""},  // UTF-8 stays
        {"bad\xff\xc3", "\"bad\\u00ff\\u00c3\""},                       // not UTF-8
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},                  // a surrogate is not UTF-8
        {"\xc0\xaf", "\"\\u00c0\\u00af\""},                             // overlong
    };
    for (const auto &c : cases) {
        char out[128];
        const int n = m11_json_quote(c.text, out, sizeof out);
        EXPECT_STREQ(out, c.literal) << (c.text ? c.text : "(null)");
        // The return value counts the quotes and escapes but not the terminating zero: "plain"
        // gives 7.
        EXPECT_EQ(n, (int)std::strlen(c.literal));
    }
    char tiny[4];
    // The text needs 8 characters, 2 quotes and a terminator, 11 bytes against the 4 available.
    // The result is -1 and an empty string rather than a literal cut off in the middle.
    EXPECT_EQ(m11_json_quote("too long", tiny, sizeof tiny), -1);
    EXPECT_STREQ(tiny, "");
}

// GoogleTest builds a new fixture for each test, so each has its own folder and the counts of
// names in it are not disturbed by another test's files.
class RuntimeProbeTest : public ::testing::Test {
protected:
    gktest::TempDir dir;
};

TEST_F(RuntimeProbeTest, FileBeginsWithTheSchemaAndParsesWhateverTheTextsHold) {
    M11GameView view = running_view("tk1", M11_GAME_KIND_TK1);
    // A title no JSON writer may pass through unescaped.
    std::snprintf(view.title, sizeof view.title, "%s", "Dun\"geon\\Master\n\xff end");
    view.world.tick = 42;
    view.presentation_mode = 2;
    view.frame_width = 640;
    view.frame_height = 400;
    // In order, these come back as inputRedrawDrawCount, inputRedrawAfterViewportDirtyCount and
    // lastInputRedrawAfterViewportDirty; three different numbers show up a swapped pair.
    const M11RuntimeProbeCounters counters{7, 3, 1};
    // The file name holds quotes and a backslash as well, so the path has to reach the file system
    // unescaped while the title inside is escaped.
    const std::string path = dir.file("probe \"quoted\" \\ name.json");
    ASSERT_EQ(m11_write_autotest_runtime_probe(path.c_str(), 1, &view, "up,down", 12, &counters), 1);
    std::string json;
    ASSERT_TRUE(gktest::read_file(path, &json));
    // rfind with position 0 can match at the very start or not at all, which makes this a prefix
    // test.
    EXPECT_EQ(json.rfind("{\n  \"schema\": \"glimmerak_m11_autotest_runtime_probe.v1\",\n", 0), 0u);
    EXPECT_EQ(names_in(dir.path()).size(), 1u);  // no temporary file left

    // Python reads the whole file: it parses, and holds these values.
    expect_values(path, {
                            {"title", "\"Dun\\\"geon\\\\Master\\n\\u00ff end\""},
                            {"sourceId", "\"tk1\""},
                            {"launchedEver", "1"},
                            {"active", "1"},
                            {"gameTick", "42"},
                            {"script.waitFramesRemaining", "12"},
                            {"script.pending", "1"},
                            {"presentation.mode", "2"},
                            {"presentation.width", "640"},
                            {"redraw.inputRedrawDrawCount", "7"},
                            {"redraw.inputRedrawAfterViewportDirtyCount", "3"},
                            {"redraw.lastInputRedrawAfterViewportDirty", "1"},
                            {"startup.tk1StartupPartyPlacement.mapX", "0"},
                            {"tk1HoC.candidateOrdinal", "-1"},
                            {"tk2Startup.platform", "-1"},
                        });
}

TEST_F(RuntimeProbeTest, WithoutAGameViewTheDefaultsAreWritten) {
    char json[M11_RUNTIME_PROBE_JSON_SIZE];
    // The formatter fills the buffer and touches no file, so the test writes the text out itself
    // for Python to read.
    ASSERT_GT(m11_format_autotest_runtime_probe(json, sizeof json, 0, nullptr, nullptr, 0, nullptr), 0);
    const std::string path = dir.file("none.json");
    ASSERT_TRUE(gktest::write_file(path, json));
    // Without a view, the presentation mode and the candidate's party index read -1, the flags
    // read 0 and the title is an empty string.
    expect_values(path, {
                            {"active", "0"},
                            {"title", "\"\""},
                            {"presentation.mode", "-1"},
                            {"startup.receiptReady", "0"},
                            {"script.pending", "0"},
                            {"tk1HoC.candidatePartyIndex", "-1"},
                            {"outputSize.valid", "0"},
                        });
}

TEST_F(RuntimeProbeTest, TitleDInItsDungeonAndTitleEWithoutALevel) {
    M11GameView veskar = running_view("veskar", M11_GAME_KIND_VESKAR);
    veskar.veskar.startup_state = M11_VESKAR_STATE_DUNGEON;
    // For this kind gameTick comes from veskar_tick; world.tick stays at its initial value here,
    // so a mix-up would show.
    veskar.veskar_tick = 9;
    const std::string a = dir.file("veskar.json");
    ASSERT_EQ(m11_write_autotest_runtime_probe(a.c_str(), 1, &veskar, nullptr, 0, nullptr), 1);

    M11GameView zorva = running_view("zorva", M11_GAME_KIND_ZORVA);
    const std::string b = dir.file("zorva.json");
    ASSERT_EQ(m11_write_autotest_runtime_probe(b.c_str(), 1, &zorva, nullptr, 0, nullptr), 1);
    // Both files go through one interpreter. With no level loaded, the map index and direction are
    // -1 and the champion count is 0.
    expect_values({{a, {{"lastOutcome", "\"VESKAR RUNTIME (TRACK 02 DUNGEON)\""}, {"gameTick", "9"}}},
                   {b, {{"party.mapIndex", "-1"}, {"party.direction", "-1"}, {"party.championCount", "0"}}}});
}

TEST_F(RuntimeProbeTest, UnwritablePathIsSkippedAndAnExistingFileReplacedWhole) {
    M11GameView view = running_view("tk1", M11_GAME_KIND_TK1);
    // The parent folder does not exist. The writer returns 0 and does not create it, which the
    // empty listing below confirms; an empty and a null path are refused in the same way.
    EXPECT_EQ(m11_write_autotest_runtime_probe(dir.file("missing/probe.json").c_str(), 1, &view,
                                               nullptr, 0, nullptr),
              0);
    EXPECT_EQ(m11_write_autotest_runtime_probe("", 1, &view, nullptr, 0, nullptr), 0);
    EXPECT_EQ(m11_write_autotest_runtime_probe(nullptr, 1, &view, nullptr, 0, nullptr), 0);
    EXPECT_TRUE(names_in(dir.path()).empty());

    const std::string path = dir.file("probe.json");
    // Writing over the start of this file without shortening it would leave a tail of x characters
    // after the JSON, and json.tool rejects such extra data.
    ASSERT_TRUE(gktest::write_file(path, std::string(100000, 'x')));  // longer than the probe
    ASSERT_EQ(m11_write_autotest_runtime_probe(path.c_str(), 1, &view, nullptr, 0, nullptr), 1);
    EXPECT_EQ(gktest::run_program({"python3", "-m", "json.tool", path}).exit_code, 0);
    // One name means the old file was replaced under its own name, with no second file beside it.
    EXPECT_EQ(names_in(dir.path()).size(), 1u);
}

TEST(BootProbeReceipt, ShortFormWhenNoReceiptCanBeRead) {
    char line[M11_BOOT_PROBE_RECEIPT_SIZE];
    // With a null view, the last three arguments, 3, 2 and 5, appear as frames, inputs and
    // scriptFrames, while sourceId and dataDir stay empty.
    ASSERT_GT(m11_format_boot_probe_receipt(line, sizeof line, nullptr, nullptr, "tk1", 3, 2, 5), 0);
    EXPECT_STREQ(line,
                 "GLIMMERAK BOOT PROBE READY: gameId=tk1 sourceKind=0 sourceId= dataDir= frames=3 "
                 "inputs=2 scriptFrames=5\n");
}

TEST(BootProbeReceipt, FullFormHasItsKeysInOrderAndEndsWithTheHallSummary) {
    M11GameView view = running_view("tk1", M11_GAME_KIND_TK1);
    std::snprintf(view.edition_md5, sizeof view.edition_md5, "%s", "0123456789abcdef0123456789abcdef");
    view.world.tick = 17;
    char line[M11_BOOT_PROBE_RECEIPT_SIZE];
    ASSERT_GT(m11_format_boot_probe_receipt(line, sizeof line, &view, nullptr, "tk1", 4, 1, 6), 0);
    const std::string text = line;
    // Here sourceId is filled, unlike in the short form, and the view's edition_md5 appears as
    // assetMd5.
    EXPECT_EQ(text.rfind("GLIMMERAK BOOT PROBE READY: gameId=tk1 sourceKind=0 sourceId=tk1 "
                         "assetMd5=0123456789abcdef0123456789abcdef dataDir= frames=4 inputs=1 "
                         "scriptFrames=6 window=",
                         0),
              0u)
        << text;
    // The one world tick is reported under two keys, and the spaces on both sides keep 17 from
    // matching inside a longer number or key.
    EXPECT_TRUE(contains(text, " runtimeTick=17 ")) << text;
    EXPECT_TRUE(contains(text, " tk1WorldTick=17 ")) << text;
    EXPECT_TRUE(contains(text, " platformHandoff=none ")) << text;
    const std::string tail = " tk1HoCBootSummary=missing\n";
    // Both sizes are unsigned: a text shorter than the tail would wrap the subtraction below to a
    // huge start, and substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // The comparison is exact, so a key added to, removed from or moved within the receipt needs
    // the same change in this list.
    const std::vector<std::string> expected = {
        "gameId", "sourceKind", "sourceId", "assetMd5", "dataDir", "frames", "inputs",
        "scriptFrames", "window", "windowMode", "presentationMode", "presentation", "phase",
        "startupActive", "startupFrame", "startupAnimation", "startupAnimationActive",
        "titleFrame", "titleFrameMax", "titleReady", "levelLoaded", "map", "party", "champions",
        "runtimeTick", "tk2FrameAccepted", "tk2RealAssets", "tk2NoCoreFallbacks",
        "tk2FallbackDraws", "tk2SceneReady", "tk2GraphicsSet", "tk2SceneHash",
        "tk2SceneColorKey", "tk2SceneFlags", "tk2ScenePaletteHash", "tk2Session",
        "tk2FrameCheck", "tk2FramePresented", "tk2PassMisses", "tk2PassMissMask", "tk2DrawnCreatures",
        "tk2DrawnDoorPanels", "tk2DrawnDoorFrames", "tk2DrawnProjectiles", "tk2LeaderHand", "tk2Asleep", "tk2StatusLine",
        "tk2SongProgram", "tk2MapSong", "veskarSourceObjects",
        "veskarDungeonLevelsLoaded", "veskarDungeonSourceHeaders",
        "veskarDungeonSourceNonzeroTiles", "veskarActiveChampion", "veskarTrack01CddaReady",
        "veskarSpawnSourceAuthenticated", "veskarSpawnSourceVariant",
        "veskarTrack02ItemNameBanks", "veskarTrack02ItemNameVariant",
        "veskarSelectedItemNameBytes", "veskarSelectedItemNameFnv1a",
        "veskarTrack19NameBankReady", "veskarTrack19NameVariant",
        "veskarTrack19ItemMappingProven", "veskarTrack01CddaPlaying", "veskarTrack01CddaSectorsQueued",
        "veskarV2Mode", "veskarV2UpscaleFactor", "rqzViewportHash", "rqzV22CellsPainted",
        "tk1WorldTick", "tk1HocCandidatePanel", "tk1HocCandidateOrdinal",
        "tk1HocCandidatePartyIndex", "tk1InventoryPanel", "tk1FoodWaterPanel",
        "tk1FmtownsCddaPlaying", "tk1FmtownsCddaTrack", "startedFromLauncher", "introBypassed",
        "tk1StartupHandoffExecuted", "platformHandoff", "fmtownsProgram", "fmtownsProgramMd5",
        "fmtownsMenuSelectsProgram", "tk1FmtownsMenuFontLoaded", "rqzAtariViewHash", "rqzSpellPanel",
        "rqzSpellCaster", "rqzSpellRunes", "rqzSpellMana", "rqzWorldHash", "rqzProjectiles", "rqzHostSound",
        "rqzHostSoundPlays", "rqzLight", "rqzLeaderHand", "rqzMessage", "rqzShownSlots", "rqzOpenChest",
        "tk1HoCBootSummary"};
    EXPECT_EQ(keys_of(text), expected);
}

TEST(BootProbeReceipt, HallSummaryComesFromTitleAStartUpWhenItWritesOne) {
    M11BootProbeStartupOps ops{};
    // The lambda captures nothing and so converts to the plain function pointer the hook needs. It
    // writes the complete key=value text and returns 1, and that text then stands where the
    // receipt otherwise says missing.
    ops.hoc_log_receipt = [](const void *, char *out, size_t size) {
        std::snprintf(out, size, "tk1HoCBootSummary=ready frames=3");
        return 1;
    };
    const M11BootProbeStartupOps previous = m11_boot_probe_set_startup_ops(&ops);
    M11GameView view = running_view("tk1", M11_GAME_KIND_TK1);
    char line[M11_BOOT_PROBE_RECEIPT_SIZE];
    ASSERT_GT(m11_format_boot_probe_receipt(line, sizeof line, &view, nullptr, "tk1", 0, 0, 0), 0);
    // The hooks outlast a single call, so the former set goes back before the text is checked; a
    // receipt formatted later would otherwise carry this summary.
    m11_boot_probe_set_startup_ops(&previous);
    EXPECT_TRUE(contains(line, " tk1HoCBootSummary=ready frames=3\n")) << line;
}

TEST(BootProbeReceipt, TheHallCandidateAndTheInventoryAreTheGameViews) {
    // The first and third cases set the same panel, ordinal, slot and inventory values and differ
    // in kind. For the RQZ kind the receipt ignores them and prints 0, -1, -1 and 0.
    struct Case {
        const char *name;
        int32_t kind, pending, ordinal, slot, inventory;
        const char *expected;
    } cases[] = {
        {"a candidate waits", M11_GAME_KIND_TK1, 1, 3, 1, 1,
         " tk1HocCandidatePanel=1 tk1HocCandidateOrdinal=3 tk1HocCandidatePartyIndex=1 tk1InventoryPanel=1 "},
        {"an inventory open", M11_GAME_KIND_TK1_DUNGEON_FILE, 0, -1, -1, 1,
         " tk1HocCandidatePanel=0 tk1HocCandidateOrdinal=-1 tk1HocCandidatePartyIndex=-1 tk1InventoryPanel=1 "},
        {"not title A", M11_GAME_KIND_RQZ, 1, 3, 1, 1,
         " tk1HocCandidatePanel=0 tk1HocCandidateOrdinal=-1 tk1HocCandidatePartyIndex=-1 tk1InventoryPanel=0 "},
    };
    for (const Case &c : cases) {
        auto view = std::make_unique<M11GameView>(running_view("tk1", c.kind));
        // The waiting candidate and its panel are switched together, so the cases do not cover one
        // without the other.
        view->mirror_candidate_pending = c.pending;
        view->champion_candidate_panel = c.pending;
        view->hall_candidate_ordinal = c.ordinal;
        view->hall_party_index = c.slot;
        view->inventory_open = c.inventory;
        char line[M11_BOOT_PROBE_RECEIPT_SIZE];
        // The game id stays tk1 even for the RQZ case, so the kind in the view is what decides the
        // printed values.
        ASSERT_GT(m11_format_boot_probe_receipt(line, sizeof line, view.get(), nullptr, "tk1", 0, 0, 0), 0) << c.name;
        EXPECT_TRUE(contains(line, c.expected)) << c.name << ": " << line;
    }
}

TEST(AutotestScreenshots, EmptyFolderWritesAndPrintsNothingAndAFailureNamesTheFolder) {
    testing::internal::CaptureStderr();
    // An empty and a null folder both mean that no screenshot was asked for: the result is 0 and
    // nothing is printed, unlike a capture that fails.
    EXPECT_EQ(m11_write_autotest_screenshot(""), 0);
    EXPECT_EQ(m11_write_autotest_presented_screenshot(nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Without a renderer neither picture exists.
    gktest::TempDir dir;
    // Tests in one process share the renderer, so one left by an earlier test has to be shut down
    // for the captures to fail.
    M11_Render_Shutdown();
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_write_autotest_screenshot(dir.path().c_str()), 0);
    EXPECT_EQ(m11_write_autotest_presented_screenshot(dir.path().c_str()), 0);
    // The whole captured text is compared, which fixes the order of the two messages and rules out
    // further output.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glimmerak: autotest screenshot capture failed: " + dir.path() +
                  "\nglimmerak: autotest presented screenshot capture failed: " + dir.path() + "\n");
}

// The play log: one line per hash the ticks computed (saying how many
// when several came between two notes) and per batch of effects played,
// nothing while nothing changed, and a fresh file after a close.
TEST(PlayLog, NotesHashesAndEffectsAsTheyChange) {
    gktest::TempDir dir;
    const std::string path = dir.file("play.log");
    gktest::ScopedEnv env("GLIMMERAK_AUTOTEST_PLAY_LOG", path.c_str());
    auto view = std::make_unique<M11GameView>(running_view("tk1", M11_GAME_KIND_TK1));
    // No hash has been counted and no effect played yet, so this note adds no line.
    m11_autotest_note_play(view.get());
    view->world.tick = 7;
    view->world_hash = 0xABCDEF12u;
    view->world_hash_count = 1;
    m11_autotest_note_play(view.get());
    // Neither the hash count nor the effects have changed since the note before, so the expected
    // text has a single line for tick 7.
    m11_autotest_note_play(view.get());
    view->world.tick = 9;
    // The count goes from 1 to 4, hence hashes=3. The hash value itself is unchanged and a line is
    // still written: the count triggers it, not a new value.
    view->world_hash_count = 4;
    m11_audio_count_emit(&view->audio, 1);
    // A negative index is logged by its size under another key, so -3 becomes marker=3 in its
    // place between the two sounds.
    m11_audio_count_emit(&view->audio, -3);  // a marker
    m11_audio_count_emit(&view->audio, 8);
    m11_autotest_note_play(view.get());
    // More effects between two notes than the record holds: the first ones
    // are named as lost, the rest follow in order.
    view->world.tick = 10;
    // Two more effects are counted than the history holds, so indexes 0 and 1 fall out and are
    // logged as lost=2. The hash count stays at 4, so tick 10 gets no hash line.
    for (int i = 0; i < M11_AUDIO_EMIT_HISTORY + 2; ++i) m11_audio_count_emit(&view->audio, i % 35);
    m11_autotest_note_play(view.get());
    // The log is closed before it is read back, so the file is complete.
    m11_autotest_close_play_log();
    std::string text;
    ASSERT_TRUE(gktest::read_file(path, &text));
    std::string expected =
        "tick=7 hash=00000000abcdef12\n"
        "tick=9 hash=00000000abcdef12 hashes=3\n"
        "sound tick=9 index=1\nsound tick=9 marker=3\nsound tick=9 index=8\n"
        "sound tick=10 lost=2\n";
    // Starts at 2, the first effect still in the history. The plain i equals the emitted i % 35 as
    // long as the history size plus 2 is at most 35.
    for (int i = 2; i < M11_AUDIO_EMIT_HISTORY + 2; ++i) expected += "sound tick=10 index=" + std::to_string(i) + "\n";
    EXPECT_EQ(text, expected);

    // A note after the close starts the file again; another view's hashes
    // count from that view's start.
    auto other = std::make_unique<M11GameView>(running_view("tk1", M11_GAME_KIND_TK1));
    other->world.tick = 1;
    other->world_hash = 5;
    // The first view's count ended at 4. This view's 1 is measured from zero, so the line has no
    // hashes= part.
    other->world_hash_count = 1;
    m11_autotest_note_play(other.get());
    m11_autotest_close_play_log();
    ASSERT_TRUE(gktest::read_file(path, &text));
    // The text equals this one line, so nothing of the first log is left in the file.
    EXPECT_EQ(text, "tick=1 hash=0000000000000005\n");
}

TEST(PlayLog, NothingWithoutTheVariableOrAView) {
    gktest::TempDir dir;
    // A null value leaves the variable unset for this test, even if the surrounding environment
    // has it.
    gktest::ScopedEnv env("GLIMMERAK_AUTOTEST_PLAY_LOG", nullptr);
    auto view = std::make_unique<M11GameView>(running_view("tk1", M11_GAME_KIND_TK1));
    // One counted hash would be enough for a line if the log were on, so an empty folder shows
    // that the variable decides.
    view->world_hash_count = 1;
    m11_autotest_note_play(view.get());
    m11_autotest_note_play(nullptr);
    // Closing is allowed when no log was opened.
    m11_autotest_close_play_log();
    EXPECT_TRUE(names_in(dir.path()).empty());
}

// The program itself, as an automated run leaves it.
TEST(AutomationProgram, ExitLeavesBothScreenshotsOfExactSizeAndAParsingProbe) {
    // HOME points into the temporary folder, so files the program keeps under its home stay out of
    // the user's own.
    gktest::TempDir home;
    // The two screenshot folders are only named here; the program has to create them itself.
    const std::string shots = home.file("shots");
    const std::string presented = home.file("presented");
    const std::string folder = home.file("odd \"name\" \\ here");
    // The probe writer does not create missing parent folders, so this one must exist before the
    // run.
    ASSERT_EQ(ensure_dir_tree(folder.c_str()), 1);
    const std::string json = folder + "/probe \"x\".json";
    const gktest::RunResult r = gktest::run_glimmerak(
        {"--duration", "0"},
        {"HOME=" + home.path(), "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots,
         "GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR=" + presented,
         "GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON=" + json});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> a = names_in(shots), b = names_in(presented);
    // Both counts are asserted before the first names are used below, since indexing an empty list
    // is undefined.
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(contains(r.err, "AUTOTEST SCREENSHOT: " + shots + "/" + a[0] + "\n")) << r.err;
    EXPECT_TRUE(contains(r.err, "AUTOTEST PRESENTED SCREENSHOT: " + presented + "/" + b[0] + "\n"))
        << r.err;
    // 320 x 200 pixels at 3 bytes are 192000 bytes, and the 54 bytes of 24-bit BMP headers make
    // 192054. In the same way 1920 x 1080 x 3 + 54 gives 6220854. Both row lengths are multiples
    // of 4, so no padding is added.
    EXPECT_EQ(file_size(shots + "/" + a[0]), 192054);          // 320x200
    EXPECT_EQ(file_size(presented + "/" + b[0]), 6220854);     // the 1920x1080 launcher picture
    std::string text;
    ASSERT_TRUE(gktest::read_file(json, &text));
    EXPECT_EQ(text.rfind("{\n  \"schema\": \"glimmerak_m11_autotest_runtime_probe.v1\",\n", 0), 0u);
    // Python reads the whole file: it parses, and holds the value.
    expect_values(json, {{"launchedEver", "0"}});
}

}  // namespace
