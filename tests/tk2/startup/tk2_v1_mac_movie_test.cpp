// Title C's Macintosh movie decoder over movies made by the test support's
// QuickTime writer with our own Cinepak and Animation encoders: every frame
// must come back as the encoder's source picture.
#include "tk2/startup/tk2_v1_mac_movie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/quicktime_writer.h"

namespace {

// Picture size of the movies that must decode; the loops and offsets below count in these units.
constexpr int W = 320, H = 200;

// A movie view of the writer's forks, with a decoder open on it.
struct Opened {
    // View and decoder start value-initialised, because the destructor closes and frees them even
    // when the constructor returns early. The unique_ptr also makes the struct non-copyable, so
    // the view is freed once.
    Tk2MacMovieView view{};
    std::unique_ptr<Tk2MacMovieDecoder> d{new Tk2MacMovieDecoder()};
    int open = 0;
    explicit Opened(const gktest::QtMovieSpec &spec) {
        // The forks are local and gone when the constructor ends, while frames are decoded later.
        // The decoder is therefore opened on view.buffer and not on these strings.
        const gktest::QtMacMovie m = gktest::quicktime_movie(spec);
        // The view builder reports success with 0, whereas opening the decoder reports it with 1.
        if (tk2_v1_mac_movie_view_build(
                reinterpret_cast<const uint8_t *>(m.data_fork.data()), m.data_fork.size(),
                reinterpret_cast<const uint8_t *>(m.moov.data()), m.moov.size(), &view) != 0) {
            // A constructor cannot use the ASSERT macros, which return from a void function. The
            // failure is recorded here and open stays 0, which callers test.
            ADD_FAILURE() << "no view";
            return;
        }
        open = tk2_v1_mac_movie_decoder_open(d.get(), view.buffer, view.size);
    }
    ~Opened() {
        // Closed before the view is freed, since the decoder was opened on the view's buffer.
        tk2_v1_mac_movie_decoder_close(d.get());
        tk2_v1_mac_movie_view_free(&view);
    }
};

uint8_t index_of(const uint8_t *c) {
    // Red keeps its top three bits in place, green's top three move to bits 4-2 and blue's top two
    // to bits 1-0. For (110, 96, 94) that is 0x60 | 0x0C | 0x01 = 0x6D.
    return (uint8_t)((c[0] & 0xE0) | ((c[1] >> 3) & 0x1C) | (c[2] >> 6));
}

// The chunk ids a Cinepak frame holds, strip by strip, and its flags.
std::vector<int> chunk_ids(const std::string &f) {
    std::vector<int> ids;
    // A 10-byte frame header, with the strip count in bytes 8 and 9, comes before the first strip.
    // The walk trusts the sizes it reads, so the frame must be well formed.
    size_t at = 10;
    const int strips = ((uint8_t)f[8] << 8) | (uint8_t)f[9];
    for (int s = 0; s < strips; ++s) {
        const size_t strip =
            ((uint8_t)f[at + 1] << 16) | ((uint8_t)f[at + 2] << 8) | (uint8_t)f[at + 3];
        // Chunks start after the 12-byte strip header. Strip and chunk sizes are 24-bit and
        // include their own headers, so adding a size to a start gives the next start.
        for (size_t c = at + 12; c < at + strip;) {
            ids.push_back((uint8_t)f[c]);
            c += ((uint8_t)f[c + 1] << 16) | ((uint8_t)f[c + 2] << 8) | (uint8_t)f[c + 3];
        }
        at += strip;
    }
    return ids;
}
bool has(const std::vector<int> &ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Builds the three-frame movie that several tests share and appends its source pictures to the
// given vector. That vector must come in empty, because the encoder options below are picked by
// picture index and there are three of them. The default strip heights 40 + 80 + 80 fill the 200
// lines.
gktest::QtMovieSpec cinepak_movie(std::vector<gktest::RgbPicture> *pictures,
                                  std::vector<int> heights = {40, 80, 80}) {
    // One encoder codes all three frames in order, since skips and partial codebooks refer to what
    // the frame before left behind.
    gktest::CinepakEncoder enc(std::move(heights));
    gktest::QtMovieSpec spec;
    // Frame 0: full colour codebooks; frame 1: some blocks changed, coded
    // with skips and partial codebooks; frame 2: grey V1 blocks only, each
    // strip starting from the codebooks of the strip above.
    pictures->push_back(gktest::cinepak_picture(7, false, 1));
    gktest::RgbPicture changed = pictures->back();
    const gktest::RgbPicture other = gktest::cinepak_picture(8, false, 2);
    // Replaces pixels 16 to 63 in the first four of every eight lines. That is twelve whole 4 x 4
    // blocks in every second block row; the blocks around them stay equal to frame 0, which gives
    // the encoder something to skip.
    for (int by = 0; by < H; by += 8) {
        for (int r = 0; r < 4; ++r)
            std::copy_n(&other[((by + r) * W + 16) * 3], 48 * 3, &changed[((by + r) * W + 16) * 3]);
    }
    pictures->push_back(changed);
    pictures->push_back(gktest::cinepak_picture(9, true, 3));
    const gktest::CvidFrameOptions options[] = {
        {gktest::CvidChunk::Blocks, gktest::CvidBook::Full, true},
        {gktest::CvidChunk::Skips, gktest::CvidBook::Partial, true},
        {gktest::CvidChunk::V1Only, gktest::CvidBook::Partial, false},
    };
    for (size_t i = 0; i < pictures->size(); ++i)
        spec.frames.push_back(enc.encode((*pictures)[i], options[i]));
    // The frames take 800 samples each, so the track ends exactly with the third frame.
    spec.sound.assign(3 * 800, '\x80');
    return spec;
}

TEST(Tk2MacMovie, OurCinepakMovieDecodesToItsSourcePictures) {
    std::vector<gktest::RgbPicture> pictures;
    const gktest::QtMovieSpec spec = cinepak_movie(&pictures);
    ASSERT_EQ(spec.frames.size(), 3u);
    for (const auto &f : spec.frames)
        ASSERT_FALSE(f.empty()) << "the encoder could not code a picture";
    // The fixture holds what it claims: full colour books and 0x30 first,
    // partial books and 0x31 next, grey partial books and 0x32 last.
    const std::vector<int> ids0 = chunk_ids(spec.frames[0]), ids1 = chunk_ids(spec.frames[1]),
                           ids2 = chunk_ids(spec.frames[2]);
    // Checked on the encoded bytes, because a movie coded with full books throughout would also
    // decode correctly and leave the skip and partial paths untried.
    EXPECT_TRUE(has(ids0, 0x20) && has(ids0, 0x22) && has(ids0, 0x30));
    // Either partial colour book will do, V4 (0x21) or V1 (0x23): which one is sent depends on how
    // the changed blocks were coded.
    EXPECT_TRUE((has(ids1, 0x21) || has(ids1, 0x23)) && has(ids1, 0x31));
    EXPECT_TRUE(has(ids2, 0x27) && has(ids2, 0x32) && !has(ids2, 0x30));
    EXPECT_EQ(spec.frames[2][0], 0) << "strips share their books";

    Opened o(spec);
    ASSERT_EQ(o.open, 1);
    for (size_t n = 0; n < pictures.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(tk2_v1_mac_movie_decoder_next(o.d.get()), 1);
        EXPECT_EQ(o.d->frames_decoded, (int)n + 1);
        const gktest::RgbPicture &want = pictures[n];
        // Mismatches are counted, so a bad frame gives one failure and not up to 64,000.
        int rgb_wrong = 0, index_wrong = 0;
        for (int i = 0; i < W * H; ++i) {
            rgb_wrong += std::memcmp(&o.d->rgb[i * 3], &want[i * 3], 3) != 0;
            index_wrong += o.d->picture[i] != index_of(&want[i * 3]);
        }
        EXPECT_EQ(rgb_wrong, 0);
        EXPECT_EQ(index_wrong, 0);
        const int16_t *samples = nullptr;
        int32_t count = 0, rate = 0;
        EXPECT_EQ(tk2_v1_mac_movie_decoder_take_audio(o.d.get(), &samples, &count, &rate), 1);
    }
    // Returns 0 at the end of the movie just as on an error; the failed flag tells the two apart.
    EXPECT_EQ(tk2_v1_mac_movie_decoder_next(o.d.get()), 0);
    EXPECT_EQ(o.d->failed, 0) << "the end is no failure";
}

// The first strip ends at line 40; the second, written with top 0, starts
// there. Lines 40 on differ between the two pictures, and both come back.
TEST(Tk2MacMovie, AStripWithTop0StartsBelowThePreviousOne) {
    for (const bool relative : {true, false}) {
        SCOPED_TRACE(relative);
        gktest::CinepakEncoder enc({40, 160}, relative);
        const gktest::RgbPicture a = gktest::cinepak_picture(3, false, 4),
                                 b = gktest::cinepak_picture(4, false, 5);
        gktest::QtMovieSpec spec;
        spec.frames = {enc.encode(a), enc.encode(b)};
        spec.sound.assign(1600, 0);
        // Finds the second strip by adding the first one's size, read from its low 16 bits, to the
        // 10-byte frame header. The top is the 16-bit field at offset 4 of a strip header, so the
        // shift drops the left edge behind it.
        EXPECT_EQ(gktest::get_be32(
                      spec.frames[0],
                      10 + ((uint8_t)spec.frames[0][12] << 8 | (uint8_t)spec.frames[0][13]) + 4) >>
                      16,
                  relative ? 0u : 40u)
            << "the second strip's top as written";
        Opened o(spec);
        ASSERT_EQ(o.open, 1);
        for (const auto *want : {&a, &b}) {
            ASSERT_EQ(tk2_v1_mac_movie_decoder_next(o.d.get()), 1);
            EXPECT_EQ(std::memcmp(o.d->rgb, want->data(), want->size()), 0);
            // The samples are not wanted here, and the three output pointers may be null.
            tk2_v1_mac_movie_decoder_take_audio(o.d.get(), nullptr, nullptr, nullptr);
        }
    }
}

TEST(Tk2MacMovie, MalformedCinepakFramesAndMoviesFail) {
    std::vector<gktest::RgbPicture> pictures;
    const gktest::QtMovieSpec good = cinepak_movie(&pictures);
    // Each row overwrites one big-endian 16-bit field of frame 0: width at 4, height at 6, strip
    // count at 8. Offset 10 + 10 is the right edge in the first strip's header, and 324 is one
    // block beyond the picture.
    const struct {
        const char *name;
        size_t at;
        uint32_t value;  // 16-bit
    } frame_cases[] = {
        {"33 strips", 8, 33},
        {"no strips", 8, 0},
        {"width 640", 4, 640},
        {"height 100", 6, 100},
        {"a strip right of 320", 10 + 10, 324},
    };
    for (const auto &c : frame_cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh copy of the good movie, so it carries a single damaged
        // field.
        gktest::QtMovieSpec spec = good;
        gktest::put_be16(spec.frames[0], c.at, c.value);
        Opened o(spec);
        // Opening succeeds, because the movie itself is in order; the damage shows when the frame
        // is decoded.
        ASSERT_EQ(o.open, 1);
        EXPECT_EQ(tk2_v1_mac_movie_decoder_next(o.d.get()), 0);
        EXPECT_EQ(o.d->failed, 1);
        EXPECT_EQ(tk2_v1_mac_movie_decoder_next(o.d.get()), 0) << "a failed decoder stays failed";
    }
    // A frame cut short runs out of bytes.
    gktest::QtMovieSpec cut = good;
    cut.frames[0].resize(cut.frames[0].size() - 3);
    // The declared size is cut as well, so the failure comes from running out of data inside the
    // frame and not from a size that disagrees with it.
    gktest::put_be32(cut.frames[0], 0, (uint32_t)cut.frames[0].size());
    // The size fills the low three bytes of this word, so writing it as 32 bits cleared the flags
    // in byte 0. They are put back afterwards, with 1 for strips that do not share codebooks.
    cut.frames[0][0] = 1;
    Opened cut_open(cut);
    EXPECT_EQ(tk2_v1_mac_movie_decoder_next(cut_open.d.get()), 0);
    EXPECT_EQ(cut_open.d->failed, 1);

    // Unlike the damaged frames above, a codec, depth or width that is not supported is refused on
    // opening. Cinepak is expected at 24 bits and Animation at 16.
    const struct {
        const char *name;
        std::string format;
        uint16_t depth, width;
    } movie_cases[] = {{"width 640", "cvid", 24, 640},
                       {"Cinepak of 16 bits", "cvid", 16, 320},
                       {"Animation of 24 bits", "rle ", 24, 320},
                       {"another codec", "jpeg", 24, 320}};
    for (const auto &c : movie_cases) {
        SCOPED_TRACE(c.name);
        gktest::QtMovieSpec spec = good;
        spec.video_format = c.format;
        spec.depth = c.depth;
        spec.width = c.width;
        Opened o(spec);
        EXPECT_EQ(o.open, 0);
        EXPECT_EQ(o.d->failed, 1);
        EXPECT_EQ(tk2_v1_mac_movie_decoder_next(o.d.get()), 0);
    }
}

// Scales 0..31 to 0..255, rounding to nearest by adding 15 before dividing by 31: 31 gives 7920 /
// 31 = 255, and 16 gives 4095 / 31 = 132.
uint8_t expand5(uint32_t c) { return (uint8_t)((c * 255 + 15) / 31); }

TEST(Tk2MacMovie, OurAnimationMovieDecodesToItsSourcePictures) {
    std::vector<gktest::Pixels555> pictures;
    pictures.push_back(gktest::animation_picture(11));
    gktest::Pixels555 next = pictures[0];
    // Lines 50-59 change here and there: skips between literals and runs.
    for (int y = 50; y < 60; ++y) {
        // XOR with a non-zero value makes sure that the pixel really changes, whatever it was.
        // These scattered pixels are coded as literals, the ten equal ones below as a run.
        for (int x = 3 + y; x < W; x += 37) next[y * W + x] ^= 0x1234;
        for (int x = 300; x < 310; ++x) next[y * W + x] = 0x7C00;
    }
    // Changes the last pixel of the last changed line, so the codes must reach column 319 exactly.
    next[59 * W + 319] = 0x001F;
    pictures.push_back(next);
    pictures.push_back(next);  // nothing changes: a line count of 0
    gktest::Pixels555 last = gktest::animation_picture(12);
    last[0] = 0x03E0;
    pictures.push_back(last);
    gktest::QtMovieSpec spec;
    spec.video_format = "rle ";
    spec.depth = 16;
    // Each frame is coded as the difference from the picture before it. The first is coded against
    // black and without a line range; previous must then follow the loop, or later frames would be
    // built on the wrong picture.
    gktest::Pixels555 previous((size_t)W * H, 0);
    for (size_t i = 0; i < pictures.size(); ++i) {
        spec.frames.push_back(gktest::animation_frame(previous, pictures[i], i != 0));
        previous = pictures[i];
    }
    EXPECT_EQ(gktest::get_be32(spec.frames[1], 4) >> 16, 8u) << "a line range";
    EXPECT_EQ(gktest::get_be32(spec.frames[1], 6) >> 16, 50u);
    EXPECT_EQ(gktest::get_be32(spec.frames[1], 10) >> 16, 10u);
    EXPECT_EQ(gktest::get_be32(spec.frames[2], 10) >> 16, 0u);
    spec.sound.assign(4 * 800, 0);
    Opened o(spec);
    ASSERT_EQ(o.open, 1);
    for (size_t n = 0; n < pictures.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(tk2_v1_mac_movie_decoder_next(o.d.get()), 1);
        int wrong = 0;
        for (int i = 0; i < W * H; ++i) {
            // Splits a 15-bit pixel into its 5-bit parts. The palette index takes the top 3, 3 and
            // 2 bits of them, so 0x7C00, full red, gives 7 * 32 = 224.
            const uint32_t px = pictures[n][i], r = (px >> 10) & 31, g = (px >> 5) & 31,
                           b = px & 31;
            wrong += o.d->rgb[i * 3] != expand5(r) || o.d->rgb[i * 3 + 1] != expand5(g) ||
                     o.d->rgb[i * 3 + 2] != expand5(b) ||
                     o.d->picture[i] != (r >> 2) * 32 + (g >> 2) * 4 + (b >> 3);
        }
        EXPECT_EQ(wrong, 0);
        tk2_v1_mac_movie_decoder_take_audio(o.d.get(), nullptr, nullptr, nullptr);
    }
}

TEST(Tk2MacMovie, MalformedAnimationLinesFail) {
    gktest::Pixels555 zero((size_t)W * H, 0), one = zero;
    one[5 * W + 10] = 0x7FFF;
    const std::string good = gktest::animation_frame(zero, one);  // line 5: skip 10, one pixel
    // Skip bytes hold the count plus one, so 0x0B skips 10 pixels. Then 0x01 announces one literal
    // pixel, 7F FF is its value and 0xFF ends the line.
    ASSERT_EQ(good.substr(14), std::string("\x0b\x01\x7f\xff\xff", 5));
    // Replacement codes for the single changed line. After a 0 code another skip byte follows:
    // 0xFF skips 254 and 0x43 skips 66, which lands on 320 exactly and is allowed, while 0x44
    // lands on 321. In the run case 0xFF skips 254 and 0x80, read as -128, repeats a pixel 128
    // times, which would end at 382.
    const struct {
        const char *name;
        std::string codes;
        bool ok;
    } cases[] = {
        {"as written", good.substr(14), true},
        {"first byte 0", std::string("\x00\x01\x7f\xff\xff", 5), false},
        {"skip to 320, then nothing", std::string("\x01\x00\xff\x00\x43\xff", 6), true},
        {"skip past 320", std::string("\x01\x00\xff\x00\x44\xff", 6), false},
        {"skip byte 0: no pixel to skip", std::string("\x0b\x00\x00\xff", 4), false},
        {"a run past pixel 320", std::string("\xff\x80\x7f\xff\xff", 5), false},
        {"literals past the data", std::string("\x0b\x02\x7f\xff", 4), false},
        {"no end of line", std::string("\x0b\x01\x7f\xff", 4), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::QtMovieSpec spec;
        spec.video_format = "rle ";
        spec.depth = 16;
        std::string frame = good.substr(0, 14) + c.codes;
        // The size is rewritten for the new codes, so the cases fail because of the codes and not
        // because of a wrong frame length.
        gktest::put_be32(frame, 0, (uint32_t)frame.size());
        spec.frames = {frame};
        spec.sound.assign(800, 0);
        Opened o(spec);
        ASSERT_EQ(o.open, 1);
        EXPECT_EQ(tk2_v1_mac_movie_decoder_next(o.d.get()), c.ok ? 1 : 0);
        EXPECT_EQ(o.d->failed, c.ok ? 0 : 1);
    }
}

// Codebook chunks by hand: colour entries (U / 2 truncated toward zero,
// components clamped), grey entries, partial masks that keep the entries
// they skip, and a chunk that ends inside an entry.
TEST(Tk2MacMovie, CodebookChunksLoadTheirEntries) {
    Tk2CinepakCodebook book;
    // Gives untouched entries a known value, 7, so that the checks can tell a kept entry from a
    // loaded one.
    std::memset(&book, 7, sizeof book);
    // Two colour entries of six bytes: four Y values, then signed U and V. The length is given
    // because the data holds zero bytes.
    const std::string colour(
        "\x64\x0a\xfa\x00\xfd\x05"
        "\x10\x20\x30\x40\x00\x00",
        12);
    mac_movie_cvid_codebook(&book, 0x20, reinterpret_cast<const uint8_t *>(colour.data()),
                            colour.size());
    // Red is Y + 2V, green Y - U/2 - V and blue Y + 2U. With Y 100, U -3 and V 5 that gives 110,
    // 100 + 1 - 5 = 96 and 94. Rounding U / 2 down to -2 would make green 97, so this entry fixes
    // the rounding.
    const struct {
        int entry, k;
        uint8_t r, g, b;
    } colours[] = {
        {0, 0, 110, 96, 94},    // Y 100, U -3 (U / 2 = -1), V 5
        {0, 1, 20, 6, 4},       // Y 10
        {0, 2, 255, 246, 244},  // Y 250: red clamped
        {0, 3, 10, 0, 0},       // Y 0: green and blue clamped
        {1, 0, 16, 16, 16},    {1, 3, 64, 64, 64}, {2, 0, 7, 7, 7},  // not in the chunk: kept
    };
    for (const auto &c : colours) {
        const uint8_t *got = book.entry[c.entry][c.k];
        EXPECT_EQ(got[0], c.r) << c.entry << "/" << c.k;
        EXPECT_EQ(got[1], c.g) << c.entry << "/" << c.k;
        EXPECT_EQ(got[2], c.b) << c.entry << "/" << c.k;
    }

    // Partial and grey: entries 1 and 33 only; then a mask with entry 64
    // whose bytes are cut short.
    std::string partial;
    // A 32-bit mask stands before the data of the 32 entries it covers, highest bit first. 0x40 in
    // the first byte selects the second entry: entry 1 under the first mask and 33 under the
    // second. The third mask selects entry 64, which needs four bytes but has two.
    partial += std::string("\x40\x00\x00\x00", 4) + "\x01\x02\x03\x04";
    partial += std::string("\x40\x00\x00\x00", 4) + "\x05\x06\x07\x08";
    partial += std::string("\x80\x00\x00\x00", 4) + "\x09\x0a";
    mac_movie_cvid_codebook(&book, 0x25, reinterpret_cast<const uint8_t *>(partial.data()),
                            partial.size());
    EXPECT_EQ(book.entry[0][0][0], 110) << "skipped by the mask";
    EXPECT_EQ(book.entry[1][0][0], 1);
    // A grey entry puts its Y into red, green and blue alike, so the fourth pixel's blue is its Y
    // value 4.
    EXPECT_EQ(book.entry[1][3][2], 4);
    EXPECT_EQ(book.entry[2][0][0], 7);
    EXPECT_EQ(book.entry[33][1][1], 6);
    EXPECT_EQ(book.entry[64][0][0], 7) << "an entry the data does not hold is left";
}

TEST(Tk2MacMovie, TheFixedPaletteIsThreeThreeTwo) {
    std::vector<gktest::RgbPicture> pictures;
    // Any movie that opens will do, because the palette is read before a frame is decoded.
    Opened o(cinepak_movie(&pictures));
    ASSERT_EQ(o.open, 1);
    EXPECT_EQ(o.d->width, 320u);
    EXPECT_EQ(o.d->height, 200u);
    // Components run from 0 to 63, so red and green rise in steps of 63 / 7 = 9 and blue in steps
    // of 63 / 3 = 21. Index 0x25 is 001 001 01 in bits, one step of each: 9, 9, 21.
    const struct {
        int i;
        uint8_t r, g, b;
    } entries[] = {{255, 63, 63, 63}, {0x1C, 0, 63, 0}, {0, 0, 0, 0},
                   {0xE0, 63, 0, 0},  {0x03, 0, 0, 63}, {0x25, 9, 9, 21}};
    for (const auto &e : entries) {
        EXPECT_EQ(o.d->palette[e.i][0], e.r) << e.i;
        EXPECT_EQ(o.d->palette[e.i][1], e.g) << e.i;
        EXPECT_EQ(o.d->palette[e.i][2], e.b) << e.i;
    }
}

// Sound: each frame hands out exactly the samples that end by its end,
// whatever the chunks; 8-bit samples become 16-bit ones.
TEST(Tk2MacMovie, EachFrameGetsTheSoundThatEndsWithinIt) {
    // "raw " samples are unsigned around 0x80 and "twos" samples are signed; both end up in the
    // high byte. So 0xFF becomes 0x7F00 = 32512 in the first format and 0xFF00 = -256 in the
    // second.
    const struct {
        const char *format;
        uint8_t byte;
        int16_t sample;
    } conversions[] = {{"raw ", 0x80, 0},      {"raw ", 0x00, -32768}, {"raw ", 0xFF, 32512},
                       {"twos", 0x80, -32768}, {"twos", 0x00, 0},      {"twos", 0x7F, 32512},
                       {"twos", 0xFF, -256}};
    std::vector<gktest::RgbPicture> pictures;
    const gktest::QtMovieSpec base = cinepak_movie(&pictures);
    for (const auto &c : conversions) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.byte));
        gktest::QtMovieSpec spec = base;
        spec.sound_format = c.format;
        // The whole track repeats one byte, so looking at the first sample is enough.
        spec.sound.assign(2400, (char)c.byte);
        Opened o(spec);
        ASSERT_EQ(o.open, 1);
        ASSERT_EQ(tk2_v1_mac_movie_decoder_next(o.d.get()), 1);
        const int16_t *samples = nullptr;
        int32_t count = 0, rate = 0;
        ASSERT_EQ(tk2_v1_mac_movie_decoder_take_audio(o.d.get(), &samples, &count, &rate), 1);
        ASSERT_GT(count, 0);
        EXPECT_EQ(samples[0], c.sample);
        EXPECT_EQ(rate, 8000);
    }

    // 10,000 samples a second, a frame every 50/600 s: 833 or 834 samples a
    // frame, in chunks of other sizes; frame n starts at 83,333 n µs.
    gktest::QtMovieSpec spec = base;
    spec.time_scale = 600;
    spec.sample_duration = 50;
    spec.rate = 10000;
    spec.sound.clear();
    // Consecutive samples differ, and the pattern repeats only after 256 of them, so samples lost
    // or doubled at a chunk border show up.
    for (int i = 0; i < 2500; ++i) spec.sound += (char)(i * 7);
    // The chunks end at 1000, 1007, 2000 and 2500 and the frames at 833, 1666 and 2500. Frame 1
    // thus draws on three chunks, and no chunk border before the last falls on the end of a frame.
    spec.sound_chunks = {1000, 7, 993, 500};
    Opened o(spec);
    ASSERT_EQ(o.open, 1);
    uint64_t done = 0;
    for (uint64_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(tk2_v1_mac_movie_decoder_next(o.d.get()), 1);
        EXPECT_EQ(o.d->frame_start_us, 50 * 1000000 * n / 600);
        EXPECT_EQ(o.d->frame_duration_us, 83333u);
        const int16_t *samples = nullptr;
        int32_t count = 0, rate = 0;
        ASSERT_EQ(tk2_v1_mac_movie_decoder_take_audio(o.d.get(), &samples, &count, &rate), 1);
        // The running total is rounded down, not the count of each frame: the totals 833, 1666 and
        // 2500 give counts of 833, 833 and 834. Rounding per frame would lose the last sample.
        const uint64_t by = n == 2 ? 2500 : (n + 1) * 10000 * 50 / 600;
        EXPECT_EQ((uint64_t)count, by - done);
        for (int32_t k = 0; k < count; ++k) {
            ASSERT_EQ(samples[k], (int16_t)(uint16_t)(((uint8_t)spec.sound[done + k] ^ 0x80) << 8))
                << k;
        }
        done += count;
        // A second call for the same frame returns 0 and sets the pointer to null, so the samples
        // cannot be played twice.
        EXPECT_EQ(tk2_v1_mac_movie_decoder_take_audio(o.d.get(), &samples, &count, &rate), 0)
            << "taken once";
        EXPECT_EQ(samples, nullptr);
    }
}

TEST(Tk2MacMovie, ASoundTrackShorterThanTheVideoFailsAtTheFirstFrameWithoutSound) {
    std::vector<gktest::RgbPicture> pictures;
    gktest::QtMovieSpec spec = cinepak_movie(&pictures);
    spec.sound.assign(900, 0);  // 800 a frame: the second frame gets the last 100
    Opened o(spec);
    ASSERT_EQ(o.open, 1);
    for (int n = 0; n < 2; ++n) {
        // A frame whose sound is merely short still decodes: the second one gets 100 samples in
        // place of 800.
        ASSERT_EQ(tk2_v1_mac_movie_decoder_next(o.d.get()), 1) << n;
        int32_t count = 0;
        tk2_v1_mac_movie_decoder_take_audio(o.d.get(), nullptr, &count, nullptr);
        EXPECT_EQ(count, n == 0 ? 800 : 100);
    }
    // The third frame has no samples left, which counts as a failure and not as the end of the
    // movie; the frame is not added to frames_decoded.
    EXPECT_EQ(tk2_v1_mac_movie_decoder_next(o.d.get()), 0);
    EXPECT_EQ(o.d->failed, 1);
    EXPECT_EQ(o.d->frames_decoded, 2);

    // Sound the decoder does not play (16-bit) is no reason to fail.
    spec.bits = 16;
    Opened quiet(spec);
    ASSERT_EQ(quiet.open, 1);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(tk2_v1_mac_movie_decoder_next(quiet.d.get()), 1);
    EXPECT_EQ(tk2_v1_mac_movie_decoder_take_audio(quiet.d.get(), nullptr, nullptr, nullptr), 0);
}

}  // namespace
