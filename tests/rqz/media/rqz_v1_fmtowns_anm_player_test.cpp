// Title B's FM Towns animation player: the synthetic TITLE.ANM played
// through, its loop, track requests, sound and delays, and the streams it
// refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rqz_fmtowns_edition.h"
#include "rqz/media/rqz_v1_fmtowns_anm_player.h"

namespace {

using gktest::rqz_fmtowns_anm_chunk;
using Bytes = std::vector<uint8_t>;

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// play() adds one report and one picture for each step that answers 1, so the two vectors keep the
// same length and index.
struct Played {
    std::vector<RqzV1FmtownsAnmFrame> reports;
    std::vector<Bytes> pictures;
    // The result of the last step: 0 at the end of the stream, -1 on damage, 1 when the limit cut
    // the run short. play() puts -9 here when init refuses the header.
    int last = 0;
};

Played play(const std::string &anm, int limit = 64) {
    Played out;
    RqzV1FmtownsAnmPlayer player;
    if (rqz_v1_fmtowns_anm_playback_init(u8(anm), anm.size(), &player) != 0) {
        out.last = -9;
        return out;
    }
    // One byte a pixel. The same buffer goes to each step, because a delta frame builds on the
    // picture before it, and push_back below copies it before the next step draws over it.
    Bytes frame((size_t)player.width * player.height, 0);
    for (int i = 0; i < limit; ++i) {
        RqzV1FmtownsAnmFrame r;
        out.last = rqz_v1_fmtowns_anm_playback_step(&player, frame.data(), frame.size(), &r);
        if (out.last != 1) break;
        out.reports.push_back(r);
        out.pictures.push_back(frame);
    }
    return out;
}

// A small animation: the 4 x 2 header, then the chunks given.
std::string small(const std::string &chunks) {
    // The header words are big-endian: width 4, height 2, 4 bits a pixel. The brace list keeps the
    // zero bytes, at which a string built from a plain literal would end.
    return rqz_fmtowns_anm_chunk("AN", 0, std::string{0, 4, 0, 2, 0, 4, 0, 0}) + chunks;
}
std::string frame_of(uint8_t colour) {
    return rqz_fmtowns_anm_chunk("EN", 0, gktest::rqz_fmtowns_anm_frame(4, 2, Bytes(8, colour)));
}

TEST(RqzFmtownsAnmPlayer, TitleAnmPlaysItsFramesLoopTracksAndSound) {
    const std::string anm = gktest::rqz_fmtowns_title_anm();
    const Played p = play(anm);
    EXPECT_EQ(0, p.last) << "the stream ends";
    ASSERT_EQ(6u, p.reports.size());
    const int shown[6] = {0, 1, 2, 2, 2, 3};  // A, B, C three times, E
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(p.pictures[i] == gktest::rqz_fmtowns_anm_picture(shown[i])) << "frame " << i;
        EXPECT_EQ(i, p.reports[i].frame);
        EXPECT_EQ(1, p.reports[i].palette_seen);
    }
    const uint16_t delays[6] = {5, 5, 8, 8, 8, 6};  // 0 and 4 read 5
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(delays[i], p.reports[i].effective_delay) << i;
    // The report keeps the stored delay of 0 next to the 5 that is used for it.
    EXPECT_EQ(0, p.reports[0].delay);
    EXPECT_EQ(1, p.reports[2].delta);
    EXPECT_EQ(0, p.reports[2].track_requested);
    // The first showing of C, report 2, carries no request; its two repeats and the closing frame
    // do.
    for (size_t i : {3u, 4u, 5u}) {
        EXPECT_EQ(1, p.reports[i].track_requested) << i;
        EXPECT_EQ(7, p.reports[i].track) << "the second track defined";
    }
    EXPECT_EQ(1, p.reports[5].sound_present);
    EXPECT_EQ(12u, p.reports[5].sound_bytes);
    EXPECT_EQ(5500u, p.reports[5].sound_rate);
    // The offset counts from the start of the whole stream. The cast matters because char may be
    // signed, and 0x80 would then compare as -128.
    EXPECT_EQ(0x80, (uint8_t)anm[p.reports[5].sound_offset]);
    EXPECT_EQ(60, p.reports[1].palette[15][0]);
}

TEST(RqzFmtownsAnmPlayer, LoopCountsAboveTenRunTheBodyOnce) {
    // FO, then a frame run once, then the body, NE and a chunk it passes over.
    auto looped = [](uint16_t count) {
        return small(rqz_fmtowns_anm_chunk("FO", count) + frame_of(1) + frame_of(2) + rqz_fmtowns_anm_chunk("NE", 0) +
                     frame_of(9) + frame_of(3));
    };
    const struct {
        uint16_t count;
        size_t body;
    } cases[] = {{1, 1}, {3, 3}, {10, 10}, {11, 1}, {0x0FFF, 1}};
    for (const auto &c : cases) {
        const Played p = play(looped(c.count));
        EXPECT_EQ(0, p.last) << c.count;
        // A count of 3 gives frame 1, three times frame 2 and then frame 3: 3 + 2 = 5 reports. The
        // assertion also keeps back() below off an empty vector.
        ASSERT_EQ(c.body + 2, p.reports.size()) << c.count;
        EXPECT_EQ(3, p.pictures.back()[0]) << "the chunk after NE is passed over: " << c.count;
    }
    // A count of 0 is damage, not a body that is passed over.
    EXPECT_EQ(-1, play(small(rqz_fmtowns_anm_chunk("FO", 0) + frame_of(1) + frame_of(2) + rqz_fmtowns_anm_chunk("NE", 0)))
                      .last)
        << "a loop of 0";
}

TEST(RqzFmtownsAnmPlayer, DamagedStreamsStopWithMinusOne) {
    // The frames field counts the pictures shown before the stop. Only the first stream has a good
    // frame ahead of its damage, so the others must stop with no report.
    const struct {
        const char *what;
        std::string anm;
        size_t frames;
    } cases[] = {
        {"TR before any TD", small(frame_of(1) + rqz_fmtowns_anm_chunk("TR", 1) + frame_of(2)), 1},
        {"TR past the TDs", small(rqz_fmtowns_anm_chunk("TD", 4) + rqz_fmtowns_anm_chunk("TR", 2) + frame_of(2)), 0},
        {"NE without FO", small(rqz_fmtowns_anm_chunk("NE", 0) + frame_of(2)), 0},
        {"SO before any SD", small(rqz_fmtowns_anm_chunk("SO", 1) + frame_of(2)), 0},
        {"a palette index above 15",
         small(rqz_fmtowns_anm_chunk("PL", 0, std::string{0, 16} + std::string(64, '\x10')) + frame_of(2)), 0},
        {"a palette of 15 entries", small(rqz_fmtowns_anm_chunk("PL", 0, std::string{0, 15} + std::string(64, 0))), 0},
        {"a frame of another size",
         small(rqz_fmtowns_anm_chunk("EN", 0, gktest::rqz_fmtowns_anm_frame(4, 1, Bytes(4, 1)))), 0},
        {"a payload past the end", small(frame_of(1)).substr(0, small(frame_of(1)).size() - 1), 0},
    };
    for (const auto &c : cases) {
        const Played p = play(c.anm);
        EXPECT_EQ(-1, p.last) << c.what;
        EXPECT_EQ(c.frames, p.reports.size()) << c.what;
    }
    // Headers that are no animation.
    RqzV1FmtownsAnmPlayer player;
    // Each header differs from the one in small() in a single field.
    for (const std::string &bad :
         {rqz_fmtowns_anm_chunk("AN", 0, std::string{0x01, 0x41, 0, 2, 0, 4, 0, 0}),  // width 321
          rqz_fmtowns_anm_chunk("AN", 0, std::string{0, 4, 0, 2, 0, 8, 0, 0}),         // 8 bits a pixel
          rqz_fmtowns_anm_chunk("XX", 0, std::string{0, 4, 0, 2, 0, 4, 0, 0})}) {
        EXPECT_EQ(-1, rqz_v1_fmtowns_anm_playback_init(u8(bad), bad.size(), &player));
    }
    // After the end, a step is refused.
    const std::string one = small(frame_of(1));
    ASSERT_EQ(0, rqz_v1_fmtowns_anm_playback_init(u8(one), one.size(), &player));
    Bytes frame(8);
    RqzV1FmtownsAnmFrame r;
    // The results run 1 for the frame, 0 for the end and -1 for the step after it, so a caller has
    // to stop at the 0.
    EXPECT_EQ(1, rqz_v1_fmtowns_anm_playback_step(&player, frame.data(), frame.size(), &r));
    EXPECT_EQ(0, rqz_v1_fmtowns_anm_playback_step(&player, frame.data(), frame.size(), &r));
    EXPECT_EQ(-1, rqz_v1_fmtowns_anm_playback_step(&player, frame.data(), frame.size(), &r));
}

}  // namespace
