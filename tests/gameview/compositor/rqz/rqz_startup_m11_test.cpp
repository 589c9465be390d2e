// Title B's start-up pictures: fitting 320 x 200 and 640 x 400 pictures to
// the target, the Amiga entrance's door cuts by door step and their copies,
// the swoosh sound and the Atari ST title frame.
#include "gameview/compositor/rqz/rqz_startup_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "shared/audio/audio_m11.h"
#include "shared/video/render_m11.h"
#include "shared/audio/audio_players_m11.h"

namespace {

std::vector<uint8_t> patterned(int32_t w, int32_t h) {
    std::vector<uint8_t> p((size_t)w * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) p[(size_t)y * w + x] = (uint8_t)((x * 5 + y * 11) % 256);
    return p;
}

TEST(RqzStartupRaster, PicturesFittedByNearestNeighbour) {
    const std::vector<uint8_t> big = patterned(640, 400), small = patterned(320, 200);
    std::vector<uint8_t> fb((size_t)320 * 200, 0);
    // The utility's 640 x 400 picture in 320 x 200: every second pixel of
    // every second row.
    ASSERT_EQ(m11_rqz_present_startup_raster_640(big.data(), fb.data(), 320, 200), 1);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x)
            ASSERT_EQ(fb[(size_t)y * 320 + x], big[(size_t)2 * y * 640 + 2 * x]);
    // 320 x 200 into its own size is the same picture; into 640 x 400, 2 x 2 blocks.
    ASSERT_EQ(m11_rqz_present_startup_raster(small.data(), fb.data(), 320, 200), 1);
    EXPECT_EQ(fb, small);
    std::vector<uint8_t> large((size_t)640 * 400, 0);
    ASSERT_EQ(m11_rqz_present_startup_raster(small.data(), large.data(), 640, 400), 1);
    EXPECT_EQ(large[(size_t)399 * 640 + 639], small[(size_t)199 * 320 + 319]);
    EXPECT_EQ(large[(size_t)3 * 640 + 5], small[(size_t)1 * 320 + 2]);
    EXPECT_EQ(m11_rqz_present_startup_raster(nullptr, fb.data(), 320, 200), 0);
    EXPECT_EQ(m11_rqz_present_startup_raster(small.data(), nullptr, 320, 200), 0);
    EXPECT_EQ(m11_rqz_present_startup_raster(small.data(), fb.data(), 0, 200), 0);
}

TEST(RqzAmigaEntranceDoors, CutsByDoorStep) {
    struct Case {
        int32_t opening, step;
        std::vector<M11RqzDoorStrip> strips;
    };
    const Case cases[] = {
        {0, 0, {{2, 0, 105, 161, 0, 28}, {3, 0, 127, 161, 105, 28}}},
        {1, 1, {{2, 0, 101, 161, 0, 28}, {3, 4, 123, 161, 109, 28}}},
        {1, 4, {{2, 16, 89, 161, 0, 28}, {3, 0, 111, 161, 121, 28}}},
        {1, 26, {{2, 96, 1, 161, 0, 28}, {3, 8, 23, 161, 209, 28}}},
        {1, 27, {{3, 12, 19, 161, 213, 28}}},  // the right door only
        {1, 31, {{3, 12, 3, 161, 229, 28}}},
        {1, 32, {}},  // the background only
        {1, 0, {}},
    };
    for (const Case &c : cases) {
        M11RqzDoorStrip out[2] = {};
        const int32_t n = m11_rqz_amiga_entrance_door_strips(c.opening, c.step, 105, 128, out);
        ASSERT_EQ(n, (int32_t)c.strips.size()) << c.step;
        for (int32_t i = 0; i < n; ++i) {
            const M11RqzDoorStrip &a = out[i], &b = c.strips[(size_t)i];
            EXPECT_EQ(a.graphic, b.graphic) << c.step;
            EXPECT_EQ(a.source_x, b.source_x) << c.step;
            EXPECT_EQ(a.width, b.width) << c.step;
            EXPECT_EQ(a.rows, b.rows) << c.step;
            EXPECT_EQ(a.x, b.x) << c.step;
            EXPECT_EQ(a.y, b.y) << c.step;
        }
    }
    // A door picture narrower than the cut leaves that door out.
    M11RqzDoorStrip out[2] = {};
    EXPECT_EQ(m11_rqz_amiga_entrance_door_strips(1, 1, 100, 126, out), 0);
}

// Two 4 x 3 doors, left pixels 20 + x, right 40 + x, copied into a 12 x 4
// entrance.
TEST(RqzEntranceDoorStrips, EmptyStripsSkippedAndStripsOutsideTheirDoorRefused) {
    std::vector<uint8_t> left_px(12), right_px(12);
    for (int32_t i = 0; i < 12; ++i) {
        left_px[(size_t)i] = (uint8_t)(20 + i % 4);
        right_px[(size_t)i] = (uint8_t)(40 + i % 4);
    }
    const M11RqzDoorSurface left{1, left_px.data(), 4, 3}, right{1, right_px.data(), 4, 3};
    std::vector<uint8_t> fb((size_t)12 * 4, 0);

    // The left door pushed all the way aside (width 0) with the right one
    // still showing: the frame is drawn.
    const M11RqzDoorStrip strips[] = {{2, 3, 0, 3, 0, 1}, {3, 1, 3, 3, 9, 1}};
    ASSERT_EQ(m11_rqz_copy_entrance_door_strips(fb.data(), 12, 4, &left, &right, strips, 2), 1);
    std::vector<uint8_t> want((size_t)12 * 4, 0);
    for (int32_t y = 1; y < 4; ++y)
        for (int32_t x = 9; x < 12; ++x) want[(size_t)y * 12 + x] = (uint8_t)(40 + x - 8);
    EXPECT_EQ(fb, want);

    struct Case {
        const char *name;
        M11RqzDoorStrip strip;
        bool left_present;
    };
    const Case refused[] = {
        {"past the door's width", {2, 1, 4, 3, 0, 0}, true},
        {"past the door's height", {2, 0, 4, 4, 0, 0}, true},
        {"past the target", {3, 0, 4, 3, 9, 0}, true},
        {"below the target", {3, 0, 4, 3, 0, 2}, true},
        {"negative place", {3, 0, 4, 3, -1, 0}, true},
        {"negative cut", {2, -1, 4, 3, 0, 0}, true},
        {"door not present", {2, 0, 4, 3, 0, 0}, false},
        {"no such door", {4, 0, 4, 3, 0, 0}, true},
    };
    for (const Case &c : refused) {
        std::vector<uint8_t> target((size_t)12 * 4, 0);
        const M11RqzDoorSurface maybe{c.left_present ? 1 : 0, left_px.data(), 4, 3};
        EXPECT_EQ(m11_rqz_copy_entrance_door_strips(target.data(), 12, 4, &maybe, &right, &c.strip, 1), 0)
            << c.name;
        EXPECT_EQ(target, std::vector<uint8_t>((size_t)12 * 4, 0)) << c.name;
    }
}

struct SwooshAudio {
    M11AudioState s{};
    std::vector<int8_t> sample = std::vector<int8_t>(9078, 3);
    M11RqzSwoosh swoosh{};
    SwooshAudio() {
        swoosh.enabled = 1;
        swoosh.sample = sample.data();
        swoosh.sample_length = 9078;
        swoosh.expected_fingerprint = m11_payload_identity(sample.data(), sample.size());
    }
    ~SwooshAudio() {
        if (s.initialised) M11_Audio_Shutdown(&s);
    }
};

TEST(RqzStartupSwoosh, PlayedOnceAndAFailedPlayTriedAgain) {
    SwooshAudio a;
    // The audio is not up yet: the play fails and the swoosh stays unstarted.
    m11_rqz_startup_consume_audio_action(&a.swoosh, &a.s, 0, 1);
    EXPECT_EQ(a.swoosh.started, 0);
    m11_rqz_startup_consume_audio_action(&a.swoosh, &a.s, 0, 2);
    EXPECT_EQ(a.swoosh.finished, 0) << "an unstarted swoosh does not finish";

    M11_Audio_Init(&a.s);
    m11_rqz_startup_consume_audio_action(&a.swoosh, &a.s, 0, 1);
    EXPECT_EQ(a.swoosh.started, 1);
    EXPECT_EQ(a.s.rqz_swsh_sample_play.played, 1);
    a.s.rqz_swsh_sample_play.played = 0;
    m11_rqz_startup_consume_audio_action(&a.swoosh, &a.s, 0, 1);
    EXPECT_EQ(a.s.rqz_swsh_sample_play.played, 0) << "played at most once";

    // The title's audio is done once the four title steps are and the
    // swoosh finished.
    m11_rqz_startup_consume_audio_action(&a.swoosh, &a.s, 15, 3);
    EXPECT_EQ(a.swoosh.title_audio_done, 0);
    m11_rqz_startup_consume_audio_action(&a.swoosh, &a.s, 0, 2);
    EXPECT_EQ(a.swoosh.finished, 1);
    m11_rqz_startup_consume_audio_action(&a.swoosh, &a.s, 7, 3);
    EXPECT_EQ(a.swoosh.title_audio_done, 0);
    m11_rqz_startup_consume_audio_action(&a.swoosh, &a.s, 15, 3);
    EXPECT_EQ(a.swoosh.title_audio_done, 1);

    // A disabled swoosh is never played and does not hold the title back.
    SwooshAudio off;
    off.swoosh.enabled = 0;
    M11_Audio_Init(&off.s);
    m11_rqz_startup_consume_audio_action(&off.swoosh, &off.s, 15, 1);
    EXPECT_EQ(off.swoosh.started, 0);
    m11_rqz_startup_consume_audio_action(&off.swoosh, &off.s, 15, 3);
    EXPECT_EQ(off.swoosh.title_audio_done, 1);
}

// A decoder that paints the frame with the vertical blank's low byte.
struct FakeAnimation {
    int decodes = 0;
    bool fail = false;
    static int decode(void *session, uint32_t vblank, uint8_t *pixels, uint8_t colours[48]) {
        FakeAnimation *a = (FakeAnimation *)session;
        if (a->fail) return 0;
        ++a->decodes;
        std::memset(pixels, (int)(vblank & 0xFF), 320 * 200);
        for (int32_t i = 0; i < 48; ++i) colours[i] = (uint8_t)(i * 5);
        return 1;
    }
};

TEST(RqzAtariStTitle, DecodedOncePerVerticalBlank) {
    FakeAnimation animation;
    std::unique_ptr<M11RqzAtariStTitleFrame> frame(new M11RqzAtariStTitleFrame{});
    std::vector<uint8_t> fb((size_t)320 * 200, 0);
    M11_Render_ClearIndexedPaletteRgb6();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(m11_rqz_present_atari_st_title_frame(frame.get(), 40, FakeAnimation::decode, &animation,
                                                       fb.data(), 320, 200),
                  1);
    }
    EXPECT_EQ(animation.decodes, 1) << "three frames within one vertical blank";
    EXPECT_EQ(fb[0], 40);
    uint8_t installed[768];
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 1);
    EXPECT_EQ(installed[47], 235 / 4);
    EXPECT_EQ(installed[16 * 3 + 1], 5 / 4) << "16 colours over all 256 entries";

    std::vector<uint8_t> big((size_t)640 * 400, 0);
    ASSERT_EQ(m11_rqz_present_atari_st_title_frame(frame.get(), 41, FakeAnimation::decode, &animation,
                                                   big.data(), 640, 400),
              1);
    EXPECT_EQ(animation.decodes, 2);
    EXPECT_EQ(big[(size_t)399 * 640 + 639], 41);

    // A failed decode draws nothing and keeps the frame held.
    animation.fail = true;
    std::fill(fb.begin(), fb.end(), 0);
    EXPECT_EQ(m11_rqz_present_atari_st_title_frame(frame.get(), 42, FakeAnimation::decode, &animation,
                                                   fb.data(), 320, 200),
              0);
    EXPECT_EQ(fb[0], 0);
    EXPECT_EQ(frame->decoded_vblank, 41u);
    M11_Render_ClearIndexedPaletteRgb6();
}

}  // namespace
