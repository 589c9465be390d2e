/*
 * Plays an animation made of tagged chunks, one picture per step. Init checks the header and ties
 * the player to the borrowed bytes, which must outlive it; each step then walks on from the saved
 * offset, collecting palette, sound, track and loop state until a picture is decoded or the data
 * ends. A bad chunk deactivates the player, and only a new init revives it.
 */
#include "rqz/media/rqz_v1_fmtowns_anm_player.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/formats/rqz_v1_fmtowns_anm.h"

namespace {

// Bounds the chunks walked in a single step, since nested loops without a picture could repeat for
// a very long time.
constexpr uint32_t k_chunks_per_step = 65535;

uint32_t fnv1a(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

bool tag(const uint8_t *c, const char *t) { return c[0] == (uint8_t)t[0] && c[1] == (uint8_t)t[1]; }

// The chunk at `at`: false when its header or payload runs past the end.
bool chunk_at(const RqzV1FmtownsAnmPlayer *p, size_t at, uint16_t *length) {
    // A chunk is a two-letter tag, a big-endian payload length and a big-endian parameter, 6 bytes
    // in all. Testing the offset first keeps the subtraction from wrapping.
    if (at > p->length || p->length - at < 6) return false;
    *length = gk_be16(p->bytes + at + 2);
    return p->length - at - 6 >= *length;
}

int fail(RqzV1FmtownsAnmPlayer *p) {
    p->active = 0;
    return -1;
}

}  // namespace

int rqz_v1_fmtowns_anm_playback_init(const uint8_t *bytes, size_t length, RqzV1FmtownsAnmPlayer *player) {
    if (!player) return -1;
    std::memset(player, 0, sizeof *player);
    if (!bytes || length <= 13) return -1;
    size_t header = 0;
    // An optional leading "BR" chunk moves the "AN" header on by 6 bytes. The play offset still
    // starts at 0, so the first step walks over both chunks like any others.
    if (tag(bytes, "BR")) {
        header = 6;
        if (length < 20) return -1;
    }
    if (!tag(bytes + header, "AN") || length - header < 14) return -1;
    const uint8_t *h = bytes + header + 6;
    const uint16_t width = gk_be16(h), height = gk_be16(h + 2);
    if (width < 1 || width > 320 || height < 1 || height > 200 || h[4] != 0x00 || h[5] != 0x04) return -1;
    player->bytes = bytes;
    player->length = length;
    player->width = width;
    player->height = height;
    player->active = 1;
    return 0;
}

// Returns 1 with a picture, 0 when the data ends and -1 on an error; a further call after the 0
// gives -1.
int rqz_v1_fmtowns_anm_playback_step(RqzV1FmtownsAnmPlayer *p, uint8_t *frame, size_t capacity,
                                     RqzV1FmtownsAnmFrame *report) {
    if (!p || !p->active || p->ended || !frame || !report || capacity < (size_t)p->width * p->height) return -1;
    std::memset(report, 0, sizeof *report);
    for (uint32_t walked = 0;; ++walked) {
        if (p->offset >= p->length) {
            p->ended = 1;
            return 0;
        }
        if (walked >= k_chunks_per_step) return fail(p);
        uint16_t length = 0;
        const size_t at = p->offset;
        if (!chunk_at(p, at, &length)) return fail(p);
        const uint8_t *c = p->bytes + at;
        const uint16_t parameter = gk_be16(c + 4);
        const uint8_t *payload = c + 6;
        // The default successor; the loop chunks below may redirect it.
        size_t next = at + 6 + length;
        ++p->chunks;
        if (tag(c, "PL")) {
            if (length < 66 || gk_be16(payload) != 16) return fail(p);
            for (int k = 0; k < 16; ++k) {
                // Each entry is a colour index and three component bytes, so entries may come in
                // any order, and an index left out keeps its earlier colour.
                const uint8_t *e = payload + 2 + 4 * k;
                if (e[0] > 15) return fail(p);
                std::memcpy(p->palette[e[0]], e + 1, 3);
            }
            p->palette_seen = 1;
        } else if (tag(c, "SD")) {
            if (length < 2 || p->sound_count >= RQZ_V1_FMTOWNS_ANM_SOUNDS) return fail(p);
            const uint16_t n = gk_be16(payload);
            if (n < 1 || n > length - 2) return fail(p);
            // The samples start after the 6-byte header and the 2-byte count. Only their place is
            // noted; an "SO" chunk requests them later by number.
            p->sounds[p->sound_count++] = {at + 8, n};
        } else if (tag(c, "EN") || tag(c, "DL")) {
            const uint8_t *coded = payload;
            size_t n = length;
            // The two-byte prefix FF 81 is optional and is not passed to the decoder.
            if (n >= 2 && coded[0] == 0xFF && coded[1] == 0x81) {
                coded += 2;
                n -= 2;
            }
            if (!rqz_v1_fmtowns_anm_decode_f8288(coded, n, p->width, p->height, frame, capacity)) return fail(p);
            // This branch returns before the common advance at the loop's end, so without this
            // line the next step would decode the same picture again.
            p->offset = next;
            report->present = 1;
            report->width = p->width;
            report->height = p->height;
            report->frame = p->frames++;
            report->chunk_offset = at;
            report->payload_length = length;
            report->delay = parameter;
            // Parameters 0 to 5 all give 5; from 6 on the value is used as it is.
            report->effective_delay = parameter < 6 ? 5 : parameter;
            // Track and sound requests wait for the next picture and are reported with it once.
            if (p->track_pending) {
                report->track = p->pending_track;
                report->track_requested = 1;
                p->track_pending = 0;
            }
            if (p->sound_pending) {
                report->sound_offset = p->pending_sound.offset;
                report->sound_bytes = p->pending_sound.bytes;
                report->sound_rate = RQZ_V1_FMTOWNS_ANM_SOUND_RATE;
                report->sound_volume = RQZ_V1_FMTOWNS_ANM_SOUND_VOLUME;
                report->sound_fnv1a = p->pending_sound_fnv1a;
                report->sound_present = 1;
                p->sound_pending = 0;
            }
            report->delta = tag(c, "DL") ? 1 : 0;
            report->palette_seen = p->palette_seen;
            std::memcpy(report->palette, p->palette, sizeof report->palette);
            report->pixel_fnv1a = fnv1a(frame, (size_t)p->width * p->height);
            return 1;
        } else if (tag(c, "FO")) {
            uint16_t following = 0;
            if (p->loop_depth >= RQZ_V1_FMTOWNS_ANM_LOOPS || !chunk_at(p, next, &following)) return fail(p);
            // The loop resumes after the chunk that follows "FO", so that chunk plays on the first
            // pass only. If "FO" ends at 106 and the next chunk has 20 payload bytes, the loop
            // resumes at 132.
            p->loops[p->loop_depth++] = {parameter, next + 6 + following};
        } else if (tag(c, "NE")) {
            if (p->loop_depth == 0) return fail(p);
            RqzV1FmtownsAnmPlayer::Loop &loop = p->loops[p->loop_depth - 1];
            if (loop.counter == 0) return fail(p);
            // A count of 3 gives three passes: it drops to 2 and 1, jumping back each time, then
            // to 0 and leaves. The zero test above keeps the counter from wrapping.
            --loop.counter;
            // The original repeats a loop only while its counter, once
            // decremented, lies in 1-9: a count above 10 runs the body once.
            // Kept as the original plays it.
            if (loop.counter >= 1 && loop.counter <= 9) {
                next = loop.resume;
            } else {
                --p->loop_depth;
                uint16_t following = 0;
                // Leaving the loop also skips the chunk after "NE", if a complete one is there.
                if (chunk_at(p, next, &following)) next += 6 + following;
            }
        } else if (tag(c, "TD")) {
            if (p->track_count >= RQZ_V1_FMTOWNS_ANM_TRACKS) return fail(p);
            p->tracks[p->track_count++] = parameter;
        } else if (tag(c, "TR")) {
            // Track numbers count from 1 and may name only tracks already declared.
            if (parameter < 1 || parameter > p->track_count) return fail(p);
            p->pending_track = p->tracks[parameter - 1];
            p->track_pending = 1;
        } else if (tag(c, "SO")) {
            // A second sound request before a picture has delivered the first is an error, whereas
            // a second track request simply replaces the first.
            if (parameter < 1 || parameter > p->sound_count || p->sound_pending) return fail(p);
            const RqzV1FmtownsAnmPlayer::Sound &s = p->sounds[parameter - 1];
            if (s.offset > p->length || s.bytes > p->length - s.offset) return fail(p);
            p->pending_sound = s;
            p->pending_sound_fnv1a = fnv1a(p->bytes + s.offset, s.bytes);
            p->sound_pending = 1;
        } else if (tag(c, "BR")) {
            if (parameter == 256) p->br_flag = 1;
        }
        p->offset = next;
    }
}
