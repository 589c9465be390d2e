// Title B's Amiga title animation and language screens. TITL.DAT is a chain
// of big-endian chunks ("AN" size, "PL" palette, "EN" first frame, 31 "DL"
// delta frames with their display times, "DO" end); the program file
// APPB.HMX of the 3.1 editions and of the multilingual 3.5 edition holds the
// language-selection screen as a palette and a delta frame at fixed offsets.
// Frames are 320 x 200, one colour index 0-15 a byte.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    RQZ_AMIGA_FRAME_WIDTH = 320,
    RQZ_AMIGA_FRAME_HEIGHT = 200,
    RQZ_AMIGA_FRAME_PIXELS = 64000,
    RQZ_AMIGA_TITL_DELTAS = 31,
};

struct RqzV1AmigaTitlDescription {
    uint16_t width, height, planes;
    uint16_t first_display_time;
    uint16_t delta_display_times[RQZ_AMIGA_TITL_DELTAS];
    uint16_t delta_count;
    uint32_t total_display_time;  // all 32 display times
};

struct RqzV1AmigaRgb {
    uint8_t red, green, blue;  // 0-15
};

struct RqzV1AmigaTitlPalette {
    RqzV1AmigaRgb colours[16];  // entries the file does not list stay 0
    uint32_t count;
};

struct RqzV1AmigaFrameReceipt {
    uint16_t width, height;
    uint16_t display_time;
    uint16_t delta_index;
    uint64_t consumed;  // bytes read, to the end of the last command
    uint64_t pixels;    // written or skipped: 64,000 on success
};

struct RqzV1AmigaLanguageScreen {
    RqzV1AmigaRgb colours[16];
    uint16_t width, height, display_time, delta_index;
    uint64_t consumed;
};

// 0 with the description (zeroed first) of a whole, well-formed file; -1.
int rqz_v1_amiga_titl_dat_decode(const uint8_t *file, size_t size, RqzV1AmigaTitlDescription *description);
// 0 with the palette; -1 (a count above 16, a length that does not match
// it, a value above 15).
int rqz_v1_amiga_titl_dat_decode_palette(const uint8_t *file, size_t size, RqzV1AmigaTitlPalette *palette);
// 1 with the first frame in `frame` (at least 64,000 bytes); 0, the frame
// then partly drawn.
int rqz_v1_amiga_titl_dat_decode_initial_frame(const uint8_t *file, size_t size, uint8_t *frame, size_t frame_size,
                                               RqzV1AmigaFrameReceipt *receipt);
// 1 with delta frame `index` (0-30) applied to `frame`; 0 with the frame
// unchanged.
int rqz_v1_amiga_titl_dat_apply_delta(const uint8_t *file, size_t size, int index, uint8_t *frame,
                                      size_t frame_size, RqzV1AmigaFrameReceipt *receipt);
// 1 when a delta frame covered all 64,000 pixels; 0 (the frame may be
// partly changed).
int rqz_v1_amiga_grf1_apply_delta(const uint8_t *data, size_t length, uint8_t *frame, size_t frame_size,
                                  RqzV1AmigaFrameReceipt *receipt);
// The language screens of the 3.1 editions and of the multilingual 3.5
// edition: 1 with the frame drawn (and the palette in `screen` when given);
// 0.
int rqz_v1_amiga_appb_decode_language_selection(const uint8_t *file, size_t size, uint8_t *frame,
                                                size_t frame_size, RqzV1AmigaLanguageScreen *screen);
int rqz_v1_amiga_a35m_appb_decode_language_selection(const uint8_t *file, size_t size, uint8_t *frame,
                                                     size_t frame_size, RqzV1AmigaLanguageScreen *screen);
