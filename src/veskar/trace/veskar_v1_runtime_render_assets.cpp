// Title D's render-asset proofs and bitmap palette steps.
#include "veskar/trace/veskar_v1_runtime_render_assets.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"

namespace {

// Builds two separate chains of proofs about palette and bitmap data. In the first, a finished
// level transition and a trace text give a palette source, which is then held against a palette
// window and a bitmap atlas to give an eight-byte palette vector. In the second, consumer
// semantics, two route receipts, an atlas and a palette window give a render-asset proof. The
// binding steps clear their output on entry, check their inputs again instead of relying on an
// earlier step, and return 1 only once the output is filled.
template <size_t N>
bool assets_all_set(const uint32_t (&w)[N]) {
    for (uint32_t v : w)
        if (v != 1) return false;
    return true;
}
template <size_t N>
bool assets_all_zero(const uint32_t (&w)[N]) {
    for (uint32_t v : w)
        if (v) return false;
    return true;
}
template <size_t N>
void assets_set_all(uint32_t (&w)[N]) {
    for (uint32_t &v : w) v = 1;
}

bool assets_contains(const char *text, const char *needle) {
    return std::strstr(text, needle) != nullptr;
}

// Accepts only a transition that went through: pending fell from 1 to 0, the level is loaded and
// no blocker is set. Level 0 is a real level, so the two levels are compared with each other and
// not tested for zero.
bool transition_complete(const VeskarV1Track02LevelTransitionReceipt &t) {
    return assets_all_set(t.bound) && veskar_v1_runtime_us_bin(t.variant, t.track02_md5) &&
           t.record && t.dungeon && t.source_level != t.target_level && t.pending_before == 1 &&
           t.pending_after == 0 && t.loaded == 1 && assets_all_zero(t.blockers);
}

constexpr char kSourceMagic[] = "veskar_track02_bitmap_palette_source";
// The two source markers first, then the six that must stay 0: a source
// text proves where the bytes are, not that they were decoded or drawn.
const char *const kSourceMarkers[8] = {
    "palette_window_source_bound=1", "bitmap_route_source_bound=1", "palette_decode_verified=0",
    "bitmap_decode_verified=0",      "pixel_output_verified=0",     "m11_render_allowed=0",
    "dungeon_draw_allowed=0",        "fallback_visuals_allowed=0",
};

}  // namespace

// Gives the lowest first offset, the highest last offset and the tile total, each cut to 32 bits.
// Routes without tiles are skipped: spans 0x300 to 0x400 and 0x100 to 0x280 give 0x100 and 0x400.
// Zeros mean there was nothing to measure, and callers refuse them.
void veskar_v1_runtime_bitmap_atlas_span(const VeskarV1Track02BitmapAtlas *a, uint32_t span[3]) {
    if (!span) return;
    span[0] = span[1] = span[2] = 0;
    if (!a) return;
    uint64_t first = 0, last = 0;
    // The limit of 4 holds even if route_count claims more, so the loop can't run past the routes
    // it expects.
    for (uint64_t i = 0; i < a->route_count && i < 4; ++i) {
        const VeskarV1Track02AtlasRoute &r = a->routes[i];
        if (!r.tile_count) continue;
        // A first of 0 stands for not yet set, so the first route with tiles always supplies it.
        if (!first || r.first_offset < first) first = r.first_offset;
        if (r.last_offset > last) last = r.last_offset;
    }
    span[0] = (uint32_t)first;
    span[1] = (uint32_t)last;
    span[2] = (uint32_t)a->total_tiles;
}

// The low four bits of the kind mask must all be set and higher bits are ignored: 0x1F passes this
// test, 0x0E doesn't.
int veskar_v1_runtime_bitmap_atlas_complete(const VeskarV1Track02BitmapAtlas *a) {
    if (!a || a->variant != 2 || (a->kind_mask & 0xFu) != 0xFu || a->route_count != 4) return 0;
    uint32_t span[3];
    veskar_v1_runtime_bitmap_atlas_span(a, span);
    return span[0] && span[1] && span[2] ? 1 : 0;
}

// ------------------------------------------------------------ palette source

uint32_t veskar_v1_runtime_track02_bitmap_palette_source_hash(
    const VeskarV1Track02LevelTransitionReceipt *t, uint64_t raw_offset, uint64_t user_offset,
    uint32_t payload, uint32_t decoded, uint32_t mask, uint32_t atlas, uint32_t routes,
    uint32_t pixels) {
    if (!t) return GK_FNV32_BASIS;
    // The order of these words is part of the hash, and the trace's own value must have been made
    // in the same order. Offsets enter by their low 32 bits, so 0x100000020 counts as 0x20.
    const uint32_t words[12] = {t->record,
                                t->dungeon,
                                t->source_level,
                                t->target_level,
                                (uint32_t)raw_offset,
                                (uint32_t)user_offset,
                                payload,
                                decoded,
                                mask,
                                atlas,
                                routes,
                                pixels};
    const uint32_t h = veskar_v1_runtime_word_hash(words, 12);
    // A hash of 0 is replaced, since the binder below takes 0 for a missing value.
    return h ? h : GK_FNV32_BASIS;
}

// Reads the palette source out of a trace text and accepts it only if the text names the same
// capture, repeats the transition's own numbers, carries all eight markers and states the hash
// that its values give when hashed again here.
int veskar_v1_runtime_bind_track02_bitmap_palette_source(
    const VeskarV1Track02LevelTransitionReceipt *t, const char *text,
    VeskarV1Track02BitmapPaletteSource *out) {
    if (!out) return 0;
    *out = VeskarV1Track02BitmapPaletteSource{};
    if (!t || !text || !transition_complete(*t)) return 0;
    if (!assets_contains(text, kSourceMagic) ||
        !assets_contains(text, "same_capture_as_level_transition=1") ||
        !assets_contains(text, "track02_variant=us_bin"))
        return 0;
    // These are compared with the transition and not tested for zero, because a level index of 0
    // is valid.
    const struct {
        const char *key;
        uint32_t value;
    } checked[] = {{"record", t->record},
                   {"selected_dungeon_index", t->dungeon},
                   {"source_level_index", t->source_level},
                   {"target_level_index", t->target_level}};
    for (const auto &c : checked)
        if (!veskar_v1_runtime_trace_has_u32(text, c.key, c.value)) return 0;
    uint64_t raw = 0, user = 0;
    if (!veskar_v1_runtime_trace_read_size(text, "palette_raw_offset", &raw) || !raw ||
        !veskar_v1_runtime_trace_read_size(text, "palette_user_data_offset", &user) || !user)
        return 0;
    const char *const read_keys[7] = {
        "palette_payload_checksum",  "palette_decoded_checksum", "bitmap_route_mask",
        "bitmap_atlas_checksum",     "bitmap_atlas_route_count", "bitmap_atlas_nonzero_pixel_count",
        "bitmap_palette_source_hash"};
    // Filled in the order of read_keys, and the hash call and the field copies below go by the
    // same positions: read[0] is the payload checksum and read[6] the hash the text claims. A new
    // key has to be added to all of them.
    uint32_t read[7];
    for (int i = 0; i < 7; ++i)
        if (!veskar_v1_runtime_trace_read_u32(text, read_keys[i], &read[i]) || !read[i]) return 0;
    // The markers ending in =0 must be present too; leaving one out of the text is a refusal, not
    // a silent zero.
    for (const char *m : kSourceMarkers)
        if (!assets_contains(text, m)) return 0;
    // Ties the transition, the offsets and the six values together: changing one number in the
    // text without its hash makes the two disagree.
    const uint32_t hash = veskar_v1_runtime_track02_bitmap_palette_source_hash(
        t, raw, user, read[0], read[1], read[2], read[3], read[4], read[5]);
    if (hash != read[6]) return 0;

    VeskarV1Track02BitmapPaletteSource &s = *out;
    assets_set_all(s.bound);
    s.variant = t->variant;
    std::memcpy(s.track02_md5, t->track02_md5, sizeof s.track02_md5);
    s.record = t->record;
    s.dungeon = t->dungeon;
    s.source_level = t->source_level;
    s.target_level = t->target_level;
    s.palette_raw_offset = raw;
    s.palette_user_offset = user;
    s.payload_checksum = read[0];
    s.decoded_checksum = read[1];
    s.route_mask = read[2];
    s.atlas_checksum = read[3];
    s.route_count = read[4];
    s.nonzero_pixels = read[5];
    s.source_hash = hash;
    // The other six markers keep the 0 from the reset above, and source_complete refuses a source
    // where one of them is set.
    s.markers[0] = s.markers[1] = 1;
    return 1;
}

// ------------------------------------------------------------ palette vector

void veskar_v1_runtime_atlas_route_bank_words(const VeskarV1Track02AtlasRoute *r,
                                              uint32_t words[5]) {
    if (!words) return;
    std::memset(words, 0, 5 * sizeof *words);
    // These limits keep the packed copy inside map. A route outside them leaves all five words at
    // 0, which the vector step reads as a refusal.
    if (!r || !r->width || r->width > 256 || !r->height || r->height > 8) return;
    // The rows packed to the route's own width, as the world binds them.
    uint8_t map[8 * 256];
    // Bytes of a row beyond the route's width stay out of the hash. At width 128, row 1 starts at
    // map + 128, and eight rows give 1024 hashed bytes.
    for (uint16_t y = 0; y < r->height; ++y)
        std::memcpy(map + (size_t)y * r->width, r->rows[y], r->width);
    words[0] = (uint32_t)r->kind;
    words[1] = (uint32_t)r->first_offset;
    words[2] = (uint32_t)r->last_offset;
    words[3] = gk_fnv1a32(map, (size_t)r->width * r->height);
    words[4] = (uint32_t)(r->tile_count * 32);
}

// A null window gives three zeros, the same as a window without evidence, so one zero test covers
// both.
void veskar_v1_runtime_palette_window_evidence_words(const VeskarV1Track02PaletteWindow *w,
                                                     uint32_t words[3]) {
    if (!words) return;
    words[0] = w ? (uint32_t)w->evidence[0] : 0;
    words[1] = w ? (uint32_t)w->evidence[1] : 0;
    words[2] = w ? w->hash : 0;
}

namespace {

// Repeats the binder's rules on the stored fields, since a caller can hand in a source that didn't
// come from it. Both vector functions start with this check.
bool source_complete(const VeskarV1Track02BitmapPaletteSource &s) {
    return assets_all_set(s.bound) && veskar_v1_runtime_us_bin(s.variant, s.track02_md5) &&
           s.record && s.dungeon && s.source_level != s.target_level && s.palette_raw_offset &&
           s.palette_user_offset && s.payload_checksum && s.decoded_checksum && s.route_mask &&
           s.atlas_checksum && s.route_count && s.nonzero_pixels && s.markers[0] == 1 &&
           s.markers[1] == 1 && !s.markers[2] && !s.markers[3] && !s.markers[4] && !s.markers[5] &&
           !s.markers[6] && !s.markers[7];
}

// A window this chain inspected itself: its read and decode are the two
// pieces of evidence.
int inspect_window(const uint8_t *image, uint64_t length, const char *md5, uint64_t offset,
                   VeskarV1Track02PaletteWindow *w) {
    // The evidence is written only on a result of 1; after another result the window must not be
    // used.
    const int r = veskar_v1_track02_inspect_4bpp_palette_window(image, length, md5, offset, w);
    if (r == 1) {
        w->evidence[0] = w->read;
        w->evidence[1] = w->decoded;
    }
    return r;
}

int build_atlas(const uint8_t *image, uint64_t length, const char *md5,
                VeskarV1Track02BitmapAtlas *atlas) {
    // The samples are needed only while the atlas is built and are freed on return. The nothrow
    // form gives null on failure, which becomes a plain refusal.
    std::unique_ptr<VeskarV1Track02BitmapSamples> samples(new (std::nothrow)
                                                              VeskarV1Track02BitmapSamples);
    if (!samples) return 0;
    if (veskar_v1_track02_catalog_startup_bitmap_samples(image, length, md5, samples.get()) != 1)
        return 0;
    return veskar_v1_track02_build_startup_bitmap_atlas_wide(samples.get(), atlas) == 1;
}

}  // namespace

// Reads the window at the source's own raw offset, builds the atlas from the same image and leaves
// the comparison with the source to the function below. The md5 must match the source's before the
// image is read.
int veskar_v1_runtime_decode_track02_bitmap_palette_vector(
    const VeskarV1Track02BitmapPaletteSource *s, const uint8_t *image, uint64_t length,
    const char *md5, VeskarV1Track02BitmapPaletteVector *out) {
    if (!out) return 0;
    *out = VeskarV1Track02BitmapPaletteVector{};
    if (!s || !image || !md5 || !source_complete(*s) ||
        std::strncmp(s->track02_md5, md5, sizeof s->track02_md5) != 0)
        return 0;
    VeskarV1Track02PaletteWindow window;
    if (inspect_window(image, length, md5, s->palette_raw_offset, &window) != 1) return 0;
    std::unique_ptr<VeskarV1Track02BitmapAtlas> atlas(new (std::nothrow)
                                                          VeskarV1Track02BitmapAtlas);
    if (!atlas || !build_atlas(image, length, md5, atlas.get())) return 0;
    return veskar_v1_runtime_bitmap_palette_vector_from_atlas(s, &window, atlas.get(), out);
}

// Takes a window and an atlas that are already decoded and checks them field by field against the
// source. The output is written only after the offsets, hashes, route mask, route count and pixel
// count agree.
int veskar_v1_runtime_bitmap_palette_vector_from_atlas(const VeskarV1Track02BitmapPaletteSource *s,
                                                       const VeskarV1Track02PaletteWindow *w,
                                                       const VeskarV1Track02BitmapAtlas *atlas,
                                                       VeskarV1Track02BitmapPaletteVector *out) {
    if (!out) return 0;
    *out = VeskarV1Track02BitmapPaletteVector{};
    if (!s || !w || !atlas || !source_complete(*s)) return 0;
    // The loops further down declare their own w, which hides the parameter there; window and a
    // are the names to use.
    const VeskarV1Track02PaletteWindow &window = *w;
    if (window.variant != 2 || window.offset != s->palette_raw_offset ||
        window.user_offset != s->palette_user_offset || window.hash != s->payload_checksum ||
        window.palette.hash != s->decoded_checksum ||
        !veskar_v1_track02_palette_window_evidence_can_promote(&window))
        return 0;
    const VeskarV1Track02BitmapAtlas &a = *atlas;
    if (a.variant != 2 || a.kind_mask != s->route_mask || a.hash != s->atlas_checksum ||
        !a.route_count || a.route_count != s->route_count || a.total_nonzero != s->nonzero_pixels)
        return 0;
    const VeskarV1Track02AtlasRoute *route = nullptr;
    // Stops at the first route of kind 2; a later one of the same kind is not looked at.
    for (uint64_t i = 0; i < a.route_count && i < 4 && !route; ++i)
        if (a.routes[i].kind == 2) route = &a.routes[i];
    if (!route) return 0;
    uint32_t words[5];
    veskar_v1_runtime_atlas_route_bank_words(route, words);
    uint32_t spans[3];
    veskar_v1_runtime_bitmap_atlas_span(&a, spans);
    // One zero word refuses the route. This catches a size out of range, an empty route and an
    // offset of 0, all of which show up as 0 in these words.
    for (uint32_t w : words)
        if (!w) return 0;
    for (uint32_t w : spans)
        if (!w) return 0;

    VeskarV1Track02BitmapPaletteVector &v = *out;
    // The first tile row of the route; the hash runs over its first seven
    // bytes and then the eighth, so it is 0 exactly when the running hash
    // after seven equals the eighth byte.
    std::memcpy(v.palette_vector, route->rows[0], sizeof v.palette_vector);
    uint32_t hash = gk_fnv1a32(v.palette_vector, 7);
    // Each FNV-1a step xors in a byte and multiplies by an odd prime, and that product is 0 modulo
    // 2^32 only if the xor was 0.
    hash = gk_fnv1a32_byte(hash, v.palette_vector[7]);
    if (!hash) {
        // The eight bytes are already copied in, so the output has to be cleared again before
        // refusing.
        v = VeskarV1Track02BitmapPaletteVector{};
        return 0;
    }
    assets_set_all(v.bound);
    v.variant = s->variant;
    std::memcpy(v.track02_md5, s->track02_md5, sizeof v.track02_md5);
    v.record = s->record;
    v.dungeon = s->dungeon;
    v.source_level = s->source_level;
    v.target_level = s->target_level;
    v.palette_raw_offset = window.offset;
    v.palette_user_offset = window.user_offset;
    v.payload_checksum = window.hash;
    v.decoded_checksum = window.palette.hash;
    veskar_v1_runtime_palette_window_evidence_words(&window, v.evidence_words);
    v.route_mask = a.kind_mask;
    v.atlas_checksum = a.hash;
    v.route_count = (uint32_t)a.route_count;
    v.nonzero_pixels = (uint32_t)a.total_nonzero;
    std::memcpy(v.span_words, spans, sizeof spans);
    v.route_kind = 2;
    v.route_width = route->width;
    v.route_height = route->height;
    std::memcpy(v.bank_words, words, sizeof words);
    v.vector_hash = hash;
    assets_set_all(v.proofs);
    return 1;
}

// ------------------------------------------------------------ render-asset proof

namespace {

// The words of the two route receipts the level and object hashes take
// beside the entry values: the receipts' route spans and hashes, in their
// field order, offsets by their low 32 bits. Both proof builders hash
// through these two tables alone.
using LevelReceipt = VeskarV1Track02LevelRouteReceipt;
using ObjectReceipt = VeskarV1Track02ObjectRouteReceipt;
using LevelWord = uint32_t (*)(const LevelReceipt &);
using ObjectWord = uint32_t (*)(const ObjectReceipt &);

// Each entry picks one word, and its place in the table is its place in the hash. With the entry
// value in front they make the seven words of the level hash, so reordering them changes every
// proof.
constexpr LevelWord kLevelHashWords[6] = {
    [](const LevelReceipt &r) { return (uint32_t)r.first_handoff.offset; },
    [](const LevelReceipt &r) { return (uint32_t)r.first_handoff.user_offset; },
    [](const LevelReceipt &r) { return (uint32_t)r.route.offset; },
    [](const LevelReceipt &r) { return (uint32_t)r.route.user_offset; },
    [](const LevelReceipt &r) { return r.first[0].hash; },
    [](const LevelReceipt &r) { return r.hash; },
};

// W picks one of the receipt's windows and F the field: 0 start, 1 user offset, 2 length,
// otherwise the hash. As both are template arguments, each pair is a plain function that fits the
// table.
template <int W, int F>
uint32_t object_window_word(const ObjectReceipt &r) {
    const VeskarV1Track02RouteWindow &w = r.first[W];
    return F == 0   ? (uint32_t)w.start
           : F == 1 ? (uint32_t)w.user_offset
           : F == 2 ? (uint32_t)w.length
                    : w.hash;
}

// Two positions, four fields for each of three windows and the receipt's hash make 15 words; the
// entry value in front brings the object hash to 16.
constexpr ObjectWord kObjectHashWords[15] = {
    [](const ObjectReceipt &r) { return (uint32_t)r.positions[1]; },
    [](const ObjectReceipt &r) { return (uint32_t)r.positions[2]; },
    object_window_word<0, 0>,
    object_window_word<0, 1>,
    object_window_word<0, 2>,
    object_window_word<0, 3>,
    object_window_word<1, 0>,
    object_window_word<1, 1>,
    object_window_word<1, 2>,
    object_window_word<1, 3>,
    object_window_word<2, 0>,
    object_window_word<2, 1>,
    object_window_word<2, 2>,
    object_window_word<2, 3>,
    [](const ObjectReceipt &r) { return r.hash; },
};

// s.value isn't tested here, so the first consumer word of a proof may be 0.
bool semantics_complete(const VeskarV1RuntimeConsumerSemantics &s) {
    return assets_all_set(s.bound) && veskar_v1_runtime_us_bin(s.variant, s.track02_md5) &&
           s.track02_sector && s.anchor_pair[0] && s.anchor_pair[1] && s.anchor_word &&
           s.payload_hash && s.level_hash && s.post_hash && assets_all_set(s.proofs) &&
           s.final_proof == 1 && assets_all_zero(s.blockers);
}

}  // namespace

void veskar_v1_runtime_track02_render_asset_proof_init(VeskarV1Track02RenderAssetProof *p) {
    if (p) *p = VeskarV1Track02RenderAssetProof{};
}

// Joins five inputs that must agree: each route's entry value has to equal its half of the
// semantics' anchor pair, and the palette's variant has to equal the semantics' variant. Only then
// are the three hashes made and copied into the proof.
int veskar_v1_runtime_track02_render_asset_proof_from_decoded_routes(
    const VeskarV1RuntimeConsumerSemantics *s, const LevelReceipt *level,
    const ObjectReceipt *object, const VeskarV1Track02BitmapAtlas *atlas,
    const VeskarV1Track02PaletteWindow *palette, VeskarV1Track02RenderAssetProof *out) {
    if (!out) return 0;
    *out = VeskarV1Track02RenderAssetProof{};
    if (!s || !level || !object || !atlas || !palette || !semantics_complete(*s)) return 0;
    const VeskarV1LevelRouteWords lw = veskar_v1_runtime_level_route_words(*level);
    if (!assets_all_set(lw.bound) || lw.variant != 2 || lw.kind != 1 ||
        lw.entry_value != s->anchor_pair[0] || !lw.counts[0] || !lw.counts[1] || !lw.counts[2] ||
        !lw.entry_word || lw.errors[0])
        return 0;
    const VeskarV1ObjectRouteWords ow = veskar_v1_runtime_object_route_words(*object);
    if (!assets_all_set(ow.bound) || ow.variant != 2 || ow.kind != 1 ||
        ow.entry_value != s->anchor_pair[1] || !ow.masks[0] || !ow.masks[1] || !ow.entry_word ||
        ow.errors[0])
        return 0;
    if (!veskar_v1_runtime_bitmap_atlas_complete(atlas) ||
        !veskar_v1_track02_palette_window_evidence_can_promote(palette) ||
        (uint32_t)palette->variant != s->variant)
        return 0;
    uint32_t evidence[3];
    veskar_v1_runtime_palette_window_evidence_words(palette, evidence);
    if (!evidence[0] || !evidence[1] || !evidence[2]) return 0;

    const uint32_t palette_hash = veskar_v1_runtime_word_hash(evidence, 3);
    // The entry value takes index 0 and the table fills the rest, which is why the writes below
    // start at 1 + i.
    uint32_t level_words[7] = {lw.entry_value};
    for (int i = 0; i < 6; ++i) level_words[1 + i] = kLevelHashWords[i](*level);
    uint32_t object_words[16] = {ow.entry_value};
    for (int i = 0; i < 15; ++i) object_words[1 + i] = kObjectHashWords[i](*object);
    const uint32_t level_hash = veskar_v1_runtime_word_hash(level_words, 7);
    const uint32_t object_hash = veskar_v1_runtime_word_hash(object_words, 16);
    // Unlike the palette source hash, a zero here is refused and not replaced.
    if (!palette_hash || !level_hash || !object_hash) return 0;

    VeskarV1Track02RenderAssetProof &p = *out;
    assets_set_all(p.bound);
    p.variant = s->variant;
    std::memcpy(p.track02_md5, s->track02_md5, sizeof p.track02_md5);
    p.record = s->track02_sector;
    p.level_entry_value = s->anchor_pair[0];
    p.object_entry_value = s->anchor_pair[1];
    p.anchor_word = s->anchor_word;
    p.consumer_words[0] = s->value;
    p.consumer_words[1] = s->payload_hash;
    p.consumer_words[2] = s->level_hash;
    p.consumer_words[3] = s->post_hash;
    p.level_hash = level_hash;
    p.object_hash = object_hash;
    p.atlas_checksum = atlas->hash;
    p.palette_hash = palette_hash;
    assets_set_all(p.proofs);
    return 1;
}

// Decodes the routes, atlas and palette window from the image itself and passes them to the
// function above. Only the first bound flag and the md5 of the semantics are looked at here; the
// full check comes with that call.
int veskar_v1_runtime_track02_render_asset_proof_from_track02_capture(
    const VeskarV1RuntimeConsumerSemantics *s, const uint8_t *image, uint64_t length,
    const char *md5, uint64_t palette_offset, int synthetic, VeskarV1Track02RenderAssetProof *out) {
    if (!out) return 0;
    *out = VeskarV1Track02RenderAssetProof{};
    // Nothing of the image is touched for a synthetic capture.
    if (synthetic || !s || !image || !length || !md5 || !md5[0] || !s->bound[0] ||
        std::strncmp(s->track02_md5, md5, sizeof s->track02_md5) != 0)
        return 0;
    std::unique_ptr<LevelReceipt> level(new (std::nothrow) LevelReceipt);
    std::unique_ptr<ObjectReceipt> object(new (std::nothrow) ObjectReceipt);
    std::unique_ptr<VeskarV1Track02BitmapAtlas> atlas(new (std::nothrow)
                                                          VeskarV1Track02BitmapAtlas);
    if (!level || !object || !atlas) return 0;
    // The outcome of both captures is read from their ok fields below, not from a return value.
    veskar_v1_track02_capture_level_route_receipt(image, length, md5, level.get());
    veskar_v1_track02_capture_object_table_route_receipt(image, length, md5, object.get());
    VeskarV1Track02PaletteWindow palette;
    // The order saves work: the atlas is built only if both routes are good, and the palette
    // window is inspected last.
    if (!level->ok || !object->ok || !build_atlas(image, length, md5, atlas.get()) ||
        inspect_window(image, length, md5, palette_offset, &palette) != 1)
        return 0;
    // The receipts and the atlas are freed on return, so the proof may hold copied values but no
    // pointers into them.
    return veskar_v1_runtime_track02_render_asset_proof_from_decoded_routes(
        s, level.get(), object.get(), atlas.get(), &palette, out);
}
