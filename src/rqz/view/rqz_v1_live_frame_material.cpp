/*
 * Turns one manifest frame into three decoded pieces and paints them, scaled, into an 8-bit frame
 * buffer. Materializing checks the graphics cache against the manifest and each decoded piece
 * against its hash; admission then lets frames through strictly in sequence, and consumption draws
 * only the frame last admitted. The progression record carries the frame, state and source
 * identity between these steps. Pixels belong to the frame source and must be released with the
 * free function, while its source pointer is borrowed from the cache, which has to outlive it. Two
 * separate checks cover dungeon square states and manifests.
 */
#include "rqz/view/rqz_v1_live_frame_material.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "shared/core/gk_fnv.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/media/rqz_v1_rqzgraphics.h"

namespace {

// The standard 32-bit FNV-1a starting value, also the result for null or empty input.
constexpr uint32_t kBasis = 2166136261u;

uint32_t hash_bytes(const uint8_t *b, int64_t n) {
    uint32_t h = kBasis;
    for (int64_t i = 0; b && i < n; ++i) h = gk_fnv1a32_byte(h, b[i]);
    return h;
}

uint32_t hash_text(const char *t) { return hash_bytes(reinterpret_cast<const uint8_t *>(t), (int64_t)std::strlen(t)); }

uint32_t fold(uint32_t h, uint32_t v) {
    h = gk_fnv1a32_le32(h, v);
    return h;
}

// The area is computed in 64 bits so large dimensions cannot wrap into a matching size. A hash of
// zero counts as absent and is refused.
bool piece_ok(const RqzV1LivePiece &p) {
    return p.pixels && p.width > 0 && p.height > 0 && (int64_t)p.width * p.height == p.size && p.hash &&
           hash_bytes(p.pixels, p.size) == p.hash && p.x >= 0 && p.y >= 0 && p.destination_width > 0 &&
           p.destination_height > 0;
}

}  // namespace

// Rehashes the whole source file and every piece on each call. Admission and consumption both go
// through it, so a change to the bytes in between is caught, at the cost of a full pass each time.
int rqz_v1_viewport_live_frame_source_valid_pc34(const RqzV1LiveFrameSource *s) {
    if (!s || !s->valid || s->state < 0 || s->state > 5 || !s->file_name[0] || !rqz_v1_viewport_md5_text_pc34(s->md5) ||
        !s->source || s->source_size <= 0 || !s->source_hash || hash_bytes(s->source, s->source_size) != s->source_hash ||
        s->zero != 0)
        return 0;
    for (const RqzV1LivePiece &p : s->pieces)
        if (!piece_ok(p)) return 0;
    return s->pieces[0].kind == 1 && s->pieces[1].kind == 2 ? 1 : 0;
}

uint32_t rqz_v1_viewport_live_source_identity_hash_pc34(const char *file_name, const char *md5, uint32_t seed) {
    if (!file_name || !md5) return 0;
    const uint32_t h = fold(fold(hash_text(file_name), hash_text(md5)), seed);
    // Zero is kept for missing arguments, so a real hash of 0 is returned as 1.
    return h ? h : 1;
}

// The first frame must be number 0; each later one must be the next number, with the same source
// and seed, and a state at most one step away. From state 2, states 1 to 3 pass and 4 does not. A
// refusal leaves the progression unchanged.
int rqz_v1_viewport_admit_live_frame_progression_pc34(RqzV1LiveProgression *g, const RqzV1LiveFrameSource *s,
                                                      uint32_t seed) {
    if (!g || !rqz_v1_viewport_live_frame_source_valid_pc34(s)) return 0;
    const uint32_t identity = rqz_v1_viewport_live_source_identity_hash_pc34(s->file_name, s->md5, seed);
    if (!g->started) {
        if (s->frame != 0) return 0;
    } else if (s->frame != g->frame + 1 || identity != g->identity_hash || seed != g->seed ||
               s->state - g->state < -1 || s->state - g->state > 1) {
        return 0;
    }
    *g = {1, s->frame, s->state, identity, seed};
    return 1;
}

// Call after admitting the same frame; this does not advance the progression.
int rqz_v1_viewport_consume_live_frame_raster_pc34(const RqzV1LiveProgression *g, const RqzV1LiveFrameSource *s,
                                                   uint8_t *frame, int32_t width, int32_t height, uint32_t *out_hash) {
    if (out_hash) *out_hash = 0;
    if (!g || !g->started || !frame || width <= 0 || height <= 0 || !rqz_v1_viewport_live_frame_source_valid_pc34(s) ||
        s->frame != g->frame || s->state != g->state ||
        rqz_v1_viewport_live_source_identity_hash_pc34(s->file_name, s->md5, g->seed) != g->identity_hash)
        return 0;
    // Every piece is bounds-checked before any is drawn, so a refused call leaves the frame
    // untouched.
    for (const RqzV1LivePiece &p : s->pieces)
        if ((int64_t)p.x + p.destination_width > width || (int64_t)p.y + p.destination_height > height) return 0;
    // Pieces are drawn in array order, later ones covering earlier ones.
    for (const RqzV1LivePiece &p : s->pieces)
        for (int32_t y = 0; y < p.destination_height; ++y) {
            const int32_t sy = (int32_t)((int64_t)y * p.height / p.destination_height);
            for (int32_t x = 0; x < p.destination_width; ++x) {
                // Nearest-neighbour sampling, rounding down: a 4-pixel row stretched to 8 reads
                // columns 0, 0, 1, 1, 2, 2, 3, 3.
                const uint8_t c = p.pixels[(size_t)sy * p.width + (size_t)((int64_t)x * p.width / p.destination_width)];
                // The key is compared as a byte, so a transparent value of -1 would match colour
                // 255.
                if (c != (uint8_t)p.transparent) frame[(size_t)(p.y + y) * width + (size_t)(p.x + x)] = c;
            }
        }
    // Covers the whole frame, including pixels that no piece painted.
    if (out_hash) *out_hash = hash_bytes(frame, (int64_t)width * height);
    return 1;
}

// Clearing the struct makes a second call harmless. The source bytes are not freed, as they belong
// to the cache.
void rqz_v1_viewport_live_frame_material_free_pc34(RqzV1LiveFrameSource *s) {
    if (!s) return;
    for (RqzV1LivePiece &p : s->pieces) std::free(p.pixels);
    std::memset(s, 0, sizeof *s);
}

int rqz_v1_viewport_materialize_live_frame_from_rqzgraphics_pc34(const RqzV1RqzgraphicsCache *cache,
                                                                 const RqzV1FrameManifest *m, int32_t index,
                                                                 RqzV1LiveFrameSource *out) {
    if (!out) return 0;
    // Any pixels already held are overwritten without being freed, so release a used struct before
    // passing it in again.
    std::memset(out, 0, sizeof *out);
    if (!cache || !cache->loaded || !cache->bytes || !m || index < 0 || index >= m->frame_count ||
        std::strcmp(m->file_name, cache->name[0] ? cache->name : cache->path) != 0 ||
        strcasecmp(m->md5, cache->md5) != 0)
        return 0;
    const RqzV1ManifestFrame &f = m->frames[index];
    std::snprintf(out->file_name, sizeof out->file_name, "%s", m->file_name);
    std::snprintf(out->md5, sizeof out->md5, "%s", m->md5);
    out->valid = 1;
    out->frame = f.frame;
    out->state = f.state;
    out->source = cache->bytes;
    out->source_size = (int64_t)cache->size;
    out->source_hash = hash_bytes(cache->bytes, (int64_t)cache->size);
    for (int k = 0; k < 3; ++k) {
        const RqzV1ManifestPiece &d = f.pieces[k];
        RqzV1LivePiece &p = out->pieces[k];
        // The hash and geometry come from the manifest; kind is 1, 2 or 3 by slot, which is the
        // order the validity check relies on.
        p = {nullptr, 0, d.hash, d.width, d.height, d.x, d.y, d.destination_width, d.destination_height,
             d.transparent, k + 1};
        RqzV1RqzgraphicsEntrySpan span{};
        const int64_t area = (int64_t)d.width * d.height;
        // The decoded size must equal the declared area before anything is allocated, and the area
        // is capped at 16,777,216 pixels.
        if (d.width <= 0 || d.height <= 0 || area > (1 << 24) ||
            rqz_v1_rqzgraphics_dat_entry_span(cache->bytes, (size_t)cache->size, d.entry, &span) != 0 ||
            (int64_t)span.decoded_size != area) {
            rqz_v1_viewport_live_frame_material_free_pc34(out);
            return 0;
        }
        p.pixels = static_cast<uint8_t *>(std::malloc((size_t)area));
        p.size = (int32_t)area;
        size_t decoded = 0;
        if (!p.pixels ||
            rqz_v1_rqzgraphics_dat_decode_entry(cache->bytes, (size_t)cache->size, d.entry, p.pixels, (size_t)area,
                                                &decoded) != 0 ||
            (int64_t)decoded != area || hash_bytes(p.pixels, area) != d.hash) {
            rqz_v1_viewport_live_frame_material_free_pc34(out);
            return 0;
        }
    }
    // Catches what the loop did not look at, such as the state range, negative positions or empty
    // destinations.
    if (!rqz_v1_viewport_live_frame_source_valid_pc34(out)) {
        rqz_v1_viewport_live_frame_material_free_pc34(out);
        return 0;
    }
    return 1;
}

// The state is the low three bits of the raw square byte: 0x65 gives 5. Values 6 and 7 are
// refused, leaving -1 in out_state.
int rqz_v1_viewport_live_dungeon_state_from_verified_ingress_pc34(const RqzV1Dungeon *d, int32_t map, int32_t x,
                                                                  int32_t y, int32_t *out_state) {
    if (out_state) *out_state = -1;
    if (!d || !out_state || d->layout != RQZ_DUNGEON_LAYOUT_BYTES) return 0;
    const int raw = rqz_v1_dungeon_get_raw_square(d, map, x, y);
    if (raw < 0 || (raw & 7) > 5) return 0;
    *out_state = raw & 7;
    return 1;
}

// Checks the name exactly, the MD5 without regard to case, and every frame's state; the pieces are
// not examined until a frame is materialized.
int rqz_v1_viewport_admit_operator_declaration_corpus_pc34(const RqzV1FrameManifest *m, const char *file_name,
                                                           const char *md5) {
    if (!m || !file_name || !md5 || m->frame_count < 1 || m->frame_count > RQZ_MANIFEST_MAX_FRAMES ||
        std::strcmp(m->file_name, file_name) != 0 || strcasecmp(m->md5, md5) != 0)
        return 0;
    for (int32_t i = 0; i < m->frame_count; ++i)
        if (m->frames[i].state < 0 || m->frames[i].state > 5) return 0;
    return 1;
}
