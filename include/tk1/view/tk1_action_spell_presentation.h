// Title A's action and spell areas, right of the dungeon view: the action
// area (a champion's action menu, or the damage a champion dealt) and the
// spell area (caster tabs, runes, entered symbols). Each frame the HUD
// drawer turns the newest live action effect into a presentation and a
// material binding and then, with these functions, builds the ordered
// drawing commands of its HUD state, admits each against the decoded
// pictures actually loaded, applies them to the frame's presentation state
// and checks their order and fingerprints. The checks change nothing on
// screen: a refused step makes the drawer clear the area instead.
//
// HUD states: 1 damage, 4 action menu, 5-7 spell, 8 spell failure.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_live_action_effects.h"

enum : int32_t {
    TK1_ACTION_SPELL_MAX_COMMANDS = 12,
    TK1_ACTION_SPELL_BLIT = 1,
    TK1_ACTION_SPELL_TEXT = 2,
};

struct Tk1V1ActionSpellBlitPlan {
    int32_t ok;
    int32_t hud_state;
    int32_t area_x, area_y, area_width, area_height;
    int32_t blit_count;  // 1
    int32_t graphic;     // 9 spell, 10 action
    int32_t zone;        // 13 spell; 79, 77, 11 for one, two, three action rows
    int32_t enabled;
    int32_t source_x, source_y;
    int32_t width, height;
    int32_t dest_x, dest_y;
};

// One drawing command: blit a graphic, or draw text (graphic = the font).
struct Tk1V1ActionSpellCommand {
    int32_t kind;
    int32_t graphic;
    int32_t zone;
    int32_t count;  // 1, or the number of glyphs
    int32_t source_x, source_y;
    int32_t width, height;
};

struct Tk1V1ActionSpellSequence {
    int32_t ok;
    int32_t valid;
    int32_t hud_state;
    int32_t count;  // 0-12
    int32_t bound_materials;
    Tk1V1ActionSpellCommand commands[TK1_ACTION_SPELL_MAX_COMMANDS];
};

// A command and the index of the material entry that satisfied it.
struct Tk1V1ActionSpellAdmittedCommand {
    Tk1V1ActionSpellCommand command;
    int32_t material;
};

struct Tk1V1ActionSpellAdmitted {
    int32_t ok;
    int32_t valid;
    int32_t hud_state;
    int32_t count;
    Tk1V1ActionSpellAdmittedCommand commands[TK1_ACTION_SPELL_MAX_COMMANDS];
};

struct Tk1V1ActionSpellExecutionReceipt {
    int32_t ok;
    int32_t valid;
    int32_t effect_kind;
    int32_t hud_state;
    int32_t champion;
    int32_t value1;
    int32_t spell_kind;
    int32_t spell_power;
    int32_t command_count;
    int32_t admitted_count;
    uint32_t tick;
    uint32_t sequence;
    uint32_t apply_fingerprint;
};

// The frame's presentation state, kept by the drawer.
struct Tk1V1ActionSpellPresentation {
    uint32_t frame;
    int32_t active;
    int32_t applied;
    int32_t hud_state;
    int32_t champion;
    uint32_t tick;
    uint32_t sequence;
    uint32_t apply_fingerprint;
    int32_t count;
    Tk1V1ActionSpellAdmittedCommand commands[TK1_ACTION_SPELL_MAX_COMMANDS];
};

struct Tk1V1ActionSpellApplyResult {
    int32_t ok;
    int32_t applied;  // the first application in this frame
    int32_t repeat;   // a later one that repeated it exactly
    uint32_t frame;
    int32_t hud_state;
    int32_t champion;
    uint32_t tick;
    uint32_t sequence;
    uint32_t apply_fingerprint;
    int32_t count;
};

struct Tk1V1ActionSpellFrameOrder {
    int32_t ok;
    int32_t hud_state;
    int32_t count;
    uint32_t frame;
    uint32_t tick;
    uint32_t sequence;
    uint32_t apply_fingerprint;
    uint32_t order_fingerprint;
    int32_t materials[TK1_ACTION_SPELL_MAX_COMMANDS];
};

// 0 for a state other than 4-8, or action rows outside 1-3 in state 4.
int tk1_v1_action_spell_m11_blit_plan_build_pc34(int32_t hud_state, int32_t action_rows,
                                                 Tk1V1ActionSpellBlitPlan *out);
int tk1_v1_action_spell_presentation_sequence_build_pc34(const Tk1V1ActionHudPresentation *presentation,
                                                         const Tk1V1ActionHudBinding *binding,
                                                         int32_t action_rows, Tk1V1ActionSpellSequence *out);
// Admits every command against the material list, or fails.
int tk1_v1_action_spell_render_command_admit_pc34(const Tk1V1ActionSpellSequence *sequence,
                                                  const Tk1V1ActionHudMaterials *materials,
                                                  Tk1V1ActionSpellAdmitted *out);
// 1 when the rectangle lies inside the picture and holds a non-zero pixel.
int tk1_v1_action_spell_render_nonempty_step_region_pc34(const Tk1V1ActionHudMaterial *picture, int32_t x,
                                                         int32_t y, int32_t width, int32_t height);
// The effect agrees with the presentation and the admitted count is usable.
int tk1_v1_action_spell_effect_matches_presentation_pc34(const Tk1V1LiveActionEffect *effect,
                                                         const Tk1V1ActionHudPresentation *presentation,
                                                         int32_t admitted_count);
int tk1_v1_action_spell_execution_receipt_build_pc34(const Tk1V1LiveActionEffect *effect,
                                                     const Tk1V1ActionHudPresentation *presentation,
                                                     const Tk1V1ActionSpellAdmitted *admitted,
                                                     Tk1V1ActionSpellExecutionReceipt *out);
// FNV-1a of the admitted commands, all nine values each.
uint32_t tk1_v1_action_spell_apply_fingerprint_pc34(const Tk1V1ActionSpellAdmitted *admitted);
// Every admitted command's material entry is still what it was admitted as.
int tk1_v1_action_spell_apply_materials_current_pc34(const Tk1V1ActionSpellAdmitted *admitted,
                                                     const Tk1V1ActionHudMaterials *materials);
// Clears the state when the frame number changes or the state is inactive.
int tk1_v1_action_spell_presentation_frame_begin_pc34(Tk1V1ActionSpellPresentation *state, uint32_t frame);
// Applies the admitted commands once per frame; a later call in the same
// frame must repeat the first exactly.
int tk1_v1_action_spell_presentation_apply_pc34(Tk1V1ActionSpellPresentation *state,
                                                const Tk1V1ActionSpellExecutionReceipt *receipt,
                                                const Tk1V1ActionSpellAdmitted *admitted,
                                                const Tk1V1ActionHudMaterials *materials,
                                                Tk1V1ActionSpellApplyResult *out);
int tk1_v1_action_spell_order_surface_current_pc34(const Tk1V1ActionSpellAdmittedCommand *command,
                                                   const Tk1V1ActionHudMaterials *materials);
int tk1_v1_action_spell_order_validate_damage_pc34(const Tk1V1ActionSpellAdmittedCommand *commands, int32_t count);
int tk1_v1_action_spell_order_validate_action_pc34(const Tk1V1ActionSpellAdmittedCommand *commands, int32_t count);
int tk1_v1_action_spell_order_validate_spell_pc34(const Tk1V1ActionSpellAdmittedCommand *commands, int32_t count);
// FNV-1a of the commands without their kind (graphic to material index).
uint32_t tk1_v1_action_spell_order_fingerprint_pc34(const Tk1V1ActionSpellAdmittedCommand *commands,
                                                    int32_t count);
// Checks the applied commands against the exact list of their state.
int tk1_v1_action_spell_command_frame_order_build_pc34(const Tk1V1ActionSpellPresentation *state,
                                                       const Tk1V1ActionSpellApplyResult *applied,
                                                       const Tk1V1ActionHudMaterials *materials,
                                                       Tk1V1ActionSpellFrameOrder *out);

// ------------------------------------------------------------ final paint
// What the drawer paints (clear the area, clear the box, blit the area's
// picture) and the chain of host records that carry it to the presented
// frame. Each record of the chain is accepted only when it agrees with the
// one before; each lifecycle keeps the last accepted frame, refuses an
// older one, demands an exact repeat of the same one and advances on a
// newer one.

// A paint request: every field non-zero when complete.
struct Tk1V1ActionSpellPaintRequest {
    uint32_t frame;
    int32_t hud_state;  // 4-7
    int32_t effect_kind;
    uint32_t sequence;
    uint32_t apply_fingerprint;
    uint32_t order_fingerprint;
};

// One record of the chain, from the final paint to the presented frame.
// route: 1 action area (graphic 10 in zone 11), 2 spell area (graphic 9 in
// zone 13).
struct Tk1V1ActionSpellStage {
    int32_t ok;
    uint32_t frame;
    int32_t hud_state;
    int32_t effect_kind;
    uint32_t sequence;
    int32_t route;
    int32_t area_x, area_y, area_width, area_height;
    int32_t box_x, box_y, box_width, box_height;
    int32_t graphic;
    int32_t zone;
    int32_t clear_area;  // the area is cleared before the box
    int32_t done;        // already painted: nothing to list
};

// What the drawer's frame holds for the area: the box, the graphic, its
// zone and its pixels.
struct Tk1V1ActionSpellPaintFrame {
    int32_t box_x, box_y, box_width, box_height;
    int32_t graphic;
    int32_t zone;
    const uint8_t *pixels;
};

enum : int32_t {
    TK1_ACTION_SPELL_STEP_CLEAR_AREA = 1,
    TK1_ACTION_SPELL_STEP_CLEAR_BOX = 2,
    TK1_ACTION_SPELL_STEP_BLIT = 3,
};

struct Tk1V1ActionSpellPaintStep {
    int32_t op;
    int32_t x, y, width, height;
    int32_t graphic;
    int32_t zone;
    const uint8_t *pixels;
};

struct Tk1V1ActionSpellPaintBridge {
    int32_t ok;
    int32_t count;  // 0-3
    Tk1V1ActionSpellPaintStep steps[3];
};

struct Tk1V1ActionSpellLifecycle {
    int32_t valid;
    uint32_t frame;
    Tk1V1ActionSpellStage stored;
};

struct Tk1V1ActionSpellLifecycleResult {
    int32_t ok;
    int32_t valid;
    int32_t advanced;
    int32_t same_frame;
    int32_t route;
    int32_t graphic;
    int32_t zone;
    int32_t box_x, box_y, box_width, box_height;
};

// A render consumption of paint stage 2 (clear, then paint) or 3 (with the
// area's prior clear).
struct Tk1V1ActionSpellRenderConsumption {
    int32_t ok;
    int32_t stage;
    int32_t route;
    Tk1V1ActionSpellPaintStep prior_clear;  // stage 3 only
    Tk1V1ActionSpellPaintStep clear;
    Tk1V1ActionSpellPaintStep paint;
};

// What the presented frame showed of the area.
struct Tk1V1ActionSpellRuntimeCapture {
    int32_t ok;
    uint32_t frame;
    int32_t route;
    int32_t graphic, zone;
    int32_t source_x;
    int32_t count;
    int32_t second_route_recorded;
    int32_t second_graphic, second_zone;
    int32_t box_x, box_y, box_width, box_height;
};

struct Tk1V1ActionSpellSourceAssetRoute {
    int32_t ok;
    int32_t route;
    int32_t hud_state;
    int32_t material;  // the entry of the area's picture
    int32_t command;   // the command that blits it
};

int tk1_v1_action_spell_final_hud_paint_build_pc34(const Tk1V1ActionSpellPaintRequest *request,
                                                   int32_t clear_area, Tk1V1ActionSpellStage *out);
int tk1_v1_action_spell_final_hud_paint_frame_bridge_build_pc34(const Tk1V1ActionSpellStage *paint,
                                                                const Tk1V1ActionSpellPaintFrame *frame,
                                                                Tk1V1ActionSpellPaintBridge *out);
int tk1_v1_action_spell_final_hud_paint_same_pc34(const Tk1V1ActionSpellStage *a, const Tk1V1ActionSpellStage *b);
int tk1_v1_action_spell_final_hud_paint_lifecycle_apply_pc34(Tk1V1ActionSpellLifecycle *lifecycle,
                                                             const Tk1V1ActionSpellStage *paint,
                                                             Tk1V1ActionSpellLifecycleResult *out);
// 1 action area, 2 spell area, 0 anything else.
int tk1_v1_action_spell_host_route_bridge_kind_pc34(const Tk1V1ActionSpellStage *record);
int tk1_v1_action_spell_host_route_bridge_build_pc34(const Tk1V1ActionSpellStage *paint,
                                                     Tk1V1ActionSpellStage *out);
int tk1_v1_action_spell_host_route_lifecycle_apply_pc34(Tk1V1ActionSpellLifecycle *lifecycle,
                                                        const Tk1V1ActionSpellStage *route,
                                                        Tk1V1ActionSpellLifecycleResult *out);
int tk1_v1_action_spell_m11_consumption_build_pc34(const Tk1V1ActionSpellStage *route, Tk1V1ActionSpellStage *out);
int tk1_v1_action_spell_m11_consumption_original_route_pc34(const Tk1V1ActionSpellStage *consumption);
int tk1_v1_action_spell_m11_consumption_lifecycle_same_pc34(const Tk1V1ActionSpellStage *a,
                                                            const Tk1V1ActionSpellStage *b);
int tk1_v1_action_spell_m11_consumption_lifecycle_apply_pc34(Tk1V1ActionSpellLifecycle *lifecycle,
                                                             const Tk1V1ActionSpellStage *consumption,
                                                             Tk1V1ActionSpellLifecycleResult *out);
int tk1_v1_action_spell_m11_host_render_build_pc34(const Tk1V1ActionSpellStage *consumption,
                                                   Tk1V1ActionSpellStage *out);
int tk1_v1_action_spell_m11_host_render_original_valid_pc34(const Tk1V1ActionSpellStage *render);
int tk1_v1_action_spell_m11_host_render_lifecycle_same_pc34(const Tk1V1ActionSpellStage *a,
                                                            const Tk1V1ActionSpellStage *b);
int tk1_v1_action_spell_m11_host_render_lifecycle_apply_pc34(Tk1V1ActionSpellLifecycle *lifecycle,
                                                             const Tk1V1ActionSpellStage *render,
                                                             Tk1V1ActionSpellLifecycleResult *out);
// The area cleared before a stage-3 paint: (224, 42, 96, 33) or (224, 77, 96, 45).
int tk1_v1_action_spell_render_consumption_prior_clear_pc34(const Tk1V1ActionSpellPaintStep *clear);
// The paint step blits the route's graphic in its zone at its box.
int tk1_v1_action_spell_render_consumption_current_route_pc34(const Tk1V1ActionSpellPaintStep *clear,
                                                              const Tk1V1ActionSpellPaintStep *paint);
int tk1_v1_action_spell_render_consumption_build_pc34(const Tk1V1ActionSpellPaintBridge *bridge, int32_t stage,
                                                      Tk1V1ActionSpellRenderConsumption *out);
int tk1_v1_action_spell_render_consumption_lifecycle_apply_pc34(Tk1V1ActionSpellLifecycle *lifecycle,
                                                                const Tk1V1ActionSpellStage *render,
                                                                const Tk1V1ActionSpellRenderConsumption *consumed,
                                                                Tk1V1ActionSpellLifecycleResult *out);
// second may be null (no second route recorded).
int tk1_v1_action_spell_runtime_capture_build_pc34(const Tk1V1ActionSpellStage *render,
                                                   const Tk1V1ActionSpellAdmittedCommand *presented,
                                                   const Tk1V1ActionSpellStage *second,
                                                   Tk1V1ActionSpellRuntimeCapture *out);
int tk1_v1_action_spell_runtime_frame_admission_apply_pc34(Tk1V1ActionSpellLifecycle *lifecycle,
                                                           const Tk1V1ActionSpellRuntimeCapture *capture,
                                                           const Tk1V1ActionSpellStage *presentation,
                                                           Tk1V1ActionSpellLifecycleResult *out);
int tk1_v1_action_spell_source_asset_runtime_command_matches_pc34(const Tk1V1ActionSpellAdmittedCommand *a,
                                                                  const Tk1V1ActionSpellAdmittedCommand *b);
int tk1_v1_action_spell_source_asset_runtime_route_pc34(int32_t route, const Tk1V1ActionSpellAdmitted *admitted,
                                                        const Tk1V1ActionHudMaterials *materials,
                                                        Tk1V1ActionSpellSourceAssetRoute *out);
int tk1_v1_action_spell_source_asset_runtime_build_pc34(const Tk1V1ActionSpellPresentation *state,
                                                        const Tk1V1ActionSpellStage *paint,
                                                        const Tk1V1ActionSpellStage *route,
                                                        const Tk1V1ActionSpellAdmitted *admitted,
                                                        const Tk1V1ActionHudMaterials *materials,
                                                        Tk1V1ActionSpellSourceAssetRoute *out);
