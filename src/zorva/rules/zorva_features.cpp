// Square types, the feature registries, square events, switches, triggers,
// spawners, fountains and thrown items.
#include "zorva/rules/zorva_features.h"

#include <cstring>

#include "zorva/rules/zorva_champions.h"
#include "zorva/rules/zorva_inactive.h"
#include "zorva/rules/zorva_items.h"

// Keeps the doors, teleporters, stairs, pits and altars of the dungeon in fixed global arrays,
// matched by square x and y, and turns the type of a square into an event code plus a destination.
// Each array goes with a counter: an init function clears both, register functions append, and
// resolve functions search the filled part. zorva_process_square_event sits on top of these
// lookups and may itself start a door opening. The switches, triggers, spawners and thrown items
// further down use no globals; they work on state that the caller owns, has initialised and passes
// in.
ZorvaDoor g_doors[ZORVA_MAX_DOORS];
int32_t g_door_count;
ZorvaTeleporter g_teleporters[ZORVA_MAX_TELEPORTERS];
int32_t g_teleporter_count;
ZorvaStairs g_stairs[ZORVA_MAX_STAIRS];
int32_t g_stairs_count;
ZorvaPit g_pits[ZORVA_MAX_PITS];
int32_t g_pit_count;
ZorvaAltar g_altars[ZORVA_MAX_ALTARS];
int32_t g_altar_count;

// Numbers without a case, such as 4 to 7, give "Unknown". The strings are literals, so callers
// must not free them.
const char *zorva_square_type_name(int type) {
    switch (type) {
    case 0: return "Wall";
    case 1: return "Floor";
    case 2: return "Stairs Down";
    case 3: return "Stairs Up";
    case 8: return "Door";
    case 9: return "Teleporter";
    case 10: return "Level Teleporter";
    case 11: return "Intra-level Teleporter";
    case 12: return "Alarm Trap";
    case 13: return "Chute/Trapdoor";
    case 14: return "Exit";
    case 21: return "Water";
    case 22: return "Fire";
    default: return "Unknown";
    }
}

// Judges by type alone, so a door square passes here even while shut; zorva_doors_is_passable
// looks at the state of the door.
int zorva_square_is_passable_type(int type) { return type != 0; }
int zorva_square_is_wall(int type) { return type == 0; }

// The values are given by position and must stay in the order of the ZorvaSquareInfo fields.
ZorvaSquareInfo zorva_square_info(int type) {
    return {type,
            type != 0,
            type == 8,
            type == 2 || type == 3,
            type >= 9 && type <= 11,
            type == 12 || type == 13,
            type == 14,
            -1};
}

// The range 9 to 14 takes in the teleporters, both traps and the exit. Doors (8) answer 0 here,
// although zorva_process_square_event has a case for them.
int zorva_square_triggers_on_entry(int type) {
    return type == 2 || type == 3 || (type >= 9 && type <= 14) || type == 21 || type == 22;
}

namespace {

// Returns a pointer into g_doors, so changes made through it change the registry.
// zorva_doors_register keeps coordinates unique, which is why the first match is enough.
ZorvaDoor *door_at(int x, int y) {
    for (int i = 0; i < g_door_count; ++i) {
        if (g_doors[i].x == x && g_doors[i].y == y) return &g_doors[i];
    }
    return nullptr;
}

// Only starts the movement; zorva_doors_tick_animation finishes it. The step is kept, so a closing
// door caught at step 2 opens again from 2. A door already open or opening counts as success.
int open_door(ZorvaDoor *d) {
    if (!d || d->state == ZORVA_DOOR_LOCKED) return -1;
    if (d->state == ZORVA_DOOR_CLOSED || d->state == ZORVA_DOOR_CLOSING)
        d->state = ZORVA_DOOR_OPENING;
    return 0;
}

int close_door(ZorvaDoor *d) {
    if (!d || d->state == ZORVA_DOOR_LOCKED) return -1;
    if (d->state == ZORVA_DOOR_OPEN || d->state == ZORVA_DOOR_OPENING) {
        d->state = ZORVA_DOOR_CLOSING;
        // A door told to open but not yet ticked is still at step 0, and the next tick would shut
        // it at once. Starting from 4 gives it the full run of four closing ticks.
        if (d->step == 0) d->step = 4;
    }
    return 0;
}

}  // namespace

void zorva_doors_init() {
    std::memset(g_doors, 0, sizeof g_doors);
    g_door_count = 0;
}

// Returns the index of the door. A square that already has one keeps its state, key and step, so
// registering twice does not reset a door. A new door starts closed, with -1 for no key.
int zorva_doors_register(int x, int y) {
    // Looked up before the capacity test, so a known door is still found when the table is full.
    if (ZorvaDoor *d = door_at(x, y)) return (int)(d - g_doors);
    if (g_door_count >= ZORVA_MAX_DOORS) return -1;
    g_doors[g_door_count] = {x, y, ZORVA_DOOR_CLOSED, -1, 0};
    return g_door_count++;
}

int zorva_doors_open(int x, int y) { return open_door(door_at(x, y)); }
int zorva_doors_close(int x, int y) { return close_door(door_at(x, y)); }

// A moving door turns round: closing counts as closed and opening as open. Locked doors are
// refused before either branch.
int zorva_doors_toggle(int x, int y) {
    ZorvaDoor *d = door_at(x, y);
    if (!d || d->state == ZORVA_DOOR_LOCKED) return -1;
    return d->state == ZORVA_DOOR_CLOSED || d->state == ZORVA_DOOR_CLOSING ? open_door(d)
                                                                           : close_door(d);
}

// Locks from whatever state the door is in, even open, and drops a running animation by setting
// the step to 0.
int zorva_doors_lock(int x, int y, int key_item) {
    ZorvaDoor *d = door_at(x, y);
    if (!d) return -1;
    d->state = ZORVA_DOOR_LOCKED;
    d->key_item = key_item;
    d->step = 0;
    return 0;
}

int zorva_doors_is_open(int x, int y) {
    const ZorvaDoor *d = door_at(x, y);
    return d && d->state == ZORVA_DOOR_OPEN;
}

// A square without a registered door answers 0, not 1.
int zorva_doors_is_passable(int x, int y) {
    const ZorvaDoor *d = door_at(x, y);
    if (!d) return 0;
    if (d->state == ZORVA_DOOR_OPEN) return 1;
    // A moving door lets the party through from step 2 up. Opening from 0 it blocks for the first
    // tick and passes after the second; closing from 4 it still passes at 2 and blocks at 1.
    return (d->state == ZORVA_DOOR_OPENING || d->state == ZORVA_DOOR_CLOSING) && d->step >= 2;
}

// Only answers the question: no door is unlocked and no key used up. The inventory must hold
// ZORVA_INVENTORY_BYTES bytes, and one byte equal to the key or to ZORVA_MASTER_KEY is enough.
int zorva_doors_can_open(int x, int y, const uint8_t *inventory) {
    const ZorvaDoor *d = door_at(x, y);
    if (!d) return 0;
    if (d->state != ZORVA_DOOR_LOCKED || d->key_item < 0) return 1;
    if (!inventory) return 0;
    for (int i = 0; i < ZORVA_INVENTORY_BYTES; ++i) {
        if (inventory[i] == d->key_item || inventory[i] == ZORVA_MASTER_KEY) return 1;
    }
    return 0;
}

// Moves each opening or closing door by one step and returns 1 if a step changed, 0 otherwise. A
// door opened from step 0 passes through 1, 2 and 3 and becomes open on the fourth tick.
int zorva_doors_tick_animation() {
    int moved = 0;
    for (int i = 0; i < g_door_count; ++i) {
        ZorvaDoor &d = g_doors[i];
        if (d.state == ZORVA_DOOR_OPENING) {
            // Reached when an open door was told to close and then to open again before a tick: it
            // is still at step 4, so it becomes open without moving.
            if (d.step > 3) {
                d.state = ZORVA_DOOR_OPEN;
            } else {
                ++d.step;
                moved = 1;
                if (d.step >= 4) d.state = ZORVA_DOOR_OPEN;
            }
        } else if (d.state == ZORVA_DOOR_CLOSING) {
            if (d.step <= 0) {
                d.state = ZORVA_DOOR_CLOSED;
                d.step = 0;
            } else {
                --d.step;
                moved = 1;
                if (d.step == 0) d.state = ZORVA_DOOR_CLOSED;
            }
        }
    }
    return moved;
}

// Runs from 0 for shut to 4 for fully open; a square without a door also gives 0.
int zorva_doors_animation_step(int x, int y) {
    const ZorvaDoor *d = door_at(x, y);
    return d ? d->step : 0;
}

int zorva_doors_count() { return g_door_count; }

void zorva_teleporters_init() {
    std::memset(g_teleporters, 0, sizeof g_teleporters);
    g_teleporter_count = 0;
}

// Duplicates are not looked for. If two entries share a square, zorva_teleporters_resolve finds
// the one registered first.
int zorva_teleporters_register(int x, int y, int dx, int dy, int level) {
    if (g_teleporter_count >= ZORVA_MAX_TELEPORTERS) return -1;
    g_teleporters[g_teleporter_count] = {x, y, dx, dy, level};
    return g_teleporter_count++;
}

// Leaves the outputs untouched when nothing matches. zorva_process_square_event relies on this to
// keep the party's own square as the destination. Each output pointer may be null.
int zorva_teleporters_resolve(int x, int y, int *out_x, int *out_y, int *out_level) {
    for (int i = 0; i < g_teleporter_count; ++i) {
        const ZorvaTeleporter &t = g_teleporters[i];
        if (t.x != x || t.y != y) continue;
        if (out_x) *out_x = t.destination_x;
        if (out_y) *out_y = t.destination_y;
        if (out_level) *out_level = t.destination_level;
        return 0;
    }
    return -1;
}

int zorva_teleporters_count() { return g_teleporter_count; }

void zorva_stairs_init() {
    std::memset(g_stairs, 0, sizeof g_stairs);
    g_stairs_count = 0;
}

// The level comes before the destination coordinates here, while teleporters and pits take it
// last.
int zorva_stairs_register(int x, int y, int level, int dx, int dy, int facing) {
    if (g_stairs_count >= ZORVA_MAX_STAIRS) return -1;
    g_stairs[g_stairs_count] = {x, y, level, dx, dy, facing};
    return g_stairs_count++;
}

// Unlike the teleporter and pit lookups, this writes -1 to the outputs when there is no match, so
// a caller that had defaults in them must put them back.
int zorva_stairs_resolve(int x, int y, int *out_level, int *out_x, int *out_y, int *out_facing) {
    const ZorvaStairs *found = nullptr;
    for (int i = 0; i < g_stairs_count && !found; ++i) {
        if (g_stairs[i].x == x && g_stairs[i].y == y) found = &g_stairs[i];
    }
    if (out_level) *out_level = found ? found->destination_level : -1;
    if (out_x) *out_x = found ? found->destination_x : -1;
    if (out_y) *out_y = found ? found->destination_y : -1;
    if (out_facing) *out_facing = found ? found->destination_facing : -1;
    return found ? 0 : -1;
}

int zorva_stairs_count() { return g_stairs_count; }

void zorva_pits_init() {
    std::memset(g_pits, 0, sizeof g_pits);
    g_pit_count = 0;
}

// Negative levels are refused, so a resolved pit cannot be confused with the -2 that
// zorva_process_square_event reports for a pit without an entry.
int zorva_pits_register(int x, int y, int dx, int dy, int level) {
    if (level < 0 || g_pit_count >= ZORVA_MAX_PITS) return -1;
    g_pits[g_pit_count] = {x, y, dx, dy, level};
    return g_pit_count++;
}

int zorva_pits_resolve(int x, int y, int *out_x, int *out_y, int *out_level) {
    for (int i = 0; i < g_pit_count; ++i) {
        const ZorvaPit &p = g_pits[i];
        if (p.x != x || p.y != y) continue;
        if (out_x) *out_x = p.destination_x;
        if (out_y) *out_y = p.destination_y;
        if (out_level) *out_level = p.destination_level;
        return 0;
    }
    return -1;
}

int zorva_pits_count() { return g_pit_count; }

void zorva_altars_init() {
    std::memset(g_altars, 0, sizeof g_altars);
    g_altar_count = 0;
}

// Registering a square again returns the existing index and can only fill in a missing tag. Tag 0
// followed by tag 1 leaves 1; a later tag 2 changes nothing.
int zorva_altars_register_tagged(int x, int y, int tag) {
    for (int i = 0; i < g_altar_count; ++i) {
        ZorvaAltar &a = g_altars[i];
        if (a.x != x || a.y != y) continue;
        if (a.tag == 0 && tag != 0) a.tag = tag;
        return i;
    }
    if (g_altar_count >= ZORVA_MAX_ALTARS) return -1;
    g_altars[g_altar_count] = {x, y, tag, 0};
    return g_altar_count++;
}

int zorva_altars_register(int x, int y) { return zorva_altars_register_tagged(x, y, 0); }

// Answers yes or no, not an index.
int zorva_altar_at(int x, int y) {
    for (int i = 0; i < g_altar_count; ++i) {
        if (g_altars[i].x == x && g_altars[i].y == y) return 1;
    }
    return 0;
}

// Gives the low byte of the tag, so 257 reads as 1. Since 0 means either no altar or an untagged
// one, use zorva_altar_at to tell them apart.
int zorva_altar_tag_at(int x, int y) {
    for (int i = 0; i < g_altar_count; ++i) {
        if (g_altars[i].x == x && g_altars[i].y == y) return g_altars[i].tag & 0xFF;
    }
    return 0;
}

int zorva_altars_count() { return g_altar_count; }

// Returns -1 for a null champion, 1 after a revival and 0 when nothing was done.
int zorva_altar_resurrect(int x, int y, ZorvaChampion *champion) {
    if (!champion) return -1;
    // Only an altar whose tag reads as 1 revives, and a living champion is left alone, so this
    // cannot be used to refill one.
    if (!zorva_altar_at(x, y) || zorva_altar_tag_at(x, y) != 1 || champion->alive) return 0;
    champion->alive = 1;
    // These three values go to their maximum; food and water stay as they were at death.
    champion->hit_points = champion->max_hit_points;
    champion->stamina = champion->max_stamina;
    champion->mana = champion->max_mana;
    return 1;
}

int zorva_altar_perform_ritual(int x, int y, ZorvaChampion *champion) {
    return zorva_altar_resurrect(x, y, champion);
}

// Returns a code for what entering the square does, and fills the destination through pointers
// that may be null. The default is code 1 with the given square, level -1 and facing -1; the cases
// overwrite what they know. Types without a case, floor among them, keep that default.
int zorva_process_square_event(int type, int x, int y, int *out_x, int *out_y, int *out_level,
                               int *out_facing) {
    int ox = x, oy = y, level = -1, facing = -1, answer = 1;
    switch (type) {
    case 0: answer = 2; break;
    case 2:
    case 3:
        answer = type == 2 ? 4 : 3;
        if (zorva_stairs_resolve(x, y, &level, &ox, &oy, &facing) != 0) {
            // The failed lookup has set the coordinates to -1, so the party's own square is
            // restored. The level then only tells the direction: -2 for down, -3 for up.
            ox = x;
            oy = y;
            facing = -1;
            level = type == 2 ? -2 : -3;
        }
        break;
    case 8: {
        // An open door gives 1 and an unregistered or key-locked one 6. A shut door starts to open
        // and gives 5, and goes on giving 5 until the ticks have made it fully open.
        ZorvaDoor *d = door_at(x, y);
        if (d && d->state == ZORVA_DOOR_OPEN)
            answer = 1;
        else if (!d || (d->state == ZORVA_DOOR_LOCKED && d->key_item >= 0))
            answer = 6;
        else {
            open_door(d);
            answer = 5;
        }
        break;
    }
    case 9:
    case 10:
    // A teleporter without a registered destination acts like plain floor: code 1, with the
    // outputs still at their defaults.
    case 11: answer = zorva_teleporters_resolve(x, y, &ox, &oy, &level) == 0 ? 8 : 1; break;
    case 12: answer = 9; break;
    case 13:
        answer = 10;
        // A pit without an entry keeps x and y and reports -2, the same level mark as stairs down
        // without an entry.
        if (zorva_pits_resolve(x, y, &ox, &oy, &level) != 0) level = -2;
        break;
    case 14: answer = 11; break;
    case 21: answer = 12; break;
    case 22: answer = 13; break;
    default: break;
    }
    if (out_x) *out_x = ox;
    if (out_y) *out_y = oy;
    if (out_level) *out_level = level;
    if (out_facing) *out_facing = facing;
    return answer;
}

void zorva_v1_switch_manager_init(ZorvaSwitchManager *m) {
    if (m) std::memset(m, 0, sizeof *m);
}

// Returns the index that the other switch functions take, or -1 when 128 are in use. Two switches
// may share a square; zorva_v1_switch_find_at then returns the earlier one.
int zorva_v1_switch_register(ZorvaSwitchManager *m, int id, int x, int y, int action, int target,
                             int one_shot) {
    if (!m || m->count < 0 || m->count >= 128) return -1;
    m->switches[m->count] = {1, id, x, y, 0, action, target, one_shot ? 1 : 0, 0};
    return m->count++;
}

int zorva_v1_switch_find_at(const ZorvaSwitchManager *m, int x, int y) {
    for (int i = 0; m && i < m->count && i < 128; ++i) {
        const ZorvaSwitch &s = m->switches[i];
        if (s.used && s.x == x && s.y == y) return i;
    }
    return -1;
}

// On failure *target is -1 but *action is left alone, so check the return value before using the
// action.
int zorva_v1_switch_activate(ZorvaSwitchManager *m, int index, int *action, int *target) {
    if (target) *target = -1;
    if (!m || index < 0 || index >= m->count || index >= 128) return 0;
    ZorvaSwitch &s = m->switches[index];
    // The fired mark is set for every switch but matters only for one-shot ones, which refuse a
    // second use. The others flip their state each time.
    if (!s.used || (s.one_shot && s.fired)) return 0;
    s.state = !s.state;
    s.fired = 1;
    if (action) *action = s.action;
    if (target) *target = s.target;
    return 1;
}

// A bad index and a switch that is off both give 0.
int zorva_v1_switch_get_state(const ZorvaSwitchManager *m, int index) {
    if (!m || index < 0 || index >= m->count || index >= 128) return 0;
    return m->switches[index].state;
}

void zorva_v1_triggers_init(ZorvaTriggers *m) {
    if (m) std::memset(m, 0, sizeof *m);
}

// The kind decides which function below fires the trigger: 0 on stepping on, with release on
// stepping off; 1 on a wall click from the matching side; 2 on stepping on, without release.
int zorva_v1_trigger_register(ZorvaTriggers *m, int x, int y, int side, int target_x, int target_y,
                              int kind, int action, int one_shot) {
    if (!m || m->count < 0 || m->count >= 128) return -1;
    m->triggers[m->count] = {x, y, side, target_x, target_y, kind, action, 0, one_shot ? 1 : 0, 0};
    return m->count++;
}

// Returns how many triggers fired, since several may share a square. A repeatable trigger that is
// already active is counted again.
int zorva_v1_triggers_on_step(ZorvaTriggers *m, int x, int y) {
    int changed = 0;
    for (int i = 0; m && i < m->count && i < 128; ++i) {
        ZorvaTrigger &t = m->triggers[i];
        if (t.x != x || t.y != y || (t.kind != 0 && t.kind != 2)) continue;
        if (t.one_shot) {
            // A spent one-shot trigger is passed over, but the search goes on for others on the
            // same square.
            if (t.used) continue;
            t.used = 1;
        }
        t.active = 1;
        ++changed;
    }
    return changed;
}

// Releases kind 0 only. A one-shot trigger is released as well, but its used mark stays, so it
// cannot be pressed again.
int zorva_v1_triggers_off_step(ZorvaTriggers *m, int x, int y) {
    int changed = 0;
    for (int i = 0; m && i < m->count && i < 128; ++i) {
        ZorvaTrigger &t = m->triggers[i];
        if (t.x != x || t.y != y || t.kind != 0 || !t.active) continue;
        t.active = 0;
        ++changed;
    }
    return changed;
}

int zorva_v1_triggers_wall_click(ZorvaTriggers *m, int x, int y, int side) {
    if (side < 0 || side > 3) return 0;
    int changed = 0;
    for (int i = 0; m && i < m->count && i < 128; ++i) {
        ZorvaTrigger &t = m->triggers[i];
        if (t.x != x || t.y != y || t.kind != 1 || t.side != side) continue;
        if (t.one_shot) {
            if (t.used) continue;
            t.used = 1;
        }
        // Clicks flip the trigger, so a second click turns a repeatable one off. A one-shot
        // trigger takes one click and stays on.
        t.active = !t.active;
        ++changed;
    }
    return changed;
}

int zorva_v1_trigger_get_action(const ZorvaTriggers *m, int index) {
    if (!m || index < 0 || index >= m->count || index >= 128) return -1;
    return m->triggers[index].action;
}

// On a bad index this returns -1 and leaves *x and *y untouched.
int zorva_v1_trigger_get_target(const ZorvaTriggers *m, int index, int *x, int *y) {
    if (!m || index < 0 || index >= m->count || index >= 128) return -1;
    if (x) *x = m->triggers[index].target_x;
    if (y) *y = m->triggers[index].target_y;
    return 0;
}

int zorva_v1_triggers_count(const ZorvaTriggers *m) { return m ? m->count : 0; }

void zorva_v1_spawners_init(ZorvaSpawners *m) {
    if (m) std::memset(m, 0, sizeof *m);
}

// Takes the first free slot and returns its index. The countdown starts at the full interval, so
// the first request comes after that many ticks, and an interval of 0 or less becomes 300. A limit
// of 0 or less means no limit.
int zorva_v1_spawner_add(ZorvaSpawners *m, int x, int y, int level, int creature_type, int interval,
                         int limit) {
    if (!m) return -1;
    for (int i = 0; i < 32; ++i) {
        ZorvaSpawner &s = m->spawners[i];
        if (s.used) continue;
        const int every = interval <= 0 ? 300 : interval;
        s = {1, x, y, level, creature_type, every, every, -1, limit, 0};
        // The count is one past the highest slot filled, not the number of spawners in use.
        if (i >= m->count) m->count = i + 1;
        return i;
    }
    return -1;
}

// Frees the spawner and restarts its wait from the full interval. The creature must be a real,
// non-negative index, because -1 marks a spawner that has nothing alive.
void zorva_v1_spawner_on_creature_death(ZorvaSpawners *m, int creature) {
    for (int i = 0; m && i < 32; ++i) {
        ZorvaSpawner &s = m->spawners[i];
        if (!s.used || s.live_creature != creature) continue;
        s.live_creature = -1;
        s.countdown = s.interval;
    }
}

// Creates no creature itself: it fills requests for the caller and returns their number. Once the
// requests are full the loop ends, and the spawners after that point do not count down in this
// tick.
int zorva_v1_spawners_tick(ZorvaSpawners *m, ZorvaSpawnRequest *requests, int capacity) {
    int n = 0;
    for (int i = 0; m && requests && i < 32 && n < capacity; ++i) {
        ZorvaSpawner &s = m->spawners[i];
        if (!s.used || s.live_creature >= 0 || (s.limit > 0 && s.spawned >= s.limit)) continue;
        if (s.countdown >= 1) --s.countdown;
        // With a countdown of 3 the request comes on the third tick. The countdown then rests at
        // 0, so the spawner asks again on each tick until live_creature is set or the limit is
        // reached.
        if (s.countdown != 0) continue;
        requests[n++] = {i, s.creature_type, s.x, s.y, s.level};
        // Counts requests handed out, whether or not the caller managed to place the creature.
        ++s.spawned;
    }
    return n;
}

void zorva_v1_fountain_manager_init(ZorvaFountainManager *m) {
    if (m) std::memset(m, 0, sizeof *m);
}
int zorva_v1_fountain_register(ZorvaFountainManager *, int, int, int) { return -1; }
int zorva_v1_fountain_find_at(const ZorvaFountainManager *, int, int) { return -1; }
int zorva_v1_fountain_drink(ZorvaFountainManager *, int, ZorvaChampion *) { return 0; }
int zorva_v1_fountain_uses_left(const ZorvaFountainManager *, int) { return 0; }

void zorva_v1_throw_init(ZorvaThrowState *state) {
    if (state) std::memset(state, 0, sizeof *state);
}

ZorvaThrowProfile zorva_v1_throw_profile(const ZorvaItemDef *d) {
    if (!d) return {5, 10, 4};
    if (d->category == 7) return {5, 5, 4};
    // A value word of 0 falls back to 15.
    if (d->category == 0) return {5, d->value_word ? (int32_t)d->value_word : 15, 3};
    return {5, 3, 5};
}

// Returns 1 when the item has left the hand, otherwise 0 with the equipment unchanged.
int zorva_v1_throw_item(ZorvaThrowState *state, ZorvaProjectiles *projectiles,
                        ZorvaChampion *champion, int thrower, int slot,
                        const ZorvaItemDef *definitions, int x, int y, int facing) {
    if (!state || !champion || !definitions || slot < 0 || slot >= ZORVA_EQUIPMENT_SLOTS) return 0;
    const int item = champion->equipment[slot];
    if (item < 0 || item >= ZORVA_ITEMDEF_MAX) return 0;
    const ZorvaThrowProfile p = zorva_v1_throw_profile(&definitions[item]);
    // A quarter of the attribute is added, rounded toward zero: base 15 with attribute 42 gives 15
    // + 10 = 25.
    const int damage = p.damage + champion->attributes[1] / 4;
    const int projectile = zorva_v1_projectile_spawn(projectiles, x, y, facing, p.kind, damage,
                                                     p.flight_class, thrower);
    // The slot is emptied only after the projectile exists, so a failed spawn does not cost the
    // champion the item.
    if (projectile < 0) return 0;
    champion->equipment[slot] = -1;
    // Records which item belongs to the projectile, so that zorva_v1_throw_on_hit can give it
    // back.
    for (auto &f : state->flights) {
        if (f.in_flight) continue;
        f = {1, item, projectile, thrower};
        ++state->count;
        break;
    }
    return 1;
}

// Ends the flight and returns the item, leaving it to the caller to put it somewhere. A second
// call for the same flight finds nothing and returns -1.
int zorva_v1_throw_on_hit(ZorvaThrowState *state, int projectile) {
    for (int i = 0; state && i < 16; ++i) {
        auto &f = state->flights[i];
        if (!f.in_flight || f.projectile != projectile) continue;
        f.in_flight = 0;
        if (state->count > 0) --state->count;
        return f.item;
    }
    return -1;
}

// Ask this before zorva_v1_throw_on_hit, which clears the mark tested here.
int zorva_v1_throw_is_thrown(const ZorvaThrowState *state, int projectile) {
    for (int i = 0; state && i < 16; ++i) {
        if (state->flights[i].in_flight && state->flights[i].projectile == projectile) return 1;
    }
    return 0;
}
