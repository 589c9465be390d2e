// Title C's display-driver and I/O-module routines of its DOS program,
// ported as small state machines over caller-owned records: palettes and
// palette sets, the 4-bit to 8-bit expansion, the mouse and its tracking
// list, the timer, the event ring and the screen dissolve. Nothing is drawn
// and no interrupt is installed; each routine updates its record and says in
// its receipt what the original would have done. Routines marked "receipt
// required" return 0 and change nothing without one.
#pragma once
#include <cstdint>

#include "tk2/unwired/tk2_port_rects.h"
#include "tk2/unwired/tk2_unwired_receipt.h"

// Palette colours are palette indices: each conversion stores the value
// unchanged (0 without an output).
int tk2_v1_wmproject_palettecolor_from_color(uint8_t color, uint8_t *out);
int tk2_v1_wmproject_palettecolor_from_ui8(uint8_t value, uint8_t *out);
int tk2_v1_wmproject_palettecolor_to_ui8(uint8_t color, uint8_t *out);
int tk2_v1_wmproject_palettecolor_to_pixel(uint8_t color, uint8_t *out);

// A driver palette is 256 entries of 4 bytes (byte 0 ignored, then 8-bit
// red, green, blue); the record keeps them as 6-bit values.
struct Tk2PortConvertedPalette {
    uint32_t ok;
    uint32_t missing_input;
    uint32_t flag, flag_again;
    uint32_t entry_count;  // 256
    uint8_t rgb[768];
    uint32_t check;  // of the 768 colour bytes alone
};
int tk2_v1_wmproject_convert_driverpalette(const uint8_t *input, int flag,
                                           Tk2PortConvertedPalette *out);

struct Tk2PortSelectSetReceipt {
    uint32_t ok;
    int32_t set;
    uint8_t first_set;
    uint16_t duration;  // 2,000 for set 0
    uint8_t second_set, second_set_again;
    uint32_t check;
};
int tk2_v1_wmproject_select_palette_set(int set, Tk2PortSelectSetReceipt *receipt);
int tk2_v1_wmproject_update_blit_palette(const uint8_t *palette, const uint8_t **slot);

struct Tk2PortXlatReceipt {
    uint32_t ok;
    uint16_t count;
    uint8_t whole_table, missing_table, too_many, missing_indices;
    uint8_t area[256];
    uint32_t check;  // of the area alone
};
// Translates count indices (count 0: copies the whole table into the area).
int tk2_v1_wmproject_xlat_palette(const uint8_t *indices, uint16_t count, const uint8_t *table,
                                  Tk2PortXlatReceipt *receipt);

// 17 sets of 16 colours of 6-bit red, green, blue; set 16 mirrors set 0.
struct Tk2PortPaletteState {
    uint8_t sets[17][48];
    uint8_t selected;
    uint8_t mode;  // 1: the alternate mode the receipts report
};
void tk2_v1_wmproject_ibmio_palette_state_init(Tk2PortPaletteState *state);

struct Tk2PortPaletteSetReceipt {
    uint32_t ok;
    int32_t set;
    uint8_t mirrored, alternate_mode, missing, bad_set;
    uint32_t colours_check;  // of the set's 48 stored bytes
    uint32_t check;
};
// Stores 16 colours of 8-bit red, green, blue (each shifted right by 2) into
// set 0-15; set 0 is copied into set 16 too.
int tk2_v1_wmproject_00eb_04bc_palette_set(Tk2PortPaletteState *state, const uint8_t *rgb48,
                                           int set, Tk2PortPaletteSetReceipt *receipt);
int tk2_v1_wmproject_0759_0688_palette_set(Tk2PortPaletteState *state, const uint8_t *rgb48,
                                           int set, Tk2PortPaletteSetReceipt *receipt);
// Receipt required: selects set 0-15.
int tk2_v1_wmproject_0759_06a1_select_palette_set(Tk2PortPaletteState *state, int set,
                                                  Tk2PortPaletteSetReceipt *receipt);

// Nibble n of a 4-bit buffer is byte n / 2, high nibble for even n.
struct Tk2PortBlitReceipt {
    uint32_t ok;
    uint16_t first, offset, count;
    uint32_t zero;
    uint16_t count_again;
    uint8_t missing_buffer, missing_map, out_of_range;
    uint32_t map_check;          // of the 16 map bytes
    uint32_t destination_check;  // of the bytes written
    uint32_t check;
};
int tk2_v1_wmproject_00eb_070c_blit_4to8(const uint8_t *source, uint32_t source_length,
                                         uint16_t first, uint8_t *destination,
                                         uint32_t destination_length, uint16_t offset,
                                         uint16_t count, const uint8_t *map,
                                         Tk2PortBlitReceipt *receipt);
// One offset serves as first source nibble and destination offset.
int tk2_v1_wmproject_0759_0310_blit_4to8_self(const uint8_t *source, uint32_t source_length,
                                              uint8_t *destination, uint32_t destination_length,
                                              uint16_t offset, uint16_t count, const uint8_t *map,
                                              Tk2PortBlitReceipt *receipt);

struct Tk2PortNibbleCopyReceipt {
    uint32_t ok;
    uint16_t destination, source, count;
    uint8_t missing_buffer, out_of_range;
    uint32_t buffer_check;  // of the whole buffer after the copy
    uint32_t check;
};
// Copies nibble by nibble from the first upward, so a copy overlapping
// forward repeats what it already copied, as the original's did.
int tk2_v1_wmproject_0759_02c6_copy_4bpp_sequence(uint8_t *buffer, uint32_t length,
                                                  uint16_t destination, uint16_t source,
                                                  uint16_t count,
                                                  Tk2PortNibbleCopyReceipt *receipt);

struct Tk2PortMouseState {
    uint16_t hide_count;
    int16_t cursor_shape;
    Tk2PortRect bounds;
    uint16_t bounds_tag;
    uint8_t bounds_set;
    uint8_t refresh;
};
void tk2_v1_wmproject_mouse_state_init(Tk2PortMouseState *state);

struct Tk2PortMouseReceipt {
    uint32_t ok;
    uint16_t old_hide, new_hide;
    int16_t shape;
    Tk2PortRect bounds;
    uint16_t tag;
    uint8_t old_refresh, new_refresh;
    uint8_t missing;
    uint32_t check;
};
// Receipt required: hide count + 1; the refresh counter + 1 when it was 0.
int tk2_v1_wmproject_01b0_0adb_hide_mouse(Tk2PortMouseState *state, Tk2PortMouseReceipt *receipt);
// Receipt required: stores the shape; a visible cursor (hide count 0) adds
// 2 to the refresh counter.
int tk2_v1_wmproject_01b0_0c70_set_cursor_shape(Tk2PortMouseState *state, int16_t shape,
                                                Tk2PortMouseReceipt *receipt);
// Receipt required.
int tk2_v1_wmproject_01b0_0ca4_set_cursor_bounds(Tk2PortMouseState *state, const Tk2PortRect *rect,
                                                 uint16_t tag, Tk2PortMouseReceipt *receipt);

struct Tk2PortCaptureReleaseReceipt {
    uint32_t ok;
    uint16_t old_value, new_value;
    uint8_t kind;  // 2
    uint8_t missing, not_captured;
    uint32_t check;
};
// Decrements the capture counter. A counter already at 0 stays 0 (reported):
// wrapping to 65,535 would leave the mouse captured for ever.
int tk2_v1_wmproject_mouse_release_capture(uint16_t *counter,
                                           Tk2PortCaptureReleaseReceipt *receipt);

struct Tk2PortTrackingObject {
    uint16_t id;
    uint8_t priority;
    uint8_t linked;
    uint8_t spare;
    uint8_t context_trigger;
    int8_t previous, next;  // object indices, -1 for none
};
struct Tk2PortTrackingState {
    Tk2PortTrackingObject objects[16];
    int8_t head;
    uint8_t linked_count;
    uint16_t context_id;
    uint16_t left, right, top, bottom;
    uint16_t hide_count;
    Tk2PortRect context_rect;
    uint16_t context_word;  // 32 whenever the context is set
    uint8_t context_byte;   // 1 whenever the context is set
    uint8_t refresh;
    uint8_t lock_count;
};
void tk2_v1_wmproject_ui_tracking_state_init(Tk2PortTrackingState *state);

struct Tk2PortTrackingLockReceipt {
    uint32_t ok;
    uint8_t old_lock, new_lock;
    uint8_t missing, was_unlocked;
    uint32_t check;
};
struct Tk2PortTrackingContextReceipt {
    uint32_t ok;
    uint16_t id;
    uint16_t left, right, top, bottom;
    uint16_t hide_count;
    uint8_t refresh;
    uint8_t missing;
    uint32_t check;
};
struct Tk2PortTrackingListReceipt {
    uint32_t ok;
    uint16_t id;
    uint8_t priority;
    uint8_t linked;
    int8_t previous, next;
    uint8_t context_trigger;
    uint8_t missing, outside, already_linked, full, not_linked, unreachable;
    uint32_t check;
};
// All receipt required.
int tk2_v1_wmproject_443c_087c_lock_mouse_event(Tk2PortTrackingState *state,
                                                Tk2PortTrackingLockReceipt *receipt);
int tk2_v1_wmproject_443c_0889_unlock_mouse_event(Tk2PortTrackingState *state,
                                                  Tk2PortTrackingLockReceipt *receipt);
int tk2_v1_wmproject_443c_040e_reset_mouse_tracking(Tk2PortTrackingState *state,
                                                    Tk2PortTrackingContextReceipt *receipt);
int tk2_v1_wmproject_443c_00a9_set_tracking_context(Tk2PortTrackingState *state, uint16_t id,
                                                    uint16_t left, uint16_t right, uint16_t top,
                                                    uint16_t bottom,
                                                    Tk2PortTrackingContextReceipt *receipt);
// Keeps the list ordered by priority, highest first; among equal priorities
// the latest insertion comes first.
int tk2_v1_wmproject_443c_06b4_insert_tracking_object(Tk2PortTrackingState *state,
                                                      Tk2PortTrackingObject *object,
                                                      Tk2PortTrackingListReceipt *receipt);
int tk2_v1_wmproject_443c_07d5_remove_tracking_object(Tk2PortTrackingState *state,
                                                      Tk2PortTrackingObject *object,
                                                      Tk2PortTrackingListReceipt *receipt);

inline constexpr int TK2_PORT_EVENT_RING = 10;
struct Tk2PortIoState {
    uint32_t timer_period, timer_reload;
    uint16_t timer_step;
    uint32_t timer_countdown;
    Tk2PortRect screen;
    uint8_t sound_available, input_ready, timer_installed;
    uint16_t ring[TK2_PORT_EVENT_RING];
    uint8_t ring_start, ring_count;
};
// Zeroes the state; the screen rectangle is (0, 0, 320, 200).
void tk2_v1_wmproject_anim_runtime_state_init(Tk2PortIoState *state);
// Appends a code; fails when the ring holds 10.
int tk2_v1_wmproject_anim_runtime_push_event(Tk2PortIoState *state, uint16_t code);

// Each routine below needs its receipt.
struct Tk2PortEventWaitReceipt {
    uint32_t ok;
    uint16_t code;
    uint8_t ring_count;  // left after the wait
    uint8_t missing, empty;
    uint32_t check;
};
int tk2_v1_wmproject_0759_071b_wait_ibmio_event(Tk2PortIoState *state,
                                                Tk2PortEventWaitReceipt *receipt);

struct Tk2PortPollReceipt {
    uint32_t ok;
    uint8_t input_ready;  // the input-ready and timer-installed bytes both set
    uint8_t has_events;
    uint8_t ring_count;
    uint8_t missing;
    uint32_t check;
};
int tk2_v1_wmproject_0759_072c_poll_ibmio(Tk2PortIoState *state, Tk2PortPollReceipt *receipt);

struct Tk2PortCaptureReceipt {
    uint32_t ok;
    uint32_t value;
    uint8_t missing;
    uint32_t check;
};
int tk2_v1_wmproject_0759_0126_capture_int_ff(uint32_t *capture, uint32_t value,
                                              Tk2PortCaptureReceipt *receipt);

struct Tk2PortTimerReceipt {
    uint32_t ok;
    uint32_t period;
    uint16_t step;
    uint32_t old_countdown, new_countdown;
    uint8_t missing, bad_step;
    uint32_t check;
};
// Fails for step 0; sets period and reload, the step and the installed byte.
int tk2_v1_wmproject_0759_06db_install_timer(Tk2PortIoState *state, uint32_t period,
                                             uint16_t step, Tk2PortTimerReceipt *receipt);
// Fails while the step is 0; countdown - step.
int tk2_v1_wmproject_0759_06c2_timer_tick(Tk2PortIoState *state, Tk2PortTimerReceipt *receipt);

struct Tk2PortScreenRectReceipt {
    uint32_t ok;
    Tk2PortRect rect;
    uint32_t area;  // width x height, kept to 30 bits
    uint8_t missing, empty_rect;
    uint32_t check;
};
int tk2_v1_wmproject_0759_065f_fill_screen_rect(Tk2PortIoState *state,
                                                Tk2PortScreenRectReceipt *receipt);

struct Tk2PortDissolveReceipt {
    uint32_t ok;
    uint32_t steps, pixels;
    uint8_t no_request;
    uint32_t check;
};
// Counts the dissolve's steps and the pixels of a 320 x 200 screen it
// covers; writes no pixel. Fails for a request of 0.
int tk2_v1_wmproject_0759_06b5_clear_screen(int request, Tk2PortDissolveReceipt *receipt);

struct Tk2PortSoundAvailableReceipt {
    uint32_t ok;
    uint8_t sound_byte;
    uint8_t available;
    uint8_t missing;
    uint32_t check;
};
int tk2_v1_wmproject_01b0_1ed2_sound_available(Tk2PortIoState *state,
                                               Tk2PortSoundAvailableReceipt *receipt);
