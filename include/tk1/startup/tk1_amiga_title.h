// The Amiga floppy editions' title: the zoom of the title logo, and the one
// edition (German 2.2) whose start-up files are known only as a set of four
// (the graphics file, "dungeon.dat", the program "tk" and "swoosh").
//
// Pure; results 1 success, 0 refused.
#pragma once
#include <cstddef>
#include <cstdint>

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
struct Tk1V1AmigaTitleReceipt {
    uint32_t valid;
    uint32_t width, height;  // 320 x 200
    uint16_t strip_source_row, strip_rows, strip_dest_row, logo_rows;
    uint16_t words_rows, words_dest_row, words_extra[2];
    uint16_t graphic, zoom_blits, delay, raster_line;
    uint16_t palettes[4][16];  // 0x0RGB
};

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
