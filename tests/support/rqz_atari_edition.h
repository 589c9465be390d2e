// Title B's synthetic Atari ST 2.1 English edition: the shape of that
// edition on real floppy images with our own content, the same bytes every
// run. Disk A ("RQZ-A.MSA", run-length packed) carries GRAPHICS.DAT, disk B
// ("RQZ-B.ST", a plain sector dump) DUNGEON.DAT; both are 720 KB FAT12
// volumes made by mformat and mcopy, disk A then packed by hmsa, so the
// program's image readers are checked against the tools people use.
//
//   gktest::write_rqz_atari_edition(dir.path());              // the two images
//   gktest::write_file(cat, gktest::rqz_atari_catalogue_text());
//
// GRAPHICS.DAT: 563 items, big-endian index. Items 0-532 and 561 are
// pictures (big-endian width and height, then IMG3 commands), each a
// pattern of its own with its item number drawn in, except the start-up's
// pictures 1-5 (title, door leaves 105 and 128 x 161, entrance, credits),
// 17 (224 x 136) and 40 (144 x 73), which are plain shapes in the legacy
// picture code the edition's start-up reads, and the pictures the running
// game draws (the generic frame's and, for the Atari ST view and HUD after
// the title, floor 77, ceiling 78, walls, door frames and panels 103-115,
// ornaments 259-292, the door button 315, the champions' top row's boxes,
// splashes, labels and borders 8, 15, 16 and 32-39 (36 aside; the slot
// boxes 33-35 stored 32 x 18), the icon sheets 42-48, the open chest 25,
// 144 x 73, the chest on the floor 361, and the wall inscriptions' font
// 120: 36 glyphs of 8 x 8 in a row), in the same code; 533-555 sounds (a
// big-endian sample count, then one 4-bit level per sample); 556 object
// names (each name's last character with bit 7 set), 560 action names
// (each ended by a NUL);
// 557 the 768-byte font; 558 the 4,720-byte placement tables with the
// view's projection frames; 559 and 562 the layout items of 3,086 and
// 1,826 bytes (rqzwin_layout_items.h).
// Odd-numbered pictures and both name items are stored packed (run-length
// stage and LZW), everything else raw. A later need grows the item table in
// rqz_atari_graphics_items().
//
// DUNGEON.DAT: the dungeon of rqz_synthetic_dungeon(), big-endian and
// compressed, as the edition's own file is. Disk B also holds two rqzwin
// saves, RQZGAME3.DAT and RQZGAME2.DAT (rqz_synthetic_saves.h), and the
// Atari campaign start MINI.DAT (rqz_atari_save_writer.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/rqzwin_layout_items.h"

namespace gktest {

using Bytes = std::vector<uint8_t>;

inline constexpr int kRqzAtariGraphicsItems = 563;

// One item as written: its decoded bytes and whether it is stored packed.
struct RqzAtariItem {
    Bytes bytes;
    bool packed = false;
};
std::vector<RqzAtariItem> rqz_atari_graphics_items();
// The file from any item table (at most 700 items, 65,535 bytes each).
Bytes rqz_atari_graphics_file(const std::vector<RqzAtariItem> &items);
Bytes rqz_atari_graphics_dat();

// The object and action names as written into items 556 and 560.
std::vector<std::string> rqz_atari_object_names();
std::vector<std::string> rqz_atari_action_names();

// Three maps on depths 0, 1 and 2 (a 12x10 hall, an 8x8 and a 6x6 cellar),
// joined by stairs both ways, with every kind of square and thing the
// runtime's rules meet: open, closed and imaginary pits; teleporters of
// each scope with relative and absolute rotation; doors of both types with
// and without buttons; a false wall; floor sensors (including a group
// generator) and wall sensors; a melee, a missile and a thief group;
// objects of every class on the floor and in a chest; a torch, food, water
// and potions; a room text; four champion mirrors; and two extended-pool
// records (left out with extended_pool false: the FM Towns files have none).
struct RqzSyntheticDungeon {
    DungeonBuilder builder;
    static constexpr int kStartX = 2, kStartY = 2, kStartFacing = 1;  // map 0
    static constexpr int kStairsDownX = 10, kStairsDownY = 8;        // map 0, onto map 1 (3, 3)
    static constexpr int kMaps = 3;
    uint16_t chest = 0xFFFF, torch = 0xFFFF, pool[2] = {0xFFFF, 0xFFFF};
    uint16_t mirrors[4] = {};         // the mirror texts on (0, 1 + 2i), face 1
    uint16_t mirror_sensors[4] = {};  // their sensors, before them on the face
    uint16_t melee_group = 0xFFFF, missile_group = 0xFFFF, thief_group = 0xFFFF;
};
RqzSyntheticDungeon rqz_synthetic_dungeon(bool extended_pool = true);
// The file as the edition holds it (big-endian, compressed).
Bytes rqz_synthetic_dungeon_dat();
// The screen point in the middle of a hall mirror ahead as the Atari ST view
// draws it once the edition's title has handed over: the front wall's
// ornament in the box item 558 gives it, in the view at (48, 33).
void rqz_atari_view_mirror_point(int *x, int *y);
// The same point for the wall ornament `ornament` (of the hall's list: 4
// to 7 for its north wall's sensors of ordinals 1 to 4) on the front wall.
void rqz_atari_view_wall_ornament_point(int ornament, int *x, int *y);
// The picture the graphics file holds for a running game's item (floor
// set 1, wall set 2, the HUD panels, the inventory 17, the candidate panel
// 40, the hall's portraits 26 and mirror frame 346) in the big-endian
// legacy picture code; empty for other items.
Bytes rqz_live_frame_legacy_item(int item);
// The start-up pictures (1-5: title, door leaves, entrance, credits) in
// the same code; empty for other items.
Bytes rqz_startup_legacy_item(int item);
// The pictures the view draws things with (projectiles and explosions
// 316-359, objects 360-439, creatures from 446) in the same code; empty for
// other items.
Bytes rqz_thing_legacy_item(int item);
// The same running-game pictures of floor set 1, wall set 2 and the HUD
// panels (not the portraits, inventory or candidate panel) as pixels, one
// colour index a byte, row by row; false for other items.
bool rqz_live_frame_item_pixels(int item, Bytes *pixels, int *width, int *height);
// The objects' own pictures 498-583 as the FM Towns and Amiga files number
// them: a blob each round the transparent colour 10, body and rim colours
// by the item number; as pixels, and in the legacy picture code; false or
// empty for other items.
bool rqz_object_native_item_pixels(int item, Bytes *pixels, int *width, int *height);
Bytes rqz_object_native_legacy_item(int item);
// The door pictures as the FM Towns and Amiga files number them: the door
// panels 246 + 3 x door type + depth (0 D3 44 x 38, 1 D2 64 x 59, 2 D1
// 96 x 86; planks of a colour of the type's own, rimmed) and the door
// button 453 (16 x 9, a rim of colour 15 round 4), in the legacy picture
// code; empty for other items.
Bytes rqz_door_legacy_item(int item);
// The pictures the champions' top row is drawn from (the dead champion's
// box 8, the damage splashes 15 and 16, the poisoned label 32, the slot
// boxes 33-35 stored 32 x 18, the shield borders 37-39) as pixels, and in
// the legacy picture code; false or empty for other items.
bool rqz_champion_row_item_pixels(int item, Bytes *pixels, int *width, int *height);
Bytes rqz_champion_row_legacy_item(int item);
// The start-up's pictures (title 1, door leaves 2 and 3, entrance 4,
// credits 5, the first HUD frame's 17 and 40) as pixels; false for other
// items. The title is 320 x 200 here, its three bands in rows 0-152.
bool rqz_startup_item_pixels(int item, Bytes *pixels, int *width, int *height);

// The two images: "RQZ-A.MSA" with GRAPHICS.DAT and "RQZ-B.ST" with
// DUNGEON.DAT, written into the folder (made when missing). False with a
// reason when a tool is missing or fails. The images are cached for the
// process after the first build. Without `utility_disk` the utility disk's
// archive (below) is left out, and with it the title animation: the
// program then plays the start-up pictures in front of the game.
bool write_rqz_atari_edition(const std::string &folder, std::string *error = nullptr, bool utility_disk = true);
// The images' bytes (built once per process); empty on failure.
const Bytes &rqz_atari_disk_a_msa();
const Bytes &rqz_atari_disk_b_st();

// The utility disk beside the edition: an STX image of the fixed layout
// (stx_fixed_layout) holding a small file of our own, packed by 7zz into
// kRqzUtilityArchive under kRqzUtilityDiskMember, and a title A party file
// of three champions (kRqzTk1PartyFile: "ARNE", "BIRGIT" and "CORIN", the
// last dead) that the utility's flow imports. write_rqz_atari_edition
// writes both beside the images when 7zz is installed (else the archive is
// left out and rqz_utility_archive() is empty); the catalogue names the
// image by the digest rqz-utility-disk.
inline constexpr const char *kRqzUtilityArchive = "Game,Rekzaal,Atari_ST,Software.7z";
inline constexpr const char *kRqzUtilityDiskMember =
    "Floppy Disks STX/Rekzaal for Atari ST Utility Disk v2.1 (English).stx";
inline constexpr const char *kRqzTk1PartyFile = "TK1PARTY.DAT";
const Bytes &rqz_utility_disk_stx();
// The title animation the utility disk carries: ANIMATE.DAT (palettes 0-29,
// a 320 x 200 background as item 30, a 16 x 8 sprite as item 31, small
// pictures as 32-36 and 75-84, sounds 85 and 86, sound-chip programs the
// audio host plays) and ANIMATE.SCR, a script
// that loads, copies, shows, blits the sprite in a counted loop while
// moving it, changes palettes, waits and plays both sounds.
Bytes rqz_atari_animate_dat();
Bytes rqz_atari_animate_scr();
// The rqzwin port's graphics file beside the edition, in the folder's
// "rqz" subfolder as "rqzgraphics.dat" with its "rqzgraphics.hashes"
// manifest: 360 entries, pictures of 224 x 136 as entries 17, 73, 74 and
// 351-359, 144 x 73 as entry 40, a small picture as entry 1, palettes of
// 768 bytes as entries 5 and 6, the others empty.
Bytes rqz_synthetic_rqzgraphics();
Bytes rqz_atari_animate_background();  // item 30's colour indices
Bytes rqz_atari_animate_sprite();      // item 31's
const Bytes &rqz_utility_archive();
Bytes rqz_synthetic_tk1_party_file();

// The edition's item 562: the standard layout (rqzwin_layout_items.h) with
// the HUD's slices of the icon strip (graphic 28, 76 x 14) 14 rows high,
// its rectangle 5 (from the spell area's graphic 9, 87 x 25) 25 rows high,
// the food and water panel in rectangles E-H round its bars (E its
// background x 60-215, rows 66-110; F the food label x 64-111, rows 69-75,
// left of the food bar; G the water label rows 92-98; H the poisoned label
// x 113-208, rows 102-109) and the inventory's slots clear of it: slot n
// at view (26 + 18 (n mod 10), 1, 17 or 79 by n / 10).
RqzwinHudItem rqz_atari_hud_item();

// The test build's catalogue naming the edition: the row's digest (the
// graphics file), the required dungeon and the Atari ST/Amiga dungeon
// digest.
std::string rqz_atari_catalogue_text();

}  // namespace gktest
