/*
 * Finds a movie inside a caller's buffer, checks its chunk and opcode framing, and hands out
 * frame, audio and timing descriptions without decoding pixels or samples. One cursor routine
 * steps through chunks and opcodes, and the presentation and audio iterators are separate loops
 * over it, each with its own cursor. The stream parser drains a presentation iterator to count
 * what it meets; the timeline runs that parse first, then scans again and compares totals.
 * Descriptors carry offsets into the buffer, so it must outlive the iterators. An iterator has to
 * be initialised first, and any failure ends it for good.
 */
#include "tk2/intro/tk2_v1_mve.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

constexpr int W = TK2_MVE_WIDTH;
constexpr int H = TK2_MVE_HEIGHT;

const uint8_t k_signature[TK2_MVE_SIGNATURE_SIZE] = {0x49, 0x6E, 0x74, 0x65, 0x72, 0x70, 0x6C, 0x61, 0x79,
                                                     0x20, 0x4D, 0x56, 0x45, 0x20, 0x46, 0x69, 0x6C, 0x65,
                                                     0x1A, 0x00, 0x1A, 0x00, 0x00, 0x01, 0x33, 0x11};

// Offset of the first signature in the buffer, or -1. A buffer of 25 bytes
// or less holds no movie.
long find_signature(const uint8_t *b, size_t size) {
    if (!b || size <= 25 || size < TK2_MVE_SIGNATURE_SIZE) return -1;
    const size_t i = gk_find_bytes(b, size, 0, k_signature, TK2_MVE_SIGNATURE_SIZE);
    // An offset above 0x7FFFFFFF counts as not found, so the result fits the int32_t that the
    // summary stores it in.
    return i == SIZE_MAX || i > 0x7FFFFFFF ? -1 : (long)i;
}

// One opcode header. data is an offset from the start of the whole buffer, not of the chunk, and
// length leaves out the four header bytes.
struct Op {
    uint8_t code, version;
    uint16_t length;
    size_t data;
};

// Whitelist of opcode, version and payload length. The fixed-offset reads in the iterators rely on
// it: opcode 8 is read up to byte 5 without another check, which its minimum length of 6 allows. A
// new opcode must be added here first, or the cursor rejects the whole stream.
bool accepted(const Op &o) {
    switch (o.code) {
    case 0: case 1: case 4: return o.version == 0 && o.length == 0;
    case 2: return o.version == 0 && o.length == 6;
    case 3: return o.version == 0 && o.length == 8;
    case 5: return o.version == 2 && o.length == 8;
    case 7: return o.version == 1 && o.length == 6;
    case 8: return o.version == 0 && o.length >= 6;
    case 9: case 10: return o.version == 0 && o.length == 6;
    case 12: return o.version == 0 && o.length == 766;
    case 15: return o.version == 0 && o.length == 500;
    case 17: return o.version == 3 && o.length != 0;
    case 19: return o.version == 0 && o.length == 132;
    default: return false;
    }
}

// Places the cursor just past the signature. The cleared chunk_end of 0 means no chunk is open, so
// the first step reads a chunk header.
void cursor_start(Tk2MveCursor *c, const uint8_t *b, size_t size, size_t start) {
    std::memset(c, 0, sizeof *c);
    c->buffer = b;
    c->size = size;
    c->position = start;
}

// 1 with the next opcode, 0 at the end chunk (which must end the buffer and
// follow an end-of-stream opcode), -1 on anything malformed.
int cursor_next(Tk2MveCursor *c, Op *op) {
    const uint8_t *b = c->buffer;
    for (;;) {
        // 0 can stand for "no open chunk" because a chunk always ends beyond the signature, so no
        // real end offset is 0.
        if (c->chunk_end == 0) {
            if (c->size - c->position < 4) return -1;
            const uint16_t len = gk_le16(b + c->position);
            const uint16_t type = gk_le16(b + c->position + 2);
            ++c->chunks;
            if (type == 5 && len == 0) {
                if (!c->end_opcode_seen || c->position + 4 != c->size) return -1;
                c->position = c->size;
                return 0;
            }
            // The test subtracts from the space left instead of adding to the position, so a large
            // length cannot wrap around.
            if (c->size - c->position - 4 < len) return -1;
            c->position += 4;
            c->chunk_end = c->position + len;
            // An empty chunk of another type is skipped: the loop goes straight on to the next
            // chunk header.
            if (len == 0) c->chunk_end = 0;
            continue;
        }
        if (c->position == c->chunk_end) {
            c->chunk_end = 0;
            continue;
        }
        // An opcode may not straddle two chunks. Both its four-byte header and its payload have to
        // fit before chunk_end.
        if (c->chunk_end - c->position < 4) return -1;
        op->length = gk_le16(b + c->position);
        op->code = b[c->position + 2];
        op->version = b[c->position + 3];
        op->data = c->position + 4;
        if (c->chunk_end - op->data < op->length) return -1;
        // The position moves past the payload before the opcode is judged, so a rejected opcode is
        // still included in the opcodes count.
        c->position = op->data + op->length;
        ++c->opcodes;
        if (!accepted(*op)) return -1;
        if (op->code == 0) c->end_opcode_seen = 1;
        return 1;
    }
}

// Unpacks the flag bits: bit 0 is stereo, bit 1 is 16-bit, bit 2 is compressed. Flags of 1 give
// two channels of 8 bits, flags of 3 two channels of 16 bits.
void format_from_flags(Tk2MveAudioFormat *a, uint16_t flags, uint16_t rate) {
    a->flags = flags;
    a->rate = rate;
    a->channels = (flags & 1) ? 2 : 1;
    a->bits = (flags & 2) ? 16 : 8;
    a->compressed = (flags & 4) ? 1 : 0;
}

// Makes a failure final. With ended set and started cleared, later calls return -1 without
// touching the cursor again.
int iterator_fail(Tk2MvePresentationIterator *it) {
    it->ended = 1;
    it->started = 0;
    return -1;
}

// True once any picture part has been collected but not shown. Audio is left out on purpose, since
// audio may follow the last frame.
bool half_built(const Tk2MveFrameDescriptor &d) {
    return d.map_length || d.video_length || d.record_length || d.palette_length;
}

}  // namespace

// A buffer without a signature leaves the iterator zeroed and ended, so calling next on it returns
// -1.
int tk2_v1_mve_presentation_iterator_init(Tk2MvePresentationIterator *it, const uint8_t *buffer, size_t size) {
    if (!it) return 0;
    std::memset(it, 0, sizeof *it);
    const long sig = find_signature(buffer, size);
    if (sig < 0) {
        it->ended = 1;
        return 0;
    }
    cursor_start(&it->cursor, buffer, size, (size_t)sig + TK2_MVE_SIGNATURE_SIZE);
    it->started = 1;
    return 1;
}

// Collects opcodes into a local descriptor until opcode 7 shows the frame, then returns 1. It
// returns 0 at a proper end and -1 on failure, and out is zeroed in both cases. Passing no out
// still advances the iterator, which is how the parser counts.
int tk2_v1_mve_presentation_iterator_next(Tk2MvePresentationIterator *it, Tk2MveFrameDescriptor *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!it || !it->started || it->ended) return -1;
    Tk2MveFrameDescriptor d;
    std::memset(&d, 0, sizeof d);
    const uint8_t *b = it->cursor.buffer;
    for (;;) {
        Op op;
        const int rc = cursor_next(&it->cursor, &op);
        if (rc < 0) return iterator_fail(it);
        if (rc == 0) {
            // Frame opcodes after the end-of-stream opcode leave a frame unfinished.
            if (half_built(d)) return iterator_fail(it);
            it->ended = 1;
            return 0;
        }
        const uint8_t *p = b + op.data;
        switch (op.code) {
        case 0:
            if (half_built(d)) return iterator_fail(it);
            break;
        case 2:
            // A timer may be set only once. A non-zero rate doubles as the "already set" mark,
            // which is why a rate of zero is refused.
            if (it->timer_rate) return iterator_fail(it);
            it->timer_rate = gk_le32(p);
            it->subdivision = gk_le16(p + 4);
            if (!it->timer_rate || !it->subdivision) return iterator_fail(it);
            break;
        case 3:
            if (it->audio_configured) return iterator_fail(it);
            format_from_flags(&it->audio, gk_le16(p + 2), gk_le16(p + 4));
            if (it->audio.compressed) return iterator_fail(it);
            it->audio_configured = 1;
            break;
        case 5:
            // The size is given in 8x8 blocks, so 40 by 25 means 320 by 200 pixels. No other size
            // is taken, nor a second size opcode.
            if (it->video_configured || gk_le16(p) != 40 || gk_le16(p + 2) != 25) return iterator_fail(it);
            it->video_configured = 1;
            it->width = W;
            it->height = H;
            break;
        case 8: {
            const uint16_t seq = gk_le16(p);
            const uint16_t mask = gk_le16(p + 2);
            const uint16_t bytes = gk_le16(p + 4);
            // The payload is a six-byte header followed by samples, so an opcode length of 1006
            // must announce exactly 1000 bytes. Audio before the format opcode is a failure.
            if (!it->audio_configured || mask != 1 || bytes != op.length - 6 || (bytes & 1)) {
                return iterator_fail(it);
            }
            // Blocks are expected to be numbered 0, 1, 2 and so on. A gap is only recorded here;
            // the timeline scan is what refuses it.
            if (seq != it->audio_total) it->audio_sequence_broken = 1;
            ++it->audio_total;
            if (it->pending_audio++ == 0) it->pending_first_sequence = seq;
            it->pending_audio_bytes += bytes;
            // Later audio opcodes in the same frame overwrite this position, so the descriptor
            // points at the last one, while the pending counters cover them all.
            d.audio_position = (uint32_t)op.data;
            d.audio_length = op.length;
            break;
        }
        case 12:
            // A repeated palette replaces the earlier one, unlike the map, video and record parts,
            // which may occur only once per frame.
            d.palette_position = (uint32_t)op.data;
            d.palette_length = op.length;
            ++it->palettes_seen;
            break;
        case 15:
            if (d.map_length) return iterator_fail(it);
            d.map_position = (uint32_t)op.data;
            d.map_length = op.length;
            break;
        case 17:
            if (d.video_length) return iterator_fail(it);
            d.video_position = (uint32_t)op.data;
            d.video_length = op.length;
            d.video_version = op.version;
            ++it->video_seen;
            break;
        case 19:
            if (d.record_length) return iterator_fail(it);
            d.record_position = (uint32_t)op.data;
            d.record_length = op.length;
            break;
        case 7:
            // A frame needs its map, video data and record, and a timer to compute its start time.
            // The palette and audio are optional.
            if (!d.map_length || !d.video_length || !d.record_length || !it->timer_rate) return iterator_fail(it);
            d.ok = 1;
            d.frame_index = it->frames_emitted++;
            // The cast makes the whole product 64-bit. With rate 1000 and subdivision 8, frame 3
            // starts at 24000.
            d.start_time = (uint64_t)d.frame_index * it->timer_rate * it->subdivision;
            d.audio = it->audio;
            d.audio_frames = it->pending_audio;
            d.audio_bytes = it->pending_audio_bytes;
            // A frame without audio also reports sequence 0, so look at audio_frames before using
            // this value.
            d.first_audio_sequence = it->pending_audio ? it->pending_first_sequence : 0;
            // Audio seen from here on belongs to the next frame. Without this reset each frame
            // would also count the blocks of earlier ones.
            it->pending_audio = 0;
            it->pending_audio_bytes = 0;
            it->pending_first_sequence = 0;
            if (out) *out = d;
            return 1;
        default:
            break;
        }
    }
}

// Counts are filled in even when the walk fails part way, so callers must go by ok or the return
// value. Without a signature the summary stays all zero.
int tk2_v1_mve_stream_parse(const uint8_t *buffer, size_t size, Tk2MveSummary *summary) {
    Tk2MveSummary local;
    Tk2MveSummary &s = summary ? *summary : local;
    std::memset(&s, 0, sizeof s);
    Tk2MvePresentationIterator it;
    if (!tk2_v1_mve_presentation_iterator_init(&it, buffer, size)) return 0;
    // Read before the loop moves the cursor: right after init it stands just past the signature,
    // so subtracting the signature size gives the movie's offset.
    const size_t start = it.cursor.position - TK2_MVE_SIGNATURE_SIZE;
    int rc;
    while ((rc = tk2_v1_mve_presentation_iterator_next(&it, nullptr)) == 1) {
    }
    s.signature_offset = (int32_t)start;
    s.stream_length = (uint32_t)(it.cursor.position - start);
    s.chunks = it.cursor.chunks;
    s.opcodes = it.cursor.opcodes;
    s.video_data = it.video_seen;
    s.palettes = it.palettes_seen;
    s.audio_frames = it.audio_total;
    s.show_frames = it.frames_emitted;
    s.timer_rate = it.timer_rate;
    s.subdivision = it.subdivision;
    s.width = it.width;
    s.height = it.height;
    uint8_t mix[20];
    gk_put_le32(mix, (uint32_t)s.signature_offset);
    gk_put_le32(mix + 4, s.chunks);
    gk_put_le32(mix + 8, s.video_data);
    gk_put_le32(mix + 12, s.timer_rate);
    gk_put_le16(mix + 16, (uint16_t)s.width);
    gk_put_le16(mix + 18, (uint16_t)s.height);
    uint32_t h = 0x811C9DC5u;
    for (uint8_t byte : mix) h = gk_fnv1a32_byte(h, byte);
    // Zero is replaced by 1, so a summary with a zero check is one that was never filled in.
    s.check = h ? h : 1;
    // A proper end alone is not enough: the stream must also have set a timer and a size and
    // carried video data.
    s.ok = (rc == 0 && it.timer_rate && it.video_configured && it.video_seen > 0) ? 1 : 0;
    return (int)s.ok;
}

namespace {

// One pass of the timeline; items are filled when given.
int timeline_scan(const uint8_t *buffer, size_t size, const Tk2MveSummary &sum, Tk2MveTimelineItem *items,
                  size_t capacity, Tk2MveTimelineSummary *out) {
    std::memset(out, 0, sizeof *out);
    Tk2MvePresentationIterator it;
    if (!tk2_v1_mve_presentation_iterator_init(&it, buffer, size)) return 0;
    auto strict_audio = [&it]() {
        // Only flags 1 at 22050 pass, which is 8-bit stereo. Two bytes per sample frame, used for
        // the divisions by 2 below, depends on this. A movie without audio passes too.
        return !it.audio_configured || (it.audio.flags == 1 && it.audio.rate == 22050);
    };
    Tk2MveTimelineSummary t;
    std::memset(&t, 0, sizeof t);
    t.timer_rate = sum.timer_rate;
    t.subdivision = sum.subdivision;
    Tk2MveFrameDescriptor d;
    int rc;
    while ((rc = tk2_v1_mve_presentation_iterator_next(&it, &d)) == 1) {
        if (!strict_audio() || it.audio_sequence_broken) return 0;
        if (items) {
            if (t.frames >= capacity) return 0;
            Tk2MveTimelineItem &item = items[t.frames];
            std::memset(&item, 0, sizeof item);
            item.ok = 1;
            item.frame_index = d.frame_index;
            item.start_time = d.start_time;
            item.first_audio = d.first_audio_sequence;
            item.audio_frames = d.audio_frames;
            item.audio_bytes = d.audio_bytes;
            item.audio_sample_frames = d.audio_bytes / 2;
        }
        if (d.frame_index == 0) t.audio_before_first_frame = d.audio_frames;
        // Length of the current run of silent frames. Audio counts of 2, 0, 0 leave 2, and a later
        // frame with audio sets it back to 0.
        t.frames_at_end_without_audio = d.audio_frames ? 0 : t.frames_at_end_without_audio + 1;
        t.audio_frames += d.audio_frames;
        t.audio_bytes += d.audio_bytes;
        ++t.frames;
    }
    // Checked again after the loop because the format or a sequence gap may first appear after the
    // last shown frame.
    if (rc != 0 || !strict_audio() || it.audio_sequence_broken) return 0;
    // Audio still pending at the end belongs to no frame, but it has to enter the totals, or the
    // comparison with the summary below would fail.
    t.audio_after_last_frame = it.pending_audio;
    t.audio_frames += it.pending_audio;
    t.audio_bytes += it.pending_audio_bytes;
    t.audio_sample_frames = t.audio_bytes / 2;
    if (t.frames != sum.show_frames || (uint32_t)t.audio_frames != sum.audio_frames) return 0;
    t.ok = 1;
    *out = t;
    return 1;
}

}  // namespace

// Passing no items asks for the summary alone. With items, a first pass learns the frame count, so
// a capacity that is too small fails before any item is written. On failure the summary is zeroed.
int tk2_v1_mve_display_audio_timeline(const uint8_t *buffer, size_t size, Tk2MveTimelineItem *items,
                                      size_t capacity, Tk2MveTimelineSummary *summary) {
    Tk2MveTimelineSummary local;
    Tk2MveTimelineSummary &t = summary ? *summary : local;
    std::memset(&t, 0, sizeof t);
    Tk2MveSummary sum;
    if (!tk2_v1_mve_stream_parse(buffer, size, &sum)) return 0;
    if (!timeline_scan(buffer, size, sum, nullptr, 0, &t)) return 0;
    if (!items) return 1;
    if (capacity < t.frames || !timeline_scan(buffer, size, sum, items, capacity, &t)) {
        std::memset(&t, 0, sizeof t);
        return 0;
    }
    return 1;
}

int tk2_v1_mve_audio_iterator_init(Tk2MveAudioIterator *it, const uint8_t *buffer, size_t size) {
    if (!it) return 0;
    std::memset(it, 0, sizeof *it);
    const long sig = size >= 32 ? find_signature(buffer, size) : -1;
    if (sig < 0) {
        it->ended = 1;
        return 0;
    }
    cursor_start(&it->cursor, buffer, size, (size_t)sig + TK2_MVE_SIGNATURE_SIZE);
    it->started = 1;
    return 1;
}

// Returns one audio opcode per call, without the frame checks of the presentation iterator. Opcode
// 8 entries whose byte count disagrees with their length are skipped, not treated as failures.
int tk2_v1_mve_audio_iterator_next(Tk2MveAudioIterator *it, Tk2MveAudioFrame *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!it || !it->started || it->ended) return -1;
    const uint8_t *b = it->cursor.buffer;
    for (;;) {
        Op op;
        const int rc = cursor_next(&it->cursor, &op);
        if (rc <= 0) {
            it->ended = 1;
            return rc;
        }
        const uint8_t *p = b + op.data;
        // Only the first format opcode counts. Flags above 3 are refused, which includes the
        // compressed bit.
        if (op.code == 3 && !it->audio_configured) {
            const uint16_t flags = gk_le16(p + 2);
            if (flags > 3) {
                it->ended = 1;
                return -1;
            }
            format_from_flags(&it->audio, flags, gk_le16(p + 4));
            it->audio_configured = 1;
        } else if (op.code == 8 && gk_le16(p + 4) == op.length - 6) {
            ++it->audio_frames_emitted;
            if (out) {
                out->position = (uint32_t)op.data;
                out->length = op.length;
                // Audio that comes before the format opcode carries a zeroed format, which the PCM
                // decoder turns down because its rate is not 22050.
                out->audio = it->audio;
                out->sequence = gk_le16(p);
                out->stream_mask = gk_le16(p + 2);
            }
            return 1;
        }
    }
}
