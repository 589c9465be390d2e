// Title B's Atari ST running view: which squares are drawn with what and
// in which order, its gates and where it lands, from a fake title whose
// drawers only note what they were asked; and the Amiga editions' running
// frame with its light palettes.
#include "gameview/compositor/rqz/rqz_runtime_view_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shared/video/render_m11.h"
#include "gameview/compositor/rqz/rqz_atari_st_view_m11.h"

namespace {

// The kind of square sits in the bits from 5 up, so shifting right by 5 gives 0 for a wall and 4
// for a door. The lower bits carry details that the tests or in, such as bit 3 for a pit and bit 0
// for a facing door.
enum : int32_t { kWall = 0x00, kCorridor = 0x20, kPit = 0x40, kStairs = 0x60, kDoor = 0x80 };

// A fake title: squares by (forward, right), ceiling colour 1, floor colour
// 2, every drawer noting its call; a facing door has bit 0 set.
struct FakeTitle {
    // A square that is not listed reads as a corridor, so a test names just the ones it cares
    // about.
    std::map<std::pair<int32_t, int32_t>, int32_t> squares;
    // One line for each drawer call, in order. It grows over several compositions until a test
    // clears it.
    std::vector<std::string> calls;
    std::vector<uint8_t> ceiling = std::vector<uint8_t>(224 * 29, 1);
    std::vector<uint8_t> floor = std::vector<uint8_t>(224 * 70, 2);
    int32_t ceiling_height = 29;
    int32_t plan_count = 13;
    // The position to leave out of the material plan; -1 leaves the plan whole.
    int32_t skip_entry = -1;
    std::vector<uint8_t> final_view;  // written by the last cell, when set

    // A source that the compositor accepts; the refusal tests spoil one thing in it at a time. It
    // holds a pointer to this title, so the title has to outlive it and stay where it is, and
    // later changes to the title show through a source made earlier.
    M11RqzAtariViewSource source() {
        M11RqzAtariViewSource s{};
        s.kind = 5;
        s.handoff_complete = 1;
        s.edition = 3;
        s.graphics_verified = s.graphics_named = s.dungeon_present = 1;
        s.level = 0;
        s.level_count = 1;
        s.user = this;
        s.material_plan = plan;
        s.picture = picture;
        s.square = square;
        // The callbacks are plain function pointers, so these lambdas capture nothing and reach
        // the title through the user pointer where they need it.
        s.door_is_facing = [](void *, int32_t sq, int32_t) { return sq & 1; };
        s.uses_stone = [](void *, int32_t sq) { return sq >= 0 && (sq >> 5) == 0 ? 1 : 0; };
        s.ceiling_pit = [](void *u, uint8_t *, int32_t pos) { return note(u, "ceiling-pit " + std::to_string(pos)); };
        s.blit = [](void *u, uint8_t *, int32_t g, int32_t rect, int32_t flip) {
            return note(u, "blit " + std::to_string(g) + " rect " + std::to_string(rect) + " flip " + std::to_string(flip));
        };
        s.stairs = [](void *u, uint8_t *, int32_t pos, int32_t) { return note(u, "stairs " + std::to_string(pos)); };
        s.door = [](void *u, uint8_t *, int32_t pos, int32_t family, int32_t) {
            return note(u, "door " + std::to_string(pos) + " family " + std::to_string(family));
        };
        s.wall = [](void *u, uint8_t *, const M11RqzAtariPlanEntry *e) {
            return note(u, "wall " + std::to_string(e->position) + " graphic " + std::to_string(e->wall_graphic));
        };
        s.ornament = [](void *u, uint8_t *, int32_t d, int32_t side, int32_t place) {
            return note(u, "ornament " + std::to_string(d) + " " + std::to_string(side) + " " + std::to_string(place));
        };
        s.scheduled_cell = cell;
        return s;
    }
    // Returns 1, the answer for a drawer that succeeded, so that callbacks can note and return in
    // one step.
    static int note(void *u, const std::string &what) {
        ((FakeTitle *)u)->calls.push_back(what);
        return 1;
    }
    static int plan(void *u, int32_t, int32_t, M11RqzAtariMaterialPlan *out) {
        FakeTitle *f = (FakeTitle *)u;
        *out = {};
        out->valid = 1;
        out->ceiling_graphic = 70;
        out->floor_graphic = 71;
        out->count = f->plan_count;
        // The draw order is read for the first 13 entries, and a 14th, wanted for the plan that is
        // too long, repeats position 12. A skipped position is replaced by 12 as well, so that
        // plan still has 13 entries but lacks one position. The wall graphic is 100 plus the
        // position, which is why position 1 is noted as graphic 101.
        for (int32_t i = 0; i < f->plan_count && i < 14; ++i) {
            const int32_t position = i < 13 ? m11_rqz_atari_st_draw_order()[i] : 12;
            out->entries[i] = {position == f->skip_entry ? 12 : position, 100 + position, 0, {0, 0, 0, 0}};
        }
        return 1;
    }
    static int picture(void *u, int32_t g, const uint8_t **px, int32_t *w, int32_t *h) {
        FakeTitle *f = (FakeTitle *)u;
        // The plan names 70 for the ceiling and 71 for the floor; another number fails to load.
        // The pixels stay owned by the title's vectors, which must not be resized while a
        // composition reads them.
        if (g != 70 && g != 71) return 0;
        *px = g == 70 ? f->ceiling.data() : f->floor.data();
        *w = 224;
        *h = g == 70 ? f->ceiling_height : 70;
        return 1;
    }
    static int32_t square(void *u, int32_t forward, int32_t right) {
        FakeTitle *f = (FakeTitle *)u;
        auto it = f->squares.find({forward, right});
        return it == f->squares.end() ? kCorridor : it->second;
    }
    // Unlike the other drawers this one reports success with 0 and failure with a negative number.
    // Code 127 is the last cell to be drawn, so copying the prepared bytes there replaces the
    // finished view and lets a test decide exactly what is hashed.
    static int32_t cell(void *u, uint8_t *view, int32_t code, int32_t mode) {
        FakeTitle *f = (FakeTitle *)u;
        if (code == 127 && !f->final_view.empty()) std::memcpy(view, f->final_view.data(), f->final_view.size());
        note(u, "cell " + std::to_string(code) + " mode " + std::to_string(mode));
        return 0;
    }

    // Compares whole lines, so the number and flags in a noted call have to match exactly; order
    // is checked separately.
    bool called(const std::string &what) const {
        for (const std::string &c : calls)
            if (c == what) return true;
        return false;
    }
};

struct Frame {
    // 0xAA is not a colour the fake pictures use, so a pixel that still has it was not written.
    std::vector<uint8_t> fb = std::vector<uint8_t>((size_t)320 * 200, 0xAA);
    uint8_t at(int32_t x, int32_t y) const { return fb[(size_t)y * 320 + x]; }
};

// The view is 224 by 136 pixels and lands at x 48 to 271, y 33 to 168. The 29 ceiling rows end at
// y 61 and the 70 floor rows begin at y 99, which leaves 37 rows between them that must be cleared
// to 0.
TEST(RqzRuntimeViewAtariSt, PlacedAt48By33AndTheRestClearedOutsideEntranceMode) {
    FakeTitle title;
    const M11RqzAtariViewSource source = title.source();
    for (int32_t entrance = 0; entrance < 2; ++entrance) {
        Frame f;
        M11RqzAtariViewState state{};
        ASSERT_EQ(m11_rqz_compose_atari_st_runtime_view(&source, &state, f.fb.data(), 320, 200, entrance), 1);
        EXPECT_EQ(f.at(48, 33), 1) << "ceiling";
        EXPECT_EQ(f.at(271, 61), 1);
        EXPECT_EQ(f.at(48, 62), 0) << "between ceiling and floor";
        EXPECT_EQ(f.at(100, 98), 0);
        EXPECT_EQ(f.at(48, 99), 2) << "floor";
        EXPECT_EQ(f.at(271, 168), 2);
        // In entrance mode the pixels around the view belong to what is already on screen and keep
        // 0xAA; otherwise they are cleared. The four points checked lie one pixel outside each
        // edge.
        const uint8_t outside = entrance ? 0xAA : 0;
        EXPECT_EQ(f.at(47, 33), outside) << entrance;
        EXPECT_EQ(f.at(272, 100), outside) << entrance;
        EXPECT_EQ(f.at(100, 32), outside) << entrance;
        EXPECT_EQ(f.at(100, 169), outside) << entrance;
        // A hash of 0 is stored as 1, so a value above 1 shows that the view was really hashed.
        EXPECT_GT(state.view_hash, 1u);
    }
}

TEST(RqzRuntimeViewAtariSt, SquaresDrawnByWhatStandsThere) {
    FakeTitle title;
    // Keys are squares forward and squares to the right of the party, with negative numbers to the
    // left. Squares not named here stay corridors, among them the far left corner, whose drawing
    // opens the list of calls.
    title.squares = {
        {{0, -1}, kDoor | 1},  // position 11: a facing door beside the party
        {{0, 1}, kDoor | 1},   // 13
        {{1, 0}, kDoor | 1},   // 9: a facing door ahead
        {{1, 1}, kDoor},       // 10: a door seen from its side
        {{3, 0}, kPit},        // 2: a pit without bit 3
        {{2, 0}, kPit | 8},    // 6: with bit 3
        {{3, -1}, kWall},      // 1
        {{2, 1}, kStairs},     // 7
    };
    const M11RqzAtariViewSource source = title.source();
    Frame f;
    // The state is optional: without one the view is composed all the same and no hash is kept.
    ASSERT_EQ(m11_rqz_compose_atari_st_runtime_view(&source, nullptr, f.fb.data(), 320, 200, 0), 1);

    // Facing doors at 11 and 13 draw nothing, not even their cells.
    EXPECT_FALSE(title.called("cell 125 mode 0"));
    EXPECT_FALSE(title.called("cell 125 mode 1"));
    EXPECT_FALSE(title.called("cell 126 mode 0"));
    for (const std::string &c : title.calls) {
        EXPECT_EQ(c.find("door 11"), std::string::npos);
        EXPECT_EQ(c.find("door 13"), std::string::npos);
    }
    // The door ahead: what stands behind it, the door, what stands before it.
    const std::vector<std::string> door9 = {"cell 124 mode 1", "door 9 family 1", "cell 124 mode 2"};
    // The search wants the three calls directly after one another. A door ahead splits its
    // square's cell into mode 1 before the door and mode 2 after it, so that the door covers what
    // is behind it and is covered by what is in front; mode 0, the undivided cell, must then be
    // missing.
    EXPECT_NE(std::search(title.calls.begin(), title.calls.end(), door9.begin(), door9.end()), title.calls.end());
    EXPECT_FALSE(title.called("cell 124 mode 0"));
    EXPECT_TRUE(title.called("ceiling-pit 10")) << "a door from its side is an open square";
    EXPECT_TRUE(title.called("cell 123 mode 0"));

    // The far pit straight ahead shows only with bit 3; the nearer one uses
    // its second picture.
    EXPECT_TRUE(title.called("ceiling-pit 2"));
    // The space after the 10 keeps a longer number such as 100 from matching.
    for (const std::string &c : title.calls) EXPECT_EQ(c.find("rect 10 "), std::string::npos) << c;
    EXPECT_TRUE(title.called("blit 58 rect 7 flip 0"));

    // A wall, then its ornaments, then its cell; stairs through their drawer.
    const std::vector<std::string> wall1 = {"wall 1 graphic 101", "ornament 3 -1 0", "ornament 3 -1 2", "cell 116 mode 0"};
    EXPECT_NE(std::search(title.calls.begin(), title.calls.end(), wall1.begin(), wall1.end()), title.calls.end());
    EXPECT_TRUE(title.called("stairs 7"));
    EXPECT_EQ(title.calls.back(), "cell 127 mode 0");
    // Far to near: the far left corner's square before the party's side.
    EXPECT_EQ(title.calls.front(), "ceiling-pit 0");

    // The same pit with bit 3 set is drawn.
    title.squares[{3, 0}] = kPit | 8;
    // The source needs no rebuilding, because it reads the squares through the title. The old
    // calls are dropped so that the blit can come from this composition alone.
    title.calls.clear();
    ASSERT_EQ(m11_rqz_compose_atari_st_runtime_view(&source, nullptr, f.fb.data(), 320, 200, 0), 1);
    EXPECT_TRUE(title.called("blit 50 rect 10 flip 0"));
}

TEST(RqzRuntimeViewAtariSt, RejectionsLeaveTheTargetAndAreToldOnce) {
    // The line is the part of the message to look for, or null where no message is expected. The
    // change gets both the source and the title, since some refusals come from the title's
    // pictures or plan.
    struct Case {
        const char *name;
        const char *line;
        void (*change)(M11RqzAtariViewSource &, FakeTitle &);
        int32_t entrance;
    };
    // The numbers sit just past the accepted range: level 1 of 1, floor and wall sets 16, a
    // ceiling of 28 rows instead of 29, and 14 plan entries instead of 13. Leaving out position 6
    // keeps the count right, so the plan has to be checked for its positions too.
    const Case cases[] = {
        {"no hand-off", "stage=runtime-gate handoff=0 source=5 framebuffer=320x200 entrance=0",
         [](M11RqzAtariViewSource &s, FakeTitle &) { s.handoff_complete = 0; }, 0},
        {"another title", "stage=runtime-gate", [](M11RqzAtariViewSource &s, FakeTitle &) { s.kind = 7; }, 1},
        {"Amiga edition", "stage=profile variant=5", [](M11RqzAtariViewSource &s, FakeTitle &) { s.edition = 5; }, 0},
        {"level past the dungeon", "level=1 level-count=1",
         [](M11RqzAtariViewSource &s, FakeTitle &) { s.level = 1; }, 0},
        {"floor set 16", "stage=material-plan floor-set=16 wall-set=0",
         [](M11RqzAtariViewSource &s, FakeTitle &) { s.floor_set = 16; }, 0},
        {"wall set 16", "stage=material-plan floor-set=0 wall-set=16",
         [](M11RqzAtariViewSource &s, FakeTitle &) { s.wall_set = 16; }, 0},
        {"short ceiling", "stage=base-bitmap ceiling=1:224x28 floor=1:224x70",
         [](M11RqzAtariViewSource &, FakeTitle &t) { t.ceiling_height = 28; }, 0},
        {"plan of 14", nullptr, [](M11RqzAtariViewSource &, FakeTitle &t) { t.plan_count = 14; }, 0},
        {"plan without position 6", nullptr, [](M11RqzAtariViewSource &, FakeTitle &t) { t.skip_entry = 6; }, 0},
        {"failed drawer", nullptr,
         [](M11RqzAtariViewSource &s, FakeTitle &) {
             // The failure comes at the last cell, after everything else has been drawn. The
             // target must still be untouched, so the view has to be finished elsewhere before any
             // of it is copied to the screen.
             s.scheduled_cell = [](void *, uint8_t *, int32_t code, int32_t) { return code == 127 ? -1 : 0; };
         },
         0},
    };
    // A case with a line is told exactly once, by that line; one without
    // is not told at all.
    const auto expect_told = [](const Case &c, const std::string &err) {
        if (c.line) {
            // A reverse search from position 0 can match at the very start only, so this asks
            // whether the message begins with the prefix.
            EXPECT_EQ(err.rfind("glimmerak: rqz-atari-viewport rejected ", 0), 0u) << c.name << ": " << err;
            EXPECT_NE(err.find(c.line), std::string::npos) << c.name << ": " << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": told once";
        } else {
            EXPECT_EQ(err, "") << c.name;
        }
    };
    for (const Case &c : cases) {
        FakeTitle title;
        M11RqzAtariViewSource source = title.source();
        c.change(source, title);
        Frame f;
        // The leading 1 turns the verbose messages on, and the 7 is an earlier view's hash, which
        // a refusal has to leave as it is.
        M11RqzAtariViewState state{1, 0, 7};
        testing::internal::CaptureStderr();
        EXPECT_EQ(m11_rqz_compose_atari_st_runtime_view(&source, &state, f.fb.data(), 320, 200, c.entrance), 0)
            << c.name;
        // The second call repeats the refusal with the same state. It must fail again but add no
        // second line, which the count of line ends checks.
        EXPECT_EQ(m11_rqz_compose_atari_st_runtime_view(&source, &state, f.fb.data(), 320, 200, c.entrance), 0)
            << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        // A new Frame is all 0xAA, so equality means that not one pixel was written.
        EXPECT_EQ(f.fb, Frame().fb) << c.name;
        EXPECT_EQ(state.view_hash, 7u) << c.name;
        expect_told(c, err);
    }
    // The last view's click zones go whatever the outcome.
    m11_rqz_atari_c05_set_zone(1, 5, 1, 5);
    ASSERT_EQ(rqz_v1_atari_f0115_click_bounds_add(m11_rqz_atari_floor_click_bounds(), 2, 0, 0, 4, 4), 1);
    // Even a call with no source and no target, refused at once, must first drop the zones set
    // above. Otherwise clicks would still be matched against a view that is no longer shown.
    ASSERT_EQ(m11_rqz_compose_atari_st_runtime_view(nullptr, nullptr, nullptr, 320, 200, 0), 0);
    EXPECT_EQ(m11_rqz_atari_c05_zone().used, 0);
    EXPECT_EQ(m11_rqz_atari_floor_click_bounds()[2].used, 0);

    // Without the verbose flag the gate and the profile, which refuse as a
    // matter of course, stay quiet; a map whose floor and ceiling cannot be
    // drawn is told all the same, once, or the player would get another
    // frame without a word.
    const Case quiet_cases[] = {
        {"no hand-off", nullptr, [](M11RqzAtariViewSource &s, FakeTitle &) { s.handoff_complete = 0; }, 0},
        {"Amiga edition", nullptr, [](M11RqzAtariViewSource &s, FakeTitle &) { s.edition = 5; }, 0},
        {"floor set 16", "stage=material-plan floor-set=16 wall-set=0",
         [](M11RqzAtariViewSource &s, FakeTitle &) { s.floor_set = 16; }, 0},
        {"a floor that does not load", "stage=material-plan floor-set=0 wall-set=0 layout-valid=1 plan-valid=1",
         [](M11RqzAtariViewSource &s, FakeTitle &) {
             // Fails for the floor picture alone and hands the ceiling on to the usual callback.
             // The sets and the plan are in order, so the message reports both as valid and the
             // missing picture is what stops the view.
             s.picture = [](void *u, int32_t g, const uint8_t **px, int32_t *w, int32_t *h) {
                 return g == 71 ? 0 : FakeTitle::picture(u, g, px, w, h);
             };
         },
         0},
        {"short ceiling", "stage=base-bitmap ceiling=1:224x28 floor=1:224x70",
         [](M11RqzAtariViewSource &, FakeTitle &t) { t.ceiling_height = 28; }, 0},
    };
    for (const Case &c : quiet_cases) {
        FakeTitle title;
        M11RqzAtariViewSource source = title.source();
        c.change(source, title);
        // Everything starts at zero, so the verbose flag is off, but the state still remembers
        // between the two calls what has been told.
        M11RqzAtariViewState quiet{};
        Frame f;
        testing::internal::CaptureStderr();
        EXPECT_EQ(m11_rqz_compose_atari_st_runtime_view(&source, &quiet, f.fb.data(), 320, 200, 0), 0) << c.name;
        EXPECT_EQ(m11_rqz_compose_atari_st_runtime_view(&source, &quiet, f.fb.data(), 320, 200, 0), 0) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(f.fb, Frame().fb) << c.name;
        expect_told(c, err);
    }
}

TEST(RqzRuntimeViewAtariSt, ViewHashOfZeroStoredAsOne) {
    // All-zero view bytes but for these three hash to 0 under FNV-1a 32.
    FakeTitle title;
    title.final_view.assign(224 * 136, 0);
    // The view has 224 * 136 = 30464 bytes, and the three set here are 30460 to 30462. They bring
    // the hash to 0, and the last byte, a 0, keeps it there: 0 xor 0 is 0, and 0 times the prime
    // is 0.
    title.final_view[224 * 136 - 4] = 83;
    title.final_view[224 * 136 - 3] = 168;
    title.final_view[224 * 136 - 2] = 14;
    const M11RqzAtariViewSource source = title.source();
    M11RqzAtariViewState state{};
    Frame f;
    ASSERT_EQ(m11_rqz_compose_atari_st_runtime_view(&source, &state, f.fb.data(), 320, 200, 0), 1);
    EXPECT_EQ(state.view_hash, 1u);
    // Changing the first byte changes the hash from there on, so the same state now gets an
    // ordinary value in place of the 1.
    title.final_view[0] = 1;
    ASSERT_EQ(m11_rqz_compose_atari_st_runtime_view(&source, &state, f.fb.data(), 320, 200, 0), 1);
    EXPECT_GT(state.view_hash, 1u);
}

// The palette has 256 entries of three components, 768 bytes, and the 16 colours repeat through
// it. Entry 255 is colour 15 again, as 255 = 15 * 16 + 15, so checking it shows that the filling
// reaches the end.
TEST(RqzAmigaLightPalette, LevelsClampedAndRepeatedOverAllEntries) {
    struct Case {
        int32_t light, level;
    };
    // Colour 15 of each level: F, C, A, 8, 6, 4 (4-bit components).
    const uint8_t white[6] = {15, 12, 10, 8, 6, 4};
    // Levels run from 0, the brightest, to 5, the darkest. Light 7 is held at 5 and -2 at 0; the
    // other three are used as they are.
    for (const Case c : {Case{7, 5}, Case{-2, 0}, Case{0, 0}, Case{3, 3}, Case{5, 5}}) {
        uint8_t palette[768];
        m11_rqz_amiga_light_palette(c.light, palette);
        EXPECT_EQ(palette[15 * 3], white[c.level]) << c.light;
        EXPECT_EQ(palette[255 * 3 + 2], white[c.level]) << c.light;
        EXPECT_EQ(palette[4 * 3 + 1], 12) << c.light << ": colour 4 keeps its light";
        // The renderer must accept the values as 4-bit components. The call also installs the
        // palette in the renderer, outside this test, so it is cleared at the end.
        EXPECT_EQ(M11_Render_SetIndexedPaletteRgb4(palette), M11_RENDER_OK);
    }
    M11_Render_ClearIndexedPaletteRgb6();
}

// Pictures filled with their graphic number (the portrait sheet with the
// portrait's number + 100; the candidate panel with a colour 6 hole).
struct FakeAmiga {
    std::map<int32_t, std::vector<uint8_t>> pictures;
    // Kept apart from the pixels so that a test can report a wrong size, such as 44 rows for
    // picture 13, without touching the picture.
    std::map<int32_t, std::pair<int32_t, int32_t>> sizes;
    int views = 0;
    FakeAmiga() {
        // Each row is graphic number, width and height, and the picture is filled with its own
        // number, so one pixel on screen tells which picture was drawn there.
        const int32_t list[][3] = {{9, 87, 25}, {10, 87, 45}, {13, 87, 45}, {17, 224, 136},
                                   {27, 144, 73}, {40, 144, 73}, {26, 256, 87}};
        for (const auto &l : list) {
            sizes[l[0]] = {l[1], l[2]};
            pictures[l[0]].assign((size_t)l[1] * l[2], (uint8_t)l[0]);
        }
        // The sheet holds 24 portraits in 3 rows of 8, each 32 by 29 pixels. Portrait 21 is in row
        // 2, column 5, and its pixels are 100 + 2 * 8 + 5 = 121.
        for (int32_t y = 0; y < 87; ++y)
            for (int32_t x = 0; x < 256; ++x) pictures[26][(size_t)y * 256 + x] = (uint8_t)(100 + y / 29 * 8 + x / 32);
        // The first pixel of the candidate panel becomes colour 6, to show what lies beneath it.
        pictures[40][0] = 6;
        pictures[27][1] = 4;
    }
    // A source that gives the plain dungeon frame, with no panel open and nobody acting. As it
    // points to this object, the object has to stay in place while the source is used.
    M11RqzAmigaSurfaceSource source() {
        M11RqzAmigaSurfaceSource s{};
        s.edition = 6;
        s.runtime_state = 3;
        s.graphics_verified = s.graphics_named = s.amiga_source = s.arrows_known = 1;
        // The box covers x 230 to 319 and y 120 to 171, a little more than the 87 by 45 arrows
        // picture at (233, 124), so a pixel such as (231, 121) tells clearing from drawing.
        s.arrows_x = 230;
        s.arrows_y = 120;
        s.arrows_w = 90;
        s.arrows_h = 52;
        s.user = this;
        s.picture = [](void *u, int32_t g, const uint8_t **px, int32_t *w, int32_t *h) {
            FakeAmiga *f = (FakeAmiga *)u;
            auto it = f->pictures.find(g);
            // A picture erased from the map fails to load, which is how the refusals for missing
            // portraits and spell lines are made.
            if (it == f->pictures.end()) return 0;
            *px = it->second.data();
            *w = f->sizes[g].first;
            *h = f->sizes[g].second;
            return 1;
        };
        s.render_view = [](void *u, uint8_t *fb, int32_t w, int32_t h) {
            // The count shows whether the dungeon view was asked for at all. The view fills the
            // whole frame with 50, so whatever differs was drawn later.
            ++((FakeAmiga *)u)->views;
            std::memset(fb, 50, (size_t)w * h);
            return 1;
        };
        return s;
    }
};

TEST(RqzRuntimeViewAmigaSurface, LightLevelsClampedIntoTheFramePalette) {
    struct Case {
        int32_t light;
        uint8_t white;  // colour 15's red, as 6-bit
    };
    // The 6-bit values are four times the 4-bit ones: level 5 has 4 and gives 16, level 0 has 15
    // and gives 60, level 2 has 10 and gives 40.
    for (const Case c : {Case{7, 16}, Case{-2, 60}, Case{2, 40}}) {
        FakeAmiga fake;
        M11RqzAmigaSurfaceSource source = fake.source();
        source.light_level = c.light;
        Frame f;
        uint32_t hash = 9;
        // The installed palette outlives a composition, so it is cleared first; otherwise the copy
        // below could succeed with the one from the case before.
        M11_Render_ClearIndexedPaletteRgb6();
        ASSERT_EQ(m11_rqz_compose_amiga_runtime_surface(&source, &hash, f.fb.data(), 320, 200), 1) << c.light;
        // The hash started at 9, so 0 shows that a successful Amiga frame resets it.
        EXPECT_EQ(hash, 0u);
        uint8_t installed[768];
        ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 1);
        EXPECT_EQ(installed[15 * 3], c.white) << c.light;
        // Entry 31 is colour 15 of the second group of 16 colours.
        EXPECT_EQ(installed[31 * 3], c.white) << c.light;
    }
    M11_Render_ClearIndexedPaletteRgb6();
}

TEST(RqzRuntimeViewAmigaSurface, PicturesByWhatIsOpen) {
    {  // The dungeon: the view, the arrows' box cleared, the arrows.
        FakeAmiga fake;
        const M11RqzAmigaSurfaceSource source = fake.source();
        Frame f;
        ASSERT_EQ(m11_rqz_compose_amiga_runtime_surface(&source, nullptr, f.fb.data(), 320, 200), 1);
        EXPECT_EQ(fake.views, 1);
        EXPECT_EQ(f.at(0, 0), 50);
        EXPECT_EQ(f.at(231, 121), 0);
        EXPECT_EQ(f.at(233, 124), 13);
        EXPECT_EQ(f.at(319, 168), 13);
        EXPECT_EQ(f.at(233, 42), 50) << "no spell lines";
    }
    {  // A champion acting, with the spell panel open.
        FakeAmiga fake;
        M11RqzAmigaSurfaceSource source = fake.source();
        // An acting champion brings the action menu, picture 10, in place of the arrows. The
        // arrows' box is still cleared, so no arrows from an earlier frame remain there.
        source.acting = 1;
        source.spell_panel = 1;
        Frame f;
        ASSERT_EQ(m11_rqz_compose_amiga_runtime_surface(&source, nullptr, f.fb.data(), 320, 200), 1);
        EXPECT_EQ(f.at(233, 77), 10);
        EXPECT_EQ(f.at(233, 124), 0) << "the arrows' box stays cleared";
        EXPECT_EQ(f.at(233, 42), 9);
        // The spell lines are 87 by 25 pixels from (233, 42), so (319, 66) is their last pixel.
        EXPECT_EQ(f.at(319, 66), 9);
    }
    {  // The candidate panel over the inventory with portrait 21 in slot 2.
        FakeAmiga fake;
        M11RqzAmigaSurfaceSource source = fake.source();
        source.candidate_panel = 1;
        source.spell_panel = 1;
        source.portrait_index = 21;
        source.portrait_slot = 2;
        Frame f;
        ASSERT_EQ(m11_rqz_compose_amiga_runtime_surface(&source, nullptr, f.fb.data(), 320, 200), 1);
        // With a panel open the dungeon view is not asked for, and the inventory, picture 17, is
        // placed at (0, 33) instead.
        EXPECT_EQ(fake.views, 0);
        EXPECT_EQ(f.at(0, 33), 17);
        // The panel starts at (80, 85). Its first pixel is the hole, so the inventory's 17 shows
        // through, and the next pixel is the panel's own 40.
        EXPECT_EQ(f.at(80, 85), 17) << "colour 6 of the candidate panel is transparent";
        EXPECT_EQ(f.at(81, 85), 40);
        // The portrait in slot 2 covers x 145 to 176 and y 0 to 28, 32 by 29 pixels; x 177 is the
        // first column beyond it.
        EXPECT_EQ(f.at(145, 0), 121);
        EXPECT_EQ(f.at(176, 28), 121);
        EXPECT_EQ(f.at(177, 0), 0);
        EXPECT_EQ(f.at(233, 42), 0) << "no spell lines over a panel";
    }
    {  // The party's top row and message area over all of it, then the
       // candidate's portrait over the top row.
        FakeAmiga fake;
        M11RqzAmigaSurfaceSource source = fake.source();
        source.candidate_panel = 1;
        source.portrait_index = 21;
        source.portrait_slot = 2;
        // Writes rows 0 to 28 and rows 173 to 199 and leaves what is between them alone, so the
        // panel at row 85 must come through while the top row is replaced.
        source.party_hud = [](void *, uint8_t *fb, int32_t w, int32_t h) {
            std::memset(fb, 77, (size_t)w * 29);
            std::memset(fb + (size_t)w * 173, 78, (size_t)w * (size_t)(h - 173));
            return 1;
        };
        Frame f;
        ASSERT_EQ(m11_rqz_compose_amiga_runtime_surface(&source, nullptr, f.fb.data(), 320, 200), 1);
        EXPECT_EQ(f.at(0, 0), 77);
        // Had the portrait been drawn before the party's part, this pixel would be 77.
        EXPECT_EQ(f.at(145, 0), 121) << "the portrait over the top row";
        EXPECT_EQ(f.at(177, 0), 77);
        EXPECT_EQ(f.at(0, 199), 78);
        EXPECT_EQ(f.at(81, 85), 40);
    }

    struct Case {
        const char *name;
        void (*change)(M11RqzAmigaSurfaceSource &, FakeAmiga &);
    };
    // Each entry spoils one thing in a source that is otherwise accepted. Portrait 24 is one past
    // the last of the sheet, 0 to 23, and is refused when the rename panel needs it. The missing
    // portraits and spell lines are paired with the panel that uses them, since the plain dungeon
    // frame does not.
    const Case refused[] = {
        {"Atari ST edition", [](M11RqzAmigaSurfaceSource &s, FakeAmiga &) { s.edition = 3; }},
        {"runtime not handed over", [](M11RqzAmigaSurfaceSource &s, FakeAmiga &) { s.runtime_state = 2; }},
        {"arrows of another size", [](M11RqzAmigaSurfaceSource &, FakeAmiga &f) { f.sizes[13].second = 44; }},
        {"portrait 24", [](M11RqzAmigaSurfaceSource &s, FakeAmiga &) {
             s.rename = 1;
             s.portrait_index = 24;
         }},
        {"no portraits", [](M11RqzAmigaSurfaceSource &s, FakeAmiga &f) {
             s.candidate_panel = 1;
             f.pictures.erase(26);
         }},
        {"no spell lines", [](M11RqzAmigaSurfaceSource &s, FakeAmiga &f) {
             s.spell_panel = 1;
             f.pictures.erase(9);
         }},
    };
    for (const Case &c : refused) {
        FakeAmiga fake;
        M11RqzAmigaSurfaceSource source = fake.source();
        c.change(source, fake);
        Frame f;
        uint32_t hash = 9;
        EXPECT_EQ(m11_rqz_compose_amiga_runtime_surface(&source, &hash, f.fb.data(), 320, 200), 0) << c.name;
        // Missing pictures and bad sizes have to be found before the first pixel is written, or
        // the screen would be left half drawn.
        EXPECT_EQ(f.fb, Frame().fb) << c.name;
    }
}

}  // namespace
