/*
 * Checks loading of graphics files in both byte orders, lookup of records by key, walking them
 * with a cursor, and the receipts that describe entry 0 and the open count. Most cases build a
 * file in memory, sometimes damage chosen bytes, and load it through Loaded, which keeps the
 * result of init so that refused files can be tested too. Keys are given as category, index, type
 * and sub; in these files words have type 11, data type 8 and text type 5. One case writes a seed
 * file, and only when an environment variable asks for it.
 */
#include "tk2/data/tk2_v1_gdat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "support/tk2_graphics_writer.h"
#include "support/tk2_synthetic_edition.h"

using gktest::Tk2GraphicsWriter;

namespace {

// Init is kept rather than asserted, since several cases expect -1. The loader goes on reading
// from bytes, so the vector must stay unchanged in size while the loader is in use. The destructor
// also runs the free after a refused init.
struct Loaded {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    int init = -1;
    explicit Loaded(std::vector<uint8_t> b) : bytes(std::move(b)) {
        init = tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size());
    }
    ~Loaded() { tk2_v1_asset_loader_free(&l); }
};

// The small file most cases start from: a word, a picture and a text.
Tk2GraphicsWriter small(int version = 5, bool big = false) {
    Tk2GraphicsWriter g(version, big);
    // 0x0040 is bit 6 alone, which the structure receipt later reports as flag_bit6.
    g.set_global_flags(0x0040);
    g.add_word(14, 1, 15, 120);
    g.add_data(3, 4, 5, {1, 2, 3, 4, 5});
    g.add_text(16, 1, 0, "SWORD");
    return g;
}

}  // namespace

TEST(Tk2Gdat, SyntheticFilesPassTheGraphicsOwnersFourChecks) {
    Tk2GraphicsWriter be = small(5, true);
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"version 4", gktest::tk2_edition_files().towns_graphics},
                 {"version 5 little-endian", gktest::tk2_edition_files().dos_graphics},
                 {"version 5 big-endian", be.bytes()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own copy of the bytes, so one loader cannot affect the next.
        Loaded f(c.bytes);
        ASSERT_EQ(f.init, 0);
        EXPECT_EQ(tk2_v1_asset_loader_verify(&f.l), 1);
        EXPECT_EQ(tk2_v1_asset_loader_validate_typed_graph(&f.l), 1);
        Tk2GdatStructureReceipt r;
        EXPECT_EQ(tk2_v1_read_graphics_structure_receipt(&f.l, &r), 1);
        EXPECT_EQ(r.file_short, 0);
        EXPECT_GT(r.check, 1u);
    }
    Loaded b(be.bytes());
    EXPECT_EQ(b.l.big_endian, 1u);
    uint64_t size = 0;
    const uint8_t *p = tk2_v1_asset_load_typed_sized(&b.l, 3, 4, 8, 5, &size);
    ASSERT_NE(p, nullptr);
    // Data bytes come back in stored order whatever the byte order of the file; only numbers such
    // as the word 120 below depend on it.
    EXPECT_EQ(std::vector<uint8_t>(p, p + size), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    uint16_t word = 0;
    EXPECT_EQ(tk2_v1_query_gdat_entry_data_index(&b.l, 14, 1, 11, 15, &word), 1);
    EXPECT_EQ(word, 120);
    Tk2GdatStructureReceipt r;
    tk2_v1_read_graphics_structure_receipt(&b.l, &r);
    EXPECT_EQ(r.global_flags, 0x40);
    EXPECT_EQ(r.flag_bit6, 1);
    EXPECT_EQ(r.flag_limit, 31u);
}

TEST(Tk2Gdat, SignatureAndSizeBands) {
    // Big-endian version 5 below 2 MiB: init takes it, the re-check does not.
    Tk2GraphicsWriter g = small(5, true);
    // 1,572,864 bytes is 1.5 MiB, between the 1 MiB and 2 MiB marks.
    g.set_minimum_size(1572864);
    Loaded mid(g.bytes());
    ASSERT_EQ(mid.init, 0);
    EXPECT_EQ(tk2_v1_asset_loader_verify(&mid.l), 0);

    std::vector<uint8_t> le = small(5, false).bytes();
    struct Case {
        uint8_t b0, b1;
        int init;
        uint32_t big;
    } cases[] = {{0x05, 0x80, 0, 0}, {0x80, 0x05, 0, 1}, {0x05, 0x00, -1, 0}, {0x80, 0x80, -1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << (int)c.b0 << " " << (int)c.b1);
        std::vector<uint8_t> bytes = le;
        bytes[0] = c.b0;
        bytes[1] = c.b1;
        if (c.big) {  // the rest of the header in big-endian order too
            std::vector<uint8_t> src = small(5, true).bytes();
            bytes = src;
        }
        Loaded f(bytes);
        EXPECT_EQ(f.init, c.init);
        if (c.init == 0) {
            EXPECT_EQ(f.l.version, 5);
            EXPECT_EQ(f.l.big_endian, c.big);
        } else {
            // A refused file must leave the loader empty, with no record table for a caller to use
            // by mistake.
            EXPECT_EQ(f.l.ready, 0u);
            EXPECT_EQ(f.l.records, nullptr);
        }
    }
    // A version 5 file in the version 4 band, and a 7-byte file.
    Tk2GraphicsWriter v5small = small(5, false);
    v5small.set_minimum_size(3 * 1048576);
    EXPECT_EQ(Loaded(v5small.bytes()).init, -1);
    EXPECT_EQ(Loaded(std::vector<uint8_t>(7, 0x80)).init, -1);
}

TEST(Tk2Gdat, IndexFieldsAndFirstRecordWins) {
    // T two bytes wide holding 0x0105: category 5, outside the counts.
    Tk2GraphicsWriter wide(5, false);
    // Each pair is a field letter and its width in bytes. A record is laid out in this order, so X
    // takes byte 0 and T bytes 1 and 2.
    wide.set_fields({{'X', 1}, {'T', 2}, {'I', 1}, {'D', 1}, {'S', 1}, {'P', 2}});
    wide.add_record({5, 1, 11, 2}, 77);
    std::vector<uint8_t> bytes = wide.bytes();
    // The one record follows the six descriptors; its T field is at byte 1.
    uint32_t base = 2 * (uint32_t)(bytes[2] | bytes[3] << 8) + 6;
    // Skips the 6 leading bytes of the index and six 2-byte descriptors, then the one-byte X.
    bytes[base + 6 + 12 + 1] = 0x01;
    Loaded w(bytes);
    ASSERT_EQ(w.init, 0);
    // The table keeps only the low byte of 0x0105, so the record shows category 5 although the
    // count for 5 stays 0.
    EXPECT_EQ(w.l.records[0].category, 5);
    EXPECT_EQ(tk2_v1_asset_category_entry_count(&w.l, 5), 0);
    int32_t v = 0;
    // Field 4 is P, which holds the word given to add_record.
    EXPECT_EQ(tk2_v1_query_gdat_entry_value(&w.l, 0, 4, &v), 1);
    EXPECT_EQ(v, 77);
    EXPECT_EQ(tk2_v1_query_gdat_entry_value(&w.l, 0, 5, &v), 0);  // no F declared

    // Two records of one key: the first answers, even when its entry is empty.
    Tk2GraphicsWriter g(5, false);
    // The two records differ in length, so the size returned below tells which one answered: 2 for
    // the first, 1 for the second.
    g.add_data(2, 2, 2, {9, 9});
    g.add_data(2, 2, 2, {8});
    uint16_t empty = g.add_entry({});
    g.add_record({3, 3, 8, 3}, empty);
    g.add_data(3, 3, 3, {7});
    Loaded f(g.bytes());
    ASSERT_EQ(f.init, 0);
    uint64_t size = 0;
    const uint8_t *p = tk2_v1_asset_load_typed_sized(&f.l, 2, 2, 8, 2, &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(p[0], 9);
    // The later record of this key does hold a byte, but lookup stops at the first match and does
    // not fall back to it.
    EXPECT_EQ(tk2_v1_asset_load_typed_sized(&f.l, 3, 3, 8, 3, &size), nullptr);
    EXPECT_EQ(size, 0u);
    Tk2GdatEntryDescriptor d;
    EXPECT_EQ(tk2_v1_query_gdat_entry(&f.l, 3, 3, 8, 3, &d), 0);
    EXPECT_EQ(d.found, 0);
    // Init accepts this file, so passing init does not imply that the typed graph is valid.
    EXPECT_EQ(tk2_v1_asset_loader_validate_typed_graph(&f.l), 0);
    // The count is of records, not of distinct keys: both records of the repeated key are
    // included.
    EXPECT_EQ(tk2_v1_asset_category_entry_count(&f.l, 2), 2);

    // Keys out of range fail; the index built at init is not consulted.
    EXPECT_EQ(tk2_v1_query_gdat_entry(&f.l, 2, 2, 8, 256, &d), 0);
    EXPECT_EQ(tk2_v1_query_gdat_entry(&f.l, 241, 2, 8, 2, &d), 0);
    EXPECT_EQ(tk2_v1_query_gdat_entry(&f.l, -1, 2, 8, 2, &d), 0);
}

TEST(Tk2Gdat, InlineRecordsRawEntriesAndCopies) {
    Loaded f(small().bytes());
    ASSERT_EQ(f.init, 0);
    Tk2GdatEntryDescriptor d;
    ASSERT_EQ(tk2_v1_query_gdat_entry(&f.l, 14, 1, 11, 15, &d), 1);
    // A word is held in the record itself. It is found, yet has no data block, so the loadable
    // query and the pointer query both turn it down.
    EXPECT_EQ(d.has_data, 0);
    EXPECT_EQ(d.offset, 0u);
    EXPECT_EQ(tk2_v1_query_gdat_entry_if_loadable(&f.l, 14, 1, 11, 15, &d), 0);
    // Starts at 7 to show that a failed query writes 0 to the size instead of leaving it alone.
    uint64_t size = 7;
    EXPECT_EQ(tk2_v1_query_gdat_entry_data_ptr(&f.l, 14, 1, 11, 15, &size), nullptr);
    EXPECT_EQ(size, 0u);

    ASSERT_EQ(tk2_v1_query_gdat_entry(&f.l, 3, 4, 8, 5, &d), 1);
    uint32_t off = 0;
    EXPECT_EQ(tk2_gdat_raw_bounds(&f.l, d.entry_number, &off, &size), 1);
    EXPECT_EQ(off, d.offset);
    EXPECT_EQ(size, 5u);
    // Entry numbers run from 0, so entry_count is the first one out of range. The offset set by
    // the call before must be cleared.
    EXPECT_EQ(tk2_gdat_raw_bounds(&f.l, f.l.entry_count, &off, &size), 0);
    EXPECT_EQ(off, 0u);
    EXPECT_EQ(tk2_v1_load_gdat_raw_data(&f.l, -1, &size), nullptr);

    uint8_t buf[5] = {};
    Tk2GdatEntryCopyReceipt rc;
    // The entry has 5 bytes: room for 4 is refused, room for exactly 5 is enough.
    EXPECT_EQ(tk2_v1_load_gdat_entry_data_to(&f.l, 3, 4, 8, 5, buf, 4, &rc), 0);
    EXPECT_EQ(tk2_v1_load_gdat_entry_data_to(&f.l, 3, 4, 8, 5, buf, 5, &rc), 1);
    EXPECT_EQ(buf[4], 5);
    Tk2GdatDirectReceipt dr;
    EXPECT_NE(tk2_v1_direct_query_gdat_entry_data_buff_receipt(&f.l, 16, 1, 5, 0, &size, &dr),
              nullptr);
    EXPECT_EQ(size, 6u);  // "SWORD" and its NUL
    EXPECT_EQ(dr.found, 1);
    uint64_t text = 0;
    EXPECT_NE(tk2_v1_asset_load_text_sized(&f.l, 16, 1, 0, &text), nullptr);
    EXPECT_NE(tk2_v1_asset_load(&f.l, 16, 1, 0), nullptr);
}

TEST(Tk2Gdat, CursorClampsItsRangeAndWalksInFileOrder) {
    Tk2GraphicsWriter g(5, false);
    g.add_data(200, 1, 8, {1});
    g.add_data(4, 1, 8, {2});
    g.add_data(4, 2, 7, {3});
    g.add_data(4, 1, 8, {4});  // second record of a key: answered by the first
    Loaded f(g.bytes());
    ASSERT_EQ(f.init, 0);
    // The walk starts at position 0 with a category range of -5 to 300, which is clamped to 0 to
    // 240 in the cursor itself. Index 1 drops the record with index 2, and -1 restricts nothing.
    Tk2GdatCursor c = {0, -5, 300, 1, 8, -1};
    Tk2GdatEntryDescriptor d;
    std::vector<int> categories;
    std::vector<uint16_t> entries;
    // Each call resumes from the position the last one stored, so the same cursor must be passed
    // until it returns 0.
    while (tk2_v1_query_next_gdat_entry(&f.l, &c, &d)) {
        categories.push_back(d.category);
        entries.push_back(d.entry_number);
    }
    EXPECT_EQ(c.min_category, 0);
    EXPECT_EQ(c.max_category, 240);
    EXPECT_EQ(c.position, f.l.record_count);
    // Category 200 comes first because it was written first; the walk does not sort.
    EXPECT_EQ(categories, (std::vector<int>{200, 4, 4}));
    // The cursor visits the repeated record, but its descriptor is looked up by key and so names
    // the entry of the first one.
    EXPECT_EQ(entries[1], entries[2]);
    // A minimum above the maximum is an empty range, not one to be swapped.
    Tk2GdatCursor backwards = {0, 10, 5, -1, -1, -1};
    EXPECT_EQ(tk2_v1_query_next_gdat_entry(&f.l, &backwards, &d), 0);
    Tk2GdatMaxRawLengthReceipt m;
    EXPECT_EQ(tk2_v1_r_2d07d_max_raw_length_receipt(&f.l, 8, -1 & 0xFF, &m), 1);
}

TEST(Tk2Gdat, NamesAndNullLoaders) {
    EXPECT_STREQ(tk2_v1_asset_gdat2_field_name(15u << 16), "DoorStrength");
    EXPECT_STREQ(tk2_v1_asset_gdat2_field_name(135u << 16), "AmbientDarkness_SightDistance");
    // The number sits in the upper 16 bits; a nonzero lower half makes the name unknown even for
    // 15.
    EXPECT_STREQ(tk2_v1_asset_gdat2_field_name((15u << 16) | 1), "UnknownField");
    EXPECT_EQ(tk2_v1_asset_loader_init(nullptr, nullptr, 0), -1);
    tk2_v1_asset_loader_free(nullptr);
    // A zeroed loader that was never initialised must behave as one with no records.
    Tk2GdatLoader z{};
    Tk2GdatEntryDescriptor d;
    EXPECT_EQ(tk2_v1_query_gdat_entry(&z, 0, 0, 11, 0, &d), 0);
    EXPECT_EQ(tk2_v1_asset_loader_verify(&z), 0);
    EXPECT_EQ(tk2_v1_asset_loader_validate_typed_graph(nullptr), 0);
}

// Writes the fuzz target's seed when asked: the flag byte of the 1 MiB band,
// then the head of a small big-endian file.
TEST(Tk2Gdat, FuzzSeed) {
    const char *dir = std::getenv("TK2_GDAT_SEED_DIR");
    // Ordinary runs have no seed directory set and write nothing.
    if (!dir) GTEST_SKIP();
    Tk2GraphicsWriter g = small(5, true);
    g.set_minimum_size(1048576);
    std::vector<uint8_t> b = g.bytes();
    // Cut first and prefixed afterwards, so the seed is 4,097 bytes: the flag and a full 4,096
    // bytes of file.
    b.resize(4096);
    b.insert(b.begin(), 1);
    FILE *f = std::fopen((std::string(dir) + "/small_big_endian.bin").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

TEST(Tk2Gdat, GraphicsFileOpenCount) {
    Tk2GraphicsFileState s{};
    s.needs_value = 1;
    Tk2GraphicsOpenReceipt o;
    EXPECT_EQ(tk2_v1_graphics_data_open_receipt(&s, 0, 5, 1, 9, &o), 0);
    EXPECT_EQ(o.code, 0x2900);
    // The count goes up even when the open fails, so each refused open here is paired with a close
    // before the next try.
    EXPECT_EQ(s.open_count, 1u);
    Tk2GraphicsCloseReceipt c;
    EXPECT_EQ(tk2_v1_graphics_data_close_receipt(&s, &c), 1);
    EXPECT_EQ(tk2_v1_graphics_data_open_receipt(&s, 1, 5, 0, 9, &o), 0);
    EXPECT_EQ(o.code, 0x1F01);
    tk2_v1_graphics_data_close_receipt(&s, &c);
    // Starting from a count of 0, this open makes it 1 and the next makes it 2. The first close
    // then leaves the file open, the second closes it, and a third has nothing to close and
    // returns 0.
    ASSERT_EQ(tk2_v1_graphics_data_open_receipt(&s, 1, 5, 1, 9, &o), 1);
    EXPECT_EQ(o.value_stored, 1);
    ASSERT_EQ(tk2_v1_graphics_data_open_receipt(&s, 1, 6, 1, 3, &o), 1);
    EXPECT_EQ(o.handle, 5);  // already open: kept
    EXPECT_EQ(o.new_count, 2u);
    EXPECT_EQ(tk2_v1_graphics_data_close_receipt(&s, &c), 1);
    EXPECT_EQ(c.now_closed, 0);
    EXPECT_EQ(tk2_v1_graphics_data_close_receipt(&s, &c), 1);
    EXPECT_EQ(c.now_closed, 1);
    EXPECT_EQ(c.release_value, 1);
    EXPECT_EQ(tk2_v1_graphics_data_close_receipt(&s, &c), 0);

    s.in_memory = 1;
    s.window_base = 100;
    Tk2GraphicsReadReceipt r;
    // The read covers 90 to 110 and the window starts at 100, so it splits into 10 bytes before
    // the base and 10 from it.
    tk2_v1_graphics_data_read_receipt(&s, 90, 20, &r);
    EXPECT_EQ(r.before_length, 10u);
    EXPECT_EQ(r.from_length, 10u);
    EXPECT_EQ(r.both, 1);
    tk2_v1_graphics_data_read_receipt(&s, 120, 5, &r);
    EXPECT_EQ(r.before_base, 0);
    EXPECT_EQ(r.offset_from_base, 20u);
}

TEST(Tk2Gdat, EntryZeroReceiptReadsTheLayoutAgain) {
    // T given twice: the later descriptor is the one read, by init and by
    // the receipt alike.
    Tk2GraphicsWriter g(5, false);
    // One record is 1 + 2 + 1 + 1 + 1 + 2 + 1 = 9 bytes. The first T is at offset 0 and the second
    // at offset 8.
    g.set_fields({{'T', 1}, {'X', 2}, {'I', 1}, {'D', 1}, {'S', 1}, {'P', 2}, {'T', 1}});
    g.add_record({5, 1, 11, 2}, 77);
    std::vector<uint8_t> bytes = g.bytes();
    const uint32_t entry0 = 2 * (uint32_t)(bytes[2] | bytes[3] << 8) + 6;
    // The two T fields now disagree, 9 against 5, so the category read shows which descriptor was
    // used.
    bytes[entry0 + 6 + 2 * 7] = 9;  // the first T of the one record
    Loaded f(bytes);
    ASSERT_EQ(f.init, 0);
    EXPECT_EQ(f.l.records[0].category, 5);

    Tk2GdatIndexReceipt r;
    ASSERT_EQ(tk2_v1_load_ent1_receipt(&f.l, &r), 1);
    EXPECT_EQ(r.index_big_endian, 0);
    EXPECT_EQ(r.field_count, 7);
    EXPECT_EQ(r.record_length, 9);
    EXPECT_EQ(r.record_count, 1);
    EXPECT_EQ(r.entry0_size, f.l.entry_sizes[0]);
    struct Letter {
        Tk2GdatField field;
        uint8_t present, width;
        // The offsets are running sums of the widths before each field; letters that were not
        // declared must report zero throughout.
        uint16_t offset;
    } letters[] = {{TK2_GDAT_T, 1, 1, 8}, {TK2_GDAT_I, 1, 1, 3}, {TK2_GDAT_D, 1, 1, 4},
                   {TK2_GDAT_S, 1, 1, 5}, {TK2_GDAT_P, 1, 2, 6}, {TK2_GDAT_F, 0, 0, 0},
                   {TK2_GDAT_G, 0, 0, 0}};
    for (const Letter &c : letters) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(r.present[c.field], c.present);
        EXPECT_EQ(r.width[c.field], c.width);
        EXPECT_EQ(r.offset[c.field], c.offset);
    }
    EXPECT_EQ(r.check, tk2_gdat_byte_check(bytes.data() + entry0, f.l.entry_sizes[0]));

    // The receipt reads the bytes, not the loader's tables: a marker damaged
    // after init is refused; a loader that holds no file has no entry 0.
    f.bytes[entry0] = 0x02;
    EXPECT_EQ(tk2_v1_load_ent1_receipt(&f.l, &r), 0);
    EXPECT_EQ(r.found, 0);
    Tk2GdatLoader z{};
    EXPECT_EQ(tk2_v1_load_ent1_receipt(&z, &r), 0);
}

// The key index against a plain walk of the records in file order, over
// many keys that share type and sub (as a real file's do) and repeat.
TEST(Tk2Gdat, KeyIndexAgreesWithTheFirstRecordInFileOrder) {
    Tk2GraphicsWriter g(5, false);
    for (int i = 0; i < 3000; i++) {
        const int k = i % 1200;  // the keys of the first 1,200 records come again
        // The multipliers spread the keys over categories and indexes while sub stays within 0 to
        // 2. The word is the record's own number, so it identifies which of the repeats answered.
        g.add_word((uint8_t)(k * 7 % 241), (uint8_t)(k * 13 % 256), (uint8_t)(k % 3), (uint16_t)i);
    }
    Loaded f(g.bytes());
    ASSERT_EQ(f.init, 0);
    std::map<uint32_t, uint16_t> first;
    for (int r = 0; r < f.l.record_count; r++) {
        const Tk2GdatTypedRecord &x = f.l.records[r];
        // emplace does not replace a key already there, which is exactly the rule that the first
        // record wins. Record 1205 repeats key 5, so 5 is expected for it.
        first.emplace((uint32_t)x.category << 16 | x.index << 8 | x.sub, x.data_word);
    }
    ASSERT_EQ(first.size(), 1200u);
    for (int r = 0; r < f.l.record_count; r++) {
        const Tk2GdatTypedRecord &x = f.l.records[r];
        // Adding 3 gives a sub of 3 to 5, which no record uses, so a lookup must fail although
        // category and index exist.
        for (int sub : {(int)x.sub, x.sub + 3}) {  // present, and absent beside it
            const auto it = first.find((uint32_t)x.category << 16 | x.index << 8 | sub);
            uint16_t word = 0;
            ASSERT_EQ(tk2_v1_query_gdat_entry_data_index(&f.l, x.category, x.index, 11, sub, &word),
                      it != first.end() ? 1 : 0)
                << r;
            ASSERT_EQ(word, it != first.end() ? it->second : 0) << r;
        }
    }
}
