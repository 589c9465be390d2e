// Title C's Macintosh intro movies decoded frame by frame: 320x200 video in
// Cinepak ("cvid", 24-bit) or QuickTime Animation ("rle ", 16-bit), given as
// an RGB picture and as an 8-bit picture under one fixed 3-3-2 palette,
// with the 8-bit mono sound ("twos" or "raw ") that ends within each frame.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/startup/tk2_v1_quicktime.h"

enum : uint32_t { TK2_MAC_MOVIE_WIDTH = 320, TK2_MAC_MOVIE_HEIGHT = 200 };

struct Tk2MacMovieState;  // the decoder's working frames, codebooks and sound

struct Tk2MacMovieDecoder {
    Tk2MacMovieState *state;  // owned
    uint8_t picture[TK2_MAC_MOVIE_WIDTH * TK2_MAC_MOVIE_HEIGHT];   // palette indices
    uint8_t rgb[TK2_MAC_MOVIE_WIDTH * TK2_MAC_MOVIE_HEIGHT * 3];   // R, G, B
    uint8_t palette[256][3];  // 6-bit components: ((i >> 5) * 9, ((i >> 2) & 7) * 9, (i & 3) * 21)
    int32_t frames_decoded;
    uint64_t frame_start_us;
    uint64_t frame_duration_us;
    uint32_t width, height;
    int32_t frame_ready;
    int32_t failed;
    const int16_t *audio;  // the audio last handed out (owned by the decoder)
    int32_t audio_count;
    int32_t audio_rate;
};

// A Cinepak codebook: 256 entries of four RGB colours.
struct Tk2CinepakCodebook {
    uint8_t entry[256][4][3];
};

// 1 when the movie (a view's buffer, borrowed until close) is a 320x200
// "cvid"/24 or "rle "/16 movie with valid tracks; else 0 and failed set.
int tk2_v1_mac_movie_decoder_open(Tk2MacMovieDecoder *decoder, const uint8_t *movie, uint64_t size);
// 1 with the next frame; 0 at the end (failed clear) or on failure (failed
// set). The frame's audio must be taken before the next call.
int tk2_v1_mac_movie_decoder_next(Tk2MacMovieDecoder *decoder);
// 1 with the pending samples (16-bit mono, owned by the decoder), their
// count and rate; 0 with empty outputs when none are pending.
int tk2_v1_mac_movie_decoder_take_audio(Tk2MacMovieDecoder *decoder, const int16_t **samples, int32_t *count,
                                        int32_t *rate);
void tk2_v1_mac_movie_decoder_close(Tk2MacMovieDecoder *decoder);

// Loads codebook entries from a codebook chunk's data: id bit 0 partial
// (a 32-bit mask before every 32 entries), bit 2 grey (4-byte entries).
void mac_movie_cvid_codebook(Tk2CinepakCodebook *codebook, uint8_t chunk_id, const uint8_t *data, size_t size);
