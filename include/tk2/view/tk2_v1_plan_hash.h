// What every draw-command plan and receipt of title C's view shares: check
// values (FNV-1a over bytes and the golden-ratio mix that folds one value at
// a time) and the matching of a command's raw archive bytes to their entry.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk2GdatLoader;

constexpr uint32_t k_tk2_fnv_basis = 0x811C9DC5u;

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

// The entry whose bytes are exactly these (the first match of the loader's
// entry table); -1 without a table, for size 0 or when none matches.
int tk2_v1_scene_source_raw_index(const Tk2GdatLoader *loader, const uint8_t *raw,
                                  uint64_t size);
int tk2_v1_gdat_hud_source_raw_index(const Tk2GdatLoader *loader, const uint8_t *raw,
                                     uint64_t size);
// 1 with the entry number and raw-material check value when the entry of
// these bytes has a receipt for exactly them with a nonzero check value.
int tk2_v1_plan_raw_material(const Tk2GdatLoader *loader, const uint8_t *raw, uint64_t size,
                             int *out_entry, uint32_t *out_check);
