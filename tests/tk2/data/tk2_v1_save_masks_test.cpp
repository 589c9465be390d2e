// Title C's save masks and saved timers: the one mask table against the
// second listing of the saved-game layout, the timer order, the heap build,
// the free list and the stand-alone timer load.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/tk2_save_builder.h"
#include "tk2/data/tk2_suppress_reader.h"
#include "tk2/data/tk2_v1_save_masks.h"

namespace {

// A run-length listing: (byte, count) pairs.
std::vector<uint8_t> expand(std::initializer_list<std::pair<uint8_t, int>> runs) {
    std::vector<uint8_t> out;
    // Each pair adds its byte count times, so {0x7F, 7}, {0x00, 1} gives eight bytes. The cast
    // makes the count unsigned: a negative one would ask for a huge insert, so counts must be zero
    // or more.
    for (const auto &[b, n] : runs) out.insert(out.end(), (size_t)n, b);
    return out;
}

std::vector<uint8_t> bytes(std::initializer_list<uint8_t> list) {
    return std::vector<uint8_t>(list);
}

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Tk2SaveMasks, TheSavedGameLayoutsListingsEqualTheOneTable) {
    // The champion, savegame-buffer and timer masks as the saved-game
    // layout spells them out, apart from the table's rows.
    std::vector<uint8_t> e0ffff1f;
    // Nineteen groups of four give 76 bytes. With the other parts the listing comes to 28 + 38 +
    // 29 + 76 + 86 + 2 + 4 = 263, the length asserted below.
    for (int i = 0; i < 19; ++i) e0ffff1f.insert(e0ffff1f.end(), {0xE0, 0xFF, 0xFF, 0x1F});
    const std::vector<uint8_t> hero =
        concat({expand({{0x7F, 7}, {0x00, 1}, {0x7F, 19}, {0x00, 1}}),
                bytes({0x03, 0x03, 0x07, 0x00, 0x3F, 0x3F, 0x7F, 0x7F, 0x7F, 0x7F, 0x00, 0x00, 0x03,
                       0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x00, 0x3F, 0x00,
                       0xFF, 0x03, 0xFF, 0x03, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x03, 0xFF, 0x03}),
                expand({{0xFF, 6}, {0x00, 2}, {0xFF, 21}}), e0ffff1f, expand({{0x00, 86}}),
                bytes({0x3F, 0x0F}), expand({{0x00, 4}})});
    // std::equal takes its length from the listing alone. A listing too short would pass on fewer
    // bytes and one too long would read on past the row, so the length is asserted before the
    // comparison.
    ASSERT_EQ(hero.size(), 263u);
    EXPECT_TRUE(std::equal(hero.begin(), hero.end(), tk2_v1_save_mask_hero()));
    const std::vector<uint8_t> buffer = bytes(
        {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x03,
         0x00, 0x3F, 0x00, 0x03, 0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00,
         0x07, 0x00, 0x07, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x01, 0x00, 0x00,
         0x00, 0x01, 0x03, 0xFF, 0xFF, 0xFF, 0x03, 0xFF, 0x00, 0x1F, 0x03, 0xFF, 0xFF, 0xFF, 0x00});
    ASSERT_EQ(buffer.size(), 60u);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), tk2_v1_save_mask_savegame_buffer()));
    const std::vector<uint8_t> timer =
        bytes({0xFF, 0xFF, 0xFF, 0x3F, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00});
    // Two accessors hand out the timer mask, and both must give these twelve bytes. The mask keeps
    // six bits of byte 3 and seven of byte 4, the type, so a type above 127 would not survive a
    // save.
    EXPECT_TRUE(std::equal(timer.begin(), timer.end(), tk2_v1_save_timers_suppress_mask()));
    EXPECT_TRUE(std::equal(timer.begin(), timer.end(), tk2_v1_save_mask_timer()));
    const std::vector<uint8_t> state = bytes({0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00});
    EXPECT_TRUE(std::equal(state.begin(), state.end(), tk2_v1_save_mask_save_state()));
}

TEST(Tk2SaveMasks, EachDatabaseAndVariantPointsAtItsRow) {
    size_t length = 0;
    const uint8_t *vs = tk2_v1_save_vsgame_raw(&length);
    EXPECT_EQ(length, 120u);
    // Every row starts with two zero bytes: a record's first word links it to the next record, and
    // that link is not stored but made anew when the records are read back.
    const struct {
        int database;
        std::vector<uint8_t> row;
    } rows[] = {
        {0, {0x00, 0x00, 0x00, 0x3E}},
        {2, {0x00, 0x00, 0x01, 0x00}},
        {3, {0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00}},
        {4,
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80,
          0x07}},
        {5, {0x00, 0x00, 0xFF, 0x3D}},
        {6, {0x00, 0x00, 0xFF, 0x1F}},
        {7, {0x00, 0x00, 0xFF, 0xFF}},
        {8, {0x00, 0x00, 0xFF, 0xFF}},
        {9, {0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x00, 0x04}},
        {10, {0x00, 0x00, 0xFF, 0xC0}},
        {14, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x03}},
        {15, {0x00, 0x00, 0xFF, 0xFF}},
    };
    for (const auto &r : rows) {
        const uint8_t *mask = tk2_v1_save_record_mask_for_type(r.database);
        // This must stop the test, because std::equal below would read through a null mask.
        ASSERT_NE(mask, nullptr) << r.database;
        EXPECT_GE(mask, vs);
        EXPECT_TRUE(std::equal(r.row.begin(), r.row.end(), mask)) << r.database;
        // A mask has one byte for each byte of its record, so the length of the listed row must
        // equal the record size of that database.
        EXPECT_EQ(tk2_v1_save_record_sizes()[r.database], r.row.size()) << r.database;
    }
    // Databases 1, 11, 12 and 13 are valid numbers without a mask, while 16 and -1 lie outside the
    // table. All of them answer null, so a caller has to test the pointer before using it.
    for (int none : {1, 11, 12, 13, 16, -1})
        EXPECT_EQ(tk2_v1_save_record_mask_for_type(none), nullptr) << none;
    // Each variant is probed at a byte where it differs from the plain row of its database: here
    // 0x07 against 0xFF in database 4. An accessor that returned the plain row by mistake would
    // fail. The misc default is the exception, being the very row of database 10.
    EXPECT_EQ(tk2_v1_save_record_mask_creature_ai_spec()[9], 0x07);
    EXPECT_EQ(tk2_v1_save_record_mask_container_map()[6], 0xFF);
    EXPECT_EQ(tk2_v1_save_record_mask_misc_default(), tk2_v1_save_record_mask_for_type(10));
    EXPECT_EQ(tk2_v1_save_record_mask_misc_moneybox()[2], 0x7F);
    EXPECT_EQ(tk2_v1_save_record_mask_type_0e_nested()[6], 0x01);
    // The nested row is eight bytes long and ends exactly at byte 120, so it is the last one in
    // the table.
    EXPECT_EQ(tk2_v1_save_record_mask_type_0e_nested() + 8, vs + 120);
}

std::array<uint8_t, 12> timer(uint32_t tick, uint8_t type, uint8_t actor) {
    return gktest::Tk2SaveBuilder::timer_bytes({tick, 0, type, actor, 0, 0});
}

TEST(Tk2SaveTimers, EqualTicksOrderByHigherTypeHigherActorLowerSlot) {
    // The fields ranked below the deciding one mostly favour the other timer, so a comparison in
    // the wrong order fails. For 0x10000 against 0xFFFF, comparing only the low 16 bits would see
    // 0 against 0xFFFF and wrongly put the first timer ahead.
    const struct {
        const char *name;
        std::array<uint8_t, 12> a;
        int slot_a;
        std::array<uint8_t, 12> b;
        int slot_b;
        // 1 when the first timer goes before the second, else 0. A timer compared with itself in
        // the same slot answers 1.
        int a_first;
    } cases[] = {
        {"earlier tick", timer(10, 1, 0), 5, timer(11, 9, 9), 0, 1},
        {"tick above 16 bits", timer(0x10000, 9, 9), 0, timer(0xFFFF, 1, 0), 5, 0},
        {"higher type", timer(10, 6, 0), 5, timer(10, 5, 9), 0, 1},
        {"higher actor", timer(10, 5, 3), 5, timer(10, 5, 2), 0, 1},
        {"lower slot", timer(10, 5, 3), 4, timer(10, 5, 3), 5, 1},
        {"higher slot", timer(10, 5, 3), 6, timer(10, 5, 3), 5, 0},
        {"same slot", timer(10, 5, 3), 5, timer(10, 5, 3), 5, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tk2_v1_save_timer_cmp(c.a.data(), c.slot_a, c.b.data(), c.slot_b), c.a_first);
    }
}

TEST(Tk2SaveTimers, TheHeapPutsTheEarliestTimerFirstAndKeepsEveryParentBeforeItsChildren) {
    uint16_t heap[8] = {0xAAAA, 0xAAAA};
    const std::array<uint8_t, 12> one = timer(5, 1, 1);
    tk2_v1_save_timer_sort(one.data(), 1, heap);
    EXPECT_EQ(heap[0], 0);
    // The marker is put back so that a sort of zero timers can be seen to leave the first entry
    // alone.
    heap[0] = 0xAAAA;
    tk2_v1_save_timer_sort(one.data(), 0, heap);
    EXPECT_EQ(heap[0], 0xAAAA);

    // Ticks 50, 40 ... with a tie at 20 broken by the type.
    std::vector<uint8_t> timers;
    const uint32_t ticks[7] = {50, 40, 30, 20, 20, 10, 60};
    const uint8_t types[7] = {1, 1, 1, 2, 7, 1, 1};
    for (int i = 0; i < 7; ++i) {
        const auto t = timer(ticks[i], types[i], 0);
        timers.insert(timers.end(), t.begin(), t.end());
    }
    tk2_v1_save_timer_sort(timers.data(), 7, heap);
    EXPECT_EQ(heap[0], 5);
    for (int j = 1; j < 7; ++j) {
        // The children of entry p sit at 2p + 1 and 2p + 2, so entries 5 and 6 both have parent 2.
        const int parent = (j - 1) / 2;
        EXPECT_EQ(tk2_v1_save_timer_cmp(timers.data() + 12 * heap[parent], heap[parent],
                                        timers.data() + 12 * heap[j], heap[j]),
                  1)
            << j;
    }
    // Several arrays satisfy the parent rule; this pins the one reached by sifting down from the
    // last parent. Entry 2 swaps slot 2 for 5, entry 1 swaps slot 1 for 4, then slot 0 sinks from
    // the top past 5 and 2. Inserting the timers one by one would give 5, 3, 4, 0, 2, 1, 6
    // instead.
    EXPECT_EQ(std::vector<uint16_t>(heap, heap + 7), (std::vector<uint16_t>{5, 4, 2, 3, 1, 0, 6}));
}

TEST(Tk2SaveTimers, TheFreeListLinksUnusedSlotsInOrder) {
    std::vector<uint8_t> slots(120 * 12, 0);
    // Byte 4 is the type, and a slot whose type is 0 counts as unused.
    for (int used : {0, 5, 119}) slots[12 * (size_t)used + 4] = 7;
    int used_end = -5, head = -5;
    tk2_v1_save_timer_rearrange(slots.data(), 120, &used_end, &head);
    // The used end is one past the highest used slot, not a count: three slots are used, yet slot
    // 119 makes it 120.
    EXPECT_EQ(used_end, 120);
    EXPECT_EQ(head, 1);
    // A free slot keeps the index of the next free one in its data word. Slot 4 skips the used
    // slot 5 and names 6; slot 118 is the last free one, since 119 is used, and ends the list with
    // -1.
    EXPECT_EQ(tk2_v1_save_timer_get_dataw(slots.data() + 12 * 4), 6);
    EXPECT_EQ(tk2_v1_save_timer_get_dataw(slots.data() + 12 * 118), -1);
    EXPECT_EQ(tk2_v1_save_timer_get_dataw(slots.data() + 12 * 1), 2);

    std::vector<uint8_t> empty(3 * 12, 0), full(3 * 12, 0);
    for (int i = 0; i < 3; ++i) full[12 * (size_t)i + 4] = 1;
    tk2_v1_save_timer_rearrange(empty.data(), 3, &used_end, &head);
    EXPECT_EQ(used_end, 0);
    EXPECT_EQ(head, 0);
    tk2_v1_save_timer_rearrange(full.data(), 3, &used_end, &head);
    EXPECT_EQ(used_end, 3);
    EXPECT_EQ(head, -1);
}

TEST(Tk2SaveTimers, TheLoadReadsTheMaskedBitsOnlyAndChecksItsArguments) {
    // Bytes 10-11 of a timer are not stored: what the writer had there
    // never reaches the load.
    std::array<uint8_t, 12> t = timer(0x123456, 60, 2);
    t[6] = 0x34;
    // Byte 9 is the high byte of the second data word, so 0x81 there makes the word 0x8100, which
    // must come back negative.
    t[9] = 0x81;
    t[10] = 0xEE;
    t[11] = 0xDD;
    gktest::Tk2SuppressWriter w;
    w.write(t.data(), tk2_v1_save_timers_suppress_mask(), 12);
    const std::array<uint8_t, 12> second = timer(7, 3, 1);
    w.write(second.data(), tk2_v1_save_timers_suppress_mask(), 12);
    const std::vector<uint8_t> stream = w.bytes();

    Tk2SuppressReader r;
    // The 0xCC filling tells apart the bytes the load writes, even as zero, from those it never
    // touches.
    std::vector<uint8_t> slots(120 * 12, 0xCC);
    uint16_t heap[120] = {};
    Tk2SaveTimerMaterializeReceipt receipt;
    tk2_suppress_reader_init(&r, stream.data(), stream.size());
    ASSERT_EQ(tk2_v1_save_timer_materialize(&r, 2, 4, slots.data(), heap, &receipt), 1);
    EXPECT_EQ(receipt.ok, 1);
    EXPECT_EQ(receipt.count, 2);
    EXPECT_EQ(receipt.free_slots, 2);
    EXPECT_EQ(receipt.used_end, 2);
    EXPECT_EQ(receipt.free_head, 2);
    EXPECT_EQ(tk2_v1_save_timer_get_ticks(slots.data()), 0x123456u);
    EXPECT_EQ(tk2_v1_save_timer_get_type(slots.data()), 60);
    EXPECT_EQ(tk2_v1_save_timer_get_a(slots.data()), 0x34);
    EXPECT_EQ(tk2_v1_save_timer_get_b(slots.data()), (int16_t)0x8100);
    EXPECT_EQ(slots[10], 0);
    EXPECT_EQ(slots[11], 0);
    EXPECT_EQ(heap[0], 1);  // tick 7 first
    EXPECT_EQ(slots[4 * 12], 0xCC) << "slots past the capacity stay as they were";

    // A bad capacity is refused with no timer read. A timer takes 24 + 6 + 7 + 40 = 77 bits, so
    // twelve bytes, 96 bits, hold the first but not the second, and the receipt then counts one.
    const struct {
        const char *name;
        int count, capacity;
        size_t stream_bytes;
        int bad, read_failed, failed_at;
    } refused[] = {
        {"capacity below count", 2, 1, stream.size(), 1, 0, 0},
        {"capacity above 120", 2, 121, stream.size(), 1, 0, 0},
        {"stream ends in the second timer", 2, 4, 12, 0, 1, 1},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        // The reader moves on as it reads, so each case starts it afresh.
        tk2_suppress_reader_init(&r, stream.data(), c.stream_bytes);
        EXPECT_EQ(
            tk2_v1_save_timer_materialize(&r, c.count, c.capacity, slots.data(), heap, &receipt),
            0);
        EXPECT_EQ(receipt.ok, 0);
        EXPECT_EQ(receipt.bad_arguments, c.bad);
        EXPECT_EQ(receipt.read_failed, c.read_failed);
        EXPECT_EQ(receipt.count, c.failed_at);
    }
}

TEST(Tk2SaveTimers, TheAccessorsReadANullTimerAsZero) {
    EXPECT_EQ(tk2_v1_save_timer_get_ticks(nullptr), 0u);
    EXPECT_EQ(tk2_v1_save_timer_is_no_type(nullptr), 1);
    std::array<uint8_t, 12> t = timer(9, 4, 1);
    EXPECT_EQ(tk2_v1_save_timer_is_no_type(t.data()), 0);
    tk2_v1_save_timer_set_b(t.data(), -2);
    EXPECT_EQ(tk2_v1_save_timer_get_b(t.data()), -2);
    tk2_v1_save_timer_clr_type(t.data());
    EXPECT_EQ(tk2_v1_save_timer_is_no_type(t.data()), 1);
    // There is nothing to compare here: the call only has to return when given null.
    tk2_v1_save_timer_clr_type(nullptr);
}

TEST(Tk2SaveTimers, TheWeatherReceiptTakesOnlyTheWeatherTimer) {
    Tk2SaveTimerWeatherReceipt r;
    std::array<uint8_t, 12> t = timer(1000, 84, 0);
    ASSERT_EQ(tk2_v1_save_timer_weather_owner_receipt(t.data(), 900, &r), 1);
    // The difference is the timer's tick less the current one, 1000 - 900 = 100. The timer is due
    // once they are equal, as the next call shows.
    EXPECT_EQ(r.difference, 100);
    EXPECT_EQ(r.due_flag, 0);
    ASSERT_EQ(tk2_v1_save_timer_weather_owner_receipt(t.data(), 1000, &r), 1);
    EXPECT_EQ(r.due_flag, 1);
    // Each timer differs from the accepted one in a single field, first the type and then the
    // actor, so both must be checked. The receipt is reused, so a refusal has to clear its ok
    // field.
    for (auto other : {timer(1000, 85, 0), timer(1000, 84, 1)}) {
        EXPECT_EQ(tk2_v1_save_timer_weather_owner_receipt(other.data(), 900, &r), 0);
        EXPECT_EQ(r.ok, 0);
    }
    EXPECT_NE(std::string(tk2_v1_save_timers_source_evidence()).find("heap"), std::string::npos);
}

TEST(Tk2SuppressReader, FillsThenTakesTheMaskedBitsMostSignificantFirst) {
    const uint8_t stream[] = {0xA5};
    const uint8_t mask[2] = {0xF0, 0x0F};
    Tk2SuppressReader r;
    uint8_t out[2];
    tk2_suppress_reader_init(&r, stream, 1);
    // 0xA5 is 1010 0101. The first mask puts 1010 in the high half of byte 0, the second puts 0101
    // in the low half of byte 1. The last argument, 0 here and 1 below, fills the bits outside the
    // mask.
    ASSERT_EQ(tk2_suppress_reader_read(&r, mask, 2, out, 0), 0);
    EXPECT_EQ(out[0], 0xA0);
    EXPECT_EQ(out[1], 0x05);
    tk2_suppress_reader_init(&r, stream, 1);
    ASSERT_EQ(tk2_suppress_reader_read(&r, mask, 2, out, 1), 0);
    EXPECT_EQ(out[0], 0xAF);
    EXPECT_EQ(out[1], 0xF5);
    out[0] = 0x0C;
    tk2_suppress_reader_init(&r, stream, 1);
    // Unlike the plain read, this one keeps the bits outside the mask as they were: the low half C
    // of 0x0C stays and the high half becomes A.
    ASSERT_EQ(tk2_suppress_reader_read_preserve(&r, mask, 1, out), 0);
    EXPECT_EQ(out[0], 0xAC);
    EXPECT_EQ(tk2_suppress_reader_read(&r, mask, 2, out, 0), -1) << "four bits left, eight asked";
    EXPECT_EQ(tk2_suppress_reader_read(nullptr, mask, 2, out, 0), -1);
}

}  // namespace
