// A creature's animation tables: the dynamic frame selection, the image sub
// of a frame and the FM Towns static frame words, over tables built here.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/byte_builders.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/rules/tk2_v1_caii.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/view/tk2_v1_creature_animation.h"
#include "tk2/data/tk2_v1_gdat.h"

namespace {

// Appends the low byte first, so 0x1234 becomes 34 12 whatever the host's byte order. The sequence
// table and the frame table's tail below are built from such words.
void put16(std::vector<uint8_t> &v, uint16_t w) {
    v.push_back((uint8_t)w);
    v.push_back((uint8_t)(w >> 8));
}

// Three tables that fit together: seq turns a key into a first frame, frames says from there which
// frame has an image, and images gives that frame's sub per view. The tests change bytes or pass
// shorter sizes, so the numbers expected below depend on the exact contents built here.
struct Tables {
    std::vector<uint8_t> seq, frames, images;
    Tables() {
        // Sequence key 0xFFFF first (matches any key), then key 7.
        put16(seq, 0xFFFF), put16(seq, 1);
        // Key 7 starts at frame 0 while the 0xFFFF entry starts at frame 1, so the first frame
        // found tells which entry was taken.
        put16(seq, 7), put16(seq, 0);
        // Frames 0-4: frame 2 and 4 have images (second byte 15).
        for (uint8_t b : {0, 0, 15, 0, 15}) {
            // Four bytes a frame, 20 in all. Only the second byte differs between frames, so it
            // alone decides which one the search stops at.
            frames.insert(frames.end(), {0x80, b, 0, 0});
        }
        // Image records: record j gives subs 10 j + view.
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 8; ++k) images.push_back((uint8_t)(k < 4 ? 10 * j + k : 0));
    }
    // Passes the whole tables, with a fixed 9 as the creature number. The refusal cases call the
    // function directly because they need sizes that differ from the vectors' own.
    int select(uint16_t key, uint16_t start, uint16_t ai, int view, Tk2DynamicFrameSelection *s) {
        return tk2_v1_creature_animation_select_from_tables(
            seq.data(), seq.size(), frames.data(), frames.size(), images.data(), images.size(), 9,
            key, start, ai, view, s);
    }
};

TEST(Tk2CreatureAnimation, DynamicSelection) {
    Tables t;
    Tk2DynamicFrameSelection s;
    // The first sequence is keyed 0xFFFF: every key lands on it (first
    // frame 1), even key 7 that has its own sequence later.
    for (uint16_t key : {0, 7, 0x1234}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(t.select(key, 0, 0, 1, &s), 1);
        EXPECT_EQ(s.first_frame, 1);
        EXPECT_EQ(s.frame, 2);  // first frame with an image from frame 1
        EXPECT_EQ(s.image_sub, 11);  // image record 1 (2 - 1), view 1
        EXPECT_NE(s.check, 0u);
    }
    // Taken literally, a start of 0xFFFF would lie far past the five frames and be refused. Views
    // wrap at four: 6 gives 2, so record 1 yields 10 + 2 = 12.
    ASSERT_EQ(t.select(3, 0xFFFF, 0, 6, &s), 1);  // start 0xFFFF counts as 0, view 6 is 2
    EXPECT_EQ(s.image_sub, 12);
    // The search begins at first frame 1 + start 2 = 3, which has no image, and goes on to 4. The
    // image record still counts from the first frame, not from the start: 4 - 1 = 3, hence sub 30.
    ASSERT_EQ(t.select(3, 2, 0, 0, &s), 1);  // from frame 3 the next image is frame 4
    EXPECT_EQ(s.frame, 4);
    EXPECT_EQ(s.image_sub, 30);

    struct Case {
        const char *what;
        uint16_t start, ai;
        size_t frames_size, images_size;
    };
    // Each row spoils one thing in a call that otherwise succeeds. Start 4 gives frame 1 + 4 = 5,
    // one past the last. 19 and 30 bytes still hold the frame and record needed, so only the
    // uneven size can refuse them. 8 image bytes hold record 0 where record 1 is needed, and 8
    // frame bytes end at frame 1, which has no image.
    const Case refused[] = {
        {"static creature", 0, 1, 20, 32},
        {"start past the frames", 4, 0, 20, 32},
        {"frames not whole records", 0, 0, 19, 32},
        {"images not whole records", 0, 0, 20, 30},
        {"image record missing", 0, 0, 20, 8},
        {"no image frame left", 0, 0, 8, 32},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        // A stale value, so that the zero expected afterwards proves the refusal itself clears the
        // selection.
        s.found = 7;
        EXPECT_EQ(tk2_v1_creature_animation_select_from_tables(
                      t.seq.data(), t.seq.size(), t.frames.data(), c.frames_size, t.images.data(),
                      c.images_size, 9, 0, c.start, c.ai, 0, &s),
                  0);
        EXPECT_EQ(s.found, 0u);
    }
    // Without a 0xFFFF key an unknown key has no sequence.
    Tables keyed;
    // Four bytes are one key and first frame pair; what remains is the entry for key 7 alone.
    keyed.seq.erase(keyed.seq.begin(), keyed.seq.begin() + 4);
    EXPECT_EQ(keyed.select(3, 0, 0, 0, &s), 0);
    EXPECT_EQ(keyed.select(7, 0, 0, 0, &s), 1);
    EXPECT_EQ(s.frame, 2);
    EXPECT_EQ(s.image_sub, 20);  // counted from the sequence's first frame 0
}

TEST(Tk2CreatureAnimation, ImageField) {
    // Two records of eight bytes, of which the first four are the views. The 255 in record 0
    // stands for a view without an image.
    std::vector<uint8_t> images = {1, 2, 3, 255, 0, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0};
    uint8_t sub = 0;
    EXPECT_EQ(tk2_v1_creature_animation_image_field_from_table(images.data(), 16, 1, 2, &sub), 1);
    EXPECT_EQ(sub, 7);
    // Record 0xFFFF reads as record 0, just as a start of 0xFFFF does in the selection: view 1
    // gives 2.
    EXPECT_EQ(tk2_v1_creature_animation_image_field_from_table(images.data(), 16, 0xFFFF, 1, &sub), 1);
    EXPECT_EQ(sub, 2);
    EXPECT_EQ(tk2_v1_creature_animation_image_field_from_table(images.data(), 16, 0, 3, &sub), 0);
    EXPECT_EQ(sub, 255);  // the byte is reported
    // Record 2 would begin at byte 16, the end of the table. In the next call view 4 is refused,
    // not wrapped to 0 as the dynamic selection does with its views.
    EXPECT_EQ(tk2_v1_creature_animation_image_field_from_table(images.data(), 16, 2, 0, &sub), 0);
    EXPECT_EQ(tk2_v1_creature_animation_image_field_from_table(images.data(), 16, 0, 4, &sub), 0);
    // Record 0 lies wholly within 12 bytes, yet the table is refused because 12 is not a multiple
    // of eight.
    EXPECT_EQ(tk2_v1_creature_animation_image_field_from_table(images.data(), 12, 0, 0, &sub), 0);
    EXPECT_EQ(tk2_v1_creature_animation_gdat_image_field(nullptr, 1, 0, 0, &sub), 0);
}

// A frame table: a run of `run` four-byte records from offset 0 (second
// byte 16 except the last), one more record, then the 44-word tail.
std::vector<uint8_t> frame_table(int run) {
    // For a run of 5 this gives 20 + 4 + 88 = 112 bytes, with the tail at byte 24. The tail is
    // found from the end of the table, so its 88 bytes must stay last.
    std::vector<uint8_t> t;
    // The record with second byte 3 closes the run and is counted in it. The extra record after it
    // has 16 again, so a reader that failed to stop at the 3 would return a longer run.
    for (int k = 0; k < run; ++k) t.insert(t.end(), {0, (uint8_t)(k + 1 == run ? 3 : 16), 0, 0});
    t.insert(t.end(), {0, 16, 0, 0});  // a record the run must not reach
    put16(t, 84);
    // The zero words are the run offsets, so the run is looked for at the very start of the table.
    for (int w = 1; w < 44; ++w) put16(t, 0);
    return t;
}

TEST(Tk2CreatureAnimation, FmTownsStaticFrame) {
    int32_t word = 0;
    struct Case {
        int run, variant;
        int32_t word;
    };
    // The word is 0x8000, the variant's low six bits shifted up by 6, and the run length. Variant
    // 3 with a run of 5 gives 0x8000 + 0xC0 + 5 = 0x80C5. Variant 0 also sets 0x1000, but 64 does
    // not, although its low six bits are zero too; 65 leaves 1, so a run of 2 gives 0x8042.
    for (const Case c : {Case{5, 3, 0x80C5}, Case{5, 0, 0x9005}, Case{1, 64, 0x8001},
                         Case{2, 65, 0x8042}}) {
        const std::vector<uint8_t> t = frame_table(c.run);
        ASSERT_EQ(tk2_v1_creature_static_frame_from_table(t.data(), t.size(), 0, c.variant, &word),
                  1);
        EXPECT_EQ(word, c.word) << c.run << " " << c.variant;
    }
    std::vector<uint8_t> t = frame_table(5);
    // Selector 42 is refused although the tail has 44 words. A failure writes -1 to the word, so a
    // caller can't mistake the previous result for a new one.
    EXPECT_EQ(tk2_v1_creature_static_frame_from_table(t.data(), t.size(), 42, 3, &word), 0);
    EXPECT_EQ(word, -1);
    // 87 bytes are one short of the tail alone.
    EXPECT_EQ(tk2_v1_creature_static_frame_from_table(t.data(), 87, 0, 3, &word), 0);
    // This is the low byte of the tail's first word; its high byte is already zero, so the word
    // becomes 83.
    t[t.size() - 88] = 83;  // the tail must start with 84
    EXPECT_EQ(tk2_v1_creature_static_frame_from_table(t.data(), t.size(), 0, 3, &word), 0);
    // A run offset whose first record would cross into the tail.
    std::vector<uint8_t> only_tail = frame_table(0);
    // A run of 0 still gets the extra record. Dropping its four bytes leaves exactly the 88-byte
    // tail, valid in itself but with no record before it.
    only_tail.erase(only_tail.begin(), only_tail.begin() + 4);
    EXPECT_EQ(tk2_v1_creature_static_frame_from_table(only_tail.data(), only_tail.size(), 0, 3,
                                                      &word),
              0);
    EXPECT_EQ(tk2_v1_creature_animation_gdat_static_frame_fmtowns(nullptr, 1, 3, &word), 0);
    EXPECT_EQ(word, -1);
}

TEST(Tk2CreatureAnimation, FmTownsStaticFrameFromTheGraphicsFile) {
    struct Case {
        int version;
        bool sub0, sub5;
        int ok;
        int32_t word;
    };
    // Creature 2 has its selector 0 at sub 0 or, failing that, at sub 5.
    for (const Case c : {Case{4, true, false, 1, 0x80C5}, Case{4, false, true, 1, 0x80C5},
                         Case{4, false, false, 0, -1}, Case{5, true, false, 0, -1}}) {
        // Packs the row into one number for the failure message: version 4 with only sub 0 shows
        // as 410.
        SCOPED_TRACE(c.version * 100 + c.sub0 * 10 + c.sub5);
        gktest::Tk2GraphicsWriter g(c.version, false);
        // The frame table is one entry shared by the creatures; the words added below hold only a
        // creature's selector into it.
        g.add({1, 0, 6, 0}, frame_table(5));
        if (c.sub0) g.add_word(15, 2, 0, 0);
        if (c.sub5) g.add_word(15, 2, 5, 0);
        const std::vector<uint8_t> file = g.bytes();
        Tk2GdatLoader loader{};
        ASSERT_EQ(tk2_v1_asset_loader_init(&loader, file.data(), file.size()), 0);
        // Starts at 0, not -1, so the rows that fail prove that -1 was written.
        int32_t word = 0;
        EXPECT_EQ(tk2_v1_creature_animation_gdat_static_frame_fmtowns(&loader, 2, 3, &word), c.ok);
        EXPECT_EQ(word, c.word);
        tk2_v1_asset_loader_free(&loader);
    }
}

TEST(Tk2CreatureAnimation, TablesReadFromTheGraphicsFile) {
    Tables t;
    gktest::Tk2GraphicsWriter g(5, false);
    // The sequences are stored under type 8, the frames and images under type 7, all for creature
    // 2.
    g.add({15, 2, 8, 251}, t.seq);
    g.add({15, 2, 7, 252}, t.frames);
    g.add({15, 2, 7, 253}, t.images);
    const std::vector<uint8_t> file = g.bytes();
    Tk2GdatLoader loader{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&loader, file.data(), file.size()), 0);
    Tk2DynamicFrameSelection from_file, from_tables;
    ASSERT_EQ(tk2_v1_creature_animation_gdat_select_dynamic_v5(&loader, 2, 7, 0, 0, 1, &from_file), 1);
    // The same creature number, 2, goes into this call as into the one above, because the check
    // values are compared as well as the frame and the sub.
    ASSERT_EQ(tk2_v1_creature_animation_select_from_tables(
                  t.seq.data(), t.seq.size(), t.frames.data(), t.frames.size(), t.images.data(),
                  t.images.size(), 2, 7, 0, 0, 1, &from_tables),
              1);
    EXPECT_EQ(from_file.frame, from_tables.frame);
    EXPECT_EQ(from_file.image_sub, from_tables.image_sub);
    EXPECT_EQ(from_file.check, from_tables.check);
    uint8_t sub = 0;
    // Record 3, view 2: 10 * 3 + 2 = 32.
    EXPECT_EQ(tk2_v1_creature_animation_gdat_image_field(&loader, 2, 3, 2, &sub), 1);
    EXPECT_EQ(sub, 32);
    // Creature 3 has no tables.
    EXPECT_EQ(tk2_v1_creature_animation_gdat_select_dynamic_v5(&loader, 3, 7, 0, 0, 1, &from_file), 0);
    EXPECT_EQ(tk2_v1_creature_animation_gdat_image_field(&loader, 3, 0, 0, &sub), 0);
    tk2_v1_asset_loader_free(&loader);
}

// Creature 2's frame table: five frames, frame k's bytes k + 1 (frame 4's
// first byte with its top bit set), 16, 0, k; creature 3's table is not
// whole frames, creature 4 has none.
struct FrameTables {
    // Holds the file bytes for as long as the loader. The destructor body frees the loader before
    // the members go, so the bytes outlive it, also when an ASSERT leaves the test early.
    std::vector<uint8_t> file;
    Tk2GdatLoader loader{};
    bool ok = false;
    FrameTables() {
        gktest::Tk2GraphicsWriter g(5, false);
        std::vector<uint8_t> frames;
        for (uint8_t k = 0; k < 5; ++k)
            frames.insert(frames.end(), {(uint8_t)((k + 1) | (k == 4 ? 0x80 : 0)), 16, 0, k});
        g.add({15, 2, 7, 252}, frames);
        g.add({15, 3, 7, 252}, std::vector<uint8_t>(6, 1));
        file = g.bytes();
        // A fatal gtest assertion can't be used in a constructor, so the outcome is kept for the
        // test to assert on first.
        ok = tk2_v1_asset_loader_init(&loader, file.data(), file.size()) == 0;
    }
    ~FrameTables() { tk2_v1_asset_loader_free(&loader); }
};

TEST(Tk2CreatureAnimation, FrameLookup) {
    FrameTables t;
    ASSERT_TRUE(t.ok);
    struct Case {
        const char *what;
        int type;
        uint16_t base, word;
        uint32_t time;
        int found, table_problem, out_of_range;
        uint16_t offset, word_after;
        uint32_t bytes;
    };
    // Without 0x8000 the word is a plain frame offset; with it the low bits are a frame count and
    // time picks the offset, 4 mod 3 = 1. The offset is added to the base: 1 + 1 is frame 2, bytes
    // 03 10 00 02, read low byte first as 0x02001003. Base 2 + offset 3 = 5 equals the frame count
    // and is out of range, which is told apart from a table problem. A count of zero is neither,
    // just not found.
    const Case cases[] = {
        {"fixed frame 2 from base 2", 2, 2, 0x0002, 0, 1, 0, 0, 2, 0x0002, 0x04001085u},
        {"the last frame", 2, 0, 0x0004, 0, 1, 0, 0, 4, 0x0004, 0x04001085u},
        {"a frame index equal to the frame count", 2, 2, 0x0003, 0, 0, 0, 1, 3, 0x0003, 0},
        {"animated: time 4 of 3 frames", 2, 1, 0x8003, 4, 1, 0, 0, 1, 0x8003, 0x02001003u},
        {"restarted: the phase is cleared", 2, 0, 0x9000 | 2 << 6 | 3, 1, 1, 0, 0, 1, 0x8003,
         0x01001002u},
        {"an animation of no frames", 2, 0, 0x8000, 0, 0, 0, 0, 0, 0x8000, 0},
        {"frames that are not whole records", 3, 0, 0x0000, 0, 0, 1, 0, 0, 0x0000, 0},
        {"no frame table", 4, 0, 0x0000, 0, 0, 1, 0, 0, 0x0000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The lookup writes the word back through the pointer, so each case works on a copy and
        // c.word stays available to compare with word_before.
        uint16_t word = c.word;
        Tk2CreatureAnimationReceipt r{};
        r.found = 7;
        EXPECT_EQ(tk2_v1_creature_animation_gdat_query_0958(&t.loader, c.type, c.base, &word,
                                                            c.time, &r),
                  c.found);
        EXPECT_EQ(r.found, c.found);
        EXPECT_EQ(r.table_problem, c.table_problem);
        EXPECT_EQ(r.out_of_range, c.out_of_range);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.frame_base, c.base);
        EXPECT_EQ(r.word_before, c.word);
        EXPECT_EQ(r.word_after, c.word_after);
        EXPECT_EQ(word, c.word_after);
        EXPECT_EQ(r.frame_offset, c.offset);
        EXPECT_EQ(r.frame_bytes, c.bytes);
        // The top bit of the frame's first byte, which only frame 4 has set here.
        EXPECT_EQ(r.top_bit, c.bytes >> 7 & 1);
    }
    uint16_t word = 0;
    Tk2CreatureAnimationReceipt r{};
    // Type 256 no longer fits in a byte. It and a missing word are refused; a missing loader is
    // also reported as a table problem.
    EXPECT_EQ(tk2_v1_creature_animation_gdat_query_0958(&t.loader, 256, 0, &word, 0, &r), 0);
    EXPECT_EQ(tk2_v1_creature_animation_gdat_query_0958(&t.loader, 2, 0, nullptr, 0, &r), 0);
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(tk2_v1_creature_animation_gdat_query_0958(nullptr, 2, 0, &word, 0, &r), 0);
    EXPECT_EQ(r.table_problem, 1);
}

TEST(Tk2CreatureAnimation, FrameLookupOfACreatureRecord) {
    FrameTables t;
    ASSERT_TRUE(t.ok);
    Tk2AiDefinition still{}, moving{};
    // Bit 0 of the first byte decides whether the frame base and word are read from the record or
    // from the AI slot.
    still.bytes[0] = 1;  // a static creature
    Tk2CaiiSlot slots[2] = {};
    // The creature record: type 2, AI slot 1, frame base 1 and a restarting
    // word of 3 frames at bytes 8 and 10.
    auto creature = [](uint8_t slot) {
        // The lookup reads as far as the word at bytes 10 and 11, so 12 bytes are the least it
        // needs; the refusals below pass 11.
        std::vector<uint8_t> rec(16, 0);
        rec[4] = 2;
        rec[5] = slot;
        gktest::put_le16(rec, 8, 1);
        gktest::put_le16(rec, 10, 0x9000 | 2 << 6 | 3);
        return rec;
    };

    // A static creature's frame comes from its record, where the word goes back.
    std::vector<uint8_t> rec = creature(255);
    Tk2CreatureAnimationRecordReceipt r{};
    // Slot 255 and a null slot table are accepted here because a static creature never needs them;
    // the same slot is refused for a moving one below.
    ASSERT_EQ(tk2_v1_creature_animation_gdat_query_0958_record(&t.loader, rec.data(), rec.size(),
                                                               &still, nullptr, 0, 4, &r),
              1);
    EXPECT_EQ(r.looked_up, 1);
    EXPECT_EQ(r.static_creature, 1);
    EXPECT_EQ(r.slot, 255);
    EXPECT_EQ(r.frame_base, 1);
    EXPECT_EQ(r.animation_word, 0x8003);
    EXPECT_EQ(r.lookup.frame_offset, 1);                 // 4 mod 3
    EXPECT_EQ(r.lookup.frame_bytes, 0x02001003u);        // frame 1 + 1
    EXPECT_EQ(gktest::get_le16(rec, 10), 0x8003);

    // The others take theirs from their AI slot, where the word goes back.
    rec = creature(1);
    // The slot's sequence serves as the frame base: 2 + 2 is frame 4. The record's own base is 1,
    // so reading it by mistake would give frame 3.
    slots[1].anim_sequence = 2;
    slots[1].anim_frame = 0x0002;
    ASSERT_EQ(tk2_v1_creature_animation_gdat_query_0958_record(&t.loader, rec.data(), rec.size(),
                                                               &moving, slots, 2, 0, &r),
              1);
    EXPECT_EQ(r.static_creature, 0);
    EXPECT_EQ(r.slot, 1);
    EXPECT_EQ(r.lookup.frame_bytes, 0x04001085u);  // frame 4
    slots[1].anim_frame = 0x9000 | 3;
    ASSERT_EQ(tk2_v1_creature_animation_gdat_query_0958_record(&t.loader, rec.data(), rec.size(),
                                                               &moving, slots, 2, 0, &r),
              1);
    EXPECT_EQ(slots[1].anim_frame, 0x8003);
    EXPECT_EQ(gktest::get_le16(rec, 10), 0x9000 | 2 << 6 | 3) << "the record is not the slot";
    // A lookup past the table leaves the slot's word as it was.
    slots[1].anim_frame = 0x9000 | 6;
    ASSERT_EQ(tk2_v1_creature_animation_gdat_query_0958_record(&t.loader, rec.data(), rec.size(),
                                                               &moving, slots, 2, 5, &r),
              0);
    EXPECT_EQ(r.looked_up, 1);
    EXPECT_EQ(r.lookup.out_of_range, 1);
    EXPECT_EQ(slots[1].anim_frame, 0x9000 | 6);

    struct Refusal {
        const char *what;
        uint8_t slot;
        size_t size;
        bool row;
        int slot_count;
        int missing_input, missing_slot;
    };
    // Missing input and missing slot exclude each other in these rows. Slot 2 equals the slot
    // count, the first index past the end.
    const Refusal refusals[] = {
        {"a record of 11 bytes", 1, 11, true, 2, 1, 0},
        {"no AI row", 1, 16, false, 2, 1, 0},
        {"no AI slot", 255, 16, true, 2, 0, 1},
        {"a slot past the table", 2, 16, true, 2, 0, 1},
        {"no slot table", 1, 16, true, 0, 0, 1},
    };
    for (const Refusal &c : refusals) {
        SCOPED_TRACE(c.what);
        // The record is always built with 16 bytes; only the size passed on is cut. The receipt is
        // reused from call to call, so the zeros expected below also show that each call resets
        // it.
        rec = creature(c.slot);
        EXPECT_EQ(tk2_v1_creature_animation_gdat_query_0958_record(
                      &t.loader, rec.data(), c.size, c.row ? &moving : nullptr,
                      c.slot_count ? slots : nullptr, c.slot_count, 0, &r),
                  0);
        EXPECT_EQ(r.looked_up, 0);
        EXPECT_EQ(r.missing_input, c.missing_input);
        EXPECT_EQ(r.missing_slot, c.missing_slot);
    }
}

}  // namespace
