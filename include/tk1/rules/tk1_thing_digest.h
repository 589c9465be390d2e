// Digests of stored thing records: 32-bit FNV-1a (gk_fnv.h) over a record's
// little-endian bytes. The chest rules, the torch light admission and the
// throw admission use them to tell whether what they read is what they
// later write back.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk1DungeonThings;

// The stored record of a thing and its size (the type's record size), or
// null with size 0 for a thing without one (0xFFFE and above, types 11-13,
// an index beyond its pool, no pool, nothing loaded).
const uint8_t *tk1_thing_stored_record(const Tk1DungeonThings *things, uint16_t thing, int *size);
// FNV-1a of the thing's whole stored record; 0 when it has none.
uint32_t tk1_thing_digest(const Tk1DungeonThings *things, uint16_t thing);
