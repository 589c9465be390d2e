// Read-only summaries over a loaded title E level's placed objects: the
// spatial gate of floor objects, the boundary and relation gate of wall
// objects and the selector receipts built on them. Each takes the level
// and an output record, fills the output and changes nothing: 0, or -1
// for a missing output (a missing level zeroes it).
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/formats/zorva_level.h"

struct ZorvaLevelSpatialReceipt {
    int32_t source_ready, object_count, floor_objects, section_objects[3], distinct_squares,
        on_occupied_square, wall_objects;
};

struct ZorvaLevelBoundaryReceipt {
    int32_t consistent, wall_objects, section_objects[3], index_zero, index_nonzero,
        distinct_indexes, repeated_indexes;
    uint16_t largest_index, zero;
};

struct ZorvaLevelRelationReceipt {
    int32_t models_usable, model_count, candidates, verified, unreferenced, referenced_unverified,
        out_of_range, ready;
};

struct ZorvaLevelSelectorReceipt {
    int32_t source_ready, candidates, admitted, distinct, repeated, zero_values, nonzero_values;
    uint32_t largest;
    int32_t ready, reserved;
};

// The short count form: no largest value, no reserved word.
struct ZorvaLevelShortCountReceipt {
    int32_t source_ready, candidates, admitted, distinct, repeated, zero_values, nonzero_values,
        ready;
};

int zorva_v1_level_structure1f_spatial_receipt(const ZorvaLevel *level,
                                               ZorvaLevelSpatialReceipt *out);
int zorva_v1_level_structure1a_boundary_receipt(const ZorvaLevel *level,
                                                ZorvaLevelBoundaryReceipt *out);
int zorva_v1_level_structure1a_relation_receipt(const ZorvaLevel *level,
                                                ZorvaLevelRelationReceipt *out);

int zorva_v1_level_structure3_model_reference_receipt(const ZorvaLevel *level,
                                                      ZorvaLevelShortCountReceipt *out);
int zorva_v1_level_structure1f_floor_decoration_offset_pair_receipt(
    const ZorvaLevel *level, ZorvaLevelShortCountReceipt *out);

// The selector members in table order: the first seventeen from the
// transform selector to the item coordinate pair, then the kind, and the
// two of the short count form.
enum : int32_t {
    ZORVA_LEVEL_SELECTOR_KIND = 0,
    ZORVA_LEVEL_SELECTOR_TRANSFORM = 1,
    ZORVA_LEVEL_SELECTOR_FACE = 2,
    ZORVA_LEVEL_SELECTOR_MODEL_FACE = 3,
    ZORVA_LEVEL_SELECTOR_ITEM_COORDINATE = 17,
    ZORVA_LEVEL_SELECTOR_MODEL_REFERENCE = 18,          // short count form
    ZORVA_LEVEL_SELECTOR_FLOOR_DECORATION_OFFSET = 19,  // short count form
    ZORVA_LEVEL_SELECTOR_MEMBERS = 20,
};

// Member m of the table with the relation and spatial receipts' ready
// flags already known (the hand-off receipt takes the gates once for all
// members), in the selector form; -1 for a missing output or an unknown
// member.
int zorva_v1_level_selector_receipt_gated(const ZorvaLevel *level, int member,
                                          int32_t relation_ready, int32_t spatial_ready,
                                          ZorvaLevelSelectorReceipt *out);

// The selector members, gated on the relation receipt (wall objects) or
// the spatial receipt (floor objects).
int zorva_v1_level_structure1a_kind_receipt(const ZorvaLevel *level,
                                            ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1a_transform_selector_receipt(const ZorvaLevel *level,
                                                          ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_face_selector_receipt(const ZorvaLevel *level,
                                                     ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure3_model_face_selector_receipt(const ZorvaLevel *level,
                                                          ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_rotation_selector_receipt(const ZorvaLevel *level,
                                                         ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_face_rotation_pair_receipt(const ZorvaLevel *level,
                                                          ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_wall_sensor_control_selector_receipt(const ZorvaLevel *level,
                                                                    ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_wall_sensor_model_rotation_pair_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_wall_decoration_model_rotation_pair_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_alcove_payload_selector_receipt(const ZorvaLevel *level,
                                                               ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_alcove_payload_rotation_pair_receipt(const ZorvaLevel *level,
                                                                    ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_floor_sensor_control_selector_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_floor_sensor_model_rotation_pair_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_floor_sensor_extent_pair_receipt(const ZorvaLevel *level,
                                                                ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_floor_decoration_payload_selector_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_floor_decoration_rotation_selector_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_floor_decoration_model_rotation_pair_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out);
int zorva_v1_level_structure1f_item_coordinate_pair_receipt(const ZorvaLevel *level,
                                                            ZorvaLevelSelectorReceipt *out);

// One textured face's material: its ordinal among all textured faces of
// the level, the material index and whether it is animated (kind 8).
struct ZorvaFaceMaterialBinding {
    uint16_t ordinal, material_index;
    int32_t animated;
};

// 0 with the count written, -1 otherwise (the count is 0 then). Reads the
// faces of every mesh entry from the level bytes.
int zorva_v1_level_collect_structure3_face_material_bindings(const ZorvaLevel *level,
                                                             const uint8_t *bytes, size_t size,
                                                             ZorvaFaceMaterialBinding *bindings,
                                                             int capacity, int *count);

// The other forms of the selector receipts.
struct ZorvaLevelWallPayloadReceipt {
    int32_t source_ready, candidates, admitted, admitted_decorations, admitted_sensors, distinct,
        repeated, zero_values, nonzero_values;
    uint32_t largest;
    int32_t ready, reserved;
};

// Triples of bytes; the tuple form's value is control x 2^24 + the triple.
struct ZorvaLevelTripleReceipt {
    int32_t source_ready, candidates, admitted, unique, duplicates, all_zero, other;
    uint8_t largest[3];
    int32_t ready, reserved;
};

struct ZorvaLevelTupleReceipt {
    int32_t source_ready, candidates, admitted, unique, duplicates, all_zero, other;
    uint32_t largest;
    int32_t ready, reserved;
};

struct ZorvaLevelOffsetPairReceipt {
    int32_t source_ready, candidates, admitted, distinct, repeated, both_zero, other,
        smallest_first, largest_first, smallest_second, largest_second, ready, reserved;
};

struct ZorvaLevelItemPairReceipt {
    int32_t source_ready, candidates, admitted, distinct, repeated, ready, reserved;
};

int zorva_v1_level_structure1f_wall_payload_selector_receipt(const ZorvaLevel *level,
                                                             ZorvaLevelWallPayloadReceipt *out);
int zorva_v1_level_structure1f_wall_sensor_destination_receipt(const ZorvaLevel *level,
                                                               ZorvaLevelTripleReceipt *out);
int zorva_v1_level_structure1f_floor_sensor_destination_receipt(const ZorvaLevel *level,
                                                                ZorvaLevelTripleReceipt *out);
int zorva_v1_level_structure1f_floor_decoration_control_extent_receipt(
    const ZorvaLevel *level, ZorvaLevelTripleReceipt *out);
int zorva_v1_level_structure1f_wall_sensor_control_destination_tuple_receipt(
    const ZorvaLevel *level, ZorvaLevelTupleReceipt *out);
int zorva_v1_level_structure1f_offset_pair_receipt(const ZorvaLevel *level,
                                                   ZorvaLevelOffsetPairReceipt *out);
int zorva_v1_level_structure1f_item_attribute_pair_receipt(const ZorvaLevel *level,
                                                           ZorvaLevelItemPairReceipt *out);
int zorva_v1_level_structure1f_item_location_pair_receipt(const ZorvaLevel *level,
                                                          ZorvaLevelItemPairReceipt *out);

// Copies of the structure-3 receipt blocks the load stored, field for field.
int zorva_v1_level_structure3_payload_receipt(const ZorvaLevel *level,
                                              ZorvaLevelStructure3Census *out);
int zorva_v1_level_structure3_directory_receipt(const ZorvaLevel *level,
                                                ZorvaLevelStructure3Directory *out);
int zorva_v1_level_structure3_entry_header_receipt(const ZorvaLevel *level,
                                                   ZorvaLevelStructure3EntryHeaders *out);
int zorva_v1_level_structure3_face_receipt(const ZorvaLevel *level,
                                           ZorvaLevelStructure3Topology *out);
int zorva_v1_level_structure3_face_material_receipt(const ZorvaLevel *level,
                                                    ZorvaLevelStructure3FaceMaterials *out);
int zorva_v1_level_structure3_edge_receipt(const ZorvaLevel *level, ZorvaLevelStructure3Edges *out);
int zorva_v1_level_structure3_vector_receipt(const ZorvaLevel *level,
                                             ZorvaLevelStructure3Vectors *out);
int zorva_v1_level_structure3_face_geometry_receipt(const ZorvaLevel *level,
                                                    ZorvaLevelStructure3FaceGeometry *out);
int zorva_v1_level_structure3_face_edge_receipt(const ZorvaLevel *level,
                                                ZorvaLevelStructure3FaceEdges *out);
int zorva_v1_level_structure3_face_normal_pair_receipt(const ZorvaLevel *level,
                                                       ZorvaLevelStructure3FaceNormalPairs *out);
int zorva_v1_level_structure3_face_normal_geometry_receipt(
    const ZorvaLevel *level, ZorvaLevelStructure3FaceNormalGeometry *out);

struct ZorvaLevelTransformTableReceipt {
    int32_t valid, table_file_offset, model_count, table_bytes;
    uint64_t table_fingerprint, selector_fingerprint;
    int32_t fingerprints_computed;
    ZorvaLevelRelationReceipt relation;
    ZorvaLevelSelectorReceipt transform_selector;
    int32_t ready, reserved, constant;
    uint8_t zero_bytes[8];
};

// 1 when valid, 0 otherwise (only the constant fields are then set).
int zorva_v1_level_structure1a_transform_table_receipt(const ZorvaLevel *level,
                                                       const uint8_t *bytes, size_t size,
                                                       ZorvaLevelTransformTableReceipt *out);

struct ZorvaLevelMeshSemanticHandoff {
    int32_t topology_ready, vectors_ready, face_geometry_ready, normal_pairs_ready,
        normal_geometry_ready, ready, entry_count, total_vertices, total_faces, total_faces_again,
        normals_scanned, ready_again, zeros[6], constant;
};

int zorva_v1_level_structure3_mesh_semantic_handoff_receipt(const ZorvaLevel *level,
                                                            ZorvaLevelMeshSemanticHandoff *out);
