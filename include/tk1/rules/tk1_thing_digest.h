// Digests of stored thing records: 32-bit FNV-1a over a record's little-endian
// bytes, and the chained form in which each further digest is folded in as
// one more step. The chest rules, the torch light admission and the throw
// admission use them to tell whether what they read is what they later
// write back.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk1DungeonThings;

inline constexpr uint32_t kTk1FnvOffsetBasis = 2166136261u;
inline constexpr uint32_t kTk1FnvPrime = 16777619u;

// Continues an FNV-1a hash over `size` bytes.
uint32_t tk1_fnv1a32_update(uint32_t hash, const uint8_t *bytes, size_t size);
// One more step with a whole 32-bit value: XOR, then multiply.
uint32_t tk1_fnv1a32_fold(uint32_t hash, uint32_t value);

// The stored record of a thing and its size (the type's record size), or
// null with size 0 for a thing without one (0xFFFE and above, types 11-13,
// an index beyond its pool, no pool, nothing loaded).
const uint8_t *tk1_thing_stored_record(const Tk1DungeonThings *things, uint16_t thing, int *size);
// FNV-1a of the thing's whole stored record; 0 when it has none.
uint32_t tk1_thing_digest(const Tk1DungeonThings *things, uint16_t thing);
