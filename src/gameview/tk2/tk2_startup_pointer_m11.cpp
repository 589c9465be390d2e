#include "gameview/tk2/tk2_startup_pointer_m11.h"

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "gameview/title_bridges_m11.h"
#include "gameview/tk2/tk2_credits_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "gameview/tk2/tk2_start_menu_m11.h"
#include "gameview/compositor/tk2/tk2_startup_screens_m11.h"
#include "gameview/tk2/tk2_title_animation_m11.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/startup/tk2_v1_startup_layouts.h"

namespace {

bool inside(const Tk2StartRect &r, int32_t x, int32_t y) {
    return r.width > 0 && r.height > 0 && x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

enum { k_credits_box = 0, k_quit_box = 1, k_skip_box = 2 };

}  // namespace

int m11_tk2_preselection_mirror_pointer(M11GameView *view, int32_t x, int32_t y) {
    if (!m11_tk2_preselection_input_active(view)) return 0;
    if (x < 0 || x > 223 || y < 33 || y > 168) return 0;
    return m11_tk2_preselection_handle_input(view, M12_MENU_INPUT_ACTION) == 1 ? 1 : 0;
}

int m11_tk2_startup_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    if (!view || view->kind != M11_GAME_KIND_TK2 || !view->tk2.boot_profile) return 0;
    M11GameViewTk2Startup &s = view->tk2;
    if (!s.startup_screens_active || s.in_game) return 0;
    // In the start area, past the intro and the menus, a click on the
    // dungeon view chooses the champion of the mirror before the party, as
    // the action key does there.
    if (m11_tk2_preselection_input_active(view))
        return (buttons & M11_POINTER_PRIMARY) ? m11_tk2_preselection_mirror_pointer(view, x, y) : 0;
    // The intro, or a black screen after it failed, and a title animation
    // take no presses.
    if (s.screens.dos.state.active || s.screens.dos.state.failed || s.fmtowns_title.active) return 0;
    const Tk2BootProfile *p = s.boot_profile;
    // The FM Towns title has played but its menu screen is not up.
    if (p->edition == M11_TK2_EDITION_FMTOWNS && s.fmtowns_title.finished && !s.screens.edition_menu) return 0;
    Tk2StartAuxPointerLayout boxes{};
    const bool have_boxes = tk2_v1_boot_startup_menu_aux_pointer_layout(p, &boxes) && boxes.valid;

    if (s.startup_credits) {
        if (!have_boxes || !inside(boxes.rects[k_skip_box], x, y)) return 0;
        return m11_tk2_leave_startup_credits(view);
    }
    if (s.mac_movie_active) return 0;
    if (!(buttons & M11_POINTER_PRIMARY)) return 0;
    if (have_boxes && inside(boxes.rects[k_credits_box], x, y)) return m11_tk2_startup_enter_credits(view);
    if (have_boxes && inside(boxes.rects[k_quit_box], x, y)) {
        if (p->edition == M11_TK2_EDITION_AMIGA) return m11_tk2_bind_amiga_stream(view, M11_TK2_AMIGA_END);
        if (p->edition == M11_TK2_EDITION_FMTOWNS) return m11_tk2_bind_fmtowns_end(view);
        return 2;
    }
    return m11_tk2_start_menu_handle_pointer(view, x, y);
}
