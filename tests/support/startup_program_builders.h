// Writers for the start-up files of title A's PC editions, each from its
// file layout: DOS programs packed with LZEXE 0.91 (the swoosh start program
// that carries the logo, the selector program that carries the dungeon view),
// the IMG1 frame code of the logo and of the title animation, and the TITLE
// animation file itself.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/graphics_dat_builder.h"  // Bytes

namespace gktest {

// LZEXE 0.91: a DOS program whose load module is `module` packed. Layout: a
// 32-byte DOS header ("MZ", header of 2 paragraphs, relocation table offset
// 28, overlay 0, "LZ91" at 28), the packed stream padded to whole
// paragraphs, then the packer's 16-byte header, whose word at offset 8 gives
// the packed size in paragraphs and which lies where the initial CS points.
// With `file_size` above 0 the file is padded with bytes after the program
// to exactly that size (throws std::length_error when it is already larger).
Bytes lzexe91_pack(const Bytes &module, size_t file_size = 0);

// The LZEXE 0.91 stream alone: flag words (16 bits, least significant bit
// first, the next word taken as soon as the last bit of the current one was
// used) with literals, short and long matches, and the end mark.
Bytes lzexe91_stream(const Bytes &module);

// IMG1 frame code, read either as nibbles (the title animation) or as bytes
// (the swoosh logo): every command here starts on a byte. Runs and copies
// from the row above only, so that a stream never holds a skip command; with
// `delta` the unchanged pixels of `previous` are skipped instead. Counts and
// commands avoid the bytes 0x41-0x50 so that no tag of the title file can
// show up inside a frame.
struct Img1Frame {
    int width = 320;
    int height = 200;
    Bytes pixels;  // width x height colour indexes 0-15
};
Bytes img1_encode(const Img1Frame &frame, const Bytes *previous = nullptr);

// The swoosh logo of the synthetic edition: a 320 x 200 picture whose lit
// part (colours 1-15 revealed one after another by the palette program)
// stands where the logo search expects it.
Bytes synthetic_swoosh_logo_pixels();
// The start program "SWOOSH": a small code stub, the logo (header 40 01 C8
// 00, then its IMG1 bytes) and the palette program, packed; 7,570 bytes like
// the original file.
Bytes synthetic_swoosh_program();
// The load module inside it, and where the logo's header lies in it.
Bytes synthetic_swoosh_module(size_t *logo_offset = nullptr);

// The selector's still view of the dungeon (224 x 136).
Bytes synthetic_selector_view_pixels();
// The selector program "SELECTOR": a stub, the view as an IMG3 picture (its
// header E0 00 88 00 found once in the module), then data; 15,474 bytes.
Bytes synthetic_selector_program();
Bytes synthetic_selector_module(size_t *view_offset = nullptr);

// The title animation "TITLE": 59 records (AN, BR, P8, two PL, two EN and
// 51 DL frames, DO), 53 frames of 320 x 200, 12,002 bytes.
Bytes synthetic_title_file();
// The frames it draws, in order (53), each the whole picture after its
// record is applied.
std::vector<Bytes> synthetic_title_frames();

// An Amiga floppy edition's "swoosh" program laid out as a swoosh profile
// (0-4) describes it (the test registers its digest in that slot); for the
// first: a data hunk at 4,640 of 73,404 bytes, the 27 palette events (colour
// index or 0xFFFF for a wait, then the colour 0x0RGB or the blanks) at 200,
// the logo at 308 (four planes; pixel (x, y) has colour x & 15 on even rows,
// 0 on odd ones), the 9,078-byte sound at 32,314. The other profiles move
// the hunk and the logo and sound inside it. Throws std::invalid_argument
// for another profile.
Bytes amiga_swoosh_program(const std::vector<std::pair<uint16_t, uint16_t>> &events, int profile = 0);
// Events that pass every check: colours 0x0FFF and waits of 3 blanks in
// turn, 14 colours and 13 waits.
std::vector<std::pair<uint16_t, uint16_t>> amiga_swoosh_good_events();

}  // namespace gktest
