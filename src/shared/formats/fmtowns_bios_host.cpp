/*
 * Routes service calls, port reads and writes, and glyph requests to the currently bound host
 * table, and supplies a built-in host that reads glyphs from a font ROM image. Routed calls check
 * for a bound host first, then any pointer argument, then the callback, whose result they pass
 * back unchanged. The built-in host serves glyphs once it is bound and a ROM is loaded, two
 * independent steps that may come in either order. Both pointers are borrowed, so the table and
 * the image must outlive their use.
 */
#include "shared/formats/fmtowns_bios_host.h"

#include <cstring>

namespace {

// The JIS row and cell of a Shift-JIS pair.
int jis_row_cell(uint8_t lead, uint8_t trail, int *row, int *cell) {
    int b;
    if (lead >= 0x81 && lead <= 0x9F) {
        b = lead - 0x81;
    } else if (lead >= 0xE0 && lead <= 0xFC) {
        // Continues where the first lead range stops: 0x9F gives 30 and 0xE0 gives 31, so the gap
        // between the ranges uses up no rows.
        b = lead - 0xC1;
    } else {
        return FMTOWNS_BIOS_NOT_A_GLYPH;
    }
    if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return FMTOWNS_BIOS_NOT_A_GLYPH;
    // Each lead byte spans two rows. In the lower one, trails above 0x7F subtract one more because
    // 0x7F is skipped: 0x7E gives cell 0x5F and 0x80 gives 0x60. The pair 0x82 0x60 gives row
    // 0x23, cell 0x41.
    if (trail > 0x9E) {
        *row = 2 * b + 0x22;
        *cell = trail - 0x7D;
    } else {
        *row = 2 * b + 0x21;
        *cell = trail < 0x7F ? trail - 0x1F : trail - 0x20;
    }
    // Leads from 0xF0 up are refused here: 0xEF still reaches rows 0x7D and 0x7E, but 0xF0 starts
    // at 0x7F.
    if (*row > 0x7E || *cell < 0x21 || *cell > 0x7E) return FMTOWNS_BIOS_NOT_A_GLYPH;
    return FMTOWNS_BIOS_OK;
}

// Where the ROM keeps the glyph of a JIS row and cell; -1 outside it.
int rom_glyph_index(int row, int cell) {
    const int k = cell < 0x40 ? 0 : cell < 0x60 ? 1 : 2;
    int index;
    if (row <= 0x27) {
        static const int k_offsets[3] = {0, 0x200, 0x100};
        // Row 0x23, cell 0x41 gives 32 * 3 + 1 + 0x200 = 609.
        index = 32 * (row % 8) + (cell % 32) + k_offsets[k];
    } else {
        // Floor division: rows 0x28-0x2F give -1.
        const int q = row >= 0x30 ? (row - 0x30) / 16 : -1;
        // Every sixteen rows take three banks of 512 glyphs, one for each k. Row 0x30, cell 0x21
        // gives 512 * 2 + 0 + 1 = 1025.
        index = 512 * (3 * q + k + 2) + 32 * (row % 16) + (cell % 32);
    }
    // The lower bound matters for rows 0x28-0x2F, where cells below 0x40 come out negative.
    return index >= 0 && index < (int)FMTOWNS_FONT_ROM_GLYPHS ? index : -1;
}

const FmtownsBiosHost *s_bound = nullptr;
const uint8_t *s_rom = nullptr;
int s_rom_loaded = 0;

int shim_glyph(void *data, uint8_t lead, uint8_t trail, uint8_t *out, size_t capacity, size_t *out_size,
               uint32_t *out_width, uint32_t *out_height) {
    (void)data;
    // Without a ROM the caller gets the same code as with no host bound.
    if (!s_rom) return FMTOWNS_BIOS_NO_HOST;
    if (!out || capacity == 0) return FMTOWNS_BIOS_BAD_ARGUMENT;
    int row = 0, cell = 0;
    const int r = jis_row_cell(lead, trail, &row, &cell);
    if (r != FMTOWNS_BIOS_OK) return r;
    // The character is checked before the room for it.
    if (capacity < FMTOWNS_FONT_GLYPH_BYTES) return FMTOWNS_BIOS_BAD_ARGUMENT;
    const int index = rom_glyph_index(row, cell);
    if (index < 0 || !s_rom_loaded) return FMTOWNS_BIOS_NOT_A_GLYPH;
    std::memcpy(out, s_rom + (size_t)index * FMTOWNS_FONT_GLYPH_BYTES, FMTOWNS_FONT_GLYPH_BYTES);
    if (out_size) *out_size = FMTOWNS_FONT_GLYPH_BYTES;
    if (out_width) *out_width = 16;
    if (out_height) *out_height = 16;
    return FMTOWNS_BIOS_OK;
}

// As a bound host this answers glyph requests only; the four services and port access return
// FMTOWNS_BIOS_NO_CALLBACK.
const FmtownsBiosHost k_shim = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, shim_glyph};

}  // namespace

// Returns the earlier host so that a caller can bind its own for a while and then restore it.
// Binding null has the same effect as unbinding.
const FmtownsBiosHost *fmtowns_bios_host_bind_pc34(const FmtownsBiosHost *host) {
    const FmtownsBiosHost *previous = s_bound;
    s_bound = host;
    return previous;
}

const FmtownsBiosHost *fmtowns_bios_host_current_pc34(void) { return s_bound; }

void fmtowns_bios_host_unbind_pc34(void) { s_bound = nullptr; }

int fmtowns_bios_host_call_pc34(uint32_t service, void *context) {
    if (!s_bound) return FMTOWNS_BIOS_NO_HOST;
    // Tested before the service number, so an unknown service with a null context reports a bad
    // argument.
    if (!context) return FMTOWNS_BIOS_BAD_ARGUMENT;
    FmtownsBiosServiceFn handler;
    switch (service) {
    case 0x20: handler = s_bound->service_0x20; break;
    case 0x40: handler = s_bound->service_0x40; break;
    case 0x48: handler = s_bound->service_0x48; break;
    case 0x80: handler = s_bound->service_0x80; break;
    default: return FMTOWNS_BIOS_UNKNOWN_SERVICE;
    }
    if (!handler) return FMTOWNS_BIOS_NO_CALLBACK;
    return handler(s_bound->data, context);
}

int fmtowns_bios_host_io_read_u8_pc34(uint16_t port, uint8_t *out) {
    if (!s_bound) return FMTOWNS_BIOS_NO_HOST;
    if (!out) return FMTOWNS_BIOS_BAD_ARGUMENT;
    if (!s_bound->io_read_u8) return FMTOWNS_BIOS_NO_CALLBACK;
    return s_bound->io_read_u8(s_bound->data, port, out);
}

int fmtowns_bios_host_io_write_u8_pc34(uint16_t port, uint8_t value) {
    if (!s_bound) return FMTOWNS_BIOS_NO_HOST;
    if (!s_bound->io_write_u8) return FMTOWNS_BIOS_NO_CALLBACK;
    return s_bound->io_write_u8(s_bound->data, port, value);
}

int fmtowns_bios_host_fetch_sjis_glyph_pc34(uint8_t lead, uint8_t trail, uint8_t *out, size_t capacity,
                                            size_t *out_size, uint32_t *out_width, uint32_t *out_height) {
    if (!s_bound) return FMTOWNS_BIOS_NO_HOST;
    if (!out || capacity == 0) return FMTOWNS_BIOS_BAD_ARGUMENT;
    if (!s_bound->fetch_sjis_glyph) return FMTOWNS_BIOS_NO_CALLBACK;
    return s_bound->fetch_sjis_glyph(s_bound->data, lead, trail, out, capacity, out_size, out_width, out_height);
}

// A null image unloads the ROM and succeeds whatever the size. An image of the wrong size returns
// 0 and leaves the earlier ROM in place.
int fmtowns_tbios_shim_load_rom_pc34(const uint8_t *image, size_t size) {
    if (!image) {
        s_rom = nullptr;
        s_rom_loaded = 0;
        return 1;
    }
    if (size != FMTOWNS_FONT_ROM_SIZE) return 0;
    s_rom = image;
    s_rom_loaded = 1;
    return 1;
}

int fmtowns_tbios_shim_has_rom_pc34(void) { return s_rom && s_rom_loaded ? 1 : 0; }

const FmtownsBiosHost *fmtowns_tbios_shim_host_pc34(void) { return &k_shim; }
