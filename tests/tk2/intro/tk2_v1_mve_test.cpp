// Title C's MVE intro movie over movies from the test writer: the container
// rules, the timeline, every block opcode against our own encoder, block
// copies at the frame's edges, palette and trailing-byte rules, and the
// presentation owner walking video and audio to the end.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/byte_builders.h"
#include "support/tk2_mve_writer.h"
#include "tk2/intro/tk2_v1_mve.h"

using gktest::MveBytes;
using gktest::MveFrameVideo;
using gktest::MveWriter;

namespace {

// The defaults describe a movie of two frames with one audio block each that passes all the
// checks. Each test case changes one field, so a refusal can be traced to one rule.
struct Shape {
    MveBytes prefix;
    bool second_timer = false, second_audio_init = false, second_video_init = false, two_maps = false;
    // The cases below use 3 for 16-bit and 5 for compressed audio, that is 1 with bit 1 or bit 2
    // added.
    uint16_t audio_flags = 1;
    bool byte_after_end = false;
    bool audio_before_init = false;
    bool stray_opcode = false;  // an opcode outside the accepted table
    bool no_record = false;     // a frame without its opcode 19
};

MveFrameVideo plain_frame(uint8_t colour) {
    MveFrameVideo v;
    // 320x200 pixels make 40 * 25 = 1000 blocks of 8x8. Opcode 14 fills a block with the single
    // colour byte it is given.
    for (int b = 0; b < 1000; ++b) v.set(b, 14, {colour});
    return v;
}

MveBytes movie(const Shape &s) {
    MveWriter w(s.prefix);
    w.chunk(0);
    // This block takes the place of the one in the first frame chunk, which is then left out. The
    // sequence still runs 0, 1, so the position before init-audio is the sole irregularity.
    if (s.audio_before_init) w.audio(0, gktest::mve_samples(4, 0));
    w.timer(1000, 4).init_audio(s.audio_flags, 22050);
    if (s.second_timer) w.timer(1000, 4);
    if (s.second_audio_init) w.init_audio(1, 22050);
    w.chunk(2).init_video();
    if (s.second_video_init) w.init_video();
    w.chunk(3);
    if (!s.audio_before_init) w.audio(0, gktest::mve_samples(4, 0));
    w.palette(0, 254, 1);
    // w.frame below writes a map of its own, so this one makes two. 500 bytes is the right size
    // for 1000 blocks at four bits each, which leaves the repetition as the reason to refuse it.
    if (s.two_maps) w.op(15, 0, MveBytes(500, 0xEE));
    if (s.stray_opcode) w.op(6, 0, MveBytes(4, 0));
    if (s.no_record) {
        const MveFrameVideo v = plain_frame(3);
        // The opcodes of a frame written by hand, without opcode 19. The second frame goes through
        // w.frame and is complete.
        w.op(15, 0, v.map()).op(17, 3, v.video_data()).op(7, 1, MveBytes(6, 0));
    } else {
        w.frame(plain_frame(3));
    }
    w.chunk(3).audio(1, gktest::mve_samples(4, 1)).frame(plain_frame(4));
    w.end();
    // The extra byte has to go in after end(), so that it lies behind the end chunk.
    if (s.byte_after_end) w.bytes.push_back(0);
    return w.finish();
}

struct OwnerDeleter {
    void operator()(Tk2MvePresentationOwner *o) const { delete o; }
};
std::unique_ptr<Tk2MvePresentationOwner, OwnerDeleter> new_owner() {
    // The owner is too large to be put on the stack lightly, so tests keep it on the heap.
    return std::unique_ptr<Tk2MvePresentationOwner, OwnerDeleter>(new Tk2MvePresentationOwner());
}

// Decodes every frame; the number decoded, or -1 - n when frame n failed.
int decode_all(const MveBytes &m) {
    auto o = new_owner();
    // -100 marks a movie refused at init. It stays distinct from a frame failure as long as the
    // movie has fewer than 100 frames, since frame 99 would also give -100.
    if (!tk2_v1_mve_presentation_owner_init(o.get(), m.data(), m.size())) return -100;
    for (int n = 0;; ++n) {
        Tk2MveDecodedFrame f;
        const int rc = tk2_v1_mve_presentation_owner_next(o.get(), &f);
        if (rc == 0) return n;
        // Frame 0 failing gives -1 and frame 2 gives -3, so a failure cannot be mistaken for the
        // count 0 of a movie without frames.
        if (rc < 0) return -1 - n;
    }
}

TEST(MveContainer, StreamAndTimelineRules) {
    struct Case {
        const char *name;
        Shape shape;
        int parse_ok;
        int timeline_ok;
    };
    Shape prefixed;
    // The search must go on after "Inter" breaks off at the 0x1A and find the real signature at
    // offset 8.
    prefixed.prefix = {'M', 'Z', 'I', 'n', 't', 'e', 'r', 0x1A};  // a partial signature too
    Shape second_timer, second_audio, second_video, two_maps, compressed, after_end, wide_audio, early_audio;
    second_timer.second_timer = true;
    second_audio.second_audio_init = true;
    second_video.second_video_init = true;
    two_maps.two_maps = true;
    compressed.audio_flags = 5;
    after_end.byte_after_end = true;
    // This case separates the two functions: the container parser accepts 16-bit audio, the
    // timeline does not.
    wide_audio.audio_flags = 3;
    early_audio.audio_before_init = true;
    Shape stray, no_record;
    stray.stray_opcode = true;
    no_record.no_record = true;
    const Case cases[] = {{"plain", Shape(), 1, 1},
                          {"bytes before the signature", prefixed, 1, 1},
                          {"second create-timer", second_timer, 0, 0},
                          {"second init-audio", second_audio, 0, 0},
                          {"second init-video", second_video, 0, 0},
                          {"two decoding maps in a frame", two_maps, 0, 0},
                          {"compressed audio", compressed, 0, 0},
                          {"end chunk not ending the buffer", after_end, 0, 0},
                          {"16-bit audio", wide_audio, 1, 0},
                          {"audio before init-audio", early_audio, 0, 0},
                          {"opcode outside the table", stray, 0, 0},
                          {"frame without its frame record", no_record, 0, 0}};
    for (const Case &c : cases) {
        const MveBytes m = movie(c.shape);
        Tk2MveSummary s;
        EXPECT_EQ(tk2_v1_mve_stream_parse(m.data(), m.size(), &s), c.parse_ok) << c.name;
        Tk2MveTimelineSummary t;
        // A null item array with capacity 0 asks for the summary alone.
        EXPECT_EQ(tk2_v1_mve_display_audio_timeline(m.data(), m.size(), nullptr, 0, &t), c.timeline_ok) << c.name;
        EXPECT_EQ(t.ok, c.timeline_ok) << c.name;
        if (c.parse_ok) {
            EXPECT_EQ(s.signature_offset, (int32_t)c.shape.prefix.size()) << c.name;
            EXPECT_EQ(s.show_frames, 2u);
            EXPECT_EQ(s.audio_frames, 2u);
            EXPECT_EQ(s.palettes, 1u);
            EXPECT_EQ(s.width, 320);
            // The length counts from the signature, so bytes before it are left out; the prefixed
            // movie gives m.size() - 8.
            EXPECT_EQ(s.stream_length, m.size() - c.shape.prefix.size());
        }
    }
    const MveBytes m = movie(Shape());
    Tk2MveSummary s;
    // The header takes 26 bytes. With 25 the signature is still found, so its offset is reported
    // although the parse fails.
    EXPECT_EQ(tk2_v1_mve_stream_parse(m.data(), 25, &s), 0);
    EXPECT_EQ(s.signature_offset, 0);
    Tk2MvePresentationIterator it;
    EXPECT_EQ(tk2_v1_mve_presentation_iterator_init(&it, m.data(), 25), 0);
    // The iterator checks just the header at init, so 26 bytes without a single chunk are enough
    // for it, unlike the parser.
    EXPECT_EQ(tk2_v1_mve_presentation_iterator_init(&it, m.data(), 26), 1);
    // A movie cut anywhere short of its end chunk is no movie.
    for (size_t cut : {m.size() - 1, m.size() - 4, m.size() / 2, (size_t)40}) {
        // The cuts fall near the end, in the middle of the movie, and at 40 bytes, shortly after
        // the header.
        EXPECT_EQ(tk2_v1_mve_stream_parse(m.data(), cut, &s), 0) << cut;
    }
}

TEST(MveContainer, TimelineCountsAudioAroundTheFrames) {
    MveWriter w;
    // A frame lasts 2000 * 3 = 6000 time units, from which the start times below follow: 6000 for
    // frame 1 and 18000 for frame 3.
    w.chunk(0).timer(2000, 3).init_audio().init_video();
    uint16_t seq = 0;
    w.chunk(1).audio(seq++, gktest::mve_samples(10, 0));
    w.audio(seq++, gktest::mve_samples(12, 0));
    w.frame(plain_frame(1));
    w.chunk(1).audio(seq++, gktest::mve_samples(8, 0)).frame(plain_frame(2));
    // Two frames share this chunk and have no audio before them, so chunks and frames do not run
    // one to one.
    w.chunk(1).frame(plain_frame(3)).frame(plain_frame(4));
    w.chunk(1);
    // These three blocks follow the last frame. They count in the totals but belong to no timeline
    // item.
    for (int i = 0; i < 3; ++i) w.audio(seq++, gktest::mve_samples(5, 0));
    const MveBytes m = w.end().finish();

    Tk2MveTimelineSummary t;
    ASSERT_EQ(tk2_v1_mve_display_audio_timeline(m.data(), m.size(), nullptr, 0, &t), 1);
    EXPECT_EQ(t.frames, 4u);
    EXPECT_EQ(t.audio_frames, 6);
    EXPECT_EQ(t.audio_before_first_frame, 2);
    EXPECT_EQ(t.frames_at_end_without_audio, 2);
    EXPECT_EQ(t.audio_after_last_frame, 3);
    // 10 + 12 + 8 + 15 = 45 sample frames of two bytes each give 90 bytes.
    EXPECT_EQ(t.audio_bytes, (10u + 12 + 8 + 15) * 2);
    EXPECT_EQ(t.audio_sample_frames, 10u + 12 + 8 + 15);

    Tk2MveTimelineItem items[4];
    // Three items cannot hold four frames; the call fails instead of returning a shortened list.
    EXPECT_EQ(tk2_v1_mve_display_audio_timeline(m.data(), m.size(), items, 3, &t), 0);
    ASSERT_EQ(tk2_v1_mve_display_audio_timeline(m.data(), m.size(), items, 4, &t), 1);
    EXPECT_EQ(items[1].start_time, 6000u);
    EXPECT_EQ(items[3].start_time, 18000u);
    EXPECT_EQ(items[0].audio_frames, 2);
    EXPECT_EQ(items[0].audio_sample_frames, 22u);
    // Audio blocks 0 and 1 belong to frame 0, so frame 1 starts at block 2, whose 8 sample frames
    // make the 16 bytes checked next.
    EXPECT_EQ(items[1].first_audio, 2u);
    EXPECT_EQ(items[1].audio_bytes, 16u);
    EXPECT_EQ(items[2].audio_frames, 0);

    // A sequence index other than the count before it fails the timeline only.
    MveWriter skip;
    skip.chunk(0).timer(2000, 3).init_audio().init_video();
    skip.chunk(1).audio(0, gktest::mve_samples(4, 0)).audio(2, gktest::mve_samples(4, 0)).frame(plain_frame(1));
    const MveBytes k = skip.end().finish();
    EXPECT_EQ(tk2_v1_mve_stream_parse(k.data(), k.size(), nullptr), 1);
    EXPECT_EQ(tk2_v1_mve_display_audio_timeline(k.data(), k.size(), nullptr, 0, &t), 0);
}

// A video state on the heap with three distinct frames.
struct Video {
    std::unique_ptr<Tk2MveVideo> v{new Tk2MveVideo()};
    Video() {
        tk2_v1_mve_video_init(v.get());
        // The factors 3, 4 and 5 and the offset f * 50 tell the frames apart. The row term is
        // needed for frame 1: 320 * 4 = 1280 is a multiple of 256, so without it all rows there
        // would be equal and a copy from the wrong row would pass.
        for (int f = 0; f < 3; ++f)
            for (int i = 0; i < 320 * 200; ++i) v->frames[f][i] = (uint8_t)(i * (f + 3) + (i / 320) * 7 + f * 50);
    }
    uint8_t at(int f, int x, int y) const { return v->frames[f][y * 320 + x]; }
    // 1 when the F2 block at (x, y) equals frame f's block at (x + dx, y + dy) as the saved copy had it.
    bool block_is(const std::vector<uint8_t> &src, int x, int y, int sx, int sy) const {
        // src is indexed as a flat 320-wide picture, so the caller must pass a source that lies
        // inside it, with any wrap already worked out.
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (at(2, x + c, y + r) != src[(sy + r) * 320 + sx + c]) return false;
        return true;
    }
};

TEST(MveVideo, PatternOpcodesDecodeOurEncoderBlocks) {
    for (int opcode = 7; opcode <= 15; ++opcode) {
        for (int variant = 0; variant < gktest::mve_variants(opcode); ++variant) {
            for (uint32_t seed = 0; seed < 6; ++seed) {
                uint8_t px[64];
                gktest::mve_sample_block(opcode, variant, seed, px);
                const MveBytes bytes = gktest::mve_encode_block(opcode, variant, px);
                Video v;
                // The last member is the read position, which the decoder moves forward as it
                // takes bytes.
                Tk2MveBlockStream s = {bytes.data(), bytes.size(), 0};
                ASSERT_EQ(mve_decode_block(v.v.get(), &s, opcode, 24, 16), 1) << opcode << "/" << variant;
                // In a frame the blocks share one stream, so a block that took a byte too few or
                // too many would shift all those after it.
                EXPECT_EQ(s.position, bytes.size()) << opcode << "/" << variant;
                for (int r = 0; r < 8; ++r)
                    for (int c = 0; c < 8; ++c)
                        ASSERT_EQ(v.at(2, 24 + c, 16 + r), px[r * 8 + c]) << opcode << "/" << variant << " " << c << "," << r;
                // One byte short fails the block.
                Tk2MveBlockStream cut = {bytes.data(), bytes.size() - 1, 0};
                EXPECT_EQ(mve_decode_block(v.v.get(), &cut, opcode, 24, 16), 0) << opcode << "/" << variant;
            }
        }
    }
}

TEST(MveVideo, CopyOpcodesAndEdges) {
    struct Case {
        // For opcode 2, B below 56 gives (8 + B % 7, B / 7), so 55 is (14, 7); from 56 on it gives
        // (-14 + (B - 56) % 29, 8 + (B - 56) / 29). Opcode 3 negates both. Opcode 4 takes a nibble
        // less 8 for each axis, so 0x88 is (0, 0).
        const char *name;
        int opcode;
        MveBytes bytes;
        int x, y;
        int frame;   // source frame, -1 when the block fails
        // Wrapping follows the flat offset: from (0, 8), 8 to the left is 8 * 320 - 8 = 2552,
        // which is (312, 7), hence dx 312 and dy -1. Going 4 to the left lands on x 316, where 8
        // columns no longer fit, so it fails. Likewise y 193 would need a row 200.
        int dx, dy;  // source offset, wrap applied by hand below
    } cases[] = {
        {"0: same place in the last frame", 0, {}, 80, 80, 1, 0, 0},
        {"1: same place in the frame before", 1, {}, 80, 80, 0, 0, 0},
        {"2: B=0 is (8, 0) in F0", 2, {0}, 80, 80, 0, 8, 0},
        {"2: B=55 is (14, 7)", 2, {55}, 80, 80, 0, 14, 7},
        {"2: B=56 is (-14, 8)", 2, {56}, 80, 80, 0, -14, 8},
        {"3: B=0 is (-8, 0) in F2", 3, {0}, 80, 80, 2, -8, 0},
        {"4: B=0x88 is (0, 0) in F1", 4, {0x88}, 80, 80, 1, 0, 0},
        {"4: B=0x00 is (-8, -8)", 4, {0x00}, 80, 80, 1, -8, -8},
        {"5: signed bytes (-3, 4)", 5, {0xFD, 0x04}, 80, 80, 1, -3, 4},
        {"5: leaving on the left wraps to the row above", 5, {0xF8, 0x00}, 0, 8, 1, 312 - 0, -1},
        {"5: leaving on the right wraps to the row below", 5, {0x08, 0x00}, 312, 8, 1, 0 - 312, 1},
        {"5: source y 193 fails", 5, {0x00, 0x01}, 80, 192, -1, 0, 0},
        {"5: source y -1 fails", 5, {0x00, 0xFF}, 80, 0, -1, 0, 0},
        {"5: wrapped x past 312 fails", 5, {0xFC, 0x00}, 0, 8, -1, 0, 0},
        {"6: not supported", 6, {}, 80, 80, -1, 0, 0},
    };
    for (const Case &c : cases) {
        Video v;
        // Saved before decoding because opcode 3 reads from frame 2, the frame being written.
        const std::vector<uint8_t> before =
            c.frame >= 0 ? std::vector<uint8_t>(v.v->frames[c.frame], v.v->frames[c.frame] + 64000) : std::vector<uint8_t>();
        Tk2MveBlockStream s = {c.bytes.data(), c.bytes.size(), 0};
        const int ok = mve_decode_block(v.v.get(), &s, c.opcode, c.x, c.y);
        EXPECT_EQ(ok, c.frame >= 0 ? 1 : 0) << c.name;
        if (c.frame >= 0) EXPECT_TRUE(v.block_is(before, c.x, c.y, c.x + c.dx, c.y + c.dy)) << c.name;
    }
}

TEST(MveVideo, FrameRules) {
    // Palette: count other than 254, a component of 64, first index 3.
    auto with_palette = [](void (*patch)(MveBytes &, size_t)) {
        MveWriter w;
        w.chunk(0).timer(1000, 1).init_video().chunk(1).palette(0, 254, 1);
        // The palette data is 2 bytes of first index, 2 of count and 254 * 3 = 762 of components,
        // 766 in all. It must be measured here, before the frame is appended.
        const size_t at = w.bytes.size() - 766;  // the palette's first index
        w.frame(plain_frame(1));
        MveBytes m = w.end().finish();
        patch(m, at);
        return m;
    };
    const MveBytes count253 = with_palette([](MveBytes &m, size_t at) { gktest::put_le16(m, at + 2, 253); });
    // at + 4 skips first index and count; component 100 is then set to 64, one above the six-bit
    // maximum of 63.
    const MveBytes comp64 = with_palette([](MveBytes &m, size_t at) { m[at + 4 + 100] = 64; });
    const MveBytes first3 = with_palette([](MveBytes &m, size_t at) { gktest::put_le16(m, at, 3); });
    const MveBytes good = with_palette([](MveBytes &, size_t) {});
    EXPECT_EQ(decode_all(good), 1);
    // -1 and not -100: init accepts the movie, and the bad palette is found when the first frame
    // is decoded.
    EXPECT_EQ(decode_all(count253), -1);
    EXPECT_EQ(decode_all(comp64), -1);
    EXPECT_EQ(decode_all(first3), -1);

    // Trailing bytes of the block stream must be zero; opcode 6 fails the frame.
    auto with_tail = [](const MveBytes &tail, int op_of_block_7) {
        MveFrameVideo v = plain_frame(2);
        // Only the opcode is replaced; the block's colour byte stays in the data. Passing 14
        // therefore leaves the frame as plain_frame made it.
        v.ops[7] = (uint8_t)op_of_block_7;
        return MveWriter().chunk(0).timer(1000, 1).init_video().chunk(1).frame(v, tail).end().finish();
    };
    EXPECT_EQ(decode_all(with_tail({0, 0, 0}, 14)), 1);
    // The last of the three bytes is the nonzero one, so the check has to run to the very end of
    // the tail.
    EXPECT_EQ(decode_all(with_tail({0, 0, 1}, 14)), -1);
    EXPECT_EQ(decode_all(with_tail({}, 6)), -1);
}

TEST(MveOwner, WalksVideoAndAudioToTheEnd) {
    const MveBytes m = gktest::mve_test_movie(6);
    Tk2MveSummary s;
    ASSERT_EQ(tk2_v1_mve_stream_parse(m.data(), m.size(), &s), 1);
    EXPECT_EQ(s.signature_offset, 6);
    auto o = new_owner();
    ASSERT_EQ(tk2_v1_mve_presentation_owner_init(o.get(), m.data(), m.size()), 1);
    uint8_t first_pixels[64000];
    for (uint32_t n = 0; n < 6; ++n) {
        Tk2MveDecodedFrame f;
        ASSERT_EQ(tk2_v1_mve_presentation_owner_next(o.get(), &f), 1) << n;
        EXPECT_EQ(f.index, n);
        EXPECT_EQ(f.start_time, n * 4000u);
        EXPECT_EQ(f.duration, 4000u);
        if (n == 0) {
            // Copied out so that later pictures can be compared with it after further calls to the
            // owner.
            std::memcpy(first_pixels, f.pixels, sizeof first_pixels);
            // Three components to a colour put index 3 at the first component of colour 1; the
            // writer's pattern gives (3 + 21) % 64 = 24.
            EXPECT_EQ(f.palette[3], (3 + 3 * 7) % 64);
        } else {
            EXPECT_NE(std::memcmp(first_pixels, f.pixels, sizeof first_pixels), 0);
        }
    }
    // The end is repeatable: further calls keep returning 0, and the frame pointer may be null.
    EXPECT_EQ(tk2_v1_mve_presentation_owner_next(o.get(), nullptr), 0);
    EXPECT_EQ(tk2_v1_mve_presentation_owner_next(o.get(), nullptr), 0);
    int blocks = 0;
    Tk2MvePcmBlock b;
    // The video has already been walked to its end, yet the audio starts at its first block, so
    // the owner keeps a separate position for each.
    while (tk2_v1_mve_presentation_owner_next_source_pcm(o.get(), &b) == 1) {
        EXPECT_EQ(b.sequence, blocks);
        // The first block has 50 sample frames, the later ones 40, 41 and so on up to 45 for block
        // 6.
        EXPECT_EQ(b.sample_frames, blocks == 0 ? 50 : 40 + blocks - 1);
        EXPECT_EQ(b.samples[0], gktest::mve_samples(1, blocks == 0 ? 1 : blocks + 1)[0]);
        ++blocks;
    }
    // Seven blocks for six frames, so audio must not be counted by frames.
    EXPECT_EQ(blocks, 7);
    EXPECT_EQ(tk2_v1_mve_presentation_owner_next_source_pcm(o.get(), &b), -1);  // after the end
}

}  // namespace
