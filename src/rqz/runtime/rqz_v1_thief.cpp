/*
 * Resolves one theft by a group's creature from a champion. The group's record is checked against
 * a receipt, the world core rolls the attempt, and the objects taken move from the champion's
 * slots to the chain of the thief's possessions. The group then either flees or gets its next
 * attack event; both come back through the timeline handled by the tick code.
 */
#include "rqz/runtime/rqz_v1_thief.h"

#include <algorithm>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "tk1/rules/tk1_group_behaviour.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_thing_digest.h"

int rqz_v1_runtime_apply_revorer_steal_timeline_record(RqzV1Runtime *runtime, uint16_t group,
                                                       int map, int x, int y, int creature,
                                                       int champion, RqzV1StealOutcome *outcome) {
    if (outcome) *outcome = RqzV1StealOutcome{};
    RqzV1GroupReceipt receipt;
    if (!runtime || !rqz_v1_runtime_f0193_revorer_steal_receipt_pc34(runtime, group, map, x, y,
                                                                     creature, champion, &receipt))
        return 0;
    RqzV1Dungeon *d = runtime->own_dungeon;
    int size = 0;
    uint8_t *rec = rqz_v1_dungeon_get_thing_record(d, group, nullptr, nullptr, &size);
    // The hash ties the receipt to the record about to be changed, and the size test covers byte
    // 14, which is written below.
    if (!rec || size < 16 || gk_fnv1a32(rec, 16) != receipt.hash) return 0;
    const uint32_t s = (runtime->game_tick * 1103515245u) ^
                       ((((uint32_t)champion * 4) & 0xF) | ((uint32_t)creature & 3) | 0x200u) ^
                       ((uint32_t)x * 16777216u) ^ (((uint32_t)y & 0xFF) * 65536u);
    uint32_t rng = 0;
    // The seed would be zero exactly when s equals the constant, so 1 stands in for that case.
    F0730_COMBAT_RngInit_Compat(&rng, s == 0xC5B1C038u ? 1u : s ^ 0xC5B1C038u);
    RqzV1Champion &c = runtime->party.champions[champion];
    uint32_t occupied = 0;
    for (int i = 0; i < 30; ++i)
        if (c.slots[i] < 0xFFFE) occupied |= 1u << i;
    const int dexterity = c.statistics[1][1] ? c.statistics[1][1] : 30;
    Tk1V1StealResult result{};
    if (!F0822_TK1_REVORER_ResolveStealAttempt_Compat(dexterity, occupied, 0, &rng, &result))
        return 0;
    RqzV1StealOutcome done{};
    for (int i = 0; i < 30; ++i) {
        const uint16_t object = c.slots[i];
        // Slots above 0xFFFD hold no object, even if the mask names them.
        if (!(result.slot_mask & (1 << i)) || object > 0xFFFD) continue;
        int osize = 0;
        uint8_t *o = rqz_v1_dungeon_get_thing_record(d, object, nullptr, nullptr, &osize);
        if (!o || osize < 2) continue;
        // The thief's possessions must end its chain: an object taken into an
        // empty hand keeps no link into the chain it came from.
        const uint16_t carried = gk_le16(rec + 2);
        gk_put_le16(o, carried <= 0xFFFD ? carried : (uint16_t)RQZ_THING_END);
        // Each object becomes the new head: a group carrying A that takes B and then C ends with
        // C, B, A.
        gk_put_le16(rec + 2, object);
        c.slots[i] = 0xFFFF;
        done.stolen_mask |= 1 << i;
        ++done.count;
    }
    if (done.count) ++runtime->dungeon_changes;
    if (result.flee) {
        // The low four bits take the new state; the high four belong to other fields and stay.
        rec[14] = (uint8_t)((rec[14] & 0xF0) | (result.new_state & 15));
        done.fled = 1;
        rqz_v1_runtime_add_timeline_event(
            runtime, 37, map, runtime->game_tick + (uint32_t)std::max(1, result.flee_delay), x, y,
            252, 0, 0);
    } else if (!runtime->party_dead) {
        rqz_v1_runtime_add_timeline_event(runtime, 33 + creature, map, runtime->game_tick + 1, x, y,
                                          252, 0, 4);
    }
    if (outcome) *outcome = done;
    return 1;
}
