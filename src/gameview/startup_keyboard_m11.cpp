#include "startup_keyboard_m11.h"

#include "game_view_m11.h"
#include "game_view_input_m11.h"
#include "pointer_dispatch_m11.h"
#include "rqz_pointer_m11.h"
#include "rqz_startup_clocks_m11.h"
#include "presentation_modes_m11.h"
#include "render_m11.h"

int m11_rqz_handle_startup_keyboard(M11GameView *view, uint32_t token, int *decided) {
    if (decided) *decided = 0;
    if (!view || !decided || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile) return 0;
    M11GameViewRqzStartup &rqz = view->rqz;
    const int32_t variant = rqz.boot_profile->variant;
    const bool confirm = token == M12_MENU_INPUT_ACCEPT || token == M12_MENU_INPUT_ACTION;
    if ((variant == 3 || variant == 4) && rqz.title_stage && confirm) {
        *decided = 1;
        // Only scripted boot-probe runs may skip the title animation.
        if (!view->tk2.boot_probe_mode || rqz.waited_vblanks == 0) return 0;
        rqz.vblank_running = 1;
        rqz.vblank_count = rqz.waited_vblanks;
        rqz.vblank_remainder = 0;
        return m11_rqz_complete_atari_st_runtime_handoff(view);
    }
    if (variant == 5 || variant == 6 || variant == 11 || variant == 12) {
        if (rqz.credits[0]) {
            *decided = 1;
            if (token == 0) return 0;
            rqz.credits[0] = 0;
            rqz.credits[1] = 0;
            return 1;
        }
        if (rqz.entrance_stage) {
            *decided = 1;
            if (!confirm || rqz.entrance_running) return 0;
            m11_rqz_emit_amiga_entrance_sound(view);
            rqz.entrance_running = 1;
            rqz.entrance_step = 1;
            return 1;
        }
    }
    if ((variant == 9 || variant == 10) && rqz.fmtowns_switch.active && rqz.title_stage) {
        // The switch screens take the pointer only.
        *decided = 1;
        return 0;
    }
    // The FM Towns game entrance and the start-up keyboard dispatcher answer
    // through title B's start-up layer, which is not built yet.
    return 0;
}

int m11_rqz_handle_source_keyboard(M11GameView *view, uint32_t token, int *handled) {
    (void)view;
    (void)token;
    if (handled) *handled = 0;
    return 0;
}

int m11_tk2_handle_preselection_input(M11GameView *view, uint32_t token) {
    (void)view;
    (void)token;
    return 0;
}

int m11_tk2_startup_handle_input(M11GameView *view, uint32_t token) {
    (void)view;
    (void)token;
    return 0;
}

uint32_t m11_veskar_mouse_control_input_at(const M11GameView *view, int32_t x, int32_t y) {
    (void)view;
    return m11_veskar_mouse_grid_input_at(x, y);
}

namespace {

// Title D's on-screen control pad (g_m11_veskar_mouse_inputs): its top left
// corner and its cells.
constexpr int32_t kPadLeft = 182;
constexpr int32_t kPadTop = 123;
constexpr int32_t kCellWidth = 44;
constexpr int32_t kCellHeight = 19;

// One coordinate from the presentation target through the presented
// picture to the source picture; -1 when it falls outside.
int32_t target_to_source(int32_t t, int32_t target, int32_t presented, int32_t source) {
    if (t < 0 || t >= target || presented <= 0) return -1;
    const int64_t scaled = ((int64_t)presented * (t + 1) + target - 1) / target - 1;
    if (scaled > presented) return -1;
    const int64_t s = (int64_t)source * scaled / presented;
    return s < source ? (int32_t)s : -1;
}

}  // namespace

int M11_GameView_MapVeskarPresentedControlPointToSource(const M11GameView *view, int x, int y,
                                                        int *source_x, int *source_y) {
    if (!view || !source_x || !source_y || view->kind != M11_GAME_KIND_VESKAR ||
        view->veskar.startup_state != M11_VESKAR_STATE_DUNGEON || !view->veskar_in_dungeon)
        return 0;
    int32_t target_w = M11_FRAMEBUFFER_WIDTH;
    int32_t target_h = M11_FRAMEBUFFER_HEIGHT;
    M11_GameView_PresentationTarget(view->presentation_mode, view->frame_width, view->frame_height,
                                    &target_w, &target_h);
    int presented_w = 0;
    int presented_h = 0;
    if (!M11_Render_GetPresentedSize(&presented_w, &presented_h)) return 0;
    const int32_t sx = target_to_source(x, target_w, presented_w, M11_FRAMEBUFFER_WIDTH);
    const int32_t sy = target_to_source(y, target_h, presented_h, M11_FRAMEBUFFER_HEIGHT);
    if (sx < 0 || sy < 0 || !m11_veskar_mouse_control_input_at(view, sx, sy)) return 0;
    // The centre of the cell, which the pad's own hit test then reads back.
    *source_x = sx - (sx - kPadLeft) % kCellWidth + 22;
    *source_y = sy - (sy - kPadTop) % kCellHeight + 9;
    return 1;
}
