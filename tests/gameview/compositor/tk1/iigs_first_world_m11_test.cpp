/*
 * Draws first-person dungeon frames from a small hand-made map and checks chosen pixels, whole
 * frames or a stored picture. IigsScene wires a view, a one-map dungeon and a picture lookup
 * together; a test adds pictures, sets squares, places the party and calls draw, which returns a
 * fresh frame. Made-up pixel patterns tell which picture, column and mirroring reached the screen.
 * The parity p in the notes is x + y + facing, and dungeon colours land 16 above their picture
 * values. The icon and entrance tests call their drawers directly on buffers of their own.
 */
#include "gameview/compositor/tk1/iigs_first_world_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "support/golden.h"
#include "support/owned_game_view.h"
#include "support/png_image.h"
#include "shared/video/render_m11.h"
#include "support/synthetic_graphics.h"
#include "support/test_world.h"
#include "tk1/world/tk1_dungeon_access.h"

namespace {

// A started Apple IIGS view over one hand-made map, and pictures made by
// the test, each pixel chosen by a function of its column and row.
struct IigsScene {
    // The view is declared first and so destroyed last. It points into this scene (header, map,
    // squares) and sources.user is the scene itself, so a scene must stay where it was built and
    // must not be copied or moved.
    gktest::OwnedGameView v;
    std::vector<uint8_t> squares;
    Tk1MapDescriptor map{};
    Tk1MapSquares map_squares{};
    Tk1DungeonHeader header{};
    uint16_t columns[32] = {};
    struct Owned {
        M11Picture picture{};
        std::vector<uint8_t> pixels;
    };
    // A map keeps its nodes in place, so adding another graphic does not disturb a picture pointer
    // already handed out by the lookup.
    std::map<int32_t, Owned> pictures;
    int32_t darkness = -1;  // -1: the world's own light
    M11IigsSources sources{};

    // w x h squares, all open, wall set 1 and floor set 1.
    IigsScene(int32_t w = 8, int32_t h = 8) : squares((size_t)w * h, 0x20) {
        map.width = (uint8_t)w;
        map.height = (uint8_t)h;
        map.word_c_bits0_3 = 1;
        map.word_c_bits4_7 = 1;
        // This borrows the vector's storage; resizing squares later would leave the descriptor
        // pointing at freed memory.
        map_squares = {squares.data(), w * h};
        header.map_count = 1;
        header.maps = &map;
        header.map_squares = &map_squares;
        header.column_table = columns;
        header.column_count = w;
        header.header_loaded = 1;
        header.squares_loaded = 1;
        v->started = 1;
        // With source 0 the entrance renderer refuses to draw, as the last test checks, so a scene
        // starts with 1.
        v->tk1_iigs.source = 1;
        v->world.dungeon_header = &header;
        v->world.dungeon_things = nullptr;
        v->world.party.map = 0;
        v->world.party.champion_count = 0;
        v->world.party.leader = -1;
        v->inventory_champion_ordinal = 0;
        v->mouth_icon = 0;
        v->pointer_valid = 0;
        sources.user = this;
        // A graphic the test did not add comes back as null. Tests rely on that: most scenes add a
        // few pictures and expect plain background, colour 16, where the others would go.
        sources.picture = [](void *user, int32_t graphic) -> const M11Picture * {
            auto &p = static_cast<IigsScene *>(user)->pictures;
            auto it = p.find(graphic);
            return it == p.end() ? nullptr : &it->second.picture;
        };
        sources.light = nullptr;
        use_world_light();
    }
    // The header goes away before the view does, so the pointer is cleared here to keep the view's
    // own teardown from seeing a dead header.
    ~IigsScene() { v->world.dungeon_header = nullptr; }

    void use_world_light() { sources.light = F0890b_ORCH_ComputeDungeonViewLight_Compat; }
    // Replaces the light computed from the world with a fixed darkness of 6, one step past the
    // last level that is drawn.
    void use_light_level_6() {
        sources.light = [](const Tk1World *, Tk1ViewLight *out) {
            *out = Tk1ViewLight{};
            out->darkness = 6;
            out->computed = 1;
            return 1;
        };
    }

    // Squares are stored column by column: with height 8, (3, 4) is index 3 * 8 + 4 = 28. The
    // default byte 0x00 is a wall, and 0x20 turns a square back into an open one.
    void wall(int32_t x, int32_t y, uint8_t byte = 0x00) { squares[(size_t)x * map.height + y] = byte; }
    void place(int32_t x, int32_t y, int32_t facing) {
        v->world.party.x = x;
        v->world.party.y = y;
        v->world.party.direction = facing;
    }
    // Adding a graphic twice replaces it. The resize may move the pixels, which is why the picture
    // record is rebuilt after the loop and not before.
    void add(int32_t graphic, int32_t w, int32_t h, const std::function<uint8_t(int32_t, int32_t)> &pixel) {
        Owned &o = pictures[graphic];
        o.pixels.resize((size_t)w * h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) o.pixels[(size_t)y * w + x] = pixel(x, y);
        o.picture = M11Picture{1, graphic, (uint16_t)w, (uint16_t)h, o.pixels.data()};
    }
    void add_solid(int32_t graphic, int32_t w, int32_t h, uint8_t colour) {
        add(graphic, w, h, [colour](int32_t, int32_t) { return colour; });
    }

    std::vector<uint8_t> draw(int32_t w = 320, int32_t h = 200, int *result = nullptr) {
        // The 0x55 fill makes a pixel that the draw left alone differ from the expected colours,
        // so a draw must write its background too.
        std::vector<uint8_t> fb((size_t)w * h, 0x55);
        const int r = m11_iigs_draw_first_world_from(v.get(), &sources, fb.data(), w, h);
        if (result) *result = r;
        return fb;
    }
};

// The row length is fixed at 320, so this reads default-sized frames and not the 640 x 400 one.
uint8_t at(const std::vector<uint8_t> &fb, int32_t x, int32_t y) { return fb[(size_t)y * 320 + x]; }
// A pixel of the dungeon view, in view coordinates.
uint8_t view_at(const std::vector<uint8_t> &fb, int32_t x, int32_t y) { return at(fb, x, 33 + y); }

// Even p mirrors the ceiling and odd p the floor. Mirrored, view column 100 reads source column
// 223 - 100 = 123, in the right half, so it gives 2 where the unmirrored picture gives 1.
TEST(IigsFirstWorld, ParityMirrorsCeilingFloorAndPicksTheNearSideWalls) {
    struct Case {
        int32_t x, y, facing;
        uint8_t ceiling, floor, left_edge, right_edge;
    };
    // The ceiling and floor halves are 1 and 2; the near side walls 85 and
    // 84 of wall set 1 (98 and 97) are 5|7 and 6|8 by halves, so a mirrored
    // wall shows its right half at its left edge. Dungeon colours are +16.
    const Case cases[] = {
        {3, 4, 1, 16 + 2, 16 + 1, 16 + 5, 16 + 6},  // p = 8: ceiling mirrored, left 13w + 85
        {3, 4, 0, 16 + 1, 16 + 2, 16 + 8, 16 + 7},  // p = 7: floor mirrored, left 13w + 84 mirrored
    };
    for (const Case &c : cases) {
        IigsScene s;
        // The ceiling fills view rows 0 to 28 and the 70-row floor rows 66 to 135, so row 10 tests
        // one, row 100 the other and row 50 neither.
        s.add(78, 224, 29, [](int32_t x, int32_t) { return x < 112 ? 1 : 2; });  // ceiling 2f + 76
        s.add(77, 224, 70, [](int32_t x, int32_t) { return x < 112 ? 1 : 2; });  // floor 2f + 75
        s.add(98, 32, 136, [](int32_t x, int32_t) { return x < 16 ? 5 : 7; });
        s.add(97, 32, 136, [](int32_t x, int32_t) { return x < 16 ? 6 : 8; });
        s.place(c.x, c.y, c.facing);
        // Walls on both sides of the party.
        const int32_t lx = c.facing == 1 ? 3 : 2, ly = c.facing == 1 ? 3 : 4;
        // Facing east the left neighbour is to the north, (3, 3), and the right one to the south,
        // (3, 5). Facing north they are west (2, 4) and east (4, 4).
        const int32_t rx = c.facing == 1 ? 3 : 4, ry = c.facing == 1 ? 5 : 4;
        s.wall(lx, ly);
        s.wall(rx, ry);
        const auto fb = s.draw();
        SCOPED_TRACE(c.facing);
        EXPECT_EQ(view_at(fb, 100, 10), c.ceiling);
        EXPECT_EQ(view_at(fb, 100, 100), c.floor);
        EXPECT_EQ(view_at(fb, 0, 50), c.left_edge);
        // The right piece is 32 wide and starts at 224 - 32 = 192, so this is its first column:
        // source column 0 of graphic 97 for p = 8, and column 31 of graphic 98, value 7, for p =
        // 7.
        EXPECT_EQ(view_at(fb, 192, 50), c.right_edge);
        EXPECT_EQ(view_at(fb, 100, 50), 16) << "the band between ceiling and floor";
    }
}

TEST(IigsFirstWorld, NearSideWallsOnlyBesideAWallOrTheMapEdge) {
    IigsScene s;
    s.add_solid(98, 32, 136, 5);
    s.add_solid(97, 32, 136, 6);
    // Facing north at (0, 3): west is off the map, east a closed fake wall
    // at first, then the same fake wall open.
    s.place(0, 3, 0);
    // The top three bits hold the square type, 0xC0 >> 5 = 6, the fake wall. Bit 0x04 opens it,
    // which makes 0xC4.
    s.wall(1, 3, 0xC0);
    auto fb = s.draw();
    EXPECT_EQ(view_at(fb, 0, 60), 16 + 6);  // p = 3: left uses 84
    EXPECT_EQ(view_at(fb, 200, 60), 16 + 5);
    s.wall(1, 3, 0xC4);
    fb = s.draw();
    // An open fake wall has no side piece, so the background shows again at column 200.
    EXPECT_EQ(view_at(fb, 200, 60), 16);
}

TEST(IigsFirstWorld, FrontWallsAreCutFromTheirSourceColumns) {
    IigsScene s;
    // Front walls of wall set 1: depth d is 13 + 77 + d; each pixel holds
    // its column (mod 16).
    auto columns = [](int32_t x, int32_t) { return (uint8_t)(x & 15); };
    // Depth 1 covers view columns 32 to 191 and rows 9 to 119. Its 160 columns come from source
    // columns 48 to 207 of the 256, and 207 & 15 = 15 makes the right edge 31.
    s.add(13 + 78, 256, 111, columns);
    s.add(13 + 79, 144, 71, columns);
    s.add(13 + 80, 80, 51, columns);  // too narrow for any depth-3 piece
    // Facing east from (1, 4), p = 6 (even): depth 1 ahead and depth 2 to
    // the left are walls, and depth 3 ahead.
    s.place(1, 4, 1);
    s.wall(2, 4);
    s.wall(3, 3);
    s.wall(4, 4);
    auto fb = s.draw();
    EXPECT_EQ(view_at(fb, 32, 9), 16 + (48 & 15));        // depth 1 centre from column 48
    EXPECT_EQ(view_at(fb, 191, 119), 16 + (207 & 15));    // ... to column 207
    EXPECT_EQ(view_at(fb, 31, 100), 16) << "nothing outside the pieces";
    EXPECT_EQ(view_at(fb, 0, 20), 16 + (61 & 15));        // depth 2 left from column 61,
    // View column 31 is 31 columns into the piece, so it reads 61 + 31 = 92. From column 32 on the
    // nearer wall covers the depth-2 one.
    EXPECT_EQ(view_at(fb, 31, 20), 16 + (92 & 15));       // under depth 1 from x 32 on
    EXPECT_EQ(view_at(fb, 200, 50), 16) << "the depth-3 picture fits no piece";
    // Odd parity reads the same pieces from the picture's right end.
    s.place(1, 3, 1);
    // The wall of the first half is opened again, because the party now stands at (1, 3) with p =
    // 5 and should have just (2, 3) in front of it.
    s.wall(2, 4, 0x20);
    s.wall(2, 3);
    fb = s.draw();
    EXPECT_EQ(view_at(fb, 32, 9), 16 + ((255 - 48) & 15));
    // View column 100 is 68 columns into the piece: 255 - 48 - 68 = 139, and 139 & 15 = 11 gives
    // colour 27.
    EXPECT_EQ(view_at(fb, 100, 30), 16 + ((255 - 48 - 68) & 15));
}

// The header counts one map, so index 0 passes while 1 and -1 fail. A missing header fails even
// with index 0.
TEST(IigsFirstWorld, OnlyAMapOfTheTableIsDrawn) {
    IigsScene s;
    s.place(2, 2, 0);
    EXPECT_EQ(m11_iigs_current_map_valid(s.v.get()), 1);
    s.v->world.party.map = 1;
    EXPECT_EQ(m11_iigs_current_map_valid(s.v.get()), 0);
    s.v->world.party.map = -1;
    EXPECT_EQ(m11_iigs_current_map_valid(s.v.get()), 0);
    s.v->world.dungeon_header = nullptr;
    s.v->world.party.map = 0;
    EXPECT_EQ(m11_iigs_current_map_valid(s.v.get()), 0);
}

TEST(IigsFirstWorld, PaletteAndScaling) {
    IigsScene s;
    auto &m = s.v->tk1_iigs.installation.metadata;
    // The two bytes form 0x0F00 and 0x0050, that is red 15 and green 5 in a word of four bits per
    // channel.
    const uint8_t red[2] = {0x00, 0x0F}, green[2] = {0x50, 0x00};  // stored little-endian
    std::memcpy(&m.palettes[2][0], red, 2);
    std::memcpy(&m.palettes[3][1], green, 2);
    s.add(78, 224, 29, [](int32_t x, int32_t y) { return (uint8_t)((x + y) & 15); });
    s.place(3, 4, 1);
    int r = 0;
    const auto small = s.draw(320, 200, &r);
    ASSERT_EQ(r, 1);
    uint8_t palette[768] = {};
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(palette), 1);
    // Four bits widen to six as n * 4 + n / 4, so 15 becomes 63. Palette 2 fills entries 0 to 15
    // and palette 3 starts at 16, which puts its colour 1 at entry 17.
    EXPECT_EQ(palette[0], 63);
    EXPECT_EQ(palette[3 * 17 + 1], 21);  // 5 -> 5 * 4 + 1
    EXPECT_EQ(palette[3 * 32], 0);
    const uint32_t counter = s.v->tk1_iigs.frame_counter;
    const auto big = s.draw(640, 400);
    EXPECT_EQ(s.v->tk1_iigs.frame_counter, counter + 1);
    // At double size each source pixel becomes a 2 x 2 block; d / 2 picks the row and d % 2 the
    // column within it.
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x)
            for (int32_t d = 0; d < 4; ++d)
                ASSERT_EQ(big[(size_t)(2 * y + d / 2) * 640 + 2 * x + d % 2], small[(size_t)y * 320 + x]) << x << "," << y;
}

TEST(IigsFirstWorld, ChampionBoxesShowTrimmedNamesOrEmpty) {
    IigsScene s;
    const auto bitmap = gktest::synthetic_font_bitmap();
    ASSERT_EQ(M11_Font_LoadIigsFromRawBitmap(&s.v->font, bitmap.data(), bitmap.size()), 1);
    s.add_solid(7, 67, 29, 3);
    Tk1Party &party = s.v->world.party;
    party.champion_count = 2;
    party.champions[0].present = 1;
    std::memcpy(party.champions[0].name, "AB      ", 8);
    party.champions[1].present = 1;
    // A name of eight spaces trims to nothing, and the box then reads EMPTY although the champion
    // is present.
    std::memcpy(party.champions[1].name, "        ", 8);
    party.champions[1].identity = -1;
    s.place(3, 4, 1);
    const auto fb = s.draw();

    // The expected strip starts at 0, so the gaps between the 67-wide boxes (pitch 69), the rows
    // 29 to 32 and the unused box places must all be cleared by the draw.
    std::vector<uint8_t> want(320 * 200, 0);
    for (int32_t i = 0; i < 2; ++i)
        for (int32_t y = 0; y < 29; ++y) std::memset(&want[(size_t)y * 320 + 69 * i], 3, 67);
    M11_Font_DrawIigsString(&s.v->font, want.data(), 320, 200, 1, 5, "AB", 13, 0);
    M11_Font_DrawIigsString(&s.v->font, want.data(), 320, 200, 70, 5, "EMPTY", 13, 0);
    for (int32_t y = 0; y < 33; ++y)
        for (int32_t x = 0; x < 320; ++x) ASSERT_EQ(at(fb, x, y), want[(size_t)y * 320 + x]) << x << "," << y;
}

TEST(IigsFirstWorld, ThingIconsComeFromTheirSheetOpaqueAndClipped) {
    // The test world is declared before the scene, since the scene's view borrows its things and
    // must go first.
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    IigsScene s;
    s.v->world.dungeon_things = tw.w().dungeon_things;
    const uint16_t thing = tw.s.carried_weapon;
    const int icon = tk1_v1_dungeon_get_object_icon_index_pc34(tw.w().dungeon_things, thing, 0);
    ASSERT_GE(icon, 0);
    // The icon is the 4th of the third sheet (graphic 44): each sheet pixel
    // holds its icon position (column / 16 + 16 * (row / 16)) mod 16, the
    // icon's top-left pixel 0 (transparent elsewhere) to show it is opaque.
    uint8_t *starts = reinterpret_cast<uint8_t *>(s.v->tk1_iigs.installation.metadata.icon_sheet_starts);
    const int first = icon - 3;
    // A sheet of 256 x 32 holds 16 x 2 = 32 icons of 16 x 16, hence the step of 32. Starting the
    // third sheet at icon - 3 puts the icon at position 3, source columns 48 to 63, where the
    // pixels hold 3.
    const int sheet_starts[7] = {first - 64, first - 32, first, first + 32, first + 64, first + 96, first + 128};
    for (int i = 0; i < 7; ++i) {
        starts[2 * i] = (uint8_t)(sheet_starts[i] < 0 ? 0 : sheet_starts[i]);
        starts[2 * i + 1] = (uint8_t)((sheet_starts[i] < 0 ? 0 : sheet_starts[i]) >> 8);
    }
    s.add(44, 256, 32, [](int32_t x, int32_t y) {
        return (uint8_t)((x % 16 == 0 && y % 16 == 0) ? 0 : (x / 16 + 16 * (y / 16)) % 16);
    });
    std::vector<uint8_t> fb(320 * 200, 0x77);
    s.v->world.party.direction = 0;
    m11_iigs_draw_thing_icon_from(s.v.get(), &s.sources, fb.data(), thing, 100, 50);
    EXPECT_EQ(at(fb, 100, 50), 0) << "drawn opaque";
    EXPECT_EQ(at(fb, 101, 50), 3);
    EXPECT_EQ(at(fb, 115, 65), 3);
    EXPECT_EQ(at(fb, 116, 50), 0x77);
    EXPECT_EQ(at(fb, 100, 66), 0x77);
    // Clipped at the frame's right and bottom edges.
    m11_iigs_draw_thing_icon_from(s.v.get(), &s.sources, fb.data(), thing, 312, 192);
    // At (312, 192) an 8 x 8 corner of the icon fits, and its pixel (7, 7) lands on the last pixel
    // of the frame.
    EXPECT_EQ(at(fb, 319, 199), 3);
    // An empty hand, or a sheet of another size, draws nothing.
    std::vector<uint8_t> before = fb;
    m11_iigs_draw_thing_icon_from(s.v.get(), &s.sources, fb.data(), 0xFFFF, 0, 0);
    s.add(44, 256, 31, [](int32_t, int32_t) { return (uint8_t)5; });
    m11_iigs_draw_thing_icon_from(s.v.get(), &s.sources, fb.data(), thing, 0, 0);
    EXPECT_EQ(before, fb);
}

TEST(IigsFirstWorld, GoldenCorridorWithTwoChampions) {
    IigsScene s;
    auto &m = s.v->tk1_iigs.installation.metadata;
    // For i = 15 the grey is 0xFFF and the ramp is 15, 11, 5, or 0xFB5.
    for (int i = 0; i < 16; ++i) {
        // Interface greys and a brown-green dungeon ramp, stored little-endian.
        const uint16_t grey = (uint16_t)(i * 0x111), ramp = (uint16_t)((i << 8) | ((i * 3 / 4) << 4) | (i / 3));
        std::memcpy(&m.palettes[2][i], &grey, 2);
        std::memcpy(&m.palettes[3][i], &ramp, 2);
    }
    const auto bitmap = gktest::synthetic_font_bitmap();
    ASSERT_EQ(M11_Font_LoadIigsFromRawBitmap(&s.v->font, bitmap.data(), bitmap.size()), 1);
    s.add(78, 224, 29, [](int32_t x, int32_t y) { return (uint8_t)(4 + y / 8 + (x < 40 ? 1 : 0)); });
    s.add(77, 224, 70, [](int32_t x, int32_t y) { return (uint8_t)(6 + y / 12 + ((x / 28 + y / 14) & 1)); });
    // Courses are 12 rows high and each is shifted by 8 columns: joints fall at columns 0, 16 in
    // the first and 8, 24 in the next. The brick colour changes every 40 columns, so a wrong
    // source column shows in the picture.
    auto bricks = [](int32_t x, int32_t y) { return (uint8_t)((y % 12 == 0 || (x + (y / 12) * 8) % 16 == 0) ? 2 : 11 + (x / 40) % 3); };
    s.add(13 + 78, 256, 111, bricks);
    s.add(13 + 79, 144, 71, bricks);
    s.add(13 + 80, 128, 51, bricks);
    s.add(13 + 84, 32, 136, [](int32_t x, int32_t y) { return (uint8_t)(x < 28 ? 9 + (y / 17) % 2 : 3); });
    s.add(13 + 85, 32, 136, [](int32_t x, int32_t y) { return (uint8_t)(x > 3 ? 9 + (y / 17) % 2 : 3); });
    s.add(13 + 89, 16, 49, [](int32_t, int32_t y) { return (uint8_t)(8 + (y / 7) % 2); });
    s.add(7, 67, 29, [](int32_t x, int32_t y) { return (uint8_t)(x == 0 || y == 28 ? 15 : 6); });
    Tk1Party &party = s.v->world.party;
    party.champion_count = 2;
    party.champions[0].present = 1;
    std::memcpy(party.champions[0].name, "HALK    ", 8);
    party.champions[1].present = 1;
    std::memcpy(party.champions[1].name, "SYRA    ", 8);
    // Facing north up a corridor of x = 3 with side openings at depth 2.
    s.place(3, 6, 0);
    for (int32_t y = 0; y < 8; ++y) {
        s.wall(2, y);
        s.wall(4, y);
    }
    // This must follow the loop, which closed (2, 4). Seen from (3, 6) the opening is two squares
    // ahead on the left, and (3, 2) ends the corridor four squares ahead.
    s.wall(2, 4, 0x20);
    s.wall(3, 2);
    s.wall(1, 3);
    s.wall(5, 3);
    const auto fb = s.draw();
    uint8_t rgb6[768], rgb8[768];
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(rgb6), 1);
    // Widens 0..63 to 0..255, so that 63 gives 255 and 21 gives 85.
    for (int i = 0; i < 768; ++i) rgb8[i] = (uint8_t)(rgb6[i] * 255 / 63);
    EXPECT_TRUE(gktest::matches_golden("tk1_view/iigs-first-world", gktest::Image::indexed(320, 200, fb.data(), rgb8, 256)));
}

TEST(IigsFirstWorld, LightAboveLevelFiveBlackensPictureAndPalette) {
    IigsScene s;
    s.add_solid(78, 224, 29, 4);
    s.place(3, 4, 1);
    // The palette is first set to 40 throughout, so the zeros read back at the end must come from
    // the refused draw.
    uint8_t lit[768];
    std::memset(lit, 40, sizeof lit);
    M11_Render_SetIndexedPaletteRgb6(lit);
    s.use_light_level_6();
    testing::internal::CaptureStderr();
    int r = -1;
    const auto fb = s.draw(320, 200, &r);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(err, "glimmerak: tk1 iigs native draw rejected: dungeon light ownership invalid\n");
    // A refused draw still clears the frame: neither the 0x55 fill nor the ceiling may remain.
    EXPECT_EQ(std::vector<uint8_t>(320 * 200, 0), fb);
    uint8_t palette[768];
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(palette), 1);
    EXPECT_EQ(std::vector<uint8_t>(768, 0), std::vector<uint8_t>(palette, palette + 768));
}

TEST(IigsFirstWorld, EntranceCorridorLeavesTheViewAsItWas) {
    IigsScene s;
    s.add_solid(97, 32, 136, 6);  // near side walls of wall set 0 are 84 and 85
    s.add_solid(84, 32, 136, 6);
    s.add_solid(85, 32, 136, 5);
    s.place(5, 6, 3);
    s.v->tk1_iigs.frame_counter = 7;
    std::vector<uint8_t> out(230 * 136, 0xAA);
    EXPECT_EQ(m11_iigs_render_entrance_from(s.v.get(), &s.sources, out.data(), out.size(), 223), 0);
    EXPECT_EQ(std::vector<uint8_t>(230 * 136, 0xAA), out) << "a row width of 223 writes nothing";
    // The buffer must hold 136 full rows at the given width; one row less, 230 * 135 bytes, is
    // refused.
    EXPECT_EQ(m11_iigs_render_entrance_from(s.v.get(), &s.sources, out.data(), 230 * 135, 230), 0);
    ASSERT_EQ(m11_iigs_render_entrance_from(s.v.get(), &s.sources, out.data(), out.size(), 230), 1);
    // Facing south at (2, 0), p = 4: both sides are walls, the left one 85.
    EXPECT_EQ(out[(size_t)60 * 230 + 0], 16 + 5);
    EXPECT_EQ(out[(size_t)60 * 230 + 200], 16 + 6);
    EXPECT_EQ(out[(size_t)60 * 230 + 100], 16);
    EXPECT_EQ(out[(size_t)60 * 230 + 224], 0xAA) << "beyond the view's 224 columns";
    // The entrance is drawn from a place of its own, so the map, the party's position and facing
    // and the frame counter must be back as they were.
    EXPECT_EQ(s.v->world.dungeon_header, &s.header);
    EXPECT_EQ(s.v->world.party.x, 5);
    EXPECT_EQ(s.v->world.party.y, 6);
    EXPECT_EQ(s.v->world.party.direction, 3);
    EXPECT_EQ(s.v->tk1_iigs.frame_counter, 7u);
    s.v->tk1_iigs.source = 0;
    EXPECT_EQ(m11_iigs_render_entrance_from(s.v.get(), &s.sources, out.data(), out.size(), 230), 0);
}

}  // namespace
