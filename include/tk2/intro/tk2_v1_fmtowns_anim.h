// Title C's start-up animation streams of the FM Towns disc ("SWOOSH",
// "TITLE", "END") and of the Amiga edition ("SWSH.DAT", "TITL.DAT",
// "ENDA.DAT"): tagged chunks with big-endian headers, 16-colour palettes,
// run-length-coded 4-bit frames drawn over the previous one, the title's
// sound with its cues and a small loop construct. Everything reads the
// stream in place and never writes to it; pictures are the caller's.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int TK2_FMTOWNS_ANIM_MAX_LOOPS = 8;
inline constexpr int TK2_FMTOWNS_TITLE_CUES = 5;

struct Tk2FmtownsAnimInfo {
    int32_t ok;
    int32_t stream_length;
    int32_t chunk_count;
    uint16_t width, height, bits, kind;
    int32_t an, pl, en, dl, sd, br, so, do_, fo, ne, bn;
};

struct Tk2FmtownsAnimFrameReceipt {
    int32_t ok;
    uint16_t width, height;
    int32_t bits;
    int32_t frame_index;
    int32_t frames_decoded;
    int16_t parameter;
    int16_t reserved;
    int32_t next_position;
    int32_t codes_decoded;
    uint32_t check;  // FNV-1a 32 of the picture's width' x height / 2 bytes
};

struct Tk2FmtownsAnimPalette {
    int32_t ok;
    int32_t entry_count;
    uint32_t position;
    uint8_t rgb[16][3];
    uint32_t check;
};

struct Tk2FmtownsTitleCue {
    int32_t position;
    int32_t frame_index;
    int16_t one;
    int16_t word0;  // the two bytes as stored
    int16_t word1;  // big-endian
    int16_t rate;
};

struct Tk2FmtownsTitleSound {
    int32_t ok;
    int32_t position;
    uint16_t sample_count;
    const uint8_t *samples;
    uint32_t check;
    int32_t cue_count;
    Tk2FmtownsTitleCue cues[TK2_FMTOWNS_TITLE_CUES];
};

struct Tk2FmtownsLoopFrame {
    uint32_t body_start;
    uint32_t after_ne;
    uint32_t after_bn;
    uint16_t remaining;
    uint8_t between;
    uint8_t reserved;
};

// A walk in execution order that the caller keeps between frames, so that
// showing the next frame decodes one frame instead of replaying all before
// it. The picture it draws into must be the same buffer on every call.
struct Tk2FmtownsAnimWalk {
    const uint8_t *stream;
    size_t size;
    uint32_t position;
    uint32_t visits;
    uint32_t visit_limit;
    int32_t open_loops;
    Tk2FmtownsLoopFrame loops[TK2_FMTOWNS_ANIM_MAX_LOOPS];
    int32_t frames;        // frame chunks met so far
    uint16_t width, height;  // animation size (0 until the first frame gives it)
    uint16_t bits;
    uint8_t decode;          // draw frames (0: only count them)
    uint8_t palette_failed;  // an invalid "PL" was met
    Tk2FmtownsAnimPalette palette;  // in force at the position
    int32_t failed;
    int32_t ended;
};

int tk2_v1_fmtowns_anim_stream_parse(const uint8_t *stream, size_t size, Tk2FmtownsAnimInfo *info);
int tk2_v1_fmtowns_anim_stream_is_hme242_swoosh(const Tk2FmtownsAnimInfo *info);
int tk2_v1_fmtowns_anim_stream_is_hme242_title(const Tk2FmtownsAnimInfo *info);
int tk2_v1_fmtowns_anim_stream_is_hme242_end(const Tk2FmtownsAnimInfo *info);

// Frame n by replaying frames 0 to n into the picture.
int tk2_v1_fmtowns_anim_stream_decode_frame(const uint8_t *stream, size_t size, int n, uint8_t *picture,
                                            size_t capacity, Tk2FmtownsAnimFrameReceipt *receipt);
int tk2_v1_fmtowns_anim_stream_decode_palette(const uint8_t *stream, size_t size, Tk2FmtownsAnimPalette *out);
int tk2_v1_fmtowns_anim_stream_decode_palette_for_frame(const uint8_t *stream, size_t size, int n,
                                                        Tk2FmtownsAnimPalette *out);
int tk2_v1_fmtowns_anim_stream_decode_palette_record(const uint8_t *stream, size_t size, size_t position,
                                                     Tk2FmtownsAnimPalette *out);
int fmtowns_open_loop(const uint8_t *stream, size_t size, size_t position, int count, Tk2FmtownsLoopFrame *out);
int tk2_v1_fmtowns_anim_stream_decode_title_sound(const uint8_t *stream, size_t size, Tk2FmtownsTitleSound *out);

// The resumable walk: init checks the stream (1 when valid); next decodes the
// following frame into the picture, fills the receipt and the palette in
// force (cleared when none is valid) and gives 1, 0 after the last frame,
// -1 on a failure (sticky). Frame for frame it gives exactly what
// decode_frame and decode_palette_for_frame give.
int tk2_v1_fmtowns_anim_walk_init(Tk2FmtownsAnimWalk *walk, const uint8_t *stream, size_t size);
int tk2_v1_fmtowns_anim_walk_next(Tk2FmtownsAnimWalk *walk, uint8_t *picture, size_t capacity,
                                  Tk2FmtownsAnimFrameReceipt *receipt, Tk2FmtownsAnimPalette *palette);
