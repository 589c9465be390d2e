// The file-select screen's search for one copy of its 195-byte block in a
// trace, and the frame the VDC shows from VRAM and the sprite table, on
// small fixtures of our own and on the captured run's frame 8,580; and the
// file entries' texts in the synthetic US BIN.
#include "veskar_v1_file_select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "allocation_hooks.h"
#include "golden.h"
#include "testbuild/test_catalogue_file.h"
#include "veskar_capture_run.h"
#include "veskar_disc_builder.h"
#include "veskar_row_catalogue.h"
#include "veskar_track02_media.h"

namespace {

std::string hex(uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "%llx", (unsigned long long)v);
    return b;
}

struct Store {
    uint32_t frame, physical, value, code, code_physical;
};

std::string lines(const std::string &kind, const std::vector<Store> &stores) {
    std::string t;
    uint32_t sequence = 0;
    const bool write = kind == "file_select_source_write";
    for (const Store &s : stores) {
        t += kind + " sequence=" + std::to_string(sequence++) +
             " frame=" + std::to_string(s.frame) + " logical_address=" + hex(s.physical & 0x1FFF) +
             " physical_address=" + hex(s.physical) + " value=" + hex(s.value) +
             (write ? " writer_pc=" : " reader_pc=") + hex(s.code) +
             (write ? " writer_physical_pc=" : " reader_physical_pc=") + hex(s.code_physical) +
             "\n";
    }
    return t;
}

constexpr uint32_t kBase = 0xDDC5B, kCode = 0x3446, kCodePhysical = 0x1F1446;

std::vector<uint8_t> block() {
    std::vector<uint8_t> b(195);
    for (size_t i = 0; i < b.size(); ++i) b[i] = (uint8_t)(i * 7 + 3);
    return b;
}

// Bytes from..to-1 of the block stored in order in one frame.
std::vector<Store> copy(size_t from, size_t to, uint32_t frame = 8580,
                        uint32_t code_physical = kCodePhysical) {
    const std::vector<uint8_t> b = block();
    std::vector<Store> out;
    for (size_t i = from; i < to; ++i)
        out.push_back({frame, kBase + (uint32_t)i, b[i], kCode, code_physical});
    return out;
}

std::vector<Store> operator+(std::vector<Store> a, const std::vector<Store> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(VeskarFileSelectRamSpan, ExactlyOneCompleteCopyByOneCodeInOneFrame) {
    const std::vector<uint8_t> b = block();
    const std::vector<Store> other_code = {{8580, kBase + 1, b[1], 0x5000, 0x105000}};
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
        for (const std::string kind : {"file_select_source_write", "file_select_read"}) {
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
    std::vector<uint16_t> cells = std::vector<uint16_t>(256 * 240, 0xFFFF);

    void word(std::vector<uint8_t> &bytes, size_t index, uint16_t v) {
        bytes[2 * index] = (uint8_t)v;
        bytes[2 * index + 1] = (uint8_t)(v >> 8);
    }
    // Sprite table entry e from its SAT words (y and x with their offsets
    // of 64 and 32).
    void sprite(size_t e, int top, int x, uint16_t pattern_word, uint16_t attribute) {
        word(sat, 4 * e, (uint16_t)(top + 64));
        word(sat, 4 * e + 1, (uint16_t)(x + 32));
        word(sat, 4 * e + 2, pattern_word);
        word(sat, 4 * e + 3, attribute);
    }
    // Every row of a 16 x 16 pattern: plane words as given.
    void pattern(uint32_t p, uint16_t p0, uint16_t p1 = 0, uint16_t p2 = 0, uint16_t p3 = 0) {
        for (uint32_t r = 0; r < 16; ++r) {
            const uint16_t planes[4] = {p0, p1, p2, p3};
            for (uint32_t k = 0; k < 4; ++k) word(vram, p * 64 + r + 16 * k, planes[k]);
        }
    }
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
    s.vram[32 + 5 * 2 + 16] = 0x01;
    s.vram[32 + 5 * 2 + 17] = 0x01;
    s.word(s.vram, 2 * 64 + 3, 0x5001);
    const struct {
        uint32_t scroll;
        int y_of_row0;  // the screen row showing the tile's row 0
    } cases[] = {{0, 16}, {13, 3}, {16, 0}, {240, 32}, {255 + 16 + 1, 255}};
    for (const auto &c : cases) {
        ASSERT_EQ(s.compose(c.scroll), 1);
        if (c.y_of_row0 + 5 >= 240) {
            EXPECT_EQ(s.at(24, 239), 0) << "scroll " << c.scroll;
            continue;
        }
        EXPECT_EQ(s.at(24, c.y_of_row0), 0x51) << "scroll " << c.scroll;
        EXPECT_EQ(s.at(25, c.y_of_row0), 0) << "scroll " << c.scroll;
        EXPECT_EQ(s.at(31, c.y_of_row0 + 5), 0x5C) << "scroll " << c.scroll;
        EXPECT_EQ(s.at(24, c.y_of_row0 + 5), 0) << "scroll " << c.scroll;
    }
    // The map is 64 words a row: a word on column 35 of row 0 is no cell
    // of row 1 or of column 3.
    Screen wide;
    wide.vram[32] = 0xFF;
    wide.word(wide.vram, 35, 0x1001);
    ASSERT_EQ(wide.compose(), 1);
    EXPECT_EQ(wide.at(24, 8), 0);
    EXPECT_EQ(wide.at(24, 0), 0);
    // A map word naming a tile past the 64 KiB of VRAM (tiles 2,048 on)
    // shows nothing there instead of reading past the snapshot.
    Screen past;
    past.vram[65535] = 0xFF;
    past.word(past.vram, 0, 0x1FFF);
    past.word(past.vram, 1, 0x17FF);  // the last tile inside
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
    EXPECT_EQ(bad.cells[0], 0xFFFF);
}

TEST(VeskarFileSelectFrame, SpriteColumnsFlipsSizesAndPriority) {
    // Pattern 0x108: pixel 0 colour 1, pixel 15 colour 2; 0x109: pixel 0
    // colour 8; 0x10A (a tall sprite's lower half): pixel 0 colour 4.
    auto base = [] {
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
    const uint16_t narrow = 0x0003, wide = 0x0103;  // palette 3
    Screen plain = base(), hflip = base(), vflip = base(), two = base(), wide_flip = base(),
           tall = base(), behind = base(), front = base(), sixteen = base(), stacked = base();
    plain.sprite(0, 5, 10, 0x210, narrow);
    hflip.sprite(0, 5, 10, 0x210, narrow | 0x800);
    // Row 0 of pattern 0x108 only, flipped to the sprite's last row.
    vflip.word(vflip.vram, 0x108 * 64 + 0 + 32, 0x4000);  // pixel 1 colour 4
    vflip.sprite(0, 5, 10, 0x210, narrow | 0x8000);
    two.sprite(0, 5, 10, 0x210, wide);
    wide_flip.sprite(0, 5, 10, 0x210, wide | 0x800);
    tall.sprite(0, 5, 10, 0x210, narrow | 0x1000);
    // A background pixel under the sprite's first column.
    for (Screen *s : {&behind, &front}) {
        s->vram[32] = 0x80;
        for (int r = 0; r < 8; ++r) s->vram[32 + 2 * r] = 0x80;
        s->word(s->vram, 1 * 64 + 1, 0x2001);  // map row 1, column 1: x 8, y 8 to 15
    }
    behind.sprite(0, 8, 8, 0x210, narrow);
    front.sprite(0, 8, 8, 0x210, narrow | 0x80);
    // Fifteen narrow sprites on row 50, then a wide one: only its first
    // column has a place.
    for (size_t e = 0; e < 15; ++e) sixteen.sprite(e, 50, 200, 0x212, narrow);
    sixteen.sprite(15, 50, 100, 0x210, wide);
    // Two sprites on the same place: entry 1 is drawn first.
    stacked.sprite(0, 5, 10, 0x210, 0x0004);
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
    int left = 256, right = -1, top = 240, bottom = -1;
    bool background_outside = false;
    std::vector<uint8_t> rgba(256 * 240 * 4);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint16_t cell = cells[(size_t)y * 256 + (size_t)x];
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
            const uint16_t w = (uint16_t)((uint8_t)f.palette[i] | ((uint8_t)f.palette[i + 1] << 8));
            uint8_t *px = &rgba[4 * ((size_t)y * 256 + (size_t)x)];
            px[0] = (uint8_t)(((w >> 3) & 7) * 36);
            px[1] = (uint8_t)(((w >> 6) & 7) * 36);
            px[2] = (uint8_t)((w & 7) * 36);
            px[3] = 0xFF;
        }
    }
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
int fail_one_allocation(int allocation) { return allocation == g_failing_allocation; }

}  // namespace

// The buffers a binder composes into: each frame as the composer gives it,
// and when the first or the second buffer cannot be allocated, or a
// snapshot has the wrong size, a clean failure that gives back every buffer
// it took.
TEST(VeskarFileSelectFrame, OwnedFramesAreFreedOnEveryFailure) {
    Screen a, b;
    a.pattern(0, 0xFFFF);
    a.word(a.vram, 0, 0x1000);  // map cell 0: tile 0, palette 1
    b = a;
    a.sprite(0, 10, 20, 0x100, 0x0003);
    a.word(a.vram, 0x80 * 64, 0x8000);  // pattern 0x80, one pixel per row
    ASSERT_EQ(a.compose(0), 1);
    ASSERT_EQ(b.compose(5), 1);
    const uint64_t short_sat = 511;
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
            vkr_trace_file_select_frames_free(frames, 2);
        }
#ifdef GKTEST_COUNTS_ALLOCATIONS
        const uint64_t taken = gktest::stop_counting_allocations();
        EXPECT_EQ(gktest::counted_frees(), taken);
        EXPECT_EQ(taken, c.failing < 0 ? 2u : (uint64_t)c.failing);
#endif
        vkr_trace_file_select_set_allocation_fault_hook(nullptr);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(frames[0], nullptr);
        EXPECT_EQ(frames[1], nullptr);
    }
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
    auto bind = [&](const std::string &image, const char *md5, VeskarV1FileSelectTextSource *out) {
        return veskar_v1_raw_loader_trace_bind_file_select_text_source(
            reinterpret_cast<const uint8_t *>(image.data()), image.size(), md5, out);
    };
    VeskarV1FileSelectTextSource t;
    ASSERT_EQ(bind(d.us_bin, us, &t), 1);
    EXPECT_EQ(t.variant, 2u);
    EXPECT_STREQ(t.track02_md5, us);
    EXPECT_EQ(t.entries, 3u);
    const uint32_t sectors[3] = {1258, 1260, 1262};
    const uint16_t raw[3] = {430, 250, 250};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.sectors[i], sectors[i]);
        EXPECT_EQ(t.raw_offsets[i], raw[i]);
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
        EXPECT_EQ(t.ok, 0u) << at;
    }
    EXPECT_EQ(bind(d.jp_bin, veskar_v1_track02_md5_for_variant(1), &t), 0);
    EXPECT_EQ(bind(d.us_bin.substr(0, 2968499 + 22), us, &t), 0);
    EXPECT_EQ(bind(d.us_bin, nullptr, &t), 0);
}
