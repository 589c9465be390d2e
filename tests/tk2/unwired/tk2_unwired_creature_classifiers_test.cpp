#include "tk2_unwired_creature_classifiers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

TEST(Tk2XactCache, FindsFillsTheLowestFreeAndRefusesWhenFull) {
    Tk2XactCache cache{};
    int32_t reset = 0, index = 7;
    Tk2CreatureEcho r;
    EXPECT_EQ(tk2_v1_wmproject_14cd_10d2(&cache, &reset, 0x1234, 8, &index, &r), 0);
    EXPECT_EQ(r.values[1], 1) << "new";
    EXPECT_EQ(tk2_v1_wmproject_14cd_10d2(&cache, &reset, 0x1234, 9, &index, &r), 1) << "another tag";
    EXPECT_EQ(tk2_v1_wmproject_14cd_10d2(&cache, &reset, 0x1234, 8, &index, &r), 0);
    EXPECT_EQ(r.values[1], 0) << "found, not new";
    cache.entries[0].key = 0;  // a freed entry is reused before a later one
    EXPECT_EQ(tk2_v1_wmproject_14cd_10d2(&cache, &reset, 0x99, 8, &index, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_14cd_10d2(&cache, &reset, 0x98, 8, &index, &r), 2);
    EXPECT_EQ(tk2_v1_wmproject_14cd_10d2(&cache, &reset, 0x97, 8, &index, &r), 3);
    EXPECT_EQ(index, 3);
    const Tk2XactCache full = cache;
    EXPECT_EQ(tk2_v1_wmproject_14cd_10d2(&cache, &reset, 0x96, 8, &index, &r), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(std::memcmp(&cache, &full, sizeof cache), 0) << "a full cache keeps its entries";
    EXPECT_EQ(tk2_v1_wmproject_14cd_10d2(&cache, &reset, 0x98, 8, &index, &r), 2) << "still found";
    reset = 1;
    EXPECT_EQ(tk2_v1_wmproject_14cd_10d2(&cache, &reset, 0x96, 8, &index, &r), 0);
    EXPECT_EQ(reset, 0);
    EXPECT_EQ(r.values[1], 1);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(cache.entries[i].key, 0u) << "the reset cleared it";
}

TEST(Tk2XactPriorityList, QuarterOnAnotherMapAndAtMostSixteen) {
    struct Case {
        const char *what;
        int8_t byte;
        int16_t bonus;
        int map;
        uint8_t flag0;
        int appended, priority;
    } cases[] = {
        {"the party's map", 40, 8, 0, 0, 1, 48},
        {"another map: both a quarter", 40, 8, 1, 0, 1, 12},
        {"another map, bit 6 set: kept", 40, 8, 1, 0x40, 1, 48},
        {"another map, only low 6 bits of the byte", 0x7F, 0, 1, 0, 1, 15},
        {"another map, byte 0: bonus kept", 0, 8, 1, 0, 1, 8},
        {"capped at 127", 100, 100, 0, 0, 1, 127},
        {"a negative sum adds nothing", 3, -4, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tk2PriorityEntry list[TK2_PRIORITY_LIST_MAX] = {};
        int32_t count = 0;
        Tk2PriorityCandidate k{c.byte, c.bonus, c.map, 0, {1, 2}, {c.flag0, 0xFF}, 0x3F, {7, 8},
                               {1, 2, 3, 4, 5, 6, 7, 8}};
        EXPECT_EQ(tk2_v1_wmproject_14cd_0f3c(list, &count, 16, &k, nullptr), c.appended);
        EXPECT_EQ(count, c.appended);
        if (c.appended) {
            EXPECT_EQ(list[0].priority, c.priority);
            EXPECT_EQ(list[0].flags[1], 0x3F);
            EXPECT_EQ(list[0].words[1], 8);
            EXPECT_EQ(list[0].payload[7], 8);
        }
    }
    Tk2PriorityEntry list[TK2_PRIORITY_LIST_MAX] = {};
    Tk2PriorityCandidate k{5, 0, 0, 0, {}, {}, 0xFF, {}, {}};
    int32_t count = 0;
    for (int i = 0; i < 20; ++i) tk2_v1_wmproject_14cd_0f3c(list, &count, 100, &k, nullptr);
    EXPECT_EQ(count, 16);
    count = 3;
    EXPECT_EQ(tk2_v1_wmproject_14cd_0f3c(list, &count, 3, &k, nullptr), 0) << "at the limit";
    EXPECT_EQ(count, 3);
}

TEST(Tk2AiClassifiers, XactNumbersAndTheWeightScale) {
    Tk2BranchReport r;
    for (auto [n, valid] : {std::pair{62, 0}, {63, 1}, {98, 1}, {99, 0}}) {
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_classify(n, &r), valid) << n;
        EXPECT_EQ(r.values[1], n - 63);
        EXPECT_EQ(r.values[2], 254);
    }
    struct Case {
        std::vector<uint16_t> words;
        int count, limit, n, sum, scale;
    } cases[] = {
        {{500, 11}, 2, 4, 2, 511, 1},
        {{500, 12}, 2, 4, 2, 512, 2},
        {{500, 12, 1000}, 3, 2, 2, 512, 2},  // cut to the limit
        {{0xFFFF, 0xFFFF}, 2, 2, 2, 0x1FFFE, 9},
        {{7}, -1, 2, 0, 0, 1},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(tk2_v1_wmproject_2c1d_09d9_compute(c.words.data(), c.count, c.limit, &r), 1);
        EXPECT_EQ(r.values[0], c.n);
        EXPECT_EQ(r.values[1], c.sum);
        EXPECT_EQ(r.values[2], c.scale);
    }
    EXPECT_EQ(tk2_v1_wmproject_2c1d_09d9_compute(cases[0].words.data(), 2, 2, nullptr), 0);
}

TEST(Tk2AiClassifiers, ExpiryHalvesThenDropsTheExpired) {
    // Byte 0 of each 22-byte entry, byte 1 marks the entry.
    struct Case {
        const char *what;
        std::vector<uint8_t> firsts;
        int bound;
        std::vector<uint8_t> kept_marks, kept_firsts;
    } cases[] = {
        {"halved, capped by the bound", {40, 9, 0}, 10, {0, 1, 2}, {8, 4, 0}},
        {"expired in the middle", {6, 0x80, 7}, 50, {0, 2}, {3, 3}},
        {"all the last ones expired", {6, 0x90, 0xFF, 0x81}, 50, {0}, {3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int n = (int)c.firsts.size();
        std::vector<uint8_t> table((size_t)n * 22, 0xAA);
        for (int i = 0; i < n; ++i) {
            table[(size_t)i * 22] = c.firsts[(size_t)i];
            table[(size_t)i * 22 + 1] = (uint8_t)i;
        }
        int32_t count = n;
        Tk2BranchReport r;
        ASSERT_EQ(tk2_v1_wmproject_0457_classify(table.data(), &count, c.bound, nullptr, nullptr, &r), 1);
        EXPECT_EQ(count, (int)c.kept_marks.size());
        EXPECT_EQ(r.values[0], n);
        EXPECT_EQ(r.values[1], n - count);
        EXPECT_EQ(r.values[2], count);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(table[(size_t)i * 22 + 1], c.kept_marks[(size_t)i]);
            EXPECT_EQ(table[(size_t)i * 22], c.kept_firsts[(size_t)i]);
            EXPECT_EQ(table[(size_t)i * 22 + 21], 0xAA);
        }
    }
}

TEST(Tk2AiClassifiers, NextStepFromTheRowTable) {
    struct Case {
        int t, a, branch, next, step;
    } cases[] = {
        {253, -2, TK2_NEXT_STEP_END, -1, 0}, {254, 0, TK2_NEXT_STEP_END, -1, 0},
        {248, -2, TK2_NEXT_STEP_MOVE, 5, 1}, {249, -2, TK2_NEXT_STEP_MOVE, 3, 0},
        {250, -2, TK2_NEXT_STEP_MOVE, 4, -1}, {251, -2, TK2_NEXT_STEP_MOVE, 2, 1},
        {9, -2, TK2_NEXT_STEP_JUMP, 9, 1},     {3, 0, TK2_NEXT_STEP_JUMP, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.t);
        // Row c + b = 1 + 3: byte 1 is read for a = -2, byte 2 otherwise.
        std::vector<uint8_t> rows(5 * 7, 0);
        rows[4 * 7 + (c.a == -2 ? 1 : 2)] = (uint8_t)c.t;
        rows[4 * 7 + (c.a == -2 ? 2 : 1)] = 77;
        Tk2BranchReport r;
        ASSERT_EQ(tk2_v1_wmproject_08f5_classify(1, 3, c.a, rows.data(), 5, &r), 1);
        EXPECT_EQ(r.values[0], c.t);
        EXPECT_EQ(r.values[1], c.branch);
        EXPECT_EQ(r.values[2], c.next);
        EXPECT_EQ(r.values[3], c.step);
    }
    std::vector<uint8_t> rows(7, 0);
    Tk2BranchReport r;
    EXPECT_EQ(tk2_v1_wmproject_08f5_classify(1, 0, -2, rows.data(), 1, &r), 0) << "past the table";
}

TEST(Tk2AiClassifiers, CommandEntryPreference) {
    // The command word 0x0123 with a = b gives u = 0x0123.
    auto entry = [](uint16_t mask) { return std::vector<uint8_t>{(uint8_t)mask, (uint8_t)(mask >> 8), 0, 0, 0, 0}; };
    struct Case {
        const char *what;
        std::vector<uint16_t> masks;
        int special_ok, chosen, how;
    } cases[] = {
        {"exact beats the earlier others", {0x0003, 0x0100, 0x0123}, 0, 2, TK2_COMMAND_EXACT},
        {"a special accepted", {0x0100, 0xC005, 0x0123}, 1, 1, TK2_COMMAND_SPECIAL},
        {"a special refused", {0x1000, 0xC005, 0x0123}, 0, 2, TK2_COMMAND_EXACT},
        {"all bits before sharing", {0x1001, 0x0021, 0x0003}, 0, 1, TK2_COMMAND_ALL_BITS},
        {"sharing", {0x1000, 0x1001}, 0, 1, TK2_COMMAND_SHARING},
        {"neither: the last walked", {0x1000, 0x2000, 0, 0x0123}, 0, 1, TK2_COMMAND_LAST},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> table;
        for (uint16_t m : c.masks) {
            auto e = entry(m);
            table.insert(table.end(), e.begin(), e.end());
        }
        int accept = c.special_ok, asked = -1;
        struct Seen {
            int accept, *asked;
        } seen{accept, &asked};
        Tk2CommandSelectInput in{};
        in.command = 0x0123;
        in.current_index = 1;
        in.entries = table.data();
        in.entry_count = (int)c.masks.size();
        in.special = [](void *u, int mask) {
            auto *s = static_cast<Seen *>(u);
            *s->asked = mask;
            return s->accept;
        };
        Tk2BranchReport r;
        ASSERT_EQ(tk2_v1_wmproject_0067_classify(&in, &seen, &r), 1);
        EXPECT_EQ(r.values[0], c.chosen);
        EXPECT_EQ(r.values[1], c.chosen != 1);
        EXPECT_EQ(r.values[2], 0x0123);
        EXPECT_EQ(r.values[3], c.how);
        if (c.how == TK2_COMMAND_SPECIAL) EXPECT_EQ(asked, 5);
    }
    // The mask u from the caller's answer, the third record and the data table.
    struct MaskCase {
        int a, t, byte18;
        uint16_t third;
        uint8_t data0, data1;
        uint16_t u;
        int sound;
    } masks[] = {
        {1, 0x11, -1, 0x00, 0, 0, 0xC123, 6},    // t & 48: r kept; 17 mod 16: bit 5 kept
        {1, 0x40, -1, 0xF0, 0, 0x04, 0xA103, 6}, // (r & 0x3FFF) | 0x8000; v = 1: bit 5 cleared; bit 13 from data
        {1, 0x40, 7, 0x00, 2, 0, 0xC103, 2},     // t & 112: kept; 64 mod 16: bit 5 cleared; data bit 1: sound 2
    };
    for (const MaskCase &m : masks) {
        const uint8_t data[4] = {m.data0, m.data1, 0, 0};
        const uint8_t entries[6] = {0x23, 0x01, 0, 0, 0, 0};
        Tk2CommandSelectInput in{};
        in.command = 0xC123;
        in.a = m.a;
        in.c = 1;
        in.byte18 = m.byte18;
        in.third = &m.third;
        in.data = data;
        in.entries = entries;
        in.entry_count = 1;
        in.answer = [](void *u) { return *static_cast<int *>(u); };
        int t = m.t;
        Tk2BranchReport r;
        ASSERT_EQ(tk2_v1_wmproject_0067_classify(&in, &t, &r), 1);
        EXPECT_EQ(r.values[2], m.u) << std::hex << m.u;
        EXPECT_EQ(r.values[4], m.sound);
    }
}

TEST(Tk2AiClassifiers, AiWordFixedReleaseAndDue) {
    struct Case {
        uint16_t b;
        int e, g, branch;
        uint16_t word;
        int released;
    } cases[] = {
        {0x8002, 0, 5, TK2_AI_WORD_FIXED, 0x8002, 0},
        {0x8001, 0, 0, TK2_AI_WORD_DUE, 0x8000, 0},     // bits 1-5 clear: not fixed; h = 0
        {0x0040, 0, 0, TK2_AI_WORD_RELEASE, 0xA040, 1}, // g 0, h 64
        {0x0040, 2, 3, TK2_AI_WORD_DUE, 0x8043, 0},     // 66 mod 3 = 0
        {0x0040, 1, 3, TK2_AI_WORD_RELEASE, 0xA043, 1}, // 65 mod 3 = 2
        {0x0040, 1, -1, TK2_AI_WORD_DUE, 0xFFFF, 0},    // -1: never released
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.b << " g " << std::dec << c.g);
        struct State {
            int g, released;
        } s{c.g, 0};
        Tk2BranchReport r;
        ASSERT_EQ(tk2_v1_wmproject_ai_13e4_0806_classify(
                      9, c.b, 0, c.e, [](void *u, int, int) { return static_cast<State *>(u)->g; },
                      [](void *u, int a) { static_cast<State *>(u)->released += a == 9; }, &s, &r),
                  1);
        EXPECT_EQ(r.values[0], c.branch);
        EXPECT_EQ(r.values[1], c.word);
        EXPECT_EQ(s.released, c.released);
    }
}

TEST(Tk2AiClassifiers, SmallRowsTable) {
    std::vector<uint8_t> record(20, 0);
    for (int i = 0; i < 20; ++i) record[(size_t)i] = (uint8_t)(i * 3);
    // Entries of 14 bytes: groups 2, 5, 2 (the last); a fourth never read.
    std::vector<uint8_t> table(4 * 14, 0);
    table[12] = 2, table[13] = 1, table[14 + 12] = 5, table[14 + 13] = 1, table[28 + 12] = 2,
    table[42 + 12] = 2;
    const uint8_t frames[4 * 4] = {0, 20, 0, 0, 0, 16, 0, 0, 0, 15, 0, 0, 0, 99, 0, 0};
    using Fn = std::function<int(Tk2BranchReport *)>;
    struct Case {
        const char *what;
        Fn fn;
        int returned;
        std::vector<int32_t> values;
    } cases[] = {
        {"01a3 skipped", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_13e4_01a3_classify(1, nullptr, r); }, 1, {1}},
        {"01a3 words", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_13e4_01a3_classify(0, record.data(), r); },
         1, {0, 30 | 33 << 8, 42 | 45 << 8, 48 | 51 << 8, 36 | 39 << 8, 54 | 57 << 8}},
        {"062e", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_062e_classify(record.data(), 1, 2, r); },
         1, {54, 57, 1, 1}},
        {"1316 match", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1316_classify(0xC5, 3, 3, r); }, 1, {1, 0, 0, 1}},
        {"1316 bit 6", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1316_classify(0xC5, 3, 4, r); }, 1, {0, 5, 1, 1}},
        {"1316 plain", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1316_classify(0x85, 3, 3, r); }, 1, {0, 5, 1, 0}},
        {"18f2", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_18f2_classify(-2, table.data(), 4, r); }, 1, {2, 1, 3, 2}},
        {"19a4 flag", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_19a4_classify(1, 7, 8, r); }, 1, {7, 8}},
        {"1b90 no flag", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1b90_classify(0, 7, 8, r); }, 0, {}},
        {"1c27", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1c27_classify(0xFF, 0x80, r); }, 1, {-1, -128, 2, 1}},
        {"1c45", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1c45_classify(3, 4, r); }, 1, {3, 4, 4, 3}},
        {"1f8b", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1f8b_classify(3, 0x1FE, r); }, 1, {3, -2, 21}},
        {"1c63 13", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1c63_classify(9, 13, 4, r); }, 1, {1, 4, 9, 5}},
        {"1c63 other", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1c63_classify(9, 5, 4, r); }, 1, {0, -1, 9, 5}},
        {"1d42 5", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1d42_classify(9, 5, 4, r); }, 1, {1, 4, 9, 18}},
        {"1c8d same", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1c8d_classify(0, 3 | 4 << 5 | 2 << 10, 3, 4, 2, r); },
         1, {1, 1, 1, 1, 0, 0}},
        {"1c8d other map", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1c8d_classify(1, 3 | 4 << 5 | 2 << 10, 3, 4, 1, r); },
         1, {0, 1, 1, 0, 6, 0}},
        {"1fa7", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1fa7_classify(3, 4, 2, 7, r); }, 1, {3 | 4 << 5 | 2 << 10, 7}},
        {"0f0a 16", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_0f0a_classify(0x30, r); }, 1, {16, 1, 16}},
        {"0f0a 17", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_0f0a_classify(0x31, r); }, 1, {17, 0, -1}},
        {"4ea8", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_4ea8_classify(frames, 4, 0, r); }, 1, {3}},
        {"4ea8 at the end", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_4ea8_classify(frames, 4, 3, r); }, 1, {2}},
        {"decide next", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_decide_next_xact_classify(1, record.data(), r); },
         1, {54, 57, 57}},
        {"decide next, no flag", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_decide_next_xact_classify(0, record.data(), r); },
         0, {}},
        {"071b fixed", [](Tk2BranchReport *r) { return tk2_v1_wmproject_ai_13e4_071b_classify(0x8FC1, 0, 0, r); }, 1, {1}},
        {"071b divides", [](Tk2BranchReport *r) { return tk2_v1_wmproject_ai_13e4_071b_classify(0x0040, 2, 3, r); }, 1, {0, 3, 64, 1}},
        {"071b no divisor", [](Tk2BranchReport *r) { return tk2_v1_wmproject_ai_13e4_071b_classify(0x0040, 2, 0, r); }, 1, {0, 0, 64, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tk2BranchReport r;
        EXPECT_EQ(c.fn(&r), c.returned);
        EXPECT_EQ(r.classified, c.returned ? 1u : 0u);
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(r.values[i], c.values[i]) << i;
        EXPECT_EQ(c.fn(nullptr), 0) << "no record, no classification";
    }
}

}  // namespace
