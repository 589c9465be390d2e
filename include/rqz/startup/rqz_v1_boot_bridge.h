// What the game view asks of a running title B game: each operation takes
// the boot profile and forwards to the runtime at its tail. A null profile
// (or one not in game, for what needs a party or a dungeon) gets the fixed
// answer each line names, so the view may ask before a game runs.
#pragma once
#include <cstddef>
#include <cstdint>

struct RqzV1BootProfile;

// One runtime tick; its result, *game_tick after it. Null: 0, tick 0.
int rqz_v1_boot_runtime_tick_pc34(RqzV1BootProfile *profile, uint32_t *game_tick);
// 0, or -1 out of range. Null: -1.
int rqz_v1_boot_runtime_set_dungeon_view_palette_index_pc34(RqzV1BootProfile *profile, int index);
// The same tick reached from the game view's rule code.
int rqz_v1_runtime_tick_from_boot_profile_pc34(RqzV1BootProfile *profile, uint32_t *game_tick);
// Null: -1.
int rqz_v1_boot_runtime_object_icon_index_pc34(const RqzV1BootProfile *profile, uint16_t thing);
int rqz_v1_runtime_object_icon_index_from_boot_profile_pc34(const RqzV1BootProfile *profile,
                                                            uint16_t thing);
// The object's action set. Null: -1 (the rule-code adapter: 0).
int rqz_v1_boot_runtime_object_action_set_index_pc34(const RqzV1BootProfile *profile, uint16_t thing);
int rqz_v1_runtime_object_action_set_index_from_boot_profile_pc34(const RqzV1BootProfile *profile,
                                                                  uint16_t thing);
// The object's allowed inventory slots. Null: 0.
int rqz_v1_boot_runtime_object_allowed_slots_pc34(const RqzV1BootProfile *profile, uint16_t thing);
int rqz_v1_runtime_object_allowed_slots_from_boot_profile_pc34(const RqzV1BootProfile *profile,
                                                               uint16_t thing);
// The name's length. Null: 0 with the buffer emptied.
int rqz_v1_boot_runtime_object_name_pc34(const RqzV1BootProfile *profile, uint16_t thing, char *buffer,
                                         size_t size);
// 1 when written; 0 without a party. 0xFFFE (no thing) is stored as -1.
int rqz_v1_boot_runtime_write_leader_hand_pc34(RqzV1BootProfile *profile, uint16_t thing);
// 1 when written; 0 for a champion the party does not have. Null: 0.
int rqz_v1_boot_runtime_write_champion_vitals_pc34(RqzV1BootProfile *profile, int champion, int16_t health,
                                                   int16_t stamina, int16_t mana);
// The square in front of the party; 1 while a game runs. Null: 0.
int rqz_v1_boot_runtime_front_square_pc34(const RqzV1BootProfile *profile, int32_t *x, int32_t *y);
// The wall ornament in front clicked with `thing` in the leader's hand;
// *out_thing is the hand afterwards (`thing` when nothing ran). Null: 0.
int rqz_v1_boot_runtime_trigger_front_wall_ornament_click_pc34(RqzV1BootProfile *profile, uint16_t thing,
                                                               uint16_t *out_thing);
// 1 when a door was toggled. Null: 0.
int rqz_v1_boot_runtime_trigger_front_door_button_click_pc34(RqzV1BootProfile *profile, uint16_t thing);
// 1 with the thing taken from the view cell. Null: 0.
int rqz_v1_boot_runtime_grab_floor_object_pc34(RqzV1BootProfile *profile, int view_cell, uint16_t *thing);
// Throws `thing` from the champion's action hand towards `side`; the
// action hand gets its previous thing back, returned in *saved (-1 when
// refused). 1 when thrown. Null: 0.
int rqz_v1_runtime_throw_leader_hand_from_boot_profile_pc34(RqzV1BootProfile *profile, int champion,
                                                            uint16_t thing, int side, int32_t *saved,
                                                            uint16_t *thrown);
// 0 on success. Null: -1, tick 0.
int rqz_v1_boot_runtime_save_game_to_path_pc34(RqzV1BootProfile *profile, const char *path, uint32_t *game_tick);
int rqz_v1_boot_runtime_load_game_from_path_pc34(RqzV1BootProfile *profile, const char *path, uint32_t *game_tick);
// FNV-1a-32 of the whole file (0 and 1 as 1) with its size; 0 when
// unreadable or empty.
uint32_t rqz_v1_boot_original_save_file_fnv1a32(const char *path, uint64_t *size);

// Proof that the running game was loaded from one save file of this
// edition's dungeon.
struct RqzV1OriginalSaveReceipt {
    int32_t ready;
    int32_t loadable, checked;
    int32_t loaded;
    int32_t has_dungeon;
    int32_t party_valid;
    int32_t from_rqzwin;
    char path[512];
    int32_t map_index, champion_count, game_tick;
    uint32_t file_hash;  // the whole file (rqzwin) or its first 512 bytes
    uint64_t file_size;
    char dungeon_md5[33];
    uint32_t pair_hash;
    const char *source;
};
// Loads the save into the running game unless the game already holds it,
// then proves the pairing; 1 with the receipt ready. A file shorter than
// 512 bytes is refused before anything is loaded.
int rqz_v1_boot_runtime_load_original_save_receipt_pc34(RqzV1BootProfile *profile, const char *path,
                                                        RqzV1OriginalSaveReceipt *out);
// 1 while the receipt still describes the file and the game.
int rqz_v1_boot_original_save_runtime_receipt_current_pc34(const RqzV1BootProfile *profile,
                                                           const RqzV1OriginalSaveReceipt *receipt);
