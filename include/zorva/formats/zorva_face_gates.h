// The decisions between a level's structure-3 evidence and its consumers:
// whether the collected face material bindings can be trusted, and the two
// route gates of the renderer package and the menu PRS3 route. The gates'
// input records are this program's own layout; nothing builds them yet.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/formats/zorva_level_receipts.h"

struct ZorvaDgnFaceMaterialInput {
    int32_t source_kind;  // 1: the canonical level bytes
    const uint8_t *bytes;
    size_t size;
    const uint8_t *copy;
    size_t copy_size;
    int32_t copies_present;
    const ZorvaFaceMaterialBinding *bindings;
    int32_t binding_count;  // the level's textured faces
    int32_t texture_count, sequence_limit, geometry_ready, collected_count, geometry_ready_again,
        draw_request, last_flag;
};

enum : int32_t {
    ZORVA_FACE_MATERIAL_READY = 0,
    ZORVA_FACE_MATERIAL_BLOCKED_SOURCE = 1,
    ZORVA_FACE_MATERIAL_BLOCKED_INPUT = 2,
    ZORVA_FACE_MATERIAL_BLOCKED_BINDING = 3,
};

struct ZorvaDgnFaceMaterialResult {
    int32_t status, source_kind_accepted, copies_equal, source_bytes, bindings, textures,
        static_bindings, animated_bindings, geometry_ready, collected, counts_agree,
        geometry_ready_again, no_draw_request, constants[11];
};

// 1 when the bindings are valid (status 0), 0 otherwise.
int zorva_v1_dgn_face_material_validate(const ZorvaDgnFaceMaterialInput *input,
                                        ZorvaDgnFaceMaterialResult *result);
const char *zorva_v1_dgn_face_material_status_name(int status);

struct ZorvaDgnPackageRecord {
    int32_t counts[3], values[4], flags[4];
};

struct ZorvaDgnPackageHostConsumerInput {
    const ZorvaDgnPackageRecord *package;
    int32_t flag_a, flag_b, route_ordinal, route_ordinal_echo, counts[3], count_echoes[3];
};

struct ZorvaDgnPackageHostConsumerResult {
    int32_t status, consumer_ready, flag_a, flag_b, ordinal_agrees, counts_agree[3], agreed_ordinal,
        agreed_counts[3], package_values[4], package_flags[2], first_count_is_sum,
        second_at_least_first_value, more_package_flags[2], constant;
};

// 0; the result holds the status, which is always 1 ("blocked-material").
int zorva_v1_dgn_package_host_consumer_gate(const ZorvaDgnPackageHostConsumerInput *input,
                                            ZorvaDgnPackageHostConsumerResult *result);
// 1 "blocked-material", 2 "blocked-route", 3 "ready-no-draw"; "invalid".
const char *zorva_v1_dgn_package_host_consumer_status_name(int status);

struct ZorvaDgnMenuRoute {
    int32_t kind, complete[2], blocking[2], counts[7];
};

struct ZorvaDgnMenuHost {
    int32_t proven[2], blocking[2];
};

struct ZorvaDgnMenuRouteInput {
    const ZorvaDgnMenuRoute *route;
    const ZorvaDgnMenuHost *host;
    int32_t flag_a, flag_b;
};

struct ZorvaDgnMenuRouteResult {
    int32_t route_ready, host_ready, flag_a, flag_b, counts[7], complete[2], blocking[2],
        host_proven[2], host_blocking[2], host_blocked, gate;
};

// 1 when the route may be taken, 0 otherwise.
int zorva_v1_dgn_menu_prs3_route_gate(const ZorvaDgnMenuRouteInput *input,
                                      ZorvaDgnMenuRouteResult *result);
