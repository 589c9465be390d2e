/*
 * Packs byte blocks into bit streams that hold just the bits selected by a mask, and unpacks them
 * again. The encoder walks the mask from the highest bit of each byte, pushes the selected data
 * bits through a small writer state and flushes the last partial byte; the decoder hands the same
 * mask to the reader, so both sides must use equal masks and lengths. Thin wrappers fix the mask
 * and length for each kind of block. The rest stores a small counted table in a file and packs a
 * table number and record index into one handle.
 */
#include "tk2/data/tk2_suppress.h"

#include <cstring>

namespace {

// A set bit is stored in the stream; a cleared bit is left out and comes back as the decoder's
// fill.
const uint8_t kGameStateMask[TK2_SUPPRESS_GAMESTATE] = {
    0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x03, 0x00,
    0x3F, 0x00, 0x03, 0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x07, 0x00,
    0x07, 0x00, 0x03, 0x00, 0x01, 0x00, 0xFF, 0x00, 0x01, 0x00, 0x01, 0x03, 0xFF, 0xFF, 0xFF, 0x03,
    0xFF, 0x00, 0x1F, 0x03, 0xFF, 0xFF, 0xFF, 0x00};

// The coder reads one mask byte for each data byte, so a layout that borrows this mask must not be
// longer than the array. With it nothing is left out, and the stream is as long as the data.
const uint8_t kAllOnes[TK2_SUPPRESS_GLOBAL_WORDS] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Refusing an empty stream here leaves out untouched, whereas the plain decoder would fill it
// before noticing that no bits are left.
int decode_nonempty(const uint8_t *stream, size_t len, const uint8_t *mask, size_t n, uint8_t *out, int fill) {
    if (!stream || len == 0) return -1;
    return tk2_suppress_decode(stream, len, mask, n, out, fill);
}

// Asks for room for the whole unpacked block, although the packed one may be shorter, so a small
// buffer is refused before anything is written.
int encode_with_capacity(const uint8_t *data, const uint8_t *mask, size_t n, uint8_t *out, size_t capacity) {
    if (capacity < n) return -1;
    return tk2_suppress_encode(data, mask, n, out, capacity);
}

}  // namespace

// Returns the number of stream bytes used, counting a partly used last byte as one. On a short
// stream it returns -1 with out already filled and partly decoded.
int tk2_suppress_decode(const uint8_t *stream, size_t stream_len, const uint8_t *mask, size_t n, uint8_t *out,
                        int fill) {
    if (!stream || !mask || !out) return -1;
    Tk2SuppressReader r;
    tk2_suppress_reader_init(&r, stream, stream_len);
    if (tk2_suppress_reader_read(&r, mask, n, out, fill) != 0) return -1;
    return (int)r.position;
}

int tk2_suppress_encode(const uint8_t *data, const uint8_t *mask, size_t n, uint8_t *out, size_t out_capacity) {
    if (!data || !mask || !out) return -1;
    Tk2SuppressStreamWriter w;
    tk2_suppress_writer_init(&w);
    size_t written = 0;
    if (tk2_suppress_writer_write(&w, data, mask, n, out, out_capacity, &written) != 0) return -1;
    int last = 0;
    // A buffer filled exactly by the body passes room 0 here. That still succeeds when no bits are
    // pending, so an exact fit is accepted.
    if (tk2_suppress_writer_flush(&w, out + written, written < out_capacity ? 1 : 0, &last) != 0) return -1;
    return (int)(written + (size_t)last);
}

void tk2_suppress_writer_init(Tk2SuppressStreamWriter *w) {
    if (w) w->state = 0;
}

int tk2_suppress_writer_write_bit(Tk2SuppressStreamWriter *w, int bit, uint8_t *out, int room, int *written) {
    if (!w || !out || !written) return -1;
    *written = 0;
    // The high byte of state counts the pending bits and the low byte holds them, right-aligned.
    // After the bits 1, 0, 1 it is 0x0305.
    const unsigned count = w->state >> 8;
    const unsigned bits = ((w->state & 0xFFu) << 1) | (bit ? 1u : 0u);
    if (count + 1 < 8) {
        w->state = (uint16_t)(((count + 1) << 8) | (bits & 0xFF));
        return 0;
    }
    // State is unchanged here and still holds seven bits, so the same bit has to be offered again
    // once there is room.
    if (!room) return -1;  // the completed byte stays pending
    *out = (uint8_t)bits;
    *written = 1;
    w->state = 0;
    return 0;
}

// Pending bits stay in the writer between calls, so consecutive blocks join without padding until
// the flush. On failure written still counts the bytes already put out.
int tk2_suppress_writer_write(Tk2SuppressStreamWriter *w, const uint8_t *data, const uint8_t *mask, size_t n,
                              uint8_t *out, size_t out_capacity, size_t *written) {
    if (!w || !data || !mask || !out || !written) return -1;
    *written = 0;
    for (size_t j = 0; j < n; ++j)
        for (int b = 7; b >= 0; --b) {
            if (!(mask[j] >> b & 1)) continue;
            int one = 0;
            // A full buffer can still take up to seven pending bits; the call fails when an eighth
            // completes a byte. The plain out pointer passed then just satisfies the null test.
            const int room = *written < out_capacity ? 1 : 0;
            if (tk2_suppress_writer_write_bit(w, data[j] >> b & 1, room ? out + *written : out, room, &one) != 0)
                return -1;
            *written += (size_t)one;
        }
    return 0;
}

// Moves the pending bits to the top of the last byte and pads with zeros: state 0x0305 gives 0xA0.
// With nothing pending it succeeds without writing.
int tk2_suppress_writer_flush(Tk2SuppressStreamWriter *w, uint8_t *out, int room, int *written) {
    if (!w || !out || !written) return -1;
    *written = 0;
    const unsigned count = w->state >> 8;
    if (count == 0) return 0;
    if (!room) return -1;
    *out = (uint8_t)((w->state & 0xFFu) << (8 - count));
    *written = 1;
    w->state = 0;
    return 0;
}

const uint8_t *tk2_suppress_gamestate_mask(void) { return kGameStateMask; }

int tk2_suppress_decode_gamestate(const uint8_t *s, size_t len, uint8_t *out, int fill) {
    return decode_nonempty(s, len, kGameStateMask, TK2_SUPPRESS_GAMESTATE, out, fill);
}
int tk2_suppress_encode_gamestate(const uint8_t *data, uint8_t *out, size_t capacity) {
    return encode_with_capacity(data, kGameStateMask, TK2_SUPPRESS_GAMESTATE, out, capacity);
}
int tk2_suppress_decode_global_flags(const uint8_t *s, size_t len, uint8_t *out, int fill) {
    return tk2_suppress_decode(s, len, kAllOnes, TK2_SUPPRESS_GLOBAL_FLAGS, out, fill);
}
int tk2_suppress_encode_global_flags(const uint8_t *data, uint8_t *out, size_t capacity) {
    return tk2_suppress_encode(data, kAllOnes, TK2_SUPPRESS_GLOBAL_FLAGS, out, capacity);
}
int tk2_suppress_decode_global_bytes(const uint8_t *s, size_t len, uint8_t *out, int fill) {
    return tk2_suppress_decode(s, len, kAllOnes, TK2_SUPPRESS_GLOBAL_BYTES, out, fill);
}
int tk2_suppress_encode_global_bytes(const uint8_t *data, uint8_t *out, size_t capacity) {
    return tk2_suppress_encode(data, kAllOnes, TK2_SUPPRESS_GLOBAL_BYTES, out, capacity);
}
int tk2_suppress_decode_global_words(const uint8_t *s, size_t len, uint8_t *out, int fill) {
    return tk2_suppress_decode(s, len, kAllOnes, TK2_SUPPRESS_GLOBAL_WORDS, out, fill);
}
int tk2_suppress_encode_global_words(const uint8_t *data, uint8_t *out, size_t capacity) {
    return tk2_suppress_encode(data, kAllOnes, TK2_SUPPRESS_GLOBAL_WORDS, out, capacity);
}
int tk2_suppress_decode_spell_effects(const uint8_t *s, size_t len, uint8_t *out, int fill) {
    return tk2_suppress_decode(s, len, kAllOnes, TK2_SUPPRESS_SPELL_EFFECTS, out, fill);
}
int tk2_suppress_encode_spell_effects(const uint8_t *data, uint8_t *out, size_t capacity) {
    return tk2_suppress_encode(data, kAllOnes, TK2_SUPPRESS_SPELL_EFFECTS, out, capacity);
}
int tk2_suppress_decode_timer(const uint8_t *s, size_t len, uint8_t *out, int fill) {
    return decode_nonempty(s, len, kAllOnes, TK2_SUPPRESS_TIMER, out, fill);
}
int tk2_suppress_encode_timer(const uint8_t *data, uint8_t *out, size_t capacity) {
    return encode_with_capacity(data, kAllOnes, TK2_SUPPRESS_TIMER, out, capacity);
}

// Bytes from 211 on are left out, so a block encoded with this mask takes 211 bytes.
void tk2_suppress_champion_mask(uint8_t mask[TK2_SUPPRESS_CHAMPION]) {
    if (!mask) return;
    std::memset(mask, 0xFF, 211);
    std::memset(mask + 211, 0x00, TK2_SUPPRESS_CHAMPION - 211);
}

// The block supplies 220 bytes and the rest of the image is zero. The capacity test comes before
// encoding and applies whatever the mask selects.
int tk2_suppress_encode_champion(const uint8_t *block, const uint8_t *mask, uint8_t *out, size_t capacity) {
    if (!block || !mask || !out || capacity <= 260) return -1;
    uint8_t image[TK2_SUPPRESS_CHAMPION] = {};
    std::memcpy(image, block, 220);
    return tk2_suppress_encode(image, mask, TK2_SUPPRESS_CHAMPION, out, capacity);
}

int tk2_suppress_decode_champion(const uint8_t *stream, size_t len, const uint8_t *mask, uint8_t *block, int fill) {
    if (!block) return -1;
    uint8_t image[TK2_SUPPRESS_CHAMPION];
    const int r = tk2_suppress_decode(stream, len, mask, TK2_SUPPRESS_CHAMPION, image, fill);
    // The block is touched only after a full decode. With the mask built above, its bytes 211 to
    // 219 then receive the fill, not their former contents.
    if (r >= 0) std::memcpy(block, image, 220);
    return r;
}

int tk2_minion_write(const Tk2MinionTable *t, FILE *f) {
    if (!t || !f) return -1;
    // The count is limited to the 16 entries of the format. Three entries make a record of 25
    // bytes: the count byte and three times 8.
    const uint8_t count = t->count < 16 ? t->count : 16;
    if (std::fwrite(&count, 1, 1, f) != 1) return -1;
    if (count && std::fwrite(t->entries, 8, count, f) != count) return -1;
    return 0;
}

int tk2_minion_read(Tk2MinionTable *t, FILE *f) {
    if (!t || !f) return -1;
    std::memset(t, 0, sizeof *t);
    uint8_t count = 0;
    if (std::fread(&count, 1, 1, f) != 1) return -1;
    if (count > 16) count = 16;
    if (count && std::fread(t->entries, 8, count, f) != count) return -1;
    // Set after the entries have arrived, so a short read leaves a table whose count is 0.
    t->count = count;
    return 0;
}

int tk2_leader_possession_write(void) { return -1; }
int tk2_leader_possession_read(void) { return -1; }
int tk2_champion_inventory_write(void) { return -1; }
int tk2_champion_inventory_read(void) { return -1; }

// The table takes bits 24 to 27 and the index the low 24: table 5, index 3 gives 0x05000003. Zero
// is the no-handle value, also returned for a bad table.
uint32_t tk2_db_make_handle(int table, uint32_t index) {
    if (table < 0 || table > 15) return 0;
    return (uint32_t)table << 24 | (index & 0xFFFFFFu);
}

int tk2_db_decode_handle(uint32_t handle, int *table, uint32_t *index) {
    if (handle == 0 || (handle & 0xF0000000u)) return 0;
    if (table) *table = (int)(handle >> 24);
    if (index) *index = handle & 0xFFFFFFu;
    return 1;
}

// Decodes into locals first, so the outputs change only when the table has data and the index lies
// within its count.
int tk2_db_resolve(uint32_t handle, const Tk2DbTableRow tables[16], int *table, uint32_t *index) {
    int t;
    uint32_t i;
    if (!tables || !tk2_db_decode_handle(handle, &t, &i)) return 0;
    if (!tables[t].data || i >= tables[t].count) return 0;
    if (table) *table = t;
    if (index) *index = i;
    return 1;
}

int tk2_db_write_record(int table, uint32_t index, FILE *file, const Tk2DbTableRow tables[16]) {
    if (table < 0 || table > 15 || !file || !tables) return 0;
    const Tk2DbTableRow &row = tables[table];
    if (!row.data || index >= row.count || row.entry_size == 0) return 0;
    return std::fwrite(row.data + (size_t)index * row.entry_size, row.entry_size, 1, file) == 1 ? 1 : 0;
}

const char *tk2_db_pool_label(int table) {
    switch (table) {
    case 5: return "WEAPON";
    case 6: return "CLOTH";
    case 7: return "SCROLL";
    case 10: return "MISC";
    default: return "DB";
    }
}

// Handle 0x05000003 becomes "TK2 WEAPON 3". A bad handle leaves an empty string, and a long name
// is cut to fit yet still returns 1.
int tk2_db_format_handle_name(uint32_t handle, char *buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    int t;
    uint32_t i;
    if (!tk2_db_decode_handle(handle, &t, &i)) return 0;
    std::snprintf(buffer, size, "TK2 %s %lu", tk2_db_pool_label(t), (unsigned long)i);
    return buffer[0] ? 1 : 0;
}

int tk2_v1_save_suppress_symbol_receipt(Tk2SuppressSymbolReceipt *r) {
    if (!r) return 0;
    std::memset(r, 0, sizeof *r);
    // The masks select 1,1 then 0,0 then 11010010, twelve bits that pack to 0xCD 0x20. With fill 1
    // the middle byte is 0xFF less the two stored zeros, 0xBD. A one-byte stream runs out after
    // eight bits and must fail.
    const uint8_t data[3] = {0x81, 0x00, 0xD2}, mask[3] = {0x81, 0x42, 0xFF};
    uint8_t stream[4] = {};
    const int n = tk2_suppress_encode(data, mask, 3, stream, sizeof stream);
    r->encoded_ok = n == 2 && stream[0] == 0xCD && stream[1] == 0x20;
    std::memcpy(r->stream, stream, 2);
    uint8_t out[3];
    const int used = tk2_suppress_decode(stream, 2, mask, 3, out, 0);
    r->decoded_ok = used == 2 && std::memcmp(out, data, 3) == 0;
    r->fill0_ok = used == 2 && out[1] == 0x00;
    r->fill1_ok = tk2_suppress_decode(stream, 2, mask, 3, out, 1) == 2 && out[1] == 0xBD;
    r->short_fails = tk2_suppress_decode(stream, 1, mask, 3, out, 0) == -1;
    return r->encoded_ok && r->decoded_ok && r->fill0_ok && r->fill1_ok && r->short_fails ? 1 : 0;
}
