/*
 * Keeps the process-wide state of the V2 picture layer: the presentation mode, the HUD launch mode
 * and the filter record. A requested mode is first resolved against the modern pack and the gate
 * flags, then stored along with flags derived from it, so the getters just read fields.
 * Presentation changes and applied settings both end in the upscaler's one stored scale, where the
 * later call wins. The phase gate is a pure table lookup over a caller's config and touches none
 * of that state. The globals have no locking, so calls need to come from one thread or be
 * serialised by the caller.
 */
#include "veskar/view/veskar_v2_presentation.h"

#include <cstring>

#include "shared/settings/config_m12.h"
#include "veskar/view/veskar_v22_manifest.h"
#include "veskar/view/veskar_v2_upscale.h"

namespace {

// Starts all zero, which reads as mode 0 (V1) but with upscale_factor 0. The factor becomes 1
// through a reset or a set to V1.
VeskarV2PresentationModeState g_veskar_pm_state = {};
// While this flag is 1 the override value replaces the asset probe in pack_available. It stays in
// force across mode changes until veskar_v2_presentation_mode_reset clears it.
int32_t g_veskar_pm_pack_override_valid = 0;
int32_t g_veskar_pm_pack_override_value = 0;

// The zero start has the gate closed, so the mode resolves to OFF even though v1_faithful is still
// 0. A reset sets v1_faithful to 1 as a second lock.
VeskarV2HudLaunchModeState g_veskar_hud_state = {};

// Positional values: scanlines off, strength 35, palette correction off, dither cleanup off. The
// strength is kept ready for when scanlines are turned on.
constexpr VeskarV2FilterConfig k_filter_defaults = {0, 35, 0, 0};
// Holds strength 0, not 35, until the first apply or reset.
VeskarV2FilterConfig g_veskar_v2_filter_config = {};

// Scale 200 percent, which veskar_v2_settings_scale_factor turns into factor 2. The last four
// values repeat k_filter_defaults in the same order and have to change together with it.
constexpr Veskar_V2_Settings k_settings_defaults = {200, 0, 0, 35, 0, 0};

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A forced answer wins over the manifest. Without one, an asset answer other than exactly 1 counts
// as no pack.
int pack_available() {
    if (g_veskar_pm_pack_override_valid) return g_veskar_pm_pack_override_value;
    return veskar_v22_modern_assets_available() == 1 ? 1 : 0;
}

// A row's position in k_domains is its domain number, and the gate functions test those numbers
// directly (12 to 16, and 14). Moving or inserting a row changes which domains are locked. The
// texts are string literals, so the pointers handed out in decisions stay valid for the whole run.
struct GateDomain {
    const char *name;
    const char *label;
    const char *reason;
};

// Fixed texts, one per domain, as a reader of a decision is told them.
const GateDomain k_domains[VESKAR_V2_GATE_DOMAINS] = {
    {"TRACK02_BANK", "veskar_v1_track02 (JP Rev 1 + US ISO MD5 hashes)",
     "PC Engine CD Track 02 bank signal stays V1-source-locked; JP Rev 1 and US ISO MD5 hashes "
     "gate the asset, V2 must not reinterpret the bank layout"},
    {"BOOT_PROFILE", "veskar_v1_boot (boot sequence, profile loading, slot enumeration)",
     "Boot sequence, profile loading, and slot enumeration stay V1-source-locked"},
    {"CHAMPION_PARTY", "veskar_v1_champions (Glimmerak party model; retail fields remain gated)",
     "Champion stats, level-up, food/water/stamina, gold, and inventory reset per dungeon stay "
     "V1-source-locked; V2 must not mutate champion state"},
    {"DUNGEON_PROGRESSION", "veskar_v1_dungeon_progression (VESKARI.ASM T560 dungeon_seed)",
     "Dungeon index, level transitions, and seed-based map variation stay V1-source-locked; V2 "
     "may only render the existing dungeon state"},
    {"MECHANICS",
     "veskar_v1_mechanics (click routes, doors, pits, teleporters, altars, combat, drops, "
     "sounds)",
     "Click routes, doors, pits, teleporters, altars, combat, drops, and sounds stay "
     "V1-source-locked; V2 may only render the existing mechanics state"},
    {"SAVE_LOAD", "veskar_v1_save_load (Glimmerak VKSV host/interchange format, 8 slots)",
     "Glimmerak host save/load (8 slots, 64-byte header + champion blocks + footer) stays "
     "V1-source-locked and is not retail Backup RAM or SRM. Original gameplay saves between "
     "dungeons; V2 config persistence is separate and gated by v2ConfigPersistenceEnabled"},
    {"SHOP", "veskar_v1_shop (shop price table + purchase state)",
     "Shop price table and purchase state (gold deduction, item transfer) stay "
     "V1-source-locked; V2 may only render the shop UI"},
    {"TILE_RENDERER", "veskar_v1_tile_renderer (16-color PC Engine palette, ADPCM audio)",
     "16-color PC Engine tile rendering and ADPCM audio stay V1-owned; V2 upscale happens on a "
     "read-only copy"},
    {"VIEWPORT", "veskar_v1_viewport (V1 viewport + presentation)",
     "V1 viewport + presentation stays V1-source-locked; V2 presentation mode reads a "
     "read-only copy of the V1 framebuffer"},
    {"WORLD_STATE", "veskar_v1_world (world model, map loading, party placement)",
     "World model, map loading, party placement, map transitions, timers, and object database "
     "stay V1-source-locked; V2 may only render the existing world state"},
    {"PALETTE", "veskar_v1_palette (16-color PC Engine palette selection)",
     "PC Engine 16-color palette selection stays V1-owned; V2 palette correction reads the V1 "
     "palette as input"},
    {"UI_CHROME", "veskar_v1_ui_chrome (UI chrome: boxes, fonts, icons)",
     "UI chrome (boxes, fonts, icons) stays V1-owned; V2 may only add overlay presentation on "
     "top"},
    {"PRESENTATION_MODE",
     "veskar_v2_presentation_mode_pc34 (M12_PRESENTATION -> V1/V20/V21/V22)",
     "V2 presentation mode is presentation-only; never alters V1 game state. Maps "
     "M12_PRESENTATION enum onto the V2 runtime with V22->V21 fallback when modern pack absent"},
    {"TEXTURE_UPSCALE", "veskar_v2_texture_upscale_pc34 (EPX + bilinear filter)",
     "V2 texture upscale consumes a read-only V1 framebuffer; presentation only when "
     "v2PresentationEnabled"},
    {"FILTER_CONFIG", "veskar_v2_filter_config_pc34 (M12 settings persistence)",
     "V2 filter config presentation is allowed only when BOTH v2PresentationEnabled=1 AND "
     "v2ConfigPersistenceEnabled=1; filter writes are persistent state changes and require the "
     "config-persistence toggle"},
    {"MODERN_SHAPES", "veskar_v22_shapes (V2.2 modern shape book, 9-square viewport + panel)",
     "V2.2 modern shape book is presentation-only; never alters V1 game state"},
    {"HUD_LAUNCH_MODE", "veskar_v2_hud_launch_mode_pc34 (OFF/OVERLAY/TOUCH/CONTROLLER gate)",
     "V2 HUD launch-mode selector is presentation-only; never alters V1 input / champion / "
     "world / save / Track 02 bank state. TOUCH and CONTROLLER additionally require "
     "v2ConfigPersistenceEnabled=1; OVERLAY does not. See veskar_v2_hud_launch_mode_pc34 "
     "resolution table."},
};

const char k_unknown_label[] = "default: unknown domain -> V1-locked for safety";
const char k_unknown_reason[] = "unknown domains default to V1-locked";

// A rectangle in screen pixels that includes its left and top edges and excludes its right and
// bottom ones. champion and action hold -1 when the zone belongs to neither.
struct TouchZone {
    int32_t widget, code, x, y, w, h, champion, action;
    const char *name;
};

// Earlier zones win where they overlap: the buttons before the strip, the
// top widgets before the top bar.
const TouchZone k_zones[VESKAR_V2_HUD_TOUCH_ZONES] = {
    {2, 11, 8, 4, 16, 16, -1, -1, "COMPASS"},
    {6, 15, 36, 4, 22, 14, -1, -1, "RUNE_INDICATOR"},
    {3, 12, 64, 0, 40, 24, -1, -1, "QUEST_ITEMS"},
    {4, 13, 160, 0, 40, 24, -1, -1, "DUNGEON_PROGRESS"},
    {5, 14, 220, 0, 36, 24, -1, -1, "RELIC_COUNTER"},
    {7, 20, 4, 184, 60, 8, 0, -1, "CHAMPION_BAR_0"},
    {8, 21, 66, 184, 60, 8, 1, -1, "CHAMPION_BAR_1"},
    {9, 22, 128, 184, 60, 8, 2, -1, "CHAMPION_BAR_2"},
    {10, 23, 190, 184, 60, 8, 3, -1, "CHAMPION_BAR_3"},
    {12, 31, 16, 208, 28, 14, -1, 0, "ACTION_ATTACK"},
    {13, 32, 48, 208, 28, 14, -1, 1, "ACTION_CAST"},
    {14, 33, 80, 208, 28, 14, -1, 2, "ACTION_USE"},
    {15, 34, 112, 208, 28, 14, -1, 3, "ACTION_DROP"},
    {16, 35, 144, 208, 28, 14, -1, 4, "ACTION_MOVE"},
    {1, 10, 0, 0, 256, 24, -1, -1, "TOP_BAR"},
    {11, 30, 16, 208, 200, 14, -1, -1, "ACTION_STRIP"},
};

// Single place where a resolved mode is written, so mode, resolved and the allow flags cannot
// drift apart. A value outside 0 to 3 is stored as it is, with every allow flag 0.
void store_hud_resolved(int r) {
    VeskarV2HudLaunchModeState &s = g_veskar_hud_state;
    s.mode = s.resolved = r;
    // Touch and controller modes include the overlay, so each of the three non-OFF modes allows
    // it.
    s.allows_overlay = (r >= 1 && r <= 3) ? 1 : 0;
    s.allows_touch = r == VESKAR_V2_HUD_TOUCH ? 1 : 0;
    s.allows_controller = r == VESKAR_V2_HUD_CONTROLLER ? 1 : 0;
    s.controller_render = s.allows_controller;
}

// Works from the stored request, not from the last result, so a downgrade is undone once its cause
// goes away. With the gate open, V2 phase on and V1-faithful off, a CONTROLLER request without the
// pack gives OVERLAY, and turns into CONTROLLER when the pack flag is set.
void re_resolve_hud() {
    const VeskarV2HudLaunchModeState &s = g_veskar_hud_state;
    store_hud_resolved(veskar_v2_hud_launch_mode_resolve(
        s.requested, s.phase_gate_open, s.v2_phase, s.v1_faithful, s.modern_pack_available));
}

}  // namespace

// ---- presentation mode ----

int veskar_v2_presentation_mode_resolve(int mode, int pack) {
    // Only V2.2 depends on the pack. Other values, even ones that name no mode, come back
    // unchanged.
    return (mode == VESKAR_V2_PM_V22 && !pack) ? VESKAR_V2_PM_V21 : mode;
}

// Returns the upscale factor handed to the upscaler, not the mode. Asking for V2.2 without the
// pack stores V2.1, sets factor 2 and returns 2, so a caller has to read the mode back to learn of
// the fallback.
int veskar_v2_presentation_mode_set(int mode) {
    VeskarV2PresentationModeState &s = g_veskar_pm_state;
    const int p = pack_available();
    const int r = veskar_v2_presentation_mode_resolve(mode, p);
    // Cleared first so that a mode outside the known range leaves 0 here. The upscaler ignores a 0
    // and keeps its former scale.
    s.upscale_factor = 0;
    s.mode = r;
    s.v2_active = r != VESKAR_V2_PM_V1;
    s.is_v21 = r == VESKAR_V2_PM_V21;
    s.is_v22 = r == VESKAR_V2_PM_V22;
    s.is_v20 = r == VESKAR_V2_PM_V20;
    s.modern_pack_available = pack_available();
    // V1 shows the frame at its own size; each V2 mode doubles it.
    if (r >= VESKAR_V2_PM_V1 && r <= VESKAR_V2_PM_V22) s.upscale_factor = r == 0 ? 1 : 2;
    // Counts calls, so setting the same mode twice adds two.
    ++s.change_count;
    const int answer = veskar_v2_upscale_set_scale(s.upscale_factor);
    // Tests the resolved mode, so a V2.2 request that fell back to V2.1 does not start the shape
    // book.
    if (s.is_v22) veskar_v22_shapes_init(1);
    return answer;
}

// Values 1 to 3 pass through unchanged and anything else becomes V1, so a damaged settings value
// such as 9 cannot reach the state as an unknown mode. V2.2 can still fall back inside the set
// call.
int veskar_v2_presentation_mode_set_m12(int value) {
    return veskar_v2_presentation_mode_set(value >= 1 && value <= 3 ? value : VESKAR_V2_PM_V1);
}

int veskar_v2_presentation_mode_get(void) { return g_veskar_pm_state.mode; }
// Hands out the live record, not a snapshot: a later set or reset shows through the same pointer.
const VeskarV2PresentationModeState *veskar_v2_presentation_mode_state(void) {
    return &g_veskar_pm_state;
}
int veskar_v2_presentation_mode_is_v1(void) { return g_veskar_pm_state.mode == 0 ? 1 : 0; }
int veskar_v2_presentation_mode_is_v20(void) { return g_veskar_pm_state.is_v20; }
int veskar_v2_presentation_mode_is_v21(void) { return g_veskar_pm_state.is_v21; }
int veskar_v2_presentation_mode_is_v22(void) { return g_veskar_pm_state.is_v22; }

// Pins the pack answer for later mode changes and takes V2.2 down to V2.1 at once if the pack goes
// away. It works in that direction alone: when the pack comes back, V2.1 stays until a caller sets
// V2.2 again. The HUD launch mode has its own pack flag, which this does not touch.
void veskar_v2_presentation_mode_set_modern_pack_available(int available) {
    g_veskar_pm_pack_override_valid = 1;
    g_veskar_pm_pack_override_value = available ? 1 : 0;
    VeskarV2PresentationModeState &s = g_veskar_pm_state;
    s.modern_pack_available = g_veskar_pm_pack_override_value;
    // V1, V2.0 and V2.1 do not need the pack, so losing it leaves them and the change count alone.
    if (!available && s.is_v22) {
        // The upscaler keeps its factor: the original never told it here, and
        // V2.1 and V2.2 share factor 2 anyway.
        s.mode = VESKAR_V2_PM_V21;
        s.v2_active = 1;
        s.is_v21 = 1;
        s.is_v22 = 0;
        s.is_v20 = 0;
        s.upscale_factor = 2;
        ++s.change_count;
    }
}

// Returns to V1 and drops the pack override, so the following probe asks the manifest again. The
// override has to be cleared before pack_available is called, or the old forced answer would be
// stored as the new one.
void veskar_v2_presentation_mode_reset(void) {
    g_veskar_pm_pack_override_valid = 0;
    g_veskar_pm_pack_override_value = 0;
    // Taken before the record is zeroed. The count keeps rising across resets, so an observer
    // comparing counts sees a reset as a change.
    const int32_t changes = g_veskar_pm_state.change_count + 1;
    g_veskar_pm_state = {};
    g_veskar_pm_state.change_count = changes;
    g_veskar_pm_state.modern_pack_available = pack_available();
    // The zeroing above leaves factor 0, which the upscaler would ignore. V1 needs 1 both here and
    // in the upscaler.
    g_veskar_pm_state.upscale_factor = 1;
    veskar_v2_upscale_set_scale(1);
}

const char *veskar_v2_presentation_mode_name(int mode) {
    switch (mode) {
    case VESKAR_V2_PM_V1: return "V1";
    case VESKAR_V2_PM_V20: return "V2.0";
    case VESKAR_V2_PM_V21: return "V2.1";
    case VESKAR_V2_PM_V22: return "V2.2";
    default: return "UNKNOWN";
    }
}

// ---- phase gate ----

VeskarV2PhaseGateConfig *veskar_v2_phase_gate_defaults(VeskarV2PhaseGateConfig *config) {
    // Both toggles start off, so with default settings no domain is open to V2. A null config is
    // accepted and handed back as null.
    if (config) *config = {0, 0};
    return config;
}

// Only 12 to 16 are presentation domains. Negative and too large numbers also answer 1, so an
// unknown domain is treated as gameplay and stays locked.
int veskar_v2_phase_gate_is_gameplay_domain(int domain) {
    return (domain >= 12 && domain <= 16) ? 0 : 1;
}

// A null config counts as V2 off.
int veskar_v2_phase_gate_v2_active(const VeskarV2PhaseGateConfig *config) {
    return config && config->v2_enabled ? 1 : 0;
}

// The first number of the answer marks the domain as V1-locked, the second says whether V2 may act
// on it. With V2 on and persistence off, domain 13 (TEXTURE_UPSCALE) gives 0 and 1, while domain
// 14 (FILTER_CONFIG) gives 0 and 0: not locked, but not allowed yet.
VeskarV2PhaseGateDecision veskar_v2_phase_gate_decide(const VeskarV2PhaseGateConfig *config,
                                                      int domain) {
    const int v2 = veskar_v2_phase_gate_v2_active(config);
    const int persist = config && config->config_persistence_enabled ? 1 : 0;
    // Has to come before the table is indexed. An unknown domain still gets a complete answer with
    // texts, so callers need no null check on them.
    if (domain < 0 || domain >= VESKAR_V2_GATE_DOMAINS) {
        return {1, 0, k_unknown_label, k_unknown_reason};
    }
    const GateDomain &d = k_domains[domain];
    // Gameplay domains stay locked whatever the toggles say.
    if (veskar_v2_phase_gate_is_gameplay_domain(domain)) return {1, 0, d.label, d.reason};
    // Domain 14 writes persistent settings and so needs both toggles; the other presentation
    // domains need V2 alone.
    return {0, domain == 14 ? (v2 && persist ? 1 : 0) : v2, d.label, d.reason};
}

const char *veskar_v2_phase_gate_domain_name(int domain) {
    if (domain < 0 || domain >= VESKAR_V2_GATE_DOMAINS) return "UNKNOWN";
    return k_domains[domain].name;
}

// ---- HUD launch mode ----

int veskar_v2_hud_launch_mode_resolve(int q, int gate_open, int v2_phase, int v1_faithful,
                                      int pack) {
    // Checked before the request is looked at: either condition alone forces OFF, whatever was
    // asked for and whether or not the pack is there.
    if (v1_faithful || !gate_open) return VESKAR_V2_HUD_OFF;
    // Touch without the V2 phase drops to the plain overlay, not to OFF, because the gate itself
    // is open.
    if (q == VESKAR_V2_HUD_TOUCH && !v2_phase) return VESKAR_V2_HUD_OVERLAY;
    // Controller needs the V2 phase and the pack together. With phase 1 and pack 0 the answer is
    // OVERLAY.
    if (q == VESKAR_V2_HUD_CONTROLLER && !(v2_phase && pack)) return VESKAR_V2_HUD_OVERLAY;
    // No range check here: a request of 7 with the gate open is returned as 7. Callers with
    // outside values can map them through veskar_v2_hud_launch_mode_from_m11 first.
    return q;
}

// Sets all gate inputs from the single blocking flag and then picks the mode itself. For these
// inputs the choice matches veskar_v2_hud_launch_mode_resolve, so a later setter that resolves
// again does not change the mode by surprise. The pack flag is read but not set, so it has to be
// set before this call to get CONTROLLER directly.
void veskar_v2_hud_launch_mode_apply_m11_startup(int blocking, int requested) {
    VeskarV2PhaseGateConfig gate;
    veskar_v2_phase_gate_defaults(&gate);
    VeskarV2HudLaunchModeState &s = g_veskar_hud_state;
    // Blocking closes the gate and turns V1-faithful on. To leave OFF later, both have to be
    // undone, since either one alone still forces OFF.
    s.phase_gate_open = blocking == 0 ? 1 : 0;
    s.v2_phase = 1;
    s.v1_faithful = blocking != 0 ? 1 : 0;
    ++s.change_count;
    // A value outside 1 to 3 is remembered as OFF, so opening the gate later does not bring it to
    // life.
    s.requested = (requested >= 1 && requested <= 3) ? requested : VESKAR_V2_HUD_OFF;
    int r = s.requested;
    if (blocking) {
        r = VESKAR_V2_HUD_OFF;
    } else if (requested == VESKAR_V2_HUD_CONTROLLER && !s.modern_pack_available) {
        r = VESKAR_V2_HUD_OVERLAY;
    }
    store_hud_resolved(r);
}

// Stores the raw request even if the gate refuses it now, so that opening the gate later can
// honour it. The change count follows requests and startup calls; the gate, pack and faithful
// setters leave it alone.
void veskar_v2_hud_launch_mode_set(int requested) {
    g_veskar_hud_state.requested = requested;
    ++g_veskar_hud_state.change_count;
    re_resolve_hud();
}

// The request survives a closed gate: closing gives OFF, and reopening with the same phase
// restores the earlier mode without another set call.
void veskar_v2_hud_launch_mode_set_phase_gate(int open, int v2_phase) {
    g_veskar_hud_state.phase_gate_open = open ? 1 : 0;
    g_veskar_hud_state.v2_phase = v2_phase ? 1 : 0;
    re_resolve_hud();
}

// Changes the HUD's own pack flag. It does not alter the override used by the presentation mode,
// so a caller that learns of the pack has to tell both.
void veskar_v2_hud_launch_mode_set_modern_pack_available(int available) {
    g_veskar_hud_state.modern_pack_available = available ? 1 : 0;
    re_resolve_hud();
}

void veskar_v2_hud_launch_mode_set_v1_faithful(int faithful) {
    g_veskar_hud_state.v1_faithful = faithful ? 1 : 0;
    re_resolve_hud();
}

// Ends in OFF with V1-faithful on and the gate closed, so a plain set call afterwards still
// resolves to OFF. Unlike the presentation reset, this one also returns the change count, the pack
// flag and the held controller inputs to 0.
void veskar_v2_hud_launch_mode_reset(void) {
    g_veskar_hud_state = {};
    // Assigned after the record is zeroed, which would otherwise wipe it.
    g_veskar_hud_state.v1_faithful = 1;
    g_veskar_hud_state.unread[2] = 256;
    g_veskar_hud_state.unread[3] = 24;
}

int veskar_v2_hud_launch_mode_get(void) { return g_veskar_hud_state.mode; }
int veskar_v2_hud_launch_mode_get_requested(void) { return g_veskar_hud_state.requested; }
// Gives the same value as the mode getter, because both fields are written together.
int veskar_v2_hud_launch_mode_get_resolved(void) { return g_veskar_hud_state.resolved; }
const VeskarV2HudLaunchModeState *veskar_v2_hud_launch_mode_state(void) {
    return &g_veskar_hud_state;
}
int veskar_v2_hud_launch_mode_is_off(void) { return g_veskar_hud_state.mode == 0 ? 1 : 0; }
int veskar_v2_hud_launch_mode_is_overlay(void) { return g_veskar_hud_state.mode == 1 ? 1 : 0; }
int veskar_v2_hud_launch_mode_is_touch(void) { return g_veskar_hud_state.mode == 2 ? 1 : 0; }
int veskar_v2_hud_launch_mode_is_controller(void) {
    return g_veskar_hud_state.mode == 3 ? 1 : 0;
}
int veskar_v2_hud_launch_mode_allows_overlay(void) { return g_veskar_hud_state.allows_overlay; }
int veskar_v2_hud_launch_mode_allows_touch(void) { return g_veskar_hud_state.allows_touch; }
int veskar_v2_hud_launch_mode_allows_controller(void) {
    return g_veskar_hud_state.allows_controller;
}

// Fills the result on a miss too, with the point echoed back, champion and action -1 and a null
// name. Callers should test the return value before using the name.
int veskar_v2_hud_launch_mode_touch_hittest(int x, int y, VeskarV2HudTouchHit *result) {
    if (!result) return 0;
    *result = {0, 0, x, y, -1, -1, 0, nullptr};
    // Needs TOUCH itself; OVERLAY and CONTROLLER show the overlay but report a miss for every
    // point.
    if (!g_veskar_hud_state.allows_touch) return 0;
    // The first zone containing the point ends the search, which is why the table order matters.
    // Point (30, 210) hits ACTION_ATTACK with action 0, while (45, 210) lies in the gap before
    // ACTION_CAST and falls through to ACTION_STRIP with action -1.
    for (const TouchZone &z : k_zones) {
        if (x >= z.x && x < z.x + z.w && y >= z.y && y < z.y + z.h) {
            *result = {1, z.widget, x, y, z.champion, z.action, z.code, z.name};
            return 1;
        }
    }
    return 0;
}

// Records the held state in any launch mode and ignores directions outside 0 to 3. A change of
// mode does not release a held direction; that takes another call with 0 or one of the resets.
void veskar_v2_hud_launch_mode_controller_set_active(int direction, int active) {
    if (direction >= 0 && direction < 4) {
        g_veskar_hud_state.controller_direction[direction] = active ? 1 : 0;
    }
}

void veskar_v2_hud_launch_mode_controller_set_action_active(int action, int active) {
    // Actions run from 0 to 4, the same numbers the touch zones carry for their buttons.
    if (action >= 0 && action < 5) g_veskar_hud_state.controller_action[action] = active ? 1 : 0;
}

// Releases all directions and actions at once while the mode and its flags stay as they are.
void veskar_v2_hud_launch_mode_controller_reset_active(void) {
    std::memset(g_veskar_hud_state.controller_direction, 0,
                sizeof g_veskar_hud_state.controller_direction);
    std::memset(g_veskar_hud_state.controller_action, 0,
                sizeof g_veskar_hud_state.controller_action);
}

int veskar_v2_hud_launch_mode_controller_should_render(void) {
    return g_veskar_hud_state.allows_controller && g_veskar_hud_state.controller_render ? 1 : 0;
}

const char *veskar_v2_hud_launch_mode_name(int mode) {
    switch (mode) {
    case VESKAR_V2_HUD_OFF: return "OFF";
    case VESKAR_V2_HUD_OVERLAY: return "OVERLAY";
    case VESKAR_V2_HUD_TOUCH: return "TOUCH";
    case VESKAR_V2_HUD_CONTROLLER: return "CONTROLLER";
    default: return "UNKNOWN";
    }
}

int veskar_v2_hud_launch_mode_from_m11(int value) {
    // Turns an outside value into a known mode, for example 4 or -1 into OFF. It reads and changes
    // no state.
    return (value >= 1 && value <= 3) ? value : VESKAR_V2_HUD_OFF;
}

// ---- HUD record ----

void veskar_v2_hud_init(VeskarV2HudRecord *hud) {
    if (hud) *hud = {};
}

void veskar_v2_hud_reset(VeskarV2HudRecord *hud) {
    if (hud) *hud = {};
}

// Clears the record and ignores the world and the last argument. A null record gives the same
// answer 1, so the answer does not tell whether anything was cleared.
int veskar_v2_hud_seed_from_v1_world(VeskarV2HudRecord *hud, const VeskarV1World *,
                                     int) {
    if (hud) *hud = {};
    return 1;  // V1_SKIPPED, whatever the world: the V2 HUD is never seeded
}

// Also names 0 and 2, which the seed function here does not return.
const char *veskar_v2_hud_seed_gate_name(int answer) {
    switch (answer) {
    case 0: return "INVALID";
    case 1: return "V1_SKIPPED";
    case 2: return "V2_READY";
    default: return "UNKNOWN";
    }
}

// Draws nothing, so the frame buffer keeps the V1 picture.
void veskar_v2_hud_render(VeskarV2HudRecord *, uint32_t *, int, int) {}

int veskar_v2_hud_widget_assets_gate(void) { return 1; }

// This and the setters below leave the record unchanged, so it stays as cleared by the init, reset
// or seed call.
void veskar_v2_hud_set_direction(VeskarV2HudRecord *, int) {}
void veskar_v2_hud_set_quest_items(VeskarV2HudRecord *, int) {}
void veskar_v2_hud_set_dungeon_progress(VeskarV2HudRecord *, int, int) {}
void veskar_v2_hud_set_relics(VeskarV2HudRecord *, uint32_t) {}
void veskar_v2_hud_set_rune_indicator(VeskarV2HudRecord *, int) {}
void veskar_v2_hud_set_champion_bar(VeskarV2HudRecord *, int, int, int) {}
void veskar_v2_hud_set_action_active(VeskarV2HudRecord *, int, int) {}
void veskar_v2_hud_trigger_hit_flash(VeskarV2HudRecord *, int) {}
void veskar_v2_hud_toggle(VeskarV2HudRecord *) {}
void veskar_v2_hud_set_opacity(VeskarV2HudRecord *, int) {}

// ---- source evidence ----

const char *veskar_v2_presentation_mode_source_evidence(void) {
    return "title D presentation modes V1, V2.0, V2.1 and V2.2 with their upscale factors; V2.2 needs the "
           "modern art pack, else it falls back to V2.1";
}

const char *veskar_v2_phase_gate_source_evidence(void) {
    return "title D V2 phase gate: the presentation domains a V2 layer may touch, never the gameplay domains "
           "of the V1 rules";
}

const char *veskar_v2_hud_launch_mode_source_evidence(void) {
    return "title D V2 HUD launch modes OFF, OVERLAY, TOUCH and CONTROLLER, resolved against the phase gate, "
           "the V1-faithful flag and the modern pack; presentation only";
}

const char *veskar_v2_hud_source_evidence(void) {
    return "title D V2 HUD record: seeded from no V1 world, so the V1 frame stays the only picture";
}

const char *veskar_v2_hud_widget_assets_source_evidence(void) {
    return "title D V2 HUD widget assets: no widget art is bound, so the gate stays closed";
}

const char *veskar_v2_filter_config_source_evidence(void) {
    return "title D V2 filters: scanlines with their strength, palette correction and dither cleanup, clamped "
           "to their ranges";
}

const char *veskar_v2_settings_source_evidence(void) {
    return "title D V2 settings: the six settings-file keys of scale, smoothing and the filters, clamped and "
           "handed to the upscaler and the filter record";
}

// ---- filter configuration ----

void veskar_v2_filter_config_defaults(VeskarV2FilterConfig *config) {
    if (config) *config = k_filter_defaults;
}

// Clamps in place: a scanline strength of 250 becomes 100, a switch of 5 becomes 1 and a switch of
// -3 becomes 0.
void veskar_v2_filter_config_sanitize(VeskarV2FilterConfig *config) {
    if (!config) return;
    config->crt_scanlines = clamp(config->crt_scanlines, 0, 1);
    config->scanline_strength = clamp(config->scanline_strength, 0, 100);
    config->palette_correction = clamp(config->palette_correction, 0, 1);
    config->dither_cleanup = clamp(config->dither_cleanup, 0, 1);
}

// Stores a clamped copy and returns the caller's own pointer. A null config applies the defaults
// and returns null, so null is no sign of failure. The caller's record is not clamped; the values
// in force come from veskar_v2_filter_config_get.
const VeskarV2FilterConfig *veskar_v2_filter_config_apply(const VeskarV2FilterConfig *config) {
    VeskarV2FilterConfig copy = config ? *config : k_filter_defaults;
    veskar_v2_filter_config_sanitize(&copy);
    g_veskar_v2_filter_config = copy;
    return config;
}

void veskar_v2_filter_config_reset(void) { g_veskar_v2_filter_config = k_filter_defaults; }

const VeskarV2FilterConfig *veskar_v2_filter_config_get(void) {
    return &g_veskar_v2_filter_config;
}

// ---- settings bridge ----

Veskar_V2_Settings *veskar_v2_settings_defaults(Veskar_V2_Settings *settings) {
    if (settings) *settings = k_settings_defaults;
    return settings;
}

// Clamps in place and hands the same pointer back so that calls can be chained; null gives null.
// The percent may be any number from 100 to 400, since the step to a usable factor comes later.
Veskar_V2_Settings *veskar_v2_settings_sanitize(Veskar_V2_Settings *settings) {
    if (!settings) return nullptr;
    settings->scale_percent = clamp(settings->scale_percent, 100, 400);
    settings->bilinear = clamp(settings->bilinear, 0, 1);
    settings->crt_scanlines = clamp(settings->crt_scanlines, 0, 1);
    settings->scanline_strength = clamp(settings->scanline_strength, 0, 100);
    settings->palette_correction = clamp(settings->palette_correction, 0, 1);
    settings->dither_cleanup = clamp(settings->dither_cleanup, 0, 1);
    return settings;
}

// A null config yields the defaults, while a null target returns null with nothing read. The six
// fields are filled by position, so their order has to match the settings struct.
Veskar_V2_Settings *veskar_v2_settings_from_m12_config(Veskar_V2_Settings *settings,
                                                       const M12Config *config) {
    if (!settings) return nullptr;
    *settings = k_settings_defaults;
    if (config) {
        *settings = {config->veskar_v2_scale_percent,
                     config->veskar_v2_bilinear_enabled,
                     config->veskar_v2_crt_scanlines_enabled,
                     config->veskar_v2_crt_scanline_strength,
                     config->veskar_v2_palette_correction_enabled,
                     config->veskar_v2_dither_cleanup_enabled};
    }
    // The config values are taken over unchecked, so the clamp has to come last.
    return veskar_v2_settings_sanitize(settings);
}

// Counterpart of the read above: values already in range survive a round trip unchanged. Null
// settings write the defaults into the config.
void veskar_v2_settings_apply_to_m12_config(M12Config *config,
                                            const Veskar_V2_Settings *settings) {
    if (!config) return;
    // Clamping works on a copy because the caller's settings are const.
    Veskar_V2_Settings s = settings ? *settings : k_settings_defaults;
    veskar_v2_settings_sanitize(&s);
    config->veskar_v2_scale_percent = s.scale_percent;
    config->veskar_v2_bilinear_enabled = s.bilinear;
    config->veskar_v2_crt_scanlines_enabled = s.crt_scanlines;
    config->veskar_v2_crt_scanline_strength = s.scanline_strength;
    config->veskar_v2_palette_correction_enabled = s.palette_correction;
    config->veskar_v2_dither_cleanup_enabled = s.dither_cleanup;
}

// Yields 1, 2 or 4, the factors veskar_v2_upscale_set_scale accepts. 199 gives 1, 250 gives 2, 350
// also gives 2 because there is no factor 3, and 4 needs the full 400. A value of 50 is first
// raised to 100 and gives 1.
int veskar_v2_settings_scale_factor(int scale_percent) {
    const int p = clamp(scale_percent, 100, 400);
    if (p < 300) return p / 100;
    return p < 400 ? 2 : 4;
}

// Clamps once, then feeds the upscaler and the filter record. It replaces the scale left by the
// last presentation mode without updating that mode's state, so a later mode change overrides the
// configured scale. The returned pointer refers to a static record that the next call overwrites.
const VeskarV2FilterConfig *veskar_v2_settings_apply_to_runtime(
    const Veskar_V2_Settings *settings) {
    Veskar_V2_Settings s = settings ? *settings : k_settings_defaults;
    veskar_v2_settings_sanitize(&s);
    veskar_v2_upscale_init(nullptr);
    // The init call stores the scale without checking it, so the factor has to be valid already.
    // The clamp to 0 or 1 makes the narrowing cast lossless.
    const VeskarV2UpscaleConfig upscale = {veskar_v2_settings_scale_factor(s.scale_percent),
                                           (uint8_t)s.bilinear, 0};
    veskar_v2_upscale_init(&upscale);
    // The filter record keeps its own copy; the pointer handed back is only
    // the apply answer.
    static VeskarV2FilterConfig filters;
    // Assigned on its own line because an initialiser on the static would run on the first call
    // only and freeze those settings.
    filters = {s.crt_scanlines, s.scanline_strength, s.palette_correction, s.dither_cleanup};
    return veskar_v2_filter_config_apply(&filters);
}
