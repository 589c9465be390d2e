#include <gtest/gtest.h>
#include <lzma.h>

#include <cstring>
#include <string>
#include <vector>

#include "deps/deps_lzma2.h"

namespace {

// A raw LZMA2 stream made by the library's own encoder, with the given
// dictionary size written into the property byte we pass separately.
std::vector<uint8_t> encode_lzma2(const std::string &plain, uint32_t dict) {
    lzma_options_lzma opts;
    EXPECT_FALSE(lzma_lzma_preset(&opts, 6));
    opts.dict_size = dict;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA2, &opts}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::vector<uint8_t> out(plain.size() + plain.size() / 2 + 1024);
    size_t pos = 0;
    EXPECT_EQ(lzma_raw_buffer_encode(filters, nullptr, reinterpret_cast<const uint8_t *>(plain.data()), plain.size(),
                                     out.data(), &pos, out.size()),
              LZMA_OK);
    out.resize(pos);
    return out;
}

std::string sample(size_t n) {
    std::string s;
    uint32_t x = 7;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        s += (x >> 20) % 3 ? "dungeon " : "graphics ";
        s += (char)('a' + (x >> 16) % 26);
    }
    s.resize(n);
    return s;
}

TEST(DepsLzma2, DictionarySizesOfThePropertyByte) {
    EXPECT_EQ(deps_lzma2_dict_size(0), 4096u);
    EXPECT_EQ(deps_lzma2_dict_size(1), 6144u);
    EXPECT_EQ(deps_lzma2_dict_size(18), 2u << 20);
    EXPECT_EQ(deps_lzma2_dict_size(40), 0xFFFFFFFFull);
    EXPECT_EQ(deps_lzma2_dict_size(41), 0u);
}

TEST(DepsLzma2, DecodesWholeStreamToItsEndMark) {
    std::string plain = sample(300000);
    std::vector<uint8_t> packed = encode_lzma2(plain, 1 << 20);
    std::vector<uint8_t> out(plain.size());
    size_t out_len = out.size();
    size_t in_len = packed.size();
    int status = -1;
    ASSERT_EQ(deps_lzma2_decode(out.data(), &out_len, packed.data(), &in_len, 18, DEPS_LZMA_FINISH_END, &status),
              DEPS_SZ_OK);
    EXPECT_EQ(status, DEPS_LZMA_STATUS_FINISHED_WITH_MARK);
    EXPECT_EQ(in_len, packed.size());
    ASSERT_EQ(out_len, plain.size());
    EXPECT_EQ(std::memcmp(out.data(), plain.data(), plain.size()), 0);
}

// A property byte of 40 asks for a 4 GiB dictionary; the decoder must take
// only what the output can need and still decode a sound stream.
TEST(DepsLzma2, HugeDictionaryByteIsClampedToTheOutput) {
    std::string plain = sample(50000);
    std::vector<uint8_t> packed = encode_lzma2(plain, 1 << 16);
    std::vector<uint8_t> out(plain.size());
    size_t out_len = out.size();
    size_t in_len = packed.size();
    int status = -1;
    ASSERT_EQ(deps_lzma2_decode(out.data(), &out_len, packed.data(), &in_len, 40, DEPS_LZMA_FINISH_END, &status),
              DEPS_SZ_OK);
    EXPECT_EQ(status, DEPS_LZMA_STATUS_FINISHED_WITH_MARK);
    EXPECT_EQ(out_len, plain.size());
}

TEST(DepsLzma2, DamageAndShortStreamsAreReported) {
    std::string plain = sample(100000);
    std::vector<uint8_t> packed = encode_lzma2(plain, 1 << 20);
    std::vector<uint8_t> out(plain.size());
    int status = -1;

    // Cut short: the input runs out before the end mark.
    size_t out_len = out.size();
    size_t in_len = packed.size() / 2;
    EXPECT_EQ(deps_lzma2_decode(out.data(), &out_len, packed.data(), &in_len, 18, DEPS_LZMA_FINISH_END, &status),
              DEPS_SZ_ERROR_INPUT_EOF);
    EXPECT_EQ(status, DEPS_LZMA_STATUS_NEEDS_MORE_INPUT);

    // Output smaller than the stream: finishing at the end mark is impossible.
    out_len = plain.size() - 1;
    in_len = packed.size();
    EXPECT_EQ(deps_lzma2_decode(out.data(), &out_len, packed.data(), &in_len, 18, DEPS_LZMA_FINISH_END, &status),
              DEPS_SZ_ERROR_DATA);
    out_len = plain.size() - 1;
    in_len = packed.size();
    EXPECT_EQ(deps_lzma2_decode(out.data(), &out_len, packed.data(), &in_len, 18, DEPS_LZMA_FINISH_ANY, &status),
              DEPS_SZ_OK);
    EXPECT_EQ(status, DEPS_LZMA_STATUS_NOT_FINISHED);

    // Bytes after the end mark are left unconsumed for the caller to see.
    std::vector<uint8_t> longer = packed;
    longer.push_back(0x55);
    out_len = out.size();
    in_len = longer.size();
    EXPECT_EQ(deps_lzma2_decode(out.data(), &out_len, longer.data(), &in_len, 18, DEPS_LZMA_FINISH_END, &status),
              DEPS_SZ_OK);
    EXPECT_EQ(in_len, packed.size());

    // A bad control byte is damage.
    std::vector<uint8_t> bad = packed;
    bad[0] = 0x03;
    out_len = out.size();
    in_len = bad.size();
    EXPECT_EQ(deps_lzma2_decode(out.data(), &out_len, bad.data(), &in_len, 18, DEPS_LZMA_FINISH_END, &status),
              DEPS_SZ_ERROR_DATA);

    out_len = out.size();
    in_len = packed.size();
    EXPECT_EQ(deps_lzma2_decode(out.data(), &out_len, packed.data(), &in_len, 41, DEPS_LZMA_FINISH_END, &status),
              DEPS_SZ_ERROR_UNSUPPORTED);
    out_len = out.size();
    EXPECT_EQ(deps_lzma2_decode(nullptr, &out_len, packed.data(), &in_len, 18, DEPS_LZMA_FINISH_END, &status),
              DEPS_SZ_ERROR_PARAM);
}

}  // namespace
