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
#include <vector>

#include "rqzwin_save_writer.h"

namespace gktest {

RqzwinBodySpec rqz_synthetic_save_body();
RqzwinPrefixSpec rqz_synthetic_save_prefix();
RqzwinBytes rqz_synthetic_rqzgame3_dat();
// The same body and pool under another prefix.
RqzwinBytes rqz_synthetic_rqzgame3_dat(const RqzwinPrefixSpec &prefix);
RqzwinBytes rqz_synthetic_rqzgame2_dat();
// The edition's dungeon as the dungeon loader holds it (little-endian).
RqzwinBytes rqz_synthetic_dungeon_loaded();

}  // namespace gktest
