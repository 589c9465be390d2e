// Title B's wall ornament clicks on the runtime booted from the synthetic
// Atari ST edition: the hall's north wall sensor at (4, 0), south side,
// re-typed by each case.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_object_squares.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_wall_clicks.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "tk1/world/tk1_v1_event_queue.h"

namespace {

// Boots a runtime from generated game data, rewrites the record of one wall sensor, and checks
// what a click on that wall does to the event queue, the hand and the square's chain of things.
// Sensor kinds 1, 2, 3 and 6 are judged by the events they send, while kinds 13, 16 and 17 are
// judged by the object they move or consume. The last case calls the chain helpers directly. All
// cases share the sensor and torch words that SetUp takes from the dungeon, so SetUp has to
// succeed before a record is touched.
class RqzWallClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
        synth_ = gktest::rqz_synthetic_dungeon();
        d = rt->own_dungeon;
        rt->party_active = 1;
        rt->party.champion_count = rt->champion_count = 1;
        rt->party.leader = 0;
        rt->party.leader_hand = 0xFFFF;
        // A thing word holds the cell in bits 14-15, the type in bits 10-13 and the index in the
        // low ten bits. The two checks below pin type 3, a sensor, in cell 2, which is the south
        // side that the clicks ask for.
        sensor = (uint16_t)rqz_v1_dungeon_get_first_thing(d, 0, 4, 0);
        ASSERT_EQ(3, (sensor >> 10) & 15);
        ASSERT_EQ(2, sensor >> 14);
        // The torch, taken off its square to be held or laid in the alcove.
        torch = (uint16_t)(synth_.torch & 0x3FFF);
        ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, torch, 0, 3, 3));
        torch_type = rqz_v1_runtime_object_type_from_thing(d, torch);
        ASSERT_GE(torch_type, 0);
        // The queue starts empty here so that its count shows just the events sent by clicks.
        tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    uint8_t *rec(uint16_t thing) {
        return rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, nullptr);
    }
    // kind, data value, effect, reverted; target (4, 6), no delay.
    void set_sensor(int kind, int value, int effect, int reverted) {
        uint8_t *r = rec(sensor);
        // Kind fills the low seven bits and the data value starts at bit 7, so kind 3 with value
        // 10 gives 3 + 1280 = 1283. The word at offset 0 is the link to the next thing and is left
        // alone, which keeps the sensor in its chain.
        gk_put_le16(r + 2, (uint16_t)(kind | value << 7));
        gk_put_le16(r + 4, (uint16_t)(effect << 3 | reverted << 5));
        gk_put_le16(r + 6, (uint16_t)(4 << 6 | 6 << 11));
    }
    int sent_events() const { return (int)rt->timeline.count; }
    // The cell bits are replaced by 2 before the lookup, so a bare word from a hand and a word
    // taken from the square give the same answer.
    bool on_wall(uint16_t thing) {
        return rqz_v1_runtime_square_contains_thing(d, (uint16_t)((thing & 0x3FFF) | 2 << 14), 0,
                                                    4, 0) == 1;
    }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    gktest::RqzSyntheticDungeon synth_;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    // Initialised from holder_, so it has to stay declared after it: members are set up in
    // declaration order.
    RqzV1Runtime *rt = holder_.get();
    RqzV1Dungeon *d = nullptr;
    uint16_t sensor = 0, torch = 0;
    int torch_type = -1;
};

// Kind 2 fires when "something is held" differs from the reverted flag, kind 3 when "the held type
// matches" differs from it. Effect 3 changes both ends: kind 1 is then skipped, while kind 3 fires
// although the object does not match.
TEST_F(RqzWallClicksTest, WhichSensorsReactToWhatIsHeld) {
    struct Case {
        const char *what;
        int kind, value_is_torch, effect, reverted;
        bool holding;
        int fired;
    } table[] = {
        {"type 1 fires for anything", 1, 0, 0, 0, false, 1},
        {"type 1 with effect 3 is skipped", 1, 0, 3, 0, false, 0},
        {"type 2, empty hand, not reverted", 2, 0, 0, 0, false, 0},
        {"type 2, empty hand, reverted", 2, 0, 0, 1, false, 1},
        {"type 2, holding, not reverted", 2, 0, 0, 0, true, 1},
        {"type 3, the matching object", 3, 1, 0, 0, true, 1},
        {"type 3, another object", 3, 0, 0, 0, true, 0},
        {"type 3 reverted, another object", 3, 0, 0, 1, true, 1},
        {"type 3 with effect 3 fires blocked too", 3, 0, 3, 0, true, 1},
        {"a type that does not react", 6, 0, 0, 0, true, 0},
    };
    for (const Case &c : table) {
        // One above the torch's type serves as the value that the held torch cannot match.
        set_sensor(c.kind, c.value_is_torch ? torch_type : torch_type + 1, c.effect, c.reverted);
        tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
        // The fourth argument after the runtime is the held object's type, with -1 for an empty
        // hand; the result is the number of sensors that fired.
        EXPECT_EQ(c.fired,
                  rqz_v1_runtime_trigger_wall_ornament_click(rt, 4, 0, 2, c.holding ? torch_type : -1))
            << c.what;
        EXPECT_EQ(c.fired, sent_events()) << c.what << ": its effect sent to (4, 6)";
    }
    // Kind 1 fires for anything, so the zeros that follow come from the place asked for: side 1
    // has no such sensor, (4, 1) is no wall, and sides run from 0 to 3.
    set_sensor(1, 0, 0, 0);
    EXPECT_EQ(0, rqz_v1_runtime_trigger_wall_ornament_click(rt, 4, 0, 1, -1)) << "another side";
    EXPECT_EQ(0, rqz_v1_runtime_trigger_wall_ornament_click(rt, 4, 1, 2, -1)) << "not a wall";
    EXPECT_EQ(0, rqz_v1_runtime_trigger_wall_ornament_click(rt, 4, 0, 4, -1));
}

// The hand word is both input and output, with 0xFFFF for empty. A put empties it and a take fills
// it; a result of 0 goes with nothing moved.
TEST_F(RqzWallClicksTest, AlcoveTakesAndPuts) {
    set_sensor(13, torch_type, 0, 0);
    uint16_t hand = 0xFFFF;
    EXPECT_EQ(0, rqz_v1_runtime_trigger_wall_ornament_click_ex(rt, 4, 0, 2, &hand))
        << "nothing lies there";
    hand = torch;
    ASSERT_EQ(1, rqz_v1_runtime_trigger_wall_ornament_click_ex(rt, 4, 0, 2, &hand));
    EXPECT_EQ(0xFFFF, hand);
    EXPECT_TRUE(on_wall(torch));
    hand = (uint16_t)(5 << 10 | 2);  // not a torch: the alcove does not take it
    EXPECT_EQ(0, rqz_v1_runtime_trigger_wall_ornament_click_ex(rt, 4, 0, 2, &hand));
    hand = 0xFFFF;
    ASSERT_EQ(1, rqz_v1_runtime_trigger_wall_ornament_click_ex(rt, 4, 0, 2, &hand));
    // The word comes back without the cell bits it carried on the wall, so it equals the bare
    // torch word.
    EXPECT_EQ(torch, hand);
    EXPECT_FALSE(on_wall(torch));
    // Without a hand word an alcove does nothing.
    EXPECT_EQ(0, rqz_v1_runtime_trigger_wall_ornament_click(rt, 4, 0, 2, -1));
}

TEST_F(RqzWallClicksTest, LeadersHandAndTheConsumingSensors) {
    // A sensor of another side goes first on the square, so the type-17
    // one is not the square's first thing.
    const uint16_t other = (uint16_t)rqz_v1_dungeon_get_first_thing(d, 0, 5, 0);
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, other, 0, 5, 0));
    const uint16_t first = (uint16_t)((other & 0x3FFF) | 1 << 14);
    uint8_t *head = rqz_v1_runtime_square_first_thing_ptr(d, 0, 4, 0);
    ASSERT_NE(nullptr, head);
    // The new record takes over the old head before the head word is overwritten; the other way
    // round the rest of the chain, the sensor included, would be lost.
    gk_put_le16(rec(first), gk_le16(head));
    gk_put_le16(head, first);

    set_sensor(17, torch_type, 0, 0);
    rt->party.leader_hand = torch;
    ASSERT_EQ(1, rqz_v1_runtime_trigger_wall_ornament_click_runtime_hand(rt, 4, 0, 2));
    EXPECT_EQ(0xFFFF, rt->party.leader_hand) << "the torch is used up";
    // A first word of 0xFFFF marks a record as free. The sensor's predecessor has to be relinked
    // as well, which is why the other sensor must still be found on the square below.
    EXPECT_EQ(0xFFFF, gk_le16(rec(torch))) << "its record is free";
    EXPECT_EQ(0xFFFF, gk_le16(rec(sensor))) << "the sensor removed itself";
    EXPECT_EQ(0, rqz_v1_runtime_square_contains_thing(d, sensor, 0, 4, 0));
    EXPECT_EQ(1, rqz_v1_runtime_square_contains_thing(d, first, 0, 4, 0));

    rt->party_active = 0;
    EXPECT_EQ(0, rqz_v1_runtime_trigger_wall_ornament_click_runtime_hand(rt, 4, 0, 2));
}

TEST_F(RqzWallClicksTest, SwapWithTheSquaresObject) {
    set_sensor(16, torch_type, 0, 0);
    const uint16_t other = (uint16_t)(5 << 10 | 2);
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, other, 0, 3, 3));
    // Appended at the tail in cell 2, the object comes after the sensor, and the swap has to find
    // it there. It leaves the wall as a bare word, again without its cell bits.
    ASSERT_EQ(1, rqz_v1_runtime_append_thing_to_square_tail(d, (uint16_t)(other | 2 << 14), 0, 4, 0));
    uint16_t hand = torch;
    ASSERT_EQ(1, rqz_v1_runtime_trigger_wall_ornament_click_ex(rt, 4, 0, 2, &hand));
    EXPECT_EQ(other, hand);
    EXPECT_TRUE(on_wall(torch));
    EXPECT_FALSE(on_wall(other));
}

}  // namespace

TEST_F(RqzWallClicksTest, WallChainHelpers) {
    // (4, 0): the sensor in cell 2; the torch and a second sensor are
    // appended per case.
    const uint16_t in_cell2 = (uint16_t)(torch | 2 << 14);
    ASSERT_EQ(1, rqz_v1_runtime_append_thing_to_square_tail(d, in_cell2, 0, 4, 0));
    uint16_t found = 0;
    // The search starts at the sensor and passes over it, so the first object is the torch behind
    // it.
    EXPECT_EQ(1, rqz_v1_runtime_find_first_square_object(d, sensor, &found));
    EXPECT_EQ(in_cell2, found);
    EXPECT_EQ(1, rqz_v1_runtime_find_wall_cell_object_of_type(d, sensor, 2, torch_type, &found));
    EXPECT_EQ(in_cell2, found);
    struct Miss {
        const char *what;
        int cell, type;
    } misses[] = {{"other cell", 1, torch_type}, {"other type", 2, torch_type + 1}};
    for (const Miss &m : misses) {
        SCOPED_TRACE(m.what);
        EXPECT_EQ(0, rqz_v1_runtime_find_wall_cell_object_of_type(d, sensor, m.cell, m.type, &found));
        // A miss overwrites the output with 0xFFFF, so the word found by the previous call cannot
        // be mistaken for a hit.
        EXPECT_EQ(0xFFFF, found);
    }
    EXPECT_EQ(0, rqz_v1_runtime_find_first_square_object(d, 0xFFFE, &found));
    EXPECT_EQ(0xFFFF, found);

    // A later sensor of the same cell, then of another one; the object in
    // between ends the search.
    const uint16_t other = (uint16_t)rqz_v1_dungeon_get_first_thing(d, 0, 3, 0);
    ASSERT_EQ(3, (other >> 10) & 15);
    EXPECT_EQ(0, rqz_v1_runtime_has_later_wall_cell_sensor(d, sensor, 2));
    // With the torch gone, the second sensor directly follows the first, which both the search and
    // the removal below rely on.
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, in_cell2, 0, 4, 0));
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, other, 0, 3, 0));
    ASSERT_EQ(1, rqz_v1_runtime_append_thing_to_square_tail(d, other, 0, 4, 0));
    EXPECT_EQ(1, rqz_v1_runtime_has_later_wall_cell_sensor(d, sensor, 2));
    EXPECT_EQ(0, rqz_v1_runtime_has_later_wall_cell_sensor(d, sensor, 1));

    // Removing the second sensor: the first links past it, its record is free.
    const uint16_t after = gk_le16(rec(other));
    // Refused calls come first because the successful one frees the record; a sensor cannot be its
    // own predecessor.
    EXPECT_EQ(0, rqz_v1_runtime_remove_wall_sensor_after_previous(d, sensor, sensor));
    EXPECT_EQ(0, rqz_v1_runtime_remove_wall_sensor_after_previous(d, other, in_cell2))
        << "not a sensor";
    EXPECT_EQ(1, rqz_v1_runtime_remove_wall_sensor_after_previous(d, sensor, other));
    EXPECT_EQ(after, gk_le16(rec(sensor)));
    EXPECT_EQ(0xFFFF, gk_le16(rec(other)));
}
