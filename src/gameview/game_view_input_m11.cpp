#include "gameview/game_view_input_m11.h"

#include <cstring>

#include "gameview/tk1/action_cycle_m11.h"
#include "shared/audio/audio_music_m11.h"
#include "gameview/dialog_overlays_m11.h"
#include "gameview/tk1/front_cell_m11.h"
#include "gameview/game_view_clocks_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/settings/gk_po.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/party_commands_m11.h"
#include "gameview/rqz/rqz_actions_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "gameview/rqz/rqz_messages_m11.h"
#include "gameview/compositor/rqz/rqz_live_frame_m11.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "gameview/tk1/spell_panel_m11.h"
#include "gameview/startup_keyboard_m11.h"
#include "gameview/rqz/rqz_startup_front_m11.h"
#include "gameview/title_bridges_m11.h"
#include "tk1/rules/tk1_action_plans.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/rules/tk1_endgame.h"
#include "tk1/rules/tk1_message_area.h"
#include "tk1/world/tk1_movement_pipeline.h"
#include "tk1/view/tk1_screen_zones.h"
#include "gameview/tk1/use_items_m11.h"
#include "gameview/veskar/veskar_dungeon_m11.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "gameview/viewport_cell_m11.h"
#include "gameview/zorva/zorva_bridge_m11.h"
#include "gameview/tk1/party_death_m11.h"
#include "gameview/tk2/tk2_mac_open_game_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"

namespace {

bool is_confirm(uint32_t token) {
    return token == M12_MENU_INPUT_ACCEPT || token == M12_MENU_INPUT_ACTION;
}

bool is_back(uint32_t token) { return token == M12_MENU_INPUT_BACK; }

bool title_a_kind(const M11GameView *view) {
    return view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}

// Title B's game runs on its boot profile's runtime; the view's own
// runtime flag is title D's alone and never set for title B.
bool rqz_has_runtime(const M11GameView *view) {
    return view->kind == M11_GAME_KIND_RQZ && view->rqz.boot_profile;
}

int leave_game(M11GameView *view) {
    m11_set_status(view, "RETURN", "BACK TO LAUNCHER");
    return 2;
}

// A pending mirror candidate: back cancels it, confirm resurrects.
int mirror_candidate_answer(M11GameView *view, uint32_t token) {
    if (is_back(token)) return M11_GameView_CancelMirrorCandidate(view) ? 1 : 0;
    if (is_confirm(token)) return M11_GameView_ConfirmMirrorCandidate(view, 0) ? 1 : 0;
    return 0;
}

// The action key's blow for the leader. A weapon strikes with no action
// named, but the world lets an empty hand strike only when an action is
// given: the bare hand names its first blow, or the key would do nothing.
int32_t action_key_blow(const M11GameView *view) {
    const Tk1Party &party = view->world.party;
    const int32_t leader = party.leader;
    if (leader < 0 || leader > 3 || !party.champions[leader].present ||
        party.champions[leader].slots[TK1_CHAMPION_SLOT_ACTION_HAND] != TK1_CHAMPION_EMPTY_SLOT)
        return -1;
    for (const uint8_t action : M11_ACTION_SET_ACTIONS[M11_ACTION_SET_EMPTY_HAND])
        if (action != 255 && tk1_v1_action_is_melee_contact_f0407_pc34(action)) return action;
    return -1;
}

// Apple IIGS: action against a group in front attacks with the leader's
// first melee row.
int iigs_action(M11GameView *view) {
    Tk1Party &party = view->world.party;
    int32_t leader = party.leader;
    if (leader < 0 || leader >= party.champion_count) leader = 0;
    uint8_t rows[3];
    if (M11_GameView_SetActingChampion(view, leader) &&
        M11_GameView_GetActingActionIndices(view, rows)) {
        for (int32_t row = 0; row < 3; ++row) {
            if (rows[row] == 255 || !tk1_v1_action_is_melee_contact_f0407_pc34(rows[row])) continue;
            M11_GameView_TriggerActionRow(view, row);
            return 1;
        }
    }
    M11_GameView_ClearActingChampion(view);
    return 0;
}

int iigs_route(M11GameView *view, uint32_t token) {
    if (view->mouth.active) return 0;
    if (view->mirror_candidate_pending) return mirror_candidate_answer(view, token);
    if (view->pause_reasons) return 0;
    switch (token) {
    case M12_MENU_INPUT_BACK:
        if (view->inventory_open)
            return m11_toggle_champion_inventory(view, m11_inventory_champion_index(view));
        // The IIGS edition leaves at once: it never asks before returning.
        // Leaving is still the player asking for the launcher, so a run
        // started with --game opens it rather than ending.
        view->launcher_return_requested = 1;
        return 2;
    case M12_MENU_INPUT_ACTION:
        if (m11_tk1_iigs_front_cell_has_group(view)) return iigs_action(view);
        return M11_GameView_SelectFrontMirrorCandidate(view);
    case M12_MENU_INPUT_ACCEPT: return M11_GameView_SelectFrontMirrorCandidate(view);
    case M12_MENU_INPUT_SAVE_MENU:
        // This edition's games are neither saved nor resumed here: the save
        // disk says so, in the message rows a player reads, rather than
        // doing nothing.
        m11_set_status(view, "SAVE DISK", "NO SAVES ON THIS EDITION");
        tk1_v1_text_print_localized_message(&view->text_area, view->world.tick, 15, 1,
                                            gk_po_gettext_in_domain("tk1", "NO SAVES ON THIS EDITION"));
        return 1;
    case M12_MENU_INPUT_CYCLE_CHAMPION: return m11_cycle_active_champion(view) ? 1 : 0;
    case M12_MENU_INPUT_STAIRS: return m11_try_stairs_transition(view);
    case M12_MENU_INPUT_PICK_UP: M11_GameView_PickupItem(view); return 1;
    case M12_MENU_INPUT_DROP: M11_GameView_DropItem(view); return 1;
    case M12_MENU_INPUT_INVENTORY:
    case M12_MENU_INPUT_CHARACTER_SHEET:
        return m11_toggle_champion_inventory(view, view->world.party.leader);
    case M12_MENU_INPUT_CHAMPION_1:
    case M12_MENU_INPUT_CHAMPION_2:
    case M12_MENU_INPUT_CHAMPION_3:
    case M12_MENU_INPUT_CHAMPION_4:
        return m11_toggle_champion_inventory(view, (int32_t)(token - M12_MENU_INPUT_CHAMPION_1));
    default: return m11_apply_tk1_v1_pipeline_tick(view, token, "MOVE");
    }
}

bool front_sensor(const M11GameView *view) {
    int32_t index = -1;
    return m11_front_mirror_first_sensor_index_pc34(view, &index) == 1;
}

int hall_route(M11GameView *view, uint32_t token) {
    if (view->mirror_rename_active) {
        if (!m11_tk1_hoc_c027_input_material_ready(view)) return 0;
        if (is_back(token))
            return M11_GameView_ApplyMirrorCandidateRenameCommand(view, 165) ? 1 : 0;
        if (is_confirm(token) && front_sensor(view))
            return M11_GameView_ApplyMirrorCandidateRenameCommand(view, 166) ? 1 : 0;
        return 0;
    }
    if (!m11_tk1_hoc_c040_input_material_ready(view)) return 0;
    if (is_back(token)) return M11_GameView_CancelMirrorCandidate(view) ? 1 : 0;
    if (is_confirm(token) && front_sensor(view))
        return M11_GameView_ConfirmMirrorCandidate(view, 0) ? 1 : 0;
    return 0;
}

int endgame_route(M11GameView *view, uint32_t token) {
    M11Endgame &e = view->endgame;
    Tk1EndgameScreenState state{};
    state.active = e.active;
    state.bypass_wait = e.done;
    state.text_pending = e.queued > 0 ? 1 : 0;
    state.timers[0] = e.hold;
    state.timers[1] = e.phase_countdown;
    state.timers[2] = e.closing_hold;
    state.quit_request = is_back(token) ? 1 : 0;
    Tk1EndgameDecision decision;
    if (!tk1_v1_endgame_presentation_decide_pc34(&state, &decision) || !decision.decided) return 0;
    if (token != 0 && e.phase <= 1) {
        if (!m11_tk1_f0444_endgame_material_bound(view, nullptr)) return 0;
        e.phase = 2;
        e.phase_countdown = 300;
        e.closing_hold_option = 0;
        if (view->music_enabled) M11_Audio_RequestSourceMusicTrack(&view->audio, 3);
        return 1;
    }
    // The game is over: leaving its last pictures is the way back to the
    // launcher, also for a run started with --game.
    if (token != 0 && e.phase == 3) {
        view->launcher_return_requested = 1;
        return 2;
    }
    if (e.phase == 2 && e.phase_countdown > 0) return 0;
    if (decision.action == kTk1EndgameActionQuit) {
        view->launcher_return_requested = 1;
        return leave_game(view);
    }
    return 0;
}

void close_panels(M11GameView *view) {
    view->map_overlay_open = 0;
    view->inventory_open = 0;
    view->inventory_cursor = -1;
}

int return_request(M11GameView *view) {
    close_panels(view);
    view->spell_panel_open = 0;
    // Title B's saves stamp the runtime's own tick, so the unsaved test
    // reads that clock too; the view's world does not run its game.
    const uint32_t tick = rqz_has_runtime(view) ? view->rqz.boot_profile->runtime.game_tick
                                                : view->world.tick;
    // Exactly 100 ticks after a save still counts as saved. Title B also
    // warns of any change its save would hold: a recruit, a turn or a step
    // just after the start or a save. A title A game neither saved nor
    // resumed has nothing saved, however soon the player leaves it: the
    // question is then the same every time, not one that hangs on how long
    // the entrance took.
    // Title B's start-up screens hold no game yet, whatever the runtime
    // behind them was loaded with.
    const bool rqz_startup = view->kind == M11_GAME_KIND_RQZ &&
                             (view->rqz.title_stage || view->rqz.entrance_stage ||
                              (view->rqz.front && m11_rqz_front_screen(view) != M11_RQZ_FRONT_HUD));
    const bool unsaved = !rqz_startup &&
        ((tick - view->last_save_tick > 100u && tick - view->rqz_fmtowns_user_save_tick > 100u) ||
        (rqz_has_runtime(view) && m11_rqz_changed_since_save(view)) || (title_a_kind(view) && !view->tk1_save_point));
    if (unsaved) {
        // Leaving without saving is an answer too, as it is when the game
        // was saved.
        const int opened = M11_GameView_ShowDialogOverlayChoices(
            view, "GAME NOT SAVED. SAVE AND QUIT?", "SAVE AND QUIT", "QUIT", "CANCEL", nullptr);
        view->dialog_return_confirmation = opened ? 1 : 0;
        view->dialog_unsaved = opened ? 1 : 0;
        m11_set_status(view, "RETURN", "UNSAVED");
    } else {
        const int opened = M11_GameView_ShowDialogOverlayChoices(view, "RETURN TO START MENU?",
                                                                 "YES", "NO", nullptr, nullptr);
        view->dialog_return_confirmation = opened ? 1 : 0;
        view->dialog_unsaved = 0;
        m11_set_status(view, "RETURN", "CONFIRM");
    }
    return 1;
}

void start_resting(M11GameView *view) {
    view->resting = 1;
    view->world.party_resting = 1;
    m11_log_event(view, 14, "T%u: RESTING", view->world.tick);
    m11_set_status(view, "REST", "PARTY IS RESTING");
    m11_set_inspect_readout(view, "RESTING",
                            "HP AND STAMINA RECOVER SLOWLY. PRESS R AGAIN TO WAKE.");
}

void wake_up(M11GameView *view) {
    view->resting = 0;
    view->world.party_resting = 0;
    m11_log_event(view, 14, "T%u: WOKE UP", view->world.tick);
    m11_set_status(view, "REST", "PARTY AWAKE");
    m11_set_inspect_readout(view, "AWAKE", "REST ENDED. RESUME EXPLORING.");
}

int wait_tick(M11GameView *view) {
    return m11_apply_tick_with_attack_action(view, 0, "WAIT", -1, -1);
}

int command_switch(M11GameView *view, uint32_t token) {
    switch (token) {
    case M12_MENU_INPUT_NONE: return wait_tick(view);
    case M12_MENU_INPUT_UP: return m11_apply_tk1_v1_pipeline_tick(view, token, "FORWARD");
    case M12_MENU_INPUT_DOWN: return m11_apply_tk1_v1_pipeline_tick(view, token, "BACKSTEP");
    case M12_MENU_INPUT_STRAFE_LEFT:
        return m11_apply_tk1_v1_pipeline_tick(view, token, "STRAFE LEFT");
    case M12_MENU_INPUT_STRAFE_RIGHT:
        return m11_apply_tk1_v1_pipeline_tick(view, token, "STRAFE RIGHT");
    case M12_MENU_INPUT_LEFT:
    case M12_MENU_INPUT_TURN_LEFT: return m11_apply_tk1_v1_pipeline_tick(view, token, "TURN LEFT");
    case M12_MENU_INPUT_RIGHT:
    case M12_MENU_INPUT_TURN_RIGHT:
        return m11_apply_tk1_v1_pipeline_tick(view, token, "TURN RIGHT");
    case M12_MENU_INPUT_ACCEPT: return m11_inspect_front_cell(view);
    case M12_MENU_INPUT_BACK: return return_request(view);
    case M12_MENU_INPUT_ACTION:
        if (m11_front_cell_has_attack_target(view))
            return m11_apply_tick_with_attack_action(view, 16, "ATTACK", action_key_blow(view), -1);
        if (m11_front_cell_is_door(view)) return m11_toggle_front_door(view);
        return wait_tick(view);
    case M12_MENU_INPUT_CYCLE_CHAMPION: return m11_cycle_active_champion(view) ? 1 : 0;
    case M12_MENU_INPUT_REST: start_resting(view); return 1;
    case M12_MENU_INPUT_STAIRS:
        if (!m11_try_stairs_transition(view)) m11_set_status(view, "STAIRS", "NO STAIRS HERE");
        return 1;
    case M12_MENU_INPUT_PICK_UP: M11_GameView_PickupItem(view); return 1;
    case M12_MENU_INPUT_DROP: M11_GameView_DropItem(view); return 1;
    case M12_MENU_INPUT_RUNE_1:
    case M12_MENU_INPUT_RUNE_2:
    case M12_MENU_INPUT_RUNE_3:
    case M12_MENU_INPUT_RUNE_4:
    case M12_MENU_INPUT_RUNE_5:
    case M12_MENU_INPUT_RUNE_6:
        if (!view->spell_panel_open) M11_GameView_OpenSpellPanel(view);
        return M11_GameView_EnterRune(view, (int32_t)(token - M12_MENU_INPUT_RUNE_1));
    case M12_MENU_INPUT_CAST: {
        // Title B casts only from two runes on; title C, as title A, from one.
        const int needed = title_a_kind(view) || view->kind == M11_GAME_KIND_TK2 ? 1 : 2;
        if (!view->spell_panel_open || m11_spell_rune_count(view) < needed) return 0;
        // A refused cast (its message shown, the line kept) took nothing.
        return M11_GameView_CastSpell(view) ? 1 : 0;
    }
    case M12_MENU_INPUT_CLEAR_SPELL:
        if (!view->spell_panel_open) return 0;
        M11_GameView_ClearSpell(view);
        // Title A's rune panel stands whenever a champion can cast: the
        // key takes the entered runes back and leaves the runes to click.
        if (!title_a_kind(view)) M11_GameView_CloseSpellPanel(view);
        return 1;
    case M12_MENU_INPUT_USE_ITEM: M11_GameView_UseItem(view); return 1;
    case M12_MENU_INPUT_SAVE_MENU: m11_tk1_show_save_disk_menu(view); return 1;
    default: return 0;
    }
}

int title_a_route(M11GameView *view, uint32_t token) {
    if (m11_tk1_hoc_menu_route_blocks_normal_input(view)) return hall_route(view, token);
    if (view->endgame.active) return endgame_route(view, token);
    // The world's own flag is the one a death sets and a load restores: a
    // dead party takes no more steps or turns, only the way out.
    if (m11_party_is_dead(view)) return is_back(token) ? leave_game(view) : 0;
    if (view->resting) {
        if (token == M12_MENU_INPUT_ACCEPT || token == M12_MENU_INPUT_REST) {
            wake_up(view);
            return 1;
        }
        if (token != M12_MENU_INPUT_NONE) return 0;
    } else if (token == M12_MENU_INPUT_INVENTORY) {
        view->map_overlay_open = 0;
        M11_GameView_ToggleInventoryPanel(view);
        return 1;
    } else if (token == M12_MENU_INPUT_MAP) {
        if (m11_v1_chrome_mode_enabled(view) && !view->debug_hud) return 0;
        view->inventory_open = 0;
        M11_GameView_ToggleMapOverlay(view);
        return 1;
    }
    if (view->map_overlay_open || view->inventory_open) {
        if (is_back(token)) {
            close_panels(view);
            return 1;
        }
        if (!view->inventory_open) return 0;
        const int32_t step = token == M12_MENU_INPUT_DOWN && view->inventory_cursor < 20 ? 1
                             : token == M12_MENU_INPUT_UP && view->inventory_cursor > 0 ? -1
                                                                                        : 0;
        if (step == 0) return 0;
        view->inventory_cursor += step;
        // The cursor's own outcome, not the one of the tick before.
        m11_set_status(view, "INVENTORY PANEL", "CURSOR MOVED");
        return 1;
    }
    return command_switch(view, token);
}

// Title E's gameplay keys go to its engine, which is not built: without it
// the route ignores every token.
int zorva_route(M11GameView *view, uint32_t token) {
    if (!m11_zorva_engine_ready(view)) return 0;
    return m11_zorva_handle_input(view, token);
}

int veskar_route(M11GameView *view, uint32_t token) {
    if (!view->veskar.has_runtime) return 0;
    if (token == M12_MENU_INPUT_SAVE_MENU) {
        if (view->veskar.startup_state == 1 && !view->veskar_in_dungeon)
            M11_GameView_QuickSave(view);
        else
            m11_set_status(view, "SAVE", "NO IN-DUNGEON SAVES");
        return 1;
    }
    int result;
    if (view->veskar.startup_state != M11_VESKAR_STATE_DUNGEON || !view->veskar_in_dungeon) {
        // Back on the title and the stage select leaves the game: Escape,
        // X (the pad's button II) and a right click (the same button) all
        // ask first, as the dungeon does, so no stray press ends the game.
        if (is_back(token) && view->veskar.startup_state >= 0 && view->veskar.startup_state <= 1) {
            if (!M11_GameView_ShowDialogOverlayChoices(view, "RETURN TO START MENU?", "YES", "NO", nullptr, nullptr))
                return 0;
            view->dialog_return_confirmation = 1;
            view->dialog_unsaved = 0;
            m11_set_status(view, "RETURN", "CONFIRM");
            return 1;
        }
        result = m11_veskar_startup_handle_input(view, token);
    } else if (is_back(token)) {
        // Nothing of a dungeon visit is saved (the console saves only at a
        // stage clear), so the way back always asks first, and says so:
        // one key must not lose the visit.
        return m11_ask_before_leaving_unsaved(view, "NOTHING OF THIS VISIT IS SAVED. LEAVE THE DUNGEON?");
    } else if (token == M12_MENU_INPUT_NONE) {
        // A key title D gives no meaning: nothing happens, not even a line.
        return 0;
    } else {
        result = m11_veskar_dungeon_handle_input(view, token);
    }
    // Back that leaves the title screens or the dungeon is the player asking
    // for the launcher, so a run started with --game opens it rather than
    // ending.
    if (result == 2 && is_back(token)) view->launcher_return_requested = 1;
    return result;
}

int tk2_route(M11GameView *view, uint32_t token) {
    if (m11_tk2_intro_blocks_input(view)) return 0;
    if (view->tk2.startup_screens_active) return m11_tk2_startup_handle_input(view, token);
    if (!m11_tk2_game_prepared(view)) return 0;
    // A dead party takes no more steps, turns or actions: only the way out.
    if (m11_tk2_note_party_death(view)) return is_back(token) ? leave_game(view) : 0;
    // The freeze token, which the Macintosh edition's freeze key gives:
    // frozen, the game takes no other token but the champions' sheet keys.
    if (token == M12_MENU_INPUT_FREEZE) {
        view->tk2.frozen = view->tk2.frozen ? 0 : 1;
        m11_set_status(view, "TK2 MAC", view->tk2.frozen ? "FROZEN" : "ACTIVE");
        return 1;
    }
    if (view->tk2.frozen && (token < M12_MENU_INPUT_CHAMPION_1 || token > M12_MENU_INPUT_CHAMPION_4)) return 0;
    if (token == M12_MENU_INPUT_OPEN_GAME) {
        if (view->tk2.edition != M11_TK2_EDITION_MACINTOSH) return 0;
        view->tk2.open_game_page = 0;
        return m11_tk2_mac_open_game_show_page(view);
    }
    // The spell keys are title A's: title C's runtime enters the runes and
    // casts behind the same panel, which opens only with the inventory
    // shut; a sleeping party answers none of them.
    const bool spell_key = token >= M12_MENU_INPUT_RUNE_1 && token <= M12_MENU_INPUT_CLEAR_SPELL;
    if (spell_key && m11_tk2_runtime_game_running(view) && !view->inventory_open) {
        if (tk2_v1_runtime_is_sleeping()) return 0;
        // The runtime casts with an acting champion's hand: before anyone
        // has acted, a rune key makes the first living champion act, as the
        // next-champion key does.
        if (token <= M12_MENU_INPUT_RUNE_6 && tk2_v1_runtime_get_active_champion_index() < 0)
            tk2_v1_runtime_cycle_action_champion();
        return title_a_route(view, token);
    }
    return m11_tk2_runtime_handle_input(view, token);
}

bool zorva_pause_toggle_applies(const M11GameView *view, uint32_t token) {
    return view->kind == M11_GAME_KIND_ZORVA && view->zorva_game_running && !view->dialog_overlay_open &&
           !view->zorva.startup_screen && !view->zorva_game.host_caller_active &&
           token == M12_MENU_INPUT_ACTION;
}

}  // namespace

void m11_mark_v1_movement_arrow_visual(M11GameView *view, uint32_t token) {
    if (!view) return;
    const int32_t command = TK1_V1_Movement_CommandForGlimmerakMenuCodePc34Compat((int32_t)token);
    const int32_t mask = tk1_v1_movement_arrow_visual_mask_for_command_pc34(command);
    if (mask == 0) return;
    view->movement_arrow_mask = mask;
    view->movement_arrow_countdown = 4;
}

namespace {

int handle_input(M11GameView *view, uint32_t token) {
    if (!view || (view->pause_reasons & M11_PAUSE_FOCUS_LOST)) return 0;
    if (view->mouth.active && !view->session_forced_pause) return 0;
    if (!view->started) return 0;
    view->last_input = (int32_t)token;
    if (view->kind == M11_GAME_KIND_RQZ && m11_rqz_atari_title_animation_active(view) &&
        !view->tk2.boot_probe_mode)
        return 0;
    if (view->tk1_iigs.source) return iigs_route(view, token);
    if (m11_tk1_v1_blocks_host_map_overlay(view)) view->map_overlay_open = 0;

    if (M11_GameView_GetSessionTimerForcedPauseDialogActive(view)) {
        if (is_confirm(token)) {
            M11_GameView_ClearSessionTimerForcedPause(view);
            m11_set_status(view, "TIMER", "RETURN TO LAUNCHER");
            view->launcher_return_requested = 1;
            return 2;
        }
        if (is_back(token)) {
            M11_GameView_ClearSessionTimerForcedPause(view);
            m11_set_status(view, "TIMER", "DISMISSED");
            return 1;
        }
        return 0;
    }
    // Title E's own pause is checked before the pause test, so that action
    // resumes a game it paused.
    if (zorva_pause_toggle_applies(view, token)) {
        const bool paused = (view->pause_reasons & M11_PAUSE_ZORVA) != 0;
        M11_GameView_SetPauseReason(view, M11_PAUSE_ZORVA, paused ? 0 : 1);
        m11_set_status(view, "ZORVA", paused ? "ACTIVE" : "PAUSED");
        return 1;
    }
    // The way back leaves a game title E paused itself: the player would
    // otherwise have to resume it first only to leave.
    if (view->kind == M11_GAME_KIND_ZORVA && is_back(token) && view->pause_reasons == M11_PAUSE_ZORVA &&
        !view->dialog_overlay_open)
        return zorva_route(view, token);
    // The question it asks then stands over the still game and takes its keys.
    if (view->kind == M11_GAME_KIND_ZORVA && view->dialog_overlay_open && view->pause_reasons == M11_PAUSE_ZORVA)
        return m11_dialog_overlay_handle_input(view, token);
    if (view->pause_reasons) return 0;
    if (token == M12_MENU_INPUT_GRAPHICS_POPUP || view->graphics_popup_open)
        return m11_graphics_popup_handle_input(view, token);
    if (view->dialog_overlay_open) return m11_dialog_overlay_handle_input(view, token);
    if (view->session_reminder && token != M12_MENU_INPUT_NONE) {
        M11_GameView_AcknowledgeSessionTimerReminder(view);
        return 1;
    }
    if (m11_tk2_preselection_input_active(view))
        return m11_tk2_handle_preselection_input(view, token);
    if (!view->endgame.active && !view->map_overlay_open && !view->inventory_open)
        m11_mark_v1_movement_arrow_visual(view, token);

    // The hint oracle's screens take their own keys, and only those.
    if (view->kind == M11_GAME_KIND_RQZ_HINT_ORACLE) return m11_rqz_hint_oracle_key(view, token);
    const bool rqz_kind = view->kind == M11_GAME_KIND_RQZ;
    if (rqz_kind && view->rqz.boot_profile) {
        token = m11_rqz_startup_escape_token(view, token);
        int decided = 0;
        const int result = m11_rqz_handle_startup_keyboard(view, token, &decided);
        if (decided) return result;
    }
    if (rqz_kind || std::strcmp(view->game_id, "rqz") == 0) {
        m11_sync_rqz_state_from_boot_profile(view);
        // A mirror's candidate waits for its answer, as in title A's hall:
        // the party does not walk away from the open panel meanwhile.
        if (m11_tk1_hoc_menu_route_blocks_normal_input(view)) return hall_route(view, token);
        int handled = 0;
        const int result = m11_rqz_handle_source_keyboard(view, token, &handled);
        if (handled || (token >= M12_MENU_INPUT_FREEZE && token <= M12_MENU_INPUT_CHAMPION_4))
            return result;
        if (view->rqz_disk_menu_open || (view->rqz_frozen && !is_back(token))) return 0;
    }

    switch (view->kind) {
    case M11_GAME_KIND_ZORVA: return zorva_route(view, token);
    case M11_GAME_KIND_VESKAR: return veskar_route(view, token);
    case M11_GAME_KIND_TK2: return tk2_route(view, token);
    case M11_GAME_KIND_RQZ: {
        const int moved = m11_rqz_live_movement_input(view, (int32_t)token);
        if (moved >= 0) return moved;
        // Its editions give the action key no meaning: title A's strike.
        if (token == M12_MENU_INPUT_ACTION && rqz_has_runtime(view)) return m11_rqz_action_key(view);
        // Nor the hand's keys: title A's take, put and use.
        if (rqz_has_runtime(view) && view->rqz.boot_profile->state == RQZ_BOOT_STATE_IN_GAME) {
            if (token == M12_MENU_INPUT_PICK_UP) return m11_rqz_pick_up_key(view);
            if (token == M12_MENU_INPUT_DROP) return m11_rqz_drop_key(view);
            if (token == M12_MENU_INPUT_USE_ITEM) return m11_rqz_use_key(view);
        }
        // Title B shares title A's spell keys once its runtime runs the
        // game: the spell panel works through that runtime.
        const bool spell_key = token >= M12_MENU_INPUT_RUNE_1 && token <= M12_MENU_INPUT_CLEAR_SPELL;
        if (spell_key && rqz_has_runtime(view) && view->rqz.boot_profile->state == RQZ_BOOT_STATE_IN_GAME)
            return title_a_route(view, token);
        // And the return to the launcher, with its unsaved-game question.
        if (is_back(token) && rqz_has_runtime(view)) return title_a_route(view, token);
        return 0;
    }
    default: return title_a_route(view, token);
    }
}

}  // namespace

int M11_GameView_HandleInput(M11GameView *view, uint32_t token) {
    if (view) view->input_status_serial = view->status_serial;
    const int result = handle_input(view, token);
    // What title B's game made heard on the key plays now, not a tick later.
    if (view && view->kind == M11_GAME_KIND_RQZ) {
        m11_rqz_replay_runtime_sounds(view);
        // A fall can end the party on the key: the game-over shows at once.
        m11_rqz_note_party_death(view);
    }
    return result;
}
