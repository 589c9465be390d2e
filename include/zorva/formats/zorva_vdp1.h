// Small helpers beside title E's VDP1 texture commands that the level
// readers share: a 12-byte FNV-1a 32 digest, the non-collinear face test
// and the sort comparators of reference lists and structure-3 edges.
#pragma once
#include <cstddef>
#include <cstdint>

// Standard FNV-1a 32 over exactly 12 bytes; 0 for a null key.
uint32_t fnv1a32(const uint8_t *key);

// 1 when some three of the face's vertices (12-byte rows of big-endian
// 16.16 coordinates, named by index) are not on one line; 0 for fewer than
// three. The indexes must be below the table's vertex count.
int zorva_v1_structure3_face_has_noncollinear_vertices(const uint8_t *vertices,
                                                       const uint16_t *indexes, int count);

// qsort comparators over unsigned 32-bit, unsigned 64-bit and 64-bit edge
// keys: -1, 0 or 1.
int zorva_v1_compare_u32(const void *a, const void *b);
int zorva_v1_compare_u64(const void *a, const void *b);
int zorva_v1_dgn_structure3_edge_compare(const void *a, const void *b);
