/*
 * Adds skill experience to a champion's lifecycle slot, applies level-up gains when a level is
 * reached, and copies the outcome into the champion record. A wrapper around the award reports
 * gained levels in the tick result, and the parry handler calls that wrapper once it has matched
 * its event against the loaded group. Experience lives in world->lifecycle.slots and is mirrored
 * in world->party.champions, so the two are written together. The parry path also hashes its
 * inputs into an identity that goes out with the experience emission.
 */
#include "tk1/world/tk1_experience_awards.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

constexpr int kParrySkill = 7;

// Skills 0 to 3 are their own base; above that, each run of four shares one. Skills 4 to 7 give 0,
// 8 to 11 give 1 and 16 to 19 give 3, so the parry skill feeds base 0.
int base_skill_of(int skill) { return skill < 4 ? skill : (skill - 4) / 4; }

// Clamps instead of casting straight away, since a plain cast would wrap 300 to 44 where this
// gives 255.
uint8_t stat_byte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// The level-up rules work on the lifecycle slot; the champion record keeps
// the values the rest of the game reads. Both sides must agree around it.
void champion_to_slot(const Tk1Champion &c, Tk1LifecycleSlot &s) {
    // Index 1 holds the maximum. The current values at index 0 are not exchanged in either
    // direction.
    s.maximum_health = c.health[1];
    s.maximum_stamina = c.stamina[1];
    s.maximum_mana = c.mana[1];
    for (int a = 0; a < TK1_CHAMPION_ATTRIBUTE_COUNT; ++a) {
        // Champion attributes count from 0 but their slot entries from 1, so attribute 0 lands in
        // statistics[1] and statistics[0] is left alone.
        s.statistics[a + 1].maximum = stat_byte(c.stat_maximum[a]);
        s.statistics[a + 1].current = stat_byte(c.stat_current[a]);
    }
}

// Has to follow champion_to_slot on the same pair, otherwise stale slot values overwrite the
// champion. Statistics that were outside 0 to 255 come back clamped.
void slot_to_champion(const Tk1LifecycleSlot &s, Tk1Champion &c) {
    c.health[1] = s.maximum_health;
    c.stamina[1] = s.maximum_stamina;
    c.mana[1] = s.maximum_mana;
    for (int a = 0; a < TK1_CHAMPION_ATTRIBUTE_COUNT; ++a) {
        c.stat_maximum[a] = s.statistics[a + 1].maximum;
        c.stat_current[a] = s.statistics[a + 1].current;
    }
}

// Hashes the word as little-endian bytes, so the result does not depend on the host's byte order.
// A word of -1 contributes four 0xFF bytes.
uint32_t fold_word(uint32_t hash, int32_t word) {
    uint8_t b[4];
    const uint32_t v = static_cast<uint32_t>(word);
    gk_put_le32(b, v);
    return gk_fnv1a32_update(hash, b, 4);
}

}  // namespace

// Returns -1 when the request is refused, 1 when level-up gains were applied and 0 otherwise. An
// accepted award fills the marker even if no level was gained, so callers must look at the return
// value first.
int F0884_WORLD_AwardSkillExperience_Compat(Tk1World *world, int champion, int skill,
                                            int32_t amount, int32_t difficulty,
                                            Tk1LifecycleLevelMarker *out) {
    if (!world || champion < 0 || champion > 3 || skill < 0 || skill >= 20 || amount < 0)
        return -1;
    const uint32_t edition = world->rules_edition_code == 0 ? 4 : world->rules_edition_code;
    if (edition != 3 && edition != 4) return -1;
    Tk1Champion &c = world->party.champions[champion];
    if (!c.present) return -1;

    Tk1LifecycleSlot &slot = world->lifecycle.slots[champion];
    const int base = base_skill_of(skill);
    int32_t old_level = 0, new_level = 0;
    // Runs before the resting test, so resting holds back the level-up gains but not this call.
    const int rose = F0849_LIFECYCLE_AddSkillExperienceWithPolicy_Compat(
        slot.skills, skill, amount, difficulty, world->tick,
        static_cast<uint32_t>(world->lifecycle.last_creature_attack_tick), &old_level, &new_level,
        static_cast<int>(world->skill_level_policy));

    const bool resting = world->party_resting != 0 || world->lifecycle.resting != 0;
    int applied = 0;
    if (rose && !resting) {
        champion_to_slot(c, slot);
        // The world's random state is passed on only here, so an award without a level-up, or to a
        // resting party, does not advance it.
        applied = F0850_LIFECYCLE_ApplyLevelUpWithAntimagic_Compat(
                      &slot, base, new_level, static_cast<int>(edition), &world->random_state,
                      nullptr) == 1
                      ? 1
                      : 0;
        slot_to_champion(slot, c);
    }
    // The mirrors take the new level even when a resting party did not get
    // the level-up's gains; the original does the same.
    c.base_skill_experience[base] = slot.skills[base].experience;
    c.base_skill_level[base] = static_cast<int16_t>(new_level);
    if (out) *out = Tk1LifecycleLevelMarker{champion, base, new_level, old_level};
    return applied;
}

// Passes the award's return code through unchanged. A level reached while resting returns 0 and so
// produces no emission; a full emission list drops the message but not the award.
int orch_award_skill_experience_compat(Tk1World *world, int champion, int skill, int32_t amount,
                                       int32_t difficulty, Tk1TickResult *result) {
    Tk1LifecycleLevelMarker m{};
    const int r = F0884_WORLD_AwardSkillExperience_Compat(world, champion, skill, amount,
                                                          difficulty, &m);
    if (r == 1 && result && result->emission_count < kTk1TickMaxEmissions)
        emit(result, TK1_EMIT_LEVEL_GAINED, static_cast<uint32_t>(m.champion),
             static_cast<uint32_t>(m.class_index), static_cast<uint32_t>(m.old_level),
             static_cast<uint32_t>(m.new_level));
    return r;
}

// The hash depends on order: sixteen group bytes, ten event words, champion index, cell, then five
// champion words and five snapshot words. A null event gives 0, which the parry handler treats as
// failure.
uint32_t orch_f0230_parry_source_identity_compat(const Tk1TimelineEvent *event,
                                                 const uint8_t *group_record,
                                                 const Tk1Champion *champion, int champion_index,
                                                 int cell, const Tk1CreatureSnapshot *snapshot) {
    if (!event) return 0;
    static const uint8_t kNoGroup[16] = {};
    uint32_t h = gk_fnv1a32(group_record ? group_record : kNoGroup, 16);
    const Tk1TimelineEvent &e = *event;
    const int32_t event_words[10] = {e.kind, e.map, e.x,  e.y,  e.w6,
                                     e.w7,   e.w8,  e.w9, e.w10, static_cast<int32_t>(e.fire_tick)};
    for (int32_t w : event_words) h = fold_word(h, w);
    h = fold_word(h, champion_index);
    h = fold_word(h, cell);
    if (champion) {
        // Current health, maximum health, the word two places after the
        // maximum (current stamina) and the wound mask.
        h = fold_word(h, champion->present);
        h = fold_word(h, champion->health[0]);
        h = fold_word(h, champion->health[1]);
        h = fold_word(h, champion->stamina[0]);
        h = fold_word(h, champion->wounds);
    } else {
        // An absent champion still contributes five words, 0 and then four times -1, so the
        // snapshot words keep their position.
        h = fold_word(h, 0);
        for (int i = 0; i < 4; ++i) h = fold_word(h, -1);
    }
    if (snapshot) {
        h = fold_word(h, snapshot->creature_type);
        h = fold_word(h, snapshot->attack);
        h = fold_word(h, snapshot->attributes);
        h = fold_word(h, snapshot->wound_probabilities);
        h = fold_word(h, snapshot->health);
    } else {
        for (int i = 0; i < 5; ++i) h = fold_word(h, -1);
    }
    return h;
}

// Returns 1 when the parry was consumed, including when it is worth nothing, and 0 when a check
// fails. The world is not changed until the checks have passed.
int F0890a_ORCH_ConsumeF0230F0304Parry_Compat(Tk1World *world, const Tk1TimelineEvent *event,
                                              const uint8_t *group_record,
                                              const Tk1CreatureInfo *attack, int champion,
                                              int cell, const Tk1CreatureSnapshot *snapshot,
                                              Tk1TickResult *result) {
    if (!world || !event || !group_record || !attack || !snapshot || !result) return 0;
    if (champion < 0 || champion > 3 || cell < 0 || cell > 3) return 0;
    const Tk1DungeonThings *things = world->dungeon_things;
    if (!things) return 0;
    if (event->kind != 19 || (event->w8 != 38 && event->w8 != 39)) return 0;
    const int group = event->w6;
    if (group < 0 || group >= things->group_count || !things->groups ||
        group >= things->thing_counts[TK1_THING_GROUP] || !things->raw[TK1_THING_GROUP])
        return 0;
    // The creature type must agree in three places: the loaded group, the event's w7 and byte 4 of
    // the group record.
    const int type = things->groups[group].creature_type;
    if (event->w7 != type || group_record[4] != type) return 0;
    const Tk1Champion &c = world->party.champions[champion];
    if (!c.present || c.health[0] == 0) return 0;

    // Bits 8 to 11 of the attributes hold the experience, so 0x0500 gives 5 and the range is 0 to
    // 15.
    const int32_t experience = static_cast<int32_t>((attack->attributes >> 8) & 15);
    if (experience == 0) return 1;
    // Taken before the award because a level-up can change maximum health, which is part of the
    // hash.
    const uint32_t identity =
        orch_f0230_parry_source_identity_compat(event, group_record, &c, champion, cell, snapshot);
    if (identity == 0) return 0;
    const int base = base_skill_of(kParrySkill);
    orch_award_skill_experience_compat(world, champion, kParrySkill, experience,
                                       orch_cmd_attack_map_difficulty_compat(world), result);
    world->party.champions[champion].base_skill_experience[base] =
        world->lifecycle.slots[champion].skills[base].experience;
    // Clearing the top bit keeps the identity non-negative as a signed word; 0x80000001 goes out
    // as 1.
    emit(result, TK1_EMIT_EXPERIENCE, static_cast<uint32_t>(champion), kParrySkill,
         static_cast<uint32_t>(experience), identity & 0x7FFFFFFFu);
    return 1;
}

// Prefers the party's map and falls back to current_map when the party's index is out of range.
// With 14 maps, party map -1 and current_map 3, map 3 is read. Without usable map data the
// difficulty is 0.
int32_t orch_cmd_attack_map_difficulty_compat(const Tk1World *world) {
    if (!world || !world->dungeon_header) return 0;
    const Tk1DungeonHeader &h = *world->dungeon_header;
    if (!h.maps || h.map_count == 0) return 0;
    int map = world->party.map;
    if (map < 0 || map >= h.map_count) {
        if (world->current_map >= h.map_count) return 0;
        map = static_cast<int>(world->current_map);
    }
    return tk1_dungeon_map_traits(&h.maps[map]).difficulty;
}
