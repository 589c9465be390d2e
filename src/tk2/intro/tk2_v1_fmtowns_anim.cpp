/*
 * Checks and plays a stream of tagged big-endian chunks that holds 4-bit pictures, palettes, loops
 * and sound. Parsing goes over the whole stream once, and a walk starts from that result for its
 * picture size and its step limit. The walk then moves from chunk to chunk, follows loops, keeps
 * the latest palette and stops at each frame. Frames are drawn over the picture left by the one
 * before, so they must come in order and into the same picture. Asking for a single frame replays
 * all those before it.
 */
#include "tk2/intro/tk2_v1_fmtowns_anim.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/data/tk2_v1_dungeon_census.h"

namespace {

// Two letters of tag, a two-byte data length and a two-byte parameter.
constexpr size_t kHeader = 6;

// The order must match the names in tag_at, which casts an index to a Tag, and the count array in
// info_matches. T_UNKNOWN doubles as the number of known tags.
enum Tag { T_AN, T_PL, T_EN, T_DL, T_SD, T_BR, T_SO, T_DO, T_FO, T_NE, T_BN, T_UNKNOWN };

Tag tag_at(const uint8_t *p) {
    static const char names[][3] = {"AN", "PL", "EN", "DL", "SD", "BR", "SO", "DO", "FO", "NE", "BN"};
    for (int i = 0; i < T_UNKNOWN; ++i) {
        if (p[0] == (uint8_t)names[i][0] && p[1] == (uint8_t)names[i][1]) return (Tag)i;
    }
    return T_UNKNOWN;
}

// The chunk at pos when its header and data lie inside the stream.
bool chunk_at(const uint8_t *s, size_t size, size_t pos, Tag *tag, uint16_t *length, uint16_t *param) {
    // The first test keeps the subtraction from wrapping. Lengths are compared with what is left
    // rather than added to pos, so a large length cannot overflow.
    if (pos > size || size - pos < kHeader) return false;
    const uint16_t len = gk_be16(s + pos + 2);
    if (size - pos - kHeader < len) return false;
    *tag = tag_at(s + pos);
    *length = len;
    *param = gk_be16(s + pos + 4);
    return true;
}

// Positions are kept in 32 bits by the walk and the loops, hence the upper limit.
bool size_ok(const uint8_t *s, size_t size) { return s && size >= kHeader && (uint64_t)size <= 0xFFFFFFFFull; }

// Rows are stored with an even number of pixels, so each starts on a whole byte: a width of 321
// takes 322.
uint32_t even(uint32_t v) { return v + (v & 1u); }

// Two pixels share a byte, the even one in the high half. Pixel 5 is the low half of byte 2, and
// its neighbour is kept.
void set_pixel(uint8_t *pic, uint64_t p, uint8_t colour) {
    uint8_t &b = pic[p >> 1];
    b = (p & 1) ? (uint8_t)((b & 0xF0) | (colour & 15)) : (uint8_t)((b & 0x0F) | (colour << 4));
}
uint8_t get_pixel(const uint8_t *pic, uint64_t p) {
    return (p & 1) ? (uint8_t)(pic[p >> 1] & 15) : (uint8_t)(pic[p >> 1] >> 4);
}

// Draws one frame's codes over the picture. The codes may run on past
// their own chunk up to the end of the stream, as the original reads them.
bool decode_frame_data(Tk2FmtownsAnimWalk *w, size_t data, uint8_t *pic, size_t capacity, int32_t *codes) {
    GkByteCursor c = gk_cursor(w->stream, w->size);
    gk_cursor_seek(&c, data);
    // An optional pair of bytes may stand before the frame size. Left in place, it would be read
    // as a width of 0xFF81.
    if (gk_cursor_has(&c, 2) && w->stream[c.pos] == 0xFF && w->stream[c.pos + 1] == 0x81) c.pos += 2;
    const uint16_t fw = gk_read_be16(&c);
    const uint16_t fh = gk_read_be16(&c);
    if (c.failed || fw == 0 || fh == 0) return false;
    if (w->width == 0 && w->height == 0) {
        // A 0x0 header: the first frame sizes the animation and clears it.
        const uint64_t need = (uint64_t)even(fw) * fh / 2;
        if (!pic || capacity < need) return false;
        w->width = fw;
        w->height = fh;
        std::memset(pic, 0, (size_t)need);
    } else if (fw != w->width || fh != w->height) {
        return false;
    }
    // The padding pixel of an odd width is part of the row, so the codes must cover it too.
    const uint64_t row = even(fw);
    const uint64_t total = row * fh;
    if (!pic || capacity < total / 2) return false;
    uint64_t p = 0;
    int32_t n = 0;
    // Each code moves p on by at least one pixel, so the loop ends. Each also checks its length
    // against what is left before writing.
    while (p < total) {
        const uint8_t code = gk_read_u8(&c);
        if (c.failed) return false;
        ++n;
        const uint8_t colour = code & 15;
        if (!(code & 0x80)) {
            // Codes below 0x80 are short runs, with the length less one in bits 4 to 6 and the
            // colour below: 0x35 draws four pixels of colour 5.
            const uint64_t count = (uint64_t)(code >> 4) + 1;
            if (count > total - p) return false;
            for (uint64_t i = 0; i < count; ++i) set_pixel(pic, p++, colour);
            continue;
        }
        const int kind = (code >> 4) & 3;
        const bool wide = (code & 0x40) != 0;
        if (kind == 2) {
            // Skipped pixels keep what the previous frame left there. Values up to 28 are the
            // distance less one, so 0xA3 skips four; 29 to 31 take it from further bytes, so 0xED
            // followed by 9 skips ten.
            const int s = colour + (wide ? 16 : 0);
            uint64_t skip;
            if (s == 31) skip = (uint64_t)gk_read_be16(&c) + 1;
            else if (s == 30) skip = (uint64_t)gk_read_u8(&c) + 257;
            else if (s == 29) skip = (uint64_t)gk_read_u8(&c) + 1;
            else skip = (uint64_t)s + 1;
            if (c.failed || skip > total - p) return false;
            p += skip;
            continue;
        }
        const uint64_t j = wide ? gk_read_be16(&c) : gk_read_u8(&c);
        if (c.failed) return false;
        // A long run, for lengths the short form cannot hold: 0x87 followed by 0x1F draws 32
        // pixels of colour 7.
        if (kind == 0) {
            if (j + 1 > total - p) return false;
            for (uint64_t i = 0; i <= j; ++i) set_pixel(pic, p++, colour);
        } else if (kind == 1) {
            if (j + 1 > total - p) return false;
            uint64_t follow = j + 1;
            // Literal pixels come two to a byte. For an odd count the first is the colour in the
            // code itself, so the rest fill whole bytes: j = 4 means one pixel from the code and
            // four from two bytes.
            if ((j & 1) == 0) {
                set_pixel(pic, p++, colour);
                follow = j;
            }
            const uint8_t *bytes = gk_cursor_take(&c, (size_t)((follow + 1) / 2));
            if (!bytes) return false;
            for (uint64_t i = 0; i < follow; ++i) {
                set_pixel(pic, p++, (i & 1) ? (uint8_t)(bytes[i >> 1] & 15) : (uint8_t)(bytes[i >> 1] >> 4));
            }
        } else {
            // Copies j + 1 pixels from the row above and ends with one of the code's colour, j + 2
            // in all. The first row has nothing above it and is refused. Copying goes pixel by
            // pixel, so a run longer than a row repeats what it has just drawn.
            if (j + 2 > total - p || p < row) return false;
            for (uint64_t i = 0; i <= j; ++i, ++p) set_pixel(pic, p, get_pixel(pic, p - row));
            set_pixel(pic, p++, colour);
        }
    }
    *codes = n;
    return true;
}

// Marks the walk as failed and over, and later steps then refuse to go on.
void clear_walk_failure(Tk2FmtownsAnimWalk *w) {
    w->failed = 1;
    w->ended = 1;
}

// Runs the walk on to the next frame chunk. 1: a frame was met (and drawn
// when the walk decodes) with the receipt filled; 0: the stream ended;
// -1: the walk or the frame failed.
int walk_step(Tk2FmtownsAnimWalk *w, uint8_t *pic, size_t capacity, Tk2FmtownsAnimFrameReceipt *r) {
    // A failure sets both marks, so failed is tested first; the other order would report a broken
    // stream as a normal end.
    if (w->failed) return -1;
    if (w->ended) return 0;
    const uint8_t *s = w->stream;
    for (;;) {
        if (w->position >= w->size) {
            w->ended = 1;
            return 0;
        }
        // Loops can visit a chunk many times, so steps are counted, not positions. Each break in
        // this loop leads to the failure below it.
        if (++w->visits > w->visit_limit) break;
        Tag tag;
        uint16_t len, param;
        const size_t pos = w->position;
        if (!chunk_at(s, w->size, pos, &tag, &len, &param)) break;
        const size_t next = pos + kHeader + len;
        // Moved on before the tag is handled, so that the loop tags can replace it with a jump.
        w->position = (uint32_t)next;
        if (tag == T_FO) {
            if (w->open_loops >= TK2_FMTOWNS_ANIM_MAX_LOOPS) break;
            if (!fmtowns_open_loop(s, w->size, next, param, &w->loops[w->open_loops])) break;
            ++w->open_loops;
        } else if (tag == T_NE) {
            if (w->open_loops == 0) break;
            Tk2FmtownsLoopFrame &l = w->loops[w->open_loops - 1];
            // The last pass jumps beyond the BN; earlier ones run on through the part between NE
            // and BN, and the BN goes back to the body. With a count of 3 the body plays three
            // times and the part between twice.
            if (l.remaining-- == 1) {
                w->position = l.after_bn;
                --w->open_loops;
            } else {
                l.between = 1;
            }
        } else if (tag == T_BN) {
            if (w->open_loops == 0 || !w->loops[w->open_loops - 1].between) break;
            w->loops[w->open_loops - 1].between = 0;
            w->position = w->loops[w->open_loops - 1].body_start;
        } else if (tag == T_PL) {
            // A bad palette does not stop the pictures. The mark stays set, later palettes are
            // passed over, and callers that want a palette must test it.
            if (!w->palette_failed && !tk2_v1_fmtowns_anim_stream_decode_palette_record(s, w->size, pos, &w->palette)) {
                w->palette_failed = 1;
            }
        } else if (tag == T_EN || tag == T_DL) {
            int32_t codes = 0;
            // A frame chunk with five bytes or fewer draws nothing but still counts as a frame, so
            // the picture stays as it was.
            if (w->decode && len > 5 && !decode_frame_data(w, pos + kHeader, pic, capacity, &codes)) break;
            if (r) {
                std::memset(r, 0, sizeof *r);
                r->ok = 1;
                r->width = w->width;
                r->height = w->height;
                r->bits = 4;
                r->frame_index = w->frames;
                r->frames_decoded = w->frames + 1;
                r->parameter = (int16_t)param;
                r->next_position = (int32_t)next;
                r->codes_decoded = codes;
            }
            // Without a size there is no picture yet, which happens when a 0x0 stream starts with
            // a frame too short to draw.
            if (w->decode && (w->width == 0 || w->height == 0 || !pic)) break;
            ++w->frames;
            return 1;
        }
    }
    clear_walk_failure(w);
    if (r) std::memset(r, 0, sizeof *r);
    return -1;
}

// Parses the stream first, so a walk does not start on one with broken chunks. The stream is
// borrowed and must outlive the walk. The 4-bit demand applies only when pictures are to be drawn.
int walk_begin(Tk2FmtownsAnimWalk *w, const uint8_t *stream, size_t size, bool decode) {
    std::memset(w, 0, sizeof *w);
    Tk2FmtownsAnimInfo info;
    if (!tk2_v1_fmtowns_anim_stream_parse(stream, size, &info) || (decode && info.bits != 4)) {
        w->failed = 1;
        return 0;
    }
    w->stream = stream;
    w->size = size;
    // Sets the step limit from the length of the stream: 235 chunks allow 2123 visits.
    w->visit_limit = (uint32_t)info.chunk_count * 9u + 8u;
    w->width = info.width;
    w->height = info.height;
    w->bits = info.bits;
    w->decode = decode ? 1 : 0;
    // Both sizes zero means the first frame sets them; just one being zero has no such meaning.
    if ((w->width == 0) != (w->height == 0)) {
        w->failed = 1;
        return 0;
    }
    return 1;
}

// A header-sized picture is cleared before the first frame.
bool prepare_picture(Tk2FmtownsAnimWalk *w, uint8_t *pic, size_t capacity) {
    if (w->width == 0) return true;
    const uint64_t need = (uint64_t)even(w->width) * w->height / 2;
    if (!pic || capacity < need) return false;
    // No visits yet means the first frame is still to come, so clearing happens once. In a 0x0
    // stream the first frame does the clearing, and by the next call visits is no longer zero. The
    // capacity is tested on each call, as the caller may pass another buffer.
    if (w->visits == 0) std::memset(pic, 0, (size_t)need);
    return true;
}

uint32_t picture_check(const Tk2FmtownsAnimWalk *w, const uint8_t *pic) {
    return tk2_v1_fnv1a32(pic, (size_t)((uint64_t)even(w->width) * w->height / 2));
}

// Recognises a stream by its header and its exact number of chunks of each tag; the chunk data is
// not compared.
bool info_matches(const Tk2FmtownsAnimInfo *i, uint16_t w, uint16_t h, uint16_t kind, int32_t chunks,
                  const int32_t counts[11]) {
    if (!i || !i->ok || i->width != w || i->height != h || i->bits != 4 || i->kind != kind ||
        i->chunk_count != chunks) {
        return false;
    }
    const int32_t have[11] = {i->an, i->pl, i->en, i->dl, i->sd, i->br, i->so, i->do_, i->fo, i->ne, i->bn};
    return std::memcmp(have, counts, sizeof have) == 0;
}

}  // namespace

// Gives 1 only if the chunks fill the stream exactly, all tags are known, there is at least one AN
// and exactly one DO. On failure the counts so far stay in the info, so readers must look at ok
// first.
int tk2_v1_fmtowns_anim_stream_parse(const uint8_t *stream, size_t size, Tk2FmtownsAnimInfo *info) {
    Tk2FmtownsAnimInfo local;
    Tk2FmtownsAnimInfo &o = info ? *info : local;
    std::memset(&o, 0, sizeof o);
    if (!size_ok(stream, size)) return 0;
    o.stream_length = (int32_t)size;
    size_t pos = 0;
    while (pos < size) {
        Tag tag;
        uint16_t len, param;
        if (!chunk_at(stream, size, pos, &tag, &len, &param) || tag == T_UNKNOWN) return 0;
        const uint8_t *d = stream + pos + kHeader;
        switch (tag) {
        case T_AN: {
            if (len != 8) return 0;
            const uint16_t v[4] = {gk_be16(d), gk_be16(d + 2), gk_be16(d + 4), gk_be16(d + 6)};
            if (o.an == 0) {
                o.width = v[0];
                o.height = v[1];
                o.bits = v[2];
                o.kind = v[3];
            } else if (v[0] != o.width || v[1] != o.height || v[2] != o.bits || v[3] != o.kind) {
                return 0;
            }
            ++o.an;
            break;
        }
        case T_PL: ++o.pl; break;
        case T_EN: ++o.en; break;
        case T_DL: ++o.dl; break;
        case T_SD: ++o.sd; break;
        case T_BR: ++o.br; break;
        case T_SO: ++o.so; break;
        case T_DO: ++o.do_; break;
        case T_FO: ++o.fo; break;
        case T_NE: ++o.ne; break;
        case T_BN: ++o.bn; break;
        default: return 0;
        }
        ++o.chunk_count;
        pos += kHeader + len;
    }
    if (o.an < 1 || o.do_ != 1) return 0;
    o.ok = 1;
    return 1;
}

int tk2_v1_fmtowns_anim_stream_is_hme242_swoosh(const Tk2FmtownsAnimInfo *info) {
    // The counts follow the order of the tags and add up to the chunk total, here 22, so both must
    // be changed together.
    static const int32_t counts[11] = {1, 1, 1, 18, 0, 0, 0, 1, 0, 0, 0};
    return info_matches(info, 0, 0, 2, 22, counts) ? 1 : 0;
}
int tk2_v1_fmtowns_anim_stream_is_hme242_title(const Tk2FmtownsAnimInfo *info) {
    static const int32_t counts[11] = {1, 1, 1, 224, 1, 1, 5, 1, 0, 0, 0};
    return info_matches(info, 320, 200, 3, 235, counts) ? 1 : 0;
}
int tk2_v1_fmtowns_anim_stream_is_hme242_end(const Tk2FmtownsAnimInfo *info) {
    static const int32_t counts[11] = {2, 5, 3, 382, 0, 2, 0, 1, 2, 2, 2};
    return info_matches(info, 320, 200, 3, 401, counts) ? 1 : 0;
}

// Looks ahead from the chunk after an FO and works out the loop's jump targets, so that the walk
// can follow them without searching. An incomplete loop is refused before any of it plays.
int fmtowns_open_loop(const uint8_t *stream, size_t size, size_t position, int count, Tk2FmtownsLoopFrame *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!size_ok(stream, size) || count < 1 || count > 10) return 0;
    Tag tag;
    uint16_t len, param;
    if (!chunk_at(stream, size, position, &tag, &len, &param)) return 0;
    // The chunk right after the FO lies outside the repeated body: the walk passes it once on
    // entry, and the BN returns to the one behind it.
    const size_t body = position + kHeader + len;
    size_t pos = body;
    int depth = 0;
    for (;;) {
        if (!chunk_at(stream, size, pos, &tag, &len, &param)) return 0;
        pos += kHeader + len;
        // An inner loop is closed by its BN, not its NE, so an NE seen while depth is above zero
        // belongs to an inner loop and is passed over.
        if (tag == T_FO) ++depth;
        else if (tag == T_BN && depth > 0) --depth;
        else if (tag == T_NE && depth == 0) break;
    }
    const size_t after_ne = pos;
    // Exactly one chunk is expected between the NE and its BN, and it is stepped over here.
    if (!chunk_at(stream, size, pos, &tag, &len, &param)) return 0;
    pos += kHeader + len;
    if (!chunk_at(stream, size, pos, &tag, &len, &param) || tag != T_BN) return 0;
    out->body_start = (uint32_t)body;
    out->after_ne = (uint32_t)after_ne;
    out->after_bn = (uint32_t)(pos + kHeader + len);
    out->remaining = (uint16_t)count;
    return 1;
}

// Reads 16 entries of four bytes after a two-byte count, which is where the least length of 66
// comes from. The result is built aside, so on failure the output stays cleared.
int tk2_v1_fmtowns_anim_stream_decode_palette_record(const uint8_t *stream, size_t size, size_t position,
                                                     Tk2FmtownsAnimPalette *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    Tag tag;
    uint16_t len, param;
    if (!size_ok(stream, size) || !chunk_at(stream, size, position, &tag, &len, &param) || tag != T_PL ||
        len < 66) {
        return 0;
    }
    const uint8_t *d = stream + position + kHeader;
    if (gk_be16(d) != 16) return 0;
    Tk2FmtownsAnimPalette p;
    std::memset(&p, 0, sizeof p);
    for (int i = 0; i < 16; ++i) {
        const uint8_t *e = d + 2 + 4 * i;
        // The entry names its own colour number, which is used as an index and must stay below 16.
        // Entries may come in any order; a repeated number keeps the last one, and a missing
        // number stays black.
        if (e[0] > 15) return 0;
        std::memcpy(p.rgb[e[0]], e + 1, 3);
    }
    p.ok = 1;
    p.entry_count = 16;
    p.position = (uint32_t)position;
    p.check = tk2_v1_fnv1a32(&p.rgb[0][0], sizeof p.rgb);
    *out = p;
    return 1;
}

// Gives the last palette in stream order, without following loops. One bad palette anywhere makes
// the whole call fail, unlike in a walk.
int tk2_v1_fmtowns_anim_stream_decode_palette(const uint8_t *stream, size_t size, Tk2FmtownsAnimPalette *out) {
    Tk2FmtownsAnimPalette local;
    Tk2FmtownsAnimPalette &o = out ? *out : local;
    std::memset(&o, 0, sizeof o);
    if (!tk2_v1_fmtowns_anim_stream_parse(stream, size, nullptr)) return 0;
    Tk2FmtownsAnimPalette last;
    std::memset(&last, 0, sizeof last);
    size_t pos = 0;
    while (pos < size) {
        // The stream was checked whole above, so every chunk is read; set for g++,
        // which does not see that.
        Tag tag = T_UNKNOWN;
        uint16_t len = 0, param = 0;
        chunk_at(stream, size, pos, &tag, &len, &param);
        if (tag == T_PL && !tk2_v1_fmtowns_anim_stream_decode_palette_record(stream, size, pos, &last)) return 0;
        pos += kHeader + len;
    }
    if (!last.ok) return 0;
    o = last;
    return 1;
}

// Frames are numbered from 0 in playing order, with loop passes counted. Number 3 draws four
// frames into the picture, which may be partly drawn when the call fails. A number past the end
// gives 0.
int tk2_v1_fmtowns_anim_stream_decode_frame(const uint8_t *stream, size_t size, int n, uint8_t *picture,
                                            size_t capacity, Tk2FmtownsAnimFrameReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
    if (n < 0) return 0;
    Tk2FmtownsAnimWalk w;
    if (!walk_begin(&w, stream, size, true) || !prepare_picture(&w, picture, capacity)) return 0;
    Tk2FmtownsAnimFrameReceipt r;
    for (int i = 0; i <= n; ++i) {
        if (walk_step(&w, picture, capacity, &r) != 1) return 0;
    }
    // The check value only for the frame asked for: a replay is already
    // quadratic in the frame number.
    r.check = picture_check(&w, picture);
    if (receipt) *receipt = r;
    return 1;
}

int tk2_v1_fmtowns_anim_stream_decode_palette_for_frame(const uint8_t *stream, size_t size, int n,
                                                        Tk2FmtownsAnimPalette *out) {
    Tk2FmtownsAnimPalette local;
    Tk2FmtownsAnimPalette &o = out ? *out : local;
    std::memset(&o, 0, sizeof o);
    if (n < 0) return 0;
    Tk2FmtownsAnimWalk w;
    // A walk that does not draw needs no picture and accepts other bit depths. It finds the
    // palette in force when the frame is reached, which depends on loops and order.
    if (!walk_begin(&w, stream, size, false)) return 0;
    for (int i = 0; i <= n; ++i) {
        if (walk_step(&w, nullptr, 0, nullptr) != 1 || w.palette_failed) return 0;
    }
    if (!w.palette.ok) return 0;
    o = w.palette;
    return 1;
}

int tk2_v1_fmtowns_anim_walk_init(Tk2FmtownsAnimWalk *walk, const uint8_t *stream, size_t size) {
    if (!walk) return 0;
    return walk_begin(walk, stream, size, true);
}

// Gives 1 for a frame, 0 at the end and -1 on failure. Pass the same picture each time, since a
// frame may change just some of its pixels. The palette is filled only once a good one has been
// met.
int tk2_v1_fmtowns_anim_walk_next(Tk2FmtownsAnimWalk *walk, uint8_t *picture, size_t capacity,
                                  Tk2FmtownsAnimFrameReceipt *receipt, Tk2FmtownsAnimPalette *palette) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
    if (palette) std::memset(palette, 0, sizeof *palette);
    if (!walk || !walk->stream || walk->failed) return -1;
    if (!prepare_picture(walk, picture, capacity)) {
        clear_walk_failure(walk);
        return -1;
    }
    const int rc = walk_step(walk, picture, capacity, receipt);
    if (rc == 1 && receipt) receipt->check = picture_check(walk, picture);
    if (rc == 1 && palette && !walk->palette_failed && walk->palette.ok) *palette = walk->palette;
    return rc;
}

// Collects the sound and its cues from the one stream that matches the title's counts. The samples
// point into the stream and are not copied, so it must be kept while they are used.
int tk2_v1_fmtowns_anim_stream_decode_title_sound(const uint8_t *stream, size_t size, Tk2FmtownsTitleSound *out) {
    Tk2FmtownsTitleSound local;
    Tk2FmtownsTitleSound &o = out ? *out : local;
    std::memset(&o, 0, sizeof o);
    Tk2FmtownsAnimInfo info;
    tk2_v1_fmtowns_anim_stream_parse(stream, size, &info);
    if (!tk2_v1_fmtowns_anim_stream_is_hme242_title(&info)) return 0;
    Tk2FmtownsTitleSound s;
    std::memset(&s, 0, sizeof s);
    bool have_sound = false;
    int32_t frames = 0;
    size_t pos = 0;
    // The title's counts include no loop chunks, so stream order is playing order and a plain scan
    // counts frames correctly.
    while (pos < size) {
        // The stream was checked whole above, so every chunk is read; set for g++,
        // which does not see that.
        Tag tag = T_UNKNOWN;
        uint16_t len = 0, param = 0;
        chunk_at(stream, size, pos, &tag, &len, &param);
        const uint8_t *d = stream + pos + kHeader;
        if (tag == T_EN || tag == T_DL) {
            ++frames;
        } else if (tag == T_SD) {
            // Exactly one sound is accepted, ahead of all cues, and its own sample count plus the
            // two bytes holding it must fill the chunk.
            if (have_sound || s.cue_count > 0 || param != 0 || len < 2 || gk_be16(d) + 2u != len) return 0;
            have_sound = true;
            s.position = (int32_t)pos;
            s.sample_count = gk_be16(d);
            s.samples = d + 2;
            s.check = tk2_v1_fnv1a32(s.samples, s.sample_count);
        } else if (tag == T_SO) {
            if (!have_sound || len != 4 || param != 1 || s.cue_count >= TK2_FMTOWNS_TITLE_CUES) return 0;
            Tk2FmtownsTitleCue &c = s.cues[s.cue_count++];
            c.position = (int32_t)pos;
            // The number of frames met so far is the zero-based index of the next one, so a cue
            // placed after three frames gets index 3.
            c.frame_index = frames;
            c.one = 1;
            // Kept in the order the bytes lie in the stream, as the original
            // hands the word on unread.
            c.word0 = (int16_t)gk_le16(d);
            c.word1 = (int16_t)gk_be16(d + 2);
            c.rate = 5500;
        }
        pos += kHeader + len;
    }
    // The cue array must be exactly full. Until then the result stays in the local copy, so a
    // failed call leaves the output cleared.
    if (!have_sound || s.cue_count != TK2_FMTOWNS_TITLE_CUES) return 0;
    s.ok = 1;
    o = s;
    return 1;
}
