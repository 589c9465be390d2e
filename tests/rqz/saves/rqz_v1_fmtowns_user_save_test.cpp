// Title B's FM Towns user saves: created from the synthetic start-up
// image, written twice with the backup, failures that change nothing, the
// backup restore and the name rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "support/rqz_fmtowns_edition.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/media/rqz_v1_fmtowns_game.h"
#include "rqz/media/rqz_v1_fmtowns_startup_state.h"
#include "rqz/saves/rqz_v1_fmtowns_user_save.h"
#include "rqz/media/rqz_v1_fmtowns_utility.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "tk1/saves/tk1_pc34_save_format.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The profile and its media buffers come from calloc and malloc, so the smart pointer must end
// them through the library's own free function. A plain delete would not match the allocation.
struct ProfileFree {
    void operator()(RqzV1BootProfile *p) const { rqz_v1_boot_profile_free(p); }
};

// A file that cannot be read gives the same empty string as an empty one, so a check that a file
// is absent has to use file_exists instead.
std::string read(const std::string &path) {
    std::string s;
    return gktest::read_file(path, &s) ? s : std::string();
}

// The five parts of a save file unscrambled, and its sixteen key words.
struct Plain {
    std::vector<Bytes> parts;
    Bytes keys;
};
// Works on copies, so the caller's file string stays scrambled. The file must hold the header and
// all five parts, because the iterator arithmetic has no bounds check. Failures are EXPECTs, since
// gtest's ASSERT macros cannot be used in a function that returns a value; a bad part is reported
// and the loop goes on.
Plain unscramble(const std::string &file, size_t groups, size_t slots) {
    Plain out;
    Bytes header(file.begin(), file.begin() + 512);
    EXPECT_EQ(1, corvex_f7061_is_read_save_header_successful_pc34(header.data(), 512, 29));
    out.keys.assign(header.begin() + 312, header.begin() + 344);
    // The parts lie back to back after the 512-byte header. With 4 groups and 8 slots they are
    // 128, 64, 1404, 80 and 16 bytes long, starting at 512, 640, 704, 2108 and 2188. A wrong count
    // shifts each later part, and its sum then fails.
    const size_t sizes[5] = {128, 16 * groups, 1404, 10 * slots, 2 * slots};
    size_t at = 512;
    for (int k = 0; k < 5; ++k) {
        Bytes part(file.begin() + (long)at, file.begin() + (long)(at + sizes[k]));
        // Part k takes its key from the words at 312 and its expected sum from the words at 344,
        // low byte first. Part 2, for example, uses bytes 316 and 317 for the key and 348 and 349
        // for the sum.
        EXPECT_EQ(1, corvex_f7057_read_save_part_with_checksum_pc34(part.data(), part.size(),
                                                                    (uint16_t)(header[312 + 2 * k] | header[313 + 2 * k] << 8),
                                                                    (uint16_t)(header[344 + 2 * k] | header[345 + 2 * k] << 8)))
            << "part " << k;
        out.parts.push_back(part);
        at += sizes[k];
    }
    return out;
}

// Advances the random state n times, wrapping modulo 2^32 as unsigned arithmetic does: from 0, one
// step gives 11 and two give 197780474. The tests use it to state exactly how many random numbers
// an operation may use up.
uint32_t steps(uint32_t state, int n) {
    for (int i = 0; i < n; ++i) state = state * 3141592621u + 11u;
    return state;
}

class RqzFmtownsUserSaveTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs. The runtime is
    // initialised first and then filled from the start-up state, so each test begins with a
    // running game and an empty directory.
    void SetUp() override {
        program = gktest::rqz_fmtowns_file("VRTWE.EXP");
        mini = gktest::rqz_fmtowns_file("CDATA/MINI.DAT");
        ASSERT_FALSE(program.empty());
        std::string error;
        ASSERT_TRUE(catalogue.install(gktest::rqz_fmtowns_identity_text(), &error)) << error;
        profile.reset(static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile))));
        profile->state = RQZ_BOOT_STATE_IN_GAME;
        profile->variant = 9;
        profile->assets_ready = profile->graphics_found = profile->dungeon_found = 1;
        std::snprintf(profile->graphics_path, sizeof profile->graphics_path, "/cd/R.BIN::CDATA/GRAPHICS.DAT");
        std::snprintf(profile->dungeon_path, sizeof profile->dungeon_path, "/cd/R.BIN::CDATA/DUNGEON.DAT");
        // Each image gets its own heap copy, so the profile never points into the fixture's
        // strings.
        for (auto [slot, bytes] : {std::pair{RQZ_BOOT_FMTOWNS_PROGRAM, &program}, std::pair{RQZ_BOOT_FMTOWNS_MINI, &mini}}) {
            profile->fmtowns_media[slot].bytes = static_cast<uint8_t *>(std::malloc(bytes->size()));
            std::memcpy(profile->fmtowns_media[slot].bytes, bytes->data(), bytes->size());
            profile->fmtowns_media[slot].size = bytes->size();
        }
        ASSERT_EQ(1, rqz_v1_fmtowns_game_handoff_open(profile.get(), 1, &game));
        rqz_v1_runtime_init(&profile->runtime, dir.path().c_str());
        auto *state = static_cast<RqzV1FmtownsStartupState *>(std::calloc(1, sizeof(RqzV1FmtownsStartupState)));
        ASSERT_EQ(1, rqz_v1_fmtowns_game_load_startup_state(&game, state));
        ASSERT_EQ(1, rqz_v1_fmtowns_game_apply_startup_state(state, &profile->runtime));
        // The state is released in two steps: first what it holds, through the library, then the
        // zeroed block that was allocated here. This can only come after the state has been
        // applied to the runtime.
        rqz_v1_fmtowns_game_startup_state_free(state);
        std::free(state);
        // Set after the start-up state is applied, so that nothing in the set-up can move the
        // seed. The fixed value makes the expected random states repeatable.
        profile->runtime.random_enabled = 1;
        profile->runtime.random_state = 0x1234567u;
        save = dir.file("RQZGAME.DAT");
        backup = dir.file("RQZGAME.BAK");
    }
    void TearDown() override {
        // The hook is set for the whole process, not for one fixture. Left in place, it would make
        // file writes in later tests fail.
        asset_out_file_set_fault_hook(nullptr);
        rqz_v1_dungeon_unload();
    }
    // The -A option also lists dot files, so a hidden temporary file would show up. ls sorts by
    // name, which lets the tests compare against a list in fixed order.
    std::vector<std::string> files() const {
        const gktest::RunResult r = gktest::run_program({"ls", "-A", dir.path()});
        std::vector<std::string> out;
        size_t at = 0;
        while (at < r.out.size()) {
            const size_t nl = r.out.find('\n', at);
            // Without a final newline nl is npos, and substr cuts the huge count down to the rest
            // of the text. The output "A\nB\n" gives two names and no empty third one, because at
            // then equals the size.
            out.push_back(r.out.substr(at, nl - at));
            at = nl == std::string::npos ? r.out.size() : nl + 1;
        }
        return out;
    }

    std::string program, mini, save, backup;
    // Members are destroyed in reverse order, so the profile is freed while the catalogue and the
    // directory still exist.
    gktest::TempDir dir;
    gktest::ScopedTestCatalogue catalogue;
    std::unique_ptr<RqzV1BootProfile, ProfileFree> profile;
    RqzV1FmtownsGame game{};
};

TEST_F(RqzFmtownsUserSaveTest, CreateThenTwoWritesKeepTheFirstWriteAsTheBackup) {
    const uint32_t r0 = profile->runtime.random_state;
    ASSERT_EQ(1, rqz_v1_fmtowns_game_create_user_save_from_startup(profile.get(), &game, save.c_str()));
    // One create uses exactly 143 random numbers, and so does each write, which is why the state
    // stands at 286 steps after the next call.
    EXPECT_EQ(steps(r0, 143), profile->runtime.random_state);
    EXPECT_EQ(std::vector<std::string>{"RQZGAME.DAT"}, files()) << "the create leaves only the save";
    const std::string created = read(save);

    ASSERT_EQ(1, rqz_v1_fmtowns_game_write_user_save(profile.get(), &game, save.c_str()));
    EXPECT_EQ(steps(r0, 286), profile->runtime.random_state);
    const std::string first = read(save);
    // The write moves the earlier file to the backup name byte for byte; the second write below
    // then replaces that backup.
    EXPECT_EQ(created, read(backup));
    ASSERT_EQ(1, rqz_v1_fmtowns_game_write_user_save(profile.get(), &game, save.c_str()));
    const std::string second = read(save);
    EXPECT_EQ(first, read(backup)) << "the second write's backup holds the first write's file";
    EXPECT_EQ((std::vector<std::string>{"RQZGAME.BAK", "RQZGAME.DAT"}), files()) << "no temporary file is left";

    const Plain a = unscramble(first, 4, 8), b = unscramble(second, 4, 8);
    EXPECT_NE(a.keys, b.keys) << "new keys each write";
    EXPECT_NE(first.substr(0, 512), second.substr(0, 512));
    // The game does not run between the two writes, so the unscrambled parts must be equal
    // although the keys differ. Comparing the raw files would not show this.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(a.parts[k], b.parts[k]) << "part " << k;
    // What was written reads back as the game that was running.
    RqzV1FmtownsUserSave opened;
    ASSERT_EQ(1, rqz_v1_fmtowns_game_user_save_open(profile.get(), &game, save.c_str(), &opened));
    EXPECT_EQ(0, opened.restored_from_backup);
    auto *state = static_cast<RqzV1FmtownsStartupState *>(std::calloc(1, sizeof(RqzV1FmtownsStartupState)));
    ASSERT_EQ(1, rqz_v1_fmtowns_game_load_user_save_state(&opened, state));
    EXPECT_STREQ("TOWNA", state->party.champions[0].name);
    EXPECT_EQ(profile->runtime.game_tick, state->game_time);
    EXPECT_EQ(1, state->owner_count);
    rqz_v1_fmtowns_game_startup_state_free(state);
    std::free(state);
}

TEST_F(RqzFmtownsUserSaveTest, AFailedWriteChangesNothingAndLeavesNoTemporaryFile) {
    ASSERT_EQ(1, rqz_v1_fmtowns_game_create_user_save_from_startup(profile.get(), &game, save.c_str()));
    const std::string before = read(save);
    const uint32_t r = profile->runtime.random_state;
    // Only the write step is made to fail; the other steps go through as usual.
    asset_out_file_set_fault_hook([](int step, const char *) { return step == ASSET_OUT_STEP_WRITE ? 1 : 0; });
    EXPECT_EQ(0, rqz_v1_fmtowns_game_write_user_save(profile.get(), &game, save.c_str()));
    asset_out_file_set_fault_hook(nullptr);
    // Scrambling uses up random numbers, yet a failed write must leave the state where it was, or
    // the running game would take a different course.
    EXPECT_EQ(r, profile->runtime.random_state);
    EXPECT_EQ(before, read(save));
    // The list also shows that no backup appeared: the old save was not moved aside for a write
    // that then failed.
    EXPECT_EQ(std::vector<std::string>{"RQZGAME.DAT"}, files());

    // Runtimes the file cannot hold are refused before any file is touched.
    for (uint16_t groups : {111, 5}) {
        const uint16_t kept = profile->runtime.active_group_count;
        profile->runtime.active_group_count = groups;
        EXPECT_EQ(0, rqz_v1_fmtowns_game_write_user_save(profile.get(), &game, save.c_str())) << groups;
        // The count is put back each round, so the create below is refused because of the existing
        // file and not because of the runtime.
        profile->runtime.active_group_count = kept;
        EXPECT_EQ(r, profile->runtime.random_state);
    }
    // A create over an existing file fails and leaves it.
    EXPECT_EQ(0, rqz_v1_fmtowns_game_create_user_save_from_startup(profile.get(), &game, save.c_str()));
    EXPECT_EQ(before, read(save));
    EXPECT_EQ(r, profile->runtime.random_state);
}

TEST_F(RqzFmtownsUserSaveTest, ADamagedSaveIsRestoredFromAGoodBackup) {
    ASSERT_EQ(1, rqz_v1_fmtowns_game_create_user_save_from_startup(profile.get(), &game, save.c_str()));
    ASSERT_EQ(1, rqz_v1_fmtowns_game_write_user_save(profile.get(), &game, save.c_str()));
    const std::string good = read(backup);
    std::string damaged = read(save);
    // One changed byte keeps the file's length, so the damage can only be found by checking the
    // contents.
    damaged[damaged.size() - 1] ^= 0x55;  // the tail's sum
    ASSERT_TRUE(gktest::write_file(save, damaged));
    RqzV1FmtownsUserSave s;
    EXPECT_EQ(0, rqz_v1_fmtowns_game_user_save_open(profile.get(), &game, save.c_str(), &s));
    EXPECT_EQ(0, s.valid);
    // The same record is used again after the failed open. Success here must fill it anew and mark
    // where the data came from.
    ASSERT_EQ(1, rqz_v1_fmtowns_game_user_save_open_or_restore_backup(profile.get(), &game, save.c_str(), &s));
    EXPECT_EQ(1, s.restored_from_backup);
    EXPECT_EQ(good, read(save));
    EXPECT_FALSE(gktest::file_exists(backup)) << "the backup became the save";
    // Both damaged: nothing to restore.
    ASSERT_TRUE(gktest::write_file(save, damaged));
    ASSERT_TRUE(gktest::write_file(backup, damaged));
    EXPECT_EQ(0, rqz_v1_fmtowns_game_user_save_open_or_restore_backup(profile.get(), &game, save.c_str(), &s));
    // With no good copy to take its place, the damaged save stays as it is and is not deleted.
    EXPECT_EQ(damaged, read(save));
}

// The editor takes a save's four portraits from the bytes it checked: the
// block at the portrait offset, refused once the file has changed under the
// record and for a record whose offset leaves no room for the block.
TEST_F(RqzFmtownsUserSaveTest, PortraitsComeFromTheCheckedFileOnly) {
    ASSERT_TRUE(gktest::write_file(save, mini));
    RqzV1FmtownsUserSave s;
    ASSERT_EQ(1, rqz_v1_fmtowns_game_user_save_open(profile.get(), &game, save.c_str(), &s));
    auto block = std::make_unique<RqzV1FmtownsPortraitBlock>();
    ASSERT_EQ(1, rqz_v1_fmtowns_game_load_user_save_portraits(&s, block.get()));
    EXPECT_EQ(1u, block->valid);
    EXPECT_EQ(1856u, block->size);
    EXPECT_EQ(s.portrait_offset, block->offset);
    EXPECT_EQ(1, block->language);
    EXPECT_EQ(mini.substr(s.portrait_offset, 1856), std::string(block->block, block->block + 1856));

    std::string changed = mini;
    // Flips a single bit inside the portrait block. The size stays the same, so comparing lengths
    // would not notice the change.
    changed[s.portrait_offset] ^= 1;
    ASSERT_TRUE(gktest::write_file(save, changed));
    EXPECT_EQ(0, rqz_v1_fmtowns_game_load_user_save_portraits(&s, block.get())) << "another file than the one checked";
    // The block still held good portraits from the earlier load. A refusal has to clear them, so
    // that a caller who misses the result does not use old data.
    EXPECT_EQ(0u, block->valid);
    EXPECT_EQ(std::string(1856, '\0'), std::string(block->block, block->block + 1856)) << "zeroed";

    ASSERT_TRUE(gktest::write_file(save, mini));
    RqzV1FmtownsUserSave short_room = s;
    // Leaves 1855 bytes up to the end of the file, one short of the 1856 the block needs.
    short_room.portrait_offset = s.file_size - 1855;
    EXPECT_EQ(0, rqz_v1_fmtowns_game_load_user_save_portraits(&short_room, block.get()));
    // Added in 32 bits, this offset plus 1856 wraps round to 1600, which lies inside the file. A
    // room check must not rely on that sum.
    short_room.portrait_offset = 0xFFFFFF00u;
    EXPECT_EQ(0, rqz_v1_fmtowns_game_load_user_save_portraits(&short_room, block.get()));
    EXPECT_EQ(1, rqz_v1_fmtowns_game_load_user_save_portraits(&s, block.get()));
}

// The copy the editor makes of a save (and the backup where a file system
// has no hard links): all of it or nothing at the destination.
TEST(RqzFmtownsUserSaveCopy, CopiesWholeOrLeavesTheDestinationAsItWas) {
    gktest::TempDir dir;
    std::string big(200000, '\0');
    // The i / 251 term keeps the 64 KiB blocks from being alike. With i * 7 alone the pattern
    // repeats every 256 bytes, and a block copied twice or out of order would go unseen.
    for (size_t i = 0; i < big.size(); ++i) big[i] = (char)(i * 7 + i / 251);
    const std::string source = dir.file("RQZGAME.DAT"), copy = dir.file("COPY.DAT");
    ASSERT_TRUE(gktest::write_file(source, big));
    ASSERT_TRUE(gktest::write_file(copy, "older"));
    ASSERT_EQ(1, rqz_v1_fmtowns_game_copy_file(source.c_str(), copy.c_str()));
    EXPECT_EQ(big, read(copy)) << "more than one 64 KiB block";

    ASSERT_TRUE(gktest::write_file(copy, "older"));
    asset_out_file_set_fault_hook(
        [](int step, const char *) { return step == ASSET_OUT_STEP_WRITE ? 1 : 0; });
    EXPECT_EQ(0, rqz_v1_fmtowns_game_copy_file(source.c_str(), copy.c_str()));
    asset_out_file_set_fault_hook(nullptr);
    EXPECT_EQ("older", read(copy));
    EXPECT_EQ(0, rqz_v1_fmtowns_game_copy_file(dir.file("MISSING.DAT").c_str(),
                                               dir.file("NEW.DAT").c_str()));
    EXPECT_FALSE(gktest::file_exists(dir.file("NEW.DAT")));
    size_t names = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir.path())) ++names;
    // The two names are the source and the older copy. The directory iterator lists dot files as
    // well.
    EXPECT_EQ(2u, names) << "no temporary file is left";
}

TEST(RqzFmtownsUserSaveNames, OnlyRqzgameDatHasABackup) {
    // The name is matched without regard to case and only as the last part of the path. The stem
    // keeps its spelling, while the new extension is always upper case.
    const struct {
        const char *path, *backup;
    } cases[] = {{"/saves/RQZGAME.DAT", "/saves/RQZGAME.BAK"},
                 {"/saves/rqzgame.dat", "/saves/rqzgame.BAK"},
                 {"RqzGame.Dat", "RqzGame.BAK"},
                 {"/saves/RQZGAME2.DAT", ""},
                 {"/saves/RQZGAME.DAT/x", ""},
                 {"", ""}};
    for (const auto &c : cases) {
        // The buffer starts with text in it, so the refused names prove that the function itself
        // writes the empty string.
        char out[1024] = "junk";
        EXPECT_EQ(c.backup[0] ? 1 : 0, rqz_v1_fmtowns_game_original_backup_path(c.path, out, sizeof out)) << c.path;
        EXPECT_STREQ(c.backup, out) << c.path;
    }
    // Swapping .DAT for .BAK keeps the length, so a path this long cannot fit in the buffer
    // together with its terminator. The call must refuse it and not return a shortened name.
    const std::string deep = "/" + std::string(1015, 'd') + "/RQZGAME.DAT";
    char out[1024];
    EXPECT_EQ(0, rqz_v1_fmtowns_game_original_backup_path(deep.c_str(), out, sizeof out)) << "1,024 characters";
}

}  // namespace
