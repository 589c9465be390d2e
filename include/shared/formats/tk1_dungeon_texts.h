// Texts of a title A or B dungeon: packed three 5-bit codes to a word in the
// dungeon's text data, decoded for the three ways the game shows them.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk1DungeonThings;

// Decoding flags: the low bits choose the kind; the high bit decodes a
// hidden text-string record anyway.
enum : int {
    TK1_TEXT_INSCRIPTION = 0,  // separator 0x80, ends with 0x81
    TK1_TEXT_MESSAGE = 1,      // starts with a line feed, separator a space
    TK1_TEXT_SCROLL = 2,       // separator a line feed (any other kind too)
    TK1_TEXT_FORCE_VISIBLE = 0x8000,
};

enum : int { TK1_TEXT_TABLE_ENTRY_SIZE = 128 };

struct Tk1TextTable {
    int32_t count;
    char **texts;  // count strings, each at most 127 characters
};

// Decodes text-string record `index` into `out`. The length written; 0 (an
// empty string) for a hidden record without TK1_TEXT_FORCE_VISIBLE; -1 (an
// empty string when out has room) for missing input, an index out of range,
// out_size below 2 or a text offset beyond the text data.
int F0508_DUNGEON_DecodeTextStringThing_Compat(const Tk1DungeonThings *things, int index, int flags,
                                               char *out, int out_size);
// The text of a scroll, as a scroll text, forced visible.
int F0509_DUNGEON_DecodeScrollText_Compat(const Tk1DungeonThings *things, int scroll_index,
                                          char *out, int out_size);
// The text at a word offset of a text data array, as a scroll text.
int F0507_DUNGEON_DecodeTextAtOffset_Compat(const uint16_t *words, int word_count, int offset,
                                            char *out, int out_size);
// Unpacks every text with the message conventions. 1 on success; 0 when the
// array is empty, holds no end code or memory runs out.
int F0506_DUNGEON_DecodeTextTable_Compat(const uint16_t *words, int word_count, Tk1TextTable *table);
void F0506_DUNGEON_FreeTextTable_Compat(Tk1TextTable *table);
