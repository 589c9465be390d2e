// The seam between the FM Towns code and whatever host supplies the
// machine's services the program does not emulate itself: BIOS service
// calls, byte-wide port input and output, and the font ROM's 16x16
// Shift-JIS glyphs. One process-wide binding of a table of optional
// callbacks; every request goes through it and answers a fixed negative
// code when no host, argument or callback is there. The built-in host, the
// font ROM shim, serves glyphs from a 262,144-byte ROM image that the host
// process installs (and keeps alive: the shim does not copy it).
//
// Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    FMTOWNS_BIOS_OK = 0,
    FMTOWNS_BIOS_NO_HOST = -1,        // for a glyph through the shim: no ROM installed
    FMTOWNS_BIOS_UNKNOWN_SERVICE = -2,
    FMTOWNS_BIOS_BAD_ARGUMENT = -3,   // missing context, output or capacity
    FMTOWNS_BIOS_NO_CALLBACK = -4,
    FMTOWNS_BIOS_NOT_A_GLYPH = -5,    // not a Shift-JIS character, or outside the ROM
};

enum : uint32_t {
    FMTOWNS_FONT_ROM_SIZE = 262144,
    FMTOWNS_FONT_ROM_GLYPHS = 8192,
    FMTOWNS_FONT_GLYPH_BYTES = 32,    // 16 rows of two bytes
};

typedef int (*FmtownsBiosServiceFn)(void *data, void *context);

struct FmtownsBiosHost {
    void *data;  // passed first to every callback
    FmtownsBiosServiceFn service_0x20;
    FmtownsBiosServiceFn service_0x40;
    FmtownsBiosServiceFn service_0x48;
    FmtownsBiosServiceFn service_0x80;
    int (*io_read_u8)(void *data, uint16_t port, uint8_t *out);
    int (*io_write_u8)(void *data, uint16_t port, uint8_t value);
    int (*fetch_sjis_glyph)(void *data, uint8_t lead, uint8_t trail, uint8_t *out, size_t capacity,
                            size_t *out_size, uint32_t *out_width, uint32_t *out_height);
};

// Binds the table (or none) and answers the one bound before.
const FmtownsBiosHost *fmtowns_bios_host_bind_pc34(const FmtownsBiosHost *host);
const FmtownsBiosHost *fmtowns_bios_host_current_pc34(void);
void fmtowns_bios_host_unbind_pc34(void);

// Service 0x20, 0x40, 0x48 or 0x80 with the caller's context (its register
// values, passed through untouched). A callback's own answer comes back
// unchanged.
int fmtowns_bios_host_call_pc34(uint32_t service, void *context);
int fmtowns_bios_host_io_read_u8_pc34(uint16_t port, uint8_t *out);
int fmtowns_bios_host_io_write_u8_pc34(uint16_t port, uint8_t value);
int fmtowns_bios_host_fetch_sjis_glyph_pc34(uint8_t lead, uint8_t trail, uint8_t *out, size_t capacity,
                                            size_t *out_size, uint32_t *out_width, uint32_t *out_height);

// Installs an image of exactly 262,144 bytes (1); null unloads (1); any
// other size answers 0 and changes nothing.
int fmtowns_tbios_shim_load_rom_pc34(const uint8_t *image, size_t size);
int fmtowns_tbios_shim_has_rom_pc34(void);
// The built-in table: its only callback is the ROM glyph source, which
// turns a Shift-JIS pair into its JIS row and cell and those into the ROM's
// glyph index.
const FmtownsBiosHost *fmtowns_tbios_shim_host_pc34(void);
