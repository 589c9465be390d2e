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

#include "tk1_live_action_effects.h"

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
