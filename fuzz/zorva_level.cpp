// Feeds bytes to the level file's structure-1 layout and grid summary: every
// summary the layout marks valid lies inside the block and the bytes; the
// level load, its square queries, the receipts over the placed objects and
// the render plan from a pose taken from the last bytes, and the meshes.
#include <cstdint>
#include <cstdlib>

#include <memory>

#include "zorva/formats/zorva_dgn.h"
#include "zorva/formats/zorva_face_gates.h"
#include "zorva/formats/zorva_level.h"
#include "zorva/formats/zorva_meshes.h"
#include "zorva/formats/zorva_render_plan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ZorvaDgnStructure1Layout l;
    if (zorva_v1_dgn_structure1_layout(&l, data, size) == 0) {
        const uint64_t end = (uint64_t)l.block_file_offset + l.block_byte_size;
        if (end > size || l.grid_end > l.block_byte_size) std::abort();
        for (const ZorvaDgnSlot &s : l.slots) {
            if (s.present && (uint64_t)s.value + s.size > l.block_byte_size) std::abort();
        }
        if (l.structure1f.valid &&
            (uint64_t)l.structure1f.slot_offset + l.structure1f.slot_size > l.block_byte_size)
            std::abort();
    }
    ZorvaDgnGeometryInfo info;
    zorva_v1_dgn_geometry_info(&info, data, size);
    static const std::unique_ptr<ZorvaLevel> level = std::make_unique<ZorvaLevel>();
    if (zorva_v1_level_load(level.get(), data, size, 1) == 0) {
        if (level->object_count > (int)ZORVA_LEVEL_MAX_OBJECTS ||
            level->texture_directory.texture_count > (int)ZORVA_LEVEL_MAX_TEXTURES)
            std::abort();
        ZorvaLevelCellGeometry g;
        for (int y = 0; y < 64; y += 9) {
            for (int x = 0; x < 64; x += 7) {
                zorva_v1_level_get_cell_geometry(level.get(), x, y, &g);
                zorva_v1_level_move_allowed(level.get(), x, y, x + 1, y);
            }
        }
        ZorvaDgnStructure1HostProvenance provenance;
        zorva_v1_level_dgn_structure1_host_provenance_receipt(level.get(), &provenance);
        ZorvaDgnOrdinalCorrelation ordinal;
        zorva_v1_level_structure3_ordinal_correlation_receipt(level.get(), &ordinal);
        ZorvaDgnPlanCommand commands[ZORVA_DGN_PLAN_CAPACITY];
        ZorvaDgnRenderPlan plan;
        const uint8_t pose = data[size - 1], where = data[size - 2];
        zorva_v1_level_build_dgn_view_render_plan(level.get(), where & 63, (where >> 2) & 63,
                                                  pose & 3, commands, ZORVA_DGN_PLAN_CAPACITY,
                                                  &plan);
        if (plan.command_count < 0 || plan.command_count > ZORVA_DGN_PLAN_CAPACITY) std::abort();
        ZorvaDgnAnimatedFloorRow animated[8];
        ZorvaDgnAnimatedFloorSummary animated_summary;
        zorva_v1_dgn_bind_structure2_animated_floor_sources(
            level.get(), commands, plan.command_count, animated, 8, &animated_summary);
        ZorvaDgnDirectFloorRow direct[8];
        ZorvaDgnDirectFloorSummary direct_summary;
        zorva_v1_dgn_bind_direct_structure1f_floor_sources(
            level.get(), commands, plan.command_count, direct, 8, &direct_summary);
        if (animated_summary.rows > 8 || direct_summary.rows > 8) std::abort();
        ZorvaDgnOwnedCellRow owned[8];
        ZorvaDgnOwnedCellSummary owned_summary;
        zorva_v1_dgn_bind_structure1a_owned_cell_sources(level.get(), commands, plan.command_count,
                                                         owned, 8, &owned_summary);
        ZorvaDgnTopologyCandidateRow topology[8];
        ZorvaDgnTopologySummary topology_summary;
        zorva_v1_dgn_bind_structure1a_structure3_topology_candidates(
            level.get(), owned, owned_summary.rows, topology, 8, &topology_summary);
        if (owned_summary.rows > 8 || topology_summary.candidates > 8) std::abort();
        ZorvaLevelTransformTableReceipt transform;
        zorva_v1_level_structure1a_transform_table_receipt(level.get(), data, size, &transform);
        ZorvaLevelMeshSemanticHandoff semantic;
        zorva_v1_level_structure3_mesh_semantic_handoff_receipt(level.get(), &semantic);
        ZorvaStructure3AttachmentReceipt attachment;
        zorva_v1_level_structure3_attachment_receipt(level.get(), &attachment);
        static ZorvaFaceMaterialBinding bindings[4096];
        int bound = 0;
        if (zorva_v1_level_collect_structure3_face_material_bindings(level.get(), data, size,
                                                                     bindings, 4096, &bound) == 0) {
            if (bound < 1 || bound > 4096) std::abort();
            const ZorvaDgnFaceMaterialInput input{
                1,        data,  size,
                data,     size,  1,
                bindings, bound, level->texture_directory.texture_count,
                256,      1,     bound,
                1,        0,     0};
            ZorvaDgnFaceMaterialResult result;
            zorva_v1_dgn_face_material_validate(&input, &result);
        }
        // A capture candidate of face 0 of the entry the pose names: the
        // binding reads the faces and vertices of these bytes.
        ZorvaDgnFaceCaptureCandidate candidate{};
        candidate.level_fingerprint = candidate.command_fingerprint = 1;
        candidate.structure3_fingerprint = level->structure3_census.fnv1a32;
        candidate.tag = ZORVA_FACE_CAPTURE_TAG;
        candidate.entry = pose & 3;
        candidate.face = where & 3;
        candidate.face_row_fnv = candidate.vertex_rows_fnv = candidate.normal_row_fnv = 1;
        for (uint64_t &f : candidate.blob_fingerprints) f = 1;
        candidate.command_limit = 1;
        const ZorvaDgnCaptureBlob blobs[5] = {
            {data, 1}, {data, 1}, {data, 1}, {data, 1}, {data, 1}};
        ZorvaDgnFaceCaptureBinding capture;
        zorva_v1_dgn_bind_structure3_face_capture_candidate(
            level.get(), data, size, 1, 1, &candidate, blobs, data, (long)(size < 64 ? size : 64),
            &capture);
        int faces = -1;
        if (zorva_v1_level_structure3_mesh_geometry_ready(level.get(), data, size, &faces) == 1 &&
            faces != level->structure3_topology.total_faces)
            std::abort();
        ZorvaMeshEntrySummary summary;
        zorva_v1_level_extract_structure3_mesh_entry(level.get(), data, size, pose & 7, nullptr, 0,
                                                     nullptr, 0, nullptr, 0, &summary);
    }
    return 0;
}
