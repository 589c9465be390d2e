// Check values every draw-command plan and receipt of title C's view uses:
// FNV-1a over bytes and the golden-ratio mix that folds one value at a time.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t k_tk2_fnv_basis = 0x811C9DC5u;
constexpr uint32_t k_tk2_fnv_prime = 0x01000193u;

// FNV-1a continued from `h`; no replacement of 0.
uint32_t tk2_v1_plan_fnv(const uint8_t *bytes, size_t n, uint32_t h = k_tk2_fnv_basis);
// One step of the mix: h becomes 1 when the step would make it 0.
uint32_t tk2_v1_plan_mix(uint32_t h, uint32_t v);
// Every byte folded into `seed` with the mix.
uint32_t tk2_v1_plan_mix_bytes(uint32_t seed, const uint8_t *bytes, size_t n);
// The hash of a 16-entry colour map, never 0.
uint32_t tk2_v1_plan_palette_map_hash(const uint8_t map[16]);

// The identity colour map's hash: what an image that needs no map carries.
constexpr uint32_t k_tk2_identity_map_hash = 0xC8FFF215u;
