#include "gameview/tk2_pointer_routes_m11.h"

#include <cstring>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "gameview/title_bridges_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_runtime_bridge.h"
#include "tk2/ui/tk2_v1_mac_inventory_slots.h"
#include "tk2/ui/tk2_v1_pointer_router.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/tk2_v1_runtime_mac_clicks.h"
#include "tk2/runtime/tk2_v1_runtime_moneybox_click.h"
#include "tk2/runtime/tk2_v1_runtime_moneybox_panel.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"

namespace {

constexpr int k_dos = 0;

// Movement codes of the route commands 1-6 and of the arrow rects 40-45:
// turn left, turn right, forward, step right, backward, step left.
constexpr uint32_t k_movement_tokens[6] = {7, 8, 1, 6, 2, 5};

template <class F, class... A>
int call(const M11Tk2PointerRuntime *rt, F member, A... args) {
    return rt && rt->*member ? (rt->*member)(rt->data, args...) : 0;
}

bool is_mac(int edition) { return edition == 4 || edition == 5; }
bool mac_or_amiga(int edition) { return is_mac(edition) || edition == M11_TK2_EDITION_AMIGA; }
// The three DOS releases.
bool is_dos(int edition) { return edition >= 0 && edition <= 2; }

bool holds(const Tk2ExpandedRectReceipt &r, int x, int y) {
    return r.valid && r.width > 0 && r.height > 0 && x >= r.x && x - r.x < r.width && y >= r.y &&
           y - r.y < r.height;
}

int mac_rect(void *profile, int rect, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    Tk2ExpandedRectReceipt r{};
    if (!tk2_v1_boot_query_expanded_rect_receipt((const Tk2BootProfile *)profile, rect, &r))
        return 0;
    *x = r.x;
    *y = r.y;
    *w = r.width;
    *h = r.height;
    return 1;
}

int click_moneybox(const M11Tk2PointerRuntime *rt, int command) {
    if (!call(rt, &M11Tk2PointerRuntime::click_moneybox_slot, command - 228)) return 0;
    call(rt, &M11Tk2PointerRuntime::sync);
    return 1;
}

int view_token(void *v, uint32_t token) {
    return M11_GameView_HandleInput((M11GameView *)v, token);
}
int view_sync(void *v) { return m11_sync_tk2_state_from_runtime((M11GameView *)v); }
int view_cursor(void *v, int slot) {
    ((M11GameView *)v)->inventory_cursor = slot;
    return 1;
}
int view_close_inventory(void *v) {
    M11GameView *view = (M11GameView *)v;
    if (!view->inventory_open) return 0;
    view->inventory_open = 0;
    return 1;
}

// A click on the dungeon view: with an object in the leader's hand it is
// put down on the floor cell under the point; else the object drawn under
// the point is taken, and on the Macintosh screen a wall button drawn there
// is pressed. Every edition's frame keeps the targets it drew, so the floor
// answers where it is drawn on each, not only on the Macintosh screen.
int view_floor_click(void *v, int x, int y) {
    const Tk2BootProfile *p = ((M11GameView *)v)->tk2.boot_profile;
    if (!p) return 0;
    const int32_t hand = tk2_v1_runtime_get_leader_hand_object();
    if (hand > 0 && hand < 0xFFFF) return tk2_v1_runtime_place_hand_on_floor_at(x, y);
    Tk2ClickRoute route{};
    if (!tk2_v1_runtime_route_viewport_click(x, y, &route) || !route.valid) return 0;
    if (route.kind == 1) {
        Tk2MacPickupResult taken{};
        return tk2_v1_runtime_pickup_floor_target(route.index, &taken) && taken.done ? 1 : 0;
    }
    if (route.kind == 4 && is_mac(p->edition)) {
        Tk2MacWallResult wall{};
        return tk2_v1_runtime_activate_mac_wall_target(route.index, &wall) && wall.handled ? 1 : 0;
    }
    return 0;
}

}  // namespace

M11Tk2PointerRuntime m11_tk2_pointer_runtime_for_view(M11GameView *view) {
    M11Tk2PointerRuntime rt{};
    rt.data = view;
    rt.dispatch_token = view_token;
    rt.sync = view_sync;
    rt.close_inventory = view_close_inventory;
    rt.set_inventory_cursor = view_cursor;
    // Of title C's runtime, the action hands are reachable (opening a
    // hand's menu and carrying out one of its commands) and the open money
    // box's slots. The other routes answer 0 until the runtime offers them
    // to the view.
    rt.activate_action_hand_at_position = [](void *, int position, int hand) {
        return tk2_v1_runtime_activate_action_hand_at_position(position, hand);
    };
    rt.put_hand_object_at_position = [](void *data, int position, int hand) {
        auto *view = static_cast<M11GameView *>(data);
        const int32_t held = tk2_v1_runtime_get_leader_hand_object();
        if (held < 0 || held >= 0xFFFE) return 0;
        const int champion = tk2_v1_runtime_champion_at_position(position);
        Tk2InventorySwap swap{};
        if (champion < 0 || !tk2_v1_boot_runtime_swap_inventory_slot(view->tk2.boot_profile, champion, hand, &swap)) {
            m11_set_status(view, "HAND", "IT DOES NOT GO INTO THAT HAND");
            return -1;
        }
        m11_set_status(view, "HAND", "TAKEN INTO THE HAND");
        return 1;
    };
    rt.proceed_hand_command = [](void *data, int slot) {
        Tk2HandCommandResult result{};
        const int done = tk2_v1_runtime_proceed_hand_command(slot, &result);
        // The blow of a press on a hand is that press's own answer, as the
        // action key's is: it takes the line at once.
        if (done) m11_tk2_answer_with_the_fight(static_cast<M11GameView *>(data));
        return done;
    };
    // The hands' rects are by screen position, which the party's facing
    // turns into the champion standing there.
    rt.get_party_dir = [](void *) { return (int)tk2_v1_runtime_get_party_dir(); };
    rt.get_active_moneybox = [](void *) {
        int32_t link = -1, type = 255;
        return tk2_v1_runtime_get_active_moneybox(&link, &type) == 1 ? 1 : 0;
    };
    rt.click_moneybox_slot = [](void *, int slot) { return tk2_v1_runtime_click_moneybox_slot(slot); };
    rt.click_dungeon_view = view_floor_click;
    return rt;
}

int m11_tk2_dispatch_dungeon_route(const M11Tk2PointerRuntime *rt, int edition, int command,
                                   int x, int y) {
    using R = M11Tk2PointerRuntime;
    if (!rt) return 0;
    if (command >= 1 && command <= 6)
        return call(rt, &R::dispatch_token, k_movement_tokens[command - 1]);
    if (command == 11) return call(rt, &R::close_inventory);
    if (command == 80) return m11_tk2_dungeon_view_click(edition, rt, x, y);
    if (command >= 95 && command <= 98) {
        const int position = rt->adjust_spell_tab ? rt->adjust_spell_tab(rt->data, command) : -1;
        if (position < 0) return 0;
        return call(rt, &R::open_spell_panel, position) ? 1 : 0;
    }
    if (command == 112)
        return (edition == M11_TK2_EDITION_FMTOWNS ? call(rt, &R::cancel_hand_rune_v5)
                                                    : call(rt, &R::cancel_hand_rune_legacy))
                   ? 1
                   : 0;
    if (command >= 113 && command <= 115)
        return call(rt, &R::proceed_hand_command, command - 113) ? 1 : 0;
    if (command >= 116 && command <= 123)
        return call(rt, &R::activate_action_hand_at_position, (command - 116) / 2,
                    (command - 116) % 2)
                   ? 1
                   : 0;
    if (command >= 125 && command <= 128) {
        if (!call(rt, &R::change_player_pos, command - 125, 7)) return 0;
        call(rt, &R::sync);
        return 1;
    }
    if (command == 142 || command == 143) {
        if (!rt->set_sleeping) return 0;
        rt->set_sleeping(rt->data, command == 142);
        return 1;
    }
    if (command >= 151 && command <= 154) {
        if (!call(rt, &R::click_magical_map_rune, command - 151, 7)) return 0;
        call(rt, &R::sync_spell_mana);
        return 1;
    }
    if (command >= 228 && command <= 233)
        return edition == k_dos ? click_moneybox(rt, command) : 0;
    return 0;
}

int m11_tk2_activate_action_hand_at_pointer(const Tk2BootProfile *profile,
                                            const M11Tk2PointerRuntime *rt, int x, int y) {
    if (!profile || !rt || !(mac_or_amiga(profile->edition) || is_dos(profile->edition)) ||
        !rt->get_party_dir)
        return -1;
    const int dir = rt->get_party_dir(rt->data);
    if (dir < 0 || dir > 3) return -1;
    // Hand 0 of positions 0-3, then hand 1.
    static constexpr int k_rects[2][4] = {{116, 117, 118, 119}, {112, 113, 114, 115}};
    for (int hand = 0; hand < 2; ++hand) {
        for (int position = 0; position < 4; ++position) {
            Tk2ExpandedRectReceipt r{};
            tk2_v1_boot_query_expanded_rect_receipt(profile, k_rects[hand][position], &r);
            if (!holds(r, x, y)) continue;
            // An object on the pointer goes into the hand clicked.
            const int put = rt->put_hand_object_at_position
                                ? rt->put_hand_object_at_position(rt->data, position, hand)
                                : 0;
            if (put != 0) return put > 0 ? 2 : 0;
            return call(rt, &M11Tk2PointerRuntime::activate_action_hand_at_position, position,
                        hand)
                       ? 1
                       : 0;
        }
    }
    return -1;
}

uint32_t m11_tk2_arrow_token_at_pointer(const Tk2BootProfile *profile, int x, int y) {
    if (!profile) return 0;
    for (int i = 0; i < 6; ++i) {
        Tk2BlitRect r{};
        if (!tk2_v1_boot_query_blit_rect_for_dimensions(profile, 40 + i, 29, 23, &r)) continue;
        if (x >= r.x && x - r.x < r.width && y >= r.y && y - r.y < r.height)
            return k_movement_tokens[i];
    }
    return 0;
}

int m11_tk2_mac_inventory_slot_at_pointer(const Tk2BootProfile *profile, int x, int y,
                                          int buttons, int *slot) {
    if (slot) *slot = -1;
    if (!profile || !profile->app_resource || !(buttons & M11_POINTER_PRIMARY) ||
        !is_mac(profile->edition))
        return 0;
    return tk2_v1_mac_inventory_slot_in_fork(profile->app_resource,
                                             (size_t)profile->app_resource_size, x, y, mac_rect,
                                             (void *)profile, slot);
}

int m11_tk2_dungeon_view_click(int, const M11Tk2PointerRuntime *rt, int x, int y) {
    if (!call(rt, &M11Tk2PointerRuntime::click_dungeon_view, x, y)) return 0;
    call(rt, &M11Tk2PointerRuntime::sync);
    return 1;
}

int m11_tk2_handle_inventory_route(const Tk2BootProfile *profile, const M11Tk2PointerRuntime *rt,
                                   int x, int y, int buttons) {
    using R = M11Tk2PointerRuntime;
    if (!profile || !rt) return 0;
    if (profile->edition == M11_TK2_EDITION_FMTOWNS) {
        Tk2DungeonInputOwner owner{};
        Tk2FmtownsRouteContext c{};
        bool found = false;
        for (int kind = 2; kind <= 3 && !found; ++kind)
            found = tk2_v1_dungeon_input_owner_init_fmtowns(&owner, profile) &&
                    tk2_v1_dungeon_input_owner_fmtowns_route_context(&owner, kind, x, y, buttons,
                                                                     &c);
        if (!found) return 0;
        if (c.event_number == 11) {
            call(rt, &R::close_inventory);
            return 1;
        }
        if (c.zone.context_name && std::strcmp(c.zone.context_name, "inventory.eye") == 0) {
            if (!call(rt, &R::click_inventory_eye)) return 0;
            const int champion =
                rt->get_inventory_eye_champion ? rt->get_inventory_eye_champion(rt->data) : -1;
            if (champion < 0 || champion > 3) return 0;
            call(rt, &R::set_eye_champion, champion);
            return 1;
        }
        int slot = -1;
        // A route without a slot still takes the press.
        if (!tk2_v1_fmtowns_inventory_slot_for_context(&c.zone, &slot) || slot >= 30) return 1;
        call(rt, &R::set_inventory_cursor, slot);
        const int champion = rt->get_active_champion ? rt->get_active_champion(rt->data) : -1;
        if (champion >= 0) call(rt, &R::swap_inventory_slot, champion, slot);
        return 1;
    }
    if (is_mac(profile->edition)) {
        int slot = -1;
        if (!m11_tk2_mac_inventory_slot_at_pointer(profile, x, y, buttons, &slot)) return 0;
        call(rt, &R::set_inventory_cursor, slot);
        const int champion =
            rt->get_inventory_eye_champion ? rt->get_inventory_eye_champion(rt->data) : -1;
        if (champion >= 0 && call(rt, &R::swap_inventory_slot, champion, slot))
            call(rt, &R::sync);
        return 1;
    }
    return 0;
}

namespace {

// No screen of title C here draws a hand's command list, and no press
// reaches its rows: an action hand opened on its picture carries out its
// first command at once, so a blow is one press on the hand, on every
// edition as on the FM Towns screen.
int strike_with_opened_hand(const M11Tk2PointerRuntime *rt, int opened) {
    // 2: the hand took the object on the pointer instead.
    if (opened == 2) return 1;
    if (opened == 1) call(rt, &M11Tk2PointerRuntime::proceed_hand_command, 0);
    return opened;
}

}  // namespace

int m11_tk2_handle_dungeon_pointer(const Tk2BootProfile *profile, const M11Tk2PointerRuntime *rt,
                                   int x, int y, int buttons) {
    if (!profile || !rt) return 0;
    const int edition = profile->edition;
    const bool moneybox = call(rt, &M11Tk2PointerRuntime::get_active_moneybox) != 0;
    if (edition == M11_TK2_EDITION_FMTOWNS && moneybox) {
        Tk2DungeonInputOwner owner{};
        Tk2FmtownsRouteContext c{};
        if (tk2_v1_dungeon_input_owner_init_fmtowns(&owner, profile) &&
            tk2_v1_dungeon_input_owner_fmtowns_route_context(&owner, 2, x, y, buttons, &c) &&
            c.event_number >= 228 && c.event_number <= 233) {
            if (!call(rt, &M11Tk2PointerRuntime::click_moneybox_slot, c.event_number - 228))
                return 0;
            call(rt, &M11Tk2PointerRuntime::sync);
            return 1;
        }
    }
    if (mac_or_amiga(edition)) {
        const int hand = m11_tk2_activate_action_hand_at_pointer(profile, rt, x, y);
        if (hand >= 0) return strike_with_opened_hand(rt, hand);
        const uint32_t token = m11_tk2_arrow_token_at_pointer(profile, x, y);
        if (token) return call(rt, &M11Tk2PointerRuntime::dispatch_token, token);
        return m11_tk2_dungeon_view_click(edition, rt, x, y);
    }
    // The DOS action hands answer on their pictures as the other editions'
    // do: the click table knows no place for them.
    if (is_dos(edition)) {
        const int hand = m11_tk2_activate_action_hand_at_pointer(profile, rt, x, y);
        if (hand >= 0) return strike_with_opened_hand(rt, hand);
    }
    Tk2DungeonInputOwner owner{};
    if (edition == k_dos && moneybox &&
        tk2_v1_dungeon_input_owner_init(&owner, profile->graphics_md5)) {
        Tk2PointerRoute r{};
        if (tk2_v1_dungeon_input_owner_route_pc_view(&owner, 9, x, y, buttons, nullptr, nullptr,
                                                     &r) &&
            r.command >= 228 && r.command <= 233)
            return click_moneybox(rt, r.command);
    }
    const int ready = edition == M11_TK2_EDITION_FMTOWNS
                          ? tk2_v1_dungeon_input_owner_init_fmtowns(&owner, profile)
                          : tk2_v1_dungeon_input_owner_init(&owner, profile->graphics_md5);
    Tk2PointerRoute r{};
    if (ready && tk2_v1_dungeon_input_owner_route(&owner, x, y, buttons, nullptr, nullptr, &r) && r.routed) {
        if (edition == M11_TK2_EDITION_FMTOWNS) {
            // The FM Towns hand's command list (its name row and three
            // command rows) is never drawn: its zones answer nothing. The
            // drawn action hand opens the hand and strikes with its first
            // command at once, so a blow is still one click on a picture.
            if (r.command >= 112 && r.command <= 115) return 0;
            if (r.command >= 116 && r.command <= 123) {
                if (!m11_tk2_dispatch_dungeon_route(rt, edition, r.command, x, y)) return 0;
                call(rt, &M11Tk2PointerRuntime::proceed_hand_command, 0);
                return 1;
            }
        }
        return m11_tk2_dispatch_dungeon_route(rt, edition, r.command, x, y);
    }
    // The click table places two of the DOS screen's six arrows; every arrow
    // answers on its picture, as on the Macintosh and Amiga screens.
    if (is_dos(edition) && (buttons & M11_POINTER_PRIMARY)) {
        const uint32_t token = m11_tk2_arrow_token_at_pointer(profile, x, y);
        if (token) return call(rt, &M11Tk2PointerRuntime::dispatch_token, token);
    }
    return 0;
}

int m11_process_tk2_v1_c080_click(M11GameView *view, int x, int y) {
    if (!view || view->kind != M11_GAME_KIND_TK2) return 0;
    const M11Tk2PointerRuntime rt = m11_tk2_pointer_runtime_for_view(view);
    return view->tk2.boot_profile
               ? m11_tk2_dungeon_view_click(view->tk2.boot_profile->edition, &rt, x, y)
               : 0;
}

int m11_tk2_handle_dungeon_screen_pointer(M11GameView *view, int x, int y, int buttons) {
    // A dead party's screen takes no clicks: only the way out is left.
    if (!view || view->kind != M11_GAME_KIND_TK2 || !view->tk2.boot_profile || m11_tk2_note_party_death(view))
        return 0;
    const M11Tk2PointerRuntime rt = m11_tk2_pointer_runtime_for_view(view);
    return m11_tk2_handle_dungeon_pointer(view->tk2.boot_profile, &rt, x, y, buttons);
}

int M11_GameView_Tk2LeaderHandObjectIconAvailable() { return 0; }
