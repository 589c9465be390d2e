// The start-up media receipt of a title B launch: the graphics and dungeon
// files the boot profile found (paths, MD5 texts, sizes), the edition
// variant, the graphics file kind, the data folder and a caller's mode,
// sealed by a 64-bit FNV-1a hash kept as a number and as 16 hexadecimal
// digits. Recomputing shows whether the receipt changed since it was made;
// a change is remembered for good.
#pragma once
#include <cstdint>

struct RqzV1StartupRealReceipt {
    char graphics_path[512];
    char dungeon_path[512];
    char graphics_md5[33];
    char dungeon_md5[33];
    uint64_t graphics_size;
    uint64_t dungeon_size;
    uint32_t variant;
    uint32_t graphics_kind;  // 1 "RQZ.DAT", 2 "RQZGRAPH.DAT", 3 any other name
    uint32_t mode;
    uint32_t complete[4];
    uint32_t changed;
    uint64_t hash;
    char hash_text[17];
    char data_folder[512];
};

void rqz_v1_startup_real_receipt_init(RqzV1StartupRealReceipt *receipt);
// 1 when filled. `kind_and_mode`: the mode in the high 32 bits, the kind in
// the low; `found`: the pair-ready flag low, the graphics-found flag high,
// both nonzero, as `dungeon_found`.
int rqz_v1_startup_real_receipt_from_profile_fields(const char *data_folder, const char *graphics_path,
                                                   const char *dungeon_path, const char *graphics_md5,
                                                   const char *dungeon_md5, uint64_t graphics_size,
                                                   uint64_t dungeon_size, uint32_t variant, uint64_t kind_and_mode,
                                                   uint64_t found, uint32_t dungeon_found,
                                                   RqzV1StartupRealReceipt *receipt);
void rqz_v1_startup_real_store_hash(RqzV1StartupRealReceipt *receipt);
// 1 when unchanged (or not complete); 0 when it changed now or before.
int rqz_v1_startup_real_receipt_recompute_hash(RqzV1StartupRealReceipt *receipt);
// 1 with the file's size; a virtual path's is its container's.
int rqz_v1_startup_real_path_size(const char *path, uint64_t *out_size);
const char *rqz_v1_startup_real_result_name(int code);
