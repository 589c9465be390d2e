// Saves through the program: the fixture started with --game tk1, where F5
// then F9 in a scripted run write and restore a quick save, and --save
// starts the game from a save or refuses it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/amiga_editions.h"
#include "support/byte_builders.h"
#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "support/pc34_save_builder.h"
#include "support/synthetic_dungeon.h"
#include "support/test_support.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/saves/tk1_original_save_classify.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/world/tk1_world.h"

namespace {

// The value of one "name=value" field of the boot probe's line, or "".
std::string probe_field(const std::string &text, const std::string &name) {
    const size_t line = text.find("GLIMMERAK BOOT PROBE READY:");
    if (line == std::string::npos) return "";
    const size_t at = text.find(" " + name + "=", line);
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 2;
    return text.substr(start, text.find_first_of(" \n", start) - start);
}

// One run for the file's tests: a step forward (to (2,1)), F5 writes a
// quick save, F9 restores it. The run has no time limit: it ends once its
// script is spent, so a slow sanitized process under a busy machine still
// gets through the script.
struct QuickSaveRun {
    gktest::RunResult run;
    std::string bytes;  // the quick save it wrote ("" when none)
};

const QuickSaveRun &quick_save_run() {
    static const QuickSaveRun r = [] {
        QuickSaveRun out;
        gktest::FixtureProgram p;
        if (!p.ok) return out;
        const std::string q = p.dir.file("q.sav");
        out.run = p.run({"--game", "tk1", "--data-dir", p.fix, "--duration", "-1", "--script",
                         "wait:5,up,key:f5,wait:5,key:f9"},
                        {"GLIMMERAK_QUICKSAVE_PATH=" + q, "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
        if (!gktest::read_file(q, &out.bytes)) out.bytes.clear();
        return out;
    }();
    return r;
}

// The quick save written after the step, at q.
bool write_stepped_quick_save(const std::string &q) {
    const QuickSaveRun &r = quick_save_run();
    return r.run.exit_code == 0 && (r.run.out + r.run.err).find("SAVE: quicksave written") != std::string::npos &&
           !r.bytes.empty() && gktest::write_file(q, r.bytes);
}

TEST(SavesProgram, ScriptedQuickSaveAndQuickLoad) {
    const QuickSaveRun &q = quick_save_run();
    const gktest::RunResult &r = q.run;
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string all = r.out + r.err;
    const size_t saved = all.find("SAVE: quicksave written");
    ASSERT_NE(saved, std::string::npos) << all;
    EXPECT_NE(all.find("LOAD: quicksave restored", saved), std::string::npos) << all;
    ASSERT_FALSE(q.bytes.empty()) << "no quick save written";
    EXPECT_EQ(q.bytes.compare(0, 8, "GKM11QS1"), 0);
}

TEST(SavesProgram, CommandLineSaveStartsTheGameFromIt) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    const std::string q = p.dir.file("q.sav");
    ASSERT_TRUE(write_stepped_quick_save(q));
    // The saved tick: the first word of the snapshot's first section (a
    // tag and a length after the 16-byte file header).
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(q, &bytes));
    ASSERT_GT(bytes.size(), 28u);
    const uint32_t tick = gktest::get_le32(bytes, 24);
    ASSERT_GT(tick, 0u);

    // No frame runs after the start, so the world is the saved one.
    const gktest::RunResult r = p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.fix, "--save", q,
                                       "--boot-probe-frames", "0", "--boot-probe-expect-party", "2,1,1"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string all = r.out + r.err;
    EXPECT_NE(all.find("RESUME: loaded save from " + q + "\n"), std::string::npos) << all;
    EXPECT_EQ(probe_field(all, "party"), "2,1,1") << all;
    EXPECT_EQ(probe_field(all, "tk1WorldTick"), std::to_string(tick)) << all;

    // A plain run resumes it too.
    const gktest::RunResult plain = p.run({"--game", "tk1", "--data-dir", p.fix, "--save", q, "--duration", "-1",
                                           "--script", "wait1"},
                                          {"GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(plain.exit_code, 0) << plain.err;
    EXPECT_NE((plain.out + plain.err).find("RESUME: loaded save from " + q), std::string::npos) << plain.err;
}

TEST(SavesProgram, CommandLineSaveThatCannotBeReadEndsTheRun) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    const std::string q = p.dir.file("q.sav");
    ASSERT_TRUE(write_stepped_quick_save(q));
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(q, &bytes));
    std::string flipped = bytes;
    flipped[64] = (char)(flipped[64] ^ 0x5A);

    struct Case {
        const char *label;
        std::string name, bytes;  // no bytes: the file is not there
        const char *reason;       // the loader's reason
        bool from_file;           // the file alone tells, before the game starts
    };
    const std::vector<Case> cases = {
        {"missing", "none.sav", "", ": SAVE NOT FOUND\n", true},
        {"a snapshot byte changed", "flipped.sav", flipped, ": SAVE ", false},
        {"neither a quick save nor a save", "junk.sav", std::string(700, 'x'), ": NOT A SAVE FILE\n", true},
        {"a quick save cut short", "short.sav", bytes.substr(0, 12), ": SAVE HEADER INVALID", true},
    };
    for (const Case &c : cases) {
        const std::string path = p.dir.file(c.name);
        if (!c.bytes.empty()) { ASSERT_TRUE(gktest::write_file(path, c.bytes)) << c.label; }
        // The plain run takes the same road; once is enough for it.
        for (const bool probe : {true, false}) {
            if (!probe && &c != &cases.front()) continue;
            std::vector<std::string> args = {"--game", "tk1", "--data-dir", p.fix, "--save", path};
            // The start-up's own lines tell whether anything of it ran.
            if (c.from_file) args.push_back("--debug");
            if (probe) args.insert(args.begin(), "--boot-probe");
            else args.insert(args.end(), {"--duration", "-1", "--script", "wait1"});
            const std::string shots = p.dir.file("shots");
            const gktest::RunResult r = p.run(args, {"GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
                                                     "GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR=" + shots});
            const std::string all = r.out + r.err;
            EXPECT_NE(r.exit_code, 0) << c.label << all;
            EXPECT_NE(all.find("glimmerak: resume failed: " + path + " could not be loaded"), std::string::npos)
                << c.label << all;
            EXPECT_NE(all.find(c.reason), std::string::npos) << c.label << all;
            EXPECT_EQ(all.find("RESUME: loaded"), std::string::npos) << c.label;
            EXPECT_EQ(all.find("BOOT PROBE READY"), std::string::npos) << c.label;
            EXPECT_EQ(all.find("TK1 READY"), std::string::npos) << c.label;
            if (!c.from_file) continue;
            // Refused before anything of the game started, with the
            // launcher's message on the screen.
            EXPECT_EQ(all.find("launch phase=game-handoff"), std::string::npos) << c.label << all;
            EXPECT_EQ(all.find("startup-source-"), std::string::npos) << c.label << all;
            if (!probe) {
                EXPECT_NE(all.find("AUTOTEST PRESENTED SCREENSHOT: " + shots), std::string::npos) << all;
            }
        }
    }
}

TEST(SavesProgram, SaveAndQuitWritesASaveThatResumes) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    const std::string q = p.dir.file("q.sav");
    // The boot probe runs its script tick by tick: a step to (2,1), enough
    // time for the game to count as unsaved, back, and yes to "save and quit".
    const gktest::RunResult quit = p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.fix, "--script",
                                          "up,wait:120,esc,enter", "--boot-probe-expect-party", "2,1,1"},
                                         {"GLIMMERAK_QUICKSAVE_PATH=" + q});
    ASSERT_EQ(quit.exit_code, 0) << quit.out << quit.err;
    const std::string tick = probe_field(quit.out + quit.err, "tk1WorldTick");
    ASSERT_FALSE(tick.empty()) << quit.err;
    // The PC edition saves its game in the original PC 3.4 format.
    Tk1OriginalSaveClassification c;
    ASSERT_EQ(tk1_v1_original_save_classify_file(q.c_str(), &c), 1);
    EXPECT_EQ(c.kind, TK1_ORIGINAL_SAVE_KIND_PC34) << c.reason;
    EXPECT_EQ(c.parts_verified, 5);

    const gktest::RunResult r = p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.fix, "--save", q,
                                       "--boot-probe-frames", "0", "--boot-probe-expect-party", "2,1,1"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string all = r.out + r.err;
    EXPECT_NE(all.find("RESUME: loaded save from " + q + "\n"), std::string::npos) << all;
    EXPECT_EQ(probe_field(all, "tk1WorldTick"), tick) << all;
}

// A save of the game's own format written in-process from the fixture.
// The fixture view runs the dungeon file as a plain file; the program runs
// it as the PC edition, whose start adds a fresh game's spare things and
// reads the dungeon from memory. A save of the plain file is of another
// dungeon as built and is refused, with its reason; one of the dungeon as
// the edition builds it resumes on its square and tick.
TEST(SavesProgram, OwnSaveWrittenInProcessResumesOrIsRefusedWithItsReason) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    for (const bool as_the_edition_builds_it : {false, true}) {
        const std::string q = p.dir.file(as_the_edition_builds_it ? "edition.sav" : "plain.sav");
        uint32_t tick = 0;
        {
            gktest::FixtureGameView f;
            ASSERT_EQ(f.started, 1);
            Tk1World &w = f.view().world;
            if (as_the_edition_builds_it) {
                ASSERT_EQ(F0506_DUNGEON_ReserveFreshPc34Pools_Compat(w.dungeon_header, w.dungeon_things), 1);
                ASSERT_EQ(tk1_world_capture_dungeon_baseline(&w), 1);
                w.dungeon_fingerprint = 0;
            }
            w.tick = tick = 77;
            ASSERT_EQ(TK1_SaveGame(&w, q.c_str(), f.view().random_seed, 1, 0), TK1_SAVE_OK);
        }
        const gktest::RunResult r = p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.fix, "--save", q,
                                           "--boot-probe-frames", "0"});
        const std::string all = r.out + r.err;
        if (!as_the_edition_builds_it) {
            EXPECT_NE(r.exit_code, 0) << all;
            EXPECT_NE(all.find("glimmerak: resume failed: " + q + " could not be loaded: SAVE IS FOR ANOTHER DUNGEON\n"),
                      std::string::npos)
                << all;
            EXPECT_EQ(all.find("BOOT PROBE READY"), std::string::npos) << all;
            continue;
        }
        EXPECT_EQ(r.exit_code, 0) << all;
        EXPECT_NE(all.find("RESUME: loaded save from " + q + "\n"), std::string::npos) << all;
        EXPECT_EQ(probe_field(all, "tk1WorldTick"), std::to_string(tick)) << all;
    }
}

// An original Amiga save, written by the tests' own writer over the
// synthetic dungeon (big-endian, as the Amiga keeps it), resumes with
// --save on the Amiga 3.6 synthetic edition: its tick, square and facing.
TEST(SavesProgram, AnOriginalAmigaSaveResumesOnTheAmigaEdition) {
    gktest::TempDir dir;
    const std::string edition = dir.file("amiga"), catalogue = dir.file("catalogue.txt");
    ASSERT_TRUE(gktest::write_amiga36_edition(edition));
    ASSERT_TRUE(gktest::write_file(catalogue, gktest::amiga36_edition_catalogue_text()));
    gktest::Pc34SaveBuilder b = gktest::Pc34SaveBuilder::amiga();
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.champions[0].bytes[32] = 255;
    b.leader = 0;
    b.game_time = 3333;
    b.party_x = 3;
    b.party_y = 5;
    b.party_facing = 2;
    b.tail = gktest::make_synthetic_dungeon().builder().with_checksum(gktest::ByteOrder::Big);
    const std::string save = dir.file("TKGAME.DAT");
    ASSERT_TRUE(gktest::write_bytes(save, b.bytes()));

    const gktest::RunResult r = gktest::run_testbuild(
        {"--boot-probe", "--game", "tk1", "--data-dir", edition, "--save", save,
         "--boot-probe-frames", "0", "--boot-probe-expect-party", "3,5,2"},
        {"GLIMMERAK_TEST_CATALOGUE=" + catalogue});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string all = r.out + r.err;
    EXPECT_NE(all.find("RESUME: loaded save from " + save + "\n"), std::string::npos) << all;
    EXPECT_EQ(probe_field(all, "party"), "3,5,2") << all;
    EXPECT_EQ(probe_field(all, "champions"), "1") << all;
    EXPECT_EQ(probe_field(all, "tk1WorldTick"), "3333") << all;
}

}  // namespace
