// The headless batch entry of the world core: a text file of tick inputs is
// loaded, run through the batch runner and summed up in thirteen lines.
//
// Tick-stream text: one tick input a line, hexadecimal numbers separated by
// blanks or tabs: tick, command, argument 1, argument 2, and optionally
// argument 3, the argument word and the random advances (missing ones are
// 0). Leading blanks are skipped; an empty line, a line starting with "#"
// and a line without four numbers (or with a number too wide for its field)
// are ignored. A line is read up to 255 characters; the rest of a longer
// line is discarded, never read as a line of its own.
#pragma once
#include <cstdint>
#include <cstdio>

#include "tk1/world/tk1_tick_records.h"

struct Tk1World;

enum : int {
    TK1_TICK_STREAM_LINE_LIMIT = 255,
    TK1_TICK_STREAM_FIRST_CAPACITY = 64,
};

// Reads the file into a new array (std::malloc, the caller frees it with
// std::free). 1 with the array and its count (the array may be null for a
// file without inputs); 0 for a missing argument, a file that does not open
// or memory running out, with nothing returned.
int F0894_DRIVER_LoadTickStream_Compat(const char *path, Tk1TickInput **out_inputs,
                                       int32_t *out_count);

// The batch runner itself (F0885_ORCH_RunNTicks_Compat).
int F0895_DRIVER_RunStream_Compat(Tk1World *world, const Tk1TickInput *inputs, int32_t count,
                                  Tk1TickStreamRecord *records, uint32_t *final_hash);

// The thirteen summary lines, from "Corvex headless summary" to the dungeon
// fingerprint. Nothing for a missing world or stream.
void F0896_DRIVER_WriteSummary_Compat(const Tk1World *world, uint32_t final_hash, int32_t ticks_run,
                                      std::FILE *stream);
