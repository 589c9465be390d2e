/*
 * Turns host pointer presses, releases, moves and touch events into game input, choosing the
 * handler by the view's kind and mode flags. A press runs down an ordered list of handlers in
 * press(), and the first that answers ends it, so the order of the tests is part of the behaviour.
 * Some presses leave state in the view, such as slot_drag_active or eye_press_active, that the
 * release handler later consumes. Touch gestures are replayed through the same press, release and
 * key input functions. A zero result means the event changed nothing the caller must act on.
 */
#include "gameview/pointer_dispatch_m11.h"

#include <cstring>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/input_maps_m11.h"
#include "gameview/inventory_clicks_m11.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/panel_pointer_m11.h"
#include "gameview/tk1/party_death_m11.h"
#include "platform/platform_core.h"
#include "gameview/pointer_zones_m11.h"
#include "gameview/rqz/rqz_amiga_title_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "gameview/rqz/rqz_pointer_m11.h"
#include "gameview/startup_keyboard_m11.h"
#include "gameview/title_bridges_m11.h"
#include "gameview/title_pointer_routes_m11.h"
#include "gameview/tk2_pointer_routes_m11.h"
#include "tk1/world/tk1_world_snapshot.h"
#include "gameview/touch_gestures_m11.h"

// Indexed as [row][column] by m11_veskar_mouse_grid_input_at, whose bounds are cut to exactly four
// rows and three columns. A change of shape here needs the same change there.
const uint32_t g_m11_veskar_mouse_inputs[4][3] = {
    {M12_MENU_INPUT_TURN_LEFT, M12_MENU_INPUT_UP, M12_MENU_INPUT_TURN_RIGHT},
    {M12_MENU_INPUT_STRAFE_LEFT, M12_MENU_INPUT_DOWN, M12_MENU_INPUT_STRAFE_RIGHT},
    {M12_MENU_INPUT_CYCLE_CHAMPION, M12_MENU_INPUT_PICK_UP, M12_MENU_INPUT_INVENTORY},
    {M12_MENU_INPUT_DROP, M12_MENU_INPUT_USE_ITEM, M12_MENU_INPUT_ACCEPT},
};

namespace {

// Movement commands 1-6 (turn left, turn right, forward, step right,
// backward, step left) as tokens.
constexpr uint32_t kMovementCommandTokens[6] = {7, 8, 1, 6, 2, 5};
// Title D's gesture commands 16-21 (forward, backward, turn left, turn
// right, step left, step right) as tokens.
constexpr uint32_t kVeskarGestureTokens[6] = {1, 2, 7, 8, 5, 6};

// The id is accepted beside the kind, so a view of another kind whose game_id is "rqz" still takes
// the gameplay route in press().
bool is_rqz(const M11GameView *view) {
    return view->kind == M11_GAME_KIND_RQZ || std::strcmp(view->game_id, "rqz") == 0;
}

bool veskar_in_dungeon(const M11GameView *view) {
    return view->kind == M11_GAME_KIND_VESKAR &&
           view->veskar.startup_state == M11_VESKAR_STATE_DUNGEON && view->veskar_in_dungeon;
}

// Overwrites the previous position, so code that compares old and new must read the old one first,
// as the move handler does.
void record_pointer(M11GameView *view, int x, int y) {
    view->pointer_valid = 1;
    view->pointer_x = x;
    view->pointer_y = y;
}

int veskar_press(M11GameView *view, int x, int y, int buttons) {
    // With both buttons down the primary one wins, since this branch returns on every path.
    if (buttons & M11_POINTER_PRIMARY) {
        if (!veskar_in_dungeon(view)) return m11_veskar_handle_startup_pointer(view, x, y);
        const uint32_t token = m11_veskar_mouse_control_input_at(view, x, y);
        return token ? M11_GameView_HandleInput(view, token) : 0;
    }
    if (buttons & M11_POINTER_SECONDARY) return M11_GameView_HandleInput(view, M12_MENU_INPUT_BACK);
    return 0;
}

int hint_oracle_press(M11GameView *view, int x, int y, int buttons) {
    if (!(buttons & M11_POINTER_PRIMARY)) return 0;
    int32_t state = 0;
    // A nonzero answer from the click means it was not handled. State 4 becomes result 2, which
    // the touch tap passes on without sending a release.
    if (m11_rqz_hint_oracle_click(view, x, y, &state) != 0) return 0;
    return state == 4 ? 2 : 1;
}

// The slot drag of a release over title A's slot boxes.
int finish_slot_drag(M11GameView *view, int x, int y, int32_t source) {
    // A release over the box the drag began in counts as answered and leaves the object in the
    // hand.
    if (m11_rqz_inventory_slot_box_at(view, x, y) == source) return 1;
    const int32_t box = m11_v1_slot_box_at_point(view, x, y);
    if (box >= 0 && box < 8) {
        // Dropped back where it came from: the object stays in the hand.
        if (box == source) return 1;
        // Boxes 0 to 7 are the status hands. With source 3 and a release over box 5, box 5 is
        // clicked; if that click does nothing, the general inventory target below gets the point.
        if (m11_process_v1_status_hand_slot_box_click(view, box)) return 1;
    } else if (box >= 8 && box == source) {
        return 1;
    }
    return m11_process_v1_inventory_pointer_target(view, x, y) ? 1 : 0;
}

}  // namespace

// The grid is 132 by 76 pixels, cut into cells of 44 by 19. For x 230, y 145 the row is 22 / 19 =
// 1 and the column 48 / 44 = 1, which gives DOWN. The bounds test must come first, as it keeps the
// indices inside the table.
uint32_t m11_veskar_mouse_grid_input_at(int32_t x, int32_t y) {
    if (x < 182 || y < 123 || x > 313 || y > 198) return 0;
    return g_m11_veskar_mouse_inputs[(y - 123) / 19][(x - 182) / 44];
}

namespace {

int press(M11GameView *view, int x, int y, int button_mask) {
    if (!view) return 0;
    // This source goes first because its handler makes its own started, pause and mouth checks and
    // records the pointer itself.
    if (view->tk1_iigs.source) return m11_iigs_handle_pointer_button(view, x, y, button_mask);
    if (view->pause_reasons || view->mouth.active) return 0;
    // An empty mask is no press: M11_GameView_HandlePointer sends 0 when its button is up.
    if (button_mask == 0 || !view->started) return 0;
    if (view->kind == M11_GAME_KIND_RQZ_HINT_ORACLE)
        return hint_oracle_press(view, x, y, button_mask);
    // Recorded only once the gates above have let the press through, so a refused press leaves the
    // last position as it was.
    record_pointer(view, x, y);
    if (m11_tk1_v1_blocks_host_map_overlay(view)) view->map_overlay_open = 0;
    // The question over title D's dungeon covers its grid: a press goes to
    // the question, never to the button hidden under it.
    if (view->kind == M11_GAME_KIND_VESKAR && !view->graphics_popup_open && !view->dialog_overlay_open)
        return veskar_press(view, x, y, button_mask);
    if (view->graphics_popup_open) return m11_graphics_popup_handle_pointer(view, x, y, button_mask);
    if (view->dialog_overlay_open) return m11_dialog_overlay_handle_pointer(view, x, y, button_mask);
    // Tells a zero that ends the press from a zero that means the handler left it to the next one.
    int decided = 0;
    int result = 0;
    if (view->kind == M11_GAME_KIND_RQZ) {
        result = m11_rqz_handle_startup_pointer(view, x, y, button_mask, &decided);
        if (decided) return result;
    }
    // Runs after the startup route has declined the press and before the gameplay tests that
    // follow.
    if (view->kind == M11_GAME_KIND_RQZ ||
        (std::strcmp(view->game_id, "rqz") == 0 && view->rqz.has_runtime))
        m11_sync_rqz_state_from_boot_profile(view);
    if (m11_tk1_hoc_menu_route_blocks_normal_input(view))
        return m11_tk1_hoc_handle_pointer(view, x, y, button_mask);
    if (is_rqz(view)) {
        result = m11_rqz_handle_gameplay_pointer(view, x, y, button_mask, &decided);
        if (decided) return result;
    }
    const bool primary = (button_mask & M11_POINTER_PRIMARY) != 0;
    const bool secondary = (button_mask & M11_POINTER_SECONDARY) != 0;
    if (primary) {
        // Unlike the routes with a decided flag, these startup handlers signal by result alone:
        // zero passes the press on.
        if ((result = m11_veskar_handle_startup_pointer(view, x, y)) != 0) return result;
        if ((result = m11_zorva_handle_startup_pointer(view, x, y)) != 0) return result;
    }
    if (view->kind == M11_GAME_KIND_ZORVA)
        return m11_zorva_handle_gameplay_pointer(view, x, y, button_mask);
    if (primary || secondary) {
        if ((result = m11_tk2_handle_startup_pointer(view, x, y, button_mask)) != 0) return result;
    }
    if (view->kind == M11_GAME_KIND_TK2 && view->inventory_open)
        return m11_tk2_handle_inventory_pointer(view, x, y, button_mask);
    // Title C's screens answer a press only where they draw what it acts
    // on: a press their routes leave is not title A's, whose arrows and
    // hands stand elsewhere (on the Amiga screen its arrows' place is the
    // party panel).
    if (view->kind == M11_GAME_KIND_TK2)
        return view->tk2.in_game ? m11_tk2_handle_dungeon_screen_pointer(view, x, y, button_mask) : 0;
    // Stands before the dead-party test, so the ending still takes clicks when the party is dead.
    if (view->endgame.active) return m11_endgame_handle_pointer(view, x, y, button_mask);
    // A dead party acts no more, by click as by key: nothing is thrown,
    // taken or cast over the game-over box.
    if (view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE && m11_party_is_dead(view)) return 0;
    // The first comparison relies on enum order: title A's kinds must stay at or below
    // M11_GAME_KIND_TK1_DUNGEON_FILE.
    if (view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE || view->kind == M11_GAME_KIND_RQZ) {
        int taken = 0;
        result = m11_tk1_handle_interface_pointer(view, x, y, button_mask, &taken);
        if (taken) return result;
        // The spell area and the zones after it get no secondary press.
        if (secondary) return 0;
    }
    if (!primary) return 0;
    if ((result = m11_handle_tk1_spell_area_pointer(view, x, y)) != 0) return result;
    return m11_tk1_handle_remaining_pointer_zones(view, x, y);
}

}  // namespace

int M11_GameView_HandlePointerButton(M11GameView *view, int x, int y, int button_mask) {
    // Copied before the press runs, so it holds the serial from before any status the press sets.
    if (view) view->input_status_serial = view->status_serial;
    const int result = press(view, x, y, button_mask);
    // What title B's game made heard on the click plays now, not a tick later.
    if (view && view->kind == M11_GAME_KIND_RQZ) m11_rqz_replay_runtime_sounds(view);
    return result;
}

// Finishes what a press began, in a fixed order: changed party positions, the eye, the title B
// screens, then a slot drag. One release settles just the first of these that applies.
int M11_GameView_HandlePointerButtonRelease(M11GameView *view, int x, int y, int button_mask) {
    if (!view || view->tk1_iigs.source || view->pause_reasons || view->mouth.active) return 0;
    if (!(button_mask & M11_POINTER_PRIMARY) || !view->started) return 0;
    if (view->kind == M11_GAME_KIND_VESKAR) return 0;
    record_pointer(view, x, y);
    if (view->kind == M11_GAME_KIND_TK2 && m11_tk2_party_positions_changed(view)) {
        m11_sync_tk2_state_from_runtime(view);
        return 1;
    }
    // The eye ends on release wherever the pointer is, since the point is not passed on.
    if (view->eye_press_active) return m11_finish_v1_eye_press(view);
    if (view->kind == M11_GAME_KIND_RQZ && m11_rqz_skip_amiga_titl(view)) return 1;
    const int handoff = m11_rqz_handle_amiga_appb_pointer_release(view, x, y);
    // A negative handoff means the release was used up but is reported as 0; only zero lets the
    // slot drag be looked at.
    if (handoff != 0) return handoff > 0 ? 1 : 0;
    if (!view->slot_drag_active) return 0;
    // The source is copied before both fields are cleared, because the drag is over whatever the
    // release lands on.
    const int32_t source = view->slot_drag_source;
    view->slot_drag_active = 0;
    view->slot_drag_source = 0;
    if (!view->inventory_open || view->debug_hud) return 0;
    return finish_slot_drag(view, x, y, source);
}

int M11_GameView_HandlePointerMove(M11GameView *view, int x, int y) {
    if (!view) return 0;
    if (view->tk1_iigs.source) {
        if (view->mouth.active) return 0;
        record_pointer(view, x, y);
        return view->leader_hand_present ? 1 : 0;
    }
    if (!view->started) return 0;
    if (veskar_in_dungeon(view)) {
        // The old cell is read before record_pointer replaces the position. With no earlier
        // position it counts as 0, so a first move onto a button reports a change.
        const uint32_t before = view->pointer_valid
                                    ? m11_veskar_mouse_grid_input_at(view->pointer_x, view->pointer_y)
                                    : 0;
        record_pointer(view, x, y);
        if (m11_veskar_mouse_grid_input_at(x, y) != before) return 1;
    } else {
        record_pointer(view, x, y);
    }
    // Things 0xFFFE and 0xFFFF do not count as a carried object here.
    return view->leader_hand_present && view->leader_hand_thing < 0xFFFE ? 1 : 0;
}

// Maps a one-based or sixteen-based command to its token, with 0 for a command out of range.
// Command 3 reads index 2 and gives token 1; for Veskar, command 18 reads index 2 of its own table
// and gives token 7.
uint32_t m11_touch_gesture_command_to_input(int32_t slot, int32_t command) {
    if (slot == GK_GESTURE_GAME_VESKAR) {
        return command >= 16 && command <= 21 ? kVeskarGestureTokens[command - 16] : 0;
    }
    return command >= 1 && command <= 6 ? kMovementCommandTokens[command - 1] : 0;
}

int M11_GameView_HandleTouchEvent(M11GameView *view, int type, int x, int y, uint64_t ms) {
    if (!view || !view->started || view->pause_reasons) return 0;
    // What reached the view is noted even when gestures are off.
    view->last_touch_phase = type;
    view->last_touch_x = x;
    view->last_touch_y = y;
    const int slot = gk_gesture_gate_active_game();
    if (!gk_gesture_gate_is_initialized() || gk_gesture_gate_is_enabled(slot) != 1) return 0;
    // Drops a half-made gesture, so that the next touch starts afresh.
    if (type == 4) {
        gk_gesture_recognizer_reset();
        return 0;
    }
    if (type < GK_TOUCH_PHASE_DOWN || type > GK_TOUCH_PHASE_UP) return 0;
    const GkTouchPhase phase{type, x, y, ms};
    int32_t gesture = GK_GESTURE_NONE;
    // The recognizer is fed down, move and up alike, since it builds the gesture over several
    // calls; the view acts on the up phase alone.
    if (!gk_gesture_recognizer_step(&phase, &gesture)) return 0;
    if (type != GK_TOUCH_PHASE_UP || gesture == GK_GESTURE_NONE) return 0;
    const bool veskar = view->kind == M11_GAME_KIND_VESKAR;
    if (gesture == GK_GESTURE_LONG_PRESS) {
        if (veskar) return M11_GameView_HandleInput(view, M11_VeskarTouchButtonInput(1));
        return M11_GameView_HandlePointerButton(view, x, y, M11_POINTER_SECONDARY);
    }
    if (gesture == GK_GESTURE_TAP) {
        if (veskar) return M11_GameView_HandleInput(view, M11_VeskarTouchButtonInput(0));
        // A tap is a full press and release at one point. On a slot, the press picks up and arms
        // the drag, and a release that finds the same box leaves the object in the hand.
        const int pressed = M11_GameView_HandlePointerButton(view, x, y, M11_POINTER_PRIMARY);
        // Leaving or restarting the game ends the tap: nothing is released
        // into what follows.
        if (pressed == 2 || pressed == 3) return pressed;
        const int released =
            M11_GameView_HandlePointerButtonRelease(view, x, y, M11_POINTER_PRIMARY);
        return released ? released : pressed;
    }
    GkGestureDispatch dispatch{};
    if (gk_gesture_translate_with_reason(slot, gesture, &dispatch, nullptr) != 1) return 0;
    const uint32_t token = m11_touch_gesture_command_to_input(slot, dispatch.command);
    return token ? M11_GameView_HandleInput(view, token) : 0;
}

int M11_GameView_HandlePointer(M11GameView *view, int x, int y, int pressed) {
    const int result =
        M11_GameView_HandlePointerButton(view, x, y, pressed ? M11_POINTER_PRIMARY : 0);
    // Results 2 and 3 skip the hash, and a failed hash leaves the previous world_hash in place.
    if (result == 1) {
        uint32_t hash = 0;
        if (F0891_ORCH_WorldHash_Compat(&view->world, &hash) == 1) view->world_hash = hash;
    }
    return result;
}

// The rectangle covers x 0 to 223 and y 33 to 168, the same bounds the click zones test for the
// dungeon view. Null outputs are skipped.
int M11_GameView_GetViewportRect(int *x, int *y, int *width, int *height) {
    if (x) *x = 0;
    if (y) *y = 33;
    if (width) *width = 224;
    if (height) *height = 136;
    return 1;
}

// A non-empty environment value other than "0" turns this on before the view is looked at, even
// for a null view or title B. Otherwise title A's kinds need presentation mode 3, while later
// kinds except title B need just a nonzero mode.
int m11_v2_vertical_slice_enabled(const M11GameView *view) {
    const char *slice = PLAT_getenv("GLIMMERAK_V2_VERTICAL_SLICE");
    if (slice && slice[0] && std::strcmp(slice, "0") != 0) return 1;
    if (!view || view->kind == M11_GAME_KIND_RQZ || view->presentation_mode == 0) return 0;
    return view->kind > M11_GAME_KIND_TK1_DUNGEON_FILE || view->presentation_mode == 3 ? 1 : 0;
}

int32_t m11_party_panel_x(const M11GameView *view) {
    return m11_v2_vertical_slice_enabled(view) ? 12 : 0;
}

// Drawn and clicked slots start at panel x plus index times step. With the slice on, slot 2 starts
// at 12 + 154 = 166 and, being 71 wide, ends at 236; otherwise it runs from 138 to 204.
int32_t m11_party_slot_step(const M11GameView *view) {
    return m11_v2_vertical_slice_enabled(view) ? 77 : 69;
}

int32_t m11_party_slot_w(const M11GameView *view) {
    return m11_v2_vertical_slice_enabled(view) ? 71 : 67;
}
