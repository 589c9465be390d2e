// Title B's runtime record: init defaults, the start from the synthetic
// Atari ST edition's floppy images, cleanup, and the edition variants the
// start detects.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save.h"
#include "rqz/saves/rqz_v1_variants.h"
#include "shared/media/asset_catalogue_m12.h"
#include "support/synthetic_edition.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// Checks how a runtime record is set up, started from game files and cleaned up, which variant
// number a pair of file digests gives, and how the wall skin cache picks its bytes. The start
// tests write synthetic floppy images to a temporary folder and install a catalogue holding the
// digests of their contents, which is what lets the start recognise them. A record goes through
// init, boot and cleanup in that order, and this holder does the last step even when an assertion
// ends a test early.
struct RuntimeHolder {
    std::unique_ptr<RqzV1Runtime> rt{new RqzV1Runtime()};
    // The body runs before the rt member frees its memory, so cleanup still has a live record. A
    // test that cleans up by itself gets here a second time, so cleanup has to accept an already
    // emptied record.
    ~RuntimeHolder() { rqz_v1_runtime_cleanup(rt.get()); }
};

class RqzRuntimeBootTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. Both steps are needed:
    // UnknownFilesDoNotBoot writes the same images without the catalogue and is refused.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
    }
    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
};

TEST_F(RqzRuntimeBootTest, BootsFromTheTwoFloppyImages) {
    RuntimeHolder h;
    RqzV1Runtime *rt = h.rt.get();
    rqz_v1_runtime_init(rt, dir_.path().c_str());
    ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
    // A file inside an image is named by the image's path, two colons and the member name; the two
    // data files come from different disks.
    EXPECT_EQ(dir_.file("RQZ-B.ST") + "::DUNGEON.DAT", rt->dungeon_path);
    EXPECT_EQ(dir_.file("RQZ-A.MSA") + "::GRAPHICS.DAT", rt->graphics_path);
    EXPECT_EQ(3u, rt->graphics_file.kind);
    EXPECT_EQ(3u, rt->variant);
    EXPECT_EQ((uint32_t)gktest::RqzSyntheticDungeon::kStartX, rt->party_x);
    EXPECT_EQ((uint32_t)gktest::RqzSyntheticDungeon::kStartY, rt->party_y);
    EXPECT_EQ((uint32_t)gktest::RqzSyntheticDungeon::kStartFacing, rt->party_direction);
    EXPECT_EQ(0u, rt->party_map);
    EXPECT_EQ(3u, rt->map_count);
    EXPECT_EQ(3, rt->level_graphics);
    EXPECT_EQ(1u, rt->runtime_state);
    EXPECT_EQ(1u, rt->blink_enabled);
    EXPECT_EQ(gktest::md5_hex(gktest::rqz_synthetic_dungeon_dat()), rt->dungeon_md5);
    EXPECT_EQ("rqz-" + std::string(rt->dungeon_md5), rt->dungeon_tag);
    // The hall's melee group is the map's one group.
    EXPECT_EQ(1, rt->active_group_count);
    EXPECT_EQ(gktest::rqz_synthetic_dungeon().melee_group, (uint16_t)rt->active_groups[0].thing);
    EXPECT_EQ(0xFF, rt->active_groups[0].cells);
    // 85 is 01010101 in binary, so 2 * 85 is 0xAA: the value 2 in each of four two-bit fields.
    EXPECT_EQ(2 * 85, rt->active_groups[0].directions);
    ASSERT_EQ(rt->own_dungeon, rqz_v1_dungeon_get_current());
    // Cleanup sets own_dungeon to null, so the bytes are copied out first. The struct copy below
    // takes over the pointer alone: its numbers can be compared later, but its own_dungeon must
    // not be followed after the cleanup.
    const std::vector<uint8_t> bytes(rt->own_dungeon->data, rt->own_dungeon->data + rt->own_dungeon->data_size);
    const RqzV1Runtime first = *rt;

    rqz_v1_runtime_cleanup(rt);
    EXPECT_EQ(nullptr, rqz_v1_dungeon_get_current());
    EXPECT_EQ(nullptr, rt->own_dungeon);

    rqz_v1_runtime_init(rt, dir_.path().c_str());
    ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
    EXPECT_EQ(first.party_x, rt->party_x);
    EXPECT_EQ(first.party_y, rt->party_y);
    EXPECT_EQ(first.party_direction, rt->party_direction);
    EXPECT_EQ(first.game_tick, rt->game_tick);
    EXPECT_EQ(first.game_time_ms, rt->game_time_ms);
    EXPECT_EQ(first.random_state, rt->random_state);
    ASSERT_NE(nullptr, rt->own_dungeon);
    EXPECT_EQ(bytes, std::vector<uint8_t>(rt->own_dungeon->data, rt->own_dungeon->data + rt->own_dungeon->data_size));
}

TEST_F(RqzRuntimeBootTest, HintsChooseTheGraphicsRows) {
    RuntimeHolder h;
    rqz_v1_runtime_init(h.rt.get(), nullptr);
    EXPECT_EQ(0, rqz_v1_runtime_boot(h.rt.get(), dir_.path().c_str(), "ST21_EN"));
    // Init sets own_dungeon to null whatever it held before, so without this cleanup the pointer
    // to the started dungeon would be lost.
    rqz_v1_runtime_cleanup(h.rt.get());
    // The Amiga row's graphics digest is not on these disks.
    rqz_v1_runtime_init(h.rt.get(), nullptr);
    EXPECT_EQ(-1, rqz_v1_runtime_boot(h.rt.get(), dir_.path().c_str(), "amiga35_en"));
    EXPECT_EQ(nullptr, h.rt->own_dungeon);
    EXPECT_EQ(nullptr, rqz_v1_dungeon_get_current());
    EXPECT_STREQ("", h.rt->dungeon_path);
}

TEST(RqzRuntimeTest, UnknownFilesDoNotBoot) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(dir.path(), &error)) << error;
    RuntimeHolder h;
    rqz_v1_runtime_init(h.rt.get(), dir.path().c_str());
    // The images are well formed, but with no test catalogue installed their digests match no
    // known edition, so the start answers -1.
    EXPECT_EQ(-1, rqz_v1_runtime_boot(h.rt.get(), dir.path().c_str(), nullptr));
    EXPECT_EQ(nullptr, h.rt->own_dungeon);
    EXPECT_STREQ("", h.rt->dungeon_path);
    EXPECT_EQ(-1, rqz_v1_runtime_boot(nullptr, dir.path().c_str(), nullptr));
}

TEST(RqzRuntimeTest, InitDefaults) {
    RuntimeHolder h;
    RqzV1Runtime *rt = h.rt.get();
    EXPECT_EQ(0, rqz_v1_runtime_init(nullptr, "x"));
    // The non-zero fill exposes fields that init leaves alone. Init has to replace it before the
    // holder's cleanup runs, because pointers made of 0x5A bytes lead nowhere.
    std::memset(rt, 0x5A, sizeof *rt);
    EXPECT_EQ(1, rqz_v1_runtime_init(rt, "/data/rqz"));
    EXPECT_EQ(5u, rt->party_x);
    EXPECT_EQ(5u, rt->party_y);
    EXPECT_EQ(-1, rt->level_graphics);
    EXPECT_EQ(1u, rt->map_count);
    EXPECT_EQ(-1, rt->active_champion);
    EXPECT_EQ(1u, rt->runtime_state);
    EXPECT_EQ(1u, rt->random_enabled);
    EXPECT_EQ(0u, rt->random_state);
    EXPECT_EQ(0u, rt->timeline.count);
    EXPECT_EQ(0xFFFF, rt->audio.pending_sound);
    EXPECT_EQ(-1, rt->skins.level);
    EXPECT_EQ(nullptr, rt->own_dungeon);
    EXPECT_STREQ("/data/rqz", rt->data_dir);
    EXPECT_STREQ("/data/rqz", rt->media_dir);
    // The save folder is the path layer's, as the own save files use it.
    char want[512];
    ASSERT_EQ(1, rqz_v1_save_get_default_save_dir(want, sizeof want));
    EXPECT_STREQ(want, rt->save_dir);
    EXPECT_EQ(nullptr, std::strstr(rt->save_dir, "Library/Application Support"));

    EXPECT_EQ(0, rqz_v1_runtime_set_dungeon_view_palette_index(rt, 5));
    EXPECT_EQ(-1, rqz_v1_runtime_set_dungeon_view_palette_index(rt, 6));
    EXPECT_EQ(5, rt->dungeon_view_palette_index);
    EXPECT_EQ(1, rqz_v1_runtime_tick_due(rt, 110));
    EXPECT_EQ(0, rqz_v1_runtime_tick_due(rt, 54));
    // The answer depends on the ticks already fired as well as on the time passed: 110 was due
    // above, and is no longer due once two ticks have fired.
    rt->fired_ticks = 2;
    EXPECT_EQ(0, rqz_v1_runtime_tick_due(rt, 110));
    // Cleanup keeps the clock and the timeline.
    rt->game_tick = 77;
    Tk1V1Event e{};
    e.map_time = 80;
    e.type = 5;
    ASSERT_GE(tk1v1_event_add(&rt->timeline, &e), 0);
    rqz_v1_runtime_cleanup(rt);
    EXPECT_EQ(77u, rt->game_tick);
    EXPECT_EQ(1u, rt->timeline.count);
}

TEST(RqzVariantTest, TableHintsAndDetection) {
    const M12CatalogueDigests &d = *M12_Catalogue_Digests();
    const std::string dungeon = d.rqz_amiga_dungeon_md5;
    struct Case {
        const char *version;
        uint32_t want;
    } cases[] = {{"st20-21-en", 3},    {"st20-21-hd-en", 4}, {"amiga35-en", 5},  {"amiga35-multi", 6},
                 {"amiga31-en", 11},   {"amiga31-multi", 12}};
    for (const Case &c : cases) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("rqz", M12_Catalogue_FindVersionIndex("rqz", c.version));
        ASSERT_NE(nullptr, row) << c.version;
        // Both digests have to match. These six editions share one dungeon digest and differ in
        // their graphics; known graphics with another dungeon give 0, the answer for no variant.
        EXPECT_EQ(c.want, rqz_v1_runtime_detect_variant(0, 0, row->md5, dungeon.c_str())) << c.version;
        EXPECT_EQ(0u, rqz_v1_runtime_detect_variant(0, 0, row->md5, "00000000000000000000000000000000")) << c.version;
    }
    // The FM Towns editions come with their own dungeons.
    const M12AssetVersion *fm = M12_Catalogue_GetVersion("rqz", M12_Catalogue_FindVersionIndex("rqz", "fmtowns-ja"));
    ASSERT_NE(nullptr, fm);
    EXPECT_EQ(10u, rqz_v1_runtime_detect_variant(0, 0, fm->md5, d.rqz_fmtowns_dungeon_md5[1]));
    EXPECT_EQ(0u, rqz_v1_runtime_detect_variant(0, 0, nullptr, dungeon.c_str()));

    EXPECT_STREQ("Atari ST 2.1 English", rqz_v1_runtime_variant_name(4));
    EXPECT_STREQ("Unknown", rqz_v1_runtime_variant_name(13));
    EXPECT_EQ(12u, rqz_v1_runtime_get_variant_info(12).variant);
    EXPECT_EQ(0u, rqz_v1_runtime_get_variant_info(13).variant);
    EXPECT_STREQ(d.rqz_fmtowns_dungeon_md5[0], rqz_v1_runtime_get_variant_info(9).dungeon_md5);
    EXPECT_EQ(4u, rqz_v1_runtime_variant_from_hint("ST21_EN"));
    EXPECT_EQ(8u, rqz_v1_runtime_variant_from_hint("st_f20e"));
    // An unknown hint and a null one both give 0. A null hint does not stop a start: the boot test
    // passes one and gets variant 3.
    EXPECT_EQ(0u, rqz_v1_runtime_variant_from_hint("st22_en"));
    EXPECT_EQ(0u, rqz_v1_runtime_variant_from_hint(nullptr));

    // A test catalogue renames the digests everywhere.
    gktest::ScopedTestCatalogue cat;
    std::string error;
    // Installed last, since the checks above rely on the built-in digests. Variant 3 then reports
    // the synthetic files' digests, so the variant info has to follow the installed catalogue.
    ASSERT_TRUE(cat.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
    const RqzV1VariantInfo info = rqz_v1_runtime_get_variant_info(3);
    EXPECT_EQ(gktest::md5_hex(gktest::rqz_atari_graphics_dat()), info.graphics_md5);
    EXPECT_EQ(gktest::md5_hex(gktest::rqz_synthetic_dungeon_dat()), info.dungeon_md5);
}

TEST(RqzSkinCacheTest, ColumnsLoadOnceAndLevelChangesEmptyThem) {
    struct Ctx {
        int calls = 0;
        uint8_t bytes[80];
    } ctx;
    for (int i = 0; i < 80; ++i) ctx.bytes[i] = (uint8_t)(i + 1);
    auto lookup = [](uint32_t, const uint8_t **data, int32_t *size, void *c) {
        Ctx *x = static_cast<Ctx *>(c);
        ++x->calls;
        *data = x->bytes;
        *size = 80;
        return 1;
    };
    RqzV1WallSkinCache cache;
    rqz_v1_skin_cache_init(&cache);
    // Two neighbouring map columns share a record: the id holds the level from bit 4 up and x / 2
    // in the low bits, so x = 5 gives 2.
    EXPECT_EQ(0x04000000u | 3u << 4 | 2u, rqz_v1_skin_cache_column_record_id(3, 5));
    EXPECT_EQ(0u, rqz_v1_skin_cache_column_record_id(-1, 5));
    // Within a record the byte is 2 * y + (x & 1), and byte i holds i + 1. So (5, 3) reads byte 7
    // and gets 8, while (4, 4) reads byte 8 of the same record and gets 9 without a second lookup.
    EXPECT_EQ(2 * 3 + 1 + 1, rqz_v1_skin_cache_get_skin(&cache, lookup, &ctx, 1, 10, 10, 5, 3));
    EXPECT_EQ(2 * 4 + 0 + 1, rqz_v1_skin_cache_get_skin(&cache, lookup, &ctx, 1, 10, 10, 4, 4));
    EXPECT_EQ(1, ctx.calls);
    EXPECT_EQ(0, rqz_v1_skin_cache_get_skin(&cache, lookup, &ctx, 1, 10, 10, 10, 0));  // outside
    EXPECT_EQ(1, rqz_v1_skin_cache_set_skin(&cache, 1, 10, 10, 4, 4, 99));
    EXPECT_EQ(99, rqz_v1_skin_cache_get_skin(&cache, lookup, &ctx, 1, 10, 10, 4, 4));
    // Asking for level 2 drops level 1's columns, the written 99 included, so the record is looked
    // up again and gives 9. That is the second call; the position outside the map made none.
    EXPECT_EQ(2 * 4 + 1, rqz_v1_skin_cache_get_skin(&cache, lookup, &ctx, 2, 10, 10, 4, 4));
    EXPECT_EQ(2, ctx.calls);
    EXPECT_EQ(6, rqz_v1_skin_cache_get_default_skin(&cache, lookup, &ctx, 5));
    // The lookup offers 80 bytes, but default skins stop at index 63, so 64 gives 0.
    EXPECT_EQ(0, rqz_v1_skin_cache_get_default_skin(&cache, lookup, &ctx, 64));
    rqz_v1_skin_cache_cleanup(&cache);
}

}  // namespace
