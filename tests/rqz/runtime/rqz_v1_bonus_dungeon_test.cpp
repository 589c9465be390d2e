// Title B's bonus dungeon switch, skin grid and runtime generator, on the
// runtime booted from the synthetic Atari ST edition (whose dungeon the
// test catalogue names as the known one).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_md5.h"
#include "support/dungeon_builder.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_bonus_dungeon.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// SetUp writes the edition and installs the catalogue before it boots, so both are in place when
// the runtime opens its files. RegisteredCustomDungeonInstallsAndNamesTheSaves also calls TearDown
// and SetUp by hand to get a freshly booted runtime, so the pair must stay repeatable on one
// fixture object.
class RqzBonusTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    // A dungeon that is not the known one: the synthetic dungeon written
    // little-endian.
    std::string custom(const std::string &name) {
        // The content equals the known dungeon's but the bytes are laid out differently, so the
        // file's MD5 differs and it counts as a custom dungeon.
        gktest::RqzSyntheticDungeon d = gktest::rqz_synthetic_dungeon();
        const std::string path = dir_.file(name);
        EXPECT_TRUE(gktest::write_bytes(path, d.builder.compressed(gktest::ByteOrder::Little)));
        return path;
    }
    std::string md5(const std::string &path) {
        // Room for 32 hex digits and the terminator.
        char out[33] = {};
        asset_file_md5_hex(path.c_str(), out);
        return out;
    }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    // Declared before rt because members are initialised in order of declaration and rt takes its
    // pointer from here. TearDown cleans the runtime up before this member frees it.
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
};

TEST_F(RqzBonusTest, KnownBonusDungeonBesideTheEditionInstalls) {
    EXPECT_EQ(1, rqz_v1_runtime_bonus_dungeon_active_owner_admitted(rt));
    EXPECT_EQ(0, rqz_v1_runtime_try_load_bonus_dungeon(rt)) << "the switch is off";
    // A non-zero switch value is stored as 1, so 9 reads back as 1.
    rqz_v1_runtime_set_load_bonus_dungeon(rt, 9);
    EXPECT_EQ(1, rqz_v1_runtime_get_load_bonus_dungeon(rt));
    EXPECT_EQ(0, rqz_v1_runtime_try_load_bonus_dungeon(rt)) << "no candidate yet";
    EXPECT_EQ(nullptr, rqz_v1_runtime_get_bonus_dungeon_path(rt));

    std::filesystem::create_directories(dir_.file("rqz"));
    // These are the known dungeon's own bytes, placed under the rqz folder, and the search that
    // has just failed now succeeds on the same runtime.
    ASSERT_TRUE(gktest::write_bytes(dir_.file("rqz/dungeonb.dat"), gktest::rqz_synthetic_dungeon_dat()));
    ASSERT_EQ(1, rqz_v1_runtime_try_load_bonus_dungeon(rt));
    EXPECT_EQ(dir_.file("rqz/dungeonb.dat"), rqz_v1_runtime_get_bonus_dungeon_path(rt));
    // Installing replaces the runtime's dungeon path too, not just the bonus path.
    EXPECT_STREQ(rt->bonus_path, rt->dungeon_path);
    // Saves are kept apart by content: the namespace is "rqz-" followed by the MD5 of the
    // installed file.
    EXPECT_EQ("rqz-" + md5(dir_.file("rqz/dungeonb.dat")),
              rqz_v1_runtime_get_dungeon_save_namespace(rt));
    EXPECT_EQ(0, rqz_v1_dungeon_get_current_level());
    // The dungeon module's current dungeon must be the one the runtime owns, or later lookups
    // would read a dungeon that was replaced.
    EXPECT_EQ(rt->own_dungeon, rqz_v1_dungeon_get_current());

    // Folders ending in a separator get none added; a missing name fails.
    EXPECT_EQ(1, rqz_v1_runtime_try_bonus_candidate(rt, (dir_.path() + "/rqz/").c_str(),
                                                    "dungeonb.dat"));
    // The file lies in the rqz subfolder, so looking in the data folder itself finds nothing. The
    // empty folder in the next call is refused too.
    EXPECT_EQ(0, rqz_v1_runtime_try_bonus_candidate(rt, dir_.path().c_str(), "DUNGEONB.DAT"));
    EXPECT_EQ(0, rqz_v1_runtime_try_bonus_candidate(rt, "", "dungeonb.dat"));
}

TEST_F(RqzBonusTest, RegisteredCustomDungeonInstallsAndNamesTheSaves) {
    const std::string plain = custom("MINE.DAT");
    // Registered with a path whose last separator is "\": the search tries
    // the registered path as it is, not a recomposed one.
    const std::string backslash = custom("sub\\MINE2.DAT");
    // A copy of the known dungeon, used below to show that it cannot be registered as a custom
    // one.
    ASSERT_TRUE(gktest::write_bytes(dir_.file("KNOWN.DAT"), gktest::rqz_synthetic_dungeon_dat()));
    struct Case {
        std::string path;
    } cases[] = {{plain}, {backslash}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.path);
        // An installed dungeon stays in the runtime, so each path gets a new boot. The temporary
        // folder belongs to the fixture and outlives this, so the custom files written above are
        // still there.
        TearDown();
        SetUp();
        const std::string sum = md5(k.path);
        std::string upper = sum;
        for (char &c : upper) c = (char)std::toupper((unsigned char)c);
        // The digest is right but in upper case, and that is refused: the text must match in lower
        // case.
        EXPECT_EQ(0, rqz_v1_runtime_register_custom_bonus_dungeon(rt, k.path.c_str(), upper.c_str()));
        // A correct digest does not help here, because a file that is the known dungeon is not
        // accepted as custom.
        EXPECT_EQ(0, rqz_v1_runtime_register_custom_bonus_dungeon(
                         rt, dir_.file("KNOWN.DAT").c_str(), md5(dir_.file("KNOWN.DAT")).c_str()));
        // Neither refused call may leave a registration behind.
        EXPECT_EQ(0u, rt->custom_bonus_registered);
        ASSERT_EQ(1, rqz_v1_runtime_register_custom_bonus_dungeon(rt, k.path.c_str(), sum.c_str()));
        rt->load_bonus_dungeon = 1;
        ASSERT_EQ(1, rqz_v1_runtime_try_load_bonus_dungeon(rt));
        EXPECT_EQ(k.path, rt->bonus_path);
        EXPECT_EQ("rqz-" + sum, rqz_v1_runtime_get_dungeon_save_namespace(rt));
        EXPECT_EQ(0, rqz_v1_dungeon_get_current_level());
        // The installed custom file still owns a bonus dungeon.
        EXPECT_EQ(1, rqz_v1_runtime_bonus_dungeon_active_owner_admitted(rt));
    }
}

TEST_F(RqzBonusTest, SkinGridNeedsRoomAndAMap) {
    // The grid needs 12 * 10 = 120 bytes, so a capacity of 119 is one short. The 0xAA filling
    // shows whether a refused call wrote to the buffer, and the fives show that the four outputs
    // are reset even then.
    std::vector<uint8_t> grid(12 * 10, 0xAA);
    int w = 5, h = 5, map = 5, def = 5;
    EXPECT_EQ(0, rqz_v1_runtime_custom_background_skin_grid(rt, grid.data(), 119, &w, &h, &map, &def));
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
    EXPECT_EQ(-1, map);
    EXPECT_EQ(0, def);
    EXPECT_EQ(0xAA, grid[0]);
    // Room is no longer the obstacle, but there is no map 3 to describe, so the map output stays
    // -1.
    rt->party_map = 3;
    EXPECT_EQ(0, rqz_v1_runtime_custom_background_skin_grid(rt, grid.data(), 120, &w, &h, &map, &def));
    EXPECT_EQ(-1, map);
    rt->party_map = 0;
    // A return of 0 does not mean that the outputs are unset. Map 0 yields its size and number and
    // a grid of zeros, and the runtime marks its skin key as valid.
    EXPECT_EQ(0, rqz_v1_runtime_custom_background_skin_grid(rt, grid.data(), 120, &w, &h, &map, &def));
    EXPECT_EQ(12, w);
    EXPECT_EQ(10, h);
    EXPECT_EQ(0, map);
    EXPECT_EQ(std::vector<uint8_t>(120, 0), grid);
    EXPECT_EQ(1u, rt->skins_key_valid);
}

// Each draw replaces the state with state * 3141592621 + 11, modulo 2^32, and takes its result
// from bit 8 upwards. From 0 the state becomes 11, whose bit 8 is 0. Then 11 * 3141592621 + 11
// wraps to 197780474, and shifting that right by 8 gives 772579, which is odd, so the bit is 1.
TEST(RqzRandom, DrawsAndValueHelpers) {
    std::unique_ptr<RqzV1Runtime> holder(new RqzV1Runtime());
    RqzV1Runtime *rt = holder.get();
    // Drawing needs no booted dungeon; init alone leaves the generator enabled.
    rqz_v1_runtime_init(rt, "");
    rt->random_state = 0;
    EXPECT_EQ(0, rqz_v1_runtime_main_random_bit(rt));
    EXPECT_EQ(11u, rt->random_state);
    EXPECT_EQ(1, rqz_v1_runtime_main_random_bit(rt));
    EXPECT_EQ(197780474u, rt->random_state);

    uint32_t before = rt->random_state;
    // A modulus of 1 has one possible answer, but the draw still advances the state, so the
    // sequence does not depend on the modulus.
    EXPECT_EQ(0, rqz_v1_runtime_main_random_mod(rt, 1));
    EXPECT_NE(before, rt->random_state);
    before = rt->random_state;
    const uint32_t next = before * 3141592621u + 11u;
    // A modulus of 65536 lets the whole 16-bit draw through, which exposes the shift and the mask.
    EXPECT_EQ((int)((next >> 8) & 0xFFFF), rqz_v1_runtime_main_random_mod(rt, 65536));
    // The draw has 16 bits, so the upper part of the mask 0x7F0F0F has nothing to select and
    // 0x0F0F is what counts.
    EXPECT_EQ((int)((next * 3141592621u + 11u) >> 8 & 0x0F0F),
              rqz_v1_runtime_main_random_mask(rt, 0x7F0F0F));

    // The refused calls that follow, for a bad argument or a disabled generator, must not use up a
    // draw, so the state is compared again after them.
    before = rt->random_state;
    EXPECT_EQ(-1, rqz_v1_runtime_main_random_mod(rt, 0));
    EXPECT_EQ(-1, rqz_v1_runtime_main_random_mask(rt, -1));
    rt->random_enabled = 0;
    EXPECT_EQ(-1, rqz_v1_runtime_main_random_bit(rt));
    EXPECT_EQ(-1, rqz_v1_runtime_main_random_mod(rt, 5));
    EXPECT_EQ(-1, rqz_v1_runtime_main_random_mask(rt, 5));
    EXPECT_EQ(before, rt->random_state);
    EXPECT_EQ(-1, rqz_v1_runtime_main_random_bit(nullptr));

    // The comparison is made at full width, where 40000 lies between 0 and 50000, and the result
    // is then cut to 16 bits: 40000 - 65536 = -25536. Narrowing the arguments first would have put
    // the value below the lower bound and returned 0.
    EXPECT_EQ(-25536, rqz_v1_f0026_main_get_bounded_value(0, 40000, 50000));
    EXPECT_EQ(3, rqz_v1_f0026_main_get_bounded_value(3, -9, 8));
    EXPECT_EQ(8, rqz_v1_f0026_main_get_bounded_value(3, 9, 8));
    EXPECT_EQ(-4, rqz_v1_f0024_main_get_minimum_value(-4, 2));
    EXPECT_EQ(2, rqz_v1_f0025_main_get_maximum_value(-4, 2));
}

}  // namespace
