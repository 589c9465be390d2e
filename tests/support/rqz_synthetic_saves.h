// The rqzwin saves of title B's synthetic Atari ST edition, made by the
// rqzwin save writer over the edition's dungeon (rqz_atari_edition.h):
//
// RQZGAME3.DAT: an extended save (prefix with a DSA program, a tail text
//   and saved skins), little-endian with the key at word 29 and 16-byte
//   timers, its remainder a pool holding a DSA tracing set, a kill count,
//   two global-variable records, a saved skin column and spare nodes.
// RQZGAME2.DAT: a legacy save, big-endian with the key at word 10 and
//   10-byte timers, its remainder the edition's dungeon (as the dungeon
//   loader holds it) written as a saved dungeon tail.
//
// Both put two champions on the dungeon's start (2, 2) of map 0 facing
// east, name the three groups as item16 records and queue two timers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/rqzwin_save_writer.h"

namespace gktest {

RqzwinBodySpec rqz_synthetic_save_body();
RqzwinPrefixSpec rqz_synthetic_save_prefix();
RqzwinBytes rqz_synthetic_rqzgame3_dat();
// The same body and pool under another prefix.
RqzwinBytes rqz_synthetic_rqzgame3_dat(const RqzwinPrefixSpec &prefix);
RqzwinBytes rqz_synthetic_rqzgame2_dat();
// The edition's dungeon as the dungeon loader holds it (little-endian).
RqzwinBytes rqz_synthetic_dungeon_loaded();

// A saved game whose dungeon script is due: the edition's dungeon with one
// script actuator (sensor kind 47 naming local script 5) on the hall's
// (8, 1), and an extended save over it (the party of the saves above on
// the start, facing east, at clock 1200) whose one timer, a script timer
// (type 102) at that actuator, falls due `due_in` ticks after the clock.
// The script asks sound 5 at volume 1 and, with `moves_party`, then takes
// the party to (3, 3) facing south (which sets the creature groups of the
// map going again). With `table_names_it` false the save's level table
// names local script 5 as a script the save does not carry.
struct RqzScriptedResume {
    static constexpr int kActuatorX = 8, kActuatorY = 1;
    static constexpr uint32_t kClock = 1200;
    std::vector<uint8_t> dungeon_dat;  // big-endian and compressed, as the edition's own
    RqzwinBytes save;
    std::string catalogue;  // the Atari ST edition's catalogue, naming this dungeon
};
RqzScriptedResume rqz_scripted_resume(uint32_t due_in, bool table_names_it = true, bool moves_party = true);

}  // namespace gktest
