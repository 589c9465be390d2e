// Projectiles just carried through a teleporter: for one frame they are no
// longer in the runtime's projectile table but lie in the thing list of
// their new square. A hand-off is built from the dungeon and drawn by the
// frame in place of the table's entry. Also the check of an MD5 text and
// the parser of an operator's frame declaration manifest.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/view/rqz_v1_viewport_drawers.h"

struct RqzV1Dungeon;

enum : int32_t { RQZ_VIEWPORT_MAX_IMPACTS = 8, RQZ_MANIFEST_MAX_FRAMES = 32 };

struct RqzV1ImpactHandoff {
    int32_t valid;
    uint16_t thing;
    uint16_t second_word;
    int32_t map, x, y, cell;
    int32_t byte4, byte5;
    int32_t native_bitmap, zone;
    int32_t one;
    int32_t metadata_one, aspect_ordinal;
    int32_t value;
};

// 1 and a filled hand-off when the projectile `thing` lies in the thing list
// of (map, x, y) and the aspect graphic (715-720), flip and scale are known;
// else 0 and a cleared one.
int rqz_v1_f0219_post_teleport_projectile_impact_material_handoff_pc34(const RqzV1Dungeon *dungeon, int32_t map,
                                                                        int32_t x, int32_t y, uint16_t thing,
                                                                        int32_t aspect_graphic, int32_t flip,
                                                                        int32_t scale, RqzV1ImpactHandoff *out);
// 1 when a projectile draw record was built (bitmap 454-670, ordinal > 0,
// a valid placement from the party's square and facing).
int rqz_v1_viewport_f0219_projectile_handoff_to_blit_pc34(const RqzV1ImpactHandoff *handoff, int32_t facing,
                                                          int32_t x, int32_t y, RqzV1ViewportProjectileDraw *out);

// 1 for exactly 32 hexadecimal digits.
int rqz_v1_viewport_md5_text_pc34(const char *text);

struct RqzV1ManifestPiece {
    uint32_t entry;
    int32_t width, height;
    uint32_t hash;
    int32_t x, y, destination_width, destination_height, transparent;
};
struct RqzV1ManifestFrame {
    uint32_t frame;
    int32_t state;
    RqzV1ManifestPiece pieces[3];
};
struct RqzV1FrameManifest {
    char file_name[512];
    char md5[33];
    int32_t frame_count;
    RqzV1ManifestFrame frames[RQZ_MANIFEST_MAX_FRAMES];
};
// Reads a manifest text: one "source <file> <md5>" line naming the loaded
// graphics file, then "frame" lines of exactly 29 numbers. The number of
// frames (1-32), or 0 (and a cleared manifest) when refused.
int32_t rqz_v1_viewport_parse_operator_declaration_manifest_pc34(const char *text, size_t size,
                                                                 const char *file_name, const char *md5,
                                                                 RqzV1FrameManifest *out);

// The graphics file's index table as first-frame material vouches for it:
// word 0x0180 (little-endian) then the entry count (big-endian, 1-2,048)
// and 4 x count + 4 bytes. 1 with the count, that size and its FNV-1a hash;
// 0 (cleared) otherwise, also for an invalid MD5 text or a zero value.
struct RqzV1GraphicsTableProvenance {
    int32_t valid;
    int32_t count;
    int32_t size;
    uint32_t hash;
    uint32_t value;
};
int rqz_v1_viewport_admit_graphics_table_provenance_pc34(const uint8_t *bytes, size_t size, const char *file_name,
                                                         const char *md5, uint32_t value,
                                                         RqzV1GraphicsTableProvenance *out);

// A front door's expected native graphic: door type 0-3 and depth index
// 0-2 give 246 + 3 x type + depth; bound when it equals the expected
// graphic and lies below the limit.
struct RqzV1FrontDoorNativeMapping {
    int32_t expected_graphic;
    int32_t limit;
    int32_t graphic;
    int32_t bound;
};
int rqz_v1_viewport_bind_pc34_front_door_native_mapping(RqzV1FrontDoorNativeMapping *mapping, int32_t door_type,
                                                        int32_t depth_index);
