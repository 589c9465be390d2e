#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"

#include <algorithm>
#include <cstring>

#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/rules/tk2_v1_champion_routines.h"
#include "tk2/rules/tk2_v1_item_weight.h"
#include "tk2/runtime/party/tk2_v1_party.h"
#include "tk2/runtime/party/tk2_v1_party_step.h"
#include "tk2/rules/tk2_v1_random.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_wield_attack.h"
#include "tk2/rules/tk2_v1_wmproject.h"

namespace {

constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
constexpr int32_t kNoObject = 0xFFFF;

Tk2Runtime &rt() { return g_tk2_runtime; }

bool game_running() {
    const Tk2Runtime &r = rt();
    return r.profile && r.profile->committed && r.profile->position && r.profile->dungeon &&
           r.control.party_ready;
}

bool champion_set_up(int champion) {
    return rt().control.party_ready && champion >= 0 && champion < 4 &&
           champion < rt().party.champion_count;
}

bool is_none(int32_t link) { return link <= 0 || link == kNoObject; }

bool names_record(int32_t link) {
    return link > 0 && link < 0xFFFE && tk2_v1_record_pool_address(&rt().pools, link) != nullptr;
}

void set_facing(Tk2Runtime &r, Tk2PartyPosition *pos, int facing) {
    pos->facing = facing & 3;
    r.facing = facing & 3;
    r.party.facing = (uint16_t)(facing & 3);
}

// After stairs, a fall or a teleporter: the runtime follows the position
// record to its map.
void enter_map(Tk2Runtime &r, Tk2PartyPosition *pos, int map) {
    pos->map = map;
    pos->outdoor = tk2_v1_dungeon_is_outdoor(r.profile->dungeon, map) ? 1 : 0;
    r.current_map = map;
    r.outdoor = pos->outdoor;
    tk2_runtime_refresh_map_transition_context(&r);
    tk2_runtime_refresh_source_weather_zone(&r);
}

int turn_tile_value(void *user, int x, int y) { return tk2_runtime_turn_tile_value(x, y, user); }

// Whatever turns the party (its own turn, a rotating teleporter, the
// arrival facing of stairs) carries the champions' cells round with it: the
// action hands, the party panel and the creatures' blows find each champion
// where it stood relative to the party's facing.
void carry_cells(Tk2Runtime &r, int from, int to) {
    if (r.control.party_ready && r.party.champion_count >= 1 && r.party.champion_count <= 4)
        tk2_v1_party_turn_cells(&r.party, to - from);
}

// The Macintosh editions lay the maps of one level side by side: a step
// off one map's edge lands on the neighbouring map of the same level. The
// first map of the level (in index order) that holds the square takes it;
// one whose square is of class 7, or whose teleporter record has bit 0 of
// byte 5 set, is passed over. 0 when a teleporter square's record cannot
// be read (the step is then blocked); otherwise 1, the target given.
int side_by_side_target(const Tk2Dungeon *d, int map, int *target, int *tx, int *ty, bool *crossed) {
    if (!d || map < 0 || map >= d->map_count) return 1;
    const int gx = *tx + d->origin_x[map], gy = *ty + d->origin_y[map];
    for (int u = 0; u < d->map_count; ++u) {
        if (d->level[u] != d->level[map]) continue;
        const int lx = gx - d->origin_x[u], ly = gy - d->origin_y[u];
        if (lx < 0 || ly < 0 || lx >= d->width[u] || ly >= d->height[u]) continue;
        const int v = tk2_v1_dungeon_get_tile_raw(d, u, lx, ly);
        if (v < 0) continue;
        const int k = (v >> 5) & 7;
        if (k == 7) continue;
        if (k == 5) {
            const int first = tk2_v1_dungeon_get_first_thing(d, u, lx, ly);
            int db = -1, index = -1, size = 0;
            const uint8_t *record = first >= 0 && first < 0xFFFE
                                        ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)first, &db, &index, &size)
                                        : nullptr;
            if (d->record_count[1] <= 0 || !record || size < 6 || db < 0 || index < 0) return 0;
            if (record[5] & 1) continue;
        }
        *target = u;
        *tx = lx;
        *ty = ly;
        *crossed = u != map;
        return 1;
    }
    return 1;
}

// The original timing of a step: every champion's load-dependent walk delay
// (the largest counts) and the stamina the step costs, spent before the
// target square is looked at, so a blocked step pays too. 0 refuses the
// step (stamina already spent stays spent, as in the original).
int charge_walk(Tk2Runtime &r, int32_t *max_delay) {
    *max_delay = 1;
    Tk2PartyState &party = r.party;
    const int count = party.champion_count;
    if (!r.control.party_ready || !r.control.haste_enable || !r.pools.valid || count < 1 || count > 4 ||
        party.leader < 0 || party.leader >= count || !r.profile->graphics)
        return 0;
    // The leader's hand adds to the leader's load.
    int32_t carried = 0;
    const int32_t hand = r.hands.leader_hand_link;
    if (hand != 0 && hand != 0xFFFF && hand != -1) {
        if (hand < 0 || hand >= 0x10000) return 0;
        Tk2WeightRecord weight{};
        if (tk2_v1_query_source_item_weight((uint16_t)hand, r.profile->dungeon, r.profile->graphics, &weight) != 1 ||
            weight.weight < 0 || weight.weight >= 0x8000)
            return 0;
        carried = weight.weight;
    }
    int32_t max_load[4] = {}, load[4] = {};
    for (int i = 0; i < count; ++i) {
        const Tk2Champion &c = party.champions[i];
        int32_t roll = 0;
        if (c.potion_power != 0 && c.potion_kind == 3) {
            const int32_t q = std::min<int32_t>(c.potion_power, 100) * c.stats[TK2_STAT_STRENGTH][0];
            if ((q >> 7) > 0x7FFE) return 0;
            roll = tk2_v1_rand16(&r.random_seed, (uint16_t)((q >> 7) + 1));
        }
        max_load[i] = tk2_v1_hero_get_max_load_raw(&c, roll);
        const int32_t own = (int16_t)c.load;
        if (max_load[i] < 1 || own < 0 || (i == party.leader && own > 0x7FFF - carried)) return 0;
        if (c.health == 0) continue;  // a dead champion is carried: no delay, no stamina
        load[i] = own + (i == party.leader ? carried : 0);
        if (load[i] >= 0x8000) return 0;
        int32_t delay = 0;
        const int8_t speed = c.walk_bonus;
        const uint8_t wound = (uint8_t)(c.wounds & 0xFF);
        const int ok = r.profile->edition <= 2
                           ? tk2_v1_wmproject_calc_player_walk_delay_dos(max_load[i], load[i], wound, speed,
                                                                        r.control.haste_counter, &delay)
                           : tk2_v1_wmproject_calc_player_walk_delay(max_load[i], load[i], wound, speed,
                                                                    r.control.haste_counter, &delay);
        if (ok != 1 || delay < 1) return 0;
        *max_delay = std::max(*max_delay, delay);
    }
    if (!r.control.party_ready) return 1;
    const Tk2StaminaOps ops{tk2_runtime_stamina_get_hero, tk2_runtime_stamina_wound_player};
    for (int i = 0; i < count; ++i) {
        Tk2Champion &c = party.champions[i];
        if (c.health == 0) continue;
        const int32_t cost = (int32_t)(((uint32_t)load[i] * 3u) / (uint32_t)max_load[i]) + 1;
        Tk2StaminaView view{&r, i, c};
        const int spent = tk2_v1_adjust_stamina(i, (int16_t)cost, &ops, &view);
        c.stamina = view.champion.stamina;
        c.flags = (uint16_t)(c.flags | view.champion.flags);
        if (spent < 0 && cost != 0x8000) return 0;
    }
    return 1;
}

}  // namespace

Tk2Champion *tk2_runtime_stamina_get_hero(void *user, int index) {
    auto *view = static_cast<Tk2StaminaView *>(user);
    return view && view->index == index ? &view->champion : nullptr;
}

void tk2_runtime_stamina_wound_player(void *user, int index, int amount, int, int) {
    auto *view = static_cast<Tk2StaminaView *>(user);
    if (!view || !view->runtime || view->index != index || amount < -0x8000 || amount > 0xFFFF) return;
    Tk2Runtime &r = *view->runtime;
    const int count = r.party.champion_count;
    if (r.control.party_ready && count >= 0 && count <= 4 && index >= 0 && index < count) {
        if (amount <= 0) return;
        Tk2Champion &c = r.party.champions[index];
        if (c.health != 0) {
            c.pending_damage = (uint16_t)std::min<int32_t>((int32_t)c.pending_damage + amount, 0x7FFF);
            c.flags |= 0x0800;
        }
    }
    view->champion.flags |= 0x0800;
}

int32_t tk2_v1_runtime_get_party_x(void) { return rt().profile && rt().profile->position ? rt().profile->position->x : 0; }
int32_t tk2_v1_runtime_get_party_y(void) { return rt().profile && rt().profile->position ? rt().profile->position->y : 0; }
int32_t tk2_v1_runtime_get_party_dir(void) {
    return rt().profile && rt().profile->position ? rt().profile->position->facing & 3 : 0;
}

int tk2_v1_runtime_set_position(int map, int x, int y, int facing) {
    Tk2Runtime &r = rt();
    if (!r.profile || !r.profile->position) return -1;
    const Tk2Dungeon *d = r.profile->dungeon;
    if (!d || map < 0 || map >= d->map_count || x < 0 || y < 0 || x >= d->width[map] ||
        y >= d->height[map])
        return -1;
    Tk2PartyPosition *pos = r.profile->position;
    pos->x = x;
    pos->y = y;
    set_facing(r, pos, facing);
    pos->map = map;
    pos->outdoor = tk2_v1_dungeon_is_outdoor(d, map) ? 1 : 0;
    r.current_map = map;
    r.outdoor = pos->outdoor;
    tk2_runtime_refresh_g1_map0_teleporter_transition(&r, map, x, y);
    tk2_runtime_refresh_map_transition_context(&r);
    tk2_runtime_refresh_source_weather_zone(&r);
    return 0;
}

void tk2_v1_runtime_set_outdoor(int outdoor) {
    Tk2Runtime &r = rt();
    if (!r.profile || !r.profile->position) return;
    r.outdoor = outdoor ? 1 : 0;
    r.profile->position->outdoor = r.outdoor;
}

int32_t tk2_v1_runtime_get_weather(void) { return rt().weather.state; }
int32_t tk2_v1_runtime_get_weather_intensity(void) { return rt().weather.intensity; }

int tk2_runtime_turn_tile_value(int x, int y, void *context) {
    const auto *c = static_cast<const Tk2TurnTileContext *>(context);
    if (!c) return 0;
    const int v = tk2_v1_dungeon_get_tile_raw(c->dungeon, c->map, x, y);
    return v < 0 ? 0 : v & 0xFF;
}

int tk2_v1_runtime_party_on_stairs(void) {
    if (!game_running()) return 0;
    const Tk2Runtime &r = rt();
    const Tk2PartyPosition *pos = r.profile->position;
    const Tk2Dungeon *d = r.profile->dungeon;
    return !r.outdoor && tk2_v1_dungeon_get_tile_raw(d, pos->map, pos->x, pos->y) >= 0 &&
                   tk2_v1_dungeon_get_square_type(d, pos->map, pos->x, pos->y) == 3
               ? 1
               : 0;
}

int tk2_v1_runtime_turn(int turn) {
    if (!game_running()) return -1;
    if (turn == 0) return 0;
    Tk2Runtime &r = rt();
    Tk2PartyPosition *pos = r.profile->position;
    const Tk2Dungeon *d = r.profile->dungeon;
    const int f = pos->facing & 3;
    if (r.control.party_ready && r.party.champion_count >= 1 && r.party.champion_count <= 4) {
        for (int i = 0; i < r.party.champion_count; ++i) r.party.champions[i].direction = (uint8_t)f;
    }
    const int x = pos->x, y = pos->y, map = pos->map;
    if (!tk2_v1_runtime_party_on_stairs()) {
        if (!tk2_runtime_apply_entered_db1_teleporter(pos, map, x, y)) {
            const int e = (f + (turn > 0 ? 1 : 3)) & 3;
            if (r.host.turned) r.host.turned(f, e);
            set_facing(r, pos, e);
            carry_cells(r, f, e);
            // What the party now faces is the view's: the map's scene, and a
            // dark map's level from what the party holds, follow at once.
            tk2_runtime_refresh_map_transition_context(&r);
            return 0;
        }
        r.party.facing = (uint16_t)(pos->facing & 3);
        carry_cells(r, f, pos->facing & 3);
        if (r.host.stairs) r.host.stairs(x, y, pos->x, pos->y, (float)(pos->map - map));
        if ((pos->facing & 3) != f && r.host.turned) r.host.turned(f, pos->facing & 3);
        return 0;
    }
    int32_t dm = -1, dx = -1, dy = -1;
    if (tk2_runtime_resolve_entered_stairs(d, map, x, y, &dm, &dx, &dy) != 1 || dm < 0 || dx < 0 ||
        dy < 0)
        return -1;
    Tk2TurnTileContext context{d, dm};
    const int arrival = tk2_v1_wmproject_query_0cee_06dc(dx, dy, turn_tile_value, &context, kDx[0],
                                                         kDx[1], kDy[0], kDy[1]);
    if (arrival < 0 || arrival > 3) return -1;
    pos->x = dx;
    pos->y = dy;
    set_facing(r, pos, arrival);
    carry_cells(r, f, arrival);
    enter_map(r, pos, dm);
    if (r.host.stairs) r.host.stairs(x, y, dx, dy, (float)(dm - map));
    if (arrival != f && r.host.turned) r.host.turned(f, arrival);
    return 0;
}

int tk2_v1_runtime_move(int direction) {
    if (!game_running()) return -1;
    Tk2Runtime &r = rt();
    Tk2PartyPosition *pos = r.profile->position;
    const Tk2Dungeon *d = r.profile->dungeon;
    const int dir = direction & 3;
    const int x = pos->x, y = pos->y, map = pos->map, facing = pos->facing & 3;
    Tk2PerformMoveRequest q{};
    q.available = 1;
    q.outdoor = r.outdoor ? 1 : 0;
    q.map = map;
    q.x = x;
    q.y = y;
    q.facing = facing;
    q.direction = dir;
    // The saved movement cooldowns the tick counts down: the step cooldown,
    // and the blocked-direction cooldown with its direction.
    uint16_t step_cooldown = 0, blocked_cooldown = 0, blocked_direction = 0;
    if (r.control.movement_snapshot_valid) {
        std::memcpy(&step_cooldown, r.control.movement_snapshot, 2);
        std::memcpy(&blocked_cooldown, r.control.movement_snapshot + 2, 2);
        std::memcpy(&blocked_direction, r.control.movement_snapshot + 4, 2);
    }
    if (r.move_cooldown != 0 || step_cooldown != 0 ||
        (blocked_cooldown != 0 && (blocked_direction & 3) == dir)) {
        tk2_v1_TK2_PERFORM_MOVE_plan(&q, &g_tk2_last_perform_move);
        return -1;
    }
    const bool original_timing = r.control.movement_snapshot_valid != 0;
    int32_t max_delay = 0;
    if (original_timing && !charge_walk(r, &max_delay)) return -1;
    q.allowed = 1;
    int tx = x + kDx[dir], ty = y + kDy[dir];
    int target = map;
    bool crossed = false, crossing_refused = false;
    if ((r.profile->edition == 4 || r.profile->edition == 5) && !r.outdoor)
        crossing_refused = !side_by_side_target(d, map, &target, &tx, &ty, &crossed);
    int32_t pit_map = -1, pit_x = -1, pit_y = -1;
    bool creature_holds = false;
    {
        const int v = tk2_v1_dungeon_get_tile_raw(d, target, tx, ty);
        if (v >= 0) {
            const int type = tk2_v1_dungeon_get_square_type(d, target, tx, ty);
            q.value = v;
            q.kind = tk2_runtime_normalize_square_type_for_dungeon(d, type < 0 ? v & 31 : type, v);
            q.known = 1;
            if (q.kind != 1 && q.kind != 11 && q.kind != 13) {
                if (q.kind == 5)
                    q.pit_resolved =
                        tk2_runtime_resolve_entered_pit(d, target, tx, ty, &pit_map, &pit_x, &pit_y) == 1;
                if (tk2_runtime_is_door_at(d, target, tx, ty, v)) {
                    q.door_present = 1;
                    q.door_state = v & 7;
                }
                // A creature standing there holds its square: the party and
                // a creature never share one, so the step ends where it
                // began. On the party's own map the acting champion strikes
                // it.
                if (!(q.door_present && q.door_state != 0) && r.pools.valid) {
                    const int creature = tk2_v1_get_creature_at(d, target, tx, ty);
                    if (creature >= 0) {
                        if (!crossed)
                            tk2_runtime_attack_creature_at(&r, r.profile->dungeon, map, x, y, tx, ty, creature, 0);
                        creature_holds = true;
                    }
                }
            }
        }
    }
    Tk2PerformMovePlan plan;
    if (tk2_v1_TK2_PERFORM_MOVE_plan(&q, &plan) != 1) {
        g_tk2_last_perform_move = Tk2PerformMovePlan{};
        return -1;
    }
    if (crossing_refused || creature_holds) plan.blocked = 1;
    const bool falls = plan.pit_resolved && !plan.blocked;
    int result = 0;
    bool teleported = false;
    // The facing the last map-transition refresh of this step saw, -1 while
    // none ran.
    int refreshed_facing = -1;
    int32_t stairs_map = -1, stairs_x = -1, stairs_y = -1;
    bool stairs = false;
    if (!plan.blocked && !falls) {
        const int s = tk2_runtime_resolve_entered_stairs(d, target, tx, ty, &stairs_map, &stairs_x, &stairs_y);
        if (s == -1) plan.blocked = 1;
        stairs = s == 1;
    }
    g_tk2_last_perform_move = plan;
    if (plan.blocked) {
        result = -1;
    } else {
        const bool changed = crossed || stairs || falls;
        if (!changed && r.host.moved) r.host.moved(x, y, tx, ty);
        pos->x = stairs ? stairs_x : falls ? pit_x : tx;
        pos->y = stairs ? stairs_y : falls ? pit_y : ty;
        if (changed) {
            enter_map(r, pos, stairs ? stairs_map : falls ? pit_map : target);
            refreshed_facing = pos->facing & 3;
            if ((stairs || falls) && r.host.stairs) r.host.stairs(x, y, pos->x, pos->y, (float)(pos->map - map));
        }
        teleported = tk2_runtime_apply_entered_db1_teleporter(pos, pos->map, pos->x, pos->y) == 1;
        if (teleported) {
            refreshed_facing = pos->facing & 3;
            tk2_runtime_refresh_source_weather_zone(&r);
        }
    }
    // A step keeps the party's facing: the original's closing update turned
    // the party to the step's direction, so a side step or back step left it
    // facing the way it went and two back steps walked away for good. Only a
    // rotating teleporter turns a walking party; its facing stands here.
    const int final_facing = teleported ? pos->facing & 3 : facing;
    if (final_facing != facing && r.host.turned) r.host.turned(facing, final_facing);
    set_facing(r, pos, final_facing);
    carry_cells(r, facing, final_facing);
    // Every new square or facing refreshes the map-transition context, so a
    // torch taken or dropped, or a light spell cast, shows from this step
    // on; its music trigger also follows the CD editions' music from square
    // to square. One the stairs, a fall or a teleporter already ran for
    // this square and facing is not repeated.
    const bool moved = result == 0;
    if (moved ? refreshed_facing != final_facing : final_facing != facing)
        tk2_runtime_refresh_map_transition_context(&r);
    if (original_timing) {
        if (result == 0) {
            step_cooldown = (uint16_t)(step_cooldown + max_delay / 2);
            blocked_cooldown = 0;
            std::memcpy(r.control.movement_snapshot, &step_cooldown, 2);
            std::memcpy(r.control.movement_snapshot + 2, &blocked_cooldown, 2);
        }
        r.move_cooldown = 0;
    } else {
        r.move_cooldown = tk2_v1_dungeon_is_outdoor(d, pos->map) ? 0 : 1;
    }
    return result;
}

int32_t tk2_v1_runtime_get_champion_inventory_object(int champion, int slot) {
    if (!champion_set_up(champion) || slot < 0 || slot > 29) return 0;
    const uint16_t link = rt().party.champions[champion].items[slot];
    return link == kNoObject ? 0 : link;
}

int tk2_v1_runtime_set_champion_inventory_object(int champion, int slot, int32_t link) {
    if (!champion_set_up(champion) || slot < 0 || slot > 29) return -1;
    if (!is_none(link) && !names_record(link)) return -1;
    rt().party.champions[champion].items[slot] = (uint16_t)(is_none(link) ? kNoObject : link);
    return 0;
}

int tk2_v1_runtime_object_link_acceptable(int32_t link) { return is_none(link) || names_record(link); }

int tk2_v1_runtime_set_leader_hand_object(int32_t link) {
    if (!rt().control.session_ready) return -1;
    if (!is_none(link) && !names_record(link)) return -1;
    // The runtime keeps an empty hand as -1, as the commit stores it.
    rt().hands.leader_hand_link = is_none(link) ? -1 : link;
    return 0;
}
