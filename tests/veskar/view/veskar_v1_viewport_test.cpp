// Title D's frame: the palette and tile set, the asset record's limits and
// lines, the render step without a capture, the centred present, and the
// replaceable viewport interface.
#include "veskar/view/veskar_vp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

namespace vk = gktest::veskar;

// Owns a zeroed viewport and releases it at scope end, so a test that returns early from a failed
// ASSERT still frees its buffers. The same free also runs after an init that answered 0.
struct Viewport {
    VeskarVp vp{};
    ~Viewport() { veskar_vp_free(&vp); }
};

// The destructor also runs after a refused load, so vsk_asset_free has to cope with an asset that
// holds no bytes as well as with a loaded one.
struct Asset {
    VskAsset a{};
    ~Asset() { vsk_asset_free(&a); }
};

// A viewport holding a captured screen of w x h whose pixel (x, y) is
// (x + 3y) mod 251 + 1, so that any misplaced copy shows.
void fake_capture(VeskarVp *vp, int w, int h) {
    // A viewport that was already initialised may hold a pixel buffer, which is released first; on
    // a fresh Viewport the pointer is null and free does nothing. The new buffer has to come from
    // malloc, because a second call would free it here.
    std::free(vp->pixels);
    vp->pixels = static_cast<uint8_t *>(std::malloc((size_t)w * h));
    // Pitch equals width, so rows lie end to end and the index y * w + x below is valid.
    vp->width = vp->pitch = w;
    vp->height = h;
    vp->ready = 1;
    vp->capture_loaded = 1;
    // The added 1 keeps values in 1 to 251, so no captured pixel looks like a blank 0. Pixel (255,
    // 223) gives 255 + 669 = 924, 924 mod 251 = 171, stored as 172.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) vp->pixels[y * w + x] = (uint8_t)((x + 3 * y) % 251 + 1);
}

// Must stay the same formula as in fake_capture. Coordinates must not be negative, since the
// remainder would then be negative too; the centring test checks its bounds before calling.
uint8_t captured(int x, int y) { return (uint8_t)((x + 3 * y) % 251 + 1); }

TEST(VeskarTileSet, PaletteGroupsAreCutAtTheTableEnd) {
    struct Case {
        // The table has 512 entries: 500 + 40 runs to 540, so only 500 to 511 load, which is 12. A
        // start outside the table or a count of 0 loads nothing.
        int first, count, loaded;
    } const cases[] = {{500, 40, 12}, {0, 1, 1}, {511, 5, 1}, {512, 1, 0}, {-1, 4, 0}, {3, 0, 0}};
    // 80 bytes are 40 two-byte words, the largest count asked for below, so the source always
    // covers the full request and only the table end can shorten it.
    std::vector<uint8_t> words(80, 0xFF);
    for (const Case &c : cases) {
        VkrTileSet set;
        vkr_palette_init_defaults(&set);
        EXPECT_EQ(vkr_palette_load_group(&set, words.data(), c.first, c.count), c.loaded)
            << c.first << "+" << c.count;
    }
    VkrTileSet set;
    vkr_palette_init_defaults(&set);
    EXPECT_EQ(vkr_palette_load_group(nullptr, words.data(), 0, 1), 0);
    EXPECT_EQ(vkr_palette_load_group(&set, nullptr, 0, 1), 0);
}

TEST(VeskarTileSet, VceWordsBecomeOpaqueColours) {
    // Bits 0-2 blue, 3-5 red, 6-8 green, each step 36; bits above 8 dropped.
    struct Case {
        // 0xFE49 keeps its low nine bits, 0x049, which is 1 in each of the three fields, so each
        // channel is 1 * 36 = 0x24. A full field of 7 gives 252 = 0xFC.
        uint16_t word, vce;
        uint32_t colour;
    } const cases[] = {{0x0007, 0x007, 0xFF0000FC},
                       {0x0038, 0x038, 0xFFFC0000},
                       {0x01C0, 0x1C0, 0xFF00FC00},
                       {0xFE49, 0x049, 0xFF242424}};
    for (const Case &c : cases) {
        VkrTileSet set;
        vkr_palette_init_defaults(&set);
        // Words are read low byte first; spelling the bytes out keeps the test independent of the
        // host's byte order.
        const uint8_t bytes[2] = {(uint8_t)(c.word & 0xFF), (uint8_t)(c.word >> 8)};
        ASSERT_EQ(vkr_palette_load_group(&set, bytes, 7, 1), 1);
        EXPECT_EQ(set.palette[7].vce, c.vce) << std::hex << c.word;
        EXPECT_EQ(set.palette[7].colour, c.colour) << std::hex << c.word;
        // Wiping the colour proves that the expansion rebuilds it, alpha included, from the stored
        // vce value alone.
        set.palette[7].colour = 0;
        vkr_palette_expand_rgba(&set);
        EXPECT_EQ(set.palette[7].colour, c.colour);
    }
}

TEST(VeskarTileSet, TilesStopAtTheTableSize) {
    std::vector<uint8_t> data(32 * 3000, 1);
    VkrTileSet set;
    vkr_palette_init_defaults(&set);
    EXPECT_EQ(vkr_tile_load_from_data(&set, data.data(), 4, 0x13, "a"), 0);
    int format = 0, palette = 0;
    ASSERT_EQ(vkr_tile_get_info(&set, 0, &format, &palette), 0);
    EXPECT_EQ(format, 4);
    EXPECT_EQ(palette, 3);  // the group is four bits
    // One slot is already taken, so the 3000 tiles offered are cut to the VKR_TILE_ENTRIES - 1
    // that remain, and a cut strip is still not an error.
    EXPECT_EQ(vkr_tile_strip_load(&set, data.data(), 3000, 32, 2, 1, "strip"), 1);
    EXPECT_EQ(set.tile_count, VKR_TILE_ENTRIES);
    // The strip starts in slot 1, so the last slot holds strip tile VKR_TILE_ENTRIES - 2.
    // Comparing pointers shows that the set refers to the caller's bytes and does not copy them,
    // so the data must outlive the set.
    EXPECT_EQ(vkr_tile_get_data(&set, VKR_TILE_ENTRIES - 1), data.data() + 32 * (VKR_TILE_ENTRIES - 2));
    // Once the table is full, both ways of loading answer -1, even for a single tile.
    EXPECT_EQ(vkr_tile_load_from_data(&set, data.data(), 4, 0, "full"), -1);
    EXPECT_EQ(vkr_tile_strip_load(&set, data.data(), 1, 32, 4, 0, "full"), -1);
    EXPECT_EQ(vkr_tile_get_data(&set, VKR_TILE_ENTRIES), nullptr);
    EXPECT_EQ(vkr_tile_get_info(&set, -1, &format, &palette), -1);
    // The tile bytes belong to the vector, so this must only drop the pointers and reset the
    // count.
    vkr_palette_free_tiles(&set);
    EXPECT_EQ(set.tile_count, 0);
    EXPECT_EQ(set.tiles[5].data, nullptr);
}

// Each test gets its own installed catalogue and temporary folder. If the install fails, the
// ASSERT in SetUp keeps the test body from running.
class VeskarAsset : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    }
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
};

TEST_F(VeskarAsset, SizesOutsideFourBytesTo64MiBAreRefused) {
    struct Case {
        uint64_t size;
        int result;
    } const cases[] = {{3, -1}, {4, 0}, {(64ull << 20) + 1, -1}};
    for (const Case &c : cases) {
        const std::string path = dir.file("t" + std::to_string(c.size));
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        ASSERT_EQ(ftruncate(fileno(f), (off_t)c.size), 0);  // sparse: no 64 MiB written
        std::fclose(f);
        Asset asset;
        EXPECT_EQ(vsk_asset_load(path.c_str(), &asset.a), c.result) << c.size;
        // The flag and the pointer have to agree: after a refusal neither may suggest that bytes
        // are present.
        EXPECT_EQ(asset.a.track02_loaded, c.result == 0 ? 1u : 0u);
        EXPECT_EQ(asset.a.track02 != nullptr, c.result == 0);
    }
    Asset asset;
    EXPECT_EQ(vsk_asset_load(nullptr, &asset.a), -1);
    // The file t4 is left over from the loop and loads on its own, so only the null asset can
    // cause this refusal.
    EXPECT_EQ(vsk_asset_load(dir.file("t4").c_str(), nullptr), -1);
}

TEST_F(VeskarAsset, OpenFailuresAndSuccessPrintTheirLines) {
    const std::string good = dir.file("track02.bin");
    ASSERT_TRUE(gktest::write_file(good, std::string(16, 'x')));
    // A plain file whose name holds "::" names no archive member: it is read
    // as the plain file it is.
    const std::string odd = dir.file("disc::track02.bin");
    ASSERT_TRUE(gktest::write_file(odd, std::string(16, 'x')));
    struct Case {
        std::string path;
        // A path that cannot be read as a file answers -6, apart from the -1 for a bad size or a
        // null argument. A folder counts as unreadable too, just like a missing file.
        int result;
        std::string line;
    } const cases[] = {
        {dir.file("missing.bin"), -6,
         "[VKR] Could not open " + dir.file("missing.bin") + ": no verified asset data\n"},
        {dir.path(), -6, "[VKR] Could not open " + dir.path() + ": no verified asset data\n"},
        {good, 0,
         "[VKR] Verified Track 02 accepted: " + good +
             "; later original graphics bank is not captured yet, so fallback visuals stay disabled\n"},
        {odd, 0,
         "[VKR] Verified Track 02 accepted: " + odd +
             "; later original graphics bank is not captured yet, so fallback visuals stay disabled\n"},
        {dir.file("missing::track02.bin"), -6,
         "[VKR] Could not open " + dir.file("missing::track02.bin") + ": no verified asset data\n"},
    };
    // Each load says in one line on standard output what it took.
    for (const Case &c : cases) {
        Asset asset;
        testing::internal::CaptureStdout();
        const int result = vsk_asset_load(c.path.c_str(), &asset.a);
        std::fflush(stdout);
        EXPECT_EQ(result, c.result) << c.path;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.path;
    }
}

TEST_F(VeskarAsset, OnlyTheBinEditionsBlockSyntheticDrawing) {
    const std::string path = dir.file("t.bin");
    ASSERT_TRUE(gktest::write_file(path, std::string(64, 'x')));
    for (int variant = 1; variant <= 5; ++variant) {
        Asset asset;
        // Captured only to keep the load's line out of the test output; the text is thrown away.
        testing::internal::CaptureStdout();
        ASSERT_EQ(vsk_asset_load(path.c_str(), &asset.a), 0);
        testing::internal::GetCapturedStdout();
        vsk_asset_block_synthetic_rendering_for_verified_media(&asset.a, veskar_v1_track02_md5_for_variant(variant));
        EXPECT_EQ(asset.a.synthetic_rendering_blocked, variant <= 2 ? 1u : 0u) << variant;
        // Holds for variants 3 to 5 as well, where the blocked flag is 0, so a clear flag must not
        // be read as permission to draw generated graphics.
        EXPECT_EQ(vsk_asset_generated_v1_rendering_allowed(&asset.a), 0);
    }
    Asset empty;  // no Track 02 bytes: nothing to block
    vsk_asset_block_synthetic_rendering_for_verified_media(&empty.a, veskar_v1_track02_md5_for_variant(1));
    EXPECT_EQ(empty.a.synthetic_rendering_blocked, 0u);
}

class VeskarRender : public ::testing::Test {
protected:
    void SetUp() override {
        veskar_v1_world_init(&world);
        ASSERT_EQ(veskar_vp_init_from_data_dir(&view.vp, ""), 1);
    }
    // The installed operations are shared by the whole process. Resetting them here, not only in
    // the test that replaces them, covers a test that stops half way.
    void TearDown() override { veskar_vp_install_ops(nullptr); }
    VeskarV1World world{};
    Viewport view;
    Asset asset;
    // 0xAA differs from the 0 of a blanked frame, so the tests can tell an untouched frame from a
    // cleared one.
    std::vector<uint8_t> frame = std::vector<uint8_t>(320 * 200, 0xAA);
};

TEST_F(VeskarRender, WithoutACaptureTheHostFrameIsLeftToTheGameView) {
    EXPECT_EQ(view.vp.width, 256);
    EXPECT_EQ(view.vp.height, 224);
    EXPECT_EQ(view.vp.capture_loaded, 0u);
    asset.a.synthetic_rendering_blocked = 1;  // a BIN edition's asset
    EXPECT_EQ(veskar_v1_boot_runtime_render_frame(&world, &view.vp, &asset.a, 1, 1, frame.data(), 320, 200), 0);
    // The render call carries the asset's flag over to the viewport, even though it draws nothing.
    EXPECT_EQ(view.vp.synthetic_rendering_blocked, 1u);
    EXPECT_EQ(frame, std::vector<uint8_t>(320 * 200, 0xAA));
    EXPECT_EQ(veskar_v1_boot_runtime_render_frame(nullptr, &view.vp, &asset.a, 0, 0, frame.data(), 320, 200), 0);
    EXPECT_EQ(veskar_v1_boot_runtime_render_frame(&world, &view.vp, &asset.a, 0, 0, frame.data(), 0, 200), 0);
}

TEST_F(VeskarRender, ACaptureIsCentredAndCutToTheHostFrame) {
    struct Case {
        // The margin is half the spare room, as in (320 - 256) / 2 = 32 and (60 - 50) / 2 = 5.
        // Where the capture is larger than the host the offset is 0, not negative, so the cut
        // falls on the right and bottom only.
        int vw, vh, hw, hh, left, top;
    } const cases[] = {
        {256, 224, 320, 200, 32, 0},  // 24 bottom rows cut
        {320, 200, 320, 200, 0, 0},
        {320, 200, 256, 200, 0, 0},   // the left 256 columns
        {100, 50, 120, 60, 10, 5},
    };
    for (const Case &c : cases) {
        Viewport v;
        fake_capture(&v.vp, c.vw, c.vh);
        std::vector<uint8_t> host((size_t)c.hw * c.hh, 0);
        veskar_vp_present(&v.vp, nullptr, host.data(), c.hw, c.hh);
        // Mismatches are counted and reported once per case; a check per pixel could print 64,000
        // failures for one wrong offset.
        int wrong = 0;
        for (int y = 0; y < c.hh; ++y) {
            for (int x = 0; x < c.hw; ++x) {
                // Maps each host pixel back into the capture. With a left margin of 32, x = 31
                // gives -1 and must be 0, x = 287 gives the last column 255, and x = 288 is
                // outside again.
                const int sx = x - c.left, sy = y - c.top;
                const bool inside = sx >= 0 && sy >= 0 && sx < c.vw && sy < c.vh;
                if (host[(size_t)y * c.hw + x] != (inside ? captured(sx, sy) : 0)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << c.vw << "x" << c.vh << " into " << c.hw << "x" << c.hh;
    }
}

TEST_F(VeskarRender, AFailedReplayBlanksTheFrame) {
    // This supplies pixels, sizes and flags but no VRAM or colour tables, so the built-in replay
    // fails.
    fake_capture(&view.vp, 256, 224);
    testing::internal::CaptureStderr();
    EXPECT_EQ(veskar_v1_boot_runtime_render_frame(&world, &view.vp, &asset.a, 0, 0, frame.data(), 320, 200), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "VESKAR RENDER BLOCKED: authenticated VDC screen replay failed\n");
    // The whole host frame is cleared, side margins included, unlike the case without a capture,
    // which leaves it alone.
    EXPECT_EQ(frame, std::vector<uint8_t>(320 * 200, 0));
    // The asset's flag was never set in this test, so the block comes from the failed replay
    // itself.
    EXPECT_EQ(view.vp.synthetic_rendering_blocked, 1u);
}

// The replacement is a plain function pointer and cannot carry state, so its call count lives here
// and has to be reset before use.
int g_renders = 0;
// Counts the call and answers 1 for success without drawing, so the pixels from fake_capture reach
// the present step unchanged.
int replay_ok(VeskarVp *, const VeskarV1World *) { return ++g_renders, 1; }

TEST_F(VeskarRender, AnInstalledViewportTakesTheBuiltInOnesPlace) {
    VeskarVpOps ops{};
    ops.render_dungeon = replay_ok;  // the rest stays built in
    veskar_vp_install_ops(&ops);
    fake_capture(&view.vp, 256, 224);
    g_renders = 0;
    EXPECT_EQ(veskar_v1_boot_runtime_render_frame(&world, &view.vp, &asset.a, 1, 1, frame.data(), 320, 200), 1);
    EXPECT_EQ(g_renders, 1);
    // Column 32 is the first one inside the centred 256-pixel picture, so it holds capture pixel
    // (0, 0).
    EXPECT_EQ(frame[32], captured(0, 0));
    EXPECT_EQ(frame[0], 0xAA);  // the sides are the game view's
    veskar_vp_install_ops(nullptr);
    EXPECT_EQ(veskar_vp_ops()->render_dungeon, &veskar_vp_render_dungeon);
}

TEST(VeskarViewportInit, CaptureVariablesThatDoNotBindFailTheViewport) {
    gktest::TempDir dir;
    {
        // The file does not exist yet, and the variable is set only until this block ends. Both
        // matter: the last init in this test must run without it.
        gktest::ScopedEnv vram("GLIMMERAK_VESKAR_VRAM_SNAPSHOT", dir.file("trace.vram").c_str());
        Viewport v;
        EXPECT_EQ(veskar_vp_init_from_data_dir(&v.vp, dir.path().c_str()), 0);
        Viewport plain;
        EXPECT_EQ(veskar_vp_init(&plain.vp), 1);  // tries the variables, keeps going
    }
    // A lone VRAM file in the data folder is no bundle; the viewport still
    // starts without a capture.
    ASSERT_TRUE(gktest::write_file(dir.file("trace.vram"), std::string(65536, '\0')));
    Viewport v;
    EXPECT_EQ(veskar_vp_init_from_data_dir(&v.vp, dir.path().c_str()), 1);
    EXPECT_EQ(v.vp.capture_loaded, 0u);
    // Ready and capture_loaded are separate states: a viewport can be usable with no captured
    // screen.
    EXPECT_EQ(v.vp.ready, 1u);
}

}  // namespace
