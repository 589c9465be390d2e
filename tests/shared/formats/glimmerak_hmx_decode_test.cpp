/*
 * Tests the decoding side of the strict HMX reader: first the compressed code segment on its own,
 * then whole files taken through parse, decode and free. A code segment goes both to the decoder,
 * which gives only success or failure, and to the diagnosis, which tells why. For whole files,
 * parsing checks the layout, decoding creates the data and code outputs inside the parsed struct,
 * and freeing releases and clears them. Content errors therefore show up in the decode step, after
 * a successful parse.
 */
#include "shared/formats/glimmerak_hmx_decode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "shared/formats/glimmerak_hmx_container.h"
#include "support/hmx_builder.h"

namespace {

using gktest::HmxBytes;

struct Decoded {
    int result;
    HmxBytes out;
    bool cleared;
};

Decoded decode(const HmxBytes &segment) {
    // Address 1 and size 99 are marks that the decoder has to overwrite. An output it never
    // touched can then be told from one it cleared, and the mark is neither copied nor freed
    // below.
    uint8_t *out = reinterpret_cast<uint8_t *>(1);
    size_t size = 99;
    Decoded d{decode_hunk_code(segment.data(), segment.size(), &out, &size), {}, false};
    if (out && out != reinterpret_cast<uint8_t *>(1)) {
        d.out.assign(out, out + size);
        // The caller owns the decoded buffer and releases it with free, so the decoder has to
        // allocate it with malloc or its kin.
        std::free(out);
    }
    // Meaningful for failures only: a success leaves it false even when the output is empty.
    d.cleared = d.result != 0 && size == 0;
    return d;
}

HmxBytes bytes_of(const std::vector<uint16_t> &words) {
    HmxBytes b;
    for (uint16_t w : words) {
        // High byte first, the order in which the decoder writes words: 0xBEEF becomes BE EF.
        b.push_back((uint8_t)(w >> 8));
        b.push_back((uint8_t)w);
    }
    return b;
}

TEST(HmxCode, DictionariesAndLiteralsDecode) {
    std::vector<uint16_t> short_dict, long_dict;
    // The value ranges do not overlap: 0x1000 to 0x107F for the short dictionary, 0x8000 to 0x86FF
    // for the long one. A word in neither range has to travel as a literal.
    for (int i = 0; i < 128; ++i) short_dict.push_back((uint16_t)(0x1000 + i));
    for (int i = 0; i < 1792; ++i) long_dict.push_back((uint16_t)(0x8000 + i));
    // First and last entries of both dictionaries and literals, in an order
    // that puts codes across byte boundaries.
    const std::vector<uint16_t> words = {0x1000, 0x107F, 0x8000, 0xBEEF, 0x86FF, 0x1011, 0x4142, 0x8123, 0x0000};
    HmxBytes seg = gktest::hmx_compressed_code(words, short_dict, long_dict);
    Decoded d = decode(seg);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.out, bytes_of(words));

    GlimmerakHmxHunkCodeDiagnosis diag;
    // The diagnosis returns 1 for a good segment and 0 for a refused one, unlike the decoder's 0
    // and -1.
    ASSERT_EQ(GlimmerakHmx_HunkCodeDiagnose(seg.data(), seg.size(), &diag), 1);
    // 2 + 2 + 3 + 5 + 3 + 2 + 5 + 3 + 5 nibbles.
    EXPECT_EQ(diag.consumed_bits, 30u * 4);
    EXPECT_EQ(diag.status, GLIMMERAK_HUNK_CODE_OK);
    // 30 nibbles are 120 bits and fill 15 bytes exactly, so no padding is reported.
    EXPECT_EQ(diag.stream_byte_size, 15u);
    EXPECT_EQ(diag.declared_word_count, words.size());

    gktest::HmxCodeOptions padded;
    padded.pad = 3;
    HmxBytes with_pad = gktest::hmx_compressed_code(words, short_dict, long_dict, padded);
    EXPECT_EQ(decode(with_pad).out, bytes_of(words)) << "bytes after the last code are ignored";
    ASSERT_EQ(GlimmerakHmx_HunkCodeDiagnose(with_pad.data(), with_pad.size(), &diag), 1);
    EXPECT_EQ(diag.status, GLIMMERAK_HUNK_CODE_OK_WITH_PAD);
    EXPECT_EQ(diag.pad_byte_count, 3u);
}

TEST(HmxCode, ALiteralCodeGivesItsTwoBytes) {
    // The options declare one word while the word list is empty, so the stream consists of the
    // bytes pushed below. F marks a literal, the next four nibbles are its value, and the sixth
    // only fills the last byte.
    HmxBytes seg = gktest::hmx_compressed_code({}, {}, {}, {1, 0});
    seg.push_back(0xF4);  // nibbles F 4 1 4 2
    seg.push_back(0x14);
    seg.push_back(0x20);
    Decoded d = decode(seg);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.out, (HmxBytes{0x41, 0x42}));
}

TEST(HmxCode, Refusals) {
    HmxBytes empty = gktest::hmx_compressed_code({}, {}, {});
    Decoded none = decode(empty);
    EXPECT_EQ(none.result, 0) << "no words: nothing, and success";
    EXPECT_TRUE(none.out.empty());

    HmxBytes words = gktest::hmx_compressed_code({0x1111, 0x2222, 0x3333}, {}, {});
    // One byte short of the fixed part: 8 header bytes and 128 + 1,792 dictionary words of 2 bytes
    // make 3,848.
    HmxBytes short_header(empty.begin(), empty.begin() + 3847);
    HmxBytes plain = words;
    plain[0] = 'P';
    // Three literals take 15 nibbles, or 8 bytes with one nibble spare. A fourth code needs at
    // least two nibbles.
    HmxBytes one_more = gktest::hmx_compressed_code({0x1111, 0x2222, 0x3333}, {}, {}, {4, 0});
    // 134,217,728 words declared over 152 stream bytes: refused before any
    // allocation, as is any count the stream cannot hold.
    HmxBytes huge = gktest::hmx_compressed_code({}, {}, {}, {134217728, 152});
    HmxBytes too_many = gktest::hmx_compressed_code({}, {}, {}, {134217729, 152});
    // The shortest code is two nibbles, one byte, so 152 bytes can hold at most 152 words.
    HmxBytes more_than_bytes = gktest::hmx_compressed_code({}, {}, {}, {153, 152});
    struct Case {
        const char *name;
        HmxBytes seg;
        uint32_t diagnosis;
    } cases[] = {
        {"3,847 bytes", short_header, GLIMMERAK_HUNK_CODE_TRUNCATED},
        {"not R#", plain, GLIMMERAK_HUNK_CODE_BAD_MAGIC},
        {"a word more than the stream holds", one_more, GLIMMERAK_HUNK_CODE_TRUNCATED},
        {"134,217,728 words in 4,000 bytes", huge, GLIMMERAK_HUNK_CODE_TRUNCATED},
        {"above the word limit", too_many, GLIMMERAK_HUNK_CODE_TOO_MANY_WORDS},
        {"more words than stream bytes", more_than_bytes, GLIMMERAK_HUNK_CODE_TRUNCATED},
    };
    for (const Case &c : cases) {
        Decoded d = decode(c.seg);
        EXPECT_EQ(d.result, -1) << c.name;
        EXPECT_TRUE(d.cleared) << c.name;
        GlimmerakHmxHunkCodeDiagnosis diag;
        EXPECT_EQ(GlimmerakHmx_HunkCodeDiagnose(c.seg.data(), c.seg.size(), &diag), 0) << c.name;
        EXPECT_EQ(diag.status, c.diagnosis) << c.name;
    }
    EXPECT_EQ(huge.size(), 4000u);
}

TEST(HmxDecode, DataAndCodeOfAProgram) {
    HmxBytes expanded(1000, 0);
    // Every third byte is set up to 597. This leaves single zero words, such as bytes 4 and 5,
    // between the data and one long zero run from byte 598 to the end.
    for (size_t i = 0; i < 200; ++i) expanded[i * 3] = (uint8_t)(i + 1);
    HmxBytes code = {0x60, 0x00, 0x01, 0x02};
    HmxBytes file = gktest::hmx_program(expanded, code);
    GlimmerakHmx h;
    ASSERT_EQ(GlimmerakHmx_Parse(file.data(), file.size(), &h), 0);
    EXPECT_EQ(h.segment_count_parsed, 3);
    EXPECT_EQ(h.header.unknown1, 2);
    ASSERT_EQ(GlimmerakHmx_Decode(&h), 0);
    EXPECT_EQ(HmxBytes(h.data, h.data + h.data_size), expanded);
    EXPECT_EQ(HmxBytes(h.code, h.code + h.code_size), code);
    ASSERT_EQ(GlimmerakHmx_Decode(&h), 0) << "decoding again frees the first outputs";
    GlimmerakHmx_Free(&h);
    // Freeing also resets pointers and sizes, and the same struct is then parsed into again.
    EXPECT_EQ(h.data, nullptr);
    EXPECT_EQ(h.code_size, 0u);

    // A compressed code segment is decoded.
    HmxBytes packed = gktest::hmx_compressed_code({0xCAFE, 0xF00D}, {0xCAFE}, {});
    // A code segment decodes without a BSS segment. Data does not, because its expanded size is
    // stored in the BSS.
    HmxBytes with_packed = gktest::hmx_file({{0x1200, 1, packed}});
    ASSERT_EQ(GlimmerakHmx_Parse(with_packed.data(), with_packed.size(), &h), 0);
    ASSERT_EQ(GlimmerakHmx_Decode(&h), 0);
    EXPECT_EQ(HmxBytes(h.code, h.code + h.code_size), (HmxBytes{0xCA, 0xFE, 0xF0, 0x0D}));
    EXPECT_EQ(h.data, nullptr);
    GlimmerakHmx_Free(&h);
}

TEST(HmxDecode, BadDataSegmentsFailBeforeAllocating) {
    // 12 34 is copied, then the zero word with count 2 gives 2 + 2 zero bytes: 6 bytes out, which
    // happens to equal the stream's own length.
    const HmxBytes stream = {0x12, 0x34, 0x00, 0x00, 0x00, 0x02};  // 6 bytes
    auto file = [&](uint32_t expanded, const HmxBytes &data, size_t bss_size = 40) {
        return gktest::hmx_file({{0x1000, 0, gktest::hmx_bss_segment(expanded, 0, 0, bss_size)}, {0x1100, 0, data}});
    };
    HmxBytes odd_trailing = gktest::hmx_data_segment(stream, 1);
    HmxBytes wrong_size = gktest::hmx_data_segment(stream);
    // The segment is now 17 bytes long, while its own fields add up to 10 + 6 + 0 = 16.
    wrong_size.push_back(0);
    struct Case {
        const char *name;
        HmxBytes file;
        int decoded;
    } cases[] = {
        {"good", file(6, gktest::hmx_data_segment(stream)), 0},
        {"good with trailing bytes", file(6, gktest::hmx_data_segment(stream, 4)), 0},
        {"expanded size 0", file(0, gktest::hmx_data_segment(stream)), -1},
        {"expanded size off by two", file(8, gktest::hmx_data_segment(stream)), -1},
        // The size the stream could never give, and one over 64 MiB.
        {"above the stream's bound", file(65540, gktest::hmx_data_segment(stream)), -1},
        {"4 GiB", file(0xFFFFFFFF, gktest::hmx_data_segment(stream)), -1},
        {"odd trailing length", file(6, odd_trailing), -1},
        {"segment size not 10 + L + T", file(6, wrong_size), -1},
        {"data without a BSS", gktest::hmx_file({{0x1100, 0, gktest::hmx_data_segment(stream)}}), -1},
    };
    for (const Case &c : cases) {
        GlimmerakHmx h;
        // Parsing accepts all of these files, since the faults lie in sizes that only decoding
        // compares.
        ASSERT_EQ(GlimmerakHmx_Parse(c.file.data(), c.file.size(), &h), 0) << c.name;
        EXPECT_EQ(GlimmerakHmx_Decode(&h), c.decoded) << c.name;
        if (c.decoded != 0) {
            EXPECT_EQ(h.data, nullptr) << c.name;
            EXPECT_EQ(h.code, nullptr) << c.name;
        }
        GlimmerakHmx_Free(&h);
    }
}

}  // namespace
