// Title B's running HUD: the candidate panel's hand-over and the first
// movement after it, the HUD pictures installed once per HUD session, and
// the FM Towns action menu, arrows and view pictures.
#include "gameview/compositor/rqz/rqz_runtime_hud_m11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/formats/asset_loader_m11.h"

namespace {

// The gate the cases start from. They change one field at a time: a first field of 7 is refused as
// another title, a second of 0 as no live runtime, a third of 9 or 10 selects FM Towns, and a
// fourth of 1 means the panel is still open.
const M11RqzHudGate kGate{5, 4, 5, 0};
// The matching session: its second field has to equal the gate's 4, its third says that start-up
// is over, and 20 and 777 are the input sequence and frame serial a clear is compared with.
const M11RqzHudSession kSession{1, 4, 1, 20, 777};

TEST(RqzC040Clear, HandOverArmsTheFirstInputGate) {
    // A pending clear carrying the session's serial 777 and sequence 20. Consuming it drops the
    // pending flag and copies both numbers into the expected fields, which the preflight of the
    // next input compares with the session.
    M11RqzC040Clear clear{1, 777, 20, 0, 0, 0};
    ASSERT_EQ(m11_rqz_consume_c040_clear(&clear, &kGate, &kSession), 1);
    EXPECT_EQ(clear.pending, 0);
    EXPECT_EQ(clear.gate_armed, 1);
    EXPECT_EQ(clear.expected_sequence, 20);
    EXPECT_EQ(clear.expected_serial, 777u);
    // Nothing pending any more: the following frames go on.
    EXPECT_EQ(m11_rqz_consume_c040_clear(&clear, &kGate, &kSession), 1);

    struct Case {
        const char *name;
        M11RqzC040Clear clear;
        M11RqzHudGate gate;
        bool with_session;
        M11RqzHudSession session;
        int result;
    };
    // An open panel answers 1 although serial 1 and sequence 1 match nothing: the clear is left
    // waiting, not judged. With the panel closed, a wrong serial, wrong sequence or unfinished
    // start-up gives 0, and the session and gate are checked even when nothing is pending. FM
    // Towns may go without a session until a clear is pending.
    const Case cases[] = {
        {"panel still open", {1, 1, 1, 0, 0, 0}, {5, 4, 5, 1}, true, kSession, 1},
        {"another frame's clear", {1, 776, 20, 0, 0, 0}, kGate, true, kSession, 0},
        {"another input's clear", {1, 777, 19, 0, 0, 0}, kGate, true, kSession, 0},
        {"start-up not over", {1, 777, 20, 0, 0, 0}, kGate, true, {1, 4, 0, 20, 777}, 0},
        {"stale session", {0, 0, 0, 0, 0, 0}, kGate, true, {1, 3, 1, 20, 777}, 0},
        {"no live runtime", {0, 0, 0, 0, 0, 0}, {5, 0, 5, 0}, true, kSession, 0},
        {"another title", {0, 0, 0, 0, 0, 0}, {7, 4, 5, 0}, true, kSession, 0},
        {"Amiga without a session", {0, 0, 0, 0, 0, 0}, kGate, false, {}, 0},
        {"FM Towns without a session", {0, 0, 0, 0, 0, 0}, {5, 4, 9, 0}, false, {}, 1},
        {"FM Towns clear without a session", {1, 777, 20, 0, 0, 0}, {5, 4, 10, 0}, false, {}, 0},
    };
    for (const Case &c : cases) {
        M11RqzC040Clear record = c.clear;
        // Each case works on a copy, so that the record afterwards can be compared with what went
        // in.
        EXPECT_EQ(m11_rqz_consume_c040_clear(&record, &c.gate, c.with_session ? &c.session : nullptr), c.result)
            << c.name;
        // None of these cases may arm the gate, not even the two that answer 1, and a clear that
        // was pending has to stay pending.
        EXPECT_EQ(record.gate_armed, 0) << c.name;
        EXPECT_EQ(record.pending, c.clear.pending) << c.name;
    }
}

TEST(RqzC040Clear, FirstInputGate) {
    // The record as a consumed clear leaves it: nothing pending, the gate armed, sequence 20 and
    // serial 777 expected.
    const M11RqzC040Clear armed{0, 0, 0, 1, 20, 777};
    const M11RqzHudSession stale{1, 4, 1, 20, 778};
    struct Case {
        const char *name;
        M11RqzC040Clear clear;
        int32_t token;
        const M11RqzHudSession *session;
        int result;
        int32_t sequence;
    };
    const M11RqzHudSession unfinished{1, 4, 0, 20, 777}, moved_on{1, 4, 1, 21, 777};
    // An armed gate compares the session for tokens 1, 2 and 5 to 8, and a match gives the
    // expected sequence plus one, 20 + 1 = 21. Tokens 3 and 4 pass unchecked, even with a stale
    // session or none, and give 0. An expected sequence of -1 is refused, while a gate that is not
    // armed lets a stale session through.
    const Case cases[] = {
        {"forward", armed, 1, &kSession, 1, 21},
        {"turn right", armed, 8, &kSession, 1, 21},
        {"token 3 unchecked", armed, 3, &stale, 1, 0},
        {"token 4 unchecked", armed, 4, nullptr, 1, 0},
        {"stale serial", armed, 1, &stale, 0, 0},
        {"input since", armed, 2, &moved_on, 0, 0},
        {"start-up not over", armed, 5, &unfinished, 0, 0},
        {"no session", armed, 6, nullptr, 0, 0},
        {"no expected sequence", {0, 0, 0, 1, -1, 777}, 7, &kSession, 0, 0},
        {"gate not armed", {0, 0, 0, 0, 20, 777}, 1, &stale, 1, 0},
    };
    for (const Case &c : cases) {
        // Starting from -5, which no case expects, shows that the result is written on every one
        // of these paths, with 0 on a refusal.
        int32_t sequence = -5;
        EXPECT_EQ(m11_rqz_preflight_first_post_c040_input(&c.clear, c.session, c.token, &sequence), c.result)
            << c.name;
        EXPECT_EQ(sequence, c.sequence) << c.name;
    }
}

struct Loader {
    std::unique_ptr<M11AssetLoader> l{new M11AssetLoader{}};
    Loader() { M11_AssetLoader_InitDecodedOnly(l.get(), "hud"); }
    // The destructor body runs before the members are destroyed, so the loader is shut down while
    // its memory still exists.
    ~Loader() { M11_AssetLoader_Shutdown(l.get()); }
};

// A graphics file whose pictures have the HUD's sizes, filled with the
// graphic number; one may be given another width.
struct FakeDecoder {
    // Counts calls, not successes: it goes up before the graphic is looked up, so a picture that
    // is then refused for its size counts too.
    int decodes = 0;
    // The graphic to be made one pixel too wide; -1 matches none of them.
    int32_t misshapen = -1;
    static int decode(void *user, int32_t graphic, uint8_t **pixels, int32_t *w, int32_t *h) {
        FakeDecoder *d = (FakeDecoder *)user;
        ++d->decodes;
        // Each row is graphic number, width and height. A number not listed here makes the decode
        // fail.
        const int32_t sizes[][3] = {{28, 76, 14}, {10, 87, 45}, {9, 87, 25}, {11, 14, 26}, {13, 87, 45}};
        for (const auto &s : sizes) {
            if (s[0] != graphic) continue;
            *w = s[1] + (graphic == d->misshapen ? 1 : 0);
            *h = s[2];
            *pixels = (uint8_t *)std::malloc((size_t)*w * (size_t)*h);
            // Filling with the graphic number lets a test tell from a single pixel which picture
            // it got. The buffer comes from malloc and the decoder keeps no pointer to it.
            std::memset(*pixels, graphic, (size_t)*w * (size_t)*h);
            return 1;
        }
        return 0;
    }
};

TEST(RqzHudGraphics, InstalledAgainForANewHudSession) {
    Loader loader;
    FakeDecoder decoder;
    const M11RqzHudGraphics graphics{loader.l.get(), 1, &decoder, FakeDecoder::decode};
    // The stamp remembers the HUD session the pictures were installed for. It starts at 0, which
    // differs from session 4, so the first call has to decode.
    uint32_t stamp = 0;
    ASSERT_EQ(m11_rqz_v1_install_hud_graphics(&graphics, &stamp, 4), 1);
    EXPECT_EQ(decoder.decodes, 5);
    EXPECT_EQ(stamp, 4u);
    const M11Picture *arrows = M11_AssetLoader_Load(loader.l.get(), 13);
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(arrows->pixels[0], 13);

    ASSERT_EQ(m11_rqz_v1_install_hud_graphics(&graphics, &stamp, 4), 1);
    EXPECT_EQ(decoder.decodes, 5) << "the same session: nothing decoded";
    ASSERT_EQ(m11_rqz_v1_install_hud_graphics(&graphics, &stamp, 5), 1);
    EXPECT_EQ(decoder.decodes, 10) << "a new session decodes all five again";
    EXPECT_EQ(stamp, 5u);

    // A picture of another size stops the install and leaves the stamp.
    decoder.misshapen = 9;
    // Counting from 0 again shows where the install stops: picture 9 is the third one asked for,
    // so the count ends at 3 and the last two are not decoded.
    decoder.decodes = 0;
    EXPECT_EQ(m11_rqz_v1_install_hud_graphics(&graphics, &stamp, 6), 0);
    EXPECT_EQ(decoder.decodes, 3);
    EXPECT_EQ(stamp, 5u);
    // The second field is now 0, and the install is refused although the loader and decoder are
    // the same.
    const M11RqzHudGraphics unverified{loader.l.get(), 0, &decoder, FakeDecoder::decode};
    EXPECT_EQ(m11_rqz_v1_install_hud_graphics(&unverified, &stamp, 6), 0);
}

TEST(RqzFmtownsHud, ActionMenuAndArrowsByEdition) {
    struct Rows {
        uint8_t actions[3];
        int32_t english, japanese;
    };
    // 255 marks an empty slot. The English menu has 21 rows for one action and 12 more for each
    // further one (21, 33, 45), the Japanese 30 and 21 more (30, 51, 72). An empty first slot
    // gives 0 rows even when the other two are filled.
    const Rows rows[] = {{{3, 255, 255}, 21, 30}, {{3, 4, 255}, 33, 51}, {{3, 4, 5}, 45, 72}, {{255, 4, 5}, 0, 0}};
    for (const Rows &r : rows) {
        EXPECT_EQ(m11_rqz_fmtowns_action_menu_rows(0, r.actions), r.english);
        EXPECT_EQ(m11_rqz_fmtowns_action_menu_rows(1, r.actions), r.japanese);
    }

    // Pictures whose pixel is its column + 1 (row 0) or 200 (other rows).
    auto picture = [](int32_t w, int32_t h) {
        std::vector<uint8_t> p((size_t)w * h, 200);
        for (int32_t x = 0; x < w; ++x) p[(size_t)x] = (uint8_t)(x + 1);
        return p;
    };
    struct Case {
        int32_t japanese, w, h, y, first;
    };
    // Both editions fill x 233 to 319, which is 87 columns. The English picture is exactly that
    // wide; the Japanese one has 96, so its first 9 are skipped and column 9, value 10, lands at x
    // 233.
    for (const Case c : {Case{0, 87, 45, 77, 1}, Case{1, 96, 72, 85, 10}}) {
        const std::vector<uint8_t> menu = picture(c.w, c.h);
        std::vector<uint8_t> fb((size_t)320 * 200, 0xEE);
        const uint8_t one[3] = {3, 255, 255};
        const int32_t shown = m11_rqz_fmtowns_action_menu_rows(c.japanese, one);
        ASSERT_EQ(m11_rqz_fmtowns_copy_action_menu(c.japanese, menu.data(), c.w, c.h, shown, fb.data(), 320, 200), 1);
        EXPECT_EQ(fb[(size_t)c.y * 320 + 233], c.first) << "from column " << c.first - 1;
        EXPECT_EQ(fb[(size_t)c.y * 320 + 319], c.first + 86);
        // With one action the English menu copies 21 rows, y 77 to 97, and clears y 98 to 121, the
        // remainder of the picture's 45 rows. Row 122 and column 232 keep the 0xEE they started
        // with. Clearing matters because a shorter menu would otherwise leave rows of a longer one
        // on screen.
        EXPECT_EQ(fb[(size_t)(c.y + shown - 1) * 320 + 233], 200);
        EXPECT_EQ(fb[(size_t)(c.y + shown) * 320 + 233], 0) << "the rest of the area cleared";
        EXPECT_EQ(fb[(size_t)(c.y + c.h - 1) * 320 + 319], 0);
        EXPECT_EQ(fb[(size_t)(c.y + c.h) * 320 + 233], 0xEE);
        EXPECT_EQ(fb[(size_t)c.y * 320 + 232], 0xEE);
        // The other edition's size is refused.
        EXPECT_EQ(m11_rqz_fmtowns_copy_action_menu(!c.japanese, menu.data(), c.w, c.h, shown, fb.data(), 320, 200), 0);
    }

    // Arrows: 45 rows at (233, 124), or the Japanese 41 rows from column 9 at (233, 159).
    struct Arrows {
        int32_t japanese, w, h, y;
    };
    for (const Arrows a : {Arrows{0, 87, 45, 124}, Arrows{1, 96, 41, 159}}) {
        const std::vector<uint8_t> arrows = picture(a.w, a.h);
        std::vector<uint8_t> fb((size_t)320 * 200, 0xEE);
        ASSERT_EQ(m11_rqz_fmtowns_copy_movement(a.japanese, arrows.data(), a.w, a.h, fb.data(), 320, 200), 1);
        EXPECT_EQ(fb[(size_t)a.y * 320 + 233], a.japanese ? 10 : 1);
        EXPECT_EQ(fb[(size_t)(a.y + a.h - 1) * 320 + 319], 200);
        EXPECT_EQ(fb[(size_t)(a.y - 1) * 320 + 233], 0xEE);
        // The Japanese arrows end exactly at the bottom of the screen, 159 + 41 = 200, so there is
        // no row below them to read; the English ones end at 169.
        if (a.y + a.h < 200) { EXPECT_EQ(fb[(size_t)(a.y + a.h) * 320 + 233], 0xEE); }
        // The buffer is unchanged and just the width passed in is one short, which is enough to be
        // refused.
        EXPECT_EQ(m11_rqz_fmtowns_copy_movement(a.japanese, arrows.data(), a.w, a.h, fb.data(), 319, 200), 0);
    }
}

TEST(RqzFmtownsHud, ViewportPictureNumbers) {
    // An edition whose stairs picture is 500 + the wall set, for 108 only.
    auto stairs = [](int32_t requested, int32_t wall_set) { return requested == 108 ? 500 + wall_set : 0; };
    struct Case {
        int32_t requested, floor_set, wall_set, micro;
        int32_t picture;
    };
    // For 86 and 107 the rows agree with the number plus 40 times the wall set: 86 + 40 * 3 = 206
    // and 107 + 40 * 2 = 187. The micro flag makes the wall set count as 0, giving 86 and, through
    // the stairs callback, 500. The pairs 77 and 78, 257 and 258, 453 and 454 stand at the edges
    // of accepted ranges. A floor or wall set of 16 is refused even for a picture that uses
    // neither, as 41 does.
    const Case cases[] = {
        {41, 0, 3, 0, 41},     {49, 0, 3, 0, 49},     {77, 0, 3, 0, 77},   {78, 0, 3, 0, 0},
        {86, 0, 3, 0, 206},    {107, 0, 2, 0, 187},   {86, 0, 3, 1, 86},   {108, 0, 3, 0, 503},
        {108, 0, 3, 1, 500},   {109, 0, 3, 0, 0},     {126, 0, 3, 0, 126}, {257, 0, 3, 0, 257},
        {258, 0, 3, 0, 0},     {259, 0, 3, 0, 259},   {453, 0, 3, 0, 453}, {454, 0, 3, 0, 0},
        {-1, 4, 3, 0, 86},     {-2, 4, 3, 0, 87},     {-3, 4, 3, 0, 0},    {40, 0, 0, 0, 0},
        {41, 16, 0, 0, 0},     {41, 0, 16, 1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(m11_rqz_fmtowns_viewport_picture(c.requested, c.floor_set, c.wall_set, c.micro, stairs), c.picture)
            << c.requested << " floor " << c.floor_set << " wall " << c.wall_set << " micro " << c.micro;
    }
    // Without a stairs callback picture 108 gives 0, the same answer as a number that is not
    // accepted.
    EXPECT_EQ(m11_rqz_fmtowns_viewport_picture(108, 0, 3, 0, nullptr), 0);
}

}  // namespace
