/*
 * Decodes a QuickTime movie held in memory, one video frame per call, together with the sound that
 * belongs to that frame. Opening checks the format and size and builds a private state; each step
 * then unpacks a Cinepak or 16-bit run-length sample over the previous picture, gathers sound, and
 * publishes the frame as RGB and as 8-bit palette indexes. Frames must be decoded in order,
 * because both codecs leave unchanged pixels out and Cinepak codebooks carry over. Sound is
 * collected by a separate call between steps. A failed step latches, and closing releases the
 * state.
 */
#include "tk2/startup/tk2_v1_mac_movie.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "shared/core/gk_bytes.h"

namespace {

constexpr uint32_t W = TK2_MAC_MOVIE_WIDTH, H = TK2_MAC_MOVIE_HEIGHT;
constexpr int k_strips = 32;
constexpr uint64_t k_max_frame_samples = 1000000;

uint32_t four(const char t[4]) { return gk_be32(reinterpret_cast<const uint8_t *>(t)); }

// Lives in the state across frames, so a strip that sends a partial codebook or none goes on using
// entries from earlier data.
struct Strip {
    Tk2CinepakCodebook v4, v1;
    uint32_t left, top, right, bottom;
};

uint8_t clamp(int v) { return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v); }

// Bits of a picture chunk come in 32-bit words, most significant first,
// between the index bytes that follow them.
struct Reader {
    const uint8_t *p;
    size_t left;
    uint32_t bits = 0;
    int count = 0;

    bool byte(uint8_t *out) {
        if (left < 1) return false;
        *out = *p++;
        --left;
        return true;
    }
    bool bit(int *out) {
        // A new word is fetched only when a bit is wanted and none is left, so it comes from
        // wherever the index bytes have moved the read position.
        if (count == 0) {
            if (left < 4) return false;
            bits = gk_be32(p);
            p += 4;
            left -= 4;
            count = 32;
        }
        *out = (int)(bits >> 31);
        bits <<= 1;
        --count;
        return true;
    }
};

void put(uint8_t *rgb, uint32_t x, uint32_t y, const uint8_t c[3]) {
    // Blocks are always 4 by 4, so one that starts inside a strip whose size is not a multiple of
    // 4 can overhang the picture; those pixels are dropped.
    if (x >= W || y >= H) return;
    std::memcpy(rgb + (y * W + x) * 3, c, 3);
}

// Walks the strip in 4 by 4 blocks, left to right and top to bottom. Chunk 0x30 has one bit per
// block to choose the codebook, 0x31 puts a coded bit before it, and 0x32 has no bits and uses v1
// throughout. Returns false when the data runs out, with the blocks drawn so far left in place.
bool cvid_picture(uint8_t *rgb, const Strip &s, uint8_t id, const uint8_t *data, size_t size) {
    Reader r{data, size};
    for (uint32_t y = s.top; y < s.bottom; y += 4) {
        for (uint32_t x = s.left; x < s.right; x += 4) {
            int coded = 1, v4 = 0;
            if (id == 0x31 && !r.bit(&coded)) return false;
            // A skipped block keeps its pixels from the previous frame and consumes no second bit.
            if (!coded) continue;
            if (id != 0x32 && !r.bit(&v4)) return false;
            if (v4) {
                uint8_t idx[4];
                for (uint8_t &i : idx) {
                    if (!r.byte(&i)) return false;
                }
                // Each of the four indexes paints one 2 by 2 quadrant with an entry's four
                // separate colours. For q = 3 the quadrant starts at x + 2, y + 2.
                for (int q = 0; q < 4; ++q) {
                    const uint32_t qx = x + (q & 1) * 2, qy = y + (q >> 1) * 2;
                    const auto &e = s.v4.entry[idx[q]];
                    put(rgb, qx, qy, e[0]);
                    put(rgb, qx + 1, qy, e[1]);
                    put(rgb, qx, qy + 1, e[2]);
                    put(rgb, qx + 1, qy + 1, e[3]);
                }
            } else {
                uint8_t i = 0;
                if (!r.byte(&i)) return false;
                const auto &e = s.v1.entry[i];
                // A single entry covers the whole block here: each of its four colours fills a 2
                // by 2 quadrant.
                for (int q = 0; q < 4; ++q) {
                    const uint32_t qx = x + (q & 1) * 2, qy = y + (q >> 1) * 2;
                    for (uint32_t k = 0; k < 4; ++k) put(rgb, qx + (k & 1), qy + (k >> 1), e[q]);
                }
            }
        }
    }
    return true;
}

}  // namespace

struct Tk2MacMovieState {
    // Borrowed, not copied: the movie bytes must outlive the decoder, since samples and sound are
    // read from them at every step.
    const uint8_t *movie;
    uint64_t size;
    Tk2QuickTimeInfo info;
    Tk2QtTrack video, sound;
    // This picture and the RGB one below persist between frames, because the decoders write only
    // the pixels that change.
    uint16_t rle[W * H];
    uint8_t rgb[W * H * 3];
    Strip strips[k_strips];
    uint64_t *audio_offsets;
    int16_t *audio;
    uint64_t audio_capacity;
    // Samples gathered for the latest frame and not yet handed out; 0 once they are taken.
    uint64_t audio_pending;
    int32_t audio_rate;
    uint64_t next_video;
    uint64_t next_audio;
};

// Updates a codebook in place, converting entries to RGB as they arrive. Bit 0 of the chunk id
// marks a partial update and bit 2 a grey one with 4-byte entries instead of 6. Data that ends
// early stops the update, and the remaining entries keep their old colours.
void mac_movie_cvid_codebook(Tk2CinepakCodebook *codebook, uint8_t chunk_id, const uint8_t *data,
                             size_t size) {
    if (!codebook || !data) return;
    const bool partial = chunk_id & 1, grey = chunk_id & 4;
    const size_t entry_size = grey ? 4 : 6;
    uint32_t mask = 0;
    size_t at = 0;
    for (int i = 0; i < 256; ++i) {
        if (partial) {
            // A partial update has one mask word ahead of each group of 32 entries, top bit first.
            // A clear bit leaves that entry alone and takes no bytes.
            if (i % 32 == 0) {
                if (size - at < 4) return;
                mask = gk_be32(data + at);
                at += 4;
            }
            const bool present = mask & 0x80000000u;
            mask <<= 1;
            if (!present) continue;
        }
        if (size - at < entry_size) return;
        const uint8_t *e = data + at;
        at += entry_size;
        for (int k = 0; k < 4; ++k) {
            uint8_t *c = codebook->entry[i][k];
            if (grey) {
                c[0] = c[1] = c[2] = e[k];
            } else {
                // The four brightness values share one signed colour pair. With y = 100, u = 10
                // and v = -20 the result is 60, 115, 120.
                const int y = e[k], u = (int8_t)e[4], v = (int8_t)e[5];
                c[0] = clamp(y + 2 * v);
                c[1] = clamp(y - u / 2 - v);
                c[2] = clamp(y + 2 * u);
            }
        }
    }
}

namespace {

bool decode_cvid(Tk2MacMovieState *s, const uint8_t *p, uint64_t size) {
    if (size < 10) return false;
    const uint8_t flags = p[0];
    // Lengths at frame, strip and chunk level are 24-bit and include their own headers, hence the
    // minimums of 12 and 4 further down.
    const uint64_t length = ((uint32_t)gk_be16(p + 1) << 8 | p[3]);
    const uint32_t strips = gk_be16(p + 8);
    if (length > size || gk_be16(p + 4) != W || gk_be16(p + 6) != H || strips < 1 ||
        strips > k_strips)
        return false;
    uint64_t at = 10;
    uint32_t previous_bottom = 0;
    for (uint32_t n = 0; n < strips; ++n) {
        if (length < at + 12) return false;
        const uint8_t *h = p + at;
        const uint64_t strip_size = ((uint32_t)gk_be16(h + 1) << 8 | h[3]);
        if (strip_size < 12 || strip_size > length - at) return false;
        Strip &st = s->strips[n];
        uint32_t top = gk_be16(h + 4), bottom = gk_be16(h + 8);
        // A top of 0 means the strip is placed below the one before. After a strip ending at row
        // 40, a header of 0 to 40 becomes rows 40 to 80.
        if (top == 0) {
            top = previous_bottom;
            bottom += previous_bottom;
        }
        st.top = top;
        st.left = gk_be16(h + 6);
        st.bottom = bottom;
        st.right = gk_be16(h + 10);
        previous_bottom = bottom;
        // With flag bit 0 clear, a strip starts from the codebooks of the strip above, so the copy
        // must precede its own chunks. With the bit set it keeps those it had in the last frame.
        if (n > 0 && !(flags & 1)) {
            st.v4 = s->strips[n - 1].v4;
            st.v1 = s->strips[n - 1].v1;
        }
        uint64_t c = at + 12;
        const uint64_t end = at + strip_size;
        while (c < end) {
            if (end - c < 4) return false;
            const uint8_t id = p[c];
            const uint64_t chunk_size = ((uint32_t)gk_be16(p + c + 1) << 8 | p[c + 3]);
            if (chunk_size < 4 || chunk_size > end - c) return false;
            const uint8_t *data = p + c + 4;
            const size_t data_size = (size_t)(chunk_size - 4);
            if (id == 0x20 || id == 0x21 || id == 0x24 || id == 0x25) {
                mac_movie_cvid_codebook(&st.v4, id, data, data_size);
            } else if (id == 0x22 || id == 0x23 || id == 0x26 || id == 0x27) {
                mac_movie_cvid_codebook(&st.v1, id, data, data_size);
            } else if (id == 0x30 || id == 0x31 || id == 0x32) {
                // Checked before drawing, since the rectangle comes straight from the data; other
                // chunk ids are stepped over by their size.
                if (st.right > W || st.bottom > H || st.left >= st.right || st.top >= st.bottom)
                    return false;
                if (!cvid_picture(s->rgb, st, id, data, data_size)) return false;
            }
            c += chunk_size;
        }
        at = end;
    }
    return true;
}

bool decode_rle(Tk2MacMovieState *s, const uint8_t *p, uint64_t size) {
    if (size < 6) return false;
    uint32_t first = 0, lines = H;
    uint64_t at = 6;
    // This header value means that a first row and a row count follow, so only that band is
    // rewritten. Otherwise the whole height is coded.
    if (gk_be16(p + 4) == 0x0008) {
        if (size < 14) return false;
        first = gk_be16(p + 6);
        lines = gk_be16(p + 10);
        if (first > H - 1 || lines > H - first) return false;
        at = 14;
    }
    for (uint32_t y = first; y < first + lines; ++y) {
        uint16_t *line = s->rle + y * W;
        if (at >= size || p[at] == 0) return false;
        // The line's first byte and the skip byte after code 0 both count
        // one more than the pixels skipped, as the codec has it.
        uint64_t x = p[at++] - 1u;
        if (x > W) return false;
        for (;;) {
            if (at >= size) return false;
            const int8_t code = (int8_t)p[at++];
            if (code == -1) break;
            if (code == 0) {
                if (at >= size || p[at] == 0) return false;
                x += p[at++] - 1u;
                if (x > W) return false;
            } else if (code < 0) {
                // A negative code repeats one pixel: -3 writes the next 16-bit value three times.
                // A positive 3 copies three separate pixels. Both are bounded by the row width
                // before writing.
                const uint64_t n = (uint64_t)(-code);
                if (size - at < 2 || x + n > W) return false;
                const uint16_t pixel = gk_be16(p + at);
                at += 2;
                for (uint64_t k = 0; k < n; ++k) line[x++] = pixel;
            } else {
                const uint64_t n = (uint64_t)code;
                if ((size - at) / 2 < n || x + n > W) return false;
                for (uint64_t k = 0; k < n; ++k, at += 2) line[x++] = gk_be16(p + at);
            }
        }
    }
    return true;
}

uint64_t micro(uint64_t units, uint64_t scale) {
    // The 128-bit product keeps large unit counts from overflowing before the division, which
    // rounds down: 1 unit at scale 15 gives 66666.
    return (uint64_t)((unsigned __int128)units * 1000000u / scale);
}

bool grow_audio(Tk2MacMovieState *s, uint64_t need) {
    if (need <= s->audio_capacity) return true;
    // Capacity doubles from 2048, so a need of 2049 gives 4096. On failure the old buffer stays
    // with the state and is freed at close.
    uint64_t cap = s->audio_capacity ? s->audio_capacity : 2048;
    while (cap < need) cap *= 2;
    int16_t *grown = static_cast<int16_t *>(std::realloc(s->audio, cap * sizeof(int16_t)));
    if (!grown) return false;
    s->audio = grown;
    s->audio_capacity = cap;
    return true;
}

// The sound samples that end by the end of video frame n: at least one.
bool take_frame_sound(Tk2MacMovieState *s, uint64_t n) {
    const Tk2QuickTimeInfo &i = s->info;
    const bool twos = i.audio_format == four("twos"), raw = i.audio_format == four("raw ");
    // Other sound formats are no error: the picture plays on with nothing pending.
    if ((!twos && !raw) || i.channels != 1 || i.bits != 8) return true;
    if (i.audio_sample_rate < 1) return false;
    // Times are compared in microseconds from the movie's start, so rounding does not build up. If
    // frame 0 ends at 100000 and a sample lasts 125, it takes 800 samples.
    const unsigned __int128 frame_end =
        (unsigned __int128)i.video_sample_duration * (n + 1) * 1000000u / i.video_time_scale;
    uint64_t taken = 0;
    s->audio_pending = 0;
    while (s->next_audio < i.audio_sample_count) {
        const unsigned __int128 end = (unsigned __int128)(s->next_audio + 1) * 1000000u *
                                      i.audio_sample_duration / i.audio_time_scale;
        if (end > frame_end && taken > 0) break;
        if (taken == k_max_frame_samples) return false;
        if (!grow_audio(s, taken + 1)) return false;
        const uint8_t byte = s->movie[s->audio_offsets[s->next_audio]];
        // Both formats become signed 16-bit. Unsigned bytes have their top bit flipped first, so
        // raw 0x80 becomes 0 and 0xC0 becomes 16384.
        s->audio[taken++] = (int16_t)(uint16_t)((twos ? byte : byte ^ 0x80) << 8);
        ++s->next_audio;
    }
    if (taken == 0) return false;
    s->audio_pending = taken;
    s->audio_rate = (int32_t)i.audio_sample_rate;
    return true;
}

int fail(Tk2MacMovieDecoder *d) {
    // Stops further decoding until the decoder is opened again, because a half-decoded picture
    // cannot serve as the base for the next frame.
    d->failed = 1;
    d->frame_ready = 0;
    return 0;
}

}  // namespace

int tk2_v1_mac_movie_decoder_open(Tk2MacMovieDecoder *d, const uint8_t *movie, uint64_t size) {
    if (!d) return 0;
    // Overwrites the decoder without releasing anything, so one already in use has to be closed
    // first.
    std::memset(d, 0, sizeof *d);
    Tk2QuickTimeInfo info{};
    if (!tk2_v1_mac_quicktime_inspect(movie, size, &info)) return fail(d);
    const bool cvid = info.video_format == four("cvid") && info.depth == 24;
    const bool rle = info.video_format == four("rle ") && info.depth == 16;
    if ((!cvid && !rle) || info.width != W || info.height != H) return fail(d);
    d->width = W;
    d->height = H;
    for (int i = 0; i < 256; ++i) {
        // An index holds 3 bits of red, 3 of green and 2 of blue, each spread over 0 to 63: index
        // 255 gives 63, 63, 63.
        d->palette[i][0] = (uint8_t)((i >> 5) * 9);
        d->palette[i][1] = (uint8_t)(((i >> 2) & 7) * 9);
        d->palette[i][2] = (uint8_t)((i & 3) * 21);
    }
    // Every sound sample lies inside the movie: a larger count cannot be
    // met and is refused before anything of its size is allocated.
    if (info.audio_sample_count > size) return fail(d);
    // The empty parentheses zero the whole state, so playback starts at sample 0 on a black
    // picture with no sound buffer.
    Tk2MacMovieState *s = new (std::nothrow) Tk2MacMovieState();
    if (!s) return fail(d);
    s->movie = movie;
    s->size = size;
    s->info = info;
    qt_find_tracks(movie, size, &s->video, &s->sound);
    s->audio_offsets =
        static_cast<uint64_t *>(std::malloc(info.audio_sample_count * sizeof(uint64_t)));
    d->state = s;
    if (!s->audio_offsets || !tk2_v1_mac_quicktime_audio_offsets(movie, size, s->audio_offsets,
                                                                 info.audio_sample_count)) {
        // Close wipes the whole decoder, so the failure mark has to be set after it.
        tk2_v1_mac_movie_decoder_close(d);
        return fail(d);
    }
    return 1;
}

int tk2_v1_mac_movie_decoder_next(Tk2MacMovieDecoder *d) {
    if (!d || !d->state || d->failed) return 0;
    Tk2MacMovieState *s = d->state;
    d->frame_ready = 0;
    const uint64_t n = s->next_video;
    // The end of the movie returns 0 without setting failed, which lets a caller tell it from an
    // error.
    if (n >= s->info.video_sample_count) return 0;
    Tk2QtSample sample{};
    if (!qt_sample(s->movie, s->size, &s->video, n, &sample)) return fail(d);
    const bool cvid = s->info.video_format == four("cvid");
    if (!(cvid ? decode_cvid(s, sample.data, sample.size)
               : decode_rle(s, sample.data, sample.size)))
        return fail(d);
    if (!take_frame_sound(s, n)) return fail(d);
    if (cvid) {
        std::memcpy(d->rgb, s->rgb, sizeof d->rgb);
        for (uint32_t i = 0; i < W * H; ++i) {
            const uint8_t *c = s->rgb + i * 3;
            // Packs the top 3, 3 and 2 bits in the palette's layout: 255, 128, 64 gives 241.
            d->picture[i] = (uint8_t)((c[0] & 0xE0) | ((c[1] >> 3) & 0x1C) | (c[2] >> 6));
        }
    } else {
        for (uint32_t i = 0; i < W * H; ++i) {
            const uint32_t px = s->rle[i];
            const uint32_t r = (px >> 10) & 31, g = (px >> 5) & 31, b = px & 31;
            // Scales 5 bits to 8 with rounding, so 31 becomes 255 and 16 becomes 132.
            d->rgb[i * 3] = (uint8_t)((r * 255 + 15) / 31);
            d->rgb[i * 3 + 1] = (uint8_t)((g * 255 + 15) / 31);
            d->rgb[i * 3 + 2] = (uint8_t)((b * 255 + 15) / 31);
            d->picture[i] = (uint8_t)((r >> 2) * 32 + (g >> 2) * 4 + (b >> 3));
        }
    }
    const uint64_t duration = micro(s->info.video_sample_duration, s->info.video_time_scale);
    if (duration < 1) return fail(d);
    // Computed from the frame number rather than by adding rounded durations: frame 3 at 15 per
    // second starts at 200000, not 199998.
    d->frame_start_us = (uint64_t)((unsigned __int128)s->info.video_sample_duration * 1000000u * n /
                                   s->info.video_time_scale);
    d->frame_duration_us = duration;
    // Advanced only after all checks have passed, so a failed frame is never counted.
    s->next_video = n + 1;
    d->frames_decoded = (int32_t)(n + 1);
    d->frame_ready = 1;
    return 1;
}

// Hands over the current frame's sound once; a second call before the next frame returns 0. The
// samples stay owned by the decoder, and the pointer holds only until the next frame is decoded or
// the decoder is closed.
int tk2_v1_mac_movie_decoder_take_audio(Tk2MacMovieDecoder *d, const int16_t **samples,
                                        int32_t *count, int32_t *rate) {
    if (samples) *samples = nullptr;
    if (count) *count = 0;
    if (rate) *rate = 0;
    if (!d || !d->state || d->state->audio_pending == 0) return 0;
    Tk2MacMovieState *s = d->state;
    d->audio = s->audio;
    d->audio_count = (int32_t)s->audio_pending;
    d->audio_rate = s->audio_rate;
    if (samples) *samples = d->audio;
    if (count) *count = d->audio_count;
    if (rate) *rate = d->audio_rate;
    s->audio_pending = 0;
    return 1;
}

void tk2_v1_mac_movie_decoder_close(Tk2MacMovieDecoder *d) {
    if (!d) return;
    if (d->state) {
        // The two buffers came from realloc and malloc and the state from new, so each is released
        // its own way.
        std::free(d->state->audio);
        std::free(d->state->audio_offsets);
        delete d->state;
    }
    // Clears the state pointer too, which makes a second close harmless.
    std::memset(d, 0, sizeof *d);
}
