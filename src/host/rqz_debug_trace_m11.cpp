/*
 * Prints machine-readable trace lines about a running RQZ game, finding events by comparing the
 * runtime with a snapshot of the previous pass. The view entry point checks that a game is in
 * progress and hands its runtime to the native one, which prints the state, then the differences,
 * then retakes the snapshot. That snapshot is one static object shared by all callers, so a pass
 * reports changes since whichever call came last. The runtime is only read.
 */
#include "host/rqz_debug_trace_m11.h"

#include "gameview/game_view_m11.h"
#include "host/launch_handoff_m11.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/startup/rqz_v1_boot_startup.h"

namespace {

constexpr int32_t kGroups = RQZ_RUNTIME_MAX_ACTIVE_GROUPS;
// The timeline's creature-behaviour events.
constexpr uint8_t kBehaviourEvent = 37;

// What the last pass saw: the party's level and square, every group slot
// and each champion's damage still to be taken and health.
struct Snapshot {
    // False until the first pass has been taken, so that pass prints no events.
    bool valid = false;
    uint32_t launch = 0;
    uint32_t level = 0, x = 0, y = 0;
    int32_t groups = 0;
    // Indexed like the runtime's active_groups; thing is -1 for a slot that was not in use.
    int32_t thing[kGroups] = {}, map[kGroups] = {}, gx[kGroups] = {}, gy[kGroups] = {};
    uint16_t pending[4] = {};
    int32_t health[4] = {};
};
Snapshot s_last;

int32_t active_groups(const RqzV1Runtime &rt) {
    int32_t n = 0;
    for (int32_t i = 0; i < kGroups; ++i) n += rt.active_groups[i].in_use ? 1 : 0;
    return n;
}

// Counts behaviour events for the party's level only, which is the top byte of map_time:
// 0x03000120 >> 24 is 3, so that event counts while the party is on level 3.
uint32_t behaviour_events(const RqzV1Runtime &rt) {
    uint32_t n = 0;
    const Tk1V1EventQueue &q = rt.timeline;
    // The scan stops at the smaller of the queue's own capacity and the compile-time one.
    for (uint32_t i = 0; i < q.capacity && i < kTk1V1EventQueueCapacity; ++i) {
        const Tk1V1Event &e = q.events[i];
        if (e.type == kBehaviourEvent && (e.map_time >> 24) == rt.party_level) ++n;
    }
    return n;
}

// A slot past the party's count reads as 0, so a champion who joins with 50 health compares as 0
// to 50.
int32_t champion_health(const RqzV1Runtime &rt, int32_t c) {
    return c < rt.party.champion_count ? rt.party.champions[c].health : 0;
}

void state_lines(std::FILE *out, const RqzV1Runtime &rt) {
    uint32_t pending = 0;
    // Sums all the pending slots, whatever the champion count is.
    for (uint16_t p : rt.pending_damage) pending += p;
    std::fprintf(out,
                 "glimmerak: game-state game=rqz source=rqz-runtime tick=%u level=%d party=%d,%d,%d dir=%d "
                 "champions=%d leader=%d active-monsters=%u pending-monster-behavior-events=%u projectiles=%d "
                 "explosions=%d pending-champion-damage=%u\n",
                 rt.game_tick, (int)rt.party_level, (int)rt.party_x, (int)rt.party_y, (int)rt.party_map,
                 (int)(rt.party_direction & 3u), rt.party.champion_count, rt.party.leader,
                 (unsigned)active_groups(rt), behaviour_events(rt), rt.projectiles.count, rt.explosions.count,
                 pending);
    std::fputs("glimmerak: game-debug-capabilities game=rqz source=rqz-runtime actions=melee-and-projectile-launch "
               "monster-groups=source-active-group-state monster-movement=active-group-position "
               "player-attack=melee-and-projectile-launch monster-health=melee-only-receipt "
               "champion-health=source-party-state projectiles=source-runtime-list explosions=source-runtime-list\n",
               out);
    for (int32_t i = 0; i < kGroups; ++i) {
        const RqzV1ActiveGroup &g = rt.active_groups[i];
        if (!g.in_use) continue;
        // The creatures' type and count are the dungeon's group record's.
        int length = 0;
        // Without a dungeon or a matching record the group is still listed, with creature-type=-1
        // and creature-count=0.
        const uint8_t *record = rt.own_dungeon ? rqz_v1_runtime_linked_group_record_pc34(
                                                     rt.own_dungeon, (uint16_t)g.thing, g.map, g.x, g.y, &length)
                                               : nullptr;
        const int type = record ? rqz_v1_runtime_group_record_creature_type(record, length) : -1;
        const int count = record ? rqz_v1_runtime_group_record_count(record) : 0;
        std::fprintf(out,
                     "glimmerak: game-entity game=rqz tick=%u type=monster-group thing=0x%04x map=%d x=%d y=%d "
                     "creature-type=%d creature-count=%d cells=0x%02x directions=0x%04x target=%d,%d\n",
                     rt.game_tick, (unsigned)(g.thing & 0xFFFF), g.map, g.x, g.y, type, count, (unsigned)g.cells,
                     (unsigned)g.directions, g.target_x, g.target_y);
    }
}

// Expects a snapshot of the same launch, level and party square; the caller checks that before
// calling.
void event_lines(std::FILE *out, const RqzV1Runtime &rt, const Snapshot &was) {
    for (int32_t i = 0; i < kGroups; ++i) {
        const RqzV1ActiveGroup &g = rt.active_groups[i];
        // The slot must still hold the same thing. If one group leaves and another takes its slot,
        // the total is unchanged, but the differing thing keeps this from being reported as a
        // move.
        if (!g.in_use || was.thing[i] != g.thing || (was.map[i] == g.map && was.gx[i] == g.x && was.gy[i] == g.y))
            continue;
        std::fprintf(out,
                     "glimmerak: game-event game=rqz tick=%u type=monster-moved group-thing=%u level=%d map=%d "
                     "from=%d,%d to=%d,%d\n",
                     rt.game_tick, (unsigned)(g.thing & 0xFFFF), (int)rt.party_level, g.map, was.gx[i], was.gy[i],
                     g.x, g.y);
    }
    for (int32_t c = 0; c < 4; ++c) {
        // A health line is printed only along with a change in pending damage. Pending going from
        // 6 to 0 while health drops from 40 to 34 gives amount=0 previous=6, then hp=40->34
        // delta=-6.
        if (rt.pending_damage[c] == was.pending[c]) continue;
        std::fprintf(out,
                     "glimmerak: game-event game=rqz tick=%u type=champion-pending-damage champion=%d amount=%u "
                     "previous=%u\n",
                     rt.game_tick, c, (unsigned)rt.pending_damage[c], (unsigned)was.pending[c]);
        const int32_t health = champion_health(rt, c);
        if (health != was.health[c])
            std::fprintf(out, "glimmerak: game-health game=rqz tick=%u target=champion index=%d hp=%d->%d delta=%+d\n",
                         rt.game_tick, c, was.health[c], health, health - was.health[c]);
    }
}

// Copies plain values and keeps no pointer into the runtime, so the snapshot stays readable after
// that runtime is gone.
void take(Snapshot *s, const RqzV1Runtime &rt, uint32_t launch) {
    s->valid = true;
    s->launch = launch;
    s->level = rt.party_level;
    s->x = rt.party_x;
    s->y = rt.party_y;
    s->groups = active_groups(rt);
    for (int32_t i = 0; i < kGroups; ++i) {
        const RqzV1ActiveGroup &g = rt.active_groups[i];
        // The -1 makes a group that later fills this slot differ from the snapshot, so its arrival
        // is not taken for a move from the stale position copied below.
        s->thing[i] = g.in_use ? g.thing : -1;
        s->map[i] = g.map;
        s->gx[i] = g.x;
        s->gy[i] = g.y;
    }
    for (int32_t c = 0; c < 4; ++c) {
        s->pending[c] = rt.pending_damage[c];
        s->health[c] = champion_health(rt, c);
    }
}

}  // namespace

void m11_debug_rqz_native_state(std::FILE *out, const RqzV1Runtime *runtime, uint32_t launch, int after_action) {
    // Returning here leaves the previous snapshot in place.
    if (!out || !runtime || !runtime->own_dungeon) return;
    const RqzV1Runtime &rt = *runtime;
    // after_action governs only the state lines; events are compared and printed on every pass
    // that gets this far.
    if (after_action) state_lines(out, rt);
    // A reference, not a copy: the events must be printed before take overwrites s_last, or the
    // runtime would be compared with itself and nothing would show.
    const Snapshot &was = s_last;
    // A new launch, another level or square, or groups come or gone: the
    // last pass says nothing of this one.
    if (was.valid && was.launch == launch && was.level == rt.party_level && was.x == rt.party_x &&
        was.y == rt.party_y && was.groups == active_groups(rt))
        event_lines(out, rt, was);
    // Retaken even when the comparison was skipped. After the party steps from 4,7 to 5,7, that
    // pass prints no events, and the next one compares against 5,7.
    take(&s_last, rt, launch);
}

void m11_debug_rqz_view_state(const M11GameView *view, int after_action) {
    if (!view || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile) return;
    const RqzV1BootProfile &p = *view->rqz.boot_profile;
    if (p.state != RQZ_BOOT_STATE_IN_GAME) return;
    // The launch serial is stored with the snapshot, so a new game starting on the same level and
    // square is not compared with the one before it.
    m11_debug_rqz_native_state(stderr, &p.runtime, g_m11_sync_launch_serial, after_action);
}
