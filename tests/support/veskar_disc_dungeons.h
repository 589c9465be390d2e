// The synthetic title D disc's seven dungeons, written at the offsets of
// both quest-block tables: map headers, squares, ground references, thing
// records in their two regions and (US) the text words, dungeon 1's
// beginning with the hero roster. Written from the record layouts alone.
//
// Dungeon 1 is built to be played; level 0 (x right, y down, # wall):
//
//     # # # # # # # #
//     # E i P D g T #     E entrance (1,1), i items, P plate, D door,
//     # t # # # # # #     g generator, T teleporter to level 1 (1,1)
//     # f W . M # # #     t text and items, f facing square, W type-6 wall,
//     # # # # # # # #     M monster group
//
// Stepping on P queues a clear event (delay 2) on the door; turning east
// on f queues a set event that opens W. Level 1 holds a teleporter to
// level 2, level 2 one to level 3.
#pragma once
#include <cstdint>
#include <string>

#include "support/veskar_disc_builder.h"

struct VeskarV1World;

namespace gktest::veskar {

// What a full load of dungeon 1-7 must meet, counted by the builder.
struct DungeonCounts {
    uint32_t doors, teleporters, actuators, generators, items, items_named, items_with_names, monsters, occurrences,
        texts;
};
const DungeonCounts &dungeon_counts(int dungeon);

struct Square {
    int x, y;
};
namespace d1 {
inline constexpr Square kEntrance{1, 1};
inline constexpr Square kItems{2, 1};
inline constexpr Square kPlate{3, 1};
inline constexpr Square kDoor{4, 1};
inline constexpr Square kGenerator{5, 1};
inline constexpr Square kTeleporter{6, 1};
inline constexpr Square kText{1, 2};
inline constexpr Square kFacing{1, 3};
inline constexpr Square kWall{2, 3};
inline constexpr Square kMonster{4, 3};
inline constexpr Square kLevel1Arrival{1, 1};
inline constexpr int kDoorDelay = 2;
inline constexpr int kUnnamedItemCode = 70;
}  // namespace d1
// Dungeon 4's level 0 is the entrance (1,1) and, east of it, its two items:
// a type-5 item of code 14 and a type-8 item of code 4.
namespace d4 {
inline constexpr Square kItems{2, 1};
}  // namespace d4

// The user-data stream the dungeon readers take for an edition: the ISO
// stream behind the zero sectors that come before user-data sector 0.
std::string dungeon_stream(Edition edition);

// Initialises the world and loads dungeon 1 of the US stream into it with
// the full load: the load's result, 0 when it loaded.
int load_dungeon1(VeskarV1World *world);

// Positions in dungeon_stream(edition): the map header, a square's byte
// and a thing record (type, index within its type).
size_t map_header_offset(Edition edition, int dungeon);
size_t square_offset(Edition edition, int dungeon, int level, int x, int y);
size_t thing_record_offset(Edition edition, int dungeon, int type, int index);
// The id a thing record of dungeon 1-7 has (with its cell bits).
uint16_t thing_id(int dungeon, int type, int index);

void add_dungeon_regions(RegionMap &map, Edition edition);

}  // namespace gktest::veskar
