/*
 * Adds the champion of a mirror record to the party, switches off a sensor on the square in front,
 * and reincarnates the champion added last. Appending and reincarnating both edit a heap copy of
 * the party and install it as the last change to the party, so a malformed record found halfway
 * leaves the runtime's party as it was. Reincarnation must come after the append, while that
 * champion still holds the last filled slot.
 */
#include "rqz/runtime/rqz_v1_mirrors.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_bonus_dungeon.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_squares.h"

namespace {

// Indexed by direction: 0 steps to y - 1, 1 to x + 1, 2 to y + 1 and 3 to x - 1.
constexpr int kStepX[4] = {0, 1, 0, -1};
constexpr int kStepY[4] = {-1, 0, 1, 0};
// The candidate's statistics come luck first; the record keeps luck last.
constexpr int kStatisticOf[7] = {6, 0, 1, 2, 3, 4, 5};

// A value of `count` letters 'A'-'P', the first the most significant; -1
// for any other letter.
int letters(const char *p, int count) {
    // Reads base 16 with 'A' as 0: "AAGE" gives 6 * 16 + 4 = 100.
    int v = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < 'A' || p[i] > 'P') return -1;
        v = v * 16 + (p[i] - 'A');
    }
    return v;
}

// Below 500 the level is 1, and each doubling from there adds one: 500 gives 2, 1000 gives 3, 2000
// gives 4. The cap of 16 ends the loop for larger values.
int level_of(uint32_t experience) {
    int level = 1;
    while (experience >= 500 && level < 16) {
        ++level;
        experience >>= 1;
    }
    return level;
}

// The party as the runtime plays it from now on.
int install_party(RqzV1Runtime *rt, const RqzV1PartyState &party) {
    // The runtime repeats the champion count and the magic caster outside the party record, so
    // they are set together with it here.
    rt->party = party;
    rt->champion_count = party.champion_count;
    rt->party_active = 1;
    rt->magic_caster = party.magic_caster;
    return 0;
}

}  // namespace

int rqz_v1_runtime_append_mirror_candidate_source_compat(RqzV1Runtime *runtime,
                                                         const Tk1MirrorCatalogEntry *candidate) {
    if (!runtime || !candidate || !F0634_CHAMPION_HasValidEncodedMirrorFields_Compat(&candidate->record))
        return -1;
    const Tk1Champion &src = candidate->record;
    std::unique_ptr<RqzV1PartyState> party(new RqzV1PartyState());
    // Without an active party the stored record is not used; the new party starts from the
    // defaults.
    if (runtime->party_active)
        *party = runtime->party;
    else
        rqz_v1_character_init_default(party.get());
    const int facing = (int)(runtime->party_direction & 3);
    party->facing = facing;
    const int n = party->champion_count;
    // The new champion takes slot n, so a party of four has no room and is refused.
    if (n < 0 || n >= 4) return -1;
    RqzV1Champion &c = party->champions[n];
    rqz_v1_champion_init(&c);
    // The whole name and title fields go into the record and its save: the
    // bytes after each text are zero, never what the buffer held before.
    char text[24] = {};
    if (F0628_CHAMPION_UnpackName_Compat(&src, text, sizeof c.name) <= 0) return -1;
    std::memcpy(c.name, text, sizeof c.name);
    std::memset(text, 0, sizeof text);
    F0629_CHAMPION_UnpackTitle_Compat(&src, text, sizeof c.title);
    std::memcpy(c.title, text, sizeof c.title);
    const int health = letters(src.mirror_bars, 4), stamina = letters(src.mirror_bars + 4, 4),
              mana = letters(src.mirror_bars + 8, 4);
    if (health < 0 || stamina < 0 || mana < 0) return -1;
    c.health = c.max_health = (int16_t)health;
    c.stamina = c.max_stamina = (int16_t)stamina;
    c.mana = c.max_mana = (int16_t)mana;
    // The first pair of letters lands in row 6 and the other six in rows 0 to 5. Entries 1 and 2
    // of a row start equal.
    for (int k = 0; k < 7; ++k) {
        const int v = letters(src.mirror_stats + 2 * k, 2);
        if (v < 0) return -1;
        c.statistics[kStatisticOf[k]][1] = c.statistics[kStatisticOf[k]][2] = (int16_t)v;
    }
    c.statistics[6][0] = 10;
    c.experience_valid = 1;
    for (int i = 0; i < 16; ++i) {
        const char l = src.mirror_third[i];
        if (l < 'A' || l > 'P') return -1;
        // 'A' is no experience, 'B' is 250, and each later letter doubles it up to 4096000 for
        // 'P'. Every group of four entries is also summed into one of entries 0 to 3.
        c.experience[4 + i] = l == 'A' ? 0 : 125u << (l - 'A');
        c.experience[i / 4] += c.experience[4 + i];
    }
    // Runs after the loop above because entries 0 to 3 must hold their finished sums: four letters
    // 'C' make 2000, which is level 4.
    for (int s = 0; s < 16; ++s) c.legacy_skill_levels[s] = (uint8_t)level_of(c.experience[s]);
    c.status = (uint16_t)(1u << 10 | (src.sex == 'M' ? RQZ_CHAMPION_MALE : 0));
    // Counting on from the facing gives four slots four different cells: with facing 1, slot 3
    // gets (1 + 3) & 3 = 0.
    c.cell = (uint8_t)((facing + n) & 3);
    c.direction = (uint8_t)facing;
    c.recruit_direction = (uint16_t)facing;
    c.food = c.water = 1500;
    c.load = 0;
    if (src.portrait_present) std::memcpy(c.portrait, src.portrait, sizeof src.portrait);
    party->champion_count = n + 1;
    if (n == 0) {
        party->leader = 0;
        party->magic_caster = 0;
        party->map_x = (int32_t)runtime->party_x;
        party->map_y = (int32_t)runtime->party_y;
    }
    install_party(runtime, *party);
    // The level's groups ignore a party without champions, and the timer of
    // each group that found none has lapsed: the first champion starts them
    // again, as installing a game does.
    if (n == 0 && runtime->own_dungeon) rqz_v1_runtime_f0195_group_add_all_active_groups(runtime);
    return 0;
}

int rqz_v1_runtime_append_mirror_candidate_pc34(RqzV1Runtime *runtime,
                                                const Tk1MirrorCatalogEntry *candidate) {
    return rqz_v1_runtime_append_mirror_candidate_source_compat(runtime, candidate);
}

// Follows the list of things on the square ahead to its first sensor, type 3, and clears the low
// seven bits of its third byte. Those bits are the sensor's kind, and kind 0 is skipped by the
// floor sensor pass. Returns 1 when a sensor was cleared.
int rqz_v1_runtime_disable_front_mirror_sensor_source_compat(RqzV1Runtime *runtime) {
    if (!runtime || !runtime->own_dungeon) return 0;
    const RqzV1Dungeon *d = runtime->own_dungeon;
    const int f = (int)(runtime->party_direction & 3), map = (int)runtime->party_map;
    const int x = (int)runtime->party_x + kStepX[f], y = (int)runtime->party_y + kStepY[f];
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    uint16_t t = head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
    // Values above 0xFFFD end a list, and the step limit ends one that loops.
    for (int step = 0; step < 127 && t <= 0xFFFD; ++step) {
        int size = 0;
        uint8_t *r = rqz_v1_dungeon_get_thing_record(d, t, nullptr, nullptr, &size);
        if (!r || size < 2) return 0;
        if (((t >> 10) & 15) == 3 && size >= 4) {
            r[2] &= 0x80;
            return 1;
        }
        t = gk_le16(r);
    }
    return 0;
}

int rqz_v1_runtime_reincarnate_pending_mirror_candidate_source_compat(RqzV1Runtime *runtime,
                                                                      int champion) {
    if (!runtime || !runtime->party_active || !runtime->random_enabled || champion < 0 ||
        champion + 1 != runtime->party.champion_count || champion > 3)
        return 0;
    int shift = -1;
    // The variant picks the penalty before anything is changed: shift 0 keeps the values, 1 halves
    // the bars and 2 quarters them. An unlisted variant is refused.
    switch (runtime->variant) {
    case 1:
    case 2: shift = 0; break;
    case 3:
    case 4: shift = 1; break;
    case 5:
    case 6:
    case 9:
    case 10:
    case 11:
    case 12: shift = 2; break;
    default: return 0;
    }
    std::unique_ptr<RqzV1PartyState> party(new RqzV1PartyState(runtime->party));
    RqzV1Champion &c = party->champions[champion];
    if (shift > 0) {
        for (int k = 0; k < 6; ++k) {
            const int cur = c.statistics[k][1];
            // Takes off an eighth, rounded down, but does not go below entry 0: 45 becomes 45 - 5
            // = 40. Row 6 is left out of this loop.
            const int v = std::max<int>(c.statistics[k][0], cur - cur / 8);
            c.statistics[k][1] = c.statistics[k][2] = (int16_t)v;
        }
        for (int16_t *v : {&c.health, &c.max_health, &c.stamina, &c.max_stamina, &c.mana,
                           &c.max_mana})
            *v = (int16_t)(*v >> shift);
    }
    std::memset(c.legacy_skill_levels, 0, sizeof c.legacy_skill_levels);
    std::memset(c.experience, 0, sizeof c.experience);
    std::memset(c.temporary_experience, 0, sizeof c.temporary_experience);
    c.experience_valid = 1;
    // Twelve single points are spread over the seven rows, and one row can be drawn several times.
    // The draws come from the runtime's main generator, so changing their number shifts later
    // draws.
    for (int i = 0; i < 12; ++i) {
        const int k = rqz_v1_runtime_main_random_mod(runtime, 7);
        if (k < 0 || k > 6) continue;
        ++c.statistics[k][1];
        ++c.statistics[k][2];
    }
    return install_party(runtime, *party) == 0 ? 1 : 0;
}
