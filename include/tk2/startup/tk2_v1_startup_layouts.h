// The graphics side of title C's start screens: the two start pictures
// (5, 0, 1) menu and (5, 0, 4) title, the start-menu HUD receipt that says
// whether the FM Towns picture menu is ready, the pointer layouts of the
// menu's buttons from the interface rect table, the composite capture that
// redraws the start menu's commands off screen, and the real-visual capture
// receipt that decides whether the game view may present the menu through
// those commands.
//
// The game view presents the menu through its draw commands only when the
// capture's real_visual_ok and ownership_clean are set, its command_count
// equals the ownership decision's, and its check is nonzero.
#pragma once
#include <cstdint>

#include "tk2/startup/tk2_v1_boot_startup_bridge.h"

struct Tk2StartMenuHudReceipt {
    int32_t valid;
    int32_t graphics_present;
    int32_t menu_picture_ok, title_picture_ok;
    int32_t layout_ok, layout_present;
    int32_t rects_apart;
    int32_t palette_ok;
    int32_t hud_plan_ok, hud_commands_ok;
    int32_t menu_width, menu_height, title_width, title_height;
    int32_t menu_format, title_format;
    uint32_t menu_raw_check, menu_pixel_check, title_raw_check, title_pixel_check;
    uint32_t table_check, palette_check;
    uint32_t hud_header_word;
    int32_t hud_command_count;
    uint32_t check;
};

struct Tk2StartPointerLayout {
    int32_t valid;
    uint32_t table_check;
    Tk2StartRect first;   // rect 407, the new-game button
    Tk2StartRect second;  // rect 409, the resume button
};

struct Tk2StartAuxPointerLayout {
    int32_t valid;
    uint32_t table_check;
    Tk2StartRect rects[3];  // rects 411, 434 and 2
};

struct Tk2StartPointerHit {
    int32_t valid;
    uint32_t table_check;
    int32_t hit;  // 1 first rectangle, 2 second
    Tk2StartRect rect;
};

struct Tk2StartCompositeReceipt {
    int32_t valid;
    int32_t raw_full_screen;  // in: the raw full-screen picture is present and in use
    int32_t rects_drawn, texts_drawn, images_drawn, skipped;
    int32_t raw_copied;
    uint32_t check;
    // Stage facts the composite needs, filled in by the caller.
    int32_t expected_kind;
    int32_t host_frame_third_flag;
    int32_t ownership_next_word;
    int32_t ok;
};

struct Tk2StartRealVisualReceipt {
    int32_t valid;
    uint32_t tick;
    // Stages and their agreement.
    int32_t full_start_valid, consumer_ok, host_frame_ok, ownership_built;
    int32_t ticks_agree, pictures_agree, phases_agree;
    // Pictures.
    int32_t raw_full_screen;
    uint32_t raw_full_screen_check;
    int32_t title_raw_present;
    uint32_t title_raw_check;
    int32_t title_decoded;
    uint32_t title_check;
    int32_t menu_in_place, menu_from_full_screen, menu_decoded_used;
    uint32_t menu_check;
    int32_t expected_id;
    int32_t image_commands;
    int32_t view_words[4];
    Tk2StartCompositeReceipt composite;
    // Breadth probes.
    int32_t tick_views, tick_stage_mask, tick_distinct;
    uint32_t tick_probe_check;
    int32_t row_views, row_clean, row_distinct, rows_seen;
    uint32_t row_probe_check;
    int32_t probes_ok;
    int32_t command_count;
    int32_t real_visual_ok;
    int32_t ownership_clean;
    uint32_t check;
};

struct Tk2Interface000aReceipt {
    int32_t ok, present;
    uint32_t table_check;
    int32_t count, record_size, total_bytes;
    uint32_t placement_check;
    int32_t placement_count;
    uint32_t square_mask;
    int32_t largest_size;
    uint32_t check;
};

// 1 when the picture (5, 0, sub) exists raw and decodes at 320 x 200 with a
// format code, both check values nonzero.
int tk2_v1_boot_startup_image_receipt(const Tk2Graphics *graphics, int sub, int32_t *width,
                                      int32_t *height, int32_t *format, uint32_t *raw_check,
                                      uint32_t *pixel_check);
int tk2_v1_boot_startup_menu_hud_gdat_receipt(const Tk2BootProfile *profile,
                                              Tk2StartMenuHudReceipt *out);
// Whether the game view may show the FM Towns picture menu.
int tk2_v1_boot_startup_fmtowns_picture_menu_ready(const Tk2BootProfile *profile,
                                                   const Tk2StartMenuHudReceipt *receipt);
int tk2_v1_boot_startup_menu_pointer_layout(const Tk2BootProfile *profile,
                                            Tk2StartPointerLayout *out);
int tk2_v1_boot_startup_menu_aux_pointer_layout(const Tk2BootProfile *profile,
                                                Tk2StartAuxPointerLayout *out);
int tk2_v1_boot_startup_menu_event_rect(const uint8_t *table, uint64_t size, int rect,
                                        Tk2StartRect *out);
int tk2_v1_boot_startup_menu_pointer_hit_from_layout(const Tk2StartPointerLayout *layout, int x,
                                                     int y, Tk2StartPointerHit *out);
// The receipt's raw_full_screen and stage facts are read, the rest written.
int tk2_v1_boot_startup_composite_capture(const Tk2BootProfile *profile,
                                          const Tk2StartDrawCommand *commands, int count,
                                          Tk2StartCompositeReceipt *receipt);
int tk2_v1_boot_startup_real_visual_capture_receipt_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, uint32_t tick, Tk2StartRealVisualReceipt *out);
void tk2_v1_boot_startup_real_visual_capture_receipt_init(Tk2StartRealVisualReceipt *receipt);
int tk2_v1_boot_load_gdat_interface_00_0a_receipt(const Tk2BootProfile *profile,
                                                  Tk2Interface000aReceipt *out);

// Forwards to the start menu.
int tk2_v1_boot_startup_execute_draw_commands(const Tk2StartDrawCommand *commands, int count,
                                              const Tk2StartDrawOps *ops);
int tk2_v1_boot_startup_presentation_receipt_from_runtime_state(
    const Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, Tk2StartViewReceipt *out);
int tk2_v1_boot_startup_execute_save_path_with_host_receipt(const char *path,
                                                            Tk2StartApplySession apply,
                                                            void *context,
                                                            Tk2StartMenuOutcome *outcome,
                                                            Tk2StartSavePathReceipt *out);
// Loads the save path and, when it names a folder, makes that the
// profile's save root.
int tk2_v1_boot_startup_execute_launch_save_path_with_host_receipt(
    Tk2BootProfile **profile, const char *path, Tk2StartApplySession apply, void *context,
    Tk2StartMenuOutcome *outcome, Tk2StartSavePathReceipt *out);
