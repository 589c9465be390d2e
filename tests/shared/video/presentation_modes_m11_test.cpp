/*
 * Drives the presentation modes, filter settings, phase gate and startup preparation of two
 * titles, tk1 (title A) and rqz (title B), through their public functions. The modes live in
 * global state, so the fixture resets that state around each test. Art pack answers come from one
 * global fake, which the tests change between calls to steer a request for V2.2 to success or to
 * its fall-back, V2.1. Results are read back from the mode state, from the upscalers and from the
 * call counts and paths the fake records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shared/settings/config_m12.h"
#include "shared/video/filters_m11.h"
#include "shared/video/presentation_modes_m11.h"

namespace {

// A fake art-pack service whose answers each test sets, counting calls.
struct FakePack {
    int manifest = 0, finished = 0, promoted = 0, promotion_state = 0;
    int rqz_available = 0, rqz_real = 0;
    int admitted = 0, inplace_ok = 0;
    // Counters show that a step ran or was skipped, which the returned mode alone would not
    // reveal.
    int calls_finished = 0, tk1_shapes = 0, rqz_shapes = 0, inplace_inits = 0;
    // Holds the paths in call order, prefixed by the setter that received them, so one comparison
    // checks both order and routing.
    std::vector<std::string> paths;
};
// The lambdas in fake_ops capture nothing and read this global when called, so a test can change
// an answer after the ops are installed.
FakePack g_fake;

// Builds the table from a zeroed struct, so an entry not assigned below stays empty. The table
// copies no answers; it looks them up in g_fake on each call.
M11ModernPackOps fake_ops() {
    M11ModernPackOps ops = {};
    ops.tk1_manifest_opens = [] { return g_fake.manifest; };
    ops.tk1_finished_real = [] {
        ++g_fake.calls_finished;
        return g_fake.finished;
    };
    ops.tk1_promoted = [] { return g_fake.promoted; };
    ops.tk1_promotion_state = [] { return g_fake.promotion_state; };
    ops.tk1_shapes_init = [] { ++g_fake.tk1_shapes; };
    ops.tk1_set_manifest_path = [](const char *p) {
        g_fake.paths.push_back(std::string("manifest:") + p);
        return 1;
    };
    ops.tk1_set_finished_art_manifest_path = [](const char *p) {
        g_fake.paths.push_back(std::string("famg:") + p);
        return 1;
    };
    ops.tk1_set_receipt_path = [](const char *p) {
        g_fake.paths.push_back(std::string("receipt:") + p);
        return 1;
    };
    // Ignores the path it is given and fills the gate from the fake. The return value equals
    // gate->admitted, so the two cannot disagree; "/art" is a marker that a test later finds in
    // the receipt.
    ops.tk1_real_art_refresh = [](const char *, Tk1V22RealArtGate *gate) {
        gate->admitted = g_fake.admitted;
        gate->promoted = g_fake.promoted;
        gate->finished_real = g_fake.finished;
        std::strcpy(gate->asset_root, "/art");
        return g_fake.admitted;
    };
    // Counts the attempt even when it fails. Start and the active query share inplace_ok, so a
    // failed start also reads as inactive.
    ops.tk1_inplace_draw_init = [] {
        ++g_fake.inplace_inits;
        return g_fake.inplace_ok;
    };
    ops.tk1_inplace_draw_active = [] { return g_fake.inplace_ok; };
    ops.rqz_assets_available = [] { return g_fake.rqz_available; };
    ops.rqz_real_slot_count = [] { return g_fake.rqz_real; };
    ops.rqz_shapes_init = [] { ++g_fake.rqz_shapes; };
    return ops;
}

class PresentationModes : public ::testing::Test {
protected:
    // Clears the fake first, then removes the pack ops before resetting the modes, so that no
    // answers from an earlier test can influence the starting state. Title B also needs its filter
    // configuration and upscaler reset, since its tests change both.
    void SetUp() override {
        g_fake = FakePack{};
        M11_PresentationModes_SetPackOps(nullptr);
        tk1_v2_presentation_mode_reset();
        rqz_v2_presentation_mode_reset();
        rqz_v2_filter_config_reset();
        rqz_v2_upscale_init(nullptr);
    }
    // The ops table is a local of the test body, so it is uninstalled here rather than left in
    // place for whatever runs next.
    void TearDown() override {
        M11_PresentationModes_SetPackOps(nullptr);
        tk1_v2_presentation_mode_reset();
        rqz_v2_presentation_mode_reset();
    }
};

// Title A's upscale factor, seen through how much a 1x1 frame grows to.
int tk1_upscaler_factor() {
    // The single pixel is 1 and the target is zeroed, so the run of leading ones is exactly what
    // the upscaler wrote. 32 bytes leave room for factors up to 5, which writes 25.
    const uint8_t src[1] = {1};
    uint8_t dst[32];
    std::memset(dst, 0, sizeof dst);
    v2_upscale_process_frame(src, 1, 1, dst);
    int n = 0;
    while (n < 32 && dst[n] == 1) ++n;
    // A factor f writes f x f bytes.
    int f = 0;
    while (f * f < n) ++f;
    // Four ones stop the loop at f = 2 and return 2. A count that is no square, such as 3, also
    // stops at 2 but gives -1, so a partly written block cannot pass as a factor.
    return f * f == n ? f : -1;
}

}  // namespace

// Runs settings values through both titles. Values outside 0 to 3, here 4 and -1, select V1 with
// factor 1.
TEST_F(PresentationModes, SettingsValuesSelectModesAndFactors) {
    struct Case {
        int value, mode, factor;
    };
    // Without any art pack, V2.2 falls back to V2.1.
    const Case cases[] = {{0, 0, 1}, {1, 1, 2}, {2, 2, 2}, {3, 2, 2}, {4, 0, 1}, {-1, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        tk1_v2_presentation_mode_set_m12(c.value);
        const Tk1V2PresentationModeState *s = tk1_v2_presentation_mode_state();
        EXPECT_EQ(s->mode, c.mode);
        EXPECT_EQ(s->upscale_factor, c.factor);
        EXPECT_EQ(s->modern, c.mode != 0 ? 1 : 0);
        EXPECT_EQ(s->v20, c.mode == 1 ? 1 : 0);
        EXPECT_EQ(s->v21, c.mode == 2 ? 1 : 0);
        EXPECT_EQ(s->v22, 0);
        EXPECT_EQ(s->modern_pack_available, 0);
        // Measures the upscaler itself, because the factor stored in the state could be right
        // while the upscaler still ran with another.
        EXPECT_EQ(tk1_upscaler_factor(), c.factor);
        EXPECT_EQ(tk1_v2_presentation_mode_is_v1(), c.mode == 0 ? 1 : 0);

        rqz_v2_presentation_mode_set_m12(c.value);
        EXPECT_EQ(rqz_v2_presentation_mode_get(), c.mode);
        EXPECT_EQ(rqz_v2_presentation_mode_state()->upscale_factor, c.factor);
        EXPECT_EQ(rqz_v2_upscale_get_scale(), c.factor);
        EXPECT_EQ(rqz_v2_presentation_mode_has_partial_source_overlay(), 0);
    }
    // The second argument is the pack's availability. It decides between V2.2 and V2.1 for a
    // request of 3, while a request of 1 stays 1 without a pack.
    EXPECT_EQ(tk1_v2_presentation_mode_resolve(3, 0), 2);
    EXPECT_EQ(tk1_v2_presentation_mode_resolve(3, 1), 3);
    EXPECT_EQ(rqz_v2_presentation_mode_resolve(1, 0), 1);
}

// Unlike the settings entry point, which turns 4 into V1, the plain setter stores an unknown mode
// as it is. Such a mode counts as modern, being nonzero, but matches none of the version flags.
TEST_F(PresentationModes, ModeOutsideTheTableIsUnknownAndLeavesTheUpscaler) {
    tk1_v2_presentation_mode_set(1);
    // Kept as a number, since the next set raises the generation by one.
    const int32_t gen = tk1_v2_presentation_mode_state()->generation;
    tk1_v2_presentation_mode_set(7);
    const Tk1V2PresentationModeState *s = tk1_v2_presentation_mode_state();
    EXPECT_EQ(s->mode, 7);
    EXPECT_EQ(s->modern, 1);
    EXPECT_EQ(s->v20 + s->v21 + s->v22, 0);
    EXPECT_EQ(s->upscale_factor, 0);
    EXPECT_EQ(s->generation, gen + 1);
    // The state reports factor 0 for mode 7, yet the upscaler still doubles, as mode 1 left it.
    EXPECT_EQ(tk1_upscaler_factor(), 2);
    const char *const names[4] = {"V1", "V2.0", "V2.1", "V2.2"};
    for (uint32_t m = 0; m < 4; ++m) EXPECT_STREQ(tk1_v2_presentation_mode_name(m), names[m]);
    EXPECT_STREQ(tk1_v2_presentation_mode_name(4), "UNKNOWN");
    EXPECT_STREQ(rqz_v2_presentation_mode_name(0xFFFFFFFFu), "UNKNOWN");
    EXPECT_STREQ(rqz_v2_presentation_mode_name(3), "V2.2");
}

// Opens the pack's checks one at a time: manifest, finished art, promotion. The mode is set again
// after each change because that call makes the pack be asked again; the shapes are initialised
// once V2.2 is reached.
TEST_F(PresentationModes, TitleAPackNeedsEveryCheckInOrder) {
    M11ModernPackOps ops = fake_ops();
    M11_PresentationModes_SetPackOps(&ops);
    tk1_v2_presentation_mode_set(3);
    EXPECT_EQ(tk1_v2_presentation_mode_get(), 2);
    EXPECT_EQ(g_fake.calls_finished, 0);  // stopped at the missing manifest
    g_fake.manifest = 1;
    g_fake.finished = 1;
    tk1_v2_presentation_mode_set(3);
    EXPECT_EQ(tk1_v2_presentation_mode_get(), 2);  // not promoted
    EXPECT_EQ(g_fake.tk1_shapes, 0);
    g_fake.promoted = 1;
    tk1_v2_presentation_mode_set(3);
    EXPECT_EQ(tk1_v2_presentation_mode_get(), 3);
    EXPECT_EQ(tk1_v2_presentation_mode_is_v22(), 1);
    EXPECT_EQ(tk1_v2_presentation_mode_state()->modern_pack_available, 1);
    EXPECT_EQ(g_fake.tk1_shapes, 1);
}

// The override beats the pack's own answer in both directions and takes effect on a mode that is
// already set.
TEST_F(PresentationModes, OverrideDropsV22AtOnceAndHoldsUntilReset) {
    M11ModernPackOps ops = fake_ops();
    M11_PresentationModes_SetPackOps(&ops);
    g_fake.manifest = g_fake.finished = g_fake.promoted = 1;
    tk1_v2_presentation_mode_set(3);
    ASSERT_EQ(tk1_v2_presentation_mode_get(), 3);
    const int32_t gen = tk1_v2_presentation_mode_state()->generation;
    // No new set call follows: the active mode drops from 3 to 2 at once, and this counts as one
    // new generation.
    tk1_v2_presentation_mode_set_modern_pack_available(0);
    const Tk1V2PresentationModeState *s = tk1_v2_presentation_mode_state();
    EXPECT_EQ(s->mode, 2);
    EXPECT_EQ(s->v21, 1);
    EXPECT_EQ(s->v22, 0);
    EXPECT_EQ(s->upscale_factor, 2);
    EXPECT_EQ(s->modern_pack_available, 0);
    EXPECT_EQ(s->generation, gen + 1);
    // The fake pack still answers yes to each check, so staying at 2 shows that the override is in
    // force.
    tk1_v2_presentation_mode_set(3);
    EXPECT_EQ(tk1_v2_presentation_mode_get(), 2);
    // Reset returns to V1 with factor 1 and also forgets the override, so the next request for 3
    // follows the pack again.
    tk1_v2_presentation_mode_reset();
    EXPECT_EQ(tk1_v2_presentation_mode_get(), 0);
    EXPECT_EQ(tk1_v2_presentation_mode_state()->upscale_factor, 1);
    EXPECT_EQ(tk1_upscaler_factor(), 1);
    tk1_v2_presentation_mode_set(3);
    EXPECT_EQ(tk1_v2_presentation_mode_get(), 3);

    // The other way round: an override of 1 keeps V2.2 without any pack.
    M11_PresentationModes_SetPackOps(nullptr);
    rqz_v2_presentation_mode_set_modern_pack_available(1);
    rqz_v2_presentation_mode_set(3);
    EXPECT_EQ(rqz_v2_presentation_mode_get(), 3);
    EXPECT_EQ(rqz_v2_presentation_mode_state()->modern_pack_available, 1);
    rqz_v2_presentation_mode_set_modern_pack_available(0);
    EXPECT_EQ(rqz_v2_presentation_mode_get(), 2);
    EXPECT_EQ(rqz_v2_presentation_mode_state()->upscale_factor, 2);
}

// The partial overlay needs two things together: a request for V2.2 that fell back, and at least
// one real slot.
TEST_F(PresentationModes, TitleBPartialOverlayAfterAFallBack) {
    M11ModernPackOps ops = fake_ops();
    M11_PresentationModes_SetPackOps(&ops);
    // Three slots are real while the assets as a whole are still unavailable, so the mode falls
    // back to 2 and the overlay is reported.
    g_fake.rqz_real = 3;
    rqz_v2_presentation_mode_set(3);
    EXPECT_EQ(rqz_v2_presentation_mode_get(), 2);
    EXPECT_EQ(rqz_v2_presentation_mode_has_partial_source_overlay(), 1);
    EXPECT_EQ(g_fake.rqz_shapes, 0);
    rqz_v2_presentation_mode_set(2);  // no fall-back: no overlay
    EXPECT_EQ(rqz_v2_presentation_mode_has_partial_source_overlay(), 0);
    g_fake.rqz_real = 0;
    rqz_v2_presentation_mode_set(3);
    EXPECT_EQ(rqz_v2_presentation_mode_has_partial_source_overlay(), 0);
    // With the assets available the request succeeds, so V2.2 is reached and the shapes are
    // initialised, still at scale 2.
    g_fake.rqz_available = 1;
    rqz_v2_presentation_mode_set(3);
    EXPECT_EQ(rqz_v2_presentation_mode_is_v22(), 1);
    EXPECT_EQ(g_fake.rqz_shapes, 1);
    EXPECT_EQ(rqz_v2_upscale_get_scale(), 2);
}

// Checks how title B's settings reach the runtime and how they convert to and from the shared
// configuration, including out-of-range values and null arguments.
TEST_F(PresentationModes, TitleBSettingsBridge) {
    struct Case {
        int scale, factor;
    };
    // Percentages round down to a factor of 1, 2 or 4: 199 stays at 1, 200 to 399 give 2, and 400
    // upwards gives 4, so there is no factor 3.
    const Case cases[] = {{99, 1}, {100, 1}, {199, 1}, {200, 2}, {250, 2},
                          {399, 2}, {400, 4}, {450, 4}};
    for (const Case &c : cases) {
        RQZ_V2_Settings s;
        rqz_v2_settings_defaults(&s);
        s.scale_percent = c.scale;
        // Starting from 1 keeps the factor left by the preceding case from passing as this one's
        // result.
        rqz_v2_upscale_set_scale(1);
        rqz_v2_settings_apply_to_runtime(&s);
        EXPECT_EQ(rqz_v2_upscale_get_scale(), c.factor) << c.scale;
        EXPECT_EQ(rqz_v2_upscale_get_bilinear(), 0);
    }
    // Positive switch values become 1 (5 and 7) and a negative one becomes 0 (-3). The strength of
    // -5 is raised to 0.
    RQZ_V2_Settings s = {300, 5, 1, -5, 7, -3};
    rqz_v2_settings_apply_to_runtime(&s);
    EXPECT_EQ(rqz_v2_upscale_get_bilinear(), 1);
    const RqzV2FilterConfig f = rqz_v2_filter_config_get();
    EXPECT_EQ(f.crt_scanlines_enabled, 1);
    EXPECT_EQ(f.strength, 0);
    EXPECT_EQ(f.palette_interpolation_enabled, 1);
    EXPECT_EQ(f.dither_cleanup_enabled, 0);
    // Null settings apply the defaults, replacing the values just set: scale 2 and strength 35.
    rqz_v2_settings_apply_to_runtime(nullptr);
    EXPECT_EQ(rqz_v2_upscale_get_scale(), 2);
    EXPECT_EQ(rqz_v2_filter_config_get().strength, 35);

    M12Config cfg;
    std::memset(&cfg, 0, sizeof cfg);
    // Values are brought into range on the way in: 50 percent becomes 100, strength 120 becomes
    // 100, and the switch value 9 becomes 1.
    cfg.rqz_v2_scale_percent = 50;
    cfg.rqz_v2_bilinear_enabled = 1;
    cfg.rqz_v2_crt_scanline_strength = 120;
    cfg.rqz_v2_dither_cleanup_enabled = 9;
    RQZ_V2_Settings from;
    rqz_v2_settings_from_m12_config(&from, &cfg);
    EXPECT_EQ(from.scale_percent, 100);
    EXPECT_EQ(from.bilinear_enabled, 1);
    EXPECT_EQ(from.crt_scanline_strength, 100);
    EXPECT_EQ(from.dither_cleanup_enabled, 1);
    rqz_v2_settings_from_m12_config(&from, nullptr);
    EXPECT_EQ(from.scale_percent, 200);
    EXPECT_EQ(from.crt_scanline_strength, 35);

    // The way out is limited too: 1000 percent is stored as 400, strength 200 as 100, and a switch
    // of 2 as 1.
    RQZ_V2_Settings wild = {1000, 2, 2, 200, 2, 2};
    rqz_v2_settings_apply_to_m12_config(&wild, &cfg);
    EXPECT_EQ(cfg.rqz_v2_scale_percent, 400);
    EXPECT_EQ(cfg.rqz_v2_crt_scanline_strength, 100);
    EXPECT_EQ(cfg.rqz_v2_palette_correction_enabled, 1);
    // Null settings write the defaults into the configuration, so bilinear goes back from 1 to 0.
    rqz_v2_settings_apply_to_m12_config(nullptr, &cfg);
    EXPECT_EQ(cfg.rqz_v2_scale_percent, 200);
    EXPECT_EQ(cfg.rqz_v2_bilinear_enabled, 0);
    // These last three calls have no result to compare; the test requires that they return on a
    // null target.
    rqz_v2_settings_apply_to_m12_config(&wild, nullptr);
    rqz_v2_settings_defaults(nullptr);
    rqz_v2_settings_sanitize(nullptr);
}

// Covers the gate's three groups: gameplay domains 0 to 4, which are locked to V1, domains 5 to 7,
// which depend on the switches, and unknown numbers.
TEST_F(PresentationModes, PhaseGateDecisions) {
    // Both switches start on, so the zeros expected below must have been written by the defaults
    // call.
    Tk1V2PhaseGateConfig cfg = {1, 1};
    tk1_v2_phase_gate_defaults(&cfg);
    EXPECT_EQ(cfg.v2_presentation_explicit, 0);
    EXPECT_EQ(cfg.v2_config_persistence_enabled, 0);
    for (int d = 0; d < 5; ++d) {
        EXPECT_EQ(tk1_v2_phase_gate_is_gameplay_domain(d), 1);
        const Tk1V2PhaseGateDecision dec = tk1_v2_phase_gate_decide(&cfg, d);
        EXPECT_EQ(dec.locked_to_v1, 1);
        EXPECT_EQ(dec.v2_allowed, 0);
    }
    EXPECT_STREQ(tk1_v2_phase_gate_decide(&cfg, 3).source_anchor,
                 "LOADSAVE.C:1520-1534; LOADSAVE.C:2730-2742");
    struct Case {
        int explicit_on, persist, domain, allowed;
    };
    // Domains 5 and 6 need just the explicit switch, while 7 needs persistence as well: {1, 0, 6}
    // is allowed, {1, 0, 7} is not, {1, 1, 7} is.
    const Case cases[] = {{0, 1, 5, 0}, {1, 0, 5, 1}, {1, 0, 6, 1}, {1, 0, 7, 0}, {1, 1, 7, 1},
                          {0, 1, 7, 0}};
    for (const Case &c : cases) {
        cfg = {c.explicit_on, c.persist};
        const Tk1V2PhaseGateDecision dec = tk1_v2_phase_gate_decide(&cfg, c.domain);
        // Being refused is not the same as being locked: these domains stay unlocked even in the
        // rows where V2 is not allowed.
        EXPECT_EQ(dec.locked_to_v1, 0);
        EXPECT_EQ(dec.v2_allowed, c.allowed) << c.explicit_on << c.persist << c.domain;
        EXPECT_EQ(tk1_v2_phase_gate_is_gameplay_domain(c.domain), 0);
    }
    // A missing configuration counts as both switches off.
    for (int d : {5, 6, 7}) EXPECT_EQ(tk1_v2_phase_gate_decide(nullptr, d).v2_allowed, 0);
    for (int d : {8, 9, -1}) {
        const Tk1V2PhaseGateDecision dec = tk1_v2_phase_gate_decide(nullptr, d);
        EXPECT_EQ(dec.locked_to_v1, 1);
        EXPECT_STREQ(dec.source_anchor, "unknown domain");
        EXPECT_STREQ(dec.reason, "unknown domains are locked to V1 by default");
    }
}

TEST_F(PresentationModes, TitleAStartupPreparationWithoutAPack) {
    Tk1V2BootStartupReceipt r;
    // Filling the receipt with junk shows that even the refused call for the other title clears
    // it.
    std::memset(&r, 0x5a, sizeof r);
    EXPECT_EQ(tk1_v2_boot_startup_prepare_pc34("rqz", "/data", 3, &r), 0);
    EXPECT_EQ(r.prepared, 0);
    EXPECT_EQ(r.requested_mode, 0);
    ASSERT_EQ(tk1_v2_boot_startup_prepare_pc34("tk1", "/data", 3, &r), 1);
    EXPECT_EQ(r.prepared, 1);
    EXPECT_EQ(r.requested_mode, 3);
    // The receipt keeps both numbers, so a fall-back is visible as requested 3 but resolved 2.
    EXPECT_EQ(r.resolved_mode, 2);
    EXPECT_EQ(tk1_v2_presentation_mode_state()->upscale_factor, 2);
    EXPECT_EQ(tk1_v2_presentation_mode_state()->modern_pack_available, 0);
    EXPECT_EQ(r.v2_presentation_explicit, 1);
    EXPECT_EQ(r.v2_config_persistence_enabled, 1);
    EXPECT_EQ(r.real_art_admitted, 0);
    EXPECT_EQ(r.v22_shape_runtime_active, 0);
    EXPECT_EQ(r.decisions[0].v2_allowed, 1);
    EXPECT_EQ(r.decisions[2].v2_allowed, 1);
    EXPECT_STREQ(r.decisions[1].source_anchor, "DEFS.H:238-243; COMMAND.C:2045-2155");

    // Requesting V1 still counts as a successful preparation, but leaves the explicit switch off,
    // and the gate then refuses V2.
    ASSERT_EQ(tk1_v2_boot_startup_prepare_pc34("tk1", "", 0, &r), 1);
    EXPECT_EQ(r.resolved_mode, 0);
    EXPECT_EQ(r.v2_presentation_explicit, 0);
    EXPECT_EQ(r.decisions[0].v2_allowed, 0);
    // The receipt is optional: without one, and without a data path, the mode is still set.
    EXPECT_EQ(tk1_v2_boot_startup_prepare_pc34("tk1", nullptr, 1, nullptr), 1);
    EXPECT_EQ(tk1_v2_presentation_mode_get(), 1);
    EXPECT_EQ(tk1_v2_boot_startup_prepare_pc34(nullptr, nullptr, 1, nullptr), 0);
}

// At startup V2.2 needs the pack to be admitted as well as available. In-place drawing is
// attempted once admission succeeds.
TEST_F(PresentationModes, TitleAStartupPreparationWithAPack) {
    M11ModernPackOps ops = fake_ops();
    M11_PresentationModes_SetPackOps(&ops);
    g_fake.manifest = g_fake.finished = g_fake.promoted = 1;
    g_fake.promotion_state = 6;
    // Available but not admitted (say, a different asset root): V2.1.
    Tk1V2BootStartupReceipt r;
    ASSERT_EQ(tk1_v2_boot_startup_prepare_pc34("tk1", "/data", 3, &r), 1);
    EXPECT_EQ(g_fake.paths,
              (std::vector<std::string>{"manifest:/data", "famg:/data", "receipt:/data"}));
    EXPECT_EQ(r.resolved_mode, 2);
    EXPECT_EQ(r.real_art_admitted, 0);
    EXPECT_EQ(g_fake.inplace_inits, 0);

    g_fake.admitted = 1;
    g_fake.inplace_ok = 1;
    ASSERT_EQ(tk1_v2_boot_startup_prepare_pc34("tk1", "/data", 3, &r), 1);
    EXPECT_EQ(r.resolved_mode, 3);
    EXPECT_EQ(r.real_art_admitted, 1);
    EXPECT_EQ(r.promotion_state, 6);
    EXPECT_EQ(r.promoted, 1);
    EXPECT_STREQ(r.real_art_gate.asset_root, "/art");
    EXPECT_EQ(r.v22_shape_runtime_active, 1);
    EXPECT_EQ(r.inplace_draw_started, 1);
    EXPECT_EQ(r.inplace_draw_active, 1);
    EXPECT_EQ(g_fake.inplace_inits, 1);

    // When in-place drawing fails to start, the receipt still records the attempt as started and
    // reports it as inactive.
    g_fake.inplace_ok = 0;
    ASSERT_EQ(tk1_v2_boot_startup_prepare_pc34("tk1", "", 3, &r), 1);
    EXPECT_EQ(r.inplace_draw_started, 1);
    EXPECT_EQ(r.inplace_draw_active, 0);
    // Six is three paths from each of the two earlier starts with "/data".
    EXPECT_EQ(g_fake.paths.size(), 6u);  // an empty data path sets no paths
}

// Checks that the handoff switches its four flags together, and that the remaining delay stops at
// zero.
TEST_F(PresentationModes, TitleFilterHandoffAndRemainingDelay) {
    Tk1V2TitleFilterHandoff h = {7, 7, 7, 7};
    EXPECT_EQ(tk1_v2_startup_title_filter_handoff_pc34("tk1", 1, 1, 0, &h), 1);
    EXPECT_EQ(h.v2_presentation_on + h.filters_on + h.palette_on + h.handoff_on, 4);
    struct Case {
        const char *id;
        int mode, has_palette, index;
    };
    // Each row spoils one argument of the accepted call above: the title, the mode, the palette,
    // the index, and the title again as null. The sevens show that a refusal clears the flags.
    const Case off[] = {{"rqz", 1, 1, 0}, {"tk1", 2, 1, 0}, {"tk1", 1, 0, 0},
                        {"tk1", 1, 1, -1}, {nullptr, 1, 1, 0}};
    for (const Case &c : off) {
        h = {7, 7, 7, 7};
        EXPECT_EQ(tk1_v2_startup_title_filter_handoff_pc34(c.id, c.mode, c.has_palette, c.index,
                                                           &h),
                  0);
        EXPECT_EQ(h.v2_presentation_on + h.filters_on + h.palette_on + h.handoff_on, 0);
    }
    // The inputs are the accepted ones, but with nowhere to write the flags the call reports 0.
    EXPECT_EQ(tk1_v2_startup_title_filter_handoff_pc34("tk1", 1, 1, 0, nullptr), 0);

    // Total minus elapsed: 100 - 30 leaves 70. With 250 elapsed the result is held at 0, where a
    // plain unsigned subtraction would wrap to a huge delay.
    EXPECT_EQ(tk1_v20_startup_presentation_remaining_delay_ms_pc34(100, 30), 70u);
    EXPECT_EQ(tk1_v20_startup_presentation_remaining_delay_ms_pc34(100, 100), 0u);
    EXPECT_EQ(tk1_v20_startup_presentation_remaining_delay_ms_pc34(100, 250), 0u);
    for (const char *ev : {tk1_v2_presentation_mode_source_evidence(),
                           rqz_v2_presentation_mode_source_evidence(),
                           rqz_v2_settings_source_evidence(), tk1_v2_boot_source_evidence_pc34()}) {
        EXPECT_NE(std::string(ev), "");
    }
}
