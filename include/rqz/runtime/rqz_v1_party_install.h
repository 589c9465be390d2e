// Installing a party into title B's runtime and reading it back: the one
// door every start-up path (a save, an imported party, a mirror recruit)
// puts champions through, so the leader always names a living champion.
#pragma once

struct RqzV1PartyState;
struct RqzV1Runtime;

// Copies the whole record in (a leader hand of 0 becomes 0xFFFF), marks the
// party installed and sets the runtime's facing, champion count, spell
// caster and leader: the record's leader when it is a living champion,
// else the first living one, else -1 (written back into the installed
// record too). 0, or -1 for a null argument or more than four champions.
int rqz_v1_runtime_set_party_state(RqzV1Runtime *runtime, const RqzV1PartyState *party);
// The installed party's champion count (the record copied out); -1 for a
// null argument or no installed party.
int rqz_v1_runtime_get_party_state(const RqzV1Runtime *runtime, RqzV1PartyState *out);
