// Title B's packed texts, the Japanese line breaking and the layout item
// that places inscription lines, wall ornaments and the FM Towns slots.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "rqz/view/rqz_v1_inscriptions.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A layout item in either byte order: the ranges, then a record for every
// id of every range (ids without one of `records` get zeros).
Bytes layout_item(const std::vector<std::pair<uint16_t, uint16_t>> &ranges,
                  const std::map<uint16_t, RqzV1LayoutRecord> &records, bool big_endian) {
    // The item is a row of 16-bit words: the magic, the number of ranges, a first and last id per
    // range, then four words per record. In kRanges the records start at byte 20, and id 1001 is
    // record 7 + 38 + 1 = 46, at byte 20 + 46 * 8 = 388.
    Bytes b;
    auto put = [&](uint16_t v) {
        if (big_endian) {
            b.push_back((uint8_t)(v >> 8));
            b.push_back((uint8_t)v);
        } else {
            b.push_back((uint8_t)v);
            b.push_back((uint8_t)(v >> 8));
        }
    };
    put(0xFC0D);
    put((uint16_t)ranges.size());
    for (const auto &r : ranges) {
        put(r.first);
        put(r.second);
    }
    for (const auto &r : ranges) {
        // A backwards range adds no records. The 32-bit counter lets a range ending at 65535
        // finish, where a 16-bit one would wrap to 0.
        for (uint32_t id = r.first; r.second >= r.first && id <= r.second; ++id) {
            const auto it = records.find((uint16_t)id);
            // Unlisted ids still take up eight bytes, because a record is found by its position;
            // leaving one out would shift all that follow.
            const RqzV1LayoutRecord rec = it == records.end() ? RqzV1LayoutRecord{} : it->second;
            put(rec.kind);
            put(rec.parent);
            put((uint16_t)rec.x);
            put((uint16_t)rec.y);
        }
    }
    return b;
}

// The FM Towns slots and the inscription lines as an edition lays them out.
std::map<uint16_t, RqzV1LayoutRecord> slot_records() {
    std::map<uint16_t, RqzV1LayoutRecord> r;
    // Kind 9 records give a box size in x and y. This is the chest box, 144 x 72, whose half is
    // taken off each chest slot's position.
    r[100] = {9, 4, 144, 72};
    // The chest's origin, with the box above as its parent.
    r[101] = {0, 100, 100, 60};
    // The inventory slots name this 16 x 16 box as their parent, and the chest slots name 106 in
    // the same way.
    r[105] = {9, 64, 16, 16};
    r[106] = {9, 101, 16, 16};
    // Thirty slots in three rows of ten, 17 apart. Slot 11 is column 1 of row 1: x 10 + 17 = 27, y
    // 90 + 17 = 107.
    for (int i = 0; i < 30; ++i) r[(uint16_t)(507 + i)] = {1, 105, (int16_t)(10 + 17 * (i % 10)), (int16_t)(90 + 17 * (i / 10))};
    for (int i = 0; i < 8; ++i) r[(uint16_t)(537 + i)] = {1, 106, (int16_t)(20 * i), 30};
    // The four inscription lines are kind 7 records 12 apart, at y 40, 52, 64 and 76.
    for (int i = 0; i < 4; ++i) r[(uint16_t)(1000 + i)] = {7, 4, 0, (int16_t)(40 + 12 * i)};
    // An ornament's id is 1004 + 15 * set + view square, so this one is 1040 and the next is 1049.
    r[1004 + 15 * 2 + 6] = {7, 4, 112, 80};  // set 2, view square 6: bottom-anchored
    r[1004 + 15 * 3 + 0] = {0, 4, 50, 60};   // set 3, view square 0: centred
    return r;
}

// The last range covers all fifteen view squares of set 2 and only square 0 of set 3. Ids such as
// 102 or 1041 are listed but have zero records.
const std::vector<std::pair<uint16_t, uint16_t>> kRanges = {{100, 106}, {507, 544}, {1000, 1003}, {1034, 1049}};

TEST(RqzPackedText, Unpack) {
    // A letter pair carries a byte as two halves counted from 'A': C is 2 and D is 3, giving 0x23.
    // The letters stop at P (15), so Q is refused. In the 0x81 case the one right before the end
    // marker does not reach the output.
    const struct {
        const char *name;
        Bytes in;
        int ok;
        Bytes out;
    } cases[] = {
        {"leading A copies the next byte", {'A', 'B', 0}, 1, {'B'}},
        {"a letter pair makes one byte", {'C', 'D', 0}, 1, {0x23}},
        {"no end marker", {'A', 'B'}, 0, {}},
        {"pair with a bad low letter", {'C', 'Q', 0}, 0, {}},
        {"pair cut off", {'x', 'C'}, 0, {}},
        {"0x81 stands for itself", {'x', 0x81, 'y', 0x81, 0x00}, 1, {'x', 0x81, 'y'}},
        {"nothing before the end", {0x00}, 0, {}},
        {"empty", {}, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t out[16];
        // Starting from 99 shows that a refused text sets the length to 0.
        size_t n = 99;
        // An empty vector may hand over a null pointer here, together with a length of 0.
        EXPECT_EQ(rqz_v1_f31j_unpack_f0168_text(c.in.data(), c.in.size(), out, sizeof out, &n), c.ok);
        EXPECT_EQ(n, c.out.size());
        if (c.ok) {
            EXPECT_EQ(Bytes(out, out + n), c.out);
            // The terminator is written after the text but not counted in n.
            EXPECT_EQ(out[n], 0);
        }
    }
    // Every byte written needs room for the terminator too.
    const Bytes three = {'x', 'y', 'z', 0};
    // Three characters need four bytes, so this buffer is one short and the next one just fits.
    uint8_t small[3];
    size_t n = 0;
    EXPECT_EQ(rqz_v1_f31j_unpack_f0168_text(three.data(), three.size(), small, sizeof small, &n), 0);
    uint8_t fits[4];
    EXPECT_EQ(rqz_v1_f31j_unpack_f0168_text(three.data(), three.size(), fits, sizeof fits, &n), 1);
}

TEST(RqzPackedText, PrintableSubstringBreaksAtTheLastMark) {
    // Single-byte characters are 8 wide and the mark '|' takes no width and is not copied. A piece
    // must stay below the width: 16 + 16 + 8 = 40 fits in 41 but not in 40. After a break at a
    // mark, end lies past the mark; at a line feed it is the line feed's own position.
    const struct {
        const char *name;
        std::string text;
        int32_t width;
        int ok;
        std::string piece;
        int32_t end, at_break, doubles;
    } cases[] = {
        {"fits whole", "ab|cd", 40, 1, "abcd", 5, 0, 0},
        {"back to the mark", "ab|cd", 30, 1, "ab", 3, 1, 0},
        {"too wide without a mark", "abcd", 30, 0, "", 0, 0, 0},
        {"a line feed ends the piece", "ab\ncd", 80, 1, "ab", 2, 0, 0},
        {"two-byte characters are 16 wide", "\x82\xA0\x82\xA2|x", 41, 1, "\x82\xA0\x82\xA2x", 6, 0, 2},
        {"width reached: back to the mark", "\x82\xA0\x82\xA2|x", 40, 1, "\x82\xA0\x82\xA2", 5, 1, 2},
        {"a bad second byte", "\x82\x7F", 40, 0, "", 0, 0, 0},
        {"a lead byte at the end", "a\x82", 40, 0, "", 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t pos = 0;
        uint8_t out[32];
        RqzV1PrintableSubstring r{};
        EXPECT_EQ(rqz_v1_f31j_f0646_printable_substring((const uint8_t *)c.text.data(), c.text.size(), &pos, c.width,
                                                        out, sizeof out, &r),
                  c.ok);
        EXPECT_EQ(r.found, c.ok);
        if (!c.ok) {
            // A refused call must leave the position where it was, so that the caller has not lost
            // any text.
            EXPECT_EQ(pos, 0);
            continue;
        }
        EXPECT_EQ(std::string((const char *)out), c.piece);
        EXPECT_EQ(pos, c.end);
        EXPECT_EQ(r.at_break, c.at_break);
        EXPECT_EQ(r.double_byte, c.doubles);
    }
}

TEST(RqzLayoutItem, RecordsSlotsAndLinesInBothByteOrders) {
    for (bool be : {true, false}) {
        SCOPED_TRACE(be ? "big-endian" : "little-endian");
        const Bytes item = layout_item(kRanges, slot_records(), be);
        RqzV1LayoutRecord rec{};
        ASSERT_EQ(layout_record(item.data(), item.size(), be, 1001, &rec), 1);
        EXPECT_EQ(rec.kind, 7);
        EXPECT_EQ(rec.y, 52);
        // 999 lies in none of the ranges, just before the first inscription line.
        EXPECT_EQ(layout_record(item.data(), item.size(), be, 999, &rec), 0);
        // The other byte order's magic is refused.
        EXPECT_EQ(layout_record(item.data(), item.size(), !be, 1001, &rec), 0);

        int32_t lines[4] = {};
        ASSERT_EQ(rqz_v1_inscription_media720_f0635_lines(item.data(), item.size(), be, lines), 1);
        EXPECT_EQ(lines[0], 40);
        EXPECT_EQ(lines[3], 76);

        RqzV1SlotRect inv[30], chest[8];
        ASSERT_EQ(rqz_v1_media720_f0635_f31_inventory_rectangles(item.data(), item.size(), be, inv), 1);
        EXPECT_EQ(inv[11].x, 27);
        EXPECT_EQ(inv[11].y, 107);
        EXPECT_EQ(inv[11].w, 16);
        ASSERT_EQ(rqz_v1_media720_f0635_f31_chest_rectangles(item.data(), item.size(), be, chest), 1);
        // origin + slot - half the chest box, rounded up.
        EXPECT_EQ(chest[2].x, 100 + 40 - 72);
        EXPECT_EQ(chest[2].y, 60 + 30 - 36);

        int32_t x = 0, y = 0;
        // The arguments after the byte order are the set, the view square and the ornament's width
        // and height. Half of width 21 is rounded up to 11, so x is 112 - 11 = 101. The bottom row
        // rests on y 80, so ten rows start at 71.
        ASSERT_EQ(rqz_v1_inscription_media720_f0635_wall_ornament_anchor(item.data(), item.size(), be, 2, 6, 21, 10,
                                                                          &x, &y),
                  1);
        EXPECT_EQ(x, 112 - 11);
        EXPECT_EQ(y, 80 - 9);
        // Record 1049 is centred both ways, taking off half of 20 and half of 10. It has kind 0
        // with parent 4; the record tried next, id 1041, is zero throughout.
        ASSERT_EQ(rqz_v1_inscription_media720_f0635_wall_ornament_anchor(item.data(), item.size(), be, 3, 0, 20, 10,
                                                                          &x, &y),
                  1);
        EXPECT_EQ(x, 50 - 10);
        EXPECT_EQ(y, 60 - 5);
        // An anchor whose record has no placement kind.
        EXPECT_EQ(rqz_v1_inscription_media720_f0635_wall_ornament_anchor(item.data(), item.size(), be, 2, 7, 20, 10,
                                                                          &x, &y),
                  0);
    }
}

TEST(RqzLayoutItem, DamagedItemsAreRefused) {
    const auto records = slot_records();
    Bytes good = layout_item(kRanges, records, true);
    RqzV1LayoutRecord rec{};
    int32_t lines[4];
    int32_t x, y;

    // A range that runs backwards stops the lookup from there on.
    const Bytes backwards = layout_item({{100, 106}, {20, 10}, {1000, 1003}}, records, true);
    // The range before the backwards one still works; only ids listed after it are lost.
    EXPECT_EQ(layout_record(backwards.data(), backwards.size(), 1, 101, &rec), 1);
    EXPECT_EQ(layout_record(backwards.data(), backwards.size(), 1, 1000, &rec), 0);
    EXPECT_EQ(rqz_v1_inscription_media720_f0635_lines(backwards.data(), backwards.size(), 1, lines), 0);

    // Cut short: records past the end are never read.
    for (size_t cut : {size_t(0), size_t(3), size_t(10), good.size() - 1}) {
        SCOPED_TRACE(cut);
        const Bytes part(good.begin(), good.begin() + (long)cut);
        EXPECT_EQ(rqz_v1_inscription_media720_f0635_lines(part.data(), part.size(), 1, lines), 0);
        EXPECT_EQ(rqz_v1_inscription_media720_f0635_wall_ornament_anchor(part.data(), part.size(), 1, 3, 0, 8, 8, &x,
                                                                          &y),
                  0);
    }
    // Three lines only, or a line of the wrong kind.
    auto three = records;
    three.erase(1003);
    const Bytes short_lines = layout_item({{1000, 1002}}, three, true);
    EXPECT_EQ(rqz_v1_inscription_media720_f0635_lines(short_lines.data(), short_lines.size(), 1, lines), 0);
    auto wrong = records;
    wrong[1002].kind = 1;
    const Bytes wrong_kind = layout_item(kRanges, wrong, true);
    EXPECT_EQ(rqz_v1_inscription_media720_f0635_lines(wrong_kind.data(), wrong_kind.size(), 1, lines), 0);
    // An anchor listed twice is no anchor.
    const Bytes twice = layout_item({{1034, 1049}, {1040, 1040}}, records, true);
    EXPECT_EQ(rqz_v1_inscription_media720_f0635_wall_ornament_anchor(twice.data(), twice.size(), 1, 2, 6, 8, 8, &x,
                                                                      &y),
              0);
    // A slot box of another size.
    auto big_box = records;
    // Only the width changes, from 16 to 18, and that is enough to refuse all thirty slots.
    big_box[105].x = 18;
    const Bytes other_box = layout_item(kRanges, big_box, true);
    RqzV1SlotRect inv[30];
    EXPECT_EQ(rqz_v1_media720_f0635_f31_inventory_rectangles(other_box.data(), other_box.size(), 1, inv), 0);
}

TEST(RqzInscriptionPlan, ByEdition) {
    // Accepted variants fall into two groups, font graphic 120 with fixed lines and 258 without.
    // The plan starts zeroed, and refused variants must leave font and fixed_lines at 0.
    const struct {
        int32_t variant, ok, font, fixed;
    } cases[] = {{3, 1, 120, 1}, {4, 1, 120, 1}, {8, 1, 120, 1}, {5, 1, 258, 0}, {9, 1, 258, 0},
                 {12, 1, 258, 0}, {7, 0, 0, 0},  {10, 0, 0, 0},  {0, 0, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variant);
        RqzV1InscriptionPlan p{};
        EXPECT_EQ(rqz_v1_inscription_presentation_plan(c.variant, &p), c.ok);
        EXPECT_EQ(p.font_graphic, c.font);
        EXPECT_EQ(p.fixed_lines, c.fixed);
        if (c.ok) EXPECT_EQ(p.lines[2], 75);
    }
    int32_t v = 0, shift = 0;
    // The first two arguments are the view square and the number of lines. Three lines are still
    // shifted, four are not.
    EXPECT_EQ(rqz_v1_unreadable_inscription_shift(10, 3, 100, &v, &shift), 1);
    EXPECT_EQ(shift, 27);
    EXPECT_EQ(rqz_v1_unreadable_inscription_shift(10, 4, 100, &v, &shift), 0);
    // View squares end at 14, so 15 is refused even with a single line.
    EXPECT_EQ(rqz_v1_unreadable_inscription_shift(15, 1, 100, &v, &shift), 0);
}

}  // namespace
