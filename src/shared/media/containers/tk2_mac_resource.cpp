/*
 * Looks up typed resources inside a Mac resource fork held in memory and pulls the fork itself out
 * of an AppleDouble file. A lookup runs in three steps: open_map checks the fork header and
 * locates the type list, type_entry resolves one type's reference list, and resource_data resolves
 * one reference to its bytes. Each step proves the range that the next one reads, so they have to
 * run in that order. The find call returns pointers into the caller's fork, which must outlive
 * them, while the two tk2_mac functions return malloc'ed copies that the caller frees.
 */
#include "shared/media/containers/tk2_mac_resource.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

// The original refuses a fork shorter than this whatever its map says.
constexpr size_t k_min_fork = 256;

struct ResourceMap {
    const uint8_t *fork;
    uint64_t data_offset, data_length;
    // Offsets in the type entries count from here, not from the start of the map.
    const uint8_t *types;   // the type list: count - 1, then 8-byte entries
    uint64_t types_room;    // bytes of the map from the type list on
    uint32_t type_count;
};

// A stored "count - 1" word: its high byte must be at most 15.
bool stored_count(uint16_t word, uint32_t *count) {
    // Accepted words run from 0 to 0x0FFF, which gives counts of 1 to 4096. A stored 0xFFFF, the
    // "count - 1" form of an empty list, is refused, so a successful count is at least 1.
    if ((word >> 8) > 15) return false;
    *count = (uint32_t)word + 1;
    return true;
}

bool open_map(const uint8_t *fork, size_t size, uint32_t min_map, ResourceMap *m) {
    if (!fork || size < k_min_fork) return false;
    const uint64_t data_offset = gk_be32(fork), map_offset = gk_be32(fork + 4);
    const uint64_t data_length = gk_be32(fork + 8), map_length = gk_be32(fork + 12);
    // Testing the offset first keeps the subtraction from wrapping, and comparing lengths this way
    // needs no sum of two untrusted values.
    if (data_offset > size || data_length > size - data_offset) return false;
    // The callers pass a min_map of 28 or 30, which also covers the 16-bit read at map + 24 below.
    if (map_offset > size || map_length > size - map_offset || map_length < min_map) return false;
    const uint8_t *map = fork + map_offset;
    const uint64_t list = gk_be16(map + 24);
    if (list + 2 > map_length) return false;
    ResourceMap out{fork, data_offset, data_length, map + list, map_length - list, 0};
    if (!stored_count(gk_be16(out.types), &out.type_count)) return false;
    // The count word and all the entries must fit in the map: a stored word of 2 means 3 types and
    // needs 2 + 24 = 26 bytes. type_entry relies on this and does not check its index again.
    if (2 + 8ull * out.type_count > out.types_room) return false;
    *m = out;
    return true;
}

struct TypeEntry {
    const uint8_t *type;
    const uint8_t *refs;
    uint32_t count;
};

// Requires index < m.type_count. On success the whole reference list, 12 bytes an entry, lies
// inside the map, so callers can step through refs without further checks.
bool type_entry(const ResourceMap &m, uint32_t index, TypeEntry *t) {
    const uint8_t *e = m.types + 2 + 8ull * index;
    uint32_t count = 0;
    if (!stored_count(gk_be16(e + 4), &count)) return false;
    const uint64_t refs = gk_be16(e + 6);
    if (refs > m.types_room || 12ull * count > m.types_room - refs) return false;
    *t = TypeEntry{e, m.types + refs, count};
    return true;
}

// Reference entry: id, name offset, attributes, 24-bit data offset into the
// data area, where the data's own 32-bit length comes first.
bool resource_data(const ResourceMap &m, const uint8_t *ref, const uint8_t **data, uint32_t *length,
                   uint64_t *absolute) {
    // The 24-bit offset is put together from a 16-bit read and one more byte: 01 02 03 gives
    // 0x0102 << 8 | 0x03 = 0x010203.
    const uint64_t at = (uint64_t)gk_be16(ref + 5) << 8 | ref[7];
    if (at > m.data_length || m.data_length - at < 4) return false;
    const uint8_t *p = m.fork + m.data_offset + at;
    const uint64_t n = gk_be32(p);
    // The check above left at least 4 bytes after the offset, so this subtraction cannot wrap. A
    // length of 0 is accepted.
    if (n > m.data_length - at - 4) return false;
    *data = p + 4;
    *length = (uint32_t)n;
    *absolute = m.data_offset + at + 4;
    return true;
}

}  // namespace

int tk2_v1_mac_resource_find(const uint8_t *fork, size_t size, const char type[4], uint16_t id,
                             const uint8_t **data, uint32_t *data_size, Tk2MacResourceInfo *info) {
    if (data) *data = nullptr;
    if (data_size) *data_size = 0;
    if (info) *info = Tk2MacResourceInfo{};
    ResourceMap m{};
    if (!type || !open_map(fork, size, 28, &m)) return -1;
    for (uint32_t i = 0; i < m.type_count; ++i) {
        TypeEntry t{};
        // A malformed type entry ends the search even if the wanted type stands later in the list.
        if (!type_entry(m, i, &t)) return -1;
        if (std::memcmp(t.type, type, 4) != 0) continue;
        for (uint32_t r = 0; r < t.count; ++r) {
            const uint8_t *ref = t.refs + 12ull * r;
            if (gk_be16(ref) != id) continue;
            const uint8_t *p = nullptr;
            uint32_t n = 0;
            uint64_t absolute = 0;
            if (!resource_data(m, ref, &p, &n, &absolute)) return -1;
            if (data) *data = p;
            if (data_size) *data_size = n;
            if (info) *info = Tk2MacResourceInfo{id, (uint32_t)absolute, n};
            return 0;
        }
        // The first entry of the wanted type decides: when it lacks the id, later entries of the
        // same type are not searched.
        return -1;
    }
    return -1;
}

int tk2_v1_mac_resource_type_count(const uint8_t *fork, size_t size) {
    ResourceMap m{};
    if (!open_map(fork, size, 28, &m)) return -1;
    return (int)m.type_count;
}

int tk2_v1_mac_resource_type_at(const uint8_t *fork, size_t size, int index, char type[5], uint32_t *count) {
    if (type) std::memset(type, 0, 5);
    if (count) *count = 0;
    ResourceMap m{};
    TypeEntry t{};
    if (index < 0 || !open_map(fork, size, 28, &m) || (uint32_t)index >= m.type_count ||
        !type_entry(m, (uint32_t)index, &t)) {
        return -1;
    }
    // The buffer was cleared to 5 bytes and 4 are copied, so the type stays a terminated string.
    if (type) std::memcpy(type, t.type, 4);
    if (count) *count = t.count;
    return 0;
}

namespace tk2_mac {

int copy_resource_type(const uint8_t *fork, size_t size, uint8_t **out, uint64_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    ResourceMap m{};
    if (!out || !out_size || !open_map(fork, size, 30, &m)) return -1;
    for (uint32_t i = 0; i < m.type_count; ++i) {
        TypeEntry t{};
        if (!type_entry(m, i, &t)) return -1;
        if (std::memcmp(t.type, "moov", 4) != 0) continue;
        const uint8_t *p = nullptr;
        uint32_t n = 0;
        uint64_t absolute = 0;
        // Takes the type's first reference whatever its id; a count is at least 1, so that
        // reference exists.
        if (!resource_data(m, t.refs, &p, &n, &absolute)) return -1;
        // An empty resource still gets a one-byte block, so success hands back a pointer that can
        // be freed even when the size is 0.
        uint8_t *copy = static_cast<uint8_t *>(std::malloc(n ? n : 1));
        if (!copy) return -1;
        if (n) std::memcpy(copy, p, n);
        *out = copy;
        *out_size = n;
        return 0;
    }
    return -1;
}

int extract_appledouble_fork(const uint8_t *bytes, size_t size, uint8_t **out, uint64_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (!bytes || !out || !out_size || size < 26) return -1;
    if (gk_be32(bytes) != 0x00051607u || gk_be32(bytes + 4) != 0x00020000u) return -1;
    const uint64_t entries = gk_be16(bytes + 24);
    // The 26-byte header is followed by 12-byte entries, so 2 entries need at least 50 bytes. The
    // size test above keeps the subtraction from wrapping.
    if (entries * 12 > size - 26) return -1;
    for (uint64_t i = 0; i < entries; ++i) {
        const uint8_t *e = bytes + 26 + 12 * i;
        // Entry id 2 is the resource fork in the AppleDouble format. The first such entry decides;
        // a bad range in it fails the call.
        if (gk_be32(e) != 2) continue;
        const uint64_t offset = gk_be32(e + 4), length = gk_be32(e + 8);
        // Unlike copy_resource_type, this refuses an empty range, so the malloc below is not asked
        // for 0 bytes.
        if (length == 0 || length > TK2_MAC_FORK_LIMIT || offset > size || length > size - offset) return -1;
        uint8_t *copy = static_cast<uint8_t *>(std::malloc((size_t)length));
        if (!copy) return -1;
        std::memcpy(copy, bytes + offset, (size_t)length);
        *out = copy;
        *out_size = length;
        return 0;
    }
    return -1;
}

}  // namespace tk2_mac
