#include "gameview/startup_keyboard_m11.h"

#include <cstdio>
#include <cstring>

#include "gameview/game_view_m11.h"
#include "gameview/dialog_overlays_m11.h"
#include "gameview/fmtowns_utility_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/party_commands_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "gameview/rqz/rqz_amiga_title_m11.h"
#include "gameview/rqz/rqz_atari_st_title_m11.h"
#include "gameview/rqz/rqz_fmtowns_title_m11.h"
#include "gameview/rqz/rqz_pointer_m11.h"
#include "gameview/rqz/rqz_startup_clocks_m11.h"
#include "shared/video/presentation_modes_m11.h"
#include "shared/video/render_m11.h"
#include "gameview/rqz/rqz_startup_front_m11.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "gameview/tk2/tk2_credits_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "gameview/tk2/tk2_start_menu_m11.h"
#include "gameview/compositor/tk2/tk2_startup_screens_m11.h"
#include "gameview/tk2/tk2_startup_action_m11.h"

int m11_rqz_handle_startup_keyboard(M11GameView *view, uint32_t token, int *decided) {
    if (decided) *decided = 0;
    if (!view || !decided || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile) return 0;
    if (view->rqz.front) return m11_rqz_front_key(view, token, decided);
    M11GameViewRqzStartup &rqz = view->rqz;
    const int32_t variant = rqz.boot_profile->variant;
    const bool confirm = token == M12_MENU_INPUT_ACCEPT || token == M12_MENU_INPUT_ACTION;
    // The Atari ST title holds the keys while it plays (the game waits behind
    // it and must not walk or save meanwhile); only the way back to the
    // launcher passes.
    if ((variant == 3 || variant == 4) && rqz.title_stage && !confirm) {
        *decided = token != M12_MENU_INPUT_BACK ? 1 : 0;
        return 0;
    }
    if ((variant == 3 || variant == 4) && rqz.title_stage && confirm) {
        *decided = 1;
        // Only scripted boot-probe runs may skip the title animation.
        if (!view->tk2.boot_probe_mode || rqz.waited_vblanks == 0) return 0;
        rqz.vblank_running = 1;
        rqz.vblank_count = rqz.waited_vblanks;
        rqz.vblank_remainder = 0;
        return m11_rqz_complete_atari_st_runtime_handoff(view);
    }
    // The way back passes every start-up screen to the question before the
    // launcher, as on the Atari ST title. The freeze key (Escape) has no
    // game to freeze yet: it passes a screen that only plays, and where the
    // player is asked something it is the way back
    // (m11_rqz_startup_escape_token).
    const bool back = token == M12_MENU_INPUT_BACK;
    const bool escape = token == M12_MENU_INPUT_FREEZE;
    if (variant == 5 || variant == 6 || variant == 11 || variant == 12) {
        if ((confirm || escape) && m11_rqz_skip_amiga_titl(view)) {
            *decided = 1;
            return 1;
        }
        // The title and the language screen wait for a click on a language.
        if (rqz.title_stage) {
            *decided = back ? 0 : 1;
            return 0;
        }
        if (back && (rqz.credits[0] || rqz.entrance_stage)) return 0;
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
    if ((variant == 9 || variant == 10) && view->rqz_fmtowns_utility_mode) {
        *decided = 1;
        return m11_rqz_handle_fmtowns_utility_key(view, token);
    }
    if ((variant == 9 || variant == 10) && rqz.title_stage) {
        *decided = back ? 0 : 1;
        if (escape) return m11_rqz_skip_fmtowns_title(view);
        // Otherwise the title animation and the switch screens take the
        // pointer only.
        return 0;
    }
    // The start-up front (title, entrance and its doors, and the FM Towns
    // new game's entrance) took its keys at the top and the Amiga entrance
    // above.
    return 0;
}

uint32_t m11_rqz_startup_escape_token(const M11GameView *view, uint32_t token) {
    if (token != M12_MENU_INPUT_FREEZE || !view || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile)
        return token;
    const M11GameViewRqzStartup &rqz = view->rqz;
    if (rqz.front) return m11_rqz_front_screen(view) == M11_RQZ_FRONT_ENTRANCE ? M12_MENU_INPUT_BACK : token;
    const int32_t variant = rqz.boot_profile->variant;
    if (variant == 5 || variant == 6 || variant == 11 || variant == 12) {
        // Any key closes the credits; the title animation is skipped.
        if (rqz.credits[0]) return token;
        if (rqz.title_stage && rqz.amiga.started && !rqz.amiga.language_screen_ready) return token;
        // The language screen and the entrance wait for the player.
        return rqz.title_stage || rqz.entrance_stage ? M12_MENU_INPUT_BACK : token;
    }
    if (variant == 9 || variant == 10) {
        // The editor's dialogs take Escape as their own way out.
        if (view->rqz_fmtowns_utility_mode) return token;
        // The switch screens wait for the player; an animation is skipped.
        return rqz.title_stage && !m11_rqz_fmtowns_title_playing(view) ? M12_MENU_INPUT_BACK : token;
    }
    return token;
}

namespace {

// The running game's party is dead (a load brings it back to life).
bool party_wiped(const M11GameView *view) {
    const RqzV1BootProfile *p = view->rqz.boot_profile;
    return view->kind == M11_GAME_KIND_RQZ && p && p->state == RQZ_BOOT_STATE_IN_GAME && p->runtime.party_dead;
}

void rqz_close_panels(M11GameView *view) {
    view->map_overlay_open = 0;
    view->inventory_open = 0;
    view->inventory_cursor = -1;
    view->spell_panel_open = 0;
}

}  // namespace

int m11_rqz_handle_source_keyboard(M11GameView *view, uint32_t token, int *handled) {
    if (handled) *handled = 0;
    if (!view || !handled || (view->kind != M11_GAME_KIND_RQZ && std::strcmp(view->game_id, "rqz") != 0)) return 0;
    if (party_wiped(view) && token != M12_MENU_INPUT_DISK_MENU) {
        // The game has ended: nothing is left to freeze, and Escape, the
        // key the game-over box names, is the way out as the way back is.
        // The disk menu stays, to load a saved game.
        if (token != M12_MENU_INPUT_FREEZE && token != M12_MENU_INPUT_BACK) return 0;
        *handled = 1;
        view->rqz_frozen = 0;
        m11_set_status(view, "RETURN", "BACK TO LAUNCHER");
        return 2;
    }
    // Escape with the inventory open closes it first; the next one freezes.
    if (token == M12_MENU_INPUT_FREEZE && !view->rqz_frozen && view->inventory_open) {
        rqz_close_panels(view);
        TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
        m11_set_status(view, "INVENTORY", "CLOSED");
        *handled = 1;
        return 1;
    }
    if (token == M12_MENU_INPUT_FREEZE) {
        view->rqz_frozen = view->rqz_frozen ? 0 : 1;
        if (view->rqz_disk_menu_open) M11_GameView_DismissDialogOverlay(view);
        view->rqz_disk_menu_open = 0;
        const bool frozen = view->rqz_frozen != 0;
        m11_set_status(view, "RQZ", frozen ? "FROZEN" : "UNFROZEN");
        m11_set_inspect_readoutf(view, frozen ? "RQZ FROZEN" : "RQZ ACTIVE", "ESCAPE TO %s GAME",
                                 frozen ? "UNFREEZE" : "FREEZE");
        *handled = 1;
        return 1;
    }
    // A frozen game takes the way back (its question asks over the frozen
    // game), and no other key here; an open disk menu takes none.
    if (view->rqz_frozen && token == M12_MENU_INPUT_BACK && !view->rqz_disk_menu_open) return 0;
    if (view->rqz_frozen || view->rqz_disk_menu_open) {
        *handled = 1;
        return 0;
    }
    if (token == M12_MENU_INPUT_DISK_MENU) {
        rqz_close_panels(view);
        M11_GameView_ShowDialogOverlayChoices(view, "PUT THE GAME SAVE DISK IN ~", "LOAD SAVED GAME", "SAVE AND PLAY",
                                              "SAVE AND QUIT", nullptr);
        view->rqz_disk_menu_open = 1;
        view->rqz_disk_menu_kind = 1;
        view->dialog_selected_choice = 1;
        m11_set_status(view, "RQZ", "DISK MENU");
        m11_set_inspect_readout(view, "RQZ DISK MENU", "LOAD, SAVE OR QUIT");
        *handled = 1;
        return 1;
    }
    if (view->resting) {
        *handled = 1;
        // As in title A: the rest key again, or Enter, wakes the party.
        if (token != M12_MENU_INPUT_ACCEPT && token != M12_MENU_INPUT_REST) return 0;
        view->resting = 0;
        view->world.party_resting = 0;
        m11_log_event(view, 14, "T%u: WOKE UP", view->world.tick);
        m11_set_status(view, "REST", "PARTY AWAKE");
        m11_set_inspect_readout(view, "AWAKE", "REST ENDED. RESUME EXPLORING.");
        return 1;
    }
    if (token == M12_MENU_INPUT_REST) {
        rqz_close_panels(view);
        view->resting = 1;
        view->world.party_resting = 1;
        m11_log_event(view, 14, "T%u: RESTING", view->world.tick);
        m11_set_status(view, "REST", "PARTY IS RESTING");
        m11_set_inspect_readout(view, "RESTING", "HP AND STAMINA RECOVER SLOWLY. PRESS R AGAIN TO WAKE.");
        *handled = 1;
        return 1;
    }
    if (token >= M12_MENU_INPUT_CHAMPION_1 && token <= M12_MENU_INPUT_CHAMPION_4) {
        *handled = 1;
        return m11_toggle_champion_inventory(view, (int32_t)(token - M12_MENU_INPUT_CHAMPION_1));
    }
    // Other keys go through the runtime's input-command bridge, which is
    // not joined here yet: the dispatch's own title B route takes them.
    return 0;
}

int m11_tk2_handle_preselection_input(M11GameView *view, uint32_t token) {
    // The start area waits for a champion: the way back asks first, as on
    // every start-up screen.
    if (token == M12_MENU_INPUT_BACK) return m11_tk2_ask_before_leaving_startup(view);
    return m11_tk2_preselection_handle_input(view, token);
}

int m11_tk2_startup_handle_input(M11GameView *view, uint32_t token) {
    if (!view) return 0;
    if (token == M12_MENU_INPUT_BACK) return m11_tk2_ask_before_leaving_startup(view);
    // The credits stand over the menu until their time is up, a press on
    // their skip box or the confirm key, which gives the menu back; no other
    // key reaches the menu hidden under them.
    if (view->tk2.startup_credits)
        return token == M12_MENU_INPUT_ACCEPT || token == M12_MENU_INPUT_ACTION ? m11_tk2_leave_startup_credits(view)
                                                                                 : 0;
    // Enter or Space skips the DOS intro to its start menu.
    if ((token == M12_MENU_INPUT_ACCEPT || token == M12_MENU_INPUT_ACTION) && m11_tk2_skip_dos_intro(view)) return 1;
    if (const int taken = m11_tk2_start_menu_handle_input(view, token)) return taken;
    // Without a start menu on screen the confirm key asks for what its
    // first row would: a new game.
    if (!view->tk2.menu_unavailable || view->tk2.preselection || token != M12_MENU_INPUT_ACCEPT)
        return 0;
    Tk2StartupActionReceipt action{};
    action.action_present = 1;
    std::snprintf(action.plan, sizeof action.plan, "GAME_LOAD");
    action.status_message = "NEW GAME NOT STARTED";
    return m11_tk2_startup_apply_host_action_receipt(view, &action);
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
