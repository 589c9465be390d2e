/*
 * Builds saves in memory and checks the readers that take a raw save payload apart, from the
 * dungeon prefix through the fixed state, heroes and timers to single maps, records and tile
 * links. A save with known contents comes from small_save in either byte order, tiny_prefix makes
 * a bare prefix for limit cases, and payload_of drops the file header. Tile links and maps need a
 * dungeon receipt, heroes and timers a fixed-state receipt, so the tests obtain those first and
 * pass them on with the payload they came from.
 */
#include "tk2/saves/tk2_v1_wmsave_parse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_save_builder.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_save_masks.h"

using gktest::Tk2SaveBuilder;

namespace {

// A small dungeon that can be written in both byte orders (the synthetic
// edition's G1 dungeon has no big-endian form), saved with two champions
// and three timers.
Tk2SaveBuilder small_save(bool big) {
    gktest::Tk2DungeonWriter w;
    for (int m = 0; m < 2; ++m) {
        gktest::Tk2MapSpec spec;
        spec.width = 8;
        spec.height = 6;
        spec.level = m;
        w.add_map(spec);
        // Sets the inner squares, x 1 to 6 and y 1 to 4, and leaves the one-square border as the
        // writer made it.
        for (int x = 1; x < 7; ++x)
            for (int y = 1; y < 5; ++y) w.set_square(m, x, y, 1);
    }
    // One record goes to database 5 at (2, 3) on map 0, and one to database 10 at (4, 1) on map 1
    // in cell 2. The tests later look for these exact types, places and links, so a change here
    // must be carried over to them.
    w.place(w.add_record(5, {0x0008}), 0, 2, 3);
    w.place(w.add_record(10, {0x0002}), 1, 4, 1, 2);
    w.set_party(3, 2, 1);  // its word also sizes the saved thing list
    Tk2SaveBuilder s;
    s.big_endian = big;
    // The prefix has to be made in the same byte order as the rest of the save, since the builder
    // takes it as finished bytes.
    s.prefix = w.save_prefix(big);
    EXPECT_FALSE(s.prefix.empty());
    s.set_tick(1500);
    s.set_party(3, 2, 1, 0);
    s.add_champion("ALMER");
    s.add_champion("BRISK");
    s.set_leader(1);
    // The timers are stored out of due order, 1520, 1600, 1520, and two of them share a tick. The
    // game-load test relies on both facts to check sorting and ties.
    s.add_timer({1520, 1, 5, 0, 0x0C00, 0});
    s.add_timer({1600, 0, 84, 0, 0, 0});
    s.add_timer({1520, 2, 30, 3, 0x1000, 0});
    return s;
}

// Skips the 42-byte file header, so the file must be at least that long.
std::vector<uint8_t> payload_of(const std::vector<uint8_t> &file) {
    return std::vector<uint8_t>(file.begin() + 42, file.end());
}

// The smallest prefix: `maps` maps of the given width and height 1, no
// records, one square each column.
std::vector<uint8_t> tiny_prefix(int maps, int width) {
    // A header of 44 bytes is followed by 16 bytes for each map.
    std::vector<uint8_t> p(44 + 16 * (size_t)maps, 0);
    p[4] = (uint8_t)maps;
    const int columns = maps * width;
    // With a height of 1 a column holds one square, so this number is both the count of columns
    // and the size in bytes of the square data.
    gk_put_le16(p.data() + 2, (uint16_t)columns);
    for (int m = 0; m < maps; ++m) {
        // The start of this map's squares within the square data: each earlier map takes width
        // bytes.
        gk_put_le16(p.data() + 44 + 16 * m, (uint16_t)(m * width));
        // The width is stored less one, from bit 6 up: width 32 gives 31 << 6 = 1984. The bits
        // left at 0 give height 1.
        gk_put_le16(p.data() + 44 + 16 * m + 8, (uint16_t)((width - 1) << 6));
    }
    // Two bytes for each column, then one byte for each square. One map of width 4 comes to 44 +
    // 16 + 8 + 4 = 72 bytes.
    p.resize(p.size() + 2 * (size_t)columns, 0);
    p.resize(p.size() + (size_t)columns, 0x20);  // corridors
    p.resize(std::max<size_t>(p.size(), 60), 0);
    return p;
}

}  // namespace

TEST(Tk2WmsaveParse, HeroMaskIsTheSavedChampionLayout) {
    std::vector<uint8_t> want;
    auto add = [&](std::initializer_list<uint8_t> b) { want.insert(want.end(), b); };
    auto repeat = [&](uint8_t v, int n) { want.insert(want.end(), (size_t)n, v); };
    repeat(0x7F, 7);
    add({0x00});
    repeat(0x7F, 19);
    add({0x00, 0x03, 0x03, 0x07, 0x00, 0x3F, 0x3F, 0x7F, 0x7F, 0x7F, 0x7F, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF,
         0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x00, 0x3F, 0x00, 0xFF, 0x03, 0xFF, 0x03, 0xFF, 0x3F, 0xFF,
         0x3F, 0xFF, 0x03, 0xFF, 0x03});
    repeat(0xFF, 6);
    add({0x00, 0x00});
    repeat(0xFF, 21);
    // The runs so far add up to 7 + 1 + 19 + 39 + 6 + 2 + 21 = 95. A miscount caught here would
    // otherwise shift everything after it.
    ASSERT_EQ(want.size(), 95u);
    // 19 groups of four bring the total from 95 to 171, the zeros to 257, and the last six bytes
    // to 263.
    for (int i = 0; i < 19; ++i) add({0xE0, 0xFF, 0xFF, 0x1F});
    repeat(0x00, 86);
    add({0x3F, 0x0F});
    repeat(0x00, 4);
    // Has to hold before the comparison, which reads 263 bytes from this vector.
    ASSERT_EQ(want.size(), 263u);
    EXPECT_EQ(std::memcmp(tk2_v1_save_mask_hero(), want.data(), 263), 0);
}

// The edition's save and its big-endian twin: each parses only with its
// own byte-order flag, to the same dungeon. The savegame buffer's masks
// keep the low-address byte of its small words (a little-endian layout),
// so only the edition's own save gives its party and counts back.
TEST(Tk2WmsaveParse, TheSyntheticEditionsSaveInEitherByteOrder) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    // One receipt for each byte order. The assertion on each parse ends the test on failure, so
    // the comparisons after the loop do not read a receipt that was never filled.
    Tk2SaveDungeonReceipt dungeon[2];
    for (int big : {0, 1}) {
        SCOPED_TRACE(big ? "big-endian twin" : "the edition's save");
        const std::vector<uint8_t> p = payload_of(big ? f.dos_save_big_endian : f.dos_save);
        ASSERT_EQ(tk2_v1_original_raw_wmsave_dungeon_receipt_ordered(p.data(), p.size(), big, &dungeon[big]), 1);
        EXPECT_EQ(dungeon[big].big_endian, big);
        auto fixed = std::make_unique<Tk2SaveFixedStateReceipt>();
        EXPECT_EQ(tk2_v1_original_raw_wmsave_fixed_state_receipt(p.data(), p.size(), fixed.get()), big ? 0 : 1)
            << "the plain reader is the little-endian one";
        auto other = std::make_unique<Tk2SaveFixedStateReceipt>();
        // The same payload read with the opposite flag must be refused and its receipt marked not
        // valid.
        EXPECT_EQ(tk2_v1_original_raw_wmsave_fixed_state_receipt_ordered(p.data(), p.size(), !big, other.get()), 0);
        EXPECT_EQ(other->valid, 0);
        ASSERT_EQ(tk2_v1_original_raw_wmsave_fixed_state_receipt_ordered(p.data(), p.size(), big, fixed.get()), 1);
        EXPECT_EQ(fixed->dungeon.prefix_length, dungeon[big].prefix_length);
        if (big) continue;
        EXPECT_EQ(fixed->party_x, f.places.saved_x);
        EXPECT_EQ(fixed->party_y, f.places.saved_y);
        EXPECT_EQ(fixed->facing, f.places.saved_facing);
        EXPECT_EQ(fixed->champion_count, 2);
        EXPECT_EQ(fixed->leader, 1);
        EXPECT_EQ(fixed->timer_count, 3);
        // The tick is compared in the low 24 bits; the top byte of the word is left out.
        EXPECT_EQ(fixed->word0 & 0xFFFFFFu, 1500u);
    }
    const Tk2SaveDungeonReceipt &le = dungeon[0], &be = dungeon[1];
    EXPECT_EQ(le.map_count, f.dungeon.map_count());
    EXPECT_EQ(be.map_count, le.map_count);
    EXPECT_EQ(be.map_data_size, le.map_data_size);
    EXPECT_EQ(be.column_count, le.column_count);
    EXPECT_EQ(be.first_thing_count, le.first_thing_count);
    EXPECT_EQ(be.text_word_count, le.text_word_count);
    EXPECT_EQ(be.prefix_length, le.prefix_length);
    for (int m = 0; m < le.map_count; ++m) {
        EXPECT_EQ(be.map_width[m], le.map_width[m]) << m;
        EXPECT_EQ(be.map_height[m], le.map_height[m]) << m;
        EXPECT_EQ(be.map_check[m], le.map_check[m]) << "the square bytes are the same, map " << m;
    }
    for (int db = 0; db < 16; ++db) EXPECT_EQ(be.record_count[db], le.record_count[db]) << db;
}

TEST(Tk2WmsaveParse, DungeonPrefixInBothByteOrders) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const std::vector<uint8_t> p = payload_of(small_save(big).file());
        Tk2SaveDungeonReceipt d;
        ASSERT_EQ(tk2_v1_original_raw_wmsave_dungeon_receipt_ordered(p.data(), p.size(), big, &d), 1);
        EXPECT_EQ(d.map_count, 2);
        EXPECT_EQ(d.map_width[1], 8);
        EXPECT_EQ(d.map_height[1], 6);
        EXPECT_EQ(d.record_count[5], 1);
        EXPECT_EQ(d.record_count[10], 1);
        // The party's word: x 3, y 2 from bit 5 and facing 1 from bit 10, so 3 + 64 + 1024 = 1091.
        EXPECT_EQ(d.first_thing_count, 3 | 2 << 5 | 1 << 10);
        Tk2SaveDungeonReceipt other;
        const int read = tk2_v1_original_raw_wmsave_dungeon_receipt_ordered(p.data(), p.size(), !big, &other);
        // Reading with the wrong byte order may still happen to parse, so either a refusal or
        // different numbers will do. The result is tested first, and the fields are compared only
        // after a successful read.
        EXPECT_TRUE(read == 0 || other.record_count[5] != 1 || other.first_thing_count != d.first_thing_count);
        uint16_t link = 0;
        ASSERT_EQ(tk2_v1_original_raw_wmsave_tile_record_link(p.data(), p.size(), &d, 1, 4, 1, &link), 1);
        // The database number starts at bit 10 and the cell at bit 14, with record index 0 in the
        // low bits: 10240 + 32768 = 43008.
        EXPECT_EQ(link, (uint16_t)(10 << 10 | 2 << 14));
    }
    // The fixed state of the little-endian save, its champions and timers.
    const std::vector<uint8_t> p = payload_of(small_save(false).file());
    auto fixed = std::make_unique<Tk2SaveFixedStateReceipt>();
    ASSERT_EQ(tk2_v1_original_raw_wmsave_fixed_state_receipt(p.data(), p.size(), fixed.get()), 1);
    EXPECT_EQ(fixed->champion_count, 2);
    EXPECT_EQ(fixed->party_x, 3);
    EXPECT_EQ(fixed->party_y, 2);
    EXPECT_EQ(fixed->leader, 1);
    EXPECT_EQ(fixed->timer_count, 3);
    uint8_t heroes[4 * 263];
    ASSERT_EQ(tk2_v1_original_raw_wmsave_materialize_heroes(p.data(), p.size(), fixed.get(), heroes, 4), 1);
    // Heroes are written 263 bytes apart, so this is the first byte of the second one.
    EXPECT_NE(heroes[263], 0);
    // Room for one hero when the save has two is a failure, not a shortened result. The timer
    // decoder below treats room for two of three timers in the same way.
    EXPECT_EQ(tk2_v1_original_raw_wmsave_materialize_heroes(p.data(), p.size(), fixed.get(), heroes, 1), 0);
    Tk2Timer timers[8];
    Tk2SaveTimerStreamReceipt tr;
    ASSERT_EQ(tk2_v1_original_raw_wmsave_decode_timer_stream(p.data(), p.size(), fixed.get(), timers, 8, &tr), 1);
    EXPECT_EQ(tr.timer_count, 3u);
    // The second timer in stored order. Finding it at index 1 shows that decoding does not sort,
    // since by due tick it would come last.
    const auto want = Tk2SaveBuilder::timer_bytes({1600, 0, 84, 0, 0, 0});
    EXPECT_EQ(timers[1].type, want[4]);
    EXPECT_EQ(timers[1].due_map, gk_le32(want.data()));
    EXPECT_EQ(tk2_v1_original_raw_wmsave_decode_timer_stream(p.data(), p.size(), fixed.get(), timers, 2, &tr), 0);
}

TEST(Tk2WmsaveParse, SquaresFirstRecordLinks) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    const std::vector<uint8_t> p = payload_of(f.dos_save);
    Tk2SaveDungeonReceipt d;
    ASSERT_EQ(tk2_v1_original_raw_wmsave_dungeon_receipt(p.data(), p.size(), &d), 1);
    int with_records = 0, without = 0;
    for (int x = 0; x < d.map_width[0]; ++x)
        for (int y = 0; y < d.map_height[0]; ++y) {
            uint16_t link = 0;
            ASSERT_EQ(tk2_v1_original_raw_wmsave_tile_record_link(p.data(), p.size(), &d, 0, x, y, &link), 1);
            // Squares are stored column by column, so the index is x times the map's height plus
            // y.
            const uint8_t square = p[d.map_data_start + d.map_offset[0] + x * d.map_height[0] + y];
            // Bit 0x10 marks a square that has records. Without it the link must be 0xFFFE, the
            // value for no record.
            if (square & 0x10) {
                EXPECT_NE(link, 0xFFFE);
                ++with_records;
            } else {
                EXPECT_EQ(link, 0xFFFE);
                ++without;
            }
        }
    // Both kinds of square must have occurred, or one branch of the loop would have checked
    // nothing.
    EXPECT_GT(with_records, 0);
    EXPECT_GT(without, 0);
    // Starts at a value other than 0xFFFE, so the last check shows that a refused lookup still
    // overwrites the link.
    uint16_t link = 1;
    EXPECT_EQ(tk2_v1_original_raw_wmsave_tile_record_link(p.data(), p.size(), &d, 0, 99, 0, &link), 0);
    EXPECT_EQ(link, 0xFFFE);
    (void)f;
}

TEST(Tk2WmsaveParse, RefusedPrefixesAndFixedStates) {
    Tk2SaveDungeonReceipt d;
    // 64 maps of width 32 give 2,048 columns, and this prefix is accepted. Its length is 44 +
    // 1,024 + 4,096 + 2,048 = 7,212 bytes.
    const std::vector<uint8_t> wide = tiny_prefix(64, 32);
    ASSERT_EQ(tk2_v1_parse_raw_wmsave_dungeon_prefix(wide.data(), wide.size(), 0, &d), 1);
    EXPECT_EQ(d.column_count, 2048);
    EXPECT_EQ(d.prefix_length, 44u + 16 * 64 + 2 * 2048 + 2048);

    std::vector<uint8_t> small = tiny_prefix(1, 4);
    // The vector holds 72 bytes but the parser is told 59, one less than the header and a single
    // map entry need.
    EXPECT_EQ(tk2_v1_parse_raw_wmsave_dungeon_prefix(small.data(), 59, 0, &d), 0);
    // The counts on either side of the accepted 1 to 64. The padding to 2,000 bytes leaves room
    // for 65 map entries, which end at 44 + 65 x 16 = 1,084, so the refusal is not for want of
    // bytes there.
    for (int maps : {0, 65}) {
        std::vector<uint8_t> bad = tiny_prefix(1, 4);
        bad[4] = (uint8_t)maps;
        bad.resize(2000, 0);
        EXPECT_EQ(tk2_v1_parse_raw_wmsave_dungeon_prefix(bad.data(), bad.size(), 0, &d), 0) << maps;
    }
    {
        std::vector<uint8_t> counts = tiny_prefix(1, 4);
        // The record counts are 16-bit words from offset 12, one for each database. This one may
        // be as large as it likes, because its records add nothing to the length.
        gk_put_le16(counts.data() + 12 + 2 * 12, 0xFFFF);  // database 12 has no bytes
        ASSERT_EQ(tk2_v1_parse_raw_wmsave_dungeon_prefix(counts.data(), counts.size(), 0, &d), 1);
        // With the previous parse accepted, this count alone causes the refusal: 100 records of 16
        // bytes do not fit in a 72-byte prefix. The receipt was valid a moment ago, so the check
        // below also shows that it is cleared.
        gk_put_le16(counts.data() + 12 + 2 * 4, 100);  // 1,600 creature bytes that are not there
        EXPECT_EQ(tk2_v1_parse_raw_wmsave_dungeon_prefix(counts.data(), counts.size(), 0, &d), 0);
        EXPECT_EQ(d.valid, 0);
    }
    {
        // The savegame buffer's mask keeps only 9 bits of the timer count,
        // so a count above 4,096 cannot be stored; five champions can.
        Tk2SaveBuilder s = small_save(false);
        // Word 8 is the champion count. It is overwritten after the two champions were added, so
        // the save announces five.
        s.set_word(8, 5);
        const std::vector<uint8_t> p = payload_of(s.file());
        auto fixed = std::make_unique<Tk2SaveFixedStateReceipt>();
        EXPECT_EQ(tk2_v1_original_raw_wmsave_fixed_state_receipt(p.data(), p.size(), fixed.get()), 0);
        EXPECT_EQ(fixed->valid, 0);
    }
    // These bytes pass as a dungeon prefix, but they end there, and an import needs the state that
    // follows.
    EXPECT_EQ(tk2_v1_session_import_raw_wmsave_payload(wide.data(), wide.size()), -1);
}

// The timer count's mask keeps every bit of its high byte in a big-endian
// save, so only there can a count above 4,096 be stored: 4,096 timers
// parse, 4,097 are refused although every one of them is in the stream.
TEST(Tk2WmsaveParse, TimerCountLimitInABigEndianSave) {
    for (const size_t count : {size_t{4096}, size_t{4097}}) {
        SCOPED_TRACE(count);
        // No champions: the big-endian champion count would not survive
        // its mask, and the stream must stay in step for the timers.
        Tk2SaveBuilder s = small_save(true);
        s.champions.clear();
        // Emptying the champion list is not enough: the count word and the leader have to agree
        // with it.
        s.set_word(8, 0);
        s.set_leader(0);
        s.timers.clear();
        for (size_t i = 0; i < count; ++i) s.add_timer({(uint32_t)(1520 + i), 0, 5, 0, 0, 0});
        const std::vector<uint8_t> p = payload_of(s.file());
        auto fixed = std::make_unique<Tk2SaveFixedStateReceipt>();
        // A refused save must report a timer count of 0, not the 4,097 it announced.
        const int ok = count <= 4096 ? 1 : 0;
        EXPECT_EQ(tk2_v1_original_raw_wmsave_fixed_state_receipt_ordered(p.data(), p.size(), 1, fixed.get()), ok);
        EXPECT_EQ(fixed->timer_count, ok ? 4096 : 0);
    }
}

TEST(Tk2WmsaveParse, MapAndRecordReceipts) {
    const std::vector<uint8_t> p = payload_of(small_save(false).file());
    Tk2SaveDungeonReceipt d;
    ASSERT_EQ(tk2_v1_original_raw_wmsave_dungeon_receipt(p.data(), p.size(), &d), 1);
    Tk2SaveMapReceipt m;
    ASSERT_EQ(tk2_v1_original_raw_wmsave_map_receipt(p.data(), p.size(), &d, 1, &m), 1);
    // 8 columns of 6 squares.
    EXPECT_EQ(m.size, 48u);
    EXPECT_EQ(m.check, d.map_check[1]);
    // Kept now because the next call reuses the receipt and is refused: the save has maps 0 and 1,
    // not 2.
    const uint64_t start = m.start;
    EXPECT_EQ(tk2_v1_original_raw_wmsave_map_receipt(p.data(), p.size(), &d, 2, &m), 0);
    std::vector<uint8_t> changed = p;
    // Flips one bit in the sixth square of map 1's first column. The check value in the dungeon
    // receipt no longer matches, so a receipt cannot be used with bytes that have changed since it
    // was made.
    changed[start + 5] ^= 0x20;
    EXPECT_EQ(tk2_v1_original_raw_wmsave_map_receipt(changed.data(), changed.size(), &d, 1, &m), 0);

    Tk2SaveRecordFields weapon;
    ASSERT_EQ(tk2_v1_original_raw_wmsave_weapon_receipt(p.data(), p.size(), 0, &weapon), 1);
    EXPECT_EQ(weapon.record.size, 4u);
    EXPECT_EQ(weapon.field_count, 3);
    EXPECT_EQ(weapon.fields[0], 8u);  // the type in byte 2 bits 0-6
    Tk2SaveRecordFields item;
    ASSERT_EQ(tk2_v1_original_raw_wmsave_item_receipt(p.data(), p.size(), 10, 0, &item), 1);
    EXPECT_EQ(item.fields[0], 2u);
    // This save has no record in database 4, nor in database 12 below; it holds one each in 5 and
    // 10.
    EXPECT_EQ(tk2_v1_original_raw_wmsave_item_receipt(p.data(), p.size(), 4, 0, &item), 0);
    EXPECT_EQ(tk2_v1_original_raw_wmsave_weapon_receipt(p.data(), p.size(), 1, &weapon), 0);  // one weapon only
    Tk2SaveRecordReceipt rec;
    EXPECT_EQ(tk2_v1_original_raw_wmsave_db_record_receipt(p.data(), p.size(), 12, 0, &rec), 0);
}

// The whole-load diagnostic: the timers in the queue's order (the stream
// holds 1520, 1600, 1520), the party square's first link, and a check value
// that follows every byte of the payload.
TEST(Tk2WmsaveParse, GameLoadPrefixReceipt) {
    const std::vector<uint8_t> p = payload_of(small_save(false).file());
    auto r = std::make_unique<Tk2SaveGameLoadPrefixReceipt>();
    ASSERT_EQ(tk2_v1_original_raw_wmsave_game_load_prefix_receipt(p.data(), p.size(), r.get()), 1);
    EXPECT_EQ(r->timers.timer_count, 3u);
    EXPECT_EQ(r->first_due_tick, 1520u);
    // Sorting turns the stored 1520, 1600, 1520 into 1520, 1520, 1600, so a check value that
    // depends on order must change.
    EXPECT_NE(r->sorted_timer_check, r->timers.check);
    uint16_t link = 0;
    ASSERT_EQ(tk2_v1_original_raw_wmsave_tile_record_link(p.data(), p.size(), &r->fixed.dungeon, 0,
                                                          3, 2, &link),
              1);
    EXPECT_EQ(r->party_link, link);

    // The same timers stored in another order sort the same.
    Tk2SaveBuilder swapped = small_save(false);
    Tk2SaveBuilder reordered;
    reordered.big_endian = false;
    // Taking over the finished prefix and repeating the tick, party, champions and leader leaves
    // the order of the timers as the one difference between the two saves.
    reordered.prefix = swapped.prefix;
    reordered.set_tick(1500);
    reordered.set_party(3, 2, 1, 0);
    reordered.add_champion("ALMER");
    reordered.add_champion("BRISK");
    reordered.set_leader(1);
    // The two timers due at 1520 change places as well. An equal sorted check therefore means that
    // ties are settled by the timers' contents and not by their position in the stream.
    reordered.add_timer({1520, 2, 30, 3, 0x1000, 0});
    reordered.add_timer({1520, 1, 5, 0, 0x0C00, 0});
    reordered.add_timer({1600, 0, 84, 0, 0, 0});
    const std::vector<uint8_t> q = payload_of(reordered.file());
    auto s = std::make_unique<Tk2SaveGameLoadPrefixReceipt>();
    ASSERT_EQ(tk2_v1_original_raw_wmsave_game_load_prefix_receipt(q.data(), q.size(), s.get()), 1);
    EXPECT_EQ(s->sorted_timer_check, r->sorted_timer_check);
    EXPECT_NE(s->timers.check, r->timers.check);
    EXPECT_NE(s->check, r->check);

    // Cut inside the timers.
    std::vector<uint8_t> cut(p.begin(), p.begin() + (long)r->fixed.timer_offset + 2);
    EXPECT_EQ(tk2_v1_original_raw_wmsave_game_load_prefix_receipt(cut.data(), cut.size(), s.get()),
              0);
    // The receipt still held the successful read from above, so these zeros show that a failed
    // read clears it.
    EXPECT_EQ(s->valid, 0);
    EXPECT_EQ(s->check, 0u);
    // The same save in big-endian form is refused, as this reader has no byte-order argument.
    const std::vector<uint8_t> big = payload_of(small_save(true).file());
    EXPECT_EQ(tk2_v1_original_raw_wmsave_game_load_prefix_receipt(big.data(), big.size(), s.get()),
              0);
}
