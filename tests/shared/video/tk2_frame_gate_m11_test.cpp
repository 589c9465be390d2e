/*
 * Checks the gate that lets a drawn frame through to the host only when the runtime's receipt and
 * the host's record are both complete and agree. One passing pair is the starting point; each case
 * alters a fresh pair on one or both sides and states whether the gate should still answer 1.
 * Altering both sides alike tests a demand on the value itself, while altering one side tests the
 * comparison. A second test calls the wall plan rule directly with short rows of numbers.
 */
#include "shared/video/tk2_frame_gate_m11.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A frame drawn wholly from the original graphics, its summary equal to the
// runtime's record.
struct Frame {
    M11Tk2RuntimeFrameReceipt receipt{};
    M11Tk2HostFrameRecord record{};

    Frame() {
        // Two is the number a passing frame needs here: the case that lowers it to 1 expects the
        // gate to answer 0.
        receipt.floor_ceiling_from_graphics = 2;
        receipt.real_assets = 1;
        M11Tk2FrameSummary &s = receipt.summary;
        s.frame_drawn = 1;
        for (int i = 0; i < 5; ++i) s.identity[i] = 100 + i;
        s.wall_material = 7;
        s.wall_material_count = 3;
        // G3, G6 and G9 absent.
        for (int g = 0; g < 10; ++g) {
            s.groups[g] = {g % 3 != 2, 20 + g, s.identity[1], g + 1, 1};
        }
        s.required_value = 9;
        record.accepted = record.drawn = record.presented_for_host = 1;
        // This has to come after the summary is filled. It copies by value, so a case can change
        // one side and leave the other as it was.
        record.frame = s;
    }
    int gate() const { return M11_Tk2RuntimeFrameReceipt_ShouldPresent(&receipt, &record); }
};

struct Case {
    const char *name;
    std::function<void(Frame &)> change;
    int result;
};

}  // namespace

TEST(Tk2FrameGate, PresentsOnlyCompleteMatchingFrames) {
    const Case cases[] = {
        {"complete and equal", [](Frame &) {}, 1},
        {"one floor or ceiling picture",
         [](Frame &f) { f.receipt.floor_ceiling_from_graphics = 1; }, 0},
        {"a fallback picture", [](Frame &f) { f.receipt.floor_ceiling_fallbacks = 1; }, 0},
        {"an ownership conflict", [](Frame &f) { f.receipt.ownership_conflict = 4; }, 0},
        {"not all real assets", [](Frame &f) { f.receipt.real_assets = 0; }, 0},
        {"frame not drawn", [](Frame &f) { f.receipt.summary.frame_drawn = 0; }, 0},
        {"I3 zero",
         [](Frame &f) { f.receipt.summary.identity[2] = f.record.frame.identity[2] = 0; }, 0},
        {"I5 differs", [](Frame &f) { f.record.frame.identity[4] = 1; }, 0},
        {"record not presented", [](Frame &f) { f.record.presented_for_host = 0; }, 0},
        {"only G4's count differs", [](Frame &f) { f.record.frame.groups[3].count = 99; }, 0},
        {"G4 count 0 on both sides",
         [](Frame &f) { f.receipt.summary.groups[3].count = f.record.frame.groups[3].count = 0; },
         0},
        {"G8 carries no count",
         [](Frame &f) { f.receipt.summary.groups[7].count = f.record.frame.groups[7].count = 0; },
         1},
        {"G7 id zero",
         [](Frame &f) { f.receipt.summary.groups[6].id = f.record.frame.groups[6].id = 0; }, 0},
        {"G4 absent in both",
         [](Frame &f) {
             f.receipt.summary.groups[3].present = f.record.frame.groups[3].present = 0;
         },
         1},
        {"G1 absent in the record", [](Frame &f) { f.record.frame.groups[0].present = 0; }, 0},
        {"G2's copy of I2 differs",
         [](Frame &f) {
             // Both sides hold 5 and so agree with each other, yet I2 itself is still 101, and the
             // pair is refused. Equal groups alone are not enough.
             f.receipt.summary.groups[1].i2_copy = f.record.frame.groups[1].i2_copy = 5;
         },
         0},
        {"G1's copy of I2 is not read", [](Frame &f) { f.record.frame.groups[0].i2_copy = 5; }, 1},
        {"record's G5 not ready", [](Frame &f) { f.record.frame.groups[4].ready = 0; }, 0},
        {"V zero",
         [](Frame &f) { f.receipt.summary.required_value = f.record.frame.required_value = 0; }, 0},
        {"V differs", [](Frame &f) { f.record.frame.required_value = 8; }, 0},
        {"G11 equal",
         [](Frame &f) {
             f.receipt.summary.g11 = f.record.frame.g11 = {1, 4, 1};
         },
         1},
        {"G11 in the receipt only",
         [](Frame &f) {
             f.receipt.summary.g11 = {1, 4, 1};
         },
         0},
        {"G11 values differ",
         [](Frame &f) {
             f.receipt.summary.g11 = {1, 4, 1};
             f.record.frame.g11 = {1, 5, 1};
         },
         0},
        {"G12 equal",
         [](Frame &f) {
             // The last value may be 0 but the one before it may not, as the next case shows with
             // the two swapped.
             f.receipt.summary.g12 = f.record.frame.g12 = {1, 1, 3, 0};
         },
         1},
        {"G12 first value zero",
         [](Frame &f) {
             f.receipt.summary.g12 = f.record.frame.g12 = {1, 1, 0, 3};
         },
         0},
        {"G12 second values differ",
         [](Frame &f) {
             f.receipt.summary.g12 = {1, 1, 3, 4};
             f.record.frame.g12 = {1, 1, 3, 5};
         },
         0},
        {"no wall plan with I1 positive",
         [](Frame &f) {
             f.receipt.summary.wall_material = f.receipt.summary.wall_material_count = 0;
             f.record.frame.wall_material = f.record.frame.wall_material_count = 0;
         },
         0},
        {"no wall plan anywhere with I1 negative",
         [](Frame &f) {
             // With I1 at 100 the same empty plans are refused; a negative I1 is what makes having
             // no plan acceptable.
             f.receipt.summary.identity[0] = f.record.frame.identity[0] = -1;
             f.receipt.summary.wall_material = f.receipt.summary.wall_material_count = 0;
             f.record.frame.wall_material = f.record.frame.wall_material_count = 0;
         },
         1},
        {"a plan in the receipt only",
         [](Frame &f) { f.record.frame.wall_material = f.record.frame.wall_material_count = 0; },
         1},
        {"plans of different counts", [](Frame &f) { f.record.frame.wall_material_count = 4; }, 0},
    };
    for (const Case &c : cases) {
        Frame f;
        // Runs after the constructor has copied the summary, so a change to the receipt does not
        // carry over into the record.
        c.change(f);
        EXPECT_EQ(f.gate(), c.result) << c.name;
    }
    Frame f;
    EXPECT_EQ(M11_Tk2RuntimeFrameReceipt_ShouldPresent(&f.receipt, nullptr), 0);
    EXPECT_EQ(M11_Tk2RuntimeFrameReceipt_ShouldPresent(nullptr, &f.record), 0);
}

TEST(Tk2FrameGate, WallMaterialPlans) {
    struct PlanCase {
        // The receipt gets i1, a and n; the record gets c and m.
        int32_t i1, a, n, c, m;
        int result;
    };
    // A receipt without a plan passes when i1 is negative and the record has no plan either. If
    // the receipt has a plan, the record's may be empty or must hold the same pair: 2 and 1
    // against 3 and 1 fails. A material with count 0, as in the row 5, 2, 0, does not count as a
    // plan.
    const PlanCase cases[] = {
        {-1, 0, 0, 0, 0, 1}, {-1, 0, 0, 2, 1, 0}, {5, 0, 0, 0, 0, 0}, {5, 2, 1, 0, 0, 1},
        {5, 2, 1, 2, 1, 1},  {5, 2, 1, 3, 1, 0},  {5, 2, 0, 0, 0, 0}, {-1, 2, 1, 0, 0, 1},
    };
    for (const PlanCase &c : cases) {
        Frame f;
        // Set in the receipt alone, so the record still has 100 here. The rows with -1 that expect
        // 1 show that this rule does not compare the two.
        f.receipt.summary.identity[0] = c.i1;
        f.receipt.summary.wall_material = c.a;
        f.receipt.summary.wall_material_count = c.n;
        f.record.frame.wall_material = c.c;
        f.record.frame.wall_material_count = c.m;
        EXPECT_EQ(tk2_m11_wall_material_plan_matches(&f.receipt, &f.record), c.result)
            << c.i1 << " " << c.a << " " << c.n << " " << c.c << " " << c.m;
    }
}
