// Presentation modes of titles A ("tk1") and B ("rqz"): the original
// picture (V1) and the modern modes V2.0 (filtered), V2.1 (upscaled) and
// V2.2 (modern art from a finished art pack) over the same 320x200 indexed
// frame. Each title keeps its own mode state; other code reads it only
// through the tk1_v2_presentation_mode_ and rqz_v2_presentation_mode_
// operations. V2.2 falls back to V2.1 whenever no finished pack is
// available.
//
// Also here: title B's presentation settings and their bridge to the
// settings record, title A's phase gate (which domains V2 may take over),
// title A's start-up preparation with its receipt, and two small helpers of
// title A's start-up title sequence.
//
// Whether a pack is available is answered by the art-pack modules through
// the operation table below; without it (or with empty slots) no pack is
// ever available. All state is process-wide; main thread only.
#pragma once
#include <cstdint>

struct M12Config;

enum : int32_t {
    M11_PRESENTATION_V1 = 0,
    M11_PRESENTATION_V20 = 1,
    M11_PRESENTATION_V21 = 2,
    M11_PRESENTATION_V22 = 3,
    TK1_V22_GATE_PATH_SIZE = 1024,
};

// Mode state, one per title. A mode outside 0-3 is stored with only the
// modern flag set and upscale factor 0.
struct Tk1V2PresentationModeState {
    int32_t mode;
    int32_t modern;  // mode != 0
    int32_t v21;     // mode == 2
    int32_t v22;     // mode == 3
    int32_t v20;     // mode == 1
    int32_t upscale_factor;
    int32_t modern_pack_available;  // as computed at the last change
    int32_t generation;             // counts the changes
};

struct RqzV2PresentationModeState {
    int32_t mode;
    int32_t modern;
    int32_t v21;
    int32_t v22;
    int32_t v20;
    int32_t upscale_factor;
    int32_t modern_pack_available;
    // V2.2 was asked for, fell back to V2.1, and at least one art slot of
    // the pack is real.
    int32_t partial_source_overlay;
    int32_t generation;
};

// Title A's real-art runtime admission, filled by the art-pack review.
struct Tk1V22RealArtGate {
    int32_t asset_root_present;
    int32_t manifest_at_root;
    int32_t finished_real;
    int32_t promoted;
    int32_t admitted;
    char asset_root[TK1_V22_GATE_PATH_SIZE];
    char receipt_manifest_path[TK1_V22_GATE_PATH_SIZE];
    char receipt_path[TK1_V22_GATE_PATH_SIZE];
};

// The art-pack services the modes consult. Every slot may be null: an
// empty availability slot answers "not available", an empty count 0, an
// empty action does nothing.
struct M11ModernPackOps {
    // Title A availability, asked in this order, stopping at the first 0:
    // the V2.2 manifest is set and opens, the pack is finished-real, the
    // reviewer receipt promotes it.
    int (*tk1_manifest_opens)(void);
    int (*tk1_finished_real)(void);
    int (*tk1_promoted)(void);
    // The reviewer receipt's promotion state (0-6) for the start-up receipt.
    int (*tk1_promotion_state)(void);
    void (*tk1_shapes_init)(void);
    // Start-up preparation: the paths for a data folder, the admission, the
    // in-place drawing.
    int (*tk1_set_manifest_path)(const char *data_path);
    int (*tk1_set_finished_art_manifest_path)(const char *data_path);
    int (*tk1_set_receipt_path)(const char *data_path);
    int (*tk1_real_art_refresh)(const char *data_path, Tk1V22RealArtGate *out);
    int (*tk1_inplace_draw_init)(void);
    int (*tk1_inplace_draw_active)(void);
    // Title B: manifest opens and the pack is finished-real; the number of
    // real art slots; the shape start-up.
    int (*rqz_assets_available)(void);
    int (*rqz_real_slot_count)(void);
    void (*rqz_shapes_init)(void);
};

// Installs the table (copied); null removes it.
void M11_PresentationModes_SetPackOps(const M11ModernPackOps *ops);

// Title A mode state.
void tk1_v2_presentation_mode_set(uint32_t mode);
void tk1_v2_presentation_mode_set_m12(int settings_value);  // 1-3 as is, else V1
int tk1_v2_presentation_mode_resolve(int mode, int pack_available);
int tk1_v2_presentation_mode_get(void);
const Tk1V2PresentationModeState *tk1_v2_presentation_mode_state(void);
void tk1_v2_presentation_mode_reset(void);
int tk1_v2_presentation_mode_is_v1(void);
int tk1_v2_presentation_mode_is_v20(void);
int tk1_v2_presentation_mode_is_v21(void);
int tk1_v2_presentation_mode_is_v22(void);
// Overrides the computed availability until the next reset; 0 while in
// V2.2 drops to V2.1 at once.
void tk1_v2_presentation_mode_set_modern_pack_available(int available);
const char *tk1_v2_presentation_mode_name(uint32_t mode);  // "UNKNOWN" above 3
const char *tk1_v2_presentation_mode_source_evidence(void);

// Title B mode state: the same family, plus the partial source overlay.
void rqz_v2_presentation_mode_set(uint32_t mode);
void rqz_v2_presentation_mode_set_m12(int settings_value);
int rqz_v2_presentation_mode_resolve(int mode, int pack_available);
int rqz_v2_presentation_mode_get(void);
const RqzV2PresentationModeState *rqz_v2_presentation_mode_state(void);
void rqz_v2_presentation_mode_reset(void);
int rqz_v2_presentation_mode_is_v1(void);
int rqz_v2_presentation_mode_is_v20(void);
int rqz_v2_presentation_mode_is_v21(void);
int rqz_v2_presentation_mode_is_v22(void);
int rqz_v2_presentation_mode_has_partial_source_overlay(void);
void rqz_v2_presentation_mode_set_modern_pack_available(int available);
const char *rqz_v2_presentation_mode_name(uint32_t mode);
const char *rqz_v2_presentation_mode_source_evidence(void);

// Title B presentation settings, with the settings keys rqz_v2_*.
struct RQZ_V2_Settings {
    int32_t scale_percent;                // 100-400, default 200
    int32_t bilinear_enabled;             // 0-1, default 0
    int32_t crt_scanlines_enabled;        // 0-1, default 0
    int32_t crt_scanline_strength;        // 0-100, default 35
    int32_t palette_correction_enabled;   // 0-1, default 0 (palette interpolation)
    int32_t dither_cleanup_enabled;       // 0-1, default 0
};

void rqz_v2_settings_defaults(RQZ_V2_Settings *settings);
void rqz_v2_settings_sanitize(RQZ_V2_Settings *settings);
// Defaults, then the settings record's six values (when given), clamped.
void rqz_v2_settings_from_m12_config(RQZ_V2_Settings *settings, const M12Config *config);
// The clamped values (the defaults for a null source) into the record.
void rqz_v2_settings_apply_to_m12_config(const RQZ_V2_Settings *settings, M12Config *config);
// Resets title B's upscaler, sets its factor (100-199 % -> 1, 200-399 % ->
// 2, 400 % -> 4) and bilinear flag, then its filter configuration. Null
// applies the defaults.
void rqz_v2_settings_apply_to_runtime(const RQZ_V2_Settings *settings);
const char *rqz_v2_settings_source_evidence(void);

// Title A phase gate: gameplay domains 0-4 always stay V1; presentation
// domains 5-7 may go to V2.
struct Tk1V2PhaseGateConfig {
    int32_t v2_presentation_explicit;
    int32_t v2_config_persistence_enabled;
};

struct Tk1V2PhaseGateDecision {
    int32_t locked_to_v1;
    int32_t v2_allowed;
    const char *source_anchor;  // constant text
    const char *reason;         // constant text
};

void tk1_v2_phase_gate_defaults(Tk1V2PhaseGateConfig *config);
int tk1_v2_phase_gate_is_gameplay_domain(int domain);
Tk1V2PhaseGateDecision tk1_v2_phase_gate_decide(const Tk1V2PhaseGateConfig *config, int domain);

// Title A start-up preparation and its receipt.
struct Tk1V2BootStartupReceipt {
    int32_t prepared;
    int32_t requested_mode;
    int32_t resolved_mode;
    int32_t v2_presentation_explicit;
    int32_t v2_config_persistence_enabled;
    int32_t real_art_admitted;
    int32_t promotion_state;
    int32_t promoted;
    int32_t v22_shape_runtime_active;
    int32_t inplace_draw_started;
    int32_t inplace_draw_active;
    Tk1V22RealArtGate real_art_gate;
    Tk1V2PhaseGateDecision decisions[3];  // domains 5, 6, 7
};

void tk1_v2_boot_startup_receipt_clear_pc34(Tk1V2BootStartupReceipt *receipt);
// 1 prepared; 0 for a game id other than "tk1" (the receipt stays zeroed).
int tk1_v2_boot_startup_prepare_pc34(const char *game_id, const char *data_path,
                                     int settings_mode, Tk1V2BootStartupReceipt *receipt);
const char *tk1_v2_boot_source_evidence_pc34(void);

// Title A's animated title: whether a step hands its palette to the V2
// filters. All four flags follow the result.
struct Tk1V2TitleFilterHandoff {
    int32_t v2_presentation_on;
    int32_t filters_on;
    int32_t palette_on;
    int32_t handoff_on;
};

int tk1_v2_startup_title_filter_handoff_pc34(const char *game_id, int mode, int step_has_palette,
                                             int palette_index,
                                             Tk1V2TitleFilterHandoff *handoff);
// target - elapsed while elapsed < target, else 0.
uint32_t tk1_v20_startup_presentation_remaining_delay_ms_pc34(uint32_t target_ms,
                                                               uint32_t elapsed_ms);

// The frame a presentation mode presents, shared by the present paths, the
// loop and the launcher.

// True for presentation modes 1-3, which let the player choose a
// resolution; false for mode 0 (V1).
int M12_PresentationMode_AllowsResolutionChoice(int32_t presentation_mode);
// 2 for presentation mode 1 (V2.0), else 1.
int M11_GameView_PresentationIndexedScale(int32_t presentation_mode);
// The frame size of a presentation mode; 1 when it differs from 320x200.
int M11_GameView_PresentationTarget(int32_t presentation_mode, int32_t width, int32_t height,
                                    int32_t *out_width, int32_t *out_height);
// The filter when it is below 2 and the mode above 1, else 0.
int M11_ResolveGameScaleFilterForPresentation(int32_t presentation_mode, int32_t filter);
