/*
 * Tests the raw LZMA decoder on streams packed by liblzma's raw encoder. The text from sample goes
 * through encode and then decode, which lends the decoder a counting allocator and checks after
 * each call, failed ones too, that no memory is still held. The first test decodes LZMA1, LZMA2
 * and x86 over LZMA2, whole and as a prefix, and then wrong lengths, cut input and a tight budget.
 * The second covers huge dictionaries, bad properties and chains that must be refused.
 */
#include "deps/deps_lzma_raw.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The fixed seed gives the same text for the same length; the last word may be cut off by the
// resize.
std::string sample(size_t n) {
    std::string s;
    uint32_t x = 7;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        if ((x >> 16) % 7 == 0) {
            s += '\xE8';  // a CALL for the x86 filter, with a near target
            // The low byte of the little-endian target is 0 to 127 and the other three are zero.
            // The x86 filter converts targets whose top byte is 00 or FF, so these calls give it
            // something to change.
            for (int i = 0; i < 4; ++i) s += (char)(i == 0 ? (x >> 8) & 0x7F : 0);
        } else {
            s += (x >> 20) % 3 ? "room " : "hall ";
        }
    }
    s.resize(n);
    return s;
}

// Encodes with the library's own raw encoder: the filters from the output
// side (x86 first when asked), LZMA1 or LZMA2 last.
std::string encode(const std::string &plain, lzma_vli last, bool x86, lzma_options_lzma *opt) {
    // Room for the x86 filter, the LZMA filter and the entry that ends the list.
    lzma_filter f[3];
    int n = 0;
    if (x86) f[n++] = {LZMA_FILTER_X86, nullptr};
    f[n++] = {last, opt};
    f[n] = {LZMA_VLI_UNKNOWN, nullptr};
    std::vector<uint8_t> out(plain.size() * 2 + 1024);
    size_t pos = 0;
    EXPECT_EQ(lzma_raw_buffer_encode(f, nullptr, reinterpret_cast<const uint8_t *>(plain.data()), plain.size(),
                                     out.data(), &pos, out.size()),
              LZMA_OK);
    return std::string(reinterpret_cast<char *>(out.data()), pos);
}

// Counts the bytes asked for, without the header budget_alloc adds; in_use never passes limit.
struct Budget {
    size_t in_use = 0;
    size_t limit = SIZE_MAX;
};

void *budget_alloc(void *opaque, size_t n) {
    Budget *b = static_cast<Budget *>(opaque);
    // Comparing with what remains, rather than adding n to in_use, cannot overflow even with the
    // default limit.
    if (n > b->limit - b->in_use) return nullptr;
    b->in_use += n;
    // The size is kept in front of the block for budget_free. Two words rather than one keep the
    // block 16-byte aligned on 64-bit platforms.
    size_t *p = static_cast<size_t *>(std::malloc(n + sizeof(size_t) * 2));
    p[0] = n;
    return p + 2;
}

// Takes null, or a block from budget_alloc with the same Budget; the size stored two words before
// the block is taken off the count.
void budget_free(void *opaque, void *block) {
    if (!block) return;
    size_t *p = static_cast<size_t *>(block) - 2;
    static_cast<Budget *>(opaque)->in_use -= p[0];
    std::free(p);
}

// The bytes have the full requested length even when rc is an error, so rc must be checked first.
struct Decoded {
    int rc;
    std::string bytes;
};

// A full_size of 0 decodes the whole stream into out_size bytes; any other value is the length of
// the whole stream, of which the first out_size bytes are wanted.
Decoded decode(const std::vector<DepsLzmaRawCoder> &chain, const std::string &in, size_t out_size,
               Budget *budget = nullptr, uint64_t full_size = 0) {
    Budget local;
    Budget *b = budget ? budget : &local;
    DepsAllocator a{budget_alloc, budget_free, b};
    std::string out(out_size, '\0');
    const uint8_t *p = reinterpret_cast<const uint8_t *>(in.data());
    uint8_t *o = reinterpret_cast<uint8_t *>(out.data());
    int rc = full_size ? deps_lzma_raw_decode_prefix(chain.data(), (int)chain.size(), p, in.size(), full_size, o,
                                                     out_size, &a)
                       : deps_lzma_raw_decode(chain.data(), (int)chain.size(), p, in.size(), o, out_size, &a);
    EXPECT_EQ(b->in_use, 0u) << "every block is given back";
    return {rc, out};
}

TEST(DepsLzmaRaw, DecodesLzmaLzma2AndTheX86FilterWholeOrAsAPrefix) {
    const std::string plain = sample(300000);
    lzma_options_lzma opt;
    ASSERT_FALSE(lzma_lzma_preset(&opt, 6));
    // Must agree with the LZMA1 property bytes below: 0, 0, 0x10, 0 read little-endian is
    // 0x00100000, or 1 MiB.
    opt.dict_size = 1u << 20;
    // The 7z property bytes: lc/lp/pb in one byte, then the dictionary.
    const uint8_t lzma1_props[5] = {(uint8_t)((opt.pb * 5 + opt.lp) * 9 + opt.lc), 0, 0, 0x10, 0};
    // The decoder's dictionary may be larger than the encoder's 1 MiB, but not smaller.
    const uint8_t lzma2_props[1] = {18};  // 2 MiB
    const std::string lzma1 = encode(plain, LZMA_FILTER_LZMA1, false, &opt);
    const std::string lzma2 = encode(plain, LZMA_FILTER_LZMA2, false, &opt);
    const std::string x86 = encode(plain, LZMA_FILTER_LZMA2, true, &opt);
    const DepsLzmaRawCoder c1{DEPS_LZMA_RAW_LZMA1, lzma1_props, 5};
    const DepsLzmaRawCoder c2{DEPS_LZMA_RAW_LZMA2, lzma2_props, 1};
    const DepsLzmaRawCoder cx{DEPS_LZMA_RAW_X86, nullptr, 0};
    // Each chain is listed from the output side, as in encode, so x86 stands before LZMA2.
    struct Case {
        const char *what;
        std::vector<DepsLzmaRawCoder> chain;
        const std::string *packed;
    } cases[] = {{"lzma", {c1}, &lzma1}, {"lzma2", {c2}, &lzma2}, {"x86 over lzma2", {cx, c2}, &x86}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Decoded whole = decode(c.chain, *c.packed, plain.size());
        EXPECT_EQ(whole.rc, DEPS_LZMA_RAW_OK);
        EXPECT_EQ(whole.bytes, plain);
        Decoded head = decode(c.chain, *c.packed, 1000, nullptr, plain.size());
        EXPECT_EQ(head.rc, DEPS_LZMA_RAW_OK);
        EXPECT_EQ(head.bytes, plain.substr(0, 1000));
        // A stream of another length, a cut stream, a damaged one.
        EXPECT_EQ(decode(c.chain, *c.packed, plain.size() - 1).rc, DEPS_LZMA_RAW_ERR_DATA);
        // Whole decoding needs the exact length: one byte more is refused just as one byte less
        // is.
        EXPECT_EQ(decode(c.chain, *c.packed, plain.size() + 1).rc, DEPS_LZMA_RAW_ERR_DATA);
        EXPECT_EQ(decode(c.chain, c.packed->substr(0, c.packed->size() / 2), plain.size()).rc,
                  DEPS_LZMA_RAW_ERR_DATA);
        // A prefix fails too when the input runs out before its 5000 bytes are made.
        EXPECT_EQ(decode(c.chain, c.packed->substr(0, 100), 5000, nullptr, plain.size()).rc, DEPS_LZMA_RAW_ERR_DATA);
    }
    // The x86 filter alone undoes what it did over LZMA2.
    Decoded filtered = decode({c2}, x86, plain.size());
    ASSERT_EQ(filtered.rc, DEPS_LZMA_RAW_OK);
    // Shows that the encoder's filter did change the text; without this, a filter that does
    // nothing would pass the next step.
    EXPECT_NE(filtered.bytes, plain);
    Decoded back = decode({cx}, filtered.bytes, plain.size());
    EXPECT_EQ(back.rc, DEPS_LZMA_RAW_OK);
    EXPECT_EQ(back.bytes, plain);
    EXPECT_EQ(decode({cx}, filtered.bytes, plain.size() - 1).rc, DEPS_LZMA_RAW_ERR_DATA);
    // The allocator's refusal is a memory error, with nothing kept.
    Budget tight;
    // 64 KiB is far below both the 1 MiB dictionary and the 300000 bytes of output.
    tight.limit = 64u << 10;
    EXPECT_EQ(decode({c1}, lzma1, plain.size(), &tight).rc, DEPS_LZMA_RAW_ERR_MEMORY);
}

TEST(DepsLzmaRaw, HostileDictionariesCostNothingAndForeignSettingsAreRefused) {
    // A 4 GiB dictionary for 100 bytes of output takes what 100 bytes need.
    const uint8_t huge1[5] = {0x5D, 0xFF, 0xFF, 0xFF, 0xFF};
    // 40 is the highest valid LZMA2 dictionary byte and asks for 4 GiB less one byte.
    const uint8_t huge2[1] = {40};
    for (const DepsLzmaRawCoder &c : {DepsLzmaRawCoder{DEPS_LZMA_RAW_LZMA1, huge1, 5},
                                      DepsLzmaRawCoder{DEPS_LZMA_RAW_LZMA2, huge2, 1}}) {
        const uint64_t need = deps_lzma_raw_memusage(&c, 1, 100);
        // Zero is the answer for refused settings, so a small need must also be shown to be more
        // than zero.
        EXPECT_GT(need, 0u);
        EXPECT_LT(need, 1u << 20);
    }
    // The byte is 11 * 9 + 4 = 103; lc and lp add up to 5, above liblzma's limit of 4.
    const uint8_t lclp5[5] = {(uint8_t)((2 * 5 + 1) * 9 + 4), 0, 0, 1, 0};  // lc 4 + lp 1
    // The highest valid byte is (4 * 5 + 4) * 9 + 8 = 224, so 225 is the first one out of range.
    const uint8_t bad_byte[5] = {225, 0, 0, 1, 0};
    const uint8_t lzma2_41[1] = {41};
    const uint8_t three[3] = {0, 0, 0};
    const DepsLzmaRawCoder refused[] = {{DEPS_LZMA_RAW_LZMA1, lclp5, 5},    {DEPS_LZMA_RAW_LZMA1, bad_byte, 5},
                                        {DEPS_LZMA_RAW_LZMA1, lclp5, 4},    {DEPS_LZMA_RAW_LZMA2, lzma2_41, 1},
                                        {DEPS_LZMA_RAW_X86, three, 3},      {99, nullptr, 0}};
    for (const DepsLzmaRawCoder &c : refused) {
        // The memory estimate and the decoder must refuse the same settings.
        EXPECT_EQ(deps_lzma_raw_memusage(&c, 1, 100), 0u);
        EXPECT_EQ(decode({c}, "xyz", 3).rc, DEPS_LZMA_RAW_ERR_PROPS);
    }
    // Chains other than x86 over LZMA or LZMA2.
    const DepsLzmaRawCoder x86{DEPS_LZMA_RAW_X86, nullptr, 0};
    const DepsLzmaRawCoder lz2{DEPS_LZMA_RAW_LZMA2, huge2, 1};
    // The right coders in the wrong order: the filter has to come first.
    EXPECT_EQ(decode({lz2, x86}, "xyz", 3).rc, DEPS_LZMA_RAW_ERR_PROPS);
    EXPECT_EQ(decode({x86, x86}, "xyz", 3).rc, DEPS_LZMA_RAW_ERR_PROPS);
    EXPECT_EQ(decode({}, "xyz", 3).rc, DEPS_LZMA_RAW_ERR_PROPS);
}

}  // namespace
