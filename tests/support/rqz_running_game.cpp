/*
 * Boots a game view on a synthetic edition written to disk moments before, then replaces the party
 * in the runtime that view owns. The constructor stops at its first failure and sets ok_ only as
 * its last step, so ok() has to be asked before the game is used. runtime() reaches the game
 * through the view's boot profile, and the floor grab and the teleporter throw change that same
 * runtime directly.
 */
#include "support/rqz_running_game.h"

#include <cstring>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/rqz_atari_edition.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/rqz/rqz_start_m11.h"
#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_champion_actions.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_floor_grab.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_party_install.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"

namespace gktest {

int32_t rqz_throw_through_synthetic_teleporter(RqzV1Runtime *rt) {
    if (!rt || !rt->own_dungeon) return -1;
    // A thing word holds its type from bit 10 up and its index in the low ten bits: 5 << 10 is
    // 0x1400, index 0 of type 5.
    const uint16_t dagger = (uint16_t)(5 << 10);
    uint8_t *w = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, dagger, nullptr, nullptr, nullptr);
    if (!w) return -1;
    w[2] = 8;  // the dagger's kind
    gk_put_le16(w, 0xFFFE);
    Tk1ProjectileRequest r{};
    r.map = 1;
    r.x = 5;
    r.y = 6;
    r.cell = 1;
    r.direction = 1;
    r.kinetic_energy = 200;
    r.attack = r.strength = 200;
    r.step_energy = 1;
    r.launch_tick = rt->game_tick;
    r.associated_thing = dagger;
    r.first_move = 1;
    int32_t slot = -1;
    Tk1TimelineEvent first{};
    // The short circuit keeps a failed create, or a slot still at -1, from reaching the scheduler.
    if (!F0810_PROJECTILE_Create_Compat(&r, &rt->projectiles, &slot, &first) || slot < 0 ||
        rqz_v1_runtime_schedule_projectile_move_event(rt, slot) < 0)
        return -1;
    // A reference, not a copy: each tick's changes to the slot show in the loop test, which ends
    // on map 0, on a dead projectile or after four ticks.
    const Tk1Projectile &p = rt->projectiles.slots[slot];
    for (int i = 0; i < 4 && p.live && p.map != 0; ++i) rqz_v1_runtime_tick_v1(rt);
    return p.live && p.map == 0 && p.x == 3 && p.y == 3 && p.direction == 3 ? slot : -1;
}

RqzRunningGame::RqzRunningGame(const std::vector<std::string> &champions) : view_(new M11GameView) {
    // Plain new may leave the view's simple members unset, so the whole view is zeroed before Init
    // sees it.
    std::memset(view_.get(), 0, sizeof(M11GameView));
    M11_GameView_Init(view_.get());
    if (!write_rqz_atari_edition(edition_.path(), &error) ||
        !catalogue_.install(rqz_atari_catalogue_text(), &error))
        return;
    M11_GameView_SetRqzStartupLayer(nullptr);
    M11LaunchRequest r{};
    r.title = "REKZAAL";
    r.game_id = "rqz";
    r.data_dir = edition_.path().c_str();
    if (M11_GameView_Start(view_.get(), &r) != 1 || !view_->rqz.boot_profile) {
        error = "the game did not start";
        return;
    }
    std::unique_ptr<RqzV1PartyState> party(new RqzV1PartyState);
    rqz_v1_character_init_default(party.get());
    // Names past the fourth are ignored.
    const int count = champions.size() > 4 ? 4 : (int)champions.size();
    for (int i = 0; i < count; ++i) {
        RqzV1Champion &c = party->champions[i];
        // Copies eight bytes at most and no terminator: "ALDA" writes four and leaves the rest of
        // the name as the default party had it.
        std::memcpy(c.name, champions[i].data(), champions[i].size() < 8 ? champions[i].size() : 8);
        c.health = c.max_health = 50;
        c.stamina = c.max_stamina = 60;
        c.mana = c.max_mana = 40;
        c.food = c.water = 1000;
        c.load = 200;
        c.cell = (uint8_t)i;
        c.direction = 1;
    }
    party->champion_count = count;
    party->leader = count > 0 ? 0 : -1;
    party->facing = 1;
    if (rqz_v1_runtime_set_party_state(runtime(), party.get()) != 0) {
        error = "the runtime refused the party";
        return;
    }
    // Comes after the party is installed, or the view would mirror the party the game started
    // with.
    m11_sync_rqz_state_from_boot_profile(view_.get());
    ok_ = true;
}

// The view is shut down while all members still live. They then go in reverse order of
// declaration, so the catalogue and the edition's folder outlast the view.
RqzRunningGame::~RqzRunningGame() {
    M11_GameView_Shutdown(view_.get());
    m11_rqz_runtime_queries_reset();
}

RqzV1Runtime *RqzRunningGame::runtime() {
    return view_->rqz.boot_profile ? &view_->rqz.boot_profile->runtime : nullptr;
}

uint16_t RqzRunningGame::take_from_floor(int x, int y, int icon_low, int icon_high) {
    RqzV1Runtime *rt = runtime();
    if (!rt) return 0xFFFF;
    const uint32_t px = rt->party_x, py = rt->party_y, facing = rt->party_direction;
    rt->party_x = (uint32_t)x;
    rt->party_y = (uint32_t)y;
    uint16_t found = 0xFFFF;
    // The view cells 0 and 1 of the party's own square, in each facing,
    // reach each of its four cells.
    for (int turn = 0; turn < 8 && found == 0xFFFF; ++turn) {
        // Turn 5, for example, is facing 2 with view cell 1.
        rt->party_direction = (uint32_t)(turn / 2);
        uint16_t thing = 0xFFFF;
        if (rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(rt, turn % 2, &thing) != 1) continue;
        const int icon = rqz_v1_runtime_object_icon_index(rt, thing);
        // Both ends of the range count. An object outside it is cleared from the hand, which frees
        // the hand for the next turn, and is not laid back on the floor.
        if (icon >= icon_low && icon <= icon_high)
            found = thing;
        else
            rt->party.leader_hand = 0xFFFF;
    }
    rt->party_x = px;
    rt->party_y = py;
    rt->party_direction = facing;
    return found;
}

}  // namespace gktest
