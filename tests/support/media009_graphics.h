// Title A's Atari ST and Amiga graphics for the view drawers' tests: graphics
// item 558 (the placement tables of those sets) written from its layout, the
// Atari ST file (563 items, big-endian) and the Amiga and FM Towns legacy
// files (575 items) that carry it, and pictures that differ from their
// mirror images. The pictures a test needs are installed into the game view
// directly (SceneGameView::install); the files hold only item 558.
//
//   gktest::Media009Item558 item = gktest::Media009Item558::standard();
//   item.object_aspects[5][4] = 0x11;  // flips on the right, alcove picture
//   gktest::SceneGameView v(scene, false);
//   ASSERT_TRUE(v.use_media009(gktest::Media009Edition::AtariSt, item.bytes()));
#pragma once
#include <cstdint>
#include <map>
#include <vector>

namespace gktest {

struct Media009Item558 {
    // Coordinate set, view square (9 and 10 beside the party), cell (4 the
    // centre): x, y of the creature's feet.
    uint8_t creature_points[3][11][5][2] = {};
    // By creature type: first picture (big-endian word), two zeros, the
    // front, side and attack pictures' half width and height, coordinate
    // set x 16 + transparent colour, replacement colour sets.
    uint8_t creature_aspects[27][12] = {};
    uint8_t object_points[3][10][5][2] = {};  // coordinate set, view square, cell (4 the alcove): x, y
    uint8_t projectile_scales[7] = {};
    uint8_t palette_far[16] = {};             // D3, colour x 10
    uint8_t palette_near[16] = {};            // D2, colour x 10
    // First picture, first derived picture, half width, height, info
    // (big-endian word).
    uint8_t projectile_aspects[14][6] = {};
    uint8_t object_aspects[85][6] = {};       // first picture, second, half width, height, info, coordinate set
    uint8_t wall_boxes[8][13][6] = {};        // x1, x2, y1, y2, half width, height
    uint8_t inscription_bottoms[15] = {};
    uint8_t wall_palette_d2[16] = {};
    uint8_t wall_palette_d3[16] = {};
    uint8_t floor_sets[9] = {};
    uint8_t wall_sets[60] = {};
    uint8_t floor_offsets[9] = {};

    // Values every check accepts: object aspect a has picture offset a % 80,
    // half width 8 and height 12 in coordinate set 0; every object point is
    // (100, 100); the near palettes move colour c to c + 1 and the far ones
    // to c + 3 (mod 16), never onto colour 10, which stays; every wall box
    // is x 50-65, y 40-55, 16x16; the inscription bottoms are 50-64. The
    // creature and projectile tables stay empty.
    static Media009Item558 standard();
    std::vector<uint8_t> bytes() const;  // 4,720 bytes
};

// Offsets of the tables in item 558.
enum : int {
    kItem558Bytes = 4720,
    kItem558CreaturePoints = 264,
    kItem558CreatureAspects = 832,
    kItem558ProjectileScales = 1494,
    kItem558ProjectileAspects = 1558,
    kItem558ObjectPoints = 1156,
    kItem558PaletteRows = 1518,
    kItem558ObjectAspects = 1642,
    kItem558WallBoxes = 2410,
    kItem558InscriptionBottoms = 3034,
    kItem558WallPaletteD2 = 3090,
    kItem558WallPaletteD3 = 3106,
    kItem558FloorSets = 3136,
    kItem558WallSets = 3146,
    kItem558FloorOffsets = 3212,
};

// An Atari ST graphics file: count 563, stored and expanded sizes (equal:
// nothing compressed), the items from offset 2,254, big-endian.
std::vector<uint8_t> atari_st_graphics_file(const std::map<int, std::vector<uint8_t>> &items);
// A legacy graphics file of 575 items: big-endian for the Amiga, little for
// FM Towns.
std::vector<uint8_t> legacy_graphics_file(const std::map<int, std::vector<uint8_t>> &items, bool amiga);

enum class Media009Edition { AtariSt, Amiga };

// w x h pixels, never colour 10, whose pixel (x, y) depends on x and y so
// that a mirrored, shifted or scaled read shows.
std::vector<uint8_t> media009_pattern(int w, int h, int seed);

}  // namespace gktest
