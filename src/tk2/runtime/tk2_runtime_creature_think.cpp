/*
 * Carries out a creature's walking and turning commands and finds its route to the party. The
 * route search picks a first direction, writes it to the slot's facing and issues a walk command,
 * which queues a move timer for the next tick and leaves the creature where it is. Turning instead
 * rewrites the facing bits in the creature's dungeon record. Random draws go through a holder
 * pointer to the runtime and advance its one seed, so the number and order of draws affect later
 * results.
 */
#include "tk2_runtime_creature_think.h"

#include "tk2_v1_caii_alloc.h"
#include "tk2_v1_creature_strategy.h"
#include "tk2_v1_dungeon_edits.h"
#include "tk2_v1_party_step.h"
#include "tk2_v1_random.h"
#include "tk2_v1_runtime_record.h"

namespace {

constexpr int kGrid = 32;
constexpr int kQueue = kGrid * kGrid;
constexpr int kMoveTimer = 60;
// Differs from the 0 that stands for nothing queued, so the route search can tell whether its step
// was really queued.
constexpr int32_t kWalkQueued = -2;
// Direction 0 steps to y - 1, 1 to x + 1, 2 to y + 1 and 3 to x - 1. The facing bits, the timer's
// actor and the vector direction below use the same numbering.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

// The runtime behind a holder: a pointer to a location holding it.
Tk2Runtime *runtime_of(void *holder) { return holder ? *static_cast<Tk2Runtime **>(holder) : nullptr; }

bool inside(const Tk2Dungeon *d, int map, int x, int y) {
    return d && map >= 0 && map < d->map_count && x >= 0 && y >= 0 && x < d->width[map] &&
           y < d->height[map];
}

// The context handed over by the turn code is the think context itself, so that structure must
// begin with its pointer to the runtime for the holder lookup to work.
uint32_t draw_for_turn(void *context) { return tk2_runtime_ccm_rand_raw(context); }

// Tests the square ahead and queues the step if it is open. Any refusal returns 0 before the
// counters and last-walk fields change.
int32_t walk(Tk2CreatureThinkContext *c, Tk2CaiiSlot *slot, uint32_t tick) {
    const Tk2Dungeon *d = c->dungeon;
    if (!d || !d->image || !c->timers || !inside(d, c->map, c->x, c->y)) return 0;
    const int dir = slot->facing & 3;
    const int tx = c->x + kDx[dir], ty = c->y + kDy[dir];
    if (!inside(d, c->map, tx, ty)) return 0;
    const int raw = tk2_v1_dungeon_get_tile_raw(d, c->map, tx, ty);
    if (raw < 0) return 0;
    int type = tk2_v1_dungeon_get_square_type(d, c->map, tx, ty);
    // When no square type is reported, the low five bits of the raw tile serve as the type.
    if (type < 0) type = raw & 31;
    const int kind = tk2_runtime_normalize_square_type_for_dungeon(d, type, raw);
    if (kind != 0 && kind != 3) return 0;
    if (tk2_v1_get_creature_at(d, c->map, tx, ty) >= 0) return 0;
    Tk2Timer t{};
    // From (4, 7) facing 1 at tick 100, the timer is due at 101 and word_a is 0x0705. The actor is
    // the direction, so among moves due on one tick the higher direction runs first.
    t.due_map = ((tick + 1) & 0xFFFFFFu) | (uint32_t)(c->map & 0xFF) << 24;
    t.type = kMoveTimer;
    t.actor = (uint8_t)dir;
    t.word_a = (uint16_t)(tx | ty << 8);
    t.word_b = c->link;
    if (tk2_v1_source_timer_enqueue(c->timers, &t, 0) != 0) return 0;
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
    // Byte 15 is read and written below, so the record must be at least 16 bytes long.
    if (!r || db != 4 || size < 16) return 0;
    const int facing = tk2_v1_creature_ccm06(slot->facing & 3, r[15] & 3, draw_for_turn, c);
    // Only the two facing bits change; the other six bits of the byte are kept. The slot's own
    // facing stays as it was.
    r[15] = (uint8_t)((r[15] & ~3) | (facing & 3));
    return 0;
}

}  // namespace

uint32_t tk2_runtime_ccm_rand_raw(void *holder) {
    Tk2Runtime *rt = runtime_of(holder);
    return rt ? tk2_v1_rand(&rt->random_seed) : 0;
}

int16_t tk2_runtime_ccm_rand16(void *holder, int32_t n) {
    Tk2Runtime *rt = runtime_of(holder);
    // A bound whose low 16 bits are 0 would divide by 0: no draw.
    if (!rt || n <= 0 || (n & 0xFFFF) == 0) return 0;
    // Only the low 16 bits of the bound count: 0x10005 draws from 0 to 4.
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
    // The remainder keeps the result between 0 and 32766.
    return rt ? (int32_t)(tk2_v1_rand(&rt->random_seed) % 32767u) : 0;
}

int16_t tk2_runtime_ccm_abs16(int32_t value) { return (int16_t)(value < 0 ? -value : value); }

// Both values are cut to signed 16 bits before comparing, so 0x1FFFF counts as -1 and is less than
// 3.
int32_t tk2_runtime_ccm_min16(int32_t a, int32_t b) { return (int16_t)a < (int16_t)b ? (int16_t)a : (int16_t)b; }

// A difference in x outranks any in y: from (2, 9) to (5, 1) gives 1. Identical points give 0.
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
    // Damage only gathers here; health is left alone. The sum stops at 0x7FFF, so 32760 plus 20
    // stores 32767, yet the call still returns 20.
    hero.pending_damage = (uint16_t)(pending > 0x7FFF ? 0x7FFF : pending);
    hero.flags = (uint16_t)(hero.flags | 0x800);
    return amount;
}

// Needs both tile queries to succeed, with a passage and nothing solid. Creatures are not
// considered, so the route search tests for them itself.
int tk2_runtime_source_path_passable(const Tk2CreatureThinkContext *c, int x, int y) {
    if (!c || !inside(c->dungeon, c->map, x, y)) return 0;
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
    case 1:
    case 2:
    case 9: return walk(c, slot, tick);
    case 6:
    case 7: return turn(c, slot);
    case 3:
    case 4: {
        // Commands 3 and 4 spread over calls: the first turns, the second walks, and later ones do
        // nothing. walk_state must be 0 for the sequence to start with the turn.
        const uint8_t phase = slot->walk_state;
        int32_t answer = 0;
        if (phase == 0)
            answer = turn(c, slot);
        else if (phase == 1)
            answer = walk(c, slot, tick);
        slot->walk_state = (uint8_t)(phase + 1);
        return answer;
    }
    default: return 0;
    }
}

int tk2_runtime_ccm_go_there(Tk2CreatureThinkContext *c, Tk2CaiiSlot *slot, int goal_kind, int target_x,
                             int target_y, int32_t *first_direction, int32_t *length) {
    if (!c) return 0;
    ++c->path_calls;
    const Tk2Dungeon *d = c->dungeon;
    const int map = c->map;
    auto refuse = [&]() {
        c->path_result = TK2_PATH_REFUSED;
        return 0;
    };
    if ((goal_kind != 4 && goal_kind != 5) || !slot || !first_direction || !length || !d || map < 0 ||
        map >= d->map_count)
        return refuse();
    const int w = d->width[map], h = d->height[map];
    // The size limits keep every square number below 1024, the length of the arrays below.
    if (w < 1 || w > kGrid || h < 1 || h > kGrid || !c->party_present || c->party_map != map ||
        !inside(d, map, target_x, target_y) || !inside(d, map, c->party_x, c->party_y))
        return refuse();

    // The search starts at the target square and ends beside the party. Squares are numbered x + w
    // * y, so (3, 2) on a map 10 wide is 23.
    const int start = target_x + w * target_y;
    bool goal[kQueue] = {};
    int first_goal = -1;
    for (int dir = 0; dir < 4; ++dir) {
        const int gx = c->party_x + kDx[dir], gy = c->party_y + kDy[dir];
        if (!inside(d, map, gx, gy) || !tk2_runtime_source_path_passable(c, gx, gy)) continue;
        const int at = gx + w * gy;
        // A creature on a goal square rules it out, except on the start square, where the
        // searching creature may itself be standing.
        if (at != start && tk2_v1_get_creature_at(d, map, gx, gy) >= 0) continue;
        goal[at] = true;
        if (first_goal < 0) first_goal = at;
    }
    if (first_goal < 0) {
        c->path_result = TK2_PATH_NO_GOAL;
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
    // Searches breadth first, so the first goal reached is one of the nearest; equal distances are
    // settled by queue order and then direction order.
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
            c->path_result = TK2_PATH_NO_GOAL;
            return 0;
        }
        reached = first_goal;
    }
    int8_t steps[kQueue];
    int count = 0;
    // Walks back from the goal, so steps are recorded last to first. For a three-step route count
    // is 3, the first step is steps[2] and the length given out is 2.
    for (int at = reached; at != start; at = previous[at]) {
        if (count >= kQueue || previous[at] < 0) {
            c->path_result = TK2_PATH_BROKEN;
            return 0;
        }
        steps[count++] = reached_by[at];
    }
    const int first = steps[count - 1];
    c->path_result = TK2_PATH_FOUND;
    ++c->paths_found;
    slot->facing = (uint8_t)((slot->facing & ~3) | first);
    slot->command = 1;
    *first_direction = first;
    *length = count - 1;
    // Walking applies its own tile test and starts from c->x and c->y, so those should equal the
    // target square. If the step is refused the answer is 0, although facing, command and both
    // outputs are already set.
    return tk2_runtime_ccm_proceed_walking(c, 1, slot, c->tick) == kWalkQueued ? 1 : 0;
}
