// Title C's chain edits and query ports: appending and cutting records on
// squares and chains (the thing list and column table kept consistent, a
// failure changing nothing), the tile, record and map-change ports, the
// text scan, the raw map scene and the arrangement receipt.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_dungeon_edits.h"

namespace {

using gktest::Tk2DungeonLayout;
using gktest::Tk2DungeonWriter;
using gktest::Tk2Loaded;

// The two byte orders. Edits write into the loaded image itself, so tests that look at stored
// bytes or compare whole images are run for both where the order could matter.
constexpr Tk2DungeonLayout kLayouts[] = {Tk2DungeonLayout::BigEndian, Tk2DungeonLayout::Plain};

// Every test here uses the same magic. A writer failure is recorded with its reason and the empty
// vector is returned, so the caller's assertion on d.ok is what stops the test.
std::vector<uint8_t> bytes_of(const Tk2DungeonWriter &w, Tk2DungeonLayout layout) {
    std::string why;
    std::vector<uint8_t> f = w.bytes(layout, 0x313B, &why);
    EXPECT_FALSE(f.empty()) << why;
    return f;
}

// Map 0 (4x3): a door alone at (1,0); a sword then a scroll at (2,1).
// Map 1 (3x3): a creature at (1,1). Loose: a potion and a clothing record
// whose chains end (first word 0xFFFE).
struct Small {
    // Three squares are marked: columns 1 and 2 of map 0 and column 1 of map 1. Over the 4 + 3 = 7
    // columns the column table therefore reads 0, 0, 1, 2, 2, 2, 3. The column checks below rest
    // on these numbers.
    Tk2DungeonWriter w;
    uint16_t door, sword, scroll, creature, potion, cloak;
    Small() {
        const int m0 = w.add_map({.width = 4, .height = 3});
        const int m1 = w.add_map({.width = 3, .height = 3});
        w.set_square(m0, 0, 0, gktest::kTk2Floor);
        w.set_square(m0, 1, 0, gktest::kTk2Door, 2);
        w.set_square(m0, 2, 1, gktest::kTk2Floor);
        w.set_square(m1, 1, 1, gktest::kTk2Floor);
        door = w.place(w.add_record(0, {3}), m0, 1, 0);
        sword = w.place(w.add_record(5, {7}), m0, 2, 1);
        scroll = w.place(w.add_record(7, {9}), m0, 2, 1, 1);
        // The word after the link is 0xFFFE, so the creature carries nothing.
        creature = w.place(w.add_record(4, {0xFFFE}), m1, 1, 1);
        potion = w.add_record(8, {4});
        cloak = w.add_record(6, {5});
        // Word 0 is the link to the next record. It must be 0xFFFE before the record is appended,
        // since whatever it names would come along as the new tail of the chain.
        w.record_words(potion)[0] = 0xFFFE;
        w.record_words(cloak)[0] = 0xFFFE;
        w.set_party(0, 0, 1);
    }
};

// Copies the whole column table, one word per column over all maps in order. It goes through the
// record reader so that both byte orders give the same values.
std::vector<uint16_t> columns(const Tk2Dungeon *d) {
    std::vector<uint16_t> c;
    for (int i = 0; i < tk2_v1_dungeon_total_columns(d); ++i)
        c.push_back(tk2_v1_dungeon_read_record_u16(d, d->image + d->column_table_offset + 2 * i));
    return c;
}

// Returns a record's link to the next one. The address is used unchecked, so the link must name an
// existing record.
uint16_t first_word(const Tk2Dungeon *d, uint16_t link) {
    return tk2_v1_dungeon_read_record_u16(d, tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, nullptr));
}

// Returns the number of records in a square's chain; no visitor is needed for the count.
int walk(const Tk2Dungeon *d, int map, int x, int y) {
    return tk2_v1_dungeon_walk_square_things(d, map, x, y, 100, nullptr, nullptr);
}

TEST(Tk2ChainEdits, AppendToAnEmptySquareAddsAnEntryInImageOrder) {
    for (Tk2DungeonLayout layout : kLayouts) {
        SCOPED_TRACE((int)layout);
        Small s;
        Tk2Loaded d(bytes_of(s.w, layout));
        ASSERT_TRUE(d.ok);
        // The full image is kept so that the cut at the end can be compared byte for byte, spare
        // words included.
        const std::vector<uint8_t> was = d.image();
        const std::vector<uint16_t> before = columns(d.get());
        Tk2AppendRecordResult r;
        // A null head makes the square the destination. Since (0,0) has no record yet, the append
        // has to mark the tile and insert a word into the thing list.
        ASSERT_EQ(tk2_v1_wmproject_append_record_to(d.get(), s.potion, nullptr, 0, 0, 0, &r), 1);
        EXPECT_EQ(r.new_entry, 1);
        // Entries are ordered by map, column and row. (0,0) comes before every marked square, so
        // its entry is number 0 and all the others move up by one.
        EXPECT_EQ(r.entry_index, 0);
        EXPECT_STREQ(r.routine, "APPEND_RECORD_TO");
        EXPECT_EQ(r.line, 2544);
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 0, 0, 0), s.potion);
        const uint8_t *entry = d->image + d->thing_list_offset;
        // The potion's link is database 8, so its high byte is 0x20 and its low byte 0. Looking at
        // one byte tells the two orders apart, which the layout-aware reader would hide.
        EXPECT_EQ(entry[0], layout == Tk2DungeonLayout::BigEndian ? s.potion >> 8 : s.potion & 0xFF);
        const std::vector<uint16_t> after = columns(d.get());
        // A column word counts the marked squares before it, so column 0 stays and columns 1 to 6
        // rise: 0, 0, 1, 2, 2, 2, 3 becomes 0, 1, 2, 3, 3, 3, 4. Maps after the edited one are
        // affected too.
        for (size_t c = 0; c < after.size(); ++c) EXPECT_EQ(after[c], before[c] + (c >= 1 ? 1 : 0)) << c;
        EXPECT_EQ(r.columns_raised, 6);
        // The creature's entry moved up one place and its column word rose by one. If only one of
        // the two had happened, this lookup would give another record.
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 1, 1, 1), s.creature);
        EXPECT_EQ(tk2_v1_dungeon_validate_record_graph(d.get()), 1);

        // Cut again: the image as it was.
        Tk2CutRecordResult c;
        ASSERT_EQ(tk2_v1_wmproject_cut_record_from(d.get(), s.potion, nullptr, 0, 0, 0, &c), 1);
        EXPECT_EQ(c.entry_removed, 1);
        EXPECT_EQ(c.columns_lowered, 6);
        EXPECT_EQ(d.image(), was);
    }
}

TEST(Tk2ChainEdits, AppendToTheEndOfAChainOrAHead) {
    for (Tk2DungeonLayout layout : kLayouts) {
        SCOPED_TRACE((int)layout);
        Small s;
        Tk2Loaded d(bytes_of(s.w, layout));
        const std::vector<uint8_t> was = d.image();
        Tk2AppendRecordResult r;
        ASSERT_EQ(tk2_v1_wmproject_append_record_to(d.get(), s.potion, nullptr, 0, 2, 1, &r), 1);
        EXPECT_EQ(r.square_chain, 1);
        // The square already has an entry, so the list and the column table stay as they are; only
        // the scroll's link word is written.
        EXPECT_EQ(r.last_record, s.scroll);
        EXPECT_EQ(walk(d.get(), 0, 2, 1), 3);
        Tk2CutRecordResult c;
        ASSERT_EQ(tk2_v1_wmproject_cut_record_from(d.get(), s.potion, nullptr, 0, 2, 1, &c), 1);
        EXPECT_EQ(c.chain_unlinked, 1);
        // A record in the middle or at the end of a chain is removed by rewriting its
        // predecessor's link.
        EXPECT_EQ(c.predecessor, s.scroll);
        EXPECT_EQ(d.image(), was);

        // With x at -1 the destination is the caller's head word instead of a square, as for a
        // chain that hangs on no tile. 0xFFFE is the empty chain, so the first append writes the
        // head itself.
        uint16_t head = 0xFFFE;
        ASSERT_EQ(tk2_v1_wmproject_append_record_to(d.get(), s.potion, &head, 0, -1, 0, &r), 1);
        EXPECT_EQ(head, s.potion);
        ASSERT_EQ(tk2_v1_wmproject_append_record_to(d.get(), s.cloak, &head, 0, -1, 0, &r), 1);
        EXPECT_EQ(first_word(d.get(), s.potion), s.cloak);
        ASSERT_EQ(tk2_v1_wmproject_cut_record_from(d.get(), s.potion, &head, 0, -1, 0, &c), 1);
        // Cutting the first record moves the head on to the cloak, and the potion's own link is
        // reset to 0xFFFE so that it can be appended again.
        EXPECT_EQ(head, s.cloak);
        EXPECT_EQ(first_word(d.get(), s.potion), 0xFFFE);
        // 0xFFFF means free, not empty, so it is refused as a head. The record's link must be
        // unchanged after the refusal.
        head = 0xFFFF;
        const uint16_t old = first_word(d.get(), s.potion);
        EXPECT_EQ(tk2_v1_wmproject_append_record_to(d.get(), s.potion, &head, 0, -1, 0, &r), 0);
        EXPECT_EQ(first_word(d.get(), s.potion), old);
        // Neither a head nor a square is given, so there is nowhere to append.
        EXPECT_EQ(tk2_v1_wmproject_append_record_to(d.get(), s.potion, nullptr, 0, -1, 0, &r), 0);
        EXPECT_EQ(r.no_destination, 1);
        EXPECT_EQ(tk2_v1_wmproject_append_record_to(d.get(), 0xFFFE, nullptr, 0, 0, 0, &r), 0);
        EXPECT_EQ(r.invalid_link, 1);
        // 0x2C00 is database 11, record 0. The form is valid but this dungeon has no such record,
        // which is reported differently from the end marker 0xFFFE above.
        EXPECT_EQ(tk2_v1_wmproject_append_record_to(d.get(), 0x2C00, nullptr, 0, 0, 0, &r), 0);
        EXPECT_EQ(r.not_addressable, 1);
    }
}

TEST(Tk2ChainEdits, CuttingTheOnlyRecordRemovesTheEntry) {
    for (Tk2DungeonLayout layout : kLayouts) {
        SCOPED_TRACE((int)layout);
        Small s;
        Tk2Loaded d(bytes_of(s.w, layout));
        const std::vector<uint16_t> before = columns(d.get());
        // Stored with cell 0; cut with cell 1: the same record.
        Tk2CutRecordResult c;
        // Bits 14 and 15 of a link hold the cell, so setting 0x4000 changes the cell and leaves
        // database and index alone. Records are matched without those two bits.
        ASSERT_EQ(tk2_v1_wmproject_cut_record_from(d.get(), (uint16_t)(s.door | 0x4000), nullptr, 0, 1, 0, &c), 1);
        EXPECT_EQ(c.entry_removed, 1);
        EXPECT_EQ(c.detached, 1);
        EXPECT_STREQ(c.routine, "TK2_CUT_RECORD_FROM");
        // The tile was 0x92. Losing its only record clears the mark 0x10, and the door type and
        // state bits stay.
        EXPECT_EQ(tk2_v1_dungeon_get_tile_raw(d.get(), 0, 1, 0), 0x82);
        // Later entries move down by one, and the last word of the list becomes free, ready for
        // another append.
        EXPECT_EQ(tk2_v1_dungeon_read_record_u16(d.get(), d->image + d->thing_list_offset + 2 * (d->thing_list_count - 1)), 0xFFFF);
        const std::vector<uint16_t> after = columns(d.get());
        // The door stood in column 1, so the words from column 2 on drop by one: 0, 0, 1, 2, 2, 2,
        // 3 becomes 0, 0, 0, 1, 1, 1, 2.
        for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i] - (i >= 2 ? 1 : 0)) << i;
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 0, 2, 1), s.sword);
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 1, 1, 1), s.creature);
        EXPECT_EQ(tk2_v1_dungeon_validate_record_graph(d.get()), 1);
        // The first of two: the entry names the second.
        ASSERT_EQ(tk2_v1_wmproject_cut_record_from(d.get(), s.sword, nullptr, 0, 2, 1, &c), 1);
        // The square keeps a record, so its entry is overwritten in place and no column word
        // changes.
        EXPECT_EQ(c.entry_replaced, 1);
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 0, 2, 1), s.scroll);
        EXPECT_EQ(first_word(d.get(), s.sword), 0xFFFE);
        EXPECT_EQ(tk2_v1_wmproject_cut_record_from(d.get(), s.sword, nullptr, 0, 0, 0, &c), 0);
        EXPECT_EQ(c.square_invalid, 1);  // not marked
    }
}

TEST(Tk2ChainEdits, ACutThatFindsNothingLeavesTheRecordAlone) {
    Small s;
    Tk2Loaded d(bytes_of(s.w, Tk2DungeonLayout::Plain));
    const std::vector<uint8_t> was = d.image();
    // The sword stands first on (2,1), not on the door's square.
    Tk2CutRecordResult c;
    // Finding nothing is a success: the call returns 1, and only detached tells whether a record
    // was removed.
    ASSERT_EQ(tk2_v1_wmproject_cut_record_from(d.get(), s.sword, nullptr, 0, 1, 0, &c), 1);
    EXPECT_EQ(c.detached, 0);
    // The same with a head: the door's chain does not contain the sword, so neither the head nor
    // any link is written.
    uint16_t head = s.door;
    ASSERT_EQ(tk2_v1_wmproject_cut_record_from(d.get(), s.sword, &head, 0, -1, 0, &c), 1);
    EXPECT_EQ(head, s.door);
    EXPECT_EQ(d.image(), was);
    EXPECT_EQ(walk(d.get(), 0, 2, 1), 2);
    EXPECT_EQ(tk2_v1_wmproject_cut_record_from(d.get(), s.sword, nullptr, 0, -1, 0, &c), 0);
    EXPECT_EQ(c.no_destination, 1);
}

TEST(Tk2ChainEdits, ACycleFailsAppendAndCutAndChangesNothing) {
    Small s;
    // The chain now runs sword, scroll, sword and has no end. The dungeon still loads, so the
    // edits have to detect the loop themselves.
    s.w.record_words(s.scroll)[0] = s.sword;
    Tk2Loaded d(bytes_of(s.w, Tk2DungeonLayout::BigEndian));
    ASSERT_TRUE(d.ok);
    const std::vector<uint8_t> was = d.image();
    Tk2AppendRecordResult a;
    EXPECT_EQ(tk2_v1_wmproject_append_record_to(d.get(), s.potion, nullptr, 0, 2, 1, &a), 0);
    EXPECT_EQ(a.chain_broken, 1);
    Tk2CutRecordResult c;
    // The potion is not in the chain, so a search for it would go round forever without a bound on
    // the walk.
    EXPECT_EQ(tk2_v1_wmproject_cut_record_from(d.get(), s.potion, nullptr, 0, 2, 1, &c), 0);
    EXPECT_EQ(c.chain_walk_failed, 1);
    EXPECT_EQ(d.image(), was);
    // Appending a record already in the chain would close it into a loop.
    Small t;
    Tk2Loaded e(bytes_of(t.w, Tk2DungeonLayout::Plain));
    const std::vector<uint8_t> clean = e.image();
    EXPECT_EQ(tk2_v1_wmproject_append_record_to(e.get(), t.sword, nullptr, 0, 2, 1, &a), 0);
    EXPECT_EQ(e.image(), clean);
}

TEST(Tk2ChainEdits, AFullListOrAnUnwritableColumnChangesNothing) {
    Small s;
    // Without spare words the list has no free slot. The append to (0,0) needs a new entry and
    // must be refused before the tile is marked or the potion's link is written.
    s.w.set_spare_things(0);
    Tk2Loaded d(bytes_of(s.w, Tk2DungeonLayout::Plain));
    const std::vector<uint8_t> was = d.image();
    Tk2AppendRecordResult a;
    EXPECT_EQ(tk2_v1_wmproject_append_record_to(d.get(), s.potion, nullptr, 0, 0, 0, &a), 0);
    EXPECT_EQ(a.thing_list_full, 1);
    EXPECT_EQ(d.image(), was);

    // Only (0,0) holds a record; a column table moved to the image's last
    // word (two wall tiles: entry 0) puts the later column words past it.
    Tk2DungeonWriter w;
    w.add_map({.width = 2, .height = 2});
    w.add_map({.width = 2, .height = 2});
    w.set_square(0, 0, 0, gktest::kTk2Floor);
    const uint16_t sword = w.place(w.add_record(5, {1}), 0, 0, 0);
    w.set_party(0, 0, 1);
    Tk2Loaded e(bytes_of(w, Tk2DungeonLayout::Plain));
    ASSERT_TRUE(e.ok);
    // Only the offset in the loaded struct changes, not the image. Column 0 can still be read, so
    // the cut finds the sword, but the words of columns 1 to 3, which it would have to lower, lie
    // outside the image.
    e->column_table_offset = (int32_t)e->size - 2;
    const std::vector<uint8_t> before = e.image();
    Tk2CutRecordResult c;
    EXPECT_EQ(tk2_v1_wmproject_cut_record_from(e.get(), sword, nullptr, 0, 0, 0, &c), 0);
    // The cut must establish that every column word can be written before it changes anything;
    // otherwise the tile or the list would already differ here.
    EXPECT_EQ(e.image(), before);
}

// Every column word counts the marked squares before its column.
bool tables_agree(const Tk2Dungeon *d) {
    // The column number runs on across maps, because there is one table for the whole dungeon.
    int marked = 0, column = 0;
    for (int m = 0; m < d->map_count; ++m) {
        for (int x = 0; x < d->width[m]; ++x, ++column) {
            // Compared before the column's own squares are counted, since the word stands for what
            // comes before it.
            if (tk2_v1_dungeon_read_record_u16(d, d->image + d->column_table_offset + 2 * column) != marked)
                return false;
            for (int y = 0; y < d->height[m]; ++y) marked += (tk2_v1_dungeon_get_tile_raw(d, m, x, y) & 0x10) ? 1 : 0;
        }
    }
    // Each marked square needs an entry, so there cannot be more marks than the list has words.
    // Spare words make the list longer than the marks, hence no test for equality.
    return marked <= d->thing_list_count;
}

// Mixes random appends and cuts on three edition images. After every single edit the tables and
// the record graph must hold, and a refused edit must leave the image untouched.
TEST(Tk2ChainEdits, RandomEditsOnTheEditionDungeonsKeepTheTables) {
    const gktest::Tk2EditionFiles &files = gktest::tk2_edition_files();
    const std::vector<uint8_t> images[] = {files.dos_dungeon, files.towns_dungeon,
                                           files.dungeon.bytes(Tk2DungeonLayout::BigEndian, 0x3094)};
    for (const std::vector<uint8_t> &image : images) {
        Tk2Loaded d(image);
        ASSERT_TRUE(d.ok);
        ASSERT_TRUE(tables_agree(d.get()));
        ASSERT_EQ(d->graph_valid, 1);
        // The fixed seed gives the same edits on each run, so the step number printed by a failing
        // assertion can be reached again.
        std::mt19937 rng(11);
        int succeeded = 0;
        for (int i = 0; i < 400; ++i) {
            const std::vector<uint8_t> before = d.image();
            int db = 0;
            // Draws again while the database is empty, because a record index cannot be taken
            // modulo 0.
            do db = (int)(rng() % 16);
            while (d->record_count[db] == 0);
            // The database goes into bits 10 to 13 and the index below them, with cell 0: database
            // 5, record 3 is 0x1403.
            const uint16_t link = (uint16_t)(db << 10 | (int)(rng() % (uint32_t)d->record_count[db]));
            const int map = (int)(rng() % (uint32_t)d->map_count);
            const int x = (int)(rng() % (uint32_t)d->width[map]), y = (int)(rng() % (uint32_t)d->height[map]);
            int ok = 0;
            if (rng() % 2) {
                Tk2AppendRecordResult r;
                ok = tk2_v1_wmproject_append_record_to(d.get(), link, nullptr, map, x, y, &r);
            } else {
                Tk2CutRecordResult r;
                ok = tk2_v1_wmproject_cut_record_from(d.get(), link, nullptr, map, x, y, &r);
            }
            // Both calls return 0 or 1, so the sum counts successes. Cuts that found nothing are
            // among them.
            succeeded += ok;
            if (!ok) {
                ASSERT_EQ(d.image(), before) << i;
            }
            ASSERT_TRUE(tables_agree(d.get())) << i;
            ASSERT_EQ(tk2_v1_dungeon_validate_record_graph(d.get()), 1) << i;
        }
        // Makes sure the run was not mostly refusals, which would leave the table checks with
        // little to prove.
        EXPECT_GT(succeeded, 100);
    }
}

TEST(Tk2QueryPorts, TileRecordAndIndexPorts) {
    Small s;
    // 0x2C05 is database 11, record 5. It gives (3,2) a root that is marked but cannot be
    // resolved.
    s.w.set_raw_root(0, 3, 2, 0x2C05);  // names no record
    Tk2Loaded d(bytes_of(s.w, Tk2DungeonLayout::BigEndian));
    ASSERT_TRUE(d.ok);
    Tk2TileQueryResult q;
    ASSERT_EQ(tk2_v1_wmproject_get_tile_value(d.get(), 0, 1, 0, &q), 1);
    // 0x92 is type 4 in the top three bits, the mark 0x10, and the 2 the door square was made
    // with.
    EXPECT_EQ(q.raw, 0x92);
    EXPECT_EQ(q.type, 4);
    EXPECT_STREQ(q.routine, "TK2_GET_TILE_VALUE");
    EXPECT_EQ(q.line, 107);
    ASSERT_EQ(tk2_v1_wmproject_is_tile_passage(d.get(), 0, 1, 0, &q), 1);
    EXPECT_EQ(q.answer, 0);  // a door is no floor here
    ASSERT_EQ(tk2_v1_wmproject_is_tile_passage(d.get(), 0, 0, 0, &q), 1);
    EXPECT_EQ(q.answer, 1);
    EXPECT_EQ(q.line, 79);
    // (3,0) was not set by the fixture, so it is still a wall.
    ASSERT_EQ(tk2_v1_wmproject_is_tile_solid(d.get(), 0, 3, 0, &q), 1);
    EXPECT_EQ(q.answer, 1);
    EXPECT_EQ(q.line, 3871);
    // Map 0 is 4 wide, so x 4 is outside. The query fails, and the routine name is cleared instead
    // of keeping the one from the call before.
    EXPECT_EQ(tk2_v1_wmproject_is_tile_solid(d.get(), 0, 4, 0, &q), 0);
    EXPECT_EQ(q.valid, 0);
    EXPECT_EQ(q.routine, nullptr);

    Tk2TileRecordAddressResult a;
    ASSERT_EQ(tk2_v1_wmproject_get_address_of_tile_record(d.get(), 0, 2, 1, &a), 1);
    EXPECT_EQ(a.link, s.sword);
    EXPECT_EQ(a.database, 5);
    EXPECT_EQ(a.line, 69);
    // An unmarked square and a marked one whose root names nothing both fail, but with different
    // flags, so a caller can tell empty from unresolved.
    EXPECT_EQ(tk2_v1_wmproject_get_address_of_tile_record(d.get(), 0, 0, 0, &a), 0);
    EXPECT_EQ(a.no_record, 1);
    EXPECT_EQ(tk2_v1_wmproject_get_address_of_tile_record(d.get(), 0, 3, 2, &a), 0);
    EXPECT_EQ(a.not_addressable, 1);
    EXPECT_EQ(a.database, -1);

    Tk2ObjectIndexResult o;
    ASSERT_EQ(tk2_v1_wmproject_get_object_index_from_tile(d.get(), 0, 2, 1, &o), 1);
    // Entry 0 is the door. Column 2's word is 1 and no marked square lies above (2,1) in that
    // column, so the index is 1 + 0.
    EXPECT_EQ(o.index, 1);
    EXPECT_EQ(o.entry_word, (uint16_t)(s.sword >> 8 | (s.sword & 0xFF) << 8));  // raw, low byte first
    EXPECT_EQ(o.marked_above, 0);
    EXPECT_EQ(o.line, 44);
    EXPECT_EQ(tk2_v1_wmproject_get_object_index_from_tile(d.get(), 0, 0, 0, &o), 0);
    EXPECT_EQ(o.index, -1);
}

TEST(Tk2QueryPorts, ChangeCurrentMap) {
    Small s;
    Tk2Loaded d(bytes_of(s.w, Tk2DungeonLayout::Plain));
    Tk2ChangeMapResult r;
    // Changing to the map that is already current succeeds without filling in the map's data, so
    // width stays 0. The four position values are still recorded.
    ASSERT_EQ(tk2_v1_wmproject_change_current_map_to(d.get(), 1, 1, 5, 6, 7, 8, &r), 1);
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.position[3], 8);
    EXPECT_STREQ(r.routine, "CHANGE_CURRENT_MAP_TO");
    EXPECT_EQ(r.line, 328);
    ASSERT_EQ(tk2_v1_wmproject_change_current_map_to(d.get(), 0, 1, 5, 6, 7, 8, &r), 1);
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.descriptor_offset, 60);
    // Map 0 has four columns of two bytes each, so map 1's column words start 8 bytes into the
    // table.
    EXPECT_EQ(r.column_word_offset, d->column_table_offset + 8);
    EXPECT_EQ(r.square_area_offset, d->map_data_offset + d->square_offset[1]);
    EXPECT_EQ(tk2_v1_wmproject_change_current_map_to(d.get(), 0, -1, 0, 0, 0, 0, &r), 0);
    EXPECT_EQ(r.negative_map, 1);
    // The dungeon has maps 0 and 1; a negative number and one past the end are reported by
    // separate flags.
    EXPECT_EQ(tk2_v1_wmproject_change_current_map_to(d.get(), 0, 2, 0, 0, 0, 0, &r), 0);
    EXPECT_EQ(r.map_too_large, 1);
    EXPECT_EQ(tk2_v1_wmproject_change_current_map_to(nullptr, 0, 0, 0, 0, 0, 0, &r), 0);
}

TEST(Tk2QueryPorts, TextScanModes) {
    // Texts of kind 1 (bits 1-2 = 01) with id 9: two of class 11, one of
    // class 16 (remembered), one of the 0x78 band with bit 0 set.
    auto word = [](int top, int id, int bit0) { return (uint16_t)(top << 11 | id << 3 | 2 | bit0); };
    Tk2DungeonWriter w;
    w.add_map({.width = 3, .height = 3});
    w.add_map({.width = 3, .height = 3});
    for (auto [m, x, y] : {std::tuple{0, 1, 1}, {0, 2, 0}, {1, 0, 2}, {1, 2, 2}}) w.set_square(m, x, y, gktest::kTk2Floor);
    w.place(w.add_record(2, {word(11, 9, 0)}), 0, 1, 1);
    w.place(w.add_record(2, {word(11, 9, 1)}), 1, 0, 2);
    w.place(w.add_record(2, {word(16, 9, 0)}), 0, 2, 0);
    w.place(w.add_record(2, {(uint16_t)(0x7800 | 9 << 3 | 2 | 1)}), 1, 2, 2);
    w.set_party(0, 0, 1);
    Tk2Loaded d(bytes_of(w, Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    int x = -1, y = -1;
    Tk2TextScanResult r;
    // Mode 3 returns a count, here the two class 11 texts, one on each map. Note the order of the
    // output pointers: y comes before x.
    EXPECT_EQ(tk2_v1_wmproject_3d93b_text_scan(d.get(), 3, 0, 9, &y, &x, &r), 2);
    EXPECT_EQ(r.remembered_map, 0);
    EXPECT_STREQ(r.routine, "TK2_3D93B");
    EXPECT_EQ(r.line, 2108);
    // The fourth argument from mode 2's call, 2, selects the second match: the class 11 text at
    // (0,2) on map 1.
    EXPECT_EQ(tk2_v1_wmproject_3d93b_text_scan(d.get(), 2, 2, 9, &y, &x, &r), 1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(tk2_v1_wmproject_3d93b_text_scan(d.get(), 5, 9, 9, &y, &x, &r), 1);
    EXPECT_EQ(x, 2);
    // Order matters from here on. Mode 4 answers with the class 16 text's square on map 0 and also
    // changes the dungeon, so the mode 5 scan that succeeded just before now finds nothing.
    EXPECT_EQ(tk2_v1_wmproject_3d93b_text_scan(d.get(), 4, 9, 9, &y, &x, &r), 0);
    EXPECT_EQ(r.cleared, 1);
    EXPECT_EQ(x, 2);  // the remembered square
    EXPECT_EQ(y, 0);
    // A miss is -1, since 0 has already been a valid answer above.
    EXPECT_EQ(tk2_v1_wmproject_3d93b_text_scan(d.get(), 5, 9, 9, &y, &x, &r), -1);  // bit 0 cleared
}

TEST(Tk2QueryPorts, RawMapSceneAndArrangement) {
    Small s;
    Tk2Loaded d(bytes_of(s.w, Tk2DungeonLayout::Plain));
    Tk2RawMapSceneReceipt r;
    ASSERT_EQ(tk2_v1_dungeon_collect_raw_wmsave_map_scene(d.get(), 0, &r), 1);
    // Two squares of map 0 are marked. The scroll lies behind the sword, so it is not counted.
    EXPECT_EQ(r.marked, 2);
    EXPECT_EQ(r.per_database[0], 1);
    EXPECT_EQ(r.per_database[5], 1);
    EXPECT_EQ(r.per_database[7], 0);  // first records only
    Tk2Loaded g1(bytes_of(s.w, Tk2DungeonLayout::G1));
    // The raw scene is refused for the G1 layout, and the receipt left from the successful call
    // must no longer read as complete.
    EXPECT_EQ(tk2_v1_dungeon_collect_raw_wmsave_map_scene(g1.get(), 0, &r), 0);
    EXPECT_EQ(r.complete, 0);

    const std::vector<uint8_t> &edition = gktest::tk2_edition_files().dos_dungeon;
    Tk2ArrangeDungeonReceipt a;
    ASSERT_EQ(tk2_v1_TK2_ARRANGE_DUNGEON_receipt(edition.data(), edition.size(), &a), 1);
    EXPECT_EQ(a.outdoor, 1);
    // Every map is either outdoor or indoor, so with one outdoor map the rest must add up to the
    // map count less one.
    EXPECT_EQ(a.indoor, a.map_count - 1);
    EXPECT_EQ(a.graph_valid, 1);
    EXPECT_NE(a.combined_hash, 0u);
    // Cutting the input to 43 bytes leaves too little to read a dungeon from, and the receipt must
    // lose its earlier complete mark.
    EXPECT_EQ(tk2_v1_TK2_ARRANGE_DUNGEON_receipt(edition.data(), 43, &a), 0);
    EXPECT_EQ(a.complete, 0);
}

TEST(Tk2QueryPorts, ValueConverters) {
    EXPECT_EQ(tk2_v1_wmproject_tile_to_ulong(0x12345678u), 0x12345678u);
    EXPECT_EQ(tk2_v1_wmproject_tile_to_ubyte(0x1FFu), 0xFF);
    // Only the low 16 bits are kept, so 0x1FFFE becomes 0xFFFE.
    EXPECT_EQ(tk2_v1_wmproject_mk_record(0x1FFFEu), 0xFFFE);
    // Cut to 16 bits first, then read as signed: 0x18001 becomes 0x8001, which is 32769 - 65536 =
    // -32767.
    EXPECT_EQ(tk2_v1_wmproject_record_to_word(0x18001u), -32767);
    // The 16-bit value is sign-extended, so the end marker 0xFFFE turns into -2, while 0x7FFF,
    // with its top bit clear, keeps its value.
    EXPECT_EQ(tk2_v1_wmproject_record_to_long(0xFFFEu), -2);
    EXPECT_EQ(tk2_v1_wmproject_record_to_long(0x7FFFu), 0x7FFF);
}

}  // namespace
