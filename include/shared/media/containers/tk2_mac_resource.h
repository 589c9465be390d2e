// Macintosh resource files and AppleDouble files as title C's Macintosh
// edition keeps them: the intro movies' movie headers, the music and the
// sounds live in resource forks, and a zip or a foreign disk holds a
// resource fork as an AppleDouble file beside the data.
//
// Everything here is big-endian and comes from the player's media: every
// offset and count is checked against the fork before it is followed.
#pragma once
#include <cstddef>
#include <cstdint>

// Resource forks and AppleDouble entries are taken up to this size.
enum : uint64_t { TK2_MAC_FORK_LIMIT = 64ull << 20 };

struct Tk2MacResourceInfo {
    uint16_t id;
    uint32_t offset;  // of the resource's data in the fork, after its length word
    uint32_t size;
};

// Resource `type` (four characters) with that id: 0 with a pointer into the
// fork at its data and the data's length (info filled when given); -1 when
// absent or when any offset or count does not fit, outputs cleared.
int tk2_v1_mac_resource_find(const uint8_t *fork, size_t size, const char type[4], uint16_t id,
                             const uint8_t **data, uint32_t *data_size, Tk2MacResourceInfo *info);
// Number of resource types in the fork's map, -1 when the map is invalid.
int tk2_v1_mac_resource_type_count(const uint8_t *fork, size_t size);
// Type `index`: 0 with its four characters (and a terminating zero) and its
// resource count; -1 otherwise.
int tk2_v1_mac_resource_type_at(const uint8_t *fork, size_t size, int index, char type[5], uint32_t *count);

namespace tk2_mac {

// A copy (malloc) of the data of the fork's first 'moov' resource: 0, or -1
// with the outputs cleared.
int copy_resource_type(const uint8_t *fork, size_t size, uint8_t **out, uint64_t *out_size);
// The resource-fork entry of an AppleDouble file, 1 byte to 64 MiB, copied
// into a new buffer: 0, or -1 (outputs cleared) when the header or the entry
// does not check.
int extract_appledouble_fork(const uint8_t *bytes, size_t size, uint8_t **out, uint64_t *out_size);

}  // namespace tk2_mac
