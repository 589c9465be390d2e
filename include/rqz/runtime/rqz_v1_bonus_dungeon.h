// Three small services of title B's runtime: the switch to a bonus dungeon
// that lies beside the known one (admitted by MD5 only: the known title B
// dungeon or one custom file registered beforehand), the per-square skin
// grid of the party's map for the view, and the runtime's own random
// generator with title A's value helpers under title B names.
#pragma once
#include <cstdint>

struct RqzV1Runtime;

// The switch the start-up sets; 1, or 0 without a runtime.
int rqz_v1_runtime_set_load_bonus_dungeon(RqzV1Runtime *runtime, int value);
int rqz_v1_runtime_get_load_bonus_dungeon(const RqzV1Runtime *runtime);
// 1 when a bonus dungeon was installed (the switch on, the active dungeon
// admitted, and a candidate found, admitted and loaded), else 0.
int rqz_v1_runtime_try_load_bonus_dungeon(RqzV1Runtime *runtime);
// 1 when the file has the known title B dungeon's MD5.
int rqz_v1_runtime_bonus_dungeon_candidate_admitted(const char *path);
// 1 when the dungeon in use may own a bonus dungeon.
int rqz_v1_runtime_bonus_dungeon_active_owner_admitted(const RqzV1Runtime *runtime);
// 1 when the file at `path` has exactly this lower-case MD5 text and is not
// the known dungeon, and the dungeon in use is admitted; else 0, unchanged.
int rqz_v1_runtime_register_custom_bonus_dungeon(RqzV1Runtime *runtime, const char *path,
                                                 const char *md5_text);
// One candidate: folder and name joined with "/" (none after a folder
// that ends in "/" or "\"). 1 when admitted, loaded and installed.
int rqz_v1_runtime_try_bonus_candidate(RqzV1Runtime *runtime, const char *folder,
                                       const char *file_name);
// The same for a whole path, as registered.
int rqz_v1_runtime_try_bonus_candidate_path(RqzV1Runtime *runtime, const char *path);
const char *rqz_v1_runtime_get_bonus_dungeon_path(const RqzV1Runtime *runtime);
// "rqz-" and the MD5 of the dungeon in use; null when unknown.
const char *rqz_v1_runtime_get_dungeon_save_namespace(const RqzV1Runtime *runtime);

// The party map's skins, one byte a square, row by row. The outputs are
// set first (0, 0, -1, 0); 1 when any skin or the default is non-zero.
int rqz_v1_runtime_custom_background_skin_grid(RqzV1Runtime *runtime, uint8_t *grid,
                                               int capacity, int *out_width, int *out_height,
                                               int *out_map, int *out_default_skin);
// The skin cache's record lookup; the context is the runtime.
int rqz_v1_runtime_skin_cache_record_lookup(uint32_t key, const uint8_t **data, int32_t *size,
                                            void *context);

// The runtime generator: each draw steps random_state (x 3141592621 + 11)
// and reads from bit 8 up. -1 without a runtime, while disabled, or for an
// n below 1 or a negative mask; a refused draw leaves the state.
int rqz_v1_runtime_main_random_bit(RqzV1Runtime *runtime);
int rqz_v1_runtime_main_random_mod(RqzV1Runtime *runtime, int n);
int rqz_v1_runtime_main_random_mask(RqzV1Runtime *runtime, int mask);

int32_t rqz_v1_f0024_main_get_minimum_value(int32_t a, int32_t b);
int32_t rqz_v1_f0025_main_get_maximum_value(int32_t a, int32_t b);
// Taken as a signed 16-bit number, as the original does.
int32_t rqz_v1_f0026_main_get_bounded_value(int32_t lower, int32_t value, int32_t upper);
