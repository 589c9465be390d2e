// The runtime's side of the ported party routines: moving champions within
// the formation (drag, cell and direction), the party facing they read, and
// the 16-bit command fields of the graphics data's command strings that the
// attack and hand-command routines take their parameters from.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

// Starts dragging champion 0-4; a higher one changes nothing.
void tk2_runtime_formation_begin_drag(Tk2Runtime *rt, int champion);
void tk2_runtime_formation_clear_drag(Tk2Runtime *rt);
// With a party and a champion below its count (0-3), stores the cell or
// direction (0-3, kept in two bits); anything else changes nothing. 1 when
// stored.
int tk2_runtime_formation_set_position(Tk2Runtime *rt, int champion, int cell);
int tk2_runtime_formation_set_direction(Tk2Runtime *rt, int champion, int direction);
// The party facing, 255 when it is not 0-3; -1 without a party.
int tk2_runtime_formation_get_facing(const Tk2Runtime *rt);

// 1 with the command string's field (category, index, sub) as a signed
// 16-bit value; 0 when the entry or the field is missing or the value does
// not fit in 16 bits.
int tk2_runtime_query_cmd_field(const Tk2GdatLoader *loader, int category, int index, int sub,
                                int field, int16_t *out);
