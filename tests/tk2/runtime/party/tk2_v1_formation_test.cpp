/*
 * Exercises the party formation calls on a runtime built in memory, and the lookup of numeric
 * fields in a command text. Drag state and the champions' cell and direction are read back from
 * the runtime after the calls, so a refusal has to show as unchanged state. The field lookup needs
 * no runtime: a graphics image holding one text is written, opened by a loader and queried through
 * it.
 */
#include "tk2/runtime/party/tk2_v1_formation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_graphics_writer.h"

namespace {

// The memset clears padding bytes too, which matters because CellAndDirection compares whole
// runtimes with memcmp.
std::unique_ptr<Tk2Runtime> party_of(int count) {
    auto rt = std::make_unique<Tk2Runtime>();
    std::memset(static_cast<void *>(rt.get()), 0, sizeof *rt);
    tk2_v1_party_state_init(&rt->party);
    rt->party.champion_count = (uint16_t)count;
    rt->control.party_ready = 1;
    return rt;
}

}  // namespace

TEST(Tk2Formation, DragAndFacing) {
    auto rt = party_of(2);
    tk2_runtime_formation_begin_drag(rt.get(), 5);
    EXPECT_EQ(rt->formation.dragging, 0);
    EXPECT_EQ(rt->formation.dragged, 0);
    // 4 is accepted although the party has two champions: the upper limit does not follow the
    // champion count.
    tk2_runtime_formation_begin_drag(rt.get(), 4);
    EXPECT_EQ(rt->formation.dragging, 1);
    EXPECT_EQ(rt->formation.dragged, 4);
    // A refused start leaves the drag under way as it was.
    tk2_runtime_formation_begin_drag(rt.get(), -1);
    EXPECT_EQ(rt->formation.dragged, 4);
    tk2_runtime_formation_clear_drag(rt.get());
    EXPECT_EQ(rt->formation.dragging, 0);
    tk2_runtime_formation_begin_drag(nullptr, 1);

    struct Facing {
        uint16_t facing;
        int party_ready, answer;
    };
    // Facing 3 is the last valid one and 4 answers 255; without a ready party even the valid 2
    // gives -1.
    for (const Facing &f : std::vector<Facing>{{0, 1, 0}, {3, 1, 3}, {4, 1, 255}, {2, 0, -1}}) {
        rt->party.facing = f.facing;
        rt->control.party_ready = f.party_ready;
        EXPECT_EQ(tk2_runtime_formation_get_facing(rt.get()), f.answer) << f.facing;
    }
    EXPECT_EQ(tk2_runtime_formation_get_facing(nullptr), -1);
}

TEST(Tk2Formation, CellAndDirection) {
    struct Case {
        const char *name;
        int party_ready, count, champion, value, stored;
    };
    // Champions count from 0, so with a count of 2 index 2 is already refused; values run from 0
    // to 3.
    const std::vector<Case> cases = {
        {"champion 1 of 2", 1, 2, 1, 3, 1}, {"champion beyond the count", 1, 2, 2, 3, 0},
        {"champion 4", 1, 4, 4, 1, 0},      {"negative champion", 1, 4, -1, 1, 0},
        {"no party", 0, 2, 0, 1, 0},        {"value 4", 1, 2, 0, 4, 0},
    };
    for (const Case &c : cases) {
        auto rt = party_of(c.count);
        rt->control.party_ready = c.party_ready;
        // Taken before both setters, so one comparison shows that neither refused call wrote
        // anything.
        const auto before = std::make_unique<Tk2Runtime>(*rt);
        EXPECT_EQ(tk2_runtime_formation_set_position(rt.get(), c.champion, c.value), c.stored)
            << c.name;
        EXPECT_EQ(tk2_runtime_formation_set_direction(rt.get(), c.champion, c.value), c.stored)
            << c.name;
        if (c.stored) {
            EXPECT_EQ(rt->party.champions[c.champion].cell, c.value) << c.name;
            EXPECT_EQ(rt->party.champions[c.champion].direction, c.value) << c.name;
        } else {
            EXPECT_EQ(std::memcmp(rt.get(), before.get(), sizeof *rt), 0) << c.name;
        }
    }
}

TEST(Tk2Formation, CommandFields) {
    gktest::Tk2GraphicsWriter g(5, false);
    // AT and SK fall outside 16 signed bits, SK by just one, while LV and DM sit exactly on the
    // limits.
    g.add_text(16, 1, 24, "AT40000:LV-32768:DM32767:SK-32769:PA7", true);
    const std::vector<uint8_t> bytes = g.bytes();
    Tk2GdatLoader l{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    struct Case {
        int index, field, ok, value;
    };
    // Fields: 1 LV, 0 SK, 6 PA, 11 DM, 16 AT, 17 WH.
    for (const Case &c : std::vector<Case>{{1, 16, 0, 0},
                                           {1, 1, 1, -32768},
                                           {1, 11, 1, 32767},
                                           {1, 0, 0, 0},
                                           {1, 6, 1, 7},
                                           {1, 17, 0, 0},
                                           {2, 6, 0, 0},
                                           {1, 18, 0, 0}}) {
        // Starts at 99 so that a 0 after a failed query proves the output was written.
        int16_t v = 99;
        EXPECT_EQ(tk2_runtime_query_cmd_field(&l, 16, c.index, 24, c.field, &v), c.ok) << c.field;
        EXPECT_EQ(v, c.value) << c.field;
    }
    EXPECT_EQ(tk2_runtime_query_cmd_field(nullptr, 16, 1, 24, 6, nullptr), 0);
    tk2_v1_asset_loader_free(&l);
}
