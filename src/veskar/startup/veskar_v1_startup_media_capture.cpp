/*
 * Gathers the startup media of a track-02 image into one receipt, then hands the receipt's bitmap
 * routes to a world or to a caller asking for a single kind. Capture fills the receipt part by
 * part, and a part that is not found leaves the others to go ahead. Binding and consuming both
 * demand the strict completeness test first, which asks far more than the receipt's ready flag.
 * They also work out the variant again from the stored MD5 text and compare it with the one noted
 * at capture and the one in the atlas. Per-kind arrays share the slot order of kKinds.
 */
#include "veskar/startup/veskar_v1_startup_media_capture.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/world/veskar_v1_runtime_media.h"
#include "veskar/formats/veskar_v1_track02.h"

namespace {

constexpr uint32_t kFnvPrime = GK_FNV32_PRIME;
// Each kind is a single bit, so it serves as a value to match and as a mask bit. Slot k holds 1 <<
// k, and the binding code counts on that order.
constexpr int32_t kKinds[4] = {1, 2, 4, 8};

// Gives the index of a kind in the per-kind arrays: 4 gives 2, while 0 or a mix of bits such as 3
// gives -1. Test for -1 before using the result as an index.
int kind_slot(int32_t kind) {
    for (int k = 0; k < 4; ++k)
        if (kKinds[k] == kind) return k;
    return -1;
}

// Text that is too long is cut and still terminated, provided size is not zero. The source must
// not be null.
void copy_text(char *to, size_t size, const char *from) { std::snprintf(to, size, "%s", from); }

}  // namespace

// Clearing by bytes is valid only while the receipt holds plain data; a member that owned memory
// would be broken by it.
void veskar_v1_startup_media_state_receipt_init(VeskarV1StartupMediaReceipt *r) {
    if (!r) return;
    std::memset(static_cast<void *>(r), 0, sizeof *r);
    // The roster and marker statuses start at -1, so a capture that stops on bad arguments differs
    // from a search that answered 0. The sample status starts at 0 instead.
    r->roster_status = -1;
    r->marker_status = -1;
}

void veskar_v1_startup_media_init(VeskarV1StartupMediaReceipt *r) { veskar_v1_startup_media_state_receipt_init(r); }

namespace {

// The identity of anchor 0 from the bank signal the search gave.
int identity_from_signal(int found, const VeskarV1Track02BankSignal &s, VeskarV1RuntimeMediaIdentity *id) {
    // The search result is passed through whether or not id was filled. Without an anchor or a
    // stride id stays as the caller left it, so callers clear it first.
    if (found != 1 || !s.anchor_count || !s.stride) return found;
    id->ok = 1;
    id->variant = s.variant;
    id->anchor_index = 0;
    id->anchor_offset = s.descriptor_anchors[0];
    id->first_word = s.first_word;
    id->last_word = s.last_word;
    id->stride = s.stride;
    id->sync = s.span_sync_found[0] ? 1 : 0;
    id->header_word = s.span_header_words[0];
    id->header_offset = s.span_header_offsets[0];
    id->sync_offset = s.span_sync_offsets[0];
    // Folds four fields into one 32-bit word. With header word 0x10, last word 0x3, first word 0x2
    // and anchor offset 0x100 the result is 0x20113. Of a wider offset only the low 32 bits take
    // part.
    id->check = id->header_word ^ id->last_word ^ ((uint32_t)id->first_word << 16) ^
                (uint32_t)id->anchor_offset;
    return found;
}

}  // namespace

int veskar_v1_startup_media_capture_runtime_identity(const uint8_t *track02, uint64_t length,
                                                     const char *md5,
                                                     VeskarV1RuntimeMediaIdentity *id) {
    // Cleared before the search, so a failed one leaves an empty identity. A return of 1 does not
    // prove that id was filled, since a signal with no anchor or stride also returns 1; read
    // id->ok for that.
    if (id) *id = VeskarV1RuntimeMediaIdentity{};
    if (!id) return -1;
    VeskarV1Track02BankSignal s{};
    const int found = veskar_v1_track02_find_bank_signal(track02, length, md5, &s);
    return identity_from_signal(found, s, id);
}

int veskar_v1_startup_media_capture_track02_identity(const uint8_t *track02, uint64_t length, const char *md5,
                                                     VeskarV1RuntimeMediaIdentity *id) {
    return veskar_v1_startup_media_capture_runtime_identity(track02, length, md5, id);
}

int veskar_v1_startup_media_capture_track02_state_receipt(const uint8_t *track02, uint64_t length,
                                                          const char *md5,
                                                          VeskarV1StartupMediaReceipt *r) {
    // The receipt is filled in place: a local copy of some hundred
    // kilobytes would cost every start a copy and change nothing.
    return veskar_v1_startup_media_capture_track02(track02, length, md5, r);
}

// Returns 1 once the arguments are accepted, even if nothing was found; the receipt's ready flag
// and statuses tell what came of it. The receipt is reset before the arguments are tested, so a
// refused call leaves no older capture behind.
int veskar_v1_startup_media_capture_track02(const uint8_t *track02, uint64_t length, const char *md5,
                                            VeskarV1StartupMediaReceipt *r) {
    veskar_v1_startup_media_state_receipt_init(r);
    if (!r || !track02 || !length || !md5 || !md5[0]) return 0;
    r->variant = veskar_v1_track02_variant_for_md5(md5);
    copy_text(r->md5, sizeof r->md5, md5);
    r->length = length;
    // One search of the image for the bank signal serves the identity and
    // the tile samples: it is the costliest read of a start.
    VeskarV1Track02BankSignal signal{};
    const int found = veskar_v1_track02_find_bank_signal(track02, length, md5, &signal);
    identity_from_signal(found, signal, &r->identity);

    VeskarV1Track02StartupRoster roster;
    r->roster_status =
        veskar_v1_track02_catalog_startup_roster_names(track02, length, md5, &roster);
    if (r->roster_status == 1) {
        // At most eight entries are carried over. A roster of ten gives a count of 8 and drops the
        // last two.
        r->roster_count = (int32_t)(roster.count < 8 ? roster.count : 8);
        for (int k = 0; k < r->roster_count; ++k) {
            copy_text(r->roster_names[k], sizeof r->roster_names[k], roster.entries[k].name);
            copy_text(r->roster_titles[k], sizeof r->roster_titles[k], roster.entries[k].title);
        }
    }

    VeskarV1Track02TextMarkers markers;
    r->marker_status =
        veskar_v1_track02_catalog_startup_text_markers(track02, length, md5, &markers);
    // The prompt is an extra: if its copy fails, prompt_length stays 0 and the marker status still
    // stands.
    if (r->marker_status == 1) {
        uint64_t copied = 0;
        VeskarV1Track02TextMarker entry;
        if (veskar_v1_track02_copy_startup_text_marker(track02, length, md5,
                                                       VESKAR_MARKER_US_PROMPT, 0, r->prompt,
                                                       sizeof r->prompt, &copied, &entry) == 1 &&
            copied)
            r->prompt_length = (int32_t)copied;
    }

    // Scratch space that is freed on return. If it cannot be allocated, the sample status stays 0
    // and no atlas is built, but the font is still read.
    std::unique_ptr<VeskarV1Track02BitmapSamples> samples(new (std::nothrow)
                                                              VeskarV1Track02BitmapSamples);
    if (samples) {
        r->sample_status =
            veskar_v1_track02_catalog_startup_bitmap_samples_from_signal(track02, length, md5, found, &signal,
                                                                         samples.get());
        if (r->sample_status == 1) {
            r->sample_count = (int32_t)samples->count;
            r->sample_kind_mask = samples->kind_mask;
            for (uint64_t k = 0; k < samples->count; ++k) {
                const VeskarV1Track02BitmapSample &s = samples->samples[k];
                r->sample_pixels += s.nonzero;
                // XOR makes the digest independent of the order of the samples. The kind is mixed
                // in first, so the same hash under two kinds gives two different terms.
                r->sample_digest ^= s.hash + (uint32_t)s.kind * kFnvPrime;
                const int slot = kind_slot(s.kind);
                // A sample of another kind still counts in the totals above but has no slot of its
                // own.
                if (slot < 0) continue;
                r->kind_present[slot] = 1;
                ++r->kind_samples[slot];
                r->kind_pixels[slot] += s.nonzero;
                r->kind_digests[slot] ^= s.hash;
            }
        }
        // The atlas is built straight into the receipt. If the build or one of the value checks
        // fails, it is blanked again, so atlas_built at 0 goes with an empty atlas.
        VeskarV1Track02BitmapAtlas &a = r->atlas;
        if (veskar_v1_track02_build_startup_bitmap_atlas_wide(samples.get(), &a) == 1 &&
            a.route_count && a.total_tiles && a.total_nonzero && a.hash) {
            r->atlas_built = 1;
            r->atlas_route_count = (int32_t)a.route_count;
            r->atlas_kind_mask = a.kind_mask;
            r->atlas_tiles = a.total_tiles;
            r->atlas_pixels = a.total_nonzero;
            r->atlas_hash = a.hash;
            // Variants 1 to 3 feed the raw group and any other value feeds the ISO group.
            VeskarV1StartupRouteGroup &group =
                r->variant >= 1 && r->variant <= 3 ? r->raw_group : r->iso_group;
            for (uint64_t k = 0; k < a.route_count; ++k) {
                const VeskarV1Track02AtlasRoute &route = a.routes[k];
                const int slot = kind_slot(route.kind);
                if (slot < 0) continue;
                r->route_tiles[slot] = route.tile_count;
                r->route_widths[slot] = route.width;
                // Index of the last tile: 12 tiles give 11. A route without tiles gives 0, where a
                // plain subtraction would wrap to a huge index.
                const uint64_t last = route.tile_count ? route.tile_count - 1 : 0;
                r->route_offsets[slot][0] = route.first_offset;
                r->route_offsets[slot][1] = route.last_offset;
                r->route_offsets[slot][2] = route.first_user_offset;
                r->route_offsets[slot][3] = route.tile_user_offsets[last];
                // A route counts as complete from 12 tiles and a width of 96 upwards, with at
                // least one nonzero pixel. Four such routes make the 48 tiles that the
                // completeness test asks for.
                if (route.tile_count > 11 && route.width > 95 && route.nonzero) {
                    for (VeskarV1StartupRouteGroup *g : {&r->complete, &group}) {
                        // The first complete route of a kind wins. Skipping repeats keeps count
                        // equal to the number of bits in mask and stops tiles from being added
                        // twice.
                        if (g->mask & (uint32_t)route.kind) continue;
                        g->mask |= (uint32_t)route.kind;
                        ++g->count;
                        g->tiles += route.tile_count;
                    }
                }
            }
        } else {
            a = VeskarV1Track02BitmapAtlas{};
        }
    }

    // The font does not affect ready; a failed or empty extraction is blanked so no half-filled
    // tiles remain.
    if (veskar_v1_track02_extract_font_tiles(track02, length, md5, &r->font) == 1 &&
        r->font.result && r->font.nonempty)
        r->font_present = 1;
    else
        r->font = VeskarV1Track02FontTiles{};
    // One successful search out of three is enough here, together with a known variant. Code that
    // needs the bitmaps has to use the completeness test below instead.
    r->ready =
        r->variant && (r->sample_status == 1 || r->roster_status == 1 || r->marker_status == 1) ? 1
                                                                                                : 0;
    return 1;
}

int veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(
    const VeskarV1StartupMediaReceipt *r) {
    // The 48 is four kinds with twelve samples each.
    if (!r || !r->ready || r->sample_status != 1 || r->sample_count < 48) return 0;
    if (!r->atlas_built || r->atlas_route_count < 4 || (r->atlas_kind_mask & 0xF) != 0xF ||
        r->atlas_tiles < 48 || !r->atlas_pixels || !r->atlas_hash)
        return 0;
    if (r->complete.count < 4 || (r->complete.mask & 0xF) != 0xF || r->complete.tiles < 48)
        return 0;
    if ((r->sample_kind_mask & 0xF) != 0xF || !r->sample_pixels || !r->sample_digest) return 0;
    // The totals alone could hide a thin kind: samples of 40, 3, 3 and 2 also add up to 48. Each
    // slot therefore has to reach twelve samples and twelve tiles by itself.
    for (int k = 0; k < 4; ++k) {
        if (!r->kind_present[k] || r->kind_samples[k] <= 11 || !r->kind_pixels[k] ||
            !r->kind_digests[k] || r->route_tiles[k] <= 11 || r->route_widths[k] < 96)
            return 0;
    }
    return 1;
}

int veskar_v1_startup_media_bind_runtime_receipt(VeskarV1World *world, const VeskarV1StartupMediaReceipt *r) {
    if (!world) return 0;
    // Shared exit for refusals once the world is known. It clears the world's media, so a failure
    // halfway through does not leave some of the four surfaces in place.
    auto refuse = [&] {
        veskar_v1_world_runtime_media_clear(world);
        return 0;
    };
    if (!r || !veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(r)) return refuse();
    const int variant = veskar_v1_track02_variant_for_md5(r->md5);
    if (!variant || variant != r->variant || variant != r->atlas.variant || !r->atlas.route_count) return refuse();
    const VeskarV1Track02AtlasRoute *routes[4] = {};
    const uint64_t count = r->atlas.route_count < 4 ? r->atlas.route_count : 4;
    // Sorts the routes into slot order, whatever order the atlas has them in. Four routes are
    // looked at for four slots, so a repeated kind leaves another slot null and the next loop
    // refuses the receipt.
    for (uint64_t i = 0; i < count; ++i) {
        const VeskarV1Track02AtlasRoute &route = r->atlas.routes[i];
        for (int k = 0; k < 4; ++k) {
            if (route.kind == 1 << k) routes[k] = &route;
        }
    }
    for (const VeskarV1Track02AtlasRoute *route : routes) {
        if (!route || !route->first_offset || route->last_offset < route->first_offset ||
            !route->first_user_offset) {
            return refuse();
        }
    }
    // Old media goes only after the routes have been found and their offsets checked, and before
    // the first new surface is set, so the two sets do not mix.
    veskar_v1_world_runtime_media_clear(world);
    for (int k = 0; k < 4; ++k) {
        const VeskarV1Track02AtlasRoute &route = *routes[k];
        const uint16_t width = route.width, height = route.height;
        // These limits keep the packed rows inside map: 256 by 8 is exactly 2,048 bytes.
        if (!width || width > 256 || !height || height > 8) return refuse();
        // The route's rows packed to its own width.
        uint8_t map[2048];
        // At a width of 96, row 2 starts at byte 192 of map. Only the first width * height bytes
        // are passed on.
        for (uint16_t y = 0; y < height; ++y) std::memcpy(map + (size_t)y * width, route.rows[y], width);
        // Surfaces are numbered from 1, so slots 0 to 3 become surfaces 1 to 4. The tile byte
        // count allows 32 bytes a tile, which makes 384 for 12 tiles.
        if (!veskar_v1_world_runtime_media_set_surface(world, k + 1, r->md5, route.kind, width, height,
                                                       route.first_offset, route.last_offset, &route.rows[0][0],
                                                       &route.rows[0][0], &route.rows[0][0],
                                                       (int32_t)(route.tile_count * 32), map,
                                                       (size_t)width * height)) {
            return refuse();
        }
    }
    // The identity goes in last, after the four surfaces were accepted. An identity that was not
    // found is passed on with present at 0, and the setter decides whether to take it.
    VeskarV1RuntimeIdentity identity{};
    identity.present = (uint32_t)r->identity.ok;
    identity.variant = (uint32_t)r->identity.variant;
    identity.word = r->identity.stride;
    identity.value = r->identity.check;
    if (!veskar_v1_world_runtime_media_set_identity(world, &identity)) return refuse();
    return 1;
}

int veskar_v1_startup_media_bind_runtime_palette(VeskarV1World *world, const uint8_t *track02, uint64_t length,
                                                 const char *md5) {
    if (!world || !track02 || !md5) return 0;
    const int variant = veskar_v1_track02_variant_for_md5(md5);
    const uint64_t at = variant == 1 ? 2751856 : variant == 2 ? 2754208 : variant == 5 ? 2398208 : 0;
    if (!at) return 0;
    VeskarV1Track02PaletteWindow window;
    veskar_v1_track02_inspect_4bpp_palette_window(track02, length, md5, at, &window);
    return 0;
}

int veskar_v1_startup_media_consume_raw_bitmap_route(const VeskarV1StartupMediaReceipt *r, int32_t kind,
                                                     VeskarV1StartupRawBitmapRoute *out) {
    if (!out) return 0;
    // Zeroed before any test, so every refusal below leaves out->ok at 0.
    std::memset(static_cast<void *>(out), 0, sizeof *out);
    if (!r || kind_slot(kind) < 0 || !veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(r)) return 0;
    const int variant = veskar_v1_track02_variant_for_md5(r->md5);
    if (!variant || variant != r->variant || variant != r->atlas.variant) return 0;
    // The capture fills only the group of the receipt's own variant (the ISO
    // group for both variant-4 texts), yet only the joined CUE/ISO text of
    // variant 4 is read against the ISO group here: a receipt of the other
    // variant-4 text never yields a route. Kept as the original decides it.
    const bool iso = variant == 5 || veskar_v1_track02_md5_is_variant_4a(r->md5);
    const uint32_t mask = iso ? r->iso_group.mask : r->raw_group.mask;
    if (!(mask & (uint32_t)kind)) return 0;
    const VeskarV1Track02AtlasRoute *route = nullptr;
    const uint64_t count = r->atlas.route_count < 4 ? r->atlas.route_count : 4;
    // Stops at the first route of the kind, among the first four in the atlas.
    for (uint64_t i = 0; i < count && !route; ++i)
        if (r->atlas.routes[i].kind == kind) route = &r->atlas.routes[i];
    if (!route || !route->tile_count || !route->width || route->width > 256 || !route->height ||
        route->height > 8 || !route->nonzero || !route->hash || !route->first_offset || !route->first_user_offset)
        return 0;
    out->ok = 1;
    out->variant = variant;
    copy_text(out->md5, sizeof out->md5, r->md5);
    out->kind = kind;
    out->tile_count = route->tile_count;
    out->width = route->width;
    out->height = route->height;
    out->first_offset = route->first_offset;
    out->last_offset = route->last_offset;
    out->first_user_offset = route->first_user_offset;
    out->nonzero = route->nonzero;
    out->hash = route->hash;
    static_assert(sizeof out->rows == sizeof route->rows, "a route's pixel rows are 2,048 bytes");
    // The rows are copied in full, including those past the route's height, so out stays usable
    // after the receipt is gone.
    std::memcpy(out->rows, route->rows, sizeof out->rows);
    return 1;
}
