// A loaded title E level: the 64 x 64 squares decoded into planes, the
// placed objects, structure-1a models and the squares that own them, the
// animation sequences, the texture directory and the receipts that describe
// structures 2 and 3. Built from the level file's bytes handed in; the
// record is large, so its users allocate it (never on the stack).
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/formats/zorva_dgn.h"

// Holds one level as a fixed-size record that a load fills from the file's bytes and the square
// queries then read through a const pointer. The lists of objects, models, sequences and textures
// have fixed capacities, with separate counts for how much is in use. Structure 3 is described in
// stages: raw census, directory, entry headers, topology, then blocks for materials, edges,
// vectors and normals. From the entry headers on, a stage begins with flags for the earlier stages
// it rests on, so a reader can tell a missing result from a true zero. The receipt functions read
// this same record, so the load has to come first.
enum : uint32_t {
    ZORVA_LEVEL_SQUARES = 64 * 64,
    ZORVA_LEVEL_MAX_OBJECTS = 4096,
    ZORVA_LEVEL_MAX_MODELS = 4096,
    // A sequence id is one byte, so 256 slots cover ids 0 to 255 as long as no id repeats.
    ZORVA_LEVEL_MAX_SEQUENCES = 256,
    ZORVA_LEVEL_MAX_TEXTURES = 256,
    ZORVA_LEVEL_MAX_MESH_ENTRIES = 4096,
    ZORVA_LEVEL_GEOMETRY_SLOTS = 256,
};

struct ZorvaLevelObject {
    int32_t family;
    // x and y are bytes and can hold up to 255, while the grid ends at 63. Check them before
    // indexing a plane directly; the getters answer such values with their outside result instead.
    uint8_t tag, x, y, item_location, payload, item_attributes[2], offset_pair[2], model_or_payload,
        z_rotation, sensor_byte, control, extent_pair[2];
    // Sixteen bits reach 65,535, far beyond the 4,096 model rows, so compare this with model_count
    // before using it as a row.
    uint16_t structure1a_index;
    // Test relation_resolved before using the owner: 0, 0 is a real square, so the coordinates
    // alone can't show that no owner was found.
    int32_t relation_resolved, owner_x, owner_y;
    uint8_t model, transform_selector, face_selector, destination[3];
    int32_t record_file_offset, record_size;
    uint64_t record_fingerprint;
};

// Ties an animation id to its frames in the texture list. frames_bound and frames_unbound are kept
// apart so that a partly resolved sequence stays visible.
struct ZorvaLevelSequence {
    uint8_t sequence_id;
    uint16_t first_frame_code, texture_index;
    int32_t texture_bound;
    uint16_t start_word;
    int32_t words_scanned, frame_words, jump_words, frames_bound, frames_unbound;
};

struct ZorvaLevelTexture {
    uint16_t image_id, encoding, palette_id, width, height;
    uint32_t image_offset, palette_offset;
};

struct ZorvaLevelTextureDirectoryReceipt {
    int32_t texture_count, directory_terminated, terminator_offset, terminator_offset_again,
        payload_start, payload_size, zero_payload_bytes, nonzero_payload_bytes, payload_words,
        odd_size_flag, zero_words, nonzero_words, references, references_inside, references_outside,
        references_in_range, odd_references, distinct_references, repeated_references, all_inside,
        all_even, all_in_range, envelope_bounded, envelope_checked, texture_spans_inside;
};

// Describes structure 3 as plain bytes and sectors, before any of it is read as a directory or
// mesh, so it doesn't depend on the later stages.
struct ZorvaLevelStructure3Census {
    int32_t present, first_sector, sector_count, file_offset, capacity, zero_bytes, nonzero_bytes,
        distinct_byte_values, byte_changes, first_nonzero, last_nonzero, nonzero_runs, longest_run,
        first_run_start, first_run_length, last_run_start, last_run_length;
    uint32_t fnv1a32;
    int32_t sector_count_again, empty_sectors, nonempty_sectors, first_nonempty_sector,
        last_nonempty_sector, sector_runs, longest_sector_run, first_sector_run_start,
        first_sector_run_length, last_sector_run_start, last_sector_run_length, census_done,
        reserved;
};

struct ZorvaLevelStructure3Directory {
    int32_t present, checked, entry_count, directory_size, first_entry_offset,
        last_entry_offset_examined, directory_valid, directory_valid_again, reserved;
};

struct ZorvaLevelStructure3EntryHeaders {
    int32_t checked, directory_valid, entry_count, entries_examined, header_size, total_vertices,
        total_faces, total_normals, entries_examined_again, kind_zero, kind_256, kind_other,
        all_headers_valid, headers_ready, headers_ready_again, reserved;
};

// Its topology_ready is repeated at the head of the material, edge, vector, geometry and normal
// blocks below, which makes this the stage they all depend on. The separate consistency flags show
// which check held when topology_ready is 0.
struct ZorvaLevelStructure3Topology {
    int32_t headers_ready, entry_count, total_vertices, total_faces, total_faces_again, triangles,
        quadrilaterals, face_corners, distinct_vertices, repeated_corners, faces_by_distinct[4],
        vertex_references, referenced_vertices, unreferenced_vertices, entries_all_referenced,
        entries_with_unreferenced, entries_without_vertices, components, entries_no_component,
        entries_one_component, entries_several_components, vertex_pairs, distinct_pairs,
        repeated_pair_occurrences, pairs_once, pairs_more_than_once, largest_pair_multiplicity,
        largest_vertex_references, textured_faces, flag0_faces, kind0_faces, kind8_faces,
        kind_bit7_faces, other_kind_faces;
    int32_t indexes_in_range, vertex_counts_consistent, face_counts_consistent,
        entry_counts_consistent, components_plausible, component_classes_consistent,
        pair_counts_consistent, pair_classes_consistent, entries_inside, topology_ready, reserved;
};

// Static and animated faces are counted apart because a static face names a texture while an
// animated one (kind 8) names a sequence; the same number means different things in the two
// groups.
struct ZorvaLevelStructure3FaceMaterials {
    int32_t topology_ready, total_faces, textured_faces, untextured_faces, static_faces,
        static_bound, static_unbound, distinct_static_textures, repeated_static_uses,
        animated_faces, animated_bound, animated_unbound, distinct_animated_ids,
        repeated_animated_uses, other_kind_faces, all_textured_bound, counts_consistent,
        census_done, reserved;
};

struct ZorvaLevelStructure3Edges {
    int32_t topology_ready, entry_count, edges_collected, distinct_edges, used_once, used_twice,
        used_more, degenerate_edges, largest_multiplicity, all_collected, classes_consistent,
        reserved;
};

struct ZorvaLevelStructure3Vectors {
    int32_t topology_ready, total_vertices, total_faces, vertices_scanned, normals_scanned,
        nonzero_vertices, unit_normals, nonunit_normals;
    uint64_t largest_unit_deviation;
    int32_t edge_normal_tests, tests_within_bound, tests_beyond_bound, zero_orientation,
        positive_orientation, negative_orientation, zero_orientation_again, reserved;
    // At the largest u64, read this as "that much or more", not as an exact product.
    uint64_t largest_edge_normal_product;  // saturates at the largest u64
    int32_t all_normals_unit, vectors_ready;
    uint64_t reserved_wide;
};

struct ZorvaLevelStructure3FaceGeometry {
    int32_t topology_ready, vectors_ready, total_faces, faces_scanned, noncollinear_faces,
        collinear_faces, largest_abs_coordinate, coordinates_inside, counts_consistent,
        geometry_ready, reserved;
};

struct ZorvaLevelStructure3FaceNormalPairs {
    int32_t topology_ready, vectors_ready, entry_count, entries_all_unit, normals_scanned,
        unit_normals, nonunit_normals, consistent, normal_pairs_ready, reserved;
};

struct ZorvaLevelStructure3FaceEdges {
    int32_t topology_ready, entry_count, total_faces, corners, directed_edges, degenerate_edges,
        distinct_edges, used_once, used_twice, used_three_or_more, twice_opposite, twice_same,
        largest_multiplicity, consistent, ready, reserved;
};

// Rests on three earlier results (topology, vectors and normal pairs), so read those flags before
// taking a zero in off_plane_faces as good news.
struct ZorvaLevelStructure3FaceNormalGeometry {
    int32_t topology_ready, vectors_ready, normal_pairs_ready, total_faces, faces_scanned,
        on_plane_faces, off_plane_faces, corners_tested, vertices_on_plane, winding_positive,
        winding_negative, winding_zero, coordinates_inside, consistent, normal_geometry_ready,
        reserved;
};

// One square's values gathered from the planes of the level. Check relation_ref_valid before using
// relation_ref, since 0 can't be told from "no reference" by value.
struct ZorvaLevelCellGeometry {
    int32_t square_kind;
    uint16_t collision_ref, relation_ref;
    uint8_t floor_material, ceiling_material, side_materials[4], corner_heights[4],
        raised_corner_heights[4], slope_kind, geometry_class;
    // Comes from a slot that the load leaves empty, so don't dereference it or draw a conclusion
    // from slot_value.
    const void *slot_pointer;
    int32_t slot_value, relation_ref_valid;
};

struct ZorvaLevelGeometrySlot {
    const void *pointer;
    int32_t value;
};

// The objects alone take 4,096 x 64 bytes, or 256 KiB, where 64-bit integers are 8-byte aligned,
// which is why the record belongs on the heap. The structure-3 blocks are also the output types of
// the receipt functions, so a changed member here reaches their callers too.
struct ZorvaLevel {
    int32_t width, height;
    uint8_t square_kind[ZORVA_LEVEL_SQUARES];
    uint16_t collision_ref[ZORVA_LEVEL_SQUARES];
    uint8_t floor_material[ZORVA_LEVEL_SQUARES], animation_id[ZORVA_LEVEL_SQUARES],
        ceiling_material[ZORVA_LEVEL_SQUARES], side_materials[ZORVA_LEVEL_SQUARES][4],
        height_plane[ZORVA_LEVEL_SQUARES], slope_kind[ZORVA_LEVEL_SQUARES],
        geometry_class[ZORVA_LEVEL_SQUARES];
    // Differs from relation_ref further down, which is meaningful only where relation_flag is set.
    // Choose between the two deliberately.
    uint16_t relation_ref_all[ZORVA_LEVEL_SQUARES];
    // Never filled; the cell geometry passes its empty entry on.
    ZorvaLevelGeometrySlot geometry_slots[ZORVA_LEVEL_GEOMETRY_SLOTS];
    int32_t grid_loaded, grid_end_file_offset, bytes_after_grid;
    ZorvaDgnGeometryInfo geometry;
    ZorvaLevelObject objects[ZORVA_LEVEL_MAX_OBJECTS];
    int32_t object_count;
    uint8_t models[ZORVA_LEVEL_MAX_MODELS][3];  // kind, structure-3 model, transform selector
    int32_t model_count, models_copied;
    uint16_t relation_ref[ZORVA_LEVEL_SQUARES];  // only where the relation flag is set
    // Tells a stored reference of 0 from a square without one; test it before reading
    // relation_ref.
    uint8_t relation_flag[ZORVA_LEVEL_SQUARES];
    ZorvaLevelSequence sequences[ZORVA_LEVEL_MAX_SEQUENCES];
    int32_t sequence_count, animated_squares, animated_squares_with_sequence, sequences_bound;
    ZorvaLevelTexture textures[ZORVA_LEVEL_MAX_TEXTURES];
    ZorvaLevelTextureDirectoryReceipt texture_directory;
    ZorvaLevelStructure3Census structure3_census;
    ZorvaLevelStructure3Directory structure3_directory;
    ZorvaLevelStructure3EntryHeaders structure3_entry_headers;
    ZorvaLevelStructure3Topology structure3_topology;
    ZorvaLevelStructure3FaceMaterials structure3_face_materials;
    ZorvaLevelStructure3Edges structure3_edges;
    ZorvaLevelStructure3Vectors structure3_vectors;
    ZorvaLevelStructure3FaceGeometry structure3_face_geometry;
    ZorvaLevelStructure3FaceEdges structure3_face_edges;
    ZorvaLevelStructure3FaceNormalPairs structure3_face_normal_pairs;
    ZorvaLevelStructure3FaceNormalGeometry structure3_face_normal_geometry;
    // One count for each mesh entry. Even 4,096 entries of 65,535 faces add up to 268,431,360, so
    // a total still fits the int32_t members used for it.
    uint16_t face_counts[ZORVA_LEVEL_MAX_MESH_ENTRIES];
    int32_t debug;
};

// 0, or -1 for a missing record or bytes, fewer than 64 bytes (the record
// is then untouched), an unusable header or structure 1, or a malformed
// structure-3 descriptor.
int zorva_v1_level_load_with_debug(ZorvaLevel *level, const uint8_t *bytes, size_t size,
                                   int level_number, int debug);
int zorva_v1_level_load(ZorvaLevel *level, const uint8_t *bytes, size_t size, int level_number);

// Square kind 0, 1 or 8; 0 outside the grid or for a missing level.
int zorva_v1_level_get_square(const ZorvaLevel *level, int x, int y);
// 4,095 outside.
int zorva_v1_level_get_collision_ref(const ZorvaLevel *level, int x, int y);
// kind 1 floor, 2 ceiling, else the side material of (side & 3); -1 outside.
int zorva_v1_level_get_material_ref(const ZorvaLevel *level, int x, int y, int kind, int side);
// Fills the caller's out and leaves the level unchanged. Prefer it when several values of one
// square are needed together.
int zorva_v1_level_get_cell_geometry(const ZorvaLevel *level, int x, int y,
                                     ZorvaLevelCellGeometry *out);
// 1 when the destination square has geometry; the source is not examined.
int zorva_v1_level_move_allowed(const ZorvaLevel *level, int from_x, int from_y, int to_x,
                                int to_y);
// Takes no file bytes, so its answer can rest only on what the load stored in the record; call it
// after a load that returned 0.
int zorva_v1_level_structure2_source_envelope_valid(const ZorvaLevel *level);
