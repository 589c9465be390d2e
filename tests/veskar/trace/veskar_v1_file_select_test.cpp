// The file-select screen's search for one copy of its 195-byte block in a
// trace, and the frame the VDC shows from VRAM and the sprite table, on
// small fixtures of our own and on the captured run's frame 8,580; and the
// file entries' texts in the synthetic US BIN.
#include "veskar/trace/veskar_v1_file_select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/allocation_hooks.h"
#include "support/golden.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"
#include "veskar/view/veskar_v1_vdc_state.h"

namespace {

// Lower-case digits without prefix or leading zeros, as the trace lines carry them. Sixteen digits
// and the final zero fit the buffer.
std::string hex(uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "%llx", (unsigned long long)v);
    return b;
}

// One store or read of a byte as a trace line tells it: the frame, the byte's physical address and
// value, and the logical and physical address of the code that did it.
struct Store {
    uint32_t frame, physical, value, code, code_physical;
};

// Numbers the lines from 0 in the order given. The two kinds differ only in calling the code's
// address a writer's or a reader's, so the same stores can serve for both searches.
std::string lines(const std::string &kind, const std::vector<Store> &stores) {
    std::string t;
    uint32_t sequence = 0;
    const bool write = kind == "file_select_source_write";
    for (const Store &s : stores) {
        // The logical address keeps the low 13 bits, the offset in an 8 KiB page: 0xDDC5B becomes
        // 1c5b.
        t += kind + " sequence=" + std::to_string(sequence++) +
             " frame=" + std::to_string(s.frame) + " logical_address=" + hex(s.physical & 0x1FFF) +
             " physical_address=" + hex(s.physical) + " value=" + hex(s.value) +
             (write ? " writer_pc=" : " reader_pc=") + hex(s.code) +
             (write ? " writer_physical_pc=" : " reader_physical_pc=") + hex(s.code_physical) +
             "\n";
    }
    return t;
}

// The code's two addresses share their low 13 bits, 0x1446, as the logical and physical address of
// one place in a page must.
constexpr uint32_t kBase = 0xDDC5B, kCode = 0x3446, kCodePhysical = 0x1F1446;

std::vector<uint8_t> block() {
    std::vector<uint8_t> b(195);
    // Stepping by 7 modulo 256 repeats only after 256 bytes, so the 195 values are all different
    // and no byte can pass for another's. Byte 0 is 3, byte 1 is 10 and byte 60 is 423 - 256 =
    // 167.
    for (size_t i = 0; i < b.size(); ++i) b[i] = (uint8_t)(i * 7 + 3);
    return b;
}

// Bytes from..to-1 of the block stored in order in one frame.
std::vector<Store> copy(size_t from, size_t to, uint32_t frame = 8580,
                        uint32_t code_physical = kCodePhysical) {
    // The range is half open, so copy(0, 100) + copy(100, 195) is one whole copy cut at byte 100,
    // whose second half can be given another frame or code address.
    const std::vector<uint8_t> b = block();
    std::vector<Store> out;
    for (size_t i = from; i < to; ++i)
        out.push_back({frame, kBase + (uint32_t)i, b[i], kCode, code_physical});
    return out;
}

// Joins two runs of stores in time order: the left one comes first in the trace. The left side is
// taken by value, so the operands stay as they were.
std::vector<Store> operator+(std::vector<Store> a, const std::vector<Store> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(VeskarFileSelectRamSpan, ExactlyOneCompleteCopyByOneCodeInOneFrame) {
    const std::vector<uint8_t> b = block();
    // The right value for the block's second byte, but from another code address. The search has
    // to pass over it and still take that byte from its own code.
    const std::vector<Store> other_code = {{8580, kBase + 1, b[1], 0x5000, 0x105000}};
    // The wrong value at the base, six frames or more before the real copy, must not begin a copy
    // that then spoils the good one.
    const std::vector<Store> base_other_value = {
        {8570, kBase, (uint8_t)(b[0] ^ 1), kCode, kCodePhysical}};
    const std::vector<Store> stray = {
        {8580, kBase + 60, (uint8_t)(b[60] ^ 1), kCode, kCodePhysical}};
    const struct {
        const char *what;
        std::vector<Store> stores;
        int found;
        uint32_t frame;
    } cases[] = {
        {"one copy", copy(0, 195), 1, 8580},
        {"stores of other code inside it", copy(0, 1) + other_code + copy(1, 195), 1, 8580},
        {"the code's physical address changing halfway",
         copy(0, 100) + copy(100, 195, 8580, kCodePhysical + 0x2000), 0, 0},
        {"the frame changing halfway", copy(0, 100) + copy(100, 195, 8581), 0, 0},
        {"a copy cut short", copy(0, 194), 0, 0},
        {"interrupted by a store to the base, which starts it again",
         copy(0, 50, 8570) + copy(0, 195, 8575), 1, 8575},
        {"a store of another value to the base before it", base_other_value + copy(0, 195), 1,
         8580},
        {"a stray byte at the next place, passed over", copy(0, 60) + stray + copy(60, 195), 1,
         8580},
        {"two complete copies", copy(0, 195, 8570) + copy(0, 195), 0, 0},
    };
    for (const auto &c : cases) {
        // Each case runs once as stores and once as reads and must give the same answer for both.
        for (const std::string kind : {"file_select_source_write", "file_select_read"}) {
            // Both start at 1, not 0, so that a search that finds nothing is seen to clear them.
            uint32_t frame = 1, physical = 1;
            EXPECT_EQ(
                vkr_trace_find_file_select_ram_span(lines(kind, c.stores).c_str(), kind.c_str(),
                                                    kCode, kBase, b.data(), &frame, &physical),
                c.found)
                << c.what << " (" << kind << ")";
            EXPECT_EQ(frame, c.frame) << c.what;
            EXPECT_EQ(physical, c.found ? kCodePhysical : 0u) << c.what;
        }
    }
    // Each kind reads its own lines only, and only the given code's.
    uint32_t frame = 0, physical = 0;
    // A complete copy is in the text, so each 0 below is due to the one argument that does not
    // match: the kind of line, or the code's address.
    const std::string writes = lines("file_select_source_write", copy(0, 195));
    EXPECT_EQ(vkr_trace_find_file_select_ram_span(writes.c_str(), "file_select_read", kCode, kBase,
                                                  b.data(), &frame, &physical),
              0);
    EXPECT_EQ(vkr_trace_find_file_select_ram_span(writes.c_str(), "file_select_source_write",
                                                  kCode + 1, kBase, b.data(), &frame, &physical),
              0);
    EXPECT_EQ(vkr_trace_find_file_select_ram_span(nullptr, "file_select_read", kCode, kBase,
                                                  b.data(), &frame, &physical),
              0);
}

namespace {

// A 64 KiB VRAM and a sprite table, all zero until a case fills them.
struct Screen {
    std::vector<uint8_t> vram = std::vector<uint8_t>(65536, 0);
    std::vector<uint8_t> sat = std::vector<uint8_t>(512, 0);
    // Starts as 0xFFFF, which no composed cell can be, as a cell uses nine bits. A cell that the
    // composer left alone can therefore be told from one it set to 0.
    std::vector<uint16_t> cells = std::vector<uint16_t>(256 * 240, 0xFFFF);

    // Stores a word low byte first, the order of both VRAM and the sprite table. The index counts
    // words, so word 1 is bytes 2 and 3.
    void word(std::vector<uint8_t> &bytes, size_t index, uint16_t v) {
        bytes[2 * index] = (uint8_t)v;
        bytes[2 * index + 1] = (uint8_t)(v >> 8);
    }
    // Sprite table entry e from its SAT words (y and x with their offsets
    // of 64 and 32).
    void sprite(size_t e, int top, int x, uint16_t pattern_word, uint16_t attribute) {
        // Undoes the hardware's offsets so that the cases can speak in screen positions: top 5 and
        // x 10 are stored as 69 and 42. An entry left at zero has its top at -64, which is off the
        // screen.
        word(sat, 4 * e, (uint16_t)(top + 64));
        word(sat, 4 * e + 1, (uint16_t)(x + 32));
        word(sat, 4 * e + 2, pattern_word);
        word(sat, 4 * e + 3, attribute);
    }
    // Every row of a 16 x 16 pattern: plane words as given.
    void pattern(uint32_t p, uint16_t p0, uint16_t p1 = 0, uint16_t p2 = 0, uint16_t p3 = 0) {
        // A pattern takes 64 words: sixteen rows of plane 0, then sixteen of plane 1, and so on.
        // Pattern 0x108 therefore starts at word 0x4200, byte 0x8400.
        for (uint32_t r = 0; r < 16; ++r) {
            const uint16_t planes[4] = {p0, p1, p2, p3};
            for (uint32_t k = 0; k < 4; ++k) word(vram, p * 64 + r + 16 * k, planes[k]);
        }
    }
    // Returns the composer's own result and puts the frame in `cells`, so the same screen can be
    // composed again with another scroll.
    int compose(uint32_t scroll = 0) {
        return vkr_trace_compose_file_select_source_frame(vram.data(), vram.size(), sat.data(),
                                                          sat.size(), scroll, cells.data());
    }
    uint16_t at(int x, int y) const { return cells[(size_t)y * 256 + (size_t)x]; }
};

}  // namespace

TEST(VeskarFileSelectFrame, BackgroundThroughASixtyFourColumnMapWithVerticalScroll) {
    Screen s;
    // Tile 1: row 0 pixel 0 colour 1 (plane 0), row 5 pixel 7 colour 12
    // (planes 2 and 3); map row 2, column 3 names it with palette 5.
    s.vram[32 + 0] = 0x80;
    // A tile takes 32 bytes: planes 0 and 1 alternate in the first 16, planes 2 and 3 in the last
    // 16. Row 5 of tile 1 thus has its planes 2 and 3 at bytes 58 and 59, and the lowest bit is
    // the rightmost pixel.
    s.vram[32 + 5 * 2 + 16] = 0x01;
    s.vram[32 + 5 * 2 + 17] = 0x01;
    // Tile number in the low twelve bits, palette in the top four. The word's index is 2 rows of
    // 64 and 3 columns, 131, so the tile's unscrolled place is x 24, y 16.
    s.word(s.vram, 2 * 64 + 3, 0x5001);
    // The screen row is the map's row less the scroll, wrapping at 256: 16 - 13 = 3, and for
    // scroll 240 it is 16 + 256 - 240 = 32.
    const struct {
        uint32_t scroll;
        int y_of_row0;  // the screen row showing the tile's row 0
    } cases[] = {{0, 16}, {13, 3}, {16, 0}, {240, 32}, {255 + 16 + 1, 255}};
    for (const auto &c : cases) {
        ASSERT_EQ(s.compose(c.scroll), 1);
        // When the tile's row 5 would lie below the 240 rows shown, the four lookups would run
        // past the cells, so only the bottom row is checked.
        if (c.y_of_row0 + 5 >= 240) {
            EXPECT_EQ(s.at(24, 239), 0) << "scroll " << c.scroll;
            continue;
        }
        // A cell is the palette times 16 plus the colour, here 0x50 + 1, while a pixel of colour 0
        // gives 0 whatever the palette. At row 5, colour 12 gives 0x5C.
        EXPECT_EQ(s.at(24, c.y_of_row0), 0x51) << "scroll " << c.scroll;
        EXPECT_EQ(s.at(25, c.y_of_row0), 0) << "scroll " << c.scroll;
        EXPECT_EQ(s.at(31, c.y_of_row0 + 5), 0x5C) << "scroll " << c.scroll;
        EXPECT_EQ(s.at(24, c.y_of_row0 + 5), 0) << "scroll " << c.scroll;
    }
    // The map is 64 words a row: a word on column 35 of row 0 is no cell
    // of row 1 or of column 3.
    Screen wide;
    // Fills the top row of tile 1, so the cell would show wherever it was drawn. In a map taken as
    // 32 words wide, word 35 would be row 1, column 3, which is the place checked at x 24, y 8.
    wide.vram[32] = 0xFF;
    wide.word(wide.vram, 35, 0x1001);
    ASSERT_EQ(wide.compose(), 1);
    EXPECT_EQ(wide.at(24, 8), 0);
    EXPECT_EQ(wide.at(24, 0), 0);
    // A map word naming a tile past the 64 KiB of VRAM (tiles 2,048 on)
    // shows nothing there instead of reading past the snapshot.
    Screen past;
    past.vram[65535] = 0xFF;
    // Tile 0xFFF starts at byte 131,040. Wrapped round at 64 KiB it would be tile 0x7FF, whose
    // first pixel is set below, and would show 0x14; the 0 expected at x 0 rules that out.
    past.word(past.vram, 0, 0x1FFF);
    past.word(past.vram, 1, 0x17FF);  // the last tile inside
    // Row 0, plane 2 of the last tile, byte 65,520: colour 4, which with palette 1 makes 0x14.
    past.vram[0x7FF * 32 + 16] = 0x80;
    ASSERT_EQ(past.compose(), 1);
    EXPECT_EQ(past.at(0, 0), 0);
    EXPECT_EQ(past.at(8, 0), 0x14);
    // Wrong sizes compose nothing.
    Screen bad;
    EXPECT_EQ(vkr_trace_compose_file_select_source_frame(bad.vram.data(), 65535, bad.sat.data(),
                                                         512, 0, bad.cells.data()),
              0);
    EXPECT_EQ(vkr_trace_compose_file_select_source_frame(bad.vram.data(), 65536, bad.sat.data(),
                                                         511, 0, bad.cells.data()),
              0);
    // Still the starting value, so a call refused for its sizes has not begun to write the frame.
    EXPECT_EQ(bad.cells[0], 0xFFFF);
}

TEST(VeskarFileSelectFrame, SpriteColumnsFlipsSizesAndPriority) {
    // Pattern 0x108: pixel 0 colour 1, pixel 15 colour 2; 0x109: pixel 0
    // colour 8; 0x10A (a tall sprite's lower half): pixel 0 colour 4.
    auto base = [] {
        // The patterns have their marks at the first and last pixel, so a flip, a swapped half or
        // a wrong neighbour changes the value at a column that the cases look at.
        Screen s;
        s.pattern(0x108, 0x8000, 0x0001);
        s.pattern(0x109, 0, 0, 0, 0x8000);
        s.pattern(0x10A, 0, 0, 0x8000);
        return s;
    };
    struct Cell {
        int x, y;
        uint16_t value;
    };
    // The low four bits are the palette and bit 8 doubles the width. A sprite's cell is 0x100,
    // plus 16 times the palette, plus the colour, so pattern 0x108's first pixel in palette 3 is
    // 0x131.
    const uint16_t narrow = 0x0003, wide = 0x0103;  // palette 3
    Screen plain = base(), hflip = base(), vflip = base(), two = base(), wide_flip = base(),
           tall = base(), behind = base(), front = base(), sixteen = base(), stacked = base();
    // The pattern word holds twice the pattern's number: 0x210 names pattern 0x108 and 0x212 names
    // 0x109.
    plain.sprite(0, 5, 10, 0x210, narrow);
    hflip.sprite(0, 5, 10, 0x210, narrow | 0x800);
    // Row 0 of pattern 0x108 only, flipped to the sprite's last row.
    vflip.word(vflip.vram, 0x108 * 64 + 0 + 32, 0x4000);  // pixel 1 colour 4
    // The mark in the pattern's row 0 has to come out on the sprite's last row, 5 + 15 = 20, and
    // row 5 stays empty at that column.
    vflip.sprite(0, 5, 10, 0x210, narrow | 0x8000);
    two.sprite(0, 5, 10, 0x210, wide);
    // Flipping a wide sprite mirrors all 32 columns, not each half by itself: the first pixel of
    // pattern 0x108 moves from x 10 to x 41, and that of 0x109 from x 26 to x 25.
    wide_flip.sprite(0, 5, 10, 0x210, wide | 0x800);
    // The patterns of a tall sprite step by two from one half to the other, because the number in
    // between belongs to the right half of a wide one.
    tall.sprite(0, 5, 10, 0x210, narrow | 0x1000);
    // A background pixel under the sprite's first column.
    for (Screen *s : {&behind, &front}) {
        s->vram[32] = 0x80;
        // Sets the left pixel in each of the tile's eight rows, so there is background at x 8 from
        // y 8 to 15, under the sprite's first column only.
        for (int r = 0; r < 8; ++r) s->vram[32 + 2 * r] = 0x80;
        s->word(s->vram, 1 * 64 + 1, 0x2001);  // map row 1, column 1: x 8, y 8 to 15
    }
    behind.sprite(0, 8, 8, 0x210, narrow);
    // The same sprite with bit 7 set. It covers the background pixel, so the cell turns from 0x21
    // into 0x131.
    front.sprite(0, 8, 8, 0x210, narrow | 0x80);
    // Fifteen narrow sprites on row 50, then a wide one: only its first
    // column has a place.
    for (size_t e = 0; e < 15; ++e) sixteen.sprite(e, 50, 200, 0x212, narrow);
    // A wide sprite counts as two columns, the sixteenth and the seventeenth of the row. The
    // second is dropped; had it been drawn, x 116 would hold 0x138 from pattern 0x109.
    sixteen.sprite(15, 50, 100, 0x210, wide);
    // Two sprites on the same place: entry 1 is drawn first.
    stacked.sprite(0, 5, 10, 0x210, 0x0004);
    // Both have the same pattern and place and differ only in palette, so the value read tells
    // which one is on top: 0x161 is palette 6, entry 1.
    stacked.sprite(1, 5, 10, 0x210, 0x0006);
    const struct {
        const char *what;
        Screen *screen;
        std::vector<Cell> cells;
    } cases[] = {
        {"a narrow sprite",
         &plain,
         {{10, 5, 0x131}, {25, 5, 0x132}, {10, 20, 0x131}, {10, 21, 0}, {10, 4, 0}}},
        {"flipped horizontally", &hflip, {{10, 5, 0x132}, {25, 5, 0x131}}},
        {"flipped vertically", &vflip, {{11, 20, 0x134}, {11, 5, 0}}},
        {"32 pixels wide", &two, {{10, 5, 0x131}, {25, 5, 0x132}, {26, 5, 0x138}, {41, 5, 0}}},
        {"wide and flipped: its halves swap",
         &wide_flip,
         {{25, 5, 0x138}, {26, 5, 0x132}, {41, 5, 0x131}}},
        {"32 rows tall: its lower half is the next pattern but one",
         &tall,
         {{10, 20, 0x131}, {10, 21, 0x134}, {10, 36, 0x134}, {10, 37, 0}}},
        {"behind a background pixel", &behind, {{8, 8, 0x21}, {23, 8, 0x132}}},
        {"in front of it with priority", &front, {{8, 8, 0x131}}},
        {"the sixteenth column of a row", &sixteen, {{100, 50, 0x131}, {116, 50, 0}, {116, 49, 0}}},
        {"a lower entry stays behind a higher one's pixels", &stacked, {{10, 5, 0x161}}},
    };
    // The screens are separate copies, so no case sees another's sprites. Cells just outside a
    // sprite are expected to be 0, which pins down its edges as well as its pixels.
    for (const auto &c : cases) {
        ASSERT_EQ(c.screen->compose(), 1) << c.what;
        for (const Cell &e : c.cells)
            EXPECT_EQ(c.screen->at(e.x, e.y), e.value) << c.what << " at " << e.x << ", " << e.y;
    }
}

TEST(VeskarFileSelectFrame, TheCapturedRunsFrame8580) {
    const gktest::veskar::FileSelectSnapshots &f = gktest::veskar::file_select_snapshots();
    const auto *vram = reinterpret_cast<const uint8_t *>(f.vram.data());
    const auto *sat = reinterpret_cast<const uint8_t *>(f.sat.data());
    std::vector<uint16_t> cells(256 * 240);
    ASSERT_EQ(
        vkr_trace_compose_file_select_source_frame(vram, f.vram.size(), sat, f.sat.size(),
                                                   gktest::veskar::kFileSelectScroll, cells.data()),
        1);
    // Twelve 32 x 64 sprites cover columns 32 to 223 in the top and bottom
    // 64 rows; the background panels show between them.
    size_t sprite_cells = 0;
    // The bounds start the wrong way round, so the first sprite cell found sets all four. Had
    // there been none, they would stay at 256, -1, 240 and -1 and fail the checks below.
    int left = 256, right = -1, top = 240, bottom = -1;
    bool background_outside = false;
    std::vector<uint8_t> rgba(256 * 240 * 4);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint16_t cell = cells[(size_t)y * 256 + (size_t)x];
            // Bit 8 is set for a cell that came from a sprite. It also selects the upper half of
            // the 512 colours, so the cell's nine bits are the index into the palette.
            if (cell & 0x100) {
                ++sprite_cells;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            } else if (cell && (y < 64 || y >= 176)) {
                background_outside = true;
            }
            // The VCE's colour word: 3 bits each of green, red and blue.
            const size_t i = 2 * (size_t)(cell & 0x1FF);
            // The bytes are cast to unsigned first; a plain char of 0x80 or more could otherwise
            // be sign-extended and fill the high bits of the word.
            const uint16_t w = (uint16_t)((uint8_t)f.palette[i] | ((uint8_t)f.palette[i + 1] << 8));
            uint8_t *px = &rgba[4 * ((size_t)y * 256 + (size_t)x)];
            // Each 3-bit level is multiplied by 36, so the brightest, 7, gives 252. Red is taken
            // from bits 3 to 5, green from 6 to 8 and blue from 0 to 2.
            px[0] = (uint8_t)(((w >> 3) & 7) * 36);
            px[1] = (uint8_t)(((w >> 6) & 7) * 36);
            px[2] = (uint8_t)((w & 7) * 36);
            px[3] = 0xFF;
        }
    }
    // Twelve sprites of 32 by 64 pixels are 24,576 cells. With 192 columns in the top 64 and
    // bottom 64 rows the area comes to the same number, so none of them overlap.
    EXPECT_EQ(sprite_cells, 24576u);
    EXPECT_EQ(left, 32);
    EXPECT_EQ(right, 223);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 239);
    EXPECT_FALSE(background_outside);
    EXPECT_TRUE(gktest::matches_golden("veskar_trace/file-select-frame-8580",
                                       gktest::Image::rgba(256, 240, rgba.data())));
}

namespace {

int g_failing_allocation = -1;
// Fails the one request whose number matches. Requests count from 0, so -1 fails none.
int fail_one_allocation(int allocation) { return allocation == g_failing_allocation; }

}  // namespace

// The buffers a binder composes into: each frame as the composer gives it,
// and when the first or the second buffer cannot be allocated, or a
// snapshot has the wrong size, a clean failure that gives back every buffer
// it took.
TEST(VeskarFileSelectFrame, OwnedFramesAreFreedOnEveryFailure) {
    Screen a, b;
    // Pattern 0 fills the same bytes as tile 0 and as the first map words, so the map cell has to
    // be written after it or it would be overwritten with 0xFFFF.
    a.pattern(0, 0xFFFF);
    a.word(a.vram, 0, 0x1000);  // map cell 0: tile 0, palette 1
    // Copied before the sprite is added. The two screens then differ in sprite and in scroll, so
    // frames returned in the wrong order would not match.
    b = a;
    a.sprite(0, 10, 20, 0x100, 0x0003);
    a.word(a.vram, 0x80 * 64, 0x8000);  // pattern 0x80, one pixel per row
    // The single-frame composer supplies the cells that the buffers are compared with further
    // down.
    ASSERT_EQ(a.compose(0), 1);
    ASSERT_EQ(b.compose(5), 1);
    const uint64_t short_sat = 511;
    // Three results are kept apart: 1 for frames delivered, -1 for an allocation that failed and 0
    // for inputs that are refused.
    const struct {
        const char *what;
        int failing;  // the allocation that fails, -1 none
        bool short_second;
        int result;
    } cases[] = {
        {"both allocated", -1, false, 1},
        {"first fails", 0, false, -1},
        {"second fails", 1, false, -1},
        {"second sprite table short", -1, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const VkrFileSelectFrameSource sources[2] = {
            {a.vram.data(), a.vram.size(), a.sat.data(), a.sat.size(), 0},
            {b.vram.data(), b.vram.size(), b.sat.data(), c.short_second ? short_sat : 512, 5}};
        // Filled with a value that is neither null nor a usable pointer, so the checks after the
        // call show that the function sets both entries even when it fails.
        uint16_t *frames[2] = {reinterpret_cast<uint16_t *>(1), reinterpret_cast<uint16_t *>(1)};
        g_failing_allocation = c.failing;
        vkr_trace_file_select_set_allocation_fault_hook(fail_one_allocation);
#ifdef GKTEST_COUNTS_ALLOCATIONS
        ASSERT_TRUE(gktest::install_allocation_hooks());
        gktest::start_counting_allocations();
#endif
        const int result = vkr_trace_compose_file_select_frames(sources, 2, frames);
        if (result == 1) {
            EXPECT_TRUE(std::equal(a.cells.begin(), a.cells.end(), frames[0]));
            EXPECT_TRUE(std::equal(b.cells.begin(), b.cells.end(), frames[1]));
            // Called while allocations are still being counted, so that the buffers handed over on
            // success are seen to come back as well. It also has to reset both pointers to null,
            // which is checked below for success and failure alike.
            vkr_trace_file_select_frames_free(frames, 2);
        }
#ifdef GKTEST_COUNTS_ALLOCATIONS
        const uint64_t taken = gktest::stop_counting_allocations();
        EXPECT_EQ(gktest::counted_frees(), taken);
        // A failing request takes nothing itself, so failing number 0 leaves none taken and number
        // 1 leaves one. The short sprite table still costs two buffers, both of which have to be
        // freed.
        EXPECT_EQ(taken, c.failing < 0 ? 2u : (uint64_t)c.failing);
#endif
        vkr_trace_file_select_set_allocation_fault_hook(nullptr);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(frames[0], nullptr);
        EXPECT_EQ(frames[1], nullptr);
    }
    // Only one source exists, so the count of 3 must be refused before any source after the first
    // is read. A count of 0 and a null list are refused too.
    uint16_t *frames[3] = {};
    const VkrFileSelectFrameSource one = {a.vram.data(), a.vram.size(), a.sat.data(), 512, 0};
    EXPECT_EQ(vkr_trace_compose_file_select_frames(&one, 3, frames), 0);
    EXPECT_EQ(vkr_trace_compose_file_select_frames(&one, 0, frames), 0);
    EXPECT_EQ(vkr_trace_compose_file_select_frames(nullptr, 1, frames), 0);
    EXPECT_EQ(frames[0], nullptr);
}

TEST(VeskarFileSelectTextSource, TheThreeEntriesTextsInTheUsBin) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(gktest::veskar::install_disc_catalogue(catalogue, "", &error)) << error;
    const gktest::veskar::Disc &d = gktest::veskar::disc();
    const char *us = veskar_v1_track02_md5_for_variant(2);
    // Takes the image as a string so that the cases can pass edited or shortened copies, and the
    // digest as a pointer so that it can be null.
    auto bind = [&](const std::string &image, const char *md5, VeskarV1FileSelectTextSource *out) {
        return veskar_v1_raw_loader_trace_bind_file_select_text_source(
            reinterpret_cast<const uint8_t *>(image.data()), image.size(), md5, out);
    };
    VeskarV1FileSelectTextSource t;
    ASSERT_EQ(bind(d.us_bin, us, &t), 1);
    EXPECT_EQ(t.variant, 2u);
    EXPECT_STREQ(t.track02_md5, us);
    EXPECT_EQ(t.entries, 3u);
    // The expected place of each entry: a sector of the image and a byte within the raw sector.
    const uint32_t sectors[3] = {1258, 1260, 1262};
    const uint16_t raw[3] = {430, 250, 250};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.sectors[i], sectors[i]);
        EXPECT_EQ(t.raw_offsets[i], raw[i]);
        // Counts user data only: 2048 bytes for each sector before, and the raw offset less the 16
        // bytes of sync and header. The first entry is at 1258 * 2048 + 430 - 16 = 2,576,798.
        EXPECT_EQ(t.user_offsets[i], (uint64_t)sectors[i] * 2048 + raw[i] - 16);
    }
    EXPECT_EQ(t.play_hash, 0xEF1550ADu);
    EXPECT_EQ(t.load_hash, 0xAA654403u);
    EXPECT_EQ(t.flags[1], 1u);
    EXPECT_EQ(t.zero, 0u);

    // One changed byte in any of the six texts, another edition or an image
    // cut inside the last text.
    const size_t texts[6] = {2959246, 2959274 + 22, 2963770 + 11,
                             2963795, 2968474 + 22, 2968499 + 5};
    for (size_t at : texts) {
        std::string changed = d.us_bin;
        changed[at] = (char)(changed[at] ^ 0x20);
        EXPECT_EQ(bind(changed, us, &t), 0) << at;
        // The record still holds the last good result when the first case begins, so a 0 here
        // shows that a refusal clears it.
        EXPECT_EQ(t.ok, 0u) << at;
    }
    // The Japanese image comes with its own matching digest, so it is refused for its edition and
    // not for a mismatch.
    EXPECT_EQ(bind(d.jp_bin, veskar_v1_track02_md5_for_variant(1), &t), 0);
    EXPECT_EQ(bind(d.us_bin.substr(0, 2968499 + 22), us, &t), 0);
    EXPECT_EQ(bind(d.us_bin, nullptr, &t), 0);
}

namespace {

// The reader hands over a buffer that the caller frees. The text is copied by length before that.
// A file that cannot be read gives an empty string, which the binding then refuses.
std::string read_back(const std::string &path) {
    size_t n = 0;
    char *text = vkr_trace_read_file(path.c_str(), &n);
    std::string out = text ? std::string(text, n) : std::string();
    std::free(text);
    return out;
}

// The line of a trace that starts with `start`, replaced by `with` (or
// removed when it is empty); the text unchanged when no line starts so.
std::string edit_line(const std::string &trace, const std::string &start, const std::string &with) {
    // The first line has no line feed before it and is compared on its own. For any other line the
    // search finds the feed before it, and one is added to reach the line's start. The line must
    // end in a line feed.
    size_t at = trace.compare(0, start.size(), start) == 0 ? 0 : trace.find("\n" + start);
    if (at == std::string::npos) return trace;
    if (at) ++at;
    const size_t end = trace.find('\n', at);
    return trace.substr(0, at) + with + (with.empty() ? "" : "\n") + trace.substr(end + 1);
}

std::string replace_all(std::string text, const std::string &from, const std::string &to) {
    // The search goes on after the inserted text, so a replacement that contains the pattern, such
    // as a line feed turned into a carriage return and a line feed, is not replaced again without
    // end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(VeskarFileSelectTransport, TheWritersTracesBindTheBlockAndTheSpriteTableUpload) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(gktest::veskar::catalogue_text(), &error)) << error;
    const gktest::veskar::Disc &d = gktest::veskar::disc();
    const char *us = veskar_v1_track02_md5_for_variant(2);
    gktest::TempDir dir;
    // The traces are written to files and read back, so what binds below is what the writer leaves
    // on disk, not only the strings in memory.
    ASSERT_TRUE(gktest::veskar::write_file_select_run(dir.file("captures"), gktest::veskar::file_select_run()));
    gktest::veskar::FileSelectRun run;
    run.cd = read_back(dir.file("captures/us-file-select-cd.txt"));
    run.source_write = read_back(dir.file("captures/us-file-select-source-write.txt"));
    run.read = read_back(dir.file("captures/us-file-select-read.txt"));
    run.single_read = read_back(dir.file("captures/us-file-select-single-read.txt"));
    run.vdc = read_back(dir.file("captures/us-file-select-vdc.txt"));
    // Both the traces and the image are arguments, because the cases below change one and leave
    // the other alone.
    auto bind = [&](const gktest::veskar::FileSelectRun &r, const std::string &image, const char *md5,
                    VeskarV1FileSelectTransport *out) {
        return veskar_v1_raw_loader_trace_bind_file_select_encoded_transport(
            r.cd.c_str(), r.source_write.c_str(), r.read.c_str(), r.single_read.c_str(), r.vdc.c_str(),
            reinterpret_cast<const uint8_t *>(image.data()), image.size(), md5, out);
    };
    VeskarV1FileSelectTransport t;
    ASSERT_EQ(bind(run, d.us_bin, us, &t), 1);
    EXPECT_EQ(t.ok, 1u);
    EXPECT_EQ(t.variant, 2u);
    EXPECT_STREQ(t.track02_md5, us);
    EXPECT_EQ(t.scsi_generation, 12u);
    EXPECT_EQ(t.lba, 4668u);
    EXPECT_EQ(t.track02_sector, 1659u);
    // Here the offset is in the raw image: 1659 sectors of 2352 bytes and 16 bytes of sync and
    // header make 3,901,984.
    EXPECT_EQ(t.user_offset, 3901984u);
    EXPECT_EQ(t.block_bytes, 195u);
    EXPECT_EQ(t.sector_hash, 0xFCC73C77u);
    EXPECT_EQ(t.block_hash, 0xEFAD54B3u);
    // The block is stored twice before it is used: in frame 8,564 by the first writer, in frame
    // 8,571 by the second at another address, and frame 8,580 then reads it.
    EXPECT_EQ(t.first_frame, 8564u);
    EXPECT_EQ(t.first_writer, 0xEA9Eu);
    EXPECT_EQ(t.first_writer_physical, 0x0A9Eu);
    EXPECT_EQ(t.first_base, 0xDDC5Bu);
    EXPECT_EQ(t.second_frame, 8571u);
    EXPECT_EQ(t.second_writer, 0x3446u);
    EXPECT_EQ(t.second_writer_physical, 0x1F1446u);
    EXPECT_EQ(t.second_base, 0xD1D3Du);
    EXPECT_EQ(t.read_frame, 8580u);
    EXPECT_EQ(t.reader, 0x514Bu);
    EXPECT_EQ(t.reader_physical, 0x10514Bu);
    EXPECT_EQ(t.upload_writer, 0x5110u);
    EXPECT_EQ(t.upload_writer_physical, 0x105110u);
    // Setup and data together are 525 writes, numbered from 0, so the first data byte is write 13.
    // The 512 bytes fill the 256 words 0x0800 to 0x08FF.
    EXPECT_EQ(t.setup_writes, 13u);
    EXPECT_EQ(t.data_writes, 512u);
    EXPECT_EQ(t.data_hash, 0xA8007F15u);
    EXPECT_EQ(t.first_word, 0x0800u);
    EXPECT_EQ(t.last_word, 0x08FFu);
    EXPECT_EQ(t.words, 256u);
    for (uint32_t f : t.flags) EXPECT_EQ(f, 1u);
    EXPECT_EQ(t.zero, 0u);

    // Each edit alone fails the binder and leaves its record all zero.
    using Run = gktest::veskar::FileSelectRun;
    const std::string sector_line = "cd_interface_raw_sector_read lba=4668";
    // The blank at the end keeps this from matching writes 130 to 139 as well.
    const std::string data_line = "file_select_vdc_write sequence=13 ";
    const std::string setup_line = "file_select_vdc_write sequence=11 ";
    // Held as std::function because several edits capture the line prefixes above, which a plain
    // function pointer could not do.
    const struct {
        const char *what;
        std::function<void(Run &)> edit;
    } edits[] = {
        {"generation 12 reading another sector",
         [](Run &r) { r.cd = replace_all(r.cd, "cdb=0800123c0100 start_lba=4668", "cdb=0800123d0100 start_lba=4669"); }},
        {"the raw sector delivered twice",
         [&](Run &r) { r.cd += r.cd.substr(r.cd.find(sector_line)); }},
        {"the raw sector's span with another digest",
         [](Run &r) { r.cd = replace_all(r.cd, "span_bytes=32 span_fnv1a=f58a8575", "span_bytes=32 span_fnv1a=f58a8576"); }},
        {"a CD trace with no lines", [](Run &r) { r.cd.clear(); }},
        {"the screen's read in frame 8,581",
         [](Run &r) { r.single_read = replace_all(r.single_read, "frame=8580", "frame=8581"); }},
        {"a second read in the single-read trace", [](Run &r) { r.single_read += r.single_read; }},
        {"the game's reads of the block in another frame than its stores",
         [](Run &r) { r.read = replace_all(r.read, "frame=8571", "frame=8572"); }},
        {"the system card's copy in the game's frame",
         [](Run &r) { r.source_write = replace_all(r.source_write, "frame=8564", "frame=8571"); }},
        {"a second VDC header",
         [](Run &r) { r.vdc = "source=mednafen-pce-instrumented-file-select-vdc\n" + r.vdc; }},
        {"a VDC write out of sequence",
         [&](Run &r) { r.vdc = edit_line(r.vdc, data_line, ""); }},
        {"the write address's high byte to the data port's low byte",
         [&](Run &r) {
             // Write 11 is still there and in sequence, but goes to port address 2; only where it
             // is sent can give it away.
             r.vdc = edit_line(r.vdc, setup_line,
                               "file_select_vdc_write sequence=11 frame=8580 logical_address=2 "
                               "physical_address=1fe002 value=8 writer_pc=5107 writer_physical_pc=105107");
         }},
        {"the first data byte to the high port",
         [&](Run &r) {
             const size_t at = r.vdc.find(data_line);
             const size_t end = r.vdc.find('\n', at);
             // Both the logical and the physical address are changed, so the line agrees with
             // itself and is wrong only in the port it names.
             r.vdc.replace(at, end - at,
                           replace_all(replace_all(r.vdc.substr(at, end - at), "logical_address=2 ",
                                                   "logical_address=3 "),
                                       "physical_address=1fe002", "physical_address=1fe003"));
         }},
        {"one sprite table byte changed",
         [&](Run &r) {
             const size_t at = r.vdc.find("value=", r.vdc.find(data_line));
             // Replaces the first digit of the value by 2 if it is 1 and by 1 otherwise, so the
             // byte is certain to change whatever it was.
             r.vdc.replace(at, 7, r.vdc[at + 6] == '1' ? "value=2" : "value=1");
         }},
        {"the upload's last write missing",
         [](Run &r) { r.vdc = r.vdc.substr(0, r.vdc.rfind("file_select_vdc_write")); }},
    };
    for (const auto &e : edits) {
        Run edited = run;
        e.edit(edited);
        // An edit whose pattern is missing would leave the run as it was. This stops the test
        // there, instead of reporting a binder that rightly accepted good traces.
        ASSERT_NE(edited.cd + edited.source_write + edited.read + edited.single_read + edited.vdc,
                  run.cd + run.source_write + run.read + run.single_read + run.vdc)
            << e.what;
        EXPECT_EQ(bind(edited, d.us_bin, us, &t), 0) << e.what;
        EXPECT_EQ(t.ok, 0u) << e.what;
        // The record is reused from the successful binding, so a leftover frame number would show
        // here.
        EXPECT_EQ(t.first_frame, 0u) << e.what;
    }
    // A byte of the block changed in the image, with traces made from it or
    // not; the Japanese BIN; an image that ends before the sector.
    std::string changed = d.us_bin;
    changed[1659 * 2352 + 16 + 100] ^= 0x01;
    EXPECT_EQ(bind(run, changed, us, &t), 0);
    // These traces are made from the changed image and agree with it, and still do not bind:
    // agreement between the two is not enough.
    EXPECT_EQ(bind(gktest::veskar::make_file_select_run(changed), changed, us, &t), 0);
    EXPECT_EQ(bind(run, d.jp_bin, veskar_v1_track02_md5_for_variant(1), &t), 0);
    // The image is cut exactly where the sector begins, so none of its bytes are there to read.
    EXPECT_EQ(bind(run, d.us_bin.substr(0, 1659 * 2352), us, &t), 0);
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_file_select_encoded_transport(
                  run.cd.c_str(), run.source_write.c_str(), nullptr, run.single_read.c_str(), run.vdc.c_str(),
                  reinterpret_cast<const uint8_t *>(d.us_bin.data()), d.us_bin.size(), us, &t),
              0);
}

TEST(VeskarFileSelectFrameEndState, TheStateOfOneFrameAndTheSharedReaderOnTheSameTexts) {
    const gktest::veskar::FileSelectRun &run = gktest::veskar::file_select_run();
    const std::string good = run.state[1];
    // The edits below search for pieces of this text, so its exact wording is settled before they
    // rely on it.
    ASSERT_EQ(good,
              "GLIMMERAK_VESKAR_VDC_STATE_V1\n"
              "vdc=0 bxr=0 byr=e8 mwr=10 hsr=202 hdr=41f vsr=f02 vdr=ef vcr=4 cr=c8\n"
              "snapshot_frame_end=8580\n");
    const std::string header = "GLIMMERAK_VESKAR_VDC_STATE_V1\n";
    const std::string vdc = "vdc=0 bxr=0 byr=e8 mwr=10 hsr=202 hdr=41f vsr=f02 vdr=ef vcr=4 cr=c8\n";
    const std::string end = "snapshot_frame_end=8580\n";
    // Each text checked as frame 8,580's state with scroll 232, and read by
    // the shared reader.
    const struct {
        const char *what;
        std::string text;
        int state, parse;
    } cases[] = {
        {"the writer's file", good, 1, 0},
        {"its lines in another order", end + vdc + header, 1, 0},
        {"the last line without its line feed", good.substr(0, good.size() - 1), 1, 0},
        {"an empty line at the end", good + "\n", 0, -1},
        {"an empty line between", header + vdc + "\n" + end, 0, -1},
        {"a second vdc= line", good + vdc, 0, -1},
        {"a second frame line", good + end, 0, -1},
        {"a second header", header + good, 0, -1},
        {"a line of another kind", good + "note=1\n", 0, -1},
        {"a blank after the registers", header + vdc.substr(0, vdc.size() - 1) + " \n" + end, 0, -1},
        {"carriage returns", replace_all(good, "\n", "\r\n"), 0, -1},
        {"the second VDC", header + "vdc=1" + vdc.substr(5) + end, 0, -1},
        {"a register wider than 16 bits", replace_all(good, "cr=c8", "cr=100c8"), 0, -1},
        {"no frame line", header + vdc, 0, 0},
        {"another frame", replace_all(good, "=8580", "=8581"), 0, 0},
        {"another scroll (frame 8,579's)", replace_all(good, "byr=e8", "byr=e9"), 0, 0},
        {"another control register", replace_all(good, "cr=c8", "cr=c9"), 0, 0},
        {"another map width", replace_all(good, "mwr=10", "mwr=50"), 0, 0},
    };
    for (const auto &c : cases) {
        // The scroll is compared with the byr register, which is in hexadecimal: e8 is 232, and e9
        // is 233.
        EXPECT_EQ(vkr_trace_file_select_frame_end_state(c.text.c_str(), 8580, 232), c.state) << c.what;
        VeskarV1VdcState s;
        EXPECT_EQ(veskar_v1_vdc_state_parse(c.text.data(), c.text.size(), &s), c.parse) << c.what;
    }
    // The writer's frames on each side, each with its own scroll only.
    EXPECT_EQ(vkr_trace_file_select_frame_end_state(run.state[0].c_str(), 8579, 233), 1);
    // Frame 8,579 is the only one of the three with scroll 233, so it is refused with 232, while
    // frame 8,581 already has the scroll of frame 8,580.
    EXPECT_EQ(vkr_trace_file_select_frame_end_state(run.state[0].c_str(), 8579, 232), 0);
    EXPECT_EQ(vkr_trace_file_select_frame_end_state(run.state[2].c_str(), 8581, 232), 1);
    EXPECT_EQ(vkr_trace_file_select_frame_end_state(nullptr, 8580, 232), 0);
}

namespace {

// Frame digests as the captures name them: each cell's low byte and bit 8,
// and each cell's colour word from the palette.
uint32_t cells_hash(const std::vector<uint16_t> &cells) {
    std::string bytes;
    // Two bytes for each cell in screen order: sprite cell 0x131 adds 31 01 and background cell
    // 0x51 adds 51 00.
    for (uint16_t c : cells) bytes += {(char)(c & 0xFF), (char)((c >> 8) & 1)};
    return gktest::veskar::fnv1a32(bytes);
}
uint32_t palette_bytes_hash(const std::vector<uint16_t> &cells, const std::string &palette) {
    std::string bytes;
    // Two palette bytes for each cell, at twice its index: cell 0x131 takes bytes 610 and 611. The
    // palette has to reach as far as the highest cell in use, or substr throws or returns too
    // little.
    for (uint16_t c : cells) bytes += palette.substr(2 * (size_t)(c & 0x1FF), 2);
    return gktest::veskar::fnv1a32(bytes);
}

}  // namespace

TEST(VeskarFileSelectSatFrame, TheWrittenSnapshotsMeetEveryDigestOfBothScrolls) {
    // Recomputed from the written files, so that a slip in the writer's
    // forcing shows here rather than as a refusal.
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::veskar::write_file_select_run(dir.file("captures"), gktest::veskar::file_select_run()));
    std::string vram, palette, sat;
    ASSERT_TRUE(gktest::read_file(dir.file("captures/file-select-vram-8580.bin"), &vram));
    ASSERT_TRUE(gktest::read_file(dir.file("captures/file-select-palette-8580.bin"), &palette));
    ASSERT_TRUE(gktest::read_file(dir.file("captures/file-select-sat-8580.bin"), &sat));
    using gktest::veskar::fnv1a32;
    EXPECT_EQ(fnv1a32(vram), 0x832B4D13u);
    EXPECT_EQ(fnv1a32(palette), 0x5376A91Bu);
    EXPECT_EQ(fnv1a32(sat), 0xA8007F15u);
    // The table was uploaded from VRAM word 0x0800 on, which is byte 4096, so the snapshot of VRAM
    // holds a second copy of it there.
    EXPECT_EQ(vram.substr(4096, 512), sat);
    // Patterns 0x108 to 0x10F: eight patterns of 128 bytes, starting at 0x108 * 128 = 0x8400.
    EXPECT_EQ(fnv1a32(vram.substr(0x8400, 0x400)), 0xBA5526C5u);
    // One set of snapshots serves both scrolls; only the scroll given to the composer separates
    // the two frames.
    const struct {
        uint32_t scroll, cells, palette_bytes;
        size_t non_transparent;
    } frames[] = {{232, 0x7622AEE1, 0x8F1CF573, 43087}, {233, 0xAF183E0D, 0x68FE4A69, 43047}};
    std::vector<uint16_t> composed[2];
    for (int i = 0; i < 2; ++i) {
        composed[i].resize(256 * 240);
        ASSERT_EQ(vkr_trace_compose_file_select_source_frame(
                      reinterpret_cast<const uint8_t *>(vram.data()), vram.size(),
                      reinterpret_cast<const uint8_t *>(sat.data()), sat.size(), frames[i].scroll,
                      composed[i].data()),
                  1);
        EXPECT_EQ(cells_hash(composed[i]), frames[i].cells) << frames[i].scroll;
        EXPECT_EQ(palette_bytes_hash(composed[i], palette), frames[i].palette_bytes) << frames[i].scroll;
        // A transparent cell is 0, so the rest of the 61,440 cells are the ones that show
        // something.
        EXPECT_EQ(256u * 240u - (size_t)std::count(composed[i].begin(), composed[i].end(), 0),
                  frames[i].non_transparent);
    }
    // The two scrolls differ only on the panels, never where a sprite is.
    size_t differ = 0;
    int left = 256, right = -1, top = 240, bottom = -1;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint16_t a = composed[0][(size_t)y * 256 + (size_t)x],
                           b = composed[1][(size_t)y * 256 + (size_t)x];
            if ((a & 0x1FF) == (b & 0x1FF)) continue;
            // The two cells are joined so that a sprite in either frame is noticed, not only one
            // present in both.
            EXPECT_FALSE((a | b) & 0x100) << x << ", " << y;
            ++differ;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The count and the bounds are those the scroll transition's record reports for the same two
    // scrolls, reached here by a separate comparison.
    EXPECT_EQ(differ, 12644u);
    EXPECT_EQ(left, 32);
    EXPECT_EQ(right, 223);
    EXPECT_EQ(top, 64);
    EXPECT_EQ(bottom, 175);
}

TEST(VeskarFileSelectSatFrame, TheUploadedTableAndFrame8580BindAfterTheTransport) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(gktest::veskar::catalogue_text(), &error)) << error;
    const gktest::veskar::Disc &d = gktest::veskar::disc();
    const gktest::veskar::FileSelectRun &run = gktest::veskar::file_select_run();
    const gktest::veskar::FileSelectSnapshots &snap = gktest::veskar::file_select_snapshots();
    VeskarV1FileSelectTransport transport;
    ASSERT_EQ(veskar_v1_raw_loader_trace_bind_file_select_encoded_transport(
                  run.cd.c_str(), run.source_write.c_str(), run.read.c_str(), run.single_read.c_str(),
                  run.vdc.c_str(), reinterpret_cast<const uint8_t *>(d.us_bin.data()), d.us_bin.size(),
                  veskar_v1_track02_md5_for_variant(2), &transport),
              1);
    // Holds the binder's inputs by value, so each case can spoil a copy while the good set stays
    // whole.
    struct Inputs {
        VeskarV1FileSelectTransport transport;
        std::string state, vram, palette, sat;
    };
    auto bind = [](const Inputs &in, VeskarV1FileSelectSatFrame *out) {
        auto b = [](const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); };
        return veskar_v1_raw_loader_trace_bind_file_select_sat_frame(
            &in.transport, in.state.c_str(), b(in.vram), in.vram.size(), b(in.palette), in.palette.size(),
            b(in.sat), in.sat.size(), out);
    };
    const Inputs good{transport, run.state[1], snap.vram, snap.palette, snap.sat};
    VeskarV1FileSelectSatFrame f;
    ASSERT_EQ(bind(good, &f), 1);
    EXPECT_EQ(f.variant, 2u);
    EXPECT_STREQ(f.track02_md5, transport.track02_md5);
    EXPECT_EQ(f.frame, 8580u);
    EXPECT_EQ(f.first_word, 0x0800u);
    EXPECT_EQ(f.last_word, 0x08FFu);
    EXPECT_EQ(f.sat_bytes, 512u);
    EXPECT_EQ(f.sat_hash, 0xA8007F15u);
    EXPECT_EQ(f.vram_hash, 0x832B4D13u);
    EXPECT_EQ(f.palette_hash, 0x5376A91Bu);
    // Equal to the digest of the sprite table's own snapshot, as VRAM's copy of it must be.
    EXPECT_EQ(f.vram_sat_hash, 0xA8007F15u);
    EXPECT_EQ(f.sprites, 18u);
    EXPECT_EQ(f.sprites_below, 12u);
    EXPECT_EQ(f.first_pattern, 0x108u);
    EXPECT_EQ(f.last_pattern, 0x10Fu);
    EXPECT_EQ(f.pattern_bytes, 1024u);
    EXPECT_EQ(f.pattern_hash, 0xBA5526C5u);
    EXPECT_EQ(f.map_cells_on_sat, 0u);
    EXPECT_EQ(f.cells, 61440u);
    // The parts add up: 18,511 background cells and 24,576 sprite cells make the 43,087 that are
    // not transparent.
    EXPECT_EQ(f.non_transparent, 43087u);
    EXPECT_EQ(f.background, 18511u);
    EXPECT_EQ(f.sprite_cells, 24576u);
    EXPECT_EQ(f.distinct, 40u);
    EXPECT_EQ(f.cell_hash, 0x7622AEE1u);
    EXPECT_EQ(f.cell_palette_hash, 0x8F1CF573u);
    EXPECT_EQ(f.sat_in_vram, 1u);
    EXPECT_EQ(f.colour_257_clear, 1u);
    EXPECT_EQ(f.reserved, 0u);
    EXPECT_EQ(f.sprite_left, 32u);
    EXPECT_EQ(f.sprite_right, 223u);
    EXPECT_EQ(f.sprite_top, 0u);
    EXPECT_EQ(f.sprite_bottom, 239u);
    EXPECT_EQ(f.byr, 0xE8u);
    EXPECT_EQ(f.mwr, 0x10u);
    EXPECT_EQ(f.cr, 0xC8u);
    for (uint32_t flag : f.flags) EXPECT_EQ(flag, 1u);
    EXPECT_EQ(f.zero, 0u);

    // Each edit touches one input. The map cell's tile 0x085 starts at byte 0x85 * 32 = 4256,
    // inside the table's bytes 4096 to 4607. The colour changed is entry 0x13, which is palette 1,
    // colour 3. The last word 0x0900 is one past the upload's real end.
    const struct {
        const char *what;
        std::function<void(Inputs &)> edit;
    } edits[] = {
        {"a transport record that was refused", [](Inputs &in) { in.transport.ok = 0; }},
        {"a transport of another frame", [](Inputs &in) { in.transport.read_frame = 8581; }},
        {"a transport whose upload ended elsewhere", [](Inputs &in) { in.transport.last_word = 0x0900; }},
        {"frame 8,579's scroll in the state", [](Inputs &in) { in.state = replace_all(in.state, "byr=e8", "byr=e9"); }},
        {"a second vdc= line", [](Inputs &in) { in.state += in.state.substr(in.state.find("vdc=")); }},
        {"a short palette", [](Inputs &in) { in.palette.pop_back(); }},
        {"VRAM's copy of the table differing", [](Inputs &in) { in.vram[4096 + 7] ^= 1; }},
        // Map word 3 naming tile 0x085: a cell over the table's bytes.
        {"a map cell on the table's tiles", [](Inputs &in) { in.vram[6] = (char)0x85; in.vram[7] = 0; }},
        {"a colour of the panels changed", [](Inputs &in) { in.palette[2 * 0x13] ^= 1; }},
    };
    for (const auto &e : edits) {
        // Copied afresh, so edits do not add up from one case to the next. The record is not, and
        // comes in holding the good frame's numbers, so the zeros expected below have to be
        // written by the refusal.
        Inputs in = good;
        e.edit(in);
        EXPECT_EQ(bind(in, &f), 0) << e.what;
        EXPECT_EQ(f.ok, 0u) << e.what;
        EXPECT_EQ(f.cells, 0u) << e.what;
    }
}
