// Title E's level view render plan: from a loaded level and the party's
// pose, up to 48 draw commands for the floors, ceilings and walls of the
// squares four deep in front of the party, with their materials, animation
// sequences and projected screen quads; and the receipts that decide
// whether the level may be handed to the renderer at all.
//
// A level whose wall objects make the hand-off status 12 (structure-3 face
// semantics) is still planned when its face selection receipts agree. The
// words compared: the model face selector receipt and the face selector
// receipt are both ready and admit the same number of wall objects with no
// candidate left out; the model reference receipt is ready with that same
// admitted count; the structure-3 attachment receipt is ready with that
// many wall objects attached; and structure 3's topology is ready with its
// face corners equal to three times the triangles plus four times the
// quadrilaterals.
// Such a plan stays blocked in every case.
#pragma once
#include <cstdint>

#include "zorva/formats/zorva_item_ibs.h"
#include "zorva/formats/zorva_level.h"
#include "zorva/formats/zorva_level_receipts.h"
#include "zorva/formats/zorva_meshes.h"

enum : int32_t {
    ZORVA_DGN_PLAN_CAPACITY = 48,
    ZORVA_DGN_HANDOFF_READY = 1,
    ZORVA_DGN_HANDOFF_STRUCTURE2_SOURCE = 6,
    ZORVA_DGN_HANDOFF_STRUCTURE1F_SEMANTICS = 7,
    ZORVA_DGN_HANDOFF_STRUCTURE3_FACE_SEMANTICS = 12,
    ZORVA_DGN_PLAN_SELECTORS = 17,
};

struct ZorvaDgnItemPairCount {
    int32_t spatial_ready, item_objects, items_counted, distinct_pairs, pairs_seen_before,
        all_counted, reserved;
};

struct ZorvaDgnRendererHandoff {
    int32_t status, geometry_valid, grid_ready, ready, not_ready, width, height;
    uint32_t structure1_file_offset, structure1_byte_size, squares_with_collision_ref,
        distinct_collision_refs, largest_collision_ref, squares_with_relation_ref,
        distinct_relation_refs, largest_relation_ref, relation_refs_in_range,
        out_of_range_relation_refs, index_check_passed, structure1f_valid,
        structure1f_coordinate_check, structure1f_total, structure1f_section_counts[6];
    int32_t object_count;
    ZorvaLevelSpatialReceipt spatial;
    ZorvaLevelBoundaryReceipt boundary;
    ZorvaLevelRelationReceipt relation;
    ZorvaLevelSelectorReceipt kind;
    ZorvaLevelShortCountReceipt model_reference;
    ZorvaLevelStructure3Census census;
    int32_t topology_ready, face_materials_ready, edges_ready, vectors_ready, face_totals_agree;
    ZorvaStructure3AttachmentReceipt attachment;
    // In table order from the transform selector to the item coordinate
    // pair, the members of the selector form.
    ZorvaLevelSelectorReceipt selectors[ZORVA_DGN_PLAN_SELECTORS];
    ZorvaLevelShortCountReceipt floor_decoration_offset_pair;
    // The members of the other forms, in table order.
    ZorvaLevelOffsetPairReceipt offset_pair;
    ZorvaLevelWallPayloadReceipt wall_payload;
    ZorvaLevelTripleReceipt wall_sensor_destination;
    ZorvaLevelTupleReceipt wall_sensor_control_destination;
    ZorvaLevelTripleReceipt floor_sensor_destination, floor_decoration_control_extent;
    ZorvaDgnItemPairCount item_attribute_pairs, item_location_pairs;
    int32_t census_done, census_sector_count, census_nonzero_runs, census_sector_runs;
    uint32_t structure1g_slot_present, structure1g_valid, structure1g_sequences,
        structure1g_sequences_again;
    int32_t animated_squares, animated_squares_with_sequence, sequence_frame_words,
        sequence_jump_words, sequence_frames_bound, sequence_frames_unbound, sequences_bound,
        envelope_bounded;
    int32_t face_selection_agrees;
    // Whether the level file the receipt stands for is the canonical one;
    // only the engine's current-level receipt knows, a level record alone
    // leaves it 0.
    int32_t canonical;
};

// "missing", "ready-mesh", ... "blocked-canonical-source"; "unknown" else.
const char *zorva_v1_dgn_renderer_handoff_status_name(int status);
int zorva_v1_level_dgn_renderer_handoff_receipt(const ZorvaLevel *level,
                                                ZorvaDgnRendererHandoff *out);

struct ZorvaDgnStructure1HostProvenance {
    int32_t status;
    uint32_t structure1f_valid, structure1f_coordinate_check;
    int32_t object_count;
    ZorvaLevelSpatialReceipt spatial;
    ZorvaLevelBoundaryReceipt boundary;
    ZorvaLevelRelationReceipt relation;
    int32_t ready, not_ready;
};

// 1 "ready-no-structure1f" ... 5 "ready-resolved-structure1a"; "missing".
const char *zorva_v1_dgn_structure1_host_provenance_status_name(int status);
int zorva_v1_level_dgn_structure1_host_provenance_receipt(const ZorvaLevel *level,
                                                          ZorvaDgnStructure1HostProvenance *out);

struct ZorvaDgnOrdinalCount {
    int32_t count, any_reaches, all_within, exceeding, could_be_model_count;
};

struct ZorvaDgnOrdinalCorrelation {
    int32_t resolved_objects, largest_model;
    ZorvaDgnOrdinalCount sector_count, nonzero_runs, sector_runs, directory_size;
    int32_t relation_ready, every_resolved_marked, reserved;
};

int zorva_v1_level_structure3_ordinal_correlation_receipt(const ZorvaLevel *level,
                                                          ZorvaDgnOrdinalCorrelation *out);

enum : int32_t {
    ZORVA_DGN_CMD_FLOOR = 1,
    ZORVA_DGN_CMD_CEILING = 2,
    ZORVA_DGN_CMD_FRONT_WALL = 3,
    ZORVA_DGN_CMD_LEFT_WALL = 4,
    ZORVA_DGN_CMD_RIGHT_WALL = 5,
};

struct ZorvaDgnPlanCommand {
    int32_t kind, x, y, depth, lateral;
    int32_t square_kind, side;
    uint16_t collision_ref, relation_ref;
    const void *slot_pointer;
    int32_t slot_value;
    int8_t corner_heights[4], raised_corner_heights[4];
    uint8_t geometry_class, slope_kind;
    int16_t quad_x[4], quad_y[4];
    int32_t relation_ref_valid;
    uint8_t material;
    int32_t animated, animation_id, sequence_index;
    uint16_t sequence_start_word, sequence_first_frame_code, sequence_texture_index;
    int32_t sequence_texture_bound, sequence_found;
    uint8_t bind_mask, bind_count;
    int32_t draw_kind;
    uint8_t material_again, priority;
};

struct ZorvaDgnRenderPlan {
    int32_t status, handoff_geometry_valid, handoff_grid_ready, handoff_width, handoff_height;
    int32_t ready, blocked, reserved;
    int32_t command_count, floors, ceilings, walls, floors_drawn_as_floors,
        ceilings_drawn_as_ceilings, walls_drawn_as_walls, consistent;
    int32_t relation_ref_commands, valid_relation_ref_commands, first_relation_ref,
        largest_relation_ref;
    ZorvaDgnRendererHandoff handoff;
    int32_t objects_bound, objects_bound_by_section[3], commands_marked, marks, item_marks,
        item_marks_on_unmarked;
    int32_t animated_commands, animated_commands_again, pushes;
    int32_t blocking_depth, blocking_x, blocking_y;
};

// 0 with the plan filled; -1 for a null plan output.
int zorva_v1_level_build_dgn_view_render_plan(const ZorvaLevel *level, int x, int y, int facing,
                                              ZorvaDgnPlanCommand *commands, int capacity,
                                              ZorvaDgnRenderPlan *plan);
// Appends one command: 0, or -1 (the plan then blocked) when the commands
// are missing or full.
int zorva_v1_dgn_plan_push(ZorvaDgnPlanCommand *commands, int capacity, ZorvaDgnRenderPlan *plan,
                           const ZorvaDgnPlanCommand *command);
// One command of the given kind for square (x, y) at a depth and lateral,
// its screen quad projected; 0, or -1 for a null output or a bad kind.
int zorva_v1_dgn_plan_command(const ZorvaLevel *level, int kind, int x, int y, int depth,
                              int lateral, int side, ZorvaDgnPlanCommand *out);
// Marks the floor commands under placed floor objects; the number of
// objects bound.
int zorva_v1_dgn_plan_bind_direct_structure1f(const ZorvaLevel *level,
                                              ZorvaDgnPlanCommand *commands, int count,
                                              ZorvaDgnRenderPlan *plan);

// 1 when a structure-2 offset word may be used as a texture offset.
int zorva_v1_dgn_structure2_offset_word_bounded(const ZorvaLevel *level, uint32_t word);

// Binders run after the plan. Each: 0, or -1 (summary zeroed) for a null
// argument or a negative count. Rows are zeroed before they are filled.
struct ZorvaDgnAnimatedFloorRow {
    int32_t command_index, sequence_index;
    uint16_t start_word;
    int32_t words_scanned, frame_words, jump_words, frames_bound, frames_unbound;
    uint32_t image_offset, palette_offset;
    uint16_t width, height;
    int32_t matched, clean, bound;
};

struct ZorvaDgnAnimatedFloorSummary {
    int32_t animated_commands, matched, above_331, clean, bound, rows, not_bindable, unmatched,
        bad_frame_code, broken, unbound_directory_words, no_directory_record, envelope_not_ready,
        all_bound, reserved;
};

int zorva_v1_dgn_bind_structure2_animated_floor_sources(const ZorvaLevel *level,
                                                        const ZorvaDgnPlanCommand *commands,
                                                        int count, ZorvaDgnAnimatedFloorRow *rows,
                                                        int capacity,
                                                        ZorvaDgnAnimatedFloorSummary *summary);

struct ZorvaDgnDirectFloorRow {
    int32_t command_index, object_index;
    ZorvaLevelObject object;
};

struct ZorvaDgnDirectFloorSummary {
    int32_t matches, rows, rows_by_section[3], refused, all_stored, reserved;
};

int zorva_v1_dgn_bind_direct_structure1f_floor_sources(const ZorvaLevel *level,
                                                       const ZorvaDgnPlanCommand *commands,
                                                       int count, ZorvaDgnDirectFloorRow *rows,
                                                       int capacity,
                                                       ZorvaDgnDirectFloorSummary *summary);

struct ZorvaDgnItemCoverage {
    int32_t bank_ready, item_objects, without_reference, with_reference, ready_images, out_of_range,
        not_found, not_ready, complete, reserved;
};

int zorva_v1_dgn_structure1f_item_ibs_coverage(const ZorvaLevel *level, const ZorvaItemBank *bank,
                                               ZorvaDgnItemCoverage *summary);

struct ZorvaDgnOwnedCellRow {
    int32_t command_index, object_index;
    ZorvaLevelObject object;
    int32_t relation_x, relation_y;
    uint8_t model, transform_selector, face_selector;
};

struct ZorvaDgnOwnedCellSummary {
    int32_t matches, rows, rows_by_section[3], unresolved, refused, all_stored, reserved;
};

int zorva_v1_dgn_bind_structure1a_owned_cell_sources(const ZorvaLevel *level,
                                                     const ZorvaDgnPlanCommand *commands, int count,
                                                     ZorvaDgnOwnedCellRow *rows, int capacity,
                                                     ZorvaDgnOwnedCellSummary *summary);

struct ZorvaDgnTopologyCandidateRow {
    int32_t command_index, object_index, relation_x, relation_y, section, tag, face_selector,
        structure1a_index, object_checked, structure1a_kind, record_checked;
    uint8_t record_model, record_transform;
    int32_t record_bytes_checked;
    uint8_t object_model, object_transform;
    int32_t census_first_sector, census_sector_count, census_capacity;
    uint32_t census_digest;
    int32_t reaches_sector_count, reaches_nonzero_runs, reaches_sector_runs, reaches_all;
};

struct ZorvaDgnTopologySummary {
    int32_t rows_in, candidates, candidates_again, candidates_third, rejects, zero, reaching_all,
        all_candidates, reserved;
};

int zorva_v1_dgn_bind_structure1a_structure3_topology_candidates(
    const ZorvaLevel *level, const ZorvaDgnOwnedCellRow *owned, int owned_count,
    ZorvaDgnTopologyCandidateRow *rows, int capacity, ZorvaDgnTopologySummary *summary);

struct ZorvaDgnItemMaterialRow {
    int32_t object_index, command_index, x, y, item_number;
    uint8_t palette, graphic;  // 255, 255 for an image row
    const uint16_t *palette_or_lookup;
    const uint8_t *graphic_pixels;
    const ZorvaItemImage *image;
};

struct ZorvaDgnItemMaterialSummary {
    int32_t bank_ready, item_objects, matched, graphic_rows, image_rows, image_rows_again,
        missing_images, unmatched, unusable, all_bound, reserved;
};

int zorva_v1_dgn_bind_structure1f_item_materials(const ZorvaLevel *level, const ZorvaItemBank *bank,
                                                 const ZorvaDgnPlanCommand *commands, int count,
                                                 ZorvaDgnItemMaterialRow *rows, int capacity,
                                                 ZorvaDgnItemMaterialSummary *summary);

struct ZorvaDgnItemFloorRow {
    int32_t command_index, object_index, x, y, item_number, width, height, pixel_bytes;
    const uint16_t *lookup;
    const uint8_t *pixels;
    int32_t matched, sized, bound;
};

struct ZorvaDgnItemFloorSummary {
    int32_t any_row, images_seen, matched, rows, rows_again, zero, unusable, command_mismatches,
        square_mismatches, all_consumed, reserved;
};

int zorva_v1_dgn_consume_structure1f_item_floor_materials(
    const ZorvaDgnItemMaterialRow *items, int item_count, const ZorvaDgnPlanCommand *commands,
    int count, ZorvaDgnItemFloorRow *rows, int capacity, ZorvaDgnItemFloorSummary *summary);
