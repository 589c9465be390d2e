/*
 * Computes and changes champion records: carrying limits, movement pace, skill levels, death and
 * return to life, and the import of a party from a save. An import resets the whole party, parses
 * the records one by one and then picks a leader. Skill queries draw on one of two sources, chosen
 * by experience_valid: experience totals when it is set, stored levels when it is not. The
 * level-up functions work out a result without touching the runtime, so storing the new experience
 * is left to the caller.
 */
#include "rqz/runtime/rqz_v1_character.h"

#include <cstdio>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_runtime.h"

namespace {

// Written to entry 0 of each statistic, which reincarnation later uses as its floor, and used as
// the lowest value an imported statistic may take.
constexpr int kMinimumStatistic = 30;

// 0xFFFF is what initialisation writes into a slot, but 0xFFFE counts as empty too; any other
// value is taken for an object.
bool empty_slot(uint16_t thing) { return thing == 0xFFFF || thing == 0xFFFE; }

// Index check shared by the runtime functions below. The fixed limit of 3 applies even if
// champion_count is larger. A dead champion passes, so a caller that needs a living one has to
// test for that itself.
const RqzV1Champion *party_champion(const RqzV1Runtime *rt, int champion) {
    if (!rt || !rt->party_active || champion < 0 || champion > 3 ||
        champion >= rt->party.champion_count) {
        return nullptr;
    }
    return &rt->party.champions[champion];
}

// Levels counted from 1, one more for each halving while at least 500.
uint32_t experience_level(uint32_t e) {
    // 499 stays at level 1 and 500 gives 2; 2000 halves to 1000, 500 and 250, which gives 4.
    uint32_t level = 1;
    while (e >= 500) {
        ++level;
        e >>= 1;
    }
    return level;
}

// Unrounded limit from the current value of statistic 0. Below half of the maximum stamina, half
// the limit is kept and the other half shrinks with stamina: a statistic of 50 gives 500, and with
// stamina 25 of 100 it is 250 + 25 * 250 / 50 = 375. The test h >= 1 also keeps the division from
// meeting zero.
int max_load(const RqzV1Champion *c) {
    int m = 8 * c->statistics[0][1] + 100;
    const int h = c->max_stamina >> 1;
    if (h >= 1 && c->stamina < h) {
        const int half = (int16_t)m >> 1;
        m = half + (c->stamina * half) / h;
    }
    m = (int16_t)m;
    if (m < 0) m = 0;
    // A leg wound costs a quarter and takes precedence; any other wound costs an eighth. From 500
    // that leaves 375 or 438, and several wounds do not add up.
    if (c->wounds) m -= (c->wounds & RQZ_WOUND_LEGS) ? m / 4 : m / 8;
    return m;
}

// Rounds up to a multiple of ten, so 438 becomes 440 and 440 stays. Callers pass a limit that
// max_load has already kept from going negative.
int round_up_ten(int m) { return ((m + 9) / 10) * 10; }

// Higher means slower. The caller passes the rounded maximum, so the thresholds here agree with
// the limit reported by the load functions.
int movement_ticks(const RqzV1Champion *c, int maximum) {
    const uint32_t l = c->load, m = (uint32_t)maximum;
    // Must come before the last return, which divides by the maximum.
    if (maximum <= 0) return 4;
    const bool feet = (c->wounds & RQZ_WOUND_FEET) != 0;
    // The step from 2 to 3 ticks lies at five eighths of the maximum: with 500, a load of 312
    // gives 2 and 313 gives 3. Integer products avoid any rounding here.
    if (l < m) return (8 * l > 5 * m ? 3 : 2) + (feet ? 1 : 0);
    // At or above the maximum the pace starts at 4 and gains a tick for each further quarter: load
    // 625 against 500 gives 5, and wounded feet make it 7. The unsigned subtraction cannot wrap,
    // because smaller loads have already returned.
    return 4 + (int)((4 * (l - m)) / m) + (feet ? 2 : 0);
}

// Result of one trial addition. The exp pair belongs to the skill asked for, the base pair to its
// base skill, and both levels are taken from the base pair.
struct Computed {
    int base;
    uint32_t old_exp, new_exp, old_base, new_base, old_level, new_level;
};

// The shared part of the scripts' level-up test: -1 refused, 0 nothing to
// test, 1 computed.
int level_up(const RqzV1Runtime *rt, int champion, int skill, int amount, Computed *out) {
    const RqzV1Champion *c = party_champion(rt, champion);
    if (!c || amount <= 0 || skill < 0 || skill >= RQZ_CHAMPION_SKILLS || !c->experience_valid)
        return -1;
    // A champion without health is not an error: the callers pass this 0 on as "nothing to do",
    // unlike the -1 for bad arguments.
    if (c->health <= 0) return 0;
    // Skills 0 to 3 are their own base; from 4 on, each group of four shares one, so skill 9
    // belongs to base (9 - 4) / 4 = 1.
    const int base = skill < 4 ? skill : (skill - 4) / 4;
    auto add = [&](uint32_t e) {
        // Only the low 16 bits of the amount count. The sum is built in 64 bits so that it cannot
        // wrap before it is capped at 1 << 28.
        const uint64_t sum = (uint64_t)e + ((uint32_t)amount & 0xFFFF);
        return (uint32_t)(sum > (1u << 28) ? (1u << 28) : sum);
    };
    out->base = base;
    out->old_exp = c->experience[skill];
    out->new_exp = add(out->old_exp);
    out->old_base = c->experience[base];
    // A skill from 4 up adds the same amount to its base as well. For a base skill both results
    // are one value, so the amount is not counted twice.
    out->new_base = skill >= 4 ? add(out->old_base) : out->new_exp;
    out->old_level = experience_level(out->old_base);
    out->new_level = experience_level(out->new_base);
    return 1;
}

}  // namespace

// Everything not set here stays zero, including experience_valid, so a fresh champion is judged by
// its stored skill levels.
void rqz_v1_champion_init(RqzV1Champion *champion) {
    if (!champion) return;
    std::memset(champion, 0, sizeof *champion);
    for (auto &s : champion->statistics) s[0] = kMinimumStatistic;
    for (uint16_t &slot : champion->slots) slot = 0xFFFF;
    champion->action_index = 255;
    champion->action_event = -1;
    champion->hide_damage_event = -1;
    champion->carried_4060 = -1;
    champion->carried_4062 = 2;
    champion->reincarnation_divisor = 8;
    champion->reincarnation_boosts = 12;
}

// Entry 0 is the floor, 1 the current value and 2 the maximum, as reincarnation uses them. The
// result is read as unsigned: a stored -1 comes back as 65535.
int rqz_v1_champion_get_stat(const RqzV1Champion *champion, int statistic, int which) {
    if (!champion || statistic < 0 || statistic >= RQZ_CHAMPION_STATISTICS || which < 0 ||
        which > 2)
        return 0;
    return (uint16_t)champion->statistics[statistic][which];
}

// Keeps the low 16 bits without clamping, and does not hold the current value below the maximum.
void rqz_v1_champion_set_stat(RqzV1Champion *champion, int statistic, int which, int value) {
    if (!champion || statistic < 0 || statistic >= RQZ_CHAMPION_STATISTICS || which < 0 ||
        which > 2)
        return;
    champion->statistics[statistic][which] = (int16_t)value;
}

// Reads the stored level alone; experience plays no part here, unlike in the runtime skill
// queries.
int rqz_v1_champion_get_skill(const RqzV1Champion *champion, int skill) {
    return champion && skill >= 0 && skill < 16 ? champion->legacy_skill_levels[skill] : 0;
}

void rqz_v1_champion_set_skill(RqzV1Champion *champion, int skill, int level) {
    if (champion && skill >= 0 && skill < 16) champion->legacy_skill_levels[skill] = (uint8_t)level;
}

int rqz_v1_champion_get_load(const RqzV1Champion *champion) {
    return champion ? champion->load : 0;
}

// The party's loads are summed by the runtime, which knows the objects.
void rqz_v1_champion_recompute_load(RqzV1Champion *) {}

int rqz_v1_champion_get_maximum_load(const RqzV1Champion *champion) {
    return champion ? round_up_ten(max_load(champion)) : 0;
}

int rqz_v1_champion_get_movement_ticks(const RqzV1Champion *champion) {
    return champion ? movement_ticks(champion, rqz_v1_champion_get_maximum_load(champion)) : 2;
}

int rqz_v1_champion_is_overloaded(const RqzV1Champion *champion) {
    // A load equal to the maximum is not overloaded yet, although movement_ticks already gives at
    // least 4 for it.
    return champion && champion->load > rqz_v1_champion_get_maximum_load(champion) ? 1 : 0;
}

int rqz_v1_champion_is_dead(const RqzV1Champion *champion) {
    return champion && (champion->status & RQZ_CHAMPION_DEAD) ? 1 : 0;
}

// Sets both marks of death together, because some checks in this code look at health and others at
// the status bit.
int rqz_v1_champion_kill(RqzV1Champion *champion) {
    if (!champion) return -1;
    champion->health = 0;
    champion->status |= RQZ_CHAMPION_DEAD;
    return 0;
}

int rqz_v1_champion_resurrect(RqzV1Champion *champion) {
    if (!champion) return -1;
    // A living champion is left untouched and also yields 0, so the result does not tell whether
    // anything changed.
    if (!(champion->status & RQZ_CHAMPION_DEAD)) return 0;
    // Health must end at 1 or more, or the champion would still count as dead wherever health is
    // tested.
    champion->health = champion->max_health >= 1 ? champion->max_health : 1;
    if (champion->max_stamina >= 1) champion->stamina = champion->max_stamina;
    if (champion->max_mana >= 1) champion->mana = champion->max_mana;
    champion->status &= (uint16_t)~RQZ_CHAMPION_DEAD;
    champion->wounds = 0;
    champion->poison_total = 0;
    champion->poison = 0;
    champion->action_index = 0;
    champion->action_event = -1;
    champion->hide_damage_event = -1;
    return 0;
}

int rqz_v1_champion_reincarnate(RqzV1Champion *champion) {
    if (!champion) return -1;
    if (!(champion->status & RQZ_CHAMPION_DEAD)) return 0;
    int16_t *pairs[3][2] = {{&champion->health, &champion->max_health},
                            {&champion->stamina, &champion->max_stamina},
                            {&champion->mana, &champion->max_mana}};
    // Halves each current and maximum value, so 50 of 81 becomes 25 of 40. A pair with both at 0
    // or 1 is set to 1 and 1 instead of sinking to zero.
    for (auto &p : pairs) {
        const uint16_t current = (uint16_t)*p[0], maximum = (uint16_t)*p[1];
        *p[0] = (int16_t)(*p[0] >> 1);
        *p[1] = (int16_t)(*p[1] >> 1);
        if (current <= 1 && maximum <= 1) *p[0] = *p[1] = 1;
    }
    const unsigned divisor = champion->reincarnation_divisor ? champion->reincarnation_divisor : 8;
    for (int k = 0; k < 6; ++k) {
        int16_t *s = champion->statistics[k];
        const uint16_t current = (uint16_t)s[1], maximum = (uint16_t)s[2];
        // The loss is a share of the larger value but is taken from the current one, and the
        // result becomes both current and maximum. With divisor 8, 60 of 80 loses 10 and ends as
        // 50 of 50; 32 of 40 would reach 27 and is held at a floor of 30.
        const int lowered = (int)current - (int)((current > maximum ? current : maximum) / divisor);
        const int value = lowered > s[0] ? lowered : s[0];
        s[1] = s[2] = (int16_t)value;
    }
    std::memset(champion->legacy_skill_levels, 0, sizeof champion->legacy_skill_levels);
    champion->wounds = 0;
    champion->poison_total = 0;
    champion->poison = 0;
    // The boosts' own small generator, so a reincarnation gives the same
    // champion every time (kept as the original does).
    const unsigned n = champion->reincarnation_boosts;
    // The seed depends on the boost count alone. With 12 boosts it is 207, the first step gives
    // 17834, and 17834 % 7 = 5 raises statistic 5.
    uint32_t x = 17 * n + 3;
    for (unsigned i = 0; i < n; ++i) {
        x = (x * 49159u + 1u) & 0xFFFF;
        const unsigned k = x % 7;
        // A draw of 6 is spent without effect, so a champion may gain fewer points than there are
        // boosts.
        if (k == 6) continue;
        for (int w = 1; w <= 2; ++w) {
            if (champion->statistics[k][w] < 999) ++champion->statistics[k][w];
        }
    }
    champion->status &= (uint16_t) ~(RQZ_CHAMPION_DEAD | RQZ_CHAMPION_REINCARNATED);
    champion->status |= RQZ_CHAMPION_REINCARNATED;
    champion->action_index = 0;
    champion->action_event = -1;
    champion->hide_damage_event = -1;
    return 0;
}

void rqz_v1_character_init_default(RqzV1PartyState *party) {
    if (!party) return;
    std::memset(party, 0, sizeof *party);
    // Has to follow the memset, since empty slots and idle events are not zero.
    for (RqzV1Champion &c : party->champions) rqz_v1_champion_init(&c);
    party->leader = -1;
    party->magic_caster = -1;
    party->map_x = -1;
    party->map_y = -1;
    party->leader_hand = 0xFFFF;
}

// Reads 40 bytes: name at 0, six 16-bit vitals from 8, four statistics from 20 and sixteen skill
// levels from 24. The caller guarantees that length.
void parse_tk1_champion_record(const uint8_t *record, RqzV1Champion *champion) {
    if (!record || !champion) return;
    rqz_v1_champion_init(champion);
    std::memcpy(champion->name, record, 8);
    champion->name[8] = 0;
    // Strips the padding from the end only; spaces inside a name stay.
    for (int i = 7; i >= 0 && champion->name[i] == ' '; --i) champion->name[i] = 0;
    int16_t *vitals[6] = {&champion->health,      &champion->max_health, &champion->stamina,
                          &champion->max_stamina, &champion->mana,       &champion->max_mana};
    for (int i = 0; i < 6; ++i) *vitals[i] = (int16_t)gk_le16(record + 8 + 2 * i);
    for (int k = 0; k < RQZ_CHAMPION_STATISTICS; ++k) {
        // The record holds four statistics; later ones, and any below 30, become 30.
        const int value =
            k < 4 && record[20 + k] >= kMinimumStatistic ? record[20 + k] : kMinimumStatistic;
        champion->statistics[k][0] = kMinimumStatistic;
        champion->statistics[k][1] = champion->statistics[k][2] = (int16_t)value;
    }
    std::memcpy(champion->legacy_skill_levels, record + 24, 16);
    champion->load = 0;
    champion->food = champion->water = 1500;
    if (champion->health < 1) champion->status |= RQZ_CHAMPION_DEAD;
}

namespace {

void start_import(RqzV1PartyState *party, const char *path) {
    rqz_v1_character_init_default(party);
    party->imported = 1;
    party->import_source = 2;
    // A path that does not fit with its terminator is left out rather than cut, so import_path is
    // either complete or empty.
    if (path && std::strlen(path) < sizeof party->import_path) {
        std::snprintf(party->import_path, sizeof party->import_path, "%s", path);
    }
}

// Takes the first champion without the dead bit. If all are dead, or there are none, place 0
// remains the leader.
void choose_leader(RqzV1PartyState *party) {
    party->leader = 0;
    for (int i = 0; i < party->champion_count; ++i) {
        if (!(party->champions[i].status & RQZ_CHAMPION_DEAD)) {
            party->leader = i;
            return;
        }
    }
}

}  // namespace

int rqz_v1_character_import_tk1_save(RqzV1PartyState *party, const char *path) {
    if (!party || !path) return -1;
    // The import names a player's file: a FIFO or device must not block.
    FILE *f = asset_open_regular_file(path);
    if (!f) return -1;
    uint8_t header[RQZ_TK1_PARTY_HEADER];
    // Checked before start_import, so a short header or a zero count leaves the existing party as
    // it was.
    if (std::fread(header, 1, sizeof header, f) != sizeof header || header[0] == 0) {
        std::fclose(f);
        return -1;
    }
    start_import(party, path);
    const int count = header[0] > 4 ? 4 : header[0];
    uint8_t record[RQZ_TK1_PARTY_RECORD];
    int read = 0;
    // Stops at the first incomplete record, so a shortened file yields the champions that were
    // whole. If even the first is cut, the party has already been reset and the result is 0.
    while (read < count && std::fread(record, 1, sizeof record, f) == sizeof record) {
        parse_tk1_champion_record(record, &party->champions[read]);
        ++read;
    }
    std::fclose(f);
    party->champion_count = read;
    choose_leader(party);
    return read;
}

int rqz_v1_character_import_tk1_buffer(RqzV1PartyState *party, const uint8_t *bytes,
                                       size_t length) {
    // Demands one whole record up front, so from here on at least one champion is read, unlike in
    // the file import.
    if (!party || !bytes || length < RQZ_TK1_PARTY_HEADER + RQZ_TK1_PARTY_RECORD || bytes[0] == 0)
        return -1;
    start_import(party, nullptr);
    const int count = bytes[0] > 4 ? 4 : bytes[0];
    int read = 0;
    while (read < count && length >= (size_t)RQZ_TK1_PARTY_HEADER +
                                         (size_t)RQZ_TK1_PARTY_RECORD * (size_t)(read + 1)) {
        parse_tk1_champion_record(bytes + RQZ_TK1_PARTY_HEADER + RQZ_TK1_PARTY_RECORD * read,
                                  &party->champions[read]);
        ++read;
    }
    party->champion_count = read;
    choose_leader(party);
    return read;
}

int rqz_v1_runtime_first_living_champion(const RqzV1PartyState *party) {
    if (!party) return -1;
    for (int i = 0; i < party->champion_count && i < 4; ++i) {
        const RqzV1Champion &c = party->champions[i];
        // Tests status and health, so a champion showing either sign of death is passed over.
        if (!(c.status & RQZ_CHAMPION_DEAD) && c.health >= 1) return i;
    }
    return -1;
}

// Returns 1 for a change, 0 if nothing changed and -1 if refused. A caster of -1 means nobody and
// skips the check for a living champion.
int rqz_v1_runtime_set_magic_caster(RqzV1Runtime *runtime, int caster) {
    if (!runtime || !runtime->party_active || caster < -1 || caster > 3) return -1;
    if (caster >= 0) {
        const RqzV1Champion *c = party_champion(runtime, caster);
        if (!c || (c->status & RQZ_CHAMPION_DEAD) || c->health < 1) return -1;
    }
    // The choice is kept in two places. Returning early only when both agree means a mismatch is
    // brought back in line by the next call.
    if (runtime->magic_caster == caster && runtime->party.magic_caster == caster) return 0;
    runtime->magic_caster = caster;
    runtime->party.magic_caster = caster;
    return 1;
}

int rqz_v1_runtime_get_champion_runes(const RqzV1Runtime *runtime, int champion, uint8_t runes[4], int *row) {
    const RqzV1Champion *c = party_champion(runtime, champion);
    if (!c || !runes || !row) return 0;
    std::memcpy(runes, c->carried_4012, 4);
    *row = c->carried_4016[0];
    return 1;
}

int rqz_v1_runtime_set_champion_runes(RqzV1Runtime *runtime, int champion, const uint8_t runes[4], int row) {
    if (!party_champion(runtime, champion) || !runes) return 0;
    RqzV1Champion &c = runtime->party.champions[champion];
    std::memcpy(c.carried_4012, runes, 4);
    // Keeps the row within 0 to 3; a row of 5 is stored as 1.
    c.carried_4016[0] = (uint8_t)(row & 3);
    return 1;
}

int rqz_v1_runtime_set_champion_mana(RqzV1Runtime *runtime, int champion, int mana) {
    if (!party_champion(runtime, champion)) return 0;
    // Clamps to what 16 bits can hold, not to the champion's own max_mana.
    runtime->party.champions[champion].mana = (int16_t)(mana < 0 ? 0 : mana > 32767 ? 32767 : mana);
    return 1;
}

int rqz_v1_runtime_imported_skill_level(const RqzV1Champion *champion, int skill) {
    if (!champion || skill < 0 || skill >= RQZ_CHAMPION_SKILLS) return 1;
    if (champion->experience_valid) {
        // Signed 64-bit sums let a negative temporary value lower the total without wrapping.
        int64_t a = (int64_t)champion->experience[skill] + champion->temporary_experience[skill];
        if (skill >= 4) {
            const int b = (skill - 4) / 4;
            // A skill from 4 up is averaged with its base: 3000 and 1000 give 2000, which is level
            // 4.
            a = (a + (int64_t)champion->experience[b] + champion->temporary_experience[b]) / 2;
        }
        if (a < 500) return 1;
        int level = 2;
        while (a >= 1000 && level < 16) {
            a /= 2;
            ++level;
        }
        return level;
    }
    if (skill >= 16) return 1;
    const int level = champion->legacy_skill_levels[skill];
    // Stored levels are forced into 1 to 16, so an unset 0 reads as 1.
    return level < 1 ? 1 : level > 16 ? 16 : level;
}

int rqz_v1_runtime_get_champion_skill_level(const RqzV1Runtime *runtime, int champion,
                                            int skill_code) {
    // The low five bits name the skill, bit 14 asks for the level without object bonuses and bit
    // 15 leaves out temporary experience; any other bit is refused. 0x8009 is skill 9 without the
    // temporary part.
    if (skill_code < 0 || (skill_code & ~(0x1F | 1 << 14 | 1 << 15)) != 0) return -1;
    const int skill = skill_code & 0x1F;
    const RqzV1Champion *c = party_champion(runtime, champion);
    if (skill >= RQZ_CHAMPION_SKILLS || !c) return -1;
    if (runtime->skill_override) return 1;
    if (!c->experience_valid) return rqz_v1_runtime_imported_skill_level(c, skill);
    const bool with_temporary = !(skill_code & (1 << 15));
    auto experience = [&](int s) {
        return c->experience[s] +
               (with_temporary ? (uint32_t)(int32_t)c->temporary_experience[s] : 0u);
    };
    uint32_t e = experience(skill);
    if (skill >= 4) e = (e + experience((skill - 4) / 4)) >> 1;
    const uint32_t v = runtime->variant;
    int level;
    // A negative temporary value can wrap the unsigned sum: 10 and -20 give 0xFFFFFFF6. These
    // variants read that as level 1, while the others let experience_level take it as a huge
    // number, here level 25.
    if ((v == 3 || v == 4 || v == 7 || v == 8) && (e & 0x80000000u)) {
        level = 1;
    } else {
        level = (int)experience_level(e);
    }
    if (skill_code & (1 << 14)) return level;
    // The bonuses hang on the objects' icons, which are not available yet:
    // an object there cannot be judged, so the level is not given.
    if (!empty_slot(c->slots[1]) || !empty_slot(c->slots[10])) return -1;
    return level;
}

// Returns 1 if the base level stays the same and -2 if it would change; the outputs are filled in
// both cases. On 0 or -1 they are not written.
int rqz_v1_runtime_rqzwin_prepare_add_to_skill(const RqzV1Runtime *runtime, int champion, int skill,
                                               int amount, uint32_t *new_experience,
                                               uint32_t *new_base_experience, int *base_skill) {
    if (!new_experience || !new_base_experience || !base_skill) return -1;
    Computed k{};
    const int rc = level_up(runtime, champion, skill, amount, &k);
    if (rc <= 0) return rc;
    *new_experience = k.new_exp;
    *new_base_experience = k.new_base;
    *base_skill = k.base;
    return k.old_level == k.new_level ? 1 : -2;
}

int rqz_v1_runtime_rqzwin_dsa_levelup_prerequisite_receipt_pc34(const RqzV1Runtime *runtime,
                                                                int champion, int skill, int amount,
                                                                RqzV1LevelUpReceipt *receipt) {
    if (!receipt) return -1;
    *receipt = RqzV1LevelUpReceipt{};
    const RqzV1Champion *c = party_champion(runtime, champion);
    // Turns what level_up would refuse with -1 into 0: without experience there is no level-up to
    // report.
    if (c && !c->experience_valid) return 0;
    Computed k{};
    const int rc = level_up(runtime, champion, skill, amount, &k);
    if (rc <= 0 || k.old_level == k.new_level) return rc < 0 ? -1 : 0;
    *receipt = {1,
                1,
                (uint32_t)champion,
                (uint32_t)skill,
                (uint32_t)k.base,
                (uint32_t)amount & 0xFFFF,
                0,
                k.old_exp,
                k.new_exp,
                k.old_base,
                k.new_base,
                k.old_level,
                k.new_level};
    return 1;
}

// Tells whether a receipt still holds by replaying its request and comparing all of it. Experience
// gained by that skill or its base in the meantime changes the totals, so the old receipt no
// longer matches.
int rqz_v1_runtime_rqzwin_dsa_levelup_prerequisite_current_pc34(
    const RqzV1Runtime *runtime, const RqzV1LevelUpReceipt *receipt) {
    if (!receipt || !receipt->valid) return 0;
    RqzV1LevelUpReceipt now{};
    if (rqz_v1_runtime_rqzwin_dsa_levelup_prerequisite_receipt_pc34(
            runtime, (int)receipt->champion, (int)receipt->skill, (int)receipt->amount, &now) !=
        1) {
        return 0;
    }
    return std::memcmp(&now, receipt, sizeof now) == 0 ? 1 : 0;
}

int rqz_v1_runtime_champion_maximum_load_pc34_compat(const RqzV1Runtime *runtime, int champion) {
    const RqzV1Champion *c = party_champion(runtime, champion);
    return c ? round_up_ten(max_load(c)) : 0;
}

int rqz_v1_runtime_champion_movement_ticks_pc34_compat(const RqzV1Runtime *runtime, int champion) {
    const RqzV1Champion *c = party_champion(runtime, champion);
    return c ? movement_ticks(c,
                              rqz_v1_runtime_champion_maximum_load_pc34_compat(runtime, champion))
             : 2;
}

// The party moves at the pace of its slowest champion with health left; 1 is the answer when
// nobody qualifies.
int rqz_v1_runtime_party_movement_ticks_pc34_compat(const RqzV1Runtime *runtime) {
    if (!runtime || !runtime->party_active || runtime->party.champion_count <= 0) return 1;
    int ticks = 0;
    for (int i = 0; i < runtime->party.champion_count && i < 4; ++i) {
        if (runtime->party.champions[i].health <= 0) continue;
        int t = rqz_v1_runtime_champion_movement_ticks_pc34_compat(runtime, i);
        if (i == 0 && t < 1) t = 1;
        if (t > ticks) ticks = t;
    }
    return ticks > 0 ? ticks : 1;
}

const char *rqz_v1_character_source_evidence() {
    return "champion records: maximum load, movement speed, skill level with object bonuses, "
           "resurrection and "
           "reincarnation at the altar, the spell caster choice; party import from a title A save";
}
