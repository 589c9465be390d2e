/*
 * Checks the dungeon expansion, which reads variable-length codes behind a 20-byte dictionary
 * area. A code is 0 and 2 bits for one of 4 short entries, 10 and 4 bits for one of 16 long
 * entries, or 11 and 8 bits for a literal byte. The caller sets the output length; the decoder
 * returns 1 once that many bytes are made and 0 otherwise.
 */
#include "shared/formats/hmx_dungeon.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/dungeon_builder.h"

namespace {

std::vector<uint8_t> dictionaries() {
    // The high digit tells which dictionary a decoded byte came from and the low digit gives its
    // index.
    std::vector<uint8_t> s = {0xA0, 0xA1, 0xA2, 0xA3};
    for (int i = 0; i < 16; ++i) s.push_back((uint8_t)(0xB0 + i));
    return s;
}

// Packs a string of '0'/'1' most significant bit first, zero padded.
std::vector<uint8_t> with_bits(std::vector<uint8_t> stream, const std::string &bits) {
    uint8_t acc = 0;
    int n = 0;
    for (char c : bits) {
        acc = (uint8_t)((acc << 1) | (c == '1'));
        if (++n == 8) {
            stream.push_back(acc);
            acc = 0;
            n = 0;
        }
    }
    // Moves the leftover bits to the top of the last byte: 011 becomes 0x60.
    if (n) stream.push_back((uint8_t)(acc << (8 - n)));
    return stream;
}

int expand(const std::vector<uint8_t> &stream, std::vector<uint8_t> *out) {
    return hmx_decompress_dungeon(stream.data(), (long)stream.size(), out->data(), (long)out->size());
}

TEST(HmxDungeon, EachCodeFormSelectsItsByte) {
    // short #2, long #15, literal 0x5A, short #0.
    auto stream = with_bits(dictionaries(), "010" "101111" "1101011010" "000");
    std::vector<uint8_t> out(4);
    ASSERT_EQ(expand(stream, &out), 1);
    EXPECT_EQ(out, (std::vector<uint8_t>{0xA2, 0xBF, 0x5A, 0xA0}));
}

TEST(HmxDungeon, ShortCodesPackSixteenIntoSixBytes) {
    std::vector<uint8_t> stream = dictionaries();
    // Sixteen codes of 3 bits are 48 bits, exactly 6 bytes, so no spare bits remain.
    stream.insert(stream.end(), 6, 0x00);
    std::vector<uint8_t> out(16, 0x11);
    ASSERT_EQ(expand(stream, &out), 1);
    EXPECT_EQ(out, std::vector<uint8_t>(16, 0xA0));
    // A seventeenth code needs bits the stream does not have.
    std::vector<uint8_t> more(17);
    EXPECT_EQ(expand(stream, &more), 0);
}

TEST(HmxDungeon, LiteralAcrossByteBoundaryMatchesAligned) {
    // Aligned: the literal's value starts on a byte. Straddling: one short
    // code first puts the value at bit 5, across the byte boundary.
    auto aligned = with_bits(dictionaries(), "000" "000" "11" "11000011");
    auto straddling = with_bits(dictionaries(), "000" "11" "11000011");
    std::vector<uint8_t> a(3), s(2);
    ASSERT_EQ(expand(aligned, &a), 1);
    ASSERT_EQ(expand(straddling, &s), 1);
    EXPECT_EQ(a[2], 0xC3);
    EXPECT_EQ(s[1], 0xC3);
}

TEST(HmxDungeon, RefusesBadArgumentsAndShortStreams) {
    std::vector<uint8_t> dict = dictionaries();
    std::vector<uint8_t> out(4);
    EXPECT_EQ(hmx_decompress_dungeon(dict.data(), 20, out.data(), 1), 0) << "no code bits at all";
    // The dictionaries alone are valid input but hold no codes. One byte fewer is refused even
    // when no output is wanted.
    EXPECT_EQ(hmx_decompress_dungeon(dict.data(), 19, out.data(), 0), 0);
    EXPECT_EQ(hmx_decompress_dungeon(dict.data(), 19, out.data(), 1), 0);
    EXPECT_EQ(hmx_decompress_dungeon(nullptr, 30, out.data(), 1), 0);
    EXPECT_EQ(hmx_decompress_dungeon(dict.data(), 20, nullptr, 1), 0);
    EXPECT_EQ(hmx_decompress_dungeon(dict.data(), 20, out.data(), -5), 0);
}

TEST(HmxDungeon, RunningOutKeepsWhatWasProduced) {
    auto stream = with_bits(dictionaries(), "001" "01");  // one code, then half of one
    // Three outputs are needed for the failure. Zero padding makes the last byte 0x28, so the
    // second code reads as 010 and completes; only the third finds two bits where it needs three.
    std::vector<uint8_t> out(3, 0x77);
    EXPECT_EQ(expand(stream, &out), 0);
    EXPECT_EQ(out[0], 0xA1);
}

TEST(HmxDungeon, SpareBytesAfterTheLastCodeAreIgnored) {
    auto stream = with_bits(dictionaries(), "011");
    stream.insert(stream.end(), 50, 0xFF);
    std::vector<uint8_t> out(1);
    EXPECT_EQ(expand(stream, &out), 1);
    EXPECT_EQ(out[0], 0xA3);
}

TEST(HmxDungeon, RoundTripsTheTestEncoderAndStaysWithinTheStreamBound) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 5000; ++i) data.push_back((uint8_t)((i * 37) ^ (i >> 3)));
    std::vector<uint8_t> stream = gktest::hmx_dungeon_stream(data);
    // A literal is the longest code at 10 bits, so 5,000 bytes need at most 6,250 bytes of codes
    // and 20 of dictionaries.
    EXPECT_LE((long)stream.size(), hmx_dungeon_max_stream_size((long)data.size()));
    std::vector<uint8_t> out(data.size());
    ASSERT_EQ(expand(stream, &out), 1);
    EXPECT_EQ(out, data);
}

}  // namespace
