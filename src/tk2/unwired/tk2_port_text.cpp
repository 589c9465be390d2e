/*
 * Provides small text routines (length, search, copy, append, number and glyph formatting, line
 * layout) and a few checks over entry and reference tables. No state is kept between calls:
 * results go to the return value, the caller's buffers and a receipt, which is cleared early and
 * sealed after its last field is written. The copy, append and number routines refuse a target
 * that is too small and leave it untouched. The literal and hint-line routines instead fill what
 * fits and still terminate it.
 */
#include "tk2/unwired/tk2_port_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "shared/core/gk_fnv.h"

namespace {

// Sets ok, seals, and hands ok back so that callers can return it directly. Every other field has
// to be written before the call.
template <class Receipt> int text_seal(int ok, Receipt *r) {
    if (r) {
        r->ok = (uint32_t)ok;
        tk2_unwired_receipt_seal(r);
    }
    return ok;
}

// The literal copy shared by the plain and the decoded texts.
int text_literal(const char *text, char *target, size_t size, Tk2PortLiteralReceipt *r) {
    size_t copied = 0;
    int result = 1;
    uint8_t stop = 0;
    for (;;) {
        const char c = text[copied];
        if (c == 0) break;
        // Byte 1 or the pair .Z ends the text and turns the result to 0. Looking one byte ahead
        // stays inside the string, because c is not the terminator. The test comes before the size
        // test, so AB.Z into a 3-byte target still reports the stop.
        if (c == 1 || (c == '.' && text[copied + 1] == 'Z')) {
            result = 0;
            stop = 1;
            break;
        }
        // One byte is kept for the terminator, so size must be at least 1; both callers reject 0
        // beforehand. A text cut here still returns 1.
        if (copied + 1 >= size) break;
        target[copied] = c;
        ++copied;
    }
    target[copied] = 0;
    if (r) {
        r->ok = 1;
        r->stop = stop;
        r->copied = (uint16_t)copied;
        tk2_unwired_receipt_seal(r);
    }
    return result;
}

}  // namespace

// Null counts as length 0 but is told apart from an empty string by missing and ok. The length is
// reduced to 16 bits, so 65537 characters are reported as 1.
uint16_t tk2_v1_wmproject_wm_strlen(const char *text, Tk2PortStrlenReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const size_t length = text ? std::strlen(text) : 0;
    if (receipt) {
        receipt->length = (uint16_t)length;
        receipt->missing = (uint8_t)!text;
    }
    text_seal(text != nullptr, receipt);
    return (uint16_t)length;
}

int tk2_v1_wmproject_wm_strstr(const char *text, const char *pattern,
                               Tk2PortStrstrReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    // Offset 0 is a real match at the start, so -1 stands for no match. ok only says that the
    // search could run, not that it found something.
    if (receipt) receipt->position = -1;
    if (!text || !pattern) {
        if (receipt) receipt->missing = 1;
        text_seal(0, receipt);
        return 0;
    }
    if (receipt) receipt->length = (uint32_t)std::strlen(text);
    // std::strstr finds an empty pattern at offset 0; here it counts as no match, so it is handled
    // before the search.
    if (!*pattern) {
        if (receipt) receipt->empty_pattern = 1;
        text_seal(1, receipt);
        return 0;
    }
    const char *at = std::strstr(text, pattern);
    if (receipt && at) receipt->position = (int32_t)(at - text);
    text_seal(1, receipt);
    return at != nullptr;
}

// Copies the whole text or nothing. ABC needs a size of 4, and a size of 0 refuses even an empty
// text. The two buffers must not overlap, since the bytes go through memcpy.
int tk2_v1_wmproject_wm_strcpy(char *target, size_t size, const char *text,
                               Tk2PortStrcpyReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (receipt) receipt->size = (uint32_t)size;
    if (!target || !text) {
        if (receipt) receipt->missing = 1;
        return text_seal(0, receipt);
    }
    const size_t length = std::strlen(text);
    if (receipt) receipt->length = (uint32_t)length;
    if (length + 1 > size) {
        if (receipt) receipt->too_long = 1;
        return text_seal(0, receipt);
    }
    std::memcpy(target, text, length + 1);
    if (receipt) receipt->copied_check = tk2_unwired_bytes_check(target, length + 1);
    return text_seal(1, receipt);
}

// Appends the whole text or nothing. With AB in the target and CD as text, have and length are
// both 2 and size must be at least 5.
int tk2_v1_wmproject_wm_strcat(char *target, size_t size, const char *text,
                               Tk2PortStrcatReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (receipt) receipt->size = (uint32_t)size;
    if (!target || !text) {
        if (receipt) receipt->missing = 1;
        return text_seal(0, receipt);
    }
    // The search is bounded by size, which strlen would not be, so a target with no terminator in
    // its buffer is reported instead of being read past its end.
    const void *end = std::memchr(target, 0, size);
    if (!end) {
        if (receipt) receipt->unterminated_target = 1;
        return text_seal(0, receipt);
    }
    const size_t have = (size_t)((const char *)end - target);
    const size_t length = std::strlen(text);
    if (receipt) {
        receipt->target_length = (uint32_t)have;
        receipt->length = (uint32_t)length;
    }
    if (have + length + 1 > size) {
        if (receipt) receipt->too_long = 1;
        return text_seal(0, receipt);
    }
    // The copy starts on the old terminator and brings its own. The source must not overlap the
    // bytes written, so a string cannot be appended to itself.
    std::memcpy(target + have, text, length + 1);
    if (receipt) receipt->result_check = tk2_unwired_bytes_check(target, have + length + 1);
    return text_seal(1, receipt);
}

int tk2_v1_wmproject_ltoa10(int32_t value, char *target, size_t size, Tk2PortLtoaReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (receipt) {
        receipt->value = value;
        receipt->size = (uint32_t)size;
    }
    if (!target) {
        if (receipt) receipt->missing = 1;
        return text_seal(0, receipt);
    }
    // The longest value, -2147483648, takes 11 characters and a terminator. Formatting here first
    // keeps the target unchanged when the digits do not fit.
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%" PRId32, value);
    if (receipt) receipt->length = (uint32_t)length;
    if ((size_t)length + 1 > size) {
        if (receipt) receipt->too_long = 1;
        return text_seal(0, receipt);
    }
    std::memcpy(target, digits, (size_t)length + 1);
    if (receipt) receipt->text_check = tk2_unwired_bytes_check(target, (size_t)length + 1);
    return text_seal(1, receipt);
}

// Builds four right-aligned places and then picks where the text starts; the text reaches the
// caller only through the receipt. Higher digits are lost, so 12345 becomes 2345.
int tk2_v1_wmproject_fmt_num(uint32_t value, int pad, uint16_t width,
                             Tk2PortNumberReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    char positions[5];
    std::memset(positions, pad ? ' ' : 0, 4);
    positions[4] = 0;
    positions[3] = (char)('0' + value % 10);
    int first = 3;
    uint32_t from = 10;
    // from is the smallest value with a digit at place p: 42 passes 10, fails 100 and leaves first
    // at 2.
    for (int p = 2; p >= 0; --p, from *= 10) {
        if (value < from) break;
        positions[p] = (char)('0' + value / from % 10);
        first = p;
    }
    // Padded text is the last width places: 42 with width 3 starts at 1 and reads as a space and
    // 42, while width 1 keeps only the 2. Without padding the width is recorded but has no effect.
    const int start = pad ? (width < 5 ? 4 - width : 0) : first;
    if (receipt) {
        receipt->ok = 1;
        receipt->value = value;
        receipt->pad = (uint8_t)(pad != 0);
        receipt->width = width;
        receipt->start = (uint8_t)start;
        std::memcpy(receipt->text, positions + start, (size_t)(5 - start));
        tk2_unwired_receipt_seal(receipt);
    }
    return 1;
}

// Maps A to Z onto 0 to 25 and the full stop onto 27; every other byte, lower case and space
// included, shares 26.
int tk2_v1_wmproject_wmchr_to_scriptchr(uint8_t character, Tk2PortCharReceipt *receipt) {
    int script = 26;
    if (character >= 'A' && character <= 'Z')
        script = character - 'A';
    else if (character == '.')
        script = 27;
    tk2_unwired_receipt_clear(receipt);
    if (receipt) {
        receipt->ok = 1;
        receipt->character = character;
        receipt->script = (uint8_t)script;
        tk2_unwired_receipt_seal(receipt);
    }
    return script;
}

// Expands one glyph into 4-bit pixels in the receipt; without a receipt the call only tells
// whether font and glyph can be used. font must hold 6 rows of 128 bytes, 768 in all.
int tk2_v1_wmproject_query_font(const uint8_t *font, uint8_t glyph, uint8_t foreground,
                                uint8_t background, Tk2PortGlyphReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const int ok = font && glyph < 128;
    if (receipt) {
        receipt->glyph = glyph;
        receipt->foreground = foreground;
        receipt->background = background;
        receipt->missing_font = (uint8_t)!font;
        receipt->bad_glyph = (uint8_t)(glyph >= 128);
        if (ok) {
            const uint8_t fg = foreground & 0x0F, bg = background & 0x0F;
            for (int row = 0; row < 6; ++row) {
                // The first rows of all glyphs come first, then all second rows: row 2 of glyph 5
                // is at 2 * 128 + 5 = 261.
                const uint8_t bits = font[row * 128 + glyph];
                auto pixel = [&](int bit) { return (uint8_t)((bits >> bit) & 1 ? fg : bg); };
                // Bits 4 to 0 are packed in that order, the earlier pixel in the high half, and a
                // sixth pixel is always background. Bits 10001 with foreground 7 and background 2
                // give the hex bytes 72 22 72.
                receipt->rows[row][0] = (uint8_t)(pixel(4) << 4 | pixel(3));
                receipt->rows[row][1] = (uint8_t)(pixel(2) << 4 | pixel(1));
                receipt->rows[row][2] = (uint8_t)(pixel(0) << 4 | bg);
            }
            std::memset(receipt->background_row, background, sizeof receipt->background_row);
            receipt->byte_count = 18;
            receipt->ok = 1;
        }
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

// Each character takes 6 and the last one's gap is left out, so 3 characters measure 17. Null and
// empty text both give zero sizes and a return of 0.
int tk2_v1_wmproject_query_str_metrics(const char *text, Tk2PortMetricsReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const size_t n = text ? strnlen(text, TK2_PORT_TEXT_LIMIT) : 0;
    if (receipt) {
        receipt->ok = n > 0;
        receipt->length = (uint16_t)n;
        receipt->width = n ? (uint16_t)(6 * n - 1) : 0;
        receipt->height = n ? 5 : 0;
        receipt->empty = n == 0;
        tk2_unwired_receipt_seal(receipt);
    }
    return n > 0;
}

// Works out positions and draws nothing. For 3 characters at x 10, y 20 the width is 17 and the
// last character starts at 22; a box, if the mode has one, starts at 9, 15 and is 19 by 7.
int tk2_v1_wmproject_plan_draw_string(uint8_t mode, uint16_t area_width, int16_t x, int16_t y,
                                      uint16_t colour, uint16_t flags, const char *text,
                                      Tk2PortStringPlan *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const size_t n = text ? strnlen(text, TK2_PORT_TEXT_LIMIT) : 0;
    if (!receipt) return n > 0;
    Tk2PortStringPlan &p = *receipt;
    p.mode = mode;
    p.area_width = area_width;
    p.x = x;
    p.y = y;
    p.colour = colour;
    p.flags = flags;
    if (n == 0) {
        p.empty = 1;
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    const uint16_t w = (uint16_t)(6 * n - 1);
    // 0xCA has bits 1, 3, 6 and 7 set, which are the boxed modes. Testing mode < 8 first also
    // keeps the shift count in range.
    const int boxed = mode < 8 && ((0xCA >> mode) & 1);
    p.ok = 1;
    p.box_kind = boxed ? 2 : 0;
    p.flag14 = (uint8_t)((flags >> 14) & 1);
    // Bit 14 of flags drops only the background box; box_kind and the box rectangle are still
    // filled in.
    p.background_box = (uint8_t)(boxed && !p.flag14);
    p.mode_2_or_3 = mode == 2 || mode == 3;
    p.boxed_mode_7 = mode == 7;
    p.area_is_320 = area_width == 320;
    p.text_x = (int16_t)(mode == 7 ? x - 2 : x);
    p.text_top = (int16_t)(y - 5);
    if (boxed) {
        p.box_x = (int16_t)(x - 1);
        p.box_y = (int16_t)(y - 5);
        p.box_width = (int16_t)(w + 2);
        p.box_height = 7;
    }
    p.cell_width = 6;
    p.cell_height = 6;
    p.width = w;
    p.height = 5;
    p.first_char_x = x;
    p.last_char_x = (int16_t)(x + 6 * (int)n - 6);
    p.length = (uint16_t)n;
    tk2_unwired_receipt_seal(receipt);
    return 1;
}

// Returns 0 both for missing arguments and for a stop marker; the missing and stop fields tell
// them apart. length is the full source length and can exceed copied.
int tk2_v1_wmproject_format_wmstr_literal(const char *text, char *target, size_t size,
                                          Tk2PortLiteralReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!text || !target || size == 0) {
        if (receipt) {
            receipt->missing = 1;
            tk2_unwired_receipt_seal(receipt);
        }
        return 0;
    }
    if (receipt) receipt->length = (uint32_t)std::strlen(text);
    return text_literal(text, target, size, receipt);
}

// Decodes into a local buffer and then shares text_literal, so stop markers are recognised after
// unscrambling. entry needs no terminator, as length and TK2_PORT_TEXT_LIMIT bound the read, and a
// decoded zero ends the text early.
int tk2_v1_wmproject_decode_gdat_text_literal(const uint8_t *entry, size_t length, int scrambled,
                                              char *target, size_t size,
                                              Tk2PortLiteralReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!entry || !target || size == 0) {
        if (receipt) {
            receipt->missing = 1;
            tk2_unwired_receipt_seal(receipt);
        }
        return 0;
    }
    const size_t taken = length < (size_t)TK2_PORT_TEXT_LIMIT ? length : (size_t)TK2_PORT_TEXT_LIMIT;
    char decoded[TK2_PORT_TEXT_LIMIT + 1];
    for (size_t i = 0; i < taken; ++i) {
        // The result depends on the index, modulo 256: 190 at index 0 gives 65, an A, and 188 at
        // index 1 gives 66, a B.
        decoded[i] = (char)(scrambled ? (uint8_t)(255 - entry[i] - i) : entry[i]);
    }
    decoded[taken] = 0;
    if (receipt) {
        receipt->length = (uint32_t)taken;
        receipt->scrambled = (uint8_t)(scrambled != 0);
    }
    return text_literal(decoded, target, size, receipt);
}

// Takes one line from start and reports in next_start where the following one begins. A start
// equal to the text length is accepted and gives an empty line.
int tk2_v1_wmproject_split_hint_line(const char *text, uint16_t start, uint16_t width, char *target,
                                     size_t size, Tk2PortHintReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (receipt) {
        receipt->start = start;
        receipt->width = width;
    }
    const int missing = !text || !target || size == 0;
    const int bad_start = !missing && start > std::strlen(text);
    if (missing || bad_start) {
        if (receipt) {
            receipt->missing = (uint8_t)missing;
            receipt->bad_start = (uint8_t)bad_start;
            tk2_unwired_receipt_seal(receipt);
        }
        return 0;
    }
    uint32_t pos = start, next = start, used = 0;
    size_t length = 0;
    int line_feed = 0, have_space = 0;
    uint32_t space_pos = 0, space_used = 0;
    size_t space_length = 0;
    for (;;) {
        const char c = text[pos];
        if (c == 0) {
            next = pos;
            break;
        }
        if (c == '\n') {
            next = pos + 1;
            line_feed = 1;
            break;
        }
        if (length + 1 >= size) {
            next = pos;
            break;
        }
        if (used + 6 > width) {
            // Falls back to the last space, which is dropped: AB CD with width 24 fits AB C, then
            // rewinds to length 2 and continues at 3. The terminator written below cuts off what
            // was copied beyond the space.
            if (have_space) {
                length = space_length;
                used = space_used;
                next = space_pos + 1;
            } else if (pos >= 128) {
                // An overlong word from position 128 on gives an empty line
                // and the next line starts at 129, so the character at 128
                // is never shown: the original's behaviour, kept. Past 129
                // the next line starts after the character instead, so a
                // caller taking line after line always moves forward.
                length = 0;
                used = 0;
                next = pos + 1;
            } else {
                // A word with no space before it is broken: ABCDE with width 18 gives ABC and
                // continues at 3.
                next = pos;
            }
            break;
        }
        if (c == ' ') {
            have_space = 1;
            space_pos = pos;
            space_length = length;
            space_used = used;
        }
        target[length++] = c;
        used += 6;
        ++pos;
    }
    target[length] = 0;
    if (receipt) {
        receipt->ok = 1;
        receipt->next_start = (uint16_t)next;
        receipt->width_used = (uint16_t)used;
        receipt->taken = (uint16_t)length;
        receipt->line_feed = (uint8_t)line_feed;
        tk2_unwired_receipt_seal(receipt);
    }
    return 1;
}

// Gathers the number, largest size and distinct ids of the type 2 entries. The results exist only
// in the receipt, so a null one fails, while a null table is accepted when count is 0.
int tk2_v1_wmproject_gdat_sound_allocation_scan(const Tk2PortGdatEntry *entries, uint32_t count,
                                                Tk2PortSoundScanReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    receipt->count = count;
    if (!entries && count) {
        receipt->missing = 1;
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    uint16_t ids[256];
    uint32_t distinct = 0;
    uint32_t h = GK_FNV32_BASIS;
    for (uint32_t i = 0; i < count; ++i) {
        const Tk2PortGdatEntry &e = entries[i];
        if (e.type != 2) continue;
        ++receipt->sounds;
        if (e.size > receipt->largest) receipt->largest = e.size;
        bool seen = false;
        for (uint32_t k = 0; k < distinct && !seen; ++k) seen = ids[k] == e.sound_id;
        if (seen) continue;
        // A 257th new id sets ids_overflow and is left out of distinct and the check value, though
        // sounds and largest already include its entry.
        if (distinct == 256) {
            receipt->ids_overflow = 1;
            continue;
        }
        ids[distinct++] = e.sound_id;
        // Ids are hashed in order of first appearance, so 5, 9, 5 hashes 5 and then 9.
        h = gk_fnv1a32_le16(h, e.sound_id);
    }
    receipt->ok = 1;
    receipt->distinct = distinct;
    receipt->ids_check = tk2_unwired_check_value(h);
    tk2_unwired_receipt_seal(receipt);
    return 1;
}

// Bits 4 to 7 of word hold the entry's zone, and 0 fits any zone: 0x0030 is accepted only for zone
// 3. A null receipt returns 0, the same as a refusal.
int tk2_v1_wmproject_gdat_accepts_current_zone(int32_t a, int32_t b, uint16_t word, uint8_t zone,
                                               Tk2PortZoneReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    const uint8_t entry_zone = (uint8_t)((word >> 4) & 0x0F);
    const int accepted = entry_zone == 0 || entry_zone == zone;
    receipt->ok = 1;
    receipt->a = a;
    receipt->b = b;
    receipt->word = word;
    receipt->zone = zone;
    receipt->entry_zone = entry_zone;
    receipt->accepted = (uint8_t)accepted;
    tk2_unwired_receipt_seal(receipt);
    return accepted;
}

// Adjusts a reference for each pair of loaded item and row with equal ids, so duplicates on either
// side count again. The low five bits of a reference are its count, and the upper three are
// preserved.
int tk2_v1_wmproject_load_dyn4_receipt(const Tk2PortDynLoaded *loaded, uint32_t count,
                                       const Tk2PortDynRow *rows, uint32_t row_count,
                                       uint8_t *references, uint32_t reference_count,
                                       int count_all, Tk2PortDynReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    if ((!loaded && count) || (!rows && row_count) || (!references && reference_count)) {
        receipt->missing = 1;
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    auto same = [](const Tk2PortDynLoaded &e, const Tk2PortDynRow &r) {
        return e.id[0] == r.id[0] && e.id[1] == r.id[1] && e.id[2] == r.id[2];
    };
    // Has to exclude exactly the rows that the second pass skips, because that pass indexes
    // references without a range check of its own.
    auto counted = [](const Tk2PortDynRow &r) {
        return r.kind != 11 && r.kind != 12 && !(r.slot & 0x8000);
    };
    // A bad slot fails the whole call, so it is looked for before any count
    // changes.
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t k = 0; k < row_count; ++k) {
            if (same(loaded[i], rows[k]) && counted(rows[k]) &&
                (rows[k].slot & 0x7FFF) >= reference_count) {
                receipt->bad_slot = 1;
                tk2_unwired_receipt_seal(receipt);
                return 0;
            }
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t k = 0; k < row_count; ++k) {
            const Tk2PortDynRow &r = rows[k];
            if (!same(loaded[i], r)) continue;
            ++receipt->matches;
            if (r.kind == 11 || r.kind == 12) {
                ++receipt->skipped_kind;
                continue;
            }
            if (r.slot & 0x8000) {
                ++receipt->skipped_slot;
                continue;
            }
            uint8_t &ref = references[r.slot & 0x7FFF];
            if (loaded[i].sign >= 0) {
                if (ref != 0) {
                    // A count of 31 is saturated and stays.
                    if ((ref & 0x1F) != 0x1F) {
                        ++ref;
                        ++receipt->increments;
                    }
                } else if (count_all || r.kind != 2) {
                    // A byte of 0 starts counting only for kinds other than 2, unless count_all is
                    // set. 0x20 has a count of 0 but is not a zero byte, so it takes the branch
                    // above and becomes 0x21.
                    ref = 1;
                    ++receipt->increments;
                } else {
                    ++receipt->skipped_zero;
                }
            } else if ((uint8_t)((ref - 1) & 0x1F) < 30) {
                // Reached only for counts 1 to 30: a count of 0 wraps to 31 and a count of 31
                // gives 30, and both fail the test. Saturated counts stay, and no bit is borrowed
                // from the upper three.
                --ref;
                ++receipt->decrements;
            }
        }
    }
    receipt->ok = 1;
    receipt->references_check = tk2_unwired_bytes_check(references, reference_count);
    tk2_unwired_receipt_seal(receipt);
    return 1;
}
