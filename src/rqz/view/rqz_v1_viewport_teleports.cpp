/*
 * Checks raw dungeon and text data and converts it into small structs for the viewport. A
 * projectile is first confirmed to lie on its square and copied into a handoff, which a second
 * call turns into a draw for a given view position. The other functions check a text manifest
 * against a file name and MD5, measure and hash a graphics table header, and bind a door graphic.
 * They return 0 on failure, and the output is cleared or marked unbound before the inputs are
 * checked.
 */
#include "rqz/view/rqz_v1_viewport_teleports.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/view/rqz_v1_viewport_doors.h"
#include "rqz/view/rqz_v1_viewport_overlays.h"

int rqz_v1_f0219_post_teleport_projectile_impact_material_handoff_pc34(const RqzV1Dungeon *d, int32_t map, int32_t x,
                                                                        int32_t y, uint16_t thing,
                                                                        int32_t aspect_graphic, int32_t flip,
                                                                        int32_t scale, RqzV1ImpactHandoff *out) {
    if (!out) return 0;
    *out = RqzV1ImpactHandoff{};
    // A thing packs its type into bits 10 to 13 and its cell into bits 14 and 15. For 0xB805 the
    // type is 14, the projectile type required here, and the cell is 2. Values from 0xFFFE up mark
    // the end of a chain, not a thing.
    if (!d || thing >= 0xFFFE || ((thing >> 10) & 15) != 14 || flip < 0 || flip > 1 || scale < 0 || scale > 2)
        return 0;
    int first = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    if (first < 0) return 0;
    uint16_t at = (uint16_t)first;
    bool met = false;
    // Follows the square's chain until the thing turns up. The comparison covers all 16 bits, so
    // the cell must match too. The limit of 1024 steps ends the walk if the links form a loop.
    for (int steps = 0; steps < 1024 && at < 0xFFFE; ++steps) {
        if (at == thing) {
            met = true;
            break;
        }
        at = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, at);
    }
    if (!met) return 0;
    int type = -1, size = 0;
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(d, thing, &type, nullptr, &size);
    if (!r || type != 14 || size <= 7) return 0;
    const RqzV1ProjectileMetadata *row = rqz_v1_viewport_f0115_projectile_metadata_lookup(aspect_graphic, flip, scale);
    if (!row) return 0;
    // Written only after the last check has passed, so a failed call leaves the handoff zeroed.
    out->valid = 1;
    out->thing = thing;
    out->second_word = gk_le16(r + 2);
    out->map = map;
    out->x = x;
    out->y = y;
    out->cell = thing >> 14;
    out->byte4 = r[4];
    out->byte5 = r[5];
    out->native_bitmap = row->native_bitmap;
    out->zone = row->zone_base;
    out->one = 1;
    out->metadata_one = row->one_a;
    out->aspect_ordinal = row->ordinal;
    out->value = row->value;
    return 1;
}

// Expects a handoff filled by the function above. The bitmap must fall inside the metadata range
// and the aspect ordinal must be positive; the placement call can still refuse the position, and
// then the draw stays empty.
int rqz_v1_viewport_f0219_projectile_handoff_to_blit_pc34(const RqzV1ImpactHandoff *h, int32_t facing, int32_t x,
                                                          int32_t y, RqzV1ViewportProjectileDraw *out) {
    if (!out) return 0;
    *out = RqzV1ViewportProjectileDraw{};
    if (!h || !h->valid || h->native_bitmap < rqz_v1_viewport_f0115_projectile_metadata_min_bitmap_pc34() ||
        h->native_bitmap > rqz_v1_viewport_f0115_projectile_metadata_max_bitmap_pc34() || h->aspect_ordinal <= 0)
        return 0;
    RqzV1ViewportProjectilePlacement p;
    if (!rqz_v1_viewport_runtime_projectile_overlay_placement(facing, x, y, h->x, h->y, h->cell, &p)) return 0;
    *out = {h->cell, p.zone, p.x, p.y, p.left, p.top, p.width, p.height, h->aspect_ordinal, h->native_bitmap,
            p.depth, -1, -1, 0, p.zone_row, -1, 10, 1, 0};
    return 1;
}

int rqz_v1_viewport_md5_text_pc34(const char *text) {
    if (!text) return 0;
    for (int i = 0; i < 32; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return 0;
    }
    // Exactly 32 hex digits are accepted. The loop stops at the first other character, including
    // the terminator, so a short string is not read past its end.
    return text[32] == '\0';
}

namespace {

// Skipping '\r' makes an empty line of a CRLF file count as blank.
bool blank_or_comment(const char *line) {
    const char *p = line;
    while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
    return *p == '\0' || *p == '#';
}

}  // namespace

// The first line that is neither blank nor a comment must be the source line; those after it must
// be frame lines. One bad line clears the whole result, so callers never see part of a manifest.
// Returns the number of frames.
int32_t rqz_v1_viewport_parse_operator_declaration_manifest_pc34(const char *text, size_t size, const char *file_name,
                                                                 const char *md5, RqzV1FrameManifest *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!text || !file_name || !md5 || !rqz_v1_viewport_md5_text_pc34(md5)) return 0;
    bool have_source = false;
    size_t at = 0;
    char line[1024];
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        const size_t length = end - at;
        // A line must leave room for its terminator, so 1023 bytes is the longest accepted. An
        // embedded NUL is refused because sscanf would stop there and ignore the rest of the line.
        if (length >= sizeof line || std::memchr(text + at, '\0', length)) {
            std::memset(out, 0, sizeof *out);
            return 0;
        }
        std::memcpy(line, text + at, length);
        line[length] = '\0';
        at = end + 1;
        if (blank_or_comment(line)) continue;
        char trailing = 0;
        // Stays false when the frame list is already full, so one frame too many rejects the
        // manifest.
        bool ok = false;
        if (!have_source) {
            char name[512], sum[33];
            // The final %c catches extra text: a clean line converts two items, one with a
            // trailing word converts three. Because %s stops at white space, a file name
            // containing a space cannot match.
            ok = std::sscanf(line, "source %511s %32s %c", name, sum, &trailing) == 2 &&
                 std::strcmp(name, file_name) == 0 && strcasecmp(sum, md5) == 0;
            if (ok) {
                std::snprintf(out->file_name, sizeof out->file_name, "%s", name);
                std::snprintf(out->md5, sizeof out->md5, "%s", sum);
                have_source = true;
            }
        } else if (out->frame_count < RQZ_MANIFEST_MAX_FRAMES) {
            RqzV1ManifestFrame f{};
            RqzV1ManifestPiece *p = f.pieces;
            // A frame line holds the frame number, the state and three pieces of nine values, 2 +
            // 3 * 9 = 29 conversions. A thirtieth means trailing text.
            ok = std::sscanf(line,
                             "frame %u %d %u %d %d %u %d %d %d %d %d %u %d %d %u %d %d %d %d %d %u %d %d %u %d %d %d "
                             "%d %d %c",
                             &f.frame, &f.state, &p[0].entry, &p[0].width, &p[0].height, &p[0].hash, &p[0].x,
                             &p[0].y, &p[0].destination_width, &p[0].destination_height, &p[0].transparent,
                             &p[1].entry, &p[1].width, &p[1].height, &p[1].hash, &p[1].x, &p[1].y,
                             &p[1].destination_width, &p[1].destination_height, &p[1].transparent, &p[2].entry,
                             &p[2].width, &p[2].height, &p[2].hash, &p[2].x, &p[2].y, &p[2].destination_width,
                             &p[2].destination_height, &p[2].transparent, &trailing) == 29 &&
                 f.state >= 0 && f.state <= 5;
            // Frame numbers must be unique within the manifest.
            for (int32_t i = 0; ok && i < out->frame_count; ++i) ok = out->frames[i].frame != f.frame;
            if (ok) out->frames[out->frame_count++] = f;
        }
        if (!ok) {
            std::memset(out, 0, sizeof *out);
            return 0;
        }
    }
    if (!have_source || out->frame_count == 0) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    return out->frame_count;
}

int rqz_v1_viewport_admit_graphics_table_provenance_pc34(const uint8_t *bytes, size_t size, const char *file_name,
                                                         const char *md5, uint32_t value,
                                                         RqzV1GraphicsTableProvenance *out) {
    if (!out) return 0;
    *out = RqzV1GraphicsTableProvenance{};
    if (!bytes || !file_name || !rqz_v1_viewport_md5_text_pc34(md5) || value == 0 || size < 4) return 0;
    if (gk_le16(bytes) != 0x0180) return 0;
    // The count is big-endian although the word before it is little-endian. With 4 bytes per entry
    // after a 4-byte start, a count of 500 needs at least 2004 bytes, and the hash covers just
    // that span.
    const uint32_t count = gk_be16(bytes + 2);
    if (count < 1 || count > 2048 || 4 * (size_t)count + 4 > size) return 0;
    const size_t span = 4 * (size_t)count + 4;
    uint32_t h = gk_fnv1a32(bytes, span);
    *out = {1, (int32_t)count, (int32_t)span, h, value};
    return 1;
}

// The caller sets expected_graphic and limit beforehand. A failed call clears bound but leaves
// graphic as it was, so read graphic only while bound is 1.
int rqz_v1_viewport_bind_pc34_front_door_native_mapping(RqzV1FrontDoorNativeMapping *mapping, int32_t door_type,
                                                        int32_t depth_index) {
    if (!mapping) return 0;
    mapping->bound = 0;
    const int32_t g = rqz_v1_viewport_door_graphic_index_pc34(door_type, depth_index);
    if (g < 0 || g != mapping->expected_graphic || g >= mapping->limit) return 0;
    mapping->graphic = g;
    mapping->bound = 1;
    return 1;
}
