// Title E's PRS3 streams and RES containers: where a reference reads from
// (the window's 18 positions before the output, its wrap every 4,096
// bytes, sources at or past the output refused), headers refused at their
// limits, both decoders against our own encoder in both flag orders (the
// tolerant one always beside its twin that digests the output as it
// writes), and RES tables refused at their limits.
#include "shared/media/containers/zorva_prs3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/zorva_prs3_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A hand-made bitstream: items in groups of eight behind a flag byte.
struct StreamWriter {
    // Order 0 fills a flag byte from its lowest bit and order 1 from its highest.
    int order = 0;
    Bytes bytes;
    // An index and not a pointer, because later push_back calls may move the buffer while this
    // flag byte is still being filled.
    size_t flag_at = 0;
    // Starting at 8 makes the very first item open a flag byte.
    int items = 8;
    void item(bool literal) {
        if (items == 8) {
            flag_at = bytes.size();
            bytes.push_back(0);
            items = 0;
        }
        // A literal sets its bit and a reference leaves it clear. Three literals in a row give
        // 0x07 in order 0 and 0xE0 in order 1.
        if (literal) bytes[flag_at] |= (uint8_t)(order == 0 ? 1u << items : 0x80u >> items);
        ++items;
    }
    void literal(uint8_t b) {
        item(true);
        bytes.push_back(b);
    }
    // Packs a 12-bit window position and a length of 3 to 18 into two bytes: the low eight bits of
    // the position, then its high four bits above length - 3. Window 4,078 (0xFEE) with length 10
    // becomes 0xEE 0xF7. Nothing is checked here, so a length outside the range would spill into
    // the position or wrap.
    void reference(uint32_t window, uint32_t length) {
        item(false);
        bytes.push_back((uint8_t)window);
        bytes.push_back((uint8_t)((window >> 8) << 4 | (length - 3)));
    }
};

// The i / 251 term keeps bytes one window apart from being equal, which i * 7 alone would make
// them. Position 2 holds 15 and position 4,098 holds 31, so a read from the wrong turn of the
// window shows up.
uint8_t prefix_byte(size_t i) { return (uint8_t)(i * 7 + i / 251 + 1); }

// The tolerant decoder, checked against its digesting twin on every call:
// the same result and bytes, and a digest carried on over exactly the
// bytes written (a chain seeded from an earlier value, as the archive
// summaries chain their surfaces).
ZorvaPrs3Result tolerant_decode(const uint8_t *stream, int64_t length, uint8_t *out,
                                int64_t capacity, int64_t expected) {
    const ZorvaPrs3Result r = zorva_v1_prs3_decompress(stream, length, out, capacity, expected);
    const uint64_t seed = 0x0123456789ABCDEFull;
    uint64_t digest = seed;
    // The twin gets its own buffer, so that the comparison below sees what it wrote itself. A null
    // output or a capacity of 0 or less leaves it empty, which lets the bad-argument cases go
    // through this helper too.
    Bytes twin(capacity > 0 && out ? (size_t)capacity : 0, 0xEE);
    const ZorvaPrs3Result t = zorva_v1_prs3_decompress_fnv1a64(
        stream, length, out ? twin.data() : nullptr, capacity, expected, &digest);
    EXPECT_EQ(t.complete, r.complete);
    EXPECT_EQ(t.written, r.written);
    EXPECT_EQ(t.consumed, r.consumed);
    if (out && r.written) {
        EXPECT_EQ(std::memcmp(twin.data(), out, r.written), 0);
    }
    // Only the first r.written bytes may enter the digest. When nothing was written it must still
    // be the seed.
    EXPECT_EQ(digest, zorva_v1_fnv1a64_continue(seed, out, r.written));
    // Without a digest to carry there is no decode at all.
    const ZorvaPrs3Result none = zorva_v1_prs3_decompress_fnv1a64(
        stream, length, out ? twin.data() : nullptr, capacity, expected, nullptr);
    EXPECT_EQ(none.complete + none.written + none.consumed, 0u);
    return r;
}

// One reference placed after a run of literals, with the place it should read from worked out by
// hand. The lowest position a valid reference can start at is -18, so -100 cannot be mistaken for
// a real source.
struct Reference {
    const char *what;
    size_t at;        // literals written before the reference
    uint32_t window;  // R
    uint32_t length;
    long source;  // first output position read; -100 for an invalid reference
};

TEST(ZorvaPrs3, ReferencesReadTheLatestOutputPositionOnTheirWindowPosition) {
    // Output position p sits at window position (p + 4,078) mod 4,096. Window 50 therefore means
    // output position 50 - 4,078 + 4,096 = 68, which is readable once 100 bytes are out, while
    // window 100 means 118, which is not. At 5,000 bytes window 4,080 fits both 2 and 4,098, and
    // the later one counts.
    const Reference cases[] = {
        {"window 4,060 at the start: 18 zeros", 0, 4060, 18, -18},
        {"window 4,077 at the start: a zero, then a run of it", 0, 4077, 18, -1},
        {"window 4,068 at the start", 0, 4068, 10, -10},
        {"window 0 at the start reads output position 18", 0, 0, 3, -100},
        {"window 4,078 is output position 0", 1, 4078, 18, 0},
        {"4,080 at 100", 100, 4080, 5, 2},
        {"50 at 100", 100, 50, 5, 68},
        {"100 at 100 is ahead of the output", 100, 100, 5, -100},
        {"82 at 100 is the output position itself", 100, 82, 5, -100},
        {"4,080 at 5,000 wraps once", 5000, 4080, 7, 4098},
        {"81 at 100: distance 1, a run", 100, 81, 18, 99},
    };
    for (const Reference &c : cases) {
        SCOPED_TRACE(c.what);
        for (int order : {0, 1}) {
            StreamWriter w;
            w.order = order;
            for (size_t i = 0; i < c.at; ++i) w.literal(prefix_byte(i));
            w.reference(c.window, c.length);
            const size_t size = c.at + c.length;
            Bytes expect(size);
            for (size_t i = 0; i < c.at; ++i) expect[i] = prefix_byte(i);
            // Built byte by byte from the front, because a source may overlap what the reference
            // itself produces. With distance 1 at position 100, byte 101 copies byte 100, which
            // this loop has just set. Positions below 0 read as zero.
            for (size_t i = 0; i < c.length && c.source != -100; ++i) {
                const long s = c.source + (long)i;
                expect[c.at + i] = s < 0 ? 0 : expect[(size_t)s];
            }
            Bytes out(size, 0xEE);
            size_t written = 0, consumed = 0;
            ZorvaPrs3Counts counts{};
            const int strict = prs3_decode_body(w.bytes.data(), w.bytes.size(), out.data(), size,
                                                &written, &consumed, order, &counts);
            // An invalid reference stops the strict decoder with the literals before it kept and
            // none of the reference's own bytes counted as written.
            if (c.source == -100) {
                EXPECT_EQ(strict, 0);
                EXPECT_EQ(written, c.at);
            } else {
                EXPECT_EQ(strict, 1);
                EXPECT_EQ(out, expect);
                EXPECT_EQ(consumed, w.bytes.size());
                EXPECT_EQ(counts.literals, c.at);
                EXPECT_EQ(counts.references, 1u);
            }
            // The tolerant decoder takes no flag order. It is given order 0 streams only.
            if (order != 0) continue;
            Bytes tolerant(size, 0xEE);
            const ZorvaPrs3Result r = tolerant_decode(w.bytes.data(), (int64_t)w.bytes.size(),
                                                      tolerant.data(), size, size);
            EXPECT_EQ(r.complete, c.source == -100 ? 0u : 1u);
            EXPECT_EQ(r.written, c.source == -100 ? c.at : size);
            EXPECT_EQ(r.consumed, w.bytes.size());  // an invalid reference's two bytes count too
            if (c.source != -100) {
                EXPECT_EQ(tolerant, expect);
            }
        }
    }
}

TEST(ZorvaPrs3, TruncatedStreamsAndShortCapacities) {
    // The full output is 19 bytes: nine literals "abcdefghi", then ten bytes from position 0. The
    // tenth of those reads position 9, which the reference itself wrote, so the output ends in
    // "ghia".
    StreamWriter w;
    for (int i = 0; i < 9; ++i)
        w.literal((uint8_t)('a' + i));  // a second flag byte after eight items
    w.reference(4078, 10);              // 10 bytes from position 0
    const Bytes &s = w.bytes;
    ASSERT_EQ(s.size(), 2u + 9 + 2);
    Bytes out(64);
    size_t written = 0, consumed = 0;
    // In the stream, byte 0 is a flag byte, 1 to 8 are literals, 9 is the second flag byte, 10 is
    // the ninth literal and 11 and 12 are the reference. Each length cuts it at one of these
    // joints, and the literals before the cut must still be written.
    struct Cut {
        const char *what;
        size_t length;
        size_t written;
    } cuts[] = {{"no flag byte", 0, 0},
                {"flag byte without its literal", 1, 0},
                {"second flag byte missing", 9, 8},
                {"literal of the second group missing", 10, 8},
                {"one byte of the reference", 12, 9}};
    for (const Cut &c : cuts) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            prs3_decode_body(s.data(), c.length, out.data(), 19, &written, nullptr, 0, nullptr), 0);
        EXPECT_EQ(written, c.written);
        // An empty stream counts as a bad argument for the tolerant decoder and is checked with
        // the others at the end.
        if (c.length == 0) continue;
        const ZorvaPrs3Result r = tolerant_decode(s.data(), (int64_t)c.length, out.data(), 64, 19);
        EXPECT_EQ(r.complete, 0u);
        EXPECT_EQ(r.written, c.written);
        // After a cut the consumed count is held only to an upper bound: it may not pass the end
        // of the stream.
        EXPECT_LE(r.consumed, c.length);
    }
    // A whole stream asked for more than it holds, or cut by the capacity.
    EXPECT_EQ(prs3_decode_body(s.data(), s.size(), out.data(), 20, &written, &consumed, 0, nullptr),
              0);
    EXPECT_EQ(written, 19u);
    // Here the capacity, not the stream, is too small. The reference is cut after three of its ten
    // bytes, and because 19 bytes were expected the result is not complete.
    Bytes small(12, 0xEE);
    ZorvaPrs3Result r = tolerant_decode(s.data(), (int64_t)s.size(), small.data(), 12, 19);
    EXPECT_EQ(r.complete, 0u);
    EXPECT_EQ(r.written, 12u);
    EXPECT_EQ(std::string(small.begin(), small.end()), "abcdefghiabc");
    // A last reference cut at the output size is a complete decode.
    EXPECT_EQ(prs3_decode_body(s.data(), s.size(), out.data(), 12, &written, &consumed, 0, nullptr),
              1);
    EXPECT_EQ(written, 12u);
    // Both bytes of the reference are read before its copy is cut, so the whole stream counts as
    // consumed although seven of its bytes were not needed.
    EXPECT_EQ(consumed, s.size());
    // Output size 0 reads nothing; bad arguments give nothing.
    EXPECT_EQ(prs3_decode_body(nullptr, 0, nullptr, 0, &written, &consumed, 1, nullptr), 1);
    EXPECT_EQ(consumed, 0u);
    // A flag order other than 0 or 1 is refused.
    EXPECT_EQ(prs3_decode_body(s.data(), s.size(), out.data(), 12, &written, nullptr, 2, nullptr),
              0);
    // In turn: no stream, an empty stream, a negative capacity and an expected size of 0. The last
    // differs from the strict decoder, which treats an output size of 0 as a success.
    for (const ZorvaPrs3Result &z : {tolerant_decode(nullptr, 4, out.data(), 4, 4),
                                     tolerant_decode(s.data(), 0, out.data(), 4, 4),
                                     tolerant_decode(s.data(), 4, out.data(), -1, 4),
                                     tolerant_decode(s.data(), 4, out.data(), 4, 0)}) {
        EXPECT_EQ(z.complete + z.written + z.consumed, 0u);
    }
}

TEST(ZorvaPrs3, HeadersAreRefusedAtTheirLimits) {
    // Builds a 16-byte header, the magic and then three big-endian words, followed by zeros up to
    // length. The length must be at least 16, since the writes do not check it.
    auto header = [](const char *magic, uint32_t format, uint32_t decoded, uint32_t payload,
                     size_t length) {
        Bytes b(length, 0);
        std::memcpy(b.data(), magic, 4);
        for (int k = 0; k < 4; ++k) {
            b[4 + k] = (uint8_t)(format >> (24 - 8 * k));
            b[8 + k] = (uint8_t)(decoded >> (24 - 8 * k));
            b[12 + k] = (uint8_t)(payload >> (24 - 8 * k));
        }
        return b;
    };
    // The payload has to fit in what follows the header: 40 - 16 = 24 passes and 25 does not. With
    // 0xFFFFFFF8, adding 16 in 32 bits would wrap round to 8 and seem to fit. Decoded sizes must
    // be above 0 and fit a signed 32-bit integer.
    struct Case {
        const char *what;
        Bytes bytes;
        int ok;
    } cases[] = {
        {"payload of exactly length - 16", header("PRS3", 1, 100, 24, 40), 1},
        {"payload of length - 15", header("PRS3", 1, 100, 25, 40), 0},
        {"format word 2", header("PRS3", 2, 100, 24, 40), 0},
        {"decoded size 0", header("PRS3", 1, 0, 24, 40), 0},
        {"decoded size 2^31", header("PRS3", 1, 0x80000000u, 24, 40), 0},
        {"decoded size 2^31 - 1", header("PRS3", 1, 0x7FFFFFFFu, 24, 40), 1},
        {"payload size 0", header("PRS3", 1, 100, 0, 40), 0},
        {"payload size near 2^32", header("PRS3", 1, 100, 0xFFFFFFF8u, 40), 0},
        {"other magic", header("PRS4", 1, 100, 24, 40), 0},
        {"shorter than a header", Bytes(15, 0), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZorvaPrs3Header h;
        // Filled with junk first, so the checks below show that a refused header is cleared and
        // not just left alone.
        std::memset(&h, 0xAB, sizeof h);
        EXPECT_EQ(zorva_v1_prs3_parse_header(c.bytes.data(), c.bytes.size(), &h), c.ok);
        EXPECT_EQ(h.valid, (uint32_t)c.ok);
        if (c.ok) {
            // The payload pointer points into the caller's bytes and is not a copy, so those bytes
            // must outlive the header.
            EXPECT_EQ(h.payload, c.bytes.data() + 16);
            EXPECT_EQ(h.format, 1u);
        } else {
            EXPECT_EQ(h.payload, nullptr);
            EXPECT_EQ(h.decoded_size, 0u);
        }
    }
    EXPECT_EQ(zorva_v1_prs3_parse_header(nullptr, 40, nullptr), 0);
}

TEST(ZorvaPrs3, OurEncoderRoundTripsThroughBothDecodersInBothOrders) {
    std::vector<Bytes> inputs;
    Bytes text;
    const std::string words = "the party walks east; the door opens; ";
    while (text.size() < 70000) text.insert(text.end(), words.begin(), words.end());
    inputs.push_back(text);
    Bytes noise(9000);
    // A fixed seed gives the same noise on each run. The top byte of each value is taken, as the
    // low bits of this kind of generator repeat soon.
    uint32_t x = 12345;
    for (uint8_t &b : noise) b = (uint8_t)((x = x * 1103515245u + 12345u) >> 24);
    inputs.push_back(noise);
    inputs.push_back(Bytes(5000, 0));  // the zeros before the start, then a long run
    inputs.push_back(Bytes{7});
    Bytes mixed = noise;
    mixed.insert(mixed.end(), noise.begin(),
                 noise.begin() + 3000);  // a copy 9,000 back is out of reach
    mixed.insert(mixed.end(), mixed.end() - 4000, mixed.end() - 1000);
    inputs.push_back(mixed);
    for (const Bytes &in : inputs) {
        for (int order : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "size " << in.size() << " order " << order);
            const Bytes stream = gktest::prs3_encode(in, {.bit_order = order});
            Bytes out(in.size());
            size_t written = 0, consumed = 0;
            ZorvaPrs3Counts counts{};
            ASSERT_EQ(prs3_decode_body(stream.data(), stream.size(), out.data(), out.size(),
                                       &written, &consumed, order, &counts),
                      1);
            EXPECT_EQ(out, in);
            // The decoder must use up the encoder's whole output, so a stray trailing byte would
            // fail here.
            EXPECT_EQ(consumed, stream.size());
            if (in.size() == 5000) {
                EXPECT_EQ(counts.literals, 0u);  // every zero comes from before the start or a run
                // Rounds 5,000 / 18 up to 278: 277 references of 18 bytes make 4,986, and one more
                // covers the last 14.
                EXPECT_EQ(counts.references, (5000u + 17) / 18);
            }
            if (order != 0) continue;
            // The encoder gives a bare body. It is wrapped in a header here so that the tolerant
            // decode runs on the sizes and pointer the parser returns, as for a stored stream.
            const Bytes whole = gktest::prs3_stream_bytes((uint32_t)in.size(), stream);
            ZorvaPrs3Header h;
            ASSERT_EQ(zorva_v1_prs3_parse_header(whole.data(), whole.size(), &h), 1);
            Bytes tolerant(in.size());
            const ZorvaPrs3Result r = tolerant_decode(h.payload, h.payload_size, tolerant.data(),
                                                      (int64_t)tolerant.size(), h.decoded_size);
            EXPECT_EQ(r.complete, 1u);
            // Counted from the start of the payload, so the 16 header bytes are not included.
            EXPECT_EQ(r.consumed, stream.size());
            EXPECT_EQ(tolerant, in);
        }
    }
    // Eight full references take 17 bytes and give 144, a ratio of about 8.47. Asking for more
    // than 8 leaves little room for literals or short matches.
    EXPECT_LT(gktest::prs3_encode(text).size() * 8, text.size());  // 18 bytes a reference at best
}

// The title's hash takes the ordinary FNV-1a step for each byte and differs in its starting value.
// An empty input returns that value unchanged, and hashing in two pieces must equal hashing in
// one, which chained digests depend on.
TEST(ZorvaFingerprint, StartsFromTheTitlesOwnValue) {
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(zorva_v1_fnv1a64(nullptr, 0), ZORVA_FNV64_START);
    EXPECT_NE(ZORVA_FNV64_START, 0xCBF29CE484222325ull);  // not the customary basis
    uint64_t v = ZORVA_FNV64_START;
    for (uint8_t b : abc) v = gk_fnv1a64_byte(v, b);
    EXPECT_EQ(zorva_v1_fnv1a64(abc, 3), v);
    EXPECT_EQ(zorva_v1_fnv1a64_continue(zorva_v1_fnv1a64(abc, 1), abc + 1, 2), v);
}

// A RES container: "RES*", total size, count, then (tag, id, offset) rows.
struct ResRow {
    const char *tag;
    uint32_t id, offset;
};
// The count and total size can be set apart from the real rows and size, which is how the damaged
// tables are made. The size must have room for 12 bytes plus 12 a row. Bytes 10 and 11 and the
// space after the table keep the 0x5A filler, and the decoder has to accept them.
Bytes res(const std::vector<ResRow> &rows, size_t size, uint32_t count_field,
          long total_field = -1) {
    Bytes b(size, 0x5A);
    std::memcpy(b.data(), "RES*", 4);
    const uint32_t total = total_field < 0 ? (uint32_t)size : (uint32_t)total_field;
    for (int k = 0; k < 4; ++k) b[4 + k] = (uint8_t)(total >> (24 - 8 * k));
    b[8] = (uint8_t)(count_field >> 8);
    b[9] = (uint8_t)count_field;
    for (size_t i = 0; i < rows.size(); ++i) {
        uint8_t *e = b.data() + 12 + 12 * i;
        std::memcpy(e, rows[i].tag, 4);
        for (int k = 0; k < 4; ++k) {
            e[4 + k] = (uint8_t)(rows[i].id >> (24 - 8 * k));
            e[8 + k] = (uint8_t)(rows[i].offset >> (24 - 8 * k));
        }
    }
    return b;
}

TEST(ZorvaRes, EntriesRunToTheNextOffsetAndDamagedTablesAreRefused) {
    // Three rows end the table at 12 + 36 = 48, so the first entry starts at the earliest offset
    // allowed. An entry has no stored size: TEXT gets 100 - 48 = 52, and FONT, the last, runs to
    // the total size, 200 - 150 = 50.
    const Bytes good = res({{"TEXT", 4, 48}, {"TABL", 0, 100}, {"FONT", 0, 150}}, 200, 3);
    ZorvaResDirectory d;
    ASSERT_EQ(zorva_v1_res_decode(good.data(), good.size(), &d), 1);
    EXPECT_EQ(d.entry_count, 3u);
    EXPECT_EQ(d.total_size, 200u);
    const ZorvaResEntry *text = zorva_v1_res_find(&d, "TEXT", 4);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->tag, "TEXT");
    EXPECT_EQ(text->size, 52u);
    ASSERT_NE(zorva_v1_res_find(&d, "FONT", 0), nullptr);
    EXPECT_EQ(zorva_v1_res_find(&d, "FONT", 0)->size, 50u);
    // A lookup has to match both tag and id, and the tag's case counts.
    EXPECT_EQ(zorva_v1_res_find(&d, "TEXT", 0), nullptr);
    EXPECT_EQ(zorva_v1_res_find(&d, "text", 4), nullptr);

    const Bytes one = res({{"DGT2", 9, 24}}, 90, 1);
    ASSERT_EQ(zorva_v1_res_decode(one.data(), one.size(), &d), 1);
    EXPECT_EQ(d.entries[0].size, 66u);  // the whole rest of the container

    std::vector<ResRow> full;
    // The largest table accepted, 64 rows ending at byte 780. The offsets go up by one, so each
    // entry is a single byte long.
    for (uint32_t i = 0; i < 64; ++i) full.push_back({"TABL", i, 12 + 12 * 64 + i});
    const Bytes sixty_four = res(full, 12 + 12 * 64 + 64, 64);
    EXPECT_EQ(zorva_v1_res_decode(sixty_four.data(), sixty_four.size(), &d), 1);
    full.push_back({"TABL", 64, 12 + 12 * 65 + 64});
    for (ResRow &r : full) r.offset += 12;

    // The total size must equal the real size exactly. Offsets must rise strictly: 36 twice would
    // leave an empty entry, and 50 then 40 a negative size. With two rows the table ends at 36, so
    // an offset of 30 lies inside it, and a count of 2 cannot fit in a 30-byte file.
    struct Bad {
        const char *what;
        Bytes bytes;
    } bad[] = {
        {"count 0", res({}, 40, 0)},
        {"count 65", res(full, 12 + 12 * 65 + 70, 65)},
        {"total size one byte more", res({{"TEXT", 4, 24}}, 40, 1, 41)},
        {"total size one byte less", res({{"TEXT", 4, 24}}, 40, 1, 39)},
        {"two entries at one offset", res({{"TEXT", 4, 36}, {"TABL", 0, 36}}, 60, 2)},
        {"offsets falling", res({{"TEXT", 4, 50}, {"TABL", 0, 40}}, 60, 2)},
        {"an offset inside the table", res({{"TEXT", 4, 30}, {"TABL", 0, 40}}, 60, 2)},
        {"an offset at the end", res({{"TEXT", 4, 40}}, 40, 1)},
        {"a table longer than the file", res({{"TEXT", 4, 24}}, 30, 2)},
        {"another magic",
         [] {
             // The builder always writes the right magic, so it is changed afterwards.
             Bytes b = res({{"TEXT", 4, 24}}, 40, 1);
             b[3] = '!';
             return b;
         }()},
        {"shorter than a header", Bytes(11, 0)},
    };
    for (const Bad &c : bad) {
        SCOPED_TRACE(c.what);
        // The directory still holds the last good decode, so it is overwritten with junk first. A
        // refusal must reset it far enough that a lookup finds nothing.
        std::memset(&d, 0xAB, sizeof d);
        EXPECT_EQ(zorva_v1_res_decode(c.bytes.data(), c.bytes.size(), &d), 0);
        EXPECT_EQ(d.valid, 0u);
        EXPECT_EQ(d.entry_count, 0u);
        EXPECT_EQ(zorva_v1_res_find(&d, "TEXT", 4), nullptr);
    }
    // The bytes are good here, so the null directory alone causes the refusal.
    EXPECT_EQ(zorva_v1_res_decode(good.data(), good.size(), nullptr), 0);
}

}  // namespace
