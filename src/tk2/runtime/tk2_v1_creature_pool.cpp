/*
 * Holds a fixed pool of creature instances in file-level storage and answers queries about them by
 * index or square. Damage and death are two steps: dealing damage only lowers hit points, and the
 * death check then retires the creature and works out its drops. The latest death is kept with a
 * running count until the observer is reset, so a caller that wants each drop must read it before
 * the next death.
 */
#include "tk2/runtime/tk2_v1_creature_pool.h"

#include <cstring>

#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/rules/tk2_v1_drops.h"

namespace {
Tk2CreatureInstance g_creature_pool[TK2_CREATURE_POOL];
Tk2CreatureDeathDrop g_last_death_drop;
int32_t g_last_death_valid;
int32_t g_death_observer_count;
Tk2CcmTick g_last_ccm_tick;
uint8_t g_field_runtime[16];

// Gives null for an index out of range as well as for an inactive slot, so damage and death need
// only one test.
Tk2CreatureInstance *active(int index) {
    if (index < 0 || index >= TK2_CREATURE_POOL || !g_creature_pool[index].active) return nullptr;
    return &g_creature_pool[index];
}
}  // namespace

int tk2_v1_creature_load_ccm_programs_from_gdat(void) { return 0; }
int tk2_v1_creature_load_ccm_programs_from_gdat_auto(const void *, int32_t *out) {
    if (out) *out = -1;
    return 0;
}
int tk2_v1_creature_loaded_ccm_program_count(void) { return 0; }
int tk2_v1_creature_loaded_ccm_program_field(void) { return -1; }
void *tk2_v1_creature_reset_ccm_programs(void *programs) { return programs; }

const void *tk2_v1_creature_set_field_runtime(const void *record16) {
    if (record16) std::memcpy(g_field_runtime, record16, sizeof g_field_runtime);
    return record16;
}
void tk2_v1_creature_reset_field_runtime(void) {}
void tk2_v1_creature_tick(void) {}

int tk2_v1_creature_spawn(void) { return -1; }
int tk2_v1_creature_set_gdat_animation_state(void) { return -1; }
int tk2_v1_creature_restore_live_state(const Tk2CreatureLiveState *) { return -1; }

int tk2_v1_creature_count(void) {
    int n = 0;
    for (const auto &e : g_creature_pool) n += e.active ? 1 : 0;
    return n;
}

// If several active creatures share a square, the one with the lowest index is returned.
int tk2_v1_creature_at(int x, int y, int map) {
    for (int i = 0; i < TK2_CREATURE_POOL; ++i) {
        const Tk2CreatureInstance &e = g_creature_pool[i];
        if (e.active && (int)e.x == x && (int)e.y == y && (int)e.map == map) return i;
    }
    return -1;
}

int tk2_v1_creature_deal_damage(int index, int damage) {
    Tk2CreatureInstance *e = active(index);
    if (!e) return -1;
    // The subtraction is done in 64 bits so that extreme damage cannot overflow. 10 hit points
    // less 25 become 0, and negative damage raises them, up to INT32_MAX.
    const int64_t left = (int64_t)e->hit_points - damage;
    e->hit_points = left < 0 ? 0 : left > INT32_MAX ? INT32_MAX : (int32_t)left;
    // The hit counter is one byte and wraps from 255 to 0.
    e->hits = (uint8_t)(e->hits + 1);
    return e->hit_points;
}

// An inactive slot still answers with its last hit points. Only an index out of range gives -1.
int tk2_v1_creature_instance_hp(int index) {
    return index >= 0 && index < TK2_CREATURE_POOL ? g_creature_pool[index].hit_points : -1;
}
int tk2_v1_creature_instance_ai(int index) {
    return index >= 0 && index < TK2_CREATURE_POOL ? (int)g_creature_pool[index].ai_row : -1;
}
const Tk2CreatureInstance *tk2_v1_creature_get_instance(int index) {
    return index >= 0 && index < TK2_CREATURE_POOL ? &g_creature_pool[index] : nullptr;
}

int tk2_v1_creature_export_live_state(Tk2CreatureLiveState *out) {
    if (!out) return 0;
    // Copies the whole pool, inactive slots included, so the entries array of the live state must
    // keep the same layout and size as the pool.
    std::memcpy(out->entries, g_creature_pool, sizeof g_creature_pool);
    out->trailing = 0;
    return 1;
}

int tk2_v1_creature_live_state_valid(const Tk2CreatureLiveState *s) {
    if (!s || s->trailing < 0) return 0;
    for (const auto &e : s->entries)
        if (e.active > 1) return 0;
    return 1;
}

int tk2_v1_creature_death_check(int index) {
    Tk2CreatureInstance *e = active(index);
    // Returns -1 for a creature that is inactive or still has hit points. Clearing the active flag
    // next means a second call cannot count the same death again.
    if (!e || e->hit_points > 0) return -1;
    e->active = 0;
    e->deaths = (uint8_t)(e->deaths + 1);
    Tk2CreatureDeathDrop r{};
    r.index = index;
    r.first_fields[0] = e->ai_row;
    r.first_fields[1] = e->x;
    r.first_fields[2] = e->y;
    r.first_fields[3] = e->map;
    // Stays -1 if the type has no drop slots loaded or none of them is used. Otherwise it becomes
    // the kind of the first used slot.
    r.first_kind = -1;
    const int type = (int)e->ai_row;
    if (tk2_v1_creature_drop_slots_loaded(type)) {
        uint16_t words[TK2_DROP_SLOTS];
        for (int i = 0; i < TK2_DROP_SLOTS; ++i) words[i] = tk2_v1_creature_drop_slot_word(type, i);
        Tk2DropSlot slots[TK2_DROP_SLOTS];
        int32_t total = 0;
        r.slots_used =
            tk2_v1_drops_resolve_source_slots(words, tk2_v1_creature_drop_rng(), slots, &total);
        r.resolved = 1;
        r.total_count = total;
        for (const auto &s : slots)
            if (s.used) {
                r.first_kind = s.kind;
                break;
            }
    }
    g_last_death_drop = r;
    g_last_death_valid = 1;
    ++g_death_observer_count;
    // A death without drops returns 0, which callers must tell apart from the -1 for no death.
    return r.slots_used;
}

int tk2_v1_creature_last_death_drop(Tk2CreatureDeathDrop *out) {
    if (!out) return 0;
    // With no death since the last reset, the output is cleared, so the caller never sees stale
    // data.
    if (!g_last_death_valid) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    *out = g_last_death_drop;
    return 1;
}
int tk2_v1_creature_death_observer_count(void) { return g_death_observer_count; }
void tk2_v1_creature_reset_death_observer(void) {
    std::memset(&g_last_death_drop, 0, sizeof g_last_death_drop);
    g_last_death_valid = 0;
    g_death_observer_count = 0;
}

int tk2_v1_creature_last_ccm_tick(Tk2CcmTick *out) {
    if (!out) return 0;
    // A first word of 0 stands for no recorded tick, so the observer needs no separate valid flag.
    if (g_last_ccm_tick.words[0] == 0) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    *out = g_last_ccm_tick;
    return 1;
}
void tk2_v1_creature_reset_ccm_tick_observer(void) {
    std::memset(&g_last_ccm_tick, 0, sizeof g_last_ccm_tick);
}
