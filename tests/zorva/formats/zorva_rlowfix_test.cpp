// RLOWFIX text and table: the synthetic messages come back byte for byte,
// and the parse's edge cases as a table of small resources.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/zorva_disc_files.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/formats/zorva_rlowfix.h"

namespace {

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

TEST(ZorvaRlowfix, SyntheticMessagesAndTable) {
    const std::string &b = gktest::zorva_disc_file("RLOWFIX.BIN");
    auto dir = std::make_unique<ZorvaResDirectory>();
    ASSERT_EQ(zorva_v1_res_decode(u8(b), b.size(), dir.get()), 1);
    const ZorvaResEntry *text = zorva_v1_res_find(dir.get(), "TEXT", 4);
    const ZorvaResEntry *tabl = zorva_v1_res_find(dir.get(), "TABL", 0);
    // Both entries are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(text && tabl);
    ZorvaRlowfixText t;
    ASSERT_EQ(zorva_v1_rlowfix_text_parse(u8(b), b.size(), text->offset, &t), 1);
    EXPECT_EQ(t.header_word, 0x0100);
    EXPECT_EQ(t.text_end, tabl->offset);  // the area stops at the next tag
    // The empty third message keeps its index; skipping it would shift "YOU FOUND GOLD" from 3 to
    // 2.
    const std::vector<std::string> messages = {"WELCOME TO THE DEEP", "THE DOOR IS LOCKED", "",
                                               "YOU FOUND GOLD"};
    ASSERT_EQ(t.message_count, messages.size());
    for (uint32_t i = 0; i < messages.size(); ++i) {
        const uint8_t *m = nullptr;
        uint32_t n = 0;
        ASSERT_EQ(zorva_v1_rlowfix_text_span(u8(b), b.size(), &t, i, &m, &n), 1) << i;
        // The length comes from the span and not from a terminator, so the text is built from
        // pointer and length.
        EXPECT_EQ(std::string((const char *)m, n), messages[i]);
    }
    // Both start with values that a failed call must clear, so the null and the 0 below show that
    // they were written. Index 4 is one past the last message.
    const uint8_t *m = u8(b);
    uint32_t n = 9;
    EXPECT_EQ(zorva_v1_rlowfix_text_span(u8(b), b.size(), &t, 4, &m, &n), 0);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(n, 0u);
    ZorvaRlowfixTable table;
    ASSERT_EQ(zorva_v1_rlowfix_tabl_parse(u8(b), b.size(), tabl->offset, &table), 1);
    EXPECT_EQ(table.values[215], 1215);
}

// A TEXT resource at offset 0 with these message offsets (from the
// resource, less 8) and text, then whatever follows.
std::string text_resource(const std::vector<uint16_t> &offsets, const std::string &area,
                          const std::string &tail) {
    // The header is 10 bytes: tag, two 16-bit words and the count. Each offset adds 2, so the area
    // starts at 10, 12 or 14 for none, one or two messages, which is 2, 4 or 6 once 8 is taken
    // off.
    std::string r = "TEXT";
    gktest::append_be16(r, 0);
    gktest::append_be16(r, 7);
    gktest::append_be16(r, (uint16_t)offsets.size());
    for (uint16_t o : offsets) gktest::append_be16(r, o);
    return r + area + tail;
}

TEST(ZorvaRlowfix, TextAndTableEdgeCases) {
    struct Case {
        const char *name;
        std::string file;
        int valid;
        std::vector<std::string> messages;  // when valid
    };
    // With two messages the area starts at 14, so offset 6 is its start.
    const Case cases[] = {
        {"no messages", text_resource({}, "abc", ""), 1, {}},
        {"equal offsets", text_resource({6, 6}, "abcd", ""), 1, {"", "abcd"}},
        {"second before the first", text_resource({8, 6}, "abcd", ""), 0, {}},
        {"ends at TABL", text_resource({6, 8}, "abcd", "TABLxxxx"), 1, {"ab", "cd"}},
        {"ends at CRET", text_resource({4}, "ab", "CRET"), 1, {"ab"}},
        {"start past the area", text_resource({6, 20}, "abcd", ""), 0, {}},
        {"nine bytes", std::string("TEXT\0\0\0\0\0", 9), 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZorvaRlowfixText t;
        ASSERT_EQ(zorva_v1_rlowfix_text_parse(u8(c.file), c.file.size(), 0, &t), c.valid);
        // Invalid cases list no messages, so this loop is skipped for them.
        for (uint32_t i = 0; i < c.messages.size(); ++i) {
            const uint8_t *m = nullptr;
            uint32_t n = 0;
            ASSERT_EQ(zorva_v1_rlowfix_text_span(u8(c.file), c.file.size(), &t, i, &m, &n), 1);
            EXPECT_EQ(std::string((const char *)m, n), c.messages[i]);
        }
        const uint8_t *m = nullptr;
        uint32_t n = 0;
        // For a valid case this asks for one past the last message; for an invalid one it asks for
        // message 0, which must be refused after a failed parse.
        EXPECT_EQ(zorva_v1_rlowfix_text_span(u8(c.file), c.file.size(), &t,
                                             (uint32_t)c.messages.size(), &m, &n),
                  0);
    }
    ZorvaRlowfixTable table;
    // The 216 values take 432 bytes and 440 is the accepted size, which leaves 8 for the tag and
    // the rest. This one has 439.
    const std::string short_table = "TABL" + std::string(435, '\1');
    EXPECT_EQ(zorva_v1_rlowfix_tabl_parse(u8(short_table), short_table.size(), 0, &table), 0);
    // value_count is 216 even after a failed parse, so it says nothing about success; valid does.
    EXPECT_EQ(table.value_count, 216u);
    EXPECT_EQ(table.valid, 0u);
    const std::string full = short_table + '\1';
    EXPECT_EQ(zorva_v1_rlowfix_tabl_parse(u8(full), full.size(), 0, &table), 1);
    EXPECT_EQ(table.values[0], 0x0101);
    // One byte in, the tag no longer matches and only 439 bytes remain.
    EXPECT_EQ(zorva_v1_rlowfix_tabl_parse(u8(full), full.size(), 1, &table), 0);
}

}  // namespace
