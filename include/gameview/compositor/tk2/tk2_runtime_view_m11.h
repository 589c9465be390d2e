// Title C's running game in the frame compositor: the runtime's frame
// rendered into the game view's picture through the runtime bridge, the
// verdict on presenting it, the lighting palette, the inventory panel, the
// save dialogue and the --debug render trace, installed as the
// compositor's title C services. Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;

// The verdict on the last frame the compositor asked the runtime for.
struct M11Tk2LastFrame {
    int32_t valid;       // a frame was asked for this game view
    int32_t result;      // the runtime's render result (0 drawn)
    int32_t drew;        // the runtime drew the picture
    int32_t accepted;    // complete, from the edition's own graphics
    int32_t real_assets;
    int32_t no_core_fallbacks;
    int32_t fallback_draws;  // elements drawn with a stand-in picture
    int32_t source_frame;
    int32_t presented;   // the view showed it rather than black
    // The passes of a drawn frame that left something out: the picture is
    // shown with what was drawn, the misses are counted here.
    int32_t pass_misses;
    uint32_t pass_miss_mask;
    // What a drawn frame put in the view from the edition's pictures: its
    // creatures, door panels, door frames and missiles in flight (0 when
    // none was drawn).
    int32_t creatures;
    int32_t door_panels;
    int32_t door_frames;
    int32_t projectiles;
    uint32_t frame_check;  // of the runtime's picture; 0 when none was drawn
    int32_t light_level;   // -1 while the runtime reports none
};

// 1 with the last frame's verdict for this view; 0 (cleared) when none.
int m11_tk2_last_runtime_frame(const M11GameView *view, M11Tk2LastFrame *out);
// Forgets the last frame (a new game, shutdown).
void m11_tk2_forget_runtime_frame(void);

// Fills the compositor's title C running-game services; idempotent.
void m11_tk2_install_runtime_frame_services(void);

// The services themselves.
int m11_tk2_render_runtime_frame(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                 int32_t height);
int m11_tk2_runtime_frame_should_present(M11GameView *view, int32_t *palette_argument);
void m11_tk2_apply_physical_runtime_palette(M11GameView *view, int32_t ignored);
// The inventory panel's picture: 1 drawn; 0 when it could not be drawn
// (the frame is then cleared); M11_TK2_PANEL_NOT_IN_EDITION for an edition
// whose frame has no panel picture, where the frame keeps what the runtime
// drew.
constexpr int M11_TK2_PANEL_NOT_IN_EDITION = -1;
int m11_draw_tk2_source_inventory_panel(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                        int32_t height);
// The open spell panel's line over the foot of the dungeon view: the runes
// entered as the keys that enter them (Shift and 1-6), "-" for each place
// still open, and the keys that cast and clear. 1 when drawn.
int m11_draw_tk2_spell_panel(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
int m11_draw_tk2_save_dialogue_panel(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                     int32_t height);
void m11_debug_trace_tk2_runtime_frame(M11GameView *view, int32_t status);
