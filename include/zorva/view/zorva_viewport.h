// Title E's dungeon-view route. A render clears a 320 x 224 picture with a
// depth plane, places the camera at the party, asks the current level's
// structure visitors for their records, and tries the geometry route or
// the material-plan route. The rasterisers and drawers draw nothing, so a
// render never covers a pixel: its outcome is the render receipt, and the
// host route receipt turns that into a status for the game view and the
// compositor. The viewport is large (the picture and its depth plane): it
// lives on the heap or in the engine, never on the stack.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/formats/zorva_render_plan.h"
#include "zorva/formats/zorva_tkdf.h"
#include "zorva/view/zorva_cg_font.h"
#include "zorva/view/zorva_framebuffer.h"
#include "zorva/world/zorva_face_adjacency.h"
#include "zorva/world/zorva_structure1_scenes.h"
#include "zorva/world/zorva_structure2.h"
#include "zorva/world/zorva_structure3_faces.h"
#include "zorva/world/zorva_structure3_route.h"
#include "zorva/tools/zorva_vdp2_replay.h"

struct ZorvaEngine;

struct ZorvaViewportRenderReceipt {
    // Route words.
    uint32_t entered, drew, started, stopped, reserved;
    uint32_t blocked_structure2_source, blocked_structure1f_semantics,
        blocked_structure3_source_scene;
    uint32_t geometry_route, geometry_faces, faces_rastered;
    float zero_floats[2];
    // The capture route and the structure visitors, each with what its
    // step found.
    uint32_t renderer_source_ok;
    ZorvaV1DgnRendererSourceReceipt renderer_source;
    uint32_t render_packet_ready, render_packet_second, render_packet_complete;
    uint32_t framing_ok, framing_window, framing_command;
    uint32_t vram_window_ok;
    ZorvaV1Vdp1VramWindowReceipt vram_window;
    uint32_t command_vram_ok;
    ZorvaV1Vdp1CommandVramReceipt command_vram;
    ZorvaV1Vdp1CommandFramingReceipt framing;
    uint32_t geometry_visit_ok, geometry_bound, geometry_zero, geometry_marker;
    ZorvaV1VisitReceipt geometry_visit;
    uint32_t animated_material_ok;
    ZorvaV1VisitReceipt animated_visit;
    uint32_t animated_image_ok;
    ZorvaV1Structure3ImageVisitReceipt image_visit;
    uint32_t untextured_face_ok;
    ZorvaV1VisitReceipt untextured_visit;
    uint32_t complete_scene_ok;
    ZorvaV1Structure3CompleteSourceSceneReceipt complete_scene;
    uint32_t structure1f_ok;
    ZorvaV1Structure1fVisitReceipt structure1f_visit;
    uint32_t face_adjacency_ok;
    ZorvaV1FaceAdjacencyReceipt face_adjacency;
    uint32_t direct_dungeon_ok;
    ZorvaV1DirectLevDungeonReceipt direct_dungeon;
    uint32_t structure1c_ok;
    ZorvaV1Structure1cVisitReceipt structure1c_visit;
    uint32_t structure2_anchor_ok;
    ZorvaV1Structure2AnchorVisitReceipt structure2_anchors;
    // Pose and plan.
    int32_t x, y, facing;
    uint32_t plan_commands, floor_commands, ceiling_commands, wall_commands;
    uint32_t missing_surfaces, first_missing_material, first_missing_kind;
    uint32_t matched_total, matched_floor, matched_ceiling, matched_wall;
    uint32_t reserved_words[2];
    uint32_t converted_total, converted_floor, converted_ceiling, converted_wall;
    uint32_t draws_issued, palette_synced, coverage_count, coverage_flag, picture_digest;
    uint32_t reserved_last;
};

struct ZorvaViewport {
    ZorvaFramebuffer picture;
    ZorvaCamera camera;
    const ZorvaEngine *palette_engine;  // identity only
    uint32_t palette_generation;
    uint32_t base_palette[256];
    uint32_t palette_synced;
    // The first record of each kind a render accepted; zeroed at the start
    // of its own step.
    ZorvaV1Structure3RenderPacket render_packet;
    ZorvaV1Structure3GeometryPacket geometry;
    ZorvaV1Structure3AnimatedMaterialPacket animated;
    ZorvaV1Structure3AnimatedImageItem animated_image;
    ZorvaV1Structure3UntexturedFacePacket untextured;
    ZorvaV1Structure1fSourcePacket structure1f;
    ZorvaV1FaceAdjacencyReceipt face_adjacency;
    ZorvaV1Structure1cSourcePacket structure1c;
    ZorvaV1Structure2AnchorPacket structure2_anchor;
    ZorvaViewportRenderReceipt last;
    // Kept last and left out of zorva_viewport_init: the start-up receipts
    // re-initialise a kept viewport at every refresh, and this area (a
    // picture and the capture replays' results) is theirs alone. Each
    // replay clears the slot it fills; an owner that allocates the record
    // zero-filled starts it cleared.
    ZorvaViewportCaptureReplays capture_replays;
};

struct ZorvaViewportHostRouteReceipt {
    uint32_t status, handoff_status, handoff_read, surface_check_reached, ready, blocked,
        handoff_blocked;
    uint32_t blocked_structure2_source, blocked_structure1f_semantics,
        blocked_structure3_source_scene, renderer_source_ok, zero;
    ZorvaV1DgnRendererSourceReceipt renderer_source;
    int32_t level, x, y, facing;
    uint32_t plan_commands, floor_commands, ceiling_commands, wall_commands, matched_total;
    uint32_t zero_words[2];
    uint32_t converted_total, converted_floor, converted_ceiling, converted_wall;
    uint32_t draws_issued, coverage_count, palette_synced, coverage_flag, picture_digest;
    uint32_t missing_surfaces, first_missing_material, first_missing_kind;
    uint32_t distinct_relation_refs, largest_relation_ref, zero_last;
};

// The route's own steps, for the render and its tests: the material a
// plan command draws with (or none), and the picture palette built from
// the plan's surfaces (1, or 0 when a surface is missing or the colours do
// not fit the 240 free entries).
const ZorvaTkdfMaterial *viewport_plan_surface(const ZorvaEngine *engine,
                                               const ZorvaDgnPlanCommand *command);
int viewport_sync_dgn_material_palette(ZorvaViewport *viewport, const ZorvaEngine *engine,
                                       const ZorvaDgnPlanCommand *plan, int count);
// The visitors' callbacks (the viewport is the user pointer): 0, or -1 to
// refuse the record and stop the walk.
int viewport_consume_structure3_package_geometry(void *user,
                                                 const ZorvaV1Structure3GeometryPacket *packet);
int viewport_consume_structure3_animated_material(
    void *user, const ZorvaV1Structure3AnimatedMaterialPacket *packet);
int viewport_consume_structure3_animated_material_image(
    void *user, const ZorvaV1Structure3AnimatedImageItem *item);
int viewport_consume_structure3_untextured_face(void *user,
                                                const ZorvaV1Structure3UntexturedFacePacket *packet);
int viewport_consume_structure1f_source(void *user, const ZorvaV1Structure1fSourcePacket *packet);
int viewport_consume_structure1c_source(void *user, const ZorvaV1Structure1cSourcePacket *packet);
int viewport_consume_structure2_payload_anchor(void *user,
                                               const ZorvaV1Structure2AnchorPacket *packet);

void zorva_viewport_init(ZorvaViewport *viewport);
void zorva_viewport_render(ZorvaViewport *viewport, ZorvaEngine *engine);
int zorva_viewport_last_dgn_render_receipt(const ZorvaViewport *viewport,
                                           ZorvaViewportRenderReceipt *out);
// 1 for status 1, 0 for statuses 2 to 8; -1 for a null out (nothing
// written), a null viewport or engine (out cleared, blocked 1) or a failed
// hand-off receipt.
int zorva_viewport_dgn_host_route_receipt(const ZorvaViewport *viewport, const ZorvaEngine *engine,
                                          ZorvaViewportHostRouteReceipt *out);
const char *zorva_viewport_dgn_host_route_status_name(int status);
// The colour plane as 32-bit palette colours, 320 x 224, row by row.
void zorva_viewport_to_rgba(const ZorvaViewport *viewport, uint32_t *out);
