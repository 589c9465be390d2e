// Title D through the test build of the program, given a Backup RAM save
// with --save: the stage select offers the continue row naming the save's
// slot, Continue restores the hero there, and F5 writes the managed save in
// the per-user data folder (a second F5 updates it in place, the player's
// template is never written). Starts the media cannot carry end with their
// status and no running game.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shared/core/fsp_paths.h"
#include "support/replay.h"
#include "support/test_support.h"
#include "support/veskar_bram_builder.h"
#include "support/veskar_disc_builder.h"

namespace vk = gktest::veskar;

namespace {

// The "glimmerak: game-action" lines of a --debug run, each cut to its
// action="..." outcome="..." pair.
std::vector<std::string> outcomes(const std::string &err) {
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = err.find("glimmerak: game-action game=", at)) != std::string::npos) {
        const size_t end = err.find('\n', at);
        const std::string line = err.substr(at, end - at);
        at = end;
        const size_t a = line.find(" action=\"");
        const size_t o = line.find("\" outcome=\"");
        if (a == std::string::npos || o == std::string::npos) continue;
        const size_t close = line.find('"', o + 11);
        out.push_back(line.substr(a + 9, o - a - 9) + " / " + line.substr(o + 11, close - o - 11));
    }
    return out;
}

bool contains(const std::vector<std::string> &lines, const std::string &text) {
    for (const std::string &l : lines)
        if (l == text) return true;
    return false;
}

std::string managed_save_path() {
    char data[1024], saved[1024];
    if (!FSP_GetUserDataDir(data, sizeof data) ||
        !FSP_JoinPath(saved, sizeof saved, data, "saves/veskar/veskar-original.bram"))
        return "";
    return saved;
}

class VeskarContinue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir;
        ASSERT_TRUE(vk::write_us_bin_cue(dir_->file("us")));
        ASSERT_TRUE(vk::write_us_iso(dir_->file("iso")));
        ASSERT_TRUE(vk::write_jp(dir_->file("jp")));
        ASSERT_TRUE(gktest::write_file(dir_->file("veskar.catalogue"), vk::catalogue_text()));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // The program finds the save F5 leaves in the per-user data folder by
    // itself: every test starts without one.
    void SetUp() override {
        const std::string saved = managed_save_path();
        ASSERT_FALSE(saved.empty());
        std::remove(saved.c_str());
        std::remove((saved + ".glimmerak-managed").c_str());
    }
    struct Run {
        gktest::RunResult run;
        std::vector<std::string> outcomes;
        std::string describe() const {
            const std::string &e = run.err;
            return "exit " + std::to_string(run.exit_code) + "\n" + (e.size() > 4000 ? e.substr(e.size() - 4000) : e);
        }
    };
    // The boot probe of the disc in `folder` with a script of keys, one
    // game tick a frame, its actions traced; the synthetic catalogue unless
    // another is named.
    static Run play(const std::string &folder, const std::string &script, const std::vector<std::string> &extra = {},
                    const std::string &catalogue = "") {
        std::vector<std::string> args = {"--game", "veskar", "--data-dir", folder, "--boot-probe", "--debug",
                                         "--script-ticks"};
        if (!script.empty()) args.insert(args.end(), {"--script", script});
        args.insert(args.end(), extra.begin(), extra.end());
        Run r;
        r.run = gktest::run_testbuild(args, {"GLIMMERAK_TEST_CATALOGUE=" +
                                                 (catalogue.empty() ? dir_->file("veskar.catalogue") : catalogue),
                                             "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
        r.outcomes = outcomes(r.run.err);
        return r;
    }
    static std::string us() { return dir_->file("us"); }
    // Every synthetic disc's folder: the BIN/CUE, the ISO/WAVE and the
    // Japanese disc.
    static std::vector<std::string> every_disc() { return {us(), dir_->file("iso"), dir_->file("jp")}; }
    static gktest::TempDir *dir_;
};

gktest::TempDir *VeskarContinue::dir_ = nullptr;

// Title, stage select, up onto the continue row, Continue, then F5 twice:
// the hero comes back from the save and the stage select saves him. The
// next launch continues from that save and saves into it again.
TEST_F(VeskarContinue, ContinueFromTheSaveThenSaveAtTheStageSelect) {
    gktest::TempDir own;
    const std::string bram = own.file("template.bram");
    const std::vector<uint8_t> image = gktest::veskar_bram_image({0x01, 0});
    const std::string bytes(image.begin(), image.end());
    ASSERT_TRUE(gktest::write_file(bram, bytes));
    const std::string saved = managed_save_path();
    ASSERT_FALSE(saved.empty());
    ASSERT_FALSE(gktest::file_exists(saved));

    const Run r = play(us(), "enter,enter,key:f5,key:f5", {"--save", bram});
    ASSERT_EQ(r.run.exit_code, 0) << r.describe();
    EXPECT_TRUE(contains(r.outcomes, "STARTUP / CONTINUE LOADED")) << ::testing::PrintToString(r.outcomes);
    int saves = 0;
    for (const std::string &o : r.outcomes) saves += o == "SAVE / GAME SAVED" ? 1 : 0;
    EXPECT_EQ(saves, 2) << ::testing::PrintToString(r.outcomes) << r.describe();
    EXPECT_TRUE(gktest::file_exists(saved));
    EXPECT_TRUE(gktest::file_exists(saved + ".glimmerak-managed"));
    std::string kept;
    ASSERT_TRUE(gktest::read_file(bram, &kept));
    EXPECT_EQ(kept, bytes);

    // The next launch finds that save by itself and continues from it, and
    // its F5 updates that save in place without --save.
    const Run again = play(us(), "enter,up,enter,key:f5");
    ASSERT_EQ(again.run.exit_code, 0) << again.describe();
    EXPECT_TRUE(contains(again.outcomes, "STARTUP / CONTINUE LOADED")) << ::testing::PrintToString(again.outcomes);
    EXPECT_TRUE(contains(again.outcomes, "SAVE / GAME SAVED")) << ::testing::PrintToString(again.outcomes);
    EXPECT_TRUE(gktest::file_exists(saved + ".glimmerak-managed"));
}

// The saving road: a run given the player's template continues, saves at
// the stage select and enters stage 4; the next run, without --save, finds
// that save, continues and enters the same way. Both dungeons trace the same
// world hash tick for tick: the save holds what the game had.
TEST_F(VeskarContinue, AResumedSavePlaysTheSameWorldAsTheRunThatSavedIt) {
    gktest::TempDir own;
    const std::string bram = own.file("template.bram");
    const std::vector<uint8_t> image = gktest::veskar_bram_image({0x01, 0});
    ASSERT_TRUE(gktest::write_file(bram, std::string(image.begin(), image.end())));
    // Stage 4's row, its Soul Room, the forcefield (window point of source
    // (123, 165)), then a step, a turn and a wait in dungeon 4.
    const std::string into_stage4 = "down,down,down,enter,click:381:447,up,tr,space";
    auto hashes = [&](const std::string &script, const std::vector<std::string> &extra, Run *run) {
        const std::string log = own.file("play.log");
        std::remove(log.c_str());
        std::vector<std::string> args = {"--game", "veskar", "--data-dir", us(), "--boot-probe", "--debug",
                                         "--script-ticks", "--script", script};
        args.insert(args.end(), extra.begin(), extra.end());
        run->run = gktest::run_testbuild(args, {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("veskar.catalogue"),
                                                "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
                                                "GLIMMERAK_AUTOTEST_PLAY_LOG=" + log});
        run->outcomes = outcomes(run->run.err);
        std::vector<std::string> out;
        std::string text;
        if (gktest::read_file(log, &text)) {
            size_t at = 0;
            while (at < text.size()) {
                size_t end = text.find('\n', at);
                if (end == std::string::npos) end = text.size();
                if (text.compare(at, 5, "tick=") == 0) out.push_back(text.substr(at, end - at));
                at = end + 1;
            }
        }
        return out;
    };
    Run saving, resumed;
    const std::vector<std::string> saved_hashes = hashes("enter,enter,key:f5," + into_stage4, {"--save", bram}, &saving);
    ASSERT_EQ(saving.run.exit_code, 0) << saving.describe();
    EXPECT_TRUE(contains(saving.outcomes, "SAVE / GAME SAVED")) << ::testing::PrintToString(saving.outcomes);
    EXPECT_TRUE(contains(saving.outcomes, "BOOT / VESKAR READY")) << ::testing::PrintToString(saving.outcomes);
    ASSERT_TRUE(gktest::file_exists(managed_save_path()));

    const std::vector<std::string> resumed_hashes = hashes("enter,up,enter," + into_stage4, {}, &resumed);
    ASSERT_EQ(resumed.run.exit_code, 0) << resumed.describe();
    EXPECT_TRUE(contains(resumed.outcomes, "STARTUP / CONTINUE LOADED")) << ::testing::PrintToString(resumed.outcomes);
    EXPECT_TRUE(contains(resumed.outcomes, "BOOT / VESKAR READY")) << ::testing::PrintToString(resumed.outcomes);
    // One traced hash for each of the step, the turn and the wait.
    ASSERT_EQ(saved_hashes.size(), 3u) << saving.describe();
    EXPECT_EQ(resumed_hashes, saved_hashes);
}

// Every byte of `from` in `text` replaced by `to`.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// A disc whose Track 02 the catalogue names but whose start-up tiles after
// each span are zero: the start-up screens cannot be drawn, so the start is
// refused with its status and the probe finds no running game.
TEST_F(VeskarContinue, ADiscWithoutStartupTilesIsRefused) {
    gktest::TempDir own;
    const std::string folder = own.file("us");
    ASSERT_TRUE(vk::write_us_bin_cue(folder));
    std::string track02 = vk::disc().us_bin;
    for (size_t a = 0; a < 3; ++a)
        track02.replace(vk::kUsBinSpanAnchors[a] + 44, vk::kStartupTileBytes, vk::kStartupTileBytes, '\0');
    ASSERT_TRUE(gktest::write_file(folder + "/" + vk::kUsTrack02, track02));
    const std::string catalogue = own.file("veskar.catalogue");
    ASSERT_TRUE(gktest::write_file(
        catalogue, replaced(vk::catalogue_text(), gktest::md5_of(vk::disc().us_bin), gktest::md5_of(track02))));

    const Run r = play(folder, "enter", {}, catalogue);
    EXPECT_NE(r.run.err.find("glimmerak: veskar start failed: STARTUP / TRACK02 ATLAS ROUTES INVALID"),
              std::string::npos)
        << r.describe();
    EXPECT_TRUE(r.outcomes.empty()) << ::testing::PrintToString(r.outcomes);
    EXPECT_NE(r.run.exit_code, 0) << r.describe();
}

// A Track 02 image whose digest the catalogue does not know (one byte
// changed, or a dump of another revision) is refused before any game: the
// run fails and names the image it found, not a missing one.
TEST_F(VeskarContinue, ATrack02ImageWithAnotherMd5IsRefusedByName) {
    gktest::TempDir own;
    const std::string folder = own.file("us");
    ASSERT_TRUE(vk::write_us_bin_cue(folder));
    std::string track02 = vk::disc().us_bin;
    track02[track02.size() / 2] ^= 0x5A;
    ASSERT_TRUE(gktest::write_file(folder + "/" + vk::kUsTrack02, track02));

    const Run r = play(folder, "enter");
    EXPECT_NE(r.run.exit_code, 0) << r.describe();
    EXPECT_NE(r.run.err.find("glimmerak: veskar needs Track 02 data image (JP/US BIN/ISO): " + folder + "/" +
                             vk::kUsTrack02 + " is not a known edition's file"),
              std::string::npos)
        << r.describe();
    EXPECT_NE(r.run.err.find("glimmerak: game unavailable for --game: veskar"), std::string::npos) << r.describe();
    EXPECT_TRUE(r.outcomes.empty()) << ::testing::PrintToString(r.outcomes);
}

// A save the start adopts opens the stage select on its continue row, so
// Enter, Enter continues; without one (none given, or an image that is no
// Backup RAM) the cursor stands on the first stage, whose Enter opens its
// Soul Room, and up reaches no continue row.
TEST_F(VeskarContinue, TheContinueRowNeedsAnAdoptedSave) {
    gktest::TempDir own;
    const std::string bram = own.file("template.bram");
    const std::vector<uint8_t> image = gktest::veskar_bram_image({0x01, 0});
    ASSERT_TRUE(gktest::write_file(bram, std::string(image.begin(), image.end())));
    const std::string junk = own.file("junk.bram");
    ASSERT_TRUE(gktest::write_file(junk, std::string(2048, 'x')));
    const struct {
        const char *what;
        std::string save;
        const char *script;
        std::vector<std::string> outcomes;
    } cases[] = {
        {"a Backup RAM save", bram, "enter,enter", {"STARTUP / STAGE SELECT", "STARTUP / CONTINUE LOADED"}},
        {"no save", "", "enter,enter", {"STARTUP / STAGE SELECT", "STARTUP / SOUL ROOM"}},
        {"no save, up first", "", "enter,up,enter",
         {"STARTUP / STAGE SELECT", "STARTUP / STAGE CURSOR", "STARTUP / SOUL ROOM"}},
        {"an image that is no Backup RAM", junk, "enter,up,enter",
         {"STARTUP / STAGE SELECT", "STARTUP / STAGE CURSOR", "STARTUP / SOUL ROOM"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> extra;
        if (!c.save.empty()) extra = {"--save", c.save};
        const Run r = play(us(), c.script, extra);
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        EXPECT_EQ(r.outcomes, c.outcomes) << r.describe();
    }
}

// A CUE sheet whose data track is not beside it names that file as
// missing; one whose data track is there but of no known disc names it as
// unknown. Each start ends before any screen.
TEST_F(VeskarContinue, ACueSheetsDataTrackIsNamedMissingOrUnknown) {
    gktest::TempDir own;
    std::string sheet;
    ASSERT_TRUE(gktest::read_file(dir_->file("us/" + std::string(vk::kUsCue)), &sheet));
    const std::string bin = std::string(vk::kUsTrack02);
    for (const char *folder : {"alone", "other"}) {
        ASSERT_TRUE(FSP_CreateDirectoryRecursive(own.file(folder).c_str()));
        ASSERT_TRUE(gktest::write_file(own.file(std::string(folder) + "/" + vk::kUsCue), sheet));
    }
    ASSERT_TRUE(gktest::write_file(own.file("other/" + bin), std::string(2352 * 40, '\x11')));
    const struct {
        const char *folder, *said;
    } cases[] = {
        {"alone", " is missing (its CUE sheet names it)\n"},
        {"other", " is not a known edition's file\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const Run r = play(own.file(c.folder), "");
        EXPECT_NE(r.run.exit_code, 0) << r.describe();
        EXPECT_NE(r.run.err.find("glimmerak: veskar needs Track 02 data image (JP/US BIN/ISO): " +
                                 own.file(std::string(c.folder) + "/" + bin) + c.said),
                  std::string::npos)
            << r.describe();
    }
}

// A --save the game cannot take is named on the error output with its
// reason in one line, and the game starts without it, on every disc.
TEST_F(VeskarContinue, ARefusedSaveIsNamedWithItsReason) {
    gktest::TempDir own;
    std::string garbage(5000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = (char)(i * 131 + 7);
    const std::vector<uint8_t> image = gktest::veskar_bram_image({0x01, 0});
    std::string other(image.begin(), image.end());
    const size_t entry = other.find("TKS-SG.001");
    ASSERT_NE(entry, std::string::npos);
    other.replace(entry, 10, "ZZZ-SV.009");  // another game's entry in the same memory
    ASSERT_TRUE(gktest::write_file(own.file("garbage.bin"), garbage));
    ASSERT_TRUE(gktest::write_file(own.file("empty.bram"), ""));
    ASSERT_TRUE(gktest::write_file(own.file("zeros.bram"), std::string(2048, '\0')));
    ASSERT_TRUE(gktest::write_file(own.file("other.bram"), other));
    const struct {
        const char *file, *reason;
    } refusals[] = {
        {"garbage.bin", "is larger than a 2048-byte Backup RAM image"},
        {"empty.bram", "is empty, not a Backup RAM image"},
        {"missing.bram", "cannot be read (missing or unreadable)"},
        {"zeros.bram", "is not a Backup RAM image (no Backup RAM header)"},
        {"other.bram", "is a Backup RAM image without this game's save"},
    };
    struct Case {
        std::string disc;
        const char *file, *reason;
    };
    std::vector<Case> cases;
    for (const std::string &disc : every_disc())
        for (const auto &f : refusals) cases.push_back({disc, f.file, f.reason});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.disc + ", " + c.file);
        const std::string path = own.file(c.file);
        const Run r = play(c.disc, "enter,up,enter", {"--save", path});
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        EXPECT_NE(r.run.err.find("glimmerak: veskar save refused: " + path + " " + c.reason + "\n"), std::string::npos)
            << r.describe();
        ASSERT_EQ(r.outcomes.size(), 3u) << r.describe();
        EXPECT_EQ(r.outcomes[2], "STARTUP / SOUL ROOM") << "no continue row from a refused save";
    }
}

// The game's own save damaged: the start says so and goes on without it,
// and a save at the stage select keeps the damaged file under a side name
// rather than writing over it. Every disc keeps its one managed save in
// the same file.
TEST_F(VeskarContinue, ADamagedManagedSaveIsNamedAndKept) {
    const std::string saved = managed_save_path();
    const std::string folder = saved.substr(0, saved.rfind('/'));
    ASSERT_TRUE(FSP_CreateDirectoryRecursive(folder.c_str()));
    const std::string damaged(2048, '\x5A');
    gktest::TempDir own;
    const std::string bram = own.file("template.bram");
    const std::vector<uint8_t> image = gktest::veskar_bram_image({0x01, 0});
    ASSERT_TRUE(gktest::write_file(bram, std::string(image.begin(), image.end())));

    for (const std::string &disc : every_disc()) {
        SCOPED_TRACE(disc);
        ASSERT_TRUE(gktest::write_file(saved, damaged));
        std::remove((saved + ".glimmerak-managed").c_str());
        std::remove((saved + ".before-glimmerak").c_str());
        const Run r = play(disc, "enter,up,enter");
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        EXPECT_NE(r.run.err.find("glimmerak: veskar save refused: " + saved +
                                 " is not a Backup RAM image (no Backup RAM header); it is kept as it is\n"),
                  std::string::npos)
            << r.describe();
        ASSERT_EQ(r.outcomes.size(), 3u) << r.describe();
        EXPECT_EQ(r.outcomes[2], "STARTUP / SOUL ROOM") << "no continue row from a damaged save";

        const Run save = play(disc, "enter,enter,key:f5", {"--save", bram});
        ASSERT_EQ(save.run.exit_code, 0) << save.describe();
        EXPECT_TRUE(contains(save.outcomes, "SAVE / GAME SAVED")) << ::testing::PrintToString(save.outcomes);
        std::string kept;
        ASSERT_TRUE(gktest::read_file(saved + ".before-glimmerak", &kept));
        EXPECT_EQ(kept, damaged);
        std::string written;
        ASSERT_TRUE(gktest::read_file(saved, &written));
        EXPECT_EQ(written.size(), 2048u);
        EXPECT_NE(written, damaged);
    }
}

// With the disc's Track 19 beside it (the raw dump, the ISO, or both), a
// Continue and stage 4's forcefield lead into dungeon 4 with the Track 19
// name bank bound and its mapping onto Track 02's dungeon 4 names proven;
// the item east of the entrance, picked up and selected, shows its name.
// Without the image, or with an image the bank reader refuses, there is no
// bank and nothing is proven.
TEST_F(VeskarContinue, DungeonFourAfterAContinueHasTheTrack19NameBank) {
    const std::string bram_bytes = [] {
        const std::vector<uint8_t> image = gktest::veskar_bram_image({0x01, 0});
        return std::string(image.begin(), image.end());
    }();
    std::string damaged = vk::disc().us_track19_iso;
    damaged[damaged.size() / 2] ^= 0x5A;
    // The synthetic disc gives that item the same name in Track 02 and in
    // Track 19: the proven mapping says which of the two named it.
    const std::string kItemName = "Hatchet T";
    const struct {
        const char *what;
        bool raw;
        const std::string *track19;
        const char *ready, *variant, *proven;
    } cases[] = {
        {"the disc's raw Track 19 dump", true, nullptr, "1", "2", "1"},
        {"VKUS19.iso beside the disc", false, &vk::disc().us_track19_iso, "1", "2", "1"},
        {"no Track 19 image", false, nullptr, "0", "0", "0"},
        {"a Track 19 image with one byte changed", false, &damaged, "0", "0", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        gktest::TempDir own;
        const std::string folder = own.file("us");
        ASSERT_TRUE(vk::write_us_bin_cue(folder));
        if (!c.raw) {
            ASSERT_EQ(std::remove((folder + "/" + vk::kUsTrack19).c_str()), 0);
        }
        if (c.track19) {
            ASSERT_TRUE(gktest::write_file(folder + "/VKUS19.iso", *c.track19));
        }
        const std::string bram = own.file("template.bram");
        ASSERT_TRUE(gktest::write_file(bram, bram_bytes));
        // Continue, down the stage rows to stage 4, its Soul Room, and the
        // forcefield clicked (window point of source (123, 165)); then east,
        // the pick-up and the item key.
        const Run r =
            play(folder, "enter,enter,down,down,down,enter,click:381:447,tr,pickup,key:i", {"--save", bram});
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        ASSERT_EQ(r.outcomes.size(), 10u) << ::testing::PrintToString(r.outcomes) << r.describe();
        EXPECT_EQ(r.outcomes[1], "STARTUP / CONTINUE LOADED");
        EXPECT_EQ(r.outcomes[6], "BOOT / VESKAR READY");
        EXPECT_EQ(r.outcomes[8], "ITEM / ITEM PICKED UP");
        EXPECT_EQ(r.outcomes[9], "ITEM / " + kItemName);
        const std::string tag = "GLIMMERAK BOOT PROBE READY: ";
        const size_t at = r.run.err.find(tag);
        ASSERT_NE(at, std::string::npos) << r.describe();
        const auto fields =
            gktest::receipt_fields(r.run.err.substr(at + tag.size(), r.run.err.find('\n', at) - at - tag.size()));
        auto field = [&](const std::string &name) {
            for (const auto &f : fields)
                if (f.first == name) return f.second;
            return std::string("(absent)");
        };
        // Dungeon 4 has six levels.
        EXPECT_EQ(field("veskarDungeonLevelsLoaded"), "6");
        EXPECT_EQ(field("veskarTrack19NameBankReady"), c.ready);
        EXPECT_EQ(field("veskarTrack19NameVariant"), c.variant);
        EXPECT_EQ(field("veskarTrack19ItemMappingProven"), c.proven);
    }
}

}  // namespace
