#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tk1/world/tk1_champion.h"
#include "tk1/view/tk1_top_row_redraw.h"

namespace {

// Two champions: slot 0 alive with half health, full stamina and a third of
// its mana; slot 1 dead. Pictures for the five top-row assets.
struct Scene {
    std::unique_ptr<Tk1Party> party{new Tk1Party{}};
    std::vector<uint8_t> dead_px = std::vector<uint8_t>(67 * 29, 1);
    std::vector<uint8_t> icons_px = std::vector<uint8_t>(76 * 14, 2);
    std::vector<uint8_t> box_px = std::vector<uint8_t>(18 * 18, 3);
    std::vector<uint8_t> frame = std::vector<uint8_t>(320 * 200, 0);
    uint8_t palette[48] = {};
    Tk1V1TopRowAssets assets{};
    Tk1V1LeaderHandoff handoff{};

    explicit Scene(int size = 2) {
        party->champion_count = size;
        party->leader = size ? 0 : -1;
        for (int k = 0; k < size; ++k) {
            Tk1Champion &c = party->champions[k];
            c.present = 1;
            c.portrait_present = 1;
            c.health[0] = k == 0 ? 50 : 0;
            c.health[1] = 100;
            c.stamina[0] = c.stamina[1] = 80;
            c.mana[0] = 10;
            c.mana[1] = 30;
        }
        const Tk1V1PictureSlot dead{8, 1, dead_px.data(), 67, 29};
        const Tk1V1PictureSlot icons{28, 1, icons_px.data(), 76, 14};
        const Tk1V1PictureSlot a{33, 1, box_px.data(), 18, 18}, b{34, 1, box_px.data(), 18, 18},
            c{35, 1, box_px.data(), 18, 18};
        EXPECT_EQ(tk1_v1_champion_top_row_assets_from_slots_pc34(&dead, &icons, &a, &b, &c, &assets), 1);
        const Tk1V1LeaderHandoffInput in{0, 0, 0};
        EXPECT_EQ(tk1_v1_champion_leader_ownership_handoff_pc34(party.get(), &in, &handoff), 1);
    }

    // Runs policy, receipt, commands and frame.
    bool bars(Tk1V1RedrawPolicy *policy, Tk1V1StatusBarFrame *out, Tk1V1StatusBarReceipt *receipt) {
        Tk1V1StatusBarCommands commands{};
        const Tk1V1StatusBarMaterial material{1, 1, palette, 16};
        const Tk1V1StatusBarTarget target{1, palette, 16, 1, frame.data(), 320, 200, 320};
        return tk1_v1_champion_portrait_status_redraw_policy_pc34(party.get(), &handoff, &assets, policy) &&
               tk1_v1_champion_status_bar_redraw_receipt_pc34(party.get(), policy, receipt) &&
               tk1_v1_champion_status_bar_redraw_commands_pc34(receipt, &material, &commands) &&
               tk1_v1_champion_status_bar_frame_presentation_pc34(&commands, &target, out);
    }
};

TEST(TopRowRedraw, PolicyAndBarsFollowTheParty) {
    Scene s;
    Tk1V1RedrawPolicy policy{};
    Tk1V1StatusBarFrame bars{};
    Tk1V1StatusBarReceipt receipt{};
    ASSERT_TRUE(s.bars(&policy, &bars, &receipt));
    EXPECT_EQ(policy.redraw_count, 2);
    EXPECT_EQ(policy.no_redraw_count, 2);
    EXPECT_EQ(policy.slots[0].graphic, 28);
    EXPECT_EQ(policy.slots[0].portrait, s.party->champions[0].portrait);
    EXPECT_EQ(policy.slots[1].graphic, 8);
    EXPECT_EQ(policy.slots[1].pixels, s.dead_px.data());
    // Slot 0: health a blank and a fill, stamina a fill, mana a blank and a
    // fill; slot 1 (dead): three clears.
    EXPECT_EQ(receipt.count, 8);
    EXPECT_EQ(receipt.fill_count, 3);
    EXPECT_EQ(receipt.entries[1].color, 7);
    EXPECT_EQ(receipt.entries[5].kind, 1);
    EXPECT_EQ(receipt.entries[5].slot, 1);
    EXPECT_EQ(receipt.entries[5].color, 12);
    EXPECT_EQ(bars.count, 8);

    // A champion without mana (maximum 0) still gets the row: that bar is
    // one 25-row clear in colour 12, as a current value of 0 would be.
    s.party->champions[0].mana[1] = 0;
    ASSERT_TRUE(s.bars(&policy, &bars, &receipt));
    EXPECT_EQ(receipt.count, 7);
    const Tk1V1StatusBarEntry &mana = receipt.entries[3];
    EXPECT_EQ(mana.bar, 2);
    EXPECT_EQ(mana.kind, 1);
    EXPECT_EQ(mana.height, 25);
    EXPECT_EQ(mana.color, 12);
    EXPECT_EQ(bars.count, 7);

    // An empty party redraws nothing.
    Scene empty(0);
    ASSERT_EQ(tk1_v1_champion_portrait_status_redraw_policy_pc34(empty.party.get(), &empty.handoff, &empty.assets,
                                                                 &policy),
              1);
    EXPECT_EQ(policy.redraw_count, 0);
    EXPECT_EQ(policy.no_redraw_count, 4);
    // A hand-off for another party size is refused.
    EXPECT_EQ(tk1_v1_champion_portrait_status_redraw_policy_pc34(s.party.get(), &empty.handoff, &s.assets, &policy),
              0);
}

TEST(TopRowRedraw, ClearThenComposeThroughLifecycleBridgeAndHost) {
    Scene s;
    Tk1V1RedrawPolicy policy{};
    Tk1V1StatusBarFrame bars{};
    Tk1V1StatusBarReceipt receipt{};
    ASSERT_TRUE(s.bars(&policy, &bars, &receipt));

    // The clear pass runs with the assets' flags cleared.
    Tk1V1TopRowAssets none = s.assets;
    none.all_accepted = 0;
    Tk1V1TopRowAtomicFrame clear{}, compose{};
    ASSERT_EQ(tk1_v1_champion_top_row_atomic_frame_pc34(s.party.get(), &policy, &none, &bars, &clear), 1);
    EXPECT_EQ(clear.clear, 1);
    EXPECT_EQ(clear.count, 8);  // box and three bars for each of two champions
    ASSERT_EQ(tk1_v1_champion_top_row_atomic_frame_pc34(s.party.get(), &policy, &s.assets, &bars, &compose), 1);
    EXPECT_EQ(compose.compose, 1);
    EXPECT_EQ(compose.count, 2 + 8);
    EXPECT_EQ(compose.commands[0].kind, TK1_TOP_ROW_ATOMIC_LIVING_BOX);
    EXPECT_EQ(compose.commands[1].kind, TK1_TOP_ROW_ATOMIC_DEAD_BOX);

    Tk1V1TopRowLifecycle life{};
    Tk1V1TopRowBridgeState bridge{};
    Tk1V1TopRowConsumptionState host{};
    tk1_v1_champion_top_row_atomic_lifecycle_init_pc34(&life);
    tk1_v1_champion_top_row_lifecycle_render_bridge_init_pc34(&bridge);
    tk1_v1_champion_top_row_host_consumption_init_pc34(&host);
    auto step = std::make_unique<Tk1V1TopRowStep>();
    auto bridged = std::make_unique<Tk1V1TopRowConsumption>();
    auto consumed = std::make_unique<Tk1V1TopRowConsumption>();

    // A compose before any clear is refused and changes nothing.
    EXPECT_EQ(tk1_v1_champion_top_row_atomic_lifecycle_step_pc34(&life, &compose, step.get()), 0);
    EXPECT_EQ(life.compose_generation, 0u);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(tk1_v1_champion_top_row_atomic_lifecycle_step_pc34(&life, &clear, step.get()), 1);
        EXPECT_EQ(step->generation, (uint32_t)round);
        ASSERT_EQ(tk1_v1_champion_top_row_lifecycle_render_bridge_pc34(&bridge, step.get(), bridged.get()), 1);
        ASSERT_EQ(tk1_v1_champion_top_row_host_consumption_pc34(&host, bridged.get(), consumed.get()), 1);
        // The same clear again is not newer.
        EXPECT_EQ(tk1_v1_champion_top_row_lifecycle_render_bridge_pc34(&bridge, step.get(), bridged.get()), 0);
        ASSERT_EQ(tk1_v1_champion_top_row_atomic_lifecycle_step_pc34(&life, &compose, step.get()), 1);
        ASSERT_EQ(tk1_v1_champion_top_row_lifecycle_render_bridge_pc34(&bridge, step.get(), bridged.get()), 1);
        ASSERT_EQ(tk1_v1_champion_top_row_host_consumption_pc34(&host, bridged.get(), consumed.get()), 1);
        EXPECT_EQ(consumed->count, 10);
        EXPECT_EQ(consumed->entries[9].kind, TK1_TOP_ROW_ATOMIC_STATUS_BAR);
        // A second compose straight after is refused everywhere.
        EXPECT_EQ(tk1_v1_champion_top_row_atomic_lifecycle_step_pc34(&life, &compose, step.get()), 0);
        EXPECT_EQ(tk1_v1_champion_top_row_host_consumption_pc34(&host, bridged.get(), consumed.get()), 0);
    }

    // A compose frame whose box pixels are not the assets' own is refused.
    Tk1V1RedrawPolicy stale = policy;
    std::vector<uint8_t> other(67 * 29, 1);
    stale.slots[1].pixels = other.data();
    EXPECT_EQ(tk1_v1_champion_top_row_atomic_frame_pc34(s.party.get(), &stale, &s.assets, &bars, &compose), 0);
}

TEST(TopRowRedraw, PriorityAndInventoryHandoff) {
    Scene s;
    std::vector<uint8_t> poison_px(96 * 15, 4), small_px(45 * 7, 5), big_px(32 * 29, 6);
    const Tk1V1RedrawOverlays overlays{{32, 1, poison_px.data(), 96, 15},
                                       {15, 1, small_px.data(), 45, 7},
                                       {16, 1, big_px.data(), 32, 29}};
    auto pres = std::make_unique<Tk1V1TopRowPresentation>();
    pres->ok = 1;
    pres->assets = s.assets;
    pres->command_count = 2;
    pres->commands[0] = Tk1V1TopRowCommand{TK1_TOP_ROW_FILL_STATUS_BOX, 0, 151, 0, nullptr, 0, 0, 0, 0, 0, 0, 67, 29, 12};
    pres->commands[1] = Tk1V1TopRowCommand{TK1_TOP_ROW_BLIT_DEAD_BOX, 1, 152, 8, s.dead_px.data(), 0, 0, 67, 29, 69, 0, 67, 29, -1};
    Tk1V1RedrawSlotState st{2, 0, {1, 1, 0, 0}, {50, 0, 0, 0}, {3, 3, 0, 0}, {1, 1, 0, 0}, {12, 9, 0, 0}};
    auto prio = std::make_unique<Tk1V1RedrawPriority>();
    ASSERT_EQ(tk1_v1_champion_redraw_priority_from_top_row_pc34(pres.get(), &st, &overlays, prio.get()), 1);
    // Slot 0: its command, the poisoned label, the inventory damage
    // indicator; slot 1 (dead): only its command.
    ASSERT_EQ(prio->count, 4);
    EXPECT_EQ(prio->entries[1].kind, 2);
    EXPECT_EQ(prio->entries[2].graphic, 16);
    EXPECT_EQ(prio->entries[2].value, 12);
    EXPECT_EQ(prio->entries[3].command_index, 1);

    auto handoff = std::make_unique<Tk1V1InventoryHandoff>();
    const Tk1V1InventoryHandoffRequest req{2, -1, 0};
    ASSERT_EQ(tk1_v1_champion_party_inventory_handoff_pc34(pres.get(), prio.get(), &req, &overlays, handoff.get()), 1);
    EXPECT_EQ(handoff->count, 6);
    EXPECT_EQ(handoff->entries[3].zone_id, 502);
    EXPECT_EQ(handoff->entries[4].zone_id, 179);

    // Faults: a damage indicator of 0, a dead-box command without pixels,
    // an overlay of the wrong size, an owner out of range.
    Tk1V1RedrawSlotState zero = st;
    zero.damage[0] = 0;
    EXPECT_EQ(tk1_v1_champion_redraw_priority_from_top_row_pc34(pres.get(), &zero, &overlays, prio.get()), 0);
    auto bare = std::make_unique<Tk1V1TopRowPresentation>(*pres);
    bare->commands[1].pixels = nullptr;
    EXPECT_EQ(tk1_v1_champion_redraw_priority_from_top_row_pc34(bare.get(), &st, &overlays, prio.get()), 0);
    ASSERT_EQ(tk1_v1_champion_redraw_priority_from_top_row_pc34(pres.get(), &st, &overlays, prio.get()), 1);
    Tk1V1RedrawOverlays wrong = overlays;
    wrong.damage_small.width = 44;
    EXPECT_EQ(tk1_v1_champion_party_inventory_handoff_pc34(pres.get(), prio.get(), &req, &wrong, handoff.get()), 0);
    const Tk1V1InventoryHandoffRequest bad{2, -1, 4};
    EXPECT_EQ(tk1_v1_champion_party_inventory_handoff_pc34(pres.get(), prio.get(), &bad, &overlays, handoff.get()), 0);
    EXPECT_EQ(handoff->ok, 0);
}

TEST(TopRowRedraw, RecordsClaimingMoreEntriesThanTheyHoldAreRefused) {
    Scene s;
    Tk1V1RedrawPolicy policy{};
    Tk1V1StatusBarFrame bars{};
    Tk1V1StatusBarReceipt receipt{};
    ASSERT_TRUE(s.bars(&policy, &bars, &receipt));
    const Tk1V1StatusBarMaterial material{1, 1, s.palette, 16};
    const Tk1V1StatusBarTarget target{1, s.palette, 16, 1, s.frame.data(), 320, 200, 320};

    // A receipt that says 25 entries, one more than it holds, fails the
    // commands step, and commands that say 25 fail the frame step.
    Tk1V1StatusBarCommands commands{};
    ASSERT_EQ(tk1_v1_champion_status_bar_redraw_commands_pc34(&receipt, &material, &commands), 1);
    Tk1V1StatusBarReceipt over = receipt;
    over.count = TK1_STATUS_BAR_MAX_ENTRIES + 1;
    Tk1V1StatusBarCommands refused{};
    EXPECT_EQ(tk1_v1_champion_status_bar_redraw_commands_pc34(&over, &material, &refused), 0);
    EXPECT_EQ(refused.count, 0);
    Tk1V1StatusBarCommands too_many = commands;
    too_many.count = TK1_STATUS_BAR_MAX_ENTRIES + 1;
    Tk1V1StatusBarFrame frame{};
    EXPECT_EQ(tk1_v1_champion_status_bar_frame_presentation_pc34(&too_many, &target, &frame), 0);
    EXPECT_EQ(tk1_v1_champion_status_bar_frame_presentation_pc34(&commands, &target, &frame), 1);

    // A clear frame that says 33 commands, one more than it holds, fails
    // the lifecycle step; with its own count it passes.
    Tk1V1TopRowAssets none = s.assets;
    none.all_accepted = 0;
    Tk1V1TopRowAtomicFrame clear{};
    ASSERT_EQ(tk1_v1_champion_top_row_atomic_frame_pc34(s.party.get(), &policy, &none, &bars, &clear), 1);
    Tk1V1TopRowLifecycle life{};
    tk1_v1_champion_top_row_atomic_lifecycle_init_pc34(&life);
    auto step = std::make_unique<Tk1V1TopRowStep>();
    Tk1V1TopRowAtomicFrame over_frame = clear;
    over_frame.count = TK1_TOP_ROW_ATOMIC_MAX_COMMANDS + 1;
    EXPECT_EQ(tk1_v1_champion_top_row_atomic_lifecycle_step_pc34(&life, &over_frame, step.get()), 0);
    EXPECT_EQ(tk1_v1_champion_top_row_atomic_lifecycle_step_pc34(&life, &clear, step.get()), 1);
}

}  // namespace
