// Title C's record databases: sets built from the synthetic edition's two
// dungeons, addressing past the counts, allocation with the miscellaneous
// reserve, chains (ends, cell bits, cycles from damaged data), recycling
// from the world and a dying creature's drops.
#include "tk2/data/tk2_v1_record_pool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/rules/tk2_v1_move_record.h"

using gktest::Tk2DungeonLayout;
using gktest::Tk2DungeonWriter;
using gktest::Tk2Loaded;

namespace {

// Owns one record pool set for the length of a test. The set starts zeroed, so the destructor can
// also run on one whose init was refused. Pass get() around instead of copying the wrapper, since
// two copies would hold the same block pointers and both would free them.
struct Set {
    Tk2RecordPoolSet s{};
    ~Set() { tk2_v1_record_pool_set_free(&s); }
    Tk2RecordPoolSet *operator->() { return &s; }
    Tk2RecordPoolSet *get() { return &s; }
};

// Reads one word of a record; at is a byte offset, so 0 is the next link and 2 the word after it.
// There is no null check: a link the set cannot address gives a null base, so callers pass links
// of existing records.
uint16_t word(const Tk2RecordPoolSet *s, int32_t link, int at) {
    return tk2_v1_record_pool_read_word(s, tk2_v1_record_pool_address(s, link) + at);
}
// The writing twin of word(), used to damage a chain by hand, with the same need for a link that
// exists.
void set_word(Tk2RecordPoolSet *s, int32_t link, int at, uint16_t v) {
    tk2_v1_record_pool_write_word(s, tk2_v1_record_pool_address_mut(s, link) + at, v);
}

// Collects the links from head on exactly as they are stored, cell bits included, so an expected
// list must carry those bits too.
std::vector<uint16_t> chain(const Tk2RecordPoolSet *s, uint16_t head) {
    std::vector<uint16_t> out;
    // The bound stops the walk at both marks, 0xFFFE for the end of a list and 0xFFFF for a free
    // record. The cap of 2,000 entries ends the loop even if a faulty operation left a cycle
    // behind, so a test fails instead of hanging.
    for (uint16_t l = head; l < 0xFFFE && out.size() < 2000;) {
        out.push_back(l);
        if (!tk2_v1_record_pool_next_link(s, l, &l)) break;
    }
    return out;
}

// A small plain dungeon: map 0 (8 x 8, one floor row) and map 1 (8 x 8).
struct Small {
    // Tests add their records to w first and call bytes() afterwards, because the loaded dungeon
    // is built from those bytes.
    Tk2DungeonWriter w;
    Small() {
        gktest::Tk2MapSpec spec;
        spec.width = spec.height = 8;
        w.add_map(spec);
        spec.level = 1;
        w.add_map(spec);
        // Squares (1,1) to (6,1) of both maps become floor, which gives the tests room to place
        // records on either map.
        for (int m = 0; m < 2; ++m)
            for (int x = 1; x < 7; ++x) w.set_square(m, x, 1, gktest::kTk2Floor);
        w.set_party(1, 1, 0);
        w.place(w.add_record(0, {0}), 0, 6, 1);  // map 0 needs one record
    }
};

// Finds the lowest item spec that maps to a database, so tests need no fixed spec numbers. It
// returns -1 when none of the 512 specs does; tests that depend on a real spec assert on that
// first.
int spec_of_db(int db) {
    for (int spec = 0; spec < 512; ++spec)
        if (tk2_v1_get_itemdb_of_itemspec_actuator(spec) == db) return spec;
    return -1;
}

}  // namespace

// Checks that a set's blocks hold the same bytes as the dungeon image they came from, for an
// edition with extension records and for one without.
TEST(Tk2RecordPool, SetsFromBothEditionDungeons) {
    const auto &f = gktest::tk2_edition_files();
    for (const auto *image : {&f.towns_dungeon, &f.dos_dungeon}) {
        Tk2Loaded d(*image);
        ASSERT_TRUE(d.ok);
        Set s;
        ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), d.get()), 1);
        EXPECT_EQ(s->valid, 1u);
        EXPECT_EQ(s->records_ready, 1u);
        for (int db = 0; db < 16; ++db) {
            const Tk2RecordPool &p = s->pools[db];
            EXPECT_EQ(p.record_size, (uint32_t)tk2_v1_record_pool_record_size(db)) << db;
            if (db >= 11 && db <= 13) EXPECT_EQ(p.records, nullptr);
            if (p.count == 0) continue;
            EXPECT_EQ((int)p.count, d->record_count[db]) << db;
            // The last record of the main block is the file's.
            const int32_t last = (db << 10) | (int)(p.count - 1);
            EXPECT_EQ(std::memcmp(tk2_v1_record_pool_address(s.get(), last),
                                  d->image + p.file_offset + (p.count - 1) * p.record_size,
                                  p.record_size),
                      0)
                << db;
        }
        // Without an extension block the index equal to count is already past the end, so it must
        // address nothing.
        if (!d.g1()) {
            EXPECT_EQ(s->pools[3].extension, nullptr);
            EXPECT_EQ(tk2_v1_record_pool_address(s.get(), (3 << 10) | s->pools[3].count), nullptr);
            continue;
        }
        // G1: the extension records continue the numbering.
        for (int db : {3, 4}) {
            const Tk2RecordPool &p = s->pools[db];
            ASSERT_EQ((int)p.count, db == 3 ? gktest::kTk2G1Actuators : gktest::kTk2G1Creatures);
            ASSERT_EQ((int)p.extension_count,
                      db == 3 ? gktest::kTk2ExtActuators : gktest::kTk2ExtCreatures);
            const int32_t first_ext = (db << 10) | (int)p.count;
            // The extension is a block of its own, so the address jumps from the main block to its
            // start exactly at index count.
            EXPECT_EQ(tk2_v1_record_pool_address(s.get(), first_ext), p.extension);
            EXPECT_EQ(std::memcmp(p.extension, d->image + p.extension_file_offset, p.record_size), 0);
            // The actuators fill all 1,024 indices; the creatures do not.
            if (p.count + p.extension_count < 1024) {
                const int32_t past = (db << 10) | (int)(p.count + p.extension_count);
                EXPECT_EQ(tk2_v1_record_pool_address(s.get(), past), nullptr);
            }
        }
    }
}

// Covers what must be refused: no dungeon, an empty dungeon, a set that was not built, an empty
// database and the two list marks.
TEST(Tk2RecordPool, RefusedSetsAndMarks) {
    Set s;
    EXPECT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), nullptr), 0);
    EXPECT_EQ(s->valid, 0u);
    Tk2Dungeon empty{};
    EXPECT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), &empty), 0);
    EXPECT_EQ(tk2_v1_record_pool_address(nullptr, 0), nullptr);
    // The set is still invalid here, so allocation reports -1.
    EXPECT_EQ(tk2_v1_record_pool_alloc_new_record(s.get(), 5), -1);

    Small small;
    Tk2Loaded d(small.w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    // The same set is built after two refusals, so a failed init must leave it in a state from
    // which init can succeed.
    ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), d.get()), 1);
    // A database of count 0 has no block, addresses nothing, allocates nothing.
    EXPECT_EQ(s->pools[5].records, nullptr);
    EXPECT_EQ(tk2_v1_record_pool_address(s.get(), 5 << 10), nullptr);
    EXPECT_EQ(tk2_v1_record_pool_alloc_new_record(s.get(), 5), -1);
    // The marks 0xFFFF and 0xFFFE as signed values. Links are passed as int32_t, so the negative
    // forms must be turned away as well.
    for (int32_t mark : {-1, -2}) EXPECT_EQ(tk2_v1_record_pool_address(s.get(), mark), nullptr);
    EXPECT_EQ(tk2_v1_record_pool_record_size(16), 0);
    // 0xC805 has 3 in bits 14-15 (the cell), 2 in bits 10-13 (the database) and 5 in the low ten
    // bits (the index). The cell must not leak into the database number.
    EXPECT_EQ(tk2_v1_record_handle_pool(0xC805), 2);
    EXPECT_EQ(tk2_v1_record_handle_index(0xC805), 5);
}

TEST(Tk2RecordPool, MiscellaneousReserveAndContainerHeads) {
    Small small;
    // Four free records are the smallest number that lets one plain request through and refuses
    // the next.
    for (int i = 0; i < 4; ++i) small.w.add_record(10, {});
    small.w.add_record(9, {});
    Tk2Loaded d(small.w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    Set s;
    ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), d.get()), 1);
    EXPECT_EQ(tk2_v1_record_pool_alloc_new_record(s.get(), 10), (10 << 10) | 0);
    // Three records are still free, yet the plain request fails: they are the reserve.
    EXPECT_EQ(tk2_v1_record_pool_alloc_new_record(s.get(), 10), -1);
    // Bit 15 of the request opens the reserve: 0x800A is database 10 with that bit set, and it
    // gets index 1. The bit does not excuse a bad database number, as the next line shows with 16.
    EXPECT_EQ(tk2_v1_record_pool_alloc_new_record(s.get(), 0x800A), (10 << 10) | 1);
    EXPECT_EQ(tk2_v1_record_pool_alloc_new_record(s.get(), 0x8000 | 16), -1);
    const int32_t box = tk2_v1_record_pool_alloc_new_record(s.get(), 9);
    ASSERT_EQ(box, 9 << 10);
    // A new record's next link is the end mark, not 0xFFFF, because 0xFFFF would make it count as
    // free and it could be handed out twice.
    EXPECT_EQ(word(s.get(), box, 0), 0xFFFE);
    EXPECT_EQ(word(s.get(), box, 2), 0xFFFE);  // empty contents
    // Freed and allocated again, the record is whole again.
    ASSERT_EQ(tk2_v1_record_pool_dealloc_record(s.get(), box), 1);
    // Freeing writes 0xFFFF into the next link. That word is the whole allocation state, which is
    // why the following request finds the same record again.
    EXPECT_EQ(word(s.get(), box, 0), 0xFFFF);
    EXPECT_EQ(tk2_v1_record_pool_alloc_new_record(s.get(), 9), box);
}

// Setting a type must change the type's own bits and leave the others of the word alone.
TEST(Tk2RecordPool, ItemTypesKeepTheirNeighbourBits) {
    Small small;
    // The given words are stored after the next link. Filling them with ones makes a wrongly
    // cleared neighbour bit visible. The records themselves are still free, so setting a type does
    // not require an allocated record.
    for (int db : {4, 5, 7, 8, 9}) small.w.add_record(db, {0xFFFF, 0xFFFF, 0xFFFF});
    Tk2Loaded d(small.w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    Set s;
    ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), d.get()), 1);
    // One expectation: the database, the type to store, the byte offset of the word that holds it
    // and that word's value afterwards.
    struct Case {
        int db, type, at;
        uint16_t expect;
    };
    // Type 0x85 loses bit 7 and leaves 5, so 0xFF80 | 5 = 0xFF85. For database 8, 0x13 goes to
    // 0x1300 while bit 15 and the low byte stay: 0x93FF. For database 9, 0x0B is 01 011 in binary:
    // 011 gives 0x6000, 01 gives 0x0002, and the kept bits 0x1FF9 complete 0x7FFB.
    const Case cases[] = {
        {5, 0x85, 2, 0xFF85},   // bits 0-6
        {8, 0x13, 2, 0x93FF},   // bits 8-14
        {9, 0x0B, 4, 0x7FFB},   // 0-2 in 13-15, 3-4 in 1-2 (01: word 3 becomes 0xFFFF)
        {7, 0x22, 2, 0xFFFF},   // scrolls take nothing
    };
    for (const Case &c : cases) {
        ASSERT_EQ(tk2_v1_record_pool_set_itemtype(s.get(), c.db << 10, c.type), 1) << c.db;
        EXPECT_EQ(word(s.get(), c.db << 10, c.at), c.expect) << c.db;
    }
    // A creature's type is the whole byte at offset 4, so 0x1C7 is cut to 0xC7.
    ASSERT_EQ(tk2_v1_record_pool_set_itemtype(s.get(), 4 << 10, 0x1C7), 1);
    EXPECT_EQ(tk2_v1_record_pool_address(s.get(), 4 << 10)[4], 0xC7);
    // Database 0 has no item type and reports 0, unlike the scrolls above, which report success
    // and change nothing.
    EXPECT_EQ(tk2_v1_record_pool_set_itemtype(s.get(), 0 << 10, 1), 0);
    EXPECT_EQ(tk2_v1_record_pool_set_itemtype(s.get(), -5, 1), 0);
}

TEST(Tk2RecordPool, AppendAndCut) {
    Small small;
    for (int i = 0; i < 4; ++i) small.w.add_record(10, {});
    Tk2Loaded d(small.w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    Set s;
    ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), d.get()), 1);
    // The links are 0x2800, 0x2801 and 0x2802, all with cell 0.
    const uint16_t a = 10 << 10, b = (10 << 10) | 1, c = (10 << 10) | 2;
    // A head of 0xFFFF counts as an empty list, just as 0xFFFE does in the relocation test.
    uint16_t head = 0xFFFF;
    ASSERT_EQ(tk2_v1_record_pool_append_to_list(s.get(), &head, a), 1);
    EXPECT_EQ(head, a);
    EXPECT_EQ(word(s.get(), a, 0), 0xFFFE);
    // Bit 15 puts b in cell 2. The bits live in the link that points to the record, here a's next
    // word, and not in the record b itself.
    ASSERT_EQ(tk2_v1_record_pool_append_to_list(s.get(), &head, b | 0x8000), 1);
    ASSERT_EQ(tk2_v1_record_pool_append_to_list(s.get(), &head, c), 1);
    EXPECT_EQ(chain(s.get(), head), (std::vector<uint16_t>{a, uint16_t(b | 0x8000), c}));
    // Appending a record already in the chain would close a loop.
    EXPECT_EQ(tk2_v1_record_pool_append_to_list(s.get(), &head, b), 0);
    EXPECT_EQ(chain(s.get(), head).size(), 3u);

    // Cutting compares whole links: the cell bits must match.
    EXPECT_EQ(tk2_v1_record_pool_cut_from_list(s.get(), &head, b), 0);
    EXPECT_EQ(tk2_v1_record_pool_cut_from_list(s.get(), &head, 0xFFFE), 0);
    // Taking b out of the middle makes a's next link point to c; taking out a, the first record,
    // moves the head itself to c.
    ASSERT_EQ(tk2_v1_record_pool_cut_from_list(s.get(), &head, b | 0x8000), 1);
    EXPECT_EQ(chain(s.get(), head), (std::vector<uint16_t>{a, c}));
    ASSERT_EQ(tk2_v1_record_pool_cut_from_list(s.get(), &head, a), 1);
    EXPECT_EQ(head, c);

    // A cycle from damaged data makes both fail instead of hanging.
    uint16_t loop = a;
    // Links a to b and b back to a, so the chain has no end mark. c is not part of it, so a search
    // for c would go round for good without a bound.
    set_word(s.get(), a, 0, b);
    set_word(s.get(), b, 0, a);
    EXPECT_EQ(tk2_v1_record_pool_append_to_list(s.get(), &loop, (10 << 10) | 3), 0);
    EXPECT_EQ(tk2_v1_record_pool_cut_from_list(s.get(), &loop, c), 0);
    EXPECT_EQ(word(s.get(), (10 << 10) | 3, 0), 0xFFFF);  // left free
}

// Moves records between a square and lists held in local heads, and checks that a failed move
// loses nothing.
TEST(Tk2RecordPool, RelocateAndTileCuts) {
    Small small;
    const uint16_t lone = small.w.add_record(10, {});
    small.w.place(lone, 1, 3, 1);
    const uint16_t spare = small.w.add_record(10, {});
    const uint16_t unused = small.w.add_record(10, {});  // stays free
    Tk2Loaded d(small.w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    Set s;
    ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), d.get()), 1);

    // The only record of a square: the head becomes 0xFFFE, the bit stays.
    ASSERT_EQ(tk2_v1_record_pool_cut_from_tile(s.get(), d.get(), 1, 3, 1, lone), 1);
    EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 1, 3, 1), 0xFFFE);
    EXPECT_NE(tk2_v1_dungeon_get_tile_raw(d.get(), 1, 3, 1) & 0x10, 0);
    // The square's list is now empty, so a second cut of the same record finds nothing and reports
    // 0.
    EXPECT_EQ(tk2_v1_record_pool_cut_from_tile(s.get(), d.get(), 1, 3, 1, lone), 0);

    uint16_t from = 0xFFFE, to = 0xFFFE;
    ASSERT_EQ(tk2_v1_record_pool_append_to_list(s.get(), &from, lone), 1);
    ASSERT_EQ(tk2_v1_record_pool_append_to_list(s.get(), &from, spare), 1);
    // Relocating cuts spare from one chain and appends it to the other, so both heads are passed
    // by address and may change.
    ASSERT_EQ(tk2_v1_record_pool_relocate(s.get(), &from, &to, spare), 1);
    EXPECT_EQ(chain(s.get(), from), (std::vector<uint16_t>{lone}));
    EXPECT_EQ(chain(s.get(), to), (std::vector<uint16_t>{spare}));
    // When the append fails (a target chain running into a free record)
    // the record goes back to the chain it came from instead of being lost.
    uint16_t broken_head = unused;
    EXPECT_EQ(tk2_v1_record_pool_relocate(s.get(), &from, &broken_head, lone), 0);
    EXPECT_EQ(chain(s.get(), from), (std::vector<uint16_t>{lone}));
    EXPECT_EQ(broken_head, unused);
}

// The receipt describes a walk along a chain up to the first creature: where it stopped, how many
// records it visited and whether it met anything but actuators before that.
TEST(Tk2RecordPool, FirstCreatureReceipt) {
    Small small;
    const uint16_t act = small.w.add_record(3, {});
    const uint16_t beast = small.w.add_record(4, {0xFFFE});
    const uint16_t item = small.w.add_record(10, {});
    small.w.place(act, 1, 2, 1);
    small.w.place(beast, 1, 2, 1);
    small.w.place(item, 1, 3, 1);
    Tk2Loaded d(small.w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    Set s;
    ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), d.get()), 1);
    Tk2FirstCreatureReceipt r;
    ASSERT_EQ(tk2_v1_record_pool_first_creature_receipt(s.get(), act, &r), 1);
    EXPECT_EQ(r.found, 1u);
    EXPECT_EQ(r.stop, beast);
    // The position counts visited records with the creature included: act is 1 and beast is 2.
    EXPECT_EQ(r.position, 2);
    EXPECT_EQ(r.only_actuators, 1);
    ASSERT_EQ(tk2_v1_record_pool_first_creature_receipt(s.get(), item, &r), 1);
    EXPECT_EQ(r.found, 0u);
    // Without a creature the walk ends at the end mark. The position is then the number of records
    // passed, here 1, and the item clears only_actuators.
    EXPECT_EQ(r.stop, 0xFFFE);
    EXPECT_EQ(r.position, 1);
    EXPECT_EQ(r.only_actuators, 0);
    EXPECT_EQ(tk2_v1_record_pool_first_creature_receipt(s.get(), 0xFFFF, &r), 0);
}

TEST(Tk2RecordPool, CloneRefusesAnUnreadySource) {
    const auto &f = gktest::tk2_edition_files();
    Tk2Loaded d(f.dos_dungeon);
    Set s, copy;
    ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), d.get()), 1);
    ASSERT_EQ(tk2_v1_record_pool_set_clone(copy.get(), s.get()), 1);
    // Different extension pointers show that the clone owns its blocks. Shared ones would be freed
    // twice when both wrappers are destroyed.
    EXPECT_NE(copy->pools[3].extension, s->pools[3].extension);
    for (int db = 0; db < 16; ++db) {
        const Tk2RecordPool &p = s->pools[db], &q = copy->pools[db];
        ASSERT_EQ(p.count, q.count);
        ASSERT_EQ(p.extension_count, q.extension_count);
        if (p.count) EXPECT_EQ(std::memcmp(p.records, q.records, p.count * p.record_size), 0);
    }
    // Clears just the flag; the blocks stay in place, so the refusal must come from the flag and
    // not from missing records.
    s->records_ready = 0;
    Tk2RecordPoolSet untouched{};
    // The odd byte_order serves as a marker: if it survives, the refused clone did not write to
    // its destination.
    untouched.byte_order = 77;
    EXPECT_EQ(tk2_v1_record_pool_set_clone(&untouched, s.get()), 0);
    EXPECT_EQ(untouched.byte_order, 77);
    EXPECT_EQ(tk2_v1_record_pool_set_clone(&untouched, nullptr), 0);
}

// A copy kept to put a set back: copied again it keeps its blocks and
// follows the source's records; a set of other sizes gets blocks of its
// sizes; an unready or missing source leaves it as it was.
TEST(Tk2RecordPool, CopyReusesTheDestinationsBlocks) {
    const auto &f = gktest::tk2_edition_files();
    Tk2Loaded d(f.dos_dungeon);
    Set s, copy;
    ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), d.get()), 1);
    // Compares sizes, offsets and record bytes but not pointers. It is not symmetric: valid and
    // records_ready are tested on the second set alone, so the copy has to be the second argument.
    auto same = [](const Tk2RecordPoolSet &a, const Tk2RecordPoolSet &b) {
        for (int db = 0; db < 16; ++db) {
            const Tk2RecordPool &p = a.pools[db], &q = b.pools[db];
            if (p.count != q.count || p.extension_count != q.extension_count || p.record_size != q.record_size ||
                p.file_offset != q.file_offset || p.extension_file_offset != q.extension_file_offset)
                return false;
            if (p.count && std::memcmp(p.records, q.records, (size_t)p.count * p.record_size) != 0) return false;
            if (p.extension_count &&
                std::memcmp(p.extension, q.extension, (size_t)p.extension_count * p.record_size) != 0)
                return false;
        }
        return a.byte_order == b.byte_order && a.big_endian == b.big_endian && b.valid && b.records_ready;
    };
    ASSERT_EQ(tk2_v1_record_pool_set_copy(copy.get(), s.get()), 1);
    EXPECT_TRUE(same(s.s, copy.s));
    EXPECT_NE(copy->pools[3].records, s->pools[3].records);
    // Remembers the block's address so that the next copy can be seen to reuse it. The source byte
    // is changed in between, because otherwise a copy that did nothing would pass as well.
    const uint8_t *kept = copy->pools[3].records;
    s->pools[3].records[5] ^= 0x5A;
    ASSERT_EQ(tk2_v1_record_pool_set_copy(copy.get(), s.get()), 1);
    EXPECT_EQ(copy->pools[3].records, kept);
    EXPECT_TRUE(same(s.s, copy.s));

    Small small;
    Tk2Loaded other(small.w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(other.ok);
    Set t;
    ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(t.get(), other.get()), 1);
    // copy still holds the large edition's blocks here, so this copy has to replace them with
    // blocks of the small set's sizes.
    ASSERT_EQ(tk2_v1_record_pool_set_copy(copy.get(), t.get()), 1);
    EXPECT_TRUE(same(t.s, copy.s));

    t->records_ready = 0;
    EXPECT_EQ(tk2_v1_record_pool_set_copy(copy.get(), t.get()), 0);
    EXPECT_EQ(tk2_v1_record_pool_set_copy(copy.get(), nullptr), 0);
    t->records_ready = 1;
    // After both refusals the copy must still match the small set it was last filled from.
    EXPECT_TRUE(same(t.s, copy.s));
}

// Recycling takes unkept items from other maps' squares (not behind a
// protecting text), then from creatures' possessions.
TEST(Tk2RecordPool, RecyclesFromTheWorld) {
    Small small;
    auto &w = small.w;
    const int weapon = spec_of_db(5);
    ASSERT_GE(weapon, 0);
    const uint16_t protect = w.add_record(2, {0x2002});
    const uint16_t behind = w.add_record(5, {});
    w.place(protect, 1, 1, 1);
    w.place(behind, 1, 1, 1);
    // Bit 7 of the second word, just above the seven type bits, marks the weapon as one to keep.
    const uint16_t kept = w.add_record(5, {0x0080});
    const uint16_t taken = w.add_record(5, {});
    const uint16_t after = w.add_record(10, {});
    w.place(kept, 1, 2, 1);
    w.place(taken, 1, 2, 1);
    w.place(after, 1, 2, 1);
    const uint16_t owner = w.add_record(4, {});
    const uint16_t carried = w.add_record(5, {});
    w.place(owner, 0, 4, 1);
    // A creature's second word is the head of its possessions. The carried weapon is not put on a
    // square, so its end mark is written by hand; left at 0xFFFF it would count as free.
    w.record_words(owner)[1] = carried;
    w.record_words(carried)[0] = 0xFFFE;
    Tk2Loaded d(w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    Set s;
    ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), d.get()), 1);
    // The current map is never searched for squares.
    EXPECT_EQ(tk2_v1_alloc_new_dbitem_from_world(s.get(), d.get(), 1, weapon), carried);
    EXPECT_EQ(word(s.get(), owner, 2), 0xFFFE);
    // With map 0 current, map 1 is searched: behind is protected, kept has its bit set, so taken
    // is the one that goes. Its neighbours are then linked to each other.
    EXPECT_EQ(tk2_v1_alloc_new_dbitem_from_world(s.get(), d.get(), 0, weapon), taken);
    EXPECT_EQ(chain(s.get(), (uint16_t)tk2_v1_dungeon_get_first_thing(d.get(), 1, 2, 1)),
              (std::vector<uint16_t>{kept, after}));
    EXPECT_EQ(word(s.get(), taken, 0), 0xFFFE);
    // The two weapons still on map 1 are the protected and the kept one, and the creature has
    // nothing left, so the request fails.
    EXPECT_EQ(tk2_v1_alloc_new_dbitem_from_world(s.get(), d.get(), 0, weapon), -1);
    EXPECT_EQ(tk2_v1_alloc_new_dbitem_from_world(s.get(), d.get(), 2, weapon), -1);
    EXPECT_EQ(tk2_v1_alloc_new_dbitem_from_world(s.get(), d.get(), 0, spec_of_db(3)), -1);
}

// A recycled container is cut from its chain and its contents freed: the
// records behind it stay on the square and nothing stays allocated out of
// every chain.
TEST(Tk2RecordPool, RecycledContainerLeavesNothingUnreachable) {
    Small small;
    auto &w = small.w;
    const int box_spec = spec_of_db(9);
    ASSERT_GE(box_spec, 0);
    const uint16_t box = w.add_record(9, {});
    const uint16_t in1 = w.add_record(10, {}), in2 = w.add_record(10, {});
    const uint16_t behind = w.add_record(10, {});
    w.place(box, 1, 3, 1);
    w.place(behind, 1, 3, 1);
    // The container's second word heads its contents: in1, then in2, then the end mark, which is
    // written by hand because the contents are not placed on a square.
    w.record_words(box)[1] = in1;
    w.chain(in1, {in2});
    w.record_words(in2)[0] = 0xFFFE;
    Tk2Loaded d(w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    Set s;
    ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), d.get()), 1);
    ASSERT_EQ(word(s.get(), in1, 0), in2);
    EXPECT_EQ(tk2_v1_alloc_new_dbitem(s.get(), box_spec), -1);  // the only container is in use
    ASSERT_EQ(tk2_v1_alloc_new_dbitem_from_world(s.get(), d.get(), 0, box_spec), box);
    EXPECT_EQ(chain(s.get(), (uint16_t)tk2_v1_dungeon_get_first_thing(d.get(), 1, 3, 1)),
              (std::vector<uint16_t>{behind}));
    EXPECT_EQ(word(s.get(), box, 2), 0xFFFE);
    // The contents are back in the free state, so later allocations can use them.
    EXPECT_EQ(word(s.get(), in1, 0), 0xFFFF);
    EXPECT_EQ(word(s.get(), in2, 0), 0xFFFF);
}

// Runs the drops twice on three weapon records, so the second run has one record for the two it
// wants.
TEST(Tk2RecordPool, DropsPlaceTheirItems) {
    Small small;
    for (int i = 0; i < 3; ++i) small.w.add_record(5, {});
    Tk2Loaded d(small.w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    Set s;
    ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), d.get()), 1);
    // The item spec is the slot word shifted down by seven bits: 0x0101 >> 7 = 2. The other ten
    // entries are zero and add no attempts. Entry 0 is reported as slot 10.
    uint16_t slots[11] = {0x0101};
    uint32_t seed = 1234;
    uint16_t head = 0xFFFE;
    Tk2DropPlacement pl[8];
    int attempted = 0;
    EXPECT_EQ(tk2_v1_drops_place_source_slots(s.get(), d.get(), 0, slots, &seed, 2, 1, 0, 5, 5,
                                              &head, pl, 8, &attempted),
              2);
    EXPECT_EQ(attempted, 2);
    const auto placed = chain(s.get(), head);
    ASSERT_EQ(placed.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(pl[i].slot, 10u);
        EXPECT_EQ(pl[i].item_spec, 2);
        EXPECT_EQ(pl[i].database, 5u);
        // Placements are reported in the order of the chain. The stored link carries the cell in
        // its top two bits, so link >> 14 must give the reported cell.
        EXPECT_EQ(pl[i].link, placed[(size_t)i]);
        EXPECT_EQ(pl[i].cell, placed[(size_t)i] >> 14);
        EXPECT_EQ(pl[i].appended, 1u);
        EXPECT_EQ(word(s.get(), placed[(size_t)i], 2) & 0x7F,
                  tk2_v1_get_itemtype_of_itemspec_actuator(2));
    }
    // Two more wanted where one is left: the second fails and says why;
    // the next slot still runs. On the reference square the cell is the
    // direction plus one random bit.
    slots[0] = 0x0101;
    // 0x0100 | 0x0180 is 0x0180, and shifted down by seven that is spec 3.
    slots[1] = 0x0100 | (3 << 7);
    attempted = 0;
    // No list head is passed, so nothing can be appended and the result is 0, although the first
    // item does get a record. The result counts appended items, while attempted counts all tries,
    // failed ones too: 2 for the first slot and 1 for the second.
    EXPECT_EQ(tk2_v1_drops_place_source_slots(s.get(), d.get(), 0, slots, &seed, 5, 5, 3, 5, 5,
                                              nullptr, pl, 8, &attempted),
              0);
    EXPECT_EQ(attempted, 3);
    EXPECT_EQ(pl[0].failed, 0u);
    // Direction 3 plus a random bit is 3 or 4, and cells wrap at four, so 4 becomes 0.
    EXPECT_TRUE(pl[0].cell == 3 || pl[0].cell == 0);
    EXPECT_EQ(pl[0].on_reference_square, 1u);
    EXPECT_EQ(pl[1].failed, 1u);
    EXPECT_EQ(pl[1].link, 0xFFFF);
    EXPECT_EQ(pl[1].cell, -1);
    EXPECT_EQ(pl[2].item_spec, 3);
    EXPECT_EQ(tk2_v1_drops_place_source_slots(s.get(), d.get(), 0, nullptr, &seed, 0, 0, 0, 0, 0,
                                              nullptr, nullptr, 0, &attempted),
              0);
    // attempted still held 3 from the run before, so 0 shows that it is written even when there
    // are no slots.
    EXPECT_EQ(attempted, 0);
}

// The big-endian layout: records read and written high byte first.
TEST(Tk2RecordPool, BigEndianSets) {
    Small small;
    // The value lands in the second word, after the next link, so the record stays free and can be
    // allocated below.
    small.w.add_record(5, {0x1234});
    for (uint16_t magic : {0x3093, 0x3094, 0x313B}) {
        Tk2Loaded d(small.w.bytes(Tk2DungeonLayout::BigEndian, magic));
        ASSERT_TRUE(d.ok) << magic;
        Set s;
        ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), d.get()), 1) << magic;
        EXPECT_EQ(s->big_endian, 1u);
        const int32_t link = tk2_v1_record_pool_alloc_new_record(s.get(), 5);
        ASSERT_EQ(link, 5 << 10);
        const uint8_t *r = tk2_v1_record_pool_address(s.get(), link);
        // The end mark 0xFFFE is stored as FF FE. The type goes into the low byte of the second
        // word, which in this layout is at offset 3 instead of 2.
        EXPECT_EQ(r[0], 0xFF);
        EXPECT_EQ(r[1], 0xFE);
        ASSERT_EQ(tk2_v1_record_pool_set_itemtype(s.get(), link, 0x12), 1);
        EXPECT_EQ(r[3], 0x12);
    }
}

// A database grown for the running game (as the game's start grows the
// missile and cloud databases) has records the dungeon file lacks: the
// dungeon gains copies of them beside its image, which stays the file's,
// so a record made there can be written into the dungeon as well. Growing
// again copies the new ones too; a set in the other byte order changes
// nothing.
TEST(Tk2RecordPool, TheDungeonGainsTheRecordsOfAGrownDatabase) {
    Small small;
    for (int i = 0; i < 2; ++i) small.w.add_record(15, {});
    Tk2Loaded d(small.w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    Tk2Dungeon *dungeon = d.get();
    Set s;
    ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(s.get(), dungeon), 1);
    ASSERT_EQ(s->pools[15].count, 2u);
    const std::vector<uint8_t> file(dungeon->image, dungeon->image + dungeon->size);
    const int64_t records = tk2_v1_dungeon_total_records(dungeon);
    // Replaces the pool's block with a larger one: old records are copied, new ones are zeroed and
    // marked free. The block comes from malloc because the old one is released with free and the
    // set later releases this one. The count is raised last, as the copy and the loop still need
    // the old value. Counts passed must grow, or the copy would overrun the block.
    auto grow = [&](uint32_t count) {
        Tk2RecordPool &p = s->pools[15];
        auto *block = static_cast<uint8_t *>(std::malloc((size_t)count * p.record_size));
        std::memcpy(block, p.records, (size_t)p.count * p.record_size);
        for (uint32_t r = p.count; r < count; ++r) {
            std::memset(block + r * p.record_size, 0, p.record_size);
            gk_put_le16(block + r * p.record_size, 0xFFFF);
            block[r * p.record_size + 2] = (uint8_t)r;  // told apart by their third byte
        }
        std::free(p.records);
        p.records = block;
        p.count = count;
    };
    // Tells whether the set and the dungeon hold the same record at an index of database 15. The
    // first four bytes are enough, since they include the third byte that grow() sets: new record
    // 3 starts FF FF 03 00. A record unknown to either side counts as not mirrored.
    auto mirrored = [&](int index) {
        const uint16_t link = (uint16_t)(15 << 10 | index);
        const uint8_t *in_set = tk2_v1_record_pool_address(s.get(), link);
        const uint8_t *in_dungeon = tk2_v1_dungeon_get_thing_record(dungeon, link, nullptr, nullptr, nullptr);
        return in_set && in_dungeon && std::memcmp(in_set, in_dungeon, 4) == 0;
    };

    EXPECT_EQ(tk2_v1_record_pool_extend_dungeon(s.get(), dungeon), 1) << "nothing is missing";
    EXPECT_EQ(dungeon->size, file.size());
    grow(5);
    // Growing the set alone does not touch the dungeon; the copies appear with the extend call.
    EXPECT_FALSE(mirrored(3));
    ASSERT_EQ(tk2_v1_record_pool_extend_dungeon(s.get(), dungeon), 1);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(mirrored(i)) << i;
    EXPECT_EQ(tk2_v1_dungeon_get_thing_record(dungeon, 15 << 10 | 5, nullptr, nullptr, nullptr), nullptr);
    // Growing from 2 to 5 adds three records, and index 5 is the first one past them.
    EXPECT_EQ(tk2_v1_dungeon_total_records(dungeon), records + 3);
    EXPECT_EQ(std::vector<uint8_t>(dungeon->image, dungeon->image + dungeon->size), file)
        << "the image stays the file's";
    // Link 0 is record 0 of database 0, which Small placed on this square. The square lists must
    // still read as before once the dungeon has grown.
    EXPECT_EQ(tk2_v1_dungeon_get_first_thing(dungeon, 0, 6, 1), 0);

    grow(7);
    // Flips the flag alone, so set and dungeon disagree on byte order while two records are
    // waiting to be copied. The refusal must leave the grown size as it was.
    s->big_endian = 1;
    const size_t grown = dungeon->grown_size;
    EXPECT_EQ(tk2_v1_record_pool_extend_dungeon(s.get(), dungeon), 0) << "another byte order";
    EXPECT_EQ(dungeon->grown_size, grown);
    EXPECT_FALSE(mirrored(6));
    s->big_endian = 0;
    ASSERT_EQ(tk2_v1_record_pool_extend_dungeon(s.get(), dungeon), 1);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(mirrored(i)) << i;
    // The total is measured against the file's two records: 7 - 2 = 5, not 2 on top of a fresh
    // count.
    EXPECT_EQ(tk2_v1_dungeon_total_records(dungeon), records + 5);
    EXPECT_EQ(tk2_v1_record_pool_extend_dungeon(nullptr, dungeon), 0);
}

// The actuator types that keep a square's items from the recycler.
TEST(Tk2RecordPool, ProtectingActuatorTypes) {
    std::vector<int> protecting;
    // Collects each type from 0 to 43 with a nonzero table entry, so a failure prints the whole
    // list and shows which type differs.
    for (int type = 0; type < 44; ++type)
        if (tk2_v1_table_1d324c[type]) protecting.push_back(type);
    EXPECT_EQ(protecting, (std::vector<int>{1, 2, 4, 7, 9, 26, 41, 42, 43}));
}
