// The Amiga floppy editions' title: the zoom of the title logo, and the one
// edition (German 2.2) whose start-up files are known only as a set of four
// (the graphics file, "dungeon.dat", the program "tk" and "swoosh").
//
// Pure; results 1 success, 0 refused.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/formats/tk1_amiga_graphics.h"

enum : uint32_t {
    TK1_AMIGA_TITLE_ZOOM_STEPS = 18,
    TK1_AMIGA_A22G_GRAPHICS_SIZE = 399581,
    TK1_AMIGA_A22G_DUNGEON_SIZE = 25380,
    TK1_AMIGA_A22G_PROGRAM_SIZE = 177352,
    TK1_AMIGA_A22G_SWOOSH_SIZE = 78568,
};

// What the title player needs to know of the title: the layout words it
// carries (the presenter's strip: source row 137, 16 rows, to row 90, a logo
// of 80 rows; the lower words: 57 rows to row 118; graphic 1, 18 zoom
// blits, a delay of 25 and raster line 152) and its palettes.
//
// The picture is checked by its FNV-1a 32 and by the non-zero pixels of
// its three parts (the strip, the logo and the lower words): a part left
// blank means the picture is not the title. The three colours are the
// ones each part draws with most (8-bit triplets), so a log can tell a
// repainted title from the edition's.
struct Tk1V1AmigaTitleReceipt {
    uint32_t valid;
    uint8_t title_colours[3][3];
    char swoosh_md5[33];
    char graphics_md5[33];
    uint32_t width, height;  // 320 x 200
    uint32_t picture_fnv1a;  // 0 and 1 kept as 1
    uint32_t strip_pixels, logo_pixels, words_pixels;  // rows 137-152, 0-79, 80-136
    uint16_t strip_source_row, strip_rows, strip_dest_row, logo_rows;
    uint16_t words_rows, words_dest_row, words_extra[2];
    uint16_t graphic, zoom_blits, delay, raster_line;
    uint16_t palettes[4][16];  // 0x0RGB
    const char *provenance;
};

// The title's 16 colours (0x0RGB), shared by the start-up screens of the
// Amiga floppy editions.
extern const uint16_t tk1_v1_amiga_startup_palette[16];

// 1 when the graphics file (edition class and variant of its receipt, and
// its MD5 text) and the swoosh program (MD5 text) are a pair of one known
// edition: the demo (5, 1), 2.0 English (1, 1), French (1, 2), German
// (1, 3) and 2.1 English (2, 1), by the catalogue's digests.
int tk1_v1_amiga_title_pair_known(uint32_t edition, uint32_t variant, const char *swoosh_md5,
                                  const char *graphics_md5);

// The receipt from what was already checked: the graphics file's receipt
// (of class 1, 2 or 5), the identified swoosh program's MD5 text and
// graphic 1 decoded (it must be 320x200). 1 with `out` valid; 0 (cleared)
// otherwise, also when a part of the picture is blank.
int tk1_v1_amiga_title_f0437_receipt_from_parts(const Tk1AmigaGraphicsReceipt *graphics, const char *swoosh_md5,
                                                const uint8_t *picture, int32_t width, int32_t height,
                                                Tk1V1AmigaTitleReceipt *out);

// The receipt from the edition's graphics file and its "swoosh" program:
// the program must be a known swoosh, the graphics file an older Amiga
// file of class 1, 2 or 5, the two one known pair, and graphic 1 must
// decode. 1 with `out` valid; 0 (cleared) otherwise.
int tk1_v1_amiga_title_f0437_receipt(const uint8_t *graphics, size_t graphics_size, const uint8_t *swoosh,
                                     size_t swoosh_size, Tk1V1AmigaTitleReceipt *out);

struct Tk1V1AmigaTitleZoomStep {
    uint32_t step;
    int32_t x, y, width, height;  // where the 320x80 logo is drawn
    int32_t source_width, source_height;
};

// Zoom step 0-17 of a valid receipt: the logo grows from 48x12 at (136, 74)
// to 320x80 at (0, 40), centred in the top 320x160, 16 pixels wider and 4
// rows higher each step.
int tk1_v1_amiga_title_f0437_zoom_step(const Tk1V1AmigaTitleReceipt *receipt, uint32_t step,
                                       Tk1V1AmigaTitleZoomStep *out);

// The German 2.2 edition's four start-up files, each of its size and
// (catalogue) MD5.
struct Tk1V1AmigaStartupFiles {
    const uint8_t *graphics;
    size_t graphics_size;
    const uint8_t *dungeon;
    size_t dungeon_size;
    const uint8_t *program;
    size_t program_size;
    const uint8_t *swoosh;
    size_t swoosh_size;
};
int tk1_v1_amiga_startup_media_is_a22g(const Tk1V1AmigaStartupFiles *files);
// The receipt for the German 2.2 edition, whose graphics and swoosh are no
// known pair alone: the four files must be that edition's; then as above
// without the pair check. Clears `out` first.
int tk1_v1_amiga_title_f0437_receipt_for_startup(const Tk1V1AmigaStartupFiles *files, Tk1V1AmigaTitleReceipt *out);
