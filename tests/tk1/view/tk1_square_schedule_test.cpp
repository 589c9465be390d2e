/*
 * Checks the scheduler that turns one input per view square into a flat list of draw steps, each
 * with a square, a kind and a cell order. The builder tests start from an all-corridor view,
 * change a few squares, build, and read back one square's steps through its span. Verifying
 * rejects lists that break the order rules, and dispatching depends on it: the list is verified,
 * then preflighted, and only then is the first step executed. The last test covers a separate
 * request that fills a zone through a callback.
 */
#include "tk1/view/tk1_square_schedule.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Inputs = std::array<Tk1V1ScheduleSquareInput, TK1_V1_SCHEDULE_SQUARES>;

Inputs corridor() {
    Inputs in{};
    for (auto &i : in) i.square_kind = 1;
    return in;
}

// A reduced step for comparing whole spans with ==. It leaves out the step's door field, so these
// comparisons say nothing about that value.
struct Step {
    int32_t square, kind, order;
    bool operator==(const Step &) const = default;
};

// A square with no steps makes the span query return 0, so the result is empty both for that and
// for a refused square.
std::vector<Step> span_of(const Tk1V1PerSquareSchedule &s, int32_t square) {
    int32_t first = 0, count = 0;
    std::vector<Step> out;
    if (!TK1_V1_F0128_PerSquareSchedulerSquareSpanPc34Compat(&s, square, &first, &count)) return out;
    for (int32_t i = first; i < first + count; ++i)
        out.push_back({s.steps[i].view_square, s.steps[i].kind, s.steps[i].cell_order});
    return out;
}

bool has_kind(const Tk1V1PerSquareSchedule &s, int32_t square, int32_t kind) {
    for (const Step &st : span_of(s, square))
        if (st.kind == kind) return true;
    return false;
}

// Compares raw bytes, so it also covers the unused steps past count and any padding.
bool all_zero(const Tk1V1PerSquareSchedule &s) {
    static const Tk1V1PerSquareSchedule zero{};
    return std::memcmp(&s, &zero, sizeof s) == 0;
}

TEST(SquareSchedule, BuildsTheKnownCountsAndHashes) {
    struct Case {
        const char *name;
        Inputs in;
        int32_t count;
        uint32_t hash;
    };
    // The door gives D2C six steps, as the kinds test below lists, where the corridor has three:
    // 39 - 3 + 6 = 42.
    Inputs door = corridor();
    door[TK1_V1_SQ_D2C].square_kind = TK1_V1_SQUARE_DOOR_FRONT;
    for (const Case &c : {Case{"corridor", corridor(), 39, 0x96D00887u}, Case{"door at D2C", door, 42, 0x16A8758Au}}) {
        Tk1V1PerSquareSchedule s;
        ASSERT_EQ(TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(c.in.data(), &s), 1) << c.name;
        EXPECT_EQ(s.count, c.count) << c.name;
        EXPECT_EQ(s.hash, c.hash) << c.name;
        EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerVerifyPc34Compat(&s), 1) << c.name;
    }
}

// Depth shows in the steps: D4C gets one step of kind 0, D3L has no kind 11, D2L has 6, 11 and 12,
// and D0C has no kind 6. In a plain corridor D2L2 gets nothing at all.
TEST(SquareSchedule, CorridorStepsFarToNear) {
    Tk1V1PerSquareSchedule s;
    const Inputs in = corridor();
    ASSERT_EQ(TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(in.data(), &s), 1);
    EXPECT_EQ(span_of(s, TK1_V1_SQ_D4C), (std::vector<Step>{{2, 0, 0x0001}}));
    EXPECT_EQ(span_of(s, TK1_V1_SQ_D3L), (std::vector<Step>{{5, 6, 0}, {5, 12, 0x3421}}));
    EXPECT_TRUE(span_of(s, TK1_V1_SQ_D2L2).empty());
    EXPECT_EQ(span_of(s, TK1_V1_SQ_D2L), (std::vector<Step>{{10, 6, 0}, {10, 11, 0}, {10, 12, 0x3421}}));
    EXPECT_EQ(span_of(s, TK1_V1_SQ_D0L), (std::vector<Step>{{16, 6, 0}, {16, 11, 0}, {16, 12, 0x0002}}));
    EXPECT_EQ(span_of(s, TK1_V1_SQ_D0C), (std::vector<Step>{{18, 11, 0}, {18, 12, 0x0021}}));
}

TEST(SquareSchedule, SquareKindsChooseTheirSteps) {
    Inputs door = corridor();
    door[TK1_V1_SQ_D2C].square_kind = TK1_V1_SQUARE_DOOR_FRONT;
    door[TK1_V1_SQ_D2L].square_kind = TK1_V1_SQUARE_DOOR_FRONT;
    Tk1V1PerSquareSchedule s;
    ASSERT_EQ(TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(door.data(), &s), 1);
    // The door is drawn between two passes: kind 7 comes early with order 0x0218 and kind 10
    // closes the square with 0x0349. Together they take the place of a corridor's single kind 12
    // step.
    EXPECT_EQ(span_of(s, TK1_V1_SQ_D2C),
              (std::vector<Step>{{12, 6, 0}, {12, 7, 0x0218}, {12, 4, 0}, {12, 8, 0}, {12, 9, 0}, {12, 10, 0x0349}}));
    EXPECT_FALSE(has_kind(s, TK1_V1_SQ_D2L, TK1_V1_STEP_DOOR_BUTTON));
    EXPECT_TRUE(has_kind(s, TK1_V1_SQ_D2L, TK1_V1_STEP_DOOR));

    // An invisible pit is left out at depth 3 only.
    Inputs pit = corridor();
    for (int32_t sq : {TK1_V1_SQ_D3C, TK1_V1_SQ_D2C}) pit[sq] = {2, 1, 0, 0, 0};
    ASSERT_EQ(TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(pit.data(), &s), 1);
    EXPECT_FALSE(has_kind(s, TK1_V1_SQ_D3C, TK1_V1_STEP_FLOOR_PIT));
    EXPECT_TRUE(has_kind(s, TK1_V1_SQ_D2C, TK1_V1_STEP_FLOOR_PIT));

    // Teleporters: the outer near square always gets its field; the centre
    // only when visible or asked for, and after its things.
    struct Tele {
        int32_t aspect, field;
        bool centre_field;
    };
    // Neither value set, then each alone: the centre needs just one of the two to get its field.
    for (const Tele t : {Tele{0, 0, false}, Tele{1, 0, true}, Tele{0, 1, true}}) {
        Inputs tele = corridor();
        tele[TK1_V1_SQ_D2L2] = {5, 0, 0, 0, 0};
        tele[TK1_V1_SQ_D2C] = {5, t.aspect, t.field, 0, 0};
        ASSERT_EQ(TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(tele.data(), &s), 1);
        EXPECT_EQ(span_of(s, TK1_V1_SQ_D2L2), (std::vector<Step>{{8, 13, 0}}));
        EXPECT_EQ(has_kind(s, TK1_V1_SQ_D2C, TK1_V1_STEP_FIELD), t.centre_field) << t.aspect << t.field;
        EXPECT_EQ(span_of(s, TK1_V1_SQ_D2C).back().kind, t.centre_field ? 13 : 12);
    }

    // Walls: ornament steps per row; an alcove adds its things (and a
    // ceiling pit first on the D2 sides).
    Inputs walls = corridor();
    // Both walls get the same values, but D1L ends after one ornament step while D2L has two, then
    // kind 11 and kind 12. The things here carry order 0 instead of a corridor's 0x3421.
    walls[TK1_V1_SQ_D2L] = {0, 0, 0, 1, 0};
    walls[TK1_V1_SQ_D1L] = {0, 0, 0, 1, 0};
    ASSERT_EQ(TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(walls.data(), &s), 1);
    EXPECT_EQ(span_of(s, TK1_V1_SQ_D2L), (std::vector<Step>{{10, 1, 0}, {10, 5, 0}, {10, 5, 0}, {10, 11, 0}, {10, 12, 0}}));
    EXPECT_EQ(span_of(s, TK1_V1_SQ_D1L), (std::vector<Step>{{13, 1, 0}, {13, 5, 0}}));

    // Stairs and door sides take the alternate order.
    Inputs sides = corridor();
    sides[TK1_V1_SQ_D2L].square_kind = TK1_V1_SQUARE_STAIRS_SIDE;
    sides[TK1_V1_SQ_D0L].square_kind = TK1_V1_SQUARE_STAIRS_SIDE;
    sides[TK1_V1_SQ_D0C].square_kind = TK1_V1_SQUARE_DOOR_SIDE;
    sides[TK1_V1_SQ_D1C].square_kind = TK1_V1_SQUARE_STAIRS_FRONT;
    ASSERT_EQ(TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(sides.data(), &s), 1);
    // The side stairs at D2L use order 0x0342, the corridor's 0x3421 without its last digit, while
    // the front stairs at D1C use 0x3421. D0L shrinks to the stairs step alone.
    EXPECT_EQ(span_of(s, TK1_V1_SQ_D2L), (std::vector<Step>{{10, 2, 0}, {10, 6, 0}, {10, 11, 0}, {10, 12, 0x0342}}));
    EXPECT_EQ(span_of(s, TK1_V1_SQ_D0L), (std::vector<Step>{{16, 2, 0}}));
    EXPECT_EQ(span_of(s, TK1_V1_SQ_D0C), (std::vector<Step>{{18, 4, 0}, {18, 11, 0}, {18, 12, 0x0021}}));
    EXPECT_EQ(span_of(s, TK1_V1_SQ_D1C), (std::vector<Step>{{15, 2, 0}, {15, 6, 0}, {15, 11, 0}, {15, 12, 0x3421}}));
}

TEST(SquareSchedule, RefusedBuildsLeaveAnAllZeroSchedule) {
    struct Case {
        int32_t square, kind;
    };
    for (const Case c : {Case{TK1_V1_SQ_D0L, TK1_V1_SQUARE_DOOR_FRONT}, Case{TK1_V1_SQ_D0R, TK1_V1_SQUARE_DOOR_FRONT},
                         Case{TK1_V1_SQ_D0C, TK1_V1_SQUARE_DOOR_FRONT}, Case{TK1_V1_SQ_D2C, 7},
                         Case{TK1_V1_SQ_D2C, 20}, Case{TK1_V1_SQ_D4L, -1}}) {
        Inputs in = corridor();
        in[c.square].square_kind = c.kind;
        Tk1V1PerSquareSchedule s;
        // The fill makes every byte non-zero, so a builder that returned 0 without clearing the
        // schedule would fail the check below.
        std::memset(&s, 0x5A, sizeof s);
        EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(in.data(), &s), 0) << c.square << " " << c.kind;
        EXPECT_TRUE(all_zero(s)) << c.square << " " << c.kind;
    }
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(nullptr, nullptr), 0);
}

TEST(SquareSchedule, CapacityBoundsAppendAndVerify) {
    Tk1V1PerSquareSchedule s{};
    for (int32_t i = 0; i < TK1_V1_SCHEDULE_CAPACITY; ++i)
        ASSERT_EQ(tk1_v1_per_square_schedule_append(&s, 5, TK1_V1_STEP_FLOOR_ORNAMENT, 0), 1);
    EXPECT_EQ(tk1_v1_per_square_schedule_append(&s, 5, TK1_V1_STEP_FLOOR_ORNAMENT, 0), 0);
    EXPECT_EQ(s.count, 192);
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerVerifyPc34Compat(&s), 1);
    // Set by hand, since append stops at 192. Verifying has to reject the count before it walks
    // the steps, or it would read past the array.
    s.count = 193;
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerVerifyPc34Compat(&s), 0);
    s.count = -1;
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerVerifyPc34Compat(&s), 0);
}

// Shared state for the two callbacks. refuse_at is the zero-based preflight call to refuse, with
// -1 for none; grow, if set, is the schedule that execute lengthens while it is being dispatched.
struct Calls {
    int preflights = 0, executes = 0, refuse_at = -1;
    Tk1V1PerSquareSchedule *grow = nullptr;
};
int preflight(void *user, const Tk1V1ScheduleStep *) {
    Calls *c = static_cast<Calls *>(user);
    // Compares before counting up, so refuse_at 5 refuses the sixth step and matches the step
    // index the dispatcher reports.
    return c->preflights++ == c->refuse_at ? 0 : 1;
}
int execute(void *user, const Tk1V1ScheduleStep *) {
    Calls *c = static_cast<Calls *>(user);
    ++c->executes;
    if (c->grow) tk1_v1_per_square_schedule_append(c->grow, 18, 99, 0);  // an unverified step
    return 1;
}

TEST(SquareSchedule, DispatchRunsVerifiedStepsOnly) {
    Tk1V1PerSquareSchedule s{};
    int32_t status = 7;
    Calls c;
    // An empty schedule counts as success: no callback runs, and status goes from 7 to -1, the
    // value for no failing step.
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerDispatchPc34Compat(&s, preflight, execute, &c, &status), 1);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(c.preflights + c.executes, 0);

    const Inputs in = corridor();
    ASSERT_EQ(TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(in.data(), &s), 1);
    c = Calls{};
    c.refuse_at = 5;
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerDispatchPc34Compat(&s, preflight, execute, &c, &status), 0);
    EXPECT_EQ(status, 5);
    // Zero executes shows that no step is drawn before the preflight is through, so a refusal at
    // step 5 leaves nothing half done.
    EXPECT_EQ(c.executes, 0);

    c = Calls{};
    c.grow = &s;
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerDispatchPc34Compat(&s, preflight, execute, &c, &status), 1);
    EXPECT_EQ(c.preflights, 39);
    EXPECT_EQ(c.executes, 39);
    // Each of the 39 executes appended one step, giving 78, yet none of the new ones ran: the
    // dispatcher keeps to the count it had at the start.
    EXPECT_EQ(s.count, 78);

    // Now the appended steps are part of the list, and their kind 99 fails verification, so the
    // whole call is refused with status 0.
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerDispatchPc34Compat(&s, preflight, execute, &c, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerDispatchPc34Compat(nullptr, preflight, execute, &c, &status), 0);
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerDispatchPc34Compat(&s, nullptr, execute, &c, &status), 0);
}

TEST(SquareSchedule, VerifyRefusesBrokenOrderRules) {
    using Build = void (*)(Tk1V1PerSquareSchedule &);
    struct Case {
        const char *name;
        Build build;
        int valid;
    };
    // Kinds by number: 1 is a wall, 12 things, 13 a field, 7 and 10 the two door passes. Valid
    // kinds end at 13 and squares at 18.
    const Case cases[] = {
        {"field after things", [](Tk1V1PerSquareSchedule &s) {
             tk1_v1_per_square_schedule_append(&s, 12, 12, 0x3421);
             tk1_v1_per_square_schedule_append(&s, 12, 13, 0);
         }, 1},
        {"field before things", [](Tk1V1PerSquareSchedule &s) {
             tk1_v1_per_square_schedule_append(&s, 12, 13, 0);
             tk1_v1_per_square_schedule_append(&s, 12, 12, 0x3421);
         }, 0},
        {"first door pass alone", [](Tk1V1PerSquareSchedule &s) {
             // Kind 7 opens a door sequence, and the kind 4 step after it does not complete one.
             tk1_v1_per_square_schedule_append(&s, 12, 7, 0x0218);
             tk1_v1_per_square_schedule_append(&s, 12, 4, 0);
         }, 0},
        {"door without second pass", [](Tk1V1PerSquareSchedule &s) {
             tk1_v1_per_square_schedule_append(&s, 12, 7, 0x0218);
             tk1_v1_per_square_schedule_append(&s, 12, 9, 0);
             // The second pass is present but on square 15, which shows that the passes are
             // matched within one square.
             tk1_v1_per_square_schedule_append(&s, 15, 10, 0x0349);
         }, 0},
        {"squares going back", [](Tk1V1PerSquareSchedule &s) {
             tk1_v1_per_square_schedule_append(&s, 12, 6, 0);
             tk1_v1_per_square_schedule_append(&s, 11, 6, 0);
         }, 0},
        {"wall with a cell order", [](Tk1V1PerSquareSchedule &s) {
             tk1_v1_per_square_schedule_append(&s, 12, 1, 0x0001);
         }, 0},
        {"far things without an order", [](Tk1V1PerSquareSchedule &s) {
             // The opposite of the wall rule: kind 0 must carry a cell order, as the corridor's
             // 0x0001 at D4C does.
             tk1_v1_per_square_schedule_append(&s, 0, 0, 0);
         }, 0},
        {"kind 14", [](Tk1V1PerSquareSchedule &s) { tk1_v1_per_square_schedule_append(&s, 0, 14, 0); }, 0},
        {"square 19", [](Tk1V1PerSquareSchedule &s) { tk1_v1_per_square_schedule_append(&s, 19, 1, 0); }, 0},
        {"door flag on a wall", [](Tk1V1PerSquareSchedule &s) {
             tk1_v1_per_square_schedule_append(&s, 12, 1, 0);
             s.steps[0].door = 1;
         }, 0},
    };
    for (const Case &c : cases) {
        Tk1V1PerSquareSchedule s{};
        c.build(s);
        EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerVerifyPc34Compat(&s), c.valid) << c.name;
    }
}

TEST(SquareSchedule, SpanAndObservedComparison) {
    Tk1V1PerSquareSchedule s;
    const Inputs in = corridor();
    ASSERT_EQ(TK1_V1_F0128_PerSquareSchedulerBuildPc34Compat(in.data(), &s), 1);
    int32_t first = 9, count = 9;
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerSquareSpanPc34Compat(&s, TK1_V1_SQ_D2L2, &first, &count), 0);
    EXPECT_EQ(first + count, 0);
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerSquareSpanPc34Compat(&s, 19, &first, &count), 0);
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerSquareSpanPc34Compat(&s, TK1_V1_SQ_D0C, &first, &count), 1);
    // D0C comes last: steps 37 and 38 close the corridor's 39.
    EXPECT_EQ(first, 37);
    EXPECT_EQ(count, 2);

    std::vector<Tk1V1ScheduleStep> seen(s.steps, s.steps + s.count);
    int32_t at = 0;
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerMatchesObservedPc34Compat(&s, seen.data(), s.count, &at), 1);
    EXPECT_EQ(at, -1);
    seen[20].cell_order ^= 1;
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerMatchesObservedPc34Compat(&s, seen.data(), s.count, &at), 0);
    EXPECT_EQ(at, 20);
    // Step 20 is still altered, but only ten steps are passed in, so the first difference is the
    // missing step at index 10.
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerMatchesObservedPc34Compat(&s, seen.data(), 10, &at), 0);
    EXPECT_EQ(at, 10);
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerMatchesObservedPc34Compat(&s, nullptr, 10, &at), 0);
    EXPECT_EQ(at, 0);

    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerClassCountPc34Compat(), 19);
    EXPECT_EQ(TK1_V1_F0128_PerSquareSchedulerClassAtPc34Compat(19), nullptr);
    EXPECT_EQ(std::string(TK1_V1_F0128_PerSquareSchedulerClassForSquarePc34Compat(14)->name), "D1R");
}

TEST(SquareSchedule, LeaderHandNameClearAsksForZone17InColour0) {
    struct Seen {
        int calls = 0;
        int32_t zone = -1, colour = -1;
    } seen;
    // A lambda without captures cannot see the local seen, so it reaches it through the user
    // pointer of the request.
    Tk1V1FillZoneRequest req{&seen, [](void *u, int32_t zone, int32_t colour) {
                                 Seen *s = static_cast<Seen *>(u);
                                 ++s->calls;
                                 s->zone = zone;
                                 s->colour = colour;
                             }};
    TK1_V1_F0035_OBJECT_ClearLeaderHandObjectNameIsolatedC91fPc34Compat(&req);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.zone, 17);
    EXPECT_EQ(seen.colour, 0);
    req.fill_zone = nullptr;
    TK1_V1_F0035_OBJECT_ClearLeaderHandObjectNameIsolatedC91fPc34Compat(&req);
    TK1_V1_F0035_OBJECT_ClearLeaderHandObjectNameIsolatedC91fPc34Compat(nullptr);
    EXPECT_EQ(seen.calls, 1);
}

}  // namespace
