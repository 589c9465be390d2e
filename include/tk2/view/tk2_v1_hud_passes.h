// The passes that draw the screen around title C's dungeon view onto the
// viewport's target: HUD plan commands (re-checked against their hashes
// before drawing), the HUD core images, the champions' hand actions, the
// Amiga panes and squad figures, rectangle fills, the dialogue box and the
// open dialogue panel; then the interface chrome pass that runs them per
// edition, the FM Towns status bars and the money-box image.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/view/tk2_v1_hud_chrome.h"

struct Tk2Viewport;
struct Tk2BootProfile;
struct Tk2HudPlan;
struct Tk2HudCommand;
struct Tk2HandActionSource;
struct Tk2DialogueBoxCommand;
struct Tk2DialogueOpenPanelCommand;

// Pass-miss bits of the interface passes.
inline constexpr uint32_t TK2_PASS_INTERFACE = 0x100;
inline constexpr uint32_t TK2_PASS_PORTRAIT = 0x200;

// Setters: the plan is borrowed; the dialogue commands are copied whole
// when they keep their rules (else the stored one is cleared).
void tk2_v1_viewport_set_boot_profile(Tk2Viewport *viewport, const Tk2BootProfile *profile);
void tk2_v1_viewport_set_gdat_hud_material_plan(Tk2Viewport *viewport, const Tk2HudPlan *plan);
void tk2_v1_viewport_set_gdat_dialogue_box_host_command(Tk2Viewport *viewport,
                                                        const Tk2DialogueBoxCommand *command,
                                                        int enable);
void tk2_v1_viewport_set_gdat_dialogue_open_panel_host_command(
    Tk2Viewport *viewport, const Tk2DialogueOpenPanelCommand *command, int enable);

// The first command of the viewport's plan that matches and still hashes
// as built; null otherwise. The rect is not compared for portraits nor for
// the Amiga side panel.
const Tk2HudCommand *tk2_v1_hud_plan_command(const Tk2Viewport *viewport, Tk2GraphicIndex graphic,
                                             const Tk2HudRect *rect, int kind);
int tk2_v1_render_hud_plan_command(Tk2Viewport *viewport, Tk2GraphicIndex graphic,
                                   const Tk2HudRect *rect, int kind);
int tk2_v1_render_hud_core_asset(Tk2Viewport *viewport, const Tk2HudRect *rect,
                                 Tk2GraphicIndex graphic);
int tk2_v1_render_hud_hand_action_asset(Tk2Viewport *viewport, const Tk2HandActionSource *source);
int tk2_v1_render_amiga_status_panes(Tk2Viewport *viewport, uint8_t *target, int32_t stride,
                                     const Tk2HudPlan *plan);
int tk2_v1_render_amiga_squad_figures(Tk2Viewport *viewport, uint8_t *target, int32_t stride,
                                      const Tk2HudPlan *plan);
void tk2_v1_fill_rect(Tk2Viewport *viewport, const Tk2HudRect *rect, uint8_t colour);
int tk2_v1_render_dialogue_box(Tk2Viewport *viewport);
int tk2_v1_render_dialogue_open_panel(Tk2Viewport *viewport);

void tk2_v1_render_ui_chrome(Tk2Viewport *viewport);
int tk2_v1_render_fmtowns_status_bars(Tk2Viewport *viewport);
// Offsets are `copies` pairs of signed bytes (dx, dy), or null for none.
int tk2_v1_render_moneybox_image(Tk2Viewport *viewport, int category, int index, int entry,
                                 int rect_number, const Tk2HudRect *clip, int colour_key,
                                 const int8_t *offsets, int copies, uint32_t *running_hash);
