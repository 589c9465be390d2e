// Structure 1 of the level file: the synthetic levels' layouts and grid
// summaries, then the layout's edge cases, each on a copy of the synthetic
// LEV01.DGN with one field changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "zorva/formats/zorva_dgn.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_disc_files.h"

namespace {

// Reads the first structure of a synthetic level file through two calls, one for the layout of its
// parts and one for a summary of the grid. A first test compares both records with the known
// contents of the file. The others copy the file, change one field and look at the outcome: some
// changes make both calls fail with zeroed records, while others leave the layout readable and
// turn off one part's valid flag. The helpers read and write big-endian values at offsets that
// count from the start of the block, which lies 2048 bytes into the file.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

constexpr size_t k_block = 2048;  // the synthetic structure 1 starts in sector 1

uint32_t be32_at(const std::string &b, size_t at) {
    // The bytes go through uint8_t because char may be signed: 0x80 would otherwise widen to
    // 0xFFFFFF80 and spill ones into the higher bytes.
    return (uint32_t)(uint8_t)b[at] << 24 | (uint32_t)(uint8_t)b[at + 1] << 16 |
           (uint32_t)(uint8_t)b[at + 2] << 8 | (uint8_t)b[at + 3];
}
// A slot's block-relative value in the file.
uint32_t slot(const std::string &b, uint32_t word) { return be32_at(b, k_block + word); }

// Replaces a slot's bytes with others of a new length, moving the slots
// after it and the block's byte size; the block's sector padding takes the
// growth.
std::string resize_slot(std::string b, uint32_t word, const std::string &bytes) {
    // Both values are taken before anything changes, as the rest of the function measures from the
    // old positions.
    const uint32_t at = slot(b, word), byte_size = be32_at(b, 0x10);
    // The slot's size is stored nowhere, so its end is the nearest slot start above it, or the
    // block's byte size for the last slot. The grid's own slot, 0x14, is left out of the list,
    // because the grid lies before these slots.
    uint32_t end = byte_size;
    for (uint32_t w : {0x18u, 0x1Cu, 0x24u, 0x2Cu, 0x30u, 0x34u}) {
        if (slot(b, w) > at && slot(b, w) < end) end = slot(b, w);
    }
    // Signed, since the new bytes may be fewer than the old. Replacing 48 bytes of relation rows
    // with 66 rows of 16 gives 1056 - 48 = 1008.
    const int64_t delta = (int64_t)bytes.size() - (int64_t)(end - at);
    std::string block = b.substr(k_block, byte_size);
    block.replace(at, end - at, bytes);
    for (uint32_t w : {0x18u, 0x1Cu, 0x24u, 0x2Cu, 0x30u, 0x34u}) {
        // Offsets are read from the untouched file and written to the copied block, so no slot is
        // moved twice. Slots before the changed one, and that slot itself, keep their offsets.
        if (slot(b, w) > at) gktest::put_be32(block, w, (uint32_t)(slot(b, w) + delta));
    }
    // The block may grow up to its sector count, a big-endian 16-bit number at 0x0E, times 2048.
    // Beyond that it would overwrite what follows in the file.
    const uint32_t capacity = (uint32_t)((uint8_t)b[0x0E] << 8 | (uint8_t)b[0x0F]) * 2048;
    EXPECT_LE(block.size(), capacity);
    // Overwrites as many bytes as it inserts, so the file keeps its length and later data keeps
    // its place.
    b.replace(k_block, block.size(), block);
    // After shrinking, the tail of the old block would still hold data where padding is expected,
    // so it is zeroed.
    if (delta < 0)
        std::fill(b.begin() + k_block + block.size(), b.begin() + k_block + byte_size, 0);
    gktest::put_be32(b, 0x10, (uint32_t)block.size());
    return b;
}

// Counts from the text rows the synthetic level is built from, not from the file, so the expected
// numbers do not depend on the code under test.
size_t count_squares(const std::function<bool(char)> &keep) {
    size_t n = 0;
    for (const std::string &row : gktest::zorva_synthetic_level1().rows) {
        for (char c : row) n += keep(c);
    }
    return n;
}

// Follows the file from block to slots to the parts inside them, then checks that the grid summary
// agrees with the layout.
TEST(ZorvaDgn, SyntheticLevelOneLayoutAndGrid) {
    const std::string &b = gktest::zorva_disc_file("LEV01.DGN");
    ZorvaDgnStructure1Layout l;
    ASSERT_EQ(zorva_v1_dgn_structure1_layout(&l, u8(b), b.size()), 0);
    EXPECT_EQ(l.valid, 1u);
    EXPECT_EQ(l.block_file_offset, k_block);
    // The block header takes 56 bytes and the three structure-1a records 24 bytes each, so the
    // grid starts at 128 and ends at 32896.
    EXPECT_EQ(l.grid_offset, 56u + 3 * 24);
    EXPECT_EQ(l.grid_end, l.grid_offset + 32768);
    for (const ZorvaDgnSlot &s : l.slots) EXPECT_TRUE(s.present && s.valid) << s.header_word_offset;
    EXPECT_EQ(l.slots[ZORVA_DGN_SLOT_1C].size, 12u);
    EXPECT_EQ(l.slots[ZORVA_DGN_SLOT_UNPARSED].size, 16u);
    // This slot is the last one in the block, so the block's byte size is what ends it.
    EXPECT_EQ(l.slots[ZORVA_DGN_SLOT_1G].size,
              l.block_byte_size - l.slots[ZORVA_DGN_SLOT_1G].value);
    EXPECT_TRUE(l.structure1c.valid);
    EXPECT_EQ(l.structure1c.word_count, 3u);
    EXPECT_EQ(l.structure1c.entry_count, 2u);
    EXPECT_TRUE(l.zero_block.valid);
    const ZorvaDgnRelationRows &rows = l.relation_rows;
    EXPECT_TRUE(rows.valid && rows.index_check_passed && l.index_check_passed);
    EXPECT_EQ(rows.row_count, 3u);
    // Row 1 is the flagged one, with 0x81 in column 3. With one flagged row, the first and the
    // last flagged row are the same.
    EXPECT_EQ(rows.flagged_rows, 1u);
    EXPECT_EQ(rows.first_flagged_row, 1);
    EXPECT_EQ(rows.last_flagged_row, 1);
    EXPECT_EQ(rows.distinct_per_column[0], 3u);  // 0x30, 0x31, 0x32
    EXPECT_EQ(rows.distinct_per_column[3], 2u);  // 0 (rows 0 and 2) and 0x81
    EXPECT_EQ(rows.distinct_per_column[1], 1u);
    EXPECT_TRUE(l.structure1a.valid);
    EXPECT_EQ(l.structure1a.record_count, 3u);
    EXPECT_EQ(l.structure1a.byte_size, 72u);
    const ZorvaDgnStructure1f &f = l.structure1f;
    EXPECT_TRUE(f.valid && f.coordinate_check);
    EXPECT_EQ(f.header_words[0], 0x4F42);
    EXPECT_EQ(f.total_records, 6u);
    // Walks the six sections the way they lie in the file: a 16-byte header, then one record per
    // section, back to back. Adding one record size gives the start of the next section, and the
    // sum must land exactly on the end of the slot.
    uint32_t at = f.slot_offset + 16;
    for (uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(f.section_counts[k], 1u);
        EXPECT_EQ(f.section_offsets[k], at);
        at += f.record_sizes[k];
    }
    EXPECT_EQ(at, f.slot_offset + f.slot_size);
    const ZorvaDgnStructure1g &g = l.structure1g;
    EXPECT_TRUE(g.valid);
    EXPECT_EQ(g.descriptor_count, 2u);
    // 4 bytes plus 8 for each descriptor: 2 * 8 + 4 = 20. Just one sequence is checked, because
    // the second descriptor is the terminator.
    EXPECT_EQ(g.header_size, 20u);
    EXPECT_EQ(g.sequences_checked, 1u);
    EXPECT_EQ(g.sequences_checked_again, 1u);
    EXPECT_EQ(g.frame_words, 2u);
    EXPECT_EQ(g.jump_words, 1u);

    ZorvaDgnGeometryInfo info;
    ASSERT_EQ(zorva_v1_dgn_geometry_info(&info, u8(b), b.size()), 0);
    EXPECT_TRUE(info.valid && info.grid_ready && info.collision_refs_inside_1c);
    // The summary gives offsets from the start of the file while the layout counts from the block,
    // so 2048 + 128 = 2176 here.
    EXPECT_EQ(info.grid_file_offset, k_block + l.grid_offset);
    EXPECT_EQ(info.structure1c_file_offset, k_block + l.structure1c.offset);
    // In the text rows '#' is a square without a collision reference and 'D' one with a relation
    // reference. The two counts are separate: a 'D' square is part of both.
    EXPECT_EQ(info.squares_with_collision_ref, count_squares([](char c) { return c != '#'; }));
    EXPECT_EQ(info.distinct_collision_refs, 2u);
    EXPECT_EQ(info.largest_collision_ref, 2u);
    EXPECT_EQ(info.squares_with_relation_ref, count_squares([](char c) { return c == 'D'; }));
    EXPECT_EQ(info.largest_relation_ref, 1u);
    EXPECT_TRUE(info.relation_refs_in_range);
    EXPECT_EQ(info.out_of_range_relation_refs, 0u);
    EXPECT_EQ(info.structure1f_total, 6u);
    EXPECT_TRUE(info.structure1g_slot_present && info.structure1g_valid);
    EXPECT_EQ(info.structure1g_sequences, 1u);

    const std::string &room = gktest::zorva_disc_file("LEV00.DGN");
    // The record still holds level 1's numbers, so the counts below also show that a call replaces
    // the old contents.
    ASSERT_EQ(zorva_v1_dgn_geometry_info(&info, u8(room), room.size()), 0);
    EXPECT_TRUE(info.grid_ready);
    EXPECT_EQ(info.squares_with_collision_ref, 6u);  // the 3 x 2 room
    EXPECT_EQ(info.squares_with_relation_ref, 0u);
}

// Changes that leave structure 1 unusable: both operations answer -1 with
// their records zeroed.
TEST(ZorvaDgn, RefusedFiles) {
    const std::string &file = gktest::zorva_disc_file("LEV01.DGN");
    // Both offsets are read from the intact file, since some of the changes below overwrite the
    // very slots they come from.
    const uint32_t grid = slot(file, 0x14), grid_end = grid + 32768;
    // Examples of the limits: 17 * 2048 + 1 is one byte more than 17 sectors hold. A grid starting
    // at the byte size less 32767 needs 32768 bytes and so ends one byte too late. Setting bit 31
    // of a valid offset must be refused, not masked away. The last two cases put a slot one byte
    // outside the range from the grid's end to the byte size.
    const std::vector<std::pair<const char *, std::function<void(std::string &)>>> cases = {
        {"2,047 bytes", [](std::string &b) { b.resize(2047); }},
        {"first sector 0", [](std::string &b) { gktest::put_be16(b, 0x0C, 0); }},
        {"sector count 0", [](std::string &b) { gktest::put_be16(b, 0x0E, 0); }},
        {"capacity past the file", [](std::string &b) { gktest::put_be16(b, 0x0E, 0xFFFF); }},
        {"byte size past the capacity",
         [](std::string &b) { gktest::put_be32(b, 0x10, 17 * 2048 + 1); }},
        {"grid offset bit 31",
         [grid](std::string &b) { gktest::put_be32(b, k_block + 0x14, grid | 0x80000000u); }},
        {"grid past the byte size",
         [](std::string &b) { gktest::put_be32(b, k_block + 0x14, be32_at(b, 0x10) - 32767); }},
        {"slot one byte before the grid end",
         [grid_end](std::string &b) { gktest::put_be32(b, k_block + 0x2C, grid_end - 1); }},
        {"slot one byte past the byte size",
         [](std::string &b) { gktest::put_be32(b, k_block + 0x2C, be32_at(b, 0x10) + 1); }},
    };
    for (const auto &[name, change] : cases) {
        std::string b = file;
        change(b);
        ZorvaDgnStructure1Layout l;
        // Neither 0 nor 1, so a record that was left alone cannot pass for one that was zeroed.
        l.valid = 7;
        EXPECT_EQ(zorva_v1_dgn_structure1_layout(&l, u8(b), b.size()), -1) << name;
        EXPECT_EQ(l.valid, 0u) << name;
        EXPECT_EQ(l.block_file_offset, 0u) << name;
        ZorvaDgnGeometryInfo info;
        info.valid = 7;
        EXPECT_EQ(zorva_v1_dgn_geometry_info(&info, u8(b), b.size()), -1) << name;
        EXPECT_EQ(info.valid, 0u) << name;
    }
    ZorvaDgnGeometryInfo info;
    std::string b = file;
    // Refused by the summary and accepted by the layout, so a valid layout does not promise a
    // usable grid.
    b[k_block + 2] = 63;  // the grid must be 64 wide; the layout alone does not ask
    EXPECT_EQ(zorva_v1_dgn_geometry_info(&info, u8(b), b.size()), -1);
    ZorvaDgnStructure1Layout l;
    EXPECT_EQ(zorva_v1_dgn_structure1_layout(&l, u8(b), b.size()), 0);
    EXPECT_EQ(zorva_v1_dgn_structure1_layout(nullptr, u8(b), b.size()), -1);
    // A null output, a null file and a length of 0 are answered with -1 like a damaged file.
    EXPECT_EQ(zorva_v1_dgn_structure1_layout(&l, nullptr, 0), -1);
    EXPECT_EQ(zorva_v1_dgn_geometry_info(nullptr, u8(b), b.size()), -1);
}

// Changes that keep the layout but leave one summary invalid or failing.
TEST(ZorvaDgn, SectionEdgeCases) {
    const std::string &file = gktest::zorva_disc_file("LEV01.DGN");
    const uint32_t c1c = slot(file, 0x18), rows = slot(file, 0x30), f1 = slot(file, 0x34),
                   g1 = slot(file, 0x1C);
    // Rows are 16 bytes with the row's own number in the low six bits of byte 3. Row 63 holds 63,
    // but row 64 can only hold 64 & 0x3F = 0. Row 65 stays zero.
    std::string rows66(66 * 16, '\0');
    for (uint32_t r = 0; r < 65; ++r) rows66[16 * r + 3] = (char)(r & 0x3F);
    struct Case {
        const char *name;
        std::function<std::string(std::string)> change;
        std::function<void(const ZorvaDgnStructure1Layout &, const ZorvaDgnGeometryInfo &)> check;
    };
    const std::vector<Case> cases = {
        {"slot at the byte size",
         [](std::string b) {
             // A slot may start exactly at the byte size, where it counts as present with size 0.
             // One byte further is among the refused files.
             gktest::put_be32(b, k_block + 0x2C, be32_at(b, 0x10));
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &) {
             EXPECT_TRUE(l.slots[ZORVA_DGN_SLOT_UNPARSED].present);
             EXPECT_EQ(l.slots[ZORVA_DGN_SLOT_UNPARSED].size, 0u);
             EXPECT_FALSE(l.zero_block.valid);  // it now runs on to the rows: 144 bytes
         }},
        {"collision table first byte one short",
         [c1c](std::string b) {
             // The first byte has to match the table's three words. With 2 there the table is
             // invalid, and everything that depends on it in the summary goes too.
             b[k_block + c1c] = 2;
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &i) {
             EXPECT_FALSE(l.structure1c.valid);
             EXPECT_EQ(i.structure1c_file_offset, 0u);
             EXPECT_FALSE(i.collision_refs_inside_1c);
             EXPECT_FALSE(i.grid_ready);
         }},
        {"a nonzero byte in the zero block",
         [](std::string b) {
             // The block is 128 bytes, so this is its last byte, and the check must reach that
             // far.
             b[k_block + slot(b, 0x24) + 127] = 1;
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &i) {
             EXPECT_FALSE(l.zero_block.valid);
             // The grid does not refer to the zero block, so it stays ready.
             EXPECT_TRUE(i.grid_ready);
         }},
        {"one relation row",
         [rows](std::string b) {
             // Moves the start of the rows past two of them. The slot shrinks from 48 bytes to 16,
             // and what was row 2 is now row 0.
             gktest::put_be32(b, k_block + 0x30, rows + 32);
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &i) {
             EXPECT_TRUE(l.relation_rows.valid);
             EXPECT_EQ(l.relation_rows.row_count, 1u);
             EXPECT_FALSE(l.index_check_passed);
             // The 'D' squares still refer to row 1, which no longer exists with one row, so each
             // of them is out of range.
             EXPECT_EQ(i.out_of_range_relation_refs,
                       count_squares([](char c) { return c == 'D'; }));
             EXPECT_EQ(i.first_out_of_range_relation_ref, 1u);
             EXPECT_FALSE(i.relation_refs_in_range || i.grid_ready);
         }},
        {"66 relation rows", [rows66](std::string b) { return resize_slot(b, 0x30, rows66); },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &i) {
             EXPECT_TRUE(l.relation_rows.valid);
             EXPECT_EQ(l.relation_rows.row_count, 66u);
             EXPECT_FALSE(l.index_check_passed);  // row 64's six bits cannot hold 64
             // The parts behind the rows moved by 1008 bytes and stay valid, which shows that
             // resize_slot updated their offsets.
             EXPECT_TRUE(l.structure1f.valid && l.structure1g.valid);
             EXPECT_FALSE(i.grid_ready);
         }},
        {"65 relation rows",
         [rows66](std::string b) { return resize_slot(b, 0x30, rows66.substr(16)); },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &i) {
             EXPECT_EQ(l.relation_rows.row_count, 65u);
             EXPECT_FALSE(l.index_check_passed);  // rows shifted by one: row 0 holds 1
             EXPECT_FALSE(i.grid_ready);
         }},
        {"1f one byte shorter than its slot",
         [g1](std::string b) {
             // A slot ends where the next begins, so moving 1g's start up by one gives 1f one
             // spare byte. Its records must fill the slot exactly, so the spare byte is enough to
             // refuse it.
             gktest::put_be32(b, k_block + 0x1C, g1 + 1);
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &i) {
             EXPECT_FALSE(l.structure1f.valid);
             EXPECT_EQ(i.structure1f_total, 0u);
         }},
        {"1f one byte longer than its slot",
         [g1](std::string b) {
             // The opposite case: the slot is now one byte too small for the six records.
             gktest::put_be32(b, k_block + 0x1C, g1 - 1);
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &) {
             EXPECT_FALSE(l.structure1f.valid);
         }},
        {"1f record with another section's tag",
         [f1](std::string b) {
             // The records begin 16 bytes into 1f. Sizes and counts still fit here, so the tag
             // alone makes the part invalid.
             b[k_block + f1 + 16 + 8] = 0x10;
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &) {
             EXPECT_FALSE(l.structure1f.valid);
         }},
        {"floor item at x = 64",
         [f1](std::string b) {
             // Coordinates run from 0 to 63, so 64 is the first one off the grid. The byte is the
             // second of the first section's record.
             b[k_block + f1 + 16 + 1] = 64;
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &i) {
             // A bad coordinate is weaker than a bad structure: the part stays valid and its six
             // records are still counted, while the separate check fails.
             EXPECT_TRUE(l.structure1f.valid);
             EXPECT_FALSE(l.structure1f.coordinate_check);
             EXPECT_FALSE(i.structure1f_coordinate_check);
             EXPECT_EQ(i.structure1f_total, 6u);
         }},
        {"1g jump one word too far",
         [g1](std::string b) {
             // The sequence starts after the 20-byte header, and byte 10 is its sixth word. Read
             // as a signed 16-bit number, 0xFFFD is -3.
             gktest::put_be16(b, k_block + g1 + 20 + 10, 0xFFFD);
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &i) {
             EXPECT_FALSE(l.structure1g.valid);
             // The slot being present and its contents being valid are reported apart, so a
             // damaged 1g can be told from a missing one.
             EXPECT_TRUE(i.structure1g_slot_present);
             EXPECT_FALSE(i.structure1g_valid);
         }},
        {"1g frame code 331",
         [g1](std::string b) {
             gktest::put_be16(b, k_block + g1 + 20 + 4, 331);
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &) {
             EXPECT_FALSE(l.structure1g.valid);
         }},
        {"1g first word not the first frame code",
         [g1](std::string b) {
             // The first word of a sequence has to repeat the code of its first frame; a different
             // code makes the whole part invalid.
             gktest::put_be16(b, k_block + g1 + 20, 333);
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &) {
             EXPECT_FALSE(l.structure1g.valid);
         }},
        {"1g sequence that ends before its first frame",
         [g1](std::string b) {
             gktest::put_be16(b, k_block + g1 + 20, 0xFFFF);
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &) {
             EXPECT_FALSE(l.structure1g.valid);
         }},
        {"1g 257 descriptors",
         [g1](std::string b) {
             // The header size in the next word is raised to match, 257 * 8 + 4 = 2060, so the two
             // words still agree with each other.
             gktest::put_be16(b, k_block + g1, 257);
             gktest::put_be16(b, k_block + g1 + 2, 257 * 8 + 4);
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &) {
             EXPECT_FALSE(l.structure1g.valid);
         }},
        {"1g without its terminator",
         [g1](std::string b) {
             // Descriptors start 4 bytes in and take 8 bytes, so byte 12 opens the second and last
             // one. A nonzero byte there means the list no longer ends.
             b[k_block + g1 + 12] = 1;
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &) {
             EXPECT_FALSE(l.structure1g.valid);
         }},
        {"4,096 structure-1a records do not fit before the grid",
         [](std::string b) {
             // At 24 bytes each, 4,096 records would need 98304 bytes, far beyond the 72 between
             // the header and the grid. The grid has its own offset and stays usable.
             gktest::put_be32(b, k_block + 0x0C, 4);
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &i) {
             EXPECT_FALSE(l.structure1a.valid);
             EXPECT_TRUE(i.grid_ready);
         }},
        {"structure-1a offset not 56",
         [](std::string b) {
             // The records must follow the 56-byte header directly; an offset one byte later is
             // not accepted.
             gktest::put_be32(b, k_block + 0x10, 57);
             return b;
         },
         [](const ZorvaDgnStructure1Layout &l, const ZorvaDgnGeometryInfo &) {
             EXPECT_FALSE(l.structure1a.valid);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string b = c.change(file);
        ZorvaDgnStructure1Layout l;
        ZorvaDgnGeometryInfo i;
        // Both calls must succeed for each case. A -1 here would mean that a fault in one part was
        // treated as a refusal of the whole file.
        ASSERT_EQ(zorva_v1_dgn_structure1_layout(&l, u8(b), b.size()), 0);
        ASSERT_EQ(zorva_v1_dgn_geometry_info(&i, u8(b), b.size()), 0);
        c.check(l, i);
    }
}

}  // namespace
