// Title B's FM Towns game media: the open from the bytes a boot profile
// holds and from extracted files, the identity and palette checks, the
// start-up image's header, parts and dungeon tail, and the music map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/rqz_fmtowns_edition.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/media/rqz_v1_fmtowns_game.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// held() fills the profile with malloc'ed media buffers, so a plain free of the struct would lose
// them; release goes through the profile's own function.
struct ProfileFree {
    void operator()(RqzV1BootProfile *p) const { rqz_v1_boot_profile_free(p); }
};
using Profile = std::unique_ptr<RqzV1BootProfile, ProfileFree>;

std::string text_of(const Bytes &b) { return std::string(b.begin(), b.end()); }

// Each test starts from one valid pair of program and start-up image, with a catalogue installed
// that names exactly those bytes. A test then varies bytes, language, variant or flags, wraps them
// with held() or profile(), and opens the game. Since the open checks identity against the
// catalogue as well as content, a test that wants to reach the content checks with altered bytes
// must call know() on them first.
class RqzFmtownsGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        program = gktest::rqz_fmtowns_file("VRTWE.EXP");
        mini = gktest::rqz_fmtowns_file("CDATA/MINI.DAT");
        ASSERT_FALSE(program.empty());
        know(program, mini);
    }
    // The catalogue that names these program and start-up image bytes.
    void know(const std::string &p, const std::string &m) {
        char line[200];
        // The line carries size and FNV-1a hash of the whole program, the same for the image, then
        // hashes of two program ranges: the 232-byte spell table and the 10,240 bytes that start
        // 12,792 before the end, where the music map lies. A program shorter than 12,792 bytes
        // would make that subtraction wrap, so its last hash is written as 0.
        std::snprintf(line, sizeof line, "rqz-fmtowns-identity en %zu %08x %zu %08x %08x %08x\n", p.size(),
                      gktest::rqz_fmtowns_fnv1a(p, 0, p.size()), m.size(), gktest::rqz_fmtowns_fnv1a(m, 0, m.size()),
                      gktest::rqz_fmtowns_fnv1a(p, gktest::kRqzFmtownsSpellOffset, 232),
                      p.size() >= 12792 ? gktest::rqz_fmtowns_fnv1a(p, p.size() - 12792, 10240) : 0u);
        std::string error;
        ASSERT_TRUE(catalogue.install(line, &error)) << error;
    }
    static Profile profile(int variant = 9) {
        // calloc leaves every field not set below null or zero, which is how a profile without
        // held media or a data directory looks to the open.
        Profile p(static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile))));
        p->variant = variant;
        // All three flags are needed: the refusal test clears dungeon_found alone and the open
        // then fails.
        p->assets_ready = p->graphics_found = p->dungeon_found = 1;
        std::snprintf(p->graphics_md5, sizeof p->graphics_md5, "%s", std::string(32, 'a').c_str());
        return p;
    }
    // A profile holding the program and image bytes, as a launch from the
    // CD image leaves it.
    static Profile held(const std::string &p_bytes, const std::string &m_bytes, int variant = 9) {
        Profile p = profile(variant);
        // The program and image paths the open reports are built from this one: the part up to
        // "::" is kept and the member name after it replaced, giving "/cd/REKZAAL.BIN::VRTWE.EXP".
        std::snprintf(p->graphics_path, sizeof p->graphics_path, "/cd/REKZAAL.BIN::CDATA/GRAPHICS.DAT");
        for (auto [slot, bytes] : {std::pair{RQZ_BOOT_FMTOWNS_PROGRAM, &p_bytes}, std::pair{RQZ_BOOT_FMTOWNS_MINI, &m_bytes}}) {
            // The profile owns these copies, so the caller's strings may go away. The extra byte
            // keeps the request above zero for an empty string; size still records the true
            // length.
            p->fmtowns_media[slot].bytes = static_cast<uint8_t *>(std::malloc(bytes->size() + 1));
            std::memcpy(p->fmtowns_media[slot].bytes, bytes->data(), bytes->size());
            p->fmtowns_media[slot].size = bytes->size();
        }
        return p;
    }

    std::string program, mini;
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
};

TEST_F(RqzFmtownsGameTest, TheMediaOpenFromHeldBytesAndFromExtractedFilesAlike) {
    auto from_bytes = std::make_unique<RqzV1FmtownsGame>(), from_files = std::make_unique<RqzV1FmtownsGame>();
    // The game opened from this profile borrows its program bytes, so the profile has to stay
    // alive until the last music lookup in the loop below.
    Profile a = held(program, mini);
    ASSERT_EQ(1, rqz_v1_fmtowns_game_handoff_open(a.get(), 1, from_bytes.get()));
    EXPECT_STREQ("/cd/REKZAAL.BIN::VRTWE.EXP", from_bytes->program_path);
    EXPECT_STREQ("/cd/REKZAAL.BIN::CDATA/MINI.DAT", from_bytes->image_path);
    EXPECT_EQ(a->fmtowns_media[RQZ_BOOT_FMTOWNS_PROGRAM].bytes, from_bytes->program_bytes) << "borrowed";

    ASSERT_TRUE(gktest::write_file(dir.file("VRTWE.EXP"), program));
    ASSERT_EQ(0, gktest::run_program({"mkdir", "-p", dir.file("CDATA")}).exit_code);
    ASSERT_TRUE(gktest::write_file(dir.file("CDATA/MINI.DAT"), mini));
    // No media slot is filled here, so the open has only data_dir to find the two files in. The
    // null program_bytes checked afterwards tells the two routes apart.
    Profile b = profile();
    std::snprintf(b->data_dir, sizeof b->data_dir, "%s", dir.path().c_str());
    ASSERT_EQ(1, rqz_v1_fmtowns_game_handoff_open(b.get(), 1, from_files.get()));
    EXPECT_EQ(dir.file("VRTWE.EXP"), from_files->program_path);
    EXPECT_EQ(nullptr, from_files->program_bytes);

    for (const RqzV1FmtownsGame *g : {from_bytes.get(), from_files.get()}) {
        EXPECT_EQ(9, g->variant);
        EXPECT_EQ(1, g->language);
        EXPECT_EQ(gktest::kRqzFmtownsEntrancePaletteOffset, g->entrance_palette_offset);
        EXPECT_EQ(gktest::kRqzFmtownsDungeonPalettesOffset, g->dungeon_palettes_offset);
        // The game keeps 16 entries of three components, 48 bytes, while the program stores four
        // bytes an entry with an index byte first.
        EXPECT_EQ(0, std::memcmp(g->entrance_palette, gktest::kRqzFmtownsEntrancePalette, 48));
        EXPECT_EQ(0, std::memcmp(g->dungeon_palettes[0], gktest::kRqzFmtownsLight0Palette, 48));
        // Light level 5 is computed from level 0 at one sixth, multiplied first and then divided
        // as integers, so the fraction is dropped: a component of 63 becomes 63 * 1 / 6 = 10.
        EXPECT_EQ(gktest::kRqzFmtownsLight0Palette[15][0] * 1 / 6, g->dungeon_palettes[5][15][0]);
        EXPECT_EQ(0, std::memcmp(g->spell_table, program.data() + gktest::kRqzFmtownsSpellOffset, 232));
        EXPECT_EQ(program.size() - 12792, g->music_map_offset);
        EXPECT_EQ(7, g->header_game_id);
        EXPECT_EQ(1, g->tail_checked);
        EXPECT_EQ(2, g->champion_count);
        EXPECT_EQ(1, g->active_group_count);
        EXPECT_EQ(8, g->event_slots);
        // The tail stops two bytes before the end of the image; tail_length does not count those
        // closing bytes.
        EXPECT_EQ(mini.size() - 2, (size_t)g->tail_offset + g->tail_length);
        // The music of a square, from the held bytes or the file.
        const struct {
            // The map holds 10 maps of 32 by 32 squares at a byte each, 10,240 in all. So map 9 at
            // (31, 31) is the last square that answers, and map 10, column 32, row 32 and map -1
            // are each just outside.
            int map, x, y, result, track;
        } music[] = {{0, 1, 1, 1, 2},
                     {3, 9, 17, 1, gktest::rqz_fmtowns_music_track(3, 9, 17)},
                     {9, 31, 31, 1, gktest::rqz_fmtowns_music_track(9, 31, 31)},
                     {10, 1, 1, 0, 0},
                     {0, 32, 1, 0, 0},
                     {0, 1, 32, 0, 0},
                     {-1, 1, 1, 0, 0}};
        for (const auto &m : music) {
            // Starting from 99 shows that a refused lookup still writes the track, as 0, and does
            // not leave the caller's value standing.
            int track = 99;
            EXPECT_EQ(m.result, rqz_v1_fmtowns_game_music_track_at(g, m.map, m.x, m.y, &track)) << m.map << "," << m.x;
            EXPECT_EQ(m.track, track) << m.map << "," << m.x << "," << m.y;
        }
        int entrance = 0;
        EXPECT_EQ(1, rqz_v1_fmtowns_game_entrance_music_track(g, &entrance));
        EXPECT_EQ(2, entrance);
    }
    RqzV1FmtownsGame closed{};
    int track = 5;
    EXPECT_EQ(0, rqz_v1_fmtowns_game_entrance_music_track(&closed, &track));
    EXPECT_EQ(0, track);
}

TEST_F(RqzFmtownsGameTest, ProgramsAndImagesThatAreNotTheEditionsAreRefused) {
    struct Case {
        const char *what;
        std::string program, mini;
        int language, variant;
        bool recatalogue;  // the catalogue names the changed bytes: only the content check refuses
    };
    std::string changed = program;
    // The length stays the same, so the size in the catalogue still matches and the hash has to
    // catch this one.
    changed[1000] ^= 1;
    std::string light3 = program;
    // Dungeon palettes lie 68 bytes apart with four-byte entries, so 68 * 3 + 7 * 4 = 232 bytes in
    // is the index byte of entry 7 at light 3.
    light3[gktest::kRqzFmtownsDungeonPalettesOffset + 68 * 3 + 7 * 4] = 23;
    std::string no_entrance = program;
    // 4 * 9 + 1 = 37 bytes in is the first colour byte of entry 9, just after its index byte.
    no_entrance[gktest::kRqzFmtownsEntrancePaletteOffset + 4 * 9 + 1] = 62;
    // These are the same bytes as in the case "an image one byte longer". There the catalogue
    // refuses them; here they are catalogued, so the check of what follows the tail must.
    const Bytes extra = [&] {
        Bytes m(mini.begin(), mini.end());
        m.push_back(0);
        return m;
    }();
    gktest::RqzFmtownsMini bad_sum = gktest::rqz_fmtowns_mini_default();
    bad_sum.tail.back() ^= 1;
    gktest::RqzFmtownsMini japanese_id = gktest::rqz_fmtowns_mini_default();
    japanese_id.header_game_id = 8;
    gktest::RqzFmtownsMini user_format = gktest::rqz_fmtowns_mini_default();
    user_format.header_format = 12;
    // A stored bit of the party part (after the header, globals and four
    // group slots) flipped where the scramble key's bit is 0: word 2's key
    // is 0x0BAD + 702 + 701 = 0x1128, whose lowest bit is clear.
    std::string damaged_party = mini;
    // The offset is 708: 512 of header, 128 of globals and 4 * 16 of group slots reach the party
    // part, and 4 more bytes its word 2, counting from 0.
    damaged_party[512 + 128 + 64 + 4] ^= 0x01;
    const Case cases[] = {
        {"one byte more", program + std::string(1, '\0'), mini, 1, 9, false},
        {"one byte changed", changed, mini, 1, 9, false},
        {"language 1 with variant 10", program, mini, 1, 10, false},
        {"language 0 with variant 9", program, mini, 0, 9, false},
        {"language 2", program, mini, 2, 9, false},
        {"a light-3 palette with index 23 at entry 7", light3, mini, 1, 9, true},
        {"an entrance palette that differs", no_entrance, mini, 1, 9, true},
        {"an image one byte longer", program, mini + std::string(1, '\0'), 1, 9, false},
        {"a tail followed by one extra byte", program, text_of(extra), 1, 9, true},
        {"a tail whose sum is wrong", program, text_of(gktest::rqz_fmtowns_mini_image(bad_sum)), 1, 9, true},
        {"the Japanese header id", program, text_of(gktest::rqz_fmtowns_mini_image(japanese_id)), 1, 9, true},
        {"a user save's format word", program, text_of(gktest::rqz_fmtowns_mini_image(user_format)), 1, 9, true},
        {"a party part whose checksum fails", program, damaged_party, 1, 9, true},
    };
    for (const Case &c : cases) {
        if (c.recatalogue) know(c.program, c.mini);
        auto game = std::make_unique<RqzV1FmtownsGame>();
        // A non-zero mark from before the call proves that a refused open clears the struct and
        // does not merely return 0.
        game->opened = 7;
        Profile p = held(c.program, c.mini, c.variant);
        EXPECT_EQ(0, rqz_v1_fmtowns_game_handoff_open(p.get(), c.language, game.get())) << c.what;
        EXPECT_EQ(0, game->opened) << c.what;
        EXPECT_EQ(0, game->program_size) << "zeroed: " << c.what;
        // The cases that follow without recataloguing rely on the catalogue naming the unaltered
        // pair again.
        if (c.recatalogue) know(program, mini);
    }
    // Without its readiness flags the profile opens nothing.
    Profile p = held(program, mini);
    p->dungeon_found = 0;
    auto game = std::make_unique<RqzV1FmtownsGame>();
    EXPECT_EQ(0, rqz_v1_fmtowns_game_handoff_open(p.get(), 1, game.get()));
    EXPECT_EQ(0, rqz_v1_fmtowns_game_handoff_open(nullptr, 1, game.get()));
}

TEST_F(RqzFmtownsGameTest, ThePartyMayStandOnTheLastColumnButNotPastIt) {
    // The start map's column count from the dungeon's level descriptor.
    auto game = std::make_unique<RqzV1FmtownsGame>();
    const Bytes image = gktest::rqz_fmtowns_mini_image(gktest::rqz_fmtowns_mini_default());
    // The image check is called directly, with no profile or catalogue in the way; 7 is the header
    // id it must find.
    ASSERT_EQ(1, rqz_v1_fmtowns_game_check_image(image.data(), image.size(), 7, game.get()));
    const uint8_t *level = image.data() + game->tail_offset + 44;
    // The little-endian word at byte 8 of the descriptor holds the last column in bits 6 to 10 and
    // the last row in bits 11 to 15. For example 0x1A40 gives 0x1A40 >> 6 & 31 = 9 and 0x1A40 >>
    // 11 = 3. Both are last valid indexes, not counts.
    const int last_x = (level[8] | level[9] << 8) >> 6 & 31, last_y = (level[8] | level[9] << 8) >> 11;
    const struct {
        int x, y, facing, result;
    } cases[] = {{last_x, last_y, 3, 1}, {last_x + 1, 0, 0, 0}, {0, last_y + 1, 0, 0}, {0, 0, 4, 0}, {-1, 0, 0, 0}};
    for (const auto &c : cases) {
        gktest::RqzFmtownsMini m = gktest::rqz_fmtowns_mini_default();
        // The cast turns the -1 case into 65,535, so it is refused as a column far past the edge.
        m.party_x = (uint16_t)c.x;
        m.party_y = (uint16_t)c.y;
        m.party_facing = (uint16_t)c.facing;
        const Bytes b = gktest::rqz_fmtowns_mini_image(m);
        EXPECT_EQ(c.result, rqz_v1_fmtowns_game_check_image(b.data(), b.size(), 7, game.get())) << c.x << "," << c.y;
    }
    // With 110 group slots and 512 event slots the parts fill 1,760 bytes
    // and 5,120 + 1,024 bytes.
    gktest::RqzFmtownsMini big = gktest::rqz_fmtowns_mini_default();
    // A group slot takes 16 bytes, an event slot 10 and its timeline entry 2: 110 * 16 = 1,760,
    // 512 * 10 = 5,120 and 512 * 2 = 1,024. With header, globals and the 1,404-byte party the
    // portraits begin at 9,948.
    big.group_capacity = 110;
    big.event_slots = 512;
    const Bytes b = gktest::rqz_fmtowns_mini_image(big);
    ASSERT_EQ(1, rqz_v1_fmtowns_game_check_image(b.data(), b.size(), 7, game.get()));
    EXPECT_EQ(512u + 128 + 1760 + 1404 + 5120 + 1024, game->portrait_offset);
}

}  // namespace
