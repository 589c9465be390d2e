/*
 * Maps a pointer position to the screen zone that holds it and carries out that zone's action, for
 * the IIgs screen, the mirror menu, the ending, and the interface, inventory, action area and
 * arrows of the dungeon screens. Most zones come from route lists that give a command and zone
 * pair for a point; others are fixed rectangles tested here. Zones overlap, so the order of the
 * tests decides who gets a press. A taken flag separates a press that was used without effect from
 * one the next group may try. Picking up from a slot or pressing the eye leaves state in the view
 * for the later release.
 */
#include "gameview/pointer_zones_m11.h"

#include <cstring>

#include "shared/audio/audio_music_m11.h"
#include "shared/core/gk_bytes.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/tk1/front_cell_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "gameview/tk1/iigs_equipment_m11.h"
#include "gameview/inventory_clicks_m11.h"
#include "gameview/panel_pointer_m11.h"
#include "gameview/party_commands_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "shared/formats/tk1_fmtowns_tables.h"
#include "tk1/view/tk1_mouse_routes.h"
#include "tk1/rules/tk1_endgame.h"
#include "tk1/view/tk1_item_aspects.h"
#include "gameview/viewport_cell_m11.h"
#include "gameview/tk1/viewport_clicks_m11.h"

namespace {

// Both ends count, so 0 to 223 spans 224 pixels.
bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The movement routes' press in the dungeon view: command 80 in zone 7 in
// screen coordinates. The whole movement route table replaces this when it
// is built; until then no other movement route answers.
bool dungeon_view_route(int32_t x, int32_t y, int32_t buttons) {
    return (buttons & M11_POINTER_PRIMARY) && in(x, 0, 223) && in(y, 33, 168);
}

// Declared ahead because movement_arrows uses it before its definition.
int dispatch_token(M11GameView *view, int32_t token);

enum : int32_t {
    kInterfaceRoutes = 1,
    kMovementRoutes = 2,
    kInventoryRoutes = 3,
    kChestRoutes = 5,
};

struct Route {
    int32_t command, mode, zone;
};

// The route starts zeroed, and the lookup returns the command while filling in mode and zone.
Route route_at(int32_t list, int32_t x, int32_t y, int32_t buttons) {
    Route r{};
    r.command = TK1_V1_MouseRoutes_CommandForScreenPointPc34Compat(list, x, y, buttons, &r.mode, &r.zone);
    return r;
}

// A route counts only where its command and zone are the pair named.
bool is(const Route &r, int32_t first_command, int32_t last_command, int32_t first_zone) {
    // Commands and zones must run in step. For 20 to 27 from zone 211, command 23 matches in zone
    // 214 and nowhere else.
    return r.command >= first_command && r.command <= last_command &&
           r.zone == first_zone + (r.command - first_command);
}

// The native FM Towns screen of title A, or title B's Japanese FM Towns
// edition.
bool native_fmtowns(const M11GameView *view) {
    if (view->fmtowns_edition && view->fmtowns_receipt.valid && view->fmtowns_receipt.native_kind == 2) return true;
    if (view->kind != M11_GAME_KIND_RQZ) return false;
    // The services table and its callback may each be absent, which counts as not native.
    const M11FrameServices *services = m11_frame_services();
    return services && services->rqz_edition_variant && services->rqz_edition_variant(view) == 10;
}

// A status-box hand picked up from is remembered, so that the release can
// put the object down elsewhere.
int slot_press(M11GameView *view, int32_t box, int moved) {
    if (!moved) return 0;
    // The box number uses the numbering the release compares with, where 0 to 7 are status hands
    // and 8 upward are inventory slots.
    view->slot_drag_active = 1;
    view->slot_drag_source = box;
    return 1;
}

// The press is taken as answered from the start, and the flag is cleared only when no route
// matches. A matched zone whose action does nothing thus returns 0 and still keeps the press from
// the zones behind the panel.
int inventory_routes(M11GameView *view, int32_t x, int32_t y, int *taken) {
    *taken = 1;
    Route r = route_at(kInventoryRoutes, x, y, M11_POINTER_PRIMARY);
    const bool chest_panel = r.command == 81 && r.zone == 101;
    // While a chest is open, the panel's area is looked up again in the chest list, and that
    // answer replaces the first one whole.
    if (chest_panel && m11_v1_open_chest_valid(view)) r = route_at(kChestRoutes, x, y, M11_POINTER_PRIMARY);
    if (is(r, 20, 27, 211)) return slot_press(view, r.command - 20, m11_process_v1_status_hand_slot_box_click(view, r.command - 20));
    // Box numbers are the command less 20. Commands 28 to 57 give boxes 8 to 37 in zones 507 to
    // 536, and 58 to 65 go on with boxes 38 to 45 in zones 537 to 544.
    if (is(r, 58, 65, 537)) return slot_press(view, r.command - 20, m11_process_v1_inventory_slot_box_click(view, r.command - 20));
    if (is(r, 28, 57, 507) || (r.command == 81 && r.zone == 101)) {
        if (view->kind == M11_GAME_KIND_TK2) {
            view->inventory_open = 0;
            return 0;
        }
        // The bare panel has no box, so it gets -1 and uses up the press without a slot click.
        const int32_t box = is(r, 28, 57, 507) ? r.command - 20 : -1;
        return box >= 8 ? slot_press(view, box, m11_process_v1_inventory_slot_box_click(view, box)) : 0;
    }
    if (r.command == 70 && r.zone == 545) return m11_process_v1_mouth_click(view);
    if (r.command == 71 && r.zone == 546) {
        if (!m11_process_v1_eye_click(view)) return 0;
        // Set only after the eye accepts the click; the release handler then finishes the eye
        // press wherever the pointer is.
        view->eye_press_active = 1;
        return 1;
    }
    if ((r.command == 140 && r.zone == 562) || (r.command == 145 && r.zone == 564)) {
        // The caller comes here only with the inventory open, so the toggle closes it before the
        // save or rest input is handled.
        M11_GameView_ToggleInventoryPanel(view);
        return M11_GameView_HandleInput(view, r.command == 140 ? M12_MENU_INPUT_SAVE_MENU : M12_MENU_INPUT_REST);
    }
    if (r.command == 11 && r.zone == 566) {
        view->map_overlay_open = 0;
        M11_GameView_ToggleInventoryPanel(view);
        return 1;
    }
    *taken = 0;
    return 0;
}

// Counts the filled rows up to the first 255, at most three: {4, 9, 255} gives 2. Without acting
// indices the menu has no rows.
int action_rows(const M11GameView *view) {
    uint8_t indices[3];
    if (!M11_GameView_GetActingActionIndices(view, indices)) return 0;
    int rows = 0;
    while (rows < 3 && indices[rows] != 255) ++rows;
    return rows;
}

// The action area: the champions' action icons and the acting champion's
// menu. *taken is 1 when it answered.
int action_area(M11GameView *view, int32_t x, int32_t y, int *taken) {
    *taken = 1;
    // A zero here turns off the icon and name menu lookups; the FM Towns menu below does not
    // depend on it.
    const bool invariant = action_area_routes_GetTouchMatrixInvariant() != 0;
    const bool acting = view->acting_champion >= 0;
    ActionAreaRoute icon{};
    const bool on_icon = invariant && m11_resolve_action_icon_pointer(view, x, y, &icon) && icon.champion >= 0;
    if (acting) {
        // Pressing another champion's icon switches the acting champion at once. If the switch is
        // refused, the same point is still tried against the open menu.
        if (on_icon && icon.champion != view->acting_champion &&
            M11_GameView_SetActingChampion(view, icon.champion))
            return 1;
        const int rows = action_rows(view);
        const bool fmtowns_menu = (view->fmtowns_edition && view->fmtowns_receipt.valid) ||
                                  (view->kind == M11_GAME_KIND_RQZ && native_fmtowns(view));
        if (fmtowns_menu) {
            const int tall = native_fmtowns(view) ? 1 : 0;
            // This box closes the menu without an action. It covers x 295 to 319 and y 85 to 91 on
            // the native screen, and x 285 to 319 and y 77 to 83 on the other.
            if (x >= (tall ? 295 : 285) && x <= 319 && y >= (tall ? 85 : 77) && y < (tall ? 85 : 77) + 7) {
                M11_GameView_ClearActingChampion(view);
                return 1;
            }
            const int row = tk1_v1_fmtowns_dynamenu_action_row_at_pc34(x, y, rows, tall);
            if (row >= 0) {
                // The press counts as answered whatever the triggered action reports.
                M11_GameView_TriggerActionRow(view, row);
                return 1;
            }
        } else if (rows > 0 && invariant) {
            ActionAreaRoute menu{};
            if (action_area_routes_ResolveNameMenuClick(x, y, rows, &menu)) {
                // Commands 113 to 115 are the action rows, and 112 drops the acting champion
                // without acting.
                if (menu.command >= 113 && menu.command <= 115 && menu.row >= 0) {
                    M11_GameView_TriggerActionRow(view, menu.row);
                    return 1;
                }
                if (menu.command == 112) {
                    M11_GameView_ClearActingChampion(view);
                    return 1;
                }
            }
        }
    }
    // With nobody acting, the icon press is taken even if the champion is refused, so the arrows
    // and the view do not see it.
    if (on_icon && view->acting_champion < 0) return M11_GameView_SetActingChampion(view, icon.champion);
    *taken = 0;
    return 0;
}

// The command's token and its answer; -1 when no arrow holds the point.
// The FM Towns screen's arrows, below its taller action menu.
struct ArrowRow {
    // Right and bottom edges are excluded: left 234 with width 28 covers 234 to 261, and column
    // 262 belongs to no arrow.
    int32_t left, top, width, height, command;
};
// The commands follow the arrows' places and not their numbers: turn left, forward, turn right on
// top, then step left, backward, step right.
constexpr ArrowRow kFmtownsArrows[6] = {{234, 160, 28, 19, 1}, {263, 160, 27, 19, 3}, {291, 160, 28, 19, 2},
                                        {234, 180, 28, 19, 6}, {263, 180, 27, 19, 5}, {291, 180, 28, 19, 4}};

int movement_arrows(M11GameView *view, int32_t x, int32_t y) {
    int32_t command = route_at(kMovementRoutes, x, y, M11_POINTER_PRIMARY).command;
    if (native_fmtowns(view)) {
        // The route list's answer is discarded here, so a point between these arrows yields no
        // command.
        command = 0;
        for (const ArrowRow &a : kFmtownsArrows) {
            if (x >= a.left && x < a.left + a.width && y >= a.top && y < a.top + a.height) {
                command = a.command;
                break;
            }
        }
    }
    const M11AssetLoader &loader = view->asset_loader;
    const bool title_a = view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
    // The Atari ST and early Amiga screens have turn buttons beside the
    // arrows' top row.
    if (title_a && (loader.tk1_atari_st || (loader.legacy && loader.legacy_big_endian && !loader.tk1_amiga36)) &&
        in(y, 125, 145)) {
        // These override the route's command for the point. In the same rows, x 262 to 290 keeps
        // what the route list gave.
        if (in(x, 234, 261)) command = 1;
        else if (in(x, 291, 318)) command = 2;
    }
    // The caller goes on to other zones at -1, while a 0 from the input below means an arrow was
    // hit without effect and ends the press.
    if (command < 1 || command > 6) return -1;
    return dispatch_token(view, (int32_t)m11_touch_gesture_command_to_input(0, command));
}

int dispatch_token(M11GameView *view, int32_t token) {
    return token ? M11_GameView_HandleInput(view, (uint32_t)token) : 0;
}

// Where the closing screen goes once a press is accepted: the end pictures
// take the screen for 300 ticks with the ending music.
int start_closing(M11GameView *view) {
    // Checked before anything is changed, so a refusal leaves the ending in its present phase.
    if (!m11_tk1_f0444_endgame_material_bound(view, nullptr)) return 0;
    view->endgame.phase = 2;
    // While this countdown runs in phase 2, the ending's pointer handler acts on neither quit nor
    // restart.
    view->endgame.phase_countdown = 300;
    view->endgame.closing_hold = 0;
    if (view->song_bound) M11_Audio_RequestSourceMusicTrack(&view->audio, 3);
    return 1;
}

}  // namespace

// Handles a whole press for this source, since press() hands over before its own gates. While a
// mirror candidate waits, the other zones are closed; otherwise the open inventory, the status
// row, the mirror and the dungeon view are tried in that order.
int m11_iigs_handle_pointer_button(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    if (!view || !view->started || view->mouth.active || view->pause_reasons) return 0;
    view->pointer_valid = 1;
    view->pointer_x = x;
    view->pointer_y = y;
    const bool primary = (buttons & M11_POINTER_PRIMARY) != 0;
    const bool secondary = (buttons & M11_POINTER_SECONDARY) != 0;
    const Tk1Party &party = view->world.party;
    int answer = 0;
    bool top_row = true;
    if (view->mirror_candidate_pending) {
        // Only the candidate's two buttons act while one waits.
        if (!primary) return 0;
        if (in(x, 104, 158) && in(y, 86, 142)) {
            answer = M11_GameView_ConfirmMirrorCandidate(view, 0);
            top_row = false;
        } else if (in(x, 104, 217) && in(y, 146, 156)) {
            answer = M11_GameView_CancelMirrorCandidate(view);
            top_row = false;
        }
    } else if (view->inventory_open) {
        // The edition's own zone table: twelve-byte entries (id, left,
        // right, top, bottom, buttons), inclusive, the first that takes
        // the press wins; id 0 ends it.
        const uint8_t *table = reinterpret_cast<const uint8_t *>(view->tk1_iigs.installation.metadata.word_table_b);
        // The count bounds the scan even if no zero id turns up.
        for (int32_t e = 0; e < 38; ++e) {
            const uint8_t *z = table + 12 * e;
            const int32_t id = gk_le16(z);
            if (id == 0) break;
            const int32_t left = (int16_t)gk_le16(z + 2), right = (int16_t)gk_le16(z + 4);
            // The fields are little-endian 16-bit values read as signed, so 0xFFFF is -1 and not
            // 65535.
            const int32_t top = (int16_t)gk_le16(z + 6), bottom = (int16_t)gk_le16(z + 8);
            const int32_t mask = (int16_t)gk_le16(z + 10);
            // A zone that does not accept the pressed button is passed over, so a later entry
            // covering the same point can still take it.
            if (!(mask & buttons) || !in(x, left, right) || !in(y, top, bottom)) continue;
            if (id == 11) return m11_toggle_champion_inventory(view, m11_inventory_champion_index(view));
            if (id == 70) answer = m11_process_v1_mouth_click(view);
            else if (id >= 28 && id <= 57) {
                const int32_t ordinal = view->inventory_champion_ordinal;
                // The ordinal is one-based and 0 stands for the leader: ordinal 3 shows champion
                // index 2.
                const int32_t shown = ordinal > 0 ? ordinal - 1 : party.leader;
                const bool usable =
                    shown >= 0 && shown < party.champion_count && shown <= 3 && party.champions[shown].present;
                // Slots here count from 0, so id 28 is slot 0 and id 57 is slot 29. An index
                // outside the party or an absent champion is passed as -1.
                answer = m11_iigs_exchange_slot(view, usable ? shown : -1, id - 28);
            }
            break;
        }
    }
    // The test for x is needed because division rounds toward zero: x -5 would otherwise come out
    // as champion 0.
    if (top_row && !view->mirror_candidate_pending && in(y, 0, 28) && x >= 0) {
        // Boxes are 69 pixels apart with 67 in use. For x 100 the champion is 1 and the offset 31,
        // which is that champion's second hand.
        const int32_t champion = x / 69, offset = x % 69;
        if (champion < party.champion_count && offset <= 66) {
            if (secondary) return m11_toggle_champion_inventory(view, champion);
            const int32_t ordinal = view->inventory_champion_ordinal;
            const int32_t shown = ordinal > 0 ? ordinal - 1 : party.leader;
            // The champion whose inventory is open takes no hand clicks in the status row.
            const bool own_inventory = view->inventory_open && shown == champion;
            if (primary && in(y, 10, 25) && !own_inventory) {
                if (in(offset, 4, 19)) answer = m11_iigs_exchange_slot(view, champion, 0);
                else if (in(offset, 24, 39)) answer = m11_iigs_exchange_slot(view, champion, 1);
            }
        }
    }
    // This rectangle lies inside the dungeon view, so it must be tried before the view click
    // below.
    if (!view->inventory_open && !view->mirror_candidate_pending && primary && in(y, 68, 96) && in(x, 96, 127) &&
        !answer)
        answer = M11_GameView_SelectFrontMirrorCandidate(view);
    if (answer || view->mirror_candidate_pending) return answer ? 1 : 0;
    if (primary && in(y, 33, 168) && in(x, 0, 223) && !view->inventory_open)
        return m11_process_v1_c080_click(view, x, y);
    return 0;
}

// Takes the press while the mirror menu blocks normal input. Once a name is being entered, just
// the rename click is served; before that there are two choice boxes and a cancel bar under both.
int m11_tk1_hoc_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    (void)buttons;
    if (!view) return 0;
    int32_t sensor = -1;
    if (view->mirror_rename_active) {
        if (!m11_tk1_hoc_c027_input_material_ready(view)) return 0;
        // Accepting the name retires the mirror, which must still be there.
        if (in(x, 197, 215) && in(y, 147, 155) && !m11_front_mirror_first_sensor_index_pc34(view, &sensor)) return 0;
        return M11_GameView_HandleMirrorCandidateRenameClick(view, x, y);
    }
    if (!m11_tk1_hoc_c040_input_material_ready(view)) return 0;
    // A held object blocks the choices and the cancel bar; 0xFFFE and 0xFFFF do not count as held.
    if (view->leader_hand_present && view->leader_hand_thing <= 0xFFFD) return 0;
    if (in(x, 104, 158) && in(y, 86, 142)) {
        // The mirror's sensor must be found before the candidate is confirmed, otherwise the press
        // does nothing.
        if (!m11_front_mirror_first_sensor_index_pc34(view, &sensor)) return 0;
        return M11_GameView_ConfirmMirrorCandidate(view, 0) ? 1 : 0;
    }
    if (in(x, 163, 217) && in(y, 86, 142)) {
        if (!m11_tk1_hoc_c027_input_material_ready(view)) return 0;
        return M11_GameView_BeginMirrorCandidateReincarnateRename(view);
    }
    if (in(x, 104, 217) && in(y, 146, 156)) return M11_GameView_CancelMirrorCandidate(view) ? 1 : 0;
    return 0;
}

// Copies the ending's fields and the click into a state record, lets the shared rule decide, and
// then applies the decision. Result 2 goes with a request to return to the launcher, and 1 means
// the ending or the game moved on.
int m11_endgame_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    if (!view) return 0;
    M11Endgame &e = view->endgame;
    Tk1EndgameScreenState state{};
    state.active = e.active;
    state.bypass_wait = e.done;
    state.text_pending = e.queued > 0;
    state.timers[0] = e.hold;
    state.timers[1] = e.phase_countdown;
    state.timers[2] = e.closing_hold;
    state.timers[3] = e.closing_hold_option;
    state.restart_allowed = e.choice_boxes;
    state.click = (buttons & M11_POINTER_PRIMARY) != 0;
    state.x = x;
    state.y = y;
    Tk1EndgameDecision decision{};
    tk1_v1_endgame_presentation_decide_pc34(&state, &decision);
    // In the first two phases an accepted press leads to the closing pictures, or to nothing if
    // their material is missing.
    if (decision.decided && (e.phase == 0 || e.phase == 1)) return start_closing(view);
    // The game is over: leaving its last pictures is the way back to the
    // launcher, also for a run started with --game.
    if (decision.decided && e.phase == 3) {
        view->launcher_return_requested = 1;
        return 2;
    }
    // Quit and restart wait until the closing pictures have had their time.
    if (e.phase == 2 && e.phase_countdown > 0) return 0;
    if (decision.action == kTk1EndgameActionQuit) {
        m11_set_status(view, "RETURN", "BACK TO LAUNCHER");
        view->launcher_return_requested = 1;
        return 2;
    }
    if (decision.action != kTk1EndgameActionRestart) return 0;
    e.restart_requested = 1;
    Tk1EndgameRestartRecord record{};
    record.restart_requested = 1;
    // The load runs before the material check, so that check sees the view as the load left it.
    record.load_succeeded = M11_GameView_QuickLoad(view) == 1;
    record.graphics_admitted = m11_tk1_f0444_endgame_material_bound(view, nullptr);
    Tk1EndgameRestartDecision restart{};
    tk1_v1_endgame_restart_load_decide_pc34(&record, &restart);
    if (restart.restarted) {
        // A restart clears the ending's progress together with the dead and won marks; with them
        // set, the game would still count as over.
        e.active = e.done = e.phase = e.phase_countdown = e.closing_hold = 0;
        view->world.party_dead = 0;
        view->world.game_won = 0;
        e.choice_boxes = 1;
        e.restart_requested = 0;
        return 1;
    }
    e.restart_requested = 0;
    // If the saved game could not be taken up, the rule may ask for the closing pictures instead.
    return restart.fall_back ? start_closing(view) : 0;
}

// Handles the champion boxes and status hands, plus the secondary button's inventory toggle. A
// null taken pointer is allowed and is replaced by a local one.
int m11_tk1_handle_interface_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons, int *taken) {
    int ignored = 0;
    if (!taken) taken = &ignored;
    *taken = 0;
    if (!view) return 0;
    if ((buttons & M11_POINTER_SECONDARY) && !view->debug_hud) {
        const Route champion = route_at(kInterfaceRoutes, x, y, M11_POINTER_SECONDARY);
        if (is(champion, 7, 10, 151)) {
            *taken = 1;
            return m11_toggle_champion_inventory(view, champion.command - 7);
        }
        // The list depends on the open screen, but the accepted commands, 11 and 83, both do the
        // same: close the map overlay and toggle the inventory.
        const Route r = route_at(view->inventory_open ? kInventoryRoutes : kMovementRoutes, x, y,
                                 M11_POINTER_SECONDARY);
        if ((r.command == 11 || r.command == 83) && r.zone == 2) {
            *taken = 1;
            view->map_overlay_open = 0;
            M11_GameView_ToggleInventoryPanel(view);
            return 1;
        }
        // The secondary branch ends here, so with both buttons down the primary tests below are
        // not reached.
        return 0;
    }
    if (!(buttons & M11_POINTER_PRIMARY) || view->debug_hud) return 0;
    if (m11_v2_vertical_slice_enabled(view) && in(y, 0, 27)) {
        const int32_t left = m11_party_panel_x(view), step = m11_party_slot_step(view);
        for (int32_t i = 0; i < 4; ++i) {
            // The slice moves the slots away from the route lists' places, so they are tested
            // first. Slot 1 starts at 12 + 77 = 89 and answers up to x 131.
            if (!in(x, left + i * step, left + i * step + 42)) continue;
            *taken = 1;
            return m11_set_active_champion(view, i);
        }
    }
    const Route r = route_at(kInterfaceRoutes, x, y, M11_POINTER_PRIMARY);
    if (is(r, 7, 10, 187)) {
        *taken = 1;
        return m11_toggle_champion_inventory(view, r.command - 7);
    }
    if (is(r, 20, 27, 211)) {
        *taken = 1;
        return slot_press(view, r.command - 20, m11_process_v1_status_hand_slot_box_click(view, r.command - 20));
    }
    // Command 13 in zone 152 selects champion 1. The hand boxes are matched before this, so a
    // press on a hand does not change the active champion.
    if (is(r, 12, 15, 151)) {
        *taken = 1;
        return m11_set_active_champion(view, r.command - 12);
    }
    return 0;
}

// Takes the primary presses that earlier handlers left: the open inventory, the debug buttons, the
// action area, the arrows, the dungeon view, and last the strip and the name bars.
int m11_tk1_handle_remaining_pointer_zones(M11GameView *view, int32_t x, int32_t y) {
    if (!view) return 0;
    int taken = 0;
    if (view->inventory_open && !view->debug_hud) {
        const int result = inventory_routes(view, x, y, &taken);
        if (taken) return result;
    }
    if (view->debug_hud) {
        if (in(y, 56, 65)) {
            if (in(x, 222, 243)) return M11_GameView_HandleInput(view, M12_MENU_INPUT_ACCEPT);
            if (in(x, 250, 271)) return M11_GameView_QuickSave(view);
            // Only a load result of 1 is reported as handled.
            if (in(x, 278, 299)) return M11_GameView_QuickLoad(view) == 1 ? 1 : 0;
        }
        if (in(x, 218, 303) && in(y, 28, 39)) return M11_GameView_HandleInput(view, M12_MENU_INPUT_BACK);
    }
    if (!view->debug_hud) {
        const int result = action_area(view, x, y, &taken);
        if (taken) return result;
    }
    const bool arrows = !view->debug_hud && (m11_v1_chrome_mode_enabled(view) || view->kind == M11_GAME_KIND_RQZ);
    // Tested ahead of the dungeon view because the two share x 104 to 223 in rows 165 to 168.
    if (!arrows && ((in(x, 104, 305) && in(y, 165, 178)) || (in(x, 218, 303) && in(y, 106, 139))))
        return M11_GameView_HandleInput(view, M12_MENU_INPUT_ACCEPT);
    if (arrows) {
        const int result = movement_arrows(view, x, y);
        if (result >= 0) return result;
    }
    // Every point inside the view ends here, even when the click does nothing.
    if (in(x, 0, 223) && in(y, 33, 168)) {
        if (view->debug_hud) return dispatch_token(view, m11_pointer_viewport_input(view, x, y));
        return dungeon_view_route(x, y, M11_POINTER_PRIMARY) ? m11_process_v1_c080_click(view, x, y) : 0;
    }
    const bool strip = view->kind == M11_GAME_KIND_RQZ || std::strcmp(view->game_id, "tk1") != 0 ||
                       view->debug_hud || !m11_v1_chrome_mode_enabled(view);
    if (strip && in(x, 14, 101) && in(y, 165, 178) && in(y, 167, 176)) {
        int32_t token = 0;
        if (in(x, 18, 32)) token = M12_MENU_INPUT_STRAFE_LEFT;
        else if (in(x, 35, 49)) token = M12_MENU_INPUT_UP;
        else if (in(x, 52, 66)) token = M12_MENU_INPUT_STRAFE_RIGHT;
        else if (in(x, 69, 83)) token = M12_MENU_INPUT_DOWN;
        else if (in(x, 86, 97)) token = M12_MENU_INPUT_ACTION;
        // The buttons have gaps of two pixels between them. A press in a gap leaves the token at 0
        // and sends no input.
        if (token) return M11_GameView_HandleInput(view, (uint32_t)token);
    }
    // Bounds are inclusive, hence the width less one: without the slice, slot 1 answers from x 69
    // to 135.
    if (in(y, 20, 27)) {
        const int32_t left = m11_party_panel_x(view), step = m11_party_slot_step(view), width = m11_party_slot_w(view);
        for (int32_t i = 0; i < 4; ++i)
            if (in(x, left + i * step, left + i * step + width - 1)) return m11_set_active_champion(view, i);
    }
    return 0;
}

// Used with the debug display, where the view is cut into touch areas. The sides turn in the upper
// part and step sideways from row 123 down, so x 50, y 130 steps left; the middle depends on the
// sampled cell.
int32_t m11_pointer_viewport_input(const M11GameView *view, int32_t x, int32_t y) {
    if (!view || !view->started) return 0;
    if (x <= 73) return y <= 122 ? M12_MENU_INPUT_LEFT : M12_MENU_INPUT_STRAFE_LEFT;
    if (x >= 149) return y <= 122 ? M12_MENU_INPUT_RIGHT : M12_MENU_INPUT_STRAFE_RIGHT;
    M11ViewportCell cell;
    // The upper middle, like a cell that could not be sampled, gives a plain accept. The failed
    // call is tested first, so the cell is not read after it.
    if (!m11_sample_viewport_cell(view, 1, 0, &cell) || !cell.sampled || y <= 122) return M12_MENU_INPUT_ACCEPT;
    if (cell.summary.creature_groups > 0) return M12_MENU_INPUT_ACTION;
    const auto &s = cell.summary;
    // Walking is chosen only for an open square with nothing on it and no pit; one item on the
    // floor is enough to turn the press into an accept.
    if (TK1_V1_Viewport_SquareIsOpenPc34Compat(cell.square_byte) && s.floor_items <= 0 && s.sensors <= 0 &&
        s.text_strings <= 0 && s.projectiles <= 0 && s.explosions <= 0 && cell.element != TK1_ELEMENT_PIT)
        return M12_MENU_INPUT_UP;
    return M12_MENU_INPUT_ACCEPT;
}
