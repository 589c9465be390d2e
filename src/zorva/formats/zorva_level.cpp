// Loading a title E level into its record. Every offset read from the file
// is checked with 64-bit sums before the bytes behind it are read.
#include "zorva/formats/zorva_level.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/formats/zorva_vdp1.h"

namespace {

// The standard 32-bit FNV-1a starting value.
constexpr uint32_t k_fnv32_start = 0x811C9DC5u;

// The grid is 64 by 64. The accessors call this before forming y * 64 + x, since x = 64 would
// otherwise land on the next row.
bool inside(int x, int y) { return x >= 0 && y >= 0 && x < 64 && y < 64; }

// Unpacks the eight-byte square records into parallel arrays that share one index, y * 64 + x. It
// relies on the level being zeroed, because some fields are written only under a condition and
// animated_squares is counted up.
void decode_squares(ZorvaLevel *level, const uint8_t *block, uint32_t grid) {
    for (uint32_t i = 0; i < ZORVA_LEVEL_SQUARES; ++i) {
        const uint8_t *s = block + grid + 8 * i;
        const uint32_t collision = zorva_v1_dgn_square_collision_ref(s);
        const uint32_t relation = zorva_v1_dgn_square_relation_ref(s);
        // A five-bit number split over two bytes: the low four bits of byte 0, then the top bit of
        // byte 1. Bytes 0x43 and 0x80 give 3 * 2 + 1 = 7.
        const uint8_t floor = (uint8_t)((s[0] & 0x0F) * 2 + (s[1] >> 7));
        const uint8_t selector = (s[1] >> 1) & 3;
        // The reference 4095 means no collision record and makes the square kind 0. Otherwise bit
        // 0 of byte 1 chooses between 8 and 1.
        level->square_kind[i] = collision == 4095 ? 0 : (s[1] & 1) ? 8 : 1;
        level->collision_ref[i] = (uint16_t)collision;
        level->floor_material[i] = floor;
        // A low nibble of 3 marks an animated floor, whose material number doubles as the sequence
        // id. Materials stop at 31, so 255 can stand for none.
        level->animation_id[i] = (s[4] & 0x0F) == 3 ? floor : 255;
        // Selectors 1 to 3 pick header bytes 0x09 to 0x0B; selector 0 stores material 0.
        level->ceiling_material[i] = selector ? block[0x08 + selector] : 0;
        level->side_materials[i][0] = level->side_materials[i][1] = s[3];
        level->side_materials[i][2] = level->side_materials[i][3] = s[4];
        level->height_plane[i] = s[3];
        level->slope_kind[i] = (s[1] >> 4) & 3;
        level->geometry_class[i] = s[0] >> 6;
        level->relation_ref_all[i] = (uint16_t)relation;
        level->relation_flag[i] = s[4] >> 7;
        // Without the flag this entry stays 0, which is also a usable index, so readers must test
        // relation_flag first. The unconditional value is kept in relation_ref_all.
        if (s[4] & 0x80) level->relation_ref[i] = (uint16_t)relation;
        if ((s[4] & 0x0F) == 3) ++level->animated_squares;
    }
}

// Structure 2's directory and its receipt; the directory stays empty when
// the structure or a record is bad.
void load_textures(ZorvaLevel *level, const uint8_t *bytes, size_t size) {
    // Position and capacity are counted in sectors, while the used size is in bytes. All three at
    // zero mean the structure is absent.
    const uint32_t first = gk_be16(bytes + 0x14), sectors = gk_be16(bytes + 0x16);
    const uint32_t byte_size = gk_be32(bytes + 0x18);
    if (first == 0 && sectors == 0 && byte_size == 0) return;
    const uint64_t offset = (uint64_t)first * ZORVA_DGN_SECTOR,
                   capacity = (uint64_t)sectors * ZORVA_DGN_SECTOR;
    if (first == 0 || sectors == 0 || byte_size < 20 || offset + capacity > size ||
        byte_size > capacity)
        return;
    const uint8_t *s2 = bytes + offset;
    uint32_t count = 0, at = 0;
    bool terminated = false;
    while ((uint64_t)at + 2 <= byte_size) {
        // The end marker is only two bytes long, so it is looked for before a whole 20-byte record
        // is required. It may be the last thing in the structure.
        if (gk_be16(s2 + at) == 0xFFFF) {
            terminated = true;
            break;
        }
        // A cut-off record or a full table leaves the loop with terminated still false, which
        // discards the directory below.
        if ((uint64_t)at + 20 > byte_size || count >= ZORVA_LEVEL_MAX_TEXTURES) break;
        const uint8_t *r = s2 + at;
        ZorvaLevelTexture t{gk_be16(r),     gk_be16(r + 2),  gk_be16(r + 4), gk_be16(r + 6),
                            gk_be16(r + 8), gk_be32(r + 12), gk_be32(r + 16)};
        // Image ids must count up from 0 in step with their position; a gap or a repeat ends the
        // walk as a bad record.
        if (t.image_id != count || (t.encoding != 8 && t.encoding != 40) || !t.width || !t.height)
            break;
        level->textures[count++] = t;
        at += 20;
    }
    ZorvaLevelTextureDirectoryReceipt &d = level->texture_directory;
    if (!terminated) {
        // Records read before the fault are wiped too, so the table agrees with a texture_count of
        // 0.
        std::memset(level->textures, 0, sizeof level->textures);
        return;
    }
    d.texture_count = (int32_t)count;
    d.directory_terminated = 1;
    d.terminator_offset = d.terminator_offset_again = (int32_t)at;
    // The payload begins right behind the two-byte marker: three textures put the marker at 60 and
    // the payload at 62.
    const uint32_t payload = at + 2;
    d.payload_start = (int32_t)payload;
    d.payload_size = (int32_t)(byte_size > payload ? byte_size - payload : 0);
    for (uint32_t k = payload; k < byte_size; ++k)
        (s2[k] ? d.nonzero_payload_bytes : d.zero_payload_bytes)++;
    // Whole words only, so an odd last byte appears in the byte counts but not here. A payload
    // from 62 to a size of 67 has two words and five bytes.
    for (uint32_t k = payload; (uint64_t)k + 1 < byte_size; k += 2) {
        ++d.payload_words;
        (gk_be16(s2 + k) ? d.nonzero_words : d.zero_words)++;
    }
    // Byte 0x1B is the lowest byte of the size field, so its bit 0 tells whether the size is odd.
    d.odd_size_flag = bytes[0x1B] & 1;
    std::vector<uint32_t> refs;
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t r : {level->textures[i].image_offset, level->textures[i].palette_offset}) {
            // Zero means no image or palette offset and is left out of the reference counts.
            if (r) refs.push_back(r);
        }
    }
    d.references = (int32_t)refs.size();
    for (size_t i = 0; i < refs.size(); ++i) {
        const uint32_t r = refs[i];
        if (r >= payload && r < byte_size)
            ++d.references_inside;
        else
            ++d.references_outside;
        // Being in range asks for two readable bytes, being inside for just one. A reference to
        // the very last byte is inside but not in range.
        if (r >= payload && (uint64_t)r + 2 <= byte_size) ++d.references_in_range;
        if (r & 1) ++d.odd_references;
        bool seen = false;
        // Only earlier references are compared, so the first use counts as distinct and later ones
        // as repeats.
        for (size_t j = 0; j < i && !seen; ++j) seen = refs[j] == r;
        (seen ? d.repeated_references : d.distinct_references)++;
    }
    d.all_inside = d.references > 0 && d.references_outside == 0;
    d.all_even = d.all_inside && d.odd_references == 0;
    d.all_in_range = d.all_inside && d.references_in_range == d.references;
    // Unlike all_inside, this also holds when there are no references at all.
    d.envelope_bounded =
        d.references_outside == 0 && d.odd_references == 0 && d.references_in_range == d.references;
    d.envelope_checked = 1;
    int spans = d.envelope_bounded;
    for (uint32_t i = 0; i < count && spans; ++i) {
        const ZorvaLevelTexture &t = level->textures[i];
        const uint64_t pixels = (uint64_t)t.width * t.height;
        // Encoding 40 takes two bytes a pixel and encoding 8 half a byte, rounded up. An 8 by 8
        // image needs 128 or 32 bytes. The 64-bit product holds even the largest 16-bit sizes.
        const uint64_t need = t.encoding == 40  ? pixels * 2
                              : t.encoding == 8 ? (pixels + 1) / 2
                                                : 0;
        if (!need || t.image_offset < payload || t.image_offset + need > byte_size) spans = 0;
        // A palette spans 32 bytes from its offset, and a zero offset skips the test.
        if (t.palette_offset &&
            (t.palette_offset < payload || t.palette_offset + 32ull > byte_size))
            spans = 0;
    }
    d.texture_spans_inside = spans;
}

// Gathers statistics on the raw bytes without interpreting them. The caller has already checked
// that all the sectors lie inside the file.
void structure3_census(ZorvaLevelStructure3Census &c, const uint8_t *s3, uint32_t first,
                       uint32_t sectors) {
    const uint32_t capacity = sectors * ZORVA_DGN_SECTOR;
    c.present = 1;
    c.first_sector = (int32_t)first;
    c.sector_count = c.sector_count_again = (int32_t)sectors;
    c.file_offset = (int32_t)(first * ZORVA_DGN_SECTOR);
    c.capacity = (int32_t)capacity;
    // Position 0 is a real result, so -1 stands for nothing found. The first_ fields also use the
    // negative value to tell that they are still unset.
    c.first_nonzero = c.last_nonzero = c.first_run_start = c.last_run_start = -1;
    c.first_nonempty_sector = c.last_nonempty_sector = -1;
    c.first_sector_run_start = c.last_sector_run_start = -1;
    bool seen[256] = {};
    uint32_t hash = k_fnv32_start;
    int32_t run = 0, sector_run = 0;
    for (uint32_t k = 0; k < capacity; ++k) {
        const uint8_t b = s3[k];
        hash = gk_fnv1a32_word(hash, b);
        if (!seen[b]) seen[b] = true, ++c.distinct_byte_values;
        if (k && b != s3[k - 1]) ++c.byte_changes;
        if (b) {
            ++c.nonzero_bytes;
            if (c.first_nonzero < 0) c.first_nonzero = (int32_t)k;
            c.last_nonzero = (int32_t)k;
            // A run starts at the first nonzero byte after a zero or at the beginning. Bytes 0 5 5
            // 0 7 give two runs: the first at 1 with length 2, the last at 4 with length 1.
            if (run++ == 0) {
                ++c.nonzero_runs;
                if (c.first_run_start < 0) c.first_run_start = (int32_t)k;
                c.last_run_start = (int32_t)k;
            }
            // While the first run is still the latest, its length keeps growing; once a second run
            // begins, the stored value is frozen.
            if (c.last_run_start == c.first_run_start) c.first_run_length = run;
            c.last_run_length = run;
            if (run > c.longest_run) c.longest_run = run;
        } else {
            ++c.zero_bytes;
            run = 0;
        }
    }
    // Hashes 0 and 1 are both stored as 1, so a finished census does not show a zero hash.
    c.fnv1a32 = hash <= 1 ? 1 : hash;
    for (uint32_t s = 0; s < sectors; ++s) {
        bool empty = true;
        // A sector counts as empty only when all its bytes are zero; the scan stops at the first
        // other byte. The run counting below works as for bytes, with sectors as the unit.
        for (uint32_t k = 0; k < ZORVA_DGN_SECTOR && empty; ++k)
            empty = !s3[s * ZORVA_DGN_SECTOR + k];
        if (empty) {
            ++c.empty_sectors;
            sector_run = 0;
            continue;
        }
        ++c.nonempty_sectors;
        if (c.first_nonempty_sector < 0) c.first_nonempty_sector = (int32_t)s;
        c.last_nonempty_sector = (int32_t)s;
        if (sector_run++ == 0) {
            ++c.sector_runs;
            if (c.first_sector_run_start < 0) c.first_sector_run_start = (int32_t)s;
            c.last_sector_run_start = (int32_t)s;
        }
        if (c.last_sector_run_start == c.first_sector_run_start)
            c.first_sector_run_length = sector_run;
        c.last_sector_run_length = sector_run;
        if (sector_run > c.longest_sector_run) c.longest_sector_run = sector_run;
    }
    c.census_done = 1;
}

// Checks the entry directory first and then each entry's header. The later passes take offsets
// from these tables without checking them again, so they depend on headers_ready.
void structure3_headers(ZorvaLevel *level, const uint8_t *s3, uint32_t capacity) {
    ZorvaLevelStructure3Directory &d = level->structure3_directory;
    d.present = d.checked = 1;
    const uint32_t count = capacity >= 4 ? gk_be32(s3) : 0;
    // The directory is a count word followed by one offset word per entry, so three entries end at
    // byte 16. The 64-bit sum keeps a huge count from wrapping to a small size.
    const uint64_t dir_end = 4 + 4ull * count;
    if (count >= 1 && dir_end <= capacity) {
        bool valid = true;
        uint32_t previous = 0;
        for (uint32_t k = 0; k < count && valid; ++k) {
            const uint32_t at = gk_be32(s3 + 4 + 4 * k);
            if (k == 0) d.first_entry_offset = (int32_t)at;
            d.last_entry_offset_examined = (int32_t)at;
            // Offsets must rise strictly and stay behind the directory, so no two entries start
            // together and the entry sizes below cannot go negative. On a fault,
            // last_entry_offset_examined keeps the offset that failed.
            valid = at >= dir_end && at < capacity && (k == 0 || at > previous);
            previous = at;
        }
        if (valid) {
            d.entry_count = (int32_t)count;
            d.directory_size = (int32_t)dir_end;
            d.directory_valid = d.directory_valid_again = 1;
        }
    }
    ZorvaLevelStructure3EntryHeaders &h = level->structure3_entry_headers;
    h.checked = 1;
    h.directory_valid = d.directory_valid;
    h.entry_count = d.entry_count;
    h.header_size = 40;
    if (!d.directory_valid) return;
    bool all = true;
    for (uint32_t k = 0; k < count; ++k) {
        const uint64_t at = gk_be32(s3 + 4 + 4 * k);
        // An entry reaches to the start of the next one, and the last reaches to the end of the
        // structure.
        const uint64_t end = k + 1 < count ? gk_be32(s3 + 8 + 4 * k) : capacity;
        if (end - at < 40) {
            all = false;
            break;
        }
        const uint8_t *e = s3 + at;
        const uint64_t vertices = gk_be16(e + 4), faces = gk_be16(e + 6);
        const uint64_t vt = gk_be32(e + 8), ft = gk_be32(e + 16), nt = gk_be32(e + 20);
        // The tables must be packed without gaps: a 40-byte header, then vertices, faces and
        // normals at 12 bytes each. An entry at 16 with 8 vertices and 6 faces has them at 56, 152
        // and 224 and ends at 296.
        if (vt != at + 40 || ft != vt + 12 * vertices || nt != ft + 12 * faces ||
            nt + 12 * faces > end) {
            all = false;
            break;
        }
        // Totals cover the entries accepted so far, so after a bad entry they describe only those
        // before it.
        ++h.entries_examined;
        h.total_vertices += (int32_t)vertices;
        h.total_faces += (int32_t)faces;
        const uint32_t kind = gk_be32(e);
        (kind == 0 ? h.kind_zero : kind == 256 ? h.kind_256 : h.kind_other)++;
    }
    // There is one normal for each face, which the table check above has already required.
    h.total_normals = h.total_faces;
    h.entries_examined_again = h.entries_examined;
    h.all_headers_valid = all;
    h.headers_ready = h.headers_ready_again = all && h.entries_examined == (int32_t)count;
}

// Callers may pass a frame code minus its base. A code below the base wraps to a value far above
// any 16-bit image id and finds nothing.
bool texture_exists(const ZorvaLevel *level, uint32_t index) {
    if (!level->texture_directory.directory_terminated) return false;
    for (int32_t i = 0; i < level->texture_directory.texture_count; ++i) {
        if (level->textures[i].image_id == index) return true;
    }
    return false;
}

// One mesh entry's tables, as the entry headers checked them.
struct MeshEntry {
    const uint8_t *vertices, *faces, *normals;
    uint32_t vertex_count, face_count;
};

// Reads offsets and counts as they stand, so it may be used only once headers_ready is set.
MeshEntry mesh_entry(const uint8_t *s3, uint32_t k) {
    const uint8_t *e = s3 + gk_be32(s3 + 4 + 4 * k);
    return {s3 + gk_be32(e + 8), s3 + gk_be32(e + 16), s3 + gk_be32(e + 20), gk_be16(e + 4),
            gk_be16(e + 6)};
}

// Fills all four indexes but returns how many to use: 5 6 7 7 is a triangle and 5 6 7 8 a
// quadrilateral. Duplicates elsewhere, as in 5 5 6 7, still count as four corners.
uint32_t face_corners(const uint8_t *face, uint16_t *v) {
    for (int c = 0; c < 4; ++c) v[c] = gk_be16(face + 2 * c);
    return v[2] == v[3] ? 3 : 4;  // a third index equal to the fourth marks a triangle
}

// Follows parents up to the vertex that is its own parent. The array must hold each vertex as its
// own parent before the first join.
uint32_t find_root(uint32_t *parent, uint32_t v) {
    while (parent[v] != v) v = parent[v];
    return v;
}

// Runs of equal keys in a sorted list: calls run(length) for each.
template <typename T, typename F>
void for_each_run(const T *keys, size_t n, F run) {
    // Equal keys must be adjacent: 3 3 5 calls run with 2 and then 1. An empty list makes no call.
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && keys[j] == keys[i]) ++j;
        run(j - i);
        i = j;
    }
}

// Walks each entry's faces to count vertex use, vertex pairs and connected parts. The edge,
// vector, face-edge, normal and material passes all wait for the topology_ready flag set at its
// end.
void structure3_topology(ZorvaLevel *level, const uint8_t *s3) {
    ZorvaLevelStructure3Topology &t = level->structure3_topology;
    const ZorvaLevelStructure3EntryHeaders &h = level->structure3_entry_headers;
    t.headers_ready = h.headers_ready;
    if (!h.headers_ready) return;
    const uint32_t entries = (uint32_t)h.entry_count;
    t.entry_count = h.entry_count;
    t.total_vertices = h.total_vertices;
    t.total_faces = t.total_faces_again = h.total_faces;
    // Assumed true and cleared by the first face that points past its entry's vertices.
    t.indexes_in_range = 1;
    std::unique_ptr<uint32_t[]> parent(new (std::nothrow) uint32_t[65536]);
    std::unique_ptr<uint32_t[]> refs(new (std::nothrow) uint32_t[65536]);
    // Counts are 16-bit, so an entry has at most 65,535 faces, and four distinct corners form six
    // pairs.
    std::unique_ptr<uint32_t[]> pairs(new (std::nothrow) uint32_t[6 * 65536]);
    if (!parent || !refs || !pairs) return;  // the group stays not ready
    for (uint32_t k = 0; k < entries; ++k) {
        const MeshEntry m = mesh_entry(s3, k);
        // The buffers are shared by all entries and are reset here only for the vertices this
        // entry has.
        for (uint32_t v = 0; v < m.vertex_count; ++v) parent[v] = v, refs[v] = 0;
        size_t pair_count = 0;
        for (uint32_t f = 0; f < m.face_count; ++f) {
            const uint8_t *face = m.faces + 12 * f;
            uint16_t v[4];
            const uint32_t corners = face_corners(face, v);
            const uint8_t flags = face[8], kind = face[10];
            if (flags & 0x40) ++t.textured_faces;
            if (flags & 0x01) ++t.flag0_faces;
            if (kind == 0)
                ++t.kind0_faces;
            else if (kind == 8)
                ++t.kind8_faces;
            else if (kind & 0x80)
                ++t.kind_bit7_faces;
            else
                ++t.other_kind_faces;
            (corners == 3 ? t.triangles : t.quadrilaterals)++;
            t.face_corners += (int32_t)corners;
            bool in_range = true;
            for (uint32_t c = 0; c < corners; ++c) in_range = in_range && v[c] < m.vertex_count;
            // A bad index would reach outside refs and parent, so the face is skipped. It has
            // already been counted as a triangle or quadrilateral, but not in faces_by_distinct.
            if (!in_range) {
                t.indexes_in_range = 0;
                continue;
            }
            uint16_t distinct[4];
            uint32_t n = 0;
            for (uint32_t c = 0; c < corners; ++c) {
                ++t.vertex_references;
                ++refs[v[c]];
                bool seen = false;
                for (uint32_t d = 0; d < n; ++d) seen = seen || distinct[d] == v[c];
                if (!seen) distinct[n++] = v[c];
                // Each corner's group is joined to that of the face's first corner, so a triangle
                // 4 5 6 ends in one group. Groups that share a vertex merge in the same way.
                const uint32_t a = find_root(parent.get(), v[0]), b = find_root(parent.get(), v[c]);
                if (a != b) parent[b] = a;
            }
            t.distinct_vertices += (int32_t)n;
            t.repeated_corners += (int32_t)(corners - n);
            // The first corner is distinct by definition, so n is at least 1 and the index runs
            // from 0 to 3.
            ++t.faces_by_distinct[n - 1];
            // All pairs of a face are taken, diagonals included, which differs from the boundary
            // edges counted in the edge passes.
            for (uint32_t i = 0; i < n; ++i) {
                for (uint32_t j = i + 1; j < n; ++j) {
                    const uint32_t lo = distinct[i] < distinct[j] ? distinct[i] : distinct[j];
                    // The xor of both values with the smaller leaves the larger: for 9 and 4, 9 ^
                    // 4 ^ 4 is 9.
                    const uint32_t hi = distinct[i] ^ distinct[j] ^ lo;
                    // Putting the smaller index in the upper half gives a pair one key whatever
                    // its order. The pair 4, 9 becomes 4 * 65536 + 9 = 262153.
                    pairs[pair_count++] = lo * 65536 + hi;
                }
            }
        }
        t.vertex_pairs += (int32_t)pair_count;
        std::qsort(pairs.get(), pair_count, sizeof(uint32_t), zorva_v1_compare_u32);
        for_each_run(pairs.get(), pair_count, [&t](size_t run) {
            ++t.distinct_pairs;
            // A pair seen three times adds one distinct pair and two repeats, so the two counts
            // sum back to vertex_pairs.
            t.repeated_pair_occurrences += (int32_t)(run - 1);
            (run == 1 ? t.pairs_once : t.pairs_more_than_once)++;
            if ((int32_t)run > t.largest_pair_multiplicity)
                t.largest_pair_multiplicity = (int32_t)run;
        });
        uint32_t referenced = 0, components = 0;
        for (uint32_t v = 0; v < m.vertex_count; ++v) {
            // An unused vertex is its own root and would look like a separate component, so it is
            // skipped before roots are counted.
            if (!refs[v]) continue;
            ++referenced;
            // Each component has exactly one root, so counting roots counts components.
            if (find_root(parent.get(), v) == v) ++components;
            if ((int32_t)refs[v] > t.largest_vertex_references)
                t.largest_vertex_references = (int32_t)refs[v];
        }
        t.referenced_vertices += (int32_t)referenced;
        t.unreferenced_vertices += (int32_t)(m.vertex_count - referenced);
        // An entry without vertices also counts as all referenced, because 0 equals 0, and as
        // having no component.
        if (m.vertex_count == 0) ++t.entries_without_vertices;
        (referenced == m.vertex_count ? t.entries_all_referenced : t.entries_with_unreferenced)++;
        t.components += (int32_t)components;
        (components == 0   ? t.entries_no_component
         : components == 1 ? t.entries_one_component
                           : t.entries_several_components)++;
    }
    // These checks compare totals that were accumulated along different paths. A skipped face or a
    // missed count shows up as a disagreement.
    t.vertex_counts_consistent =
        t.referenced_vertices + t.unreferenced_vertices == t.total_vertices &&
        t.vertex_references == t.face_corners;
    t.face_counts_consistent = t.faces_by_distinct[0] + t.faces_by_distinct[1] +
                                       t.faces_by_distinct[2] + t.faces_by_distinct[3] ==
                                   t.total_faces &&
                               t.face_corners == t.repeated_corners + t.distinct_vertices;
    t.entry_counts_consistent =
        t.entries_all_referenced + t.entries_with_unreferenced == t.entry_count;
    t.components_plausible = t.components <= t.referenced_vertices;
    t.component_classes_consistent =
        t.entries_no_component + t.entries_one_component + t.entries_several_components ==
        t.entry_count;
    t.pair_counts_consistent = t.distinct_pairs + t.repeated_pair_occurrences == t.vertex_pairs;
    t.pair_classes_consistent = t.pairs_once + t.pairs_more_than_once == t.distinct_pairs;
    t.entries_inside = 1;
    // Faces whose kind is not 0 or 8 and has bit 7 clear also block readiness, as does any index
    // out of range.
    t.topology_ready = t.indexes_in_range && t.vertex_counts_consistent &&
                       t.face_counts_consistent && t.entry_counts_consistent &&
                       t.components_plausible && t.component_classes_consistent &&
                       t.pair_counts_consistent && t.pair_classes_consistent && t.entries_inside &&
                       t.other_kind_faces == 0 &&
                       t.triangles * 3 + t.quadrilaterals * 4 == t.vertex_references;
}

// Counts how often each boundary edge is used, whatever its direction, with the edges of all
// entries in one sorted list.
void structure3_edges(ZorvaLevel *level, const uint8_t *s3) {
    ZorvaLevelStructure3Edges &e = level->structure3_edges;
    const ZorvaLevelStructure3Topology &t = level->structure3_topology;
    e.topology_ready = t.topology_ready;
    if (!t.topology_ready) return;
    e.entry_count = t.entry_count;
    // A closed outline has as many edges as corners, so the number of vertex references is the
    // exact size of the list.
    const size_t total = (size_t)t.vertex_references;
    std::unique_ptr<uint64_t[]> keys(new (std::nothrow) uint64_t[total ? total : 1]);
    if (!keys) return;
    size_t n = 0;
    for (uint32_t k = 0; k < (uint32_t)t.entry_count; ++k) {
        const MeshEntry m = mesh_entry(s3, k);
        for (uint32_t f = 0; f < m.face_count; ++f) {
            uint16_t v[4];
            const uint32_t corners = face_corners(m.faces + 12 * f, v);
            for (uint32_t c = 0; c < corners && n < total; ++c) {
                // The entry number goes above the vertex index, which separates equal indexes of
                // different entries: entry 1, vertex 3 gives 65539. The modulo closes the outline,
                // so a triangle's last edge runs from corner 2 to corner 0.
                const uint32_t a = k * 65536 + v[c], b = k * 65536 + v[(c + 1) % corners];
                // An edge with equal ends is counted here and still kept in the list, so the total
                // matches the corners. The per-entry pass below leaves such edges out.
                if (a == b) ++e.degenerate_edges;
                // The smaller end always goes into the upper 32 bits, so both directions of an
                // edge produce the same key.
                keys[n++] = a < b ? (uint64_t)a << 32 | b : (uint64_t)b << 32 | a;
            }
        }
    }
    e.edges_collected = (int32_t)n;
    // for_each_run counts only neighbours, so the keys have to be sorted first.
    std::qsort(keys.get(), n, sizeof(uint64_t), zorva_v1_dgn_structure3_edge_compare);
    for_each_run(keys.get(), n, [&e](size_t run) {
        ++e.distinct_edges;
        (run == 1 ? e.used_once : run == 2 ? e.used_twice : e.used_more)++;
        if ((int32_t)run > e.largest_multiplicity) e.largest_multiplicity = (int32_t)run;
    });
    e.all_collected = e.edges_collected == t.triangles * 3 + t.quadrilaterals * 4;
    e.classes_consistent = e.distinct_edges == e.used_once + e.used_twice + e.used_more;
}

// Coordinates are 32-bit in the file; 64-bit members hold the difference of any two of them
// exactly.
struct Vec {
    int64_t x, y, z;
};

// Reads three signed big-endian words. Normals have the same 12-byte layout and are read through
// this too.
Vec vertex(const uint8_t *vertices, uint32_t i) {
    const uint8_t *v = vertices + 12 * i;
    return {(int32_t)gk_be32(v), (int32_t)gk_be32(v + 4), (int32_t)gk_be32(v + 8)};
}

Vec sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Differences of 32-bit coordinates need 33 bits, their products 66: the
// sums are taken in 128 bits so no file can overflow them.
__int128 dot(Vec a, Vec b) {
    return (__int128)a.x * b.x + (__int128)a.y * b.y + (__int128)a.z * b.z;
}

// Gives the sign of n · (d1 × d2), which tells whether the corners turn the way the normal points.
// Normal (0,0,1) with edges (1,0,0) and (0,1,0) gives 1; swapping the edges gives -1.
int sign_of_normal_cross(Vec n, Vec d1, Vec d2) {
    const __int128 cx = (__int128)d1.y * d2.z - (__int128)d1.z * d2.y;
    const __int128 cy = (__int128)d1.z * d2.x - (__int128)d1.x * d2.z;
    const __int128 cz = (__int128)d1.x * d2.y - (__int128)d1.y * d2.x;
    // Each term stays below 2^32 x 2^67, well inside 128 bits.
    const __int128 s = cx * n.x + cy * n.y + cz * n.z;
    return s > 0 ? 1 : s < 0 ? -1 : 0;
}

// Inputs come from 32-bit coordinates or their differences, so the negation cannot overflow.
int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

// Measures normals against unit length and against their faces' edges, then classifies faces as
// collinear or not. It fills three result groups, two of which structure3_face_normal_geometry
// reads later.
void structure3_vectors(ZorvaLevel *level, const uint8_t *s3) {
    ZorvaLevelStructure3Vectors &r = level->structure3_vectors;
    ZorvaLevelStructure3FaceNormalPairs &p = level->structure3_face_normal_pairs;
    const ZorvaLevelStructure3Topology &t = level->structure3_topology;
    r.topology_ready = p.topology_ready = t.topology_ready;
    if (!t.topology_ready) return;
    r.total_vertices = t.total_vertices;
    r.total_faces = t.total_faces;
    p.entry_count = t.entry_count;
    int64_t largest_coordinate = 0;
    for (uint32_t k = 0; k < (uint32_t)t.entry_count; ++k) {
        const MeshEntry m = mesh_entry(s3, k);
        for (uint32_t v = 0; v < m.vertex_count; ++v) {
            const Vec a = vertex(m.vertices, v);
            ++r.vertices_scanned;
            if (a.x || a.y || a.z) ++r.nonzero_vertices;
            for (int64_t c : {a.x, a.y, a.z})
                largest_coordinate = abs64(c) > largest_coordinate ? abs64(c) : largest_coordinate;
        }
        bool entry_unit = true;
        for (uint32_t f = 0; f < m.face_count; ++f) {
            const Vec n = vertex(m.normals, f);
            ++r.normals_scanned;
            // Each square is at most 2^62, so the sum of three fits in an unsigned 64-bit value,
            // though not in a signed one.
            const uint64_t length =
                (uint64_t)(n.x * n.x) + (uint64_t)(n.y * n.y) + (uint64_t)(n.z * n.z);
            // A component of 65536 stands for 1.0, so a unit normal has squared length 2^32.
            // Taking the larger minus the smaller avoids an unsigned wrap.
            const uint64_t deviation =
                length > (1ull << 32) ? length - (1ull << 32) : (1ull << 32) - length;
            if (deviation > r.largest_unit_deviation) r.largest_unit_deviation = deviation;
            // The tolerance is on the squared length. A normal (0,0,65537) is off by 131073 and
            // passes; (0,0,65538) is off by 262148 and just fails.
            if (deviation <= 0x40000) {
                ++r.unit_normals;
            } else {
                ++r.nonunit_normals;
                entry_unit = false;
            }
            uint16_t idx[4];
            const uint32_t corners = face_corners(m.faces + 12 * f, idx);
            // A quadrilateral is split along the diagonal from corner 0 to corner 2; a triangle
            // uses only the first row.
            const uint32_t triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (uint32_t tri = 0; tri < (corners == 4 ? 2u : 1u); ++tri) {
                const Vec a = vertex(m.vertices, idx[triangles[tri][0]]);
                const Vec d1 = sub(vertex(m.vertices, idx[triangles[tri][1]]), a);
                const Vec d2 = sub(vertex(m.vertices, idx[triangles[tri][2]]), a);
                const int o = sign_of_normal_cross(n, d1, d2);
                (o > 0   ? r.positive_orientation
                 : o < 0 ? r.negative_orientation
                         : r.zero_orientation)++;
                for (const Vec &e : {d1, d2}) {
                    __int128 product = dot(n, e);
                    if (product < 0) product = -product;
                    // The product can exceed 64 bits, so it is capped before it is stored in the
                    // 64-bit maximum. The bound test below uses the full value.
                    const uint64_t wide =
                        product > (__int128)UINT64_MAX ? UINT64_MAX : (uint64_t)product;
                    if (wide > r.largest_edge_normal_product) r.largest_edge_normal_product = wide;
                    // An exact perpendicular gives 0. The allowance is half the sum of the edge's
                    // absolute components, rounded up, which covers a normal whose components are
                    // each off by half a unit. Edge (3,-4,0) allows 4.
                    const __int128 bound = ((__int128)abs64(e.x) + abs64(e.y) + abs64(e.z) + 1) / 2;
                    ++r.edge_normal_tests;
                    (product <= bound ? r.tests_within_bound : r.tests_beyond_bound)++;
                }
            }
        }
        if (entry_unit) ++p.entries_all_unit;
    }
    r.zero_orientation_again = r.zero_orientation;
    r.all_normals_unit = r.nonunit_normals == 0;
    // Products beyond the bound and unexpected orientations are counted but do not block
    // readiness. The expected test count is two for a triangle and four for a quadrilateral.
    r.vectors_ready = r.all_normals_unit && r.vertices_scanned == r.total_vertices &&
                      r.normals_scanned == r.total_faces &&
                      r.edge_normal_tests == t.triangles * 2 + t.quadrilaterals * 4;
    p.vectors_ready = r.vectors_ready;
    p.normals_scanned = r.normals_scanned;
    p.unit_normals = r.unit_normals;
    p.nonunit_normals = r.nonunit_normals;
    p.consistent = t.topology_ready && p.normals_scanned == t.total_faces &&
                   p.unit_normals + p.nonunit_normals == t.total_faces;
    p.normal_pairs_ready =
        p.consistent && p.nonunit_normals == 0 && p.entries_all_unit == t.entry_count;

    ZorvaLevelStructure3FaceGeometry &g = level->structure3_face_geometry;
    g.topology_ready = t.topology_ready;
    g.vectors_ready = r.vectors_ready;
    g.total_faces = t.total_faces;
    // The magnitude of the lowest 32-bit value is 2^31, one more than the field can hold, so it is
    // capped.
    g.largest_abs_coordinate =
        (int32_t)(largest_coordinate > 0x7FFFFFFF ? 0x7FFFFFFF : largest_coordinate);
    g.coordinates_inside = largest_coordinate < 0x100000;
    // The collinearity helper runs only on unit-normal meshes with coordinates below 0x100000.
    // Otherwise the face counts stay zero and geometry_ready stays clear, but the largest
    // coordinate is already recorded.
    if (!r.vectors_ready || !g.coordinates_inside) return;
    for (uint32_t k = 0; k < (uint32_t)t.entry_count; ++k) {
        const MeshEntry m = mesh_entry(s3, k);
        for (uint32_t f = 0; f < m.face_count; ++f) {
            uint16_t idx[4];
            const uint32_t corners = face_corners(m.faces + 12 * f, idx);
            ++g.faces_scanned;
            (zorva_v1_structure3_face_has_noncollinear_vertices(m.vertices, idx, (int)corners)
                 ? g.noncollinear_faces
                 : g.collinear_faces)++;
        }
    }
    g.counts_consistent = g.faces_scanned == g.total_faces &&
                          g.noncollinear_faces + g.collinear_faces == g.faces_scanned;
    g.geometry_ready =
        g.counts_consistent && g.coordinates_inside && g.topology_ready && g.vectors_ready;
}

// Counts edges entry by entry and keeps their direction, so an edge shared by two faces can be
// told apart as run through in opposite ways or in the same way.
void structure3_face_edges(ZorvaLevel *level, const uint8_t *s3) {
    ZorvaLevelStructure3FaceEdges &r = level->structure3_face_edges;
    const ZorvaLevelStructure3Topology &t = level->structure3_topology;
    r.topology_ready = t.topology_ready;
    if (!t.topology_ready) return;
    r.entry_count = t.entry_count;
    r.total_faces = t.total_faces;
    // At most four edges a face and 65,535 faces an entry.
    std::unique_ptr<uint64_t[]> keys(new (std::nothrow) uint64_t[4 * 65536]);
    if (!keys) return;
    for (uint32_t k = 0; k < (uint32_t)t.entry_count; ++k) {
        const MeshEntry m = mesh_entry(s3, k);
        size_t n = 0;
        for (uint32_t f = 0; f < m.face_count; ++f) {
            uint16_t v[4];
            const uint32_t corners = face_corners(m.faces + 12 * f, v);
            r.corners += (int32_t)corners;
            for (uint32_t c = 0; c < corners; ++c) {
                const uint32_t a = v[c], b = v[(c + 1) % corners];
                // Edges with equal ends have no direction and are left out of the list; the
                // consistency check adds them back to reach the corner count.
                if (a == b) {
                    ++r.degenerate_edges;
                    continue;
                }
                ++r.directed_edges;
                const uint64_t lo = a < b ? a : b, hi = a < b ? b : a;
                // The lowest bit holds the direction, so both directions sort next to each other
                // and match once it is shifted off. Edge 4 to 9 gives 524306 and 9 to 4 gives
                // 524307.
                keys[n++] = lo * 131072 + hi * 2 + (a > b ? 1 : 0);
            }
        }
        std::qsort(keys.get(), n, sizeof(uint64_t), zorva_v1_dgn_structure3_edge_compare);
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            while (j < n && keys[j] >> 1 == keys[i] >> 1) ++j;
            const size_t run = j - i;
            ++r.distinct_edges;
            if (run == 1) {
                ++r.used_once;
            } else if (run == 2) {
                // Two faces that wind alike cross their common edge in opposite directions, so
                // twice_same marks a pair whose windings disagree.
                ++r.used_twice;
                ((keys[i] & 1) != (keys[i + 1] & 1) ? r.twice_opposite : r.twice_same)++;
            } else {
                ++r.used_three_or_more;
            }
            if ((int32_t)run > r.largest_multiplicity) r.largest_multiplicity = (int32_t)run;
            i = j;
        }
    }
    r.consistent = r.directed_edges + r.degenerate_edges == r.corners &&
                   r.distinct_edges == r.used_once + r.used_twice + r.used_three_or_more &&
                   r.used_twice == r.twice_opposite + r.twice_same;
    r.ready = r.consistent && t.topology_ready;
}

// Tests whether each face is flat with respect to its normal and which way it winds. It must
// follow structure3_vectors, whose readiness flags and largest coordinate it reads.
void structure3_face_normal_geometry(ZorvaLevel *level, const uint8_t *s3) {
    ZorvaLevelStructure3FaceNormalGeometry &r = level->structure3_face_normal_geometry;
    const ZorvaLevelStructure3Topology &t = level->structure3_topology;
    r.topology_ready = t.topology_ready;
    r.vectors_ready = level->structure3_vectors.vectors_ready;
    r.normal_pairs_ready = level->structure3_face_normal_pairs.normal_pairs_ready;
    r.total_faces = t.total_faces;
    // The limit here is half of the one used for the collinearity pass, so a mesh may pass that
    // one and still be skipped here.
    r.coordinates_inside =
        r.topology_ready && level->structure3_face_geometry.largest_abs_coordinate < 0x80000;
    if (!r.normal_pairs_ready || !r.coordinates_inside) return;
    for (uint32_t k = 0; k < (uint32_t)t.entry_count; ++k) {
        const MeshEntry m = mesh_entry(s3, k);
        for (uint32_t f = 0; f < m.face_count; ++f) {
            uint16_t idx[4];
            const uint32_t corners = face_corners(m.faces + 12 * f, idx);
            const Vec n = vertex(m.normals, f), first = vertex(m.vertices, idx[0]);
            ++r.faces_scanned;
            bool on_plane = true;
            for (uint32_t c = 0; c < corners; ++c) {
                ++r.corners_tested;
                // The test is exact, with no rounding allowance. The first corner is compared with
                // itself and so counts as on the plane for each face.
                if (dot(n, sub(vertex(m.vertices, idx[c]), first)) == 0)
                    ++r.vertices_on_plane;
                else
                    on_plane = false;
            }
            (on_plane ? r.on_plane_faces : r.off_plane_faces)++;
            // One test a face, on its first non-collinear triple of corners.
            int winding = 0;
            bool tested = false;
            // Triples are taken in corner order, 0 1 2, 0 1 3, 0 2 3, then 1 2 3, which keeps the
            // face's own turning direction. A face whose corners are all collinear stays at 0 and
            // counts as winding_zero.
            for (uint32_t i = 0; i < corners && !tested; ++i) {
                for (uint32_t j = i + 1; j < corners && !tested; ++j) {
                    for (uint32_t c = j + 1; c < corners && !tested; ++c) {
                        const uint16_t triple[3] = {idx[i], idx[j], idx[c]};
                        if (!zorva_v1_structure3_face_has_noncollinear_vertices(m.vertices, triple,
                                                                                3))
                            continue;
                        const Vec a = vertex(m.vertices, idx[i]);
                        winding = sign_of_normal_cross(n, sub(vertex(m.vertices, idx[j]), a),
                                                       sub(vertex(m.vertices, idx[c]), a));
                        tested = true;
                    }
                }
            }
            (winding > 0   ? r.winding_positive
             : winding < 0 ? r.winding_negative
                           : r.winding_zero)++;
        }
    }
    // Off-plane faces and negative windings are only reported; readiness asks that the counts add
    // up.
    r.consistent = r.faces_scanned == r.total_faces &&
                   r.on_plane_faces + r.off_plane_faces == r.faces_scanned &&
                   r.vertices_on_plane <= r.corners_tested &&
                   r.winding_positive + r.winding_negative + r.winding_zero == r.faces_scanned;
    r.normal_geometry_ready = r.consistent && r.normal_pairs_ready && r.coordinates_inside &&
                              r.topology_ready && r.vectors_ready;
}

// Binds every textured face to a directory texture (kind 0) or a sequence
// (kind 8).
void structure3_face_materials(ZorvaLevel *level, const uint8_t *s3) {
    // Needs the texture directory and the sequences to be loaded, so the loader runs it after
    // copy_sequences and not with the other mesh passes.
    ZorvaLevelStructure3FaceMaterials &r = level->structure3_face_materials;
    const ZorvaLevelStructure3Topology &t = level->structure3_topology;
    r.topology_ready = t.topology_ready;
    r.total_faces = level->structure3_entry_headers.total_faces;
    if (!t.topology_ready || !level->structure3_directory.directory_valid ||
        !level->structure3_entry_headers.headers_ready || !level->structure3_census.census_done ||
        level->structure3_directory.entry_count < 1)
        return;
    // The material index is one byte, so 256 flags cover it. They span all entries, so a texture
    // used by two meshes is distinct once and repeated once.
    bool static_seen[256] = {}, animated_seen[256] = {};
    for (uint32_t k = 0; k < (uint32_t)level->structure3_directory.entry_count; ++k) {
        const MeshEntry m = mesh_entry(s3, k);
        for (uint32_t f = 0; f < m.face_count; ++f) {
            const uint8_t *face = m.faces + 12 * f;
            if (!(face[8] & 0x40)) {
                ++r.untextured_faces;
                continue;
            }
            ++r.textured_faces;
            const uint8_t kind = face[10], index = face[11];
            if (kind == 0) {
                ++r.static_faces;
                (texture_exists(level, index) ? r.static_bound : r.static_unbound)++;
                (static_seen[index] ? r.repeated_static_uses : r.distinct_static_textures)++;
                static_seen[index] = true;
            } else if (kind == 8) {
                ++r.animated_faces;
                bool found = false;
                // Sequences are matched by their stored id, not by their position in the table.
                for (int32_t q = 0; q < level->sequence_count && !found; ++q)
                    found = level->sequences[q].sequence_id == index;
                (found ? r.animated_bound : r.animated_unbound)++;
                (animated_seen[index] ? r.repeated_animated_uses : r.distinct_animated_ids)++;
                animated_seen[index] = true;
            } else {
                // Kinds with bit 7 set pass the topology check but end up here when the face is
                // textured, which clears all_textured_bound.
                ++r.other_kind_faces;
            }
        }
    }
    r.all_textured_bound = r.textured_faces == t.textured_faces && r.static_unbound == 0 &&
                           r.animated_unbound == 0 && r.other_kind_faces == 0;
    r.counts_consistent =
        r.textured_faces + r.untextured_faces == r.total_faces &&
        r.static_faces + r.animated_faces + r.other_kind_faces == r.textured_faces;
    r.census_done = level->structure3_census.census_done;
}

// Flattens the six record sections into one object list, keeping the section number as family.
// Records are read at the offsets that the layout step produced, so nothing is copied unless both
// of its flags are set.
void copy_objects(ZorvaLevel *level, const uint8_t *bytes, const ZorvaDgnStructure1Layout &l) {
    static const uint32_t sizes[6] = {8, 12, 16, 12, 12, 16};
    const ZorvaDgnStructure1f &f = l.structure1f;
    if (!f.valid || !f.coordinate_check) return;
    int32_t n = 0;
    for (uint32_t k = 0; k < ZORVA_DGN_1F_SECTIONS; ++k) {
        for (uint32_t i = 0; i < f.section_counts[k]; ++i) {
            // Section offsets count from the structure 1 block. In family 2, with 16-byte records,
            // the second record lies 16 bytes after the section start.
            const uint32_t at = l.block_file_offset + f.section_offsets[k] + i * sizes[k];
            const uint8_t *r = bytes + at;
            ZorvaLevelObject &o = level->objects[n++];
            o.family = (int32_t)k;
            o.tag = r[0];
            // Families 0 to 2 carry their own grid position. The others name a model record
            // instead and get their place from resolve_relations.
            if (k <= 2) o.x = r[1], o.y = r[2];
            if (k == 0) {
                o.item_location = r[3];
                o.payload = r[4];
                o.item_attributes[0] = r[5];
                o.item_attributes[1] = r[7];
            } else if (k == 1) {
                o.offset_pair[0] = r[3];
                o.offset_pair[1] = r[4];
                o.model_or_payload = r[5];
                o.z_rotation = r[6];
                o.control = r[7];
                o.extent_pair[0] = r[8];
                o.extent_pair[1] = r[9];
            } else if (k == 2) {
                o.model_or_payload = r[5];
                o.z_rotation = r[6];
                o.extent_pair[0] = r[10];
                o.extent_pair[1] = r[11];
                // In family 2 one byte serves as both sensor and control, while family 5 reads
                // them from bytes 9 and 12.
                o.sensor_byte = r[12];
                o.control = r[12];
                o.destination[0] = r[13], o.destination[1] = r[14], o.destination[2] = r[15];
            } else {
                o.face_selector = r[1];
                o.structure1a_index = gk_be16(r + 2);
                o.z_rotation = r[4];
                o.offset_pair[0] = r[5];
                o.offset_pair[1] = r[6];
                if (k == 3)
                    o.payload = r[7];
                else
                    o.model_or_payload = r[7];
                if (k == 5) {
                    o.sensor_byte = r[9];
                    o.control = r[12];
                    o.destination[0] = r[13], o.destination[1] = r[14], o.destination[2] = r[15];
                }
            }
            o.record_file_offset = (int32_t)at;
            o.record_size = (int32_t)sizes[k];
            // The fingerprint covers the whole raw record, including bytes that were not unpacked
            // into fields.
            o.record_fingerprint = zorva_v1_fnv1a64(r, sizes[k]);
        }
    }
    level->object_count = n;
}

// Finds the square that owns each object of families 3 to 5 through their shared model index.
// Squares, models and objects must all be filled before this runs.
void resolve_relations(ZorvaLevel *level) {
    if (!level->models_copied || level->model_count == 0) return;
    std::vector<uint32_t> squares((size_t)level->model_count, 0),
        last((size_t)level->model_count, 0);
    for (uint32_t i = 0; i < ZORVA_LEVEL_SQUARES; ++i) {
        const uint32_t r = level->relation_ref[i];
        // The flag is needed because an unset relation_ref reads as 0 and would otherwise count as
        // a claim on model 0.
        if (level->relation_flag[i] && r < (uint32_t)level->model_count) {
            ++squares[r];
            last[r] = i;
        }
    }
    for (int32_t n = 0; n < level->object_count; ++n) {
        ZorvaLevelObject &o = level->objects[n];
        if (o.family < 3 || o.structure1a_index >= (uint32_t)level->model_count) continue;
        if (squares[o.structure1a_index] != 1) continue;  // no owner, or two squares claim it
        o.relation_resolved = 1;
        // The square index is split back into column and row: 130 gives x = 2 and y = 2.
        o.owner_x = (int32_t)(last[o.structure1a_index] % 64);
        o.owner_y = (int32_t)(last[o.structure1a_index] / 64);
        o.model = level->models[o.structure1a_index][1];
        o.transform_selector = level->models[o.structure1a_index][2];
    }
}

// Reads the sequence descriptors and scans each frame list, noting which frames have a texture.
// The texture directory has to be loaded first.
void copy_sequences(ZorvaLevel *level, const uint8_t *bytes, const ZorvaDgnStructure1Layout &l) {
    const ZorvaDgnStructure1g &g = l.structure1g;
    if (!g.valid) return;
    const uint8_t *s = bytes + l.block_file_offset + g.slot_offset;
    const uint32_t length = g.bytes_to_block_end;
    // The last descriptor is not turned into a sequence, so a count of 4 yields three.
    for (uint32_t i = 0; i + 1 < g.descriptor_count && i < ZORVA_LEVEL_MAX_SEQUENCES - 1; ++i) {
        const uint8_t *d = s + 4 + 8 * i;
        ZorvaLevelSequence &q = level->sequences[level->sequence_count++];
        q.sequence_id = d[0];
        q.first_frame_code = gk_be16(d + 4);
        q.start_word = gk_be16(d + 6);
        // Lower codes leave texture_index and texture_bound at 0, so such a sequence counts as
        // unbound in the loader's final check.
        if (q.first_frame_code > 331) {
            q.texture_index = (uint16_t)(q.first_frame_code - ZORVA_DGN_FIRST_FRAME_CODE);
            q.texture_bound = texture_exists(level, q.texture_index);
        }
        // Start positions count four-byte units behind the header. The scan ends at 0xFFFF or at
        // the end of the block, whichever comes first.
        for (uint64_t at = g.header_size + 4ull * q.start_word; at + 4 <= length; at += 4) {
            const uint16_t code = gk_be16(s + at);
            ++q.words_scanned;
            if (code == 0xFFFF) break;
            if (code == 0xFFFE) {
                // Jumps are counted but not followed; the scan goes on with the next unit.
                ++q.jump_words;
            } else {
                ++q.frame_words;
                (texture_exists(level, code - ZORVA_DGN_FIRST_FRAME_CODE) ? q.frames_bound
                                                                          : q.frames_unbound)++;
            }
        }
    }
}

}  // namespace

// Loads all parts in the order their dependencies require. After the first check the level is
// cleared, so a later -1 can leave it partly filled and its contents should not be used.
int zorva_v1_level_load_with_debug(ZorvaLevel *level, const uint8_t *bytes, size_t size,
                                   int level_number, int debug) {
    if (!level || !bytes || size < 64) return -1;
    std::memset(level, 0, sizeof *level);
    level->debug = debug ? 1 : 0;
    ZorvaDgnGeometryInfo info;
    // The structure 2 and 3 fields are read at fixed offsets below, so at least one full sector is
    // required first.
    if (size < ZORVA_DGN_SECTOR || zorva_v1_dgn_geometry_info(&info, bytes, size) != 0) {
        if (level->debug)
            std::printf("Zorva level %d: could not parse DGN header (size=%d)\n", level_number,
                        (int)(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
        return -1;
    }
    ZorvaDgnStructure1Layout layout;
    zorva_v1_dgn_structure1_layout(&layout, bytes, size);
    const uint8_t *block = bytes + layout.block_file_offset;
    level->width = level->height = 64;
    decode_squares(level, block, layout.grid_offset);
    level->grid_loaded = 1;
    level->grid_end_file_offset = (int32_t)info.grid_end_file_offset;
    level->bytes_after_grid = (int32_t)info.bytes_after_grid;
    level->geometry = info;

    load_textures(level, bytes, size);

    const uint32_t s3_first = gk_be16(bytes + 0x1C), s3_sectors = gk_be16(bytes + 0x1E);
    if (s3_first || s3_sectors) {
        const uint64_t offset = (uint64_t)s3_first * ZORVA_DGN_SECTOR,
                       capacity = (uint64_t)s3_sectors * ZORVA_DGN_SECTOR;
        // Just one zero field, or a range past the end of the file, fails the whole load. A bad
        // structure 2 only leaves its texture directory empty.
        if (!s3_first || !s3_sectors || offset + capacity > size) return -1;
        const uint8_t *s3 = bytes + offset;
        structure3_census(level->structure3_census, s3, s3_first, s3_sectors);
        structure3_headers(level, s3, (uint32_t)capacity);
        // Topology reads the header results, the four passes after it read topology, and the
        // normal geometry reads the vector results. Moving one ahead of its source would leave it
        // not ready.
        structure3_topology(level, s3);
        structure3_edges(level, s3);
        structure3_vectors(level, s3);
        structure3_face_edges(level, s3);
        structure3_face_normal_geometry(level, s3);
        const ZorvaLevelStructure3Directory &d = level->structure3_directory;
        // The upper limit keeps k inside face_counts; a larger directory leaves the whole array at
        // zero.
        if (d.directory_valid && d.entry_count >= 1 &&
            d.entry_count <= (int32_t)ZORVA_LEVEL_MAX_MESH_ENTRIES) {
            // Read even when the entry headers were bad, so an entry too
            // close to the end for its count word gets 0, never a read past.
            for (int32_t k = 0; k < d.entry_count; ++k) {
                const uint64_t at = gk_be32(s3 + 4 + 4 * k);
                level->face_counts[k] = at + 8 <= capacity ? gk_be16(s3 + at + 6) : 0;
            }
        }
    }

    // Model records are 24 bytes, of which the first three are kept. They must be in place before
    // relations are resolved.
    if (layout.structure1a.valid) {
        for (uint32_t m = 0; m < layout.structure1a.record_count; ++m) {
            const uint8_t *r = block + ZORVA_DGN_STRUCTURE1_HEADER + 24 * m;
            level->models[m][0] = r[0];
            level->models[m][1] = r[1];
            level->models[m][2] = r[2];
        }
        level->model_count = (int32_t)layout.structure1a.record_count;
        level->models_copied = 1;
    }
    copy_objects(level, bytes, layout);
    resolve_relations(level);
    copy_sequences(level, bytes, layout);
    if (!layout.slots[ZORVA_DGN_SLOT_1G].present) {
        // A level without the sequence slot has nothing to bind and counts as bound.
        level->sequences_bound = 1;
    } else {
        // With the slot present, at least one sequence is required, and each needs a bound first
        // frame and no unbound frames.
        const ZorvaLevelTextureDirectoryReceipt &t = level->texture_directory;
        int bound = t.directory_terminated && t.envelope_checked && t.envelope_bounded &&
                    level->sequence_count > 0;
        for (int32_t i = 0; i < level->sequence_count && bound; ++i)
            bound = level->sequences[i].texture_bound && level->sequences[i].frames_unbound == 0;
        level->sequences_bound = bound;
    }
    if (s3_first && s3_sectors) {
        structure3_face_materials(level, bytes + (uint64_t)s3_first * ZORVA_DGN_SECTOR);
    } else {
        // Without structure 3 the topology flag is simply passed on, still 0 from the initial
        // clearing.
        level->structure3_face_materials.topology_ready = level->structure3_topology.topology_ready;
    }
    for (uint32_t i = 0; i < ZORVA_LEVEL_SQUARES; ++i) {
        if (level->animation_id[i] == 255) continue;
        for (int32_t q = 0; q < level->sequence_count; ++q) {
            if (level->sequences[q].sequence_id == level->animation_id[i]) {
                ++level->animated_squares_with_sequence;
                // Leaving at the first match counts a square once, even if several sequences share
                // the id.
                break;
            }
        }
    }
    if (level->debug)
        std::printf(
            "Zorva level %d: 64x64 Structure1B, payload=%d bytes, mesh_span=%d bytes, refs=%d/%d "
            "[TKWeb DGN]\n",
            level_number, level->bytes_after_grid, level->bytes_after_grid,
            (int)info.distinct_collision_refs, (int)info.squares_with_collision_ref);
    return 0;
}

int zorva_v1_level_load(ZorvaLevel *level, const uint8_t *bytes, size_t size, int level_number) {
    return zorva_v1_level_load_with_debug(level, bytes, size, level_number, 0);
}

int zorva_v1_level_get_square(const ZorvaLevel *level, int x, int y) {
    // Outside the grid the result is 0, the same as for a square without a collision reference.
    if (!level || !inside(x, y)) return 0;
    return level->square_kind[y * 64 + x];
}

int zorva_v1_level_get_collision_ref(const ZorvaLevel *level, int x, int y) {
    // Outside the grid this gives 4095, so callers see the edge as a square with no collision
    // record.
    if (!level || !inside(x, y)) return 4095;
    return level->collision_ref[y * 64 + x];
}

int zorva_v1_level_get_material_ref(const ZorvaLevel *level, int x, int y, int kind, int side) {
    if (!level || !inside(x, y)) return -1;
    const int i = y * 64 + x;
    if (kind == 1) return level->floor_material[i];
    if (kind == 2) return level->ceiling_material[i];
    // Any kind other than 1 or 2 means a side. The mask wraps the side number into 0 to 3, so 5
    // reads side 1.
    return level->side_materials[i][side & 3];
}

int zorva_v1_level_get_cell_geometry(const ZorvaLevel *level, int x, int y,
                                     ZorvaLevelCellGeometry *out) {
    if (!out) return -1;
    // Cleared before the remaining checks, so a position outside the grid returns -1 with zeros.
    std::memset(out, 0, sizeof *out);
    if (!level || !inside(x, y)) return -1;
    const int i = y * 64 + x;
    out->square_kind = level->square_kind[i];
    out->collision_ref = level->collision_ref[i];
    out->relation_ref = level->relation_ref_all[i];
    out->floor_material = level->floor_material[i];
    out->ceiling_material = level->ceiling_material[i];
    for (int k = 0; k < 4; ++k) {
        out->side_materials[k] = level->side_materials[i][k];
        // All four corners start at the square's own height; the slope cases then replace two of
        // them.
        out->corner_heights[k] = level->height_plane[i];
    }
    out->slope_kind = level->slope_kind[i];
    out->geometry_class = level->geometry_class[i];
    // Slope 2 takes corners 1 and 2 from the next column: heights 10 and 14 give 10 14 14 10. In
    // the last column there is no neighbour and the square stays flat.
    if (out->slope_kind == 2 && x + 1 < 64)
        out->corner_heights[1] = out->corner_heights[2] = level->height_plane[i + 1];
    // Slope 3 takes corners 2 and 3 from the next row, giving 10 10 14 14 for the same heights.
    // The last row stays flat.
    if (out->slope_kind == 3 && y + 1 < 64)
        out->corner_heights[2] = out->corner_heights[3] = level->height_plane[i + 64];
    // The sum is cut to eight bits, so a height of 240 becomes 16.
    for (int k = 0; k < 4; ++k)
        out->raised_corner_heights[k] = (uint8_t)(out->corner_heights[k] + 32);
    // Index 0 is a stand-by that keeps the reference valid when the collision number is past the
    // table; its values are not copied in that case.
    const ZorvaLevelGeometrySlot &slot =
        level->geometry_slots[out->collision_ref < ZORVA_LEVEL_GEOMETRY_SLOTS ? out->collision_ref
                                                                              : 0];
    if (out->collision_ref < ZORVA_LEVEL_GEOMETRY_SLOTS) {
        out->slot_pointer = slot.pointer;
        out->slot_value = slot.value;
    }
    // The values 0 and 4095 are accepted without a range check; other references must lie below
    // rows_minus_one. A failed index check makes them all invalid.
    const uint32_t r = out->relation_ref;
    out->relation_ref_valid = level->geometry.index_check_passed &&
                              (r == 0 || r == 4095 || r < level->geometry.rows_minus_one);
    return 0;
}

// Only the target square decides: the starting square is ignored, so neither distance nor walls
// between the two are considered.
int zorva_v1_level_move_allowed(const ZorvaLevel *level, int from_x, int from_y, int to_x,
                                int to_y) {
    (void)from_x;
    (void)from_y;
    if (!level || !inside(to_x, to_y)) return 0;
    const int i = to_y * 64 + to_x;
    // decode_squares sets kind 0 exactly when the reference is 4095, so after a load both
    // conditions agree.
    return level->square_kind[i] != 0 && level->collision_ref[i] != 4095;
}

// Both flags stay 0 when the directory was absent or lacked its end marker, so those levels report
// 0, as does a null level.
int zorva_v1_level_structure2_source_envelope_valid(const ZorvaLevel *level) {
    return level && level->texture_directory.envelope_checked &&
           level->texture_directory.envelope_bounded;
}
