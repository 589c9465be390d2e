// The movie's video frames and PCM blocks, and the owner that walks both.
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/intro/tk2_v1_mve.h"

namespace {

constexpr int W = TK2_MVE_WIDTH;
constexpr int H = TK2_MVE_HEIGHT;
// F2 is the picture being painted, F1 the previous one and F0 the one before that. When decoding
// starts, F2 still holds the same picture as F1.
enum { F0 = 0, F1 = 1, F2 = 2 };

// Hands out the next n bytes, or null with the position unchanged when fewer are left. The
// decoders depend on this for their bounds.
const uint8_t *take(Tk2MveBlockStream *s, size_t n) {
    if (s->size - s->position < n) return nullptr;
    const uint8_t *p = s->data + s->position;
    s->position += n;
    return p;
}

// Does no range check. Callers pass only blocks that lie wholly inside the frame.
uint8_t *block_at(Tk2MveVideo *v, int x, int y) { return v->frames[F2] + y * W + x; }

// Paints a w x h area of the block from a colour picker (col, row) -> colour.
template <typename Pick>
void paint(Tk2MveVideo *v, int x, int y, int ox, int oy, int w, int h, Pick pick) {
    // pick receives positions counted from the painted area, not from the block, so the mask of
    // each quadrant or half starts at bit 0.
    uint8_t *dst = block_at(v, x + ox, y + oy);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) dst[r * W + c] = pick(c, r);
    }
}

// Vector of the format's short-motion opcode 2 (opcode 3 negates it).
void short_vector(uint8_t b, int *dx, int *dy) {
    // Byte 0 gives (8, 0) and 55 gives (14, 7); byte 56 gives (-14, 8) and 255 gives (11, 14). The
    // vector therefore always clears the 8x8 block itself, to the right or below, and its negation
    // points left or up, to blocks already painted in this frame unless it wraps at a side.
    if (b < 56) {
        *dx = 8 + b % 7;
        *dy = b / 7;
    } else {
        *dx = -14 + (b - 56) % 29;
        *dy = 8 + (b - 56) / 29;
    }
}

}  // namespace

// All three frames start as colour 0, so copy opcodes in the very first picture read defined
// pixels.
void tk2_v1_mve_video_init(Tk2MveVideo *video) {
    if (!video) return;
    std::memset(video, 0, sizeof *video);
    video->initialised = 1;
}

// Points into the video state, not at a copy. The address stays the same, but the next decode
// overwrites the pixels.
const uint8_t *tk2_v1_mve_video_pixels(const Tk2MveVideo *video) {
    return video && video->initialised ? video->frames[F2] : nullptr;
}
const uint8_t *tk2_v1_mve_video_palette_rgb(const Tk2MveVideo *video) {
    return video && video->initialised ? video->palette : nullptr;
}

// Reads a 64-bit little-endian mask. With fewer than eight bytes left it returns 0 and consumes
// nothing.
int mve_get64(Tk2MveBlockStream *stream, uint64_t *out) {
    const uint8_t *p = stream ? take(stream, 8) : nullptr;
    if (!p) return 0;
    if (out) *out = gk_le64(p);
    return 1;
}

// Copies an 8x8 block from one of the three frames to (x, y) in F2. The target is not checked
// here, while the source is.
int mve_copy(Tk2MveVideo *video, int source_frame, int x, int y, int dx, int dy) {
    if (!video || source_frame < F0 || source_frame > F2) return 0;
    int sx = x + dx;
    int sy = y + dy;
    // The original moves a linear offset into a 320-wide frame, so a vector
    // that leaves a side lands on the neighbouring row; kept bit-exact.
    if (sx < 0) {
        sx += W;
        sy -= 1;
    } else if (sx >= W) {
        sx -= W;
        sy += 1;
    }
    // The whole source block has to lie inside the frame. With a width of 320, a column of -8
    // wraps to 312 and passes, but -3 wraps to 317 and fails.
    if (sx < 0 || sx > W - 8 || sy < 0 || sy > H - 8) return 0;
    const uint8_t *src = video->frames[source_frame] + sy * W + sx;
    uint8_t *dst = block_at(video, x, y);
    // Source and target can overlap when the source is F2 itself, hence memmove for each row.
    for (int r = 0; r < 8; ++r) std::memmove(dst + r * W, src + r * W, 8);
    return 1;
}

// Paints one block and takes its data from the stream. On failure some data may already be
// consumed or part of the block painted, so the caller must give up the whole frame.
int mve_decode_block(Tk2MveVideo *v, Tk2MveBlockStream *s, int opcode, int x, int y) {
    if (!v || !s || x < 0 || y < 0 || x > W - 8 || y > H - 8) return 0;
    const uint8_t *p;
    int dx, dy;
    switch (opcode) {
    case 0: return mve_copy(v, F1, x, y, 0, 0);
    case 1: return mve_copy(v, F0, x, y, 0, 0);
    case 2:
        if (!(p = take(s, 1))) return 0;
        short_vector(p[0], &dx, &dy);
        return mve_copy(v, F0, x, y, dx, dy);
    case 3:
        if (!(p = take(s, 1))) return 0;
        short_vector(p[0], &dx, &dy);
        // The only motion opcode that reads F2, so the result depends on blocks being decoded left
        // to right and top to bottom.
        return mve_copy(v, F2, x, y, -dx, -dy);
    case 4:
        if (!(p = take(s, 1))) return 0;
        // Each nibble covers -8 to 7, with the low one for columns. Byte 0x88 means no motion.
        return mve_copy(v, F1, x, y, (p[0] & 15) - 8, (p[0] >> 4) - 8);
    case 5:
        if (!(p = take(s, 2))) return 0;
        return mve_copy(v, F1, x, y, (int8_t)p[0], (int8_t)p[1]);
    case 7: {
        if (!(p = take(s, 2))) return 0;
        const uint8_t c[2] = {p[0], p[1]};
        // The order of the two colours selects the layout. In rising or equal order there is one
        // bit per pixel, lowest bit leftmost; otherwise one bit covers a 2x2 cell.
        if (c[0] <= c[1]) {
            const uint8_t *rows = take(s, 8);
            if (!rows) return 0;
            paint(v, x, y, 0, 0, 8, 8, [&](int col, int r) { return c[(rows[r] >> col) & 1]; });
        } else {
            const uint8_t *bits = take(s, 2);
            if (!bits) return 0;
            const uint16_t m = gk_le16(bits);
            // Column 5 of row 3 falls in cell 1 * 4 + 2, so bit 6 picks its colour.
            paint(v, x, y, 0, 0, 8, 8, [&](int col, int r) { return c[(m >> ((r / 2) * 4 + col / 2)) & 1]; });
        }
        return 1;
    }
    case 8: {
        // The first two bytes are only peeked at, because they are also the first colours that the
        // chosen layout reads.
        if (s->size - s->position < 2) return 0;
        const uint8_t *peek = s->data + s->position;
        if (peek[0] <= peek[1]) {
            // Quadrants top-left, bottom-left, top-right, bottom-right.
            static const int qx[4] = {0, 0, 4, 4}, qy[4] = {0, 4, 0, 4};
            for (int q = 0; q < 4; ++q) {
                if (!(p = take(s, 4))) return 0;
                const uint8_t c[2] = {p[0], p[1]};
                const uint16_t m = gk_le16(p + 2);
                paint(v, x, y, qx[q], qy[q], 4, 4, [&](int col, int r) { return c[(m >> (r * 4 + col)) & 1]; });
            }
        } else {
            // Two halves of two colours and a 32-bit mask each. The order of the second pair tells
            // whether the halves are left and right or top and bottom.
            if (!(p = take(s, 12))) return 0;
            const uint8_t a[2] = {p[0], p[1]}, b[2] = {p[6], p[7]};
            const uint32_t ma = gk_le32(p + 2), mb = gk_le32(p + 8);
            if (b[0] <= b[1]) {
                paint(v, x, y, 0, 0, 4, 8, [&](int col, int r) { return a[(ma >> (r * 4 + col)) & 1]; });
                paint(v, x, y, 4, 0, 4, 8, [&](int col, int r) { return b[(mb >> (r * 4 + col)) & 1]; });
            } else {
                paint(v, x, y, 0, 0, 8, 4, [&](int col, int r) { return a[(ma >> (r * 8 + col)) & 1]; });
                paint(v, x, y, 0, 4, 8, 4, [&](int col, int r) { return b[(mb >> (r * 8 + col)) & 1]; });
            }
        }
        return 1;
    }
    case 9: {
        if (!(p = take(s, 4))) return 0;
        const uint8_t c[4] = {p[0], p[1], p[2], p[3]};
        uint64_t m = 0;
        // Four colours need two bits per cell, and the order of both pairs sets the cell size.
        // Both rising gives single pixels in 16 bytes, only the first 2x2 cells in 4 bytes, only
        // the second cells two wide and one high, and neither cells one wide and two high, the
        // last two in 8 bytes.
        if (c[0] <= c[1] && c[2] <= c[3]) {
            const uint8_t *rows = take(s, 16);
            if (!rows) return 0;
            paint(v, x, y, 0, 0, 8, 8, [&](int col, int r) { return c[(gk_le16(rows + 2 * r) >> (2 * col)) & 3]; });
        } else if (c[0] <= c[1]) {
            const uint8_t *q = take(s, 4);
            if (!q) return 0;
            const uint32_t m4 = gk_le32(q);
            paint(v, x, y, 0, 0, 8, 8,
                  [&](int col, int r) { return c[(m4 >> (2 * ((r / 2) * 4 + col / 2))) & 3]; });
        } else if (c[2] <= c[3]) {
            if (!mve_get64(s, &m)) return 0;
            paint(v, x, y, 0, 0, 8, 8, [&](int col, int r) { return c[(m >> (2 * (r * 4 + col / 2))) & 3]; });
        } else {
            if (!mve_get64(s, &m)) return 0;
            paint(v, x, y, 0, 0, 8, 8, [&](int col, int r) { return c[(m >> (2 * ((r / 2) * 8 + col))) & 3]; });
        }
        return 1;
    }
    case 10: {
        if (s->size - s->position < 2) return 0;
        const uint8_t *peek = s->data + s->position;
        // Same scheme as opcode 8 with four colours: four quadrants of 8 bytes, or two halves of
        // 12. Only the first two colours of a set are compared.
        if (peek[0] <= peek[1]) {
            static const int qx[4] = {0, 0, 4, 4}, qy[4] = {0, 4, 0, 4};
            for (int q = 0; q < 4; ++q) {
                if (!(p = take(s, 8))) return 0;
                const uint8_t c[4] = {p[0], p[1], p[2], p[3]};
                const uint32_t m = gk_le32(p + 4);
                paint(v, x, y, qx[q], qy[q], 4, 4,
                      [&](int col, int r) { return c[(m >> (2 * (r * 4 + col))) & 3]; });
            }
        } else {
            if (!(p = take(s, 24))) return 0;
            // The second half starts at byte 12, after four colours and an eight-byte mask.
            const uint8_t a[4] = {p[0], p[1], p[2], p[3]}, b[4] = {p[12], p[13], p[14], p[15]};
            const uint64_t ma = gk_le64(p + 4), mb = gk_le64(p + 16);
            if (b[0] <= b[1]) {
                paint(v, x, y, 0, 0, 4, 8, [&](int col, int r) { return a[(ma >> (2 * (r * 4 + col))) & 3]; });
                paint(v, x, y, 4, 0, 4, 8, [&](int col, int r) { return b[(mb >> (2 * (r * 4 + col))) & 3]; });
            } else {
                paint(v, x, y, 0, 0, 8, 4, [&](int col, int r) { return a[(ma >> (2 * (r * 8 + col))) & 3]; });
                paint(v, x, y, 0, 4, 8, 4, [&](int col, int r) { return b[(mb >> (2 * (r * 8 + col))) & 3]; });
            }
        }
        return 1;
    }
    case 11:
        if (!(p = take(s, 64))) return 0;
        paint(v, x, y, 0, 0, 8, 8, [&](int col, int r) { return p[r * 8 + col]; });
        return 1;
    case 12:
        if (!(p = take(s, 16))) return 0;
        // Sixteen colours, each filling a 2x2 cell.
        paint(v, x, y, 0, 0, 8, 8, [&](int col, int r) { return p[(r / 2) * 4 + col / 2]; });
        return 1;
    case 13:
        if (!(p = take(s, 4))) return 0;
        // Four colours, each filling a 4x4 quadrant, in the order top-left, top-right,
        // bottom-left, bottom-right.
        paint(v, x, y, 0, 0, 8, 8, [&](int col, int r) { return p[(r / 4) * 2 + col / 4]; });
        return 1;
    case 14:
        if (!(p = take(s, 1))) return 0;
        paint(v, x, y, 0, 0, 8, 8, [&](int, int) { return p[0]; });
        return 1;
    case 15:
        if (!(p = take(s, 2))) return 0;
        // A checkerboard of two colours that starts with p[0] in the top-left corner.
        paint(v, x, y, 0, 0, 8, 8, [&](int col, int r) { return p[(col + r) & 1]; });
        return 1;
    default:  // 6 and anything else: not supported
        return 0;
    }
}

// Applies the palette, paints all blocks into F2, then moves the frame history on. A failure may
// leave F2 partly painted and the palette already changed, so the video should not be used for
// later frames.
int tk2_v1_mve_video_decode_presentation(Tk2MveVideo *video, const Tk2MveFrameDescriptor *frame,
                                         const uint8_t *buffer, size_t size) {
    if (!video || !video->initialised || !frame || !buffer) return 0;
    const Tk2MveFrameDescriptor &d = *frame;
    // Comparing with the space left avoids an overflow that adding position and length could
    // cause.
    auto inside = [size](uint64_t pos, uint64_t len) { return pos <= size && len <= size - pos; };
    if (d.map_length != 500 || d.video_version != 3 || d.video_length <= 13 || !inside(d.map_position, 500) ||
        !inside(d.video_position, d.video_length)) {
        return 0;
    }
    if (d.palette_length) {
        if (!inside(d.palette_position, d.palette_length) || d.palette_length < 4) return 0;
        const uint8_t *p = buffer + d.palette_position;
        const uint32_t first = gk_le16(p), count = gk_le16(p + 2);
        // The palette opcode's length of 766 means 254 colours, 4 + 3 * 254, so the first index
        // can be at most 2.
        if (4 + 3 * count != d.palette_length || first + count > 256) return 0;
        for (uint32_t i = 0; i < 3 * count; ++i) {
            // Components run from 0 to 63. They are all checked before the copy, so a bad palette
            // leaves the old one untouched.
            if (p[4 + i] >= 64) return 0;
        }
        std::memcpy(video->palette + 3 * first, p + 4, 3 * count);
    }
    const uint8_t *vd = buffer + d.video_position;
    if (gk_le16(vd + 8) != 40 || gk_le16(vd + 10) != 25) return 0;
    // Block data begins after a 14-byte header. The earlier test for a length above 13 keeps this
    // subtraction from going below zero.
    Tk2MveBlockStream s = {vd + 14, d.video_length - 14u, 0};
    const uint8_t *map = buffer + d.map_position;
    for (int i = 0; i < 1000; ++i) {
        // One map byte holds two opcodes, low nibble first. Block 41 uses the high nibble of byte
        // 20 and is painted at (8, 8).
        const int op = (i & 1) ? map[i / 2] >> 4 : map[i / 2] & 15;
        if (!mve_decode_block(video, &s, op, (i % 40) * 8, (i / 40) * 8)) return 0;
    }
    // Bytes left after the last block are accepted only as zero padding. Anything else means the
    // opcodes and data did not match.
    for (size_t i = s.position; i < s.size; ++i) {
        if (s.data[i] != 0) return 0;
    }
    // F0 must be filled before F1 is overwritten, or both would hold the new picture. F2 keeps its
    // contents, so the pixel pointer goes on showing this frame.
    std::memcpy(video->frames[F0], video->frames[F1], sizeof video->frames[F0]);
    std::memcpy(video->frames[F1], video->frames[F2], sizeof video->frames[F1]);
    ++video->decoded;
    return 1;
}

void tk2_v1_mve_pcm_init(Tk2MvePcm *pcm) {
    if (pcm) std::memset(pcm, 0, sizeof *pcm);
}

// Checks one audio opcode and describes its samples without copying them, so the block is valid
// only as long as the buffer. The sequence state changes only after every check has passed.
int tk2_v1_mve_pcm_decode_source_frame(Tk2MvePcm *pcm, const Tk2MveAudioFrame *frame, const uint8_t *buffer,
                                       size_t size, Tk2MvePcmBlock *block) {
    if (block) std::memset(block, 0, sizeof *block);
    if (!pcm || !frame || !buffer || !block) return 0;
    const Tk2MveAudioFrame &f = *frame;
    if (f.position > size || f.length > size - f.position || f.length < 6) return 0;
    if (f.audio.rate != 22050 || f.audio.channels != 2 || f.audio.bits != 8 || f.audio.compressed) return 0;
    if (pcm->configured && (pcm->rate != 22050 || pcm->channels != 2 || pcm->bits != 8)) return 0;
    const uint8_t *p = buffer + f.position;
    const uint16_t seq = gk_le16(p), mask = gk_le16(p + 2), bytes = gk_le16(p + 4);
    if (bytes != f.length - 6 || (bytes & 1) || mask != 1) return 0;
    // Numbers are compared as signed 16-bit values: after 32767 the next expected one is -32768,
    // which is 0x8000 in the stream.
    if (pcm->sequence_known && (int16_t)seq != pcm->next_sequence) return 0;
    pcm->configured = 1;
    pcm->rate = 22050;
    pcm->channels = 2;
    pcm->bits = 8;
    pcm->sequence_known = 1;
    pcm->next_sequence = (int16_t)(seq + 1);
    ++pcm->decoded;
    block->ok = 1;
    block->samples = p + 6;
    block->bytes = bytes;
    block->sample_frames = bytes / 2;
    block->sequence = (int16_t)seq;
    block->stream = 1;
    return 1;
}

// Decodes the one audio opcode a frame descriptor points at, the last of its frame. To get every
// block when frames carry several, use the audio iterator instead.
int tk2_v1_mve_pcm_decode_presentation(Tk2MvePcm *pcm, const Tk2MveFrameDescriptor *frame, const uint8_t *buffer,
                                       size_t size, Tk2MvePcmBlock *block) {
    if (block) std::memset(block, 0, sizeof *block);
    if (!frame || !frame->audio_length || frame->audio_position > size || frame->audio_length < 6 ||
        frame->audio_length > size - frame->audio_position) {
        return 0;
    }
    Tk2MveAudioFrame a;
    std::memset(&a, 0, sizeof a);
    a.position = frame->audio_position;
    a.length = frame->audio_length;
    a.audio = frame->audio;
    a.sequence = gk_le16(buffer + a.position);
    a.stream_mask = gk_le16(buffer + a.position + 2);
    return tk2_v1_mve_pcm_decode_source_frame(pcm, &a, buffer, size, block);
}

// Parses the whole stream before accepting it, then sets up two iterators with separate cursors,
// so pictures and sound can be pulled at different paces. On failure the owner is zeroed. The
// buffer is borrowed and must outlive the owner.
int tk2_v1_mve_presentation_owner_init(Tk2MvePresentationOwner *owner, const uint8_t *buffer, size_t size) {
    if (!owner) return 0;
    std::memset(owner, 0, sizeof *owner);
    Tk2MveSummary sum;
    if (!tk2_v1_mve_stream_parse(buffer, size, &sum) || sum.width != W || sum.height != H || !sum.timer_rate ||
        !tk2_v1_mve_presentation_iterator_init(&owner->frames, buffer, size) ||
        !tk2_v1_mve_audio_iterator_init(&owner->audio, buffer, size)) {
        std::memset(owner, 0, sizeof *owner);
        return 0;
    }
    owner->buffer = buffer;
    owner->size = size;
    // The same product gives each descriptor its start time, so the running time kept by the owner
    // must match it exactly.
    owner->frame_duration = (uint64_t)sum.timer_rate * sum.subdivision;
    tk2_v1_mve_video_init(&owner->video);
    tk2_v1_mve_pcm_init(&owner->pcm);
    owner->initialised = 1;
    return 1;
}

int tk2_v1_mve_presentation_owner_next(Tk2MvePresentationOwner *owner, Tk2MveDecodedFrame *frame) {
    if (frame) std::memset(frame, 0, sizeof *frame);
    if (!owner || !owner->initialised || owner->failed) return -1;
    // Lets the end be asked for repeatedly. The iterator itself would answer -1 once it has ended.
    if (owner->video_ended) return 0;
    Tk2MveFrameDescriptor d;
    const int rc = tk2_v1_mve_presentation_iterator_next(&owner->frames, &d);
    if (rc == 0) {
        owner->video_ended = 1;
        return 0;
    }
    if (rc < 0 || d.frame_index != owner->frames_decoded || d.start_time != owner->next_frame_time ||
        d.map_length != 500 || d.video_version != 3 ||
        !tk2_v1_mve_video_decode_presentation(&owner->video, &d, owner->buffer, owner->size)) {
        // Each picture builds on the earlier ones, so a single bad frame stops the video for good.
        owner->failed = 1;
        return -1;
    }
    ++owner->frames_decoded;
    owner->next_frame_time += owner->frame_duration;
    if (frame) {
        frame->ok = 1;
        frame->index = d.frame_index;
        frame->start_time = d.start_time;
        frame->duration = owner->frame_duration;
        // Both pointers refer to the owner's own storage and show this frame only until the next
        // call.
        frame->pixels = tk2_v1_mve_video_pixels(&owner->video);
        frame->palette = tk2_v1_mve_video_palette_rgb(&owner->video);
    }
    return 1;
}

// Sound has its own failure flag, so an error here does not stop the pictures, nor the other way
// round.
int tk2_v1_mve_presentation_owner_next_source_pcm(Tk2MvePresentationOwner *owner, Tk2MvePcmBlock *block) {
    if (block) std::memset(block, 0, sizeof *block);
    if (!owner || !owner->initialised || owner->audio_failed) return -1;
    Tk2MveAudioFrame a;
    const int rc = tk2_v1_mve_audio_iterator_next(&owner->audio, &a);
    if (rc == 0) return 0;
    // The PCM decoder insists on a block, so this one stands in when the caller passes none, and
    // the sequence still moves on.
    Tk2MvePcmBlock local;
    if (rc < 0 || !tk2_v1_mve_pcm_decode_source_frame(&owner->pcm, &a, owner->buffer, owner->size,
                                                      block ? block : &local)) {
        owner->audio_failed = 1;
        return -1;
    }
    return 1;
}
