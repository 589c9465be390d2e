/*
 * Turns the weather entries of a GDAT file into checked receipts and then into drawing plans. A
 * set receipt gathers one command per kind from 100 to 108, each with its text, image, metadata
 * and hashes. The draw plan and destination functions combine a ready command with a layer, a
 * position and the rectangle table, and the renderer receipt bundles the results for up to three
 * parts of the view state: restored state, set and layers. Hashes are folded from step to step, so
 * later stages can compare their inputs with what was read earlier. Failures return 0, mostly with
 * a cleared output.
 */
#include "tk2/view/tk2_v1_weather_gdat.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/data/tk2_v1_image_metadata.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_plan_hash.h"

namespace {

// Text and image of one command share category, set and kind number in the GDAT query and differ
// only in the entry type.
constexpr int k_text_type = 5, k_image_type = 1, k_category = 23;

uint32_t fold(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }

// Guards the subtraction of TK2_WEATHER_FIRST_KIND that turns a kind into an index into a set's
// commands.
bool kind_ok(int kind) { return kind >= 100 && kind <= 108; }

// Hashes the table in which entry i holds i, standing for a palette that maps each of the 256
// colours to itself.
uint32_t identity_hash() {
    uint8_t bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = (uint8_t)i;
    return tk2_v1_plan_fnv(bytes, sizeof bytes);
}

// Coordinates are summed in 32 bits and must pass this test before they are narrowed to int16_t.
bool fits16(int32_t v) { return v >= -32768 && v <= 32767; }

// Scales by 52/64 with a rounding term of 26: 64 gives 3354 >> 6 = 52 and 10 gives 546 >> 6 = 8.
// An input of 1 stays 1, so a valid scale cannot shrink to zero.
int scale52(int v) { return (v * 52 + 26) >> 6; }

}  // namespace

// Packs a layer command into ten bytes in a fixed order, with 16-bit fields little endian, so the
// hash does not depend on struct padding or host byte order. A null command gives ten zeros.
// tk2_weather_layer_command_from_bytes must mirror any change to this layout.
void tk2_weather_layer_command_bytes(const Tk2WeatherLayerCommand *c, uint8_t out[10]) {
    std::memset(out, 0, 10);
    if (!c) return;
    out[0] = c->kind;
    out[1] = c->flip;
    gk_put_le16(out + 2, c->rect_number);
    gk_put_le16(out + 4, (uint16_t)c->x);
    gk_put_le16(out + 6, (uint16_t)c->y);
    out[8] = c->scale_h;
    out[9] = c->scale_v;
}

void tk2_weather_layer_command_from_bytes(const uint8_t b[10], Tk2WeatherLayerCommand *out) {
    if (!out) return;
    *out = Tk2WeatherLayerCommand{};
    if (!b) return;
    out->kind = b[0];
    out->flip = b[1];
    out->rect_number = gk_le16(b + 2);
    // The cast brings back the sign that packing stored as two's complement: 0xFFFE becomes -2.
    out->x = (int16_t)gk_le16(b + 4);
    out->y = (int16_t)gk_le16(b + 6);
    out->scale_h = b[8];
    out->scale_v = b[9];
}

// Finds name as a plain substring, without word boundaries, and reads the number behind it; the
// last occurrence wins, so "cd=12 cd=7" gives 7. The return value tells only whether the text
// could be read. A missing name returns 1 with found set to 0, so callers must test both.
int tk2_v1_weather_cmdstr_query(const uint8_t *text, uint64_t size, const char *name, int *found,
                                int32_t *value) {
    if (found) *found = 0;
    if (value) *value = 0;
    // Requires a terminating zero within size, which also rejects empty input. An empty name is
    // refused because it would match at every position.
    if (!text || !name || !name[0] || !std::memchr(text, 0, size)) return 0;
    const uint64_t n = std::strlen(name);
    int hit = 0;
    int32_t result = 0;
    uint64_t p = 0;
    while (p + n <= size) {
        if (std::memcmp(text + p, name, n) != 0) {
            if (text[p] == 0) break;
            ++p;
            continue;
        }
        // Every occurrence reads its own value: the original kept adding
        // the digits of a later one to the value before, which no command
        // text relies on.
        uint64_t q = p + n;
        // The equals sign is optional, so "cd12" and "cd=12" read the same. A name with no digits
        // after it still counts as found, with value 0.
        if (q < size && text[q] == '=') ++q;
        bool negative = false;
        if (q < size && text[q] == '-') {
            negative = true;
            ++q;
        }
        int64_t v = 0;
        while (q < size && text[q] >= '0' && text[q] <= '9') {
            v = v * 10 + (text[q] - '0');
            // Testing after each digit keeps v far below the 64-bit limit however long the digit
            // run is. The limit applies before the sign, so -2147483648 is refused too.
            if (v > 2147483647) return 0;
            ++q;
        }
        result = (int32_t)(negative ? -v : v);
        hit = 1;
        p = q > p ? q : p + 1;
    }
    if (found) *found = hit;
    if (value) *value = hit ? result : 0;
    return 1;
}

// Decodes command text into buffer, which must hold at least size bytes. A return of 0 can also
// mean that the loader's flag bit 8 is clear, in which case the caller uses the stored text as it
// is.
int tk2_weather_decode_command_text(const Tk2GdatLoader *loader, const uint8_t *text,
                                    uint64_t size, uint8_t *buffer, uint32_t *out_size,
                                    uint32_t *out_hash) {
    if (out_size) *out_size = 0;
    if (out_hash) *out_hash = 0;
    if (!loader || !text || !buffer || size < 1 || size > TK2_WEATHER_TEXT_MAX) return 0;
    int16_t flags = 0;
    if (!tk2_v1_asset_load_word_value(loader, 0, 0, 0, &flags) || !(flags & 8)) return 0;
    // Inverts each byte and subtracts its index modulo 256: 0x9A at index 2 becomes 0x65 - 2 =
    // 0x63, the letter c. The index part repeats after 256 bytes.
    for (uint64_t i = 0; i < size; ++i) buffer[i] = (uint8_t)((uint8_t)~text[i] - (uint8_t)i);
    const uint32_t h = tk2_v1_plan_fnv(buffer, (size_t)size);
    if (!h) return 0;
    if (out_size) *out_size = (uint32_t)size;
    if (out_hash) *out_hash = h;
    return 1;
}

// Looks up the entry index of data already obtained from the loader. A negative index means
// failure but is still written to out_entry.
int tk2_weather_source_raw_index(const Tk2GdatLoader *loader, const uint8_t *bytes, uint64_t size,
                                 int *out_entry) {
    const int e = tk2_v1_scene_source_raw_index(loader, bytes, size);
    if (out_entry) *out_entry = e;
    return e >= 0;
}

// Fills the receipt in stages and returns 1 as soon as the text entry is established, even if the
// image or metadata later fails. Callers must therefore test ready, which is set only at the very
// end, and not rely on the return value alone.
int tk2_v1_weather_gdat_command_receipt(const Tk2GdatLoader *l, int set, int kind,
                                        Tk2WeatherCommand *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Index 0 is a valid entry, so unset indexes need -1 in place of the zero left by memset.
    out->text_entry = out->raw_entry = -1;
    if (!l || !kind_ok(kind) || set < 0 || set > 255) return 0;
    uint64_t size = 0;
    const uint8_t *text = tk2_v1_query_gdat_entry_data_ptr(l, k_category, set, k_text_type, kind,
                                                           &size);
    if (!text || size == 0 || size > 0xFFFFFFFFu) return 0;
    Tk2WeatherCommand c{};
    c.kind = (uint8_t)kind;
    c.text = text;
    c.text_size = (uint32_t)size;
    c.text_hash = tk2_v1_plan_fnv(text, (size_t)size);
    c.raw_entry = -1;
    if (!c.text_hash || !tk2_weather_source_raw_index(l, text, size, &c.text_entry)) {
        out->text_entry = -1;
        return 0;
    }
    *out = c;

    // The commands are parsed from the decoded copy when decoding succeeds and from the stored
    // bytes otherwise. text_hash covers the stored bytes in both cases.
    const uint8_t *plain = text;
    uint64_t plain_size = size;
    if (tk2_weather_decode_command_text(l, text, size, out->decoded, &out->decoded_size,
                                        &out->decoded_hash)) {
        plain = out->decoded;
        plain_size = out->decoded_size;
    }
    int found = 0;
    int32_t cd = 0, fw = 0;
    // cd becomes the rectangle number and must fit 16 bits. Zero is refused because later stages
    // read a rect_number of 0 as unset.
    if (!tk2_v1_weather_cmdstr_query(plain, plain_size, "cd", &found, &cd) || !found || cd < 1 ||
        cd > 65535)
        return 1;
    // Unlike cd, fw may be absent and then counts as 0; a value that is present but outside 0 to
    // 255 still stops the command short of ready.
    if (!tk2_v1_weather_cmdstr_query(plain, plain_size, "fw", &found, &fw)) return 1;
    if (!found) fw = 0;
    if (fw < 0 || fw > 255) return 1;
    out->rect_number = (uint16_t)cd;
    out->flip_code = (uint8_t)fw;
    out->kind_copy = (uint8_t)kind;

    uint64_t raw_size = 0;
    const uint8_t *raw =
        tk2_v1_query_gdat_entry_data_ptr(l, k_category, set, k_image_type, kind, &raw_size);
    // A command without an image is a legal result: it keeps its text, rectangle and flip code but
    // does not become ready.
    if (!raw || raw_size == 0) return 1;
    out->image_present = 1;
    out->raw = raw;
    out->raw_size = raw_size;
    out->raw_hash = tk2_v1_plan_fnv(raw, (size_t)raw_size);
    int material_entry = -1;
    // The image data must resolve to an entry index and to a nonzero material value, since the
    // outdoor receipt later refuses a material value of 0.
    if (!out->raw_hash || !tk2_weather_source_raw_index(l, raw, raw_size, &out->raw_entry) ||
        !tk2_v1_plan_raw_material(l, raw, raw_size, &material_entry, &out->material_value) ||
        !out->material_value)
        return 1;

    Tk2ImageMetadata meta;
    if (tk2_v1_asset_load_image_metadata(l, k_category, set, kind, &meta) != 1) return 1;
    out->metadata_ok = 1;
    out->width = meta.width;
    out->height = meta.height;
    out->format = meta.format;
    out->x_offset = meta.x_offset;
    out->y_offset = meta.y_offset;
    out->metadata_check = meta.check;

    int w = 0, h = 0, format = 0;
    uint8_t *pixels = tk2_v1_asset_load_image_field(l, k_category, set, kind, &w, &h, &format);
    // The decoded image must agree with the metadata in size, and both must report 8 bits per
    // pixel, before its hash is accepted.
    const bool decoded_ok = pixels && w == meta.width && h == meta.height && meta.format == 8 &&
                            format == 8;
    const uint32_t pixel_hash =
        decoded_ok ? tk2_v1_weather_pixels_hash(pixels, w, h, w) : 0;
    // The hash is taken before this release; the receipt keeps the image's size and hash but no
    // pointer to the decoded pixels.
    tk2_v1_asset_free_pixels(pixels);
    if (!decoded_ok || !pixel_hash) return 1;
    out->decoded_ok = 1;
    out->image_width = (uint16_t)w;
    out->image_height = (uint16_t)h;
    out->codec = 9;
    out->pixel_count = (uint32_t)(w * h);
    out->pixel_hash = pixel_hash;

    out->palette_present = 1;
    out->palette_size = 256;
    out->palette_hash = out->palette_hash_copy = identity_hash();
    uint32_t k = k_tk2_fnv_basis;
    // decoded_hash is 0 when the text was not decoded, so the first value is then simply
    // text_hash. The fold depends on order, so moving a value changes every check built on this
    // one.
    for (uint32_t v : {out->text_hash ^ out->decoded_hash, (uint32_t)out->rect_number,
                       (uint32_t)out->flip_code, out->metadata_check, out->palette_hash, 256u,
                       out->pixel_hash, out->pixel_count, (uint32_t)out->raw_size, out->raw_hash,
                       out->material_value})
        k = fold(k, v);
    // Zero is kept free to mean no check, so a hash that happens to be 0 is stored as 1.
    out->check = k ? k : 1;
    out->ready = 1;
    return 1;
}

// Builds all nine commands or nothing: a kind without usable text clears the whole receipt. A
// command that has text but is not ready is kept and only lacks its bit in ready_mask.
int tk2_v1_weather_gdat_receipt(const Tk2GdatLoader *l, int set, Tk2WeatherSetReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    int16_t word = 0;
    if (!l || set < 0 || set > 255 || !tk2_v1_asset_load_word_value(l, 8, set, 105, &word))
        return 0;
    // The character codes are the kind numbers, from 'd' = 100 to 'l' = 108, so slot k holds kind
    // 100 + k.
    const char *kinds = "defghijkl";
    uint32_t h = k_tk2_fnv_basis;
    for (int k = 0; k < TK2_WEATHER_KINDS; ++k) {
        Tk2WeatherCommand &c = out->commands[k];
        if (!tk2_v1_weather_gdat_command_receipt(l, set, (uint8_t)kinds[k], &c)) {
            std::memset(out, 0, sizeof *out);
            return 0;
        }
        out->command_mask |= (uint16_t)(1u << k);
        if (c.ready) out->ready_mask |= (uint16_t)(1u << k);
        h = fold(h, c.kind);
        h = fold(h, c.text_hash);
        h = fold(h, c.text_size);
        // c.check is still 0 for a command that is not ready, so a change in readiness also
        // changes the check of the set.
        h = fold(h, c.check);
    }
    out->check = h ? h : 1;
    out->graphics_set = (uint8_t)set;
    out->word105 = (uint16_t)word;
    out->valid = 1;
    return 1;
}

// Packs a layer command for a ready kind into the byte form the renderer receipt takes.
int tk2_v1_weather_distant_environment_receipt(const Tk2WeatherSetReceipt *set, int kind,
                                               int layer, const Tk2WeatherLayerCommand *command,
                                               Tk2DistantEnvironment *out) {
    if (!out) return 0;
    *out = Tk2DistantEnvironment{};
    if (!set || !set->valid || !command || !kind_ok(kind) || layer < 0 || layer > 2) return 0;
    const Tk2WeatherCommand &c = set->commands[kind - TK2_WEATHER_FIRST_KIND];
    if (!c.ready || c.kind != kind) return 0;
    Tk2DistantEnvironment e{};
    e.kind = (uint8_t)kind;
    e.layer = (uint8_t)layer;
    tk2_weather_layer_command_bytes(command, e.command);
    // The hash covers the ten packed bytes; the draw plan recomputes it before unpacking them, so
    // bytes altered in between are refused.
    e.check = tk2_v1_plan_fnv(e.command, sizeof e.command);
    if (!e.check) return 0;
    e.ok = 1;
    *out = e;
    return 1;
}

// Chooses mirroring from the position. Its basic value is the parity of facing plus all words: a
// total of 5 gives 1. Requests 32 and 1 let flag bits pick a tick bit, the parity or the fallback
// bit instead, while any other request returns the parity itself.
int tk2_weather_flip_from_position(int request, const Tk2WeatherPosition *pos) {
    if (!pos) return 0;
    uint32_t sum = pos->facing;
    for (uint16_t w : pos->words) sum += w;
    const int p = (int)(sum & 1);
    const uint16_t f = pos->flags;
    // Bit 2 of the tick changes every four ticks: ticks 0 to 3 give 0 and 4 to 7 give 1.
    const int tick_bit = (pos->tick >> 2) & 1;
    const int fallback = pos->fallback & 1;
    if (request == 32) {
        // Request 32 uses the inverse of both tick bit and parity, whereas request 1 uses them
        // directly. With flags 2 and 4 set, tick 4 therefore gives 0 here.
        if (f & 2) return (f & 4) ? !tick_bit : 1 - p;
        return (f & 32) ? fallback : 0;
    }
    if (request == 1) {
        if (f & 8) return (f & 16) ? tick_bit : p;
        return (f & 64) ? fallback : 0;
    }
    return p;
}

// Combines a ready command with a layer into a plan holding position, scale, flip, source box and
// the hashes to compare at drawing time. The layer must name the same kind and rectangle as the
// command. The plan is copied to out only after every test has passed.
int tk2_weather_gdat_draw_plan_from_raw(const Tk2WeatherCommand *c,
                                        const Tk2WeatherLayerCommand *layer,
                                        const Tk2WeatherPosition *pos, Tk2WeatherLayerPlan *out) {
    if (!out) return 0;
    *out = Tk2WeatherLayerPlan{};
    if (!c || !layer || !pos || !c->ready || !c->image_present || !c->metadata_ok ||
        !c->rect_number || !kind_ok(c->kind) || layer->kind != c->kind ||
        layer->rect_number != c->rect_number)
        return 0;
    const int b = layer->flip;
    // Kinds from 103 up must repeat the command's own flip code, while kinds 100 to 102 accept any
    // code from 0 to 3.
    if (c->kind >= 103 ? b != c->flip_code : b > 3) return 0;
    const int request = (b == 2 || b == 32) ? 32 : (b == 8 || b == 64) ? 1 : 0;
    int sh = layer->scale_h, sv = layer->scale_v;
    if (sh < 1 || sh > 64 || sv < 1 || sv > 64) return 0;
    int32_t x = layer->x, y = layer->y;
    // Scaling comes before the offsets, so the offsets are already in scaled units: x = 10 with an
    // x_offset of 5 gives 8 + 5 = 13. A full-width layer takes both offsets; a narrower one takes
    // only y_offset_part.
    if (pos->scaled) {
        x = scale52(x);
        y = scale52(y);
        sv = scale52(sv);
        if (sh == 64) {
            x += pos->x_offset;
            y += c->rect_number == 6001 ? pos->y_offset_6001 : pos->y_offset;
            sh = 52;
        } else {
            y += pos->y_offset_part;
            sh = scale52(sh);
        }
        // Needed only on the scaled path, because unscaled coordinates come straight from int16_t
        // fields.
        if (!fits16(x) || !fits16(y)) return 0;
    }
    // Keeps the right and bottom edges within int16_t for the box stored below, and refuses an
    // empty image.
    if (!c->width || !c->height || c->x_offset + c->width >= 32768 ||
        c->y_offset + c->height >= 32768)
        return 0;
    // For kinds 100 to 102 only code 2 consults the position; the other codes leave the layer
    // unmirrored.
    const int flip = c->kind >= 103 ? tk2_weather_flip_from_position(request, pos)
                                    : (b == 2 ? tk2_weather_flip_from_position(32, pos) : 0);
    if (!c->pixel_hash || !c->pixel_count || !c->palette_hash) return 0;
    Tk2WeatherLayerPlan p{};
    p.kind = c->kind;
    p.rect_number = c->rect_number;
    p.kind_copy = c->kind_copy;
    p.flip = flip ? 1 : 0;
    p.scale_h = (uint8_t)sh;
    p.scale_v = (uint8_t)sv;
    p.x = (int16_t)x;
    p.y = (int16_t)y;
    p.positioned = 1;
    // The box holds left, top, right and bottom with the last two exclusive, so right minus left
    // gives the image width. The overlay renderer depends on this.
    p.box[0] = c->x_offset;
    p.box[1] = c->y_offset;
    p.box[2] = (int16_t)(c->x_offset + c->width);
    p.box[3] = (int16_t)(c->y_offset + c->height);
    p.pixel_hash = c->pixel_hash;
    p.pixel_count = c->pixel_count;
    p.colour_word = c->palette_hash;
    p.palette_size = c->palette_size;
    p.palette_hash = c->palette_hash;
    p.command_check = c->check;
    p.valid = 1;
    *out = p;
    return 1;
}

int tk2_v1_weather_gdat_draw_plan_from_distant_environment(const Tk2WeatherCommand *c,
                                                           const Tk2DistantEnvironment *e,
                                                           const Tk2WeatherPosition *pos,
                                                           Tk2WeatherLayerPlan *out) {
    if (!out) return 0;
    *out = Tk2WeatherLayerPlan{};
    if (!c || !e || !e->ok || e->check != tk2_v1_plan_fnv(e->command, sizeof e->command) ||
        e->kind != c->kind)
        return 0;
    Tk2WeatherLayerCommand layer;
    tk2_weather_layer_command_from_bytes(e->command, &layer);
    return tk2_weather_gdat_draw_plan_from_raw(c, &layer, pos, out);
}

int tk2_v1_weather_gdat_draw_plan(const Tk2WeatherCommand *c, const Tk2WeatherPosition *pos,
                                  Tk2WeatherLayerPlan *out) {
    if (!out) return 0;
    *out = Tk2WeatherLayerPlan{};
    if (!c) return 0;
    // The default layer repeats the command's own kind, flip code and rectangle, with no shift and
    // the full scale of 64.
    Tk2WeatherLayerCommand layer{c->kind, c->flip_code, c->rect_number, 0, 0, 64, 64};
    return tk2_weather_gdat_draw_plan_from_raw(c, &layer, pos, out);
}

// Returns a rectangle row as type, parent, x and y. The parent is an unsigned number stored as
// int16_t, so 40000 appears as -25536 and must be cast back to uint16_t before it is used as a row
// number.
int tk2_weather_rect_raw(const uint8_t *table, uint64_t size, int rect_number, int16_t out[4]) {
    if (!out) return 0;
    std::memset(out, 0, 4 * sizeof out[0]);
    Tk2RectRow row;
    if (!tk2_v1_decode_raw4_rect(table, size, rect_number, 0, &row)) return 0;
    out[0] = (int16_t)row.type;
    out[1] = (int16_t)row.parent;
    out[2] = (int16_t)row.x;
    out[3] = (int16_t)row.y;
    return 1;
}

// Follows parent links from the command's rectangle to a row with parent 0, adding up offsets and
// taking the size from a type 9 row. For example, a type 1 row at 10,20 whose parent is a
// parentless type 9 row of 100 by 50 gives 20,40 with that size.
int tk2_v1_weather_gdat_destination_clip(const uint8_t *table, uint64_t size,
                                         const Tk2WeatherCommand *c, Tk2WeatherDestination *out) {
    if (!out) return 0;
    *out = Tk2WeatherDestination{};
    if (!c || !c->text || !c->rect_number) return 0;
    int16_t row[4];
    // A row without a parent is refused, since its own fields give a position but no size.
    if (!tk2_weather_rect_raw(table, size, c->rect_number, row) || row[1] == 0) return 0;
    const int anchor = row[0];
    int32_t x = row[2], y = row[3], w = 0, h = 0;
    int16_t before[4];
    std::memcpy(before, row, sizeof before);
    int next = (uint16_t)row[1];
    int records = 1;
    while (next != 0) {
        // Caps the chain at 16 rows, counting the first, so that parent links forming a loop end
        // in failure instead of running forever.
        if (++records > 16) return 0;
        int16_t r[4];
        if (!tk2_weather_rect_raw(table, size, next, r)) return 0;
        if (r[0] == 1) {
            x += r[2];
            y += r[3];
        } else if (r[0] == 9) {
            w = r[2];
            h = r[3];
            switch (anchor) {
            case 1:
                x += before[2];
                y += before[3];
                break;
            case 4:
                x += before[2];
                // The y value names the last row inside the rectangle, hence the + 1: a bottom of
                // 99 with height 100 puts the top at 0.
                y += before[3] - h + 1;
                break;
            case 7:
                // Half the width is rounded up, so a width of 101 moves x left by 51.
                x += before[2] - ((w + 1) >> 1);
                y += before[3] - h + 1;
                break;
            default: return 0;
            }
        } else {
            return 0;
        }
        // Remembers this row's offsets, because a type 9 row is placed relative to the row visited
        // just before it.
        std::memcpy(before, r, sizeof before);
        next = (uint16_t)r[1];
    }
    // Width and height are still 0 if the chain met no type 9 row, so such a chain fails here.
    if (anchor < 1 || anchor > 8 || w < 1 || h < 1 || !fits16(x) || !fits16(y)) return 0;
    if (anchor != 1 && anchor != 4 && anchor != 8) x -= (w + 1) >> 1;
    if (anchor != 1 && anchor != 2 && anchor != 5) y = y - h + 1;
    const uint32_t table_hash = tk2_v1_plan_fnv(table, (size_t)size);
    // The anchor shifts above may have moved x or y out of range, so both are tested again before
    // narrowing.
    if (!table_hash || !fits16(x) || !fits16(y)) return 0;
    out->x = (int16_t)x;
    out->y = (int16_t)y;
    out->width = (int16_t)w;
    out->height = (int16_t)h;
    out->table_hash = table_hash;
    out->ok = 1;
    return 1;
}

// Builds one plan and one destination per environment and folds their checks together. Any layer
// that fails rejects the whole receipt, leaving out cleared. A count of 0 is accepted, and
// environments may then be null.
int tk2_v1_weather_gdat_renderer_receipt(const Tk2WeatherRestoredState *restored,
                                         const Tk2WeatherSetReceipt *set,
                                         const Tk2DistantEnvironment *environments, int count,
                                         const Tk2WeatherPosition *pos, const uint8_t *table,
                                         uint64_t table_size, Tk2WeatherRendererReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!restored || !restored->ok || !restored->check || !set || !set->valid || count < 0 ||
        count > TK2_WEATHER_LAYERS || !pos || (count && !environments))
        return 0;
    Tk2WeatherRendererReceipt r{};
    r.restored = *restored;
    uint32_t layers = k_tk2_fnv_basis;
    uint32_t second = fold(fold(k_tk2_fnv_basis, restored->check), set->check);
    for (int i = 0; i < count; ++i) {
        const Tk2DistantEnvironment &e = environments[i];
        // Environments must arrive in layer order, starting at 0 without gaps, and the kind must
        // agree with the first packed command byte.
        if (!e.ok || e.layer != i || !kind_ok(e.kind) || e.kind != e.command[0] || !e.check) return 0;
        const Tk2WeatherCommand &c = set->commands[e.kind - TK2_WEATHER_FIRST_KIND];
        if (c.kind != e.kind || !c.ready ||
            !tk2_v1_weather_gdat_draw_plan_from_distant_environment(&c, &e, pos, &r.plans[i]) ||
            !tk2_v1_weather_gdat_destination_clip(table, table_size, &c, &r.destinations[i]))
            return 0;
        layers = fold(layers, e.check);
        second = fold(second, e.kind);
        second = fold(second, r.plans[i].command_check);
        second = fold(second, r.destinations[i].table_hash);
    }
    r.layer_count = count;
    r.layer_hash = layers;
    r.check = fold(fold(second, layers), (uint32_t)count);
    if (!r.check) r.check = 1;
    r.ok = layers != second;
    if (!r.ok) return 0;
    *out = r;
    return 1;
}

// Ties set, renderer receipt and timer schedule together after confirming that each plan still
// matches its command.
int tk2_v1_weather_gdat_outdoor_m11_receipt(const Tk2WeatherSetReceipt *set,
                                            const Tk2WeatherRendererReceipt *renderer,
                                            const Tk2WeatherTimerSchedule *schedule,
                                            Tk2WeatherOutdoorReceipt *out) {
    if (!out) return 0;
    *out = Tk2WeatherOutdoorReceipt{};
    if (!set || !set->valid || !set->check || !renderer || !renderer->ok || !renderer->check ||
        renderer->layer_count < 1 || renderer->layer_count > TK2_WEATHER_LAYERS || !schedule ||
        !schedule->ok || !schedule->enabled || !schedule->enabled_copy || !schedule->check)
        return 0;
    uint64_t total = 0;
    uint16_t mask = 0;
    uint32_t h = k_tk2_fnv_basis;
    for (int i = 0; i < renderer->layer_count; ++i) {
        const Tk2WeatherLayerPlan &p = renderer->plans[i];
        if (!p.valid || !kind_ok(p.kind)) return 0;
        const Tk2WeatherCommand &c = set->commands[p.kind - TK2_WEATHER_FIRST_KIND];
        // Hashes the text and image data again through the pointers held in the set, so that data
        // must still be readable at this point, not just when the set was built.
        if (!c.ready || !c.text || !c.raw ||
            tk2_v1_plan_fnv(c.text, c.text_size) != c.text_hash ||
            tk2_v1_plan_fnv(c.raw, (size_t)c.raw_size) != c.raw_hash || !c.material_value ||
            p.pixel_hash != c.pixel_hash || p.pixel_count != c.pixel_count ||
            p.colour_word != c.palette_hash || p.palette_hash != c.palette_hash ||
            p.palette_size != c.palette_size || p.command_check != c.check)
            return 0;
        total += (uint64_t)c.text_size + c.raw_size;
        // The sum is kept in 64 bits so that it can be compared with the 32-bit limit before it is
        // narrowed.
        if (total > 0xFFFFFFFFu) return 0;
        // Layers of the same kind share one bit, so the mask can have fewer bits than layer_count,
        // while their bytes are counted once per layer.
        mask |= (uint16_t)(1u << (p.kind - TK2_WEATHER_FIRST_KIND));
        h = fold(fold(fold(fold(h, c.text_hash), c.text_size), c.raw_hash), (uint32_t)c.raw_size);
    }
    Tk2WeatherOutdoorReceipt r{};
    r.graphics_set = set->graphics_set;
    r.schedule_check = schedule->check;
    r.set_check = set->check;
    r.renderer_check = renderer->check;
    r.layer_hash = h;
    r.total_bytes = (uint32_t)total;
    r.layer_mask = mask;
    r.layer_count = renderer->layer_count;
    uint32_t k = k_tk2_fnv_basis;
    for (uint32_t v : {(uint32_t)r.graphics_set, r.schedule_check, r.set_check, r.renderer_check,
                       r.layer_hash, r.total_bytes, (uint32_t)r.layer_mask,
                       (uint32_t)r.layer_count})
        k = fold(k, v);
    r.check = k ? k : 1;
    r.ok = r.layer_mask != r.check;
    if (!r.ok) return 0;
    *out = r;
    return 1;
}

uint32_t tk2_v1_weather_environment_identity_palette_hash(void) { return identity_hash(); }

// Gives the sixteen-entry colour map for a kind's image. Format 4 images use the palette stored
// with them; other formats get the map in which each entry is its own index.
int tk2_v1_weather_environment_asset_palette_fetch(const Tk2GdatLoader *l, int set, int kind,
                                                   uint8_t colour_map[16], uint32_t *hash) {
    if (colour_map) std::memset(colour_map, 0, 16);
    if (hash) *hash = 0;
    if (!l || !colour_map || !hash || !kind_ok(kind) || set < 0 || set > 255) return 0;
    Tk2ImageMetadata meta;
    if (tk2_v1_asset_load_image_metadata(l, k_category, set, kind, &meta) != 1) return 0;
    if (meta.format == 4)
        return tk2_v1_asset_load_image_local_palette(l, k_category, set, kind, colour_map, hash) ==
               1;
    // The hash stored with this map is that of the full 256-entry identity table, the same value a
    // ready command carries as palette_hash.
    for (int i = 0; i < 16; ++i) colour_map[i] = (uint8_t)i;
    *hash = identity_hash();
    return 1;
}

// Levels below 16 show no cloud and return 0. Above that, 40 gives 103, 100 gives 104 and 200
// gives 105.
int tk2_v1_weather_gdat_cloud_command_for_level(int level) {
    if (level < 16 || level > 255) return 0;
    if (level < 64) return 103;
    return level < 128 ? 104 : 105;
}

// Rain starts only at level 64: 100 gives 106, 150 gives 107 and 200 gives 108.
int tk2_v1_weather_gdat_rain_command_for_level(int level) {
    if (level < 64 || level > 255) return 0;
    if (level < 128) return 106;
    return level < 192 ? 107 : 108;
}

// Adds one layer at full scale if the command is complete. A refusal leaves the plan untouched, so
// the caller can carry on without that layer.
int tk2_weather_overlay_append(Tk2WeatherOverlayPlan *plan, const Tk2WeatherSetReceipt *set,
                               int kind, int second) {
    if (!plan || !set || !set->valid || kind < 103 || kind > 108 || plan->count < 0 ||
        plan->count >= 2)
        return 0;
    const int bit = kind - TK2_WEATHER_FIRST_KIND;
    const Tk2WeatherCommand &c = set->commands[bit];
    if (!c.ready || c.kind != kind || !c.rect_number || !c.metadata_ok || !c.pixel_hash ||
        !c.text_hash || !c.raw_hash || !(set->ready_mask & (1u << bit)))
        return 0;
    Tk2WeatherOverlayLayer &l = plan->layers[plan->count++];
    l.kind = (uint8_t)kind;
    l.second = second ? 1 : 0;
    l.rect_number = c.rect_number;
    l.flip_code = c.flip_code;
    l.scale_h = l.scale_v = 64;
    l.x_offset = c.x_offset;
    l.y_offset = c.y_offset;
    plan->layer_mask |= (uint16_t)(1u << bit);
    return 1;
}

// Picks at most one cloud and one rain layer. Cloud level 100 with rain level 150 selects kinds
// 104 and 107, giving mask 0x90 if both are ready. Layers that are absent or not ready do not fail
// the plan, which can be valid with a count of 0.
int tk2_v1_weather_gdat_overlay_plan(const Tk2WeatherSetReceipt *set, int cloud_level,
                                     int rain_level, Tk2WeatherOverlayPlan *out) {
    if (!out) return 0;
    *out = Tk2WeatherOverlayPlan{};
    if (!set || !set->valid || cloud_level < 0 || cloud_level > 255 || rain_level < 0 ||
        rain_level > 255)
        return 0;
    Tk2WeatherOverlayPlan p{};
    p.cloud_level = (uint8_t)cloud_level;
    p.rain_level = (uint8_t)rain_level;
    const int cloud = tk2_v1_weather_gdat_cloud_command_for_level(cloud_level);
    const int rain = tk2_v1_weather_gdat_rain_command_for_level(rain_level);
    const bool cloud_added = cloud && tk2_weather_overlay_append(&p, set, cloud, 0);
    // Rain is marked as second only if the cloud layer was really added, not merely because the
    // cloud level asked for one.
    if (rain) tk2_weather_overlay_append(&p, set, rain, cloud_added);
    uint32_t h = fold(fold(fold(k_tk2_fnv_basis, p.cloud_level), p.rain_level), p.layer_mask);
    for (int i = 0; i < p.count; ++i) {
        const Tk2WeatherOverlayLayer &l = p.layers[i];
        h = fold(fold(fold(h, l.kind), l.rect_number), l.flip_code);
    }
    p.check = h ? h : 1;
    p.valid = 1;
    *out = p;
    return 1;
}

int tk2_v1_weather_query_rainfall_param_receipt(int level, int b, int c,
                                                Tk2RainfallParamReceipt *out) {
    if (!out) return 0;
    *out = Tk2RainfallParamReceipt{};
    out->level = level;
    out->b = b;
    out->c = c;
    // Masking keeps the difference in 0 to 3 even when it is negative: b = 1 and c = 2 give 3, and
    // bit is then 1.
    out->difference = (b - c) & 3;
    out->bit = (b - c) & 1;
    // The bases do not rise steadily with the level: below 16 gives 1, 16 to 63 gives 0, 64 to 127
    // gives 2, and 128 up gives 3. Level 100 yields graphic 111 when bit is 1 and 115 when it is
    // 0.
    const int base = level < 16 ? 1 : level < 64 ? 0 : level >= 128 ? 3 : 2;
    out->graphic = base + (out->bit ? 109 : 113);
    out->valid = 1;
    return 1;
}
