// Summaries over a loaded level's placed objects. The selector members
// share one walker driven by a table of members.
#include "zorva_level_receipts.h"

#include <bitset>
#include <cstring>

#include "gk_bytes.h"

namespace {

bool inside(const ZorvaLevel *level, int x, int y) {
    return x >= 0 && y >= 0 && x < level->width && y < level->height && x < 64 && y < 64;
}

// The spatial and boundary receipts read only objects the structure-1f
// coordinate check passed and the load kept whole.
bool objects_checked(const ZorvaLevel *level) {
    return level->geometry.structure1f_coordinate_check &&
           (uint32_t)level->object_count == level->geometry.structure1f_total;
}

enum class Gate { relation, spatial };
enum class Admit { resolved, resolved_in_models, gate };

struct Member {
    Gate gate;
    uint8_t sections;  // bit s: section s is a candidate
    Admit admit;
    uint32_t (*value)(const ZorvaLevel *, const ZorvaLevelObject &);
};

uint32_t pair(uint8_t a, uint8_t b) { return (uint32_t)a << 8 | b; }

// source_ready < 0: compute the member's gate receipt here.
int walk(const ZorvaLevel *level, const Member &m, int32_t source_ready,
         ZorvaLevelSelectorReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!level) return 0;
    if (source_ready < 0) {
        if (m.gate == Gate::relation) {
            ZorvaLevelRelationReceipt r;
            zorva_v1_level_structure1a_relation_receipt(level, &r);
            source_ready = r.ready;
        } else {
            ZorvaLevelSpatialReceipt s;
            zorva_v1_level_structure1f_spatial_receipt(level, &s);
            source_ready = s.source_ready;
        }
    }
    ZorvaLevelSelectorReceipt r{};
    r.source_ready = source_ready;
    std::bitset<65536> seen;
    for (int i = 0; i < level->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        if (o.family < 0 || o.family > 5 || !(m.sections & (1u << o.family))) continue;
        ++r.candidates;
        const bool admitted =
            m.admit == Admit::gate ? source_ready != 0
            : m.admit == Admit::resolved
                ? o.relation_resolved != 0
                : o.relation_resolved && o.structure1a_index < level->model_count;
        if (!admitted) continue;
        ++r.admitted;
        const uint32_t v = m.value(level, o) & 0xFFFF;
        ++(v ? r.nonzero_values : r.zero_values);
        ++(seen[v] ? r.repeated : r.distinct);
        seen[v] = true;
        if (v > r.largest) r.largest = v;
    }
    r.ready = r.source_ready && r.admitted == r.candidates;
    *out = r;
    return 0;
}

int short_walk(const ZorvaLevel *level, const Member &m, ZorvaLevelShortCountReceipt *out) {
    if (!out) return -1;
    ZorvaLevelSelectorReceipt r;
    walk(level, m, -1, &r);
    *out = {r.source_ready, r.candidates, r.admitted,     r.distinct,
            r.repeated,     r.zero_values, r.nonzero_values, r.ready};
    return 0;
}

constexpr uint8_t k_walls = 0x38;

}  // namespace

int zorva_v1_level_structure1f_spatial_receipt(const ZorvaLevel *level,
                                               ZorvaLevelSpatialReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!level || !objects_checked(level)) return 0;
    ZorvaLevelSpatialReceipt r{};
    r.object_count = level->object_count;
    std::bitset<ZORVA_LEVEL_SQUARES> occupied;
    bool finished = true;
    for (int i = 0; i < level->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        if (o.family >= 3 && o.family <= 5) {
            ++r.wall_objects;
            continue;
        }
        if (o.family < 0 || o.family > 2 || !inside(level, o.x, o.y)) {
            finished = false;
            break;
        }
        ++r.floor_objects;
        ++r.section_objects[o.family];
        const size_t square = (size_t)o.y * 64 + o.x;
        ++(occupied[square] ? r.on_occupied_square : r.distinct_squares);
        occupied[square] = true;
    }
    r.source_ready = finished && r.wall_objects + r.floor_objects == r.object_count;
    *out = r;
    return 0;
}

int zorva_v1_level_structure1a_boundary_receipt(const ZorvaLevel *level,
                                                ZorvaLevelBoundaryReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!level || !objects_checked(level)) return 0;
    ZorvaLevelBoundaryReceipt r{};
    std::bitset<65536> seen;
    for (int i = 0; i < level->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        if (o.family < 3 || o.family > 5) continue;
        ++r.wall_objects;
        ++r.section_objects[o.family - 3];
        const uint16_t index = o.structure1a_index;
        ++(index ? r.index_nonzero : r.index_zero);
        ++(seen[index] ? r.repeated_indexes : r.distinct_indexes);
        seen[index] = true;
        if (index > r.largest_index) r.largest_index = index;
    }
    r.consistent =
        r.section_objects[0] + r.section_objects[1] + r.section_objects[2] == r.wall_objects &&
        r.index_zero + r.index_nonzero == r.wall_objects &&
        r.distinct_indexes + r.repeated_indexes == r.wall_objects;
    *out = r;
    return 0;
}

int zorva_v1_level_structure1a_relation_receipt(const ZorvaLevel *level,
                                                ZorvaLevelRelationReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!level || !level->geometry.structure1f_coordinate_check) return 0;
    ZorvaLevelRelationReceipt r{};
    r.models_usable = level->models_copied && level->model_count >= 0 &&
                      level->model_count <= (int)ZORVA_LEVEL_MAX_MODELS;
    r.model_count = level->model_count;
    // How many squares name each structure-1a index (references are 12-bit).
    uint16_t naming[4096] = {};
    for (uint32_t s = 0; s < ZORVA_LEVEL_SQUARES; ++s) {
        if (level->relation_flag[s]) ++naming[level->relation_ref[s] & 0xFFF];
    }
    for (int i = 0; i < level->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        if (o.family < 3 || o.family > 5) continue;
        ++r.candidates;
        const uint32_t index = o.structure1a_index;
        if (!r.models_usable || index >= (uint32_t)level->model_count) {
            ++r.out_of_range;
            continue;
        }
        const uint32_t names = naming[index];
        bool verified = o.relation_resolved && inside(level, o.owner_x, o.owner_y) && names == 1;
        if (verified) {
            const size_t s = (size_t)o.owner_y * 64 + o.owner_x;
            verified = level->relation_flag[s] && level->relation_ref[s] == index &&
                       o.model == level->models[index][1] &&
                       o.transform_selector == level->models[index][2];
        }
        if (verified)
            ++r.verified;
        else
            ++(names ? r.referenced_unverified : r.unreferenced);
    }
    r.ready = r.models_usable && r.verified == r.candidates;
    *out = r;
    return 0;
}

namespace {

// Gate, candidate sections (bit s for section s), admission and value of
// every selector member, in the order of the member enumeration.
const Member k_members[ZORVA_LEVEL_SELECTOR_MEMBERS] = {
    // kind
    {Gate::relation, k_walls, Admit::resolved_in_models,
     [](const ZorvaLevel *l, const ZorvaLevelObject &o) -> uint32_t { return l->models[o.structure1a_index][0]; }},
    // transform selector
    {Gate::relation, k_walls, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.transform_selector; }},
    // face selector
    {Gate::relation, k_walls, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.face_selector; }},
    // model and face selector
    {Gate::relation, k_walls, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return pair(o.model, o.face_selector); }},
    // rotation
    {Gate::relation, k_walls, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.z_rotation; }},
    // face selector and rotation
    {Gate::relation, k_walls, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return pair(o.face_selector, o.z_rotation); }},
    // wall sensor control
    {Gate::relation, 0x20, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.control; }},
    // wall sensor model and rotation
    {Gate::relation, 0x20, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return pair(o.model_or_payload, o.z_rotation); }},
    // wall decoration model and rotation
    {Gate::relation, 0x10, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return pair(o.model_or_payload, o.z_rotation); }},
    // alcove payload
    {Gate::relation, 0x08, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.payload; }},
    // alcove payload and rotation
    {Gate::relation, 0x08, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return pair(o.payload, o.z_rotation); }},
    // floor sensor control
    {Gate::spatial, 0x04, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.control; }},
    // floor sensor model and rotation
    {Gate::spatial, 0x04, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return pair(o.model_or_payload, o.z_rotation); }},
    // floor sensor extent pair
    {Gate::spatial, 0x04, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return pair(o.extent_pair[0], o.extent_pair[1]); }},
    // floor decoration payload
    {Gate::spatial, 0x02, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.model_or_payload; }},
    // floor decoration rotation
    {Gate::spatial, 0x02, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.z_rotation; }},
    // floor decoration model and rotation
    {Gate::spatial, 0x02, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return pair(o.model_or_payload, o.z_rotation); }},
    // item coordinates
    {Gate::spatial, 0x01, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return pair(o.x, o.y); }},
    // structure-3 model (short count)
    {Gate::relation, k_walls, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.model; }},
    // floor decoration offsets (short count)
    {Gate::spatial, 0x02, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return pair(o.offset_pair[0], o.offset_pair[1]); }},
};

}  // namespace

int zorva_v1_level_selector_receipt_gated(const ZorvaLevel *level, int member,
                                          int32_t relation_ready, int32_t spatial_ready,
                                          ZorvaLevelSelectorReceipt *out) {
    if (!out) return -1;
    if (member < 0 || member >= ZORVA_LEVEL_SELECTOR_MEMBERS) {
        std::memset(out, 0, sizeof *out);
        return -1;
    }
    const Member &m = k_members[member];
    return walk(level, m, m.gate == Gate::relation ? relation_ready != 0 : spatial_ready != 0, out);
}

int zorva_v1_level_structure1a_kind_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[0], -1, out);
}

int zorva_v1_level_structure1a_transform_selector_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[1], -1, out);
}

int zorva_v1_level_structure1f_face_selector_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[2], -1, out);
}

int zorva_v1_level_structure3_model_face_selector_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[3], -1, out);
}

int zorva_v1_level_structure1f_rotation_selector_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[4], -1, out);
}

int zorva_v1_level_structure1f_face_rotation_pair_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[5], -1, out);
}

int zorva_v1_level_structure1f_wall_sensor_control_selector_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[6], -1, out);
}

int zorva_v1_level_structure1f_wall_sensor_model_rotation_pair_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[7], -1, out);
}

int zorva_v1_level_structure1f_wall_decoration_model_rotation_pair_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[8], -1, out);
}

int zorva_v1_level_structure1f_alcove_payload_selector_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[9], -1, out);
}

int zorva_v1_level_structure1f_alcove_payload_rotation_pair_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[10], -1, out);
}

int zorva_v1_level_structure1f_floor_sensor_control_selector_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[11], -1, out);
}

int zorva_v1_level_structure1f_floor_sensor_model_rotation_pair_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[12], -1, out);
}

int zorva_v1_level_structure1f_floor_sensor_extent_pair_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[13], -1, out);
}

int zorva_v1_level_structure1f_floor_decoration_payload_selector_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[14], -1, out);
}

int zorva_v1_level_structure1f_floor_decoration_rotation_selector_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[15], -1, out);
}

int zorva_v1_level_structure1f_floor_decoration_model_rotation_pair_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[16], -1, out);
}

int zorva_v1_level_structure1f_item_coordinate_pair_receipt(const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[17], -1, out);
}

int zorva_v1_level_structure3_model_reference_receipt(const ZorvaLevel *level, ZorvaLevelShortCountReceipt *out) {
    return short_walk(level, k_members[18], out);
}

int zorva_v1_level_structure1f_floor_decoration_offset_pair_receipt(const ZorvaLevel *level, ZorvaLevelShortCountReceipt *out) {
    return short_walk(level, k_members[19], out);
}


int zorva_v1_level_collect_structure3_face_material_bindings(const ZorvaLevel *level,
                                                             const uint8_t *bytes, size_t size,
                                                             ZorvaFaceMaterialBinding *bindings,
                                                             int capacity, int *count) {
    if (count) *count = 0;
    if (!level || !bytes || !bindings || !count || capacity < 0) return -1;
    const ZorvaLevelStructure3Census &c = level->structure3_census;
    const ZorvaLevelStructure3Directory &d = level->structure3_directory;
    if (!c.census_done || !d.directory_valid || !level->structure3_entry_headers.headers_ready ||
        !level->structure3_topology.topology_ready ||
        !level->structure3_face_materials.census_done ||
        !level->structure3_face_materials.all_textured_bound || c.file_offset < 0 ||
        c.capacity < 4 || (uint64_t)c.file_offset + (uint64_t)c.capacity > size ||
        d.entry_count < 1 || d.directory_size < 4)
        return -1;
    const uint8_t *s3 = bytes + c.file_offset;
    const uint64_t capacity_bytes = (uint64_t)c.capacity;
    if (4 + 4 * (uint64_t)d.entry_count > capacity_bytes) return -1;
    int n = 0;
    for (int k = 0; k < d.entry_count; ++k) {
        const uint64_t at = gk_be32(s3 + 4 + 4 * (uint64_t)k);
        const uint64_t end = k + 1 < d.entry_count ? gk_be32(s3 + 8 + 4 * (uint64_t)k) : capacity_bytes;
        if (at >= capacity_bytes || end > capacity_bytes || end < at || end - at < 40) return -1;
        const uint8_t *e = s3 + at;
        const uint64_t faces = gk_be16(e + 6), table = gk_be32(e + 16);
        if (table < at || table > end || (end - table) / 12 < faces) return -1;
        for (uint64_t i = 0; i < faces; ++i) {
            const uint8_t *f = s3 + table + 12 * i;
            if (!(f[8] & 0x40)) continue;
            if (f[10] != 0 && f[10] != 8) return -1;
            if (n >= capacity || n >= 65536) return -1;
            bindings[n] = {(uint16_t)n, f[11], f[10] == 8 ? 1 : 0};
            ++n;
        }
    }
    if (n < 1 || n > level->structure3_topology.total_faces) return -1;
    *count = n;
    return 0;
}
