/*
 * Reads the texture block of the loaded level straight from the level bytes: it describes the
 * block, measures its spans, exports one texture for capture and decodes the textures into
 * material slots. The descriptor receipt is the gate for the rest, since the format evidence, the
 * anchor walk and the capture target begin with it and the decoder reaches it through the format
 * evidence. The anchor walk turns bare start offsets into spans and hands each to a callback; the
 * capture builder plugs in a finder that picks out one texture's spans. Image and palette offsets
 * count from the start of the block, so the block's file offset is added before bytes are read.
 * Decoded slots own heap buffers, which are released before a slot is refilled.
 */
#include "zorva/world/zorva_structure2.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "zorva/tools/zorva_capture_file.h"
#include "zorva/world/zorva_level_load.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

// Descriptors lie back to back from the block start, so texture 3 has its record at block start +
// 60.
constexpr uint32_t k_descriptor_bytes = 20;
// Caps what a texture may allocate: at most 2097152 bytes for direct colour and 1048576 for
// indexed pixels.
constexpr uint32_t k_max_texture_pixels = 1048576;

// Where structure 2 starts in the file: the big-endian sector at byte 20.
uint64_t block_start(const ZorvaEngine *e) {
    // The size test makes bytes 20 and 21 readable. A sector word of 3 gives 6144; a short file
    // gives 0, as does a zero word, and the capture builder takes 0 to mean there is no block.
    return e->level_size > 21 ? (uint64_t)gk_be16(e->level_bytes + 20) * 2048u : 0;
}

// Half-open test, with the sum in 64 bits so it cannot wrap. With start 40 and size 100, offsets
// 40 to 139 pass and 140 fails.
bool inside_payload(const ZorvaLevelTextureDirectoryReceipt &d, uint32_t offset) {
    return offset >= (uint32_t)d.payload_start &&
           (uint64_t)offset < (uint64_t)(uint32_t)d.payload_start + (uint32_t)d.payload_size;
}

// Must hold before the anchor walk adds start and size in 32 bits for its payload end; the last
// condition keeps that sum from wrapping.
bool payload_usable(const ZorvaLevelTextureDirectoryReceipt &d) {
    return d.payload_start >= 0 && d.payload_size >= 1 &&
           (uint64_t)(uint32_t)d.payload_start + (uint32_t)d.payload_size <= UINT32_MAX;
}

// Wants the pattern non-zero, zero, non-zero, so a cleared trailer is refused.
bool trailer_accepted(const ZorvaNoDrawTrailer &t) {
    return t.words[0] != 0 && t.words[1] == 0 && t.words[2] != 0;
}

// Does no range check of its own: a caller must first have shown that offset + size stays within
// the level bytes.
uint64_t digest_of(const ZorvaEngine *e, uint64_t offset, uint64_t size) {
    return zorva_v1_fnv1a64(e->level_bytes + offset, (size_t)size);
}

// The slot must be zeroed or hold buffers from an earlier decode, because both pointers go to
// free. Zeroing afterwards leaves null pointers, so clearing the same slot twice does not free
// twice.
void clear_slot(ZorvaTkdfMaterial *slot) {
    std::free(slot->indexed);
    std::free(slot->direct);
    std::memset(slot, 0, sizeof *slot);
}

}  // namespace

// Returns -1 without an output, 0 when the level is refused and 1 on success. A refusal leaves the
// output zeroed with level -1, which tells it apart from a receipt for level 0.
int zorva_v1_current_level_structure2_descriptor_receipt(const ZorvaEngine *e,
                                                         ZorvaV1Structure2DescriptorReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    // The level is the one whose bytes the engine keeps: the load decodes
    // its textures before it marks the level loaded.
    if (!e || !e->level || !e->level_bytes || e->level_size == 0) return 0;
    const ZorvaStructure2SourceReceipt &r = e->structure2_source;
    const ZorvaLevelTextureDirectoryReceipt &d = e->level->texture_directory;
    // The source record must have passed its own checks and must also agree with the bytes held
    // now, in size and in the byte match. Without that, the digest copied below could describe
    // other bytes than those later read.
    if (!r.canonical || !r.envelope_valid || !r.envelope_accepted || !r.digest_ready ||
        r.size != e->level_size ||
        !zorva_v1_dgn_source_bytes_match(&r, e->level_bytes, e->level_size) ||
        d.texture_count < 1 || !zorva_v1_level_structure2_source_envelope_valid(e->level) ||
        d.payload_size == 0)
        return 0;
    out->valid = 1;
    out->level = (int32_t)r.level;
    out->size = r.size;
    out->digest = r.digest;
    out->texture_count = (uint32_t)d.texture_count;
    out->payload_word = (uint32_t)d.payload_size;
    out->one = 1;
    // The summary starts with payload start and size, followed by the leading 72 bytes of the
    // directory receipt as they lie in memory. Reordering that structure's first fields therefore
    // changes the summary, and the summary may not outgrow these 80 bytes.
    int32_t words[20];
    words[0] = d.payload_start;
    words[1] = d.payload_size;
    std::memcpy(words + 2, &d, sizeof words - 2 * sizeof words[0]);
    std::memcpy(out->summary, words, sizeof out->summary);
    out->one_again = 1;
    return 1;
}

// Counts in a local record and copies it out only at the end, so a refusal half way through leaves
// the output empty with level -1 and no partial counts.
int zorva_v1_current_level_structure2_format_evidence_receipt(
    const ZorvaEngine *e, ZorvaV1Structure2FormatEvidenceReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    ZorvaV1Structure2DescriptorReceipt desc;
    if (zorva_v1_current_level_structure2_descriptor_receipt(e, &desc) != 1) return 0;
    const ZorvaLevelTextureDirectoryReceipt &d = e->level->texture_directory;
    if (!payload_usable(d)) return 0;
    ZorvaV1Structure2FormatEvidenceReceipt r{};
    r.level = desc.level;
    r.size = desc.size;
    r.digest = desc.digest;
    r.descriptors = desc.texture_count;
    // The cap keeps the index inside the texture array. A larger descriptor count leaves checked
    // below descriptors, so the result is not ready.
    for (uint32_t i = 0; i < r.descriptors && i < ZORVA_LEVEL_MAX_TEXTURES; ++i) {
        const ZorvaLevelTexture &t = e->level->textures[i];
        // One texture with a zero dimension or an offset outside the payload refuses the whole
        // level. A palette offset of 0 means the texture has no palette of its own and is not
        // range checked.
        if (!t.width || !t.height || !inside_payload(d, t.image_offset) ||
            (t.palette_offset && !inside_payload(d, t.palette_offset)))
            return 0;
        ++r.checked;
        const bool palette = t.palette_offset != 0;
        ++(palette ? r.with_palette : r.without_palette);
        // Encodings 8 and 40 are the two the decoder can unpack; anything else is counted as other
        // and still counts as classified.
        if (t.encoding == 8) {
            ++r.four_bit;
            ++(palette ? r.four_bit_palette : r.four_bit_bare);
        } else if (t.encoding == 40) {
            ++r.direct;
            ++(palette ? r.direct_palette : r.direct_bare);
        } else {
            ++r.other;
        }
    }
    r.all_checked = r.checked == r.descriptors;
    r.all_classified = r.four_bit + r.direct + r.other == r.descriptors;
    r.ready = r.all_checked && r.all_classified;
    // Stricter than ready: a level with an unknown encoding can be ready and return 1 while its
    // evidence words stay 0. The decoder tests one of these words, so it refuses such a level.
    if (d.texture_spans_inside && r.all_checked && r.other == 0)
        for (uint32_t &w : r.evidence) w = 1;
    *out = r;
    return (int)r.ready;
}

// Works in two passes, because an anchor's end depends on the starts of all the others: the first
// validates and lists every start, the second derives each span and reports it. Within a texture
// the image comes before the palette. Returns 1 only if the walk reaches the end and its counts
// agree.
int zorva_v1_current_level_visit_structure2_payload_anchors(
    const ZorvaEngine *e, ZorvaStructure2AnchorCallback callback, void *user,
    ZorvaV1Structure2AnchorVisitReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    ZorvaV1Structure2DescriptorReceipt desc;
    if (zorva_v1_current_level_structure2_descriptor_receipt(e, &desc) != 1 ||
        desc.texture_count < 1 || desc.texture_count > ZORVA_LEVEL_MAX_TEXTURES)
        return 0;
    const ZorvaLevelTextureDirectoryReceipt &d = e->level->texture_directory;
    if (!payload_usable(d)) return 0;
    const uint32_t count = desc.texture_count;
    // Two entries per texture are enough, one image and one palette, since the count was limited
    // to the array maximum above.
    uint32_t starts[2 * ZORVA_LEVEL_MAX_TEXTURES];
    uint32_t listed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ZorvaLevelTexture &t = e->level->textures[i];
        if (!t.width || !t.height || !inside_payload(d, t.image_offset) ||
            (t.palette_offset && !inside_payload(d, t.palette_offset)))
            return 0;
        starts[listed++] = t.image_offset;
        if (t.palette_offset) starts[listed++] = t.palette_offset;
    }
    // Filled in place during the walk, so a walk stopped early still leaves the level, size,
    // digest and partial counts. The capture builder relies on this when it compares those three
    // fields.
    ZorvaV1Structure2AnchorVisitReceipt &r = *out;
    r.level = desc.level;
    r.size = desc.size;
    r.digest = desc.digest;
    r.descriptor_count = count;
    r.anchors_listed = listed;
    const uint32_t payload_end = (uint32_t)d.payload_start + (uint32_t)d.payload_size;
    const uint64_t block = block_start(e);
    uint32_t walked_starts[2 * ZORVA_LEVEL_MAX_TEXTURES];
    for (uint32_t i = 0; i < count; ++i) {
        const ZorvaLevelTexture &t = e->level->textures[i];
        const uint64_t record = block + (uint64_t)k_descriptor_bytes * i;
        for (int palette = 0; palette < 2; ++palette) {
            const uint32_t start = palette ? t.palette_offset : t.image_offset;
            if (palette && !start) continue;
            // The end is the nearest listed start above this one, or the payload end. With starts
            // 100, 300 and 100 and a payload end of 500, both anchors at 100 end at 300 and the
            // one at 300 ends at 500. Equal starts are passed over, otherwise a shared anchor
            // would have length 0.
            uint32_t end = payload_end;
            for (uint32_t k = 0; k < listed; ++k)
                if (starts[k] > start && starts[k] < end) end = starts[k];
            // Compares with the anchors already walked, so the first use of a start counts as
            // distinct and later uses as shared.
            bool shared = false;
            for (uint32_t k = 0; k < r.anchors_walked && !shared; ++k)
                shared = walked_starts[k] == start;
            const uint32_t length = end - start;
            // The record must lie within the file before it is hashed and copied below.
            if (length == 0 || record + k_descriptor_bytes > e->level_size) return 0;
            ZorvaV1Structure2AnchorPacket a{};
            a.ready = 1;
            a.level = desc.level;
            a.size = desc.size;
            a.digest = a.digest_again = desc.digest;
            a.descriptor_index = i;
            a.descriptor_offset = (uint32_t)record;
            a.descriptor_size = k_descriptor_bytes;
            a.descriptor_digest = digest_of(e, record, k_descriptor_bytes);
            a.is_palette = (uint32_t)palette;
            a.start = start;
            a.end = end;
            a.length = length;
            std::memcpy(a.descriptor, e->level_bytes + record, k_descriptor_bytes);
            // Each packet carries the same engine trailer. The walk does not judge it; that is
            // left to the callback.
            std::memcpy(a.trailer.words, e->structure2_anchor_trailer, sizeof a.trailer.words);
            // A non-zero answer ends the walk at once, and the refused anchor is not counted
            // because the counters follow. With a null callback the walk only counts.
            if (callback && callback(user, &a) != 0) return 0;
            walked_starts[r.anchors_walked++] = start;
            ++(palette ? r.palette_anchors : r.image_anchors);
            ++(shared ? r.shared_anchors : r.distinct_anchors);
            // Shared spans are added again at each use, so this total can exceed the payload size.
            r.total_bytes += length;
        }
    }
    r.complete = r.anchors_walked == r.anchors_listed && r.image_anchors == count &&
                 r.anchors_listed == r.image_anchors + r.palette_anchors &&
                 r.anchors_listed == r.distinct_anchors + r.shared_anchors;
    return (int)r.complete;
}

// Returns 0 to go on and -1 to stop the walk. The trailer is tested before the index, so an
// unaccepted trailer stops the walk at its first anchor, whichever texture is sought. Finding the
// image does not end the search, since the palette anchor comes later.
int zorva_v1_find_descriptor_capture_anchor(void *user, const ZorvaV1Structure2AnchorPacket *a) {
    auto *s = static_cast<ZorvaDescriptorAnchorSearch *>(user);
    if (!s || !a || !trailer_accepted(a->trailer)) return -1;
    if (a->descriptor_index != s->index) return 0;
    if (!a->is_palette && a->length && a->start == s->image_offset) {
        s->image = *a;
        s->image_found = 1;
    } else if (a->is_palette && s->palette_offset && a->start == s->palette_offset) {
        s->palette = *a;
        s->palette_found = 1;
    }
    return 0;
}

// Keeps only the end and length of each span, not the whole packet. For the sought texture it also
// demands matching digests and a record that lies inside the source size, and stops the walk
// otherwise.
int zorva_v1_find_static_material_payload_anchor(void *user, const ZorvaV1Structure2AnchorPacket *a) {
    auto *s = static_cast<ZorvaStaticMaterialAnchorSearch *>(user);
    if (!s || !a || !trailer_accepted(a->trailer)) return -1;
    if (a->descriptor_index != s->index) return 0;
    if (a->digest != a->digest_again || !a->descriptor_digest || !a->descriptor_size ||
        (uint64_t)a->descriptor_offset + a->descriptor_size > a->size)
        return -1;
    if (!a->is_palette && a->start == s->image_offset) {
        s->image_end = a->end;
        s->image_length = a->length;
        s->image_found = 1;
    } else if (a->is_palette && s->palette_offset && a->start == s->palette_offset) {
        s->palette_end = a->end;
        s->palette_length = a->length;
        s->palette_found = 1;
    }
    return 0;
}

// Looks only at the middle trailer word, so a cleared trailer passes here although the other two
// finders refuse it. It also checks that end minus start equals the length, and records only that
// the anchors were found.
int zorva_v1_find_animated_image_payload_anchor(void *user, const ZorvaV1Structure2AnchorPacket *a) {
    auto *q = static_cast<ZorvaAnimatedImageAnchorQuery *>(user);
    if (!q || !a || !a->ready || !a->length || a->trailer.words[1] != 0 || a->end < a->start ||
        a->end - a->start != a->length)
        return -1;
    if (a->descriptor_index != q->texture) return 0;
    if (a->is_palette) {
        // A zero second offset accepts whatever palette anchor this texture has; a non-zero one
        // must match exactly.
        if (q->second && a->start != q->second) return 0;
        q->second_found = 1;
    } else {
        if (a->start != q->first) return 0;
        q->first_found = 1;
    }
    return 0;
}

// Returns 1 with a filled target, 0 on refusal and -1 without an output. The range checks on
// record and payload come before any hashing, because the digest helper reads without checking.
int zorva_v1_engine_build_structure2_descriptor_capture_target(
    const ZorvaEngine *e, int texture, ZorvaV1Structure2DescriptorCaptureTarget *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    ZorvaV1Structure2DescriptorReceipt desc;
    if (!e || texture < 0 || zorva_v1_current_level_structure2_descriptor_receipt(e, &desc) != 1 ||
        (uint32_t)texture >= desc.texture_count || !e->level_bytes || e->level_size <= 23)
        return 0;
    const uint64_t block = block_start(e);
    if (block == 0) return 0;
    const uint64_t record = block + (uint64_t)texture * k_descriptor_bytes;
    // The size is known to be above 23 here, so subtracting the 20 record bytes cannot go below
    // zero.
    if (record > e->level_size - k_descriptor_bytes) return 0;
    const ZorvaLevelTextureDirectoryReceipt &d = e->level->texture_directory;
    const uint64_t payload = block + (uint32_t)d.payload_start;
    if (d.payload_start < 0 || d.payload_size < 0 ||
        payload + (uint32_t)d.payload_size > e->level_size)
        return 0;
    const ZorvaLevelTexture &t = e->level->textures[texture];
    ZorvaDescriptorAnchorSearch search{};
    search.index = (uint32_t)texture;
    search.image_offset = t.image_offset;
    search.palette_offset = t.palette_offset;
    ZorvaV1Structure2AnchorVisitReceipt visit;
    // The return value is not used: the receipt's identity fields and the finder's flags below
    // decide whether the spans count, so a stopped walk leads to the whole-payload fallback.
    zorva_v1_current_level_visit_structure2_payload_anchors(
        e, zorva_v1_find_descriptor_capture_anchor, &search, &visit);
    ZorvaV1Structure2DescriptorCaptureTarget &c = *out;
    // Anchor ends are relative to the block, so its file offset is added before comparing with the
    // file size. A texture that names a palette needs both spans; an image alone is not enough.
    const bool spans_fit = search.image_found && block + search.image.end <= e->level_size &&
                           (!t.palette_offset ||
                            (search.palette_found && block + search.palette.end <= e->level_size));
    if (visit.level == desc.level && visit.size == desc.size && visit.digest == desc.digest &&
        spans_fit) {
        c.pixel_start = search.image.start;
        c.pixel_end = search.image.end;
        if (t.palette_offset) {
            c.colour_present = 1;
            c.colour_start = search.palette.start;
            c.colour_end = search.palette.end;
        }
    } else {
        // The engine keeps its anchor trailer clear, so live no anchor is
        // accepted: the pixel span is the whole payload and there is no
        // colour span.
        c.pixel_start = (uint32_t)d.payload_start;
        c.pixel_end = (uint32_t)d.payload_start + (uint32_t)d.payload_size;
    }
    c.pixel_size = c.pixel_end - c.pixel_start;
    c.pixel_digest = digest_of(e, block + c.pixel_start, c.pixel_size);
    c.pixel_present = 1;
    if (c.colour_present) {
        c.colour_size = c.colour_end - c.colour_start;
        c.colour_digest = digest_of(e, block + c.colour_start, c.colour_size);
        // Spans are derived from the start alone, so this is set when the palette offset equals
        // the image offset.
        c.colour_is_pixel = c.colour_start == c.pixel_start && c.colour_end == c.pixel_end;
    }
    c.level = desc.level;
    c.size = desc.size;
    c.digest = desc.digest;
    c.texture_index = (uint32_t)texture;
    c.record_offset = (uint32_t)record;
    c.record = t;
    c.payload_offset = (uint32_t)payload;
    c.payload_size = (uint32_t)d.payload_size;
    c.record_digest = digest_of(e, record, k_descriptor_bytes);
    c.payload_digest = digest_of(e, payload, (uint32_t)d.payload_size);
    c.ones[0] = c.ones[1] = 1;
    c.valid = 1;
    return 1;
}

// Builds into a local target and copies it to the caller only once the file is written, so a
// return of 0 leaves the caller's target as it was, not cleared.
int zorva_v1_engine_write_structure2_descriptor_capture_target(
    const ZorvaEngine *e, int texture, const char *path,
    ZorvaV1Structure2DescriptorCaptureTarget *out) {
    if (!out) return -1;
    ZorvaV1Structure2DescriptorCaptureTarget t;
    if (!path || !path[0] ||
        zorva_v1_engine_build_structure2_descriptor_capture_target(e, texture, &t) != 1)
        return 0;
    char text[2048];
    const int n = std::snprintf(text, sizeof text,
        "ZORVA_STRUCTURE2_DESCRIPTOR_CAPTURE_TARGET_V1\n"
        "level=%d\nsource_bytes=%d\nsource_fnv1a64=%016llx\n"
        "descriptor_index=%d\ndescriptor_byte_offset=%d\n"
        "image_id=%u\nencoding=%u\npalette_id=%u\nwidth=%u\nheight=%u\n"
        "image_relative_offset=%u\npalette_relative_offset=%u\n"
        "opaque_payload_byte_offset=%d\nopaque_payload_byte_count=%d\n"
        "descriptor_fnv1a64=%016llx\nopaque_payload_fnv1a64=%016llx\n"
        "image_anchor_offset=%u\nimage_next_anchor_offset=%u\n"
        "image_candidate_byte_count=%u\nimage_candidate_fnv1a64=%016llx\n"
        "palette_anchor_offset=%u\npalette_next_anchor_offset=%u\n"
        "palette_candidate_byte_count=%u\npalette_candidate_fnv1a64=%016llx\n"
        "palette_candidate_present=%d\nshared_image_palette_payload_anchor=%d\n"
        "requested_observations=source-read,palette-state,vdp1-vram,vdp1-command\n"
        "original_saturn_capture_required=1\nno_draw_only=1\n",
        t.level, (int)t.size, (unsigned long long)t.digest, (int)t.texture_index,
        (int)t.record_offset, t.record.image_id, t.record.encoding, t.record.palette_id,
        t.record.width, t.record.height, t.record.image_offset, t.record.palette_offset,
        (int)t.payload_offset, (int)t.payload_size, (unsigned long long)t.record_digest,
        (unsigned long long)t.payload_digest, t.pixel_start, t.pixel_end, t.pixel_size,
        (unsigned long long)t.pixel_digest, t.colour_start, t.colour_end, t.colour_size,
        (unsigned long long)t.colour_digest, (int)t.colour_present, (int)t.colour_is_pixel);
    // snprintf returns the length the full text would need, so a value of 2048 or more means it
    // was cut short, and no file is written from it.
    if (n <= 0 || n >= (int)sizeof text ||
        !zorva_v1_capture_write_text(path, ZORVA_CAPTURE_TEMP_PLAIN, text, (size_t)n))
        return 0;
    *out = t;
    return 1;
}

// Red sits in the low five bits, then green, then blue; the top bit is ignored. The result has
// opaque alpha in the top byte, then red, green and blue, so 0x001F becomes 0xFFFF0000. Widening
// repeats the high bits at the bottom, which maps 31 to 255 and 16 to 132.
uint32_t zorva_v1_saturn_15bit_to_rgba(uint16_t c) {
    auto widen = [](uint32_t v) { return (v << 3) | (v >> 2); };
    const uint32_t r = widen(c & 31), g = widen((c >> 5) & 31), b = widen((c >> 10) & 31);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The slots must be zeroed or filled by an earlier decode, since each is cleared before use, and
// there must be at least one per descriptor. A refusal at the gate leaves them untouched. The
// receipt is optional; the return is 1 only if every texture decoded.
int zorva_v1_current_level_decode_structure2_textures(const ZorvaEngine *e,
                                                      ZorvaTkdfMaterial *slots, int count,
                                                      ZorvaV1Structure2TextureDecodeReceipt *out) {
    if (out) {
        std::memset(out, 0, sizeof *out);
        out->level = -1;
    }
    ZorvaV1Structure2FormatEvidenceReceipt evidence;
    if (!e || !slots ||
        zorva_v1_current_level_structure2_format_evidence_receipt(e, &evidence) != 1 ||
        !evidence.evidence[3] || e->level_size <= 21 || count < (int)evidence.descriptors)
        return 0;
    ZorvaV1Structure2TextureDecodeReceipt r{};
    r.level = evidence.level;
    r.descriptors = evidence.descriptors;
    const uint64_t block = block_start(e);
    const uint8_t *bytes = e->level_bytes;
    for (uint32_t i = 0; i < r.descriptors; ++i) {
        ZorvaTkdfMaterial &slot = slots[i];
        clear_slot(&slot);
        const ZorvaLevelTexture &t = e->level->textures[i];
        const uint64_t pixels = (uint64_t)t.width * t.height;
        // Skipping leaves an empty slot and goes on to the next texture, so one failure does not
        // stop the others; it shows as a decoded count below the descriptor count.
        if (pixels < 1 || pixels > k_max_texture_pixels) continue;
        const uint64_t image = block + t.image_offset;
        if (t.encoding == 40) {
            if (image + pixels * 2 > e->level_size) continue;
            slot.direct = static_cast<uint16_t *>(std::malloc(pixels * 2));
            if (!slot.direct) continue;
            // Direct pixels are stored as 16-bit words in host byte order and stay unconverted,
            // unlike the palette entries below.
            for (uint64_t p = 0; p < pixels; ++p) slot.direct[p] = gk_be16(bytes + image + 2 * p);
            slot.pixel_count = pixels;
            slot.width = t.width;
            slot.height = t.height;
            slot.direct_colour = 1;
            slot.loaded = 1;
            ++r.direct;
        } else if (t.encoding == 8) {
            // The search runs from texture i - 1 down to 0 and passes over a matching id whose own
            // offset is 0. Texture 0 has nothing before it, so without its own palette it is
            // skipped.
            uint32_t palette = t.palette_offset;
            // A 4-bit image without its own palette shares the nearest
            // earlier one with the same palette id, as the original does.
            for (uint32_t k = i; !palette && k-- > 0;)
                if (e->level->textures[k].palette_id == t.palette_id)
                    palette = e->level->textures[k].palette_offset;
            const uint64_t colours = block + palette;
            // Two pixels share a byte, rounded up: 15 pixels take 8 bytes. The 32 in the next
            // check is sixteen colours of two bytes.
            const uint64_t image_bytes = (pixels + 1) / 2;
            if (!palette || colours + 32 > e->level_size || image + image_bytes > e->level_size)
                continue;
            slot.indexed = static_cast<uint8_t *>(std::malloc(pixels));
            if (!slot.indexed) continue;
            for (uint32_t c = 0; c < 16; ++c)
                slot.palette[c] = zorva_v1_saturn_15bit_to_rgba(gk_be16(bytes + colours + 2 * c));
            for (uint64_t p = 0; p < pixels; ++p) {
                // The high four bits come first, so 0x3A gives 3 and then 10. Rows are not padded
                // to a byte: with width 5, the second row starts in the low half of byte 2.
                const uint8_t b = bytes[image + p / 2];
                slot.indexed[p] = (p & 1) ? (b & 15) : (b >> 4);
            }
            slot.pixel_count = pixels;
            slot.width = t.width;
            slot.height = t.height;
            slot.loaded = 1;
            ++r.four_bit;
        } else {
            continue;
        }
        ++r.decoded;
    }
    // Textures decoded so far stay loaded in their slots even when this ends up 0.
    r.all_decoded = r.decoded == r.descriptors;
    if (out) *out = r;
    return (int)r.all_decoded;
}

// Resets the count and decode summary together with the buffers, so neither describes textures
// that are gone.
void zorva_v1_free_structure2_textures(ZorvaEngine *engine) {
    if (!engine) return;
    for (ZorvaTkdfMaterial &slot : engine->structure2_textures) clear_slot(&slot);
    engine->structure2_texture_count = 0;
    std::memset(engine->structure2_decode, 0, sizeof engine->structure2_decode);
}

// Releases the material bank and the old textures before decoding, so a failed decode does not
// leave the previous level's materials behind.
int zorva_v1_decode_structure2_animation_materials(ZorvaEngine *engine) {
    if (!engine) return 0;
    zorva_v1_tkdf_free_material_bank(&engine->structure2_anim_bank);
    engine->structure2_anim_bank_result = 0;
    zorva_v1_free_structure2_textures(engine);
    ZorvaV1Structure2TextureDecodeReceipt r;
    // The 256 is the slot count offered, so a level with more descriptors is refused. The receipt
    // is initialised even on refusal, which makes the copies below valid; the stored level is then
    // 0xFFFFFFFF.
    const int rc = zorva_v1_current_level_decode_structure2_textures(
        engine, engine->structure2_textures, 256, &r);
    engine->structure2_decode[0] = r.all_decoded;
    engine->structure2_decode[1] = (uint32_t)r.level;
    engine->structure2_decode[2] = r.descriptors;
    engine->structure2_decode[3] = r.decoded;
    // Set only when every texture decoded; after a partial decode the count stays 0, and the
    // summary holds how many succeeded.
    if (rc) engine->structure2_texture_count = r.decoded;
    return rc;
}
