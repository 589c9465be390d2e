/*
 * Keeps the world's record of four media surfaces, an identity, a loader record, a selected bank
 * and a level data block. Surfaces go in one at a time and must agree on one MD5; once all four
 * are bound the record is ready. The lookup by level needs a ready record, and selecting a bank or
 * binding a level data block needs a matching identity as well. A change to a surface or the
 * identity raises the generation and drops the selected bank, which must then be selected again.
 */
#include "veskar/world/veskar_v1_runtime_media.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/formats/veskar_v1_level_blocks.h"

namespace {

// The length test matters to the setters below, which copy 32 or 33 bytes without measuring the
// string.
bool known_md5(const char *md5) {
    return md5 && std::strlen(md5) == 32 && veskar_v1_track02_variant_for_md5(md5) != 0;
}

bool surface_bound(const VeskarV1RuntimeMediaSurface &s) { return s.present && s.valid; }

// The selected bank is a copy of surface and identity values, so it would go stale if it outlived
// a change to either.
void changed(VeskarV1RuntimeMedia &m) {
    ++m.generation;
    m.selected_bank = VeskarV1SelectedBank{};
}

}  // namespace

void veskar_v1_world_runtime_media_clear(VeskarV1World *w) {
    // The generation starts over as well, so its values cannot be compared across a clear.
    if (w) w->runtime_media = VeskarV1RuntimeMedia{};
}

int veskar_v1_world_runtime_media_set_surface(VeskarV1World *w, int kind, const char *md5, int32_t route_bit,
                                              uint16_t map_width, uint16_t map_height, uint64_t span_offset,
                                              uint64_t span_end, const uint8_t *pixels, const uint8_t *buffer,
                                              const uint8_t *secondary, int32_t data_length, const uint8_t *map,
                                              size_t map_length) {
    // All checks come before the first write, so a refusal leaves the earlier surface in place.
    // The map must hold exactly width times height bytes; with limits of 256 and 8 the product is
    // at most 2048, which the 16-bit cast holds.
    if (!w || kind < 1 || kind > 4 || !known_md5(md5) || map_width < 1 || map_width > 256 || map_height < 1 ||
        map_height > 8 || !span_offset || span_end < span_offset || !pixels || !buffer || !secondary || !route_bit ||
        !data_length || !map || map_length != static_cast<uint16_t>(map_width * map_height) || map_length > 2048) {
        return 0;
    }
    VeskarV1RuntimeMedia &m = w->runtime_media;
    for (int i = 0; i < 4; ++i) {
        // The slot being replaced is left out of the comparison, so a lone surface can be rebound
        // under another MD5, but not once a second one is bound.
        if (i != kind - 1 && surface_bound(m.surfaces[i]) && std::strcmp(m.surfaces[i].md5, md5) != 0) return 0;
    }
    VeskarV1RuntimeMediaSurface &s = m.surfaces[kind - 1];
    s = VeskarV1RuntimeMediaSurface{};
    s.present = s.valid = 1;
    // Only the 32 digits are copied; the terminator is the zero left by the reset above.
    std::memcpy(s.md5, md5, 32);
    s.route_bit = route_bit;
    s.map_width = map_width;
    s.map_height = map_height;
    s.span_offset = span_offset;
    s.span_end = span_end;
    // The three route pointers are checked, not kept: they point into the
    // caller's start-up receipt, which may be freed before the world is.
    s.rows_digest = gk_fnv1a32(map, map_length);
    s.data_length = data_length;
    std::memcpy(s.map, map, map_length);
    m.surface_mask |= static_cast<uint32_t>(route_bit);
    m.surface_check ^= static_cast<uint32_t>(route_bit + data_length);
    bool all = true;
    for (const VeskarV1RuntimeMediaSurface &x : m.surfaces) all = all && surface_bound(x);
    m.ready = all ? 1 : 0;
    changed(m);
    return 1;
}

int veskar_v1_world_runtime_media_set_identity(VeskarV1World *w, const VeskarV1RuntimeIdentity *identity) {
    if (!w || !identity || !identity->present || !identity->variant || !identity->word) return 0;
    // The variant is not compared with the surfaces here, so identity and surfaces may arrive in
    // either order; selecting a bank makes that comparison.
    w->runtime_media.identity = *identity;
    changed(w->runtime_media);
    return 1;
}

int veskar_v1_world_runtime_media_set_loader_record(VeskarV1World *w, const char *md5, int32_t fact_a, int32_t fact_b,
                                                    uint64_t source_offset, uint64_t length, int32_t fact_c,
                                                    uint64_t envelope_offset, uint64_t envelope_length,
                                                    int32_t fact_d, uint64_t consumer_offset,
                                                    uint64_t consumer_length, int32_t fact_e) {
    // The envelope must lie inside the record and the consumer must start exactly where it ends.
    // With length 100 and an envelope of 30 bytes at 10, the consumer starts at 40 and may take up
    // to 60 bytes. Lengths are compared with what remains, so a huge value cannot wrap round. A
    // source offset of 2368 passes, as 2368 % 2352 is 16.
    if (!w || !known_md5(md5) || !fact_a || !fact_b || !fact_c || !fact_d || !fact_e || !length ||
        source_offset % 2352 != 16 || envelope_offset >= length || envelope_length > length - envelope_offset ||
        consumer_offset != envelope_offset + envelope_length || consumer_offset >= length || !consumer_length ||
        consumer_length > length - consumer_offset) {
        return 0;
    }
    VeskarV1RuntimeMedia &m = w->runtime_media;
    m.loader_present = m.loader_valid = m.loader_one = 1;
    // Takes the terminator too, which known_md5 has shown to be the 33rd byte.
    std::memcpy(m.loader_md5, md5, 33);
    m.loader_fact_a = fact_a;
    m.loader_fact_b = fact_b;
    m.loader_source_offset = source_offset;
    m.loader_length = length;
    m.loader_fact_c = fact_c;
    m.loader_one_b = 1;
    m.envelope_offset = envelope_offset;
    m.envelope_length = envelope_length;
    m.loader_fact_d = fact_d;
    m.consumer_offset = consumer_offset;
    m.consumer_length = consumer_length;
    m.loader_fact_e = fact_e;
    return 1;
}

const VeskarV1RuntimeMediaSurface *veskar_v1_world_runtime_media_for_level(const VeskarV1World *w, int level,
                                                                           int startup) {
    if (!w || !w->runtime_media.ready) return nullptr;
    const VeskarV1RuntimeMediaSurface *s = w->runtime_media.surfaces;
    // A start-up request prefers the fourth surface; if that is not bound, the level decides as
    // usual. A negative level has no surface.
    if (startup && surface_bound(s[3])) return &s[3];
    if (level > 0) return surface_bound(s[1]) ? &s[1] : nullptr;
    if (level == 0) return surface_bound(s[2]) ? &s[2] : nullptr;
    return nullptr;
}

int veskar_v1_world_runtime_media_select_level_bank(VeskarV1World *w, int kind, int dungeon, int level) {
    if (!w) return 0;
    VeskarV1RuntimeMedia &m = w->runtime_media;
    if (!m.ready || dungeon < 1 || dungeon > 7 || level < 0 || level > 7) return 0;
    const char *md5 = m.surfaces[0].md5;
    // Every surface is compared with the first, so the bank cannot mix data of two discs.
    for (const VeskarV1RuntimeMediaSurface &s : m.surfaces) {
        if (!surface_bound(s) || !md5[0] || std::strcmp(s.md5, md5) != 0) return 0;
    }
    const int variant = veskar_v1_track02_variant_for_md5(md5);
    if (!variant || !m.identity.present || m.identity.variant != static_cast<uint32_t>(variant)) return 0;
    int index;
    switch (kind) {
    case 1: index = 3; break;
    // Only this kind depends on the level: level 0 takes the third surface, levels 1 to 7 the
    // second.
    case 2: index = level == 0 ? 2 : 1; break;
    case 3: index = 1; break;
    default: return 0;
    }
    const VeskarV1RuntimeMediaSurface &s = m.surfaces[index];
    VeskarV1SelectedBank b{};
    b.present = b.valid = 1;
    b.kind = kind;
    b.dungeon = dungeon;
    b.level = level;
    b.route_bit = s.route_bit;
    b.surface_valid = s.valid;
    std::memcpy(b.md5, s.md5, sizeof b.md5);
    b.span_offset = s.span_offset;
    b.span_end = s.span_end;
    b.rows_digest = s.rows_digest;
    b.map_width = s.map_width;
    b.map_height = s.map_height;
    b.data_length = s.data_length;
    b.identity_value = m.identity.value;
    // Raised before it is copied, so the bank carries the current number: going from 4 to 5, the
    // bank is stamped 5 and matches until the next change.
    ++m.generation;
    b.generation = m.generation;
    m.selected_bank = b;
    return 1;
}

void veskar_v1_world_runtime_media_invalidate_cache(VeskarV1World *w) {
    if (w) changed(w->runtime_media);
}

int veskar_v1_world_runtime_media_bind_level_data_block(VeskarV1World *w, const uint8_t *data, uint64_t length,
                                                        int row, int column) {
    if (!w) return 0;
    VeskarV1RuntimeMedia &m = w->runtime_media;
    // A refusal here keeps the block bound earlier, whereas a failed read further down clears it.
    if (!m.ready || !m.identity.present || (row != 1 && row != 2 && row != 4 && row != 5) ||
        m.identity.variant != static_cast<uint32_t>(row)) {
        return 0;
    }
    VeskarV1Track02LevelDataBlock block;
    const int result = veskar_v1_track02_level_data_block_read(data, length, row, column, &block);
    m.level_data_block = {};
    if (result == 1) {
        m.level_data_block.present = 1;
        m.level_data_block.valid = block.valid;
        m.level_data_block.row = block.row;
        // Four 32-bit values are packed little-endian at 0, 4, 8 and 12, so the 16 identity bytes
        // are the same on any host.
        uint8_t *id = m.level_data_block.block_identity;
        gk_put_le32(id, block.block_offset);
        gk_put_le32(id + 4, block.payload_offset);
        gk_put_le32(id + 8, block.payload_end);
        gk_put_le32(id + 12, block.payload_hash);
        m.level_data_block.value64 = block.resource_length;
        m.level_data_block.value16 = block.payload_kept_word;
        std::memcpy(m.level_data_block.signature, block.signature, 8);
    }
    return result;
}
