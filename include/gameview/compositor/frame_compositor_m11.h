// The frame compositor: M11_GameView_Draw (game_view_m11.h) is the one
// entry through which every game-view frame is built into the host's
// 320x200 indexed framebuffer, whichever title runs.
//
// A frame, in order: the palette of the running title and light level is
// installed, the frame-wide text state is set (indexed_draw_m11.h), the
// picture is cleared, the title's drawing is dispatched by game kind, the
// achievement overlay goes on top and the text state is cleared; then the
// session timer's reminder banner and its forced-pause dialog are drawn
// over the finished frame.
//
// The drawing of each title, and the state queries its dispatch asks,
// belong to other parts of the program. The compositor reaches them
// through the table of operations below, filled with their defaults at
// start-up: where a title's drawing is not built yet its default answers
// "not drawn" (or "not available"), so the frame of that title stays black
// rather than showing something false. Tests replace single entries and
// put the defaults back with m11_frame_services_reset.
//
// Main thread only. The compositor keeps no state between frames except
// the table; large temporaries (the palette, the saved view block, title
// E's private framebuffer) live on the stack of the frame.
#pragma once
#include <cstdint>

#include "gameview/session_dialog_layout_m11.h"

struct M11GameView;

enum : int32_t {
    // What a title A frame answers when an endgame screen replaced it: the
    // achievement overlay is left out of that frame.
    M11_FRAME_ENDED_EARLY = 2,
    // Title E's private framebuffer.
    M11_ZORVA_FRAME_WIDTH = 320,
    M11_ZORVA_FRAME_HEIGHT = 224,
    // Title B's running view block, saved under its HUD.
    M11_RQZ_VIEW_WIDTH = 224,
    M11_RQZ_VIEW_HEIGHT = 136,
};

// Draws into the picture; non-zero when it drew (or, for queries, when the
// condition holds).
typedef int (*M11FrameDrawFn)(M11GameView *view, uint8_t *framebuffer, int32_t width,
                              int32_t height);
typedef int (*M11FrameQueryFn)(const M11GameView *view);
// Fills 256 entries of three 6-bit components; 1 when it did.
typedef int (*M11FramePaletteFn)(const M11GameView *view, uint8_t palette[768]);

// What title E's start-up snapshot and receipt ask of the frame.
struct M11ZorvaStartupAsk {
    int32_t wants_level_plan;
    int32_t command_count;
    int32_t command_list;             // the receipt asks for the start-up command list
    int32_t boot_title_command_list;  // ... and, in the boot-title state, this flag of it
};

struct M11FrameServices {
    // Game view session and host.
    int32_t (*dungeon_light_level)(const M11GameView *view);
    int (*forced_pause_layout)(const M11GameView *view, int32_t width, int32_t height,
                               M11ForcedPauseDialogLayout *out);
    // Zeroes the per-frame diagnostic records of the dungeon view.
    void (*reset_view_diagnostics)(M11GameView *view);
    M11FrameDrawFn draw_ra_overlay;
    // The modern in-place drawer of title B keeps the palette it is given.
    void (*rqz_v22_set_palette)(const uint8_t palette[768]);
    void (*rqz_v22_clear_palette)(int32_t unused);

    // Title A (kinds 0-2): the frame (M11_FRAME_ENDED_EARLY when an endgame
    // screen replaced it), the Apple IIGS first world and whether the
    // current map lies in the world's map table, the Atari ST palette.
    M11FrameDrawFn draw_tk1_frame;
    M11FrameDrawFn draw_iigs_first_world;
    M11FrameQueryFn iigs_current_map_valid;
    M11FramePaletteFn tk1_atari_st_palette;

    // Title B (kind 5) and its hint oracle (kind 6).
    M11FrameQueryFn rqz_edition_variant;  // -1 without a boot profile
    // Decodes a picture of title B's active graphics file into a malloc'd
    // block; 1 with pixels, width and height set.
    int (*rqz_decode_active_source_graphic)(M11GameView *view, int32_t graphic, uint8_t **pixels,
                                            int32_t *width, int32_t *height);
    // Applies the current map's creature replacement colours to a 16-entry
    // colour map for an edition class (2 Amiga and FM Towns, 1 Atari ST,
    // else 0) and a depth class (1 D2, 2 D3); 1 when done.
    int (*rqz_apply_replacement_palette)(const M11GameView *view, int32_t edition_class, int32_t depth_class,
                                         uint8_t map[16]);
    // Renders the oracle screen into a picture of `size` bytes and gives its
    // 16 colours; 0 on success, negative on error.
    int (*rqz_hint_oracle_render)(M11GameView *view, uint8_t *framebuffer, int32_t size,
                                  uint8_t palette16[48]);
    M11FramePaletteFn rqz_atari_st_runtime_palette;
    M11FramePaletteFn rqz_atari_st_initial_palette;
    // The origin of the running 224x136 view in the frame; 1 when known.
    int (*rqz_viewport_origin)(const M11GameView *view, int32_t *x, int32_t *y);
    M11FrameDrawFn rqz_present_fmtowns_utility;
    M11FrameDrawFn rqz_present_fmtowns_switch;
    M11FrameDrawFn rqz_present_fmtowns_title;
    M11FrameDrawFn rqz_present_amiga_titl_startup;
    M11FrameDrawFn rqz_present_amiga_entrance_credits;
    M11FrameDrawFn rqz_present_amiga_entrance;
    M11FrameDrawFn rqz_present_atari_st_startup;
    M11FrameQueryFn rqz_boot_startup_active_from_capture;
    M11FrameDrawFn draw_rqz_startup_entrance;
    M11FrameDrawFn rqz_present_atari_st_runtime_viewport;
    M11FrameDrawFn rqz_present_atari_st_runtime_hud;
    M11FrameDrawFn rqz_present_atari_st_runtime_champion_panel;
    M11FrameDrawFn rqz_present_amiga_runtime_surface;
    M11FrameQueryFn rqz_live_hud_session_ready;
    M11FrameQueryFn rqz_runtime_clear_consumed;  // the runtime's own flag
    int (*rqz_consume_c040_clear_session)(M11GameView *view);
    M11FrameDrawFn render_rqz_boot_viewport;
    M11FrameDrawFn draw_rqz_v1_inventory_surface;
    M11FrameDrawFn draw_rqz_fmtowns_inventory_surface;
    M11FrameDrawFn draw_rqz_v1_runtime_hud;
    M11FrameDrawFn draw_rqz_fmtowns_active_menu;
    M11FrameDrawFn draw_v1_spell_area_overlay;
    M11FrameDrawFn draw_rqz_fmtowns_idle_icons;
    M11FrameDrawFn draw_rqz_fmtowns_movement;
    // An object's icon (its icon number) with its top left at (x, y) of
    // the frame, from the edition's own icon sheets; 1 when drawn.
    int (*rqz_draw_object_icon)(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height, int32_t icon,
                                int32_t x, int32_t y);

    // Title C (kind 7).
    M11FrameQueryFn tk2_boot_profile_present;
    M11FramePaletteFn tk2_interface_palette;
    // The DOS start-up and its third start-up flag are set and no prepared
    // read-only new-game world is available: the pre-selection view keeps
    // the previous picture under it.
    M11FrameQueryFn tk2_preselection_awaits_world;
    M11FrameQueryFn tk2_preselection_input_active;
    M11FrameDrawFn tk2_render_preselection_view;
    M11FrameDrawFn tk2_present_mac_movie;
    M11FrameQueryFn tk2_startup_holds_screen;      // nothing more is drawn
    M11FrameQueryFn tk2_dos_intro_due;             // the DOS edition is starting
    M11FrameDrawFn tk2_present_dos_intro;          // negative clears; 0 may let the menu draw
    M11FrameQueryFn tk2_startup_menu_due;
    M11FrameQueryFn tk2_other_startup_owns_screen;
    M11FrameDrawFn tk2_present_fmtowns_title;
    M11FrameDrawFn draw_tk2_startup_credits;
    M11FrameQueryFn tk2_startup_state;             // 6 Amiga menu, 3 FM Towns menu
    M11FrameQueryFn tk2_startup_menu_graphics_ready;
    M11FrameDrawFn tk2_present_amiga_startup_menu;
    M11FrameDrawFn tk2_present_fmtowns_wendm_menu;
    M11FrameDrawFn draw_tk2_startup_menu;
    M11FrameQueryFn tk2_runtime_running;
    // Renders a running frame; the status, 0 for a normal frame.
    M11FrameDrawFn tk2_render_frame;
    // Whether the frame just rendered is shown, and the palette argument for
    // the physical palette step.
    int (*tk2_frame_should_present)(M11GameView *view, int32_t *palette_argument);
    void (*tk2_apply_physical_palette)(M11GameView *view, int32_t palette_argument);
    void (*tk2_trace_frame)(M11GameView *view, int32_t status);
    // 1 drawn, 0 failed (the frame is cleared), negative when the edition's
    // frame has no panel picture (the frame stays as rendered).
    M11FrameDrawFn draw_tk2_inventory_panel;
    M11FrameDrawFn draw_v1_leader_hand_object_name;
    M11FrameDrawFn draw_tk2_save_dialogue_panel;
    // Title C's runes of the open spell panel, over the foot of its view.
    M11FrameDrawFn draw_tk2_spell_panel;

    // Title D (kind 4).
    void (*veskar_install_palette)(M11GameView *view);
    // Told whether a modern presentation mode is on; 1 when it rendered.
    int (*veskar_render_frame)(M11GameView *view, int32_t v2, uint8_t *framebuffer, int32_t width,
                               int32_t height);
    M11FrameDrawFn veskar_draw_mouse_controls;
    M11FrameDrawFn veskar_draw_startup_screen;

    // Title E (kind 3).
    M11FrameQueryFn zorva_startup_state;  // 0 none, 1 a start-up screen, 2 the boot title
    M11FrameQueryFn zorva_level_plan_present;
    M11FrameQueryFn zorva_third_startup_flag;
    // 1 when the snapshot and receipt were taken.
    int (*zorva_startup_ask)(M11GameView *view, M11ZorvaStartupAsk *out);
    M11FrameDrawFn draw_zorva_dgn_host_plan;
    int (*draw_zorva_startup_commands)(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                       int32_t height, int32_t with_snapshot);
    int (*zorva_boot_title_frame)(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                  int32_t height, int32_t frame);
    M11FrameQueryFn zorva_startup_frame;
    int32_t (*zorva_title_boot_warning_frames)(void);
};

// The process-wide table (never null) and the return to its defaults.
M11FrameServices *m11_frame_services(void);
void m11_frame_services_reset(void);

// Builds the title's frame without the session-timer overlays (only
// M11_GameView_Draw calls it).
void m11_game_view_draw_source(M11GameView *view, uint8_t *framebuffer, int32_t width,
                               int32_t height);
