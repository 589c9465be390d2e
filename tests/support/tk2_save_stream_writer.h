// The record stream of a title C saved game written from a world state: the
// part after the direct roots that the restore reads back (records carried
// by move timers, then every square of every map in order with its tile
// bits and either its whole record list or the stream bits of its kept
// static records, then the possession continuations). The world is a
// Tk2DungeonWriter holding the game as saved; its prefix is the save's
// dungeon prefix. The encoder is the tests' own, written from the stream's
// description; only the masks come from the program.
//
//   gktest::Tk2SaveStreamWriter sw;
//   sw.ai_spec = [](int type) { return type == 7; };
//   builder.record_bits = sw.squares(world);
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "support/tk2_dungeon_writer.h"

namespace gktest {

struct Tk2SaveStreamWriter {
    // Creature types whose AI flags have bit 0 (the AI-spec mask).
    std::function<bool(int type)> ai_spec = [](int) { return false; };
    // A teleporter square whose far side the restore resolves: 1 with its
    // target map (no tile bits, and no records when the target is lower).
    std::function<bool(int map, int x, int y, int *target)> teleporter = [](int, int, int, int *) { return false; };

    // One record (and what it carries) as the stream holds it.
    void record(Tk2DungeonWriter &w, uint16_t link, bool with_cell, bool in_creature, std::vector<bool> &out);
    // A chain from `head`, ended by a 0 bit.
    void list(Tk2DungeonWriter &w, uint16_t head, bool with_cell, bool in_creature, std::vector<bool> &out);
    // The squares pass over every map of the world.
    std::vector<bool> squares(Tk2DungeonWriter &w);
    // The continuation values queued while writing (held missiles), in order.
    std::vector<uint16_t> continuation_values;
};

// The record's bytes as they sit in memory (little-endian words).
std::vector<uint8_t> tk2_record_bytes(Tk2DungeonWriter &w, uint16_t link);

}  // namespace gktest
