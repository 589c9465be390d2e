/*
 * Resolves combat blows in both directions: a champion's melee blow against a creature, one
 * creature blow against one champion, and a creature's attack on the party, which picks whom to
 * strike and leaves each blow to a hook. Two smaller routines spread one attack value over up to
 * four champions. Game state is reached through host hooks and the shared random seed, so the
 * number and order of draws decide every later result. Result structures are built locally and
 * copied out at the end, so a null result pointer is allowed.
 */
#include "tk2/runtime/tk2_v1_creature_attack.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/rules/tk2_v1_random.h"

namespace {

int draw(uint32_t *seed) { return (int)tk2_v1_rand(seed); }

// A limit of zero or less gives 0 without drawing, so the seed does not advance in that case.
int random_below(uint32_t *seed, int n) {
    return n > 0 ? (int)(tk2_v1_rand(seed) % (uint32_t)n) : 0;
}

// 0 north, 1 east, 2 south, 3 west, for neighbouring squares.
int step_direction(int dx, int dy) {
    if (dy < 0) return 0;
    if (dx > 0) return 1;
    if (dy > 0) return 2;
    return 3;
}

}  // namespace

// The answer is the melee hit flag unless the blow also has damage. Then the creature strike runs
// and its return value replaces the flag.
int tk2_v1_combat_attack_creature_source(const Tk2ChampionMeleeInput *in, Tk2Dungeon *d,
                                         Tk2CaiiSlots *s, Tk2TimerQueue *q, uint32_t *seed, int map,
                                         uint32_t tick, int cx, int cy, int ax, int ay,
                                         Tk2ChampionBlowResult *out,
                                         const Tk2AttackCreatureHost *host) {
    Tk2ChampionBlowResult r{};
    tk2_v1_calc_player_attack_damage_receipt(in, &r.melee);
    int answer = r.melee.hit;
    if (r.melee.hit && r.melee.damage > 0) {
        r.struck = 1;
        answer = tk2_v1_caii_attack_creature_context(d, s, q, seed, map, tick, in->creature, cx, cy,
                                                     ax, ay, 0x200D, in->attack_factor,
                                                     r.melee.damage, host, &r.strike);
    }
    if (out) *out = r;
    return answer;
}

int tk2_v1_creature_attacks_player_receipt(const Tk2CreatureStrikeInput *in, uint32_t *seed,
                                           const Tk2CreatureStrikeHost *h,
                                           Tk2CreatureStrikeResult *out) {
    Tk2CreatureStrikeResult r{};
    auto finish = [&](int answer) {
        if (out) *out = r;
        return answer;
    };
    if (!in || !h || !seed || !in->creature || in->champion < 0 ||
        in->champion >= in->champion_count || in->hit_points == 0 || !h->wound) {
        r.refused = 1;
        return finish(0);
    }
    r.valid = 1;
    const uint8_t *row = in->row ? in->row->bytes : nullptr;
    // The high four bits of byte 13, doubled, give an even number from 0 to 30. For 0x50, the
    // shift gives 10 and the mask keeps 10, which is 5 times 2.
    int d = (in->creature[13] >> 3) & 0x1E;
    int kind = 0, e = 0, w = 0;
    if (row) {
        const uint16_t flags = gk_le16(row);
        kind = row[28];
        if (in->watch_flag == 0 || (flags & 4))
            e = (flags & 8) ? 0 : 2 * in->watch_bonus;
        else
            e = 16;
        w = row[8];
        // Doubling stops at 255, and 255 skips the hit roll below. A row byte of 128 or more with
        // kind 9 therefore hits without a roll.
        if (kind == 9) w = w * 2 > 255 ? 255 : w * 2;
    } else {
        e = in->watch_flag ? 16 : 0;
    }
    if (kind != 8 && !in->sleeping && w != 255) {
        const int threshold = e + d + w + (draw(seed) & 31) - 16;
        const int value = h->champion_value ? h->champion_value(h->context, in->champion) : 0;
        bool hit = value >= threshold && (draw(seed) & 3) != 0;
        if (!hit) hit = !(h->luck && h->luck(h->context, in->champion, 60));
        if (!hit) {
            r.missed = 1;
            return finish(0);
        }
    }
    r.hit = 1;
    int g = draw(seed);
    // The second byte of the draw is folded into the lowest one, so the tests on the low bits
    // below depend on both.
    g = (g & 0xFFFF) ^ ((g >> 8) & 0xFF);
    int mask = 1 + (g & 1);
    if (row && (g & 0x70) && (row[26] || row[27])) {
        // The low four bits of row byte 26 are tried first, then its high four, against a roll in
        // which 0 counts as 1. With 0x83 and a roll of 5, 3 is too small but 8 is enough, so index
        // 1 gives mask 2.
        int low = g & 15;
        if (!(low & 0x0E)) low = 1;
        static const int kLocation[3] = {1, 2, 4};
        const int index = (row[26] & 15) >= low ? 0 : (row[26] >> 4) >= low ? 1 : 2;
        mask = kLocation[index];
    }
    r.location_mask = mask;
    const int a = row ? row[6] : 0;
    d += draw(seed) & 15;
    // The smaller of the two strengths is added to the row's own, so the sum lies between one and
    // two times row byte 6. With 30 there, a d of 20 gives 50 and a d of 40 gives 60.
    int k = (a < d ? a : d) + a;
    if (kind != 8) {
        const int l = h->armour ? h->armour(h->context, in->champion, 7) : 0;
        // Armour takes off twice its value. If 1 or less would remain, a random bit either stops
        // the blow, which returns before the wound and wake hooks, or lets through a small
        // strength of 2 to 5.
        if (k - 2 * l > 1) {
            k -= 2 * l;
        } else {
            if (tk2_v1_randbit(seed)) {
                r.armour_stopped = 1;
                return finish(0);
            }
            k = (draw(seed) & 3) + 2;
        }
    }
    const int half = k / 2;
    const int n = random_below(seed, half) + half + (draw(seed) & 3);
    const int p = random_below(seed, n);
    // With n at 40 and p at 20, the sum 60 gives 15, and a draw of 2 makes the damage 18.
    int damage = (n + p) / 4 + (draw(seed) & 3) + 1;
    // The amount taken off starts at -1, so this step can also add a point: 18 becomes something
    // from 10 to 19. Damage stays at least 1.
    if (tk2_v1_randbit(seed)) damage -= random_below(seed, damage / 2 + 1) - 1;
    r.damage = damage;
    const int dealt = h->wound(h->context, in->champion, damage, mask, kind);
    r.dealt = dealt;
    if (dealt > 0) {
        if (h->hit_effect) h->hit_effect(h->context, in->champion);
        // The random bit is drawn before the poison hook is tested, so a host without that hook
        // still uses up the same draw.
        if (row && row[7] && tk2_v1_randbit(seed) && h->poison) {
            const int v = h->poison_value ? h->poison_value(h->context, 4, row[7]) : row[7];
            h->poison(h->context, in->champion, v);
            r.poisoned = 1;
        }
    }
    if (in->sleeping && h->wake) h->wake(h->context);
    return finish(dealt);
}

// Returns 0 only when the input, host, row or strike hook is absent. Every later exit returns 1,
// even if nobody could be struck, so callers must read the result fields to learn what happened.
int tk2_v1_creature_attacks_party_full(const Tk2PartyAttackInput *in, uint32_t *seed,
                                       const Tk2PartyAttackHost *h, Tk2PartyAttackResult *out) {
    Tk2PartyAttackResult r{};
    auto finish = [&](int answer) {
        if (out) *out = r;
        return answer;
    };
    if (!in || !h || !in->row || !h->strike) return finish(0);
    r.valid = 1;
    r.passthrough = in->passthrough;
    const uint16_t flags = gk_le16(in->row->bytes);
    // Modifier 6 turns the facing half round, and the mask keeps it within 0 to 3: facing 1 gives
    // -1, which becomes 3.
    const int reach = ((in->modifier == 6 ? in->facing - 2 : in->facing) & 3);
    const int dx = in->party_x - in->creature_x, dy = in->party_y - in->creature_y;
    const bool same_square = dx == 0 && dy == 0;
    int from = reach;
    if (!same_square) {
        if (std::abs(dx) + std::abs(dy) > 1) {
            r.out_of_reach = 1;
            return finish(1);
        }
        from = step_direction(dx, dy);
        // A party on a neighbouring square must lie in the direction of reach, unless flag bit 4
        // lets the creature strike to any side.
        if (from != reach && !(flags & 4)) {
            r.out_of_reach = 1;
            return finish(1);
        }
    }
    if (h->square_out_of_reach &&
        h->square_out_of_reach(h->context, in->party_map, in->party_x, in->party_y)) {
        r.out_of_reach = 1;
        return finish(1);
    }
    if (in->creature_map != in->party_map || in->party_x < 0 || in->party_y < 0) return finish(1);
    // Packs the indices of present champions together. With only champions 0 and 2 present, the
    // list is 0, 2 and n is 2, which keeps random picks free of gaps.
    int listed[4], n = 0;
    const int count = in->champion_count < 0 ? 0 : in->champion_count > 4 ? 4 : in->champion_count;
    for (int c = 0; c < count; ++c)
        if (in->present[c]) listed[n++] = c;
    if (n == 0) {
        r.out_of_reach = 1;
        return finish(1);
    }
    int blows = count;
    if (flags & 8)
        blows = (in->row->bytes[9] & 0x20) ? 1 : 2;
    else if (flags & 0x10)
        blows = random_below(seed, n) + 1;
    if (h->limit_blows) blows = h->limit_blows(h->context, blows);
    // Capping at n also guarantees that the random choice below still finds an unstruck champion
    // for each blow.
    if (blows > n) blows = n;
    if (blows < 0) blows = 0;
    r.blows = blows;
    const int creature_cell = (in->creature >> 14) & 3;
    int cell = in->cell_selector == 4 && same_square ? creature_cell : (in->cell_selector & 3);
    // Adding 3 modulo 4 is a step back by one cell, so an odd reach walks the cells 0, 3, 2, 1 and
    // an even one 0, 1, 2, 3.
    const int step = (reach & 1) ? 3 : 1;
    bool struck[4] = {};
    for (int b = 0; b < blows; ++b) {
        int champion = -1;
        if (flags & 0x10) {
            int pick = random_below(seed, n);
            // Moves on from the random pick to the next unstruck champion, wrapping round: with
            // three listed and pick 2 already struck, place 0 is tried next.
            for (int tries = 0; tries < n && struck[listed[pick]]; ++tries) pick = (pick + 1) % n;
            if (!struck[listed[pick]]) champion = listed[pick];
        } else {
            for (int i = 0; i < n && champion < 0; ++i)
                if ((in->cells[listed[i]] & 3) == cell) champion = listed[i];
            // With nobody in the wanted cell, the creature's own cell is tried, and if that is
            // empty too the blow is lost. This branch ignores who was struck before, so one
            // champion may take two blows.
            for (int i = 0; i < n && champion < 0; ++i)
                if ((in->cells[listed[i]] & 3) == creature_cell) champion = listed[i];
            r.cell = cell;
            cell = (cell + step) & 3;
        }
        if (champion < 0) continue;
        struck[champion] = true;
        const int damage = h->strike(h->context, champion);
        // Damage is stored plus one, so 0 means not struck and 1 means struck for nothing. Of
        // several blows on one champion, the largest is kept.
        if (damage + 1 > r.damage[champion]) r.damage[champion] = damage + 1;
        // Flipping bit 1 gives the opposite direction, north for south and east for west.
        r.direction[champion] = from ^ 2;
        r.attacked = 1;
    }
    if (in->command == 38 && h->effect) {
        const int value = h->command_value ? h->command_value(h->context, in->parameter) : 101;
        // Without a value hook, 101 leads to the one in sixteen chance. A value below 101 is
        // chosen without that draw.
        const bool chosen = value < 101 || random_below(seed, 16) == 0;
        if (chosen && (draw(seed) & 3) != 0) {
            h->effect(h->context, in->party_map, in->party_x, in->party_y, reach, 254);
            r.effect = 1;
        }
    }
    return finish(1);
}

int tk2_v1_attack_party(const Tk2AttackPartyInput *in, Tk2AttackPartyResult *out) {
    Tk2AttackPartyResult r{};
    int mask = 0;
    if (in && in->count >= 1 && in->count <= 4) {
        const int32_t a = in->attack;
        const int32_t b = (a / 8) * 2 + 2;
        for (int i = 0; i < in->count; ++i) {
            // For an attack of 40, b is 12 and the value runs from 34 to 45. The random numbers
            // come from the input, so no seed is touched here.
            int32_t v = (int32_t)(b > 0 ? in->random[i] % (uint32_t)b : 0) + a - a / 8 - 1;
            if (v < 1) v = 1;
            r.values[i] = v;
            // The value of an absent champion is still recorded, but no wound is worked out for it
            // and its mask bit stays clear.
            if (!in->present[i]) continue;
            Tk2WoundInput w = in->wounds[i];
            w.champion = i;
            w.damage = v;
            if (tk2_v1_wound_player_receipt(&w, &r.wounds[i]) && r.wounds[i].wounded)
                mask |= 1 << i;
        }
    }
    if (out) *out = r;
    return mask;
}

int tk2_v1_creature_ops_attack_party(int32_t attack, int count, uint32_t *seed,
                                     void (*wound)(void *, int, int), void *context) {
    if (count < 1 || count > 4 || !wound) return 0;
    // The sign is folded in as the original's arithmetic shift of a
    // rounded-up negative did.
    const int32_t v = (attack + ((attack >> 28) & 7)) >> 3;
    for (int i = 0; i < count; ++i) {
        // Gives the same range as the routine above, 34 to 45 for an attack of 40, but draws from
        // the seed.
        int32_t value = random_below(seed, 2 * v + 2) + attack - v - 1;
        if (value < 1) value = 1;
        wound(context, i, value);
    }
    // The callback reports nothing back, so the mask names every champion up to count: 3 gives
    // binary 111.
    return (1 << count) - 1;
}
