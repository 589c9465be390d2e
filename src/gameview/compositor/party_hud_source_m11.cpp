#include "party_hud_source_m11.h"

#include <cstring>

int m11_rqz_v1_boot_runtime_mirror_receipt(const M11GameView *view, M11RqzV1MirrorReceipt *out) {
    (void)view;
    if (out) std::memset(out, 0, sizeof *out);
    return 0;
}

M11RqzV1PartyHudSource *m11_rqz_v1_party_hud_source_state(const M11GameView *view, M11RqzV1PartyHudSource *scratch) {
    if (!scratch || !view || view->kind != M11_GAME_KIND_RQZ) return nullptr;
    M11RqzV1MirrorReceipt receipt;
    if (!m11_rqz_v1_boot_runtime_mirror_receipt(view, &receipt)) return nullptr;
    return m11_rqz_v1_party_hud_source_from_receipt(view, &receipt, scratch);
}

M11RqzV1PartyHudSource *m11_rqz_v1_party_hud_source_from_receipt(const M11GameView *view,
                                                                 const M11RqzV1MirrorReceipt *receipt,
                                                                 M11RqzV1PartyHudSource *scratch) {
    if (!view || !receipt || !scratch || !receipt->valid || !receipt->party_present) return nullptr;
    if (&scratch->view != view) std::memcpy(&scratch->view, view, sizeof *view);
    scratch->view.world.party = receipt->party;
    scratch->view.leader_hand_present = receipt->leader_hand_present;
    scratch->view.leader_hand_thing = receipt->leader_hand_thing;
    scratch->view.leader_hand_icon = receipt->leader_hand_icon;
    size_t n = strnlen(receipt->leader_hand_name, sizeof receipt->leader_hand_name);
    if (n > M11_RQZ_LEADER_HAND_NAME_SIZE - 1) n = M11_RQZ_LEADER_HAND_NAME_SIZE - 1;
    std::memcpy(scratch->leader_hand_name, receipt->leader_hand_name, n);
    scratch->leader_hand_name[n] = '\0';
    return scratch;
}
