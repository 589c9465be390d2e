// Title C's start-up pictures: nearest-neighbour scaling to pictures of
// other sizes with and without a colour map, and the credits' palette
// record, refused when an entry is out of place; the start menu's draw
// commands and when a start menu is accepted; the Macintosh and DOS intro
// movies moved on against fake decoders.
#include "gameview/compositor/tk2/tk2_startup_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shared/video/render_m11.h"

namespace {

// A 320 x 200 picture (pitch 336) whose pixel tells its place.
std::vector<uint8_t> patterned(int32_t pitch) {
    // Columns 320 to 335 keep 0xEE, so a scaler that took 320 for the row length would read
    // shifted pixels from the second row on.
    std::vector<uint8_t> p((size_t)pitch * 200, 0xEE);
    // One step right adds 7 and one step down adds 13, modulo 256, so a pixel taken from a
    // neighbour shows: (319, 199) holds 212, (318, 199) holds 205 and (319, 198) holds 199.
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x)
            p[(size_t)y * pitch + x] = (uint8_t)((x * 7 + y * 13) % 256);
    return p;
}

// The two even scales are compared pixel by pixel, the uneven one at its first and last pixel, and
// then the arguments that must be refused follow.
TEST(Tk2ScaledPicture, NearestNeighbourToAnySize) {
    const int32_t pitch = 336;
    const std::vector<uint8_t> src = patterned(pitch);
    auto at = [&](int32_t x, int32_t y) { return src[(size_t)y * pitch + x]; };
    {  // 640 x 400: every source pixel a 2 x 2 block.
        std::vector<uint8_t> fb((size_t)640 * 400, 0);
        // The null argument is the colour map; without one the source values must arrive
        // unchanged.
        ASSERT_EQ(m11_tk2_draw_scaled_picture(src.data(), pitch, nullptr, fb.data(), 640, 400), 1);
        for (int32_t y = 0; y < 400; ++y)
            for (int32_t x = 0; x < 640; ++x)
                ASSERT_EQ(fb[(size_t)y * 640 + x], at(x / 2, y / 2)) << x << "," << y;
    }
    {  // 160 x 100: every second row and column.
        std::vector<uint8_t> fb((size_t)160 * 100, 0);
        ASSERT_EQ(m11_tk2_draw_scaled_picture(src.data(), pitch, nullptr, fb.data(), 160, 100), 1);
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 160; ++x)
                ASSERT_EQ(fb[(size_t)y * 160 + x], at(x * 2, y * 2)) << x << "," << y;
    }
    {  // 321 x 201: the last row and column repeat the source's last ones.
        // Rounding down, 320 * 320 / 321 is 319 and 200 * 200 / 201 is 199, so the far corner
        // still falls inside the source.
        std::vector<uint8_t> fb((size_t)321 * 201, 0);
        ASSERT_EQ(m11_tk2_draw_scaled_picture(src.data(), pitch, nullptr, fb.data(), 321, 201), 1);
        EXPECT_EQ(fb[(size_t)200 * 321 + 320], at(319, 199));
        EXPECT_EQ(fb[0], at(0, 0));
    }
    std::vector<uint8_t> fb(16, 9);
    // A pitch of 319 cannot hold a row of 320 pixels. This call, the one without a source and the
    // one with a width of 0 must each return 0.
    EXPECT_EQ(m11_tk2_draw_scaled_picture(src.data(), 319, nullptr, fb.data(), 4, 4), 0);
    EXPECT_EQ(m11_tk2_draw_scaled_picture(nullptr, pitch, nullptr, fb.data(), 4, 4), 0);
    EXPECT_EQ(m11_tk2_draw_scaled_picture(src.data(), pitch, nullptr, fb.data(), 0, 4), 0);
    // The 9s put in beforehand show that a refused call writes nothing to the target.
    EXPECT_EQ(fb, std::vector<uint8_t>(16, 9));
}

// The picture is drawn at its own size, so target pixel n is source pixel n and the values alone
// are under test.
TEST(Tk2ScaledPicture, ColourMapAppliesToTheLowSixteenValuesOnly) {
    std::vector<uint8_t> src((size_t)320 * 200, 0);
    // 3 and 15 lie inside the map's range, 16 is the first value past its end, and the fourth
    // pixel keeps 0: they become 103, 115, 16 and 100.
    src[0] = 3;
    src[1] = 15;
    src[2] = 16;
    uint8_t map[16];
    for (int i = 0; i < 16; ++i) map[i] = (uint8_t)(100 + i);
    std::vector<uint8_t> fb((size_t)320 * 200, 0);
    ASSERT_EQ(m11_tk2_draw_scaled_picture(src.data(), 320, map, fb.data(), 320, 200), 1);
    EXPECT_EQ(fb[0], 103);
    EXPECT_EQ(fb[1], 115);
    EXPECT_EQ(fb[2], 16);
    EXPECT_EQ(fb[3], 100);
}

// Builds 16 entries of four bytes, the entry's own index and then red, green and blue. Entry 2 is
// (2, 32, 253, 11) and entry 15 is (15, 240, 240, 63).
std::vector<uint8_t> credits_record() {
    std::vector<uint8_t> r(64);
    for (int i = 0; i < 16; ++i) {
        r[i * 4] = (uint8_t)i;
        r[i * 4 + 1] = (uint8_t)(i * 16);
        r[i * 4 + 2] = (uint8_t)(255 - i);
        r[i * 4 + 3] = (uint8_t)(4 * i + 3);
    }
    return r;
}

// Colour i of the record must land in slot map[i], three bytes a slot, with the component depth
// chosen by the edition.
TEST(Tk2CreditsPalette, EntriesGoToTheirMappedSlots) {
    uint8_t map[16];
    for (int i = 0; i < 16; ++i) map[i] = (uint8_t)(200 + i);
    const std::vector<uint8_t> record = credits_record();
    struct Case {
        int32_t edition, bits;
    };
    // Editions 3 and 6 report 8 bits and keep the components whole; 1 and 7 report 6 bits and have
    // them shifted down.
    for (const Case c : {Case{3, 8}, Case{6, 8}, Case{1, 6}, Case{7, 6}}) {
        uint8_t out[768];
        int32_t bits = 0;
        ASSERT_EQ(m11_tk2_credits_palette(record.data(), record.size(), map, c.edition, out, &bits),
                  1);
        EXPECT_EQ(bits, c.bits);
        const int shift = c.bits == 8 ? 0 : 2;
        // With 6 bits, colour 2 gives 32 >> 2 = 8 in red and 253 >> 2 = 63 in green, and colour 15
        // gives 63 >> 2 = 15 in blue.
        EXPECT_EQ(out[(200 + 2) * 3 + 0], (uint8_t)(32 >> shift)) << c.edition;
        EXPECT_EQ(out[(200 + 2) * 3 + 1], (uint8_t)(253 >> shift)) << c.edition;
        EXPECT_EQ(out[(200 + 15) * 3 + 2], (uint8_t)(63 >> shift)) << c.edition;
        EXPECT_EQ(out[0], 0);  // slots the map does not name stay black
        EXPECT_EQ(out[199 * 3 + 1], 0);
    }
}

// The record's index bytes are checked against their positions, and a refusal must come before the
// output is touched.
TEST(Tk2CreditsPalette, RefusedWhenAnEntryIsOutOfPlaceOrTheRecordShort) {
    uint8_t map[16] = {};
    uint8_t out[768];
    // The output starts as 7s, so its first and last byte can show at the end that no refused call
    // cleared or filled it.
    std::fill(out, out + 768, 7);
    std::vector<uint8_t> record = credits_record();
    record[2 * 4] = 5;  // the third entry carries index 5
    EXPECT_EQ(m11_tk2_credits_palette(record.data(), record.size(), map, 3, out, nullptr), 0);
    record = credits_record();
    // 16 entries of 4 bytes need 64, so 63 is the longest record that is still too short.
    EXPECT_EQ(m11_tk2_credits_palette(record.data(), 63, map, 3, out, nullptr), 0);
    EXPECT_EQ(m11_tk2_credits_palette(record.data(), 64, nullptr, 3, out, nullptr), 0);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[767], 7);
}

// Graphics whose every entry is a 4 x 2 image of values 0-7 (row-major);
// the proof of an entry is 0xA1 (menu) or 0xB2 (title) over 100 bytes.
struct FakeGraphics {
    // The two counters must agree after a run: each picture fetched has to be given back through
    // the release callback.
    int fetched = 0, released = 0;
    uint8_t image[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // The callbacks get this object back as their user pointer, so the fake has to outlive the
    // structure returned here.
    M11Tk2StartupImages images() { return {this, proof, palette, fetch, release}; }
    // The answer depends on the kind alone. It matches the receipts below that hold 0xB2 and 0xA1
    // with length 100, so a test makes an entry fail by changing its receipt.
    static int proof(void *, int32_t kind, int32_t, int32_t, int32_t, uint32_t *v, uint32_t *len) {
        *v = kind == M11_TK2_IMAGE_MENU ? 0xA1 : 0xB2;
        *len = 100;
        return 1;
    }
    static int palette(void *, uint8_t rgb6[768], uint8_t map[16]) {
        // The values repeat after 64 bytes, so byte 65 holds 1, which the drawing test looks for
        // in the installed palette.
        for (int32_t i = 0; i < 768; ++i) rgb6[i] = (uint8_t)(i % 64);
        // Colour i goes to slot 32 + i, well apart from the raw image values 0 to 7, so a mapped
        // pixel cannot be taken for an unmapped one.
        for (int32_t i = 0; i < 16; ++i) map[i] = (uint8_t)(i + 32);
        return 1;
    }
    static int fetch(void *u, int32_t, int32_t, int32_t, uint8_t **px, int32_t *w, int32_t *h, int32_t *pitch) {
        // The caller receives the fake's own array and not a copy, which is why release has
        // nothing to free and just counts.
        FakeGraphics *g = (FakeGraphics *)u;
        ++g->fetched;
        *px = g->image;
        *w = 4;
        *h = 2;
        *pitch = 4;
        return 1;
    }
    static void release(void *u, uint8_t *) { ++((FakeGraphics *)u)->released; }
};

// A stand-in for the title's executor: each command through the callback
// of its kind of drawing.
enum Op { kImage, kFill, kOutline, kText };
// Pairs a command with its kind of drawing, because the command alone does not say which callback
// it belongs to.
struct Step {
    Op op;
    M11Tk2StartupCommand command;
};
// The callbacks' results are dropped here; the tests read the outcome from the context's counters
// and from the frame.
void run(M11Tk2StartupDrawContext *ctx, const std::vector<Step> &steps) {
    for (const Step &s : steps) {
        switch (s.op) {
        case kImage: m11_tk2_startup_exec_gdat_image(ctx, &s.command); break;
        case kFill: m11_tk2_startup_exec_fill_rect(ctx, &s.command); break;
        case kOutline: m11_tk2_startup_exec_outline_rect(ctx, &s.command); break;
        case kText: m11_tk2_startup_exec_text(ctx, &s.command); break;
        }
    }
}

// Drawn at (2, 1) and stretched to 8 x 4, with value 0 left out as transparent.
const Step kMenu = {kImage, {M11_TK2_IMAGE_MENU, 5, 0, 2, 2, 1, 8, 4, 0, nullptr}};
// A width and height of 0 draw the image at its own size, and -1 in the place of the transparent
// value lets 0 be drawn too.
const Step kTitle = {kImage, {M11_TK2_IMAGE_TITLE, 5, 0, 1, 0, 0, 0, 0, -1, nullptr}};

// Acceptance is decided after the whole list has run, from what the context counted, so a correct
// menu image does not save a list that also holds a wrong one.
TEST(Tk2StartMenu, AcceptedWithExactlyOneMenuImageAndNoFailure) {
    // The first field says whether the frame is owned elsewhere; then come the proof and length
    // recorded for the title entry, and the same pair for the menu entry.
    const M11Tk2StartupReceipt receipt{0, 0xB2, 100, 0xA1, 100};
    struct Case {
        const char *name;
        std::vector<Step> steps;
        int accepted;
    };
    // Kind 3 is neither the menu's nor the title's. Unlike a title image, which is passed over, it
    // must spoil the menu.
    const Step wrong_kind = {kImage, {3, 5, 0, 2, 0, 0, 0, 0, -1, nullptr}};
    const Case cases[] = {
        {"one menu image, a title image skipped", {{kFill, {4, 0, 0, 0, 0, 0, 20, 10, 0, nullptr}}, kTitle, kMenu}, 1},
        {"two menu images", {kMenu, kMenu}, 0},
        {"no menu image", {kTitle, {kText, {1, 0, 0, 0, 0, 0, 0, 0, 0, "NEW"}}}, 0},
        {"an image of another kind", {kMenu, wrong_kind}, 0},
    };
    for (const Case &c : cases) {
        FakeGraphics g;
        const M11Tk2StartupImages images = g.images();
        std::vector<uint8_t> fb((size_t)20 * 10, 0xEE);
        M11Tk2StartupDrawContext ctx = m11_tk2_startup_menu_context(&receipt, &images, fb.data(), 20, 10);
        run(&ctx, c.steps);
        EXPECT_EQ(m11_tk2_startup_menu_accepted(&ctx), c.accepted) << c.name;
        EXPECT_EQ(ctx.title_images, 0) << c.name << ": title images are skipped";
        // This holds for the rejected lists as well: a picture fetched before the list failed is
        // still released.
        EXPECT_EQ(g.fetched, g.released) << c.name;
    }

    // A menu image whose entry is not the one the receipt recorded fails.
    const M11Tk2StartupReceipt other{0, 0xB2, 100, 0xA1, 99};
    // The receipt above records length 99 while the fake reports 100; the proof value agrees, so
    // the length alone must be enough to refuse the entry.
    FakeGraphics g;
    const M11Tk2StartupImages images = g.images();
    std::vector<uint8_t> fb((size_t)20 * 10, 0xEE);
    M11Tk2StartupDrawContext ctx = m11_tk2_startup_menu_context(&other, &images, fb.data(), 20, 10);
    run(&ctx, {kMenu});
    EXPECT_EQ(ctx.failures, 1);
    EXPECT_EQ(m11_tk2_startup_menu_accepted(&ctx), 0);
    // Nothing was fetched, so the proof is compared before the picture is asked for, and there is
    // nothing to release.
    EXPECT_EQ(g.fetched, 0);
    EXPECT_EQ(fb, std::vector<uint8_t>((size_t)20 * 10, 0xEE));
}

// One context is used for several steps in a row, so each block below starts from the frame and
// the counters the one before it left.
TEST(Tk2StartMenu, CommandsDrawScaledClippedAndNothingWhenOwnedElsewhere) {
    const M11Tk2StartupReceipt receipt{0, 0xB2, 100, 0xA1, 100};
    FakeGraphics g;
    const M11Tk2StartupImages images = g.images();
    std::vector<uint8_t> fb((size_t)20 * 10, 0xEE);
    M11Tk2StartupDrawContext ctx = m11_tk2_startup_menu_context(&receipt, &images, fb.data(), 20, 10);
    // The installed palette is shared by the whole renderer; clearing it first means that the one
    // read back below came from this run.
    M11_Render_ClearIndexedPaletteRgb6();
    // The fill covers -5 to 24 both ways and must be clipped to 20 x 10. It goes first because the
    // menu image and the outline are drawn over it.
    run(&ctx, {{kFill, {4, 0, 0, 0, -5, -5, 30, 30, 0, nullptr}}, kMenu, {kOutline, {0, 0, 0, 0, 15, 0, 5, 10, 0, nullptr}}});
    EXPECT_EQ(ctx.drawn, 3);
    // The 4 x 2 image as 8 x 4 from (2, 1): 2 x 2 blocks, colour 0 skipped.
    EXPECT_EQ(fb[1 * 20 + 2], 8) << "transparent";
    // Column 4 is (4 - 2) / 2 = 1 and row 1 is (1 - 1) / 2 = 0 in the image, which holds 1 there;
    // (5, 2) is the opposite corner of the same block.
    EXPECT_EQ(fb[1 * 20 + 4], 1);
    EXPECT_EQ(fb[2 * 20 + 5], 1);
    // Column 9 is (9 - 2) / 2 = 3 and row 4 is (4 - 1) / 2 = 1, so this is the image's last value,
    // 7. One row further down the fill shows again.
    EXPECT_EQ(fb[4 * 20 + 9], 7);
    EXPECT_EQ(fb[5 * 20 + 9], 8);
    EXPECT_EQ(fb[0 * 20 + 15], 15) << "outline";
    // The outline spans columns 15 to 19, so column 17 lies between its sides and must keep the
    // fill's 8.
    EXPECT_EQ(fb[5 * 20 + 17], 8) << "inside the outline";
    uint8_t installed[768];
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 1);
    // The fake's palette has 65 % 64 = 1 here, so drawing the menu image also installed the
    // palette that goes with it.
    EXPECT_EQ(installed[65], 1);

    // A title image where they are allowed: values 0-15 through the colour map.
    ctx.allow_title_images = 1;
    // A copy of the shared command moved to row 8, where its two rows just fit above the bottom of
    // the 10-row frame.
    M11Tk2StartupCommand title = kTitle.command;
    title.y = 8;
    EXPECT_EQ(m11_tk2_startup_exec_gdat_image(&ctx, &title), 1);
    // Value 0 becomes 0 + 32, which also shows that it is not transparent here; value 7 at the
    // image's last pixel becomes 39.
    EXPECT_EQ(fb[8 * 20 + 0], 32);
    EXPECT_EQ(fb[9 * 20 + 3], 39);
    EXPECT_EQ(ctx.title_images, 1);

    // A large text: scale 2 in colour 11 with its shadow in 0.
    std::vector<uint8_t> text_fb((size_t)40 * 20, 0xEE);
    // The context is pointed at a larger frame, and its width and height must change with it, as
    // clipping depends on them.
    ctx.framebuffer = text_fb.data();
    ctx.width = 40;
    ctx.height = 20;
    const M11Tk2StartupCommand large{5, 0, 0, 0, 1, 1, 0, 0, 0, "I"};
    EXPECT_EQ(m11_tk2_startup_exec_text(&ctx, &large), 1);
    // The checks ask just that both colours occur somewhere, so they do not depend on the shape of
    // the letter.
    EXPECT_NE(std::find(text_fb.begin(), text_fb.end(), 11), text_fb.end());
    EXPECT_NE(std::find(text_fb.begin(), text_fb.end(), 0), text_fb.end());

    // While the frame is owned elsewhere nothing is drawn.
    const M11Tk2StartupReceipt elsewhere{1, 0xB2, 100, 0xA1, 100};
    std::vector<uint8_t> untouched((size_t)20 * 10, 0xEE);
    M11Tk2StartupDrawContext off = m11_tk2_startup_menu_context(&elsewhere, &images, untouched.data(), 20, 10);
    // An image, a fill and a text are tried, since each goes through a callback of its own that
    // has to respect the ownership.
    run(&off, {kMenu, {kFill, {4, 0, 0, 0, 0, 0, 20, 10, 0, nullptr}}, {kText, {1, 0, 0, 0, 0, 0, 0, 0, 0, "A"}}});
    EXPECT_EQ(untouched, std::vector<uint8_t>((size_t)20 * 10, 0xEE));
    EXPECT_EQ(m11_tk2_startup_menu_accepted(&off), 0);
    // The palette would otherwise stay installed for the tests that run after this one in the same
    // process.
    M11_Render_ClearIndexedPaletteRgb6();
}

// A decoder of `frames` frames, frame i filled with i + 1; the movie audio
// drains when the test says so.
struct FakeMovie {
    int32_t frames = 3;
    int32_t current = 0;
    // While this is false, a movie that is neither instant nor skipped has to hold its last frame.
    bool drained = false;
    int nexts = 0, queued = 0, stopped = 0, music = 0, closed = 0;
    std::vector<std::vector<uint8_t>> pictures;
    FakeMovie() {
        for (int32_t i = 0; i < frames; ++i) pictures.emplace_back((size_t)320 * 200, (uint8_t)(i + 1));
    }
    // The callbacks, in order: step to the next frame, give the current picture, queue audio, tell
    // whether the audio has drained, stop it, start the music, close.
    M11Tk2MacMovieServices services() {
        return {this,
                [](void *u) {
                    FakeMovie *m = (FakeMovie *)u;
                    ++m->nexts;
                    // At the last frame the index stays where it is and 0 is returned, so the
                    // picture callback can still be asked for that frame while it is held.
                    if (m->current + 1 >= m->frames) return 0;
                    ++m->current;
                    return 1;
                },
                [](void *u) -> const uint8_t * {
                    FakeMovie *m = (FakeMovie *)u;
                    return m->pictures[(size_t)m->current].data();
                },
                [](void *u) { ++((FakeMovie *)u)->queued; },
                [](void *u) { return ((FakeMovie *)u)->drained ? 1 : 0; },
                [](void *u) { ++((FakeMovie *)u)->stopped; },
                [](void *u) { ++((FakeMovie *)u)->music; },
                [](void *u) { ++((FakeMovie *)u)->closed; }};
    }
};

// A movie that is already running, with 100 microseconds a frame and no frame shown yet.
M11Tk2MacMovie playing(int32_t purpose) {
    M11Tk2MacMovie m{};
    m.playing = 1;
    m.frame_duration_us = 100;
    m.purpose = purpose;
    // Both flags start set, so a movie that must not lead to the credits has something to clear.
    m.credits = m.credits_again = 1;
    return m;
}

// Walks one movie through its timing: a frame is due 100 after the one before, a pause stops the
// movie whatever the time, and the end needs both the last frame and drained audio.
TEST(Tk2MacMovie, LastFrameHeldUntilTheAudioDrains) {
    FakeMovie decoder;
    const M11Tk2MacMovieServices services = decoder.services();
    M11Tk2MacMovie movie = playing(0);
    const uint8_t *frame = nullptr;
    // Hides the drawing Step above within this test.
    struct Step {
        int64_t now;
        int32_t paused;
        bool drained;
        int result;
        int shown;  // the frame's fill, 0 none
    };
    const Step steps[] = {
        {1000, 0, false, 1, 1},  // the first frame as it is
        {1050, 0, false, 1, 1},  // the second not due yet
        {1100, 0, false, 1, 2},
        {1250, 1, false, 1, 2},  // paused: nothing moves
        {1250, 0, false, 1, 3},
        {1300, 0, false, 1, 3},  // no more frames: the last one held
        {5000, 0, false, 1, 3},
        {5100, 1, true, 1, 3},   // paused even once drained
        {5200, 0, true, 0, 0},   // drained: the movie ends
    };
    for (const Step &st : steps) {
        decoder.drained = st.drained;
        EXPECT_EQ(m11_tk2_advance_mac_movie(&movie, &services, st.now, st.paused, 0, 1, &frame), st.result) << st.now;
        // The pointer still holds the previous step's picture, so the 0 expected in the last step
        // shows that the ending call itself clears it.
        EXPECT_EQ(frame ? frame[0] : 0, st.shown) << st.now;
    }
    EXPECT_EQ(movie.playing, 0);
    EXPECT_EQ(movie.finished, 1);
    EXPECT_EQ(decoder.stopped, 1);
    EXPECT_EQ(decoder.closed, 1);
    EXPECT_EQ(decoder.music, 1) << "the intro leads to the start menu's song";
    EXPECT_EQ(movie.credits, 1);
    // A call after the end must return 0 without running the ending again, or the decoder would be
    // closed twice.
    EXPECT_EQ(m11_tk2_advance_mac_movie(&movie, &services, 6000, 0, 0, 1, &frame), 0);
    EXPECT_EQ(decoder.closed, 1) << "closed once";
}

// These endings do not wait for the audio: the fake never reports it drained, yet each movie must
// finish.
TEST(Tk2MacMovie, SkipInstantEndingAndEmptyMovies) {
    struct Case {
        const char *name;
        int32_t purpose, instant, skip, startup;
        int64_t duration;
        int calls;  // calls until the movie ends
        int music;
        int32_t credits;
    };
    // The music starts for purpose 0 during the start-up alone, and purpose 3 clears the credits
    // flag. A frame duration of 0 ends the movie at the first call.
    const Case cases[] = {
        // Frames 1 (as is), 2, 3, then the end: the fourth call ends it.
        {"skip", 0, 0, 1, 1, 100, 4, 1, 1},
        {"instant", 0, 1, 0, 1, 100, 4, 1, 1},
        {"ending", 3, 1, 0, 1, 100, 4, 0, 0},
        {"intro after the start-up", 0, 1, 0, 0, 100, 4, 0, 1},
        {"no frame duration", 0, 0, 0, 1, 0, 1, 1, 1},
    };
    for (const Case &c : cases) {
        FakeMovie decoder;
        const M11Tk2MacMovieServices services = decoder.services();
        M11Tk2MacMovie movie = playing(c.purpose);
        movie.skip_requested = c.skip;
        movie.frame_duration_us = c.duration;
        // Counts the calls that still showed something; the call that ends the movie is added in
        // the check below. The limit of 10 keeps a movie that never ends from hanging the test.
        int calls = 0;
        const uint8_t *frame = nullptr;
        // 1 ms apart: every frame is due at once.
        while (calls < 10 && m11_tk2_advance_mac_movie(&movie, &services, 1000 * calls, 0, c.instant, c.startup, &frame)) ++calls;
        EXPECT_EQ(calls + 1, c.calls) << c.name;
        EXPECT_EQ(movie.finished, 1) << c.name;
        EXPECT_EQ(decoder.music, c.music) << c.name;
        EXPECT_EQ(movie.credits, c.credits) << c.name;
        EXPECT_EQ(decoder.closed, 1) << c.name;
    }
}

// An intro of frames 0..final, frame i filled with 10 + i and shown with a
// palette whose first component is i.
struct FakeIntro {
    // Index 0 is the state before the first advance. The first call that presents a frame advances
    // first, so it shows index 1, filled with 11.
    int32_t index = 0, final_index = 2;
    int advances = 0, closed = 0;
    // A negative value makes the advance callback fail; 0 lets the intro move on.
    int advance_result = 0;
    bool elapsed = false, idle = false, with_palette = true;
    std::vector<uint8_t> pixels = std::vector<uint8_t>((size_t)320 * 200, 10);
    uint8_t palette[768] = {};
    M11Tk2DosIntroServices services() {
        return {this,
                [](void *u, int64_t) {
                    FakeIntro *f = (FakeIntro *)u;
                    ++f->advances;
                    // The failure returns before the index and the pixels change, so no new frame
                    // exists when the error is reported.
                    if (f->advance_result < 0) return f->advance_result;
                    ++f->index;
                    std::fill(f->pixels.begin(), f->pixels.end(), (uint8_t)(10 + f->index));
                    f->palette[0] = (uint8_t)f->index;
                    return 0;
                },
                [](void *) { return (int32_t)42; },
                [](void *u) { return ((FakeIntro *)u)->index >= ((FakeIntro *)u)->final_index ? 1 : 0; },
                [](void *u, int64_t) { return ((FakeIntro *)u)->elapsed ? 1 : 0; },
                [](void *u) { return ((FakeIntro *)u)->idle ? 1 : 0; },
                [](void *u, M11Tk2DosIntroFrame *out) {
                    FakeIntro *f = (FakeIntro *)u;
                    *out = {f->pixels.data(), f->with_palette ? f->palette : nullptr, f->index, 1};
                    return 1;
                },
                [](void *u) { ++((FakeIntro *)u)->closed; }};
    }
};

// The final index is 2, so two advances reach the end; after that, waiting is decided by the
// elapsed and idle flags, which the test sets one at a time.
TEST(Tk2DosIntro, PausedKeepsItsFrameAndTheEndWaitsForTheAudio) {
    FakeIntro presenter;
    const M11Tk2DosIntroServices services = presenter.services();
    M11Tk2DosIntro intro{};
    intro.active = 1;
    std::vector<uint8_t> fb((size_t)320 * 200, 0);
    ASSERT_EQ(m11_tk2_present_dos_intro_frame(&intro, &services, 0, 0, 0, fb.data(), 320, 200), 1);
    EXPECT_EQ(fb[0], 11);
    // Paused over two frames the compositor cleared: not advanced, still shown.
    for (int i = 0; i < 2; ++i) {
        // Wiping the frame shows that the paused call paints the picture again and does not rely
        // on what was there.
        std::fill(fb.begin(), fb.end(), 0);
        ASSERT_EQ(m11_tk2_present_dos_intro_frame(&intro, &services, 5000, 1, 0, fb.data(), 320, 200), 1);
        EXPECT_EQ(fb[(size_t)199 * 320 + 319], 11);
    }
    // The two paused calls came at 5000, long after the first frame, and still did not advance the
    // presenter.
    EXPECT_EQ(presenter.advances, 1);

    // The final frame stays until its time has passed and the audio played out.
    ASSERT_EQ(m11_tk2_present_dos_intro_frame(&intro, &services, 6000, 0, 0, fb.data(), 320, 200), 1);
    EXPECT_EQ(fb[0], 12);
    // With the time over but the audio still busy, the frame must stay; the next step sets idle as
    // well, and then the intro ends.
    presenter.elapsed = true;
    ASSERT_EQ(m11_tk2_present_dos_intro_frame(&intro, &services, 7000, 0, 0, fb.data(), 320, 200), 1);
    EXPECT_EQ(presenter.advances, 2) << "not past the final frame";
    presenter.idle = true;
    EXPECT_EQ(m11_tk2_present_dos_intro_frame(&intro, &services, 8000, 0, 0, fb.data(), 320, 200), 0);
    EXPECT_EQ(intro.active, 0);
    EXPECT_EQ(intro.finished, 1);
    EXPECT_EQ(presenter.closed, 1);
    // The intro is no longer active, so this call does nothing and the presenter's close count
    // stays at 1.
    EXPECT_EQ(m11_tk2_present_dos_intro_frame(&intro, &services, 9000, 0, 0, fb.data(), 320, 200), 0);
    EXPECT_EQ(presenter.closed, 1);
}

// Both failures return -1, which sets them apart from the 0 of an intro that has finished.
TEST(Tk2DosIntro, FailuresCloseThePresenter) {
    struct Case {
        const char *name;
        int advance_result;
        bool palette;
        int32_t error;
    };
    // 42 is what the fake's error callback answers, so a failed advance passes the presenter's own
    // code on, while a frame without a palette is given code 7.
    const Case cases[] = {{"advance error", -3, true, 42}, {"frame without palette", 0, false, 7}};
    for (const Case &c : cases) {
        FakeIntro presenter;
        presenter.advance_result = c.advance_result;
        presenter.with_palette = c.palette;
        const M11Tk2DosIntroServices services = presenter.services();
        M11Tk2DosIntro intro{};
        intro.active = 1;
        std::vector<uint8_t> fb((size_t)320 * 200, 0);
        EXPECT_EQ(m11_tk2_present_dos_intro_frame(&intro, &services, 0, 0, 0, fb.data(), 320, 200), -1) << c.name;
        EXPECT_EQ(intro.failed, 1) << c.name;
        EXPECT_EQ(intro.active, 0) << c.name;
        EXPECT_EQ(intro.error_code, c.error) << c.name;
        EXPECT_EQ(presenter.closed, 1) << c.name;
        // The frame started as 0 and the fake's pixels are 10 or more, so nothing of the failed
        // frame was copied.
        EXPECT_EQ(fb[0], 0) << c.name;
    }
}

TEST(Tk2FmtownsTitle, FourBitPictureAndItsSixteenColours) {
    // Row y, byte b: high nibble b % 16, low nibble y % 16.
    std::vector<uint8_t> picture((size_t)160 * 200);
    // The high nibble follows the column and the low one the row, so swapped nibbles or a wrong
    // row would show up in the values.
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t b = 0; b < 160; ++b) picture[(size_t)y * 160 + b] = (uint8_t)((b % 16) << 4 | (y % 16));
    // Colour i has the value i in each of its three components: bytes 21 to 23 are 7.
    uint8_t colours[48];
    for (int32_t i = 0; i < 48; ++i) colours[i] = (uint8_t)(i / 3);
    std::vector<uint8_t> fb((size_t)640 * 400, 0xEE);
    M11_Render_ClearIndexedPaletteRgb6();
    ASSERT_EQ(m11_tk2_present_fmtowns_title_picture(colours, picture.data(), fb.data(), 640, 400), 1);
    // Source pixel (2b, y) is byte b's high nibble, (2b + 1, y) its low
    // one; each a 2 x 2 block here.
    EXPECT_EQ(fb[(size_t)(2 * 3) * 640 + 2 * 20], 10);
    // Target column 43 is source column 21, the low nibble of byte 10, and target row 7 is source
    // row 3, so the value is 3.
    EXPECT_EQ(fb[(size_t)(2 * 3 + 1) * 640 + 2 * 21 + 1], 3);
    // The last target pixel is source (319, 199), an odd column and so a low nibble: 199 % 16 = 7.
    EXPECT_EQ(fb[(size_t)399 * 640 + 639], 199 % 16);
    uint8_t installed[768];
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 1);
    // A 4-bit component is multiplied by 4 to reach the palette's 6-bit range, so 7 becomes 28 and
    // 15 would become 60.
    EXPECT_EQ(installed[7 * 3], 7 * 4) << "4-bit components";
    EXPECT_EQ(installed[(16 + 7) * 3], 7 * 4) << "repeated over all 256";
    // Without the 16 colours the picture is refused, even though its pixels are there.
    EXPECT_EQ(m11_tk2_present_fmtowns_title_picture(nullptr, picture.data(), fb.data(), 640, 400), 0);
    M11_Render_ClearIndexedPaletteRgb6();
}

}  // namespace
