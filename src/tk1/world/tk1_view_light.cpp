/*
 * Works out how dark the dungeon view is, from 0 for fully lit to 5 for black. A map of difficulty
 * 0 is lit outright; elsewhere the light charges in the party's hands are sorted, summed with
 * falling weight and added to the magical light.
 */
#include "tk1/world/tk1_view_light.h"

#include <cstring>

#include "tk1/rules/tk1_current_map.h"
#include "shared/formats/tk1_dungeon_header.h"

namespace {

// Each bound belongs to the brighter step: 99 gives 0 but 98 gives 1. Zero and negative totals
// give 5.
int darkness_of(int32_t total) {
    if (total >= 99) return 0;
    if (total >= 75) return 1;
    if (total >= 50) return 2;
    if (total >= 25) return 3;
    if (total >= 1) return 4;
    return 5;
}

}  // namespace

int F0890b_ORCH_ComputeDungeonViewLight_Compat(const Tk1World *world, Tk1ViewLight *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Set first so that every failing return leaves the darkest view, with computed still 0.
    out->darkness = 5;
    if (!world) return 0;

    const Tk1DungeonHeader *header = world->dungeon_header;
    const int map = world->party.map;
    if (header && header->header_loaded && header->maps && map >= 0 && map < header->map_count &&
        tk1_dungeon_map_traits(&header->maps[map]).difficulty == 0) {
        out->darkness = 0;
        out->computed = 1;
        out->fully_lit = 1;
        return 1;
    }

    uint16_t hands[TK1_HAND_THING_COUNT];
    const uint16_t empty = TK1_CHAMPION_EMPTY_SLOT;
    // Champion c fills entries 2c and 2c + 1, action hand first; an absent champion counts as
    // empty-handed.
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
        const Tk1Champion &champion = world->party.champions[c];
        hands[2 * c] = champion.present ? champion.slots[TK1_CHAMPION_SLOT_ACTION_HAND]
                                        : empty;
        hands[2 * c + 1] = champion.present ? champion.slots[TK1_CHAMPION_SLOT_READY_HAND]
                                            : empty;
    }
    Tk1V1HandLight admitted{};
    if (tk1_v1_dungeon_light_admit_f0337_pc34(world->dungeon_things, hands, &admitted) != 1 ||
        !admitted.ok)
        return 0;

    // Sorting works directly in out->powers, so the caller sees the sorted order and not the order
    // of the hands.
    int32_t *p = out->powers;
    for (int i = 0; i < TK1_HAND_THING_COUNT; ++i) {
        p[i] = admitted.charges[i];
        if (p[i] > 0) ++out->positive_count;
    }
    // Four exchange passes bring the four greatest powers to the front in
    // descending order; the rest stay where the exchanges left them, and the
    // fifth word still counts below (a quirk of the original kept here).
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < TK1_HAND_THING_COUNT; ++b)
            if (p[b] > p[a]) {
                const int32_t t = p[a];
                p[a] = p[b];
                p[b] = t;
            }
    int32_t amount = 0;
    int shift = 6;
    if (p[0] >= 1) {
        amount = tk1_v1_light_power_to_light_amount_pc34(p[0]);
        shift = 5;
    }
    // The strongest source counts whole, each further one half as much.
    for (int i = 1; i <= 4; ++i) {
        if (p[i] <= 0) continue;
        // The shift starts at 5 and drops by one per lit source, so four amounts of 40 add 40 + 20
        // + 10 + 5 = 75.
        amount += (tk1_v1_light_power_to_light_amount_pc34(p[i]) << shift) >> 6;
        --shift;
    }
    out->total = amount + world->magic.light;
    out->darkness = darkness_of(out->total);
    out->computed = 1;
    return 1;
}
