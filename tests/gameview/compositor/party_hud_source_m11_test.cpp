/*
 * Checks how the party HUD's data source is built from a mirrored party. The receipt's values are
 * laid over a copy of the game view in a scratch record that the caller supplies, and that same
 * record is the result; the view itself stays as it was. With no party to show, the result is null
 * and the scratch keeps its bytes. The fixture gives view and receipt different parties, so a
 * checked value tells where it came from.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gameview/game_view_m11.h"
#include "gameview/compositor/party_hud_source_m11.h"

namespace {

// Takes the raw bytes, so a write to any field of the view shows up without the test naming that
// field.
std::vector<uint8_t> bytes_of(const M11GameView &view) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&view);
    return std::vector<uint8_t>(p, p + sizeof view);
}

struct Fixture {
    std::unique_ptr<M11GameView> view = std::make_unique<M11GameView>();
    std::unique_ptr<M11RqzV1PartyHudSource> scratch = std::make_unique<M11RqzV1PartyHudSource>();
    std::unique_ptr<M11RqzV1MirrorReceipt> receipt = std::make_unique<M11RqzV1MirrorReceipt>();
    Fixture() {
        std::memset(view.get(), 0, sizeof *view);
        view->kind = M11_GAME_KIND_RQZ;
        view->world.party.champion_count = 1;
        std::memcpy(view->world.party.champions[0].name, "OWN     ", 8);
        view->leader_hand_thing = 0xFFFF;
        // A pattern instead of zeros, so a refused call that clears the scratch or fills part of
        // it fails the byte comparison.
        std::memset(scratch.get(), 0x5A, sizeof *scratch);
        std::memset(receipt.get(), 0, sizeof *receipt);
        receipt->valid = 1;
        receipt->party_present = 1;
        receipt->party.champion_count = 3;
        receipt->party.leader = 2;
        std::memcpy(receipt->party.champions[2].name, "MIRROR  ", 8);
        receipt->leader_hand_present = 1;
        receipt->leader_hand_thing = 0x1403;
        receipt->leader_hand_icon = 77;
        receipt->damage[2] = 7;
        view->champion_damage_timer[0] = 3;  // the view's own, not title B's
        view->champion_damage_amount[0] = 9;
        // The 41 bytes are 40 letters and the terminator, so the cut to 31 happens on the way into
        // the scratch.
        std::memcpy(receipt->leader_hand_name, std::string(40, 'N').c_str(), 41);
    }
};

}  // namespace

TEST(PartyHudSource, MirroredPartyAndLeaderHandInACopy) {
    Fixture f;
    // Set before the snapshot below, since a later change would break the byte comparison. It
    // stands for the fields that the receipt does not supply.
    f.view->presentation_mode = 2;
    const std::vector<uint8_t> before = bytes_of(*f.view);
    M11RqzV1PartyHudSource *s = m11_rqz_v1_party_hud_source_from_receipt(f.view.get(), f.receipt.get(), f.scratch.get());
    ASSERT_EQ(s, f.scratch.get());
    EXPECT_EQ(bytes_of(*f.view), before) << "the real record is never written";
    EXPECT_EQ(s->view.world.party.champion_count, 3);
    EXPECT_EQ(s->view.world.party.leader, 2);
    EXPECT_EQ(std::memcmp(s->view.world.party.champions[2].name, "MIRROR  ", 8), 0);
    EXPECT_EQ(s->view.leader_hand_present, 1);
    EXPECT_EQ(s->view.leader_hand_thing, 0x1403);
    EXPECT_EQ(s->view.leader_hand_icon, 77);
    EXPECT_EQ(std::string(s->leader_hand_name), std::string(31, 'N')) << "a 40-character name cut to 31";
    EXPECT_EQ(s->view.presentation_mode, 2) << "everything else is the view's";
    // The damage a struck champion shows, and none on the others.
    const int32_t shown[4] = {0, 0, 1, 0}, amount[4] = {0, 0, 7, 0};
    // Damage 7 in slot 2 becomes timer 1 and amount 7. Slot 0 has damage 0 in the receipt, so the
    // view's own timer 3 and amount 9 have to give way to 0.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s->view.champion_damage_timer[i], shown[i]) << i;
        EXPECT_EQ(s->view.champion_damage_amount[i], amount[i]) << i;
    }
    EXPECT_EQ(s->view.kind, M11_GAME_KIND_RQZ);

    // A receipt without a party, or an invalid one, gives nothing.
    for (int which = 0; which < 2; ++which) {
        // A fresh fixture each round, with one flag cleared: party_present in round 0, valid in
        // round 1. Either one alone has to be enough for a refusal.
        Fixture g;
        (which ? g.receipt->valid : g.receipt->party_present) = 0;
        const std::vector<uint8_t> untouched(reinterpret_cast<uint8_t *>(g.scratch.get()),
                                             reinterpret_cast<uint8_t *>(g.scratch.get()) + sizeof *g.scratch);
        EXPECT_EQ(m11_rqz_v1_party_hud_source_from_receipt(g.view.get(), g.receipt.get(), g.scratch.get()), nullptr);
        EXPECT_EQ(std::memcmp(untouched.data(), g.scratch.get(), untouched.size()), 0);
    }
}

TEST(PartyHudSource, NullCasesLeaveTheScratchAlone) {
    Fixture f;
    const std::vector<uint8_t> untouched(reinterpret_cast<uint8_t *>(f.scratch.get()),
                                         reinterpret_cast<uint8_t *>(f.scratch.get()) + sizeof *f.scratch);
    for (int kind : {M11_GAME_KIND_TK1, M11_GAME_KIND_TK1_VARIANT, M11_GAME_KIND_TK1_DUNGEON_FILE, M11_GAME_KIND_TK2}) {
        f.view->kind = kind;
        EXPECT_EQ(m11_rqz_v1_party_hud_source_state(f.view.get(), f.scratch.get()), nullptr) << kind;
    }
    // Title B: its runtime reports no party (it is not part of the view yet).
    f.view->kind = M11_GAME_KIND_RQZ;
    EXPECT_EQ(m11_rqz_v1_party_hud_source_state(f.view.get(), f.scratch.get()), nullptr);
    // The snapshot was taken before the first call, so this one comparison covers all five
    // refusals above.
    EXPECT_EQ(std::memcmp(untouched.data(), f.scratch.get(), untouched.size()), 0);
    EXPECT_EQ(m11_rqz_v1_party_hud_source_state(f.view.get(), nullptr), nullptr);
    EXPECT_EQ(m11_rqz_v1_party_hud_source_from_receipt(f.view.get(), nullptr, f.scratch.get()), nullptr);
}
