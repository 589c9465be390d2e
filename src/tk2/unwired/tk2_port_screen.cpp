/*
 * Carries out palette, pixel, mouse, tracking-list, event-ring and timer steps on plain state
 * structs, and describes the outcome of a call in a receipt struct. A typical routine clears the
 * receipt, checks its arguments into flags, changes the state only if the checks pass, then copies
 * results into the receipt and seals it last, so fields must be filled in before the seal. The
 * palette store, the blits, the nibble copy and the capture release also work with a null receipt,
 * while the mouse, tracking and event or timer routines that take a state return 0 and change
 * nothing without one. Mouse, tracking and I/O state must go through their init routines first,
 * because the later calls rely on the values set there.
 */
#include "tk2/unwired/tk2_port_screen.h"

#include <cstring>
#include <cstdint>

#include "shared/core/gk_fnv.h"

namespace {

// Common body of the four palettecolor conversions below: the byte passes through unchanged, and
// the result is 0 only when there is nowhere to store it.
int screen_store(uint8_t value, uint8_t *out) {
    if (!out) return 0;
    *out = value;
    return 1;
}

// Two pixels share a byte, and the even index is the high half. For n = 5 the byte is buffer[2]
// and the low four bits are returned; n = 4 gives the high four bits of the same byte. Nothing is
// range-checked here, so callers must do it first.
uint8_t screen_nibble(const uint8_t *buffer, uint32_t n) {
    const uint8_t b = buffer[n >> 1];
    return (n & 1) ? (uint8_t)(b & 0x0F) : (uint8_t)(b >> 4);
}

// Uses the same half order as screen_nibble and keeps the neighbouring pixel in the shared byte.
// Writing 0xA at n = 4 over 0x37 gives 0xA7.
void screen_set_nibble(uint8_t *buffer, uint32_t n, uint8_t value) {
    uint8_t &b = buffer[n >> 1];
    if (n & 1)
        b = (uint8_t)((b & 0xF0) | (value & 0x0F));
    else
        b = (uint8_t)((b & 0x0F) | (value << 4));
}

// Stores sixteen RGB triples, 48 bytes, as one set. A rejected call leaves the state as it was,
// and the receipt tells a missing pointer from a bad set number; both flags can be set together.
int screen_palette_set(Tk2PortPaletteState *state, const uint8_t *rgb48, int set,
                       Tk2PortPaletteSetReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const int missing = !state || !rgb48;
    const int bad_set = set < 0 || set > 15;
    const int ok = !missing && !bad_set;
    if (ok) {
        // Dropping two bits turns 8-bit components into 6-bit ones, so 255 becomes 63 and 3
        // becomes 0.
        for (int i = 0; i < 48; ++i) state->sets[set][i] = (uint8_t)(rgb48[i] >> 2);
        // Row 16 is a copy of set 0 that callers can't address directly, since set stops at 15. It
        // has to be refreshed here or it would fall out of step with set 0.
        if (set == 0) std::memcpy(state->sets[16], state->sets[0], 48);
    }
    if (receipt) {
        receipt->ok = (uint32_t)ok;
        receipt->set = set;
        receipt->mirrored = (uint8_t)(ok && set == 0);
        receipt->alternate_mode = (uint8_t)(state && state->mode == 1);
        receipt->missing = (uint8_t)missing;
        receipt->bad_set = (uint8_t)bad_set;
        // Guarded by ok because a null state or an out-of-range set would make this index invalid.
        if (ok) receipt->colours_check = tk2_unwired_bytes_check(state->sets[set], 48);
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

// Edges are inclusive, so the size is the difference plus one: left 10 and right 19 give width 10,
// and four zero edges give a 1 by 1 rectangle. The order of the edges isn't checked; left 10 and
// right 5 give width -4.
void screen_set_context(Tk2PortTrackingState *s, uint16_t id, uint16_t left, uint16_t right,
                        uint16_t top, uint16_t bottom) {
    s->context_id = id;
    s->left = left;
    s->right = right;
    s->top = top;
    s->bottom = bottom;
    s->context_rect = {(int16_t)left, (int16_t)top, (int16_t)(right - left + 1),
                       (int16_t)(bottom - top + 1)};
    s->context_word = 32;
    s->context_byte = 1;
}

// Generic seal for tracking receipts that carry no mouse or edge fields, so the state is ignored.
// The non-template overload below is preferred for Tk2PortTrackingContextReceipt, which lets
// callers use one name for both.
template <class Receipt> void screen_tracking_seal(const Tk2PortTrackingState *, int ok, Receipt *r) {
    r->ok = (uint32_t)ok;
    tk2_unwired_receipt_seal(r);
}

void screen_tracking_seal(const Tk2PortTrackingState *s, int ok, Tk2PortTrackingContextReceipt *r) {
    r->ok = (uint32_t)ok;
    // The state may be null on failure paths; the receipt is then sealed without the edges and
    // counts.
    if (s) {
        r->left = s->left;
        r->right = s->right;
        r->top = s->top;
        r->bottom = s->bottom;
        r->hide_count = s->hide_count;
        r->refresh = s->refresh;
    }
    tk2_unwired_receipt_seal(r);
}

// The index of an object inside the state's 16 slots, or -1.
int screen_object_index(const Tk2PortTrackingState *s, const Tk2PortTrackingObject *o) {
    // The addresses are compared as integers because the object may lie outside this array, where
    // ordering raw pointers has no specified result.
    const uintptr_t base = (uintptr_t)s->objects;
    const uintptr_t at = (uintptr_t)o;
    if (at < base || at >= base + sizeof s->objects) return -1;
    // An address inside the array but not at the start of a slot is refused too, so a non-negative
    // result names a whole slot.
    if ((at - base) % sizeof(Tk2PortTrackingObject)) return -1;
    return (int)((at - base) / sizeof(Tk2PortTrackingObject));
}

// Ends an I/O routine in one return statement by handing ok back. It writes through r unchecked,
// so callers must have ruled out a null receipt.
template <class Receipt> int screen_io_done(int ok, Receipt *r) {
    r->ok = (uint32_t)ok;
    tk2_unwired_receipt_seal(r);
    return ok;
}

}  // namespace

int tk2_v1_wmproject_palettecolor_from_color(uint8_t color, uint8_t *out) { return screen_store(color, out); }
int tk2_v1_wmproject_palettecolor_from_ui8(uint8_t value, uint8_t *out) { return screen_store(value, out); }
int tk2_v1_wmproject_palettecolor_to_ui8(uint8_t color, uint8_t *out) { return screen_store(color, out); }
int tk2_v1_wmproject_palettecolor_to_pixel(uint8_t color, uint8_t *out) { return screen_store(color, out); }

// Takes 256 four-byte entries, 1024 bytes in all, and packs them into three-byte ones. The first
// byte of an entry is skipped and the other three are cut to 6 bits: entry 1 reads input bytes 5,
// 6 and 7 and fills rgb[3] to rgb[5].
int tk2_v1_wmproject_convert_driverpalette(const uint8_t *input, int flag,
                                           Tk2PortConvertedPalette *out) {
    if (!out) return 0;
    // Clearing before the input check means a failed call leaves zeros and the missing_input flag,
    // not stale colours.
    std::memset(out, 0, sizeof *out);
    if (!input) {
        out->missing_input = 1;
        return 0;
    }
    out->ok = 1;
    out->flag = out->flag_again = flag ? 1u : 0u;
    out->entry_count = 256;
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) out->rgb[3 * i + c] = (uint8_t)(input[4 * i + 1 + c] >> 2);
    }
    out->check = tk2_unwired_bytes_check(out->rgb, sizeof out->rgb);
    return 1;
}

// Works out only what the choice of set implies and touches no palette state. Set 0 reports a
// duration of 2000, set 1 raises both second_set fields, and other numbers are accepted with
// neither effect.
int tk2_v1_wmproject_select_palette_set(int set, Tk2PortSelectSetReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (receipt) {
        receipt->ok = 1;
        receipt->set = set;
        receipt->first_set = set == 0;
        receipt->duration = set == 0 ? 2000 : 0;
        receipt->second_set = receipt->second_set_again = set == 1;
        tk2_unwired_receipt_seal(receipt);
    }
    return 1;
}

// Stores the pointer itself, not the colours, so the palette must outlive its use through the
// slot. A null palette is accepted and simply stored.
int tk2_v1_wmproject_update_blit_palette(const uint8_t *palette, const uint8_t **slot) {
    if (!slot) return 0;
    *slot = palette;
    return 1;
}

// Looks up each index byte in a 256-entry table. The translated bytes go only into the receipt's
// area, so a call without a receipt does no more than validate its arguments.
int tk2_v1_wmproject_xlat_palette(const uint8_t *indices, uint16_t count, const uint8_t *table,
                                  Tk2PortXlatReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const int missing_table = !table;
    const int too_many = count > 256;
    // Null indices are allowed with a count of 0, since that case never reads them.
    const int missing_indices = !indices && count > 0;
    const int ok = !missing_table && !too_many && !missing_indices;
    if (receipt) {
        receipt->ok = (uint32_t)ok;
        receipt->count = count;
        receipt->missing_table = (uint8_t)missing_table;
        receipt->too_many = (uint8_t)too_many;
        receipt->missing_indices = (uint8_t)missing_indices;
        // A count of 0 doesn't mean "nothing": it asks for the whole table to be copied.
        if (ok && count == 0) {
            receipt->whole_table = 1;
            std::memcpy(receipt->area, table, 256);
        } else if (ok) {
            for (uint16_t i = 0; i < count; ++i) receipt->area[i] = table[indices[i]];
        }
        receipt->check = tk2_unwired_bytes_check(receipt->area, sizeof receipt->area);
    }
    return ok;
}

void tk2_v1_wmproject_ibmio_palette_state_init(Tk2PortPaletteState *state) {
    if (state) std::memset(state, 0, sizeof *state);
}

// Has the same effect as the 0759_0688 entry point below; both hand over to screen_palette_set, so
// a change there alters both.
int tk2_v1_wmproject_00eb_04bc_palette_set(Tk2PortPaletteState *state, const uint8_t *rgb48,
                                           int set, Tk2PortPaletteSetReceipt *receipt) {
    return screen_palette_set(state, rgb48, set, receipt);
}

int tk2_v1_wmproject_0759_0688_palette_set(Tk2PortPaletteState *state, const uint8_t *rgb48,
                                           int set, Tk2PortPaletteSetReceipt *receipt) {
    return screen_palette_set(state, rgb48, set, receipt);
}

// Changes only the selected number, not the colours, and doesn't check whether that set was ever
// filled. Unlike the palette store, it does nothing at all without a receipt.
int tk2_v1_wmproject_0759_06a1_select_palette_set(Tk2PortPaletteState *state, int set,
                                                  Tk2PortPaletteSetReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    const int bad_set = set < 0 || set > 15;
    const int ok = state && !bad_set;
    if (ok) state->selected = (uint8_t)set;
    receipt->ok = (uint32_t)ok;
    receipt->set = set;
    receipt->alternate_mode = (uint8_t)(state && state->mode == 1);
    receipt->missing = (uint8_t)!state;
    receipt->bad_set = (uint8_t)bad_set;
    tk2_unwired_receipt_seal(receipt);
    return ok;
}

// Expands packed 4-bit pixels to one byte each through a 16-entry map. The first index counts
// pixels in the source, while offset counts bytes in the destination.
int tk2_v1_wmproject_00eb_070c_blit_4to8(const uint8_t *source, uint32_t source_length,
                                         uint16_t first, uint8_t *destination,
                                         uint32_t destination_length, uint16_t offset,
                                         uint16_t count, const uint8_t *map,
                                         Tk2PortBlitReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const int missing_buffer = !source || !destination;
    const int missing_map = !map;
    // Tests the last pixel touched, in 32 bits so the sums can't wrap. With first 3 and count 4
    // the pixels are 3 to 6, in bytes 1 to 3, so source_length must be at least 4. The count > 0
    // guard keeps the minus one from underflowing.
    const int out_of_range =
        count > 0 && (((uint32_t)first + count - 1) >> 1 >= source_length ||
                      (uint32_t)offset + count > destination_length);
    const int ok = !missing_buffer && !missing_map && !out_of_range;
    if (ok) {
        for (uint32_t i = 0; i < count; ++i) {
            // The source index is cut to 16 bits, so pixel 65535 is followed by pixel 0.
            destination[offset + i] = map[screen_nibble(source, (uint16_t)(first + i))];
        }
    }
    if (receipt) {
        receipt->ok = (uint32_t)ok;
        receipt->first = first;
        receipt->offset = offset;
        receipt->count = count;
        receipt->count_again = count;
        receipt->missing_buffer = (uint8_t)missing_buffer;
        receipt->missing_map = (uint8_t)missing_map;
        receipt->out_of_range = (uint8_t)out_of_range;
        receipt->map_check = tk2_unwired_bytes_check(map, map ? 16 : 0);
        // Covers just the bytes written. The conditional avoids adding an offset to a destination
        // that may be null.
        receipt->destination_check =
            tk2_unwired_bytes_check(ok ? destination + offset : nullptr, ok ? count : 0);
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

// One offset serves both sides: the pixel at index offset + i lands in destination byte offset +
// i.
int tk2_v1_wmproject_0759_0310_blit_4to8_self(const uint8_t *source, uint32_t source_length,
                                              uint8_t *destination, uint32_t destination_length,
                                              uint16_t offset, uint16_t count, const uint8_t *map,
                                              Tk2PortBlitReceipt *receipt) {
    return tk2_v1_wmproject_00eb_070c_blit_4to8(source, source_length, offset, destination,
                                                destination_length, offset, count, map, receipt);
}

// Copies pixels within one packed buffer, where the two ranges may start on either half of a byte
// and may overlap.
int tk2_v1_wmproject_0759_02c6_copy_4bpp_sequence(uint8_t *buffer, uint32_t length,
                                                  uint16_t destination, uint16_t source,
                                                  uint16_t count,
                                                  Tk2PortNibbleCopyReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const int missing = !buffer;
    const int out_of_range = count > 0 && ((((uint32_t)destination + count - 1) >> 1) >= length ||
                                           (((uint32_t)source + count - 1) >> 1) >= length);
    const int ok = !missing && !out_of_range;
    if (ok) {
        // Goes upwards one pixel at a time, so an overlapping copy can read what it has just
        // written. Source 0, destination 1 and count 3 spread pixel 0 over pixels 1 to 3; a block
        // move would give a different result.
        for (uint32_t n = 0; n < count; ++n) {
            screen_set_nibble(buffer, destination + n, screen_nibble(buffer, source + n));
        }
    }
    if (receipt) {
        receipt->ok = (uint32_t)ok;
        receipt->destination = destination;
        receipt->source = source;
        receipt->count = count;
        receipt->missing_buffer = (uint8_t)missing;
        receipt->out_of_range = (uint8_t)out_of_range;
        // Taken over the full buffer, even when the copy was refused for its range.
        if (buffer) receipt->buffer_check = tk2_unwired_bytes_check(buffer, length);
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

void tk2_v1_wmproject_mouse_state_init(Tk2PortMouseState *state) {
    if (state) std::memset(state, 0, sizeof *state);
}

namespace {

// Shared by the mouse routines that act only with a receipt.
int screen_mouse_begin(const Tk2PortMouseState *state, Tk2PortMouseReceipt *r) {
    if (!r) return 0;
    tk2_unwired_receipt_clear(r);
    // The failure receipt is sealed here, so a caller that gets 0 just returns.
    if (!state) {
        r->missing = 1;
        tk2_unwired_receipt_seal(r);
        return 0;
    }
    // The old values must be noted before the caller changes the state; screen_mouse_end reads the
    // new ones afterwards.
    r->old_hide = state->hide_count;
    r->old_refresh = state->refresh;
    return 1;
}

int screen_mouse_end(const Tk2PortMouseState *state, Tk2PortMouseReceipt *r) {
    r->ok = 1;
    r->new_hide = state->hide_count;
    r->new_refresh = state->refresh;
    r->shape = state->cursor_shape;
    r->bounds = state->bounds;
    r->tag = state->bounds_tag;
    tk2_unwired_receipt_seal(r);
    return 1;
}

}  // namespace

// Hides nest, and refresh goes up only on the step from visible to hidden. Two calls from a count
// of 0 leave the count at 2 and refresh one higher.
int tk2_v1_wmproject_01b0_0adb_hide_mouse(Tk2PortMouseState *state, Tk2PortMouseReceipt *receipt) {
    if (!screen_mouse_begin(state, receipt)) return 0;
    if (state->hide_count == 0) ++state->refresh;
    ++state->hide_count;
    return screen_mouse_end(state, receipt);
}

int tk2_v1_wmproject_01b0_0c70_set_cursor_shape(Tk2PortMouseState *state, int16_t shape,
                                                Tk2PortMouseReceipt *receipt) {
    if (!screen_mouse_begin(state, receipt)) return 0;
    state->cursor_shape = shape;
    // A visible cursor needs a refresh, counted as 2 and kept to 8 bits. While hidden, the new
    // shape is stored without one.
    if (state->hide_count == 0) state->refresh = (uint8_t)(state->refresh + 2);
    return screen_mouse_end(state, receipt);
}

int tk2_v1_wmproject_01b0_0ca4_set_cursor_bounds(Tk2PortMouseState *state, const Tk2PortRect *rect,
                                                 uint16_t tag, Tk2PortMouseReceipt *receipt) {
    if (!screen_mouse_begin(state, receipt)) return 0;
    // Checked before any write, so a null rectangle leaves the old bounds in force.
    if (!rect) {
        receipt->missing = 1;
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    state->bounds = *rect;
    state->bounds_tag = tag;
    state->bounds_set = 1;
    return screen_mouse_end(state, receipt);
}

// Undoes one level of capture. A counter of 1 becomes 0 and succeeds; a counter already at 0 stays
// there instead of wrapping to 65535, and the call returns 0 with not_captured set.
int tk2_v1_wmproject_mouse_release_capture(uint16_t *counter,
                                           Tk2PortCaptureReleaseReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const uint16_t old_value = counter ? *counter : 0;
    const int ok = counter && old_value > 0;
    if (ok) *counter = (uint16_t)(old_value - 1);
    if (receipt) {
        receipt->ok = (uint32_t)ok;
        receipt->old_value = old_value;
        receipt->new_value = counter ? *counter : 0;
        receipt->kind = 2;
        receipt->missing = (uint8_t)!counter;
        receipt->not_captured = (uint8_t)(counter && old_value == 0);
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

void tk2_v1_wmproject_ui_tracking_state_init(Tk2PortTrackingState *state) {
    if (!state) return;
    std::memset(state, 0, sizeof *state);
    // Slot 0 is a valid head, so an empty list needs -1 and zeroing alone isn't enough.
    state->head = -1;
}

int tk2_v1_wmproject_443c_087c_lock_mouse_event(Tk2PortTrackingState *state,
                                                Tk2PortTrackingLockReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    receipt->missing = (uint8_t)!state;
    if (state) {
        receipt->old_lock = state->lock_count;
        // The count is kept to 8 bits, so a lock at 255 gives 0.
        state->lock_count = (uint8_t)(state->lock_count + 1);
        receipt->new_lock = state->lock_count;
    }
    screen_tracking_seal(state, state != nullptr, receipt);
    return state != nullptr;
}

// Unlocking when no lock is held leaves the count at 0 and still returns 1; only was_unlocked
// tells the two cases apart.
int tk2_v1_wmproject_443c_0889_unlock_mouse_event(Tk2PortTrackingState *state,
                                                  Tk2PortTrackingLockReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    receipt->missing = (uint8_t)!state;
    if (state) {
        receipt->old_lock = state->lock_count;
        if (state->lock_count > 0)
            --state->lock_count;
        else
            receipt->was_unlocked = 1;
        receipt->new_lock = state->lock_count;
    }
    screen_tracking_seal(state, state != nullptr, receipt);
    return state != nullptr;
}

int tk2_v1_wmproject_443c_040e_reset_mouse_tracking(Tk2PortTrackingState *state,
                                                    Tk2PortTrackingContextReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    receipt->missing = (uint8_t)!state;
    if (state) {
        // The original hides the mouse, resets it and shows it again: the
        // hide count ends where it began, except that a count gone below
        // zero comes back to 0.
        if (state->hide_count == 0xFFFF) state->hide_count = 0;
        // Runs after 0xFFFF, which is -1 in 16 bits, has been turned into 0, so that case is
        // refreshed as well. A count of 3 stays 3 and causes no refresh.
        if (state->hide_count == 0) ++state->refresh;
        state->left = 0;
        state->right = 1;
        state->top = 0;
        state->bottom = 1;
        // The rectangle is emptied, not derived from the edges just set; screen_set_context would
        // make 0 to 1 a size of 2. The context id is left alone.
        state->context_rect = {};
        state->context_word = 32;
        state->context_byte = 1;
    }
    screen_tracking_seal(state, state != nullptr, receipt);
    return state != nullptr;
}

int tk2_v1_wmproject_443c_00a9_set_tracking_context(Tk2PortTrackingState *state, uint16_t id,
                                                    uint16_t left, uint16_t right, uint16_t top,
                                                    uint16_t bottom,
                                                    Tk2PortTrackingContextReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    receipt->missing = (uint8_t)!state;
    receipt->id = id;
    if (state) screen_set_context(state, id, left, right, top, bottom);
    screen_tracking_seal(state, state != nullptr, receipt);
    return state != nullptr;
}

// Links one of the state's own 16 slots into a doubly linked list ordered by falling priority.
// Links are slot numbers, with -1 for no neighbour. The object's fields are read before its
// position is judged, so even a refused object must be readable.
int tk2_v1_wmproject_443c_06b4_insert_tracking_object(Tk2PortTrackingState *state,
                                                      Tk2PortTrackingObject *object,
                                                      Tk2PortTrackingListReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    if (!state || !object) {
        receipt->missing = 1;
        screen_tracking_seal(state, 0, receipt);
        return 0;
    }
    const int index = screen_object_index(state, object);
    receipt->id = object->id;
    receipt->priority = object->priority;
    receipt->context_trigger = object->context_trigger;
    receipt->previous = receipt->next = -1;
    // Only the first reason that applies is reported. All refusals come before the first write, so
    // they leave the list untouched.
    if (index < 0) {
        receipt->outside = 1;
    } else if (object->linked) {
        receipt->already_linked = 1;
    } else if (state->linked_count >= 16) {
        receipt->full = 1;
    }
    if (receipt->outside || receipt->already_linked || receipt->full) {
        screen_tracking_seal(state, 0, receipt);
        return 0;
    }
    object->linked = 1;
    ++state->linked_count;
    int previous = -1, at = state->head;
    // Stops at the first entry of equal or lower priority, so a newcomer goes ahead of its equals:
    // adding 5 to 9, 5, 2 gives 9, new 5, old 5, 2. The step limit ends the walk even if the links
    // form a loop.
    for (int steps = 0; at >= 0 && at < 16 && steps < 16; ++steps) {
        if (state->objects[at].priority <= object->priority) break;
        previous = at;
        at = state->objects[at].next;
    }
    if (at < 0 || at >= 16) at = -1;
    object->previous = (int8_t)previous;
    object->next = (int8_t)at;
    if (previous >= 0)
        state->objects[previous].next = (int8_t)index;
    else
        state->head = (int8_t)index;
    if (at >= 0) state->objects[at].previous = (int8_t)index;
    // Gives the context this object's id and a 1 by 1 rectangle at the origin, replacing the
    // previous edges.
    if (object->context_trigger) screen_set_context(state, object->id, 0, 0, 0, 0);
    receipt->linked = 1;
    receipt->previous = (int8_t)previous;
    receipt->next = (int8_t)at;
    screen_tracking_seal(state, 1, receipt);
    return 1;
}

int tk2_v1_wmproject_443c_07d5_remove_tracking_object(Tk2PortTrackingState *state,
                                                      Tk2PortTrackingObject *object,
                                                      Tk2PortTrackingListReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    if (!state || !object) {
        receipt->missing = 1;
        screen_tracking_seal(state, 0, receipt);
        return 0;
    }
    const int index = screen_object_index(state, object);
    receipt->id = object->id;
    receipt->priority = object->priority;
    receipt->previous = receipt->next = -1;
    if (index < 0) {
        receipt->outside = 1;
    } else if (!object->linked) {
        receipt->not_linked = 1;
    } else {
        // The linked flag alone isn't enough: the slot must also be found by walking from the
        // head, within a bounded number of steps. Otherwise the removal is refused as unreachable.
        int at = state->head, steps = 0;
        while (at >= 0 && at < 16 && at != index && steps++ < 16) at = state->objects[at].next;
        if (at != index) receipt->unreachable = 1;
    }
    if (receipt->outside || receipt->not_linked || receipt->unreachable) {
        screen_tracking_seal(state, 0, receipt);
        return 0;
    }
    // Both neighbours are copied first because the object's own links are reset below, while the
    // receipt still reports them.
    const int previous = object->previous, next = object->next;
    // Without a previous neighbour the object was the head, so the head moves to its successor, or
    // to -1 when it was the last one.
    if (previous >= 0 && previous < 16)
        state->objects[previous].next = (int8_t)next;
    else
        state->head = (int8_t)next;
    if (next >= 0 && next < 16) state->objects[next].previous = (int8_t)previous;
    object->linked = 0;
    object->previous = object->next = -1;
    if (state->linked_count) --state->linked_count;
    receipt->previous = (int8_t)previous;
    receipt->next = (int8_t)next;
    screen_tracking_seal(state, 1, receipt);
    return 1;
}

void tk2_v1_wmproject_anim_runtime_state_init(Tk2PortIoState *state) {
    if (!state) return;
    std::memset(state, 0, sizeof *state);
    // These 320 by 200 pixels are the 64000 that the clear-screen walk counts.
    state->screen = {0, 0, 320, 200};
}

// Appends behind the waiting events: with start 2 and three waiting, the code goes to slot 5,
// wrapping at the ring size. A full ring refuses the new code and keeps the old ones.
int tk2_v1_wmproject_anim_runtime_push_event(Tk2PortIoState *state, uint16_t code) {
    if (!state || state->ring_count >= TK2_PORT_EVENT_RING) return 0;
    state->ring[(state->ring_start % TK2_PORT_EVENT_RING + state->ring_count) % TK2_PORT_EVENT_RING] = code;
    ++state->ring_count;
    return 1;
}

// Takes the oldest event from the ring. It doesn't block: an empty ring returns 0 at once with the
// empty flag set.
int tk2_v1_wmproject_0759_071b_wait_ibmio_event(Tk2PortIoState *state,
                                                Tk2PortEventWaitReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    if (!state) {
        receipt->missing = 1;
        return screen_io_done(0, receipt);
    }
    if (state->ring_count == 0) {
        receipt->empty = 1;
        return screen_io_done(0, receipt);
    }
    const uint8_t start = (uint8_t)(state->ring_start % TK2_PORT_EVENT_RING);
    receipt->code = state->ring[start];
    state->ring_start = (uint8_t)((start + 1) % TK2_PORT_EVENT_RING);
    --state->ring_count;
    receipt->ring_count = state->ring_count;
    return screen_io_done(1, receipt);
}

// Looks without consuming, so the events remain for the wait routine. The result is 1 even when
// there are none; callers must read has_events.
int tk2_v1_wmproject_0759_072c_poll_ibmio(Tk2PortIoState *state, Tk2PortPollReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    if (!state) {
        receipt->missing = 1;
        return screen_io_done(0, receipt);
    }
    // Input counts as ready only once the timer has been installed.
    receipt->input_ready = (uint8_t)(state->input_ready && state->timer_installed);
    receipt->has_events = (uint8_t)(state->ring_count > 0);
    receipt->ring_count = state->ring_count;
    return screen_io_done(1, receipt);
}

// The value is noted in the receipt even when there is no place to store it and the call fails.
int tk2_v1_wmproject_0759_0126_capture_int_ff(uint32_t *capture, uint32_t value,
                                              Tk2PortCaptureReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    receipt->value = value;
    if (!capture) {
        receipt->missing = 1;
        return screen_io_done(0, receipt);
    }
    *capture = value;
    return screen_io_done(1, receipt);
}

// A step of 0 is refused before anything is written, so an earlier timer setup survives a bad
// call.
int tk2_v1_wmproject_0759_06db_install_timer(Tk2PortIoState *state, uint32_t period,
                                             uint16_t step, Tk2PortTimerReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    receipt->period = period;
    receipt->step = step;
    receipt->missing = (uint8_t)!state;
    receipt->bad_step = (uint8_t)(step == 0);
    if (!state || step == 0) return screen_io_done(0, receipt);
    state->timer_period = state->timer_reload = period;
    state->timer_step = step;
    state->timer_installed = 1;
    // Installing doesn't load the period into the countdown, which is why old and new are equal.
    receipt->old_countdown = receipt->new_countdown = state->timer_countdown;
    return screen_io_done(1, receipt);
}

int tk2_v1_wmproject_0759_06c2_timer_tick(Tk2PortIoState *state, Tk2PortTimerReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    receipt->missing = (uint8_t)!state;
    if (!state) return screen_io_done(0, receipt);
    receipt->period = state->timer_period;
    receipt->step = state->timer_step;
    // Both start out equal so that a refused tick reports no change.
    receipt->old_countdown = receipt->new_countdown = state->timer_countdown;
    if (state->timer_step == 0) {
        receipt->bad_step = 1;
        return screen_io_done(0, receipt);
    }
    // Only subtracts the step; the reload value isn't applied here.
    state->timer_countdown -= state->timer_step;
    receipt->new_countdown = state->timer_countdown;
    return screen_io_done(1, receipt);
}

// Computes the size of the fill and draws nothing itself. The default screen gives 320 * 200 =
// 64000.
int tk2_v1_wmproject_0759_065f_fill_screen_rect(Tk2PortIoState *state,
                                                Tk2PortScreenRectReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    receipt->missing = (uint8_t)!state;
    if (!state) return screen_io_done(0, receipt);
    receipt->rect = state->screen;
    // Ruling out zero and negative sizes first keeps the unsigned casts below from turning them
    // into huge areas.
    if (state->screen.width <= 0 || state->screen.height <= 0) {
        receipt->empty_rect = 1;
        return screen_io_done(0, receipt);
    }
    receipt->area = ((uint32_t)state->screen.width * (uint32_t)state->screen.height) & 0x3FFFFFFFu;
    return screen_io_done(1, receipt);
}

// Steps through the pixel order of a dissolve with a 16-bit shift register and reports the totals,
// without touching a screen. A request of 0 fails with no_request.
int tk2_v1_wmproject_0759_06b5_clear_screen(int request, Tk2PortDissolveReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    if (!request) {
        receipt->no_request = 1;
        return screen_io_done(0, receipt);
    }
    // The walk ends back on its seed, so every non-zero state is counted
    // once; pixel 0 is never visited by the register and is covered apart.
    uint16_t state = 1;
    uint32_t steps = 0, below = 0;
    do {
        // The low bit must be read before the shift drops it, since it decides whether the
        // feedback mask applies. From state 1 the shift gives 0 and the mask makes it 0xB400.
        const int out = state & 1;
        state = (uint16_t)(state >> 1);
        if (out) state ^= 0xB400;
        ++steps;
        // Register values from 64000 to 65535 match no pixel, so 1536 of the 65535 steps are not
        // counted.
        if (state < 64000) ++below;
    } while (state != 1);
    receipt->steps = steps;
    // The walk counts 1 to 63999, and the added one is pixel 0, which makes 64000.
    receipt->pixels = below + 1;
    return screen_io_done(1, receipt);
}

// The return value only says that a state was given; whether there is sound is in available, which
// turns any non-zero byte into 1.
int tk2_v1_wmproject_01b0_1ed2_sound_available(Tk2PortIoState *state,
                                               Tk2PortSoundAvailableReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    if (!state) {
        receipt->missing = 1;
        return screen_io_done(0, receipt);
    }
    receipt->sound_byte = state->sound_available;
    receipt->available = (uint8_t)(state->sound_available != 0);
    return screen_io_done(1, receipt);
}
