// The record callbacks the hand and minion commands read items through:
// one 16-bit word of a record and a record's next link, in the dungeon's
// byte order. The holder is the runtime (`Tk2Runtime *`).
//
// The records are read from the bound dungeon image: every change to a
// record is mirrored into it byte for byte, so it answers as the record
// database does.
#pragma once
#include <cstdint>

// 1 with the word at an even byte position 0-126 that lies wholly inside
// the record; 0 (out 0) for any other position, a link naming no record
// or no bound dungeon.
int tk2_runtime_hand_record_word(void *holder, uint16_t link, int position, uint16_t *out);
// 1 with the record's next link; 0 (out 0xFFFF) when the link names no
// record.
int tk2_runtime_hand_next_link(void *holder, uint16_t link, uint16_t *out);
