// The synthetic capture bundle end to end through what is built of the
// capture road: the trace proves the VRAM snapshot, the VDC state is taken,
// and the screen replays with its sprites inside the 256-colour limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/veskar_capture_builder.h"
#include "veskar/view/veskar_v1_vdc_io_trace.h"
#include "veskar/view/veskar_v1_vdc_state.h"
#include "veskar/view/veskar_v1_vram_trace_replay.h"

namespace vk = gktest::veskar;

TEST(VeskarCaptureBundle, SyntheticBundleProvesAndReplays) {
    gktest::TempDir dir;
    vk::CaptureBundle b = vk::capture_bundle();
    ASSERT_TRUE(vk::write_capture_bundle(dir.path(), b));

    VeskarV1VdcIoTrace trace = {};
    ASSERT_EQ(veskar_v1_mednafen_vdc_io_trace_load_file(dir.file("trace.vdc-io").c_str(), &trace), 1);
    VeskarV1VramProof proof;
    EXPECT_EQ(veskar_v1_mednafen_vdc_io_verify_vram_snapshot(&trace, dir.file("trace.vram").c_str(), &proof),
              1);
    EXPECT_GT(proof.words_touched, 4096u);
    EXPECT_EQ(proof.data_writes, proof.words_touched);  // each word written once
    // One changed VRAM byte fails the proof.
    std::string changed = b.vram;
    changed[2 * 4096 + 1] ^= 0x40;
    ASSERT_TRUE(gktest::write_file(dir.file("trace.vram"), changed));
    EXPECT_EQ(veskar_v1_mednafen_vdc_io_verify_vram_snapshot(&trace, dir.file("trace.vram").c_str(), &proof),
              0);
    veskar_v1_mednafen_vdc_io_trace_free(&trace);

    auto vp = std::make_unique<VeskarVp>();
    std::vector<uint8_t> vram(b.vram.begin(), b.vram.end()), vce(b.vce.begin(), b.vce.end()),
        sat(b.sat.begin(), b.sat.end()), pixels(320 * 200);
    vp->pixels = pixels.data();
    vp->width = vp->pitch = 320;
    vp->height = 200;
    vp->capture_loaded = 1;
    vp->vram = vram.data();
    vp->vce = vce.data();
    vp->sprite_table = sat.data();
    vp->sprite_table_loaded = 1;
    const std::string state = dir.file("trace.vdc-state");
    ASSERT_EQ(veskar_v1_vdc_state_load_verified(vp.get(), state.c_str(),
                                                veskar_vram_trace_fnv1a_file(state.c_str())),
              0);
    ASSERT_EQ(veskar_v1_vram_trace_populate_tiles(vp.get(), 0, vp->bat_width, vp->bat_height), 16);
    EXPECT_EQ(veskar_v1_vram_trace_render_authenticated_screen(vp.get()), 320 * 200);
    EXPECT_GT(vp->colour_count, 16);
    EXPECT_LE(vp->colour_count, 256);
    bool sprite_colour = false;
    for (int i = 0; i < vp->colour_count; ++i) sprite_colour |= vp->colour_list[i] >= 256;
    EXPECT_TRUE(sprite_colour);
    std::free(vp->colour_frame);
}
