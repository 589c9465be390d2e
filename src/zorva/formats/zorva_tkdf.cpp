/*
 * Reads TKDF model files and fills banks of materials. The loader copies vertices and triangles,
 * while a bank has three sources: the TEXT section gives direct 16-bit pixels by material id,
 * loose BITM and PLTB blocks give indexed pixels in the order found, and a BPK archive fills slots
 * that are still empty. The block parsers check one block at a given offset, and the scan, the
 * accessors and the bank decoder build on their results. Models and banks own heap memory, so a
 * bank must start out zeroed and both must go through their free functions.
 */
#include "zorva/formats/zorva_tkdf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

// Written with a subtraction so that no sum can overflow: with length 100 and offset 96, eight
// bytes are refused because only four are left.
bool has(size_t length, uint64_t offset, uint64_t bytes) {
    return offset <= length && bytes <= length - offset;
}

bool magic_at(const uint8_t *b, size_t length, uint64_t offset, const char *magic) {
    return has(length, offset, 4) && std::memcmp(b + offset, magic, 4) == 0;
}

// With sides of at most 128, width x height stays within 16,384, so the 32-bit products made from
// it cannot overflow.
bool block_side(uint32_t v) { return v == 8 || v == 16 || v == 32 || v == 64 || v == 128; }

// A colour word's low 15 bits (red 0-4, green 5-9, blue 10-14) as an opaque
// colour; each channel is widened as the original does, c x 2,156,535 / 2^18
// (31 gives 255).
uint32_t palette_colour(uint32_t word) {
    const uint32_t r = word & 31, g = (word >> 5) & 31, b = (word >> 10) & 31;
    auto widen = [](uint32_t c) { return (uint32_t)(((uint64_t)c * 2156535u) >> 18); };
    return widen(r) | widen(g) << 8 | widen(b) << 16 | 0xFF000000u;
}

// Frees both pixel arrays of each slot, then zeroes the bank with its counters. The bank must have
// been zeroed or filled before; on uninitialised memory this would free stray pointers.
void clear_bank(ZorvaTkdfMaterialBank *bank) {
    for (ZorvaTkdfMaterial &m : bank->slots) {
        std::free(m.indexed);
        std::free(m.direct);
    }
    std::memset(bank, 0, sizeof *bank);
}

}  // namespace

int zorva_v1_tkdf_is_valid(const uint8_t *buffer, size_t length) {
    return buffer && length >= 32 && std::memcmp(buffer, "TKDF", 4) == 0 ? 1 : 0;
}

// Returns 0 once the header is accepted, even when the geometry is absent, out of range or cut
// short, so a caller must test the vertices and triangles pointers and not just the counts. The
// model is zeroed without freeing, so one loaded earlier must be freed first.
int zorva_v1_tkdf_load_with_debug(ZorvaTkdfModel *model, const uint8_t *buffer, size_t length,
                                  const char *name, int debug) {
    if (!model) return -1;
    std::memset(model, 0, sizeof *model);
    model->debug = debug ? 1 : 0;
    if (!zorva_v1_tkdf_is_valid(buffer, length)) return -1;
    model->magic = gk_be32(buffer);
    model->size = gk_be32(buffer + 4);
    model->section_count = gk_be32(buffer + 8);
    model->header_word = gk_be32(buffer + 12);
    model->geometry_offset = gk_be32(buffer + 28);
    if (name) std::snprintf(model->name, sizeof model->name, "%s", name);
    if (debug) {
        std::printf("TKDF %s: size=%u sections=%u data_offset=%u\n", name ? name : "?", model->size,
                    model->section_count, model->geometry_offset);
    }
    const uint64_t g = model->geometry_offset;
    if (g == 0 || !has(length, g, 8)) return 0;
    const uint32_t v = gk_be32(buffer + g), t = gk_be32(buffer + g + 4);
    if (v < 1 || v > ZORVA_TKDF_MAX_VERTICES || t < 1 || t > ZORVA_TKDF_MAX_TRIANGLES) return 0;
    model->vertex_count = model->vertex_count_again = v;
    model->triangle_count = model->triangle_count_again = t;
    // Two counts take 8 bytes, then vertices take 10 bytes each and triangles 6. With g = 32, v =
    // 4 and t = 2, the vertices start at 40, the triangles at 80, and the data ends at 92.
    const uint64_t vat = g + 8, tat = vat + 10ull * v;
    if (has(length, vat, 10ull * v)) {
        model->vertices = (ZorvaTkdfVertex *)std::calloc(v, sizeof(ZorvaTkdfVertex));
        if (model->vertices) {
            for (uint32_t i = 0; i < v; ++i) {
                const uint8_t *p = buffer + vat + 10ull * i;
                ZorvaTkdfVertex &x = model->vertices[i];
                x.v1 = (int16_t)gk_be16(p);
                x.v2 = (int16_t)gk_be16(p + 2);
                x.v3 = (int16_t)gk_be16(p + 4);
                x.v4 = (int16_t)gk_be16(p + 6);
                x.v5 = (int16_t)gk_be16(p + 8);
            }
            // Reached only once the vertices are stored, so a model never has triangles without
            // them. The indices are copied as read and not compared with the vertex count.
            if (has(length, tat, 6ull * t)) {
                model->triangles = (uint16_t *)std::malloc(sizeof(uint16_t) * 3u * t);
                if (model->triangles) {
                    for (uint32_t i = 0; i < 3u * t; ++i)
                        model->triangles[i] = gk_be16(buffer + tat + 2ull * i);
                }
            }
        }
    }
    if (debug) std::printf("  vertices=%d faces=%d\n", (int)v, (int)t);
    return 0;
}

int zorva_v1_tkdf_load(ZorvaTkdfModel *model, const uint8_t *buffer, size_t length,
                       const char *name) {
    return zorva_v1_tkdf_load_with_debug(model, buffer, length, name, 0);
}

// The pointers are nulled, so a second call does nothing more, but the counts keep their values
// and no longer describe any data.
void zorva_v1_tkdf_free(ZorvaTkdfModel *model) {
    if (!model) return;
    std::free(model->vertices);
    std::free(model->triangles);
    std::free(model->extra);
    model->vertices = nullptr;
    model->triangles = nullptr;
    model->extra = nullptr;
}

// Finds the TEXT section through the offset at byte 36, which is why 40 bytes are needed and not
// the 32 of the plain header check. The result is built in a local and copied out at the end, so
// one bad texture record rejects the section and leaves out zeroed.
int zorva_v1_tkdf_parse_texture_section(const uint8_t *buffer, size_t length,
                                        ZorvaTkdfTextSection *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!buffer || length < 40 || std::memcmp(buffer, "TKDF", 4) != 0) return 0;
    const uint64_t t = gk_be32(buffer + 36);
    if (!has(length, t, 32) || std::memcmp(buffer + t, "TEXT", 4) != 0) return 0;
    const uint8_t *s = buffer + t;
    const uint32_t size = gk_be32(s + 4), n = gk_be32(s + 8), p = gk_be32(s + 24),
                   e = gk_be32(s + 28);
    if (size < 16 || !has(length, t, size) || n < 1 || n > ZORVA_TKDF_MAX_MATERIALS) return 0;
    // The table and pixel offsets count from the section's start. The table must begin after the
    // 32-byte section header, and its records of 20 bytes must end within the section: three
    // records at 32 need a size of at least 92.
    if (e < 32 || p < e || (uint64_t)e + 20ull * n > size || p > size) return 0;
    ZorvaTkdfTextSection r{};
    r.section_offset = (uint32_t)t;
    r.section_size = size;
    r.texture_count = r.texture_count_again = n;
    r.section_word = gk_be32(s + 12);
    r.table_offset = e;
    r.pixel_area_offset = p;
    bool seen[256] = {};
    r.ids_distinct = 1;
    r.lowest_id = 0xFFFF;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t *q = s + e + 20ull * i;
        ZorvaTkdfTexture &x = r.textures[i];
        x.material_id = gk_be16(q);
        x.word = gk_be16(q + 2);
        x.width = gk_be16(q + 6);
        x.height = gk_be16(q + 8);
        x.pixel_offset = gk_be32(q + 12);
        x.second_offset = gk_be32(q + 16);
        if (x.material_id > 0xFF || x.width < 8 || x.width > 256 || x.height < 8 || x.height > 256)
            return 0;
        // Pixels take two bytes each, so a 64 x 32 texture needs 4096 bytes from its pixel_offset
        // to the section's end or before.
        if (x.pixel_offset < p || (uint64_t)x.pixel_offset + 2ull * x.width * x.height > size)
            return 0;
        x.valid = 1;
        // A repeated id still parses and only clears ids_distinct;
        // zorva_v1_tkdf_decode_text_material_bank is the one that refuses it.
        if (seen[x.material_id]) {
            r.ids_distinct = 0;
        } else {
            seen[x.material_id] = true;
            ++r.distinct_ids;
        }
        if (x.material_id < r.lowest_id) r.lowest_id = x.material_id;
        if (x.material_id > r.highest_id) r.highest_id = x.material_id;
    }
    r.valid = 1;
    std::memcpy(out, &r, sizeof r);
    return 1;
}

// A section that fails to parse or repeats an id leaves the bank alone, but a failed malloc later
// on leaves it empty, because the old contents are cleared before the first texture is copied.
// Either way the return is 0.
int zorva_v1_tkdf_decode_text_material_bank(const uint8_t *buffer, size_t length,
                                            ZorvaTkdfMaterialBank *bank) {
    if (!bank) return 0;
    ZorvaTkdfTextSection *sec = (ZorvaTkdfTextSection *)std::malloc(sizeof(ZorvaTkdfTextSection));
    if (!sec) return 0;
    if (!zorva_v1_tkdf_parse_texture_section(buffer, length, sec) || !sec->ids_distinct) {
        std::free(sec);
        return 0;  // the bank stays as it was
    }
    clear_bank(bank);
    for (uint32_t i = 0; i < sec->texture_count; ++i) {
        const ZorvaTkdfTexture &x = sec->textures[i];
        const uint64_t count = (uint64_t)x.width * x.height;
        uint16_t *px = (uint16_t *)std::malloc(sizeof(uint16_t) * count);
        if (!px) {
            clear_bank(bank);
            std::free(sec);
            return 0;
        }
        const uint8_t *src = buffer + sec->section_offset + x.pixel_offset;
        for (uint64_t k = 0; k < count; ++k) px[k] = gk_be16(src + 2 * k);
        // The slot is the material id, not the position in the table. Distinct ids matter here: a
        // second texture on the same slot would overwrite the pointer to the first one's pixels.
        // The 16-bit words are kept unconverted and the slot's palette stays zero.
        ZorvaTkdfMaterial &m = bank->slots[x.material_id];
        m.direct = px;
        m.pixel_count = count;
        m.width = x.width;
        m.height = x.height;
        m.direct_colour = 1;
        m.loaded = 1;
        ++bank->loaded_count;
    }
    bank->complete = bank->loaded_count == sec->texture_count;
    std::free(sec);
    return (int)bank->complete;
}

void zorva_v1_tkdf_free_material_bank(ZorvaTkdfMaterialBank *bank) {
    if (bank) clear_bank(bank);
}

// The stated size must equal the 32-byte header plus the pixel bytes exactly: 32 x 16 at 4 bits is
// 256 bytes, so the block is 288. Blocks of 16 bits pass here, though
// zorva_v1_tkdf_decode_material_bank refuses them. pixel_offset counts from the buffer's start.
int zorva_v1_tkdf_parse_bitmap_block(const uint8_t *buffer, size_t length, size_t offset,
                                     ZorvaTkdfBitmapBlock *out) {
    if (!out) return 0;
    *out = ZorvaTkdfBitmapBlock{};
    if (!buffer || !magic_at(buffer, length, offset, "BITM") || !has(length, offset, 32)) return 0;
    const uint8_t *b = buffer + offset;
    ZorvaTkdfBitmapBlock r{};
    r.block_size = gk_be32(b + 4);
    r.width = gk_be32(b + 8);
    r.height = gk_be32(b + 12);
    r.bits_per_pixel = gk_be32(b + 16);
    r.word = gk_be32(b + 20);
    r.palette_base = gk_be32(b + 24);
    if (r.block_size < 32 || !block_side(r.width) || !block_side(r.height)) return 0;
    if (r.bits_per_pixel != 4 && r.bits_per_pixel != 8 && r.bits_per_pixel != 16) return 0;
    const uint32_t pixels = r.width * r.height;
    r.pixel_bytes = r.bits_per_pixel == 4 ? (pixels + 1) / 2 : pixels * r.bits_per_pixel / 8;
    if (r.block_size != r.pixel_bytes + 32 || !has(length, offset, r.block_size)) return 0;
    r.pixel_offset = (uint32_t)offset + 32;
    r.valid = 1;
    *out = r;
    return 1;
}

// The size must again match exactly: 256 colours of 2 bytes make a block of 528 with its 16-byte
// header. A count of 0 passes, so users must compare an index with colour_count, as
// zorva_v1_tkdf_palette_entry does.
int zorva_v1_tkdf_parse_palette_block(const uint8_t *buffer, size_t length, size_t offset,
                                      ZorvaTkdfPaletteBlock *out) {
    if (!out) return 0;
    *out = ZorvaTkdfPaletteBlock{};
    if (!buffer || !magic_at(buffer, length, offset, "PLTB") || !has(length, offset, 16)) return 0;
    const uint8_t *b = buffer + offset;
    ZorvaTkdfPaletteBlock r{};
    r.block_size = gk_be32(b + 4);
    r.colour_count = gk_be32(b + 8);
    r.bytes_per_colour = gk_be32(b + 12);
    if (r.block_size < 16 || r.colour_count > 256) return 0;
    if (r.bytes_per_colour != 1 && r.bytes_per_colour != 2 && r.bytes_per_colour != 4) return 0;
    if (r.block_size != r.colour_count * r.bytes_per_colour + 16 ||
        !has(length, offset, r.block_size))
        return 0;
    r.colour_offset = (uint32_t)offset + 16;
    r.width_code = r.bytes_per_colour == 1 ? 4 : 8;
    r.valid = 1;
    *out = r;
    return 1;
}

// After the 12-byte header come n offsets and then n lengths, so two strings put the end of the
// tables at 12 + 16 = 28. Offsets count from the block's start and may not point into the tables,
// and at most 4096 bytes may follow the tables.
int zorva_v1_tkdf_parse_string_block(const uint8_t *buffer, size_t length, size_t offset,
                                     ZorvaTkdfStringBlock *out) {
    if (!out) return 0;
    *out = ZorvaTkdfStringBlock{};
    if (!buffer || !magic_at(buffer, length, offset, "STRB") || !has(length, offset, 12)) return 0;
    const uint8_t *b = buffer + offset;
    const uint32_t size = gk_be32(b + 4), n = gk_be32(b + 8);
    if (size < 12 || n > 256 || !has(length, offset, size)) return 0;
    const uint64_t tables_end = 12ull + 8ull * n;
    if (tables_end > size || size - tables_end > 4096) return 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = gk_be32(b + 12 + 4ull * i), len = gk_be32(b + 12 + 4ull * n + 4ull * i);
        if (len > 4096 || at < tables_end || (uint64_t)at + len > size) return 0;
    }
    *out = ZorvaTkdfStringBlock{n, size, (uint32_t)offset + 12, 1};
    return 1;
}

// Joins the colour's bytes with the first one highest, so 7F FF gives 0x7FFF. The range is checked
// again because the palette record may be used with a buffer other than the one it was parsed
// from.
int zorva_v1_tkdf_palette_entry(const uint8_t *buffer, size_t length,
                                const ZorvaTkdfPaletteBlock *palette, uint32_t index,
                                uint32_t *value) {
    if (!buffer || !palette || !value || !palette->valid || index >= palette->colour_count)
        return 0;
    const uint32_t bpc = palette->bytes_per_colour;
    const uint64_t at = palette->colour_offset + (uint64_t)index * bpc;
    if (!has(length, at, bpc)) return 0;
    uint32_t v = 0;
    for (uint32_t k = 0; k < bpc; ++k) v = v << 8 | buffer[at + k];
    *value = v;
    return 1;
}

// The text is given as an offset and a length; no closing zero is checked for, so a user must go
// by the length.
int zorva_v1_tkdf_string_record(const uint8_t *buffer, size_t length,
                                const ZorvaTkdfStringBlock *strings, uint32_t index,
                                uint32_t *offset, uint32_t *string_length) {
    if (!buffer || !strings || !offset || !string_length || !strings->valid ||
        index >= strings->string_count)
        return 0;
    const uint64_t table = strings->table_offset;
    const uint64_t at_field = table + 4ull * index,
                   len_field = table + 4ull * strings->string_count + 4ull * index;
    if (!has(length, at_field, 4) || !has(length, len_field, 4) || table < 12) return 0;
    // Stored string offsets count from the block, which begins 12 bytes before the table. With a
    // table at 112 the block is at 100, and a stored 28 gives buffer offset 128.
    const uint64_t block = table - 12;
    const uint64_t at = block + gk_be32(buffer + at_field);
    const uint32_t len = gk_be32(buffer + len_field);
    if (!has(length, at, len)) return 0;
    *offset = (uint32_t)at;  // from the start of the buffer
    *string_length = len;
    return 1;
}

// Counts blocks whose start lies in the range; a count of 0 means up to the end of the buffer. A
// block is checked against the whole buffer, so one that starts inside the range may end beyond
// it. A first_ offset means something only when its count is above 0, since 0 is also a real
// offset.
int zorva_v1_tkdf_scan_embedded_blocks(const uint8_t *buffer, size_t length, size_t start,
                                       size_t count, ZorvaTkdfBlockScan *out) {
    if (!out) return 0;
    *out = ZorvaTkdfBlockScan{};
    if (!buffer || start > length) return 0;
    const size_t end = count == 0 || count > length - start ? length : start + count;
    ZorvaTkdfBlockScan s{};
    s.bytes_scanned = (uint32_t)(end - start);
    size_t at = start;
    while (at < end) {
        if (magic_at(buffer, length, at, "BITM")) {
            ZorvaTkdfBitmapBlock b;
            if (zorva_v1_tkdf_parse_bitmap_block(buffer, length, at, &b)) {
                if (!s.bitmaps++) s.first_bitmap = (uint32_t)at;
                // A good block is stepped over whole, so a magic word inside its pixels is not
                // counted as a block.
                at += b.block_size;
                continue;
            }
            // A magic word without a well-formed block is counted and passed by one byte, because
            // its stated size cannot be relied on for a jump.
            ++s.bad_blocks;
        } else if (magic_at(buffer, length, at, "PLTB")) {
            ZorvaTkdfPaletteBlock p;
            if (zorva_v1_tkdf_parse_palette_block(buffer, length, at, &p)) {
                if (!s.palettes++) s.first_palette = (uint32_t)at;
                at += p.block_size;
                continue;
            }
            ++s.bad_blocks;
        } else if (magic_at(buffer, length, at, "STRB")) {
            ZorvaTkdfStringBlock t;
            if (zorva_v1_tkdf_parse_string_block(buffer, length, at, &t)) {
                if (!s.string_blocks++) s.first_string_block = (uint32_t)at;
                at += t.block_size;
                continue;
            }
            ++s.bad_blocks;
        }
        ++at;
    }
    s.valid = 1;
    *out = s;
    return 1;
}

// Works out where the bytes after the geometry begin, from the two counts alone: g = 32 with 4
// vertices and 2 triangles gives 92. When the geometry ends exactly at the buffer's end, the
// payload has length 0 and the return is still 1.
int zorva_v1_tkdf_estimate_raw_texture_payload(const uint8_t *buffer, size_t length,
                                               ZorvaTkdfRawPayload *out) {
    if (!out) return 0;
    *out = ZorvaTkdfRawPayload{};
    if (!zorva_v1_tkdf_is_valid(buffer, length)) return 0;
    const uint64_t g = gk_be32(buffer + 28);
    if (g == 0 || !has(length, g, 8)) return 0;
    const uint32_t v = gk_be32(buffer + g), t = gk_be32(buffer + g + 4);
    if (v < 1 || v > ZORVA_TKDF_MAX_VERTICES || t < 1 || t > ZORVA_TKDF_MAX_TRIANGLES) return 0;
    const uint64_t start = g + 8 + 10ull * v + 6ull * t;
    if (start > length) return 0;
    *out = ZorvaTkdfRawPayload{(uint32_t)start, (uint32_t)(length - start), 1};
    return 1;
}

// Clears the bank first, so each failure leaves it empty. Bitmaps take slots 0, 1, 2 and so on in
// the order they stand in the buffer, unlike the TEXT decoder, which goes by material id. One
// unusable bitmap or malformed palette block drops what was decoded before it.
int zorva_v1_tkdf_decode_material_bank(const uint8_t *buffer, size_t length,
                                       ZorvaTkdfMaterialBank *bank) {
    if (!bank) return 0;
    clear_bank(bank);
    if (!buffer) return 0;
    ZorvaTkdfPaletteBlock pal{};
    bool found = false;
    // Tries each byte offset for the first well-formed palette, so the palette may stand after the
    // bitmaps that use it.
    for (size_t at = 0; at + 4 <= length && !found; ++at)
        found = zorva_v1_tkdf_parse_palette_block(buffer, length, at, &pal);
    if (!found) return 0;
    uint32_t colours[256];
    for (uint32_t c = 0; c < pal.colour_count; ++c) {
        uint32_t v = 0;
        zorva_v1_tkdf_palette_entry(buffer, length, &pal, c, &v);
        colours[c] = palette_colour(v);
    }
    uint32_t decoded = 0;
    size_t at = 0;
    // at never passes length, because a parsed block has been checked to end inside the buffer;
    // the subtraction therefore cannot wrap.
    while (length - at >= 4 && decoded < ZORVA_TKDF_MAX_MATERIALS) {
        ZorvaTkdfBitmapBlock bm;
        ZorvaTkdfPaletteBlock other;
        if (zorva_v1_tkdf_parse_bitmap_block(buffer, length, at, &bm)) {
            // The palette is laid at palette_base within 256 places, so 16 colours fit at base 240
            // but not at 241.
            if ((bm.bits_per_pixel != 4 && bm.bits_per_pixel != 8) ||
                (uint64_t)bm.palette_base + pal.colour_count > 256) {
                clear_bank(bank);
                return 0;
            }
            const uint32_t pixels = bm.width * bm.height;
            uint8_t *px = (uint8_t *)std::malloc(pixels);
            if (!px) {
                clear_bank(bank);
                return 0;
            }
            ZorvaTkdfMaterial &m = bank->slots[decoded];
            for (uint32_t c = 0; c < pal.colour_count; ++c)
                m.palette[bm.palette_base + c] = colours[c];
            const uint8_t *src = buffer + bm.pixel_offset;
            for (uint32_t k = 0; k < pixels; ++k) {
                // Four-bit pixels come high half first: the byte A3 gives 10 and then 3. The
                // stored index includes the base, so value 3 at base 16 becomes 19.
                const uint32_t value = bm.bits_per_pixel == 8
                                           ? src[k]
                                           : (k % 2 == 0 ? src[k / 2] >> 4 : src[k / 2] & 15);
                if (value >= pal.colour_count) {
                    // px does not belong to the slot until the conversion is done, so clear_bank
                    // would not free it.
                    std::free(px);
                    clear_bank(bank);
                    return 0;
                }
                px[k] = (uint8_t)(bm.palette_base + value);
            }
            m.indexed = px;
            m.pixel_count = pixels;
            m.width = bm.width;
            m.height = bm.height;
            m.loaded = 1;
            ++bank->loaded_count;
            ++decoded;
            at += bm.block_size;
            continue;
        }
        if (magic_at(buffer, length, at, "PLTB")) {
            // A malformed palette block ends the decoding, while a malformed bitmap block is
            // merely stepped through byte by byte.
            if (!zorva_v1_tkdf_parse_palette_block(buffer, length, at, &other)) {
                clear_bank(bank);
                return 0;
            }
            at += other.block_size;  // every bitmap keeps the first palette
            continue;
        }
        ++at;
    }
    bank->complete = decoded > 0;
    if (!decoded) clear_bank(bank);
    return decoded > 0 ? 1 : 0;
}

// Turns 2, 3 or 4 bytes a pixel into indices by collecting the distinct colours as they turn up,
// which leaves room for 255 beside index 0. The slot is changed only after success, so its indexed
// pointer must be null or come from malloc.
int bpk_material_surface_from_truecolor(const uint8_t *pixels, const ZorvaBpkSurfaceInfo *info,
                                        ZorvaTkdfMaterial *slot) {
    if (!pixels || !info || !slot) return 0;
    const uint32_t bpp = info->bytes_per_pixel;
    if (bpp < 2 || bpp > 4) return 0;
    const uint64_t count = (uint64_t)info->width * info->height;
    // malloc(0) may return null, which would look like a failure, so an empty surface asks for one
    // byte.
    uint8_t *out = (uint8_t *)std::malloc(count ? count : 1);
    if (!out) return 0;
    uint32_t palette[256] = {};
    uint32_t used = 1;  // index 0 is the transparent colour
    for (uint64_t k = 0; k < count; ++k) {
        const uint8_t *p = pixels + k * bpp;
        uint32_t colour;
        if (bpp == 3) {
            colour = 0xFF000000u | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        } else if (bpp == 2) {
            const uint32_t w = gk_be16(p);
            // Fields of 5, 6 and 5 bits are widened by repeating their top bits, so full values
            // reach 255: 31 gives 248 + 7 and 63 gives 252 + 3. The word 0xF800 becomes
            // 0xFFFF0000.
            const uint32_t a = w >> 11, b = (w >> 5) & 63, c = w & 31;
            colour = 0xFF000000u | (a * 8 + a / 4) << 16 | (b * 4 + b / 16) << 8 | (c * 8 + c / 4);
        } else {
            // Alpha 0 goes to index 0 whatever the other three bytes hold, so such pixels use up
            // no palette places.
            if (p[3] == 0) {
                out[k] = 0;
                continue;
            }
            colour = (uint32_t)p[3] << 24 | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        }
        // The search starts at 1, so a colour is never matched to the transparent index. Ending at
        // used means the colour is new.
        uint32_t index = 1;
        while (index < used && palette[index] != colour) ++index;
        if (index == used) {
            if (used == 256) {
                std::free(out);
                return 0;
            }
            palette[used++] = colour;
        }
        out[k] = (uint8_t)index;
    }
    std::free(slot->indexed);
    slot->indexed = out;
    slot->pixel_count = count;
    slot->width = info->width;
    slot->height = info->height;
    std::memcpy(slot->palette, palette, sizeof palette);
    slot->from_truecolor = 1;
    slot->loaded = 1;
    return 1;
}

// Adds to the bank without clearing it: archive entry i goes to slot i, and a slot already loaded
// is kept. Unusable entries are passed over, and a single import sets complete, so complete does
// not say that the whole archive came in. The return is the number of slots filled.
int zorva_v1_tkdf_import_bpk_material_bank(const uint8_t *archive, size_t length,
                                           ZorvaTkdfMaterialBank *bank) {
    if (!bank) return 0;
    ZorvaBpkInfo info;
    if (zorva_v1_bpk_archive_parse(archive, length, &info) != 0) return 0;
    const uint32_t n =
        info.entry_count < ZORVA_TKDF_MAX_MATERIALS ? info.entry_count : ZORVA_TKDF_MAX_MATERIALS;
    int imported = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (bank->slots[i].loaded) continue;
        ZorvaBpkEntry e;
        ZorvaBpkEntryPrefix p;
        if (zorva_v1_bpk_archive_get_entry(archive, length, i, &e) != 0 ||
            zorva_v1_bpk_archive_get_entry_prefix(archive, length, i, &p) != 0 || !p.complete)
            continue;
        if (!p.width || !p.height) continue;
        // Sizes the buffer for the decoded surface: one byte a pixel for a compressed entry,
        // otherwise by its mode. A mode that gives 0 has no usable size and is passed over.
        const uint32_t bpp = e.compressed ? 1 : zorva_v1_bpk_mode_to_bpp(p.mode);
        if (bpp == 0) continue;
        const size_t bytes = (size_t)bpp * p.width * p.height;
        uint8_t *buf = (uint8_t *)std::malloc(bytes);
        if (!buf) break;
        ZorvaBpkSurfaceInfo si;
        size_t written = 0;
        const int rc =
            zorva_v1_bpk_archive_decode_surface(archive, length, i, buf, bytes, &si, &written);
        // One byte a pixel (every compressed surface among them) is not
        // true colour: passed over.
        if (rc == 0 && si.bytes_per_pixel >= 2 &&
            bpk_material_surface_from_truecolor(buf, &si, &bank->slots[i])) {
            ++bank->loaded_count;
            ++bank->counters[0];
            ++bank->counters[2];
            ++imported;
        }
        std::free(buf);
    }
    if (imported) bank->complete = 1;
    return imported;
}

// Copies the archive's upload plan into route and imports only when the plan's route is 1. An
// archive that cannot be planned leaves route zeroed; a plan with another route is still reported,
// with the three not_imported flags set.
int zorva_v1_tkdf_import_bpk_material_bank_host_route(const uint8_t *archive, size_t length,
                                                      ZorvaTkdfMaterialBank *bank,
                                                      uint32_t category,
                                                      ZorvaTkdfBankImportRoute *route) {
    if (!route) return 0;
    *route = ZorvaTkdfBankImportRoute{};
    if (!bank) return 0;
    ZorvaBpkUploadPlan plan;
    if (zorva_v1_bpk_archive_runtime_upload_plan(archive, length, nullptr, 0, &plan) != 0) return 0;
    ZorvaTkdfBankImportRoute r{};
    r.category = category;
    r.upload_route = plan.route;
    r.entries = plan.entries;
    r.surfaces = plan.surfaces;
    r.stored_complete = plan.stored_complete;
    r.compressed_surfaces = plan.compressed_surfaces;
    r.stored_short = plan.stored_short;
    r.total_surface_bytes = plan.total_surface_bytes;
    r.complete_stored_bytes = plan.complete_stored_bytes;
    r.compressed_block = plan.compressed_block;
    r.blocked = plan.blocked;
    r.loaded_before = r.loaded_after = bank->loaded_count;
    if (plan.route != 1) {
        r.not_imported[0] = r.not_imported[1] = r.not_imported[2] = 1;
        *route = r;
        return 0;
    }
    // The bank may hold materials from earlier, so the counters are saved here and the growth is
    // taken as a difference.
    uint32_t before[3];
    std::memcpy(before, bank->counters, sizeof before);
    const int added = zorva_v1_tkdf_import_bpk_material_bank(archive, length, bank);
    r.loaded_after = bank->loaded_count;
    r.added = r.loaded_after > r.loaded_before ? r.loaded_after - r.loaded_before : 0;
    for (int k = 0; k < 3; ++k)
        r.counter_growth[k] = bank->counters[k] > before[k] ? bank->counters[k] - before[k] : 0;
    r.imported = added > 0 && r.added > 0;
    if (!r.imported) r.not_imported[0] = r.not_imported[1] = r.not_imported[2] = 1;
    *route = r;
    return r.imported ? 1 : 0;
}

// Counts both references and distinct ids. For ids 3, 3, 7 with only slot 3 loaded, there are 2
// distinct ids with 1 present, and 2 references present with 1 missing; first_missing_id is 7.
int zorva_v1_tkdf_material_category_coverage_receipt(const ZorvaTkdfMaterialBank *bank,
                                                     uint32_t category, const uint8_t *ids,
                                                     size_t id_count,
                                                     ZorvaTkdfCategoryCoverage *out) {
    if (!out) return 0;
    *out = ZorvaTkdfCategoryCoverage{};
    if (!bank || category < 1 || category > 3 || (!ids && id_count)) return 0;
    ZorvaTkdfCategoryCoverage c{};
    c.category = category;
    c.id_count = (uint32_t)(id_count > UINT32_MAX ? UINT32_MAX : id_count);
    bool seen[256] = {};
    bool missing_noted = false;
    for (size_t i = 0; i < id_count; ++i) {
        const uint8_t id = ids[i];
        const bool loaded = bank->slots[id].loaded != 0;
        if (!seen[id]) {
            seen[id] = true;
            ++c.distinct_ids;
            if (loaded) ++c.distinct_present;
        }
        if (loaded) {
            ++c.references_present;
        } else {
            ++c.references_missing;
            if (!missing_noted) {
                missing_noted = true;
                c.first_missing_id = id;
            }
        }
    }
    // An empty list does not count as covered. first_missing_id is 0 when nothing is missing, so
    // references_missing must be read first.
    c.all_present = id_count > 0 && c.references_missing == 0;
    *out = c;
    return 1;
}

const char *zorva_v1_dgn_material_category_name(int category) {
    switch (category) {
    case 0: return "invalid";
    case 1: return "floor";
    case 2: return "ceiling";
    case 3: return "wall";
    default: return "unknown";
    }
}
