// Title D's all-dungeon route capture: after an entry, the object-table and
// level route receipts of every bank, and dungeon 1's initial level entered
// on a scratch world over the bound start-up media, summed up in one
// receipt. One call covers dungeon 1 only, so its counts are 1 and it is
// never complete: the disc's other dungeons have no route of their own.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/startup/veskar_v1_startup_media_capture.h"
#include "veskar/world/veskar_v1_world_record.h"

// Where the object-table route begins: bank 0's first object window.
struct VeskarV1ObjectRouteAnchor {
    uint64_t offset;  // image offset of the window
    uint64_t span;    // its length
    uint32_t digest;  // FNV-1a 32 of its bytes
    int32_t block;    // 1 when the window holds a whole level block
};

struct VeskarV1ObjectTableRouteSummary {
    int32_t captured;
    int32_t counts[2];  // banks bound, object windows found
    VeskarV1ObjectRouteAnchor anchor;
};

// The parts of the level route that tie it to the disc, in the order the
// start-up state receipt carries them.
struct VeskarV1LevelRouteAnchor {
    uint64_t route_count;  // start-up routes found (one on every known disc)
    uint32_t route_found;
    uint64_t route[3];    // the first route's anchor, level offset and user offset
    uint64_t handoff[3];  // the first bound hand-off's anchor, level offset and user offset
    uint64_t window_offset;  // bank 0's first object window
    uint32_t window_digest;
    uint32_t level_width;  // the start-up level of bank 0's hand-off
    uint16_t level_height;
    uint32_t handoff_packed_size;  // the hand-off level's size, height << 16 | width
    uint16_t handoff_word;  // the u16 of its bytes 8-9
    uint64_t window_span;
    uint32_t window_block;  // the window's level-block flag
    uint32_t window_width;  // the window's profile
    uint16_t window_height;
};

struct VeskarV1LevelRouteSummary {
    int32_t captured;
    int32_t counts[2];    // banks seen, hand-offs bound
    int32_t level_count;  // start-up level routes
    uint32_t evidence;    // the receipt's evidence flags
    VeskarV1LevelRouteAnchor anchor;
};

struct VeskarV1AllDungeonRouteReceipt {
    int32_t captured;
    int32_t complete;
    int32_t dungeon_count;
    uint32_t dungeon_mask;
    int32_t semantic_count;
    int32_t all_semantic;  // semantic count 7
    int32_t all_objects;   // object-route count 7, mask 0x7F
    int32_t object_route_count;
    uint32_t object_route_mask;
    int32_t object_route_total;
    uint32_t object_digest;
    uint32_t route_flags;  // the object table's role mask ORed with the level route's evidence flags
    VeskarV1ObjectTableRouteSummary object_table;
    VeskarV1LevelRouteSummary level;
    uint32_t object_table_digest;  // the object-table route receipt's hash
    uint32_t level_digest;         // the level route receipt's hash
    int32_t object_count;
    uint32_t combined_digest;
    VeskarV1SelectedBank selected_bank;
};

// Zeroes the receipt.
void veskar_v1_startup_all_dungeon_route_receipt_init(VeskarV1AllDungeonRouteReceipt *receipt);

// 1 captured; 0 without bytes of a known variant that match their MD5, a
// complete media receipt, or an initial level the scratch world can enter.
int veskar_v1_startup_runtime_capture_all_dungeon_routes(const uint8_t *track02, uint64_t length, const char *md5,
                                                         const VeskarV1StartupMediaReceipt *media,
                                                         VeskarV1AllDungeonRouteReceipt *out);

// The anchor parts of a captured route receipt, copied field by field into
// an entry result's route summary. Nothing happens without both records.
struct VeskarV1RuntimeEntryResult;
void veskar_v1_startup_copy_object_anchor_receipt(const VeskarV1AllDungeonRouteReceipt *receipt,
                                                  VeskarV1RuntimeEntryResult *result);
void veskar_v1_startup_copy_level_anchor_receipt_u64(const VeskarV1AllDungeonRouteReceipt *receipt,
                                                     VeskarV1RuntimeEntryResult *result);
