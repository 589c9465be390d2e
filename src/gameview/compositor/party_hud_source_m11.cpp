/*
 * Turns the running RQZ party state into a form the party HUD can draw from. The first step fills
 * a receipt from the boot profile's runtime; the second lays it over a copy of the view in the
 * caller's scratch. The live view is const throughout, so the changes land in the copy.
 */
#include "gameview/compositor/party_hud_source_m11.h"

#include <cstring>
#include <memory>
#include <new>

#include "gameview/rqz/rqz_bridge_m11.h"
#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "rqz/runtime/rqz_v1_party_mirror.h"

int m11_rqz_v1_boot_runtime_mirror_receipt(const M11GameView *view, M11RqzV1MirrorReceipt *out) {
    // Clearing first means that a later failure leaves a zeroed receipt with valid at 0.
    if (out) std::memset(out, 0, sizeof *out);
    if (!out || !view || view->kind != M11_GAME_KIND_RQZ) return 0;
    const RqzV1BootProfile *profile = view->rqz.boot_profile;
    if (!profile || profile->state != RQZ_BOOT_STATE_IN_GAME) return 0;
    // The mirror record holds four title A champions: on the heap.
    std::unique_ptr<RqzV1PartyMirrorReceipt> mirror(new (std::nothrow) RqzV1PartyMirrorReceipt);
    if (!mirror || !rqz_v1_runtime_party_mirror_receipt_from_profile_pc34(&profile->runtime, mirror.get()) ||
        !mirror->valid)
        return 0;
    const int32_t count = mirror->champion_count;
    // The count bounds the damage loop below, so it must fit the party array.
    if (count < 0 || count > TK1_PARTY_SIZE) return 0;
    Tk1Party &party = out->party;
    for (int32_t i = 0; i < TK1_PARTY_SIZE; ++i) party.champions[i] = mirror->champions[i];
    party.champion_count = count;
    party.map = mirror->level;
    party.x = mirror->party_x;
    party.y = mirror->party_y;
    // The mask keeps the facing in 0 to 3: 5 becomes 1 and -1 becomes 3.
    party.direction = mirror->facing & 3;
    // A leader outside the current champions becomes -1.
    party.leader = mirror->leader >= 0 && mirror->leader < count ? mirror->leader : -1;
    // A champion struck shows the blow's damage on its box while the
    // runtime shows it and the view still holds it; a dead one shows none.
    for (int32_t i = 0; i < count; ++i) out->damage[i] = m11_rqz_shown_champion_damage(view, i);
    // An empty party still gives a valid receipt; party_present tells the two cases apart.
    out->valid = 1;
    out->party_present = count > 0 ? 1 : 0;
    const uint16_t hand = profile->runtime.party.leader_hand;
    // Both 0xFFFE and 0xFFFF count as an empty hand and are stored as 0xFFFF, with icon -1 and the
    // name left empty.
    out->leader_hand_present = hand < 0xFFFE ? 1 : 0;
    out->leader_hand_thing = out->leader_hand_present ? hand : 0xFFFF;
    out->leader_hand_icon =
        out->leader_hand_present ? rqz_v1_boot_runtime_object_icon_index_pc34(profile, hand) : -1;
    if (out->leader_hand_present)
        rqz_v1_boot_runtime_object_name_pc34(profile, hand, out->leader_hand_name, sizeof out->leader_hand_name);
    return 1;
}

// The result points into scratch, so it lasts no longer than the caller's scratch does.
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
    // The test avoids copying a view onto itself, which memcpy does not allow. The copy is
    // shallow, so pointers in it still refer to the live view's data.
    if (&scratch->view != view) std::memcpy(&scratch->view, view, sizeof *view);
    // The receipt's values must go in after the copy, which would overwrite them.
    scratch->view.world.party = receipt->party;
    for (int32_t i = 0; i < TK1_PARTY_SIZE; ++i) {
        // The timer serves as a flag here: damage 7 gives timer 1 and amount 7, while zero or less
        // clears both.
        scratch->view.champion_damage_timer[i] = receipt->damage[i] > 0 ? 1 : 0;
        scratch->view.champion_damage_amount[i] = receipt->damage[i] > 0 ? receipt->damage[i] : 0;
    }
    scratch->view.leader_hand_present = receipt->leader_hand_present;
    scratch->view.leader_hand_thing = receipt->leader_hand_thing;
    scratch->view.leader_hand_icon = receipt->leader_hand_icon;
    size_t n = strnlen(receipt->leader_hand_name, sizeof receipt->leader_hand_name);
    // A longer name is cut to leave room for the terminator.
    if (n > M11_RQZ_LEADER_HAND_NAME_SIZE - 1) n = M11_RQZ_LEADER_HAND_NAME_SIZE - 1;
    std::memcpy(scratch->leader_hand_name, receipt->leader_hand_name, n);
    scratch->leader_hand_name[n] = '\0';
    return scratch;
}
