/*
 * Revives a champion on a snapshot of the party and copies selected fields back afterwards.
 * Preparation fills both the callback table and the snapshot, and tk2_v1_hero_bring_to_life then
 * gets that snapshot as its holder. The callbacks read and hand out snapshot champions, so the
 * live party changes only in the final copy.
 */
#include "tk2/runtime/tk2_runtime_resurrection.h"

#include <cstddef>

#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

Tk2ResurrectSnapshot *snapshot_of(void *holder) {
    auto *s = static_cast<Tk2ResurrectSnapshot *>(holder);
    // A snapshot without a runtime has not been prepared, and the callbacks treat it like a null
    // holder.
    return s && s->runtime ? s : nullptr;
}

Tk2Champion *hero(void *holder, int index) { return tk2_runtime_resurrect_get_hero(holder, index); }

}  // namespace

int tk2_runtime_prepare_resurrect_callbacks(Tk2Runtime *rt, Tk2RevivalOps *ops, Tk2ResurrectSnapshot *s) {
    if (!rt || !ops || !s) return 0;
    *ops = Tk2RevivalOps{};
    ops->champion = hero;
    ops->cell_holder = tk2_runtime_resurrect_player_at_position;
    ops->party_facing = rt->party.facing & 3;
    s->runtime = rt;
    s->champion_count = rt->party.champion_count;
    s->party_facing = rt->party.facing & 3;
    for (int i = 0; i < 4; ++i) s->champions[i] = rt->party.champions[i];
    return 1;
}

// The pointer leads into the snapshot, so edits through it do not reach the live party by
// themselves.
Tk2Champion *tk2_runtime_resurrect_get_hero(void *holder, int index) {
    Tk2ResurrectSnapshot *s = snapshot_of(holder);
    if (!s || s->champion_count < 1 || index < 0 || index > 3 || index >= s->champion_count) return nullptr;
    return &s->champions[index];
}

// A champion with health 0 does not hold a cell. Returns the index of the first living one there,
// or -1 when the cell is free or the input is out of range.
int tk2_runtime_resurrect_player_at_position(void *holder, int cell) {
    Tk2ResurrectSnapshot *s = snapshot_of(holder);
    if (!s || cell < 0 || cell > 3) return -1;
    for (int i = 0; i < 4 && i < s->champion_count; ++i)
        if (s->champions[i].health != 0 && s->champions[i].cell == cell) return i;
    return -1;
}

void tk2_runtime_resurrect_clear_items(void *holder, int index) {
    // The record is packed: its slots are written one by one, not bound.
    if (Tk2Champion *c = tk2_runtime_resurrect_get_hero(holder, index))
        for (size_t k = 0; k < sizeof c->items / sizeof c->items[0]; ++k) c->items[k] = 0xFFFF;
}

int tk2_runtime_revive_champion(Tk2ResurrectSnapshot *s, int index) {
    Tk2Runtime *rt = s ? s->runtime : nullptr;
    if (!rt || rt->party.champion_count < 1 || rt->party.champion_count > 4 || index < 0 || index > 3 ||
        index >= rt->party.champion_count)
        return 0;
    Tk2RevivalOps ops{};
    if (!tk2_runtime_prepare_resurrect_callbacks(rt, &ops, s)) return 0;
    tk2_v1_hero_bring_to_life(index, &ops, s);
    const Tk2Champion &back = s->champions[index];
    // Health still at 0 means the revival did not take; leaving here keeps the live record as it
    // was.
    if (back.health == 0) return 0;
    // Only the fields below cross over; the rest of the live record, its items included, keeps its
    // values.
    Tk2Champion &c = rt->party.champions[index];
    c.health = back.health;
    c.max_health = back.max_health;
    c.flags = back.flags;
    c.cell = back.cell;
    c.direction = back.direction;
    c.potion_kind = back.potion_kind;
    c.potion_power = back.potion_power;
    // Damage gathered before the death does not follow the champion back.
    c.pending_damage = 0;
    return 1;
}
