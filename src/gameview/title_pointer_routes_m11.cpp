/*
 * Passes pointer input to the title it belongs to and returns what the handler there answers, with
 * 0 for input that was not taken. The startup routes forward directly, while the gameplay and
 * inventory routes first check the title and its state. Only the zorva gameplay route does work of
 * its own: it records the pointer position and turns a press on the movement pad into an input
 * token.
 */
#include "gameview/title_pointer_routes_m11.h"

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/input_maps_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "gameview/tk2_pointer_routes_m11.h"
#include "gameview/tk2/tk2_startup_pointer_m11.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "gameview/zorva/zorva_startup_m11.h"

int m11_veskar_handle_startup_pointer(M11GameView *view, int32_t x, int32_t y) {
    return m11_veskar_startup_handle_pointer(view, x, y);
}

int m11_zorva_handle_startup_pointer(M11GameView *view, int32_t x, int32_t y) {
    return m11_zorva_startup_handle_press(view, x, y);
}

int m11_zorva_handle_gameplay_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    if (!view || view->kind != M11_GAME_KIND_ZORVA) return 0;
    M11GameViewZorvaInput &z = view->zorva;
    if (z.startup_screen) return 0;
    // The area ends at row 200 even if the rectangle reaches lower: with a bottom of 240, y 199
    // counts and y 200 does not.
    const int32_t bottom = z.pointer_rect[3] < 200 ? z.pointer_rect[3] : 200;
    if (view->zorva_engine && z.screen_state == M11_ZORVA_SCREEN_DUNGEON && x >= z.pointer_rect[0] &&
        x < z.pointer_rect[2] && y >= z.pointer_rect[1] && y < bottom) {
        z.pointer_x = x;
        z.pointer_y = y;
        z.pointer_moved = 1;
        // In pointer mode the position alone uses up the event, pressed or not. Otherwise it goes
        // on, so a press can still reach the pad.
        if (z.pointer_mode) return 1;
    }
    if (!(buttons & M11_POINTER_PRIMARY)) return 0;
    // The movement pad, while the engine runs a game in its dungeon view.
    if (!view->zorva_engine || !view->zorva_game_running || z.screen_state != M11_ZORVA_SCREEN_DUNGEON ||
        z.pointer_mode)
        return 0;
    const uint32_t token =
        M11_ZorvaMovementPadInputAt(x, y, z.pad_rect[0], z.pad_rect[1], z.pad_rect[2], z.pad_rect[3]);
    return token ? M11_GameView_HandleInput(view, token) : 0;
}

int m11_tk2_handle_startup_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    return m11_tk2_startup_pointer(view, x, y, buttons);
}

int m11_tk2_handle_inventory_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    // The death check stands last because it needs a valid view of this title with a boot profile.
    if (!view || view->kind != M11_GAME_KIND_TK2 || !view->tk2.boot_profile || m11_tk2_note_party_death(view))
        return 0;
    const M11Tk2PointerRuntime rt = m11_tk2_pointer_runtime_for_view(view);
    return m11_tk2_handle_inventory_route(view->tk2.boot_profile, &rt, x, y, buttons);
}
