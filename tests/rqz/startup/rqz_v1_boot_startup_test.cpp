// Title B's boot over the synthetic Atari ST edition: which folders
// identify an edition, what a launch answers for each kind of bad start,
// and that a profile leaves other games' dungeons alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_md5.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_fmtowns_edition.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_party_mirror.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "support/zip_builder.h"

namespace {

// Lets a unique_ptr own a profile, whether it came from new_profile or was detached from a launch.
// The deleter is not called for a null pointer.
struct ProfileFree {
    void operator()(RqzV1BootProfile *p) const { rqz_v1_boot_profile_free(p); }
};
using Profile = std::unique_ptr<RqzV1BootProfile, ProfileFree>;

// The memory is zeroed before init runs, and nothing is scanned yet: a test has to call
// rqz_v1_boot_scan_assets itself before it can enter the game.
Profile new_profile(const std::string &folder) {
    Profile p(static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile))));
    rqz_v1_boot_profile_init(p.get(), folder.c_str());
    return p;
}

// Frees a launch together with the profile it still holds. A profile that was detached before
// belongs to its new owner and outlives this call.
struct LaunchFree {
    void operator()(RqzV1BootStartupLaunch *l) const { rqz_v1_boot_startup_launch_free(l); }
};
using Launch = std::unique_ptr<RqzV1BootStartupLaunch, LaunchFree>;

// Gives each test its own copy of the synthetic edition and a catalogue that knows its digests.
// Without the catalogue rows the scan could not tell these files from foreign ones.
class RqzBoot : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(edition_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
    }
    // The current dungeon is shared by the whole process, not kept per profile, so it is dropped
    // here before the next test looks at it.
    void TearDown() override { rqz_v1_dungeon_unload(); }

    // Runs one launch from start to end. The request only borrows the strings of the caller, which
    // outlive the call. A hint of 0 asks for no particular edition, and a refused launch comes
    // back as a null pointer with its message in `reason`.
    Launch launch(const std::string &data_dir, const char *resume = nullptr, int32_t hint = 0,
                  std::string *reason = nullptr) {
        RqzV1BootStartupRequest r{};
        r.data_dir = data_dir.c_str();
        r.resume_save_path = resume;
        r.variant = hint;
        char text[128] = "";
        Launch l(rqz_v1_boot_startup_launch_alloc_with_variant_pc34(&r, text, sizeof text));
        if (reason) *reason = text;
        return l;
    }

    gktest::TempDir edition_;
    gktest::ScopedTestCatalogue catalogue_;
};

// The buffer takes 32 hex digits and the NUL.
std::string memory_md5(const uint8_t *bytes, uint64_t size) {
    char hex[33] = "";
    asset_memory_md5_hex(bytes, (size_t)size, hex);
    return hex;
}

TEST_F(RqzBoot, AFolderIdentifiesTheEditionOnlyWithTheGraphicsOwnDungeon) {
    // Each folder holds a different mix of the same two disk images and loose files. RQZ-A.MSA
    // carries the graphics and RQZ-B.ST the dungeon, so a folder with only the first image has
    // graphics but no dungeon.
    gktest::TempDir empty, graphics_only, foreign_dungeon, own_folder, zipped, towns_dungeon;
    const std::string disk_a = edition_.file("RQZ-A.MSA");
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(disk_a, &bytes));
    ASSERT_TRUE(gktest::write_file(graphics_only.file("RQZ-A.MSA"), bytes));
    ASSERT_TRUE(gktest::write_file(foreign_dungeon.file("RQZ-A.MSA"), bytes));
    // A dungeon file of the right name whose digest no row of these
    // graphics names.
    ASSERT_TRUE(gktest::write_file(foreign_dungeon.file("DUNGEON.DAT"), std::string(4096, '\x11')));
    // The edition in its own "rqz" folder, and loose beside it the graphics
    // with the foreign dungeon: the edition's folder wins.
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(own_folder.file("rqz"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(own_folder.file("RQZ-A.MSA"), bytes));
    ASSERT_TRUE(gktest::write_file(own_folder.file("DUNGEON.DAT"), std::string(4096, '\x11')));
    // Both disk images in one zip: every path runs through the archive.
    std::string disk_b;
    ASSERT_TRUE(gktest::read_file(edition_.file("RQZ-B.ST"), &disk_b));
    ASSERT_TRUE(gktest::write_file(zipped.file("rqz.zip"),
                                   gktest::stored_zip({{"RQZ-A.MSA", bytes}, {"RQZ-B.ST", disk_b}})));
    // The Atari ST graphics beside another edition's own dungeon, known to
    // the catalogue: a real dungeon, but not the one these graphics' row
    // names.
    ASSERT_TRUE(gktest::write_file(towns_dungeon.file("RQZ-A.MSA"), bytes));
    ASSERT_TRUE(gktest::write_file(towns_dungeon.file("DUNGEON.DAT"), gktest::rqz_fmtowns_file("CDATA/DUNGEON.DAT")));
    // Replaces the fixture's catalogue with the rows of both editions. The FM Towns dungeon is
    // then a known file, and the last case can fail only because it does not belong to the Atari
    // ST graphics.
    ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text() + gktest::rqz_fmtowns_catalogue_text(), &error))
        << error;

    const struct {
        const char *name;
        std::string folder;
        int result, graphics_found, dungeon_found;
        std::string edition;  // where the pair is found
    } cases[] = {
        {"the edition", edition_.path(), 0, 1, 1, edition_.path()},
        {"empty", empty.path(), -1, 0, 0, ""},
        {"graphics alone", graphics_only.path(), -1, 1, 0, ""},
        {"graphics beside a foreign dungeon", foreign_dungeon.path(), -1, 1, 0, ""},
        {"an rqz folder beside loose files", own_folder.path(), 0, 1, 1, own_folder.file("rqz")},
        {"a zip of the disk images", zipped.path(), 0, 1, 1, zipped.file("rqz.zip::")},
        {"graphics beside the FM Towns dungeon", towns_dungeon.path(), -1, 1, 0, ""},
    };
    // The probe takes just the folder name and must agree with a full scan of a profile in every
    // case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Profile p = new_profile(c.folder);
        EXPECT_EQ(rqz_v1_boot_scan_assets(p.get()), c.result);
        // The two flags are separate: graphics that are recognised stay reported as found even
        // when their dungeon is missing and the scan as a whole fails.
        EXPECT_EQ(p->graphics_found, c.graphics_found);
        EXPECT_EQ(p->dungeon_found, c.dungeon_found);
        EXPECT_EQ(p->assets_ready, c.result == 0 ? 1 : 0);
        EXPECT_EQ(rqz_v1_boot_probe_available(c.folder.c_str()), c.result == 0 ? 1 : 0);
        if (c.result != 0) {
            // A failed scan leaves the variant at 0 and the profile closed to
            // rqz_v1_boot_enter_game, whichever half of the pair was missing.
            EXPECT_EQ(p->variant, 0);
            EXPECT_EQ(rqz_v1_boot_enter_game(p.get()), -1);
            continue;
        }
        EXPECT_EQ(p->variant, 3);
        EXPECT_EQ(p->state, RQZ_BOOT_STATE_ASSETS_READY);
        // Both files live inside their disk images: virtual paths.
        const std::string at = c.edition.size() > 2 && c.edition.compare(c.edition.size() - 2, 2, "::") == 0
                                   ? c.edition
                                   : c.edition + "/";
        // A folder gets a "/" before the image name, while a zip path already ends in "::". The
        // zip case thus expects "rqz.zip::RQZ-A.MSA::GRAPHICS.DAT" below its folder, two
        // containers deep.
        EXPECT_EQ(std::string(p->graphics_path), at + "RQZ-A.MSA::GRAPHICS.DAT");
        EXPECT_EQ(std::string(p->dungeon_path), at + "RQZ-B.ST::DUNGEON.DAT");
        EXPECT_EQ(p->graphics_kind, 3);
        // Both files were read out of their containers once and are held.
        ASSERT_NE(p->graphics_bytes, nullptr);
        ASSERT_NE(p->dungeon_bytes, nullptr);
        // The digests in the profile must be those of the very bytes it holds, not of the disk
        // images around them.
        EXPECT_EQ(memory_md5(p->graphics_bytes, p->graphics_size), p->graphics_md5);
        EXPECT_EQ(memory_md5(p->dungeon_bytes, p->dungeon_size), p->dungeon_md5);
        // The game is entered from the held dungeon.
        EXPECT_EQ(rqz_v1_boot_enter_game(p.get()), 0);
        EXPECT_EQ(p->state, RQZ_BOOT_STATE_IN_GAME);
    }
}

TEST(RqzBootNames, GraphicsKindAndSuffix) {
    // Just the last part of the path counts, after a "/" or a "::". The two special names match in
    // all capitals or all small letters; the mixed "Rqz.Dat" falls to 3 like any other name, and
    // an empty or null path gives 0.
    const struct {
        const char *path;
        int32_t kind;
    } kinds[] = {{"RQZ.DAT", 1},         {"d/rqz.dat", 1},    {"x.zip::RQZGRAPH.DAT", 2}, {"d/rqzgraph.dat", 2},
                 {"d/Rqz.Dat", 3},       {"d/GRAPHICS.DAT", 3}, {"", 0},                 {nullptr, 0}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.path ? k.path : "(null)");
        EXPECT_EQ(rqz_v1_boot_graphics_kind(k.path), k.kind);
    }
    // The suffix is compared without regard to case. A name shorter than the suffix, such as "cue"
    // against ".cue", is no match, and neither is null.
    EXPECT_EQ(rqz_v1_boot_has_suffix_pc34("a/Game.CUE", ".cue"), 1);
    EXPECT_EQ(rqz_v1_boot_has_suffix_pc34("cue", ".cue"), 0);
    EXPECT_EQ(rqz_v1_boot_has_suffix_pc34(nullptr, ".cue"), 0);
}

TEST_F(RqzBoot, EnteringPutsThePartyOnTheDungeonsStartAndRefusesTitleAsHallDefault) {
    Profile p = new_profile(edition_.path());
    ASSERT_EQ(rqz_v1_boot_scan_assets(p.get()), 0);
    // Before the game is entered the party stands on the profile's default. Entering replaces it
    // with the start read from the dungeon, so x goes from 5 to 2.
    EXPECT_EQ(p->party_x, 5);
    EXPECT_EQ(p->tick_ms, 55u);
    EXPECT_EQ(p->entrance_map_index, 255);
    ASSERT_EQ(rqz_v1_boot_enter_game(p.get()), 0);
    EXPECT_EQ(p->state, RQZ_BOOT_STATE_IN_GAME);
    EXPECT_EQ(p->party_x, 2);
    EXPECT_EQ(p->party_y, 2);
    EXPECT_EQ(p->party_dir, 1);
    EXPECT_EQ(p->runtime.party_map, 0u);
    // Entering also makes the profile's own dungeon the current one of the process.
    EXPECT_EQ(rqz_v1_dungeon_get_current(), p->runtime.own_dungeon);
    EXPECT_NE(p->startup_handoff_hash, 0u);
    // The hall's one group comes with its first re-think at the next tick:
    // a group without one never moves nor strikes.
    std::vector<std::string> timers;
    // heap holds indexes into events, so the events have to be reached through it. The walk is in
    // heap order, which is not sorted by time; that is no matter while a single event is expected,
    // but a second one would need sorting first.
    const Tk1V1EventQueue &timeline = p->runtime.timeline;
    for (uint32_t i = 0; i < timeline.count; ++i) {
        const Tk1V1Event &e = timeline.events[timeline.heap[i]];
        timers.push_back(std::to_string(e.type) + "@" + std::to_string(e.map_time) + ":" + std::to_string(e.x) + "," +
                         std::to_string(e.y));
    }
    // Reads as type 37 at map time 1 on square 9,3.
    EXPECT_EQ(timers, std::vector<std::string>{"37@1:9,3"});
    EXPECT_EQ(p->runtime.active_group_count, 1);

    Profile q = new_profile(edition_.path());
    ASSERT_EQ(rqz_v1_boot_scan_assets(q.get()), 0);
    // The pair (11,29) is set after the scan, since the check is made when the game is entered.
    // The profile is otherwise good, so the refusal can come from the position alone.
    q->party_x = 11;
    q->party_y = 29;
    EXPECT_EQ(rqz_v1_boot_enter_game(q.get()), -1);
    EXPECT_NE(q->state, RQZ_BOOT_STATE_IN_GAME);
    EXPECT_STREQ(rqz_v1_boot_last_assumption_reason(),
                 "rqz_boot/assume_no_tk1_runtime: party default matches TK1 HoC (11,29)");

    // The other assumptions, each on its own.
    const struct {
        const char *name;
        // A plain function pointer is enough because the lambdas capture nothing. Each one breaks
        // a single field, so the reason can name just that one.
        void (*spoil)(RqzV1BootProfile *);
        const char *reason;
    } cases[] = {
        {"game id", [](RqzV1BootProfile *r) { r->game_id[0] = 't'; }, "game_id is not 'rqz'"},
        {"variant", [](RqzV1BootProfile *r) { r->variant = 13; }, "variant_id outside RQZ range"},
        {"tick", [](RqzV1BootProfile *r) { r->tick_ms = 33; }, "tick_ms is not RQZ nominal (55)"},
        {"entrance map", [](RqzV1BootProfile *r) { r->entrance_map_index = 0; }, "entrance_map_index != 255"},
        {"start map", [](RqzV1BootProfile *r) { r->start_map_index = 1; }, "start_map_index != 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh profile that has not been scanned. It must pass the check
        // first, which proves that the spoiled field is the cause of the refusal after it.
        Profile r = new_profile(edition_.path());
        EXPECT_EQ(rqz_v1_boot_assume_no_tk1_runtime(r.get()), 0);
        c.spoil(r.get());
        EXPECT_EQ(rqz_v1_boot_assume_no_tk1_runtime(r.get()), -1);
        // The check itself returns only 0 or -1; its reason is fetched separately and carries a
        // fixed prefix before the text of the case.
        EXPECT_EQ(std::string(rqz_v1_boot_last_assumption_reason()),
                  std::string("rqz_boot/assume_no_tk1_runtime: ") + c.reason);
    }
    EXPECT_EQ(rqz_v1_boot_assume_no_tk1_runtime(nullptr), -1);
}

// The pair is held only when every virtual path reads back whole; a read
// that fails leaves nothing held, not even what an earlier read held.
TEST_F(RqzBoot, TheIdentifiedPairIsHeldWhenItLiesInAContainer) {
    // The paths are composed by hand and no scan is run, so the loader is tested on its own:
    // "image::member" marks a file inside a container, and a path without "::" a plain one.
    const std::string disk_a = edition_.file("RQZ-A.MSA"), disk_b = edition_.file("RQZ-B.ST");
    const struct {
        const char *name;
        std::string graphics, dungeon;
        bool md5s;
        int result;
        bool graphics_held, dungeon_held;
    } cases[] = {
        {"both in disk images", disk_a + "::GRAPHICS.DAT", disk_b + "::DUNGEON.DAT", true, 1, true, true},
        {"plain files: nothing read", "/nowhere/GRAPHICS.DAT", "/nowhere/DUNGEON.DAT", true, 1, false, false},
        {"only the dungeon in a container", "/nowhere/GRAPHICS.DAT", disk_b + "::DUNGEON.DAT", true, 1, false, true},
        {"a member that is not there", disk_a + "::GRAPHICS.DAT", disk_b + "::NOTHERE.DAT", true, 0, false, false},
        {"no digests", disk_a + "::GRAPHICS.DAT", disk_b + "::DUNGEON.DAT", false, 0, false, false},
        {"no dungeon path", disk_a + "::GRAPHICS.DAT", "", true, 0, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Profile p = new_profile(edition_.path());
        // Whatever an earlier read held is replaced or dropped.
        std::snprintf(p->graphics_path, sizeof p->graphics_path, "%s", (disk_a + "::GRAPHICS.DAT").c_str());
        std::snprintf(p->dungeon_path, sizeof p->dungeon_path, "%s", (disk_b + "::DUNGEON.DAT").c_str());
        // Made-up digests are good enough here. The loader wants them to be present but does not
        // compare them with the bytes it reads.
        std::snprintf(p->graphics_md5, sizeof p->graphics_md5, "%s", "0123456789abcdef0123456789abcdef");
        std::snprintf(p->dungeon_md5, sizeof p->dungeon_md5, "%s", "0123456789abcdef0123456789abcdef");
        // This first load has to succeed and hold both files, or the later checks for null
        // pointers would prove nothing about dropping old bytes.
        ASSERT_EQ(rqz_v1_boot_load_native_runtime_pair_pc34(p.get()), 1);
        ASSERT_NE(p->dungeon_bytes, nullptr);
        std::snprintf(p->graphics_path, sizeof p->graphics_path, "%s", c.graphics.c_str());
        std::snprintf(p->dungeon_path, sizeof p->dungeon_path, "%s", c.dungeon.c_str());
        // An empty graphics digest alone makes the loader refuse, though the dungeon's digest is
        // still set and both paths are good.
        if (!c.md5s) p->graphics_md5[0] = 0;
        EXPECT_EQ(rqz_v1_boot_load_native_runtime_pair_pc34(p.get()), c.result);
        // Pointer and size go together: a file that is not held has a null pointer and a size of
        // 0. In the case of the missing member the graphics could be read, yet they are not kept
        // either.
        EXPECT_EQ(p->graphics_bytes != nullptr, c.graphics_held);
        EXPECT_EQ(p->dungeon_bytes != nullptr, c.dungeon_held);
        EXPECT_EQ(p->graphics_size != 0, c.graphics_held);
        EXPECT_EQ(p->dungeon_size != 0, c.dungeon_held);
    }
    EXPECT_EQ(rqz_v1_boot_load_native_runtime_pair_pc34(nullptr), 0);
}

// The current dungeon is shared, so releasing one profile must not unload what another profile is
// playing. The running game keeps the pointer it had, and its squares can still be read.
TEST_F(RqzBoot, AProfileReleasedBesideARunningGameLeavesItsDungeonLoaded) {
    Profile running = new_profile(edition_.path());
    ASSERT_EQ(rqz_v1_boot_scan_assets(running.get()), 0);
    ASSERT_EQ(rqz_v1_boot_enter_game(running.get()), 0);
    const RqzV1Dungeon *current = rqz_v1_dungeon_get_current();
    ASSERT_EQ(current, running->runtime.own_dungeon);
    // A browser's probe and a scanned-but-never-entered profile.
    EXPECT_EQ(rqz_v1_boot_probe_available(edition_.path().c_str()), 1);
    Profile other = new_profile(edition_.path());
    ASSERT_EQ(rqz_v1_boot_scan_assets(other.get()), 0);
    // Released here and not at the end of the test, so that the checks below see the state after
    // it while the game is still running.
    other.reset();
    EXPECT_EQ(rqz_v1_dungeon_get_current(), current);
    ASSERT_NE(current->data, nullptr);
    EXPECT_GE(rqz_v1_dungeon_f0151_get_square_pc34(current, 0, 2, 2), 0);
}

TEST_F(RqzBoot, LaunchMessages) {
    gktest::TempDir empty, saves;
    // 600 equal bytes exist as a file but are no save of any kind, so the launch gets past opening
    // the file and fails on its content.
    const std::string junk = saves.file("JUNK.DAT");
    ASSERT_TRUE(gktest::write_file(junk, std::string(600, 'x')));
    // A whole save of ours, written by an edition with another dungeon.
    const std::string foreign = saves.file("rqz_save_1.gkav");
    {
        // This profile lives only inside the block. It is freed before the launches below, which
        // expect that no dungeon is current.
        Profile p = new_profile(edition_.path());
        ASSERT_EQ(rqz_v1_boot_scan_assets(p.get()), 0);
        ASSERT_EQ(rqz_v1_boot_enter_game(p.get()), 0);
        // The save records the dungeon digest of the runtime. Overwriting it with 32 times 'f'
        // before saving makes an otherwise whole save that fits no edition here.
        std::snprintf(p->runtime.dungeon_md5, sizeof p->runtime.dungeon_md5, "%s", std::string(32, 'f').c_str());
        ASSERT_EQ(rqz_v1_runtime_save_game_to_path(&p->runtime, foreign.c_str()), 0);
    }
    const struct {
        const char *name;
        std::string folder;
        const char *resume;
        int32_t hint;
        const char *message;
    } cases[] = {
        {"empty folder", empty.path(), nullptr, 0, "RQZ ASSETS MISSING"},
        {"an unloadable save", edition_.path(), junk.c_str(), 0, "RQZ ORIGINAL SAVE REQUIRED"},
        {"another edition's save", edition_.path(), foreign.c_str(), 0, "RQZ SAVE OF ANOTHER EDITION"},
        {"FM Towns asked, Atari media", edition_.path(), nullptr, 10, "RQZ SELECTED FM TOWNS VARIANT MISSING"},
        {"FM Towns asked, nothing there", empty.path(), nullptr, 9, "RQZ SELECTED FM TOWNS VARIANT MISSING"},
    };
    // Every refusal must clean up after itself: no launch is returned and no dungeon stays
    // current, even where the media were good and only the save was refused. The hints 9 and 10
    // both ask for FM Towns, and their message wins over "RQZ ASSETS MISSING" in the empty folder.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        Launch l = launch(c.folder, c.resume, c.hint, &reason);
        EXPECT_EQ(l, nullptr);
        EXPECT_EQ(reason, c.message);
        EXPECT_EQ(rqz_v1_dungeon_get_current(), nullptr);
    }

    // The inner function fills a launch supplied by the caller. With a null request it still
    // leaves a message and a log code in it, and no profile that would have to be freed.
    RqzV1BootStartupLaunch raw{};
    EXPECT_EQ(rqz_v1_boot_startup_launch_alloc_internal_pc34(nullptr, &raw), 0);
    EXPECT_STREQ(raw.host.message, "RQZ STARTUP FAILED");
    EXPECT_EQ(raw.host.log_code, 8);
    EXPECT_EQ(raw.profile, nullptr);
}

TEST_F(RqzBoot, ALaunchStartsAtTheEntranceOrTheSavedPositionAndDetachesItsProfile) {
    // A save of our own with the party moved off the start.
    gktest::TempDir saves;
    const std::string save = saves.file("rqz_save_0.gkav");
    {
        Profile p = new_profile(edition_.path());
        ASSERT_EQ(rqz_v1_boot_scan_assets(p.get()), 0);
        ASSERT_EQ(rqz_v1_boot_enter_game(p.get()), 0);
        // The runtime is changed and not the profile, because the save is written from the
        // runtime. y stays at 2, so the resumed party is expected at 3,2 facing 2.
        p->runtime.party_x = 3;
        p->runtime.party_direction = 2;
        ASSERT_EQ(rqz_v1_runtime_save_game_to_path(&p->runtime, save.c_str()), 0);
    }
    const struct {
        const char *name;
        // The data directory may also name a disk image; the launch then finds the second image
        // beside it.
        std::string data_dir;
        const char *resume;
        const char *message;
        int32_t x, y, dir;
    } cases[] = {
        {"the folder", edition_.path(), nullptr, "RQZ ENTRANCE", 2, 2, 1},
        {"a disk image named", edition_.file("RQZ-A.MSA"), nullptr, "RQZ ENTRANCE", 2, 2, 1},
        {"a save resumed", edition_.path(), save.c_str(), "RQZ RESUMED", 3, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        Launch l = launch(c.data_dir, c.resume, 0, &reason);
        ASSERT_NE(l, nullptr) << reason;
        EXPECT_STREQ(l->host.message, c.message);
        EXPECT_EQ(l->host.result, 1);
        EXPECT_EQ(l->host.log_code, 11);
        ASSERT_NE(l->profile, nullptr);
        EXPECT_EQ(l->profile->state, RQZ_BOOT_STATE_IN_GAME);
        // The saved position must win over the dungeon's start, and the profile's own party_x has
        // to follow the runtime.
        EXPECT_EQ(l->profile->runtime.party_x, (uint32_t)c.x);
        EXPECT_EQ(l->profile->runtime.party_y, (uint32_t)c.y);
        EXPECT_EQ(l->profile->runtime.party_direction, (uint32_t)c.dir);
        EXPECT_EQ(l->profile->party_x, c.x);

        RqzV1BootRuntimeReceipt receipt{};
        // Detaching moves the profile out of the launch: the receipt takes the pointer and the
        // launch is left with null. That is what keeps the profile from being freed twice.
        ASSERT_EQ(rqz_v1_boot_startup_launch_detach_runtime_pc34(l.get(), &receipt), 1);
        // From here on this pointer is the owner, and the receipt's copy only borrows.
        Profile taken(receipt.profile);
        EXPECT_EQ(l->profile, nullptr);
        EXPECT_STREQ(receipt.game_id, "rqz");
        EXPECT_STREQ(receipt.title, "REKZAAL");
        EXPECT_STREQ(receipt.media_md5, taken->graphics_md5);
        // A second detach has nothing left to give.
        RqzV1BootRuntimeReceipt again{};
        EXPECT_EQ(rqz_v1_boot_startup_launch_detach_runtime_pc34(l.get(), &again), 0);
        EXPECT_EQ(again.profile, nullptr);
        // Cleaning up and then freeing the emptied launch must both be harmless to the profile
        // that was taken, whose dungeon stays the current one.
        rqz_v1_boot_startup_launch_cleanup_pc34(l.get());
        EXPECT_EQ(l->host.message, nullptr) << "the launch is zeroed";
        l.reset();  // frees nothing of the taken profile
        EXPECT_EQ(rqz_v1_dungeon_get_current(), taken->runtime.own_dungeon);
    }
}

TEST(RqzBootNames, TheAtariDungeonBesideItsGraphics) {
    // The answer is the graphics path with its last part replaced, whether that part follows a "/"
    // or a "::", and folders inside an archive are kept. No file has to exist. The empty member
    // between two "::" is refused.
    const struct {
        const char *graphics;
        int ok;
        const char *dungeon;
    } cases[] = {
        {"/m/rqz/RQZGRAPH.DAT", 1, "/m/rqz/DUNGEON.DAT"},
        {"GRAPHICS.DAT", 1, "DUNGEON.DAT"},
        {"/m/x.zip::d/RQZGRAPH.DAT", 1, "/m/x.zip::d/DUNGEON.DAT"},
        {"/m/x.zip::RQZGRAPH.DAT", 1, "/m/x.zip::DUNGEON.DAT"},
        {"/m/x.zip::d.st::RQZGRAPH.DAT", 1, "/m/x.zip::d.st::DUNGEON.DAT"},
        {"/m/x.zip::A.MSA::GRAPHICS.DAT", 1, "/m/x.zip::A.MSA::DUNGEON.DAT"},
        {"/m/x.zip::in.zip::g/RQZGRAPH.DAT", 1, "/m/x.zip::in.zip::g/DUNGEON.DAT"},
        {"/m/x.zip::::RQZGRAPH.DAT", 0, ""},
        {"", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.graphics);
        // The junk shows that a refusal empties the buffer and does not leave the old text in it.
        char out[512] = "junk";
        EXPECT_EQ(rqz_v1_boot_selected_atari_dungeon_path_pc34(c.graphics, out), c.ok);
        EXPECT_STREQ(out, c.dungeon);
    }
    // The prefix has 1 + 500 + 3 = 504 characters. With "::DUNGEON.DAT" the answer would have 517,
    // more than the 512 bytes of out, and it must be refused rather than cut.
    const std::string long_prefix = "/" + std::string(500, 'p') + ".st";
    char out[512];
    EXPECT_EQ(rqz_v1_boot_selected_atari_dungeon_path_pc34((long_prefix + "::GRAPHICS.DAT").c_str(), out), 0);
}

TEST_F(RqzBoot, TheSwooshSoundIsAFileOfExactlyItsLength) {
    // Only 9078 bytes will do; one less or one more is refused. The sound may lie in the folder
    // itself or under DATA, by a different name in each place.
    const struct {
        const char *name;
        const char *file;
        size_t size;
        int ok;
    } cases[] = {
        {"one byte short", "SWSHSND.DAT", 9077, 0},
        {"one byte over", "SWSHSND.DAT", 9079, 0},
        {"exact", "SWSHSND.DAT", 9078, 1},
        {"in DATA", "DATA/SWSH.SND", 9078, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that a file of the right size from another case cannot be
        // found.
        gktest::TempDir data;
        std::filesystem::create_directories(data.file("DATA"));
        ASSERT_TRUE(gktest::write_file(data.file(c.file), std::string(c.size, '\x5A')));
        Profile p = new_profile(data.path());
        p->assets_ready = 1;  // the sound is looked for once the media are known
        EXPECT_EQ(rqz_v1_boot_load_swoosh_source_pc34(p.get()), c.ok);
        // The flag, the path and the hash must tell the same story: after a refusal the path is
        // empty and the hash 0.
        EXPECT_EQ(p->swoosh_loaded, c.ok);
        EXPECT_EQ(std::string(p->swoosh_source_path), c.ok ? data.file(c.file) : "");
        EXPECT_EQ(p->swoosh_hash != 0, c.ok == 1);
    }
}

TEST_F(RqzBoot, AnExplicitSaveRootWins) {
    Profile p = new_profile(edition_.path());
    EXPECT_STRNE(p->save_root, "");  // the per-user folder
    // Setting the root changes both the profile and the runtime inside it, since the runtime has
    // its own copy of the folder for its saves.
    EXPECT_EQ(rqz_v1_boot_set_save_root(p.get(), "/tmp/elsewhere"), 0);
    EXPECT_STREQ(p->save_root, "/tmp/elsewhere");
    EXPECT_STREQ(p->runtime.save_dir, "/tmp/elsewhere");
    EXPECT_EQ(rqz_v1_boot_set_save_root(p.get(), ""), -1);
    EXPECT_EQ(rqz_v1_boot_set_save_root(nullptr, "/x"), -1);
    // The refused calls, with an empty root and with a null profile, leave the earlier root in
    // place.
    EXPECT_STREQ(p->save_root, "/tmp/elsewhere");
}

}  // namespace

namespace {

// The same digest for contents built as a string, used to write catalogue rows that fit made-up
// files.
std::string md5_of(const std::string &bytes) {
    char hex[33] = "";
    asset_memory_md5_hex(bytes.data(), bytes.size(), hex);
    return hex;
}

// The Amiga 3.1 multilanguage edition counts only with its own title file:
// beside the graphics, or the single one in its own edition folder.
TEST(RqzBootAmiga31, TheMultilanguageGraphicsNeedTheirTitleFile) {
    // None of this is real graphics or a real title. The catalogue below is built from the digests
    // of these very bytes, so the scan can know the files by digest alone. The wrong title has the
    // same length and differs only in content.
    const std::string graphics(4096, '\x5a'), title(2048, '\x33'), wrong_title(2048, '\x34');
    const gktest::Bytes d = gktest::rqz_synthetic_dungeon_dat();
    const std::string dungeon(d.begin(), d.end());
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install("edition rqz amiga31-multi " + md5_of(graphics) +
                                      "\ndigest rqz-amiga-dungeon " + md5_of(dungeon) +
                                      "\ndigest rqz-amiga31-title " + md5_of(title) + "\n",
                                  &error))
        << error;
    gktest::TempDir root;
    const struct {
        const char *name;
        const char *folder;
        // The folder names must differ from each other, because create_directories returns true
        // only when it makes a new folder and the test asserts that.
        const char *title_name;  // null: none
        const std::string *title_bytes;
        int result;
    } cases[] = {
        {"no title file", "plain", nullptr, nullptr, -1},
        {"another title file", "other", "TITL.DAT", &wrong_title, -1},
        {"its title file, any case", "ok", "titl.dat", &title, 0},
        {"its own folder", "rqz-amiga31-multi", "Titl.Dat", &title, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = root.file(c.folder);
        ASSERT_TRUE(std::filesystem::create_directories(folder));
        ASSERT_TRUE(gktest::write_file(folder + "/GRAPHICS.DAT", graphics));
        ASSERT_TRUE(gktest::write_file(folder + "/DUNGEON.DAT", dungeon));
        if (c.title_name) {
            ASSERT_TRUE(gktest::write_file(folder + "/" + c.title_name, *c.title_bytes));
        }
        Profile p = new_profile(folder);
        EXPECT_EQ(rqz_v1_boot_scan_assets(p.get()), c.result);
        EXPECT_EQ(p->variant, c.result == 0 ? 12 : 0);
        // Without the right title file the graphics count as not found, although GRAPHICS.DAT is
        // there and its digest is in the catalogue. The dungeon is judged apart from this and is
        // found in every case.
        EXPECT_EQ(p->graphics_found, c.result == 0 ? 1 : 0);
        EXPECT_EQ(p->dungeon_found, 1);
        EXPECT_EQ(std::string(p->dungeon_path), folder + "/DUNGEON.DAT");
        EXPECT_EQ(std::string(p->graphics_path), c.result == 0 ? folder + "/GRAPHICS.DAT" : "");
        // Plain files are read when the game is entered, not held.
        EXPECT_EQ(p->graphics_bytes, nullptr);
        EXPECT_EQ(p->dungeon_bytes, nullptr);
    }
}

// The English Amiga release starts from its own program files beside the
// graphics; a copy without them (or with other ones) is not an edition.
TEST(RqzBootAmiga35, TheEnglishGraphicsNeedTheirProgramFiles) {
    // As with the multilanguage edition, the contents are arbitrary and become known through the
    // digests put in the catalogue.
    const std::string graphics(4096, '\x5b'), appb(2048, '\x41'), loader(2048, '\x42');
    const gktest::Bytes d = gktest::rqz_synthetic_dungeon_dat();
    const std::string dungeon(d.begin(), d.end());
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install("edition rqz amiga35-en " + md5_of(graphics) + "\ndigest rqz-amiga-dungeon " +
                                      md5_of(dungeon) + "\ndigest rqz-amiga35-en-appb " + md5_of(appb) +
                                      "\ndigest rqz-amiga35-en-bjeload " + md5_of(loader) + "\n",
                                  &error))
        << error;
    gktest::TempDir root;
    const struct {
        const char *name;
        bool with_appb, with_loader;
        // The loader of the third case has the right name and the right size but other bytes, so
        // neither name nor size is enough.
        std::string loader_bytes;
        int result;
    } cases[] = {
        {"both program files", true, true, loader, 0},
        {"no loader", true, false, loader, -1},
        {"another loader", true, true, std::string(2048, '\x43'), -1},
        {"no program module", false, true, loader, -1},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives copy0 to copy3, a new folder for each case, as the assertion on
        // create_directories requires.
        const std::string folder = root.file("copy" + std::to_string(n++));
        ASSERT_TRUE(std::filesystem::create_directories(folder));
        ASSERT_TRUE(gktest::write_file(folder + "/GRAPHICS.DAT", graphics));
        ASSERT_TRUE(gktest::write_file(folder + "/DUNGEON.DAT", dungeon));
        if (c.with_appb) ASSERT_TRUE(gktest::write_file(folder + "/APPB.HMX", appb));
        if (c.with_loader) ASSERT_TRUE(gktest::write_file(folder + "/BJELoad_R", c.loader_bytes));
        Profile p = new_profile(folder);
        EXPECT_EQ(rqz_v1_boot_scan_assets(p.get()), c.result);
        // A missing or foreign program file takes the graphics out of the running, so the scan
        // reports them as not found even though the file is there.
        EXPECT_EQ(p->graphics_found, c.result == 0 ? 1 : 0);
        EXPECT_EQ(p->assets_ready, c.result == 0 ? 1 : 0);
        if (c.result == 0) EXPECT_EQ(p->variant, 5);
    }
}

TEST(RqzBootNames, TheTitleFileBesideItsGraphics) {
    gktest::TempDir one, two;
    ASSERT_TRUE(gktest::write_file(one.file("TiTl.dAt"), "x"));
    // Two spellings of the same name in one folder. These are two files only where the file system
    // tells capitals from small letters.
    ASSERT_TRUE(gktest::write_file(two.file("TITL.DAT"), "x"));
    ASSERT_TRUE(gktest::write_file(two.file("titl.dat"), "y"));
    // Inside a container the title is expected at the root of the innermost one, so the folder
    // "d/" is dropped, unlike in the path of the Atari dungeon. That path is only composed. On
    // disk the folder is searched without regard to case, and the spelling found there is
    // returned.
    const struct {
        std::string graphics;
        int result;
        std::string title;
    } cases[] = {
        {"/m/x.zip::d/GRAPHICS.DAT", 1, "/m/x.zip::TITL.DAT"},
        {"/m/x.zip::in.adf::GRAPHICS.DAT", 1, "/m/x.zip::in.adf::TITL.DAT"},
        {"/m/x.zip::", 0, ""},
        {one.file("GRAPHICS.DAT"), 1, one.file("TiTl.dAt")},
        {two.file("GRAPHICS.DAT"), 0, ""},  // two in different case: not one
        {"", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.graphics);
        char out[512] = "junk";
        EXPECT_EQ(rqz_v1_boot_selected_amiga31_title_path(c.graphics.c_str(), out), c.result);
        EXPECT_EQ(std::string(out), c.title);
    }
    // The answer would have 1 + 501 characters of prefix, 2 for "::" and 8 for "TITL.DAT", 512 in
    // all. The NUL makes it 513, one more than out can take.
    const std::string long_prefix = "/" + std::string(501, 'a') + "::GRAPHICS.DAT";
    char out[512];
    EXPECT_EQ(rqz_v1_boot_selected_amiga31_title_path(long_prefix.c_str(), out), 0);
}

}  // namespace

TEST_F(RqzBoot, TheEntryGateNamesWhatStopsTheGameView) {
    char reason[256] = "";
    EXPECT_EQ(rqz_v1_boot_profile_m11_entry_gate(nullptr, reason, sizeof reason), 0);
    EXPECT_NE(std::strstr(reason, "NULL boot profile"), nullptr) << reason;

    Profile p = new_profile(edition_.path());
    // The gate wants a scanned profile. A new one is in state 1 and is refused before any file is
    // looked at.
    EXPECT_EQ(rqz_v1_boot_profile_m11_entry_gate(p.get(), reason, sizeof reason), 0) << "not scanned";
    EXPECT_NE(std::strstr(reason, "boot state=1 below ASSETS_READY"), nullptr) << reason;
    ASSERT_EQ(rqz_v1_boot_scan_assets(p.get()), 0);
    ASSERT_EQ(rqz_v1_boot_profile_m11_entry_gate(p.get(), reason, sizeof reason), 1) << reason;
    // The reason is written on success too, with both digests, so a non-empty reason alone does
    // not mean a refusal.
    EXPECT_EQ(std::string(reason), std::string("RQZ M11 entry guard: GRAPHICS=") + p->graphics_md5 +
                                       " DUNGEON=" + p->dungeon_md5 + " accepted");

    std::snprintf(p->game_id, sizeof p->game_id, "tk1");
    EXPECT_EQ(rqz_v1_boot_profile_m11_entry_gate(p.get(), reason, sizeof reason), 0);
    EXPECT_NE(std::strstr(reason, "game_id=tk1 != rqz"), nullptr) << reason;
    // The right id is put back, or the next refusal would again be about the id and not about the
    // dungeon.
    std::snprintf(p->game_id, sizeof p->game_id, "rqz");

    // A plain dungeon file whose bytes are no longer the scanned ones (a
    // file held in memory is not read again).
    gktest::TempDir plain;
    const std::string moved = plain.file("DUNGEON.DAT");
    ASSERT_TRUE(gktest::write_file(moved, std::string(64, 'd')));
    // The held bytes must go first, or the gate would not read the file. The pointer is cleared as
    // well, because the profile would otherwise free the same memory again when it is released.
    std::free(p->dungeon_bytes);
    p->dungeon_bytes = nullptr;
    std::snprintf(p->dungeon_path, sizeof p->dungeon_path, "%s", moved.c_str());
    EXPECT_EQ(rqz_v1_boot_profile_m11_entry_gate(p.get(), reason, sizeof reason), 0);
    EXPECT_STREQ(reason, "RQZ M11 entry guard: DUNGEON bytes changed after scan");

    // The digest gate alone; a short buffer is still terminated.
    const std::string graphics = p->graphics_md5, unknown(32, 'e');
    // The graphics are unknown while the dungeon's digest is good. The next call turns this round,
    // so each message can be tied to one of the two. An empty digest has a message of its own.
    EXPECT_EQ(rqz_v1_boot_graphics_dungeon_m11_entry_gate(unknown.c_str(), p->dungeon_md5, reason, sizeof reason), 0);
    EXPECT_NE(std::strstr(reason, "GRAPHICS md5 eeee"), nullptr) << reason;
    EXPECT_EQ(rqz_v1_boot_graphics_dungeon_m11_entry_gate(graphics.c_str(), unknown.c_str(), reason, sizeof reason),
              0);
    EXPECT_NE(std::strstr(reason, "DUNGEON md5 eeee"), nullptr) << reason;
    EXPECT_EQ(rqz_v1_boot_graphics_dungeon_m11_entry_gate(graphics.c_str(), "", reason, sizeof reason), 0);
    EXPECT_NE(std::strstr(reason, "DUNGEON md5 is empty"), nullptr) << reason;
    char shortened[8];
    // Filled with 'z' so that a terminator can come only from the gate. Of the 8 bytes 7 hold
    // text, "RQZ M11", and the last one the NUL.
    std::memset(shortened, 'z', sizeof shortened);
    EXPECT_EQ(rqz_v1_boot_graphics_dungeon_m11_entry_gate(nullptr, nullptr, shortened, sizeof shortened), 0);
    EXPECT_STREQ(shortened, "RQZ M11");
}

TEST_F(RqzBoot, AnImportedPartyNeedsOneToFourChampions) {
    Profile p = new_profile(edition_.path());
    EXPECT_EQ(p->imported_party_ready, 0);
    // The profile's own party serves as the template, so only the number of champions varies
    // between the calls.
    RqzV1PartyState party = p->imported_party;
    // The values just outside the range of 1 to 4, and a negative one. None of them may mark the
    // party as ready.
    for (int32_t count : {0, 5, -1}) {
        party.champion_count = count;
        EXPECT_EQ(rqz_v1_boot_set_imported_party(p.get(), &party), -1) << count;
        EXPECT_EQ(p->imported_party_ready, 0) << count;
    }
    party.champion_count = 2;
    EXPECT_EQ(rqz_v1_boot_set_imported_party(p.get(), &party), 0);
    EXPECT_EQ(p->imported_party_ready, 1);
    // The count is kept twice, in the profile and in the party it holds, and both have to agree.
    EXPECT_EQ(p->imported_champion_count, 2);
    EXPECT_EQ(p->imported_party.champion_count, 2);
    EXPECT_EQ(rqz_v1_boot_set_imported_party(p.get(), nullptr), -1);
}

TEST_F(RqzBoot, TheDiagnosticReportShowsTheProfileAndIsCutToItsBuffer) {
    Profile p = new_profile(edition_.path());
    ASSERT_EQ(rqz_v1_boot_scan_assets(p.get()), 0);
    char text[2048];
    const int n = rqz_v1_boot_diagnostic_report(p.get(), text, sizeof text);
    ASSERT_GT(n, 0);
    // The result is the number of characters written, without the NUL.
    EXPECT_EQ((size_t)n, std::strlen(text));
    const std::string report = text;
    // The report starts with this text, since rfind from position 0 finds only a match at the very
    // beginning. State 2 is the one reached by the scan.
    EXPECT_EQ(report.rfind("=== RQZ V1 Boot Profile ===\nstate=2 verified=YES variant=", 0), 0u) << report;
    EXPECT_NE(report.find(std::string("dungeon=") + p->dungeon_path + " md5=" + p->dungeon_md5 + "\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("tick_ms=55 entrance_map=255 start_map=0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("imported_party_ready=NO\n"), std::string::npos) << report;

    // A profile that was never scanned can be reported as well; its empty paths and digests are
    // printed as "(missing)".
    Profile bare = new_profile("");
    ASSERT_GT(rqz_v1_boot_diagnostic_report(bare.get(), text, sizeof text), 0);
    EXPECT_NE(std::strstr(text, "graphics=(missing) md5=(missing)"), nullptr) << text;

    char small[16];
    // In 16 bytes there is room for 15 characters and the NUL. The result counts what was written
    // and not, as snprintf does, what the whole report would have needed.
    EXPECT_EQ(rqz_v1_boot_diagnostic_report(p.get(), small, sizeof small), 15);
    EXPECT_STREQ(small, "=== RQZ V1 Boot");
    EXPECT_EQ(rqz_v1_boot_diagnostic_report(nullptr, text, sizeof text), 0);
    EXPECT_EQ(rqz_v1_boot_diagnostic_report(p.get(), text, 0), 0);
}

TEST_F(RqzBoot, TheStartupHandoffAsksForAnOriginalSaveItCannotLoad) {
    gktest::TempDir saves;
    const std::string junk = saves.file("JUNK.DAT");
    ASSERT_TRUE(gktest::write_file(junk, std::string(600, 'x')));
    RqzV1StartupHandoffReceipt receipt;
    // A null profile is refused before anything else is looked at.
    EXPECT_EQ(rqz_v1_boot_apply_startup_handoff_pc34(nullptr, nullptr, nullptr, &receipt), 0);
    Profile p = new_profile(edition_.path());
    ASSERT_EQ(rqz_v1_boot_scan_assets(p.get()), 0);
    ASSERT_EQ(rqz_v1_boot_enter_game(p.get()), 0);
    // The game is already entered here, so the refusal can come only from the save, and the
    // receipt says that nothing was resumed.
    EXPECT_EQ(rqz_v1_boot_apply_startup_handoff_pc34(p.get(), junk.c_str(), nullptr, &receipt), 0);
    EXPECT_EQ(receipt.kind, 1u);
    EXPECT_EQ(receipt.resumed, 0u);
    EXPECT_STREQ(receipt.status, "BOOT");
    EXPECT_STREQ(receipt.reason, "RQZ ORIGINAL SAVE REQUIRED");
    // A path that is not there is named as missing; a member of an image
    // that is there goes to the readers, which judge the member.
    const struct {
        // For a path with "::" it is the image in front that must exist. "NONE.ST::MINI.DAT" is
        // therefore not found, while the member of JUNK.DAT gets as far as the readers and fails
        // there.
        std::string path;
        const char *reason;
    } cases[] = {
        {saves.file("NONE.DAT"), "RQZ SAVE NOT FOUND"},
        {saves.file("NONE.ST") + "::MINI.DAT", "RQZ SAVE NOT FOUND"},
        {junk + "::MINI.DAT", "RQZ ORIGINAL SAVE REQUIRED"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(rqz_v1_boot_apply_startup_handoff_pc34(p.get(), c.path.c_str(), nullptr, &receipt), 0);
        EXPECT_STREQ(receipt.reason, c.reason);
    }
    // No save path means a plain start. It succeeds on the same profile, so the refused saves
    // before it did not spoil the game.
    ASSERT_EQ(rqz_v1_boot_apply_startup_handoff_pc34(p.get(), nullptr, nullptr, &receipt), 1);
    EXPECT_STREQ(receipt.reason, "RQZ READY");
}

TEST_F(RqzBoot, TheViewStateReceiptFollowsTheEnteredGame) {
    RqzV1ViewStateReceipt view;
    // Even when it returns 0 the receipt is filled in, with -1 for the level and its word, so a
    // caller never sees what was in the memory before.
    EXPECT_EQ(rqz_v1_runtime_view_state_receipt_from_profile_pc34(nullptr, &view), 0);
    EXPECT_EQ(view.dungeon_present, 0);
    EXPECT_EQ(view.level, -1);
    EXPECT_EQ(view.level_word, -1);

    Profile p = new_profile(edition_.path());
    ASSERT_EQ(rqz_v1_boot_scan_assets(p.get()), 0);
    ASSERT_EQ(rqz_v1_boot_enter_game(p.get()), 0);
    RqzV1Runtime &rt = p->runtime;
    rt.game_tick = 77;
    // 6 is binary 110, and its low two bits give the facing 2 expected below.
    rt.party_direction = 6;  // only the low two bits are a facing
    ASSERT_EQ(rqz_v1_runtime_view_state_receipt_from_profile_pc34(&rt, &view), 1);
    EXPECT_EQ(view.dungeon_present, 1);
    EXPECT_EQ(view.level, (int32_t)rt.party_map);
    EXPECT_EQ(view.level_word, rt.own_dungeon->level_graphics[rt.party_map]);
    EXPECT_EQ(view.party_x, (int32_t)rt.party_x);
    EXPECT_EQ(view.party_y, (int32_t)rt.party_y);
    EXPECT_EQ(view.facing, 2);
    EXPECT_EQ(view.game_clock, 77);

    // A level past the dungeon's has no level word.
    rt.party_map = (uint32_t)rt.own_dungeon->map_count;
    ASSERT_EQ(rqz_v1_runtime_view_state_receipt_from_profile_pc34(&rt, &view), 1);
    EXPECT_EQ(view.level_word, -1);

    auto mirror = std::make_unique<RqzV1M11MirrorReceipt>();
    // The pattern makes sure that the values below come from the init function. In memory that was
    // zero from the start, a forgotten field expected to be 0 would go unnoticed.
    std::memset(mirror.get(), 0x5A, sizeof *mirror);
    rqz_v1_runtime_m11_mirror_receipt_init_pc34(mirror.get());
    EXPECT_EQ(mirror->valid, 0);
    EXPECT_EQ(mirror->level_word, -1);
    EXPECT_EQ(mirror->hand_thing, -1);
    EXPECT_EQ(mirror->hand_icon, -1);
    EXPECT_EQ(mirror->hand_name[0], '\0');
    EXPECT_EQ(mirror->party.leader, -1);
    EXPECT_EQ(mirror->party.champion_count, 0);
}
