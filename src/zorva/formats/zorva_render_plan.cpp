// The level view render plan and the receipts around it.
#include "zorva/formats/zorva_render_plan.h"

#include <bitset>
#include <cstring>

namespace {

// One step ahead for each facing: 0 lowers y, 1 raises x, 2 raises y and 3 lowers x. The order
// must agree with the side numbers used when walls are pushed.
constexpr int k_dx[4] = {0, 1, 0, -1}, k_dy[4] = {-1, 0, 1, 0};
// One step to the viewer's left for each facing. The step to the right is its negation, so no
// third table is needed: facing 0 has left at x - 1 and right at x + 1.
constexpr int k_lx[4] = {-1, 0, 1, 0}, k_ly[4] = {0, -1, 0, 1};

bool in_grid(int x, int y) { return x >= 0 && y >= 0 && x < 64 && y < 64; }

// Bounds each corner so that it fits 16 bits: 3000 becomes 2048 and -5000 becomes -1024. Corners
// are clamped one by one, so a clamped quad can change shape.
int16_t clamp_screen(int32_t v) { return (int16_t)(v < -1024 ? -1024 : v > 2048 ? 2048 : v); }

// Counts how many different byte pairs the family 0 objects carry, either location with payload or
// the two attributes. One bit per possible pair records what was met before.
ZorvaDgnItemPairCount item_pairs(const ZorvaLevel *level, const ZorvaLevelSpatialReceipt &spatial,
                                 bool location) {
    ZorvaDgnItemPairCount c{};
    c.spatial_ready = spatial.source_ready;
    std::bitset<65536> seen;
    for (int i = 0; i < level->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        if (o.family != 0) continue;
        ++c.item_objects;
        // Without a ready spatial receipt objects are still totalled but not compared, which keeps
        // all_counted at 0.
        if (!spatial.source_ready) continue;
        ++c.items_counted;
        // The first value becomes the high byte: location 3 with payload 0x12 gives 0x312, or 786.
        // The bit set's subscript does no range check, so both halves must stay below 256.
        const uint32_t v = location ? (uint32_t)o.item_location << 8 | o.payload
                                    : (uint32_t)o.item_attributes[0] << 8 | o.item_attributes[1];
        // Must run before the bit is set. Three equal pairs count as 1 distinct and 2 seen before.
        ++(seen[v] ? c.pairs_seen_before : c.distinct_pairs);
        seen[v] = true;
    }
    // A level with no such objects counts as complete when the spatial receipt is ready, since
    // both totals are 0.
    c.all_counted = spatial.source_ready && c.items_counted == c.item_objects;
    return c;
}

// The first condition that applies wins, so the order decides which obstacle is reported. The
// caller must have filled in the size, spatial receipt, model reference and census of the handoff
// beforehand. Results are positions in the status name table.
int handoff_status(const ZorvaLevel *level, const ZorvaDgnRendererHandoff &h) {
    if (!level || h.width <= 0 || h.height <= 0) return 0;
    const ZorvaDgnGeometryInfo &g = level->geometry;
    if (!g.valid) return 4;
    if (g.structure1g_slot_present) {
        if (!g.structure1g_valid) return 5;
        const ZorvaLevelTextureDirectoryReceipt &t = level->texture_directory;
        // An envelope found out of bounds is reported before unbound sequences, so 9 hides 6 when
        // both apply.
        if (t.directory_terminated && t.envelope_checked && !t.envelope_bounded) return 9;
        if (!level->sequences_bound) return 6;
    }
    if (g.structure1f_valid || g.structure1f_coordinate_check) {
        if (!g.structure1f_coordinate_check) return 10;
        // Wall objects end the search whatever else is ready: 12 with model references and census,
        // 11 without the census, 7 without the references. A level with wall objects therefore
        // never reaches status 1.
        if (h.spatial.source_ready && h.spatial.wall_objects > 0) {
            if (h.model_reference.ready) return h.census.census_done ? 12 : 11;
            return 7;
        }
    }
    if (g.grid_ready) return 1;
    // Reached when the grid is not ready. A passed index check gives 3 with no relation reference
    // out of range and 8 with one or more; a failed check gives 2.
    if (g.index_check_passed) return g.out_of_range_relation_refs == 0 ? 3 : 8;
    return 2;
}

}  // namespace

const char *zorva_v1_dgn_renderer_handoff_status_name(int status) {
    // The position in this table is the status number, so entries may be added at the end but not
    // moved. The range test below must grow with it.
    static const char *const names[] = {"missing",
                                        "ready-mesh",
                                        "blocked-no-geometry",
                                        "blocked-descriptor-budget",
                                        "blocked-legacy-fallback",
                                        "blocked-structure-semantics",
                                        "blocked-structure2-source",
                                        "blocked-structure1f-semantics",
                                        "blocked-structure1f-reference",
                                        "blocked-structure2-envelope",
                                        "blocked-structure1f-layout",
                                        "blocked-structure3-mesh",
                                        "blocked-structure3-face-semantics",
                                        "blocked-structure1b-selector",
                                        "blocked-canonical-source"};
    return status >= 0 && status <= 14 ? names[status] : "unknown";
}

// Collects the level's separate receipts into one record and derives the status from that record
// at the end. It works on a local copy, and a null level leaves an all-zero output with result 0.
int zorva_v1_level_dgn_renderer_handoff_receipt(const ZorvaLevel *level,
                                                ZorvaDgnRendererHandoff *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!level) return 0;
    ZorvaDgnRendererHandoff h{};
    const ZorvaDgnGeometryInfo &g = level->geometry;
    h.geometry_valid = (int32_t)g.valid;
    h.grid_ready = (int32_t)g.grid_ready;
    h.width = level->width;
    h.height = level->height;
    h.structure1_file_offset = g.structure1_file_offset;
    h.structure1_byte_size = g.byte_size;
    h.squares_with_collision_ref = g.squares_with_collision_ref;
    h.distinct_collision_refs = g.distinct_collision_refs;
    h.largest_collision_ref = g.largest_collision_ref;
    h.squares_with_relation_ref = g.squares_with_relation_ref;
    h.distinct_relation_refs = g.distinct_relation_refs;
    h.largest_relation_ref = g.largest_relation_ref;
    h.relation_refs_in_range = g.relation_refs_in_range;
    h.out_of_range_relation_refs = g.out_of_range_relation_refs;
    h.index_check_passed = g.index_check_passed;
    h.structure1f_valid = g.structure1f_valid;
    h.structure1f_coordinate_check = g.structure1f_coordinate_check;
    h.structure1f_total = g.structure1f_total;
    std::memcpy(h.structure1f_section_counts, g.structure1f_section_counts,
                sizeof h.structure1f_section_counts);
    h.object_count = level->object_count;
    zorva_v1_level_structure1f_spatial_receipt(level, &h.spatial);
    zorva_v1_level_structure1a_boundary_receipt(level, &h.boundary);
    zorva_v1_level_structure1a_relation_receipt(level, &h.relation);
    // Read only after the relation and spatial receipts are filled, because every selector below
    // is gated by these two values.
    const int32_t relation_ready = h.relation.ready, spatial_ready = h.spatial.source_ready;
    auto selector = [&](int member, ZorvaLevelSelectorReceipt *out) {
        zorva_v1_level_selector_receipt_gated(level, member, relation_ready, spatial_ready, out);
    };
    // Runs a full selector receipt and keeps eight of its fields for members where the short form
    // is enough.
    auto short_count = [&](int member, ZorvaLevelShortCountReceipt *out) {
        ZorvaLevelSelectorReceipt r;
        selector(member, &r);
        *out = {r.source_ready, r.candidates,  r.admitted,       r.distinct,
                r.repeated,     r.zero_values, r.nonzero_values, r.ready};
    };
    selector(ZORVA_LEVEL_SELECTOR_KIND, &h.kind);
    short_count(ZORVA_LEVEL_SELECTOR_MODEL_REFERENCE, &h.model_reference);
    h.census = level->structure3_census;
    const ZorvaLevelStructure3Topology &top = level->structure3_topology;
    h.topology_ready = top.topology_ready;
    h.face_materials_ready = level->structure3_face_materials.all_textured_bound;
    h.edges_ready = level->structure3_edges.all_collected;
    h.vectors_ready = level->structure3_vectors.vectors_ready;
    // Two totals from the topology pass and one from the entry headers must be the same number.
    h.face_totals_agree = top.total_faces == top.total_faces_again &&
                          top.total_faces == level->structure3_entry_headers.total_faces;
    zorva_v1_level_structure3_attachment_receipt(level, &h.attachment);
    // Relies on the selector members being numbered without gaps from the transform one. The face
    // lookups further down use the same subtraction to find their slot.
    for (int k = 0; k < ZORVA_DGN_PLAN_SELECTORS; ++k)
        selector(ZORVA_LEVEL_SELECTOR_TRANSFORM + k, &h.selectors[k]);
    short_count(ZORVA_LEVEL_SELECTOR_FLOOR_DECORATION_OFFSET, &h.floor_decoration_offset_pair);
    zorva_v1_level_structure1f_offset_pair_receipt(level, &h.offset_pair);
    zorva_v1_level_structure1f_wall_payload_selector_receipt(level, &h.wall_payload);
    zorva_v1_level_structure1f_wall_sensor_destination_receipt(level, &h.wall_sensor_destination);
    zorva_v1_level_structure1f_wall_sensor_control_destination_tuple_receipt(
        level, &h.wall_sensor_control_destination);
    zorva_v1_level_structure1f_floor_sensor_destination_receipt(level, &h.floor_sensor_destination);
    zorva_v1_level_structure1f_floor_decoration_control_extent_receipt(
        level, &h.floor_decoration_control_extent);
    h.item_attribute_pairs = item_pairs(level, h.spatial, false);
    h.item_location_pairs = item_pairs(level, h.spatial, true);
    h.census_done = h.census.census_done;
    h.census_sector_count = h.census.sector_count;
    h.census_nonzero_runs = h.census.nonzero_runs;
    h.census_sector_runs = h.census.sector_runs;
    h.structure1g_slot_present = g.structure1g_slot_present;
    h.structure1g_valid = g.structure1g_valid;
    h.structure1g_sequences = g.structure1g_sequences;
    h.structure1g_sequences_again = g.structure1g_sequences_again;
    h.animated_squares = level->animated_squares;
    h.animated_squares_with_sequence = level->animated_squares_with_sequence;
    for (int q = 0; q < level->sequence_count && q < (int)ZORVA_LEVEL_MAX_SEQUENCES; ++q) {
        const ZorvaLevelSequence &s = level->sequences[q];
        // These are sums over all sequences, so the record tells that some frame is unbound but
        // not in which sequence.
        h.sequence_frame_words += s.frame_words;
        h.sequence_jump_words += s.jump_words;
        h.sequence_frames_bound += s.frames_bound;
        h.sequence_frames_unbound += s.frames_unbound;
    }
    h.sequences_bound = level->sequences_bound;
    h.envelope_bounded = level->texture_directory.envelope_bounded;
    // References into the record being built, so they must come after the loop that fills the
    // selectors.
    const ZorvaLevelSelectorReceipt
        &face = h.selectors[ZORVA_LEVEL_SELECTOR_FACE - ZORVA_LEVEL_SELECTOR_TRANSFORM],
        &model_face = h.selectors[ZORVA_LEVEL_SELECTOR_MODEL_FACE - ZORVA_LEVEL_SELECTOR_TRANSFORM];
    // Every way of counting must arrive at the same objects: with 12 face candidates, both face
    // selectors, the model references and the attachment must each have 12. The corner total must
    // fit as well, so 10 triangles and 5 quadrilaterals need 30 + 20 = 50.
    h.face_selection_agrees = face.ready && model_face.ready &&
                              face.admitted == model_face.admitted &&
                              face.admitted == face.candidates && h.model_reference.ready &&
                              h.model_reference.admitted == face.admitted && h.attachment.ready &&
                              h.attachment.attached == face.admitted && top.topology_ready &&
                              top.face_corners == 3 * top.triangles + 4 * top.quadrilaterals;
    // Must stay behind the receipts above, since the status is worked out from the fields they
    // filled.
    h.status = handoff_status(level, h);
    h.ready = h.status == ZORVA_DGN_HANDOFF_READY;
    h.not_ready = !h.ready;
    *out = h;
    return 0;
}

const char *zorva_v1_dgn_structure1_host_provenance_status_name(int status) {
    switch (status) {
    case 1: return "ready-no-structure1f";
    case 2: return "ready-direct-structure1f";
    case 3: return "blocked-structure1f-layout";
    case 4: return "blocked-structure1a-relation";
    case 5: return "ready-resolved-structure1a";
    default: return "missing";
    }
}

// Sorts the level by how its structure 1F objects can be placed. A null level or one without a
// size leaves status 0 with both ready and not_ready at 0, which sets it apart from a level that
// was examined and blocked.
int zorva_v1_level_dgn_structure1_host_provenance_receipt(const ZorvaLevel *level,
                                                          ZorvaDgnStructure1HostProvenance *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!level || level->width <= 0 || level->height <= 0) return 0;
    ZorvaDgnStructure1HostProvenance p{};
    p.structure1f_valid = level->geometry.structure1f_valid;
    p.structure1f_coordinate_check = level->geometry.structure1f_coordinate_check;
    p.object_count = level->object_count;
    zorva_v1_level_structure1f_spatial_receipt(level, &p.spatial);
    zorva_v1_level_structure1a_boundary_receipt(level, &p.boundary);
    zorva_v1_level_structure1a_relation_receipt(level, &p.relation);
    // The order matters. A level without structure 1F is ready at once, and the layout is tested
    // before the wall counts are believed. Relations are asked for only if at least one receipt
    // saw wall objects; then 5 means resolved and 4 blocked.
    if (!p.structure1f_valid)
        p.status = 1;
    else if (!p.structure1f_coordinate_check || !p.spatial.source_ready || !p.boundary.consistent)
        p.status = 3;
    else if (p.spatial.wall_objects <= 0 && p.boundary.wall_objects <= 0)
        p.status = 2;
    else if (p.relation.ready)
        p.status = 5;
    else
        p.status = 4;
    p.ready = p.status == 1 || p.status == 2 || p.status == 5;
    p.not_ready = !p.ready;
    *out = p;
    return 0;
}

// Tests four counts against the model numbers of the resolved wall objects, to see which of them
// could be the number of models. Numbers are read as starting from 1 here.
int zorva_v1_level_structure3_ordinal_correlation_receipt(const ZorvaLevel *level,
                                                          ZorvaDgnOrdinalCorrelation *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!level) return 0;
    ZorvaDgnOrdinalCorrelation r{};
    ZorvaLevelRelationReceipt relation;
    zorva_v1_level_structure1a_relation_receipt(level, &relation);
    r.relation_ready = relation.ready;
    // The pointers lead into the local record, so the loops below update all four counts in place
    // before it is copied out.
    ZorvaDgnOrdinalCount *counts[4] = {&r.sector_count, &r.nonzero_runs, &r.sector_runs,
                                       &r.directory_size};
    const ZorvaLevelStructure3Census &c = level->structure3_census;
    r.sector_count.count = c.sector_count;
    r.nonzero_runs.count = c.nonzero_runs;
    r.sector_runs.count = c.sector_runs;
    r.directory_size.count = level->structure3_directory.directory_size;
    // Starts at 1 and is cleared by the first model that does not fit. That is why the case with
    // no resolved object has to be put right after the loop.
    for (ZorvaDgnOrdinalCount *k : counts) k->all_within = 1;
    int marked = 0;
    for (int i = 0; i < level->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        if (o.family < 3 || o.family > 5 || !o.relation_resolved) continue;
        ++r.resolved_objects;
        ++marked;
        if (o.model > r.largest_model) r.largest_model = o.model;
        for (ZorvaDgnOrdinalCount *k : counts) {
            // With a count of 20, model 20 reaches it but stays within, model 21 also exceeds it,
            // and model 0 is not within.
            if (o.model >= k->count) k->any_reaches = 1;
            if (o.model == 0 || o.model > k->count) k->all_within = 0;
            if (o.model > k->count) ++k->exceeding;
        }
    }
    for (ZorvaDgnOrdinalCount *k : counts) {
        if (r.resolved_objects == 0) k->all_within = 0;
        // Needs the finished largest model, so it cannot be decided inside the object loop.
        k->could_be_model_count = k->all_within && r.largest_model <= k->count;
    }
    r.every_resolved_marked = marked == r.resolved_objects;
    *out = r;
    return 0;
}

// Fills one draw command in two steps: first the square's data, then the projected corners. A null
// level or a square off the grid still gives a quad, with flat zero heights, material 255 and no
// sequence. An unknown kind returns -1 with a zeroed output.
int zorva_v1_dgn_plan_command(const ZorvaLevel *level, int kind, int x, int y, int depth,
                              int lateral, int side, ZorvaDgnPlanCommand *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (kind < ZORVA_DGN_CMD_FLOOR || kind > ZORVA_DGN_CMD_RIGHT_WALL) return -1;
    ZorvaDgnPlanCommand c{};
    c.kind = c.draw_kind = kind;
    c.x = x;
    c.y = y;
    c.depth = depth;
    c.lateral = lateral;
    c.side = side;
    // Here -1 means no sequence, and the 255 below means no material. Both stand unless the lookup
    // replaces them.
    c.sequence_index = -1;
    c.material = 255;
    if (level && in_grid(x, y)) {
        ZorvaLevelCellGeometry g;
        zorva_v1_level_get_cell_geometry(level, x, y, &g);
        c.square_kind = g.square_kind;
        c.collision_ref = g.collision_ref;
        c.relation_ref = g.relation_ref;
        c.slot_pointer = g.slot_pointer;
        c.slot_value = g.slot_value;
        for (int k = 0; k < 4; ++k) {
            // Height bytes are read as signed, so 0xFE is -2 and pushes the corner down the
            // screen.
            c.corner_heights[k] = (int8_t)g.corner_heights[k];
            c.raised_corner_heights[k] = (int8_t)g.raised_corner_heights[k];
        }
        c.geometry_class = g.geometry_class;
        c.slope_kind = g.slope_kind;
        c.relation_ref_valid = g.relation_ref_valid;
        // The side matters for walls only and is cut to 0 to 3, so the index cannot leave the four
        // side materials.
        c.material = kind == ZORVA_DGN_CMD_FLOOR     ? g.floor_material
                     : kind == ZORVA_DGN_CMD_CEILING ? g.ceiling_material
                                                     : g.side_materials[side & 3];
        const size_t s = (size_t)y * 64 + x;
        // An id of 255 means the square is not animated. Ceilings and walls on an animated square
        // are left unmarked.
        if (kind == ZORVA_DGN_CMD_FLOOR && level->animation_id[s] != 255) {
            c.animated = 1;
            c.animation_id = level->animation_id[s];
            // The first sequence with the id wins. If none has it, the command stays animated with
            // sequence_found 0, and the animated floor binding later counts it as not bindable.
            for (int q = 0; q < level->sequence_count && q < (int)ZORVA_LEVEL_MAX_SEQUENCES; ++q) {
                const ZorvaLevelSequence &seq = level->sequences[q];
                if (seq.sequence_id != c.animation_id) continue;
                c.sequence_index = q;
                c.sequence_start_word = seq.start_word;
                c.sequence_first_frame_code = seq.first_frame_code;
                c.sequence_texture_index = seq.texture_index;
                c.sequence_texture_bound = seq.texture_bound;
                c.sequence_found = 1;
                break;
            }
        }
    }
    c.material_again = c.material;
    // Three bands, lowered by depth: for depths 0 to 3 ceilings get 16 to 13, floors 32 to 29 and
    // walls 48 to 45. The bands keep apart while the depth stays below 16.
    c.priority = (uint8_t)(kind == ZORVA_DGN_CMD_CEILING ? 16 - depth
                           : kind == ZORVA_DGN_CMD_FLOOR ? 32 - depth
                                                         : 48 - depth);
    // Integer division truncating toward zero, as the original projects.
    const int32_t n = 2 * depth + 1, f = 2 * depth + 3, centre = lateral * 1024;
    // At depth 0 straight ahead the near edge divides by 1 and the far edge by 3, giving x 0 to
    // 1024 near and 342 to 682 far. A square's far divisor is the next square's near one, so
    // neighbours in depth share an edge.
    const int32_t xln = (centre - 512) / n + 512, xrn = (centre + 512) / n + 512;
    const int32_t xlf = (centre - 512) / f + 512, xrf = (centre + 512) / f + 512;
    // The same divisors place the floor line: 768 / 1 + 400 = 1168 near and 768 / 3 + 400 = 656
    // far at depth 0. Greater depth moves both towards 400.
    const int32_t yn = 768 / n + 400, yf = 768 / f + 400;
    // Multiplies before dividing to keep the fraction: height 8 gives 10240 / 32 = 320 at divisor
    // 1 and 10240 / 96 = 106 at divisor 3. The result is subtracted from y, so higher corners move
    // up the screen.
    auto near_lift = [n](int8_t h) { return (int32_t)h * 1280 / (32 * n); };
    auto far_lift = [f](int8_t h) { return (int32_t)h * 1280 / (32 * f); };
    const int8_t *h = c.corner_heights, *r = c.raised_corner_heights;
    int32_t px[4], py[4];
    // Corner heights are numbered near left, near right, far right, far left. Near corners must
    // use the near edge and lift, far corners the far ones, or adjoining quads no longer meet.
    switch (kind) {
    case ZORVA_DGN_CMD_FLOOR:
        px[0] = xln, py[0] = yn - near_lift(h[0]);
        px[1] = xrn, py[1] = yn - near_lift(h[1]);
        px[2] = xrf, py[2] = yf - far_lift(h[2]);
        px[3] = xlf, py[3] = yf - far_lift(h[3]);
        break;
    case ZORVA_DGN_CMD_CEILING:
        // Same corners as the floor but with raised heights and in the opposite turning order:
        // near left, far left, far right, near right.
        px[0] = xln, py[0] = yn - near_lift(r[0]);
        px[1] = xlf, py[1] = yf - far_lift(r[3]);
        px[2] = xrf, py[2] = yf - far_lift(r[2]);
        px[3] = xrn, py[3] = yn - near_lift(r[1]);
        break;
    case ZORVA_DGN_CMD_FRONT_WALL:
        // Stands on the near edge of its square, so it needs just the two near corners, first at
        // floor height and then raised.
        px[0] = xln, py[0] = yn - near_lift(h[0]);
        px[1] = xrn, py[1] = yn - near_lift(h[1]);
        px[2] = xrn, py[2] = yn - near_lift(r[1]);
        px[3] = xln, py[3] = yn - near_lift(r[0]);
        break;
    case ZORVA_DGN_CMD_LEFT_WALL:
        // Runs from near to far along the left edge, using corners 0 and 3, and returns along
        // their raised heights.
        px[0] = xln, py[0] = yn - near_lift(h[0]);
        px[1] = xlf, py[1] = yf - far_lift(h[3]);
        px[2] = xlf, py[2] = yf - far_lift(r[3]);
        px[3] = xln, py[3] = yn - near_lift(r[0]);
        break;
    default:
        // Takes what the kind test above leaves over, the right wall. It starts at the far end
        // with corners 2 and 1, the mirror of the left wall's order.
        px[0] = xrf, py[0] = yf - far_lift(h[2]);
        px[1] = xrn, py[1] = yn - near_lift(h[1]);
        px[2] = xrn, py[2] = yn - near_lift(r[1]);
        px[3] = xrf, py[3] = yf - far_lift(r[2]);
        break;
    }
    for (int k = 0; k < 4; ++k) {
        // Corners are worked out in 32 bits and narrowed only here. At depth 0 a height of -100
        // gives y 1168 + 4000 = 5168, which is stored as 2048.
        c.quad_x[k] = clamp_screen(px[k]);
        c.quad_y[k] = clamp_screen(py[k]);
    }
    *out = c;
    return 0;
}

// The single way commands enter a plan, so its counters always go with the stored list. A refusal
// marks the plan blocked and not ready but keeps what was stored before.
int zorva_v1_dgn_plan_push(ZorvaDgnPlanCommand *commands, int capacity, ZorvaDgnRenderPlan *plan,
                           const ZorvaDgnPlanCommand *command) {
    if (!plan) return -1;
    if (!commands || !command || plan->command_count < 0 || plan->command_count >= capacity) {
        plan->ready = 0;
        plan->blocked = 1;
        return -1;
    }
    commands[plan->command_count++] = *command;
    ++plan->pushes;
    const int kind = command->kind, draw = command->draw_kind;
    if (kind == ZORVA_DGN_CMD_FLOOR) {
        // The main counter follows the kind and the second one also needs the draw kind to agree.
        // The view builder compares the pairs to decide whether the plan is consistent.
        ++plan->floors;
        if (draw == ZORVA_DGN_CMD_FLOOR) ++plan->floors_drawn_as_floors;
    } else if (kind == ZORVA_DGN_CMD_CEILING) {
        ++plan->ceilings;
        if (draw == ZORVA_DGN_CMD_CEILING) ++plan->ceilings_drawn_as_ceilings;
    } else {
        ++plan->walls;
        if (draw >= ZORVA_DGN_CMD_FRONT_WALL) ++plan->walls_drawn_as_walls;
    }
    const uint16_t ref = command->relation_ref;
    // References 0 and 4095 stand for no reference and are left out of the count, the first and
    // the largest.
    if (ref != 0 && ref != 4095) {
        // The old count is tested before it goes up, so only the first reference met is kept here.
        if (plan->relation_ref_commands++ == 0) plan->first_relation_ref = ref;
        if (command->relation_ref_valid) ++plan->valid_relation_ref_commands;
        if (ref > plan->largest_relation_ref) plan->largest_relation_ref = ref;
    }
    return 0;
}

// Marks the floor commands on which family 0 to 2 objects lie. It returns the number of objects
// that found a floor, not the number of marks: one object on a square with two floor commands
// counts 1 and leaves 2 marks.
int zorva_v1_dgn_plan_bind_direct_structure1f(const ZorvaLevel *level,
                                              ZorvaDgnPlanCommand *commands, int count,
                                              ZorvaDgnRenderPlan *plan) {
    if (!level || !commands || !plan || count <= 0) return 0;
    ZorvaLevelSpatialReceipt spatial;
    zorva_v1_level_structure1f_spatial_receipt(level, &spatial);
    if (!spatial.source_ready) return 0;
    int bound = 0;
    for (int i = 0; i < level->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        // The range must hold before the family is used as a shift and as an index below.
        if (o.family < 0 || o.family > 2) continue;
        bool matched = false;
        for (int k = 0; k < count; ++k) {
            ZorvaDgnPlanCommand &c = commands[k];
            if (c.kind != ZORVA_DGN_CMD_FLOOR || c.x != o.x || c.y != o.y) continue;
            matched = true;
            // Has to look at the mask before the new bit goes in, so a command is counted at its
            // first mark only. The item test below depends on the same order.
            if (c.bind_mask == 0) ++plan->commands_marked;
            ++plan->marks;
            if (o.family == 0) {
                if (!(c.bind_mask & 1)) ++plan->item_marks_on_unmarked;
                ++plan->item_marks;
            }
            // Each family has its own bit: 0 sets 1, 1 sets 2 and 2 sets 4. A mask of 5 means
            // families 0 and 2 are present, while bind_count tells how many objects there are.
            c.bind_mask = (uint8_t)(c.bind_mask | 1u << o.family);
            // Stops at 255 instead of wrapping to 0, which would make a crowded square look empty.
            if (c.bind_count < 255) ++c.bind_count;
        }
        if (matched) {
            ++bound;
            ++plan->objects_bound;
            ++plan->objects_bound_by_section[o.family];
        }
    }
    return bound;
}

// Walks up to four squares ahead and pushes their surfaces, then decides whether the plan may be
// drawn. Any call with a plan returns 0, so callers must read ready, blocked and status. A blocked
// plan may still hold commands.
int zorva_v1_level_build_dgn_view_render_plan(const ZorvaLevel *level, int x, int y, int facing,
                                              ZorvaDgnPlanCommand *commands, int capacity,
                                              ZorvaDgnRenderPlan *plan) {
    if (!plan) return -1;
    std::memset(plan, 0, sizeof *plan);
    // These stay -1 when no closed square was met within the four steps.
    plan->blocking_depth = plan->blocking_x = plan->blocking_y = -1;
    if (commands && capacity > 0) std::memset(commands, 0, sizeof *commands * (size_t)capacity);
    // Set before the early returns, so each of them leaves the plan blocked.
    plan->blocked = 1;
    if (!level || !commands || capacity < ZORVA_DGN_PLAN_CAPACITY) return 0;
    if (zorva_v1_level_dgn_renderer_handoff_receipt(level, &plan->handoff) != 0) return 0;
    const ZorvaDgnRendererHandoff &h = plan->handoff;
    plan->status = h.status;
    plan->handoff_geometry_valid = h.geometry_valid;
    plan->handoff_grid_ready = h.grid_ready;
    plan->handoff_width = h.width;
    plan->handoff_height = h.height;
    // A level held back by face semantics still gets its commands when the face counts agree, but
    // the plan is marked blocked again after the walk.
    const bool face_semantics = h.status == ZORVA_DGN_HANDOFF_STRUCTURE3_FACE_SEMANTICS;
    if (h.status != ZORVA_DGN_HANDOFF_READY && !(face_semantics && h.face_selection_agrees))
        return 0;
    plan->blocked = 0;

    // Wraps any facing into 0 to 3: 5 becomes 1 and -1 becomes 3.
    const int f = facing & 3;
    auto kind_at = [level](int sx, int sy) {
        // Squares outside the grid count as closed, so the view ends in a wall at the edge of the
        // map.
        return in_grid(sx, sy) ? zorva_v1_level_get_square(level, sx, sy) : 0;
    };
    auto push = [&](int kind, int sx, int sy, int depth, int lateral, int side) {
        ZorvaDgnPlanCommand c;
        zorva_v1_dgn_plan_command(level, kind, sx, sy, depth, lateral, side, &c);
        return zorva_v1_dgn_plan_push(commands, capacity, plan, &c);
    };
    // A depth adds at most 6 commands, with both sides open, so the walk makes 24 at most. Testing
    // the blocked flag stops it after a refused side push, whose result is not looked at.
    for (int d = 0; d < 4 && !plan->blocked; ++d) {
        // Facing 1 from 10, 20 at depth 2 gives the centre 12, 20, with 12, 19 on the left and 12,
        // 21 on the right.
        const int cx = x + d * k_dx[f], cy = y + d * k_dy[f];
        const int lx = cx + k_lx[f], ly = cy + k_ly[f], rx = cx - k_lx[f], ry = cy - k_ly[f];
        if (kind_at(cx, cy) == 0) {
            // The side is the one turned towards the viewer: facing 0 shows side 2 and facing 1
            // shows side 3. Nothing lies beyond a closed square, so the walk ends here.
            push(ZORVA_DGN_CMD_FRONT_WALL, cx, cy, d, 0, f ^ 2);
            plan->blocking_depth = d;
            plan->blocking_x = cx;
            plan->blocking_y = cy;
            break;
        }
        if (push(ZORVA_DGN_CMD_FLOOR, cx, cy, d, 0, f) != 0 ||
            push(ZORVA_DGN_CMD_CEILING, cx, cy, d, 0, f) != 0)
            break;
        const bool left_open = kind_at(lx, ly) != 0, right_open = kind_at(rx, ry) != 0;
        if (left_open) {
            push(ZORVA_DGN_CMD_FLOOR, lx, ly, d, -1, f);
            push(ZORVA_DGN_CMD_CEILING, lx, ly, d, -1, f);
        }
        if (right_open) {
            push(ZORVA_DGN_CMD_FLOOR, rx, ry, d, 1, f);
            push(ZORVA_DGN_CMD_CEILING, rx, ry, d, 1, f);
        }
        // A side wall belongs to the open centre square, not to the closed neighbour, so its
        // material comes from the centre. For facing 0 the left wall is side 3 and the right wall
        // side 1.
        if (!left_open) push(ZORVA_DGN_CMD_LEFT_WALL, cx, cy, d, -1, (f + 3) & 3);
        if (!right_open) push(ZORVA_DGN_CMD_RIGHT_WALL, cx, cy, d, 1, (f + 1) & 3);
    }
    // A refused push mid-way leaves the plan blocked; the pushes kept stand.
    const bool refused = plan->blocked != 0;
    plan->consistent = plan->floors == plan->floors_drawn_as_floors &&
                       plan->ceilings == plan->ceilings_drawn_as_ceilings &&
                       plan->walls == plan->walls_drawn_as_walls;
    // Leaves before the objects are bound, so these commands carry no bind marks.
    if (face_semantics) {
        plan->status = ZORVA_DGN_HANDOFF_STRUCTURE3_FACE_SEMANTICS;
        plan->ready = 0;
        plan->blocked = 1;
        return 0;
    }
    // Runs after the walk, when every floor command exists. A single object on a visible floor
    // blocks the plan, but the marks stay in the commands.
    if (zorva_v1_dgn_plan_bind_direct_structure1f(level, commands, plan->command_count, plan) > 0) {
        plan->status = ZORVA_DGN_HANDOFF_STRUCTURE1F_SEMANTICS;
        plan->ready = 0;
        plan->blocked = 1;
        return 0;
    }
    // Reached only when no object was bound, so the animated count stays 0 in a plan blocked for
    // its objects.
    for (int k = 0; k < plan->command_count; ++k) {
        if (commands[k].animated) ++plan->animated_commands;
    }
    plan->animated_commands_again = plan->animated_commands;
    if (plan->animated_commands > 0) {
        plan->status = ZORVA_DGN_HANDOFF_STRUCTURE2_SOURCE;
        plan->ready = 0;
        plan->blocked = 1;
        return 0;
    }
    // The refusal was noted before the later steps could change the blocked flag; a plan cut short
    // is never ready, even if its counters agree.
    plan->ready = !refused && plan->consistent && plan->command_count > 0;
    plan->blocked = !plan->ready;
    return 0;
}

// Zero is accepted as a word once the envelope is checked and bounded. Any other word must be even
// and leave room for two bytes: with a start of 0x100 and a size of 0x40 the last one accepted is
// 0x13E.
int zorva_v1_dgn_structure2_offset_word_bounded(const ZorvaLevel *level, uint32_t word) {
    if (!level) return 0;
    const ZorvaLevelTextureDirectoryReceipt &t = level->texture_directory;
    if (!t.envelope_bounded || !t.envelope_checked) return 0;
    if (word == 0) return 1;
    // Worked out in 64 bits, so an empty payload puts the end below the start and every nonzero
    // word fails.
    const int64_t start = t.payload_start, end = (int64_t)t.payload_start + t.payload_size - 2;
    return word % 2 == 0 && (int64_t)word >= start && (int64_t)word <= end;
}

// Takes each animated command through a row of tests and counts it under the first one it fails,
// so the summary shows where binding stopped. The result is 0 even with failures; all_bound is the
// verdict.
int zorva_v1_dgn_bind_structure2_animated_floor_sources(const ZorvaLevel *level,
                                                        const ZorvaDgnPlanCommand *commands,
                                                        int count, ZorvaDgnAnimatedFloorRow *rows,
                                                        int capacity,
                                                        ZorvaDgnAnimatedFloorSummary *summary) {
    if (!summary) return -1;
    std::memset(summary, 0, sizeof *summary);
    // Null rows are allowed with a capacity of 0, which gives the counts without storing anything.
    if (!level || !commands || count < 0 || (!rows && capacity > 0) || capacity < 0) return -1;
    if (rows) std::memset(rows, 0, sizeof *rows * (size_t)capacity);
    ZorvaDgnAnimatedFloorSummary s{};
    const ZorvaLevelTextureDirectoryReceipt &t = level->texture_directory;
    for (int k = 0; k < count; ++k) {
        const ZorvaDgnPlanCommand &c = commands[k];
        if (!c.animated) continue;
        ++s.animated_commands;
        // Anything animated that is not a floor with a found and bound sequence stops here. The
        // index test must come before the sequence is read below.
        if (c.kind != ZORVA_DGN_CMD_FLOOR || !c.sequence_found || !c.sequence_texture_bound ||
            c.sequence_index < 0 || c.sequence_index >= level->sequence_count) {
            ++s.not_bindable;
            continue;
        }
        const ZorvaLevelSequence &q = level->sequences[c.sequence_index];
        // The command holds its own copy of the sequence values. Comparing them again catches
        // commands that were made from other level data.
        if (q.sequence_id != c.animation_id || q.start_word != c.sequence_start_word ||
            q.first_frame_code != c.sequence_first_frame_code ||
            q.texture_index != c.sequence_texture_index || !q.texture_bound) {
            ++s.unmatched;
            continue;
        }
        ++s.matched;
        // Frame codes for textures start at 332: code 340 must go with texture 8, and 331 or lower
        // is refused.
        if (q.first_frame_code <= 331 || q.first_frame_code != q.texture_index + 332) {
            ++s.bad_frame_code;
            continue;
        }
        ++s.above_331;
        // Every frame word of the sequence has to be bound, not just the first one shown.
        if (q.words_scanned <= 0 || q.frames_unbound != 0 || q.frames_bound != q.frame_words) {
            ++s.broken;
            continue;
        }
        ++s.clean;
        if (!t.envelope_bounded || !t.envelope_checked || !level->sequences_bound) {
            ++s.envelope_not_ready;
            continue;
        }
        // The index is held against the directory's count and the table's limit before the texture
        // is read.
        if (!t.directory_terminated || q.texture_index >= (uint32_t)t.texture_count ||
            q.texture_index >= ZORVA_LEVEL_MAX_TEXTURES) {
            ++s.no_directory_record;
            continue;
        }
        const ZorvaLevelTexture &tex = level->textures[q.texture_index];
        if (!zorva_v1_dgn_structure2_offset_word_bounded(level, tex.image_offset) ||
            !zorva_v1_dgn_structure2_offset_word_bounded(level, tex.palette_offset)) {
            ++s.unbound_directory_words;
            continue;
        }
        ++s.bound;
        // A command without room for its row is counted as bound and as not bindable, which keeps
        // all_bound at 0.
        if (s.rows >= capacity) {
            ++s.not_bindable;
            continue;
        }
        ZorvaDgnAnimatedFloorRow &r = rows[s.rows++];
        r.command_index = k;
        r.sequence_index = c.sequence_index;
        r.start_word = q.start_word;
        r.words_scanned = q.words_scanned;
        r.frame_words = q.frame_words;
        r.jump_words = q.jump_words;
        r.frames_bound = q.frames_bound;
        r.frames_unbound = q.frames_unbound;
        r.image_offset = tex.image_offset;
        r.palette_offset = tex.palette_offset;
        r.width = tex.width;
        r.height = tex.height;
        r.matched = r.clean = r.bound = 1;
    }
    // With no animated commands this is 0, so it means something was bound and nothing failed.
    s.all_bound = s.animated_commands > 0 && s.matched == s.animated_commands &&
                  s.above_331 == s.animated_commands && s.clean == s.animated_commands &&
                  s.bound == s.animated_commands && s.rows == s.bound && s.not_bindable == 0 &&
                  s.unmatched == 0 && s.bad_frame_code == 0 && s.broken == 0 &&
                  s.unbound_directory_words == 0 && s.no_directory_record == 0 &&
                  s.envelope_not_ready == 0;
    *summary = s;
    return 0;
}

// Writes one row for each pair of object and floor command on the same square, ordered by object
// and then by command.
int zorva_v1_dgn_bind_direct_structure1f_floor_sources(const ZorvaLevel *level,
                                                       const ZorvaDgnPlanCommand *commands,
                                                       int count, ZorvaDgnDirectFloorRow *rows,
                                                       int capacity,
                                                       ZorvaDgnDirectFloorSummary *summary) {
    if (!summary) return -1;
    std::memset(summary, 0, sizeof *summary);
    if (!level || !commands || count < 0 || (!rows && capacity > 0) || capacity < 0) return -1;
    if (rows) std::memset(rows, 0, sizeof *rows * (size_t)capacity);
    ZorvaDgnDirectFloorSummary s{};
    for (int i = 0; i < level->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        if (o.family < 0 || o.family > 2) continue;
        for (int k = 0; k < count; ++k) {
            const ZorvaDgnPlanCommand &c = commands[k];
            if (c.kind != ZORVA_DGN_CMD_FLOOR || c.x != o.x || c.y != o.y) continue;
            // Counted before the room is tested, so matches tells the capacity needed. With 3
            // matches and room for 2, there are 2 rows and 1 refused.
            ++s.matches;
            if (s.rows >= capacity) {
                ++s.refused;
                continue;
            }
            rows[s.rows++] = {k, i, o};
            ++s.rows_by_section[o.family];
        }
    }
    s.all_stored = s.rows == s.matches && s.refused == 0 && s.matches > 0;
    *summary = s;
    return 0;
}

// Checks whether every item in the level that refers to an image has one ready to draw. A bank
// that is not parsed and verified gives an empty summary and result 0.
int zorva_v1_dgn_structure1f_item_ibs_coverage(const ZorvaLevel *level, const ZorvaItemBank *bank,
                                               ZorvaDgnItemCoverage *summary) {
    if (!summary) return -1;
    std::memset(summary, 0, sizeof *summary);
    if (!level || !bank) return -1;
    if (!bank->parsed || !bank->verified) return 0;
    ZorvaDgnItemCoverage s{};
    s.bank_ready = 1;
    for (int i = 0; i < level->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        if (o.family != 0) continue;
        ++s.item_objects;
        if (o.payload >= ZORVA_ITEM_COUNT) {
            ++s.out_of_range;
            continue;
        }
        const uint16_t ref = bank->image_ref[o.payload];
        // 0xFFFF means the item has no image reference. Such items are counted apart and do not
        // prevent completeness.
        if (ref == 0xFFFF) {
            ++s.without_reference;
            continue;
        }
        ++s.with_reference;
        const ZorvaItemImage *image = nullptr;
        for (uint32_t k = 0; k < bank->image_count && k < ZORVA_ITEM_MAX_IMAGES; ++k) {
            if (bank->images[k].item_number == ref) {
                image = &bank->images[k];
                break;
            }
        }
        if (!image)
            ++s.not_found;
        else if (image->draw_mode == 0x0008 && image->lookup_bound && image->pixels_present)
            ++s.ready_images;
        else
            ++s.not_ready;
    }
    // Of 5 items, 2 without a reference and 3 with ready images are complete. A level without
    // items is not.
    s.complete = s.item_objects > 0 && s.out_of_range == 0 && s.ready_images == s.with_reference;
    *summary = s;
    return 0;
}

// Pairs wall objects with floor commands by the owner square from the relation, not by the
// object's own coordinates.
int zorva_v1_dgn_bind_structure1a_owned_cell_sources(const ZorvaLevel *level,
                                                     const ZorvaDgnPlanCommand *commands, int count,
                                                     ZorvaDgnOwnedCellRow *rows, int capacity,
                                                     ZorvaDgnOwnedCellSummary *summary) {
    if (!summary) return -1;
    std::memset(summary, 0, sizeof *summary);
    if (!level || !commands || count < 0 || capacity < 0 || (!rows && capacity > 0)) return -1;
    if (rows) std::memset(rows, 0, sizeof *rows * (size_t)capacity);
    ZorvaDgnOwnedCellSummary s{};
    for (int i = 0; i < level->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        if (o.family < 3 || o.family > 5) continue;
        // Without a resolved relation there is no owner square to compare. One such object
        // anywhere in the level keeps all_stored at 0, even outside the view.
        if (!o.relation_resolved) {
            ++s.unresolved;
            continue;
        }
        for (int k = 0; k < count; ++k) {
            const ZorvaDgnPlanCommand &c = commands[k];
            if (c.kind != ZORVA_DGN_CMD_FLOOR || c.x != o.owner_x || c.y != o.owner_y) continue;
            ++s.matches;
            if (s.rows >= capacity) {
                ++s.refused;
                continue;
            }
            // The relation values are stored beside the object so that the topology step can
            // compare them with the level again.
            rows[s.rows++] = {
                k, i, o, o.owner_x, o.owner_y, o.model, o.transform_selector, o.face_selector};
            ++s.rows_by_section[o.family - 3];
        }
    }
    s.all_stored = s.rows == s.matches && s.unresolved == 0 && s.refused == 0 && s.matches > 0;
    *summary = s;
    return 0;
}

// Takes the rows of the owned-cell binding, checks each against the level once more and adds the
// raw model record and census values. A rejected row is counted and skipped, and the others go on.
int zorva_v1_dgn_bind_structure1a_structure3_topology_candidates(
    const ZorvaLevel *level, const ZorvaDgnOwnedCellRow *owned, int owned_count,
    ZorvaDgnTopologyCandidateRow *rows, int capacity, ZorvaDgnTopologySummary *summary) {
    if (!summary) return -1;
    std::memset(summary, 0, sizeof *summary);
    if (!level || !owned || owned_count < 0 || capacity < 0 || (!rows && capacity > 0)) return -1;
    if (rows) std::memset(rows, 0, sizeof *rows * (size_t)capacity);
    ZorvaDgnTopologySummary s{};
    const ZorvaLevelStructure3Census &c = level->structure3_census;
    if (!c.present || !c.census_done || c.sector_count <= 0 || c.capacity <= 0 ||
        c.sector_count != c.sector_count_again) {
        // Kept as the original leaves it: without a census the count of rows
        // handed in lands in the seventh word, and the first stays 0.
        s.reaching_all = owned_count;
        *summary = s;
        return 0;
    }
    s.rows_in = owned_count;
    for (int i = 0; i < owned_count; ++i) {
        const ZorvaDgnOwnedCellRow &r = owned[i];
        bool ok = r.command_index >= 0 && r.object_index >= 0 &&
                  r.object_index < level->object_count &&
                  r.object_index < (int)ZORVA_LEVEL_MAX_OBJECTS;
        // The pointer is formed only after the index passed; the chain below starts with ok, so a
        // null pointer is never followed.
        const ZorvaLevelObject *o = ok ? &level->objects[r.object_index] : nullptr;
        // Every value in the row must still equal the level's, and bytes 1 and 2 of the model
        // record must repeat model and transform. The room left is part of the same test, so a row
        // that does not fit counts as a reject.
        ok = ok && o->relation_resolved && r.relation_x == o->owner_x &&
             r.relation_y == o->owner_y && r.model == o->model &&
             r.transform_selector == o->transform_selector && o->family >= 3 &&
             o->family == r.object.family && o->tag == r.object.tag &&
             o->face_selector == r.object.face_selector &&
             o->structure1a_index == r.object.structure1a_index && level->models_copied &&
             o->structure1a_index < level->model_count &&
             level->models[o->structure1a_index][1] == o->model &&
             level->models[o->structure1a_index][2] == o->transform_selector &&
             s.candidates < capacity;
        if (!ok) {
            ++s.rejects;
            continue;
        }
        const uint8_t *m = level->models[o->structure1a_index];
        ZorvaDgnTopologyCandidateRow &t = rows[s.candidates++];
        t = {};
        t.command_index = r.command_index;
        t.object_index = r.object_index;
        t.relation_x = r.relation_x;
        t.relation_y = r.relation_y;
        t.section = o->family;
        t.tag = o->tag;
        t.face_selector = o->face_selector;
        t.structure1a_index = o->structure1a_index;
        t.object_checked = 1;
        t.structure1a_kind = m[0];
        t.record_checked = 1;
        t.record_model = m[1];
        t.record_transform = m[2];
        t.record_bytes_checked = 1;
        t.object_model = o->model;
        t.object_transform = o->transform_selector;
        t.census_first_sector = c.first_sector;
        t.census_sector_count = c.sector_count;
        t.census_capacity = c.capacity;
        t.census_digest = c.fnv1a32;
        // Equality counts as reaching: with 40 sectors, model 40 reaches the count and model 39
        // does not.
        t.reaches_sector_count = o->model >= c.sector_count;
        t.reaches_nonzero_runs = o->model >= c.nonzero_runs;
        t.reaches_sector_runs = o->model >= c.sector_runs;
        t.reaches_all = t.reaches_sector_count && t.reaches_nonzero_runs && t.reaches_sector_runs;
        if (t.reaches_all) ++s.reaching_all;
    }
    s.candidates_again = s.candidates_third = s.candidates;
    // Every row handed in must have become a candidate, and an empty input does not pass.
    s.all_candidates = s.candidates == owned_count && s.candidates > 0;
    *summary = s;
    return 0;
}

namespace {

// Searches from the start, so the first image with the number wins. The result points into the
// bank, or is null if there is none.
const ZorvaItemImage *image_of(const ZorvaItemBank *bank, uint32_t item_number) {
    for (uint32_t k = 0; k < bank->image_count && k < ZORVA_ITEM_MAX_IMAGES; ++k) {
        if (bank->images[k].item_number == item_number) return &bank->images[k];
    }
    return nullptr;
}

}  // namespace

// Gives each item one row for the first floor command on its square, with either an image or a
// palette and graphic. Rows hold pointers into the bank, so the bank must outlive them.
int zorva_v1_dgn_bind_structure1f_item_materials(const ZorvaLevel *level, const ZorvaItemBank *bank,
                                                 const ZorvaDgnPlanCommand *commands, int count,
                                                 ZorvaDgnItemMaterialRow *rows, int capacity,
                                                 ZorvaDgnItemMaterialSummary *summary) {
    if (!summary) return -1;
    std::memset(summary, 0, sizeof *summary);
    if (!level || !bank || !commands || count < 0 || capacity < 0 || (!rows && capacity > 0))
        return -1;
    if (rows) std::memset(rows, 0, sizeof *rows * (size_t)capacity);
    if (!bank->parsed || !bank->verified) return 0;
    ZorvaDgnItemMaterialSummary s{};
    s.bank_ready = 1;
    for (int i = 0; i < level->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        if (o.family != 0) continue;
        ++s.item_objects;
        if (o.payload >= ZORVA_ITEM_COUNT) {
            ++s.unusable;
            continue;
        }
        int command = -1;
        // Stops at the first floor command found, unlike the direct floor binding, which stores
        // every pair.
        for (int k = 0; k < count && command < 0; ++k) {
            if (commands[k].kind == ZORVA_DGN_CMD_FLOOR && commands[k].x == o.x &&
                commands[k].y == o.y)
                command = k;
        }
        // Items outside the view end here, so all_bound needs every item of the level to lie on a
        // floor in the commands.
        if (command < 0) {
            ++s.unmatched;
            continue;
        }
        ++s.matched;
        const uint16_t image_ref = bank->image_ref[o.payload];
        // An image reference takes precedence. If its image cannot be used the item counts as
        // missing, with no return to the palette graphic.
        if (image_ref != 0xFFFF) {
            const ZorvaItemImage *im = image_of(bank, image_ref);
            if (!im || !im->lookup_bound || !im->pixels_present) {
                ++s.missing_images;
                continue;
            }
            if (s.graphic_rows + s.image_rows >= capacity) {
                ++s.unusable;
                continue;
            }
            // Both kinds share one array, so the sum of their counts is the next free row. The two
            // 255 values mean that an image row has no palette and no graphic.
            rows[s.graphic_rows + s.image_rows] = {i,   command, o.x,        o.y,     o.payload,
                                                   255, 255,     im->lookup, nullptr, im};
            ++s.image_rows;
            continue;
        }
        const uint16_t ref = bank->graphic_ref[o.payload];
        // A reference outside the table becomes 255, which then fails the palette test below, so
        // neither table is read out of range.
        const uint8_t palette = ref < ZORVA_ITEM_GRAPHIC_REFS ? bank->graphic_palette[ref] : 255,
                      graphic = ref < ZORVA_ITEM_GRAPHIC_REFS ? bank->graphic_number[ref] : 255;
        if (palette > 7 || graphic >= ZORVA_ITEM_GRAPHICS ||
            s.graphic_rows + s.image_rows >= capacity) {
            ++s.unusable;
            continue;
        }
        // A palette takes 16 entries, so palette 3 starts at entry 48.
        rows[s.graphic_rows + s.image_rows] = {i,
                                               command,
                                               o.x,
                                               o.y,
                                               o.payload,
                                               palette,
                                               graphic,
                                               &bank->palettes[16 * palette],
                                               bank->graphics[graphic],
                                               nullptr};
        ++s.graphic_rows;
    }
    s.image_rows_again = s.image_rows;
    s.all_bound =
        s.item_objects > 0 && s.unusable == 0 && s.unmatched == 0 && s.missing_images == 0;
    *summary = s;
    return 0;
}

// Turns the image rows of the material binding into floor rows. The commands must be the list that
// binding used, since each row finds its command by index.
int zorva_v1_dgn_consume_structure1f_item_floor_materials(
    const ZorvaDgnItemMaterialRow *items, int item_count, const ZorvaDgnPlanCommand *commands,
    int count, ZorvaDgnItemFloorRow *rows, int capacity, ZorvaDgnItemFloorSummary *summary) {
    if (!summary) return -1;
    std::memset(summary, 0, sizeof *summary);
    if (!items || !commands || item_count < 0 || count < 0 || capacity < 0 ||
        (!rows && capacity > 0))
        return -1;
    if (rows) std::memset(rows, 0, sizeof *rows * (size_t)capacity);
    ZorvaDgnItemFloorSummary s{};
    s.any_row = item_count > 0;
    for (int i = 0; i < item_count; ++i) {
        const ZorvaDgnItemMaterialRow &r = items[i];
        // Palette and graphic rows have no image pointer and are passed over without being
        // counted.
        if (!r.image) continue;
        ++s.images_seen;
        // The index is tested before the command is read, and the square is compared afterwards,
        // so a row from another command list is counted as a mismatch.
        if (r.command_index < 0 || r.command_index >= count ||
            commands[r.command_index].kind != ZORVA_DGN_CMD_FLOOR) {
            ++s.command_mismatches;
            continue;
        }
        const ZorvaDgnPlanCommand &c = commands[r.command_index];
        if (c.x != r.x || c.y != r.y) {
            ++s.square_mismatches;
            continue;
        }
        ++s.matched;
        const ZorvaItemImage &im = *r.image;
        // Two pixels share a byte, rounded up over the whole image and not per row: 15 by 15 is
        // 225 pixels, or 113 bytes.
        const uint32_t bytes = ((uint32_t)im.width * im.height + 1) / 2;
        // The stored size must equal the computed one exactly. A full output array is counted here
        // too.
        if (im.draw_mode != 0x0008 || !im.lookup_bound || !im.pixels_present || !im.width ||
            !im.height || im.pixel_bytes != bytes || s.rows >= capacity) {
            ++s.unusable;
            continue;
        }
        rows[s.rows++] = {r.command_index,
                          r.object_index,
                          r.x,
                          r.y,
                          r.item_number,
                          im.width,
                          im.height,
                          (int32_t)bytes,
                          im.lookup,
                          im.pixels,
                          1,
                          1,
                          1};
    }
    s.rows_again = s.rows;
    // Every image row must have become a floor row. Input with palette rows only sets any_row but
    // leaves this at 0.
    s.all_consumed = s.images_seen > 0 && s.images_seen == s.matched && s.matched == s.rows &&
                     s.unusable == 0 && s.command_mismatches == 0 && s.square_mismatches == 0;
    *summary = s;
    return 0;
}
