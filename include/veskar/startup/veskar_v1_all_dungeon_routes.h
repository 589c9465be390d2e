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

enum : uint32_t {
    VESKAR_ROUTE_FLAG_OBJECTS = 0x1,  // the object-table route receipt was captured
    VESKAR_ROUTE_FLAG_LEVELS = 0x2,   // the level route receipt was captured
};

struct VeskarV1AllDungeonRouteReceipt {
    int32_t captured;
    int32_t complete;
    uint32_t route_flags;
    uint64_t object_banks, object_windows;
    uint32_t object_hash;
    uint64_t level_handoffs, level_route_offset;
    uint32_t level_hash;
    uint32_t dungeon_count, dungeon_mask;
    uint32_t object_route_count, object_route_mask;
    uint64_t object_total;
    uint32_t semantic_count;
    uint32_t object_count;
    uint32_t object_digest;
    uint32_t combined_digest;
    int32_t all_semantic, all_objects;
    VeskarV1SelectedBank selected_bank;
};

// Zeroes the receipt.
void veskar_v1_startup_all_dungeon_route_receipt_init(VeskarV1AllDungeonRouteReceipt *receipt);

// 1 captured; 0 without bytes of a known variant that match their MD5, a
// complete media receipt, or an initial level the scratch world can enter.
int veskar_v1_startup_runtime_capture_all_dungeon_routes(const uint8_t *track02, uint64_t length, const char *md5,
                                                         const VeskarV1StartupMediaReceipt *media,
                                                         VeskarV1AllDungeonRouteReceipt *out);
