// Title D's creature list over the world record.
#include "veskar/world/veskar_v1_creatures.h"

#include "veskar/party/veskar_v1_champions.h"
#include "veskar/formats/veskar_v1_track02_actuators.h"

namespace {

// Only bit 0 tells whether a creature lives, so the other bits must not be read as life.
bool active(const VeskarV1Creature &c) { return (c.alive & 1) != 0; }

}  // namespace

// Dead creatures count as well, so a killed group is not admitted again while one of its records
// remains in the list.
int veskar_v1_source_group_already_admitted(const VeskarV1World *w, int dungeon, int level,
                                            const VeskarV1SourceMonster *group) {
    if (!w || !group) return 0;
    for (uint32_t i = 0; i < w->creature_count && i < VESKAR_MAX_CREATURES; ++i) {
        const VeskarV1Creature &c = w->creatures[i];
        // The creature stores both numbers as int16_t. Without the cast back, an id of 0x9000
        // would be negative on one side and never match.
        if (c.dungeon == dungeon && c.level == level && (uint16_t)c.thing_id == group->thing_id &&
            (uint16_t)c.thing_index == group->thing_index)
            return 1;
    }
    return 0;
}

// Adds one creature for each member with hit points and returns the id of the last one added.
// member_code is the index of the last member, so 0 to 3 means one to four members.
int veskar_v1_publish_source_group(VeskarV1World *w, const VeskarV1SourceMonster *g, int dungeon, int level) {
    if (!w || !g || g->member_code > 3) return -1;
    int living = 0;
    // Counted before anything is written, so a group goes in whole or not at all. With two free
    // slots and three living members the answer is -1 and the list is unchanged.
    for (int i = 0; i <= g->member_code; ++i) living += g->member_hp[i] != 0;
    if (living == 0 || w->creature_count > VESKAR_MAX_CREATURES ||
        VESKAR_MAX_CREATURES - (int)w->creature_count < living)
        return -1;
    for (int i = 0; i <= g->member_code; ++i) {
        // Skipped members still use up their index, so the survivors keep their ids and flag bits.
        if (g->member_hp[i] == 0) continue;
        VeskarV1Creature &c = w->creatures[w->creature_count++];
        c = VeskarV1Creature{};
        // Leaves room for four members per thing: thing 5, member 2 gets id 22. Thing 0, member 0
        // would get 0, which the id lookup refuses, so it takes the new list count instead.
        const int32_t id = (int32_t)g->thing_id * 4 + i;
        c.id = id != 0 ? id : (int32_t)w->creature_count;
        c.kind = g->creature_kind;
        c.level = (uint8_t)level;
        c.dungeon = dungeon;
        c.x = g->x;
        c.y = g->y;
        c.hp = c.max_hp = g->member_hp[i];
        c.target = -1;
        c.alive = 1;
        c.thing_id = (int16_t)g->thing_id;
        c.thing_index = (int16_t)g->thing_index;
        c.raw_word = g->raw_word;
        c.byte_b = g->byte_b;
        // Each member owns two bits, lowest first. With byte_b 0xB4, member 0 gets 0, member 1
        // gets 1, member 2 gets 3 and member 3 gets 2.
        c.member_flags = (uint8_t)((g->byte_b >> (2 * i)) & 3);
        c.member_index = (uint8_t)i;
        c.member_count = (uint8_t)(g->member_code + 1);
        c.byte_15 = g->byte_15;
        c.word_14 = g->word_14;
        c.zero_word = g->zero_word;
        // Lies outside the 0 to 3 that the spawn witness compares with, so a creature still in
        // this state is turned away there.
        c.state = 255;
        c.raw_length = g->raw_length <= 16 ? g->raw_length : 16;
        for (int k = 0; k < c.raw_length; ++k) c.raw[k] = g->raw[k];
    }
    return w->creatures[w->creature_count - 1].id;
}

// Creates nothing of its own: it looks up a group from the source data on that very square and
// publishes it. kind runs from 1 to 7 while the source counts from 0, hence the kind - 1 below.
// Dungeons count from 1 and levels from 0.
int veskar_v1_creature_spawn(VeskarV1World *w, int kind, int dungeon, int level, int x, int y) {
    if (!w || kind < 1 || kind > 7 || dungeon < 1 || dungeon > VESKAR_WORLD_DUNGEONS || level < 0 ||
        level >= VESKAR_WORLD_LEVELS || w->creature_count >= VESKAR_MAX_CREATURES)
        return -1;
    // Relies on the range checks above, since both numbers index the arrays here.
    if (!w->level_loaded[dungeon - 1][level] || !w->levels[dungeon - 1][level].source_verified) return -1;
    const VeskarV1SourceMonster *group = nullptr;
    for (uint32_t i = 0; i < w->source_monster_count && i < VESKAR_MAX_SOURCE_MONSTERS; ++i) {
        const VeskarV1SourceMonster &m = w->source_monsters[i];
        if (m.dungeon == dungeon && m.level == level && m.x == x && m.y == y && m.creature_kind == kind - 1) {
            group = &m;
            break;
        }
    }
    if (!group || group->member_code > 3) return -1;
    bool living = false;
    for (int i = 0; i <= group->member_code; ++i) living = living || group->member_hp[i] != 0;
    // Refuses a group that is already listed, dead or alive, and a square where a living creature
    // stands.
    if (!living || veskar_v1_source_group_already_admitted(w, dungeon, level, group) ||
        veskar_v1_creature_at_in_dungeon(w, dungeon, level, x, y))
        return -1;
    return veskar_v1_publish_source_group(w, group, dungeon, level);
}

// Members of one group share a square, so this returns the first living one in list order.
VeskarV1Creature *veskar_v1_creature_at_in_dungeon(VeskarV1World *w, int dungeon, int level, int x, int y) {
    if (!w) return nullptr;
    for (uint32_t i = 0; i < w->creature_count && i < VESKAR_MAX_CREATURES; ++i) {
        VeskarV1Creature &c = w->creatures[i];
        if (active(c) && c.dungeon == dungeon && c.level == level && c.x == x && c.y == y) return &c;
    }
    return nullptr;
}

// Ignores the dungeon: with creatures on the same level and square of two dungeons, the earlier in
// the list is returned.
VeskarV1Creature *veskar_v1_creature_at(VeskarV1World *w, int level, int x, int y) {
    if (!w) return nullptr;
    for (uint32_t i = 0; i < w->creature_count && i < VESKAR_MAX_CREATURES; ++i) {
        VeskarV1Creature &c = w->creatures[i];
        if (active(c) && c.level == level && c.x == x && c.y == y) return &c;
    }
    return nullptr;
}

// Finds dead creatures too, which removal depends on. The pointer leads into the list itself, and
// a later removal can put a different creature there.
VeskarV1Creature *veskar_v1_creature_by_id(VeskarV1World *w, int32_t id) {
    if (!w || id < 1) return nullptr;
    for (uint32_t i = 0; i < w->creature_count && i < VESKAR_MAX_CREATURES; ++i)
        if (w->creatures[i].id == id) return &w->creatures[i];
    return nullptr;
}

int veskar_v1_creature_count(const VeskarV1World *w, int dungeon, int level) {
    if (!w) return 0;
    int n = 0;
    for (uint32_t i = 0; i < w->creature_count && i < VESKAR_MAX_CREATURES; ++i) {
        const VeskarV1Creature &c = w->creatures[i];
        n += active(c) && c.dungeon == dungeon && c.level == level;
    }
    return n;
}

// The record stays in the list with 0 hit points, so the group still counts as admitted. Killing a
// dead creature returns -1.
int veskar_v1_creature_kill(VeskarV1World *w, int32_t id) {
    VeskarV1Creature *c = veskar_v1_creature_by_id(w, id);
    if (!c || !active(*c)) return -1;
    c->alive &= ~1;
    c->hp = 0;
    return 0;
}

void veskar_v1_creature_die(VeskarV1World *w, int32_t id) { (void)veskar_v1_creature_kill(w, id); }

// Fills the gap with the last creature, so list order changes and indexes or pointers held across
// the call may refer to another creature. Walking the list while removing has to look at the same
// slot again.
int veskar_v1_creature_remove(VeskarV1World *w, int32_t id) {
    VeskarV1Creature *c = veskar_v1_creature_by_id(w, id);
    if (!c) return -1;
    // Cannot wrap below zero, because a found creature means the count is at least 1.
    const uint32_t last = w->creature_count - 1;
    *c = w->creatures[last];
    w->creatures[last] = VeskarV1Creature{};
    w->creature_count = last;
    return 0;
}

// These hooks change nothing and give fixed answers, so callers cannot use them to deal damage.
int veskar_v1_champion_attack(VeskarV1World *, int, int32_t) { return -1; }
int veskar_v1_champion_cast_spell(VeskarV1World *, int, int) { return -1; }
int veskar_v1_creature_attack_champion(VeskarV1World *, int32_t, int) { return 0; }
void veskar_v1_creature_ai_tick(VeskarV1World *) {}
int veskar_v1_calc_attack_damage(const VeskarV1World *, int, int32_t) { return -1; }
int veskar_v1_calc_defense(const VeskarV1World *, int) { return -1; }
int veskar_v1_drop_loot(VeskarV1World *, int32_t) { return -1; }
int veskar_v1_play_sound(int) { return -1; }
int veskar_v1_sound_is_valid(int) { return 0; }

const char *veskar_v1_combat_source_evidence(void) {
    return "Title D creatures: Track 02 monster groups published one creature per living member; combat, spells, "
           "loot, creature thinking and sound are fixed-result hooks.";
}

// Replaces a living creature's hit points and two stored values with those worked out from the
// witness. Its state has to equal the witness's zone formula.
int veskar_v1_creature_apply_spawn_consumer_witness(VeskarV1World *w, int32_t id, const VeskarV1SpawnWitness *witness) {
    if (!w || !witness || !witness->valid || id < 1 || witness->zone_formula > 3) return -1;
    VeskarV1Creature *c = veskar_v1_creature_by_id(w, id);
    if (!c || !active(*c) || c->state != witness->zone_formula) return -1;
    VeskarV1SpawnWitnessResult r;
    // The result is read only after the helper reports success, and every check passes before the
    // first write, so a refusal leaves the creature as it was.
    if (!veskar_v1_track02_apply_spawn_consumer_witness(witness, &r) || r.hit_points < 1 || r.hit_points > 900 ||
        (int16_t)r.value_e < 0 || (int16_t)r.value_f < 0)
        return -1;
    c->hp = c->max_hp = r.hit_points;
    c->zero_a[0] = r.value_e;
    c->zero_a[1] = r.value_f;
    return 0;
}

// Leaves hp_max alone, and a champion number outside 0 to 3 is ignored.
void veskar_v1_champion_die(VeskarV1World *w, int champion) {
    if (!w || champion < 0 || champion > 3) return;
    VeskarV1Champion *c = veskar_v1_party_getChampion(&w->party, champion);
    if (!c) return;
    c->alive = 0;
    c->hp = 0;
}

namespace {

// Adds in int so a large delta cannot wrap the 16-bit field before clamping. With 50 of 60, +25
// gives 60 and -80 gives 0. Returns the new value, not the amount applied.
int modify(int16_t &value, int16_t maximum, int delta) {
    int v = value + delta;
    if (v < 0) v = 0;
    if (v > maximum) v = maximum;
    value = (int16_t)v;
    return v;
}

}  // namespace

// Null answers 0, the same as a champion brought to 0. Reaching 0 does not clear alive;
// veskar_v1_champion_die does that.
int veskar_v1_modify_champion_hp(VeskarV1Champion *c, int delta) { return c ? modify(c->hp, c->hp_max, delta) : 0; }
int veskar_v1_modify_champion_stamina(VeskarV1Champion *c, int delta) {
    return c ? modify(c->stamina, c->stamina_max, delta) : 0;
}
int veskar_v1_modify_champion_mana(VeskarV1Champion *c, int delta) {
    return c ? modify(c->mana, c->mana_max, delta) : 0;
}
