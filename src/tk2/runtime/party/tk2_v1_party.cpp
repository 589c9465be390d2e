/*
 * Works on the champion and party records: it resets them, converts their byte order, turns the
 * formation, changes the leader and derives numbers such as maximum load, luck and hand cooldown.
 * Each stat is a pair, the current value in column 0 and its limit in column 1. Derived values add
 * stat_bonus and are clamped to 10 to 220 before they serve as a divisor or shift count. Loops
 * over the party share one count, capped at four champions.
 */
#include "tk2/runtime/party/tk2_v1_party.h"

#include <algorithm>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/rules/tk2_v1_champion_routines.h"

namespace {

int clamp_stat(int v) { return std::clamp(v, 10, 220); }

bool valid_stat(int s) { return s >= 0 && s < 7; }

// Potion kinds 3 to 6 raise stats 1 to 4, and the stored stat stays as it is. With a stat of 50
// and power 40, h is 1089536 >> 16 = 16, so a non-negative r adds between 4 and 19.
int boosted_current(const Tk2Champion *c, int s, int r) {
    int value = c->stats[s][0];
    if (c->potion_power != 0 && c->potion_kind >= 3 && c->potion_kind <= 6 && c->potion_kind - 2 == s) {
        const int p = std::min<int>(c->potion_power, 100);
        const int h = (value * p * 512 + 65536) >> 16;
        value += (h != 0 ? r % h : 0) + 4;
    }
    return value;
}

// From half of max_stamina upwards a passes unchanged; below that it falls towards a / 2. With
// max_stamina 100, stamina 25 and a 80 the result is 40 + 25 * 40 / 50 = 60. A max_stamina of 0 or
// 1 would make half zero, hence the test before the division.
int stamina_scaled(const Tk2Champion *c, int a) {
    const int half = c->max_stamina / 2;
    if (c->max_stamina > 1 && c->stamina < half) return (int16_t)(a / 2 + (c->stamina * (a / 2)) / half);
    return a;
}

int champion_count(const Tk2PartyState *p) { return std::min<int>(p->champion_count, 4); }

}  // namespace

Tk2Champion *tk2_v1_party_hero_init(Tk2Champion *champion) {
    if (champion) std::memset(champion, 0, sizeof *champion);
    return champion;
}

Tk2PartyState *tk2_v1_party_state_init(Tk2PartyState *party) {
    if (!party) return nullptr;
    std::memset(party, 0, sizeof *party);
    // 0 is a champion's index, so having no leader needs -1.
    party->leader = -1;
    std::memset(party->tail, 0xFF, sizeof party->tail);
    return party;
}

void tk2_v1_party_state_set_hero_flags(Tk2PartyState *party) {
    if (!party) return;
    for (int i = 0; i < champion_count(party); ++i) party->champions[i].flags |= 0x4000u;
}

void tk2_v1_party_reset_squad_dir(Tk2PartyState *party, int direction) {
    if (!party) return;
    for (int i = 0; i < champion_count(party); ++i) party->champions[i].direction = (uint8_t)direction;
}

void tk2_v1_party_turn_cells(Tk2PartyState *party, int turn) {
    if (!party) return;
    for (int i = 0; i < champion_count(party); ++i) {
        // A cell beyond 3 is no place (the revival looks one up for it).
        Tk2Champion &c = party->champions[i];
        // The mask wraps both ways: cell 3 turned by 1 becomes 0, and cell 0 turned by -1 becomes
        // 3.
        if (c.cell <= 3) c.cell = (uint8_t)((c.cell + turn) & 3);
    }
}

void tk2_v1_party_select_champion_leader(Tk2PartyState *party, int new_leader, int old_leader, int ordinal) {
    if (!party || new_leader == old_leader || new_leader < -1 || new_leader > 3 || old_leader < -1 ||
        old_leader > 3)
        return;
    // This refusal comes before any change, so the old leader and all flags stay.
    if (new_leader >= 0 && party->champions[new_leader].health == 0) return;
    if (old_leader >= 0) party->champions[old_leader].flags |= 0x1400u;
    party->leader = new_leader;
    // ordinal counts from 1: with new_leader 2 and ordinal 3 the new leader's flags are left
    // alone.
    if (new_leader >= 0 && new_leader + 1 != ordinal) party->champions[new_leader].flags |= 0x1400u;
}

// Converts in place and leaves no mark of it, so a second call with big_endian set would swap
// everything back.
void tk2_v1_hero_normalize_original_words(Tk2Champion *champion, int big_endian) {
    if (!champion || !big_endian) return;
    uint8_t *b = reinterpret_cast<uint8_t *>(champion);
    auto swap16 = [&](size_t at) { gk_put_le16(b + at, gk_be16(b + at)); };
    // The original swapped only the first five skills and eight item slots,
    // leaving a Macintosh champion with byte-swapped links and experience;
    // every multi-byte number of the record is swapped here.
    for (size_t at = offsetof(Tk2Champion, timer_word); at <= offsetof(Tk2Champion, poison); at += 2) swap16(at);
    for (size_t k = 0; k < 20; ++k) {
        const size_t at = offsetof(Tk2Champion, skill_experience) + 4 * k;
        gk_put_le32(b + at, gk_be32(b + at));
    }
    for (size_t k = 0; k < 30; ++k) swap16(offsetof(Tk2Champion, items) + 2 * k);
    swap16(offsetof(Tk2Champion, load));
    swap16(offsetof(Tk2Champion, potion_power));
}

int tk2_v1_hero_get_adj_ability1_raw(const Tk2Champion *c, int s, int which, int r) {
    if (!c || !valid_stat(s)) return 0;
    const int value = which == 0 ? boosted_current(c, s, r) : c->stats[s][1];
    return clamp_stat(value + c->stat_bonus[s]);
}

int tk2_v1_hero_get_adj_ability2_raw(const Tk2Champion *c, int s, int a, int r) {
    if (!c || !valid_stat(s)) return 0;
    const int v = boosted_current(c, s, r) + c->stat_bonus[s];
    if (v > 154) return (a / 8) & 0x1FFF;
    // v is at most 154 here, so m runs from 16 to 160, and shifting a 32-bit int by 32 or more is
    // undefined. For v 150 and a 1000000, m is 20 and the result is 7000000 >> 20 = 6.
    const int m = 170 - clamp_stat(v);
    return m < 32 ? (a * 7) >> m : 0;
}

int tk2_v1_hero_get_stamina_adj_raw(const Tk2Champion *c, int a) { return c ? stamina_scaled(c, a) : 0; }

int tk2_v1_hero_get_max_load_raw(const Tk2Champion *c, int r) {
    if (!c) return 0;
    const int s = clamp_stat(boosted_current(c, TK2_STAT_STRENGTH, r) + c->stat_bonus[TK2_STAT_STRENGTH]);
    int l = stamina_scaled(c, s * 8 + 100);
    // Wound bit 0x10 costs a quarter, other wounds an eighth. Strength 50 at full stamina gives
    // 500; with bit 0x10 that becomes 375, which the last step rounds up to 380.
    if (c->wounds != 0) l -= (c->wounds & 0x10u) ? l >> 2 : l >> 3;
    return (l + 9) / 10 * 10;
}

int tk2_v1_hero_use_luck_raw(Tk2Champion *c, int a, int flag, int b, int r) {
    if (!c) return 0;
    // This early success leaves the luck stat untouched.
    if (flag && a < b % 100) return 1;
    const int m = 2 * clamp_stat(c->stats[TK2_STAT_LUCK][0] + c->stat_bonus[TK2_STAT_LUCK]);
    const int success = (r % m) > a ? 1 : 0;
    const int cap = clamp_stat(c->stats[TK2_STAT_LUCK][1] + c->stat_bonus[TK2_STAT_LUCK]);
    // Success costs 2 luck and failure gives 2 back, within 10 and cap. With luck 30, cap 50, no
    // bonus, r 100 and a 25, 100 % 60 = 40 beats 25 and luck drops to 28.
    const int luck = c->stats[TK2_STAT_LUCK][0] + (success ? -2 : 2);
    c->stats[TK2_STAT_LUCK][0] = (uint8_t)std::max(10, std::min(luck, cap));
    return success;
}

int tk2_v1_hero_use_dexterity_attribute_raw(const Tk2Champion *c, int load, int max_load, int sleeping,
                                            int r1, int r2, int r3) {
    if (!c) return 0;
    int v = c->stats[TK2_STAT_DEXTERITY][0] + (c->potion_kind == 4 ? 4 : 0) + c->stat_bonus[TK2_STAT_DEXTERITY];
    return tk2_v1_use_dexterity_attribute(clamp_stat(v), r1, load, max_load, sleeping, r3, r2, nullptr);
}

int tk2_v1_hero_2c1d_0300(Tk2Champion *c, int s, int a) {
    if (!c || !valid_stat(s)) return 0;
    const int current = c->stats[s][0];
    const int e = (int16_t)(current + a - c->stats[s][1]);
    // Only a change that leads further away from the limit is damped, by about a quarter for each
    // 20 points of distance. With current 60, limit 50 and a 40, e is 50, a shrinks to 30 and then
    // 23, and 83 is stored.
    if (((e > 0 && a > 0) || (e < 0 && a < 0)) && (e < 0 ? -e : e) > 20) {
        for (int n = e < 0 ? -e : e; n > 20; n -= 20) a += a / -4;
    }
    c->stats[s][0] = (uint8_t)clamp_stat(current + a);
    return c->stats[s][0];
}

void tk2_v1_hero_adjust_hand_cooldown(Tk2Champion *c, int slot, int a, int quarter) {
    if (!c || slot < -1 || slot > 2) return;
    int t = a + (a >> 2);  // floor(a/4), negative actions too
    if (quarter) t >>= 2;
    t += 2;
    for (int k = 0; k < 3; ++k) {
        if (slot != -1 && k != slot) continue;
        const int cd = c->cooldown[k];
        // The larger of the two times counts in full and the smaller by half. An action of 10
        // gives t 14: a cooldown of 6 becomes 17, one of 20 becomes 27.
        const int next = t > cd ? (cd >> 1) + t : cd + t / 2;
        c->cooldown[k] = (uint8_t)std::clamp(next, 0, 255);
    }
}

int tk2_v1_hero_37bea(const Tk2PartyState *party, int i, int v) {
    if (!party || i < 0 || i > 3) return 0;
    const Tk2Champion &c = party->champions[i];
    if (c.health == 0) return 0;
    return v >= 10 || (c.flags & 0x10u) ? 50 : 40;
}

int tk2_v1_party_get_special_force_raw(const Tk2PartyState *party, const int *values) {
    if (!party || !values) return 0;
    int sum = 0;
    // values needs an entry for every champion counted, including those without health, who add 0.
    for (int i = 0; i < champion_count(party); ++i) sum += tk2_v1_hero_37bea(party, i, values[i]);
    return sum;
}

int tk2_v1_hero_2c1d_132c(int a, int flag) { return flag ? ((a & 255) * 3) >> 4 : a & 255; }

int tk2_v1_timproc_3a15_1da8(int a, int b) {
    if (a == 0) return 1;
    if (a == 2) return b ^ 1;
    return 0;
}

int tk2_v1_hero_2c1d_0e23(int a) {
    if (a <= 1) return 1;
    if (a < 20) return a / 2;
    if (a <= 21) return 10;
    int sum = 10;
    // Each pass takes 10 off n and adds half of what is left, so growth slows above 21. For a 60,
    // n goes 30, 20, 10 and the sum 10, 20, 25.
    for (int n = a / 2; n > 10;) {
        n -= 10;
        sum += n / 2;
    }
    return sum;
}
