// The typed records of the pool an rqzwin save appends, as they live in
// title B's runtime after a resume (RqzV1Runtime::rqzwin.expool): lookups,
// the decoding of each kind, and changes made in place (replace, insert,
// delete) with the block's hash kept current. A change is worked on a copy
// of the block and takes effect only when it succeeded.
//
// The block is usable when present, not too long, not empty, its length
// equals the copied length (at most 65,536) and its FNV-1a-32 equals the
// stored hash; otherwise every lookup answers "absent".
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"

enum : uint32_t {
    RQZWIN_KIND_MESSAGE_PARAMETERS = 0x01000000u,
    RQZWIN_KIND_CELL_FLAGS = 0x02000000u,
    RQZWIN_KIND_FEEDING_FILTER = 0x03000001u,
    RQZWIN_KIND_SOUND_FILTER = 0x03000008u,
    RQZWIN_KIND_SAVED_SKINS = 0x04000000u,
    RQZWIN_KIND_DEFAULT_SKINS = 0x04800000u,
    RQZWIN_KIND_CHEST_WEIGHT = 0x05000000u,
    RQZWIN_KIND_DELETE_DUPLICATE_TIMERS = 0x05010000u,
    RQZWIN_KIND_FILE_SIGNATURE = 0x05020000u,
    RQZWIN_KIND_DEBUGGING_DATA = 0x05030000u,
    RQZWIN_KIND_GLOBAL_VARIABLES = 0x05040000u,
    RQZWIN_KIND_SAVES_DISABLED = 0x05050000u,
    RQZWIN_KIND_MONSTER_NAME = 0x05060000u,
    RQZWIN_KIND_ALT_MONSTER_GRAPHIC = 0x05080000u,
    RQZWIN_KIND_KILL_COUNT = 0x06000000u,
    RQZWIN_KIND_PALETTE = 0x07000000u,
    RQZWIN_KIND_WING = 0x08000000u,
    RQZWIN_KIND_BONES = 0x09000000u,
    RQZWIN_KIND_GLOBAL_TEXT = 0x0A000000u,
};
enum : int {
    RQZWIN_RECORD_MAX_BYTES = 116,
    RQZWIN_PALETTE_BYTES = 1536,
    RQZWIN_WING_PART_BYTES = 100,
};

int rqz_v1_runtime_rqzwin_expool_usable(const RqzV1Runtime *runtime);
// 1 and the data inside the runtime's block; 0 when unusable or absent.
int rqz_v1_runtime_locate_appended_expool_record_internal(const RqzV1Runtime *runtime, uint32_t kind,
                                                          const uint8_t **data, size_t *size);
int rqz_v1_runtime_locate_rqzwin_appended_expool_record(const RqzV1Runtime *runtime, uint32_t kind,
                                                        const uint8_t **data, size_t *size);
// Every node of the chain checked; the kind exactly once and with data.
int rqz_v1_runtime_locate_unique_appended_expool_record_internal(const RqzV1Runtime *runtime, uint32_t kind,
                                                                 const uint8_t **data, size_t *size);

// Recoveries: 1 when the record is there (once) with its size, else 0;
// outputs cleared first.
int rqz_v1_runtime_recover_rqzwin_message_parameters(const RqzV1Runtime *runtime, uint32_t id, uint32_t *words,
                                                     int capacity, int *count);
int rqz_v1_runtime_recover_rqzwin_extended_cell_flags(const RqzV1Runtime *runtime, int level, int column,
                                                      uint32_t *words8);
int rqz_v1_runtime_recover_rqzwin_feeding_filter_location(const RqzV1Runtime *runtime, uint32_t *location);
int rqz_v1_runtime_recover_rqzwin_sound_filter_location(const RqzV1Runtime *runtime, uint32_t *location);
int rqz_v1_runtime_recover_rqzwin_default_skins(const RqzV1Runtime *runtime, uint8_t *out, int capacity, int *length);
int rqz_v1_runtime_recover_rqzwin_chest_base_weight(const RqzV1Runtime *runtime, int32_t *weight);
int rqz_v1_runtime_recover_rqzwin_delete_duplicate_timers(const RqzV1Runtime *runtime, uint32_t *value);
int rqz_v1_runtime_recover_rqzwin_runtime_file_signatures(const RqzV1Runtime *runtime, uint32_t *s0, uint32_t *s1,
                                                          uint32_t *s2);
int rqz_v1_runtime_recover_rqzwin_debugging_data(const RqzV1Runtime *runtime, uint32_t *value);
int rqz_v1_runtime_recover_rqzwin_global_variables_record(const RqzV1Runtime *runtime, int index, uint32_t *words16);
int rqz_v1_runtime_recover_rqzwin_disable_saves_marker(const RqzV1Runtime *runtime);
int rqz_v1_runtime_recover_rqzwin_monster_name(const RqzV1Runtime *runtime, int creature_type, int n, char *out,
                                               int capacity);
int rqz_v1_runtime_recover_rqzwin_alt_mon_graphic(const RqzV1Runtime *runtime, int level, int creature_type,
                                                  int index, int32_t *value);
int rqz_v1_runtime_recover_rqzwin_monster_kill_count(const RqzV1Runtime *runtime, int group, int creature_type,
                                                     int index, uint32_t *value);
int rqz_v1_runtime_recover_rqzwin_palette_record(const RqzV1Runtime *runtime, int index, uint8_t *out64);
int rqz_v1_runtime_recover_rqzwin_wing_record(const RqzV1Runtime *runtime, int wing, int part, uint8_t *out100);
int rqz_v1_runtime_recover_rqzwin_champion_bones_fingerprint(const RqzV1Runtime *runtime, uint32_t id,
                                                             uint16_t *value);
int rqz_v1_runtime_recover_rqzwin_global_text(const RqzV1Runtime *runtime, int index, char *out, int capacity);
// The global text with each byte + 191 (mod 256) when `translate` is set.
int rqz_v1_runtime_substitute_rqzwin_global_text(const RqzV1Runtime *runtime, int index, int translate, char *out,
                                                 int capacity);
int rqz_v1_runtime_recover_rqzwin_wing_identity(const RqzV1Runtime *runtime, int wing, char *name, int name_capacity,
                                                char *title, int title_capacity);

// Replace, insert or delete the record of `kind` (data of `length` bytes,
// a multiple of 4 up to 116; length 0 deletes, or with `insert_empty`
// inserts a node without data). 1 or 0; the block's hash is left as it
// was for the caller to renew.
int rqz_v1_runtime_replace_appended_expool_record_internal(RqzV1Runtime *runtime, uint32_t kind, const uint8_t *data,
                                                           size_t length, int insert_empty);
// The same with the hash renewed: what every other change goes through.
int rqz_v1_runtime_replace_rqzwin_expool_record(RqzV1Runtime *runtime, uint32_t kind, const uint8_t *data,
                                                size_t length, int insert_empty);
int rqz_v1_runtime_increment_rqzwin_monster_kill_count(RqzV1Runtime *runtime, int group, int creature_type, int index);
// Sets a square's saved skin and re-keys the wall-skin cache.
int rqz_v1_runtime_set_rqzwin_saved_skin(RqzV1Runtime *runtime, int level, int x, int y, int skin);
// cell = (level << 10) | (x << 5) | y; 1, or -1 when the block is unusable.
int rqz_v1_runtime_read_rqzwin_extended_cell_flags(const RqzV1Runtime *runtime, uint32_t cell, uint32_t *words8);
int rqz_v1_runtime_set_rqzwin_extended_cell_flags(RqzV1Runtime *runtime, uint32_t cell, uint32_t flag_bits);
int rqz_v1_runtime_read_rqzwin_wing_talents(const RqzV1Runtime *runtime, int wing, uint32_t *talents);
int rqz_v1_runtime_has_rqzwin_wing_character(const RqzV1Runtime *runtime, int wing);
int rqz_v1_runtime_set_rqzwin_wing_talents(RqzV1Runtime *runtime, int wing, uint32_t talents);

int rqz_v1_runtime_restore_rqzwin_expool_global_variables(RqzV1Runtime *runtime);
int rqz_v1_runtime_restore_rqzwin_expool_overlay_palette(RqzV1Runtime *runtime);
int rqz_v1_runtime_restore_rqzwin_save_policy(RqzV1Runtime *runtime);
int rqz_v1_runtime_get_rqzwin_expool_overlay_palette(const RqzV1Runtime *runtime, const uint8_t **palette,
                                                     size_t *size);
int rqz_v1_runtime_set_rqzwin_expool_overlay_palette(RqzV1Runtime *runtime, const uint8_t *palette, size_t size);
int rqz_v1_runtime_get_rqzwin_save_policy(const RqzV1Runtime *runtime, uint32_t *delete_duplicate_timers,
                                          uint32_t *debugging_data, uint32_t *signature0, uint32_t *signature1,
                                          uint32_t *signature2);
int rqz_v1_runtime_rqzwin_saves_disabled(const RqzV1Runtime *runtime);
int rqz_v1_runtime_get_rqzwin_dsa_tracing(const RqzV1Runtime *runtime, RqzV1RqzwinDsaTracing *out);
