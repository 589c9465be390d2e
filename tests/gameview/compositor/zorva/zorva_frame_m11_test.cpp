// Title E's frame in the game view: where its 320 x 224 picture lands in
// pictures of other sizes, and its colours in the renderer's palette.
#include "gameview/compositor/zorva/zorva_frame_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "shared/video/render_m11.h"
#include "zorva/view/zorva_framebuffer.h"
#include "zorva/startup/zorva_startup_presentation.h"
#include "zorva/view/zorva_viewport.h"

namespace {

// A frame whose every pixel tells its place: (x + 3y) mod 251 + 1, never 0.
std::unique_ptr<ZorvaFramebuffer> patterned() {
    std::unique_ptr<ZorvaFramebuffer> f(new ZorvaFramebuffer);
    zorva_fb_init(f.get());
    // Values run from 1 to 251, so a cleared pixel (0) cannot pass for picture. One step right
    // adds 1 and one step down adds 3, so a wrong offset or row stride shows. The last pixel,
    // (319, 223), gives 988 % 251 + 1 = 236.
    for (int32_t y = 0; y < ZORVA_FB_HEIGHT; ++y)
        for (int32_t x = 0; x < ZORVA_FB_WIDTH; ++x)
            f->colour[y * ZORVA_FB_WIDTH + x] = (uint8_t)((x + 3 * y) % 251 + 1);
    return f;
}

TEST(ZorvaFrame, PictureLandsInTheTopLeftCornerClipped) {
    const auto source = patterned();
    struct Case {
        int32_t w, h;
    };
    // Larger both ways, the same width and shorter, and smaller both ways.
    for (const Case c : {Case{640, 400}, Case{320, 200}, Case{160, 100}}) {
        std::vector<uint8_t> fb((size_t)c.w * c.h, 0);
        ASSERT_EQ(m11_zorva_present_picture(source.get(), 0, fb.data(), c.w, c.h), 1);
        for (int32_t y = 0; y < c.h; ++y) {
            for (int32_t x = 0; x < c.w; ++x) {
                // Nothing is scaled: 640 x 400 keeps 0 right of column 319 and below row 223, 320
                // x 200 loses the last 24 rows, and 160 x 100 takes just the corner.
                const uint8_t want = x < ZORVA_FB_WIDTH && y < ZORVA_FB_HEIGHT
                                         ? source->colour[y * ZORVA_FB_WIDTH + x]
                                         : 0;
                // ASSERT stops at the first wrong pixel; EXPECT could report up to 256000 of them
                // for the largest size.
                ASSERT_EQ(fb[(size_t)y * c.w + x], want)
                    << c.w << "x" << c.h << " at " << x << "," << y;
            }
        }
    }
    // A refused call has to leave the target alone, and the fill of 7 would show a clear to 0.
    std::vector<uint8_t> fb(16, 7);
    EXPECT_EQ(m11_zorva_present_picture(nullptr, 0, fb.data(), 4, 4), 0);
    EXPECT_EQ(m11_zorva_present_picture(source.get(), 0, nullptr, 4, 4), 0);
    EXPECT_EQ(m11_zorva_present_picture(source.get(), 0, fb.data(), 0, 4), 0);
    EXPECT_EQ(fb, std::vector<uint8_t>(16, 7));
}

TEST(ZorvaFrame, ColoursBecomeSixBitComponentsOnlyWhenAsked) {
    // The installed palette belongs to the renderer and outlives a test, so it is dropped first;
    // otherwise one left from earlier would make the "no palette" check below fail.
    M11_Render_ClearIndexedPaletteRgb6();
    auto source = patterned();
    source->palette[0] = 0x00FF8040u;
    source->palette[1] = 0xFF030201u;  // the top byte is not a component
    // The components differ, yet 252, 253 and 254 all give 63 once divided by 4.
    source->palette[255] = 0x00FCFDFEu;
    std::vector<uint8_t> fb((size_t)320 * 200, 0);
    // 256 entries of three bytes, so entry n starts at byte 3n and entry 255 at byte 765.
    uint8_t installed[768];

    ASSERT_EQ(m11_zorva_present_picture(source.get(), 0, fb.data(), 320, 200), 1);
    EXPECT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 0) << "no palette was to be installed";

    ASSERT_EQ(m11_zorva_present_picture(source.get(), 1, fb.data(), 320, 200), 1);
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 1);
    // Red comes first and each component loses its low two bits: FF, 80, 40 become 63, 32, 16,
    // while 3, 2, 1 all become 0.
    const uint8_t want0[3] = {63, 32, 16}, want1[3] = {0, 0, 0}, want255[3] = {63, 63, 63};
    EXPECT_EQ(0, std::memcmp(installed, want0, 3));
    EXPECT_EQ(0, std::memcmp(installed + 3, want1, 3));
    EXPECT_EQ(0, std::memcmp(installed + 765, want255, 3));
    M11_Render_ClearIndexedPaletteRgb6();
}

TEST(ZorvaFrame, RouteShowsOnlyAPictureItMayPresent) {
    auto source = patterned();
    source->palette[1] = 0x00FCFCFCu;
    // The route's answer with its ready, blocked, coverage, draw and
    // status words.
    struct Case {
        const char *name;
        int32_t answer;
        uint32_t ready, blocked, coverage_flag, coverage_count, draws, status;
        int drawn;
        int palette;
    };
    // The first two rows are the two ways to be shown: coverage with draws issued, or status 1
    // without either. Only the second installs the palette. From "route refused" on, each row
    // would qualify but for the one value its name tells of.
    const Case cases[] = {
        {"presented frame", 1, 1, 0, 1, 40, 3, 2, 1, 0},
        {"status 1 without a presented frame", 1, 1, 0, 1, 0, 0, 1, 1, 1},
        {"status 2 without a presented frame", 1, 1, 0, 1, 0, 0, 2, 0, 0},
        {"covered but nothing drawn", 1, 1, 0, 1, 40, 0, 2, 0, 0},
        {"route refused", 0, 1, 0, 1, 40, 3, 1, 0, 0},
        {"route failed", -1, 1, 0, 1, 40, 3, 1, 0, 0},
        {"not ready", 1, 0, 0, 1, 40, 3, 1, 0, 0},
        {"blocked", 1, 1, 1, 1, 40, 3, 1, 0, 0},
        {"no coverage", 1, 1, 0, 0, 40, 3, 1, 0, 0},
    };
    for (const Case &c : cases) {
        M11_Render_ClearIndexedPaletteRgb6();
        // The fill of 9 separates an untouched target from a cleared one (0).
        std::vector<uint8_t> fb((size_t)640 * 400, 9);
        ZorvaViewportHostRouteReceipt receipt{};
        receipt.ready = c.ready;
        receipt.blocked = c.blocked;
        receipt.coverage_flag = c.coverage_flag;
        receipt.coverage_count = c.coverage_count;
        receipt.draws_issued = c.draws;
        receipt.status = c.status;
        EXPECT_EQ(m11_zorva_present_route(c.answer, &receipt, source.get(), fb.data(), 640, 400), c.drawn)
            << c.name;
        if (c.drawn) {
            EXPECT_EQ(fb[0], source->colour[0]) << c.name;
            // The picture's last pixel, then the first pixel below it and the first to its right,
            // pin both edges.
            EXPECT_EQ(fb[(size_t)223 * 640 + 319], source->colour[223 * 320 + 319]) << c.name;
            EXPECT_EQ(fb[(size_t)224 * 640], 0) << c.name << ": the rest is cleared";
            EXPECT_EQ(fb[320], 0) << c.name;
        } else {
            EXPECT_EQ(fb, std::vector<uint8_t>((size_t)640 * 400, 9)) << c.name << ": untouched";
        }
        uint8_t installed[768];
        EXPECT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), c.palette) << c.name;
        // Byte 3 is the red of entry 1, set above to FC: 252 / 4 = 63.
        if (c.palette) { EXPECT_EQ(installed[3], 63) << c.name; }
    }
    M11_Render_ClearIndexedPaletteRgb6();
}

M11ZorvaStartupCommand make_command(int32_t kind, int32_t frame) {
    M11ZorvaStartupCommand c;
    zorva_v1_startup_presentation_command_clear(&c);
    c.kind = kind;
    c.frame = frame;
    return c;
}

// A title screen whose engine draws colour 5 over the title and writes the
// menu's frame number into its first pixel.
struct FakeTitle {
    // The callbacks are static, so they reach these counters through the user pointer, which must
    // be a FakeTitle.
    int titles = 0, menus = 0;
    static void title(void *user, ZorvaFramebuffer *p) {
        ++((FakeTitle *)user)->titles;
        std::memset(p->colour, 5, sizeof p->colour);
        p->palette[5] = 0x00400000u;
    }
    static void menu(void *user, ZorvaFramebuffer *p, int32_t frame) {
        ++((FakeTitle *)user)->menus;
        // The menu has to run after the title, whose fill would put 5 back into this pixel.
        p->colour[0] = (uint8_t)frame;
    }
};

TEST(ZorvaStartup, BootTitleFrameDrawsOnlyTheFrameDueAndTheOtherCommandsNothing) {
    FakeTitle engine;
    M11ZorvaTitleScreen title{1, 13, 10, 0, 1, &engine, FakeTitle::title, FakeTitle::menu};
    std::vector<uint8_t> fb((size_t)320 * 200, 0);
    // The context holds a pointer to the title, so later changes to its fields reach the callbacks
    // without a new table. Title, pixels and context must outlive the table's use.
    M11ZorvaDrawContext ctx{&title, fb.data(), 320, 200};
    M11ZorvaStartupCallbacks table;
    m11_zorva_startup_callbacks(&ctx, &table);
    ASSERT_EQ(table.user, &ctx);

    // Counter 13 with 10 warning frames: frame 3 is due, no other.
    M11ZorvaStartupCommand command = make_command(M11_ZORVA_COMMAND_BOOT_TITLE_FRAME, 2);
    EXPECT_EQ(table.boot_title_frame(table.user, &command), 0);
    EXPECT_EQ(engine.titles + engine.menus, 0);
    EXPECT_EQ(fb, std::vector<uint8_t>((size_t)320 * 200, 0));
    command.frame = 3;
    M11_Render_ClearIndexedPaletteRgb6();
    ASSERT_EQ(table.boot_title_frame(table.user, &command), 1);
    EXPECT_EQ(fb[0], 3) << "the menu over the title";
    EXPECT_EQ(fb[(size_t)199 * 320 + 319], 5);
    uint8_t installed[768];
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 1);
    // Entry 5 starts at byte 15, and its red 0x40 becomes 64 / 4 = 16.
    EXPECT_EQ(installed[15], 16);
    M11_Render_ClearIndexedPaletteRgb6();

    // Still within the warning frames, a title not ready, or another kind
    // of command: nothing.
    struct Case {
        const char *name;
        int32_t ready, counter, kind, frame;
    };
    // Each row breaks one condition only. In "warning" the frame asked for is 9 - 10 = -1, so a
    // mere comparison of frames would let it through; the others ask for the due frame, 13 - 10 =
    // 3.
    const Case refused[] = {
        {"warning", 1, 9, 6, -1}, {"not ready", 0, 13, 6, 3}, {"other kind", 1, 13, 5, 3}};
    for (const Case &c : refused) {
        // The successful draw above left colour 5 here, so the target is cleared before each
        // refusal.
        std::fill(fb.begin(), fb.end(), 0);
        title.ready = c.ready;
        title.frame_counter = c.counter;
        const M11ZorvaStartupCommand other = make_command(c.kind, c.frame);
        EXPECT_EQ(m11_zorva_startup_exec_boot_title_frame(&ctx, &other), 0) << c.name;
        EXPECT_EQ(fb, std::vector<uint8_t>((size_t)320 * 200, 0)) << c.name;
    }

    // The other six callbacks leave the cleared frame whatever they are given.
    std::fill(fb.begin(), fb.end(), 0);
    // The title is ready and frame 3 is due again, so an empty picture below cannot be put down to
    // a refused title.
    title = {1, 13, 10, 0, 1, &engine, FakeTitle::title, FakeTitle::menu};
    const M11ZorvaStartupExecFn others[] = {table.title_background, table.fill_rect, table.outline_rect,
                                            table.text, table.portrait, table.warning_background};
    for (M11ZorvaStartupExecFn fn : others) {
        for (int32_t kind = 0; kind < 8; ++kind) {
            const M11ZorvaStartupCommand any = make_command(kind, 3);
            // These callbacks answer 1 though they draw nothing, unlike the boot title callback,
            // which answers 0 when it draws nothing.
            EXPECT_EQ(fn(table.user, &any), 1);
        }
    }
    EXPECT_EQ(fb, std::vector<uint8_t>((size_t)320 * 200, 0));

    // A title already drawn is not drawn again: only the menu goes over the
    // cleared picture.
    title.already_rendered = 1;
    // Resets the counters in place; the title's user pointer still points to this object.
    engine = {};
    ASSERT_EQ(table.boot_title_frame(table.user, &command), 1);
    EXPECT_EQ(engine.titles, 0);
    EXPECT_EQ(engine.menus, 1);
    // Pixel 0 belongs to the menu, so pixel 1 is the one that would show the title's 5.
    EXPECT_EQ(fb[1], 0);
    M11_Render_ClearIndexedPaletteRgb6();
}

}  // namespace
