/*
 * Checks how graphics records are gathered into one buffer, and the arithmetic behind sound,
 * compaction and memory receipts. The selection and sound cases build a small file with the
 * writer, load it through Loaded and compare results with sizes worked out by hand. The compaction
 * and memory cases need no file and pass plain numbers. Two small holders free the loader and the
 * selection when a test ends, also when an ASSERT returns early.
 */
#include "tk2/data/tk2_v1_gdat_select.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/tk2_graphics_writer.h"

using gktest::Tk2GraphicsWriter;

namespace {

// The loader reads from the buffer it was given, so the bytes live beside it and are destroyed
// only after the destructor has freed the loader.
struct Loaded {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    explicit Loaded(const Tk2GraphicsWriter &g) : bytes(g.bytes()) {
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    }
    ~Loaded() { tk2_v1_asset_loader_free(&l); }
};

// Starts zeroed so that the free in the destructor has a defined struct to work on even when the
// selection was refused.
struct Selection {
    Tk2GdatDyn4Selection s{};
    ~Selection() { tk2_v1_gdat_dyn4_materialized_selection_free(&s); }
};

}  // namespace

TEST(Tk2GdatSelect, MaterialisedSelections) {
    Tk2GraphicsWriter g(5, false);
    g.add_word(30, 1, 1, 5);
    const uint16_t odd = g.add({30, 1, 8, 1}, {0xA, 0xB, 0xC});
    g.add_record({30, 1, 8, 2}, odd);  // a second record of the same entry
    g.add_record({30, 1, 8, 3}, 0x8000 | odd);  // not to be loaded
    g.add_sound(30, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8});
    g.add_sound(30, 2, 0, {9, 9, 9});
    // Entry 0x7000 does not exist. Category 31 keeps this record out of selections limited to
    // category 30.
    g.add_record({31, 1, 8, 0}, 0x7000);  // past the entries
    g.add_data(31, 2, 8, {1});
    Loaded f(g);

    // Every record, sounds left out: one item for the two records of the
    // odd entry, the sounds counted, the missing entry refusing it all.
    Tk2GdatSoundSelection skip;
    tk2_v1_gdat_dyn4_sound_state_init(&skip)->skip_sounds = 1;
    Selection all;
    EXPECT_EQ(tk2_v1_gdat_dyn4_materialize_selection(&f.l, 0xFFFFFFFFu, &skip, &all.s), 0);
    EXPECT_EQ(all.s.buffer, nullptr);
    Selection sel;
    // The top byte 0x1E is category 30 and the 0xFF bytes match anything, so the record with no
    // entry in category 31 is not reached.
    ASSERT_EQ(tk2_v1_gdat_dyn4_materialize_selection(&f.l, 0x1EFFFFFFu, &skip, &sel.s), 1);
    EXPECT_EQ(sel.s.entry_count, 1);
    EXPECT_EQ(sel.s.skipped_sounds, 2);
    // An item is a 2-byte length, the data padded to an even size and a 2-byte entry number: 2 + 4
    // + 2 for the three odd bytes. The stored length stays 3.
    ASSERT_EQ(sel.s.total_bytes, 8u);
    uint16_t len, entry;
    std::memcpy(&len, sel.s.buffer, 2);
    std::memcpy(&entry, sel.s.buffer + 6, 2);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(std::vector<uint8_t>(sel.s.buffer + 2, sel.s.buffer + 6),
              (std::vector<uint8_t>{0xA, 0xB, 0xC, 0}));
    EXPECT_EQ(entry, odd);

    // An initialised state lets the sounds in, except those excluded.
    Tk2GdatSoundSelection state;
    tk2_v1_gdat_dyn4_sound_state_init(&state);
    Selection with_sounds;
    ASSERT_EQ(tk2_v1_gdat_dyn4_materialize_selection(&f.l, 0x1EFFFFFFu, &state, &with_sounds.s), 1);
    EXPECT_EQ(with_sounds.s.entry_count, 3);
    // The 8-byte sound takes 2 + 8 + 2 = 12 and the 3-byte one 2 + 4 + 2 = 8.
    EXPECT_EQ(with_sounds.s.total_bytes, 8u + 12u + 8u);
    // Item 1 is a sound, since the odd entry comes first. The state only points at this array,
    // which must therefore outlive the call below.
    const int16_t excluded[1] = {(int16_t)with_sounds.s.entry_numbers[1]};
    state.excluded = excluded;
    state.excluded_count = 1;
    Selection fewer;
    ASSERT_EQ(tk2_v1_gdat_dyn4_materialize_selection(&f.l, 0x1EFFFFFFu, &state, &fewer.s), 1);
    EXPECT_EQ(fewer.s.entry_count, 2);
    EXPECT_EQ(fewer.s.skipped_sounds, 1);

    Tk2GdatSelectionReceipt r;
    // The receipt counts over the same full mask that the first selection refused, so a bad record
    // is reported here instead of stopping the work.
    ASSERT_EQ(tk2_v1_gdat_dyn4_selection_receipt(&f.l, 0xFFFFFFFFu, &r), 1);
    EXPECT_EQ(r.missing, 1);
    EXPECT_EQ(r.flagged, 1);
    EXPECT_EQ(r.inline_records, 1);
    EXPECT_EQ(r.sounds, 2);
}

TEST(Tk2GdatSelect, EveryRecordWithoutSounds) {
    Tk2GraphicsWriter g(5, false);
    g.add_data(30, 1, 8, {1, 2});
    g.add_sound(30, 1, 0, {1, 2, 3, 4});
    g.add_sound(40, 2, 0, {5, 6, 7});
    Loaded f(g);
    Tk2GdatSoundSelection skip;
    tk2_v1_gdat_dyn4_sound_state_init(&skip)->skip_sounds = 1;
    Selection sel;
    ASSERT_EQ(tk2_v1_gdat_dyn4_materialize_selection(&f.l, 0xFFFFFFFFu, &skip, &sel.s), 1);
    EXPECT_EQ(sel.s.skipped_sounds, 2);
    EXPECT_EQ(sel.s.entry_count, 1);  // the data block alone
    for (int i = 0; i < sel.s.entry_count; i++) {
        Tk2GdatEntryDescriptor d;
        // Type 2 is the sound type, so this finds the entry of the first sound, which must not be
        // among the selected ones.
        EXPECT_EQ(tk2_v1_query_gdat_entry(&f.l, 30, 1, 2, 0, &d), 1);
        EXPECT_NE(sel.s.entry_numbers[i], d.entry_number);
    }
    Selection none;  // no state at all: sounds left out too
    ASSERT_EQ(tk2_v1_gdat_dyn4_materialize_selection(&f.l, 0xFFFFFFFFu, nullptr, &none.s), 1);
    EXPECT_EQ(none.s.skipped_sounds, 2);
}

TEST(Tk2GdatSelect, SoundEntriesAndSamples) {
    Tk2GraphicsWriter g(5, false);
    g.add_sound(3, 1, 0, {1, 2, 3, 4, 5, 6});
    g.add_sound(3, 1, 1, {1, 2, 3, 4, 5, 6});
    g.add_sound(3, 2, 0, std::vector<uint8_t>(10, 7));
    Loaded f(g);
    Tk2GdatSoundEntryReceipt s;
    // Either of the two numbers before the receipt being 1 makes this call fail; with both 0 it
    // succeeds.
    EXPECT_EQ(tk2_v1_gdat_sound_entry_receipt(&f.l, 3, 1, 0, 0, 1, &s), 0);
    ASSERT_EQ(tk2_v1_gdat_sound_entry_receipt(&f.l, 3, 1, 0, 0, 0, &s), 1);
    // The six bytes split into a 2-byte header and 4 bytes of payload.
    EXPECT_EQ(s.payload_size, 4u);
    EXPECT_EQ(s.header_size, 2);
    EXPECT_EQ(tk2_v1_gdat_sound_entry_receipt(&f.l, 3, 1, 0, 1, 0, &s), 0);
    Tk2GdatSoundCountReceipt c;
    ASSERT_EQ(tk2_v1_dballoc_3e74_24b8_receipt(&f.l, &c), 1);
    EXPECT_EQ(c.count, 3);
    // The largest size is that of the whole entry: 10, not the 8 left after a header.
    EXPECT_EQ(c.largest, 10);

    uint8_t samples[3] = {0, 128, 255};
    Tk2GdatSoundToggleReceipt t;
    EXPECT_EQ(tk2_v1_gdat_sound_toggle_payload(samples, 3, 1, 1, &t), 0);
    EXPECT_EQ(tk2_v1_gdat_sound_toggle_payload(samples, 3, 0, 0, &t), 0);
    // Conversion shifts each sample by 128 modulo 256: 0 becomes 128 and 255 becomes 127. Doing it
    // again below restores the first values.
    ASSERT_EQ(tk2_v1_gdat_sound_toggle_payload(samples, 3, 0, 1, &t), 1);
    EXPECT_EQ(t.new_flags, 0u);
    EXPECT_EQ(samples[0], 128);
    EXPECT_EQ(samples[2], 127);
    ASSERT_EQ(tk2_v1_gdat_sound_toggle_payload(samples, 3, 2, 0, &t), 1);
    EXPECT_EQ(t.new_state, 1);
    EXPECT_EQ(samples[0], 0);
    // Bytes swap inside each 16-bit half, while the halves keep their places.
    EXPECT_EQ(tk2_v1_r_2bad4_swap_word(0x11223344u), 0x22114433u);
}

TEST(Tk2GdatSelect, Compaction) {
    // Blocks are packed down from 100. Each of the first two takes 3 words, giving 97 and then 94.
    // The second already stood at 94, so it counts as moved but not as relocated. The high bit in
    // 0x8003 pins the third and is stripped from its reported id.
    const Tk2CpxBlock blocks[3] = {{1, 1, 90, 0}, {2, 2, 94, 0}, {0x8003, 4, 20, 0}};
    Tk2CpxCompactReceipt r;
    ASSERT_EQ(tk2_v1_gdat_cpx_compact_receipt(100, 10, blocks, 3, &r), 1);
    EXPECT_EQ(r.rows[0].words, 3);
    EXPECT_EQ(r.rows[1].words, 3);
    EXPECT_EQ(r.rows[0].new_position, 97);
    EXPECT_EQ(r.rows[1].new_position, 94);
    EXPECT_EQ(r.top, 94u);
    EXPECT_EQ(r.moved, 2);
    EXPECT_EQ(r.pinned, 1);
    EXPECT_EQ(r.relocated, 1);
    EXPECT_EQ(r.rows[2].id, 3);
    // Position 5 lies below the lower bound of 10.
    const Tk2CpxBlock low[1] = {{1, 1, 5, 0}};
    EXPECT_EQ(tk2_v1_gdat_cpx_compact_receipt(100, 10, low, 1, &r), 0);
    EXPECT_EQ(tk2_v1_gdat_cpx_compact_receipt(100, 10, nullptr, 0, &r), 1);
    EXPECT_EQ(r.top, 10u);
    // The array holds three blocks, so a count of 17 has to be refused before the blocks are
    // walked.
    EXPECT_EQ(tk2_v1_gdat_cpx_compact_receipt(100, 10, blocks, 17, &r), 0);
}

TEST(Tk2GdatSelect, MemoryBookkeeping) {
    Tk2PictBuffReceipt a;
    ASSERT_EQ(tk2_v1_gdat_alloc_pict_buff_receipt(5, 3, 4, 0, &a), 1);
    // Five pixels of 4 bits need 2.5 bytes, rounded up to 3. Three rows make 9, and 6 more bytes
    // bring the total to 15.
    EXPECT_EQ(a.row_bytes, 3);
    EXPECT_EQ(a.total, 15u);
    EXPECT_EQ(tk2_v1_gdat_alloc_pict_buff_receipt(300, 300, 8, 0, &a), 0);  // past 65,535
    EXPECT_EQ(tk2_v1_gdat_alloc_pict_buff_receipt(5, 3, 4, 2, &a), 0);
    Tk2PictBuffReceipt b;
    ASSERT_EQ(tk2_v1_gdat_alloc_new_bmp_receipt(7, 5, 3, 4, &b), 1);
    EXPECT_EQ(b.total, 9u + 30u);
    Tk2PictFreeReceipt f;
    // A picture from the new-bitmap call is not accepted by the plain buffer free, only by the
    // entry free.
    EXPECT_EQ(tk2_v1_gdat_free_pict_buff_receipt(&b, &f), 0);
    EXPECT_EQ(tk2_v1_gdat_free_pict_entry_receipt(&b, 1, 1, &f), 1);
    EXPECT_EQ(f.kind, 3);
    // The last calls on this receipt were refused, so it is filled again before it is freed.
    EXPECT_EQ(tk2_v1_gdat_alloc_pict_buff_receipt(5, 3, 4, 0, &a), 1);
    EXPECT_EQ(tk2_v1_gdat_free_pict_buff_receipt(&a, &f), 1);
    Tk2CpxReserveReceipt c;
    ASSERT_EQ(tk2_v1_gdat_cpx_reserve_receipt(10, 5, &c), 1);
    // Five bytes round up to 3 words, leaving 7 of 10; with only 2 words left the same request
    // fails.
    EXPECT_EQ(c.words, 3u);
    EXPECT_EQ(c.left, 7u);
    EXPECT_EQ(tk2_v1_gdat_cpx_reserve_receipt(2, 5, &c), 0);
    EXPECT_EQ(tk2_v1_gdat_cpx_copy_receipt(10, 5, 1, 4, &c), 0);
    EXPECT_EQ(tk2_v1_gdat_cpx_copy_receipt(10, 5, 1, 5, &c), 1);
    Tk2BigPoolReceipt p;
    ASSERT_EQ(tk2_v1_gdat_bigpool_memory_receipt(7, 1, 0, 0, &p), 1);
    EXPECT_EQ(p.even_size, 8u);
}
