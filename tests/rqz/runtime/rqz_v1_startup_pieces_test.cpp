// Title B's small start-up and view pieces: the engine-version text, clicks
// on the champions' formation cells, the creature replacement colours and
// the start-up step checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rqz/runtime/rqz_v1_startup_pieces.h"

namespace {

TEST(RqzStartupPieces, EngineVersionText) {
    EXPECT_STREQ(rqz_v1_engine_version_display_get(), "v2.0");
    EXPECT_EQ(rqz_v1_engine_version_display_set_rqz(7), 7);
    EXPECT_STREQ(rqz_v1_engine_version_display_get(), "v2.1");
    EXPECT_EQ(rqz_v1_engine_version_display_is_rqz(), 1);
    EXPECT_EQ(rqz_v1_engine_version_display_set_rqz(0), 0);
    EXPECT_STREQ(rqz_v1_engine_version_display_get(), "v2.0");
    EXPECT_EQ(rqz_v1_engine_version_display_is_rqz(), 0);
}

// Three champions at absolute cells 0, 1 and 2, the party facing east.
RqzV1Formation three_facing_east() {
    RqzV1Formation f{};
    f.champion_count = 3;
    f.facing = 1;
    f.cells[0] = 0;
    f.cells[1] = 1;
    f.cells[2] = 2;
    f.directions[0] = f.directions[1] = f.directions[2] = 3;
    return f;
}

TEST(RqzStartupPieces, FormationClicks) {
    // Facing east, cell 0 on screen is absolute cell 1: champion 1.
    RqzV1Formation f = three_facing_east();
    RqzV1FormationClickResult r;
    ASSERT_EQ(rqz_v1_f0070_champion_formation_click_pc34(&f, 0, &r), 1);
    EXPECT_EQ(r.clicked_cell, 1);
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.champion, 1);
    EXPECT_EQ(r.picked_up, 1u);
    EXPECT_EQ(r.pickup_marker, 1u);
    EXPECT_EQ(f.held, 1);
    EXPECT_NE(r.note, nullptr);

    // Clicking the same cell again puts it back, turned to the facing.
    ASSERT_EQ(rqz_v1_f0070_champion_formation_click_pc34(&f, 0, &r), 1);
    EXPECT_EQ(r.placed, 1u);
    EXPECT_EQ(r.moved_to_empty + r.swapped, 0u);
    EXPECT_EQ(f.held, 0);
    EXPECT_EQ(f.cells[1], 1);
    EXPECT_EQ(f.directions[1], 1);
    EXPECT_EQ(f.flags[1], RQZ_FORMATION_ICON_CHANGED);

    // Placed on an occupied cell, the two swap and both icons are marked.
    f = three_facing_east();
    ASSERT_EQ(rqz_v1_f0070_champion_formation_click_pc34(&f, 0, &r), 1);  // absolute 1: champion 1
    ASSERT_EQ(rqz_v1_f0070_champion_formation_click_pc34(&f, 1, &r), 1);  // absolute 2: champion 2
    EXPECT_EQ(r.swapped, 1u);
    EXPECT_EQ(r.champion, 1);
    EXPECT_EQ(r.found, 2);
    EXPECT_EQ(f.cells[1], 2);
    EXPECT_EQ(f.cells[2], 1);
    EXPECT_EQ(f.flags[1], RQZ_FORMATION_ICON_CHANGED);
    EXPECT_EQ(f.flags[2], RQZ_FORMATION_ICON_CHANGED);
    EXPECT_EQ(f.flags[0], 0);

    // Placed on the empty cell (absolute 3, on screen 2).
    ASSERT_EQ(rqz_v1_f0070_champion_formation_click_pc34(&f, 3, &r), 1);  // absolute 0: champion 0
    ASSERT_EQ(rqz_v1_f0070_champion_formation_click_pc34(&f, 2, &r), 1);
    EXPECT_EQ(r.moved_to_empty, 1u);
    EXPECT_EQ(r.empty_marker, 1u);
    EXPECT_EQ(f.cells[0], 3);

    // Nothing happens on an empty cell with nothing held, nor on bad records.
    struct Bad {
        const char *name;
        void (*damage)(RqzV1Formation *);
        int cell;
    };
    const Bad bad[] = {
        {"empty cell, nothing held", [](RqzV1Formation *) {}, 2},  // absolute 3
        {"five champions", [](RqzV1Formation *g) { g->champion_count = 5; }, 0},
        {"facing 4", [](RqzV1Formation *g) { g->facing = 4; }, 0},
        {"held 5", [](RqzV1Formation *g) { g->held = 5; }, 0},
        {"two on one cell", [](RqzV1Formation *g) { g->cells[2] = 0; }, 0},
        {"a direction of 4", [](RqzV1Formation *g) { g->directions[0] = 4; }, 0},
        {"clicked cell 4", [](RqzV1Formation *) {}, 4},
        {"held cell empty", [](RqzV1Formation *g) { g->held = 3; }, 0},  // absolute 3
    };
    for (const Bad &b : bad) {
        RqzV1Formation g = three_facing_east();
        b.damage(&g);
        const RqzV1Formation before = g;
        EXPECT_EQ(rqz_v1_f0070_champion_formation_click_pc34(&g, b.cell, &r), 0) << b.name;
        EXPECT_EQ(std::memcmp(&g, &before, sizeof g), 0) << b.name;
        EXPECT_EQ(r.changed, 0u) << b.name;
    }
    EXPECT_EQ(rqz_v1_f0070_champion_formation_click_pc34(nullptr, 0, &r), 0);
}

// Colour data with set 0 and set 12 as the edition has them and two more of
// our own; type 3 takes set 0 for colour 9 and set 2 for colour 10, type 19
// sets 8 and 9, type 5 only set 12 for colour 9.
struct ColourData {
    uint8_t types[RQZ_REPLACEMENT_TYPES] = {};
    uint8_t sets[RQZ_REPLACEMENT_SETS][RQZ_REPLACEMENT_SET_SIZE] = {};
    ColourData() {
        types[0] = 1;
        types[3] = 49;
        types[19] = 169;
        types[5] = 13;
        const uint8_t set0[14] = {160, 12, 128, 10, 96, 8, 64, 6, 32, 4, 0, 2, 9, 9};
        const uint8_t set12[14] = {134, 12, 100, 10, 66, 8, 32, 6, 0, 4, 0, 2, 10, 5};
        std::memcpy(sets[0], set0, 14);
        std::memcpy(sets[12], set12, 14);
        sets[2][12] = 11;
        sets[2][13] = 3;
        sets[8][12] = 6;
        sets[8][13] = 7;
        sets[9][12] = 13;
        sets[9][13] = 14;
    }
    RqzV1ReplacementColourData data() const { return {types, sets}; }
};

TEST(RqzStartupPieces, ReplacementColours) {
    const ColourData cd;
    const RqzV1ReplacementColourData data = cd.data();
    struct Case {
        std::vector<uint8_t> types;
        int depth, profile;
        int result;
        uint8_t c9, c10;
    };
    const Case cases[] = {
        {{3}, 0, 0, 1, 9, 11},        // nearer: bytes 12 of sets 0 and 2
        {{3}, 3, 0, 1, 9, 3},         // depth 3: bytes 13
        {{0, 19}, 1, 0, 1, 6, 13},    // the second creature's sets
        {{19, 5}, 1, 0, 1, 10, 13},   // colour 9 from type 5, colour 10 kept from type 19
        {{}, 0, 0, 1, 10, 10},        // no creature: the nearer default
        {{}, 2, 0, 1, 5, 5},          // and the depth-3 default
        {{3}, 0, 1, 1, 9, 10},        // other editions: nearer table by set
        {{19}, 2, 2, 1, 5, 3},        // depth-3 table by set
        {{27}, 0, 0, 0, 0xEE, 0xEE},  // a type out of range: no colours
        {{3}, 0, 3, 0, 0xEE, 0xEE},   // profile out of range
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.types) + " depth " + std::to_string(c.depth) + " profile " +
                     std::to_string(c.profile));
        RqzV1CreatureColourList list{};
        list.count = (uint32_t)c.types.size();
        std::copy(c.types.begin(), c.types.end(), list.types);
        uint8_t map[16];
        std::memset(map, 0xEE, sizeof map);
        EXPECT_EQ(rqz_v1_f0093_apply_replacement_palette_for_profile_pc34(&list, &data, c.depth, c.profile, map),
                  c.result);
        EXPECT_EQ(map[9], c.c9);
        EXPECT_EQ(map[10], c.c10);
        EXPECT_EQ(map[8], 0xEE);
    }
    RqzV1CreatureColourList list{};
    list.count = 2;
    list.types[0] = 3;
    list.types[1] = 19;
    RqzV1ReplacementPaletteReceipt receipt;
    ASSERT_EQ(rqz_v1_f0093_build_replacement_palette_receipt_pc34(&list, &data, &receipt), 1);
    EXPECT_EQ(receipt.colour9.creature_type, 19u);
    EXPECT_EQ(receipt.colour9.set, 8u);
    EXPECT_EQ(receipt.colour10.set, 9u);
    RqzV1ReplacementColours colours;
    ASSERT_EQ(rqz_v1_f0093_apply_replacement_palette_pc34(&list, &data, 0, &colours), 1);
    EXPECT_EQ(colours.colour9, 6);
    EXPECT_EQ(colours.colour10, 13);
    // A set beyond the table, too many creatures or no data clear it all.
    ColourData broken;
    broken.types[4] = 0x0E;  // set 13
    const RqzV1ReplacementColourData broken_data = broken.data();
    list.types[1] = 4;
    EXPECT_EQ(rqz_v1_f0093_build_replacement_palette_receipt_pc34(&list, &broken_data, &receipt), 0);
    EXPECT_EQ(receipt.colour9.found, 0u);
    list.count = 17;
    EXPECT_EQ(rqz_v1_f0093_build_replacement_palette_receipt_pc34(&list, &data, &receipt), 0);
    list.count = 1;
    EXPECT_EQ(rqz_v1_f0093_build_replacement_palette_receipt_pc34(&list, nullptr, &receipt), 0);
}

// A capture every step accepts.
RqzV1StartupCapture ready_capture() {
    RqzV1StartupCapture c{};
    for (int32_t &w : c.w) w = 1;
    c.w[6] = 15;
    c.w[7] = c.w[8] = 4;
    c.w[13] = 31;
    c.w[14] = 30;
    return c;
}

TEST(RqzStartupPieces, StartupStepChecks) {
    using Step = int (*)(const RqzV1StartupCapture *, RqzV1StartupStepResult *);
    struct Case {
        const char *name;
        Step step;
        uint32_t bit;
        int word;  // set to value to refuse; -1 none
        int32_t value;
        int result;
    };
    const Case cases[] = {
        {"title", F0437_STARTEND_DrawTitle, RQZ_STARTUP_STEP_TITLE, -1, 0, 1},
        {"title of 14 frames", F0437_STARTEND_DrawTitle, RQZ_STARTUP_STEP_TITLE, 6, 14, 0},
        {"title without w20", F0437_STARTEND_DrawTitle, RQZ_STARTUP_STEP_TITLE, 20, 0, 0},
        {"doors", F0438_STARTEND_OpenEntranceDoors, RQZ_STARTUP_STEP_ENTRANCE_DOORS, -1, 0, 1},
        {"doors at step 31", F0438_STARTEND_OpenEntranceDoors, RQZ_STARTUP_STEP_ENTRANCE_DOORS, 14, 31, 0},
        {"doors without w10", F0438_STARTEND_OpenEntranceDoors, RQZ_STARTUP_STEP_ENTRANCE_DOORS, 10, 0, 0},
        {"door step", F0580_ENTRANCE_DrawDoorAnimationStep, RQZ_STARTUP_STEP_DOOR_ANIMATION, -1, 0, 1},
        {"door step without w10", F0580_ENTRANCE_DrawDoorAnimationStep, RQZ_STARTUP_STEP_DOOR_ANIMATION, 10, 0, 1},
        {"door step of 30 steps", F0580_ENTRANCE_DrawDoorAnimationStep, RQZ_STARTUP_STEP_DOOR_ANIMATION, 13, 30, 0},
        {"blit", F0581_ENTRANCE_BlitDoors, RQZ_STARTUP_STEP_DOOR_BLIT, -1, 0, 1},
        {"blit with 14 title frames", F0581_ENTRANCE_BlitDoors, RQZ_STARTUP_STEP_DOOR_BLIT, 6, 14, 1},
        {"blit without w12", F0581_ENTRANCE_BlitDoors, RQZ_STARTUP_STEP_DOOR_BLIT, 12, 0, 0},
        {"blit without w0", F0581_ENTRANCE_BlitDoors, RQZ_STARTUP_STEP_DOOR_BLIT, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RqzV1StartupCapture capture = ready_capture();
        if (c.word >= 0) capture.w[c.word] = c.value;
        RqzV1StartupStepResult r;
        rqz_v1_startup_runtime_coupling_receipt_init_pc34(&r);
        r.accepted_bits = 0x10;  // an earlier step's
        EXPECT_EQ(c.step(&capture, &r), c.result);
        EXPECT_NE(r.note, nullptr);
        if (c.result) {
            EXPECT_EQ(r.accepted, 1u);
            EXPECT_EQ(r.accepted_bits, 0x10u | c.bit);
            EXPECT_EQ(r.blocked_bits, 0u);
            EXPECT_EQ(r.words7_10[0] & r.words7_10[3], 1u);
        } else {
            EXPECT_EQ(r.accepted, 0u);
            EXPECT_EQ(r.accepted_bits, 0u) << "cleared first";
            EXPECT_EQ(r.blocked_bits, c.bit);
            EXPECT_EQ(r.words7_10[3], 1u);
            EXPECT_EQ(r.words7_10[0], 0u);
        }
    }
    // The readiness words tell which routes the capture holds.
    RqzV1StartupCapture capture = ready_capture();
    capture.w[6] = 14;
    capture.w[10] = 0;
    RqzV1StartupStepResult r{};
    ASSERT_EQ(F0581_ENTRANCE_BlitDoors(&capture, &r), 1);
    EXPECT_EQ(r.title_ready, 0u);
    EXPECT_EQ(r.entrance_ready, 0u);
    EXPECT_EQ(r.door_route_ready, 1u);
    EXPECT_EQ(F0437_STARTEND_DrawTitle(nullptr, &r), 0);
    EXPECT_EQ(r.blocked_bits, (uint32_t)RQZ_STARTUP_STEP_TITLE);
    EXPECT_EQ(F0437_STARTEND_DrawTitle(&capture, nullptr), 0);
}

}  // namespace
