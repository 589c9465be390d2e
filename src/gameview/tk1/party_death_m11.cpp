/*
 * Turns zero health into its consequences, for party champions and for creature groups. The
 * champion check walks the party, runs the fall of each newly dead member once (possessions and
 * bones go to the party square, leader and caster pass on) and reports the wipe when nobody lives.
 * The group check first proves that the group's decoded record, its raw bytes and the square's
 * thing chain agree, then plans, drops, unlinks and clears in that order. Both work directly on
 * the world in the view: thing records, square chains and the timeline. The lookup functions walk
 * the same chains without changing them.
 */
#include "gameview/tk1/party_death_m11.h"

#include <cstdio>
#include <cstring>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_bytes.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "gameview/tk1/spell_panel_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/world/tk1_attack_command.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/world/tk1_creature_ai_state.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_inventory.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/rules/tk1_melee_aftermath.h"
#include "tk1/rules/tk1_skills.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_moves.h"
#include "tk1/world/tk1_thing_mover.h"
#include "tk1/world/tk1_world_snapshot.h"
#include "gameview/world_services_m11.h"

namespace {

// Upper bound on steps along one square's chain, so a chain that loops back on itself still ends
// the walk. A thing further down than this is reported as absent.
constexpr int kChainLimit = 64;
// Two markers lie above the highest usable thing value 0xFFFD: this one ends a chain, while 0xFFFF
// marks a free record or an empty slot. Tests against 0xFFFD therefore reject both at once.
constexpr uint16_t kEnd = 0xFFFE;
constexpr uint16_t kNone = 0xFFFF;
constexpr int kBonesType = 5;

bool things_loaded(const Tk1World &w) {
    return w.dungeon_header && w.dungeon_things && w.dungeon_things->loaded;
}

// The name as the fall line shows it: printable bytes, trailing blanks cut,
// "EMPTY" when nothing is left.
void fallen_name(const Tk1Champion &c, char *out, size_t size) {
    char name[TK1_CHAMPION_NAME_SIZE + 1];
    for (int i = 0; i < TK1_CHAMPION_NAME_SIZE; ++i) {
        // Control bytes, NUL included, become blanks rather than ending the name, so "AB", NUL,
        // "C" shows as "AB C", while NULs after the last letter are cut with the other trailing
        // blanks.
        const unsigned char ch = (unsigned char)c.name[i];
        name[i] = ch >= 0x20 && ch < 0x7F ? (char)ch : ' ';
    }
    int n = TK1_CHAMPION_NAME_SIZE;
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
    name[n] = '\0';
    std::snprintf(out, size, "%s", n > 0 ? name : "EMPTY");
}

bool bones_exist(const Tk1DungeonThings *t, int champion) {
    if (!t || !t->junk) return false;
    for (int i = 0; i < t->junk_count; ++i) {
        const Tk1ThingJunk &j = t->junk[i];
        // A freed record (next 0xFFFF) is no longer bones, whatever it kept:
        // the champion's next fall must leave bones and possessions again.
        if (j.link != kNone && j.type == kBonesType && j.bit7 && j.charge_count == champion) return true;
    }
    return false;
}

// Closes the inventory only if it is showing this champion. It falls back on the party leader to
// decide whose inventory is shown, so it has to run before the leadership passes on; otherwise the
// fallen champion's panel would stay open.
void close_inventory_of(M11GameView *view, int champion) {
    if (!view->inventory_open) return;
    int shown = view->world.party.leader;
    const bool numbered = view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE || view->kind == M11_GAME_KIND_RQZ;
    // Ordinals count from 1, so 3 means champion index 2. Ordinal 0 leaves the leader as the one
    // shown, and a value outside 1 to 4 closes nothing.
    if (numbered && view->inventory_champion_ordinal != 0) {
        if (view->inventory_champion_ordinal < 1 || view->inventory_champion_ordinal > 4) return;
        shown = view->inventory_champion_ordinal - 1;
    }
    if (shown != champion || !view->world.party.champions[champion].present) return;
    TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
    view->eye_press_active = 0;
    view->panel.eye_held = 0;
    view->object_description = 0;
    view->statistics_view = 0;
    view->inventory_open = 0;
    view->inventory_cursor = -1;
}

// Moves what the champion carries to the party's square, in the order given by the slot drop
// table.
void drop_possessions(M11GameView *view, Tk1Champion &c) {
    Tk1Party &p = view->world.party;
    // The top two bits of a thing value hold its cell. For a champion in cell 2 this is 0x8000, so
    // thing 0x1405 is laid down as 0x9405 whatever cell bits it had before.
    const uint16_t cell = (uint16_t)((c.cell & 3) << 14);
    const int32_t count = tk1_v1_slot_drop_order_size_pc34();
    for (int32_t i = 0; i < count; ++i) {
        const int slot =
            tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(tk1_v1_slot_drop_order_get_pc34(i) + 8);
        if (slot < 0 || slot >= TK1_CHAMPION_SLOT_COUNT) continue;
        const uint16_t thing = c.slots[slot];
        // Empty slots and things of a type that cannot lie on a floor are passed over, and such
        // things stay in their slot.
        if (thing > 0xFFFD || !tk1_v1_thing_type_is_floor_item_pc34(tk1_thing_type(thing))) continue;
        // The slot gives the thing up before the square takes it, so one item is not held in both
        // places.
        c.slots[slot] = kNone;
        m11_prepend_thing_to_square(&view->world, p.map, p.x, p.y, (uint16_t)((thing & 0x3FFF) | cell));
    }
}

// Claims the first free junk record for the bones. With no free record the champion leaves none,
// and then the bit in fallen_champions_reported is what keeps the fall from being handled again.
void make_bones(M11GameView *view, const Tk1Champion &c, int champion) {
    Tk1DungeonThings *t = view->world.dungeon_things;
    if (!t || !t->junk) return;
    for (int i = 0; i < t->junk_count; ++i) {
        Tk1ThingJunk &j = t->junk[i];
        if (j.link != kNone) continue;
        j = Tk1ThingJunk{};
        // Any link other than 0xFFFF marks the record as taken, so this must be set before another
        // search for a free record.
        j.link = kEnd;
        j.type = kBonesType;
        j.bit7 = 1;
        j.charge_count = (uint8_t)champion;
        if (uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_JUNK, i)) {
            // Linking below writes the real link into both records.
            gk_put_le16(raw, kNone);
            // The raw word repeats the decoded fields: type 5 in the low bits, bit 7 set, and the
            // champion in the top two bits. Champion 2 gives 0x8085. The two forms must stay in
            // step.
            gk_put_le16(raw + 2, (uint16_t)(0x85 | ((champion * 64) << 8)));
        }
        const Tk1Party &p = view->world.party;
        const uint16_t bones = (uint16_t)(tk1_thing_make(TK1_THING_JUNK, i) | ((c.cell & 3) << 14));
        m11_prepend_thing_to_square(&view->world, p.map, p.x, p.y, bones);
        return;
    }
}

// Removes this champion's matching events by closing the gaps in place, which keeps the order of
// the rest. Since kept never passes i, no entry is overwritten before it is read. A count beyond
// the capacity leaves the timeline untouched.
void drop_champion_receipts(M11GameView *view, int champion) {
    Tk1Timeline &tl = view->world.timeline;
    if (tl.count > kTk1TimelineCapacity) return;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < tl.count; ++i) {
        const Tk1TimelineEvent &e = tl.events[i];
        if (e.kind == 13 && e.w5 == 75 && e.w9 == champion) continue;
        tl.events[kept++] = e;
    }
    // Entries past the new count are blanked: from A, R, B with R removed, the list becomes A, B,
    // empty, with a count of 2.
    for (uint32_t i = kept; i < tl.count; ++i) tl.events[i] = Tk1TimelineEvent{};
    tl.count = kept;
}

void clear_runes_of(M11GameView *view, int champion) {
    if (champion >= 0 && champion < TK1_SPELL_CHAMPIONS) view->spell.lines[champion] = Tk1SpellLine{};
}

// One champion's fall, once: step by step as the original host did it.
void handle_fall(M11GameView *view, int champion) {
    Tk1Party &p = view->world.party;
    Tk1Champion &c = p.champions[champion];
    const uint32_t bit = 1u << champion;
    // Bones already on record mean that this fall has left its remains, so only the bit is set.
    // Going on would drop and create them a second time.
    if (bones_exist(view->world.dungeon_things, champion)) {
        view->fallen_champions_reported |= bit;
        return;
    }
    // Health may have gone below zero; from here on it is exactly zero.
    c.health[0] = 0;
    close_inventory_of(view, champion);
    view->spell_panel_open = 0;
    drop_possessions(view, c);
    make_bones(view, c, champion);
    c.load = 0;
    clear_runes_of(view, champion);
    c.facing = (uint8_t)p.direction;
    drop_champion_receipts(view, champion);
    view->action_disabled_ticks[champion] = 0;
    view->pending_action_index[champion] = 255;
    view->pending_completion_kind[champion] = 255;
    view->refill_after_shoot[champion] = 0;
    c.action_index = 255;
    view->fallen_champions_reported |= bit;

    // Takes the lowest-numbered champion with health left. One who is also at zero but not yet
    // handled in this pass is skipped, so the lead does not go to somebody about to fall. If
    // nobody is left, living stays -1 and leader and caster keep their values.
    int living = -1;
    for (int i = 0; i < p.champion_count && i < TK1_PARTY_SIZE; ++i) {
        if (p.champions[i].present && p.champions[i].health[0] > 0) {
            living = i;
            break;
        }
    }
    if (p.leader == champion && living >= 0) {
        p.leader = living;
        p.champions[living].facing = (uint8_t)p.direction;
    }
    // The half-entered spell belongs to the caster, so the view's rune state is emptied even when
    // no one can take over. The new caster is stored before the sync, which gets nothing but the
    // view to work from.
    if (view->spell.caster == champion) {
        view->spell_next_row = 0;
        view->spell_rune_count = 0;
        for (int32_t &r : view->spell_runes) r = 0;
        if (living >= 0) {
            view->spell.caster = living;
            m11_tk1_spell_sync_caster_to_legacy(view);
        }
    }
    m11_tk1_refresh_carried_loads(view);
    // The hash comes last so that it covers the drops, the new leader and the refreshed loads.
    m11_refresh_hash(view);
}

// Rejects negative or too large coordinates and a missing map table, so a caller may pass any
// position.
bool square_on_map(const Tk1DungeonHeader *h, int32_t map, int32_t x, int32_t y) {
    return h && h->maps && map >= 0 && map < h->map_count && x >= 0 && y >= 0 &&
           x < h->maps[map].width && y < h->maps[map].height;
}

// A freed record's 0xFFFF is folded into the end marker, so a walk that meets one stops as at a
// normal end.
uint16_t next_in_chain(const Tk1DungeonThings *t, uint16_t thing) {
    const uint16_t next = orch_next_thing_compat(t, thing);
    return next == kNone ? kEnd : next;
}

}  // namespace

// Returns 1 on every call while nobody is alive, but logs the wipe and sets the screen texts the
// first time only. Without a started game or any champions it returns 0.
int m11_check_party_death(M11GameView *view) {
    if (!view || !view->started) return 0;
    Tk1Party &p = view->world.party;
    if (p.champion_count <= 0) return 0;
    bool alive = false;
    for (int i = 0; i < p.champion_count && i < TK1_PARTY_SIZE; ++i) {
        Tk1Champion &c = p.champions[i];
        if (!c.present) continue;
        if (c.health[0] > 0) {
            // The loop goes on after finding a survivor, because later members may have fallen in
            // the same tick and still need their fall handled.
            alive = true;
            continue;
        }
        // The bit per champion index makes a fall a single event, although health stays at zero on
        // later calls.
        if (view->fallen_champions_reported & (1u << i)) continue;
        char name[16];
        fallen_name(c, name, sizeof name);
        m11_log_event(view, 9, "T%u: %s HAS FALLEN!", view->world.tick, name);
        handle_fall(view, i);
    }
    if (alive) return 0;
    if (!view->party_dead_reported) {
        view->party_dead_reported = 1;
        view->world.party_dead = 1;
        m11_log_event(view, 9, "T%u: ALL CHAMPIONS HAVE FALLEN", view->world.tick);
        m11_set_status(view, "DEATH", "PARTY WIPED");
        std::snprintf(view->readout_heading, sizeof view->readout_heading, "GAME OVER");
        std::snprintf(view->readout_detail, sizeof view->readout_detail,
                      "THE DUNGEON CLAIMS YOUR SOULS. LOAD A SAVE OR RETURN TO MENU.");
    }
    return 1;
}

int M11_GameView_ProbeCheckPartyDeath(M11GameView *view) { return m11_check_party_death(view); }

int m11_party_is_dead(const M11GameView *view) { return view && (view->party_wiped || view->world.party_dead) ? 1 : 0; }

// Compares a group's decoded fields with its stored bytes, so that callers do not act on a record
// whose two forms have drifted apart. Markers, other thing types and indexes out of range give 0.
int m11_raw_group_record_matches_live(const Tk1DungeonThings *t, uint16_t group) {
    if (!t || group > 0xFFFD || tk1_thing_type(group) != TK1_THING_GROUP || !t->groups) return 0;
    const int index = tk1_thing_index(group);
    const int raw_count = t->thing_counts[TK1_THING_GROUP];
    // A raw count of zero sets no limit of its own; the decoded group_count still does.
    if (index >= t->group_count || (raw_count > 0 && index >= raw_count)) return 0;
    const uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_GROUP, index);
    // With no stored bytes there is nothing to contradict the decoded record, so it counts as
    // matching.
    if (!raw) return 1;
    if (raw[4] > 26) return 0;
    const Tk1ThingGroup &g = t->groups[index];
    // Four little-endian health words follow from byte 6, so creature 2 is read from bytes 10 and
    // 11.
    for (int i = 0; i < 4; ++i)
        if (gk_le16(raw + 6 + 2 * i) != g.health[i]) return 0;
    // Byte 14 packs two fields: 0x65 gives behaviour 5 from the low four bits and count field 3
    // from bits 5 and 6. Byte 15 holds the direction in bits 0 and 1, and bit10 in bit 2.
    return gk_le16(raw) == g.link && gk_le16(raw + 2) == g.possessions && raw[4] == g.creature_type &&
                   raw[5] == g.cells && (raw[14] & 15) == g.behaviour &&
                   ((raw[14] >> 5) & 3) == g.count_field && (raw[15] & 3) == g.direction &&
                   ((raw[15] >> 2) & 1) == g.bit10
               ? 1
               : 0;
}

int m11_raw_square_contains_thing(const Tk1World *world, int32_t map, int32_t x, int32_t y,
                                  uint16_t thing) {
    if (!world || thing > 0xFFFD || !world->dungeon_things ||
        !square_on_map(world->dungeon_header, map, x, y))
        return 0;
    uint16_t t = m11_square_chain_head(world, map, x, y);
    for (int n = 0; n < kChainLimit && t <= 0xFFFD; ++n) {
        // The cell bits are masked off, so 0x9405 and 0x1405 count as the same thing wherever it
        // stands on the square.
        if ((t & 0x3FFF) == (thing & 0x3FFF)) return 1;
        t = next_in_chain(world->dungeon_things, t);
    }
    return 0;
}

// Returns the first group in the chain with its cell bits as stored, or 0xFFFF if there is none.
uint16_t m11_find_group_on_square(const Tk1World *world, int32_t map, int32_t x, int32_t y) {
    if (!world || !world->dungeon_things) return kNone;
    uint16_t t = m11_square_chain_head(world, map, x, y);
    for (int n = 0; n < kChainLimit && t <= 0xFFFD; ++n) {
        if (tk1_thing_type(t) == TK1_THING_GROUP) return t;
        t = next_in_chain(world->dungeon_things, t);
    }
    return kNone;
}

// Searches the whole map, column by column, and stops at the first square holding the group.
// Either output may be null, and neither is written when the group is not found.
int m11_find_group_position(const Tk1World *world, int32_t map, uint16_t group, int32_t *out_x,
                            int32_t *out_y) {
    if (!world || !world->dungeon_header || !world->dungeon_header->maps || map < 0 ||
        map >= world->dungeon_header->map_count)
        return 0;
    const Tk1MapDescriptor &m = world->dungeon_header->maps[map];
    for (int32_t x = 0; x < m.width; ++x) {
        for (int32_t y = 0; y < m.height; ++y) {
            if (!m11_raw_square_contains_thing(world, map, x, y, group)) continue;
            if (out_x) *out_x = x;
            if (out_y) *out_y = y;
            return 1;
        }
    }
    return 0;
}

// Returns the index of the first AI slot at this position, or -1. The count is capped by both 128
// and the array size, so an oversized count cannot lead past the end.
int m11_find_creature_ai_on_square(const M11GameView *view, int32_t map, int32_t x, int32_t y) {
    if (!view) return -1;
    const uint32_t count = view->world.creature_ai_count < 128 ? view->world.creature_ai_count : 128;
    for (uint32_t i = 0; i < count && i < TK1_WORLD_CREATURE_AI_SLOTS; ++i) {
        const int32_t *w = view->world.creature_ai[i].words;
        if (w[TK1_AI_WORD_MAP] == map && w[TK1_AI_WORD_X] == x && w[TK1_AI_WORD_Y] == y) return (int)i;
    }
    return -1;
}

int m11_group_live_position_matches_source(const M11GameView *view, uint16_t group, int32_t map,
                                           int32_t x, int32_t y) {
    if (!view || !m11_raw_group_record_matches_live(view->world.dungeon_things, group) ||
        !m11_raw_square_contains_thing(&view->world, map, x, y, group))
        return 0;
    const int index = tk1_thing_index(group);
    const int type = view->world.dungeon_things->groups[index].creature_type;
    const uint32_t count = view->world.creature_ai_count < 128 ? view->world.creature_ai_count : 128;
    for (uint32_t i = 0; i < count && i < TK1_WORLD_CREATURE_AI_SLOTS; ++i) {
        const int32_t *w = view->world.creature_ai[i].words;
        // Slots of other groups are ignored, but each slot naming this group must agree on map,
        // square and creature type. A group that no slot names still passes, since its record and
        // chain were checked above.
        if (w[TK1_AI_WORD_GROUP_INDEX] != index) continue;
        if (w[TK1_AI_WORD_MAP] != map || w[TK1_AI_WORD_X] != x || w[TK1_AI_WORD_Y] != y ||
            w[TK1_AI_WORD_CREATURE_TYPE] != type)
            return 0;
    }
    return 1;
}

// Selects by square and by w8 from 29 to 41, not by group, so matching events of anything on that
// square go. Unlike the champion cleanup, a count beyond the capacity is clamped and the list is
// still filtered.
void m11_delete_group_events_f0181(M11GameView *view, int32_t map, int32_t x, int32_t y) {
    if (!view) return;
    Tk1Timeline &tl = view->world.timeline;
    const uint32_t count = tl.count < kTk1TimelineCapacity ? tl.count : kTk1TimelineCapacity;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const Tk1TimelineEvent &e = tl.events[i];
        if (e.map == map && e.x == x && e.y == y && e.w8 >= 29 && e.w8 <= 41) continue;
        tl.events[kept++] = e;
    }
    for (uint32_t i = kept; i < count; ++i) tl.events[i] = Tk1TimelineEvent{};
    tl.count = kept;
}

int m11_spawn_f0190_death_smoke(M11GameView *view, int32_t creature_type, int32_t attack,
                                int32_t map, int32_t x, int32_t y) {
    if (!view) return 0;
    const Tk1CreatureProfile *profile =
        F0890e_ORCH_GetCreatureProfileForWorld_Compat(&view->world, creature_type);
    Tk1V1DeathSmokeInput input{};
    input.create = 1;
    // A creature type without a profile gives power 0, and the plan then decides whether any smoke
    // is wanted.
    input.power = profile ? tk1_v1_melee_death_smoke_attack_f0190_pc34(profile->attributes) : 0;
    input.cell = attack;
    input.map = map;
    input.x = x;
    input.y = y;
    input.tick = (int32_t)view->world.tick;
    Tk1V1DeathSmokePlan plan{};
    if (!tk1_v1_melee_death_smoke_plan_f0190_pc34(&input, &plan) || !plan.ok || !plan.wanted) return 0;
    // A centred smoke stands in cell 0 as a dungeon thing.
    return orch_create_explosion_with_fallback_compat(&view->world, &plan.smoke,
                                                      plan.smoke.centred ? 0 : plan.smoke.cell);
}

// Finishes off a group whose creatures are all at zero health. Returns 1 once the death has been
// carried out, and 0 if the group is not fully dead, does not match its square or raw record, or a
// plan refuses.
int m11_check_group_death_and_drop(M11GameView *view, uint16_t group, int32_t map, int32_t x,
                                   int32_t y, int32_t attack, int32_t afterplay) {
    if (!view || group > 0xFFFD || !things_loaded(view->world)) return 0;
    Tk1World &w = view->world;
    Tk1DungeonThings *t = w.dungeon_things;
    const int index = tk1_thing_index(group);
    if (tk1_thing_type(group) != TK1_THING_GROUP || !t->groups || index >= t->group_count ||
        !m11_raw_group_record_matches_live(t, group) ||
        !m11_raw_square_contains_thing(&w, map, x, y, group))
        return 0;
    Tk1ThingGroup &g = t->groups[index];
    const Tk1CreatureProfile *profile = F0890e_ORCH_GetCreatureProfileForWorld_Compat(&w, g.creature_type);
    if (!profile) return 0;
    // The count field holds one less than the number of creatures: a value of 2 means that slots 0
    // to 2 must all be zero. Health in unused slots is not looked at.
    for (int i = 0; i <= (g.count_field & 3); ++i)
        if (g.health[i] != 0) return 0;

    // Both the removal and the drops are planned before the first item is laid down, so a refusal
    // here cannot leave a group that has dropped its things but still stands.
    const Tk1V1KilledAllInput all_input{5, index, map, x, y};
    Tk1V1KilledAllRecord all_record{};
    Tk1V1KilledAllApply all{};
    if (!tk1_v1_melee_killed_all_state_plan_f0190_pc34(&all_input, &all_record) || !all_record.ok ||
        !tk1_v1_melee_killed_all_state_apply_plan_f0190_pc34(&all_record, &all) || !all.ok)
        return 0;

    const Tk1V1DropInput drop_input{5, g.creature_type, profile->attributes, 255, map, x, y};
    Tk1V1DropRequest request{};
    Tk1V1DropApply drops{};
    if (!tk1_v1_melee_possession_drop_plan_f0190_pc34(&drop_input, &request) ||
        !tk1_v1_melee_possession_drop_apply_plan_f0190_pc34(&request, &g, &drops) || !drops.ok)
        return 0;
    if (drops.cells_listed) {
        for (int32_t i = 0; i < drops.count && i < 4; ++i) {
            // Starts at -1 for each drop, so a drop that reports no sound plays none.
            int32_t sound = -1;
            F0186_GROUP_MaterializeFixedDropsOnWorld_Compat(&w, g.creature_type, drops.cells[i], map, x,
                                                            y, &sound);
            if (sound >= 0) m11_audio_emit_source_sound(view, sound, 3);
        }
    }
    if (drops.carried) {
        int32_t sound = -1;
        // Reads the possessions through the group's record, so it has to come before the unlinking
        // and clearing below.
        orch_drop_group_slot_possessions_compat(&w, &g, map, x, y, &sound);
        if (sound >= 0) m11_audio_emit_source_sound(view, sound, 3);
    }

    Tk1V1MeleeKillNotifyPlan notify{};
    if (m11_tk1_kill_notify_plan(view, g.creature_type, &notify)) m11_apply_kill_notify_plan(view, &notify);

    if (all.unlink) {
        m11_unlink_thing_from_square(&w, map, x, y, group);
        // The group's own link is replaced only after it has left the chain; until then that link
        // is what leads to the things behind it.
        m11_set_next_thing(t, tk1_thing_make(TK1_THING_GROUP, index), all.next);
        // Active group state is removed only when the death is on the party's current map.
        if (map == w.party.map) orch_remove_active_group_state_compat(&w, index);
    }
    m11_delete_group_events_f0181(view, map, x, y);
    if (all.clear_record) orch_write_raw_group_compat(t, index);
    // g still refers to the record in the table, so its creature_type must survive the steps above
    // for the smoke to be chosen by the right profile.
    if (afterplay) m11_spawn_f0190_death_smoke(view, g.creature_type, attack, map, x, y);
    return 1;
}

int M11_GameView_ProbeCheckCreatureGroupDeathAndDrop(M11GameView *view, uint16_t group,
                                                     int32_t map, int32_t x, int32_t y) {
    // With afterplay 0 no smoke is made, and the attack value of 255 goes unused.
    return m11_check_group_death_and_drop(view, group, map, x, y, 255, 0);
}

int M11_GameView_ProbeCheckCreatureGroupDeathAndDropWithF0190Afterplay(M11GameView *view,
                                                                       uint16_t group, int32_t map,
                                                                       int32_t x, int32_t y,
                                                                       int32_t attack) {
    return m11_check_group_death_and_drop(view, group, map, x, y, attack, 1);
}
