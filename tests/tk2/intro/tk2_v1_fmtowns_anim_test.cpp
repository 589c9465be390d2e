// Title C's animation streams over streams from the test writer: the
// census and its validity rules, the run-length codes on small pictures,
// loops, palettes, the title sound, the three disc shapes and the resumable
// walk against the replay.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/tk2_anim_stream_writer.h"
#include "tk2/intro/tk2_v1_fmtowns_anim.h"

using gktest::AnimCodes;
using gktest::AnimStreamWriter;

namespace {

using Bytes = std::vector<uint8_t>;

// A 16x2 animation with one frame of the given codes.
Bytes one_frame(const AnimCodes &codes, uint16_t w = 16, uint16_t h = 2) {
    // The chunks are AN, PL, one EN frame with parameter 1, then DO, four in all. The default
    // picture has 32 pixels, the total to which callers pad their valid codes.
    AnimStreamWriter s;
    s.an(w, h).pl(3).frame("EN", 1, w, h, codes).do_();
    return s.bytes;
}

// Pixel values of the 4-bit packed picture of a w-wide (even) picture.
std::vector<int> pixels(const Bytes &pic, size_t n) {
    // The even pixel is the high nibble, so byte 0x12 gives 1 and then 2. n must not exceed twice
    // pic.size().
    std::vector<int> v;
    for (size_t i = 0; i < n; ++i) v.push_back((i & 1) ? (pic[i / 2] & 15) : (pic[i / 2] >> 4));
    return v;
}

int decode(const Bytes &s, int n, Bytes &pic, Tk2FmtownsAnimFrameReceipt *r = nullptr) {
    // 32000 bytes hold 320x200 pixels at two a byte. The 0xEE filler would read as colour 14, so a
    // test expecting 0 for skipped pixels also proves that the decoder clears the picture first.
    pic.assign(32000, 0xEE);
    return tk2_v1_fmtowns_anim_stream_decode_frame(s.data(), s.size(), n, pic.data(), pic.size(), r);
}

TEST(FmtownsAnimStream, ValidityOfTheChunkWalk) {
    const Bytes good = one_frame(AnimCodes().fill(1, 32));
    Tk2FmtownsAnimInfo info;
    ASSERT_EQ(tk2_v1_fmtowns_anim_stream_parse(good.data(), good.size(), &info), 1);
    EXPECT_EQ(info.chunk_count, 4);
    EXPECT_EQ(info.width, 16);
    EXPECT_EQ(info.en, 1);
    EXPECT_EQ(info.do_, 1);

    Bytes short_one(good.begin(), good.end() - 1);
    Bytes long_one = good;
    long_one.push_back(0);
    Bytes other_an = AnimStreamWriter().an(16, 2).an(16, 4).do_().bytes;
    Bytes same_an = AnimStreamWriter().an(16, 2).an(16, 2).do_().bytes;
    Bytes no_do = AnimStreamWriter().an(16, 2).bytes;
    Bytes two_do = AnimStreamWriter().an(16, 2).do_().do_().bytes;
    Bytes no_an = AnimStreamWriter().do_().bytes;
    Bytes unknown = AnimStreamWriter().an(16, 2).chunk("XX", 0, {}).do_().bytes;
    struct Case {
        const char *name;
        // A reference, so each stream needs a named vector that outlives the table; a temporary
        // would not do here.
        const Bytes &s;
        int ok;
    } cases[] = {{"last chunk one byte short", short_one, 0}, {"one byte after the last chunk", long_one, 0},
                 {"second AN of another size", other_an, 0},  {"second AN repeating the first", same_an, 1},
                 {"no DO", no_do, 0},                           {"two DO", two_do, 0},
                 {"no AN", no_an, 0},                           {"unknown tag", unknown, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(tk2_v1_fmtowns_anim_stream_parse(c.s.data(), c.s.size(), &info), c.ok) << c.name;
        // The same info goes through all the cases, so a failed parse has to overwrite the ok left
        // by an earlier success.
        EXPECT_EQ(info.ok, c.ok) << c.name;
    }
    // A null pointer with a nonzero length must be refused before any read, and the census must be
    // reset: chunk_count was 4 after the good stream.
    EXPECT_EQ(tk2_v1_fmtowns_anim_stream_parse(nullptr, 10, &info), 0);
    EXPECT_EQ(info.chunk_count, 0);
    // Five bytes are less than one six-byte chunk header.
    EXPECT_EQ(tk2_v1_fmtowns_anim_stream_parse(good.data(), 5, &info), 0);
}

TEST(FmtownsAnimStream, RunLengthCodes) {
    // In the short forms the high nibble plus one is the count: 0x5A gives 5 + 1 = 6 pixels of
    // colour 10. In the longer forms the count follows, also stored less one, and the wide one has
    // its high byte first: 0xC6 0x00 0x02 gives 2 + 1 = 3 of colour 6. The parity of a literal's
    // count byte decides where its first pixel comes from.
    struct Case {
        const char *name;
        std::vector<uint8_t> codes;
        // A trailing 0 here is the first pixel after the codes, which shows that the run stopped
        // in time.
        std::vector<int> first;  // the first pixels after them (the rest skipped)
        uint32_t used;           // pixels the codes cover
    } cases[] = {
        {"0x5A: six of colour 10", {0x5A}, {10, 10, 10, 10, 10, 10, 0}, 6},
        {"0x85 0x04: five of colour 5", {0x85, 0x04}, {5, 5, 5, 5, 5, 0}, 5},
        {"0xA0 skips one", {0xA0, 0x03}, {0, 3}, 2},
        {"0xAD skips fourteen", {0xAD, 0x07}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, 15},
        {"even literal starts with the code's colour", {0x92, 0x02, 0x34}, {2, 3, 4, 0}, 3},
        {"odd literal takes every pixel from its bytes", {0x97, 0x03, 0x12, 0x34}, {1, 2, 3, 4, 0}, 4},
        {"wide run", {0xC6, 0x00, 0x02}, {6, 6, 6, 0}, 3},
    };
    for (const Case &c : cases) {
        AnimCodes codes;
        // The bytes are set directly, past the writer's own methods, so the pixel total must be
        // set by hand as well. The closing skip then fills up the 32 pixels: 26 of them after
        // 0x5A.
        codes.bytes = c.codes;
        codes.pixels = c.used;
        codes.skip(32 - c.used);
        const Bytes s = one_frame(codes);
        Bytes pic;
        Tk2FmtownsAnimFrameReceipt r;
        ASSERT_EQ(decode(s, 0, pic, &r), 1) << c.name;
        EXPECT_EQ(pixels(pic, c.first.size()), c.first) << c.name;
        EXPECT_EQ(r.frames_decoded, 1);
        EXPECT_EQ(r.width, 16);
    }

    // Long skips, measured by the pixel they land on in a 320x2 picture.
    struct Skip {
        std::vector<uint8_t> codes;
        uint32_t skipped;
    } skips[] = {{{0xED, 0x10}, 17}, {{0xEE, 0x00}, 257}, {{0xEF, 0x01, 0x00}, 257}};
    for (const Skip &k : skips) {
        AnimCodes codes;
        codes.bytes = k.codes;
        codes.pixels = k.skipped;
        // One pixel of colour 9 marks where the skip ended, and the rest of the 640 pixels are
        // skipped.
        codes.fill(9, 1).skip(640 - k.skipped - 1);
        Bytes pic;
        ASSERT_EQ(decode(one_frame(codes, 320, 2), 0, pic), 1) << k.skipped;
        const std::vector<int> px = pixels(pic, 640);
        // Checking both sides of the landing point pins the length exactly; a skip one short or
        // one long would move the 9.
        EXPECT_EQ(px[k.skipped - 1], 0);
        EXPECT_EQ(px[k.skipped], 9) << k.skipped;
    }
}

TEST(FmtownsAnimStream, CopyFromAboveAndFrameFailures) {
    // Row 0: 1..15,0 literal; row 1 copies 15 pixels and ends with colour 7.
    std::vector<uint8_t> row;
    for (int i = 0; i < 16; ++i) row.push_back((uint8_t)((i + 1) & 15));
    AnimCodes good;
    // The closing colour counts as a pixel of the code, so copy_above(15, 7) covers 16 pixels, the
    // whole second row.
    good.literal(row).copy_above(15, 7);
    Bytes pic;
    ASSERT_EQ(decode(one_frame(good), 0, pic), 1);
    std::vector<int> want;
    for (int i = 0; i < 16; ++i) want.push_back((i + 1) & 15);
    for (int i = 0; i < 15; ++i) want.push_back((i + 1) & 15);
    want.push_back(7);
    EXPECT_EQ(pixels(pic, 32), want);

    AnimCodes first_row;
    // The total is right, 3 + 1 + 28 = 32 pixels, so what remains to fail is the missing row
    // above.
    first_row.copy_above(3, 1).skip(28);
    AnimCodes past_end;
    // 30 + 3 = 33 pixels, one more than the picture holds.
    past_end.skip(30).fill(2, 3);
    AnimCodes cut;
    cut.skip(16).raw({0x85});  // a run whose count is missing at the stream's end
    // The frame is written after DO so that the stream ends at the 0x85. With DO last, its bytes
    // would follow and could be taken for the count.
    const Bytes cut_stream = AnimStreamWriter().an(16, 2).do_().frame("EN", 0, 16, 2, cut).bytes;
    AnimCodes ok;
    ok.skip(32);
    Bytes wrong_size = AnimStreamWriter().an(16, 2).frame("EN", 0, 16, 4, ok).do_().bytes;
    Bytes bits8 = AnimStreamWriter().an(16, 2, 8).frame("EN", 0, 16, 2, ok).do_().bytes;
    struct Case {
        const char *name;
        Bytes s;
    } cases[] = {{"copy from above on the first row", one_frame(first_row)},
                 {"run past the picture", one_frame(past_end)},
                 {"codes past the end of the stream", cut_stream},
                 {"frame size other than the header's", wrong_size},
                 {"8 bits per pixel", bits8}};
    for (const Case &c : cases) {
        Tk2FmtownsAnimFrameReceipt r;
        // r starts uninitialised, so the check on ok also requires the decoder to fill in the
        // receipt when it fails.
        EXPECT_EQ(decode(c.s, 0, pic, &r), 0) << c.name;
        EXPECT_EQ(r.ok, 0) << c.name;
    }
}

TEST(FmtownsAnimStream, LoopsRunInExecutionOrder) {
    // Each frame fills the whole 16x2 picture with its own colour.
    auto f = [](AnimStreamWriter &s, uint8_t colour) { s.frame("DL", colour, 16, 2, AnimCodes().fill(colour, 32)); };
    AnimStreamWriter s;
    // The count of 3 is the number of times B plays. A plays once on entry, BN goes back to B, and
    // the last pass leaves at NE, so X plays twice: A B X B X B.
    s.an(16, 2).pl(1).fo(3);
    f(s, 1);  // A
    f(s, 2);  // B
    s.ne();
    f(s, 3);  // X
    s.bn().do_();
    const std::vector<int> want = {1, 2, 3, 2, 3, 2};
    Bytes pic;
    for (size_t n = 0; n < want.size(); ++n) {
        Tk2FmtownsAnimFrameReceipt r;
        ASSERT_EQ(decode(s.bytes, (int)n, pic, &r), 1) << n;
        EXPECT_EQ(pixels(pic, 1)[0], want[n]) << n;
        EXPECT_EQ(r.parameter, want[n]) << n;
    }
    EXPECT_EQ(decode(s.bytes, (int)want.size(), pic), 0);  // beyond the last frame

    // A loop without its "BN", a count of 11 and a "BN" with no open loop fail the walk.
    AnimStreamWriter no_bn;
    no_bn.an(16, 2).fo(2);
    f(no_bn, 1);
    f(no_bn, 2);
    no_bn.ne();
    f(no_bn, 3);
    no_bn.do_();
    AnimStreamWriter eleven;
    eleven.an(16, 2).fo(11);
    f(eleven, 1);
    f(eleven, 2);
    eleven.ne();
    f(eleven, 3);
    eleven.bn().do_();
    AnimStreamWriter stray;
    stray.an(16, 2);
    f(stray, 1);
    stray.bn();
    f(stray, 2);
    stray.do_();
    // Frame 0 fails although its own chunk is sound, so a loop has to be checked when its FO is
    // reached and not when its end is missed.
    EXPECT_EQ(decode(no_bn.bytes, 0, pic), 0);
    EXPECT_EQ(decode(eleven.bytes, 0, pic), 0);
    // The walk stops at the frame asked for. Frame 0 comes before the stray BN and decodes; frame
    // 1 lies behind it and fails.
    EXPECT_EQ(decode(stray.bytes, 0, pic), 1);
    EXPECT_EQ(decode(stray.bytes, 1, pic), 0);

    // Nine nested loops pass the limit of eight open at once.
    AnimStreamWriter nested;
    nested.an(16, 2);
    for (int i = 0; i < 9; ++i) {
        nested.fo(1);
        f(nested, 1);
    }
    for (int i = 0; i < 9; ++i) {
        nested.ne();
        f(nested, 2);
        nested.bn();
    }
    nested.do_();
    // One frame follows each FO, so frame 7 needs eight open loops, which is allowed, and frame 8
    // needs the ninth.
    EXPECT_EQ(decode(nested.bytes, 7, pic), 1);
    EXPECT_EQ(decode(nested.bytes, 8, pic), 0);
}

TEST(FmtownsAnimStream, Palettes) {
    AnimCodes full;
    full.fill(1, 32);
    AnimStreamWriter s;
    s.an(16, 2).pl(5).frame("EN", 0, 16, 2, full).pl(6).frame("DL", 0, 16, 2, full).do_();
    Tk2FmtownsAnimPalette p;
    // Without a frame number the last palette of the stream is returned, here the one of seed 6;
    // the calls below return the palette in force at a given frame.
    ASSERT_EQ(tk2_v1_fmtowns_anim_stream_decode_palette(s.bytes.data(), s.bytes.size(), &p), 1);
    EXPECT_EQ(p.entry_count, 16);
    EXPECT_EQ(p.rgb[2][0], 6 + 6);  // the writer's colour for index 2 of seed 6
    EXPECT_EQ(p.rgb[15][2], 255 - 6 - 15);
    ASSERT_EQ(tk2_v1_fmtowns_anim_stream_decode_palette_for_frame(s.bytes.data(), s.bytes.size(), 0, &p), 1);
    EXPECT_EQ(p.rgb[2][0], 5 + 6);
    ASSERT_EQ(tk2_v1_fmtowns_anim_stream_decode_palette_for_frame(s.bytes.data(), s.bytes.size(), 1, &p), 1);
    EXPECT_EQ(p.rgb[2][0], 6 + 6);
    // The offset of the second PL chunk: 14 bytes of AN, 72 of the first PL and 12 of the frame,
    // whose 32-pixel run takes two code bytes, make 98.
    EXPECT_EQ(p.position, 6u + 8 + 6 + 66 + 6 + 4 + 2);
    EXPECT_EQ(tk2_v1_fmtowns_anim_stream_decode_palette_for_frame(s.bytes.data(), s.bytes.size(), 2, &p), 0);

    Bytes fifteen = AnimStreamWriter().an(16, 2).pl(5, 15).do_().bytes;
    Bytes index16 = AnimStreamWriter().an(16, 2).pl(5).do_().bytes;
    // Offset 22 skips the AN chunk (6 + 8), the PL header (6) and the entry count (2). Valid
    // colour indexes are 0 to 15, so 16 is the first bad one.
    index16[6 + 8 + 6 + 2] = 16;  // the first entry's colour index
    EXPECT_EQ(tk2_v1_fmtowns_anim_stream_decode_palette(fifteen.data(), fifteen.size(), &p), 0);
    EXPECT_EQ(p.ok, 0);
    EXPECT_EQ(tk2_v1_fmtowns_anim_stream_decode_palette(index16.data(), index16.size(), &p), 0);
    // 14 is where the PL chunk starts, right after AN, so the single-record decoder must refuse
    // the same index by itself.
    EXPECT_EQ(tk2_v1_fmtowns_anim_stream_decode_palette_record(index16.data(), index16.size(), 14, &p), 0);
}

TEST(FmtownsAnimStream, WriterShapesMatchOnlyTheirOwnTest) {
    const Bytes streams[3] = {gktest::anim_swoosh_stream(), gktest::anim_title_stream(), gktest::anim_end_stream()};
    // The tests are in the same order as the streams above, so only the pairs with i == t may
    // match.
    int (*const tests[3])(const Tk2FmtownsAnimInfo *) = {tk2_v1_fmtowns_anim_stream_is_hme242_swoosh,
                                                         tk2_v1_fmtowns_anim_stream_is_hme242_title,
                                                         tk2_v1_fmtowns_anim_stream_is_hme242_end};
    for (int i = 0; i < 3; ++i) {
        Tk2FmtownsAnimInfo info;
        ASSERT_EQ(tk2_v1_fmtowns_anim_stream_parse(streams[i].data(), streams[i].size(), &info), 1) << i;
        for (int t = 0; t < 3; ++t) EXPECT_EQ(tests[t](&info), i == t ? 1 : 0) << i << " " << t;
        // One DL fewer in the census is enough to lose the match, so the shapes depend on exact
        // chunk counts.
        info.dl -= 1;
        EXPECT_EQ(tests[i](&info), 0);
    }
    // The 0x0 swoosh takes its size from the first frame.
    Bytes pic;
    Tk2FmtownsAnimFrameReceipt r;
    ASSERT_EQ(decode(streams[0], 18, pic, &r), 1);
    EXPECT_EQ(r.width, 96);
    EXPECT_EQ(r.height, 40);
}

TEST(FmtownsAnimStream, TitleSound) {
    const Bytes t = gktest::anim_title_stream();
    Tk2FmtownsTitleSound s;
    ASSERT_EQ(tk2_v1_fmtowns_anim_stream_decode_title_sound(t.data(), t.size(), &s), 1);
    EXPECT_EQ(s.sample_count, 12862);
    ASSERT_EQ(s.cue_count, 5);
    const std::vector<int> frames = gktest::anim_title_cue_frames();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.cues[i].frame_index, frames[i]) << i;
        EXPECT_EQ(s.cues[i].rate, 5500);
        EXPECT_EQ(s.cues[i].word1, i * 1000 + 7);
        EXPECT_EQ(t[s.cues[i].position], 'S');
    }
    // The samples are not copied: the pointer leads into t, eight bytes past the record's
    // position, and is valid only while t lives.
    EXPECT_EQ(s.samples, t.data() + s.position + 8);
    // The end stream is not the title.
    const Bytes e = gktest::anim_end_stream();
    EXPECT_EQ(tk2_v1_fmtowns_anim_stream_decode_title_sound(e.data(), e.size(), &s), 0);
    // s still holds the title's result from above, so a refusal has to clear ok.
    EXPECT_EQ(s.ok, 0);
}

// The resumable walk must give exactly what the replay gives, frame by frame.
TEST(FmtownsAnimStream, ResumableWalkAgreesWithReplay) {
    const Bytes streams[3] = {gktest::anim_swoosh_stream(), gktest::anim_title_stream(), gktest::anim_end_stream()};
    for (const Bytes &s : streams) {
        Tk2FmtownsAnimWalk w;
        ASSERT_EQ(tk2_v1_fmtowns_anim_walk_init(&w, s.data(), s.size()), 1);
        // walked is kept from call to call, as the walk builds on its earlier pictures, while
        // decode refills replayed and starts over for each n. The different fillers, 0x55 and
        // 0xEE, make a byte that neither side wrote show up as a difference.
        Bytes walked(32000, 0x55), replayed;
        int n = 0;
        for (;; ++n) {
            Tk2FmtownsAnimFrameReceipt rw, rr;
            Tk2FmtownsAnimPalette pw, pr;
            const int rc = tk2_v1_fmtowns_anim_walk_next(&w, walked.data(), walked.size(), &rw, &pw);
            const int rr_ok = decode(s, n, replayed, &rr);
            // The walk must finish with 0, its normal end, at the same n at which the replay finds
            // no more frames.
            if (rc != 1) {
                EXPECT_EQ(rc, 0);
                EXPECT_EQ(rr_ok, 0);
                break;
            }
            ASSERT_EQ(rr_ok, 1) << n;
            // memcmp takes in each byte of the struct, including fields that do not apply to this
            // frame, so both paths must fill the receipt alike.
            ASSERT_EQ(std::memcmp(&rw, &rr, sizeof rw), 0) << n;
            // Only the picture itself is compared, 96 * 40 / 2 = 1920 bytes for the swoosh; beyond
            // it the two buffers hold different filler.
            const size_t bytes = (size_t)rw.width * rw.height / 2;
            ASSERT_EQ(std::memcmp(walked.data(), replayed.data(), bytes), 0) << n;
            // Where no palette is in force yet, both sides must agree on that too, hence the
            // comparison with pw.ok instead of 1.
            ASSERT_EQ(tk2_v1_fmtowns_anim_stream_decode_palette_for_frame(s.data(), s.size(), n, &pr), pw.ok) << n;
            ASSERT_EQ(std::memcmp(&pw, &pr, sizeof pw), 0) << n;
        }
        // Guards against a loop that agrees by ending at once: each stream must have given at
        // least 19 frames.
        EXPECT_GT(n, 18);
        // A finished walk stays finished, and the receipt and palette may be null.
        EXPECT_EQ(tk2_v1_fmtowns_anim_walk_next(&w, walked.data(), walked.size(), nullptr, nullptr), 0);
    }
}

}  // namespace
