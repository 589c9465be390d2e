// Title D's V2 presentation records: mode resolution and its upscale factor,
// the phase gate, the HUD launch mode with its touch zones, and the
// settings bridge to the upscaler, the filter record and the settings file's
// record.
#include "veskar/view/veskar_v2_presentation.h"

#include <gtest/gtest.h>

#include <cstring>

#include "shared/settings/config_m12.h"
#include "veskar/view/veskar_v22_manifest.h"
#include "veskar/view/veskar_v2_upscale.h"

namespace {

// The functions under test take no handle, so their state is shared by the whole process and each
// test must start from a known point. The presentation mode and the settings bridge both write the
// upscaler's factor, which is why several tests read the outcome there. The phase gate gets its
// switches as arguments and needs no reset. The filter record is not reset here, so a test has to
// apply settings before it reads that record.
class VeskarV2Presentation : public ::testing::Test {
protected:
    // The order matters for the last call: resetting the presentation mode leaves the upscaler at
    // factor 1, and only the upscaler's own init with null brings back its default of 2.
    void SetUp() override {
        veskar_v22_set_manifest_path(nullptr);  // no pack on disk
        veskar_v2_presentation_mode_reset();
        veskar_v2_hud_launch_mode_reset();
        veskar_v2_upscale_init(nullptr);
    }
};

// A request of 0 to 2 is taken as it is, 3 needs the pack and falls back to 2 without it, and a
// value outside that range, such as 7 or -1, becomes 0. The factor follows the resolved mode: 1
// for mode 0, otherwise 2.
TEST_F(VeskarV2Presentation, ModesResolveAgainstThePackAndSetTheFactor) {
    struct Case {
        int value;
        int mode;
        int factor;
    } cases[] = {{0, 0, 1}, {1, 1, 2}, {2, 2, 2}, {3, 2, 2}, {7, 0, 1}, {-1, 0, 1}};
    for (const Case &c : cases) {
        // No mode asks for 4, so writing it first shows that the mode call really reached the
        // upscaler. For value 7 the stored factor goes from 4 to 1.
        veskar_v2_upscale_set_scale(4);
        veskar_v2_presentation_mode_set_m12(c.value);
        EXPECT_EQ(veskar_v2_presentation_mode_get(), c.mode) << c.value;
        EXPECT_EQ(veskar_v2_presentation_mode_state()->upscale_factor, c.factor) << c.value;
        EXPECT_EQ(veskar_v2_upscale_get_scale(), c.factor) << c.value;
        EXPECT_EQ(veskar_v2_presentation_mode_is_v1(), c.mode == 0 ? 1 : 0);
    }

    veskar_v2_presentation_mode_set_modern_pack_available(1);
    veskar_v2_presentation_mode_set_m12(3);
    EXPECT_EQ(veskar_v2_presentation_mode_is_v22(), 1);
    EXPECT_EQ(veskar_v2_presentation_mode_state()->modern_pack_available, 1);

    // Withdrawing the pack drops to V2.1; the upscaler is not told.
    veskar_v2_upscale_set_scale(4);
    // The counter has been running since the first case, so only differences from this snapshot
    // mean anything.
    const int changes = veskar_v2_presentation_mode_state()->change_count;
    veskar_v2_presentation_mode_set_modern_pack_available(0);
    EXPECT_EQ(veskar_v2_presentation_mode_get(), 2);
    EXPECT_EQ(veskar_v2_presentation_mode_is_v21(), 1);
    EXPECT_EQ(veskar_v2_presentation_mode_is_v22(), 0);
    EXPECT_EQ(veskar_v2_presentation_mode_state()->upscale_factor, 2);
    EXPECT_EQ(veskar_v2_presentation_mode_state()->change_count, changes + 1);
    // The marker 4 is still there although the state now says 2. The two factors agree again only
    // after a call that writes both, such as the reset below.
    EXPECT_EQ(veskar_v2_upscale_get_scale(), 4);

    veskar_v2_presentation_mode_reset();
    EXPECT_EQ(veskar_v2_presentation_mode_get(), 0);
    EXPECT_EQ(veskar_v2_upscale_get_scale(), 1);
    // A reset counts as a change and does not clear the counter: one step for the withdrawal, one
    // for the reset. The HUD launch mode differs, as its reset puts the count back to 0.
    EXPECT_EQ(veskar_v2_presentation_mode_state()->change_count, changes + 2);
    EXPECT_STREQ(veskar_v2_presentation_mode_name(2), "V2.1");
    EXPECT_STREQ(veskar_v2_presentation_mode_name(4), "UNKNOWN");
}

// The two answers are not opposites: domain 13 with V2 off is neither locked to V1 nor open to V2.
// Domains 0 and 11 stay locked with both switches on, and so do the out-of-range 20 and -1.
TEST_F(VeskarV2Presentation, PhaseGateLocksGameplayAndGatesPresentation) {
    struct Case {
        int domain;
        // Domain 14 is the one row group that needs both switches, so it appears with each of them
        // missing and then with both set. Domains 12, 15 and 16 open with V2 alone.
        int v2, persist;
        int v1_locked, v2_allowed;
    } cases[] = {
        {0, 1, 1, 1, 0},  {11, 1, 1, 1, 0}, {12, 1, 0, 0, 1}, {13, 0, 1, 0, 0},
        {14, 1, 0, 0, 0}, {14, 0, 1, 0, 0}, {14, 1, 1, 0, 1}, {15, 1, 0, 0, 1},
        {16, 1, 0, 0, 1}, {20, 1, 1, 1, 0}, {-1, 1, 1, 1, 0},
    };
    for (const Case &c : cases) {
        const VeskarV2PhaseGateConfig config = {c.v2, c.persist};
        const VeskarV2PhaseGateDecision d = veskar_v2_phase_gate_decide(&config, c.domain);
        EXPECT_EQ(d.v1_locked, c.v1_locked) << c.domain;
        EXPECT_EQ(d.v2_allowed, c.v2_allowed) << c.domain << " " << c.v2 << c.persist;
        ASSERT_NE(d.source_label, nullptr);
        ASSERT_NE(d.reason, nullptr);
    }
    const VeskarV2PhaseGateDecision unknown = veskar_v2_phase_gate_decide(nullptr, 20);
    EXPECT_STREQ(unknown.source_label, "default: unknown domain -> V1-locked for safety");
    EXPECT_STREQ(unknown.reason, "unknown domains default to V1-locked");
    // A null config counts as V2 switched off: domain 12 was allowed in the table with V2 on and
    // is refused here.
    EXPECT_EQ(veskar_v2_phase_gate_decide(nullptr, 12).v2_allowed, 0);
    // The domains that name the console tell it by its own name.
    EXPECT_STREQ(veskar_v2_phase_gate_decide(nullptr, 7).source_label,
                 "veskar_v1_tile_renderer (16-color PC Engine palette, ADPCM audio)");
    EXPECT_STREQ(veskar_v2_phase_gate_decide(nullptr, 10).reason,
                 "PC Engine 16-color palette selection stays V1-owned; V2 palette correction reads the V1 palette "
                 "as input");
    EXPECT_STREQ(veskar_v2_phase_gate_domain_name(14), "FILTER_CONFIG");
    EXPECT_STREQ(veskar_v2_phase_gate_domain_name(17), "UNKNOWN");
    // Both switches start at 1, so the defaults call has to clear them for the sum to be 0.
    VeskarV2PhaseGateConfig config = {1, 1};
    veskar_v2_phase_gate_defaults(&config);
    EXPECT_EQ(config.v2_enabled + config.config_persistence_enabled, 0);
}

// A closed gate or the V1 faithful flag gives 0 whatever was requested. Touch (2) without the V2
// phase falls to overlay (1). Controller (3) needs the phase and the pack, and with either missing
// it falls straight to 1, not to 2.
TEST_F(VeskarV2Presentation, HudLaunchModeResolution) {
    // requested, gate open, V2 phase, V1 faithful, pack -> resolved
    const int cases[][6] = {
        {2, 1, 0, 0, 0, 1}, {2, 1, 1, 0, 0, 2}, {3, 1, 1, 0, 0, 1}, {3, 1, 1, 0, 1, 3},
        {3, 1, 0, 0, 1, 1}, {1, 0, 1, 0, 1, 0}, {2, 1, 1, 1, 1, 0}, {0, 1, 1, 0, 1, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(veskar_v2_hud_launch_mode_resolve(c[0], c[1], c[2], c[3], c[4]), c[5])
            << c[0] << c[1] << c[2] << c[3] << c[4];
    }

    // Start-up: a controller request is an overlay unless the pack flag was
    // set first; blocking turns every request off.
    veskar_v2_hud_launch_mode_apply_m11_startup(0, 3);
    EXPECT_EQ(veskar_v2_hud_launch_mode_get(), VESKAR_V2_HUD_OVERLAY);
    // The request is kept apart from the resolved mode. That lets the next call, which only sets
    // the pack flag, turn the overlay into a controller without a new request.
    EXPECT_EQ(veskar_v2_hud_launch_mode_get_requested(), 3);
    veskar_v2_hud_launch_mode_set_modern_pack_available(1);
    EXPECT_EQ(veskar_v2_hud_launch_mode_is_controller(), 1);
    EXPECT_EQ(veskar_v2_hud_launch_mode_controller_should_render(), 1);
    veskar_v2_hud_launch_mode_apply_m11_startup(0, 3);
    EXPECT_EQ(veskar_v2_hud_launch_mode_get(), VESKAR_V2_HUD_CONTROLLER);
    // The loop runs to 4, one past the last mode, so an out-of-range request is covered by
    // blocking too.
    for (int t = 0; t <= 4; ++t) {
        veskar_v2_hud_launch_mode_apply_m11_startup(1, t);
        EXPECT_EQ(veskar_v2_hud_launch_mode_is_off(), 1) << t;
    }
    // A touch request with the V2 phase off is an overlay.
    veskar_v2_hud_launch_mode_apply_m11_startup(0, 2);
    veskar_v2_hud_launch_mode_set_phase_gate(1, 0);
    EXPECT_EQ(veskar_v2_hud_launch_mode_get(), VESKAR_V2_HUD_OVERLAY);

    veskar_v2_hud_launch_mode_reset();
    const VeskarV2HudLaunchModeState *s = veskar_v2_hud_launch_mode_state();
    EXPECT_EQ(s->v1_faithful, 1);
    EXPECT_EQ(s->change_count, 0);
    EXPECT_EQ(s->unread[2], 256);
    EXPECT_EQ(s->unread[3], 24);
    veskar_v2_hud_launch_mode_set(2);
    // Reset turns V1 faithful on and a plain set does not lift it. The start-up call does: after
    // the fixture's reset, (0, 3) gave an overlay.
    EXPECT_EQ(veskar_v2_hud_launch_mode_get(), 0);  // still V1 faithful
    EXPECT_EQ(veskar_v2_hud_launch_mode_from_m11(4), 0);
    EXPECT_STREQ(veskar_v2_hud_launch_mode_name(3), "CONTROLLER");
}

TEST_F(VeskarV2Presentation, TouchZonesHitOnlyInTouchMode) {
    struct Case {
        int x, y;
        const char *name;  // null: nothing
        int champion, action;
    } cases[] = {
        {10, 10, "COMPASS", -1, -1},      {100, 10, "QUEST_ITEMS", -1, -1},
        {110, 10, "TOP_BAR", -1, -1},     {20, 210, "ACTION_ATTACK", -1, 0},
        {200, 210, "ACTION_STRIP", -1, -1}, {300, 100, nullptr, -1, -1},
        {70, 190, "CHAMPION_BAR_1", 1, -1}, {64, 190, nullptr, -1, -1},
    };
    veskar_v2_hud_launch_mode_apply_m11_startup(0, VESKAR_V2_HUD_TOUCH);
    // Fatal on purpose, since outside touch mode every row that names a zone would fail for the
    // same reason.
    ASSERT_EQ(veskar_v2_hud_launch_mode_allows_touch(), 1);
    for (const Case &c : cases) {
        // Left uninitialised, so the hit test must fill the record on a miss as well: the point
        // comes back in x and y, and both slots are -1.
        VeskarV2HudTouchHit hit;
        const int got = veskar_v2_hud_launch_mode_touch_hittest(c.x, c.y, &hit);
        EXPECT_EQ(got, c.name ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(hit.x, c.x);
        EXPECT_EQ(hit.y, c.y);
        EXPECT_EQ(hit.champion_slot, c.champion) << c.x << "," << c.y;
        EXPECT_EQ(hit.action_slot, c.action) << c.x << "," << c.y;
        if (c.name) EXPECT_STREQ(hit.name, c.name);
    }
    veskar_v2_hud_launch_mode_apply_m11_startup(0, VESKAR_V2_HUD_OVERLAY);
    VeskarV2HudTouchHit hit;
    // The point (10, 10) hit the compass a moment ago, so only the change of mode can explain the
    // miss.
    EXPECT_EQ(veskar_v2_hud_launch_mode_touch_hittest(10, 10, &hit), 0);
    EXPECT_EQ(veskar_v2_hud_launch_mode_touch_hittest(10, 10, nullptr), 0);
}

TEST_F(VeskarV2Presentation, SettingsClampAndConfigureTheRuntime) {
    struct Case {
        int percent, factor;
    } cases[] = {{50, 1}, {199, 1}, {250, 2}, {350, 2}, {400, 4}, {1000, 4}};
    // Percentages are clamped to 100..400 and then rounded down to a factor of 1, 2 or 4. So 199
    // gives 1, and 350 gives 2 because there is no factor 3.
    for (const Case &c : cases) {
        Veskar_V2_Settings s;
        veskar_v2_settings_defaults(&s);
        s.scale_percent = c.percent;
        s.bilinear = 9;
        veskar_v2_settings_apply_to_runtime(&s);
        EXPECT_EQ(veskar_v2_upscale_get_scale(), c.factor) << c.percent;
        EXPECT_EQ(veskar_v2_upscale_get_bilinear(), 1) << c.percent;
    }

    // Flags are clamped to 0..1 and not tested for truth: bilinear -3 becomes 0, while scanlines 9
    // becomes 1.
    Veskar_V2_Settings s = {1000, -3, 9, -5, 2, -1};
    veskar_v2_settings_sanitize(&s);
    EXPECT_EQ(s.scale_percent, 400);
    EXPECT_EQ(s.bilinear, 0);
    EXPECT_EQ(s.crt_scanlines, 1);
    EXPECT_EQ(s.scanline_strength, 0);
    // Put out of range again after the clean-up, to show that applying settings clamps by itself
    // and 500 arrives as 100.
    s.scanline_strength = 500;
    veskar_v2_settings_apply_to_runtime(&s);
    const VeskarV2FilterConfig *f = veskar_v2_filter_config_get();
    EXPECT_EQ(f->crt_scanlines, 1);
    EXPECT_EQ(f->scanline_strength, 100);
    EXPECT_EQ(f->palette_correction, 1);
    EXPECT_EQ(f->dither_cleanup, 0);
    // Null applies the defaults instead of leaving things alone: factor 4 from the call above
    // drops to 2, and strength 100 to 35.
    veskar_v2_settings_apply_to_runtime(nullptr);
    EXPECT_EQ(veskar_v2_upscale_get_scale(), 2);
    EXPECT_EQ(veskar_v2_filter_config_get()->scanline_strength, 35);

    // Round trip through the settings record, clamped both ways.
    M12Config config;
    M12_Config_SetDefaults(&config);
    const Veskar_V2_Settings wild = {20, 5, 1, 250, 0, 1};
    veskar_v2_settings_apply_to_m12_config(&config, &wild);
    EXPECT_EQ(config.veskar_v2_scale_percent, 100);
    EXPECT_EQ(config.veskar_v2_crt_scanline_strength, 100);
    // Written straight into the record, so the 400 read back can only come from there and not from
    // the earlier 20, which was stored as 100.
    config.veskar_v2_scale_percent = 400;
    Veskar_V2_Settings back;
    veskar_v2_settings_from_m12_config(&back, &config);
    EXPECT_EQ(back.scale_percent, 400);
    EXPECT_EQ(back.bilinear, 1);
    EXPECT_EQ(back.dither_cleanup, 1);
    veskar_v2_settings_from_m12_config(&back, nullptr);
    EXPECT_EQ(back.scale_percent, 200);
    EXPECT_EQ(veskar_v2_settings_sanitize(nullptr), nullptr);
}

TEST_F(VeskarV2Presentation, TheV2HudIsNeverSeeded) {
    VeskarV2HudRecord hud;
    // The pattern makes sure the zeros checked below were written by the call and were not there
    // before.
    std::memset(&hud, 0x5A, sizeof hud);
    EXPECT_EQ(veskar_v2_hud_seed_from_v1_world(&hud, nullptr, 1), 1);
    EXPECT_STREQ(veskar_v2_hud_seed_gate_name(1), "V1_SKIPPED");
    for (uint8_t b : hud.opaque) ASSERT_EQ(b, 0);
    EXPECT_EQ(veskar_v2_hud_widget_assets_gate(), 1);
    EXPECT_EQ(veskar_v2_hud_seed_from_v1_world(nullptr, nullptr, 0), 1);
}

}  // namespace
