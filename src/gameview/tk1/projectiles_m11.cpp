#include "gameview/tk1/projectiles_m11.h"

#include "gameview/game_view_m11.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/pipeline_tick_m11.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/rules/tk1_launch_plans.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/world/tk1_projectile_events.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/rules/tk1_weapon_info.h"

namespace {

constexpr int32_t kProjectileMoveKind = 3;
constexpr int32_t kExplosionStepKind = 4;
constexpr int32_t kFluxcageEndKind = 14;
constexpr int32_t kSlowExplosionType = 100;
constexpr int32_t kSlowExplosionDelay = 5;

bool running(const M11GameView *view) {
    const Tk1DungeonHeader *h = view->world.dungeon_header;
    return view->started && h && h->maps && h->map_squares;
}

// Whether an event of one of the kinds already names the slot: the timeline
// then moves the entry and the host leaves it alone.
bool owned(const Tk1Timeline &timeline, int32_t slot, int32_t kind, int32_t other_kind) {
    for (uint32_t i = 0; i < timeline.count && i < (uint32_t)kTk1TimelineCapacity; ++i) {
        const Tk1TimelineEvent &e = timeline.events[i];
        if ((e.kind == kind || e.kind == other_kind) && e.w6 == slot) return true;
    }
    return false;
}

// The entry's square lies on a map of the dungeon and can be read.
bool square_readable(const Tk1World &w, int32_t map, int32_t x, int32_t y) {
    uint8_t byte = 0;
    return m11_get_square_byte(&w, map, x, y, &byte) == 1;
}

}  // namespace

// The world's timeline is the one owner of every projectile and explosion
// move: its dispatcher steps an entry when the entry's event comes due
// (kind 3 names a projectile slot, kind 4 an explosion slot), applies what
// the step did and schedules the next event. The host only hands the
// timeline the live entries that no event names (set into the list by hand,
// or whose event was lost), giving them the event that moves them next. So
// the entries need no next-move tick of their own, and no entry is moved
// twice in one tick.
int m11_advance_projectiles_v1(M11GameView *view, int32_t once) {
    (void)once;  // a single explicit advance hands over the same entries
    if (!view) return 0;
    ++view->projectile_advance_calls;
    if (!running(view)) return 0;
    Tk1World &w = view->world;
    int handed = 0;
    for (int32_t i = 0; i < kTk1ProjectileCapacity; ++i) {
        const Tk1Projectile &p = w.projectiles.slots[i];
        if (p.slot != i || !p.live || owned(w.timeline, i, kProjectileMoveKind, kProjectileMoveKind))
            continue;
        // An entry whose square cannot be read stays as it is.
        if (!square_readable(w, p.map, p.x, p.y)) continue;
        Tk1TimelineEvent event{};
        // Due one tick ahead on the current map, three ticks ahead elsewhere.
        if (!F0825_PROJECTILE_ScheduleNextMove_Compat(&p, (uint32_t)p.map == w.current_map ? 1 : 0, w.tick,
                                                      &event) ||
            !F0721_TIMELINE_Schedule_Compat(&w.timeline, &event))
            continue;
        ++handed;
    }
    return handed;
}

int m11_advance_explosions_v1(M11GameView *view) {
    if (!view) return 0;
    ++view->explosion_advance_calls;
    // The world's burns follow the god-mode switch of the running title,
    // from the next tick on.
    view->world.spare_party_from_burns =
        m11_play_settings(view, m11_play_settings_row(view)).god_mode ? 1u : 0u;
    if (!running(view)) return 0;
    Tk1World &w = view->world;
    int handed = 0;
    for (int32_t i = 0; i < kTk1ExplosionCapacity; ++i) {
        const Tk1Explosion &x = w.explosions.slots[i];
        // An entry mirrored by a dungeon explosion thing (its fingerprint
        // set) is stepped through the events of that thing only.
        if (x.slot != i || !x.live || x.alt_source_a != 0 ||
            owned(w.timeline, i, kExplosionStepKind, kFluxcageEndKind))
            continue;
        if (!square_readable(w, x.map, x.x, x.y)) continue;
        Tk1TimelineEvent event{};
        const int32_t delay = x.type == kSlowExplosionType ? kSlowExplosionDelay : 1;
        if (!F0826_EXPLOSION_ScheduleNextAdvance_Compat(&x, w.tick, delay, &event) ||
            !F0721_TIMELINE_Schedule_Compat(&w.timeline, &event))
            continue;
        ++handed;
    }
    return handed;
}

int M11_GameView_AdvanceProjectilesOnce(M11GameView *view) { return m11_advance_projectiles_v1(view, 1); }

int M11_GameView_AdvanceExplosionsOnce(M11GameView *view) { return m11_advance_explosions_v1(view); }

int M11_GameView_CountCellProjectiles(const Tk1World *world, int32_t map, int32_t x, int32_t y) {
    Tk1V1RuntimeSummary summary{};
    if (!world || !tk1_v1_f0115_runtime_summary_from_world_pc34(world, map, x, y, &summary)) return 0;
    return summary.projectiles;
}

int M11_GameView_CountCellExplosions(const Tk1World *world, int32_t map, int32_t x, int32_t y) {
    Tk1V1RuntimeSummary summary{};
    if (!world || !tk1_v1_f0115_runtime_summary_from_world_pc34(world, map, x, y, &summary)) return 0;
    return summary.explosions;
}

int M11_GameView_GetProjectileCount(const M11GameView *view) { return view ? view->world.projectiles.count : 0; }

int m11_party_champion_cell_mask(const Tk1World *world) {
    if (!world) return 0;
    int mask = 0;
    for (const Tk1Champion &c : world->party.champions)
        if (c.present && c.health[0] > 0) mask |= 1 << (c.cell & 3);
    return mask;
}

int32_t m11_projectile_associated_weapon_type(const M11GameView *view, int32_t slot) {
    if (!view || slot < 0 || slot >= kTk1ProjectileCapacity) return -1;
    const Tk1Projectile &p = view->world.projectiles.slots[slot];
    if (p.slot != slot || !p.live) return -1;
    return orch_projectile_associated_weapon_type_compat(&view->world, &p);
}

int m11_projectile_associated_thing_material(const M11GameView *view, uint16_t thing, int32_t *type,
                                             int32_t *subtype, int32_t *extra) {
    if (!view || !type || !subtype || !extra || thing >= 0xFFFE) return 0;
    const Tk1DungeonThings *things = view->world.dungeon_things;
    if (!things) return 0;
    int32_t weight = 0;
    const uint8_t *record = tk1_v1_dungeon_get_thing_data_pc34(things, thing);
    if (!record || !tk1_v1_dungeon_get_object_weight_f0140_pc34(things, thing, &weight)) return 0;
    const int32_t t = (thing >> 10) & 15;
    int32_t s = 0, e = 0;
    switch (t) {
    case 5: {
        s = record[2] & 127;
        Tk1WeaponInfo info{};
        if (tk1_weapon_info_pc34(s, &info) != 1) return 0;
        e = (info.attributes >> 8) & 31;
        break;
    }
    case 6:
    case 10: s = record[2] & 127; break;
    case 8: s = record[3] & 127; break;
    case 7:
    case 9: s = 0; break;
    default: return 0;
    }
    *type = t;
    *subtype = s;
    *extra = e;
    return 1;
}
