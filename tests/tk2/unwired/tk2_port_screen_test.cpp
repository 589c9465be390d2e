/*
 * Checks the palette, blit, mouse, tracking-list and screen I/O routines of the port against
 * values worked out by hand. A test sets up one state struct, calls routines on it in sequence and
 * compares both the state and the receipt that the routine fills in. Return values of 1 and 0 tell
 * an accepted call from a refused one, and receipt flags such as bad_set or empty_rect give the
 * reason. State carries over from step to step inside a test, so the order of the calls matters:
 * later expectations build on counters and links left by earlier ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk2/unwired/tk2_port_fixture.h"
#include "tk2/unwired/tk2_port_screen.h"

namespace {

// The ids in list order, from the head.
std::vector<uint16_t> screen_order(const Tk2PortTrackingState &s) {
    std::vector<uint16_t> ids;
    // The links are indices into objects and a negative one ends the list. The bound of 16 steps
    // makes a list that loops back on itself fail the comparison instead of hanging the test.
    for (int at = s.head, n = 0; at >= 0 && n < 16; at = s.objects[at].next, ++n) ids.push_back(s.objects[at].id);
    return ids;
}

}  // namespace

TEST(Tk2PortPalettes, SetZeroIsMirroredIntoSixteen) {
    Tk2PortPaletteState state;
    tk2_v1_wmproject_ibmio_palette_state_init(&state);
    uint8_t rgb[48];
    // The largest value is 47 * 5 + 3 = 238, so no byte wraps and every component differs from its
    // neighbours.
    for (int i = 0; i < 48; ++i) rgb[i] = (uint8_t)(i * 5 + 3);
    Tk2PortPaletteSetReceipt r{};
    ASSERT_EQ(tk2_v1_wmproject_00eb_04bc_palette_set(&state, rgb, 5, &r), 1);
    // Components are stored as the input shifted right by two: 238 becomes 59.
    EXPECT_EQ(state.sets[5][47], (uint8_t)((47 * 5 + 3) >> 2));
    // Set 16 still holds its initial zero here, which shows that writing set 5 does not touch the
    // mirror.
    EXPECT_EQ(state.sets[16][47], 0);
    EXPECT_EQ(r.mirrored, 0);
    ASSERT_EQ(tk2_v1_wmproject_0759_0688_palette_set(&state, rgb, 0, &r), 1);
    EXPECT_EQ(r.mirrored, 1);
    EXPECT_EQ(std::memcmp(state.sets[0], state.sets[16], 48), 0);
    // The input byte is 1 * 5 + 3 = 8, stored as 2. A nonzero value proves the comparison above
    // did not just match two untouched sets.
    EXPECT_EQ(state.sets[16][1], (uint8_t)(8 >> 2));
    // Set 16 exists in the state but cannot be written directly; it is filled only through set 0
    // in this test.
    EXPECT_EQ(tk2_v1_wmproject_00eb_04bc_palette_set(&state, rgb, 16, &r), 0);
    EXPECT_EQ(r.bad_set, 1);

    // Selecting a set needs its receipt.
    EXPECT_EQ(tk2_v1_wmproject_0759_06a1_select_palette_set(&state, 3, nullptr), 0);
    EXPECT_EQ(state.selected, 0);
    EXPECT_EQ(tk2_v1_wmproject_0759_06a1_select_palette_set(&state, 3, &r), 1);
    EXPECT_EQ(state.selected, 3);
}

TEST(Tk2PortPalettes, ConversionsAndTranslation) {
    std::vector<uint8_t> driver(1024);
    // Entries take four bytes, with the colour in bytes 1 to 3. Entry 200 has red 200, green 55
    // and blue 0x80, which convert to 50, 13 and 0x20 in three packed bytes.
    for (int i = 0; i < 256; ++i) {
        driver[4 * i] = 0xEE;  // ignored
        driver[4 * i + 1] = (uint8_t)i;
        driver[4 * i + 2] = (uint8_t)(255 - i);
        driver[4 * i + 3] = 0x80;
    }
    Tk2PortConvertedPalette pal{};
    ASSERT_EQ(tk2_v1_wmproject_convert_driverpalette(driver.data(), 7, &pal), 1);
    EXPECT_EQ(pal.entry_count, 256u);
    // The argument was 7, so the receipt reports a nonzero argument as 1 and not its value.
    EXPECT_EQ(pal.flag, 1u);
    EXPECT_EQ(pal.rgb[3 * 200], 200 >> 2);
    EXPECT_EQ(pal.rgb[3 * 200 + 1], 55 >> 2);
    EXPECT_EQ(pal.rgb[3 * 200 + 2], 0x20);
    EXPECT_EQ(pal.check, tk2port::hand_check(std::vector<uint8_t>(pal.rgb, pal.rgb + 768)));
    // The same struct is passed again on purpose: the failed call must bring entry_count back from
    // 256 to 0 and not leave the earlier result standing.
    EXPECT_EQ(tk2_v1_wmproject_convert_driverpalette(nullptr, 0, &pal), 0);
    EXPECT_EQ(pal.missing_input, 1u);
    EXPECT_EQ(pal.entry_count, 0u);

    uint8_t table[256];
    // The table reverses its index, so index 10 gives 245.
    for (int i = 0; i < 256; ++i) table[i] = (uint8_t)(255 - i);
    const uint8_t indices[3] = {0, 10, 255};
    Tk2PortXlatReceipt x{};
    ASSERT_EQ(tk2_v1_wmproject_xlat_palette(indices, 3, table, &x), 1);
    EXPECT_EQ(x.area[0], 255);
    EXPECT_EQ(x.area[1], 245);
    EXPECT_EQ(x.area[2], 0);
    EXPECT_EQ(x.whole_table, 0);
    // Null indices with a count of 0 ask for the whole table, while null indices with a nonzero
    // count are an error, as the call with count 2 shows.
    ASSERT_EQ(tk2_v1_wmproject_xlat_palette(nullptr, 0, table, &x), 1);
    EXPECT_EQ(x.whole_table, 1);
    EXPECT_EQ(std::memcmp(x.area, table, 256), 0);
    // The array has just three entries, so the count of 257 must be refused before any index is
    // read.
    EXPECT_EQ(tk2_v1_wmproject_xlat_palette(indices, 257, table, &x), 0);
    EXPECT_EQ(x.too_many, 1);
    EXPECT_EQ(tk2_v1_wmproject_xlat_palette(nullptr, 2, table, &x), 0);
    EXPECT_EQ(x.missing_indices, 1);

    uint8_t out = 0;
    EXPECT_EQ(tk2_v1_wmproject_palettecolor_to_pixel(0x9A, &out), 1);
    EXPECT_EQ(out, 0x9A);
    EXPECT_EQ(tk2_v1_wmproject_palettecolor_from_ui8(1, nullptr), 0);
}

TEST(Tk2PortBlits, FourBitExpansionAndNibbleCopy) {
    const uint8_t source[3] = {0x12, 0x34, 0x56};
    uint8_t map[16];
    for (int i = 0; i < 16; ++i) map[i] = (uint8_t)(0xA0 + i);
    uint8_t dest[8] = {};
    Tk2PortBlitReceipt r{};
    // From nibble 1, the low nibble of byte 0 comes first.
    ASSERT_EQ(tk2_v1_wmproject_00eb_070c_blit_4to8(source, 3, 1, dest, 8, 2, 4, map, &r), 1);
    const uint8_t want[8] = {0, 0, 0xA2, 0xA3, 0xA4, 0xA5, 0, 0};
    EXPECT_EQ(std::memcmp(dest, want, 8), 0);
    EXPECT_EQ(r.destination_check, tk2port::hand_check({0xA2, 0xA3, 0xA4, 0xA5}));
    // The last nibble, 5, lies in byte 2; nibble 6 would lie beyond.
    EXPECT_EQ(tk2_v1_wmproject_00eb_070c_blit_4to8(source, 3, 5, dest, 8, 0, 1, map, &r), 1);
    EXPECT_EQ(dest[0], 0xA6);
    EXPECT_EQ(tk2_v1_wmproject_00eb_070c_blit_4to8(source, 3, 5, dest, 8, 0, 2, map, &r), 0);
    EXPECT_EQ(r.out_of_range, 1);
    // This variant takes one position for both source and destination. Position 5 with count 4
    // would run to 8, past the last source nibble, 5, and the last dest byte, 7. From position 2
    // the first nibble is 3, hence 0xA3 at dest 2.
    EXPECT_EQ(tk2_v1_wmproject_0759_0310_blit_4to8_self(source, 3, dest, 8, 5, 4, map, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_0759_0310_blit_4to8_self(source, 3, dest, 8, 2, 4, map, &r), 1);
    EXPECT_EQ(dest[2], 0xA3);
    EXPECT_EQ(tk2_v1_wmproject_00eb_070c_blit_4to8(source, 3, 0, dest, 8, 0, 1, nullptr, &r), 0);
    EXPECT_EQ(r.missing_map, 1);

    // A forward-overlapping copy repeats what it already copied.
    uint8_t buf[3] = {0x12, 0x34, 0x56};
    Tk2PortNibbleCopyReceipt c{};
    // Four nibbles go from position 0 to position 1, one at a time. Nibble 1 receives the 1 from
    // nibble 0, nibble 2 then reads that new 1, and so on through nibble 4. The last nibble, 6, is
    // not reached, so the buffer ends as 11 11 16. Copying through a temporary buffer would give
    // 11 23 46.
    ASSERT_EQ(tk2_v1_wmproject_0759_02c6_copy_4bpp_sequence(buf, 3, 1, 0, 4, &c), 1);
    EXPECT_EQ(buf[0], 0x11);
    EXPECT_EQ(buf[1], 0x11);
    EXPECT_EQ(buf[2], 0x16);
    EXPECT_EQ(c.buffer_check, tk2port::hand_check({0x11, 0x11, 0x16}));
    // Writing four nibbles from position 3 would need position 6, but three bytes end at position
    // 5.
    EXPECT_EQ(tk2_v1_wmproject_0759_02c6_copy_4bpp_sequence(buf, 3, 3, 0, 4, &c), 0);
    EXPECT_EQ(c.out_of_range, 1);
}

TEST(Tk2PortMouse, ReceiptRequiredRoutinesAndCapture) {
    Tk2PortMouseState m;
    tk2_v1_wmproject_mouse_state_init(&m);
    // Without a receipt the call is refused before it changes anything, so neither counter moves.
    EXPECT_EQ(tk2_v1_wmproject_01b0_0adb_hide_mouse(&m, nullptr), 0);
    EXPECT_EQ(m.hide_count, 0);
    EXPECT_EQ(m.refresh, 0);
    Tk2PortMouseReceipt r{};
    // The visible cursor's shape change refreshes twice; a hidden one not.
    ASSERT_EQ(tk2_v1_wmproject_01b0_0c70_set_cursor_shape(&m, 4, &r), 1);
    EXPECT_EQ(m.refresh, 2);
    ASSERT_EQ(tk2_v1_wmproject_01b0_0adb_hide_mouse(&m, &r), 1);
    ASSERT_EQ(tk2_v1_wmproject_01b0_0adb_hide_mouse(&m, &r), 1);
    EXPECT_EQ(m.hide_count, 2);
    // The first hide adds one refresh to the two from the shape change; the second only raises the
    // count, because the cursor is already hidden.
    EXPECT_EQ(m.refresh, 3);
    EXPECT_EQ(r.old_hide, 1);
    ASSERT_EQ(tk2_v1_wmproject_01b0_0c70_set_cursor_shape(&m, 5, &r), 1);
    EXPECT_EQ(m.refresh, 3);
    EXPECT_EQ(m.cursor_shape, 5);
    const Tk2PortRect bounds{1, 2, 300, 190};
    ASSERT_EQ(tk2_v1_wmproject_01b0_0ca4_set_cursor_bounds(&m, &bounds, 9, &r), 1);
    EXPECT_EQ(m.bounds_set, 1);
    EXPECT_EQ(m.bounds.width, 300);
    EXPECT_EQ(m.bounds_tag, 9);

    uint16_t capture = 1;
    Tk2PortCaptureReleaseReceipt c{};
    EXPECT_EQ(tk2_v1_wmproject_mouse_release_capture(&capture, &c), 1);
    EXPECT_EQ(capture, 0);
    EXPECT_EQ(c.kind, 2);
    // A release without a capture leaves the counter at 0.
    EXPECT_EQ(tk2_v1_wmproject_mouse_release_capture(&capture, &c), 0);
    EXPECT_EQ(capture, 0);
    EXPECT_EQ(c.not_captured, 1);
}

TEST(Tk2PortTracking, PriorityListAndContext) {
    Tk2PortTrackingState s;
    tk2_v1_wmproject_ui_tracking_state_init(&s);
    Tk2PortTrackingListReceipt r{};
    Tk2PortTrackingContextReceipt ctx{};
    Tk2PortTrackingLockReceipt lock{};
    const uint8_t priorities[3] = {3, 5, 3};
    for (int i = 0; i < 3; ++i) {
        s.objects[i].id = (uint16_t)(100 + i);
        s.objects[i].priority = priorities[i];
    }
    EXPECT_EQ(tk2_v1_wmproject_443c_06b4_insert_tracking_object(&s, &s.objects[0], nullptr), 0);
    EXPECT_EQ(s.linked_count, 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(tk2_v1_wmproject_443c_06b4_insert_tracking_object(&s, &s.objects[i], &r), 1);
    // Higher priority comes first, and a new object goes ahead of those with equal priority: 102
    // lands before 100, though both have 3.
    EXPECT_EQ(screen_order(s), (std::vector<uint16_t>{101, 102, 100}));
    // The receipt names neighbours by array index, not by id: object 2 sits between object 1 and
    // object 0.
    EXPECT_EQ(r.previous, 1);
    EXPECT_EQ(r.next, 0);
    EXPECT_EQ(tk2_v1_wmproject_443c_06b4_insert_tracking_object(&s, &s.objects[1], &r), 0);
    EXPECT_EQ(r.already_linked, 1);
    // Links are array indices, so an object outside the state's own array cannot be linked.
    Tk2PortTrackingObject stray{};
    EXPECT_EQ(tk2_v1_wmproject_443c_06b4_insert_tracking_object(&s, &stray, &r), 0);
    EXPECT_EQ(r.outside, 1);

    // The first removal takes an object from the middle and the second takes the head, so both
    // ways of relinking are covered.
    ASSERT_EQ(tk2_v1_wmproject_443c_07d5_remove_tracking_object(&s, &s.objects[2], &r), 1);
    EXPECT_EQ(screen_order(s), (std::vector<uint16_t>{101, 100}));
    EXPECT_EQ(s.objects[2].next, -1);
    ASSERT_EQ(tk2_v1_wmproject_443c_07d5_remove_tracking_object(&s, &s.objects[1], &r), 1);
    EXPECT_EQ(screen_order(s), (std::vector<uint16_t>{100}));
    EXPECT_EQ(s.linked_count, 1);
    EXPECT_EQ(tk2_v1_wmproject_443c_07d5_remove_tracking_object(&s, &s.objects[1], &r), 0);
    EXPECT_EQ(r.not_linked, 1);
    // A linked flag the list cannot reach is refused, not unlinked.
    s.objects[5].linked = 1;
    EXPECT_EQ(tk2_v1_wmproject_443c_07d5_remove_tracking_object(&s, &s.objects[5], &r), 0);
    EXPECT_EQ(r.unreachable, 1);

    // An object with the context trigger sets the context to its id.
    s.objects[3] = {77, 9, 0, 0, 1, -1, -1};
    ASSERT_EQ(tk2_v1_wmproject_443c_06b4_insert_tracking_object(&s, &s.objects[3], &r), 1);
    EXPECT_EQ(s.context_id, 77);
    EXPECT_EQ(s.context_word, 32);
    EXPECT_EQ(s.context_byte, 1);
    // Priority 9 beats the 3 of the one object still in the list, so 77 becomes the head.
    EXPECT_EQ(screen_order(s).front(), 77);

    // The limits are inclusive: 10 to 19 is a width of 10, and 30 to 34 a height of 5.
    ASSERT_EQ(tk2_v1_wmproject_443c_00a9_set_tracking_context(&s, 5, 10, 19, 30, 34, &ctx), 1);
    EXPECT_EQ(s.context_rect.x, 10);
    EXPECT_EQ(s.context_rect.y, 30);
    EXPECT_EQ(s.context_rect.width, 10);
    EXPECT_EQ(s.context_rect.height, 5);

    // As a signed 16-bit number 0xFFFF is -1. Reset brings it to 0 with one refresh, whereas a
    // count of 2 stays as it is and causes none.
    s.hide_count = 0xFFFF;
    ASSERT_EQ(tk2_v1_wmproject_443c_040e_reset_mouse_tracking(&s, &ctx), 1);
    EXPECT_EQ(s.hide_count, 0);
    EXPECT_EQ(s.refresh, 1);
    EXPECT_EQ(s.right, 1);
    EXPECT_EQ(s.context_rect.width, 0);
    s.hide_count = 2;
    ASSERT_EQ(tk2_v1_wmproject_443c_040e_reset_mouse_tracking(&s, &ctx), 1);
    EXPECT_EQ(s.hide_count, 2);
    EXPECT_EQ(s.refresh, 1);

    ASSERT_EQ(tk2_v1_wmproject_443c_087c_lock_mouse_event(&s, &lock), 1);
    ASSERT_EQ(tk2_v1_wmproject_443c_0889_unlock_mouse_event(&s, &lock), 1);
    EXPECT_EQ(lock.was_unlocked, 0);
    // An unlock without a matching lock still succeeds; it reports was_unlocked and keeps the
    // count at 0.
    ASSERT_EQ(tk2_v1_wmproject_443c_0889_unlock_mouse_event(&s, &lock), 1);
    EXPECT_EQ(lock.was_unlocked, 1);
    EXPECT_EQ(s.lock_count, 0);
}

TEST(Tk2PortIo, EventRingTimerAndScreen) {
    Tk2PortIoState io;
    tk2_v1_wmproject_anim_runtime_state_init(&io);
    Tk2PortEventWaitReceipt w{};
    Tk2PortPollReceipt poll{};
    // Wrap the ring first so the order is kept across its end.
    for (int i = 0; i < 7; ++i) ASSERT_EQ(tk2_v1_wmproject_anim_runtime_push_event(&io, 1), 1);
    for (int i = 0; i < 7; ++i) ASSERT_EQ(tk2_v1_wmproject_0759_071b_wait_ibmio_event(&io, &w), 1);
    for (uint16_t i = 0; i < 10; ++i) ASSERT_EQ(tk2_v1_wmproject_anim_runtime_push_event(&io, (uint16_t)(500 + i)), 1);
    // The ring holds ten events; the eleventh is refused, and the reads below show that it
    // overwrote none of them.
    EXPECT_EQ(tk2_v1_wmproject_anim_runtime_push_event(&io, 999), 0);
    // Polling takes nothing out, and neither does the wait without a receipt: code 500 is still
    // the first one read below.
    ASSERT_EQ(tk2_v1_wmproject_0759_072c_poll_ibmio(&io, &poll), 1);
    EXPECT_EQ(poll.has_events, 1);
    EXPECT_EQ(poll.ring_count, 10);
    EXPECT_EQ(tk2_v1_wmproject_0759_071b_wait_ibmio_event(&io, nullptr), 0);
    for (uint16_t i = 0; i < 10; ++i) {
        ASSERT_EQ(tk2_v1_wmproject_0759_071b_wait_ibmio_event(&io, &w), 1);
        EXPECT_EQ(w.code, 500 + i);
    }
    EXPECT_EQ(tk2_v1_wmproject_0759_071b_wait_ibmio_event(&io, &w), 0);
    EXPECT_EQ(w.empty, 1);

    io.input_ready = 1;
    ASSERT_EQ(tk2_v1_wmproject_0759_072c_poll_ibmio(&io, &poll), 1);
    EXPECT_EQ(poll.input_ready, 0);  // no timer yet
    Tk2PortTimerReceipt t{};
    EXPECT_EQ(tk2_v1_wmproject_0759_06c2_timer_tick(&io, &t), 0);
    EXPECT_EQ(tk2_v1_wmproject_0759_06db_install_timer(&io, 1000, 0, &t), 0);
    EXPECT_EQ(t.bad_step, 1);
    ASSERT_EQ(tk2_v1_wmproject_0759_06db_install_timer(&io, 1000, 30, &t), 1);
    EXPECT_EQ(io.timer_reload, 1000u);
    ASSERT_EQ(tk2_v1_wmproject_0759_072c_poll_ibmio(&io, &poll), 1);
    EXPECT_EQ(poll.input_ready, 1);
    // The countdown is set by hand so that one tick has a plain result: 100 less the step of 30 is
    // 70.
    io.timer_countdown = 100;
    ASSERT_EQ(tk2_v1_wmproject_0759_06c2_timer_tick(&io, &t), 1);
    EXPECT_EQ(io.timer_countdown, 70u);
    EXPECT_EQ(t.old_countdown, 100u);

    Tk2PortScreenRectReceipt fill{};
    ASSERT_EQ(tk2_v1_wmproject_0759_065f_fill_screen_rect(&io, &fill), 1);
    EXPECT_EQ(fill.area, 64000u);
    io.screen.height = 0;
    EXPECT_EQ(tk2_v1_wmproject_0759_065f_fill_screen_rect(&io, &fill), 0);
    EXPECT_EQ(fill.empty_rect, 1);

    Tk2PortDissolveReceipt d{};
    ASSERT_EQ(tk2_v1_wmproject_0759_06b5_clear_screen(1, &d), 1);
    // A full pass takes 65,535 steps for the 320 * 200 = 64,000 pixels, so 1,535 steps count no
    // pixel.
    EXPECT_EQ(d.steps, 65535u);
    EXPECT_EQ(d.pixels, 64000u);
    EXPECT_EQ(tk2_v1_wmproject_0759_06b5_clear_screen(1, nullptr), 0);
    EXPECT_EQ(tk2_v1_wmproject_0759_06b5_clear_screen(0, &d), 0);

    uint32_t word = 0;
    Tk2PortCaptureReceipt c{};
    EXPECT_EQ(tk2_v1_wmproject_0759_0126_capture_int_ff(&word, 0xABCD, nullptr), 0);
    EXPECT_EQ(word, 0u);
    ASSERT_EQ(tk2_v1_wmproject_0759_0126_capture_int_ff(&word, 0xABCD, &c), 1);
    EXPECT_EQ(word, 0xABCDu);

    Tk2PortSoundAvailableReceipt snd{};
    io.sound_available = 3;
    ASSERT_EQ(tk2_v1_wmproject_01b0_1ed2_sound_available(&io, &snd), 1);
    // The stored byte 3 is reported as a plain 1 in available, while sound_byte keeps the raw
    // value.
    EXPECT_EQ(snd.available, 1);
    EXPECT_EQ(snd.sound_byte, 3);
}

TEST(Tk2PortScreenReceipts, ScreenCheckMatchesHandComputedValue) {
    // The selection report of set 0: ok 1, set 0, first-set 1, pad, duration
    // 2,000, second-set 0 twice, pad.
    Tk2PortSelectSetReceipt r{};
    ASSERT_EQ(tk2_v1_wmproject_select_palette_set(0, &r), 1);
    // The check runs over the report's 16 bytes, padding included, with low bytes first: 2,000 is
    // 0x07D0 and appears as D0 07. Reordering or resizing a field changes the result.
    EXPECT_EQ(r.check, tk2port::hand_check({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0xD0, 0x07, 0, 0, 0, 0}));
}
