// Title B's party as title A's HUD drawers read it: for one drawing call,
// a scratch copy of the game view in which title B's party (mirrored by its
// runtime into title A's champion records) and leader hand stand in place
// of the view's own. Nothing is ever written back into the real record.
// Main thread only.
#pragma once
#include <cstdint>

#include "gameview/game_view_m11.h"

enum : int32_t {
    M11_RQZ_LEADER_HAND_NAME_SIZE = 32,  // 31 characters and the terminator
    M11_RQZ_MIRROR_NAME_SIZE = 64,
};

// What title B's runtime mirrors of its party and leader hand.
struct M11RqzV1MirrorReceipt {
    int32_t valid;
    int32_t party_present;
    Tk1Party party;
    // The damage each champion shows on its box while the runtime keeps it
    // (its hide-damage event not yet run); 0 none.
    int32_t damage[TK1_PARTY_SIZE];
    int32_t leader_hand_present;
    uint16_t leader_hand_thing;
    int32_t leader_hand_icon;
    char leader_hand_name[M11_RQZ_MIRROR_NAME_SIZE];
};

// The scratch record: the copied game view and the leader hand's name.
struct M11RqzV1PartyHudSource {
    M11GameView view;
    char leader_hand_name[M11_RQZ_LEADER_HAND_NAME_SIZE];
};

// Title B's party and leader hand from its running game: 1 with the
// receipt valid (party_present only with at least one champion); 0 (the
// record cleared) without a running title B game.
int m11_rqz_v1_boot_runtime_mirror_receipt(const M11GameView *view, M11RqzV1MirrorReceipt *out);

// The scratch record filled from the view and the runtime's mirror, or null
// (the scratch then untouched) for a missing scratch, a game other than
// title B, no mirror receipt, or a receipt without a valid party.
M11RqzV1PartyHudSource *m11_rqz_v1_party_hud_source_state(const M11GameView *view, M11RqzV1PartyHudSource *scratch);

// The same from a given receipt: the whole view copied, the party block,
// the champions' shown damage and the leader hand replaced, the name cut
// to 31 characters. Null (the
// scratch untouched) for a missing argument or a receipt without a valid
// party.
M11RqzV1PartyHudSource *m11_rqz_v1_party_hud_source_from_receipt(const M11GameView *view,
                                                                 const M11RqzV1MirrorReceipt *receipt,
                                                                 M11RqzV1PartyHudSource *scratch);
