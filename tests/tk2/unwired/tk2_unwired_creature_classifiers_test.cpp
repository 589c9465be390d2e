/*
 * Pins down how a set of functions read raw creature, dungeon and table bytes, and which branch
 * they report for them. The usual pattern is a table of cases: a test builds small byte arrays,
 * calls one function, then compares its return value and the numbered values of a Tk2BranchReport.
 * Where the return value and the report's classified field are both checked, they agree: 1 for a
 * classification, 0 for a refusal. Where a function calls back, captureless lambdas reach the
 * test's state through the void pointer handed along, and their logs show the order and arguments
 * of the calls. Some record and map lookups run on a small dungeon built in memory by the support
 * helpers.
 */
#include "tk2/unwired/tk2_unwired_creature_classifiers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "support/tk2_creature_world.h"

namespace {

// The calls share one cache, so their order matters: entry 0 takes (0x1234, 8) and entry 1 takes
// (0x1234, 9), since key and tag must both match for a hit. After entry 0 is freed, 0x99 goes
// there, then 0x98 and 0x97 take entries 2 and 3, and the cache of four is full.
TEST(Tk2XactCache, FindsFillsTheLowestFreeAndRefusesWhenFull) {
    Tk2XactCache cache{};
    // The index starts at 7, outside the four entries, so a value that was not written could not
    // pass for a result.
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
    // Copied just before the refused call, so the byte comparison after it catches a write to any
    // entry, not only to the one the lookup might have picked.
    const Tk2XactCache full = cache;
    // The return value 0 is also what a hit in entry 0 gives. Only the index of -1 tells a refusal
    // from that hit, so a caller has to look at the index.
    EXPECT_EQ(tk2_v1_wmproject_14cd_10d2(&cache, &reset, 0x96, 8, &index, &r), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(std::memcmp(&cache, &full, sizeof cache), 0) << "a full cache keeps its entries";
    EXPECT_EQ(tk2_v1_wmproject_14cd_10d2(&cache, &reset, 0x98, 8, &index, &r), 2) << "still found";
    // A nonzero reset clears the cache before the lookup and is then set back to 0. That is why
    // 0x96, refused a moment ago, now gets entry 0 as a new key.
    reset = 1;
    EXPECT_EQ(tk2_v1_wmproject_14cd_10d2(&cache, &reset, 0x96, 8, &index, &r), 0);
    EXPECT_EQ(reset, 0);
    EXPECT_EQ(r.values[1], 1);
    // Starts at 1 because entry 0 already holds 0x96. A key of 0 is what marks an entry as free.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(cache.entries[i].key, 0u) << "the reset cleared it";
}

// Priority is byte plus bonus. On the party's map 40 + 8 gives 48; on another map each part is
// quartered, 10 + 2 = 12, unless bit 6 of the first flag is set. Before quartering, the byte is
// cut to its low 6 bits: 0x7F becomes 63, then 15. A byte of 0 leaves the bonus whole, so 8 stays
// 8. The sum is capped, 100 + 100 giving 127, and 3 - 4 = -1 appends nothing.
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
        // The 0 after c.map is the party's map, so a case with map 0 is on the same map. The
        // second flag goes in as 0xFF and must come out as 0x3F, the value given right after the
        // flag pair.
        Tk2PriorityCandidate k{c.byte, c.bonus, c.map, 0, {1, 2}, {c.flag0, 0xFF}, 0x3F, {7, 8},
                               {1, 2, 3, 4, 5, 6, 7, 8}};
        // The last argument is the report. Passing null still appends here, unlike the classifiers
        // further down, which refuse to run without one.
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
    // The caller's limit of 100 does not bound the list, so the function has to stop at 16 by
    // itself: 20 calls leave the count at 16.
    for (int i = 0; i < 20; ++i) tk2_v1_wmproject_14cd_0f3c(list, &count, 100, &k, nullptr);
    EXPECT_EQ(count, 16);
    // Below 16 the caller's limit decides. A count equal to the limit already refuses, so limit 3
    // allows entries 0 to 2 and nothing more.
    count = 3;
    EXPECT_EQ(tk2_v1_wmproject_14cd_0f3c(list, &count, 3, &k, nullptr), 0) << "at the limit";
    EXPECT_EQ(count, 3);
}

TEST(Tk2AiClassifiers, XactNumbersAndTheWeightScale) {
    Tk2BranchReport r;
    for (auto [n, valid] : {std::pair{62, 0}, {63, 1}, {98, 1}, {99, 0}}) {
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_classify(n, &r), valid) << n;
        // The offset from 63 is filled in for refused numbers too: 62 gives -1 and 99 gives 36.
        // Here a return of 0 means that the number is out of range, not that the report is empty.
        EXPECT_EQ(r.values[1], n - 63);
        EXPECT_EQ(r.values[2], 254);
    }
    // The number of words summed is the smaller of count and limit, and a negative count sums
    // none. The expected scales equal one plus the halvings needed to bring the sum below 512: 511
    // needs none and gives 1, 512 needs one and gives 2, 0x1FFFE needs eight to reach 511 and
    // gives 9. That last sum no longer fits in 16 bits, so it must be kept in a wider type.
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

// An entry with bit 7 of byte 0 set counts as expired and is dropped; the others have the byte
// halved, rounding down, so 6 and 7 both become 3. With a bound of 10, 9 still becomes 4, while 40
// is held to 8 instead of 20. In the last case the entries behind the first gap are expired as
// well, so none of them may be moved into it.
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
        // The 0xAA filling covers the bytes that the function has no reason to change. Byte 21,
        // the last of an entry, is checked below, so a move that runs over an entry's end or
        // writes a wrong width shows up there.
        std::vector<uint8_t> table((size_t)n * 22, 0xAA);
        for (int i = 0; i < n; ++i) {
            table[(size_t)i * 22] = c.firsts[(size_t)i];
            table[(size_t)i * 22 + 1] = (uint8_t)i;
        }
        // The count goes in as the table's size and comes back as the number of survivors, which
        // must fill the first slots without gaps. The table is rewritten in place, so each case
        // builds its own.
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

// One byte of a 7-byte row decides the next step. 253 and 254 end the sequence, 248 to 251 move
// relative to the second argument, here 3, and the small numbers 9 and 3 are jumps to themselves.
// The moves land on 5, 3, 4 and 2, that is 3 plus 2, 0, 1 and -1.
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
        // The other column gets 77 as a decoy. If the wrong byte were read for this value of a,
        // the first reported value would be 77 instead of c.t.
        rows[4 * 7 + (c.a == -2 ? 2 : 1)] = 77;
        Tk2BranchReport r;
        ASSERT_EQ(tk2_v1_wmproject_08f5_classify(1, 3, c.a, rows.data(), 5, &r), 1);
        EXPECT_EQ(r.values[0], c.t);
        EXPECT_EQ(r.values[1], c.branch);
        EXPECT_EQ(r.values[2], c.next);
        EXPECT_EQ(r.values[3], c.step);
    }
    // With 1 and 0 as the first two arguments the row is 1, but the table has just row 0, so the
    // call must refuse rather than read past the seven bytes.
    std::vector<uint8_t> rows(7, 0);
    Tk2BranchReport r;
    EXPECT_EQ(tk2_v1_wmproject_08f5_classify(1, 0, -2, rows.data(), 1, &r), 0) << "past the table";
}

TEST(Tk2AiClassifiers, CommandEntryPreference) {
    // The command word 0x0123 with a = b gives u = 0x0123.
    auto entry = [](uint16_t mask) { return std::vector<uint8_t>{(uint8_t)mask, (uint8_t)(mask >> 8), 0, 0, 0, 0}; };
    // Against u = 0x0123 an exact mask wins even when it comes late. Next comes the first mask
    // whose bits all lie in u, such as 0x0021, then the first that shares a bit, such as 0x1001
    // through bit 0. An accepted special entry ends the search before a later exact match. A mask
    // of 0 ends the table, so in the last case the 0x0123 behind it is not seen and entry 1, the
    // last one walked, is chosen.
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
        // The special callback has no captures, so its scripted answer and the place for its
        // argument travel in one struct behind the user pointer. A value of -1 left in asked means
        // that it was not called.
        int accept = c.special_ok, asked = -1;
        struct Seen {
            int accept, *asked;
        } seen{accept, &asked};
        Tk2CommandSelectInput in{};
        in.command = 0x0123;
        // The second reported value says whether the choice differs from the current entry. With 1
        // as the current index, a case that chooses entry 1 must report 0 there.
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
        // The callback receives the mask without its top two bits: 0xC005 arrives as 5.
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
    // These cases set a = 1 and leave b at 0, so u is no longer simply the command. Second case:
    // 0xC123 & 0x3FFF is 0x0123, or 0x8000 gives 0x8123, clearing bit 5 gives 0x8103, and bit 13
    // from the data table gives 0xA103. Third case: the top bits are kept and bit 5 alone goes, so
    // 0xC123 becomes 0xC103.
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
        // A local copy, because the answer callback reads t through a pointer to a plain int and
        // the case itself is const.
        int t = m.t;
        Tk2BranchReport r;
        ASSERT_EQ(tk2_v1_wmproject_0067_classify(&in, &t, &r), 1);
        EXPECT_EQ(r.values[2], m.u) << std::hex << m.u;
        EXPECT_EQ(r.values[4], m.sound);
    }
}

// When the word is not fixed, it is rebuilt as 0x8000 | h | g, with 0x2000 added on release. For h
// = 64 and g = 3 that is 0x8043 when e + h divides evenly by g, and 0xA043 when it does not. A g
// of 0 releases if h is 64 but counts as due if h is 0, so nothing is ever divided by it. A g of
// -1 sets all 16 bits, which gives 0xFFFF.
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
        // Holds the scripted g together with the release count, since both callbacks receive the
        // same user pointer. The release callback counts a call only if it gets 9, the first
        // argument of the classifier, so a release with a wrong value leaves the count at 0 and
        // fails the case.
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
    // Byte i holds 3 * i, so an expected number tells which byte was read: 30 is byte 10, 54 is
    // byte 18 and 57 is byte 19. The 01a3 words are therefore the byte pairs at 10, 14, 16, 12 and
    // 18, low byte first, in that order.
    for (int i = 0; i < 20; ++i) record[(size_t)i] = (uint8_t)(i * 3);
    // Entries of 14 bytes: groups 2, 5, 2 (the last); a fourth never read.
    std::vector<uint8_t> table(4 * 14, 0);
    // Byte 12 is the group and byte 13 tells whether another entry follows. The third entry leaves
    // byte 13 at 0, so a walk over the four entries stops after three, two of them in group 2. The
    // fourth is in group 2 as well and would raise that count if it were read.
    table[12] = 2, table[13] = 1, table[14 + 12] = 5, table[14 + 13] = 1, table[28 + 12] = 2,
    table[42 + 12] = 2;
    // Byte 1 of the third frame is 15, just below 16, so its upper four bits are empty, while
    // those of the others are not. Starting from frame 0, the answer of 3 takes in the frames up
    // to and including that one.
    const uint8_t frames[4 * 4] = {0, 20, 0, 0, 0, 16, 0, 0, 0, 15, 0, 0, 0, 99, 0, 0};
    using Fn = std::function<int(Tk2BranchReport *)>;
    // The std::function wrapper gives functions with different parameters one shape, a call that
    // takes just the report, so a single loop can run them. Lambdas that need the tables capture
    // them by reference, which is fine because the tables outlive the loop.
    struct Case {
        const char *what;
        Fn fn;
        int returned;
        // Several rows rest on packed bits. 3 | 4 << 5 | 2 << 10 puts 3 in bits 0-4, 4 in bits 5-9
        // and 2 from bit 10 on; 1fa7 builds that word and 1c8d compares its parts with three
        // arguments. Bytes are read as signed in 1c27, so 0xFF is -1 and 0x80 is -128, and 1f8b
        // takes the low byte alone, so 0x1FE is -2. For 071b, 64 + 2 = 66 divides by 3, and a
        // divisor of 0 must give 0 instead of dividing.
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
        // A case lists just the leading values that matter, so later fields of the report are not
        // compared. An empty list, used for refusals, checks the return value and the classified
        // field alone.
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(r.values[i], c.values[i]) << i;
        EXPECT_EQ(c.fn(nullptr), 0) << "no record, no classification";
    }
}

TEST(Tk2AiClassifiers, FlagAndValueRowsTable) {
    // A creature record whose byte 5 is 0 and one whose byte 5 is 3; a
    // record with byte 7 set and one without.
    std::vector<uint8_t> low(16, 0), high(16, 0), marked(20, 0);
    // The two creature records differ in byte 5 alone, so a different outcome for the same
    // arguments can come only from that byte.
    high[5] = 3;
    marked[7] = 1;
    // 14-byte entries: group 2 valued, group 2 with value -1, group 5, and
    // group 2 valued (the last); a fifth never read.
    std::vector<uint8_t> table(5 * 14, 0);
    // Writes the value word low byte first at bytes 4 and 5, the group at byte 12 and the more
    // flag at byte 13. The other bytes stay 0.
    auto entry = [&](int i, int group, uint16_t value, int more) {
        table[(size_t)i * 14 + 4] = (uint8_t)value, table[(size_t)i * 14 + 5] = (uint8_t)(value >> 8);
        table[(size_t)i * 14 + 12] = (uint8_t)group, table[(size_t)i * 14 + 13] = (uint8_t)more;
    };
    // For group 2 the walk takes four entries and counts two, entries 0 and 3: a value of 0
    // counts, 0xFFFF does not, and entry 2 is of another group. Entry 3 clears the more flag, so
    // entry 4 must not raise the count to three. With the caller's count cut to 2, entries 0 and 1
    // are walked and one of them counts.
    entry(0, 2, 4, 1), entry(1, 2, 0xFFFF, 1), entry(2, 5, 4, 1), entry(3, 2, 0, 0), entry(4, 2, 4, 0);
    // Frames: byte 1 (picture) and byte 2 (step in bits 0-5).
    const uint8_t frames[5 * 4] = {0, 0x10, 2, 0, 0, 0x20, 0xC0, 0, 0, 0x3F, 1, 0, 0, 0x0F, 0, 0, 0, 0x50, 0, 0};
    using Fn = std::function<int(Tk2BranchReport *)>;
    // In many of these rows -1 marks a value that was not reached because an earlier check had
    // already decided. In the 0360 rows, an a or c of -1 leaves the last four values at -1. In
    // 1bac a clear bit 3 leaves the byte 5 result at -1, which is not the same as a result of 0.
    struct Case {
        const char *what;
        Fn fn;
        // The 50cb rows can be traced with entry = index + second argument. For index 0 and 0,
        // entry 0 has step 2, so the index becomes 2 and the upper four bits of 0x3F give picture
        // 3. For 0 and 1, entry 1 has 0xC0, whose bits 0-5 are 0, so the index stays. For 1 and 1,
        // step 1 leads to index 2, and entry 3 with 0x0F gives picture 0. For 4 and 1, entry 5
        // lies past the table.
        int returned;
        // The negated 19c2 row expects 32768 from -32768. That result does not fit in 16 bits, so
        // the sign has to be changed in a wider type or it would stay negative. In the 09e2 rows
        // bit 6 is tested before bit 5: 0x60 has both set and takes the bit 6 result.
        std::vector<int32_t> values;
    } cases[] = {
        {"19c2 no creature", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_19c2_classify(nullptr, 1, 1, 0, 5, 6, r); }, 0, {}},
        {"19c2 no first flag", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_19c2_classify(low.data(), 0, 1, 0, 5, 6, r); },
         1, {TK2_CHECK_NO_FLAG}},
        {"19c2 byte 5 of 0, no second flag", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_19c2_classify(low.data(), 1, 0, 1, 5, 6, r); },
         1, {0, 1, 0, -1, -1, -1}},
        {"19c2 negated", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_19c2_classify(high.data(), 1, 1, 1, -32768, 6, r); },
         1, {0, 0, 1, 1, 32768, 6}},
        {"19c2 kept", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_19c2_classify(high.data(), 1, 1, 0, 5, 6, r); },
         1, {0, 0, 1, 0, 5, 6}},
        {"1bac word 0", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1bac_classify(low.data(), 0, 1, 1, 5, 6, r); },
         1, {TK2_CHECK_NO_WORD}},
        {"1bac bit 3 clear: byte 5 not asked", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1bac_classify(low.data(), 0x10, 0, 0, 5, 6, r); },
         1, {0, 0, -1, 0, -1, -1, -1}},
        {"1bac bit 3 set", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1bac_classify(low.data(), 0x08, 1, 1, 5, 6, r); },
         1, {0, 1, 1, 1, 1, -5, 6}},
        {"1a78 byte 7 clear", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1a78_classify(low.data(), table.data(), 5, 2, r); }, 1, {1}},
        {"1a78 counts valued group entries", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1a78_classify(marked.data(), table.data(), 5, 2, r); },
         1, {0, 4, 2}},
        {"1a78 cut by the caller's count", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_1a78_classify(marked.data(), table.data(), 2, 2, r); },
         1, {0, 2, 1}},
        {"09e2 bit 6", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_09e2_classify(0x60, 9, 0, 0, 1, r); }, 1, {1, 9, 1, -1, -1, -1}},
        {"09e2 bit 5, a value", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_09e2_classify(0x20, 9, 1, 3, 1, r); }, 1, {0, 4, 0, 3, -1, -1}},
        {"09e2 neither, value 0", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_09e2_classify(0x00, 9, 1, 0, 1, r); }, 1, {0, 5, 0, 0, 1, 1}},
        {"09e2 bit 5, value 0", [](Tk2BranchReport *r) { return tk2_v1_wmproject_14cd_09e2_classify(0x20, 9, 1, 0, 0, r); }, 1, {0, 4, 0, 0, 0, 0}},
        {"50cb start", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_50cb_classify(-1, 1, frames, 5, r); }, 1, {TK2_FRAME_START, 0, -1, 2, 1}},
        {"50cb step", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_50cb_classify(0, 0, frames, 5, r); }, 1, {TK2_FRAME_STEP, 2, 2, 3, 1}},
        {"50cb step in bits 0-5 only", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_50cb_classify(0, 1, frames, 5, r); }, 1, {TK2_FRAME_STAY, 0, 0, 2, 1}},
        {"50cb a picture byte of 15", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_50cb_classify(1, 1, frames, 5, r); }, 1, {TK2_FRAME_STEP, 2, 1, 0, 0}},
        {"50cb past the table", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_50cb_classify(4, 1, frames, 5, r); }, 0, {}},
        {"0982 flag 0", [](Tk2BranchReport *r) { return tk2_v1_wmproject_13e4_0982_classify(0, 0, 1, -1, 34, r); }, 1, {1, 0, 1, -1, 1, 1, 1}},
        {"0982 c of 19", [](Tk2BranchReport *r) { return tk2_v1_wmproject_13e4_0982_classify(1, 0, 1, 19, 34, r); }, 1, {0, 0, 1, 19, 1, 1, 0}},
        {"0982 bit 4, d not 34", [](Tk2BranchReport *r) { return tk2_v1_wmproject_13e4_0982_classify(1, 0x10, 1, 2, 3, r); }, 1, {0, 1, 1, 2, 0, 1, -1}},
        {"0982 no act", [](Tk2BranchReport *r) { return tk2_v1_wmproject_13e4_0982_classify(1, 0x2F, 18, -1, 34, r); }, 1, {0, 0, 18, -1, 1, 0, -1}},
        {"0360 a of -1", [](Tk2BranchReport *r) { return tk2_v1_wmproject_ai_13e4_0360_classify(-1, 1, 0, 3, 3, 0x10, r); },
         1, {1, 1, 0, -1, -1, -1, -1}},
        {"0360 c of -1", [](Tk2BranchReport *r) { return tk2_v1_wmproject_ai_13e4_0360_classify(2, 0, -1, 3, 3, 0x10, r); },
         1, {0, 0, 1, -1, -1, -1, -1}},
        {"0360 e of 19", [](Tk2BranchReport *r) { return tk2_v1_wmproject_ai_13e4_0360_classify(2, 1, 0, 19, 3, 0x10, r); },
         1, {0, 1, 0, 1, 0, 0, -1}},
        {"0360 attack with the flag", [](Tk2BranchReport *r) { return tk2_v1_wmproject_ai_13e4_0360_classify(2, 1, 0, 3, 4, 0x10, r); },
         1, {0, 1, 0, 0, 0, 1, 1}},
        {"0360 attack without the flag", [](Tk2BranchReport *r) { return tk2_v1_wmproject_ai_13e4_0360_classify(2, 0, 0, 3, 4, 0x10, r); },
         1, {0, 0, 0, 0, 0, 1, -1}},
        {"prepare d of 34", [](Tk2BranchReport *r) { return tk2_v1_wmproject_prepare_local_creature_var_classify(4, 5, 1, -1, 34, -1, r); },
         1, {4, 5, 1, 1, 1, 1}},
        {"prepare other d", [](Tk2BranchReport *r) { return tk2_v1_wmproject_prepare_local_creature_var_classify(4, 5, 0, 2, 33, -1, r); },
         1, {4, 5, 0, 0, 0, -1}},
        {"unprepare set", [](Tk2BranchReport *r) { return tk2_v1_wmproject_unprepare_local_creature_var_classify(3, r); },
         1, {1, TK2_UNPREPARE_RELEASE}},
        {"unprepare clear", [](Tk2BranchReport *r) { return tk2_v1_wmproject_unprepare_local_creature_var_classify(0, r); },
         1, {0, TK2_UNPREPARE_KEEP}},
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

// A report is often reused from call to call, so a refusal must wipe what the previous call left.
// Otherwise a caller that reads the report after a refusal would act on values from another
// classification.
TEST(Tk2AiClassifiers, ARefusedClassificationLeavesNoEarlierReport) {
    // Each pair: a call that classifies, then one the classifier refuses,
    // into the same report.
    const uint8_t rows[7] = {0, 250, 250, 0, 0, 0, 0};
    const uint16_t words[2] = {1, 2};
    // Not const like its neighbours, because the 0457 function halves byte 0 in place. The value 4
    // has bit 7 clear, so the entry survives and the first call classifies.
    uint8_t expiry[22] = {4};
    const uint8_t entries[6] = {1, 0, 0, 0, 0, 0};
    using Fn = std::function<int(Tk2BranchReport *)>;
    struct Case {
        const char *what;
        Fn classifies, refuses;
    } cases[] = {
        {"08f5 row past the table", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_08f5_classify(0, 0, -2, rows, 1, r); },
         [&](Tk2BranchReport *r) { return tk2_v1_wmproject_08f5_classify(0, 1, -2, rows, 1, r); }},
        {"09d9 without words", [&](Tk2BranchReport *r) { return tk2_v1_wmproject_2c1d_09d9_compute(words, 2, 2, r); },
         [&](Tk2BranchReport *r) { return tk2_v1_wmproject_2c1d_09d9_compute(nullptr, 2, 2, r); }},
        {"0457 without a count",
         [&](Tk2BranchReport *r) {
             int32_t n = 1;
             return tk2_v1_wmproject_0457_classify(expiry, &n, 10, nullptr, nullptr, r);
         },
         [&](Tk2BranchReport *r) { return tk2_v1_wmproject_0457_classify(expiry, nullptr, 10, nullptr, nullptr, r); }},
        {"0067 without entries",
         [&](Tk2BranchReport *r) {
             Tk2CommandSelectInput in{};
             in.entries = entries, in.entry_count = 1;
             return tk2_v1_wmproject_0067_classify(&in, nullptr, r);
         },
         [&](Tk2BranchReport *r) {
             Tk2CommandSelectInput in{};
             in.entry_count = 1;
             return tk2_v1_wmproject_0067_classify(&in, nullptr, r);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tk2BranchReport r;
        ASSERT_EQ(c.classifies(&r), 1);
        // Makes sure the report really is filled before the refusal; if it were empty already, the
        // checks after it would pass without proving anything.
        ASSERT_EQ(r.classified, 1u);
        EXPECT_EQ(c.refuses(&r), 0);
        EXPECT_EQ(r.classified, 0u);
        // For the 0067 pair this value is 0 even after the first call, since entry 0 is the only
        // one to choose. There the classified field is what shows the wipe; the other pairs start
        // from 250, 2 and 1.
        EXPECT_EQ(r.values[0], 0);
    }
}

// Callbacks that answer from the test's tables and log what they were given.
struct BranchScript {
    std::vector<int> answers;  // taken in turn; 0 when used up
    // One inner list for each logged call. The tests choose the layout, often with a letter first
    // that names the callback, so comparing the whole log checks order and arguments together.
    std::vector<std::vector<int>> calls;
    // Also serves as a count of the answers taken. It stops at the size of the list, so asking
    // more often than scripted returns 0 and does not show here.
    size_t next = 0;
    int take() { return next < answers.size() ? answers[next++] : 0; }
    // Turns the user pointer back into the script. The test has to pass the address of a
    // BranchScript itself as user data, because the cast cannot check what it is given.
    static BranchScript &of(void *u) { return *static_cast<BranchScript *>(u); }
};

TEST(Tk2AiClassifiers, EntryWalksAskTheirCallbacksInOrder) {
    // 14-byte entries (group, value word, state word, word at byte 8):
    // a plain group-3 entry, one with value -1, one of state 2, another
    // group, and a plain group-3 entry that ends the table.
    std::vector<uint8_t> table(6 * 14, 0);
    // Byte 0 holds the entry's number plus one, so the logs can name the entry a callback was
    // given. Bytes 8 and 9 hold 0x1234 in each entry, which makes a cleared word in the copy easy
    // to tell from the original.
    auto entry = [&](int i, int group, uint16_t value, uint16_t state, int more) {
        uint8_t *e = table.data() + i * 14;
        e[0] = (uint8_t)(i + 1);
        e[4] = (uint8_t)value, e[5] = (uint8_t)(value >> 8), e[6] = (uint8_t)state, e[7] = (uint8_t)(state >> 8);
        e[8] = 0x34, e[9] = 0x12, e[12] = (uint8_t)group, e[13] = (uint8_t)more;
    };
    entry(0, 3, 0, 0, 1), entry(1, 3, 0xFFFF, 0, 1), entry(2, 3, 0, 2, 1), entry(3, 4, 0, 0, 1),
        entry(4, 3, 0, 1, 0), entry(5, 3, 0, 0, 0);
    Tk2EntryWalkOps ops{};
    // An answer of -2 refuses the entry before the test callback is asked, which is why entry 5
    // logs an f and no t. An answer of 0 lets the walk go on to the test.
    ops.first = [](void *u, const uint8_t *e) {
        BranchScript::of(u).calls.push_back({'f', e[0]});
        return e[0] == 5 ? -2 : 0;  // refuses the last entry
    };
    ops.test = [](void *u, const uint8_t *e) {
        BranchScript::of(u).calls.push_back({'t', e[0]});
        return e[0] == 3 ? 0 : 1;  // refuses the state-2 entry
    };
    // Logs the word at byte 8 from the copy and from the original. With the flag set the copy has
    // 0 there while the table still has 0x1234, so the change must be made on the copy and not in
    // the table.
    ops.action = [](void *u, const uint8_t *e, const uint8_t *copy, int g, int zero, int none) {
        BranchScript::of(u).calls.push_back({'a', e[0], copy[8] | copy[9] << 8, e[8] | e[9] << 8, g, zero, none});
    };
    struct Case {
        const char *what;
        bool with_first;
        uint8_t flag;
        // Entries walked, entries of the group, and actions called. Five of the six are walked
        // because entry 5 clears its more flag, and four of these are in group 3. 1d6c acts on
        // entries 1 and 2; 1eec also acts on entry 5, as it does not ask the first callback.
        std::vector<int32_t> values;
        std::vector<std::vector<int>> calls;
    } cases[] = {
        {"1d6c: the first callback only for plain entries", true, 1, {5, 4, 2},
         {{'f', 1}, {'t', 1}, {'a', 1, 0, 0x1234, 3, 0, 0xFFFF}, {'t', 2}, {'a', 2, 0, 0x1234, 3, 0, 0xFFFF},
          {'t', 3}, {'f', 5}}},
        {"1eec: the test alone, the word at byte 8 kept", false, 0, {5, 4, 3},
         {{'t', 1}, {'a', 1, 0x1234, 0x1234, 3, 0, 0xFFFF}, {'t', 2}, {'a', 2, 0x1234, 0x1234, 3, 0, 0xFFFF},
          {'t', 3}, {'t', 5}, {'a', 5, 0x1234, 0x1234, 3, 0, 0xFFFF}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BranchScript s;
        Tk2BranchReport r;
        // Both walks have the same signature, so one pointer serves for either. The first callback
        // is set in both cases, and the missing f entries in the second log show that 1eec leaves
        // it alone.
        const auto walk = c.with_first ? tk2_v1_wmproject_14cd_1d6c_classify : tk2_v1_wmproject_14cd_1eec_classify;
        ASSERT_EQ(walk(table.data(), 6, 3, c.flag, &ops, &s, &r), 1);
        EXPECT_EQ(std::vector<int32_t>(r.values, r.values + 3), c.values);
        EXPECT_EQ(s.calls, c.calls);
        // Emptied first, so that calls left from the run above cannot be mistaken for calls made
        // without a report.
        s.calls.clear();
        EXPECT_EQ(walk(table.data(), 6, 3, c.flag, &ops, &s, nullptr), 0);
        EXPECT_TRUE(s.calls.empty()) << "no record: no callback";
    }
    // The test callback is required by 1eec: an ops struct without it is refused.
    Tk2EntryWalkOps no_test{};
    Tk2BranchReport r;
    EXPECT_EQ(tk2_v1_wmproject_14cd_1eec_classify(table.data(), 6, 3, 0, &no_test, nullptr, &r), 0);
}

TEST(Tk2AiClassifiers, KindWalkSkipsKeepsAndStopsAtTheWantedKind) {
    // 7-byte entries: kind, signed value, payload (bytes 2-5), more.
    auto entries = [](std::vector<std::array<int, 3>> list) {
        std::vector<uint8_t> t;
        for (size_t i = 0; i < list.size(); ++i) {
            const uint32_t p = (uint32_t)list[i][2];
            // Packs an entry by hand, with the payload low byte first. The last byte is 1 while
            // more entries follow and 0 on the final one, which is how the walk finds the end.
            t.insert(t.end(), {(uint8_t)list[i][0], (uint8_t)list[i][1], (uint8_t)p, (uint8_t)(p >> 8),
                               (uint8_t)(p >> 16), (uint8_t)(p >> 24), (uint8_t)(i + 1 < list.size())});
        }
        return t;
    };
    // Row n of the caller's table holds bytes 5 and 6 = n, 100 + n.
    std::vector<uint8_t> rows(12 * 7, 0);
    // Both bytes give away the row number, so a logged pair such as 6, 106 says that row 6 was
    // used. The row is kind plus column: 4 + 2 for the wanted kind, 2 + 2 when the entry has a
    // nonzero value, and kind + 0 otherwise.
    for (int n = 0; n < 12; ++n) rows[(size_t)n * 7 + 5] = (uint8_t)n, rows[(size_t)n * 7 + 6] = (uint8_t)(100 + n);
    struct Case {
        const char *what;
        std::vector<uint8_t> table;
        int skip, row_count;
        std::vector<int32_t> values;  // walked, skipped, kept, ended first
        // When the row lies past the caller's table the callback still runs, with -1 for both
        // bytes, and the entry counts as kept. Kind 9 with nine rows shows it, since the last
        // valid row is 8.
        std::vector<std::vector<int>> calls;  // byte 5, byte 6, kind, payload
    } cases[] = {
        {"stops at kind 4 with column 2", entries({{1, 0, 7}, {4, 0, 8}, {2, 0, 9}}), 0, 12, {2, 0, 2, 0},
         {{1, 101, 1, 7}, {6, 106, 4, 8}}},
        {"a value chooses the caller's column; a tested magnitude skips", entries({{1, -3, 7}, {2, 5, 8}, {3, 0, 9}}),
         0, 12, {3, 1, 2, 1}, {{4, 104, 2, 8}, {3, 103, 3, 9}}},
        {"skip flag: only the wanted kind kept", entries({{1, 0, 7}, {4, -1, 0x01020304}}), 1, 12, {2, 1, 1, 0},
         {{6, 106, 4, 0x01020304}}},
        {"a row past the caller's table", entries({{9, 0, 7}}), 0, 9, {1, 0, 1, 1}, {{-1, -1, 9, 7}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BranchScript s;
        Tk2KindWalkInput in{};
        in.entries = c.table.data();
        in.max_entries = (int)c.table.size() / 7;
        // a is the wanted kind, which ends the walk after it has been handled, and b is the column
        // for that kind. value is the column for other entries that carry a value of their own.
        // The test callback sees the value without its sign, so -3 arrives as 3 and that entry is
        // skipped.
        in.a = 4, in.b = 2, in.skip = c.skip, in.value = 2;
        in.rows = rows.data();
        in.row_count = c.row_count;
        // Accepting 0 too: an entry without a value is never skipped by the test.
        in.test = [](void *, int magnitude) { return magnitude == 3 || magnitude == 0 ? 1 : 0; };
        in.call = [](void *u, int b5, int b6, int kind, uint32_t payload) {
            BranchScript::of(u).calls.push_back({b5, b6, kind, (int)payload});
        };
        Tk2BranchReport r;
        ASSERT_EQ(tk2_v1_wmproject_0550_classify(&in, &s, &r), 1);
        EXPECT_EQ(std::vector<int32_t>(r.values, r.values + 4), c.values);
        EXPECT_EQ(s.calls, c.calls);
    }
}

// With bit 0 clear, an r of -1 stops at once with nothing cleaned; otherwise the second callback
// gives s, and s is what gets cleaned. Without a second callback r takes its place. With bit 0
// set, r itself is cleaned, even when it is -1. The first reported value is just r's low byte, so
// 0x103 shows as 3 there while the cleanup gets the full 0x103.
TEST(Tk2AiClassifiers, CleanupBranchesOfTheFourByteTable) {
    // Entry 1's byte 0 carries bit 0 or not; r and s are scripted.
    struct Case {
        const char *what;
        uint8_t byte0;
        int r, s;
        bool second;
        std::vector<int32_t> values;  // r's low byte, branch, cleaned, value, bit-0 flag, left flag
        std::vector<int> cleaned;
    } cases[] = {
        {"bit 0 clear, r -1", 0, -1, 5, true, {0xFF, 17, 0, -1, 0, 0}, {}},
        {"bit 0 clear, s given", 0, 3, 5, true, {3, 17, 1, 5, 0, 0}, {5}},
        {"bit 0 clear, s 0: left", 0, 3, 0, true, {3, 255, 1, 0, 1, 1}, {0}},
        {"bit 0 clear, no second callback: left", 0, 3, 5, false, {3, 255, 1, 3, 1, 1}, {3}},
        {"bit 0 set, r -1", 1, -1, 5, true, {0xFF, 17, 1, -1, 1, 0}, {-1}},
        {"bit 0 set, r given: left", 0x81, 0x103, 5, true, {3, 255, 1, 0x103, 1, 1}, {0x103}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Entry 0 has bit 0 set and the call asks for entry 1. Reading the wrong entry would send
        // the cases with bit 0 clear down the other branch.
        const uint8_t table[8] = {1, 0, 0, 0, c.byte0, 0, 0, 0};
        BranchScript s;
        s.answers = {c.r, c.s};
        Tk2CleanupOps ops{};
        // Answers from the script only for index 1. Any other index gives 99, which is in none of
        // the expected values.
        ops.first = [](void *u, int index) { return index == 1 ? BranchScript::of(u).take() : 99; };
        if (c.second) ops.second = [](void *u, int) { return BranchScript::of(u).take(); };
        ops.cleanup = [](void *u, int v) { BranchScript::of(u).calls.push_back({v}); };
        Tk2BranchReport r;
        ASSERT_EQ(tk2_v1_wmproject_0684_classify(table, 2, 1, &ops, &s, &r), 1);
        EXPECT_EQ(std::vector<int32_t>(r.values, r.values + 6), c.values);
        std::vector<int> cleaned;
        for (auto &call : s.calls) cleaned.push_back(call[0]);
        EXPECT_EQ(cleaned, c.cleaned);
        // Counts the callbacks that were asked: one if bit 0 is set or r is -1, otherwise two, or
        // one if there is no second callback.
        EXPECT_EQ(s.next, c.byte0 & 1 ? 1u : c.r == -1 ? 1u : c.second ? 2u : 1u) << "s asked only with bit 0 clear";
    }
    Tk2CleanupOps ops{};
    ops.first = [](void *, int) { return 0; };
    Tk2BranchReport r;
    const uint8_t table[4] = {};
    EXPECT_EQ(tk2_v1_wmproject_0684_classify(table, 1, 1, &ops, nullptr, &r), 0) << "index past the table";
}

TEST(Tk2AiClassifiers, RecordAndMapLookups) {
    // A creature world of three maps, map 2 of style 5 (its descriptor
    // word 14, bits 4-7). On map 0: at (1, 1) a creature holding an item,
    // at (2, 1) one holding a container (its word at byte 6 0x5678), at
    // (3, 1) one holding nothing.
    gktest::Tk2HandMap hand(4, 3);
    gktest::Tk2DungeonWriter &d = hand.writer;
    d.add_map({.width = 2, .height = 2});
    d.add_map({.width = 2, .height = 2, .style = 5});
    // The listed words start at byte 2 of a record, so the third word of the container, 0x5678, is
    // the one at byte 6. The returned links are stored in the creature records that follow, so
    // item and container have to be added first.
    const uint16_t item = d.add_record(5, {3}), box = d.add_record(9, {0xFFFE, 0, 0x5678});
    // Bit 14 is set in the link on purpose. It lies outside bits 10-13, where the database is
    // kept, so the classifier must still report 5. In the third creature, 0xFFFE has all four of
    // those bits set, which is where the 15 for holding nothing comes from.
    d.place(d.add_record(4, {(uint16_t)(item | 1 << 14), 0}), 0, 1, 1);
    d.place(d.add_record(4, {box, 0}), 0, 2, 1);
    d.place(d.add_record(4, {0xFFFE, 0}), 0, 3, 1);
    gktest::Tk2CreatureWorld world(hand.load());
    ASSERT_NE(world.dungeon, nullptr);

    // 1cec: the looked-up record (the creature of a square) gives its kind
    // in bits 2-5 of byte 3, the database of the link at byte 2; kind 9
    // reads the word at byte 6 of that record.
    struct Look {
        gktest::Tk2CreatureWorld *world;
        int x;
    };
    auto lookup = [](void *u, int key, int *size) -> const uint8_t * {
        const Look &l = *static_cast<Look *>(u);
        const int creature = gktest::tk2_creature_world_creature_at(l.world, l.x, 1);
        *size = 0;
        // A record is returned only for key 0xFFFF, so the cases succeed only if the classifier
        // asks with that key and not with the 0x312 it was given. An empty square gives null,
        // which is reported as a single 0.
        return key == 0xFFFF && creature >= 0 ? gktest::tk2_creature_world_record(l.world, (uint16_t)creature, size)
                                              : nullptr;
    };
    auto record_of = [](void *u, uint16_t link, int *size) -> const uint8_t * {
        return gktest::tk2_creature_world_record(static_cast<Look *>(u)->world, link, size);
    };
    struct LookupCase {
        const char *what;
        int x;
        std::vector<int32_t> values;
    } lookups[] = {
        {"an empty square: none", 0, {0}},
        {"holding an item: its database", 1, {1, 5}},
        {"holding a container: its word", 2, {1, 9, 0x5678, 0x12, 7}},
        {"holding nothing", 3, {1, 15}},
    };
    for (const LookupCase &c : lookups) {
        SCOPED_TRACE(c.what);
        Look look{&world, c.x};
        Tk2BranchReport r;
        ASSERT_EQ(tk2_v1_wmproject_14cd_1cec_classify(0x312, lookup, record_of, &look, &r), 1);
        EXPECT_EQ(std::vector<int32_t>(r.values, r.values + c.values.size()), c.values);
    }
    // A record too short for the word at byte 6, which no dungeon holds.
    static const uint8_t looked[4] = {0, 0, 0x05, 0x24}, short_record[7] = {};
    // The two arrays above are static so that lambdas without captures can return them. In looked,
    // byte 3 is 0x24, whose bits 2-5 are 1001, that is kind 9. The word at byte 6 needs eight
    // bytes and the second record has seven, so -1 is reported while the call still classifies.
    Tk2BranchReport r;
    ASSERT_EQ(tk2_v1_wmproject_14cd_1cec_classify(
                  0x312,
                  [](void *, int, int *size) -> const uint8_t * {
                      *size = 4;
                      return looked;
                  },
                  [](void *, uint16_t, int *size) -> const uint8_t * {
                      *size = 7;
                      return short_record;
                  },
                  nullptr, &r),
              1);
    EXPECT_EQ(std::vector<int32_t>(r.values, r.values + 3), (std::vector<int32_t>{1, 9, -1}));

    // 3dc4c and 1e6e: the map word from the world's map descriptors; the
    // graphics word and the third callback's answers are scripted.
    struct Map {
        int graphics, answer_s, answer_1;
        std::vector<int> asked;
        const Tk2Dungeon *d;
    };
    Tk2MapStyleOps ops{};
    // Reads a word at an offset counted from byte 44 of the dungeon image. Both bytes must lie
    // inside the image, hence the + 2; outside it the answer is -1.
    ops.map_word = [](void *u, int at) {
        const Tk2Dungeon *dn = static_cast<Map *>(u)->d;
        return at >= 0 && 44 + at + 2 <= (int)dn->size ? (int)tk2_v1_dungeon_read_record_u16(dn, dn->image + 44 + at)
                                                       : -1;
    };
    // Answers for one exact set of arguments and gives -1 for others. The index 5 is the style of
    // map 2, so getting the scripted word back proves that the style was read correctly and passed
    // on.
    ops.graphics_word = [](void *u, int category, int index, int type, int entry) {
        return category == 8 && index == 5 && type == 11 && entry == 101 ? static_cast<Map *>(u)->graphics : -1;
    };
    // Logs each question, so a case can also show that none was asked. The value 5, the style, has
    // a separate answer from the value 1, which keeps the flag test and the plain test apart.
    ops.answer = [](void *u, int v) {
        Map &m = *static_cast<Map *>(u);
        m.asked.push_back(v);
        return v == 5 ? m.answer_s : m.answer_1;
    };
    // Checks the built dungeon with another reader first. If the style were wrong here, the
    // failures below would point at the classifiers instead of the setup.
    ASSERT_EQ(tk2_v1_dungeon_get_map_graphics_style(world.dungeon, 2), 5);
    Map plain{0x0001, 0x20, 0x40, {}, world.dungeon};
    ASSERT_EQ(tk2_v1_wmproject_3dc4c_classify(2, &ops, &plain, &r), 1);
    EXPECT_EQ(r.values[1], 5);
    EXPECT_EQ(std::vector<int32_t>(r.values + 2, r.values + 5), (std::vector<int32_t>{1, 0, 1}));
    ASSERT_EQ(tk2_v1_wmproject_3dc4c_classify(1, &ops, &plain, &r), 1);
    EXPECT_EQ(r.values[1], 0) << "map 1 of style 0";
    // The cases follow the order of the checks. Bit 5 of the graphics word blocks before anything
    // is asked. Then the flag decides, ahead of bit 7 of c, as the second case has both. Bit 7
    // ends without a question, and what remains asks about 1.
    struct StyleCase {
        const char *what;
        int graphics;
        uint8_t flag;
        int c;
        int branch, answer, clear;
        std::vector<int> asked;
    } styles[] = {
        {"bit 5: blocked", 0x21, 1, 0, TK2_STYLE_BLOCKED, -1, -1, {}},
        {"flag: the answer for s, bits 0-4 clear", 0x01, 1, 0x80, TK2_STYLE_FLAG_TEST, 0x20, 1, {5}},
        {"bit 7 of c", 0x01, 0, 0x80, TK2_STYLE_BIT7, -1, -1, {}},
        {"otherwise the answer for 1, bits 0-5", 0x01, 0, 0x7F, TK2_STYLE_PLAIN_TEST, 0x40, 1, {1}},
    };
    for (const StyleCase &c : styles) {
        SCOPED_TRACE(c.what);
        Map m{c.graphics, 0x20, 0x40, {}, world.dungeon};
        ASSERT_EQ(tk2_v1_wmproject_14cd_1e6e_classify(2, c.flag, c.c, &ops, &m, &r), 1);
        EXPECT_EQ(r.values[0], c.branch);
        EXPECT_EQ(r.values[3], c.graphics);
        EXPECT_EQ(r.values[4], c.answer);
        EXPECT_EQ(r.values[5], c.clear);
        EXPECT_EQ(m.asked, c.asked);
    }
    // The two tests look at different bits of the answer. In the plain test 0x20 is not clear
    // because bit 5 counts there, though the same 0x20 was clear for the flag test above. In the
    // flag test 0x21 fails through bit 0.
    Map bits{0x01, 0x21, 0x20, {}, world.dungeon};
    ASSERT_EQ(tk2_v1_wmproject_14cd_1e6e_classify(2, 0, 0, &ops, &bits, &r), 1);
    EXPECT_EQ(r.values[5], 0) << "bit 5 counts in the plain test";
    ASSERT_EQ(tk2_v1_wmproject_14cd_1e6e_classify(2, 1, 0, &ops, &bits, &r), 1);
    EXPECT_EQ(r.values[5], 0) << "bit 0 counts in the flag test";
}

TEST(Tk2AiClassifiers, RowLookupRecordWordsAndSelection) {
    // 0389: bytes 18 and 19 of the record name a table and its row.
    std::vector<uint8_t> record(20, 0);
    static std::vector<uint8_t> rows(3 * 7, 0);
    // Row 2 is the last of the three and the only one with values, so 0x55 and 0x66 can come from
    // nowhere else.
    rows[2 * 7 + 5] = 0x55, rows[2 * 7 + 6] = 0x66;
    auto rows_of = [](void *, int which, int *count) -> const uint8_t * {
        *count = 3;
        return which == 4 ? rows.data() : nullptr;
    };
    // The first four cases show the order of the checks, because each would also fail the later
    // ones. With the flag clear, a zero count, an a of -1 and a null record still report just the
    // skip. A byte 18 of 255 means that no table is named, so byte 19 is reported but no row is
    // read.
    struct RowCase {
        const char *what;
        int flag, count, a, b18, b19;
        bool with_record;
        int returned;
        std::vector<int32_t> values;
    } row_cases[] = {
        {"flag clear", 0, 0, -1, 4, 2, false, 1, {TK2_ROW_SKIPPED}},
        {"zero count", 1, 0, -1, 4, 2, false, 1, {TK2_ROW_NO_COUNT}},
        {"a of -1", 1, 1, -1, 4, 2, false, 1, {TK2_ROW_NO_VALUE}},
        {"no record", 1, 1, 0, 4, 2, false, 1, {TK2_ROW_NO_RECORD}},
        {"byte 18 of 255", 1, 1, 0, 255, 9, true, 1, {TK2_ROW_UNSET, 255, 9, -1, -1}},
        {"the row's bytes 5 and 6", 1, 1, 0, 4, 2, true, 1, {TK2_ROW_READ, 4, 2, 0x55, 0x66}},
        {"a row past the table", 1, 1, 0, 4, 3, true, 0, {}},
        {"no table", 1, 1, 0, 5, 0, true, 0, {}},
    };
    for (const RowCase &c : row_cases) {
        SCOPED_TRACE(c.what);
        record[18] = (uint8_t)c.b18, record[19] = (uint8_t)c.b19;
        Tk2BranchReport r;
        EXPECT_EQ(tk2_v1_wmproject_14cd_0389_classify(c.flag, c.count, c.a, c.with_record ? record.data() : nullptr,
                                                      rows_of, nullptr, &r),
                  c.returned);
        EXPECT_EQ(r.classified, c.returned ? 1u : 0u);
        EXPECT_EQ(std::vector<int32_t>(r.values, r.values + c.values.size()), c.values);
    }

    // 0276: s from the callback or byte 6 (0 when negative).
    std::vector<uint8_t> rec(18, 0);
    // Byte 6 is 0xFE, -2 as a signed byte, so without a callback s becomes 0. The other bytes
    // differ from each other, which ties each reported value to its place: 0x1234 at bytes 4-5,
    // 0xABCD at 10-11 and 17 at byte 17. Since byte 17 is read, a record of 17 bytes is too short.
    rec[4] = 0x34, rec[5] = 0x12, rec[6] = 0xFE, rec[7] = 7, rec[8] = 8, rec[10] = 0xCD, rec[11] = 0xAB, rec[17] = 17;
    Tk2BranchReport r;
    ASSERT_EQ(tk2_v1_wmproject_0276_classify(rec.data(), 18, nullptr, nullptr, &r), 1);
    EXPECT_EQ(std::vector<int32_t>(r.values, r.values + 8), (std::vector<int32_t>{0, 0, 0x1234, 7, 8, 0xABCD, 17, 0}));
    // Gets byte 6 unsigned, as 0xFE. Its answer 0x8003 is reported whole, and the last value drops
    // the top bit before doubling: 3 * 2 = 6.
    auto answer = [](void *, int byte6) { return byte6 == 0xFE ? 0x8003 : -1; };
    ASSERT_EQ(tk2_v1_wmproject_0276_classify(rec.data(), 18, answer, nullptr, &r), 1);
    EXPECT_EQ(r.values[0], 0x8003);
    EXPECT_EQ(r.values[7], 6) << "(s & 0x7FFF) x 2";
    EXPECT_EQ(tk2_v1_wmproject_0276_classify(rec.data(), 17, nullptr, nullptr, &r), 0) << "short record";

    // 37fc: an index given or asked for byte 4 of the record.
    const uint8_t table[4] = {0, 1, 0, 1};
    std::vector<uint8_t> creature(8, 0);
    creature[4] = 3;
    // Returns byte 4 of the creature, here 3, if the other arguments are as expected, and -5 if
    // they are not. So an a of -1 leads to index 3, where the table holds 1.
    auto pick = [](void *, int byte4, int one, const uint8_t *t) { return t && one == 1 ? byte4 : -5; };
    struct SelectCase {
        int a;
        std::vector<int32_t> values;
    } selects[] = {{1, {1, 1}}, {2, {2, 0}}, {-1, {3, 1}}, {7, {7, 0}}};
    // An index of 0 or more is used as given. 7 lies past the four table bytes and gives 0 for the
    // entry instead of a refusal.
    for (const SelectCase &c : selects) {
        ASSERT_EQ(tk2_v1_wmproject_select_creature_37fc_classify(c.a, creature.data(), table, 4, pick, nullptr, &r), 1);
        EXPECT_EQ(std::vector<int32_t>(r.values, r.values + 2), c.values) << c.a;
    }
    // With an a of -1 the index has to come from the callback, so the call refuses when there is
    // none.
    EXPECT_EQ(tk2_v1_wmproject_select_creature_37fc_classify(-1, creature.data(), table, 4, nullptr, nullptr, &r), 0);
}

}  // namespace
