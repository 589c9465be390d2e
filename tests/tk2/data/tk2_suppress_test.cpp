/*
 * Checks bit packing under a mask: the encoder keeps the data bits whose mask bit is set, high bit
 * first, and packs them into a stream, and the decoder puts them back and gives the other bits a
 * fill value. The one-shot calls come first, then a reader and writer that carry a bit position
 * from call to call, then the fixed-size blocks built on the same packing. The last two tests
 * cover a table saved to a file and handles that join a table number to a record index. No test
 * relies on state left by another.
 */
#include "tk2/data/tk2_suppress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

TEST(Tk2Suppress, WorkedExampleAndBuiltInCheck) {
    const uint8_t data[3] = {0x81, 0x00, 0xD2}, mask[3] = {0x81, 0x42, 0xFF};
    uint8_t stream[2];
    // The masks select 2 + 2 + 8 = 12 bits: 11 from 0x81, 00 from 0x00 and 11010010 from 0xD2.
    // Packed high bit first they read 11001101 0010, so the second byte is padded with zeros to
    // 0x20.
    ASSERT_EQ(tk2_suppress_encode(data, mask, 3, stream, 2), 2);
    EXPECT_EQ(stream[0], 0xCD);
    EXPECT_EQ(stream[1], 0x20);
    uint8_t out[3];
    EXPECT_EQ(tk2_suppress_decode(stream, 2, mask, 3, out, 1), 2);
    // With fill 1, each bit outside mask 0x42 becomes 1 and the two stream bits are 0, which gives
    // 0xBD.
    EXPECT_EQ(out[1], 0xBD);
    // Twelve bits are needed and one byte holds eight, so a short stream is an error and not a
    // partial result.
    EXPECT_EQ(tk2_suppress_decode(stream, 1, mask, 3, out, 0), -1);
    Tk2SuppressSymbolReceipt r;
    EXPECT_EQ(tk2_v1_save_suppress_symbol_receipt(&r), 1);
    EXPECT_EQ(r.short_fails, 1);
    // Capacity for the full bytes only, with a partial byte pending.
    uint8_t one[1];
    EXPECT_EQ(tk2_suppress_encode(data, mask, 3, one, 1), -1);
    EXPECT_EQ(tk2_suppress_encode(nullptr, mask, 3, one, 1), -1);
}

TEST(Tk2Suppress, EdgeMasks) {
    const uint8_t zero[4] = {}, ones[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t empty[1] = {};
    uint8_t out[8];
    // A mask with no bits set consumes no stream, so an empty one is enough and the output is all
    // fill.
    EXPECT_EQ(tk2_suppress_decode(empty, 0, zero, 4, out, 1), 0);
    EXPECT_EQ(out[3], 0xFF);
    const uint8_t plain[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(tk2_suppress_decode(plain, 8, ones, 8, out, 0), 8);
    EXPECT_EQ(std::memcmp(out, plain, 8), 0);
    // The session wrappers that need a stream refuse an empty one.
    uint8_t state[TK2_SUPPRESS_GAMESTATE];
    EXPECT_EQ(tk2_suppress_decode_gamestate(empty, 0, state, 0), -1);
    EXPECT_EQ(tk2_suppress_decode_timer(empty, 0, state, 0), -1);
    uint8_t enc[64];
    EXPECT_EQ(tk2_suppress_encode_gamestate(state, enc, 55), -1);
}

TEST(Tk2Suppress, StreamingReadAndWrite) {
    const uint8_t stream[2] = {0xA5, 0x3C};
    Tk2SuppressReader r;
    tk2_suppress_reader_init(&r, stream, 2);
    const uint8_t high = 0xF0, low = 0x0F;
    uint8_t a = 0, b = 0;
    ASSERT_EQ(tk2_suppress_reader_read(&r, &high, 1, &a, 0), 0);
    ASSERT_EQ(tk2_suppress_reader_read(&r, &low, 1, &b, 0), 0);
    EXPECT_EQ(a, 0xA0);
    EXPECT_EQ(b, 0x05);  // the rest of the same stream byte
    // The two half-byte reads have used up 0xA5 together, so the position moves on by one byte,
    // not two.
    EXPECT_EQ(r.position, 1u);
    int bit = -1;
    ASSERT_EQ(tk2_suppress_reader_read_bit(&r, &bit), 0);
    EXPECT_EQ(bit, 0);
    uint8_t rest = 0;
    const uint8_t seven = 0x7F;
    // The single bit took the top of 0x3C; these seven use up the rest, so the next read must
    // fail.
    ASSERT_EQ(tk2_suppress_reader_read(&r, &seven, 1, &rest, 0), 0);
    EXPECT_EQ(tk2_suppress_reader_read_bit(&r, &bit), -1);

    // A writer fed in two calls gives the one-shot encoder's stream.
    const uint8_t data[3] = {0x81, 0x00, 0xD2}, mask[3] = {0x81, 0x42, 0xFF};
    Tk2SuppressStreamWriter w;
    tk2_suppress_writer_init(&w);
    uint8_t out[4] = {};
    size_t first = 0, second = 0;
    ASSERT_EQ(tk2_suppress_writer_write(&w, data, mask, 2, out, 4, &first), 0);
    EXPECT_EQ(first, 0u);  // four bits pending
    ASSERT_EQ(tk2_suppress_writer_write(&w, data + 2, mask + 2, 1, out, 4, &second), 0);
    EXPECT_EQ(second, 1u);
    // The second call completed 0xCD and left 0010 pending; the flush pads it to 0x20. The caller
    // advances the output pointer by the bytes already written.
    int last = 0;
    ASSERT_EQ(tk2_suppress_writer_flush(&w, out + 1, 1, &last), 0);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(out[0], 0xCD);
    EXPECT_EQ(out[1], 0x20);
    ASSERT_EQ(tk2_suppress_writer_flush(&w, out, 0, &last), 0);  // nothing pending
    EXPECT_EQ(last, 0);
    // One bit fills no byte, so it stays pending and the flush then needs room for it.
    tk2_suppress_writer_write_bit(&w, 1, out, 0, &last);
    EXPECT_EQ(tk2_suppress_writer_flush(&w, out, 0, &last), -1);
}

TEST(Tk2Suppress, ChampionBlocks) {
    uint8_t mask[TK2_SUPPRESS_CHAMPION];
    tk2_suppress_champion_mask(mask);
    EXPECT_EQ(mask[210], 0xFF);
    EXPECT_EQ(mask[211], 0x00);
    uint8_t block[261], back[261];
    for (int i = 0; i < 261; ++i) block[i] = (uint8_t)(i * 7), back[i] = 0x55;
    uint8_t stream[300];
    // Capacity 260 is refused although the packed result takes 211 bytes: the room required is not
    // the packed length.
    EXPECT_EQ(tk2_suppress_encode_champion(block, mask, stream, 260), -1);
    const int n = tk2_suppress_encode_champion(block, mask, stream, sizeof stream);
    ASSERT_EQ(n, 211);
    ASSERT_EQ(tk2_suppress_decode_champion(stream, (size_t)n, mask, back, 0), 211);
    EXPECT_EQ(std::memcmp(back, block, 211), 0);
    EXPECT_EQ(back[219], 0x00);  // unmasked: the fill
    EXPECT_EQ(back[220], 0x55);  // beyond 220 untouched
    EXPECT_EQ(tk2_suppress_decode_champion(stream, 100, mask, back, 0), -1);
}

TEST(Tk2Suppress, MinionTableFile) {
    Tk2MinionTable t{};
    t.count = 2;
    t.entries[1][7] = 0x42;
    FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(tk2_minion_write(&t, f), 0);
    EXPECT_EQ(std::ftell(f), (long)tk2_minion_table_size(&t));
    std::rewind(f);
    Tk2MinionTable back;
    // The junk pattern shows that reading also clears entries past the count.
    std::memset(&back, 0x33, sizeof back);
    ASSERT_EQ(tk2_minion_read(&back, f), 0);
    EXPECT_EQ(back.count, 2);
    EXPECT_EQ(back.entries[1][7], 0x42);
    EXPECT_EQ(back.entries[2][0], 0);
    std::rewind(f);
    const uint8_t cut[2] = {3, 1};  // three entries announced, one byte follows
    std::fwrite(cut, 1, 2, f);
    std::rewind(f);
    EXPECT_EQ(tk2_minion_read(&back, f), -1);
    std::fclose(f);
    EXPECT_EQ(tk2_leader_possession_read(), -1);
}

TEST(Tk2Suppress, DataHandles) {
    const uint8_t weapons[4 * 2] = {1, 2, 3, 4, 5, 6, 7, 8};
    Tk2DbTableRow tables[16] = {};
    tables[5] = {weapons, 4, 2};
    const uint32_t h = tk2_db_make_handle(5, 3);
    // The table number sits above bit 24 and the index below it: 5 << 24 | 3.
    EXPECT_EQ(h, 0x05000003u);
    int table = -1;
    uint32_t index = 0;
    ASSERT_EQ(tk2_db_resolve(h, tables, &table, &index), 1);
    EXPECT_EQ(table, 5);
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(tk2_db_resolve(h | 0x10000000u, tables, &table, &index), 0);
    EXPECT_EQ(tk2_db_resolve(0, tables, &table, &index), 0);
    EXPECT_EQ(tk2_db_resolve(tk2_db_make_handle(5, 4), tables, nullptr, nullptr), 0);
    EXPECT_EQ(tk2_db_make_handle(16, 1), 0u);

    char name[32];
    // Formatting takes no table rows, so index 12 gets a name although table 5 holds four records.
    ASSERT_EQ(tk2_db_format_handle_name(tk2_db_make_handle(5, 12), name, sizeof name), 1);
    EXPECT_STREQ(name, "TK2 WEAPON 12");
    ASSERT_EQ(tk2_db_format_handle_name(tk2_db_make_handle(9, 1), name, sizeof name), 1);
    EXPECT_STREQ(name, "TK2 DB 1");
    EXPECT_EQ(tk2_db_format_handle_name(0x20000001u, name, sizeof name), 0);
    EXPECT_STREQ(name, "");

    FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(tk2_db_write_record(5, 2, f, tables), 1);
    EXPECT_EQ(tk2_db_write_record(5, 4, f, tables), 0);
    EXPECT_EQ(tk2_db_write_record(6, 0, f, tables), 0);
    std::rewind(f);
    uint8_t got[3] = {};
    // Asking for three bytes and getting two shows that the refused writes added nothing; record 2
    // starts at offset 2 * 2, where the value is 5.
    EXPECT_EQ(std::fread(got, 1, 3, f), 2u);
    EXPECT_EQ(got[0], 5);
    std::fclose(f);
}
