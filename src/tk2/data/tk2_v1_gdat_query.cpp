// Title C's typed graphics-data queries and palettes.
#include "tk2/data/tk2_v1_gdat_query.h"

#include <cstring>
#include <string>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

// Each row has room for the closing NUL, so a row can go straight to std::string::find as a C
// string. key_number 0 to 17 is the row index, so moving a row changes what existing key numbers
// mean.
const char kKeys[18][3] = {"SK", "LV", "CM", "BZ", "TR", "ST", "PA", "TA", "NC",
                           "EX", "PB", "DM", "MS", "SD", "RP", "HN", "AT", "WH"};

// Receipts store category, index and sub in uint8_t fields. Keys are tested before they are
// narrowed, since 256 would otherwise pass for 0.
bool byte_key(int v) { return v >= 0 && v < 256; }

// Running 32-bit FNV-1a, starting from that hash's offset basis. Wider values go in as
// little-endian bytes, so a check does not depend on the host's byte order. Field order and width
// are part of the result: u16(5) and u32(5) feed different byte counts.
struct Hash {
    uint32_t h = 2166136261u;
    void bytes(const void *p, size_t n) {
        const uint8_t *b = (const uint8_t *)p;
        for (size_t i = 0; i < n; i++) h = gk_fnv1a32_byte(h, b[i]);
    }
    void u32(uint32_t v) {
        uint8_t b[4];
        gk_put_le32(b, v);
        bytes(b, 4);
    }
    void u16(uint16_t v) {
        uint8_t b[2];
        gk_put_le16(b, v);
        bytes(b, 2);
    }
    // A result of 0 becomes 1, so a finished check can be told from the 0 in a cleared receipt.
    uint32_t done() const { return h <= 1 ? 1 : h; }
};

bool scrambled(const Tk2GdatLoader *l) {
    uint16_t flags = 0;
    // The flags are the word under category 0, index 0, sub 0, and bit 3 (value 8) asks for
    // unscrambling. The lookup's result is not tested; flags starts at 0 for that reason.
    tk2_v1_query_gdat_entry_data_index(l, 0, 0, TK2_GDAT_TYPE_WORD, 0, &flags);
    return (flags & 8) != 0;
}

// A command string's text: 1 to 128 bytes, unscrambled when the flags ask
// for it, with a NUL inside and something before it. `stored` is the entry
// as stored (for the text checks).
bool command_text(const Tk2GdatLoader *l, int category, int index, int sub, std::string *text,
                  const uint8_t **stored, uint64_t *size, bool *too_long) {
    *too_long = false;
    const uint8_t *p = tk2_v1_asset_load_typed_sized(l, category, index, 5, sub, size);
    // A missing entry sets too_long just as an oversized one does, and the name query turns either
    // into not_found. The NUL test further down fails with too_long still false.
    if (!p) {
        *too_long = true;
        return false;
    }
    if (*size > 128) {
        *too_long = true;
        return false;
    }
    *stored = p;
    // The size limit above is what keeps the loop inside this buffer.
    uint8_t plain[128];
    const bool s = scrambled(l);
    // Unscrambling is positional and wraps at 8 bits: at k = 2 a stored 187 becomes 255 - 2 - 187
    // = 66, 'B'. The same formula applied again gives the stored byte back.
    for (size_t k = 0; k < *size; k++) plain[k] = s ? (uint8_t)(255 - k - p[k]) : p[k];
    const void *nul = std::memchr(plain, 0, *size);
    if (!nul || nul == plain) return false;
    text->assign((const char *)plain, (const uint8_t *)nul - plain);
    return true;
}

// The plain text of a type-5 entry up to its NUL, which must lie inside it.
bool plain_text(const Tk2GdatLoader *l, int category, int index, int sub, std::string *text,
                uint32_t *check_with_nul) {
    // Unlike command_text, this neither unscrambles nor limits the size, and an empty text counts
    // as success. Callers that need content test text.empty() themselves.
    uint64_t size = 0;
    const uint8_t *p = tk2_v1_asset_load_typed_sized(l, category, index, 5, sub, &size);
    if (!p) return false;
    const void *nul = std::memchr(p, 0, size);
    if (!nul) return false;
    text->assign((const char *)p, (const uint8_t *)nul - p);
    // The check covers the NUL as well, hence the + 1; that byte is known to lie inside the entry
    // because memchr found it there.
    if (check_with_nul) *check_with_nul = tk2_gdat_byte_check(p, text->size() + 1);
    return true;
}

// Looks the word up and wraps it in a receipt with from_record 0. An absent word returns 0 and
// leaves a cleared receipt, so it stays distinct from a stored 0, which returns 1.
int word_receipt_of(const Tk2GdatLoader *l, int category, int index, int sub,
                    Tk2GdatWordReceipt *out) {
    int16_t v = 0;
    if (out) std::memset(out, 0, sizeof *out);
    if (!tk2_v1_asset_load_word_value(l, category, index, sub, &v)) return 0;
    return tk2_gdat_word_receipt(category, index, sub, (uint16_t)v, 0, out);
}

}  // namespace

int tk2_v1_asset_load_word_value(const Tk2GdatLoader *l, int category, int index, int sub,
                                 int16_t *out_value) {
    uint16_t w = 0;
    int ok = tk2_v1_query_gdat_entry_data_index(l, category, index, TK2_GDAT_TYPE_WORD, sub, &w);
    // Written even when the lookup fails, so callers that treat an absent word as 0 can ignore the
    // result. The 16 bits are kept and only reinterpreted as signed.
    if (out_value) *out_value = (int16_t)w;
    return ok;
}

int tk2_gdat_word_receipt(int category, int index, int sub, uint16_t value, int from_record,
                          Tk2GdatWordReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Bad keys leave the receipt cleared. This is also where the wrappers that pass their keys on
    // untested get them checked.
    if (!byte_key(category) || !byte_key(index) || !byte_key(sub)) return 0;
    out->found = 1;
    out->from_record = from_record ? 1 : 0;
    out->category = (uint8_t)category;
    out->index = (uint8_t)index;
    out->sub = (uint8_t)sub;
    out->value = value;
    // from_record is folded in with the keys and the value, so the check also covers where the
    // value came from.
    uint32_t v[5] = {out->category, out->index, out->sub, value, out->from_record};
    out->check = tk2_gdat_fold(v, 5);
    return 1;
}

// This wrapper and the similar ones below differ only in the sub key: 3 here, 5 for potion
// behaviour, 67 for water, 77 for spell type. The item query passes on the caller's sub.
int tk2_v1_query_gdat_food_value_from_record_receipt(const Tk2GdatLoader *l, int category,
                                                     int index, Tk2GdatWordReceipt *out) {
    return word_receipt_of(l, category, index, 3, out);
}
int tk2_item_dbspec_word_from_record_receipt(const Tk2GdatLoader *l, int category, int index,
                                             int sub, Tk2GdatWordReceipt *out) {
    return word_receipt_of(l, category, index, sub, out);
}
int tk2_v1_query_gdat_potion_behaviour_from_record_receipt(const Tk2GdatLoader *l, int category,
                                                           int index, Tk2GdatWordReceipt *out) {
    return word_receipt_of(l, category, index, 5, out);
}
int tk2_v1_query_gdat_water_value_from_record_receipt(const Tk2GdatLoader *l, int category,
                                                      int index, Tk2GdatWordReceipt *out) {
    return word_receipt_of(l, category, index, 67, out);
}
int tk2_v1_query_gdat_potion_spell_type_from_record_receipt(const Tk2GdatLoader *l, int category,
                                                            int index, Tk2GdatWordReceipt *out) {
    return word_receipt_of(l, category, index, 77, out);
}

int tk2_door_word_field_receipt(const Tk2GdatLoader *l, int door_type, int sub,
                                Tk2GdatWordReceipt *out) {
    if (out) std::memset(out, 0, sizeof *out);
    // The word lookup's result is ignored below, so a loader that is null or not ready has to be
    // refused here. Otherwise it could be reported as a found value of 0.
    if (!l || !l->ready || !byte_key(door_type) || !byte_key(sub)) return 0;
    int16_t v = 0;
    tk2_v1_asset_load_word_value(l, 14, door_type, sub, &v);  // absent reads 0
    return tk2_gdat_word_receipt(14, door_type, sub, (uint16_t)v, 0, out);
}
// The door wrappers fix the sub key within category 14: 13, 14, 15, 16 and 32 in turn. Because
// they share the helper above, a door without the word still yields a found receipt with value 0.
int tk2_v1_get_graphics_for_door_receipt(const Tk2GdatLoader *l, int t, Tk2GdatWordReceipt *o) {
    return tk2_door_word_field_receipt(l, t, 13, o);
}
int tk2_v1_get_door_stat_0x10_receipt(const Tk2GdatLoader *l, int t, Tk2GdatWordReceipt *o) {
    return tk2_door_word_field_receipt(l, t, 14, o);
}
int tk2_v1_query_door_damage_resist_receipt(const Tk2GdatLoader *l, int t, Tk2GdatWordReceipt *o) {
    return tk2_door_word_field_receipt(l, t, 15, o);
}
int tk2_v1_query_0cee_3275_receipt(const Tk2GdatLoader *l, int t, Tk2GdatWordReceipt *o) {
    return tk2_door_word_field_receipt(l, t, 16, o);
}
int tk2_v1_query_gdat_door_is_mirrored_receipt(const Tk2GdatLoader *l, int t,
                                               Tk2GdatWordReceipt *o) {
    return tk2_door_word_field_receipt(l, t, 32, o);
}

// Strength comes from sub 17 if that word is present and not zero. Otherwise sub 16 only selects
// between two fixed strengths. The receipt records which path was taken.
int tk2_v1_query_door_strength_receipt(const Tk2GdatLoader *l, int door_type,
                                       Tk2DoorStrengthReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!l || !l->ready || !byte_key(door_type)) return 0;
    out->door_type = (uint8_t)door_type;
    int16_t v = 0;
    // A stored 0 is treated like an absent word and moves on to sub 16.
    if (tk2_v1_asset_load_word_value(l, 14, door_type, 17, &v) && v != 0) {
        out->from_sub17 = 1;
        out->strength = (uint16_t)v;
    } else {
        int16_t w16 = 0;
        tk2_v1_asset_load_word_value(l, 14, door_type, 16, &w16);
        out->sub16_path = 1;
        out->sub16_word = (uint16_t)w16;
        // The sub 16 word is a switch here, not an amount: 200 gives strength 1, while 0 or no
        // word gives 6. The raw word is kept in sub16_word.
        out->strength = w16 != 0 ? 1 : 6;
    }
    out->found = 1;
    uint32_t f[5] = {out->door_type, out->from_sub17, out->sub16_path, out->strength,
                     out->sub16_word};
    out->check = tk2_gdat_fold(f, 5);
    return 1;
}

// A byte in the caller's record can override the stored word for subs 0, 1 and 5. Other subs, a
// null record, a record too short or a byte of 255 fall back to the word in category 15.
int tk2_v1_query_gdat_creature_word_value_receipt(const Tk2GdatLoader *l, int creature_type,
                                                  int sub, const uint8_t *record,
                                                  size_t record_length, Tk2GdatWordReceipt *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (record && (sub == 0 || sub == 5 || sub == 1)) {
        // The record's order differs from the sub numbers: byte 0 serves sub 1, byte 1 sub 0, byte
        // 2 sub 5. With record {40, 255, 7}, sub 1 gives 40, sub 5 gives 7, and sub 0 uses the
        // stored word.
        const size_t at = sub == 0 ? 1 : sub == 5 ? 2 : 0;
        if (at < record_length && record[at] != 255)
            return tk2_gdat_word_receipt(15, creature_type, sub, record[at], 1, out);
    }
    return word_receipt_of(l, 15, creature_type, sub, out);
}

// The name is the part of the command text before its first colon. A failure after the key test
// leaves the three keys in the receipt with found 0, so callers must go by found or the return
// value.
int tk2_v1_query_cmdstr_name_receipt(const Tk2GdatLoader *l, int category, int index, int sub,
                                     Tk2CmdstrNameReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!byte_key(category) || !byte_key(index) || !byte_key(sub)) return 0;
    out->category = (uint8_t)category;
    out->index = (uint8_t)index;
    out->sub = (uint8_t)sub;
    std::string text;
    const uint8_t *stored = nullptr;
    uint64_t size = 0;
    bool too_long;
    if (!command_text(l, category, index, sub, &text, &stored, &size, &too_long)) {
        // not_found is 1 for a missing entry or one over 128 bytes. It stays 0 when the text has
        // no NUL or is empty, though the query fails then too.
        out->not_found = too_long ? 1 : 0;
        return 0;
    }
    const size_t colon = text.find(':');
    // "SWORD:ST2" gives "SWORD", and a text without a colon is taken whole. A text that begins
    // with a colon succeeds with length 0, so callers needing a name must test name_length.
    const std::string name = colon == std::string::npos ? text : text.substr(0, colon);
    if (name.size() >= 128) {
        out->not_found = 1;
        return 0;
    }
    std::memcpy(out->name, name.data(), name.size());
    out->name_length = (int16_t)name.size();
    // Taken over the stored bytes at their full entry size, before any unscrambling and including
    // what follows the NUL.
    out->text_check = tk2_gdat_byte_check(stored, size);
    Hash h;
    h.u32(out->category);
    h.u32(out->index);
    h.u16((uint16_t)out->name_length);
    h.u16(out->sub);
    h.u32(out->text_check);
    out->check = h.done();
    out->found = 1;
    return 1;
}

int tk2_v1_query_gdat_item_name_receipt(const Tk2GdatLoader *l, int category, int index,
                                        Tk2CmdstrNameReceipt *out) {
    // Sub 24 holds the name text; the champion query reads its name under the same sub in category
    // 22.
    return tk2_v1_query_cmdstr_name_receipt(l, category, index, 24, out);
}

// Reads the number that follows a two-letter key in a command text. "AX:ST=-12" with key 5 ("ST")
// passes '=' and '-', collects 12 and returns -12.
int tk2_v1_query_cmdstr_entry_receipt(const Tk2GdatLoader *l, int category, int index, int sub,
                                      int key_number, Tk2CmdstrEntryReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (key_number < 0 || key_number > 17 || !byte_key(category) || !byte_key(index) ||
        !byte_key(sub))
        return 0;
    out->key_number = (uint8_t)key_number;
    out->letters[0] = (uint8_t)kKeys[key_number][0];
    out->letters[1] = (uint8_t)kKeys[key_number][1];
    std::string text;
    const uint8_t *stored = nullptr;
    uint64_t size = 0;
    bool too_long;
    // The key number and its letters are already in the receipt at this point and stay there on
    // failure, with found 0.
    if (!command_text(l, category, index, sub, &text, &stored, &size, &too_long)) return 0;
    int64_t value = 0;
    bool present = false;
    size_t at = 0;
    // This is a plain substring search over the whole text, including the part before a colon, so
    // the two letters match wherever they stand together.
    while ((at = text.find(kKeys[key_number], at)) != std::string::npos) {
        size_t k = at + 2;
        // The '=' is optional: "ST12" and "ST=12" read the same. A key with no digits after it
        // counts as present with value 0.
        if (k < text.size() && text[k] == '=') k++;
        bool negative = false;
        if (k < text.size() && text[k] == '-') {
            negative = true;
            k++;
        }
        int64_t v = 0;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9') {
            v = v * 10 + (text[k] - '0');
            // Testing after each digit keeps v far from the int64_t limit and lets the final cast
            // to int32_t hold with either sign. Later occurrences are read too, so an oversized
            // number there also fails the whole query.
            if (v > 2147483647) {
                std::memset(out, 0, sizeof *out);
                return 0;
            }
            k++;
        }
        // The first occurrence of a key counts. The original appended a later
        // occurrence's digits to the value read so far: a number no text
        // says.
        if (!present) value = negative ? -v : v;
        present = true;
        // The search resumes behind the number just read, so each pass moves on by at least the
        // two key letters and the loop ends.
        at = k > at + 1 ? k : at + 1;
    }
    // found means the text could be read, even if it lacks the key. An absent key and a key with
    // value 0 both give value 0; key_present tells them apart.
    out->found = 1;
    out->key_present = present ? 1 : 0;
    out->value = (int32_t)value;
    out->text_check = tk2_gdat_byte_check(stored, size);
    // The sub key is packed above the key number: sub 24 with key 5 gives 5 + 65536 * 24 =
    // 1572869. Neither can spill into the other, as key_number is at most 17.
    out->check = tk2_gdat_file_receipt_hash((uint32_t)category, (uint32_t)index,
                                            (uint32_t)key_number + 65536u * (uint32_t)sub,
                                            (uint32_t)out->value ^ out->text_check);
    return 1;
}

// key3 must point to three readable bytes: category, index and sub. Being bytes, they pass the
// range test in the callee.
int tk2_v1_query_cur_cmdstr_entry_receipt(const Tk2GdatLoader *l, const uint8_t *key3,
                                          int key_number, Tk2CmdstrEntryReceipt *out) {
    if (!key3) {
        if (out) std::memset(out, 0, sizeof *out);
        return 0;
    }
    return tk2_v1_query_cmdstr_entry_receipt(l, key3[0], key3[1], key3[2], key_number, out);
}

namespace {

// One character per frame: '0' to '9' give 0 to 9, 'A' to 'Z' give 10 to 35. Lower case is
// refused, and *v is left alone on refusal.
bool frame_char(char c, int *v) {
    if (c >= '0' && c <= '9') {
        *v = c - '0';
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        *v = c - 'A' + 10;
        return true;
    }
    return false;
}

// The frame text (category, index, 5, 13): 0 absent or empty, 1 valid,
// -1 invalid.
int frame_text(const Tk2GdatLoader *l, int category, int index, std::string *text) {
    uint64_t size = 0;
    const uint8_t *p = tk2_v1_asset_load_typed_sized(l, category, index, 5, 13, &size);
    if (!p) return 0;
    const void *nul = std::memchr(p, 0, size);
    // An entry without a NUL is invalid rather than absent. The difference matters to the ornate
    // frame receipt, which fails on -1 but falls back to a default frame on 0.
    if (!nul) return -1;
    text->assign((const char *)p, (const uint8_t *)nul - p);
    int v;
    for (char c : *text)
        if (!frame_char(c, &v)) return -1;
    return text->empty() ? 0 : 1;
}

}  // namespace

// Picks the frame for a moment in time from the word at sub 13, or, if that is absent or 0, from
// the frame text at the same sub. With neither, it still succeeds with a single default frame.
int tk2_v1_query_ornate_anim_frame_receipt(const Tk2GdatLoader *l, int category, int index,
                                           uint32_t tick, uint32_t phase,
                                           Tk2AnimFrameReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!byte_key(category) || !byte_key(index)) return 0;
    // Unsigned addition, so a large tick plus phase wraps round modulo 2^32 instead of
    // overflowing.
    const uint32_t t = tick + phase;
    int16_t word = 0;
    out->category = (uint8_t)category;
    out->index = (uint8_t)index;
    if (tk2_v1_asset_load_word_value(l, category, index, 13, &word) && word != 0) {
        const uint16_t w = (uint16_t)word;
        const uint16_t count = w & 0x7FFF;
        // Reached by the word 0x8000, which has the top bit but no count. It has to stop here,
        // before count is used as a divisor, and it does not fall back to the text.
        if (count == 0) {
            std::memset(out, 0, sizeof *out);
            return 0;
        }
        out->count = count;
        out->one_based = (int16_t)(w >> 15);
        // The low 15 bits are the frame count and the top bit makes numbering start at 1. Word
        // 0x8004 at t = 6 gives 1 + 6 % 4 = 3; word 4 at the same time gives 2.
        out->frame = (uint16_t)((w >> 15) + t % count);
        out->from_word = 1;
    } else {
        std::string text;
        int r = frame_text(l, category, index, &text);
        if (r < 0) {
            std::memset(out, 0, sizeof *out);
            return 0;
        }
        if (r > 0) {
            int v = 0;
            // The text loops by its length: with "02A" and t = 5, position 5 % 3 = 2 holds 'A', so
            // the frame is 10. frame_text has already validated the characters, so the result
            // needs no test.
            frame_char(text[t % text.size()], &v);
            out->count = (uint16_t)text.size();
            out->frame = (uint16_t)v;
            out->from_text = 1;
        } else {
            // With no animation data, count and frame are both 1, and from_word and from_text both
            // stay 0.
            out->count = out->frame = 1;
        }
    }
    out->found = 1;
    Hash h;
    h.u32((uint32_t)category);
    h.u32((uint32_t)index);
    h.u16(out->frame);
    h.u16(out->count);
    // Only the sum is hashed, so tick 3 with phase 2 and tick 2 with phase 3 give the same check.
    h.u32(t);
    out->check = h.done();
    return 1;
}

// Selects the frame as the receipt query above does, but fails when there is neither a word nor a
// text, where the receipt query reports frame 1. Either output pointer may be null.
int tk2_v1_asset_query_ornate_animation_frame(const Tk2GdatLoader *l, int category, int index,
                                              uint32_t tick, uint32_t phase, uint16_t *out_frame,
                                              uint32_t *out_check) {
    if (out_frame) *out_frame = 0;
    if (out_check) *out_check = 0;
    if (!byte_key(category) || !byte_key(index)) return 0;
    int16_t word = 0;
    uint16_t frame;
    uint32_t check;
    if (tk2_v1_asset_load_word_value(l, category, index, 13, &word) && word != 0) {
        const uint16_t w = (uint16_t)word, count = w & 0x7FFF;
        if (count == 0) return 0;
        frame = (uint16_t)((w >> 15) + (tick + phase) % count);
        // Tick and phase go in separately here, and the word and text paths hash different fields,
        // so this check is not comparable with the one in Tk2AnimFrameReceipt.
        uint32_t v[7] = {(uint32_t)category, (uint32_t)index, count, (uint32_t)(w >> 15),
                         tick, phase, frame};
        check = tk2_gdat_fold(v, 7);
    } else {
        std::string text;
        if (frame_text(l, category, index, &text) <= 0) return 0;
        int v = 0;
        frame_char(text[(tick + phase) % text.size()], &v);
        frame = (uint16_t)v;
        Hash h;
        h.bytes(text.data(), text.size());
        h.u32(tick);
        h.u32(phase);
        h.u16(frame);
        check = h.done();
    }
    if (out_frame) *out_frame = frame;
    if (out_check) *out_check = check;
    return 1;
}

// Finds how many frames the animation has, using the same word-then-text order as the frame
// queries. The result is built in a local and copied out at the end, so a failure leaves *out
// cleared.
int tk2_v1_get_ornate_anim_len_receipt(const Tk2GdatLoader *l, int category, int index, int forced,
                                       Tk2AnimLengthReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!byte_key(category) || !byte_key(index)) return 0;
    Tk2AnimLengthReceipt r;
    std::memset(&r, 0, sizeof r);
    int16_t word = 0;
    // Forcing gives length 1 without looking at the data, so it succeeds even where no animation
    // is stored. The keys must still be in range.
    if (forced) {
        r.forced = 1;
        r.length = 1;
    } else if (tk2_v1_asset_load_word_value(l, category, index, 13, &word) && word != 0) {
        r.length = (uint16_t)word & 0x7FFF;
        if (r.length == 0) return 0;
        r.from_word = 1;
    } else {
        std::string text;
        if (frame_text(l, category, index, &text) <= 0) return 0;
        r.length = (uint16_t)text.size();
        r.from_text = 1;
    }
    r.found = 1;
    r.category = (uint8_t)category;
    r.index = (uint8_t)index;
    Hash h;
    // The leading tag sets this hash's input apart from that of other receipts built from the same
    // keys.
    h.bytes("ALEN", 4);
    h.u32((uint32_t)category);
    h.u32((uint32_t)index);
    h.u16(r.length);
    r.check = h.done();
    *out = r;
    return 1;
}

// Turns a text such as "W3-5J2" into a 512-bit mask. W sets base 0 and 3-5 sets bits 3, 4 and 5; J
// sets base 256, so 2 sets bit 258. That leaves 0x38 in byte 0 and 0x04 in byte 32.
int tk2_v1_query_creatures_item_mask_receipt(const Tk2GdatLoader *l, int creature_type, int slot,
                                             int alternative, Tk2ItemMaskReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // The text's sub key is slot + 16, so slot must stay below 240 for the sub to fit in a byte.
    if (!byte_key(creature_type) || slot < 0 || slot >= 240) return 0;
    std::string text;
    uint32_t text_check = 0;
    if (!plain_text(l, 15, creature_type, slot + 16, &text, &text_check) || text.empty())
        return 0;
    Tk2ItemMaskReceipt r;
    std::memset(&r, 0, sizeof r);
    int base = -1;
    int32_t number = -1, start = -1;
    bool range = false;
    // Applies the number or range just finished to the mask, then resets the state for the next
    // one. -1 in number means that no digit has been read. A false result makes the whole query
    // fail.
    auto flush = [&]() -> bool {
        if (number < 0) return !range;  // "-" without its end
        int32_t a = range ? start : number, b = number;
        if (b < a) return false;
        for (int32_t n = a; n <= b; n++) {
            int32_t bit = base + n;
            // Keeps the write inside the 64 mask bytes. After 'P' (base 384) the highest usable
            // number is therefore 127, and after 'S' (base 508) it is 3.
            if (bit >= 512) return false;
            // Overlapping entries such as "W3W3" set the bit once and are counted once.
            if (!(r.mask[bit / 8] & (1 << (bit % 8)))) r.bits_set++;
            r.mask[bit / 8] |= (uint8_t)(1 << (bit % 8));
        }
        number = -1;
        range = false;
        return true;
    };
    // Runs one step past the text with a NUL as the last character, so that a number at the very
    // end is flushed too.
    for (size_t i = 0; i <= text.size(); i++) {
        const char c = i < text.size() ? text[i] : '\0';
        if (c >= '0' && c <= '9') {
            if (base < 0) return 0;
            if (number < 0) number = 0;
            // Tested before multiplying: the largest number that can form is 6552 * 10 + 9 =
            // 65529, so base + n cannot overflow.
            if (number > 6552) return 0;
            number = number * 10 + (c - '0');
        } else if (c == '-') {
            // A dash needs a number before it and may appear once per range, so "-5" and "3-5-7"
            // are both refused.
            if (number < 0 || range) return 0;
            start = number;
            number = -1;
            range = true;
        } else {
            // The pending number must be flushed before the letter changes base, because it
            // belongs to the letter in front of it. There is no separator character: two numbers
            // under one letter need the letter repeated, as in "W3W7".
            if (!flush()) return 0;
            if (c == '\0') break;
            switch (c) {
            case 'W': base = 0; break;
            case 'A': base = 128; break;
            case 'J': base = 256; break;
            case 'P': base = 384; break;
            case 'S': base = 508; break;
            // The only letter whose base depends on alternative: 480 normally, 0 otherwise, where
            // it shares its bits with 'W'.
            case 'C': base = alternative ? 0 : 480; break;
            default: return 0;
            }
        }
    }
    r.found = 1;
    r.category = 15;
    r.creature_type = (uint8_t)creature_type;
    r.sub = (uint8_t)(slot + 16);
    r.alternative = alternative ? 1 : 0;
    r.text_check = text_check;
    Hash h;
    h.bytes(r.mask, 64);
    h.u32(text_check);
    h.u32((uint32_t)creature_type);
    h.u32((uint32_t)slot);
    h.u32(r.alternative);
    r.check = h.done();
    *out = r;
    return 1;
}

int tk2_v1_query_creatures_item_mask_bytes(const Tk2GdatLoader *l, int creature_type, int slot,
                                           int alternative, uint8_t out_mask[64]) {
    if (!out_mask) return 0;
    Tk2ItemMaskReceipt r;
    const int ok =
        tk2_v1_query_creatures_item_mask_receipt(l, creature_type, slot, alternative, &r);
    // Copied on failure as well. The receipt query clears r before its first test, so the caller
    // then gets 64 zero bytes along with the result 0.
    std::memcpy(out_mask, r.mask, 64);
    return ok;
}

// Combines a 52-byte block of 26 words with the champion's name text. Both must be present, and
// *out is filled only after the last test has passed.
int tk2_v1_asset_champion_revive_data(const Tk2GdatLoader *l, int champion,
                                      Tk2ChampionReviveData *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (champion < 0 || champion >= 64) return 0;
    uint64_t size = 0;
    const uint8_t *b = tk2_v1_asset_load_typed_sized(l, 22, champion, 8, 0, &size);
    if (!b || size != 52) return 0;
    Tk2CmdstrNameReceipt name;
    // The length test rejects a text that starts with a colon, which the name query accepts as an
    // empty name.
    if (!tk2_v1_query_cmdstr_name_receipt(l, 22, champion, 24, &name) || name.name_length <= 0)
        return 0;
    Tk2ChampionReviveData r;
    std::memset(&r, 0, sizeof r);
    r.champion = (uint8_t)champion;
    const bool big = l->big_endian != 0;
    // Reads the i-th 16-bit word in the loader's byte order. Index 25 ends at byte 51, which is
    // why the size was required to be exactly 52.
    auto word = [&](int i) { return gk_u16(b + 2 * i, big); };
    r.word0 = word(0);
    r.word1 = word(1);
    r.word2 = word(2);
    // These words have a floor of 30: 12 becomes 30, 45 stays. The comparison uses the full word,
    // before it is narrowed to a byte.
    for (int i = 3; i <= 8; i++) r.words_3_to_8[i - 3] = (uint8_t)(word(i) < 30 ? 30 : word(i));
    r.word_9 = (uint8_t)(word(9) < 30 ? 30 : word(9));
    for (int i = 10; i <= 25; i++) r.words_10_to_25[i - 10] = (uint8_t)word(i);
    const std::string text(name.name, (size_t)name.name_length);
    size_t k = 0;
    // The first part of the name ends at a space or after 7 characters, whichever comes first.
    while (k < text.size() && k < 7 && text[k] != ' ') {
        r.name[k] = text[k];
        k++;
    }
    // The rest is taken only if the copy stopped at a space: "IRON OF NORTH" gives "IRON" and "OF
    // NORTH". A first word longer than 7 characters is cut and leaves name_rest empty. The length
    // test keeps k + 1 within the range substr accepts.
    if (k < text.size() && text[k] == ' ') {
        const std::string rest = text.substr(k + 1, 19);
        std::memcpy(r.name_rest, rest.data(), rest.size());
    }
    r.block_check = tk2_gdat_byte_check(b, 52);
    r.name_check = name.text_check;
    r.block_size = 52;
    // name[0] is 0 when the name begins with a space. Such a block, or one with a zero in either
    // of its first two words, is refused although its size was right.
    if (r.word0 == 0 || r.word1 == 0 || r.name_check == 0 || r.name[0] == 0) return 0;
    r.valid = 1;
    *out = r;
    return 1;
}

namespace {

// Hashes only the colours that were loaded, then the 16 map bytes. A negative level means the
// palette has none, and then no level byte is added.
void palette_check(Tk2Palette *p, int colours, int level) {
    Hash h;
    h.bytes(p->rgb, (size_t)colours * 3);
    h.bytes(p->colour_map, 16);
    if (level >= 0) {
        uint8_t lv = (uint8_t)level;
        h.bytes(&lv, 1);
    }
    p->check = h.done();
}

// Each colour takes 4 bytes: the first is skipped and the other three are reduced from 8 to 6
// bits. Bytes 0, 255, 128, 4 give 63, 32, 1. The entry must hold 4 * colours bytes; callers test
// that first.
void colours_from(const uint8_t *entry, int colours, Tk2Palette *p) {
    for (int c = 0; c < colours; c++)
        for (int k = 0; k < 3; k++) p->rgb[3 * c + k] = (uint8_t)(entry[4 * c + 1 + k] >> 2);
}

}  // namespace

int tk2_v1_asset_load_interface_palette(const Tk2GdatLoader *l, int category, int index, int sub,
                                        Tk2Palette *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!l || !l->ready) return 0;
    uint64_t size = 0;
    // These cases try a 16-colour palette first, read from sub 0 whatever sub was asked for. If
    // that entry is missing or has another size, control falls through to the 256-colour form.
    if (l->version == 4 || (l->big_endian && category == 1 && index == 0 && sub == 254)) {
        const uint8_t *p = tk2_v1_asset_load_typed_sized(l, category, index, 9, 0, &size);
        if (p && (size == 64 || size == 384)) {
            colours_from(p, 16, out);
            // A 16-colour palette has no stored map here, so each colour maps to itself. The rgb
            // bytes from 48 on stay 0, which the 16-colour test below relies on.
            for (int i = 0; i < 16; i++) out->colour_map[i] = (uint8_t)i;
            palette_check(out, 16, -1);
            return 1;
        }
    }
    uint64_t map_size = 0;
    const uint8_t *p = tk2_v1_asset_load_typed_sized(l, category, index, 9, sub, &size);
    const uint8_t *m = tk2_v1_asset_load_typed_sized(l, category, index, 13, sub, &map_size);
    // The full form needs both entries under the same sub: 256 colours of 4 bytes make 1024, and
    // the type-13 entry supplies the 16 map bytes.
    if (!p || size < 1024 || !m || map_size < 16) return 0;
    colours_from(p, 256, out);
    std::memcpy(out->colour_map, m, 16);
    palette_check(out, 256, -1);
    return 1;
}

// Decides by content: the interface palette must load and its rgb bytes from 48 (16 colours of 3)
// to 767 must be 0. A 256-colour palette whose colours from 16 on are all black passes as well.
int tk2_v1_asset_loader_uses_physical_16_color_palette(const Tk2GdatLoader *l) {
    if (!l || !l->ready || !l->big_endian || l->version != 5) return 0;
    Tk2Palette p;
    if (!tk2_v1_asset_load_interface_palette(l, 1, 0, 254, &p)) return 0;
    for (int i = 48; i < 768; i++)
        if (p.rgb[i]) return 0;
    return 1;
}

int tk2_v1_asset_load_physical_lighting_palette(const Tk2GdatLoader *l, int category, int index,
                                                int sub, int level, Tk2Palette *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!l || !l->ready || level < 0 || level > 5) return 0;
    // Version 4 is accepted directly. For other versions the interface palette is loaded and
    // scanned again on each call, as nothing is cached here.
    if (l->version != 4 && !tk2_v1_asset_loader_uses_physical_16_color_palette(l)) return 0;
    uint64_t size = 0;
    const uint8_t *p = tk2_v1_asset_load_typed_sized(l, category, index, 9, sub, &size);
    // Six levels of 64 bytes make 384, so level 5 covers bytes 320 to 383. A 64-byte entry holds
    // level 0 only. This test is what keeps the offset below inside the entry.
    if (!p || !(size == 384 || (size == 64 && level == 0))) return 0;
    colours_from(p + 64 * level, 16, out);
    for (int i = 0; i < 16; i++) out->colour_map[i] = (uint8_t)i;
    // The level is hashed too, so level 0 feeds one byte more than an interface palette with the
    // same colours.
    palette_check(out, 16, level);
    return 1;
}

// The same load restricted to version 4, which shuts out the version 5 loaders the general
// function may accept. The ready, level and null-output tests are left to that function.
int tk2_v1_asset_load_fmtowns_lighting_palette(const Tk2GdatLoader *l, int category, int index,
                                               int sub, int level, Tk2Palette *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!l || l->version != 4) return 0;
    return tk2_v1_asset_load_physical_lighting_palette(l, category, index, sub, level, out);
}

// Returns the type-5 entry as the direct query delivers it, without unscrambling it or looking for
// a NUL here, so the reader must go by *out_size. Both output pointers may be null.
const uint8_t *tk2_v1_direct_query_gdat_text_receipt(const Tk2GdatLoader *l, int category,
                                                     int index, int sub, uint64_t *out_size,
                                                     Tk2GdatTextReceipt *out) {
    Tk2GdatTextReceipt r;
    std::memset(&r, 0, sizeof r);
    Tk2GdatDirectReceipt d;
    uint64_t size = 0;
    const uint8_t *p =
        tk2_v1_direct_query_gdat_entry_data_buff_receipt(l, category, index, 5, sub, &size, &d);
    if (out_size) *out_size = p ? size : 0;
    // d is read only when an entry came back. Otherwise the caller gets a zeroed receipt, a size
    // of 0 and a null pointer.
    if (p) {
        r.found = 1;
        r.category = (uint8_t)category;
        r.index = (uint8_t)index;
        r.sub = (uint8_t)sub;
        r.entry_number = d.entry_number;
        r.data_word = d.data_word;
        r.size = d.size;
        r.data_check = d.data_check;
        Hash h;
        h.u32(d.summary_check);
        h.u32(5);
        h.u32(d.size);
        h.u32(d.data_check);
        r.check = h.done();
    }
    if (out) *out = r;
    return p;
}

// Finds which value the order text names at a position, then which slot of values holds it. With
// "3-5,J2" the list is 2, 3, 4, 258, so position 3 looks for 258.
int tk2_v1_get_item_order_in_container_receipt(const Tk2GdatLoader *l, int index, int position,
                                               const uint16_t *values, int value_count,
                                               Tk2ItemOrderReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!byte_key(index) || position < 0 || position >= 65536 || !values || value_count <= 0)
        return 0;
    std::string text;
    if (!plain_text(l, 20, index, 64, &text, nullptr) || text.empty()) return 0;
    int32_t at = 0;
    bool j = false, range = false;
    int32_t number = -1, start = -1;
    int32_t found_value = -1;
    // Yields the values of the number or range just ended; true at the
    // requested position.
    auto yield = [&]() {
        // Nothing was read since the last separator. A dash left without its end is dropped here,
        // whereas the item mask parser fails on it. j is kept, so a 'J' still applies to the
        // number after it.
        if (number < 0) {
            range = false;
            return false;
        }
        const int32_t a = range ? start : number, b = number;
        for (int32_t v = a; v <= b; v++) {
            if (at == position) {
                // Plain numbers count from 1 and are lowered by one; after 'J' 256 is added
                // instead. A plain 0 at the requested position gives -1, which the caller reads as
                // not found.
                found_value = j ? v + 256 : v - 1;
                return true;
            }
            // Counts listed values, not distinct ones, so a repeated number takes up a position
            // each time.
            at++;
        }
        number = -1;
        range = false;
        // A 'J' covers one number or range only; the next one needs its own.
        j = false;
        return false;
    };
    // The extra step with a NUL ends a number that stands at the end of the text.
    for (size_t i = 0; i <= text.size() && found_value < 0; i++) {
        const char c = i < text.size() ? text[i] : '\0';
        if (c >= '0' && c <= '9') {
            if (number < 0) number = 0;
            if (number > 100000) return 0;  // no order counts that far
            number = number * 10 + (c - '0');
        } else if (c == '-' && number >= 0 && !range) {
            start = number;
            number = -1;
            range = true;
        } else {
            // The pending number is settled before 'J' is noted, so the letter affects what
            // follows it and not what came before. Any other character simply acts as a separator.
            if (yield()) break;
            if (c == 'J') j = true;
        }
    }
    if (found_value < 0) return 0;
    // The first slot holding the value wins when it occurs more than once. If no slot holds it,
    // the query fails with *out still cleared.
    for (int s = 0; s < value_count; s++) {
        if (values[s] != (uint16_t)found_value) continue;
        out->found = 1;
        out->category = 20;
        out->index = (uint8_t)index;
        out->sub = 64;
        out->position = (uint16_t)position;
        out->position_reached = (uint16_t)at;
        out->value = (uint16_t)found_value;
        out->slot = (uint16_t)s;
        out->text_length = (uint16_t)text.size();
        // Covers the text without its NUL, unlike the check plain_text can supply, so the two
        // differ in input for the same entry.
        out->text_check = tk2_gdat_byte_check((const uint8_t *)text.data(), text.size());
        Hash h;
        h.u32((uint32_t)index);
        h.u32((uint32_t)position);
        h.u32(out->value);
        h.u32(out->slot);
        h.u32(out->text_check);
        out->check = h.done();
        return 1;
    }
    return 0;
}

// Answers from the flags word at sub 4 of the item. The return value says whether the question
// could be answered; whether the item fits is in out->fit, which can be 0 on a successful call.
int tk2_v1_is_item_fit_for_equip_receipt(const Tk2GdatLoader *l, int category, int index, int slot,
                                         int alternative, int container_answer,
                                         Tk2FitReceipt *out) {
    // Indexed by slot. Slots 7 to 9 share bit 64, and slots 6 and 11 share bit 32. Entries 0 and 1
    // are reached only in the alternative mode.
    static const uint16_t kMask[13] = {512, 256, 1, 4, 8, 16, 32, 64, 64, 64, 2, 32, 128};
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (slot < -32768 || slot > 32767) return 0;
    int16_t word = 0;
    if (!tk2_v1_asset_load_word_value(l, category, index, 4, &word)) return 0;
    Tk2FitReceipt r;
    std::memset(&r, 0, sizeof r);
    const uint16_t flags = (uint16_t)word;
    if (!alternative) {
        if (slot >= 2 && slot <= 12) {
            r.mask = kMask[slot];
            // fit holds the masked bit itself, not 1: slot 12 with flag 0x80 set gives 128. Test
            // it for nonzero rather than comparing it with 1.
            r.fit = flags & r.mask;
        } else if (slot >= 30 && slot <= 37) {
            // This flag rules the item out before container_answer is consulted, so the query
            // succeeds here even if that answer is negative.
            if (flags & 0x8000) {
                r.fit = 0;
            } else {
                // A negative answer means the caller has none. The query then fails instead of
                // reporting that the item does not fit.
                if (container_answer < 0) return 0;
                r.container_answer_used = 1;
                // An answer of 0 lets the item in; with a positive answer it needs flag 0x40.
                r.fit = (container_answer == 0 || (flags & 0x40)) ? 1 : 0;
            }
        } else {
            // The remaining slots, including negative ones, 0, 1, 13 to 29 and those above 37,
            // accept the item whatever its flags say.
            r.fit = 1;
        }
    } else if (slot >= 13) {
        r.fit = 0;
    } else {
        // Negative slots test bit 0x400 in this mode. The branch above has taken 13 and up, so the
        // table index stays within 0 to 12.
        r.mask = slot < 0 ? 0x400 : kMask[slot];
        r.fit = flags & r.mask;
    }
    r.found = 1;
    r.category = (uint8_t)category;
    r.index = (uint8_t)index;
    r.slot = (int16_t)slot;
    r.alternative = alternative ? 1 : 0;
    r.slot_flags = flags;
    Hash h;
    h.u32((uint32_t)category);
    h.u32((uint32_t)index);
    h.u32((uint32_t)slot);
    h.u32(flags);
    // The result is hashed, but container_answer and alternative are not, so two calls that differ
    // only in those and reach the same fit share a check.
    h.u32(r.fit);
    r.check = h.done();
    *out = r;
    return 1;
}
