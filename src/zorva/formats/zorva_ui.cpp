/*
 * Checks picture files already in memory and turns them into 8-bit indexed surfaces held in the
 * slots of a ZorvaUiManager. A loader checks the file's framing, borrows or unpacks the pixels,
 * and hands them to zorva_ui_surface_load, which empties the slot and keeps its own copy. Palettes
 * and source digests are written after that step, since clearing the slot would erase them. A
 * second group of functions stores no surface: it validates STMP and FACE data and fills receipts
 * with sizes, offsets and digests. The manager must be initialised before its first load and freed
 * after its last use.
 */
#include "zorva/formats/zorva_ui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

// Bounds test for a run of bytes inside a buffer. It subtracts only after offset is known to be
// within length, so neither side can wrap, which offset + bytes could. With length 10 and offset
// 8, two bytes fit and three do not.
bool has(size_t length, uint64_t offset, uint64_t bytes) {
    return offset <= length && bytes <= length - offset;
}

const char *label_or(const char *label) { return label ? label : "?"; }

// Records which file a surface came from. Call it after zorva_ui_surface_load, because that call
// zeroes the slot. The digest covers all the bytes, while the stored length stops at UINT32_MAX
// instead of wrapping.
void set_source(ZorvaUiSurface &s, const uint8_t *bytes, size_t length) {
    s.source_digest = zorva_ui_fnv1a64(bytes, length);
    s.source_length = length > UINT32_MAX ? UINT32_MAX : (uint32_t)length;
}

}  // namespace

uint64_t zorva_ui_fnv1a64(const uint8_t *bytes, size_t size) { return gk_fnv1a64(bytes, size); }

uint32_t zorva_ui_fnv1a32(const uint8_t *bytes, size_t size) { return gk_fnv1a32(bytes, size); }

// Expands a 15-bit colour to opaque 32-bit: the low five bits land in bits 16-23, the middle five
// in bits 8-15 and the high five in bits 0-7. Bit 15 is ignored. Widening by c * 8 + c / 4 maps 0
// to 0 and 31 to 248 + 7 = 255, so both ends of the range are reached. Thus 0x001F becomes
// 0xFFFF0000.
uint32_t zorva_ui_colour(uint16_t word) {
    auto widen = [](uint32_t c) { return c * 8 + c / 4; };
    return 0xFF000000u | widen(word & 31) << 16 | widen((word >> 5) & 31) << 8 |
           widen((word >> 10) & 31);
}

void zorva_ui_manager_init(ZorvaUiManager *manager) {
    zorva_ui_manager_init_with_debug(manager, 0);
}

// Overwrites the manager without looking at its old contents, so a manager that still owns pixels
// must go through zorva_ui_manager_free first or those buffers leak. Any nonzero debug value is
// stored as 1.
void zorva_ui_manager_init_with_debug(ZorvaUiManager *manager, int debug) {
    if (!manager) return;
    std::memset(manager, 0, sizeof *manager);
    manager->debug = debug ? 1 : 0;
}

// Releases only the buffers marked as owned. Clearing both pixels and owned means that a second
// call, or a later load into the slot, does not free the same buffer twice. Sizes, labels,
// palettes and the debug flag are left as they were.
void zorva_ui_manager_free(ZorvaUiManager *manager) {
    if (!manager) return;
    for (ZorvaUiSurface &s : manager->slots) {
        if (s.owned) std::free(s.pixels);
        s.pixels = nullptr;
        s.owned = 0;
    }
}

// Unlike the manager-wide free, this zeroes the whole slot, palettes and digests included. A slot
// number out of range is ignored.
void zorva_ui_surface_free(ZorvaUiManager *manager, int slot) {
    if (!manager || slot < 0 || slot >= (int)ZORVA_UI_SLOTS) return;
    ZorvaUiSurface &s = manager->slots[slot];
    if (s.owned) std::free(s.pixels);
    std::memset(&s, 0, sizeof s);
}

// Common end of the loading paths. Returns 1 when the slot owns a copy, 0 when memory ran out and
// -1 when the input is refused. The slot is emptied before the source is checked, so a refused
// load also discards the previous surface, and source must not point into that slot's own pixels.
// Source bytes beyond width * height are accepted but not copied.
int zorva_ui_surface_load(ZorvaUiManager *manager, int slot, const uint8_t *source,
                          int64_t source_bytes, int width, int height, int palette_base,
                          int palette_count, const char *label) {
    if (!manager || slot < 0 || slot >= (int)ZORVA_UI_SLOTS) return -1;
    zorva_ui_surface_free(manager, slot);
    if (!source || source_bytes < 0 || width <= 0 || height <= 0) {
        if (manager->debug) {
            std::printf("Zorva UI: rejecting invalid surface dimensions %d [%s] (%dx%d)\n", slot,
                        label_or(label), width, height);
        }
        return -1;
    }
    // Widened before multiplying, since the product of two ints can exceed the int range.
    const size_t pixels = (size_t)width * (size_t)height;
    if ((uint64_t)source_bytes < pixels) {
        if (manager->debug) {
            std::printf("Zorva UI: rejecting incomplete surface %d [%s] (%d < %zu)\n", slot,
                        label_or(label), (int)source_bytes, pixels);
        }
        return -1;
    }
    ZorvaUiSurface &s = manager->slots[slot];
    s.width = (uint32_t)width;
    s.height = (uint32_t)height;
    s.palette_base = (uint16_t)palette_base;
    s.palette_count = (uint16_t)palette_count;
    // Only the pointer is kept, so the label text must outlive the slot's use of it.
    s.label = label;
    s.pixels = (uint8_t *)std::malloc(pixels);
    // The size, palette range and label are already set at this point, while owned is still 0.
    // Callers therefore test for a result of 1, not merely for a non-negative one.
    if (!s.pixels) return 0;
    std::memcpy(s.pixels, source, pixels);
    s.owned = 1;
    if (manager->debug) {
        std::printf("Zorva UI: surface %d [%s] loaded %dx%d (palette %d-%d) own=%d size=%d\n", slot,
                    label_or(label), width, height, palette_base, palette_base + palette_count - 1,
                    (int)s.owned, (int)source_bytes);
    }
    return (int)s.owned;
}

// Accepts one exact file length and requires the first 32 bytes to be zero. What follows is
// unpacked at two pixels per byte into a temporary buffer, which zorva_ui_surface_load copies. No
// colours are read here: the surface only notes a range of 16 starting at 0. A refused file or a
// failed allocation also empties the title slot.
int zorva_ui_load_title(ZorvaUiManager *manager, const uint8_t *bytes, size_t length) {
    if (!manager) return -1;
    bool ok = bytes && length == ZORVA_UI_TITLE_CG_BYTES;
    for (size_t i = 0; ok && i < 32; ++i) ok = bytes[i] == 0;
    if (!ok) {
        if (manager->debug)
            std::printf("Zorva UI: TITLE.CG requires the verified 328x1024 4bpp layout\n");
        zorva_ui_surface_free(manager, ZORVA_UI_SLOT_TITLE);
        return -1;
    }
    const size_t packed = length - 32;
    uint8_t *px = (uint8_t *)std::malloc(packed * 2);
    if (!px) {
        zorva_ui_surface_free(manager, ZORVA_UI_SLOT_TITLE);
        return -1;
    }
    for (size_t i = 0; i < packed; ++i) {
        // The high nibble is the left pixel: byte 0xA3 yields 10, then 3.
        px[2 * i] = bytes[32 + i] >> 4;
        px[2 * i + 1] = bytes[32 + i] & 15;
    }
    const int r = zorva_ui_surface_load(manager, ZORVA_UI_SLOT_TITLE, px, (int64_t)packed * 2, 328,
                                        1024, 0, 16, "TITLE.CG/4bpp-atlas");
    std::free(px);
    if (r != 1) return -1;
    set_source(manager->slots[ZORVA_UI_SLOT_TITLE], bytes, length);
    return 1;
}

// Locates the parts of a PP picture without copying: the two-letter tag, big-endian width and
// height, 512 bytes of colour words at offset 6, then one byte per pixel from 518. The view points
// into bytes, so that buffer must outlive it. Returns 0 on success, and on failure the view stays
// zeroed. Bytes after the last pixel are allowed.
int zorva_ui_dgt2_pp_view(const uint8_t *bytes, size_t length, ZorvaDgt2PpView *view) {
    if (!view) return -1;
    *view = ZorvaDgt2PpView{};
    if (!bytes || length <= 517 || bytes[0] != 'P' || bytes[1] != 'P') return -1;
    const uint32_t w = gk_be16(bytes + 2), h = gk_be16(bytes + 4);
    // The product is formed in 64 bits for the test. The 32-bit w * h stored afterwards cannot
    // wrap either, as 65535 * 65535 is still below 2^32.
    if (!w || !h || !has(length, 518, (uint64_t)w * h)) return -1;
    *view = ZorvaDgt2PpView{bytes + 518, bytes + 6, w * h, w, h};
    return 0;
}

// Finds the DGT2 entry with the given id and views the PP picture inside it. The whole table is
// checked before anything is returned, so one bad entry refuses the container even when the wanted
// entry is sound.
int zorva_ui_res_dgt2_pp_view(const uint8_t *bytes, size_t length, uint32_t id,
                              ZorvaDgt2PpView *view) {
    if (!view) return -1;
    *view = ZorvaDgt2PpView{};
    // The RES header of a DGT2 container; its entries are walked here, as
    // a container of pictures may hold more of them than a RES directory.
    if (!bytes || length <= 11 || length > UINT32_MAX || std::memcmp(bytes, "RES*", 4) != 0)
        return -1;
    const uint32_t count = gk_be16(bytes + 8);
    const uint64_t table_end = ZORVA_RES_HEADER_BYTES + (uint64_t)ZORVA_RES_ENTRY_BYTES * count;
    // The length stored in the file must match exactly, and the full table must fit, before any
    // entry is read in the loop.
    if (count == 0 || gk_be32(bytes + 4) != length || table_end > length) return -1;
    int64_t chosen = -1;
    uint64_t previous = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *e = bytes + ZORVA_RES_HEADER_BYTES + (uint64_t)ZORVA_RES_ENTRY_BYTES * i;
        const uint32_t entry_id = gk_be32(e + 4), offset = gk_be32(e + 8);
        // Each entry's data repeats its tag and id before the picture.
        if (std::memcmp(e, "DGT2", 4) != 0 || offset < table_end || !has(length, offset, 8) ||
            (i > 0 && offset <= previous) || std::memcmp(bytes + offset, "DGT2", 4) != 0 ||
            gk_be32(bytes + offset + 4) != entry_id)
            return -1;
        // Offsets must strictly rise. That is what lets the next entry's offset serve as the end
        // of the chosen one below.
        previous = offset;
        if (entry_id == id) chosen = i;  // the last one wins
    }
    if (chosen < 0) return -1;
    const uint8_t *e = bytes + ZORVA_RES_HEADER_BYTES + (uint64_t)ZORVA_RES_ENTRY_BYTES * chosen;
    // Skips the repeated tag and id, eight bytes in all, to reach the PP picture.
    const uint64_t from = (uint64_t)gk_be32(e + 8) + 8;
    // Entries carry no size that is read here, so an entry runs to the start of the next one, and
    // the last runs to the end of the file.
    const uint64_t to = chosen + 1 < count ? gk_be32(e + ZORVA_RES_ENTRY_BYTES + 8) : length;
    // The next entry may begin inside this one's eight-byte head.
    if (to < from) return -1;
    return zorva_ui_dgt2_pp_view(bytes + from, (size_t)(to - from), view);
}

// Converts the 256 big-endian colour words that a view points to. The buffer behind the view must
// still be alive.
int zorva_ui_dgt2_pp_palette_rgba(const ZorvaDgt2PpView *view, uint32_t colours[256]) {
    if (!view || !view->colour_words || !colours) return -1;
    for (uint32_t c = 0; c < 256; ++c)
        colours[c] = zorva_ui_colour(gk_be16(view->colour_words + 2 * c));
    return 0;
}

// Copies the viewed pixels into the slot and fills palette_b, not palette_a; the palette range is
// left at 0, 0. A missing view returns -1 before the slot is touched, whereas a failure in
// zorva_ui_surface_load comes after the slot was emptied. A result of 0 for lack of memory is
// passed on unchanged.
int zorva_ui_load_dgt2_pp_surface(ZorvaUiManager *manager, int slot, const ZorvaDgt2PpView *view,
                                  const char *label) {
    if (!manager || !view || !view->pixels) return -1;
    const int r = zorva_ui_surface_load(manager, slot, view->pixels, view->pixel_count,
                                        (int)view->width, (int)view->height, 0, 0, label);
    if (r != 1) return r;
    ZorvaUiSurface &s = manager->slots[slot];
    zorva_ui_dgt2_pp_palette_rgba(view, s.palette_b);
    // Hashes the raw 512 bytes as stored in the file, not the converted colours.
    s.palette_b_digest = zorva_ui_fnv1a32(view->colour_words, 512);
    s.palette_b_loaded = 1;
    return 1;
}

namespace {

// Shared by the warning and game-over loaders: takes picture id 0 from a RES* container. The
// source digest covers the whole container, not just the picture. An invalid container empties the
// slot, and an out-of-memory result of 0 is turned into -1.
int load_dgt2_file(ZorvaUiManager *manager, int slot, const uint8_t *bytes, size_t length,
                   const char *file, const char *label) {
    if (!manager) return -1;
    ZorvaDgt2PpView view;
    if (zorva_ui_res_dgt2_pp_view(bytes, length, 0, &view) != 0) {
        if (manager->debug)
            std::printf("Zorva UI: %s requires a valid RES* container DGT2 PP image\n", file);
        zorva_ui_surface_free(manager, slot);
        return -1;
    }
    if (zorva_ui_load_dgt2_pp_surface(manager, slot, &view, label) != 1) return -1;
    set_source(manager->slots[slot], bytes, length);
    return 1;
}

}  // namespace

int zorva_ui_load_warning(ZorvaUiManager *manager, const uint8_t *bytes, size_t length) {
    return load_dgt2_file(manager, ZORVA_UI_SLOT_WARNING, bytes, length, "WARNING.BIN",
                          "WARNING.BIN/DGT2#0");
}

int zorva_ui_load_gameover(ZorvaUiManager *manager, const uint8_t *bytes, size_t length) {
    return load_dgt2_file(manager, ZORVA_UI_SLOT_GAMEOVER, bytes, length, "GAMEOVER.BIN",
                          "GAMEOVER.BIN/DGT2#0");
}

// Takes a bare PP picture with no container around it. The length must be exactly 518 plus the
// pixel count, so trailing bytes that zorva_ui_dgt2_pp_view tolerates are refused here. Colours go
// to palette_a, with the raw words kept beside them.
int zorva_ui_load_logobg(ZorvaUiManager *manager, const uint8_t *bytes, size_t length) {
    if (!manager) return -1;
    ZorvaDgt2PpView view;
    if (zorva_ui_dgt2_pp_view(bytes, length, &view) != 0 ||
        length != 518 + (uint64_t)view.pixel_count) {
        zorva_ui_surface_free(manager, ZORVA_UI_SLOT_LOGOBG);
        return -1;
    }
    if (zorva_ui_surface_load(manager, ZORVA_UI_SLOT_LOGOBG, view.pixels, view.pixel_count,
                              (int)view.width, (int)view.height, 0, 256, "LOGOBG.DG2/PP") != 1)
        return -1;
    ZorvaUiSurface &s = manager->slots[ZORVA_UI_SLOT_LOGOBG];
    for (uint32_t c = 0; c < 256; ++c) {
        s.palette_a_words[c] = gk_be16(view.colour_words + 2 * c);
        s.palette_a[c] = zorva_ui_colour(s.palette_a_words[c]);
    }
    s.palette_a_digest = zorva_ui_fnv1a32(view.colour_words, 512);
    s.palette_a_loaded = 1;
    set_source(s, bytes, length);
    return 1;
}

namespace {

// Section sizes and absolute file offsets, filled by stmp_header. They may be relied on only when
// that function returned true.
struct StmpHeader {
    uint32_t header_size, map_size, palette_offset, tile_offset;
};

// Requires header, maps, palette and tiles to follow each other without gaps and to end exactly at
// the end of the file. Once this holds, a read that stays below palette_offset is inside the
// buffer, which is the only bound the map readers test.
bool stmp_header(const uint8_t *b, size_t length, StmpHeader *h) {
    if (!b || length < 32 || length > UINT32_MAX || std::memcmp(b, "STMP", 4) != 0) return false;
    if (gk_be32(b + 4) != length) return false;
    h->header_size = gk_be32(b + 8);
    h->map_size = gk_be32(b + 12);
    h->palette_offset = gk_be32(b + 16);
    h->tile_offset = gk_be32(b + 24);
    if (h->header_size < 32 || h->map_size < 8 || h->map_size % 2) return false;
    // Summed in 64 bits so that large fields cannot wrap into a match: 0xFFFFFFF0 + 0x30 would be
    // 0x20 in 32 bits.
    if ((uint64_t)h->palette_offset != (uint64_t)h->header_size + h->map_size) return false;
    if (gk_be32(b + 20) != 512 || (uint64_t)h->tile_offset != (uint64_t)h->palette_offset + 512)
        return false;
    if (gk_be32(b + 28) != ZORVA_UI_STMP_TILE_BYTES) return false;
    return (uint64_t)h->tile_offset + ZORVA_UI_STMP_TILE_BYTES == length;
}

}  // namespace

// Walks every map of an STMP file and reports sizes, tile use and flag counts. Results are
// gathered in a local receipt and copied out only at the end, so any refusal leaves out zeroed.
// Unlike the framing receipt, it does not require the maps to be adjacent or to fill their
// section.
int zorva_ui_stabg_tkweb_decode_receipt(const uint8_t *b, size_t length,
                                        ZorvaStmpDecodeReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    StmpHeader h;
    if (!stmp_header(b, length, &h)) return -1;
    ZorvaStmpDecodeReceipt r{};
    uint32_t offsets[ZORVA_UI_STMP_MAX_MAPS];
    uint32_t n = 0;
    uint64_t at = h.header_size;
    for (;;) {
        if (at + 4 > h.palette_offset) return -1;  // the zero word must come first
        const uint32_t v = gk_be32(b + at);
        at += 4;
        if (v == 0) break;
        // At most 63 offsets are taken; a 64th nonzero word refuses the file.
        if (n == 63) return -1;
        offsets[n++] = v;
    }
    if (n == 0 || at + 2 > h.palette_offset) return -1;
    const uint64_t after_zero = at;
    r.largest_tile = 0;
    for (uint32_t j = 0; j < n; ++j) {
        // The lower limit of 48 also keeps the start computed below from falling before the word
        // after the terminator. For example, 11 offsets and a terminator take 48 bytes, so with a
        // 32-byte header after_zero is 80 and offset 48 gives start 80.
        if (offsets[j] < 48 || offsets[j] % 2) return -1;
        // The maps are placed from the word after the zero terminator, as
        // the original reader does; with 11 offsets this is the section's
        // own start.
        const uint64_t start = after_zero - 48 + offsets[j];
        if (start + 4 > h.palette_offset) return -1;
        const uint32_t w = gk_be16(b + start), hh = gk_be16(b + start + 2);
        if (!w || !hh) return -1;
        const uint64_t cells = (uint64_t)w * hh;
        if (start + 4 + 2 * cells > h.palette_offset) return -1;
        uint16_t largest = 0;
        for (uint64_t c = 0; c < cells; ++c) {
            const uint16_t cell = gk_be16(b + start + 4 + 2 * c);
            // Bits 1-11 hold the tile number, bit 14 the mirror flag, and bit 15 is only counted.
            // Cell 0x4006 is tile 3, mirrored.
            const uint16_t tile = (cell >> 1) & 0x7FF;
            if (tile >= ZORVA_UI_STMP_TILES) return -1;
            if (tile > largest) largest = tile;
            r.mirrored_cells += (cell >> 14) & 1;
            r.bit15_cells += cell >> 15;
        }
        r.map_offsets[j] = offsets[j];
        r.map_widths[j] = (uint16_t)w;
        r.map_heights[j] = (uint16_t)hh;
        r.map_cells[j] = (uint32_t)cells;
        r.map_largest_tile[j] = largest;
        if (largest > r.largest_tile) r.largest_tile = largest;
        if (j == 0) {
            r.first_width = w;
            r.first_height = hh;
            // An absolute file offset to the map's width word, so its cells begin four bytes
            // later.
            r.first_map_start = (uint32_t)start;
        }
    }
    r.valid = r.valid_again = 1;
    r.file_length = (uint32_t)length;
    r.header_size = h.header_size;
    r.map_section_size = h.map_size;
    r.palette_offset = h.palette_offset;
    r.palette_size = 512;
    r.tile_data_offset = h.tile_offset;
    r.tile_data_size = ZORVA_UI_STMP_TILE_BYTES;
    r.map_count = n;
    r.tile_count = ZORVA_UI_STMP_TILES;
    std::memcpy(out, &r, sizeof r);
    return 0;
}

// A stricter reading of the same file than the decode receipt: the header must be 32 bytes, and
// the offset list and maps must fill their section exactly. Cells are checked as whole 16-bit
// values, without splitting off a tile number or flags.
int zorva_ui_stabg_stmp_framing_receipt(const uint8_t *b, size_t length,
                                        ZorvaStmpFramingReceipt *out) {
    if (!out) return -1;
    *out = ZorvaStmpFramingReceipt{};
    StmpHeader h;
    if (!stmp_header(b, length, &h) || h.header_size != 32) return -1;
    const uint64_t section = h.header_size, end = h.palette_offset;
    uint32_t offsets[ZORVA_UI_STMP_MAX_MAPS];
    uint32_t n = 0;
    uint64_t at = section;
    for (;;) {
        if (at + 4 > end) return -1;
        const uint32_t v = gk_be32(b + at);
        at += 4;
        if (v == 0) break;
        if (n == ZORVA_UI_STMP_MAX_MAPS) return -1;
        offsets[n++] = v;
    }
    // The first map must begin right after the zero word. A single offset plus the terminator
    // takes 8 bytes, so that offset must be 8.
    if (n == 0 || offsets[0] != at - section) return -1;
    ZorvaStmpFramingReceipt r{};
    uint64_t next = offsets[0];
    for (uint32_t j = 0; j < n; ++j) {
        // Measured from the section's start, each map right after the last.
        if (offsets[j] != next) return -1;
        const uint64_t start = section + offsets[j];
        if (start + 4 > end) return -1;
        const uint32_t w = gk_be16(b + start), hh = gk_be16(b + start + 2);
        if (w < 1 || w > 1024 || hh < 1 || hh > 1024) return -1;
        const uint64_t cells = (uint64_t)w * hh;
        if (start + 4 + 2 * cells > end) return -1;
        for (uint64_t c = 0; c < cells; ++c) {
            const uint32_t v = gk_be16(b + start + 4 + 2 * c);
            // Twice the cell value, plus four bytes, must lie within the tile data.
            if (2ull * v + 4 > ZORVA_UI_STMP_TILE_BYTES) return -1;
            if (v > r.largest_cell) r.largest_cell = v;
        }
        if (j == 0) {
            r.first_width = w;
            r.first_height = hh;
        }
        // Four bytes of width and height plus two per cell. A 2x3 map at offset 8 ends at 8 + 4 +
        // 12 = 24, which must be the next offset or, for the last map, the section size.
        next = offsets[j] + 4 + 2 * cells;
    }
    if (section + next != end) return -1;
    r.valid = r.valid_again = 1;
    r.file_length = (uint32_t)length;
    r.header_size = 32;
    r.map_section_size = h.map_size;
    r.palette_offset = h.palette_offset;
    r.palette_size = 512;
    r.tile_data_offset = h.tile_offset;
    r.tile_data_size = ZORVA_UI_STMP_TILE_BYTES;
    r.map_count = n;
    *out = r;
    return 0;
}

// Draws the first map into pixels, one byte per pixel, and hands back the 512 palette bytes as
// stored. The decode receipt checks the file first, which is why the drawing loop has no bounds
// tests of its own. On failure pixels and palette are untouched and out is zeroed.
int zorva_ui_stabg_decode_first_map(const uint8_t *b, size_t length, uint8_t *pixels,
                                    size_t capacity, uint8_t palette[512],
                                    ZorvaStmpMapResult *out) {
    if (!out) return -1;
    *out = ZorvaStmpMapResult{};
    if (!pixels || !palette) return -1;
    ZorvaStmpDecodeReceipt *r =
        (ZorvaStmpDecodeReceipt *)std::malloc(sizeof(ZorvaStmpDecodeReceipt));
    if (!r) return -1;
    // Files with bit 15 set in any cell, of any map, are refused here, although the receipt itself
    // accepts them.
    const bool ok = zorva_ui_stabg_tkweb_decode_receipt(b, length, r) == 0 && r->bit15_cells == 0;
    const uint32_t w = ok ? r->first_width : 0, h = ok ? r->first_height : 0;
    const uint64_t start = ok ? r->first_map_start : 0, tiles = ok ? r->tile_data_offset : 0;
    const uint32_t pal = ok ? r->palette_offset : 0;
    // The needed values were copied out above, so the receipt can be released once, before any of
    // the later returns.
    std::free(r);
    // Each cell becomes an 8x8 tile, hence 64 bytes per cell.
    if (!ok || !w || !h || capacity < (uint64_t)w * h * 64) return -1;
    std::memcpy(palette, b + pal, 512);
    const size_t row = (size_t)w * 8;
    ZorvaStmpMapResult m{};
    for (uint32_t cy = 0; cy < h; ++cy) {
        for (uint32_t cx = 0; cx < w; ++cx) {
            const uint16_t cell = gk_be16(b + start + 4 + 2 * ((uint64_t)cy * w + cx));
            const uint8_t *tile = b + tiles + (uint64_t)((cell >> 1) & 0x7FF) * 64;
            const bool mirror = (cell >> 14) & 1;
            m.mirrored_cells += mirror;
            for (uint32_t y = 0; y < 8; ++y) {
                uint8_t *dst = pixels + ((size_t)cy * 8 + y) * row + (size_t)cx * 8;
                // Mirroring swaps left and right only; the tile's lines keep their order.
                for (uint32_t x = 0; x < 8; ++x) dst[x] = tile[y * 8 + (mirror ? 7 - x : x)];
            }
        }
    }
    m.decoded = 1;
    m.width = w * 8;
    m.height = h * 8;
    *out = m;
    return 0;
}

// Decodes into a temporary 320x168 buffer, which corresponds to 40x21 cells, then stores it as a
// surface. The slot is emptied first, so the previous picture is gone even if decoding fails.
int zorva_ui_load_stabg(ZorvaUiManager *manager, const uint8_t *bytes, size_t length) {
    if (!manager) return -1;
    const size_t size = 320 * 168;
    zorva_ui_surface_free(manager, ZORVA_UI_SLOT_STABG);
    uint8_t *px = (uint8_t *)std::malloc(size);
    if (!px) return -1;
    uint8_t palette[512];
    ZorvaStmpMapResult m;
    // A larger map fails on capacity inside the decoder, but a smaller one or one of another shape
    // would pass, so the exact size is tested too.
    const bool ok = zorva_ui_stabg_decode_first_map(bytes, length, px, size, palette, &m) == 0 &&
                    m.width == 320 && m.height == 168;
    const int r = ok ? zorva_ui_surface_load(manager, ZORVA_UI_SLOT_STABG, px, (int64_t)size, 320,
                                             168, 0, 256, "STABG.BIN/STMP#0")
                     : -1;
    std::free(px);
    if (r != 1) return -1;
    ZorvaUiSurface &s = manager->slots[ZORVA_UI_SLOT_STABG];
    set_source(s, bytes, length);
    for (uint32_t c = 0; c < 256; ++c) {
        // STABG alone stores its colour words low byte first.
        s.palette_a_words[c] = gk_le16(palette + 2 * c);
        s.palette_a[c] = zorva_ui_colour(s.palette_a_words[c]);
    }
    s.palette_a_digest = zorva_ui_fnv1a32(palette, 512);
    s.palette_a_loaded = 1;
    return 1;
}

namespace {

// The compact FACE.BIN walk; fills the wanted record's descriptor on the
// way (index 20 or more wants none).
bool face_walk(const uint8_t *b, size_t length, uint32_t wanted, ZorvaFaceRecordDescriptor *d,
               ZorvaFaceCorpusReceipt *corpus) {
    // The length limit lets the file offsets found below fit the descriptor's 32-bit fields. Byte
    // 9 must hold the expected number of faces, because the loop always walks exactly that many.
    if (!b || length < 56 || length > UINT32_MAX || std::memcmp(b, "FACE", 4) != 0) return false;
    if (gk_be32(b + 4) != length || b[8] != 0 || b[9] != ZORVA_UI_FACES) return false;
    uint64_t r = 56;
    uint64_t header_digest = 0xcbf29ce484222325ull, payload_digest = 0xcbf29ce484222325ull,
             payload_bytes = 0;
    for (uint32_t i = 0; i < ZORVA_UI_FACES; ++i) {
        if (!has(length, r, 144)) return false;
        // The stream starts at the first multiple of four at or after the record's 128 leading
        // bytes. A record at 56 has its stream at 184; one at 57 would end those bytes at 185 and
        // have its stream at 188.
        const uint64_t s = (r + 131) & ~3ull;
        if (!has(length, s, 16) || std::memcmp(b + s, "PRS3", 4) != 0) return false;
        const uint32_t format = gk_be32(b + s + 4), decoded = gk_be32(b + s + 8),
                       payload = gk_be32(b + s + 12);
        if (format != 1 || decoded != ZORVA_UI_FACE_PIXELS || payload == 0 ||
            !has(length, s + 16, payload))
            return false;
        // Filled before the remaining records have been checked, so a caller must not use the
        // descriptor unless the walk returns true.
        if (i == wanted && d) {
            *d = ZorvaFaceRecordDescriptor{1,
                                           i,
                                           (uint32_t)r,
                                           (uint32_t)(s - r),
                                           (uint32_t)s,
                                           16 + payload,
                                           (uint32_t)s + 16,
                                           payload,
                                           format,
                                           decoded};
        }
        // The two digests run on across the records, one over the stream headers and one over the
        // payloads. Leading bytes and padding enter neither.
        for (uint32_t k = 0; k < 16; ++k) header_digest = gk_fnv1a64_byte(header_digest, b[s + k]);
        for (uint32_t k = 0; k < payload; ++k)
            payload_digest = gk_fnv1a64_byte(payload_digest, b[s + 16 + k]);
        payload_bytes += payload;
        // The next record follows the payload directly, without alignment; only streams are
        // aligned.
        r = s + 16 + payload;
    }
    // Exactly two zero bytes must remain after the last record.
    if (length - r != 2 || b[r] != 0 || b[r + 1] != 0) return false;
    if (corpus) {
        corpus->header_digest = header_digest;
        corpus->payload_digest = payload_digest;
        corpus->payload_bytes = (uint32_t)payload_bytes;
    }
    return true;
}

}  // namespace

// Returns 1 when the whole file passes the walk, otherwise 0. The result pointer is optional, and
// passing the face count as the wanted index asks for no descriptor.
int zorva_ui_face_layout_detect(const uint8_t *bytes, size_t length, ZorvaFaceLayout *out) {
    if (out) *out = ZorvaFaceLayout{};
    if (!face_walk(bytes, length, ZORVA_UI_FACES, nullptr, nullptr)) return 0;
    if (out)
        *out = ZorvaFaceLayout{1, 56, ZORVA_UI_FACES, 0, ZORVA_UI_FACE_SIDE, ZORVA_UI_FACE_SIDE};
    return 1;
}

// Returns 1 and the place of one face's parts in the file. The walk covers all records whatever
// the index, so damage in another face also refuses this one. The local copy keeps a half-checked
// descriptor from reaching out.
int zorva_ui_face_compact_record_descriptor(const uint8_t *bytes, size_t length, uint32_t index,
                                            ZorvaFaceRecordDescriptor *out) {
    if (!out) return 0;
    *out = ZorvaFaceRecordDescriptor{};
    if (index >= ZORVA_UI_FACES) return 0;
    ZorvaFaceRecordDescriptor d{};
    if (!face_walk(bytes, length, index, &d, nullptr)) return 0;
    *out = d;
    return 1;
}

int zorva_ui_face_full_entry_count(void) { return 0; }

int zorva_ui_load_faces(void) { return -1; }

// Loads one face from its own record: 128 bytes holding 64 big-endian colour words, then a PRS3
// stream. The length must cover at least those bytes and a 16-byte stream header, which also
// bounds the tag search below.
int zorva_ui_load_face_record(ZorvaUiManager *manager, const uint8_t *record, size_t length,
                              int face, int width, int height) {
    if (!manager || face < 0 || face >= (int)ZORVA_UI_FACES) return -1;
    const int slot = (int)ZORVA_UI_SLOT_FACE0 + face;
    zorva_ui_surface_free(manager, slot);  // a refused record leaves the slot empty
    if (!record || length <= 143 || width != (int)ZORVA_UI_FACE_SIDE ||
        height != (int)ZORVA_UI_FACE_SIDE)
        return -1;
    // Alignment in the file can put up to three padding bytes before the stream, so the tag is
    // looked for at 128 to 131.
    size_t at = 128;
    while (at <= 131 && std::memcmp(record + at, "PRS3", 4) != 0) ++at;
    if (at > 131) return -1;
    ZorvaPrs3Header h;
    if (!zorva_v1_prs3_parse_header(record + at, length - at, &h) ||
        h.decoded_size != ZORVA_UI_FACE_PIXELS)
        return -1;
    uint8_t px[ZORVA_UI_FACE_PIXELS];
    const ZorvaPrs3Result r = zorva_v1_prs3_decompress(h.payload, h.payload_size, px,
                                                       ZORVA_UI_FACE_PIXELS, ZORVA_UI_FACE_PIXELS);
    if (!r.complete || r.written != ZORVA_UI_FACE_PIXELS) return -1;
    // The record supplies only 64 colours, so a pixel above 63 would have no entry in the palette.
    for (uint8_t v : px) {
        if (v > 63) return -1;
    }
    if (zorva_ui_surface_load(manager, slot, px, sizeof px, width, height, 0, 64, "FACE.BIN") != 1)
        return -1;
    ZorvaUiSurface &s = manager->slots[slot];
    for (uint32_t c = 0; c < 64; ++c) {
        s.palette_a_words[c] = gk_be16(record + 2 * c);
        s.palette_a[c] = zorva_ui_colour(s.palette_a_words[c]);
    }
    s.palette_a_digest = zorva_ui_fnv1a32(record, 128);
    s.palette_a_loaded = 1;
    return 1;
}

// Expands a bare PRS3 stream. The output size comes from the stream's header and is limited only
// by capacity; 48x48 is not enforced. Returns -1 for a missing out or status, 1 when decoding
// completed and 0 otherwise.
int zorva_ui_expand_face_record_48x48(const uint8_t *stream, size_t length, uint8_t *out,
                                      size_t capacity, ZorvaFaceExpandStatus *status) {
    if (!out || !status) return -1;
    *status = ZorvaFaceExpandStatus{};
    status->input_length = length > UINT32_MAX ? UINT32_MAX : (uint32_t)length;
    ZorvaPrs3Header h;
    if (!zorva_v1_prs3_parse_header(stream, length, &h)) return 0;
    if (h.decoded_size > capacity) {
        status->status = 3;
        return 0;
    }
    const ZorvaPrs3Result r =
        zorva_v1_prs3_decompress(h.payload, h.payload_size, out, h.decoded_size, h.decoded_size);
    // Status 4 means complete, and 3 means too large for the buffer or cut short. It stays 0 when
    // the header could not be parsed.
    status->status = r.complete ? 4 : 3;
    return r.complete ? 1 : 0;
}

// Summarises the whole face file after a successful walk, with no stream decompressed.
int zorva_ui_face_prs3_corpus_receipt(const uint8_t *bytes, size_t length,
                                      ZorvaFaceCorpusReceipt *out) {
    if (!out) return 0;
    *out = ZorvaFaceCorpusReceipt{};
    ZorvaFaceCorpusReceipt c{};
    if (!face_walk(bytes, length, ZORVA_UI_FACES, nullptr, &c)) return 0;
    c.valid = 1;
    c.record_count = ZORVA_UI_FACES;
    c.file_length = (uint32_t)length;
    c.source_digest = zorva_ui_fnv1a64(bytes, length);
    // Computed rather than measured: the walk has already required each stream header to declare
    // this decoded size.
    c.decoded_bytes = ZORVA_UI_FACES * ZORVA_UI_FACE_PIXELS;
    *out = c;
    return 1;
}

// Describes one face and digests its parts separately. With enable at 0 the result is all zero;
// enabled is set before the lookup, so a caller can tell a failed lookup from a disabled one.
int zorva_ui_face_prs3_capture_target(const uint8_t *bytes, size_t length, uint32_t index,
                                      int enable, ZorvaFaceCaptureTarget *out) {
    if (!out) return 0;
    *out = ZorvaFaceCaptureTarget{};
    if (!enable) return 0;
    out->enabled = 1;
    ZorvaFaceRecordDescriptor d;
    if (!zorva_ui_face_compact_record_descriptor(bytes, length, index, &d)) return 0;
    out->descriptor = d;
    out->source_digest = zorva_ui_fnv1a64(bytes, length);
    // Covers only the 128 leading bytes, without any padding before the stream.
    out->prefix_digest = zorva_ui_fnv1a64(bytes + d.record_start, 128);
    out->header_digest = zorva_ui_fnv1a64(bytes + d.stream_start, 16);
    out->payload_digest = zorva_ui_fnv1a64(bytes + d.payload_start, d.payload_size);
    out->valid = d.found && out->prefix_digest && out->payload_digest;
    return (int)out->valid;
}

// Runs the capture for each face and chains the sizes and payload digests in face order. Each call
// walks and hashes the file again, so the cost grows with the number of faces times the file
// length.
int zorva_ui_face_prs3_capture_campaign(const uint8_t *bytes, size_t length, int enable,
                                        ZorvaFaceCaptureCampaign *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!enable) return 0;
    out->enabled = 1;
    uint64_t sizes = 0xcbf29ce484222325ull, digests = 0xcbf29ce484222325ull;
    bool overflow = false;
    for (uint32_t i = 0; i < ZORVA_UI_FACES; ++i) {
        ZorvaFaceCaptureTarget &t = out->targets[i];
        // A failed target adds zeros to both chains instead of stopping the loop; the count of
        // valid targets is what later refuses the result.
        out->targets_valid += (uint32_t)zorva_ui_face_prs3_capture_target(bytes, length, i, 1, &t);
        uint8_t size_bytes[4], digest_bytes[8];
        // Numbers are hashed as big-endian bytes, the high half of a digest first, so the chains
        // do not depend on the host's byte order.
        gk_put_be32(size_bytes, t.descriptor.payload_size);
        gk_put_be32(digest_bytes, (uint32_t)(t.payload_digest >> 32));
        gk_put_be32(digest_bytes + 4, (uint32_t)t.payload_digest);
        for (uint8_t b : size_bytes) sizes = gk_fnv1a64_byte(sizes, b);
        for (uint8_t b : digest_bytes) digests = gk_fnv1a64_byte(digests, b);
        // A sum smaller than the running total means that the counter wrapped.
        if (out->payload_bytes + t.descriptor.payload_size < out->payload_bytes) overflow = true;
        out->payload_bytes += t.descriptor.payload_size;
    }
    out->size_chain_digest = sizes;
    out->payload_chain_digest = digests;
    out->valid = out->targets_valid == ZORVA_UI_FACES && out->payload_bytes && !overflow &&
                 sizes != 0xcbf29ce484222325ull && digests != ZORVA_FACE_CAMPAIGN_EMPTY_CHAIN;
    return (int)out->valid;
}

// Brings one archive entry into a slot and returns 0 on success, unlike the other loaders, which
// return 1. Results -1 to -3 come before the slot is touched, so its old surface stays; -4 comes
// from zorva_ui_surface_load. The palette range is only recorded, and no colours are loaded.
int zorva_ui_load_bpk_runtime_surface(ZorvaUiManager *manager, int slot, const uint8_t *archive,
                                      size_t length, const ZorvaBpkHandoffRow *row,
                                      int palette_base, int palette_count, const char *label,
                                      ZorvaUiBpkImport *out) {
    if (out) *out = ZorvaUiBpkImport{};
    if (!manager || !archive || !row || !out) return -1;
    out->entry_index = row->entry_index;
    out->data_start = row->data_start;
    out->width = row->width;
    out->height = row->height;
    out->surface_class = row->surface_class;
    // Kinds 1 and 3 can be imported, but only when marked ready and with a nonzero size. Kinds 2
    // and 4 get their own flags; everything else, including an unready kind 1 or 3, is reported as
    // not_ready.
    if ((row->kind != 1 && row->kind != 3) || !row->ready || !row->surface_bytes) {
        if (row->kind == 2) {
            out->blocked_compressed = 1;
        } else if (row->kind == 4) {
            out->blocked_truncated = 1;
        } else {
            out->not_ready = 1;
        }
        return -2;
    }
    uint8_t *buf = (uint8_t *)std::malloc(row->surface_bytes);
    if (!buf) return -3;
    size_t n = 0;
    const int rc =
        row->kind == 1
            ? zorva_v1_bpk_archive_extract_stored_surface(archive, length, row->entry_index, buf,
                                                          row->surface_bytes, nullptr, &n)
            : zorva_v1_bpk_archive_decode_surface(archive, length, row->entry_index, buf,
                                                  row->surface_bytes, nullptr, &n);
    // A short result counts as a failure, even if the extractor reported success.
    if (rc != 0 || n != row->surface_bytes) {
        std::free(buf);
        return -3;
    }
    // A nonzero row_bytes becomes the surface width, so padding at the end of rows stays part of
    // the picture: width 30 with row_bytes 32 gives a surface 32 wide, while out->width still says
    // 30.
    const int loaded = zorva_ui_surface_load(
        manager, slot, buf, (int64_t)n, (int)(row->row_bytes ? row->row_bytes : row->width),
        (int)row->height, palette_base, palette_count, label ? label : "MENU.BPK");
    std::free(buf);
    if (loaded != 1) return -4;
    out->loaded = 1;
    out->bytes_loaded = (uint32_t)n;
    return 0;
}

// Names the results of zorva_ui_load_bpk_runtime_surface. The codes must stay in step with its
// return values; results of the other loaders mean different things, as 1 would come out as
// "unknown".
const char *zorva_ui_bpk_import_status_name(int code) {
    switch (code) {
    case 0: return "ok";
    case -1: return "null";
    case -2: return "not-ready";
    case -3: return "extract";
    case -4: return "load";
    default: return "unknown";
    }
}

void zorva_ui_blit_surface(ZorvaUiManager *, int, int, int) {}
void zorva_ui_blit_surface_flip(ZorvaUiManager *, int, int, int) {}
void zorva_ui_render_title(ZorvaUiManager *) {}
void zorva_ui_render_warning(ZorvaUiManager *) {}
void zorva_ui_render_gameover(ZorvaUiManager *) {}
void zorva_ui_render_stabg(ZorvaUiManager *) {}
void zorva_ui_render_portrait(ZorvaUiManager *, int, int, int) {}
void zorva_ui_surface_remap_pal(ZorvaUiManager *, int, int) {}
void zorva_ui_surface_darken(ZorvaUiManager *, int, int) {}
