/*
 * Copies a whole party record into the runtime and back out, refreshing on the way in the
 * runtime's separate copies of facing, champion count, caster and leader.
 */
#include "rqz/runtime/rqz_v1_party_install.h"

#include <cstring>

#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_runtime.h"

namespace {

bool living(const RqzV1PartyState &p, int index) {
    if (index < 0 || index >= p.champion_count || index >= 4) return false;
    const RqzV1Champion &c = p.champions[index];
    return !(c.status & RQZ_CHAMPION_DEAD) && c.health >= 1;
}

}  // namespace

int rqz_v1_runtime_set_party_state(RqzV1Runtime *runtime, const RqzV1PartyState *party) {
    if (!runtime || !party || party->champion_count > 4) return -1;
    RqzV1PartyState &p = runtime->party;
    // The source may be the runtime's own party, so the copy has to allow overlap.
    std::memmove(&p, party, sizeof p);
    if (p.leader_hand == 0) p.leader_hand = 0xFFFF;
    runtime->party_active = 1;
    runtime->party_direction = (uint32_t)(p.facing & 3);
    runtime->champion_count = p.champion_count;
    runtime->magic_caster = p.magic_caster;
    // A dead or out-of-range leader gives way to the first living champion, and party and runtime
    // both take the result.
    const int leader = living(p, p.leader) ? p.leader : rqz_v1_runtime_first_living_champion(&p);
    p.leader = leader;
    runtime->active_champion = leader;
    return 0;
}

int rqz_v1_runtime_get_party_state(const RqzV1Runtime *runtime, RqzV1PartyState *out) {
    if (!runtime || !out || !runtime->party_active) return -1;
    std::memcpy(out, &runtime->party, sizeof *out);
    return runtime->party.champion_count;
}
