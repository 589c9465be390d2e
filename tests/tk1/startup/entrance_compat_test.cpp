// The entrance screen: door geometry and rattle, the entrance routine's
// steps and delays, door frame composition, keys, mouse boxes, pointer and
// touch mapping, automatic entering, fresh input and the resume name.
#include "tk1/startup/entrance_compat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Both doors move 4 pixels a step from their closed places. The left one loses columns at its left
// edge: source x is 4 * step and width 105 - 4 * step, so step 26 leaves 1 column, and at step 27
// width, height and source x are 0. The right one moves to x = 105 + 4 * step with width 127 - 4 *
// step, so its visible part ends before column 232 throughout: 109 + 123 at step 1, 229 + 3 at
// step 31.
TEST(EntranceCompat, DoorStepsSlideBothDoorsApartAndRefuseOutsideOneToThirtyOne) {
    ASSERT_EQ(ENTRANCE_Compat_GetDoorAnimationStepCount(), 31);
    struct Case {
        int32_t step;
        int32_t left_width, left_height, left_source_x;
        int32_t right_x, right_width;
    };
    const Case cases[] = {
        {1, 101, 161, 4, 109, 123},
        {26, 1, 161, 104, 209, 23},
        {27, 0, 0, 0, 213, 19},  // the left door is gone
        {31, 0, 0, 0, 229, 3},   // three columns of the right door remain
    };
    for (const Case &c : cases) {
        EntranceDoorAnimationStep s;
        ASSERT_EQ(ENTRANCE_Compat_GetDoorAnimationStep(c.step, &s), 1) << c.step;
        EXPECT_EQ(s.step, c.step);
        EXPECT_EQ(s.vblanks, 1);
        EXPECT_EQ(s.left_width, c.left_width) << c.step;
        EXPECT_EQ(s.left_height, c.left_height) << c.step;
        EXPECT_EQ(s.left_source_x, c.left_source_x) << c.step;
        EXPECT_EQ(s.right_dest_x, c.right_x) << c.step;
        EXPECT_EQ(s.right_width, c.right_width) << c.step;
        EXPECT_EQ(s.right_height, 161);
        EXPECT_EQ(s.right_source_x, 0);
    }
    for (int32_t bad : {0, 32, -1}) {
        EntranceDoorAnimationStep s;
        // The junk fill proves that a refused step clears the record, so a caller that ignores the
        // result does not draw from stale widths.
        std::memset(&s, 0x5A, sizeof s);
        EXPECT_EQ(ENTRANCE_Compat_GetDoorAnimationStep(bad, &s), 0) << bad;
        EXPECT_EQ(s.step, 0);
        EXPECT_EQ(s.right_width, 0);
    }

    // The rattle falls on step 1 and on each third step after it, which gives 11 rattles in 31
    // steps.
    std::vector<int32_t> rattles;
    for (int32_t step = 1; step <= 31; ++step) {
        EntranceDoorAnimationStep s;
        ASSERT_EQ(ENTRANCE_Compat_GetDoorAnimationStep(step, &s), 1);
        if (s.rattle) rattles.push_back(step);
    }
    EXPECT_EQ(rattles, (std::vector<int32_t>{1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31}));
}

// Indexes start at 1. The left door's 105 columns begin at x 0 and the right door's 127 at x 105,
// so the two meet without a gap and end before column 232. Both cover rows 30 to 190.
TEST(EntranceCompat, ClosedDoorsAreGraphicsTwoAndThreeSideBySide) {
    EntranceClosedDoorBlit left, right, none;
    ASSERT_EQ(ENTRANCE_Compat_GetClosedDoorBlit(1, &left), 1);
    ASSERT_EQ(ENTRANCE_Compat_GetClosedDoorBlit(2, &right), 1);
    EXPECT_EQ(ENTRANCE_Compat_GetClosedDoorBlit(3, &none), 0);
    EXPECT_EQ(ENTRANCE_Compat_GetClosedDoorBlit(0, &none), 0);
    EXPECT_EQ((std::vector<int32_t>{left.graphic, left.dest_x, left.dest_y, left.width, left.height, left.transparent}),
              (std::vector<int32_t>{2, 0, 30, 105, 161, -1}));
    EXPECT_EQ(
        (std::vector<int32_t>{right.graphic, right.dest_x, right.dest_y, right.width, right.height, right.transparent}),
        (std::vector<int32_t>{3, 105, 30, 127, 161, -1}));
}

// Steps count from 1. The table samples steps 7 and 37, the two ends of the run of 31 door steps
// (37 - 7 + 1), where phase, delay and region must agree.
TEST(EntranceCompat, RoutineStepsCarryPhasesRegionsAndDelays) {
    ASSERT_EQ(ENTRANCE_Compat_GetSourceAnimationStepCount(), 38);
    struct Case {
        int32_t step, phase;
        uint32_t delay_ms;
        int32_t region_row, region_width, region_height;
    };
    const Case cases[] = {
        {1, 0, 0, 3, 224, 136},  {2, 1, 0, 0, 0, 0},       {3, 2, 0, 0, 320, 200},  {4, 3, 20, 0, 0, 0},
        {5, 4, 0, 0, 0, 0},      {6, 5, 400, 0, 0, 0},     {7, 6, 20, 30, 232, 161}, {37, 6, 20, 30, 232, 161},
        {38, 7, 0, 33, 224, 136},
    };
    for (const Case &c : cases) {
        EntranceSourceAnimationStep s;
        ASSERT_EQ(ENTRANCE_Compat_GetSourceAnimationStep(c.step, &s), 1) << c.step;
        EXPECT_EQ(s.phase, c.phase) << c.step;
        EXPECT_EQ(ENTRANCE_Compat_GetRuntimeDelayMs(&s), c.delay_ms) << c.step;
        EXPECT_EQ(s.region_row, c.region_row) << c.step;
        EXPECT_EQ(s.region_width, c.region_width) << c.step;
        EXPECT_EQ(s.region_height, c.region_height) << c.step;
    }
    EntranceSourceAnimationStep s;
    EXPECT_EQ(ENTRANCE_Compat_GetSourceAnimationStep(0, &s), 0);
    EXPECT_EQ(ENTRANCE_Compat_GetSourceAnimationStep(39, &s), 0);
    EXPECT_EQ(ENTRANCE_Compat_GetRuntimeDelayMs(nullptr), 0u);
    EXPECT_EQ(ENTRANCE_Compat_GetDoorFrameDelayMs(), 55u);
    EXPECT_EQ(ENTRANCE_Compat_GetVblankDelayMs(), 20u);
    EXPECT_EQ(ENTRANCE_Compat_GetCreditsWaitTicks(), 1800u);
}

// Holds the pixels that the picture records point at. The entrance is filled with 1 and the view
// with 2; the left door runs from 100 to 204 and the right one from 50 to 176, so a screen pixel
// tells which picture and which column it came from.
struct Pictures {
    std::vector<uint8_t> entrance = std::vector<uint8_t>(320 * 200, 1);
    std::vector<uint8_t> view = std::vector<uint8_t>(320 * 200, 2);
    std::vector<uint8_t> left = std::vector<uint8_t>(105 * 161);
    std::vector<uint8_t> right = std::vector<uint8_t>(127 * 161);
    Pictures() {
        // Door pixels carry their column so a shifted source shows.
        for (size_t i = 0; i < left.size(); ++i) left[i] = (uint8_t)(100 + i % 105);
        for (size_t i = 0; i < right.size(); ++i) right[i] = (uint8_t)(50 + i % 127);
    }
    // The records borrow the vectors' memory, so the Pictures object must outlive them.
    EntranceDoorFramePictures records() const {
        return {{entrance.data(), 320, 200}, {view.data(), 320, 200}, {left.data(), 105, 161}, {right.data(), 127, 161}};
    }
};

TEST(EntranceCompat, DoorFrameShowsTheViewBetweenTheShiftedDoors) {
    Pictures p;
    const EntranceDoorFramePictures pics = p.records();
    std::vector<uint8_t> screen(320 * 200, 0xEE);
    auto at = [&](int x, int y) { return (int)screen[(size_t)y * 320 + (size_t)x]; };

    EntranceDoorAnimationStep step;
    ASSERT_EQ(ENTRANCE_Compat_GetDoorAnimationStep(1, &step), 1);
    ASSERT_EQ(ENTRANCE_Compat_CompositeDoorOpeningFrame(screen.data(), 320, 200, &pics, &step), 1);
    // Step 1 puts the left door's columns 4 to 104 at x 0 to 100 and the right door at x 109 to
    // 231, which leaves x 101 to 108 as the gap. The doors fill rows 30 to 190 (30 + 161 - 1).
    EXPECT_EQ(at(0, 0), 1);        // entrance screen above the view
    EXPECT_EQ(at(0, 30), 104);     // left door shows from its column 4
    EXPECT_EQ(at(100, 190), 204);  // ...its last column at x 100, row 190
    EXPECT_EQ(at(101, 100), 2);    // the gap shows the view
    EXPECT_EQ(at(108, 100), 2);
    EXPECT_EQ(at(109, 100), 50);   // right door's first column
    EXPECT_EQ(at(231, 100), 172);
    EXPECT_EQ(at(232, 100), 1);    // right of the doors: the entrance screen
    EXPECT_EQ(at(0, 191), 1);      // below the doors, outside the view

    ASSERT_EQ(ENTRANCE_Compat_GetDoorAnimationStep(31, &step), 1);
    // The second frame goes over the first with no clear in between, so x 0 turning from door to
    // view shows that old door pixels are painted over.
    ASSERT_EQ(ENTRANCE_Compat_CompositeDoorOpeningFrame(screen.data(), 320, 200, &pics, &step), 1);
    EXPECT_EQ(at(0, 100), 2);
    // The view does not reach column 228, so the entrance picture shows between it and the door.
    EXPECT_EQ(at(228, 100), 1);
    EXPECT_EQ(at(229, 100), 50);
    EXPECT_EQ(at(231, 100), 52);

    // No door left to draw: drawn when the step is a real one.
    EntranceDoorAnimationStep empty{};
    EXPECT_EQ(ENTRANCE_Compat_CompositeDoorOpeningFrame(screen.data(), 320, 200, &pics, &empty), 0);
    empty.step = 40;
    EXPECT_EQ(ENTRANCE_Compat_CompositeDoorOpeningFrame(screen.data(), 320, 200, &pics, &empty), 1);
}

TEST(EntranceCompat, DoorFrameRefusesPicturesTooSmallForTheirPart) {
    ASSERT_EQ(ENTRANCE_Compat_CompositeDoorOpeningFrame(nullptr, 320, 200, nullptr, nullptr), 0);
    EntranceDoorAnimationStep step;
    ASSERT_EQ(ENTRANCE_Compat_GetDoorAnimationStep(1, &step), 1);
    struct Case {
        const char *name;
        int32_t entrance_h, view_h, left_w, right_w;
    };
    // At step 1 the left door is read from column 4 for 101 columns, so it needs 105 and 104 is
    // refused. The right door needs 123 columns and gets 122, and the entrance needs its full 200
    // rows.
    const Case cases[] = {
        {"entrance 199 rows", 199, 200, 105, 127},
        {"view 168 rows", 200, 168, 105, 127},
        {"left door too narrow for the step", 200, 200, 104, 127},
        {"right door too narrow for the step", 200, 200, 105, 122},
    };
    Pictures p;
    for (const Case &c : cases) {
        EntranceDoorFramePictures pics = p.records();
        pics.entrance.height = c.entrance_h;
        pics.view_frame.height = c.view_h;
        pics.left_door.width = c.left_w;
        pics.right_door.width = c.right_w;
        std::vector<uint8_t> screen(320 * 200);
        EXPECT_EQ(ENTRANCE_Compat_CompositeDoorOpeningFrame(screen.data(), 320, 200, &pics, &step), 0) << c.name;
    }
}

TEST(EntranceCompat, KeysAndMouseBoxesGiveCommandsAndLaunchPaths) {
    struct Key {
        int32_t key, command;
    };
    for (const Key &k : {Key{ENTRANCE_KEY_RETURN, 200}, Key{ENTRANCE_KEY_KEYPAD_ENTER, 200},
                         Key{ENTRANCE_KEY_ESCAPE, 216}, Key{ENTRANCE_KEY_Q, 216}, Key{ENTRANCE_KEY_SPACE, 0},
                         Key{0, 0}, Key{99, 0}}) {
        EXPECT_EQ(ENTRANCE_Compat_DispatchKeyCommand(k.key), k.command) << k.key;
    }

    struct Click {
        int32_t x, y, buttons, command, path;
    };
    // Buttons form a bit mask: at 250,50 the value 16 gives 201, while 18, which also holds bit 2,
    // gives 200, so bit 2 wins. The far edges are inclusive: 298,58 hits, while 299,58 and 298,59
    // miss. The path follows the command: 200 and 201 give 1, 202 gives 2, 203 gives 3, 216 gives
    // -1 and no command gives 0.
    const Click clicks[] = {
        {298, 58, 2, 200, 1},   {244, 45, 2, 200, 1},  {299, 58, 2, 0, 0},    {298, 59, 2, 0, 0},
        {250, 50, 16, 201, 1},  {250, 50, 18, 200, 1}, {250, 50, 0, 0, 0},    {250, 80, 16, 0, 0},
        {270, 93, 2, 202, 2},   {292, 124, 2, 216, -1}, {293, 115, 2, 0, 0},  {293, 190, 2, 203, 3},
        {248, 199, 2, 203, 3},  {294, 190, 2, 0, 0},   {10, 10, 2, 0, 0},
    };
    for (const Click &c : clicks) {
        EXPECT_EQ(ENTRANCE_Compat_DispatchMouseRouteCommand(c.x, c.y, c.buttons), c.command)
            << c.x << "," << c.y << " buttons " << c.buttons;
        EXPECT_EQ(ENTRANCE_Compat_CommandPathFromPointerCommand(c.x, c.y, c.buttons), c.path)
            << c.x << "," << c.y << " buttons " << c.buttons;
    }
    EntranceMouseRoute route;
    ASSERT_EQ(ENTRANCE_Compat_HitTestMouseRoute(293, 190, 2, &route), 1);
    EXPECT_STREQ(route.name, "draw_credits");
    EXPECT_EQ(route.zone, 411);
    // The route still holds the credits entry from the hit above, so command 0 shows that a miss
    // clears it.
    EXPECT_EQ(ENTRANCE_Compat_HitTestMouseRoute(299, 58, 2, &route), 0);
    EXPECT_EQ(route.command, 0);
    EXPECT_EQ(ENTRANCE_Compat_GetMouseRouteCount(), 5);
    EXPECT_EQ(ENTRANCE_Compat_GetMouseRoute(6, &route), 0);

    for (int32_t command : {1, 199, 204, 215, 217}) {
        EXPECT_EQ(ENTRANCE_Compat_CommandPathFromSourceCommand(command), 0) << command;
    }
}

TEST(EntranceCompat, PresentedPointsAndTouchesMapIntoTheirTarget) {
    int32_t x = -1, y = -1;
    // Scaling rounds down: 1279 * 320 / 1280 = 319.75 gives 319, and below 3 * 200 / 800 = 0.75
    // gives 0.
    ASSERT_EQ(ENTRANCE_Compat_MapPresentedPointToSource(1279, 799, 1280, 800, 320, 200, &x, &y), 1);
    EXPECT_EQ(x, 319);
    EXPECT_EQ(y, 199);
    ASSERT_EQ(ENTRANCE_Compat_MapPresentedPointToSource(640, 3, 1280, 800, 320, 200, &x, &y), 1);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 0);
    // The presented size is exclusive, so 1280 of 1280 is already outside. A width of zero is
    // refused too.
    for (auto [px, py, pw, ph] : {std::tuple{1280, 0, 1280, 800}, std::tuple{-1, 0, 1280, 800},
                                  std::tuple{0, 800, 1280, 800}, std::tuple{0, 0, 0, 800}}) {
        EXPECT_EQ(ENTRANCE_Compat_MapPresentedPointToSource(px, py, pw, ph, 320, 200, &x, &y), 0) << px << "," << py;
    }
    EXPECT_EQ(ENTRANCE_Compat_MapPresentedPointToSource(0, 0, 10, 10, 0, 200, &x, &y), 0);

    // 1.0 * 640 = 640 is one past the last column and is held to 639, so a touch on the far edge
    // still counts.
    ASSERT_EQ(ENTRANCE_Compat_NormalizedTouchToWindowPoint(640, 400, &x, &y, 1.0f, 0.5f), 1);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(ENTRANCE_Compat_NormalizedTouchToWindowPoint(640, 400, &x, &y, 1.01f, 0.5f), 0);
    EXPECT_EQ(ENTRANCE_Compat_NormalizedTouchToWindowPoint(640, 400, &x, &y, 0.5f, -0.01f), 0);
    // Comparisons with NaN are false, so a plain test for below 0 or above 1 would let it through.
    // The range check has to be written so that NaN fails it.
    EXPECT_EQ(ENTRANCE_Compat_NormalizedTouchToWindowPoint(640, 400, &x, &y, std::nanf(""), 0.5f), 0);
    EXPECT_EQ(ENTRANCE_Compat_NormalizedTouchToWindowPoint(0, 400, &x, &y, 0.5f, 0.5f), 0);
}

TEST(EntranceCompat, AutomaticEnteringAndFreshInput) {
    struct Case {
        int enabled;
        uint32_t timeout, elapsed;
        int enters;
    };
    // The elapsed time must pass the limit, not just reach it: 3,000 waits and 3,001 enters. A
    // timeout of 10,000 behaves as 5,000, and so does 0, so 0 does not mean at once. With enabled
    // at 0 even 99,999 ms do not enter.
    const Case cases[] = {
        {1, 10000, 5000, 0}, {1, 10000, 5001, 1}, {1, 3000, 3000, 0}, {1, 3000, 3001, 1},
        {1, 0, 1, 0},        {1, 0, 5001, 1},     {0, 3000, 99999, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ENTRANCE_Compat_ShouldAutoEnterForTimeout(c.enabled, c.timeout, c.elapsed), c.enters)
            << c.enabled << " " << c.timeout << " " << c.elapsed;
    }
    EXPECT_EQ(ENTRANCE_Compat_IsFreshInputCounter(7, 7), 1);
    EXPECT_EQ(ENTRANCE_Compat_IsFreshInputCounter(8, 7), 1);
    EXPECT_EQ(ENTRANCE_Compat_IsFreshInputCounter(6, 7), 0);
}

TEST(EntranceCompat, ResumeNameTakesTheExplicitPathOnlyForATitleAResume) {
    struct Case {
        const char *game_name;
        int requested;
        const char *game_id;
        const char *path;
        const char *expected;
    };
    // The explicit path needs a request and the game id "tk1"; with "rqz", a null id or no request
    // the generated name wins. A null game name becomes "tk1" inside it, while "demo" is kept.
    const Case cases[] = {
        {nullptr, 0, "tk1", "/s/a.sav", "glimmerak-tk1-tk1save.sav"},
        {"", 1, "tk1", "", "glimmerak-tk1-tk1save.sav"},
        {"tk1", 1, "rqz", "/s/a.sav", "glimmerak-tk1-tk1save.sav"},
        {"tk1", 1, nullptr, "/s/a.sav", "glimmerak-tk1-tk1save.sav"},
        {"demo", 0, "tk1", nullptr, "glimmerak-demo-tk1save.sav"},
        {"tk1", 1, "tk1", "/s/a.sav", "/s/a.sav"},
    };
    for (const Case &c : cases) {
        char out[512];
        ASSERT_EQ(ENTRANCE_Compat_ResolveTk1ResumeSavePath(c.game_name, c.requested, c.game_id, c.path, out,
                                                           sizeof out),
                  1);
        EXPECT_STREQ(out, c.expected);
    }
    // 25 characters need 26 bytes with the terminator. Size 25 is therefore refused, and the
    // buffer is left holding a lone terminator, not a cut name.
    ASSERT_EQ(std::strlen("glimmerak-tk1-tk1save.sav"), 25u);
    char small[26];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(ENTRANCE_Compat_ResolveTk1ResumeSavePath(nullptr, 0, nullptr, nullptr, small, 25), 0);
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(ENTRANCE_Compat_ResolveTk1ResumeSavePath(nullptr, 0, nullptr, nullptr, small, 26), 1);
    EXPECT_STREQ(small, "glimmerak-tk1-tk1save.sav");
    EXPECT_EQ(ENTRANCE_Compat_ResolveTk1ResumeSavePath(nullptr, 0, nullptr, nullptr, nullptr, 26), 0);
}

}  // namespace
