// Summaries over a loaded level's placed objects. The selector members
// share one walker driven by a table of members.
#include "zorva/formats/zorva_level_receipts.h"

#include <bitset>
#include <cstring>
#include <utility>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

// Square indexes are built as y * 64 + x, so a coordinate of 64 or more must fail even if the
// level claims to be larger: x = 64, y = 0 would otherwise land on the index of x = 0, y = 1.
bool inside(const ZorvaLevel *level, int x, int y) {
    return x >= 0 && y >= 0 && x < level->width && y < level->height && x < 64 && y < 64;
}

// The spatial and boundary receipts read only objects the structure-1f
// coordinate check passed and the load kept whole.
bool objects_checked(const ZorvaLevel *level) {
    return level->geometry.structure1f_coordinate_check &&
           (uint32_t)level->object_count == level->geometry.structure1f_total;
}

// Selects the receipt that supplies source_ready: the structure-1a relation receipt or the
// structure-1f spatial one.
enum class Gate { relation, spatial };
// resolved tests each object's own relation_resolved flag. resolved_in_models also requires its
// index to lie below model_count, for values read out of the model table. gate admits all
// candidates or none, depending on source_ready.
enum class Admit { resolved, resolved_in_models, gate };

// One row of the selector table. walk counts an object as a candidate by its section bit, admits
// it by the admit rule, and only then calls value, so value may rely on whatever admission has
// established.
struct Member {
    Gate gate;
    uint8_t sections;  // bit s: section s is a candidate
    Admit admit;
    uint32_t (*value)(const ZorvaLevel *, const ZorvaLevelObject &);
};

// Puts a in the high byte, so (0x12, 0x34) gives 0x1234 and the swapped pair gives a different
// value. Each result fits the 65536-bit seen sets.
uint32_t pair(uint8_t a, uint8_t b) { return (uint32_t)a << 8 | b; }

// source_ready < 0: compute the member's gate receipt here.
int walk(const ZorvaLevel *level, const Member &m, int32_t source_ready,
         ZorvaLevelSelectorReceipt *out) {
    // A null out is the sole error here. A null level is answered with a zeroed receipt and 0, so
    // callers must read ready rather than the return code to learn whether the data was usable.
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!level) return 0;
    // A value of 0 or more is taken as the caller's own gate result, which lets one gate receipt
    // serve several members without being recomputed for each.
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
        // The range test comes before the shift because a negative shift count is undefined. A
        // mask of 0x38 has bits 3, 4 and 5 set and so picks families 3 to 5.
        if (o.family < 0 || o.family > 5 || !(m.sections & (1u << o.family))) continue;
        ++r.candidates;
        // Only Admit::gate looks at source_ready. The resolved rules judge each object by itself,
        // so admitted can be above zero in a receipt whose source_ready is 0.
        const bool admitted = m.admit == Admit::gate ? source_ready != 0
                              : m.admit == Admit::resolved
                                  ? o.relation_resolved != 0
                                  : o.relation_resolved && o.structure1a_index < level->model_count;
        if (!admitted) continue;
        ++r.admitted;
        // The mask keeps v a valid index into seen, whatever the value function returns.
        const uint32_t v = m.value(level, o) & 0xFFFF;
        // Each conditional picks the counter to increment, so zero plus nonzero and distinct plus
        // repeated both equal admitted. Values 5, 5, 0 give distinct 2, repeated 1, nonzero 2,
        // zero 1 and largest 5.
        ++(v ? r.nonzero_values : r.zero_values);
        ++(seen[v] ? r.repeated : r.distinct);
        seen[v] = true;
        if (v > r.largest) r.largest = v;
    }
    // With no candidates the counts agree at 0, and ready then simply follows source_ready. A
    // single candidate that was not admitted is enough to clear it.
    r.ready = r.source_ready && r.admitted == r.candidates;
    *out = r;
    return 0;
}

int short_walk(const ZorvaLevel *level, const Member &m, ZorvaLevelShortCountReceipt *out) {
    if (!out) return -1;
    ZorvaLevelSelectorReceipt r;
    // The result needs no check, since walk fails only on a null out. The copy below is
    // positional, so its order must follow the field order of ZorvaLevelShortCountReceipt; largest
    // is dropped.
    walk(level, m, -1, &r);
    *out = {r.source_ready, r.candidates,  r.admitted,       r.distinct,
            r.repeated,     r.zero_values, r.nonzero_values, r.ready};
    return 0;
}

// Bits 3, 4 and 5: the three sections whose objects carry a structure-1a relation in the receipts
// here.
constexpr uint8_t k_walls = 0x38;

}  // namespace

// Sorts the objects into wall sections 3 to 5, which are only counted, and floor sections 0 to 2,
// whose coordinates must lie inside the level. Serves as the gate for the spatial members; a level
// that fails still returns 0, with source_ready left at 0.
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
        // The first object with an unknown family or a floor position outside the level ends the
        // scan. The counts gathered so far are still written out, so they are partial whenever
        // source_ready is 0.
        if (o.family < 0 || o.family > 2 || !inside(level, o.x, o.y)) {
            finished = false;
            break;
        }
        ++r.floor_objects;
        ++r.section_objects[o.family];
        // x = 3, y = 2 gives square 131. The first object on a square counts as distinct and each
        // later one as on_occupied_square, so the two add up to floor_objects.
        const size_t square = (size_t)o.y * 64 + o.x;
        ++(occupied[square] ? r.on_occupied_square : r.distinct_squares);
        occupied[square] = true;
    }
    // object_count is the level's own figure while the loop stops at ZORVA_LEVEL_MAX_OBJECTS, so a
    // level claiming more objects than that falls short in the sum and is not ready.
    r.source_ready = finished && r.wall_objects + r.floor_objects == r.object_count;
    *out = r;
    return 0;
}

// Tallies the structure-1a indexes held by wall objects without looking at the model table, so an
// index counted here may still be out of range there. The relation receipt is what makes that
// comparison.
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
        // Sections 3, 4 and 5 go to slots 0, 1 and 2.
        ++r.section_objects[o.family - 3];
        const uint16_t index = o.structure1a_index;
        ++(index ? r.index_nonzero : r.index_zero);
        ++(seen[index] ? r.repeated_indexes : r.distinct_indexes);
        seen[index] = true;
        if (index > r.largest_index) r.largest_index = index;
    }
    // Every wall object raises one counter in each group, so each group must add up to
    // wall_objects. With no wall objects the sums match at 0 and consistent is set, which tells
    // that result from the zeroed receipt of a failed check.
    r.consistent =
        r.section_objects[0] + r.section_objects[1] + r.section_objects[2] == r.wall_objects &&
        r.index_zero + r.index_nonzero == r.wall_objects &&
        r.distinct_indexes + r.repeated_indexes == r.wall_objects;
    *out = r;
    return 0;
}

// Checks each wall object's link both ways: the owner square must name the object's index, and the
// model record at that index must match the object. It asks only for the coordinate check, not for
// the matching object count that objects_checked also demands.
int zorva_v1_level_structure1a_relation_receipt(const ZorvaLevel *level,
                                                ZorvaLevelRelationReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!level || !level->geometry.structure1f_coordinate_check) return 0;
    ZorvaLevelRelationReceipt r{};
    // The sign test matters beyond this receipt field: the later range check casts model_count to
    // unsigned, where a negative count would look huge. That check therefore tests models_usable
    // first.
    r.models_usable = level->models_copied && level->model_count >= 0 &&
                      level->model_count <= (int)ZORVA_LEVEL_MAX_MODELS;
    r.model_count = level->model_count;
    // How many squares name each structure-1a index (references are 12-bit).
    uint16_t naming[4096] = {};
    // Squares without relation_flag are ignored, whatever their reference holds. The mask keeps
    // the subscript within the 4096 counters.
    for (uint32_t s = 0; s < ZORVA_LEVEL_SQUARES; ++s) {
        if (level->relation_flag[s]) ++naming[level->relation_ref[s] & 0xFFF];
    }
    for (int i = 0; i < level->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        if (o.family < 3 || o.family > 5) continue;
        ++r.candidates;
        const uint32_t index = o.structure1a_index;
        // Out-of-range objects leave here, before index is used on naming or models. When the
        // models are not usable, every candidate is counted as out of range.
        if (!r.models_usable || index >= (uint32_t)level->model_count) {
            ++r.out_of_range;
            continue;
        }
        const uint32_t names = naming[index];
        // The index must be named by exactly one square. Together with the owner test below, this
        // makes the owner that one square. The bounds check has to come first because owner_x and
        // owner_y then form a subscript.
        bool verified = o.relation_resolved && inside(level, o.owner_x, o.owner_y) && names == 1;
        if (verified) {
            const size_t s = (size_t)o.owner_y * 64 + o.owner_x;
            verified = level->relation_flag[s] && level->relation_ref[s] == index &&
                       o.model == level->models[index][1] &&
                       o.transform_selector == level->models[index][2];
        }
        // Each candidate ends in one of four counters: out_of_range, verified,
        // referenced_unverified or unreferenced. An index named by two squares has names = 2,
        // fails the test above and counts as referenced_unverified; one named by no square is
        // unreferenced.
        if (verified)
            ++r.verified;
        else
            ++(names ? r.referenced_unverified : r.unreferenced);
    }
    // A level with usable models and no wall objects is ready, as 0 verified equals 0 candidates.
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
     [](const ZorvaLevel *l, const ZorvaLevelObject &o) -> uint32_t {
         // This is the one value function that reads the model table, hence its stricter
         // admission: the index must be known to be below model_count before this subscript runs.
         return l->models[o.structure1a_index][0];
     }},
    // transform selector
    {Gate::relation, k_walls, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t {
         // Read from the object itself, not from the model record, so a resolved relation is
         // enough and no index check is needed.
         return o.transform_selector;
     }},
    // face selector
    {Gate::relation, k_walls, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.face_selector; }},
    // model and face selector
    {Gate::relation, k_walls, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t {
         return pair(o.model, o.face_selector);
     }},
    // rotation
    {Gate::relation, k_walls, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.z_rotation; }},
    // face selector and rotation
    {Gate::relation, k_walls, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t {
         return pair(o.face_selector, o.z_rotation);
     }},
    // wall sensor control
    {Gate::relation, 0x20, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.control; }},
    // wall sensor model and rotation
    {Gate::relation, 0x20, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t {
         return pair(o.model_or_payload, o.z_rotation);
     }},
    // wall decoration model and rotation
    {Gate::relation, 0x10, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t {
         return pair(o.model_or_payload, o.z_rotation);
     }},
    // alcove payload
    {Gate::relation, 0x08, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.payload; }},
    // alcove payload and rotation
    {Gate::relation, 0x08, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t {
         // The alcove rows read payload, while the sensor and decoration rows read
         // model_or_payload. They are separate fields of the object and not interchangeable here.
         return pair(o.payload, o.z_rotation);
     }},
    // floor sensor control
    {Gate::spatial, 0x04, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.control; }},
    // floor sensor model and rotation
    {Gate::spatial, 0x04, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t {
         return pair(o.model_or_payload, o.z_rotation);
     }},
    // floor sensor extent pair
    {Gate::spatial, 0x04, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t {
         return pair(o.extent_pair[0], o.extent_pair[1]);
     }},
    // floor decoration payload
    {Gate::spatial, 0x02, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.model_or_payload; }},
    // floor decoration rotation
    {Gate::spatial, 0x02, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.z_rotation; }},
    // floor decoration model and rotation
    {Gate::spatial, 0x02, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t {
         return pair(o.model_or_payload, o.z_rotation);
     }},
    // item coordinates
    {Gate::spatial, 0x01, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return pair(o.x, o.y); }},
    // structure-3 model (short count)
    {Gate::relation, k_walls, Admit::resolved,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t { return o.model; }},
    // floor decoration offsets (short count)
    {Gate::spatial, 0x02, Admit::gate,
     [](const ZorvaLevel *, const ZorvaLevelObject &o) -> uint32_t {
         // The offsets enter as raw bytes: 0xFF and 0x01 make 0xFF01. The wall offset receipt
         // further down is where such bytes are read as signed.
         return pair(o.offset_pair[0], o.offset_pair[1]);
     }},
};

}  // namespace

// Runs any table row by number with gate results the caller already holds. Only the flag for that
// row's gate is used. An unknown member number returns -1 but still zeroes out, so the caller
// never sees stale counts.
int zorva_v1_level_selector_receipt_gated(const ZorvaLevel *level, int member,
                                          int32_t relation_ready, int32_t spatial_ready,
                                          ZorvaLevelSelectorReceipt *out) {
    if (!out) return -1;
    if (member < 0 || member >= ZORVA_LEVEL_SELECTOR_MEMBERS) {
        std::memset(out, 0, sizeof *out);
        return -1;
    }
    const Member &m = k_members[member];
    // Comparing with 0 turns the flag into 0 or 1, so walk never sees a negative value and never
    // recomputes the gate. A caller passing -1 is therefore saying ready, not asking for a
    // computation.
    return walk(level, m, m.gate == Gate::relation ? relation_ready != 0 : spatial_ready != 0, out);
}

int zorva_v1_level_structure1a_kind_receipt(const ZorvaLevel *level,
                                            ZorvaLevelSelectorReceipt *out) {
    // The -1 makes walk compute the gate itself. This wrapper and those below pick their row by
    // literal position, so inserting or moving a row in k_members means renumbering them too.
    return walk(level, k_members[0], -1, out);
}

int zorva_v1_level_structure1a_transform_selector_receipt(const ZorvaLevel *level,
                                                          ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[1], -1, out);
}

int zorva_v1_level_structure1f_face_selector_receipt(const ZorvaLevel *level,
                                                     ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[2], -1, out);
}

int zorva_v1_level_structure3_model_face_selector_receipt(const ZorvaLevel *level,
                                                          ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[3], -1, out);
}

int zorva_v1_level_structure1f_rotation_selector_receipt(const ZorvaLevel *level,
                                                         ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[4], -1, out);
}

int zorva_v1_level_structure1f_face_rotation_pair_receipt(const ZorvaLevel *level,
                                                          ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[5], -1, out);
}

int zorva_v1_level_structure1f_wall_sensor_control_selector_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[6], -1, out);
}

int zorva_v1_level_structure1f_wall_sensor_model_rotation_pair_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[7], -1, out);
}

int zorva_v1_level_structure1f_wall_decoration_model_rotation_pair_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[8], -1, out);
}

int zorva_v1_level_structure1f_alcove_payload_selector_receipt(const ZorvaLevel *level,
                                                               ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[9], -1, out);
}

int zorva_v1_level_structure1f_alcove_payload_rotation_pair_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[10], -1, out);
}

int zorva_v1_level_structure1f_floor_sensor_control_selector_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[11], -1, out);
}

int zorva_v1_level_structure1f_floor_sensor_model_rotation_pair_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[12], -1, out);
}

int zorva_v1_level_structure1f_floor_sensor_extent_pair_receipt(const ZorvaLevel *level,
                                                                ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[13], -1, out);
}

int zorva_v1_level_structure1f_floor_decoration_payload_selector_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[14], -1, out);
}

int zorva_v1_level_structure1f_floor_decoration_rotation_selector_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[15], -1, out);
}

int zorva_v1_level_structure1f_floor_decoration_model_rotation_pair_receipt(
    const ZorvaLevel *level, ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[16], -1, out);
}

int zorva_v1_level_structure1f_item_coordinate_pair_receipt(const ZorvaLevel *level,
                                                            ZorvaLevelSelectorReceipt *out) {
    return walk(level, k_members[17], -1, out);
}

int zorva_v1_level_structure3_model_reference_receipt(const ZorvaLevel *level,
                                                      ZorvaLevelShortCountReceipt *out) {
    // Rows 18 and 19 differ from the others only in the receipt their wrappers return. Reached by
    // number through the gated entry, they fill the full selector receipt, including largest.
    return short_walk(level, k_members[18], out);
}

int zorva_v1_level_structure1f_floor_decoration_offset_pair_receipt(
    const ZorvaLevel *level, ZorvaLevelShortCountReceipt *out) {
    return short_walk(level, k_members[19], out);
}

// Writes one binding per textured face, going through the structure-3 entries in directory order.
// count stays 0 unless the whole pass succeeds; after a failure bindings may already hold some
// entries, so go by the result and count, not by the array.
int zorva_v1_level_collect_structure3_face_material_bindings(const ZorvaLevel *level,
                                                             const uint8_t *bytes, size_t size,
                                                             ZorvaFaceMaterialBinding *bindings,
                                                             int capacity, int *count) {
    if (count) *count = 0;
    if (!level || !bytes || !bindings || !count || capacity < 0) return -1;
    const ZorvaLevelStructure3Census &c = level->structure3_census;
    const ZorvaLevelStructure3Directory &d = level->structure3_directory;
    // Relies on the structure-3 results already stored in the level, so those must be in place
    // before this call. bytes must be the file those offsets refer to. The sum is done in 64 bits
    // so that a large offset plus capacity cannot wrap past the size check.
    if (!c.census_done || !d.directory_valid || !level->structure3_entry_headers.headers_ready ||
        !level->structure3_topology.topology_ready ||
        !level->structure3_face_materials.census_done ||
        !level->structure3_face_materials.all_textured_bound || c.file_offset < 0 ||
        c.capacity < 4 || (uint64_t)c.file_offset + (uint64_t)c.capacity > size ||
        d.entry_count < 1 || d.directory_size < 4)
        return -1;
    const uint8_t *s3 = bytes + c.file_offset;
    const uint64_t capacity_bytes = (uint64_t)c.capacity;
    // The directory is 4 bytes followed by a 4-byte offset per entry, so 3 entries need 16 bytes.
    // Checking this once covers every directory read in the loop.
    if (4 + 4 * (uint64_t)d.entry_count > capacity_bytes) return -1;
    int n = 0;
    for (int k = 0; k < d.entry_count; ++k) {
        // An entry runs up to the offset of the next one, and the last up to the capacity. For k =
        // 0 the start is read at byte 4 and the end at byte 8; the last entry must not read a
        // following offset, as there is none.
        const uint64_t at = gk_be32(s3 + 4 + 4 * (uint64_t)k);
        const uint64_t end =
            k + 1 < d.entry_count ? gk_be32(s3 + 8 + 4 * (uint64_t)k) : capacity_bytes;
        // Requires offsets in non-decreasing order and at least 40 bytes per entry, which keeps
        // the header reads at 6 and 16 within the entry.
        if (at >= capacity_bytes || end > capacity_bytes || end < at || end - at < 40) return -1;
        const uint8_t *e = s3 + at;
        // The face table offset counts from the start of structure 3, not from the entry, which is
        // why it is compared with at and end. Those comparisons come first so that end - table
        // cannot wrap, and dividing by the 12-byte record size avoids a multiplication.
        const uint64_t faces = gk_be16(e + 6), table = gk_be32(e + 16);
        // Every face of the entry must fit in what the array has left, not
        // only its textured ones.
        if (table < at || table > end || (end - table) / 12 < faces ||
            faces > (uint64_t)(capacity - n))
            return -1;
        for (uint64_t i = 0; i < faces; ++i) {
            const uint8_t *f = s3 + table + 12 * i;
            // A face without this bit is passed over and uses up no binding number.
            if (!(f[8] & 0x40)) continue;
            // Byte 10 may be only 0 or 8; any other value rejects the whole collection, not just
            // this face.
            if (f[10] != 0 && f[10] != 8) return -1;
            // The binding number is stored in 16 bits, so 65535 is the last that fits.
            if (n >= capacity || n >= 65536) return -1;
            // Numbers run on across entries. If the first entry has three faces and its second is
            // untextured, they get 0 and 1, and the next textured face in a later entry gets 2.
            bindings[n] = {(uint16_t)n, f[11], f[10] == 8 ? 1 : 0};
            ++n;
        }
    }
    // Finding no textured face at all is a failure too, so a successful call yields at least one
    // binding.
    if (n < 1 || n > level->structure3_topology.total_faces) return -1;
    *count = n;
    return 0;
}

namespace {

// Always computes the gate, unlike walk, which can accept a result from its caller.
int32_t gate_ready(const ZorvaLevel *level, Gate gate) {
    if (gate == Gate::relation) {
        ZorvaLevelRelationReceipt r;
        zorva_v1_level_structure1a_relation_receipt(level, &r);
        return r.ready;
    }
    ZorvaLevelSpatialReceipt s;
    zorva_v1_level_structure1f_spatial_receipt(level, &s);
    return s.source_ready;
}

// Relation-gated members admit resolved objects; spatial-gated ones admit
// every candidate once the spatial receipt is ready.
bool admitted(const ZorvaLevelObject &o, Gate gate, int32_t ready) {
    return gate == Gate::relation ? o.relation_resolved != 0 : ready != 0;
}

// Walks the candidates of the sections in mask; visit(object, index) for
// each admitted one. Answers the candidate and admitted counts.
template <typename Visit>
void walk_admitted(const ZorvaLevel *level, uint8_t mask, Gate gate, int32_t ready,
                   int32_t *candidates, int32_t *admitted_count, Visit visit) {
    // Adds to the two counters without resetting them, so callers pass fields of a receipt that
    // was just zeroed. visit runs in object order, which the duplicate tests depend on.
    for (int i = 0; i < level->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        if (o.family < 0 || o.family > 5 || !(mask & (1u << o.family))) continue;
        ++*candidates;
        if (!admitted(o, gate, ready)) continue;
        ++*admitted_count;
        visit(o, i);
    }
}

// Triple and tuple values with the duplicate test against earlier admitted
// objects of the same section.
template <typename Out>
int triple_walk(const ZorvaLevel *level, uint8_t mask, Gate gate,
                uint32_t (*value)(const ZorvaLevelObject &), Out *out, bool tuple) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!level) return 0;
    Out r{};
    // The readiness must be stored before the walk, because the spatial gate decides admission
    // from it.
    r.source_ready = gate_ready(level, gate);
    // Values can use up to 32 bits, too many for a bitset like the ones used for pairs, so earlier
    // values are kept in a list and searched. The cost grows with the square of the admitted
    // count.
    std::vector<std::pair<int, uint32_t>> earlier;
    walk_admitted(level, mask, gate, r.source_ready, &r.candidates, &r.admitted,
                  [&](const ZorvaLevelObject &o, int) {
                      const uint32_t v = value(o);
                      bool duplicate = false;
                      // An equal value in another section does not count as a duplicate. The first
                      // occurrence is unique and every later one a duplicate, so 7, 7, 7 in one
                      // section gives unique 1 and duplicates 2.
                      for (const auto &[family, seen] : earlier)
                          duplicate = duplicate || (family == o.family && seen == v);
                      earlier.push_back({o.family, v});
                      ++(duplicate ? r.duplicates : r.unique);
                      // For a tuple the top byte must be zero as well: control 5 with destination
                      // 0, 0, 0 is 0x05000000, whose low 24 bits are zero but which still counts
                      // as other.
                      ++((v & 0xFFFFFF) == 0 && (!tuple || v == 0) ? r.all_zero : r.other);
                      // The size of the receipt's largest field chooses the form. Three bytes hold
                      // a maximum per position, so (1, 9, 2) and (4, 3, 7) give 4, 9, 7, which
                      // need not be a triple that occurs. Otherwise whole values are compared.
                      if constexpr (sizeof(r.largest) == 3) {
                          for (int k = 0; k < 3; ++k) {
                              // Shifts of 16, 8 and 0 take the bytes back out in the order triple
                              // packed them.
                              const uint8_t b = (uint8_t)(v >> (16 - 8 * k));
                              if (b > r.largest[k]) r.largest[k] = b;
                          }
                      } else {
                          if (v > r.largest) r.largest = v;
                      }
                  });
    r.ready = r.source_ready && r.admitted == r.candidates;
    *out = r;
    return 0;
}

// The first byte is the highest: (1, 2, 3) gives 0x010203. Bits 24 to 31 stay clear, leaving room
// for the control byte of the tuple.
uint32_t triple(uint8_t a, uint8_t b, uint8_t c) {
    return (uint32_t)a << 16 | (uint32_t)b << 8 | c;
}

// Both item receipts share this walk over section 0. location selects item_location with payload;
// otherwise the two attribute bytes are paired.
int item_pair_walk(const ZorvaLevel *level, bool location, ZorvaLevelItemPairReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!level) return 0;
    ZorvaLevelItemPairReceipt r{};
    r.source_ready = gate_ready(level, Gate::spatial);
    std::bitset<65536> seen;
    walk_admitted(level, 0x01, Gate::spatial, r.source_ready, &r.candidates, &r.admitted,
                  [&](const ZorvaLevelObject &o, int) {
                      const uint32_t v = location
                                             ? pair(o.item_location, o.payload)
                                             : pair(o.item_attributes[0], o.item_attributes[1]);
                      ++(seen[v] ? r.repeated : r.distinct);
                      seen[v] = true;
                  });
    r.ready = r.source_ready && r.admitted == r.candidates;
    *out = r;
    return 0;
}

}  // namespace

int zorva_v1_level_structure1f_wall_payload_selector_receipt(const ZorvaLevel *level,
                                                             ZorvaLevelWallPayloadReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!level) return 0;
    ZorvaLevelWallPayloadReceipt r{};
    r.source_ready = gate_ready(level, Gate::relation);
    // Both sections share this set, so a decoration and a sensor with the same byte count as one
    // distinct and one repeated.
    std::bitset<256> seen;
    walk_admitted(level, 0x30, Gate::relation, r.source_ready, &r.candidates, &r.admitted,
                  [&](const ZorvaLevelObject &o, int) {
                      // The mask 0x30 lets through families 4 and 5 only, so whatever is not a
                      // decoration here is a sensor.
                      ++(o.family == 4 ? r.admitted_decorations : r.admitted_sensors);
                      const uint8_t v = o.model_or_payload;
                      ++(v ? r.nonzero_values : r.zero_values);
                      ++(seen[v] ? r.repeated : r.distinct);
                      seen[v] = true;
                      if (v > r.largest) r.largest = v;
                  });
    r.ready = r.source_ready && r.admitted == r.candidates;
    *out = r;
    return 0;
}

int zorva_v1_level_structure1f_wall_sensor_destination_receipt(const ZorvaLevel *level,
                                                               ZorvaLevelTripleReceipt *out) {
    return triple_walk(
        level, 0x20, Gate::relation,
        [](const ZorvaLevelObject &o) {
            return triple(o.destination[0], o.destination[1], o.destination[2]);
        },
        out, false);
}

int zorva_v1_level_structure1f_floor_sensor_destination_receipt(const ZorvaLevel *level,
                                                                ZorvaLevelTripleReceipt *out) {
    return triple_walk(
        level, 0x04, Gate::spatial,
        [](const ZorvaLevelObject &o) {
            return triple(o.destination[0], o.destination[1], o.destination[2]);
        },
        out, false);
}

int zorva_v1_level_structure1f_floor_decoration_control_extent_receipt(
    const ZorvaLevel *level, ZorvaLevelTripleReceipt *out) {
    return triple_walk(
        level, 0x02, Gate::spatial,
        [](const ZorvaLevelObject &o) {
            return triple(o.control, o.extent_pair[0], o.extent_pair[1]);
        },
        out, false);
}

int zorva_v1_level_structure1f_wall_sensor_control_destination_tuple_receipt(
    const ZorvaLevel *level, ZorvaLevelTupleReceipt *out) {
    return triple_walk(
        level, 0x20, Gate::relation,
        [](const ZorvaLevelObject &o) {
            // Control takes the top byte, so two sensors with equal destinations but different
            // controls are not duplicates of each other.
            return (uint32_t)o.control << 24 |
                   triple(o.destination[0], o.destination[1], o.destination[2]);
        },
        out, true);
}

int zorva_v1_level_structure1f_offset_pair_receipt(const ZorvaLevel *level,
                                                   ZorvaLevelOffsetPairReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!level) return 0;
    ZorvaLevelOffsetPairReceipt r{};
    r.source_ready = gate_ready(level, Gate::relation);
    std::bitset<65536> seen;
    // The ranges start at 0 in the cleared receipt, so the first admitted object must set all
    // four. Without this, offsets of 3 and 5 would report a smallest value of 0. If nothing is
    // admitted they stay 0.
    bool first = true;
    walk_admitted(level, k_walls, Gate::relation, r.source_ready, &r.candidates, &r.admitted,
                  [&](const ZorvaLevelObject &o, int) {
                      const uint32_t v = pair(o.offset_pair[0], o.offset_pair[1]);
                      ++(seen[v] ? r.repeated : r.distinct);
                      seen[v] = true;
                      ++(v == 0 ? r.both_zero : r.other);
                      // The same bytes are read as signed for the ranges: 0xFD counts as -3 here,
                      // but as 0xFD in the pair value above.
                      const int32_t a = (int8_t)o.offset_pair[0], b = (int8_t)o.offset_pair[1];
                      if (first || a < r.smallest_first) r.smallest_first = a;
                      if (first || a > r.largest_first) r.largest_first = a;
                      if (first || b < r.smallest_second) r.smallest_second = b;
                      if (first || b > r.largest_second) r.largest_second = b;
                      first = false;
                  });
    r.ready = r.source_ready && r.admitted == r.candidates;
    *out = r;
    return 0;
}

int zorva_v1_level_structure1f_item_attribute_pair_receipt(const ZorvaLevel *level,
                                                           ZorvaLevelItemPairReceipt *out) {
    return item_pair_walk(level, false, out);
}

int zorva_v1_level_structure1f_item_location_pair_receipt(const ZorvaLevel *level,
                                                          ZorvaLevelItemPairReceipt *out) {
    return item_pair_walk(level, true, out);
}

// Defines a function that copies one stored result out of the level and computes nothing. A null
// level gives a zeroed result and still returns 0; only a null out returns -1.
#define ZORVA_STRUCTURE3_COPY(name, type, field)   \
    int name(const ZorvaLevel *level, type *out) { \
        if (!out) return -1;                       \
        if (level)                                 \
            *out = level->field;                   \
        else                                       \
            std::memset(out, 0, sizeof *out);      \
        return 0;                                  \
    }

ZORVA_STRUCTURE3_COPY(zorva_v1_level_structure3_payload_receipt, ZorvaLevelStructure3Census,
                      structure3_census)
ZORVA_STRUCTURE3_COPY(zorva_v1_level_structure3_directory_receipt, ZorvaLevelStructure3Directory,
                      structure3_directory)
ZORVA_STRUCTURE3_COPY(zorva_v1_level_structure3_entry_header_receipt,
                      ZorvaLevelStructure3EntryHeaders, structure3_entry_headers)
ZORVA_STRUCTURE3_COPY(zorva_v1_level_structure3_face_receipt, ZorvaLevelStructure3Topology,
                      structure3_topology)
ZORVA_STRUCTURE3_COPY(zorva_v1_level_structure3_face_material_receipt,
                      ZorvaLevelStructure3FaceMaterials, structure3_face_materials)
ZORVA_STRUCTURE3_COPY(zorva_v1_level_structure3_edge_receipt, ZorvaLevelStructure3Edges,
                      structure3_edges)
ZORVA_STRUCTURE3_COPY(zorva_v1_level_structure3_vector_receipt, ZorvaLevelStructure3Vectors,
                      structure3_vectors)
ZORVA_STRUCTURE3_COPY(zorva_v1_level_structure3_face_geometry_receipt,
                      ZorvaLevelStructure3FaceGeometry, structure3_face_geometry)
ZORVA_STRUCTURE3_COPY(zorva_v1_level_structure3_face_edge_receipt, ZorvaLevelStructure3FaceEdges,
                      structure3_face_edges)
ZORVA_STRUCTURE3_COPY(zorva_v1_level_structure3_face_normal_pair_receipt,
                      ZorvaLevelStructure3FaceNormalPairs, structure3_face_normal_pairs)
ZORVA_STRUCTURE3_COPY(zorva_v1_level_structure3_face_normal_geometry_receipt,
                      ZorvaLevelStructure3FaceNormalGeometry, structure3_face_normal_geometry)

int zorva_v1_level_structure1a_transform_table_receipt(const ZorvaLevel *level,
                                                       const uint8_t *bytes, size_t size,
                                                       ZorvaLevelTransformTableReceipt *out) {
    // The return code works differently from the other receipts here: 1 means the table was
    // verified, and 0 covers every failure, a null out included.
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Set on its own so that failure results carry it too. The success path has to set it again,
    // because it replaces the whole receipt.
    out->constant = 1;
    if (!level || !bytes) return 0;
    const uint64_t block = level->geometry.structure1_file_offset;
    const int32_t models = level->model_count;
    // The tests run left to right, so the size test protects both header reads: the field at 0x10
    // ends at byte 20. The header must give 56 as the table offset and the same model count as the
    // level.
    if (!level->models_copied || models < 0 || models > (int)ZORVA_LEVEL_MAX_MODELS ||
        block + 20 > size || gk_be32(bytes + block + 0x10) != 56 ||
        gk_be32(bytes + block + 0x0C) != (uint32_t)models)
        return 0;
    const uint64_t table = block + 56, table_bytes = 24 * (uint64_t)models;
    // A further 56 bytes must follow the table. With the block at 1000 and 3 models, the table
    // starts at 1056 and takes 72 bytes, so the file must hold at least 1184.
    if (table + table_bytes + 56 > size) return 0;
    for (int32_t m = 0; m < models; ++m) {
        // The first 3 bytes of each 24-byte record must equal the level's copy, which ties the
        // level to these bytes before anything is fingerprinted.
        if (std::memcmp(level->models[m], bytes + table + 24 * (uint64_t)m, 3) != 0) return 0;
    }
    ZorvaLevelTransformTableReceipt r{};
    r.valid = 1;
    r.table_file_offset = (int32_t)table;
    r.model_count = models;
    r.table_bytes = (int32_t)table_bytes;
    // An empty table has fingerprint 0, whereas selector_fingerprint then keeps the hash's start
    // value.
    r.table_fingerprint = models ? zorva_v1_fnv1a64(bytes + table, (size_t)table_bytes) : 0;
    // Chains byte 2 of every record, the byte the relation receipt compares with an object's
    // transform_selector. Table order affects the result.
    uint64_t selectors = ZORVA_FNV64_START;
    for (int32_t m = 0; m < models; ++m)
        selectors = zorva_v1_fnv1a64_continue(selectors, bytes + table + 24 * (uint64_t)m + 2, 1);
    r.selector_fingerprint = selectors;
    r.fingerprints_computed = 1;
    // The nested receipts carry their own ready flags, which do not affect this one: ready below
    // means that the table was verified, not that every wall object was.
    zorva_v1_level_structure1a_relation_receipt(level, &r.relation);
    zorva_v1_level_structure1a_transform_selector_receipt(level, &r.transform_selector);
    r.ready = 1;
    r.constant = 1;
    *out = r;
    return 1;
}

int zorva_v1_level_structure3_mesh_semantic_handoff_receipt(const ZorvaLevel *level,
                                                            ZorvaLevelMeshSemanticHandoff *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->constant = 1;
    if (!level) return 0;
    const ZorvaLevelStructure3Topology &t = level->structure3_topology;
    ZorvaLevelMeshSemanticHandoff r{};
    r.topology_ready = t.topology_ready;
    r.vectors_ready = level->structure3_vectors.vectors_ready;
    r.face_geometry_ready = level->structure3_face_geometry.geometry_ready;
    r.normal_pairs_ready = level->structure3_face_normal_pairs.normal_pairs_ready;
    r.normal_geometry_ready = level->structure3_face_normal_geometry.normal_geometry_ready;
    r.entry_count = t.entry_count;
    r.total_vertices = t.total_vertices;
    r.total_faces = t.total_faces;
    r.total_faces_again = t.total_faces_again;
    r.normals_scanned = level->structure3_vectors.normals_scanned;
    // Needs one scanned normal for each face under both face totals. normal_geometry_ready is
    // reported but left out of this test, so a consumer that needs it must check it separately.
    r.ready = r.topology_ready && r.vectors_ready && r.face_geometry_ready &&
              r.normal_pairs_ready && t.total_faces == r.normals_scanned &&
              t.total_faces_again == r.normals_scanned;
    r.ready_again = r.ready;
    r.constant = 1;
    *out = r;
    return 0;
}
