// Title B's inventory worked with the hand through the test build of the
// program, on the synthetic Atari ST edition past its title's hand-off: a
// new game's recruit takes the chest from the floor where the view draws
// it, holds it in his ready hand and takes it back, opens it in his action
// hand, takes a dagger out of it, packs the dagger in his backpack and
// takes it back, puts it into an empty box of the chest and takes it out
// again. Every click lands where the Atari ST inventory's own layout draws
// the slot; the boot probe's marks give what the runtime holds after each
// step: the leader's hand, the shown champion's slots and the open chest.
// The FM Towns form's inventory, at the slots its graphics file lays out,
// opens by a click on a champion or F1-F4 and takes the torch from the
// hand into a hand slot and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/golden.h"
#include "support/play_probe.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_fmtowns_edition.h"
#include "rqz/media/rqz_v1_fmtowns_switch.h"
#include "support/rqz_running_game.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_party_mirror.h"
#include "support/rqzwin_layout_items.h"
#include "support/test_support.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/rules/tk1_inventory.h"

namespace {

// The window click (960 x 540, the picture fitted at 2.7 from x 48) of a
// screen point.
std::string window_click(int x, int y) {
    return "click:" + std::to_string(48 + (x * 27 + 13) / 10) + ":" + std::to_string((y * 27 + 13) / 10);
}

// The window click in the middle of the box the edition's layout places as
// its triple `triple` (inventory slot n is triple n + 8, the chest's box k
// triple 38 + k), in the view that starts at (48, 33).
std::string slot_click(int triple) {
    const gktest::RqzwinHudItem layout = gktest::rqz_atari_hud_item();
    return window_click(layout.slots[triple][0] + 48 + 8, layout.slots[triple][1] + 33 + 8);
}

std::string body_slot_click(int champion_slot) {
    return slot_click(tk1_v1_inventory_source_slot_box_for_champion_slot_pc34(champion_slot));
}

// The runtime's slots of the shown champion as the probe gives them
// ("slot:thing,..." or "-"), as (slot, thing) pairs.
std::vector<std::pair<int, unsigned>> filled_slots(const std::string &text) {
    std::vector<std::pair<int, unsigned>> out;
    if (text == "-") return out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find(',', at), text.size());
        const std::string entry = text.substr(at, end - at);
        const size_t colon = entry.find(':');
        if (colon != std::string::npos)
            out.emplace_back(std::stoi(entry.substr(0, colon)), (unsigned)std::stoul(entry.substr(colon + 1)));
        at = end + 1;
    }
    return out;
}

// The champion slot whose box the layout draws first in the backpack.
constexpr int kFirstBackpackSlot = 11;

TEST(RqzInventoryMoves, AFloorObjectThroughTheBodySlotsAndTheChest) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(dir.file("titled"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::rqz_atari_catalogue_text()));
    const gktest::RqzSyntheticDungeon dungeon = gktest::rqz_synthetic_dungeon();
    int mx = 0, my = 0;
    gktest::rqz_atari_view_mirror_point(&mx, &my);
    // The title's hand-off, then from the start (2, 2) facing east to the
    // first mirror and HALDOR resurrected; on to (2, 3) facing south, where
    // the view draws the chest on (2, 4) ahead round view point (150, 110).
    const std::string walk = "wait75,left,wait3,up,wait3,left,wait3,up,wait3," + window_click(mx, my) + ",wait3," +
                             window_click(130, 110) + ",wait3,left,wait3,up,wait3,up,wait3,left,wait3,up,wait3,"
                             "right,wait3";
    const std::string inventory = window_click(50, 5);
    const std::string head = body_slot_click(TK1_CHAMPION_SLOT_HEAD),
                      ready = body_slot_click(TK1_CHAMPION_SLOT_READY_HAND),
                      action = body_slot_click(TK1_CHAMPION_SLOT_ACTION_HAND),
                      backpack = body_slot_click(kFirstBackpackSlot), box2 = slot_click(38 + 2),
                      box3 = slot_click(38 + 3);
    // Before each mark the pointer rests on the same empty point of the
    // right column, so that what the hand holds (drawn at the pointer) never
    // covers a box and two marks of the same state draw the same picture.
    const std::string rest = "move" + window_click(300, 150).substr(5);
    const std::string script = walk + "," + window_click(48 + 150, 33 + 110) + ",wait3," + inventory + ",wait3," +
                               rest + ",wait3,mark:opened," + head + "," + rest + ",wait3,mark:head-refused," +
                               ready + "," + rest + ",wait3,mark:ready-hand," + ready + "," + rest +
                               ",wait3,mark:taken-back," + action + ",wait3," + box2 + "," + rest +
                               ",wait3,mark:dagger," + backpack + "," + rest + ",wait3,mark:packed," + backpack + "," +
                               rest + ",wait3,mark:unpacked," + box3 + "," + rest + ",wait3,mark:in-chest," + box3 +
                               "," + rest + ",wait3,mark:out";
    gktest::TempDir shots;
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "rqz", "--data-dir", dir.file("titled"), "--boot-probe", "--boot-probe-frames", "1", "--script",
         script + ",wait3"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("catalogue.txt"),
         "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(r.err);

    // The chest and its three things (bread, a potion, a dagger) as the
    // running game holds them before anything is moved.
    gktest::RqzRunningGame game({"HALDOR"});
    ASSERT_TRUE(game.ok()) << game.error;
    const unsigned chest = dungeon.chest, none = 0xFFFF;
    uint16_t held[8];
    ASSERT_EQ(rqz_v1_runtime_read_container_slots(game.runtime(), (uint16_t)chest, held), 3);
    const unsigned bread = held[0], potion = held[1], dagger = held[2];
    ASSERT_EQ((dagger >> 10) & 15, 5u) << "a weapon";
    // The runtime's slots the layout's boxes show.
    auto runtime_slot = [](int champion_slot) {
        for (int s = 0; s < 30; ++s)
            if (rqz_v1_runtime_m11_inventory_slot_for_rqz_slot_pc34(s) == champion_slot) return s;
        return -1;
    };
    const int ready_slot = runtime_slot(TK1_CHAMPION_SLOT_READY_HAND),
              action_slot = runtime_slot(TK1_CHAMPION_SLOT_ACTION_HAND), pack_slot = runtime_slot(kFirstBackpackSlot);
    ASSERT_GE(ready_slot, 0);
    ASSERT_GE(action_slot, 0);
    ASSERT_GE(pack_slot, 0);
    using Slots = std::vector<std::pair<int, unsigned>>;
    const std::vector<unsigned> shut = {}, opened = {bread, potion, none, none, none, none, none, none},
                                dagger_in = {bread, potion, dagger, none, none, none, none, none};
    const struct {
        const char *mark;
        unsigned hand;
        Slots slots;
        std::vector<unsigned> chest;  // empty while no chest is open
        const char *golden;           // "" for none
    } steps[] = {
        {"opened", chest, {}, shut, ""},
        // A chest is no helmet: the head refuses it, nothing moves.
        {"head-refused", chest, {}, shut, ""},
        {"ready-hand", none, {{ready_slot, chest}}, shut, "rqz_atari/program-chest-in-ready-hand"},
        {"taken-back", chest, {}, shut, ""},
        // Put in the action hand it opens; box 2's dagger taken out.
        {"dagger", dagger, {{action_slot, chest}}, opened, ""},
        {"packed", none, {{action_slot, chest}, {pack_slot, dagger}}, opened, "rqz_atari/program-dagger-in-backpack"},
        {"unpacked", dagger, {{action_slot, chest}}, opened, ""},
        // Box 3 takes it; the runtime keeps a chest's things as one chain.
        {"in-chest", none, {{action_slot, chest}}, dagger_in, "rqz_atari/program-dagger-in-chest"},
        {"out", dagger, {{action_slot, chest}}, opened, ""},
    };
    ASSERT_EQ(marks.size(), std::size(steps)) << r.err;
    for (size_t i = 0; i < marks.size(); ++i) {
        const gktest::ProbeMark &m = marks[i];
        const auto &step = steps[i];
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.name, step.mark);
        ASSERT_TRUE(m.has_frame) << r.err;
        EXPECT_EQ(m.field("champions"), "1") << m.receipt;
        EXPECT_EQ(m.field("party"), "2,3,2") << m.receipt;
        EXPECT_NE(m.field("rqzAtariViewHash"), "0") << m.receipt;
        EXPECT_EQ(m.field("rqzLeaderHand"), std::to_string(step.hand)) << m.receipt;
        EXPECT_EQ(filled_slots(m.field("rqzShownSlots")), step.slots) << m.receipt;
        std::string chest_field = step.chest.empty() ? "-" : "";
        for (size_t k = 0; k < step.chest.size(); ++k) chest_field += (k ? "," : "") + std::to_string(step.chest[k]);
        EXPECT_EQ(m.field("rqzOpenChest"), chest_field) << m.receipt;
        if (*step.golden) EXPECT_TRUE(gktest::matches_golden(step.golden, m.frame));
    }
    // Refused or taken back, the inventory is drawn as it was before; so
    // are the chest and the backpack each time the dagger is back in the
    // hand.
    EXPECT_TRUE(marks[1].frame.pixels == marks[0].frame.pixels);
    EXPECT_FALSE(marks[2].frame.pixels == marks[0].frame.pixels) << "the chest drawn in the ready hand";
    EXPECT_TRUE(marks[3].frame.pixels == marks[0].frame.pixels);
    EXPECT_FALSE(marks[5].frame.pixels == marks[4].frame.pixels) << "the dagger drawn in the backpack";
    EXPECT_TRUE(marks[6].frame.pixels == marks[4].frame.pixels);
    EXPECT_FALSE(marks[7].frame.pixels == marks[4].frame.pixels) << "the dagger drawn in the chest";
    EXPECT_TRUE(marks[8].frame.pixels == marks[4].frame.pixels);
}

// The FM Towns form past its switch screens: the torch on the hall's floor
// taken into the hand, then the first champion's inventory opened by a
// click on its box of the top row (x 43-66): its slots are drawn where the
// edition's layout item puts them, and a click on the ready hand's box puts
// the torch there, drawn in it, a second takes it back into the hand. F2
// shows the second champion's inventory (its slots are empty), and F2
// again closes it.
TEST(RqzInventoryMoves, TheFmTownsInventoryTakesTheTorchFromTheHandAndGivesItBack) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_fmtowns_edition(dir.file("cd"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::rqz_fmtowns_catalogue_text()));
    const std::string program = gktest::rqz_fmtowns_file("SWITCHTW.EXP");
    RqzV1FmtownsSwitch sw{};
    ASSERT_EQ(rqz_v1_fmtowns_switch_parse(reinterpret_cast<const uint8_t *>(program.data()), program.size(), &sw), 1);
    const RqzV1FmtownsSwitchButton &game = sw.buttons[2];
    const std::string enter = window_click(game.x + game.width / 2, game.y + game.height / 2);
    // The FM Towns view lies at (0, 33); the ready hand is layout box 0.
    int bx = 0, by = 0;
    gktest::rqz_fmtowns_slot_box(tk1_v1_inventory_source_slot_box_for_champion_slot_pc34(TK1_CHAMPION_SLOT_READY_HAND) - 8,
                                 &bx, &by);
    const std::string ready = window_click(bx + 8, by + 33 + 8), rest = "move" + window_click(300, 190).substr(5);
    const std::string script = "wait110," + enter + ",wait5,return,wait57,up,wait3,right,wait3," +
                               window_click(128, 33 + 95) + ",wait3," + window_click(55, 10) + ",wait3," + rest +
                               ",wait3,mark:opened," + ready + "," + rest + ",wait3,mark:slotted," + ready + "," + rest +
                               ",wait3,mark:back-in-hand,key:f2,wait3,mark:second,key:f2,wait3,mark:closed";
    gktest::TempDir shots;
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "rqz", "--platform", "fm-towns", "--data-dir", dir.file("cd"), "--boot-probe",
         "--boot-probe-frames", "1", "--script", script},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("catalogue.txt"),
         "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(r.err);
    const unsigned torch = gktest::rqz_synthetic_dungeon(false).torch & 0x3FFF, none = 0xFFFF;
    using Slots = std::vector<std::pair<int, unsigned>>;
    const struct {
        const char *mark;
        unsigned hand;
        Slots slots;  // the shown champion's (the leader's once closed)
    } steps[] = {
        {"opened", torch, {}},       {"slotted", none, {{0, torch}}}, {"back-in-hand", torch, {}},
        {"second", torch, {}},       {"closed", torch, {}},
    };
    ASSERT_EQ(marks.size(), std::size(steps)) << r.err;
    for (size_t i = 0; i < marks.size(); ++i) {
        const gktest::ProbeMark &m = marks[i];
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.name, steps[i].mark);
        ASSERT_TRUE(m.has_frame) << r.err;
        EXPECT_EQ(m.field("party"), "3,2,2") << m.receipt;
        EXPECT_EQ(m.field("rqzLeaderHand"), std::to_string(steps[i].hand)) << m.receipt;
        EXPECT_EQ(filled_slots(m.field("rqzShownSlots")), steps[i].slots) << m.receipt;
    }
    EXPECT_NE(marks[4].receipt.find("rqzMessage=\"INVENTORY - CLOSED\""), std::string::npos) << marks[4].receipt;
    EXPECT_TRUE(gktest::matches_golden("rqz_fmtowns/program-inventory-opened", marks[0].frame));
    EXPECT_TRUE(gktest::matches_golden("rqz_fmtowns/program-inventory-torch-in-ready-hand", marks[1].frame));
    // Taken back, the inventory is drawn as it was before.
    EXPECT_TRUE(marks[2].frame.pixels == marks[0].frame.pixels);
    EXPECT_FALSE(marks[1].frame.pixels == marks[0].frame.pixels) << "the torch drawn in the ready hand";
    EXPECT_FALSE(marks[4].frame.pixels == marks[3].frame.pixels) << "the view again";
}

}  // namespace
