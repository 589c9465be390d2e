/*
 * Tests the LZW decompressor and the bitmap file loader that relies on it. The encoder here makes
 * packed input and keeps count of the decoder's dictionary, so that both change code width at the
 * same point. Short code lists cover single rules, seeded pseudo-random data covers long round
 * trips, and corrupt codes check the bounds. The file tests write to a temporary directory and go
 * through init, open, load, free and close in that order.
 */
#include "shared/formats/tk1_v1_gfx.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/graphics_test_files.h"
#include "support/test_support.h"

namespace {

using gfxtest::Bytes;

// An encoder written from the code's description: codes least significant
// bit first, in groups of w bytes (w the width when the group starts), the
// group padded out when the width grows; a clear code keeps the group.
class LzwEncoder {
public:
    // Clears the dictionary before the input byte at each given position.
    Bytes encode(const Bytes &input, const std::vector<size_t> &clear_before = {}, bool end_code = true) {
        // The input must hold at least one byte, and an encoder serves a single call: the
        // dictionary starts afresh here, but the output, width and bit position would carry on
        // from an earlier call.
        std::map<std::pair<int, uint8_t>, int> dict;
        int next = 258;
        int current = input[0];
        for (size_t i = 1; i < input.size(); ++i) {
            bool clear = false;
            for (size_t at : clear_before) clear |= at == i;
            if (clear) {
                // The pending string goes out before the clear because its code belongs to the old
                // dictionary.
                emit(current);
                emit(256);
                dict.clear();
                next = 258;
                current = input[i];
                continue;
            }
            auto it = dict.find({current, input[i]});
            if (it != dict.end()) {
                current = it->second;
                continue;
            }
            emit(current);
            // Once code 4095 is given out the dictionary is full and stays as it is until a clear.
            // Coding goes on with the strings already there.
            if (next <= 4095) dict[{current, input[i]}] = next++;
            current = input[i];
        }
        emit(current);
        if (end_code) emit(257);
        close_group(false);
        return out_;
    }
    int widest() const { return widest_; }

private:
    void emit(int code) {
        // A group of w bytes has room for eight codes of w bits. At 9 bits that is 72 bits, and
        // the last code starts at bit 63, which is the limit.
        if (!in_group_ || position_ > limit_) {
            close_group(true);
            group_.assign((size_t)width_, 0);
            position_ = 0;
            limit_ = width_ * 8 - width_;
            in_group_ = true;
        }
        for (int b = 0; b < width_; ++b) {
            if ((code >> b) & 1) group_[(size_t)(position_ + b) / 8] |= (uint8_t)(1 << ((position_ + b) % 8));
        }
        position_ += width_;
        // What the decoder does after reading this code.
        if (code == 256) {
            // The open group and its limit stay as they were. In a 12-byte group the limit is bit
            // 84, so a 9-bit code starting there still ends inside the 96 bits.
            decoder_next_ = 258;
            width_ = 9;
            first_ = true;
            return;
        }
        // The first code after the start or a clear defines no entry, as there is no earlier
        // string to extend. The decoder's count therefore runs one entry behind the encoder's.
        if (first_) {
            first_ = false;
            return;
        }
        if (decoder_next_ <= 4095) {
            ++decoder_next_;
            // The width grows when the next entry no longer fits: at 9 bits, once decoder_next_
            // reaches 512. The group is then closed at full length, because wider codes start in a
            // new group.
            if (width_ < 12 && decoder_next_ > (1 << width_) - 1) {
                ++width_;
                if (width_ > widest_) widest_ = width_;
                close_group(true);
            }
        }
    }
    void close_group(bool whole) {
        if (!in_group_) return;
        // Only the final group is cut to the bytes it uses: three 9-bit codes are 27 bits, so 4 of
        // its 9 bytes are kept.
        size_t used = whole ? group_.size() : (size_t)(position_ + 7) / 8;
        out_.insert(out_.end(), group_.begin(), group_.begin() + (long)used);
        in_group_ = false;
    }

    Bytes out_;
    Bytes group_;
    bool in_group_ = false;
    int position_ = 0;
    int limit_ = 0;
    int width_ = 9;
    int widest_ = 9;
    int decoder_next_ = 258;
    bool first_ = true;
};

struct Lzw {
    std::unique_ptr<Tk1V1LzwState> state = std::make_unique<Tk1V1LzwState>();
    // The capacity is the current size of out, so the caller must size it first. The result is the
    // number of bytes written, 0 when nothing could be decoded and -1 for refused arguments.
    long run(const Bytes &in, Bytes *out) {
        return TK1_V1_GFX_LzwDecompressPc34Compat(state.get(), in.data(), (long)in.size(), out->data(), (long)out->size());
    }
};

std::string text(const Bytes &b, long n) { return std::string(b.begin(), b.begin() + n); }

TEST(PcLzw, CodeTable) {
    // In the first case 258 is AB, the pair made by the two codes before it. In the second, 258 is
    // used while still being defined, so it is the previous string plus that string's first byte:
    // A, then AA. After the clear in the last case 258 means CC and no longer AB.
    struct Case {
        const char *name;
        std::vector<int> codes;
        long capacity;
        std::string expected;
    } cases[] = {
        {"a string defined by the codes before it", {65, 66, 258, 257}, 16, "ABAB"},
        {"the code being defined", {65, 258, 257}, 16, "AAA"},
        {"a clear before the first byte", {256, 65, 257}, 16, "A"},
        {"output stops inside a string", {65, 66, 258, 257}, 3, "ABA"},
        {"no end code: the input's end stops it", {67, 68}, 16, "CD"},
        {"a clear resets the dictionary", {65, 66, 256, 67, 258, 257}, 16, "ABCCC"},
    };
    for (const auto &c : cases) {
        Bytes in = gfxtest::pack_codes(c.codes, 9);
        Bytes out((size_t)c.capacity, 0);
        Lzw lzw;
        long n = lzw.run(in, &out);
        EXPECT_EQ(text(out, n < 0 ? 0 : n), c.expected) << c.name;
    }
}

TEST(PcLzw, RefusalsAndEmptyResults) {
    Lzw lzw;
    Bytes out(8);
    Bytes first_not_a_byte = gfxtest::pack_codes({258, 65}, 9);
    Bytes end_first = gfxtest::pack_codes({257}, 9);
    EXPECT_EQ(lzw.run(first_not_a_byte, &out), 0);
    EXPECT_EQ(lzw.run(end_first, &out), 0);
    Bytes one_byte = {0x41};
    EXPECT_EQ(lzw.run(one_byte, &out), 0) << "not even one 9-bit code";
    Bytes ok = gfxtest::pack_codes({65}, 9);
    EXPECT_EQ(TK1_V1_GFX_LzwDecompressPc34Compat(nullptr, ok.data(), 2, out.data(), 8), -1);
    EXPECT_EQ(TK1_V1_GFX_LzwDecompressPc34Compat(lzw.state.get(), ok.data(), 0, out.data(), 8), -1);
    EXPECT_EQ(TK1_V1_GFX_LzwDecompressPc34Compat(lzw.state.get(), ok.data(), 2, out.data(), 0), -1);
}

Bytes sample(size_t n, uint32_t seed) {
    Bytes b(n);
    uint32_t x = seed;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // Runs and a small alphabet, so strings repeat and the codes widen.
        b[i] = (uint8_t)((x >> 20) % 4 == 0 ? 'a' + (x >> 8) % 26 : (i > 0 ? b[i - 1] : 'x'));
    }
    return b;
}

TEST(PcLzw, RoundTripsThroughEveryCodeWidthAndAFullDictionary) {
    Bytes input = sample(120000, 7);
    LzwEncoder encoder;
    Bytes packed = encoder.encode(input);
    // Guards the test itself: a sample that compressed too well would never reach 12-bit codes.
    ASSERT_EQ(encoder.widest(), 12);
    // With ten spare bytes the end code, not the capacity, has to stop the decoder, so surplus
    // output would show in the length.
    Bytes out(input.size() + 10, 0);
    Lzw lzw;
    ASSERT_EQ(lzw.run(packed, &out), (long)input.size());
    out.resize(input.size());
    EXPECT_EQ(out, input);
}

TEST(PcLzw, ClearKeepsTheGroupItWasReadFrom) {
    // Clears at 11 and 12 bits: the codes after each are 9 bits wide but are
    // read from the rest of the wider group.
    Bytes input = sample(60000, 3);
    LzwEncoder encoder;
    Bytes packed = encoder.encode(input, {20000, 45000});
    Bytes out(input.size(), 0);
    Lzw lzw;
    ASSERT_EQ(lzw.run(packed, &out), (long)input.size());
    EXPECT_EQ(out, input);
}

TEST(PcLzw, CorruptCodesNeverLeaveTheBuffers) {
    // Codes beyond the dictionary, repeated: each refers to entries that were
    // never defined. Decoding stops or produces bytes, but stays bounded.
    std::vector<int> codes = {65};
    // The values run from 300 to 510, so they fit 9 bits and never hit the clear or end code.
    for (int i = 0; i < 400; ++i) codes.push_back(300 + (i * 37) % 211);
    Bytes in = gfxtest::pack_codes(codes, 9);
    Bytes out(1000, 0);
    Lzw lzw;
    long n = lzw.run(in, &out);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 1000);
}

// The count is passed apart from the entries so that the file can promise more than it holds. Data
// lengths are 32 bits, written low half first.
Bytes pc_bitmap_file(const std::vector<std::tuple<uint16_t, uint16_t, Bytes>> &entries, uint16_t count) {
    Bytes out;
    gfxtest::put16(&out, count, false);
    for (const auto &[w, h, data] : entries) {
        gfxtest::put16(&out, w, false);
        gfxtest::put16(&out, h, false);
        gfxtest::put16(&out, (uint32_t)data.size() & 0xFFFF, false);
        gfxtest::put16(&out, (uint32_t)data.size() >> 16, false);
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

TEST(PcBitmapFile, LoadsEntriesAndStopsAtOneThatDoesNotFit) {
    gktest::TempDir dir;
    Bytes planes = {1, 2, 3, 4, 5, 6, 7, 8};  // 8 pixels wide, 2 rows, four planes
    Bytes coded = LzwEncoder().encode(planes);
    Bytes file = pc_bitmap_file({{8, 2, coded}, {16, 16, gfxtest::pack_codes({300}, 9)}}, 3);
    // The third entry's header promises 100 bytes the file does not have.
    gfxtest::put16(&file, 8, false);
    gfxtest::put16(&file, 8, false);
    gfxtest::put16(&file, 100, false);
    gfxtest::put16(&file, 0, false);
    ASSERT_TRUE(gktest::write_file(dir.file("GFX.DAT"), std::string(file.begin(), file.end())));

    auto f = std::make_unique<Tk1V1GfxFile>();
    TK1_V1_GFX_InitPc34Compat(f.get());
    ASSERT_EQ(TK1_V1_GFX_OpenDatPc34Compat(f.get(), dir.file("GFX.DAT").c_str()), 1);
    // Opening succeeds with the entries that fit, and the count drops from the stored 3 to 2.
    EXPECT_EQ(f->entry_count, 2);
    Tk1V1GfxBitmap bitmap{};
    ASSERT_EQ(TK1_V1_GFX_LoadBitmapPc34Compat(f.get(), 0, &bitmap), 1);
    EXPECT_EQ(bitmap.width, 8);
    EXPECT_EQ(bitmap.height, 2);
    EXPECT_EQ(bitmap.bytes_per_row, 1);
    EXPECT_EQ(Bytes(bitmap.pixels, bitmap.pixels + 8), planes);
    TK1_V1_GFX_FreeBitmapPc34Compat(&bitmap);
    EXPECT_EQ(bitmap.pixels, nullptr);
    EXPECT_EQ(TK1_V1_GFX_LoadBitmapPc34Compat(f.get(), 1, &bitmap), 0) << "its first code is not a byte";
    EXPECT_EQ(TK1_V1_GFX_LoadBitmapPc34Compat(f.get(), 2, &bitmap), 0);
    TK1_V1_GFX_ClosePc34Compat(f.get());
    EXPECT_EQ(TK1_V1_GFX_LoadBitmapPc34Compat(f.get(), 0, &bitmap), 0);
    EXPECT_EQ(TK1_V1_GFX_OpenDatPc34Compat(f.get(), dir.file("NONE.DAT").c_str()), 0);
}

TEST(PcBitmapFile, RefusesAnEntryTooLargeToBeAPicture) {
    gktest::TempDir dir;
    Bytes coded = LzwEncoder().encode({1, 2, 3, 4});
    // At one bit per pixel and four planes, the first picture would need 8192 * 65535 * 4 bytes,
    // just under 2 GiB. Its coded data does fit the file, so opening succeeds and the load is what
    // refuses it. Entry 1 must still load afterwards.
    Bytes file = pc_bitmap_file({{65535, 65535, coded}, {8, 1, coded}}, 2);
    ASSERT_TRUE(gktest::write_file(dir.file("GFX.DAT"), std::string(file.begin(), file.end())));
    auto f = std::make_unique<Tk1V1GfxFile>();
    TK1_V1_GFX_InitPc34Compat(f.get());
    ASSERT_EQ(TK1_V1_GFX_OpenDatPc34Compat(f.get(), dir.file("GFX.DAT").c_str()), 1);
    Tk1V1GfxBitmap bitmap{};
    EXPECT_EQ(TK1_V1_GFX_LoadBitmapPc34Compat(f.get(), 0, &bitmap), 0);
    ASSERT_EQ(TK1_V1_GFX_LoadBitmapPc34Compat(f.get(), 1, &bitmap), 1);
    TK1_V1_GFX_FreeBitmapPc34Compat(&bitmap);
    TK1_V1_GFX_ClosePc34Compat(f.get());
}

}  // namespace
