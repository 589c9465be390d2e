/*
 * Holds the current presentation mode of two titles, tk1 and rqz, and turns requested modes,
 * settings and art-pack checks into upscaler, filter and start-up calls. Mode numbers run 0 to 3
 * for V1, V2.0, V2.1 and V2.2, and a request for 3 drops to 2 when the art pack is unavailable.
 * Each title has its own state and override, while both read the one hook table in g_ops, so the
 * hooks have to be installed before a mode is set or tk1 start-up is prepared. The tk1 start-up
 * function chains the pieces: manifest paths, art admission, mode, phase gate decisions, then
 * drawing. The remaining functions convert settings to and from the config and work out sizes,
 * scales and delays without touching the mode state.
 */
#include "shared/video/presentation_modes_m11.h"

#include <cstring>

#include "shared/settings/config_m12.h"
#include "shared/video/filters_m11.h"
#include "shared/video/render_m11.h"

namespace {

// Any hook may be null. A null check hook counts as a failed check, and a null action hook is
// skipped, so with an empty table V2.2 is available only through an override.
M11ModernPackOps g_ops = {};

Tk1V2PresentationModeState g_pm_state = {};
// While this is true the value below replaces the hook checks entirely, in both directions: 1
// admits V2.2 without asking a hook, 0 refuses it even if every check would pass. It lasts until
// the mode is reset.
bool g_pm_pack_override_valid = false;
int32_t g_pm_pack_override_value = 0;

RqzV2PresentationModeState g_rqz_pm_state = {};
bool g_rqz_pm_pack_override_valid = false;
int32_t g_rqz_pm_pack_override_value = 0;

const char *const k_mode_names[4] = {"V1", "V2.0", "V2.1", "V2.2"};
// Indexed by mode, in step with k_mode_names. Both tables have four entries, so callers check mode
// <= 3 before indexing.
constexpr int32_t k_mode_factor[4] = {1, 2, 2, 2};

const char k_tk1_mode_evidence[] =
    "tk1 presentation modes\n"
    "V1 original 320x200 picture; V2.0 filtered; V2.1 upscaled; V2.2 finished modern art\n"
    "V2.2 needs the manifest, a finished-real pack and a promoting reviewer receipt, else V2.1\n"
    "the game rules stay V1 in every mode (COMMAND.C, GAMELOOP.C, LOADSAVE.C unchanged)\n";

const char k_rqz_mode_evidence[] =
    "rqz presentation modes\n"
    "V1 original picture; V2.0 filtered dungeon viewport; V2.1 EPX upscale; V2.2 modern art\n"
    "V2.2 needs the manifest and a finished-real pack, else V2.1 with the real slots overlaid\n";

const char k_rqz_settings_evidence[] =
    "rqz V2 settings\n"
    "rqz_v2_scale_percent 100-400 (200), rqz_v2_bilinear_enabled, rqz_v2_crt_scanlines_enabled, "
    "rqz_v2_crt_scanline_strength 0-100 (35), rqz_v2_palette_correction_enabled, "
    "rqz_v2_dither_cleanup_enabled\n"
    "scale 100-199 % -> factor 1, 200-399 % -> 2, 400 % -> 4\n";

const char k_tk1_boot_evidence[] =
    "tk1 V2 boot start-up preparation (PC 3.4)\n"
    "requested mode from the settings, V2.2 only with an admitted real-art pack, phase gate "
    "decisions for presentation, input and config persistence\n"
    "presentation anchor COORD.C:1721-1722 and DUNVIEW.C:2999-3000 (224x136 viewport)\n";

int call_or_zero(int (*fn)(void)) { return fn ? fn() : 0; }

int tk1_compute_availability() {
    if (g_pm_pack_override_valid) return g_pm_pack_override_value;
    // Stop at the first failure, as the checks get more expensive.
    if (!call_or_zero(g_ops.tk1_manifest_opens)) return 0;
    if (!call_or_zero(g_ops.tk1_finished_real)) return 0;
    if (!call_or_zero(g_ops.tk1_promoted)) return 0;
    return 1;
}

int rqz_compute_availability() {
    if (g_rqz_pm_pack_override_valid) return g_rqz_pm_pack_override_value;
    return call_or_zero(g_ops.rqz_assets_available) ? 1 : 0;
}

// Shared by both titles' state types, which need the same five fields. It writes only the mode and
// its flags; scale factor, pack availability and generation are left to the caller. Mode 2 gives
// modern 1, v21 1, v20 0 and v22 0. An unknown mode such as 7 gives modern 1 with all three
// version flags 0.
template <typename State>
void store_mode(State *s, uint32_t mode) {
    const int32_t m = (int32_t)mode;
    s->mode = m;
    s->modern = mode != 0 ? 1 : 0;
    s->v21 = mode == 2 ? 1 : 0;
    s->v22 = mode == 3 ? 1 : 0;
    s->v20 = mode == 1 ? 1 : 0;
}

// The argument is unsigned, so a negative mode converted by a caller becomes a huge number and
// also ends up as "UNKNOWN" instead of indexing before the table.
const char *mode_name(uint32_t mode) { return mode <= 3 ? k_mode_names[mode] : "UNKNOWN"; }

// Only mode 3 depends on the pack: (3, 0) gives 2, (3, 1) gives 3, and other modes, even unknown
// ones, pass through unchanged.
int resolve(int mode, int available) { return (mode == 3 && !available) ? 2 : mode; }

int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

struct DomainRow {
    const char *anchor;
    const char *reason;
};

// The row index is the domain number, so the order is part of the contract. Rows 0 to 4 are
// gameplay domains that stay locked to V1; rows 5, 6 and 7 are presentation, input and config
// persistence, which the phase gate can open.
const DomainRow k_domains[8] = {
    {"DEFS.H:238-243; COMMAND.C:2045-2155",
     "commands stay V1 source ids; V2 may only route presentation adapters"},
    {"GAMELOOP.C:150-155; GAMELOOP.C:215-219; CLIKMENU.C:330-346",
     "disabled movement ticks and command wait loop stay V1-owned"},
    {"CLIKMENU.C:278-323; MOVESENS.C:316-345",
     "wall, door, fakewall, group, and move-result behavior stay source-locked"},
    {"LOADSAVE.C:1520-1534; LOADSAVE.C:2730-2742",
     "V2 presentation state must not alter V1 save/load payload semantics"},
    {"Corvex primary source required before gameplay rule changes",
     "Corvex-backed rules remain V1 unless a future source-locked gameplay lane exists"},
    {"COORD.C:1721-1722; DUNVIEW.C:2999-3000",
     "V2 may present the 224x136 V1 picture only when V2 presentation is explicit"},
    {"DEFS.H:238-243; COMMAND.C:2045-2155",
     "V2 input affordances may map onto V1 command ids only behind the presentation toggle"},
    {"COORD.C:1721-1722; DUNVIEW.C:2999-3000",
     "deterministic V2 config persistence is presentation-only and explicitly enabled"},
};

}  // namespace

// The table is copied, so the caller's struct need not outlive the call, though the functions it
// points to must. Null clears all hooks. The stored mode and its recorded availability don't
// change until a later call works them out again.
void M11_PresentationModes_SetPackOps(const M11ModernPackOps *ops) {
    g_ops = ops ? *ops : M11ModernPackOps{};
}

// ---- Title A --------------------------------------------------------------

void tk1_v2_presentation_mode_set(uint32_t mode) {
    const int available = tk1_compute_availability();
    if (mode == 3 && !available) mode = 2;
    Tk1V2PresentationModeState *s = &g_pm_state;
    // Saved because the field is zeroed below and then written back one higher. The count rises on
    // each set, even when the mode stays the same, so a reader can compare it to notice that the
    // state was rewritten.
    const int32_t generation = s->generation;
    s->upscale_factor = 0;
    s->modern_pack_available = 0;
    s->generation = 0;
    store_mode(s, mode);
    s->modern_pack_available = tk1_compute_availability();
    // The factor was zeroed above, so an unknown mode reaches the upscaler as 0.
    if (mode <= 3) s->upscale_factor = k_mode_factor[mode];
    s->generation = generation + 1;
    // The upscaler ignores anything but 1, 2 and 4, so an unknown mode
    // leaves its factor alone.
    v2_upscale_set_scale(s->upscale_factor);
    // Tests the stored flag, not the request, so a request for 3 that fell back to 2 doesn't start
    // the shapes.
    if (s->v22 && g_ops.tk1_shapes_init) g_ops.tk1_shapes_init();
}

// Settings values outside 1 to 3 become V1: 2 stays 2, while -1 and 4 both give 0. An unknown mode
// therefore can't enter the state by this route.
void tk1_v2_presentation_mode_set_m12(int settings_value) {
    tk1_v2_presentation_mode_set(
        (settings_value >= 1 && settings_value <= 3) ? (uint32_t)settings_value : 0u);
}

// Answers what a mode would resolve to without changing the state or running a hook; the caller
// supplies the availability.
int tk1_v2_presentation_mode_resolve(int mode, int pack_available) {
    return resolve(mode, pack_available);
}

int tk1_v2_presentation_mode_get(void) { return g_pm_state.mode; }

const Tk1V2PresentationModeState *tk1_v2_presentation_mode_state(void) { return &g_pm_state; }

void tk1_v2_presentation_mode_reset(void) {
    // The override has to go before availability is computed below, otherwise the forced value
    // would be recorded again instead of the hooks' answer.
    g_pm_pack_override_valid = false;
    g_pm_pack_override_value = 0;
    // The generation survives the reset and still goes up, so a reader that remembers an older
    // number sees the reset as a change.
    const int32_t generation = g_pm_state.generation;
    g_pm_state = Tk1V2PresentationModeState{};
    g_pm_state.upscale_factor = 1;
    g_pm_state.modern_pack_available = tk1_compute_availability();
    g_pm_state.generation = generation + 1;
    v2_upscale_set_scale(1);
}

int tk1_v2_presentation_mode_is_v1(void) { return g_pm_state.mode == 0 ? 1 : 0; }
int tk1_v2_presentation_mode_is_v20(void) { return g_pm_state.v20; }
int tk1_v2_presentation_mode_is_v21(void) { return g_pm_state.v21; }
int tk1_v2_presentation_mode_is_v22(void) { return g_pm_state.v22; }

// Forces availability until the next reset. Withdrawing the pack while mode 3 is active demotes it
// to 2 at once and raises the generation. Granting it never promotes: after a fallback to 2, the
// caller has to set mode 3 again.
void tk1_v2_presentation_mode_set_modern_pack_available(int available) {
    g_pm_pack_override_valid = true;
    g_pm_pack_override_value = available ? 1 : 0;
    g_pm_state.modern_pack_available = g_pm_pack_override_value;
    if (!available && g_pm_state.mode == 3) {
        Tk1V2PresentationModeState &s = g_pm_state;
        store_mode(&s, 2);
        // Modes 2 and 3 share factor 2, so the upscaler needs no new scale on this demotion.
        s.upscale_factor = 2;
        s.modern_pack_available = 0;
        ++s.generation;
    }
}

const char *tk1_v2_presentation_mode_name(uint32_t mode) { return mode_name(mode); }

const char *tk1_v2_presentation_mode_source_evidence(void) { return k_tk1_mode_evidence; }

// ---- Title B --------------------------------------------------------------

void rqz_v2_presentation_mode_set(uint32_t mode) {
    const int available = rqz_compute_availability();
    // Remembers that mode 3 was asked for, since mode is overwritten with 2 and the overlay
    // decision below has to tell a fallback from a plain request for 2.
    bool fell_back = false;
    if (mode == 3 && !available) {
        mode = 2;
        fell_back = true;
    }
    RqzV2PresentationModeState *s = &g_rqz_pm_state;
    const int32_t generation = s->generation;
    s->upscale_factor = 0;
    s->modern_pack_available = 0;
    s->partial_source_overlay = 0;
    s->generation = 0;
    store_mode(s, mode);
    s->modern_pack_available = rqz_compute_availability();
    if (mode <= 3) s->upscale_factor = k_mode_factor[mode];
    s->generation = generation + 1;
    // The overlay is on only after a fallback with at least one real slot. Asking for 3 without
    // the pack but with 5 real slots gives mode 2 with overlay 1; asking for 2 directly gives
    // overlay 0 whatever the slot count.
    s->partial_source_overlay =
        (fell_back && call_or_zero(g_ops.rqz_real_slot_count) >= 1) ? 1 : 0;
    rqz_v2_upscale_set_scale(s->upscale_factor);
    // Availability was queried a second time after the mode was chosen, so the stored answer is
    // tested here along with the flag before the shapes are started.
    if (s->v22 && s->modern_pack_available == 1 && g_ops.rqz_shapes_init) g_ops.rqz_shapes_init();
}

void rqz_v2_presentation_mode_set_m12(int settings_value) {
    rqz_v2_presentation_mode_set(
        (settings_value >= 1 && settings_value <= 3) ? (uint32_t)settings_value : 0u);
}

int rqz_v2_presentation_mode_resolve(int mode, int pack_available) {
    return resolve(mode, pack_available);
}

int rqz_v2_presentation_mode_get(void) { return g_rqz_pm_state.mode; }

const RqzV2PresentationModeState *rqz_v2_presentation_mode_state(void) { return &g_rqz_pm_state; }

void rqz_v2_presentation_mode_reset(void) {
    // As for tk1, the override is dropped before availability is recomputed, and the generation
    // carries on from its old value.
    g_rqz_pm_pack_override_valid = false;
    g_rqz_pm_pack_override_value = 0;
    const int32_t generation = g_rqz_pm_state.generation;
    g_rqz_pm_state = RqzV2PresentationModeState{};
    g_rqz_pm_state.upscale_factor = 1;
    g_rqz_pm_state.modern_pack_available = rqz_compute_availability();
    g_rqz_pm_state.generation = generation + 1;
    rqz_v2_upscale_set_scale(1);
}

int rqz_v2_presentation_mode_is_v1(void) { return g_rqz_pm_state.mode == 0 ? 1 : 0; }
int rqz_v2_presentation_mode_is_v20(void) { return g_rqz_pm_state.v20; }
int rqz_v2_presentation_mode_is_v21(void) { return g_rqz_pm_state.v21; }
int rqz_v2_presentation_mode_is_v22(void) { return g_rqz_pm_state.v22; }
int rqz_v2_presentation_mode_has_partial_source_overlay(void) {
    return g_rqz_pm_state.partial_source_overlay;
}

void rqz_v2_presentation_mode_set_modern_pack_available(int available) {
    g_rqz_pm_pack_override_valid = true;
    g_rqz_pm_pack_override_value = available ? 1 : 0;
    g_rqz_pm_state.modern_pack_available = g_rqz_pm_pack_override_value;
    if (!available && g_rqz_pm_state.mode == 3) {
        RqzV2PresentationModeState &s = g_rqz_pm_state;
        store_mode(&s, 2);
        s.upscale_factor = 2;
        s.modern_pack_available = 0;
        // A demotion made here switches the overlay off, unlike a fallback inside the mode setter,
        // which may switch it on.
        s.partial_source_overlay = 0;
        ++s.generation;
    }
}

const char *rqz_v2_presentation_mode_name(uint32_t mode) { return mode_name(mode); }

const char *rqz_v2_presentation_mode_source_evidence(void) { return k_rqz_mode_evidence; }

// ---- Title B settings -----------------------------------------------------

void rqz_v2_settings_defaults(RQZ_V2_Settings *settings) {
    // The values are matched by position: scale percent, bilinear, scanlines, scanline strength,
    // palette correction, dither cleanup. Reordering the struct's fields would silently move them.
    if (settings) *settings = {200, 0, 0, 35, 0, 0};
}

// Clamps in place, so a scale of 50 becomes 100 and 900 becomes 400. Switches end up as exactly 0
// or 1: 7 becomes 1 and -1 becomes 0.
void rqz_v2_settings_sanitize(RQZ_V2_Settings *settings) {
    if (!settings) return;
    settings->scale_percent = clamp_int(settings->scale_percent, 100, 400);
    settings->bilinear_enabled = clamp_int(settings->bilinear_enabled, 0, 1);
    settings->crt_scanlines_enabled = clamp_int(settings->crt_scanlines_enabled, 0, 1);
    settings->crt_scanline_strength = clamp_int(settings->crt_scanline_strength, 0, 100);
    settings->palette_correction_enabled = clamp_int(settings->palette_correction_enabled, 0, 1);
    settings->dither_cleanup_enabled = clamp_int(settings->dither_cleanup_enabled, 0, 1);
}

void rqz_v2_settings_from_m12_config(RQZ_V2_Settings *settings, const M12Config *config) {
    if (!settings) return;
    // Defaults go in first so that a null config still leaves a complete set of settings.
    rqz_v2_settings_defaults(settings);
    if (!config) return;
    settings->scale_percent = config->rqz_v2_scale_percent;
    settings->bilinear_enabled = config->rqz_v2_bilinear_enabled;
    settings->crt_scanlines_enabled = config->rqz_v2_crt_scanlines_enabled;
    settings->crt_scanline_strength = config->rqz_v2_crt_scanline_strength;
    settings->palette_correction_enabled = config->rqz_v2_palette_correction_enabled;
    settings->dither_cleanup_enabled = config->rqz_v2_dither_cleanup_enabled;
    rqz_v2_settings_sanitize(settings);
}

// Writes a cleaned copy, so the caller's settings stay as they were and out-of-range values don't
// reach the config. Null settings write the defaults over whatever the config held.
void rqz_v2_settings_apply_to_m12_config(const RQZ_V2_Settings *settings, M12Config *config) {
    if (!config) return;
    RQZ_V2_Settings s;
    if (settings) {
        s = *settings;
        rqz_v2_settings_sanitize(&s);
    } else {
        rqz_v2_settings_defaults(&s);
    }
    config->rqz_v2_scale_percent = s.scale_percent;
    config->rqz_v2_bilinear_enabled = s.bilinear_enabled;
    config->rqz_v2_crt_scanlines_enabled = s.crt_scanlines_enabled;
    config->rqz_v2_crt_scanline_strength = s.crt_scanline_strength;
    config->rqz_v2_palette_correction_enabled = s.palette_correction_enabled;
    config->rqz_v2_dither_cleanup_enabled = s.dither_cleanup_enabled;
}

void rqz_v2_settings_apply_to_runtime(const RQZ_V2_Settings *settings) {
    RQZ_V2_Settings s;
    if (settings) {
        s = *settings;
        rqz_v2_settings_sanitize(&s);
    } else {
        rqz_v2_settings_defaults(&s);
    }
    rqz_v2_upscale_init(nullptr);
    // The percentage is rounded down to a factor the upscaler accepts: 199 gives 1, 250 gives 2,
    // 399 still gives 2, and only the maximum of 400 gives 4.
    const int factor = s.scale_percent >= 400 ? 4 : (s.scale_percent >= 200 ? 2 : 1);
    const V2UpscaleConfig upscale = {factor, (uint8_t)(s.bilinear_enabled ? 1 : 0)};
    rqz_v2_upscale_init(&upscale);
    const RqzV2FilterConfig filters = {s.crt_scanlines_enabled, s.crt_scanline_strength,
                                       s.palette_correction_enabled, s.dither_cleanup_enabled};
    rqz_v2_filter_config_apply(&filters);
}

const char *rqz_v2_settings_source_evidence(void) { return k_rqz_settings_evidence; }

// ---- Title A phase gate ---------------------------------------------------

void tk1_v2_phase_gate_defaults(Tk1V2PhaseGateConfig *config) {
    if (config) *config = {0, 0};
}

int tk1_v2_phase_gate_is_gameplay_domain(int domain) { return domain < 5 ? 1 : 0; }

// Fails closed: a null config counts as both switches off, and an unknown domain stays locked. The
// text pointers in the result refer to string literals, so they stay valid for the life of the
// program.
Tk1V2PhaseGateDecision tk1_v2_phase_gate_decide(const Tk1V2PhaseGateConfig *config, int domain) {
    const int explicit_on = config && config->v2_presentation_explicit ? 1 : 0;
    const int persist_on = config && config->v2_config_persistence_enabled ? 1 : 0;
    // This range check also protects the k_domains lookup below, which has exactly eight rows.
    if (domain < 0 || domain > 7) {
        return {1, 0, "unknown domain", "unknown domains are locked to V1 by default"};
    }
    Tk1V2PhaseGateDecision d = {1, 0, k_domains[domain].anchor, k_domains[domain].reason};
    if (domain >= 5) {
        d.locked_to_v1 = 0;
        // Domains 5 and 6 need only the presentation switch, while 7 needs persistence as well.
        // With presentation on and persistence off, 5 and 6 are allowed and 7 is not, although all
        // three report locked_to_v1 as 0.
        d.v2_allowed = domain == 7 ? (explicit_on && persist_on) : explicit_on;
    }
    return d;
}

// ---- Title A start-up -----------------------------------------------------

void tk1_v2_boot_startup_receipt_clear_pc34(Tk1V2BootStartupReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

// Returns 1 when tk1 was prepared and 0 for a null or different game id. The receipt is optional
// and is cleared before the id check, so after a 0 it holds zeros instead of results from an
// earlier run.
int tk1_v2_boot_startup_prepare_pc34(const char *game_id, const char *data_path,
                                     int settings_mode, Tk1V2BootStartupReceipt *receipt) {
    tk1_v2_boot_startup_receipt_clear_pc34(receipt);
    if (!game_id || std::strcmp(game_id, "tk1") != 0) return 0;
    // The same path goes to all three setters, ahead of the refresh and the mode change, because
    // both of those call other hooks. A null or empty path leaves the setters uncalled.
    if (data_path && data_path[0]) {
        if (g_ops.tk1_set_manifest_path) g_ops.tk1_set_manifest_path(data_path);
        if (g_ops.tk1_set_finished_art_manifest_path) {
            g_ops.tk1_set_finished_art_manifest_path(data_path);
        }
        if (g_ops.tk1_set_receipt_path) g_ops.tk1_set_receipt_path(data_path);
    }
    // The admission record is large; keep it off the stack.
    static Tk1V22RealArtGate gate;
    // The record is static and keeps the last call's contents, so it is zeroed each time. Without
    // a refresh hook it then stays not admitted, and mode 3 is turned down below.
    std::memset(&gate, 0, sizeof gate);
    if (g_ops.tk1_real_art_refresh) g_ops.tk1_real_art_refresh(data_path ? data_path : "", &gate);

    tk1_v2_presentation_mode_set_m12(settings_mode);
    // The admission also insists on the asset root matching, which the
    // availability check alone does not.
    if (g_pm_state.mode == 3 && !gate.admitted) tk1_v2_presentation_mode_set(2);

    Tk1V2PhaseGateConfig phase;
    tk1_v2_phase_gate_defaults(&phase);
    // Taken from the resolved mode, not the requested one, so the gate opens for any mode other
    // than V1.
    phase.v2_presentation_explicit = g_pm_state.modern;
    phase.v2_config_persistence_enabled = 1;

    if (receipt) {
        receipt->prepared = 1;
        receipt->requested_mode = settings_mode;
        receipt->resolved_mode = g_pm_state.mode;
        receipt->v2_presentation_explicit = phase.v2_presentation_explicit;
        receipt->v2_config_persistence_enabled = phase.v2_config_persistence_enabled;
        receipt->real_art_admitted = gate.admitted;
        receipt->promotion_state = call_or_zero(g_ops.tk1_promotion_state);
        receipt->promoted = gate.promoted;
        receipt->real_art_gate = gate;
        // Decisions 0, 1 and 2 hold domains 5, 6 and 7, the three that aren't gameplay.
        for (int i = 0; i < 3; ++i) receipt->decisions[i] = tk1_v2_phase_gate_decide(&phase, 5 + i);
    }
    // Reached with v22 set only if both the availability check and the admission passed. In-place
    // drawing is reported active only when its init returned nonzero and the active hook agrees.
    if (g_pm_state.v22) {
        const int started = g_ops.tk1_inplace_draw_init ? g_ops.tk1_inplace_draw_init() : 0;
        if (receipt) {
            receipt->v22_shape_runtime_active = 1;
            receipt->inplace_draw_started = 1;
            receipt->inplace_draw_active =
                (started && call_or_zero(g_ops.tk1_inplace_draw_active)) ? 1 : 0;
        }
    }
    return 1;
}

const char *tk1_v2_boot_source_evidence_pc34(void) { return k_tk1_boot_evidence; }

// The handoff applies only to tk1 in mode 1 (V2.0), on a step that has a palette and an index of 0
// or more. All four fields get the same answer, and they are written as zeros when it is off, so
// nothing stale remains.
int tk1_v2_startup_title_filter_handoff_pc34(const char *game_id, int mode, int step_has_palette,
                                             int palette_index,
                                             Tk1V2TitleFilterHandoff *handoff) {
    if (!handoff) return 0;
    const int on = game_id && std::strcmp(game_id, "tk1") == 0 && mode == 1 &&
                           step_has_palette && palette_index >= 0
                       ? 1
                       : 0;
    *handoff = {on, on, on, on};
    return on;
}

uint32_t tk1_v20_startup_presentation_remaining_delay_ms_pc34(uint32_t target_ms,
                                                               uint32_t elapsed_ms) {
    // The comparison keeps the unsigned subtraction from wrapping: target 100 with 130 elapsed
    // gives 0, not about 4.29 billion. Target 100 with 40 elapsed leaves 60.
    return elapsed_ms < target_ms ? target_ms - elapsed_ms : 0;
}

int M12_PresentationMode_AllowsResolutionChoice(int32_t presentation_mode) {
    return presentation_mode >= 1 && presentation_mode <= 3 ? 1 : 0;
}

int M11_GameView_PresentationIndexedScale(int32_t presentation_mode) {
    // Doubling a 320x200 picture gives the 640x400 size that M11_GameView_PresentationTarget uses
    // for mode 1.
    return presentation_mode == 1 ? 2 : 1;
}

// Mode 1 is fixed at 640x400 and ignores the size passed in. Modes 0, 2 and 3 take that size only
// if both sides are positive, so 0x600 falls back to the framebuffer size, as does an unknown
// mode. Either output pointer may be null. The result is 1 when the chosen size differs from the
// framebuffer.
int M11_GameView_PresentationTarget(int32_t presentation_mode, int32_t width, int32_t height,
                                    int32_t *out_width, int32_t *out_height) {
    int32_t w = M11_FRAMEBUFFER_WIDTH, h = M11_FRAMEBUFFER_HEIGHT;
    if (presentation_mode == 1) {
        w = 640;
        h = 400;
    } else if (presentation_mode == 0 && width > 0 && height > 0) {
        w = width;
        h = height;
    } else if ((presentation_mode == 2 || presentation_mode == 3) && width > 0 && height > 0 &&
               M12_PresentationMode_AllowsResolutionChoice(presentation_mode)) {
        w = width;
        h = height;
    }
    if (out_width) *out_width = w;
    if (out_height) *out_height = h;
    return w != M11_FRAMEBUFFER_WIDTH || h != M11_FRAMEBUFFER_HEIGHT ? 1 : 0;
}

// A filter choice counts only in modes above 1: filter 1 stays 1 in mode 2 but becomes 0 in mode
// 1. Values of 2 or more become 0 in every mode.
int M11_ResolveGameScaleFilterForPresentation(int32_t presentation_mode, int32_t filter) {
    return filter < 2 && presentation_mode > 1 ? filter : 0;
}
