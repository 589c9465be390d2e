/*
 * Applies the results of a champion's spell to the world: caster statistics, experience, a filled
 * flask, a conjured junk object and the party's timed effects. Dungeon objects exist twice, as
 * decoded records and as raw bytes, and the functions that change a record here write both so that
 * they stay in step. A conjured object is put in a hand or, failing that, on the party's square,
 * and is undone if neither takes it. Refused calls return 0.
 */
#include "tk1/world/tk1_spell_cast_command.h"

#include <cstring>

#include "tk1/world/tk1_combat_snapshots.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_experience_awards.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_skills.h"
#include "tk1/world/tk1_thing_chains.h"

namespace {

// Bounds every walk along a thing list here, so that a damaged list that loops back on itself
// still ends.
constexpr int kChainWalkLimit = 64;
constexpr int kEmptyFlaskPotionType = 20;
constexpr int kPotionRecordSize = 4;
constexpr int kJunkRecordSize = 4;

uint8_t byte_of(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

Tk1Champion *present_champion(Tk1World *world, int champion) {
    if (!world || champion < 0 || champion > 3) return nullptr;
    Tk1Champion *c = &world->party.champions[champion];
    return c->present ? c : nullptr;
}

// The mask drops the top two bits, which hold the cell, so a thing matches wherever on its square
// it was last recorded. Slot values above 0xFFFD are markers, not things.
bool in_any_inventory(const Tk1World &w, uint16_t thing) {
    for (const Tk1Champion &c : w.party.champions) {
        if (!c.present) continue;
        for (uint16_t slot : c.slots)
            if (slot <= 0xFFFD && (slot & 0x3FFF) == (thing & 0x3FFF)) return true;
    }
    return false;
}

// Walks every square's list from its head in the first-thing table. Objects inside containers are
// not visited, so the caller has to rule those out by their link value.
bool on_any_square(const Tk1DungeonThings &t, uint16_t thing) {
    if (!t.first_things) return false;
    for (int i = 0; i < t.first_thing_count; ++i) {
        uint16_t current = t.first_things[i];
        for (int n = 0; n < kChainWalkLimit && current <= 0xFFFD; ++n) {
            if ((current & 0x3FFF) == (thing & 0x3FFF)) return true;
            current = orch_next_thing_compat(&t, current);
        }
    }
    return false;
}

// The first junk record nothing holds. Only a record whose next is 0xFFFF
// is free: 0xFFFE also ends the contents of a chest, a group's possessions,
// a projectile's object or the object in the leader's hand, and taking such
// a record would destroy or duplicate that object.
int free_junk_index(const Tk1World &w) {
    const Tk1DungeonThings &t = *w.dungeon_things;
    for (int i = 0; i < t.junk_count; ++i) {
        if (t.junk[i].link != TK1_THING_NONE) continue;
        const uint16_t thing = tk1_thing_make(TK1_THING_JUNK, i);
        // A link of 0xFFFF is not enough by itself: a record that a present champion's slot or a
        // square's list still names is passed over.
        if (in_any_inventory(w, thing) || on_any_square(t, thing)) continue;
        return i;
    }
    return -1;
}

// Writes the decoded record and, where raw data covers the index, its four stored bytes: the link
// with its low byte first, the type, and a zero flag byte.
void write_junk(Tk1DungeonThings &t, int index, const Tk1ThingJunk &record) {
    t.junk[index] = record;
    uint8_t *raw = t.raw[TK1_THING_JUNK];
    if (!raw || index >= t.thing_counts[TK1_THING_JUNK]) return;
    uint8_t *r = raw + static_cast<size_t>(index) * kJunkRecordSize;
    r[0] = static_cast<uint8_t>(record.link);
    r[1] = static_cast<uint8_t>(record.link >> 8);
    r[2] = record.type;
    r[3] = 0;
}

// Appends the thing to the end of the party square's list. With the
// per-column table the dungeon's list service does it and gives a square
// without a list one; without it only a square that already has a list
// takes the thing (its bare table index would name the next square's list).
bool append_to_party_square(Tk1World &w, uint16_t thing) {
    Tk1DungeonHeader *header = w.dungeon_header;
    Tk1DungeonThings *things = w.dungeon_things;
    const int map = w.party.map, x = w.party.x, y = w.party.y;
    uint8_t square = 0;
    if (!orch_read_square_byte_compat(header, map, x, y, &square)) return false;
    if (header->column_table && header->column_count > 0)
        return F0514_DUNGEON_LinkThingToList_Compat(header, things, thing, TK1_THING_END_OF_LIST,
                                                    map, x, y) == 1;
    if (!(square & TK1_SQUARE_THING_BIT) || !things->first_things) return false;
    const int index = orch_square_first_thing_list_index_compat(header, map, x, y);
    if (index < 0 || index >= things->first_thing_count) return false;
    uint16_t &entry = things->first_things[index];
    // A head above 0xFFFD means an empty list, so the thing becomes the whole list.
    if (entry > 0xFFFD) {
        entry = thing;
        orch_set_next_thing_compat(things, thing, TK1_THING_END_OF_LIST);
        return true;
    }
    uint16_t last = entry;
    for (int n = 0;; ++n) {
        // Gives up before anything has been changed, so a list that is too long or cyclic is left
        // as it was.
        if (n >= kChainWalkLimit) return false;
        const uint16_t next = orch_next_thing_compat(things, last);
        if (next > 0xFFFD) break;
        last = next;
    }
    // The new tail gets its end mark before the old tail points to it; in the other order the list
    // would briefly run on into whatever link the thing carried.
    orch_set_next_thing_compat(things, thing, TK1_THING_END_OF_LIST);
    orch_set_next_thing_compat(things, last, thing);
    return true;
}

// Adds modulo 2^16 through unsigned arithmetic, so 32767 + 1 becomes -32768 instead of overflowing
// a signed type.
int16_t add16(int16_t word, int32_t amount) {
    return static_cast<int16_t>(static_cast<uint16_t>(word) + static_cast<uint32_t>(amount));
}

}  // namespace

int orch_cmd_cast_spell_build_tk1_stats_f0412_compat(const Tk1World *world, int champion,
                                                     Tk1SpellCasterStats *stats) {
    if (!stats) return 0;
    // Cleared before the other checks, so a refused call leaves zeros rather than old values in
    // the caller's structure.
    std::memset(stats, 0, sizeof *stats);
    if (!world || champion < 0 || champion > 3) return 0;
    const Tk1Champion &c = world->party.champions[champion];
    if (!c.present) return 0;
    stats->mana = c.mana[0];
    stats->max_mana = c.mana[1];
    stats->health = static_cast<int16_t>(c.health[0]);
    stats->wisdom = byte_of(c.stat_current[TK1_ATTR_WISDOM]);
    for (int s = 0; s < TK1_SKILL_COUNT; ++s)
        stats->skill_levels[s] =
            byte_of(F0888_ORCH_GetChampionF0303SkillLevel_Compat(world, champion, s));
    return 1;
}

int orch_cmd_cast_spell_award_f0412_experience_compat(Tk1World *world, int champion, int skill,
                                                      int32_t amount, int success,
                                                      Tk1TickResult *emissions) {
    if (!world || skill < 0 || skill >= TK1_SKILL_COUNT || champion < 0 || champion > 3 ||
        amount <= 0)
        return 0;
    const int base = tk1_skill_get_base_index(skill);
    if (base < 0 || base > 3) return 0;
    // A refused award (an unknown rules edition, an absent champion) reports
    // no experience it did not give.
    if (orch_award_skill_experience_compat(world, champion, skill, amount,
                                           orch_cmd_attack_map_difficulty_compat(world),
                                           emissions) < 0)
        return 0;
    // The party record holds its own copy of base skill experience. It is refreshed from the
    // lifecycle slot after the award, or the two would drift apart.
    world->party.champions[champion].base_skill_experience[base] =
        world->lifecycle.slots[champion].skills[base].experience;
    emit(emissions, TK1_EMIT_EXPERIENCE, static_cast<uint32_t>(champion),
         static_cast<uint32_t>(skill), static_cast<uint32_t>(amount), success ? 1u : 0u);
    return 1;
}

// Fills the flask in place: the potion record changes but the thing in the slot does not, so no
// inventory or list needs updating. A slot that holds anything but an empty flask is refused.
int orch_cmd_cast_spell_mutate_empty_flask_f0411_compat(Tk1World *world, int champion, int slot,
                                                        int32_t potion_type, int32_t power) {
    Tk1Champion *c = present_champion(world, champion);
    if (!c || !world->dungeon_things || slot < 0 || slot >= TK1_CHAMPION_SLOT_COUNT) return 0;
    Tk1DungeonThings &t = *world->dungeon_things;
    const uint16_t thing = c->slots[slot];
    if (thing > 0xFFFD || tk1_thing_type(thing) != TK1_THING_POTION || !t.potions) return 0;
    const int index = tk1_thing_index(thing);
    if (index >= t.potion_count || t.potions[index].type != kEmptyFlaskPotionType) return 0;
    Tk1ThingPotion &p = t.potions[index];
    // Seven bits are kept because the top bit of the stored byte belongs to bit15, which is merged
    // back in below. Type 6 with bit15 set is stored as 0x86.
    p.type = static_cast<uint8_t>(potion_type & 127);
    p.power = byte_of(power);
    if (uint8_t *raw = t.raw[TK1_THING_POTION]; raw && index < t.thing_counts[TK1_THING_POTION]) {
        uint8_t *r = raw + static_cast<size_t>(index) * kPotionRecordSize;
        r[2] = p.power;
        r[3] = static_cast<uint8_t>(p.type | (p.bit15 ? 0x80 : 0));
    }
    return 1;
}

int orch_cmd_cast_spell_materialize_vevuvova_f0412_compat(Tk1World *world, int champion) {
    Tk1Champion *c = present_champion(world, champion);
    if (!c || !world->dungeon_things || !world->dungeon_things->junk) return 0;
    Tk1DungeonThings &t = *world->dungeon_things;
    const int index = free_junk_index(*world);
    if (index < 0) return 0;
    const uint16_t thing = tk1_thing_make(TK1_THING_JUNK, index);
    // Both forms of the record are saved before the write, since the failure path at the end must
    // restore its free mark and its old bytes.
    const Tk1ThingJunk before = t.junk[index];
    uint8_t raw_before[kJunkRecordSize] = {};
    uint8_t *raw = t.raw[TK1_THING_JUNK];
    const bool has_raw = raw && index < t.thing_counts[TK1_THING_JUNK];
    if (has_raw)
        std::memcpy(raw_before, raw + static_cast<size_t>(index) * kJunkRecordSize,
                    kJunkRecordSize);

    Tk1ThingJunk made{};
    // The end mark also claims the record: with 0xFFFF left in the link, the next search could
    // hand the same record out again.
    made.link = TK1_THING_END_OF_LIST;
    made.type = TK1_ZO_KATH_RA_JUNK_TYPE;
    write_junk(t, index, made);

    uint16_t &ready = c->slots[TK1_CHAMPION_SLOT_READY_HAND];
    uint16_t &action = c->slots[TK1_CHAMPION_SLOT_ACTION_HAND];
    if (ready == TK1_CHAMPION_EMPTY_SLOT) {
        ready = thing;
        return 1;
    }
    if (action == TK1_CHAMPION_EMPTY_SLOT) {
        action = thing;
        return 1;
    }
    if (append_to_party_square(*world, thing)) return 1;
    // Nowhere to put it: the record goes back to being free.
    t.junk[index] = before;
    if (has_raw)
        std::memcpy(raw + static_cast<size_t>(index) * kJunkRecordSize, raw_before,
                    kJunkRecordSize);
    return 0;
}

// Adds the effect's positive amounts to the running totals, so repeated casts accumulate; zero or
// negative amounts change nothing. An effect number other than 6, 3 or 2 has no counter here, yet
// the call still returns 1.
int orch_mirror_other_spell_lifecycle_status_pc34_compat(Tk1World *world,
                                                         const Tk1SpellEffect *effect) {
    if (!world || !effect || effect->kind != TK1_SPELL_KIND_OTHER) return 0;
    Tk1Lifecycle &l = world->lifecycle;
    if (effect->tenth > 0) l.party_shield = add16(l.party_shield, effect->tenth);
    if (effect->eighth > 0) l.spell_shield = add16(l.spell_shield, effect->eighth);
    if (effect->ninth > 0) l.fire_shield = add16(l.fire_shield, effect->ninth);
    if (effect->event_flag > 0) {
        int16_t *counter = effect->effect == 6   ? &l.counter_79
                           : effect->effect == 3 ? &l.counter_71
                           : effect->effect == 2 ? &l.thieves_eye
                                                 : nullptr;
        if (counter) *counter = add16(*counter, effect->event_flag);
    }
    return 1;
}

// Experience carried in the command comes first, taken from the upper 16 bits of arg_word: an
// upper half of 0x0014 gives 20. Without a spell definition the result is the power, at least 1.
// Neither path draws from the generator; the last one uses one draw of 0 to 7, or 0 without a
// generator.
int32_t orch_cmd_cast_spell_xp_compat(const Tk1TickInput *input, const Tk1SpellDefinition *spell,
                                      int32_t power, uint32_t *generator) {
    if (input && (input->arg_word & TK1_CAST_FLAG_GIVEN_EXPERIENCE))
        return static_cast<int32_t>(input->arg_word >> 16);
    if (!spell) return power < 1 ? 1 : power;
    const int draw = generator ? F0732_COMBAT_RngRandom_Compat(generator, 8) : 0;
    return tk1_spell_experience(power, spell->difficulty, draw);
}
