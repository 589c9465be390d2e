// Title D's V2 presentation records: the presentation mode and the upscale
// factor that goes with it, the phase gate naming what a V2 layer may touch,
// the HUD launch mode with its touch zones and controller flags, the V2 HUD
// record, the filter configuration and the bridge between the settings
// record and the runtime. Presentation only: nothing here changes the world,
// the rules or saves. Process-wide records, main thread only.
#pragma once
#include <cstdint>

struct M12Config;
struct VeskarV1World;

enum : int32_t {
    VESKAR_V2_PM_V1 = 0,
    VESKAR_V2_PM_V20 = 1,
    VESKAR_V2_PM_V21 = 2,
    VESKAR_V2_PM_V22 = 3,
    VESKAR_V2_GATE_DOMAINS = 17,
    VESKAR_V2_HUD_OFF = 0,
    VESKAR_V2_HUD_OVERLAY = 1,
    VESKAR_V2_HUD_TOUCH = 2,
    VESKAR_V2_HUD_CONTROLLER = 3,
    VESKAR_V2_HUD_TOUCH_ZONES = 16,
};

struct VeskarV2PresentationModeState {
    int32_t mode;
    int32_t v2_active;
    int32_t is_v21;
    int32_t is_v22;
    int32_t is_v20;
    int32_t upscale_factor;
    int32_t modern_pack_available;
    int32_t change_count;
};

// Returns what the upscaler's set_scale answers for the mode's factor.
int veskar_v2_presentation_mode_set(int mode);
// 1-3 pass through; any other settings value is V1.
int veskar_v2_presentation_mode_set_m12(int value);
int veskar_v2_presentation_mode_resolve(int mode, int pack_available);  // 3 without a pack: 2
int veskar_v2_presentation_mode_get(void);
const VeskarV2PresentationModeState *veskar_v2_presentation_mode_state(void);
int veskar_v2_presentation_mode_is_v1(void);
int veskar_v2_presentation_mode_is_v20(void);
int veskar_v2_presentation_mode_is_v21(void);
int veskar_v2_presentation_mode_is_v22(void);
// Overrides the pack check; withdrawing the pack in V2.2 drops to V2.1
// without telling the upscaler.
void veskar_v2_presentation_mode_set_modern_pack_available(int available);
void veskar_v2_presentation_mode_reset(void);
const char *veskar_v2_presentation_mode_name(int mode);

struct VeskarV2PhaseGateConfig {
    int32_t v2_enabled;
    int32_t config_persistence_enabled;
};

struct VeskarV2PhaseGateDecision {
    int32_t v1_locked;
    int32_t v2_allowed;
    const char *source_label;
    const char *reason;
};

VeskarV2PhaseGateConfig *veskar_v2_phase_gate_defaults(VeskarV2PhaseGateConfig *config);
int veskar_v2_phase_gate_is_gameplay_domain(int domain);
int veskar_v2_phase_gate_v2_active(const VeskarV2PhaseGateConfig *config);
// A null configuration counts as both flags 0.
VeskarV2PhaseGateDecision veskar_v2_phase_gate_decide(const VeskarV2PhaseGateConfig *config,
                                                      int domain);
const char *veskar_v2_phase_gate_domain_name(int domain);

struct VeskarV2HudLaunchModeState {
    int32_t mode;
    int32_t requested;
    int32_t resolved;
    int32_t v1_faithful;
    int32_t phase_gate_open;
    int32_t v2_phase;
    int32_t allows_overlay;
    int32_t allows_touch;
    int32_t allows_controller;
    int32_t modern_pack_available;
    int32_t controller_direction[4];
    int32_t controller_action[5];
    int32_t controller_render;
    int32_t unread[4];  // reset to 0, 0, 256, 24; nothing reads them
    int32_t change_count;
};

struct VeskarV2HudTouchHit {
    int32_t hit;
    int32_t widget_id;
    int32_t x;
    int32_t y;
    int32_t champion_slot;  // -1 when none
    int32_t action_slot;    // -1 when none
    int32_t hit_code;
    const char *name;
};

void veskar_v2_hud_launch_mode_apply_m11_startup(int blocking, int requested);
void veskar_v2_hud_launch_mode_set(int requested);
void veskar_v2_hud_launch_mode_set_phase_gate(int open, int v2_phase);
void veskar_v2_hud_launch_mode_set_modern_pack_available(int available);
void veskar_v2_hud_launch_mode_set_v1_faithful(int faithful);
void veskar_v2_hud_launch_mode_reset(void);
int veskar_v2_hud_launch_mode_resolve(int requested, int phase_gate_open, int v2_phase,
                                      int v1_faithful, int pack_available);
int veskar_v2_hud_launch_mode_get(void);
int veskar_v2_hud_launch_mode_get_requested(void);
int veskar_v2_hud_launch_mode_get_resolved(void);
const VeskarV2HudLaunchModeState *veskar_v2_hud_launch_mode_state(void);
int veskar_v2_hud_launch_mode_is_off(void);
int veskar_v2_hud_launch_mode_is_overlay(void);
int veskar_v2_hud_launch_mode_is_touch(void);
int veskar_v2_hud_launch_mode_is_controller(void);
int veskar_v2_hud_launch_mode_allows_overlay(void);
int veskar_v2_hud_launch_mode_allows_touch(void);
int veskar_v2_hud_launch_mode_allows_controller(void);
// 1 on a hit, in the 256x224 frame's coordinates; only in touch mode.
int veskar_v2_hud_launch_mode_touch_hittest(int x, int y, VeskarV2HudTouchHit *result);
void veskar_v2_hud_launch_mode_controller_set_active(int direction, int active);
void veskar_v2_hud_launch_mode_controller_set_action_active(int action, int active);
void veskar_v2_hud_launch_mode_controller_reset_active(void);
int veskar_v2_hud_launch_mode_controller_should_render(void);
const char *veskar_v2_hud_launch_mode_name(int mode);
int veskar_v2_hud_launch_mode_from_m11(int value);

// The V2 HUD is never seeded (the seed answers V1_SKIPPED) and its widget
// assets gate never opens, so it is never drawn; its operations only clear
// the record.
struct VeskarV2HudRecord {
    uint8_t opaque[64];
};

void veskar_v2_hud_init(VeskarV2HudRecord *hud);
void veskar_v2_hud_reset(VeskarV2HudRecord *hud);
int veskar_v2_hud_seed_from_v1_world(VeskarV2HudRecord *hud, const VeskarV1World *world,
                                     int route_active);
const char *veskar_v2_hud_seed_gate_name(int answer);
void veskar_v2_hud_render(VeskarV2HudRecord *hud, uint32_t *pixels, int width, int height);
int veskar_v2_hud_widget_assets_gate(void);
// The V2 HUD's setters: the V2 HUD is never seeded, so they keep nothing.
void veskar_v2_hud_set_direction(VeskarV2HudRecord *hud, int direction);
void veskar_v2_hud_set_quest_items(VeskarV2HudRecord *hud, int count);
void veskar_v2_hud_set_dungeon_progress(VeskarV2HudRecord *hud, int dungeon, int level);
void veskar_v2_hud_set_relics(VeskarV2HudRecord *hud, uint32_t mask);
void veskar_v2_hud_set_rune_indicator(VeskarV2HudRecord *hud, int rune);
void veskar_v2_hud_set_champion_bar(VeskarV2HudRecord *hud, int champion, int value, int maximum);
void veskar_v2_hud_set_action_active(VeskarV2HudRecord *hud, int action, int active);
void veskar_v2_hud_trigger_hit_flash(VeskarV2HudRecord *hud, int champion);
void veskar_v2_hud_toggle(VeskarV2HudRecord *hud);
void veskar_v2_hud_set_opacity(VeskarV2HudRecord *hud, int opacity);

// Fixed texts naming the reference material of each V2 module.
const char *veskar_v2_presentation_mode_source_evidence(void);
const char *veskar_v2_phase_gate_source_evidence(void);
const char *veskar_v2_hud_launch_mode_source_evidence(void);
const char *veskar_v2_hud_source_evidence(void);
const char *veskar_v2_hud_widget_assets_source_evidence(void);
const char *veskar_v2_filter_config_source_evidence(void);
const char *veskar_v2_settings_source_evidence(void);

struct VeskarV2FilterConfig {
    int32_t crt_scanlines;
    int32_t scanline_strength;  // 0-100
    int32_t palette_correction;
    int32_t dither_cleanup;
};

void veskar_v2_filter_config_defaults(VeskarV2FilterConfig *config);
void veskar_v2_filter_config_sanitize(VeskarV2FilterConfig *config);
// Clamps a copy into the process-wide record (null: the defaults); returns
// its argument.
const VeskarV2FilterConfig *veskar_v2_filter_config_apply(const VeskarV2FilterConfig *config);
void veskar_v2_filter_config_reset(void);
const VeskarV2FilterConfig *veskar_v2_filter_config_get(void);

struct Veskar_V2_Settings {
    int32_t scale_percent;  // 100-400
    int32_t bilinear;
    int32_t crt_scanlines;
    int32_t scanline_strength;  // 0-100
    int32_t palette_correction;
    int32_t dither_cleanup;
};

Veskar_V2_Settings *veskar_v2_settings_defaults(Veskar_V2_Settings *settings);
Veskar_V2_Settings *veskar_v2_settings_sanitize(Veskar_V2_Settings *settings);
Veskar_V2_Settings *veskar_v2_settings_from_m12_config(Veskar_V2_Settings *settings,
                                                       const M12Config *config);
void veskar_v2_settings_apply_to_m12_config(M12Config *config, const Veskar_V2_Settings *settings);
// Resets and configures the upscaler and the filter record; returns the
// filter record's apply answer.
const VeskarV2FilterConfig *veskar_v2_settings_apply_to_runtime(
    const Veskar_V2_Settings *settings);
// The upscale factor a scale percent gives: 1 below 200, 2 up to 399, 4 at 400.
int veskar_v2_settings_scale_factor(int scale_percent);
