// Title C save files that the start-up resumes: the 42-byte slot header and
// an original saved game of a dungeon as it stands in a Tk2DungeonWriter
// (its prefix and every square's records in the save's stream), with the
// party, champions and timers given. By default the synthetic FM Towns
// edition's dungeon, the party at its saved square.
//
//   gktest::Tk2ResumableSave s;
//   s.x = 7;
//   std::vector<uint8_t> file = s.file();   // write it as WMSave03.dat
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_save_builder.h"

namespace gktest {

struct Tk2ResumableSave {
    Tk2DungeonWriter dungeon;  // the synthetic FM Towns dungeon
    int x, y, facing, map = 0;
    uint32_t tick = 1500;
    std::vector<std::string> champions = {"ALMER", "BRISK"};
    // Each champion's health and maximum health; 0, a bare record's, is a
    // dead party, which the running game takes for a game over.
    uint16_t health = 0;
    int leader = 0;
    // A door animation on map 1 and a champion's timer (type 12) on map 0.
    std::vector<Tk2SaveTimer> timers = {{1520, 1, 5, 0, 0x0C00, 0}, {1510, 0, 12, 1, 0, 0}};
    // Creature types whose AI flags have bit 0; by default what the
    // program's AI table (loaded with the graphics data) says.
    std::function<bool(int type)> ai_spec;

    Tk2ResumableSave();
    Tk2SaveBuilder builder() const;
    std::vector<uint8_t> file() const;
};

}  // namespace gktest
