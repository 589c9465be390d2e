#include "tk2/runtime/creatures/tk2_runtime_creature_think.h"

#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/creatures/tk2_v1_ccm.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/runtime/tk2_v1_creature_attack.h"
#include "tk2/runtime/creatures/tk2_v1_creature_delete.h"
#include "tk2/runtime/creatures/tk2_v1_creature_strategy.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/data/tk2_v1_dungeon_edits.h"
#include "tk2/rules/tk2_v1_move_record.h"
#include "tk2/runtime/party/tk2_v1_party_step.h"
#include "tk2/rules/tk2_v1_random.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

constexpr int kGrid = 32;
constexpr int kQueue = kGrid * kGrid;
constexpr int kMoveTimer = 60;
constexpr int32_t kWalkQueued = -2;
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

// The runtime behind a holder: a pointer to a location holding it.
Tk2Runtime *runtime_of(void *holder) { return holder ? *static_cast<Tk2Runtime **>(holder) : nullptr; }

bool inside(const Tk2Dungeon *d, int map, int x, int y) {
    return d && map >= 0 && map < d->map_count && x >= 0 && y >= 0 && x < d->width[map] &&
           y < d->height[map];
}

uint32_t draw_for_turn(void *context) { return tk2_runtime_ccm_rand_raw(context); }

// A square a creature may step onto: a floor or a pit square by its
// normalised type, with no creature on it.
bool enterable(const Tk2Dungeon *d, int map, int x, int y) {
    if (!inside(d, map, x, y)) return false;
    const int raw = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (raw < 0) return false;
    int type = tk2_v1_dungeon_get_square_type(d, map, x, y);
    if (type < 0) type = raw & 31;
    const int kind = tk2_runtime_normalize_square_type_for_dungeon(d, type, raw);
    if (kind != 0 && kind != 3) return false;
    return tk2_v1_get_creature_at(d, map, x, y) < 0;
}

int32_t walk(Tk2CreatureThinkContext *c, Tk2CaiiSlot *slot, uint32_t tick) {
    const Tk2Dungeon *d = c->dungeon;
    if (!d || !d->image || !c->timers || !inside(d, c->map, c->x, c->y)) return 0;
    const int dir = slot->facing & 3;
    const int tx = c->x + kDx[dir], ty = c->y + kDy[dir];
    // The party's square is no creature's to enter: one beside the party
    // strikes it instead.
    if (!enterable(d, c->map, tx, ty) ||
        (c->party_present && c->party_map == c->map && tx == c->party_x && ty == c->party_y))
        return 0;
    Tk2Timer t{};
    t.due_map = ((tick + 1) & 0xFFFFFFu) | (uint32_t)(c->map & 0xFF) << 24;
    t.type = kMoveTimer;
    t.actor = (uint8_t)dir;
    t.word_a = (uint16_t)(tx | ty << 8);
    t.word_b = c->link;
    if (tk2_v1_source_timer_enqueue(c->timers, &t, 0) != 0) return 0;
    // The move timer carries the creature from here, not from wherever a
    // search of the map would find it first.
    if (c->runtime) {
        Tk2RuntimeRecordMoves &moves = c->runtime->record_moves;
        moves.pending_map = c->map;
        moves.pending_x = c->x;
        moves.pending_y = c->y;
        moves.pending_link = c->link;
        ++moves.queue_admissions;
    }
    ++c->walks;
    c->last_walk_map = c->map;
    c->last_walk_x = tx;
    c->last_walk_y = ty;
    c->last_walk_link = c->link;
    return kWalkQueued;
}

int32_t turn(Tk2CreatureThinkContext *c, Tk2CaiiSlot *slot) {
    int db = -1, size = 0;
    uint8_t *r = c->dungeon ? tk2_v1_dungeon_get_thing_record(c->dungeon, c->link, &db, nullptr, &size)
                            : nullptr;
    if (!r || db != 4 || size < 16) return 0;
    const int facing = tk2_v1_creature_ccm06(slot->facing & 3, r[15] & 3, draw_for_turn, c);
    r[15] = (uint8_t)((r[15] & ~3) | (facing & 3));
    return 0;
}

// One step of the destination square word in a direction: x (bits 0-4) and
// y (bits 5-9) wrap within their own bits, as the original's packed
// arithmetic does; bits 10-15 stay.
uint16_t step_destination(uint16_t word, int dir) {
    const int x = (word + kDx[dir & 3]) & 31;
    const int y = ((word >> 5) + kDy[dir & 3]) & 31;
    return (uint16_t)((word & 0xFC00) | y << 5 | x);
}

// Command 5 over its phases: walk and move the destination along, walk
// again, then re-place the creature on the square it now stands on and
// point the think timer there.
int32_t walk_carrying_destination(Tk2CreatureThinkContext *c, Tk2CaiiSlot *slot, uint32_t tick) {
    switch (slot->walk_state) {
    case 0: {
        slot->walk_state = 1;
        const int32_t answer = walk(c, slot, tick);
        slot->destination = step_destination(slot->destination, slot->walk_dir);
        return answer;
    }
    case 1: {
        const int32_t answer = walk(c, slot, tick);
        slot->walk_state = answer == kWalkQueued ? 2 : 3;
        return answer;
    }
    case 2: {
        slot->walk_state = 3;
        if (!c->dungeon) return 0;
        Tk2MoveResult moved{};
        tk2_v1_move_record_to(c->dungeon, c->link, c->x, c->y, c->x, c->y, (c->map & 0xFF) << 16 | 0x8000,
                              &moved);
        if (!moved.ok) return 0;
        if (c->timer) {
            c->timer->word_a = (uint16_t)(c->x | c->y << 8);
            c->timer->due_map = (c->timer->due_map & 0xFFFFFFu) | (uint32_t)(c->map & 0xFF) << 24;
        }
        return (int32_t)TK2_CCM_TOOK_TIMER;
    }
    default: return 0;
    }
}

// The creature type's AI flags and class, as the removal asks for them.
int type_flags(void *, int type, uint16_t *out) { return tk2_v1_creature_ai_spec_flags(type, out); }
int type_class(void *, int type, uint16_t *out) { return tk2_v1_creature_gdat_word1(type, out); }

Tk2Runtime *runtime_in(Tk2CreatureThinkContext *c) { return c ? c->runtime : nullptr; }

// What a creature's blow asks about the struck champion.
int strike_value(void *context, int champion) {
    Tk2Runtime *rt = runtime_in(static_cast<Tk2CreatureThinkContext *>(context));
    return rt ? rt->party.champions[champion & 3].stats[2][0] : 0;  // current dexterity
}

// The champion is lucky when a draw below its current luck passes the chance.
int strike_luck(void *context, int champion, int chance) {
    Tk2Runtime *rt = runtime_in(static_cast<Tk2CreatureThinkContext *>(context));
    if (!rt) return 0;
    const int luck = rt->party.champions[champion & 3].stats[0][0];
    return luck > 0 && tk2_runtime_ccm_rand16(context, luck) > chance ? 1 : 0;
}

// The runtime keeps no armour values of the champions yet: nothing is taken
// off a blow.
int strike_armour(void *, int, int) { return 0; }

int strike_wound(void *context, int champion, int damage, int, int) {
    return tk2_runtime_ccm_wound_player(context, champion, damage);
}

void strike_wake(void *context) {
    Tk2Runtime *rt = runtime_in(static_cast<Tk2CreatureThinkContext *>(context));
    if (rt) rt->control.sleeping = 0;
}

int party_strike(void *context, int champion) {
    auto *c = static_cast<Tk2CreatureThinkContext *>(context);
    return tk2_runtime_ccm_creature_attacks_player(c, c->link, champion);
}

// Commands 8 and 38: the creature strikes the party from where it stands.
int32_t attack(Tk2CreatureThinkContext *c, int command) {
    Tk2Runtime *rt = c->runtime;
    if (!rt || !c->party_present || c->party_map != c->map || !c->dungeon) return 0;
    int db = -1, size = 0;
    const uint8_t *rec = tk2_v1_dungeon_get_thing_record(c->dungeon, c->link, &db, nullptr, &size);
    if (!rec || db != 4 || size < 16) return 0;
    const int dx = c->x - c->party_x, dy = c->y - c->party_y;
    const int distance = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
    if (!tk2_v1_creature_attacks_party(rec[4], distance)) return 0;
    const Tk2AiDefinition *row = nullptr;
    if (!tk2_v1_creature_ai_spec_def(rec[4], &row) || !row) return 0;
    Tk2PartyAttackInput in{};
    in.creature = c->link;
    in.facing = rec[15] & 3;
    in.creature_x = c->x;
    in.creature_y = c->y;
    // The original's attack context takes its command modifier and cell
    // selector from two fields 28 and 32 bytes past the start of the
    // creature record, beyond its 16 bytes. Nothing outside the record is
    // read: the modifier is 0 (the blow reaches forwards), and the blows
    // start at the nearest champion, one on the party's side that faces the
    // creature, else the first one standing.
    in.modifier = 0;
    in.cell_selector = 0;
    const int side = tk2_runtime_ccm_vector_dir(nullptr, c->party_x, c->party_y, c->x, c->y);
    bool aimed = false;
    for (int pass = 0; pass < 2 && !aimed; ++pass)
        for (int i = 0; i < 4 && i < rt->party.champion_count && !aimed; ++i) {
            const Tk2Champion &hero = rt->party.champions[i];
            const int cell = hero.cell & 3;
            if (hero.health == 0 || (pass == 0 && cell != side && cell != ((side + 1) & 3))) continue;
            in.cell_selector = cell;
            aimed = true;
        }
    in.command = command;
    in.parameter = 0;
    in.row = row;
    in.party_x = c->party_x;
    in.party_y = c->party_y;
    in.creature_map = c->map;
    in.party_map = c->party_map;
    in.champion_count = rt->party.champion_count;
    for (int i = 0; i < 4 && i < rt->party.champion_count; ++i) {
        in.present[i] = rt->party.champions[i].health > 0 ? 1 : 0;
        in.cells[i] = rt->party.champions[i].cell;
    }
    Tk2PartyAttackHost host{};
    host.context = c;
    host.strike = party_strike;
    Tk2PartyAttackResult result{};
    const int ok = tk2_v1_creature_attacks_party_full(&in, &rt->random_seed, &host, &result);
    if (result.attacked) ++c->attacks;
    if (ok == 1 && result.out_of_reach && distance == 1) {
        // Next to the party but facing elsewhere: the goal keeps choosing the
        // attack, so the creature turns towards the party by the facing rule
        // of the turn commands and strikes at a later think.
        uint8_t *own = tk2_v1_dungeon_get_thing_record(c->dungeon, c->link, nullptr, nullptr, nullptr);
        const int towards = tk2_runtime_ccm_vector_dir(nullptr, c->x, c->y, c->party_x, c->party_y);
        const int facing = tk2_v1_creature_ccm06(towards, own[15] & 3, draw_for_turn, c);
        own[15] = (uint8_t)((own[15] & ~3) | (facing & 3));
    }
    return ok == 1 && result.valid ? 1 : 0;
}

}  // namespace

int tk2_runtime_ccm_creature_attacks_player(Tk2CreatureThinkContext *c, uint16_t link, int champion) {
    Tk2Runtime *rt = runtime_in(c);
    if (!rt || !c->party_present || champion < 0 || champion > 3 ||
        champion >= rt->party.champion_count || !c->dungeon)
        return 0;
    int db = -1, size = 0;
    const uint8_t *rec = tk2_v1_dungeon_get_thing_record(c->dungeon, link, &db, nullptr, &size);
    if (!rec || db != 4 || size < 16) return 0;
    const Tk2AiDefinition *row = nullptr;
    if (!tk2_v1_creature_ai_spec_def(rec[4], &row)) row = nullptr;
    Tk2CreatureStrikeInput in{};
    in.champion = champion;
    in.champion_count = rt->party.champion_count;
    in.hit_points = rt->party.champions[champion].health;
    in.creature = rec;
    in.row = row;
    in.party_x = c->party_x;
    in.party_y = c->party_y;
    in.sleeping = rt->control.sleeping;
    Tk2CreatureStrikeHost host{};
    host.context = c;
    host.champion_value = strike_value;
    host.luck = strike_luck;
    host.armour = strike_armour;
    host.wound = strike_wound;
    host.wake = strike_wake;
    Tk2CreatureStrikeResult result{};
    const int dealt = tk2_v1_creature_attacks_player_receipt(&in, &rt->random_seed, &host, &result);
    if (!result.valid || result.refused) return 0;
    tk2_runtime_note_combat(rt, dealt > 0 ? TK2_COMBAT_CREATURE_HIT : TK2_COMBAT_CREATURE_MISS, champion, rec[4],
                            dealt > 0 ? dealt : 0);
    return dealt;
}

const int16_t tk2_v1_dir_dx[4] = {0, 1, 0, -1};
const int16_t tk2_v1_dir_dy[4] = {-1, 0, 1, 0};

int32_t g_tk2_last_wield_death_drop_count, g_tk2_last_wield_death_drop_iterations,
    g_tk2_last_wield_death_drop_alloc_failures, g_tk2_last_wield_death_drop_first_itemspec = -1,
    g_tk2_last_wield_death_drop_first_db = -1, g_tk2_last_wield_death_drop_alloc_free_records,
    g_tk2_last_wield_death_deallocated;

int32_t tk2_v1_runtime_last_wield_death_drop_count() { return g_tk2_last_wield_death_drop_count; }
int32_t tk2_v1_runtime_last_wield_death_drop_iterations() { return g_tk2_last_wield_death_drop_iterations; }
int32_t tk2_v1_runtime_last_wield_death_drop_alloc_failures() { return g_tk2_last_wield_death_drop_alloc_failures; }
int32_t tk2_v1_runtime_last_wield_death_drop_first_itemspec() { return g_tk2_last_wield_death_drop_first_itemspec; }
int32_t tk2_v1_runtime_last_wield_death_drop_first_db() { return g_tk2_last_wield_death_drop_first_db; }
int32_t tk2_v1_runtime_last_wield_death_drop_alloc_free_records() {
    return g_tk2_last_wield_death_drop_alloc_free_records;
}
int32_t tk2_v1_runtime_last_wield_death_deallocated() { return g_tk2_last_wield_death_deallocated; }

const Tk2AiDefinition *tk2_runtime_ccm_ai_spec(void *, int type) {
    const Tk2AiDefinition *row = nullptr;
    return tk2_v1_creature_ai_spec_def(type, &row) ? row : nullptr;
}

int tk2_runtime_ccm_get_player_at_position(void *holder, int cell) {
    return tk2_runtime_formation_get_player_at_position(runtime_of(holder), cell);
}

int tk2_runtime_ccm_find_hero_at(void *holder, int x, int y, int level) {
    const Tk2Runtime *rt = runtime_of(holder);
    const Tk2PartyPosition *p = rt && rt->profile ? rt->profile->position : nullptr;
    if (level != 255 || !p || !rt->control.party_ready || p->x != x || p->y != y) return -1;
    for (int i = 0; i < 4 && i < rt->party.champion_count; ++i)
        if (rt->party.champions[i].health > 0) return i;
    return -1;
}

uint32_t tk2_runtime_ccm_rand_raw(void *holder) {
    Tk2Runtime *rt = runtime_of(holder);
    return rt ? tk2_v1_rand(&rt->random_seed) : 0;
}

int16_t tk2_runtime_ccm_rand16(void *holder, int32_t n) {
    Tk2Runtime *rt = runtime_of(holder);
    // A bound whose low 16 bits are 0 would divide by 0: no draw.
    if (!rt || n <= 0 || (n & 0xFFFF) == 0) return 0;
    return (int16_t)(tk2_v1_rand(&rt->random_seed) % (uint32_t)(n & 0xFFFF));
}

int tk2_runtime_ccm_randdir(void *holder) {
    Tk2Runtime *rt = runtime_of(holder);
    return rt ? (int)(tk2_v1_rand(&rt->random_seed) & 3) : 0;
}

int tk2_runtime_ccm_randbit(void *holder) {
    Tk2Runtime *rt = runtime_of(holder);
    return rt ? (int)(tk2_v1_rand(&rt->random_seed) & 1) : 0;
}

int32_t tk2_runtime_ccm_rand_full(void *holder) {
    Tk2Runtime *rt = runtime_of(holder);
    return rt ? (int32_t)(tk2_v1_rand(&rt->random_seed) % 32767u) : 0;
}

int16_t tk2_runtime_ccm_abs16(int32_t value) { return (int16_t)(value < 0 ? -value : value); }

int32_t tk2_runtime_ccm_min16(int32_t a, int32_t b) { return (int16_t)a < (int16_t)b ? (int16_t)a : (int16_t)b; }

int tk2_runtime_ccm_vector_dir(void *, int x1, int y1, int x2, int y2) {
    if (x1 < x2) return 1;
    if (x1 > x2) return 3;
    return y1 < y2 ? 2 : 0;
}

int tk2_runtime_ccm_wound_player(void *holder, int champion, int amount) {
    Tk2Runtime *rt = runtime_of(holder);
    if (!rt || champion < 0 || champion > 3 || champion >= rt->party.champion_count || amount <= 0)
        return 0;
    Tk2Champion &hero = rt->party.champions[champion];
    if (hero.health == 0) return 0;
    const int32_t pending = (int32_t)hero.pending_damage + amount;
    hero.pending_damage = (uint16_t)(pending > 0x7FFF ? 0x7FFF : pending);
    hero.flags = (uint16_t)(hero.flags | 0x800);
    return amount;
}

int tk2_runtime_source_path_passable(const Tk2CreatureThinkContext *c, int x, int y) {
    if (!c || !inside(c->dungeon, c->map, x, y)) return 0;
    const int raw = tk2_v1_dungeon_get_tile_raw(c->dungeon, c->map, x, y);
    if (raw < 0) return 0;
    if (tk2_runtime_dungeon_is_g1(c->dungeon)) {
        // The layout with extension records answers from its own square
        // type scheme, as the original's search asks it.
        int type = tk2_v1_dungeon_get_square_type(c->dungeon, c->map, x, y);
        if (type < 0) type = raw & 31;
        if (type == 3) return 0;
        static constexpr int kScheme[7] = {1, 0, 5, 3, 2, 8, 4};
        const int kind = type < 7 ? kScheme[type] : type;
        return kind == 0 || kind == 3 ? 1 : 0;
    }
    Tk2TileQueryResult passage, solid;
    if (!tk2_v1_wmproject_is_tile_passage(c->dungeon, c->map, x, y, &passage) || !passage.answer)
        return 0;
    if (!tk2_v1_wmproject_is_tile_solid(c->dungeon, c->map, x, y, &solid)) return 0;
    return solid.answer ? 0 : 1;
}

int32_t tk2_runtime_ccm_proceed_walking(Tk2CreatureThinkContext *c, int command, Tk2CaiiSlot *slot,
                                        uint32_t tick) {
    if (!c || !slot) return 0;
    switch (command) {
    case 8:
    case 38: return attack(c, command);
    case 1:
    case 2:
    case 9: return walk(c, slot, tick);
    case 6:
    case 7: return turn(c, slot);
    case 3:
    case 4: {
        const uint8_t phase = slot->walk_state;
        int32_t answer = 0;
        if (phase == 0)
            answer = turn(c, slot);
        else if (phase == 1)
            answer = walk(c, slot, tick);
        slot->walk_state = (uint8_t)(phase + 1);
        return answer;
    }
    case 5: return walk_carrying_destination(c, slot, tick);
    default: return 0;
    }
}

int tk2_runtime_ccm_go_there(Tk2CreatureThinkContext *c, Tk2CaiiSlot *slot, int goal_kind, int target_x,
                             int target_y, int32_t *first_direction, int32_t *length) {
    if (!c) return 0;
    ++c->path_calls;
    Tk2RuntimeRecordMoves *moves = c->runtime ? &c->runtime->record_moves : nullptr;
    if (moves) ++moves->path_attempts;
    // The search's result goes to the runtime as well as to the context.
    auto store = [&](int result) {
        c->path_result = result;
        if (moves) moves->path_last_failure = result;
    };
    const Tk2Dungeon *d = c->dungeon;
    const int map = c->map;
    auto refuse = [&]() {
        store(TK2_PATH_REFUSED);
        return 0;
    };
    if ((goal_kind != 4 && goal_kind != 5) || !slot || !first_direction || !length || !d || map < 0 ||
        map >= d->map_count)
        return refuse();
    const int w = d->width[map], h = d->height[map];
    if (w < 1 || w > kGrid || h < 1 || h > kGrid || !c->party_present || c->party_map != map ||
        !inside(d, map, target_x, target_y) || !inside(d, map, c->party_x, c->party_y))
        return refuse();

    const int start = target_x + w * target_y;
    bool goal[kQueue] = {};
    int first_goal = -1;
    for (int dir = 0; dir < 4; ++dir) {
        const int gx = c->party_x + kDx[dir], gy = c->party_y + kDy[dir];
        if (!inside(d, map, gx, gy) || !tk2_runtime_source_path_passable(c, gx, gy)) continue;
        const int at = gx + w * gy;
        if (at != start && tk2_v1_get_creature_at(d, map, gx, gy) >= 0) continue;
        goal[at] = true;
        if (first_goal < 0) first_goal = at;
    }
    if (first_goal < 0) {
        store(TK2_PATH_NO_GOAL);
        return 0;
    }
    if (goal[start]) return 0;  // already next to the party

    bool visited[kQueue] = {};
    int16_t previous[kQueue];
    int8_t reached_by[kQueue];
    for (int i = 0; i < kQueue; ++i) previous[i] = -1, reached_by[i] = -1;
    int16_t queue[kQueue];
    int head = 0, tail = 0;
    queue[tail++] = (int16_t)start;
    visited[start] = true;
    int reached = -1;
    while (head < tail && reached < 0) {
        const int at = queue[head++];
        const int ax = at % w, ay = at / w;
        for (int dir = 0; dir < 4; ++dir) {
            const int nx = ax + kDx[dir], ny = ay + kDy[dir];
            if (!inside(d, map, nx, ny)) continue;
            const int next = nx + w * ny;
            if (visited[next] || !tk2_runtime_source_path_passable(c, nx, ny)) continue;
            if (goal[next]) {
                previous[next] = (int16_t)at;
                reached_by[next] = (int8_t)dir;
                reached = next;
                break;
            }
            if (tk2_v1_get_creature_at(d, map, nx, ny) >= 0) continue;
            visited[next] = true;
            previous[next] = (int16_t)at;
            reached_by[next] = (int8_t)dir;
            if (tail < kQueue) queue[tail++] = (int16_t)next;
        }
    }
    if (reached < 0) {
        if (previous[first_goal] < 0) {
            store(TK2_PATH_NO_GOAL);
            return 0;
        }
        reached = first_goal;
    }
    int8_t steps[kQueue];
    int count = 0;
    for (int at = reached; at != start; at = previous[at]) {
        if (count >= kQueue || previous[at] < 0) {
            store(TK2_PATH_BROKEN);
            return 0;
        }
        steps[count++] = reached_by[at];
    }
    const int first = steps[count - 1];
    store(TK2_PATH_FOUND);
    ++c->paths_found;
    if (moves) ++moves->path_admissions;
    slot->facing = (uint8_t)((slot->facing & ~3) | first);
    slot->command = 1;
    *first_direction = first;
    *length = count - 1;
    return tk2_runtime_ccm_proceed_walking(c, 1, slot, c->tick) == kWalkQueued ? 1 : 0;
}

namespace {

struct GoThere {
    Tk2CreatureThinkContext *context;
};

int go_there_for_strategy(void *user, Tk2CaiiSlot *slot, int mode, const int32_t *, int) {
    Tk2CreatureThinkContext *c = static_cast<GoThere *>(user)->context;
    int32_t first = 0, length = 0;
    return tk2_runtime_ccm_go_there(c, slot, mode, c->x, c->y, &first, &length);
}

// The runtime keeps no list of goals of its own: every try leaves the slot
// without a command, and the selector's last try stands the creature still
// (command 0) until its next think, as the original's search ends. Without
// a list the selector refused, the think failed and queued no next one, so
// a creature that found no way to the party (every creature off the
// party's map) never thought again.
void goal_list_none(void *, Tk2CaiiSlot *, int, int32_t) {}

int loop_goal(void *context, Tk2CaiiSlot *slot, int creature_type, uint32_t) {
    return tk2_runtime_ccm_ai_goal(static_cast<Tk2CreatureThinkContext *>(context), slot, creature_type);
}

// A new slot's target byte is 0, not "none", and a goal such as the attack
// on the party leaves it so; without a validate step the loop would refuse
// every such command and the creature would never think again. The command
// the goal chose stands.
int loop_validate(void *, Tk2CaiiSlot *, int) { return 1; }

uint32_t loop_executor(void *context, int command, int, Tk2CaiiSlot *slot, uint16_t, uint16_t,
                       uint32_t tick) {
    return (uint32_t)tk2_runtime_ccm_proceed_walking(static_cast<Tk2CreatureThinkContext *>(context),
                                                     command, slot, tick);
}

}  // namespace

int tk2_runtime_ccm_ai_goal(Tk2CreatureThinkContext *c, Tk2CaiiSlot *slot, int creature_type) {
    if (!c || !slot || !c->runtime) return 0;
    if (c->party_present && c->party_map == c->map) {
        const int dx = c->x - c->party_x, dy = c->y - c->party_y;
        const int distance = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
        if (tk2_v1_creature_attacks_party(creature_type, distance)) {
            slot->command = 8;
            return 1;
        }
    }
    GoThere go{c};
    Tk2StrategyResult r;
    if (tk2_v1_creature_strategy_select(c->dungeon, &c->runtime->caii, c->link, creature_type, nullptr,
                                        go_there_for_strategy, &go, goal_list_none, nullptr, 0, &r) != 1 ||
        r.command < 0)
        return 0;
    slot->command = (uint8_t)r.command;
    return 1;
}

int tk2_runtime_think_body(Tk2Runtime *rt, uint16_t link, const Tk2Timer *timer, int map, int x, int y,
                           Tk2ThinkBodyResult *result) {
    Tk2ThinkBodyResult scratch{};
    Tk2ThinkBodyResult &r = result ? *result : scratch;
    r = {};
    r.refused = 1;
    Tk2Dungeon *d = rt && rt->profile ? rt->profile->dungeon : nullptr;
    if (!d || !timer || !rt->pools.valid || !rt->caii.valid || (link >> 10 & 15) != 4) return 0;
    int db = -1, size = 0;
    uint8_t *rec = tk2_v1_dungeon_get_thing_record(d, link, &db, nullptr, &size);
    if (!rec || size < 16 || rec[5] == 255 || rec[5] >= rt->caii.capacity) return 0;
    Tk2CaiiSlot *slot = tk2_v1_caii_slot(&rt->caii, rec[5]);
    const int type = rec[4];
    const Tk2AiDefinition *row = nullptr;
    if (!slot || !tk2_v1_creature_ai_spec_def(type, &row) || !row) return 0;
    r.refused = 0;
    const Tk2PartyPosition *party = rt->profile->position;
    const uint32_t tick = rt->tick_count;

    auto remove_now = [&]() {
        uint16_t drops[TK2_DROP_SLOTS] = {};
        const bool loaded = tk2_v1_creature_drop_slots_loaded(type);
        for (int i = 0; loaded && i < TK2_DROP_SLOTS; ++i) drops[i] = tk2_v1_creature_drop_slot_word(type, i);
        Tk2CreatureDeleteResult removal{};
        const Tk2DropParty at =
            party ? Tk2DropParty{party->map, party->x, party->y, party->facing} : Tk2DropParty{};
        if (!loaded || !party ||
            tk2_v1_delete_creature_record_full_with_context(&rt->pools, d, &rt->caii, &rt->timers,
                                                            &rt->random_seed, map, tick, x, y, &at, drops,
                                                            type_flags, nullptr, type_class, nullptr,
                                                            &removal) != 1)
            return false;
        g_tk2_last_wield_death_drop_count = removal.drop.drops_placed;
        g_tk2_last_wield_death_drop_iterations = removal.drop.drops_attempted;
        g_tk2_last_wield_death_drop_alloc_failures = removal.drop.drops_attempted - removal.drop.drops_placed;
        g_tk2_last_wield_death_drop_first_itemspec = removal.drop.first_drop_spec;
        g_tk2_last_wield_death_drop_first_db = removal.drop.first_drop_database;
        g_tk2_last_wield_death_drop_alloc_free_records = removal.drop.freed;
        g_tk2_last_wield_death_deallocated = removal.freed;
        return true;
    };
    // A creature marked for removal (command 19) when a blow used up its hit
    // points dies at its next think. Nothing else takes it out: without this
    // it would stand on with 1 hit point and never die.
    if (slot->command == 19) {
        if (!remove_now()) {
            r.death_failed = 1;
            return 0;
        }
        r.died = 1;
        tk2_runtime_note_combat(rt, TK2_COMBAT_CREATURE_DIED, -1, type, 0);
        return 1;
    }

    // The diagnostics' record of the damage this think applied.
    auto note_damage = [&](int killed) {
        g_tk2_last_creature_damage =
            Tk2CreatureDamage{1, link, map, x, y, r.damage, type, r.hit_points_before, r.hit_points_after, killed};
    };
    if (row->bytes[2] != 255 && slot->damage != 0) {
        r.damaged = 1;
        const uint16_t stored = tk2_v1_dungeon_read_record_u16(d, rec + 6);
        const uint16_t damage = slot->damage;
        const uint16_t hit_points = stored == 0 ? 1 : stored;
        r.hit_points_before = hit_points;
        r.damage = damage;
        slot->damage = 0;
        if (damage < hit_points) {
            tk2_v1_dungeon_write_record_u16(d, rec + 6, (uint16_t)(hit_points - damage));
        } else {
            tk2_v1_dungeon_write_record_u16(d, rec + 6, 1);
            if (!(tk2_v1_dungeon_read_record_u16(d, rec) & 1)) {
                // Also its next command: the command loop would otherwise
                // ask the goal for a new one over the removal mark.
                slot->command = 19;
                slot->next_command = 19;
                r.removing = 1;
            } else {
                if (remove_now()) {
                    r.died = 1;
                    r.hit_points_after = 0;
                    note_damage(1);
                    tk2_runtime_note_combat(rt, TK2_COMBAT_CREATURE_DIED, -1, type, 0);
                    return 1;
                }
                // The removal could not be done: the creature is as it was.
                r.death_failed = 1;
                rec = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, nullptr);
                slot = rec ? tk2_v1_caii_slot(&rt->caii, rec[5]) : nullptr;
                if (rec) tk2_v1_dungeon_write_record_u16(d, rec + 6, stored);
                if (slot) slot->damage = damage;
                r.hit_points_after = stored;
                return 0;
            }
        }
        r.hit_points_after = tk2_v1_dungeon_read_record_u16(d, rec + 6);
        note_damage(0);
    }

    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(rt->profile);
    if (!loader) return 0;
    Tk2Timer copy = *timer;
    Tk2CreatureThinkContext c{};
    c.runtime = rt;
    c.timer = &copy;
    c.dungeon = d;
    c.timers = &rt->timers;
    c.link = link;
    c.map = map;
    c.x = x;
    c.y = y;
    c.tick = tick;
    c.party_present = party ? 1 : 0;
    c.party_map = party ? party->map : -1;
    c.party_x = party ? party->x : -1;
    c.party_y = party ? party->y : -1;
    c.path_result = -1;
    uint16_t anim[2] = {slot->anim_sequence, slot->anim_frame};
    const uint8_t *cursor = nullptr;
    int32_t cls = -1;
    Tk2CcmLoopInput in{};
    in.dungeon = d;
    in.slots = &rt->caii;
    in.timers = &rt->timers;
    in.loader = loader;
    in.seed = &rt->random_seed;
    in.link = link;
    in.timer = &copy;
    in.anim_words = anim;
    in.cursor = &cursor;
    in.class_cache = &cls;
    in.timer_map = map;
    in.map_a = map;
    in.map_b = party ? party->map : -1;
    in.sleeping = rt->control.sleeping;
    in.tick = tick;
    in.goal = loop_goal;
    in.goal_context = &c;
    in.validate = loop_validate;
    in.executor = loop_executor;
    in.executor_context = &c;
    Tk2CcmLoopResult loop{};
    r.loop_ran = 1;
    int ok = tk2_v1_ccm_message_loop(&in, &loop);
    // A command that took the think timer over (command 5 re-placing the
    // creature) pointed the copy at the creature's square and queued
    // nothing; the copy is this creature's only think, so it goes back into
    // the queue, due at the next tick. Dropped, the creature would never
    // think again.
    if (ok == 1 && loop.success && loop.handled &&
        !tk2_v1_caii_ccm_end_requeue(d, &rt->caii, &rt->timers, link, &copy, 0, loop.frame_result, 0,
                                     ((tick + 1) & 0xFFFFFFu) | (copy.due_map & 0xFF000000u), &loop))
        ok = 0;
    r.loop_success = loop.success;
    r.loop = loop;
    rt->last_think_loop = loop;
    rt->think_step_ran = 1;
    if (ok != 1 || !loop.success) return 0;
    slot->anim_sequence = anim[0];
    slot->anim_frame = anim[1];
    return 1;
}

namespace {

int think_step(void *context, uint16_t link, const Tk2Timer *timer, int map, int x, int y, int) {
    return tk2_runtime_think_body(static_cast<Tk2Runtime *>(context), link, timer, map, x, y, nullptr);
}

}  // namespace

int tk2_runtime_ensure_think_binding(Tk2Runtime *rt) {
    if (!rt) return 0;
    if (rt->think_ready) return 1;
    Tk2Dungeon *d = rt->profile ? rt->profile->dungeon : nullptr;
    if (!d) return 0;
    if (!rt->pools.valid && tk2_v1_record_pool_set_init_from_dungeon(&rt->pools, d) != 1) return 0;
    tk2_v1_think_creature_binding_init(&rt->think, d);
    if (!tk2_v1_caii_get_ai_spec_flags_fn()) tk2_v1_caii_set_ai_spec_flags_fn(tk2_v1_creature_ai_spec_flags);
    if (!tk2_v1_caii_get_ai_base_hp_fn()) tk2_v1_caii_set_ai_base_hp_fn(tk2_v1_creature_ai_base_hp);
    if (!tk2_v1_caii_get_gdat_word1_fn()) tk2_v1_caii_set_gdat_word1_fn(tk2_v1_creature_gdat_word1);
    rt->think.think = think_step;
    rt->think.think_context = rt;
    rt->think_ready = 1;
    return 1;
}

int32_t tk2_runtime_think_creature_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = static_cast<Tk2Runtime *>(context);
    if (!rt || !timer || (timer->type != 33 && timer->type != 34) || !tk2_runtime_ensure_think_binding(rt)) return 0;
    return tk2_v1_think_creature_timer_handler(&rt->think, timer);
}
