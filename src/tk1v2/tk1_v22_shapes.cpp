/*
 * Turns dungeon square bytes or view elements into drawing records by way of fixed tables for
 * walls, floors and materials. The shape runtime gathers shape, material, wall and floor into one
 * cell, but only while the presentation mode is V2.2. The shape cache keeps nine such cells,
 * rebuilt as a block by m11_v22_shape_cache_update and read by depth and lateral position. The
 * last part picks the best shape source that is ready and looks up an asset's file through the
 * manifest.
 */
#include "tk1v2/tk1_v22_shapes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/video/presentation_modes_m11.h"
#include "tk1v2/tk1_v22_manifest.h"
#include "tk1v2/tk1_v2_viewport.h"
#include "tk1v2/v22_json_m11.h"
#include "tk1v2/v22_state_lock.h"

namespace {

// The row number is the view square id, so rows must not be reordered. Row 2 also serves as the
// fallback for ids outside the table.
const M11_V22_WallShape g_wall_shapes[M11_V22_WALL_SHAPE_COUNT] = {
    {106, -1, 0.5f, 0.85f, 0.8f, {0, 0, 0}, 0, 0, 0},  // D3 left
    {105, -1, 0.5f, 0.85f, 0.8f, {0, 0, 0}, 0, 0, 1},  // D3 right
    {107, -1, 0.6f, 0.85f, 0.9f, {0, 0, 0}, 0, 1, 0},  // D3 centre
    {101, -1, 0.6f, 0.8f, 0.7f, {0, 0, 0}, 0, 0, 0},   // D2 left
    {100, -1, 0.6f, 0.8f, 0.7f, {0, 0, 0}, 0, 0, 1},   // D2 right
    {102, -1, 0.7f, 0.8f, 0.8f, {0, 0, 0}, 0, 0, 0},   // D2 centre
    {96, -1, 0.8f, 0.75f, 0.6f, {0, 0, 0}, 0, 0, 0},   // D1 left
    {95, -1, 0.8f, 0.75f, 0.6f, {0, 0, 0}, 0, 0, 1},   // D1 right
    {97, -1, 0.9f, 0.75f, 0.7f, {0, 0, 0}, 1, 0, 0},   // D1 centre
    {94, -1, 1.0f, 0.7f, 0.5f, {0, 0, 0}, 0, 0, 0},    // D0 left
    {93, -1, 1.0f, 0.7f, 0.5f, {0, 0, 0}, 0, 0, 1},    // D0 right
    {-1, -1, 1.0f, 0.7f, 0.5f, {0, 0, 0}, 0, 0, 0},    // D0 centre: the party's own square
    {86, -1, 0.9f, 0.6f, 0.4f, {0, 0, 0}, 1, 0, 0},    // other
};

// Nine values per entry; the ninth is not handed out.
struct FloorEntry {
    int32_t graphic, graphic_2, variant, pit, stairs, direction;
    float height_offset, light, further;
};

// Rows are picked by number in m11_v22_floor_shape_get: 0 for plain floor, 3 for a pit, 4 and 5
// for stairs.
const FloorEntry g_floor_shapes[M11_V22_FLOOR_SHAPE_COUNT] = {
    {78, -1, 0, 0, 0, 0, 0.0f, 0.9f, 0.0f},    // plain floor
    {-1, -1, 1, 0, 0, 0, 0.0f, 0.85f, 0.0f},   // variant 1
    {-1, -1, 2, 0, 0, 0, 0.0f, 0.8f, 0.0f},    // variant 2
    {-1, -1, 0, 1, 0, 0, -20.0f, 1.0f, 0.0f},  // pit
    {109, -1, 0, 0, 1, 0, 0.0f, 0.8f, 0.0f},   // stairs, bit 3 clear
    {116, -1, 0, 0, 1, 1, 0.0f, 0.8f, 0.0f},   // stairs, bit 3 set
};

// The shape functions refer to these rows by literal index: 1 for floors, pits and stairs, 2 for
// doors, 4 for the teleporter field, and 0 or 3 for walls. Moving a row changes the look of all
// shapes that name it.
const M11_V22_Material g_builtin_materials[M11_V22_MATERIAL_COUNT] = {
    {97, -1, -1, -1, {0.85f, 0.0f, 0.0f}}, {78, -1, -1, -1, {0.9f, 0.0f, 0.0f}},
    {86, -1, -1, -1, {0.6f, 0.15f, 0.0f}}, {-1, -1, -1, -1, {0.3f, 0.9f, 0.0f}},
    {76, -1, -1, -1, {0.5f, 0.0f, 1.0f}},  {-1, -1, -1, -1, {0.1f, 0.0f, 0.8f}},
};

bool g_shapes_initialised = false;

// A zeroed cache is the valid empty state: populated is 0 and each cell is inactive. Only an
// update sets populated, and only a reset clears it.
struct ShapeCache {
    Tk1V2ShapeCell cells[3][3];  // [depth 1-3][lateral -1..1]
    int32_t populated;
};
ShapeCache s_v22_shape_cache = {};

const char *const kSourceNames[4] = {"V1_ORIGINAL", "V2_FILTERED", "V2_UPSCALED", "V2_MODERN"};

// Every shape starts from this record, so a case sets only what differs. The values go by position
// and must follow the member order of M11_V22_ShapeParams.
M11_V22_ShapeParams default_shape() {
    return {M11_V22_SHAPE_WALL, -1, -1, 0, -1, 1, 240.0f, 120.0f, 20.0f, 0, 0, 0.8f};
}

M11_V22_ShapeParams wall_of(const M11_V22_WallShape &w) {
    M11_V22_ShapeParams s = default_shape();
    s.type = w.inscription_slot ? M11_V22_SHAPE_WALL_INSCRIPTION : M11_V22_SHAPE_WALL;
    s.graphic_index = w.graphic_index;
    // A door frame wins over occlusion. The comparison is strict, so a wall with an occlusion of
    // exactly 0.7f gets material 3 and anything above it material 0.
    s.material_index = w.door_frame ? 2 : (w.occlusion > 0.7f ? 0 : 3);
    s.flipped = w.flipped;
    s.roughness = w.roughness;
    return s;
}

// The last value handed out is the caller's factor; the table's own ninth value is left behind.
M11_V22_FloorShape floor_of(int entry, float factor) {
    const FloorEntry &e = g_floor_shapes[entry];
    return {e.graphic,   e.graphic_2,     e.variant, e.pit, e.stairs,
            e.direction, e.height_offset, e.light,   factor};
}

// Guards the index arithmetic used on the cache: within these limits depth - 1 and lateral + 1
// both stay between 0 and 2.
bool cache_index_ok(int32_t depth, int32_t lateral) {
    return depth >= 1 && depth <= 3 && lateral >= -1 && lateral <= 1;
}

}  // namespace

M11_V22_ShapeParams m11_v22_shape_for_cell(uint8_t square, int32_t, int32_t depth,
                                           int32_t lateral) {
    M11_V22_ShapeParams s = default_shape();
    // The top three bits give the square type, 0 to 7. Byte 0x68 is 104, and 104 / 32 gives type
    // 3; its bit 0x08 is set, so it becomes flipped stairs with graphic 116. Byte 0x60 has the bit
    // clear and gets graphic 109.
    switch (square >> 5) {
    case 0: {
        const int32_t id = tk1_v2_vp_square_id(depth, lateral);
        // Only type 0 depends on where the square stands in the view. Ids from 12 upward take the
        // far centre wall of row 2 and not the "other" row.
        return wall_of(g_wall_shapes[id >= 12 ? 2 : id]);
    }
    case 1:
        s.type = M11_V22_SHAPE_FLOOR;
        s.graphic_index = 78;
        s.material_index = 1;
        break;
    case 2:
        s.type = M11_V22_SHAPE_PIT;
        s.material_index = 1;
        break;
    case 3:
        s.type = (square & 0x08) ? M11_V22_SHAPE_STAIRS_FLIP : M11_V22_SHAPE_STAIRS;
        s.graphic_index = (square & 0x08) ? 116 : 109;
        s.material_index = 1;
        break;
    case 4:
        s.type = M11_V22_SHAPE_DOOR_FRONT;
        s.graphic_index = 86;
        s.material_index = 2;
        break;
    case 5:
        s.type = M11_V22_SHAPE_TELEPORTER_FIELD;
        s.graphic_index = 76;
        s.material_index = 4;
        s.layer_count = 3;
        break;
    case 6:
        s.type = M11_V22_SHAPE_WALL;
        s.material_index = 0;
        break;
    // Type 7 keeps the default record, which is a wall.
    default: break;
    }
    return s;
}

// Works from an element that has already been classified, where m11_v22_shape_for_cell decodes the
// raw byte. The two results are not interchangeable: a front door has two layers here but the
// default count there. An unlisted element keeps the default wall.
M11_V22_ShapeParams m11_v22_shape_for_view_square(int32_t square_id, int32_t element) {
    M11_V22_ShapeParams s = default_shape();
    switch (element) {
    case TK1_V2_ELEMENT_WALL: return wall_of(m11_v22_wall_shape_get(square_id));
    case TK1_V2_ELEMENT_CORRIDOR:
        s.type = M11_V22_SHAPE_FLOOR;
        s.graphic_index = 78;
        s.material_index = 1;
        break;
    case TK1_V2_ELEMENT_PIT:
        s.type = M11_V22_SHAPE_PIT;
        s.material_index = 1;
        break;
    case TK1_V2_ELEMENT_TELEPORTER:
        s.type = M11_V22_SHAPE_TELEPORTER_FIELD;
        s.material_index = 4;
        s.layer_count = 3;
        break;
    // The side views of doors and stairs are flat surfaces, so they are built as walls with a
    // graphic of their own.
    case TK1_V2_ELEMENT_DOOR_SIDE:
        s.type = M11_V22_SHAPE_WALL;
        s.graphic_index = 86;
        s.material_index = 2;
        break;
    case TK1_V2_ELEMENT_DOOR_FRONT:
        s.type = M11_V22_SHAPE_DOOR_FRONT;
        s.graphic_index = 86;
        s.material_index = 2;
        s.layer_count = 2;
        break;
    case TK1_V2_ELEMENT_STAIRS_SIDE:
        s.type = M11_V22_SHAPE_WALL;
        s.graphic_index = 96;
        s.material_index = 0;
        break;
    case TK1_V2_ELEMENT_STAIRS_FRONT:
        s.type = M11_V22_SHAPE_STAIRS;
        s.graphic_index = 109;
        s.material_index = 1;
        break;
    default: break;
    }
    return s;
}

M11_V22_WallShape m11_v22_wall_shape_get(int32_t square_id) {
    // A negative or too large id yields row 2, so callers always receive a filled record.
    return g_wall_shapes[(square_id < 0 || square_id >= M11_V22_WALL_SHAPE_COUNT) ? 2 : square_id];
}

M11_V22_FloorShape m11_v22_floor_shape_get(uint8_t square) {
    switch (square >> 5) {
    case 3: return floor_of((square & 0x08) ? 5 : 4, 0.85f);
    case 2: return floor_of(3, 1.0f);
    // Everything that is neither stairs nor a pit gets the plain floor, wall bytes included,
    // because the runtime asks for a floor for every square.
    default: return floor_of(0, 0.9f);
    }
}

const M11_V22_Material *m11_v22_material_get(int32_t index) {
    // Never returns null: an index outside the table, such as -1, yields material 0. The pointer
    // refers to a constant table, so a copied cell may keep it.
    return &g_builtin_materials[(index < 0 || index >= M11_V22_MATERIAL_COUNT) ? 0 : index];
}

int32_t m11_v22_material_count(void) { return M11_V22_MATERIAL_COUNT; }

void m11_v22_shapes_init(void) { g_shapes_initialised = true; }

const char *m11_v22_shapes_source_evidence(void) {
    return "tk1 V2.2 shapes: square type (byte / 32) to wall, floor, pit, stairs, door or "
           "teleporter-field shape; walls by view square (DUNVIEW.C wall sets 93-107, door "
           "frame 86), floors 78, stairs 109/116, field 76; six built-in materials\n";
}

// ---- shape runtime ------------------------------------------------------------

Tk1V2ShapeCell tk1_v2_shape_runtime_for_cell(uint8_t square, int32_t value, int32_t depth,
                                             int32_t lateral) {
    // Outside V2.2 the cell goes back zeroed, with a null material pointer, so callers must test
    // active before using the rest.
    Tk1V2ShapeCell cell{};
    if (!tk1_v2_shape_runtime_v22_active()) return cell;
    cell.active = 1;
    cell.shape = m11_v22_shape_for_cell(square, value, depth, lateral);
    cell.material = m11_v22_material_get(cell.shape.material_index);
    // The wall is filled in for every square type, not just for walls. A depth outside 1 to 3 has
    // no view square here and takes row 12, the "other" wall.
    cell.wall = m11_v22_wall_shape_get(
        (depth >= 1 && depth <= 3) ? tk1_v2_vp_square_id(depth, lateral) : 12);
    cell.floor = m11_v22_floor_shape_get(square);
    return cell;
}

int32_t tk1_v2_shape_runtime_composition(const uint8_t squares[12], const int32_t depths[12],
                                         const int32_t laterals[12], int32_t value,
                                         Tk1V2ShapeCell cells[12]) {
    // One missing array refuses the whole call and leaves cells untouched. Otherwise the result is
    // 12 even when the mode is off and all twelve cells are inactive.
    if (!squares || !depths || !laterals || !cells) return 0;
    for (int i = 0; i < 12; ++i) {
        cells[i] = tk1_v2_shape_runtime_for_cell(squares[i], value, depths[i], laterals[i]);
    }
    return 12;
}

int tk1_v2_shape_runtime_v22_active(void) { return tk1_v2_presentation_mode_is_v22(); }

const char *tk1_v2_shape_runtime_source_evidence(void) {
    return "tk1 V2.2 shape runtime: active only while the presentation mode is V2.2; shape, "
           "material, wall of the view square and floor of the square byte per cell\n";
}

// ---- shape cache ----------------------------------------------------------------

void m11_v22_shape_cache_update(int32_t, const uint8_t squares[9]) {
    // Set even when squares is null: the cache then counts as filled, with nine hidden squares.
    s_v22_shape_cache.populated = 1;
    for (int d = 0; d < 3; ++d) {
        for (int l = 0; l < 3; ++l) {
            Tk1V2ShapeCell &cell = s_v22_shape_cache.cells[d][l];
            // Cleared first so that a hidden square does not keep the cell of the previous update.
            cell = Tk1V2ShapeCell{};
            // The input runs depth by depth, left to right. Index 5 is d = 1 and l = 2, which
            // means depth 2 and lateral 1.
            const uint8_t square = squares ? squares[d * 3 + l] : (uint8_t)M11_V22_SQUARE_HIDDEN;
            if (square != M11_V22_SQUARE_HIDDEN) {
                cell = tk1_v2_shape_runtime_for_cell(square, 0, d + 1, l - 1);
            }
        }
    }
}

const Tk1V2ShapeCell *m11_v22_shape_cache_get(int32_t depth, int32_t lateral) {
    // Null means not filled yet or outside the nine squares. Otherwise the pointer leads into the
    // cache itself, so the next update or reset changes what it shows.
    if (!s_v22_shape_cache.populated || !cache_index_ok(depth, lateral)) return nullptr;
    return &s_v22_shape_cache.cells[depth - 1][lateral + 1];
}

int m11_v22_shape_cache_active(int32_t depth, int32_t lateral) {
    if (!cache_index_ok(depth, lateral)) return 0;
    // Needs no test of populated, because an empty cache has active at 0 throughout.
    return s_v22_shape_cache.cells[depth - 1][lateral + 1].active;
}

int m11_v22_shape_cache_populated(void) { return s_v22_shape_cache.populated; }

void m11_v22_shape_cache_reset(void) { s_v22_shape_cache = ShapeCache{}; }

const char *m11_v22_shape_cache_source_evidence(void) {
    return "tk1 V2.2 shape cache: nine squares (depths 1-3, left, centre, right) refilled by the "
           "dungeon view every frame; 255 marks a square its visibility rules hide\n";
}

// ---- shape sources and paths --------------------------------------------------------

int32_t m11_v22_best_available_shape_source(int32_t requested) {
    if (requested == M11_V22_SOURCE_V2_FILTERED) return M11_V22_SOURCE_V2_FILTERED;
    // The original source and any unknown number both come back as 0, the entry named V1_ORIGINAL.
    if (requested != M11_V22_SOURCE_V2_UPSCALED && requested != M11_V22_SOURCE_V2_MODERN) return 0;
    // A modern request that cannot be met drops into the upscaled check below, so with a cold EPX
    // cache both messages are printed and the result is filtered.
    if (requested == M11_V22_SOURCE_V2_MODERN) {
        if (m11_v22_get_installed() && m11_v22_modern_assets_available()) {
            return M11_V22_SOURCE_V2_MODERN;
        }
        std::fputs(
            "[V2.2] reviewed V2.2 modern pack not available, falling back to "
            "source-backed V2.1 upscaled\n",
            stderr);
    }
    if (m11_v22_get_epx_cache_warm()) return M11_V22_SOURCE_V2_UPSCALED;
    std::fputs("[V2.2] EPX cache cold, falling back to V2.0 filtered\n", stderr);
    return M11_V22_SOURCE_V2_FILTERED;
}

const char *m11_v22_shape_source_name(int32_t source) {
    return (source >= 0 && source <= 3) ? kSourceNames[source] : "UNKNOWN";
}

int m11_v22_get_shape_path(const char *category, const char *asset_id, char *out, size_t size) {
    // Emptied before the arguments are checked, so a caller that ignores the return value still
    // finds an empty string.
    if (out && size > 0) out[0] = '\0';
    if (!category || !category[0] || !asset_id || !asset_id[0] || !out || size == 0) return 0;
    char manifest[M11_V22_PATH_SIZE];
    std::snprintf(manifest, sizeof manifest, "%s", m11_v22_get_manifest_path());
    size_t length = 0;
    char *text = m11_v22_read_text_file(manifest, M11_V22_MANIFEST_MAX_BYTES, &length);
    if (!text) return 0;
    int found = 0;
    const char *end = text + length;
    const char *key = length > 0 ? m11_v22_find_quoted_key(text, end, category) : nullptr;
    // The category's list runs from the first '[' after its key to the first ']' after that, so an
    // entry is found only if it stands before that bracket.
    const char *open =
        key ? static_cast<const char *>(std::memchr(key, '[', (size_t)(end - key))) : nullptr;
    const char *close =
        open ? static_cast<const char *>(std::memchr(open, ']', (size_t)(end - open))) : nullptr;
    if (close) {
        // Just two spellings of the id pair are recognised, with no blank or one blank after the
        // colon. The id is matched exactly, quotes included, so "wall" does not match "wall2".
        const std::string tight = "\"id\":\"" + std::string(asset_id) + "\"";
        const std::string spaced = "\"id\": \"" + std::string(asset_id) + "\"";
        const std::string region(open, (size_t)(close - open));
        size_t at = region.find(tight);
        if (at == std::string::npos) at = region.find(spaced);
        if (at != std::string::npos) {
            // The nearest braces around the match delimit the entry, which keeps source_file from
            // being taken from a neighbour. For category "walls" and asset "a1", the entry
            // {"id":"a1","source_file":"x.png"} yields x.png, which is then resolved for that
            // category beside the manifest.
            const size_t obj_start = region.rfind('{', at);
            const size_t obj_end = region.find('}', at);
            if (obj_start != std::string::npos && obj_end != std::string::npos) {
                char source[256];
                // Positions in region count from the '[', so they are added to open to get back
                // into the file text.
                const char *obj = open + obj_start;
                if (m11_v22_read_string_after_key(obj, open + obj_end + 1, "source_file", source,
                                                  sizeof source)) {
                    found = m11_v22_resolve_beside_manifest(manifest, category, source, out, size);
                }
            }
        }
    }
    std::free(text);
    // Clears anything the resolver may have written before it failed, so a non-empty out goes with
    // a return of 1.
    if (!found) out[0] = '\0';
    return found;
}
