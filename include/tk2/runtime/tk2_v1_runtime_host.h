// The host's remaining entry points into title C's runtime: save-slot
// reads that check but never replace the running game, the quick-save
// receipt (no title C save is written), host callbacks, square and door
// services for the front-square action, the refusing shop and conversation
// entries, trigger signals, the getters of the last events and the FM Towns
// edition's English text overlay.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/runtime/party/tk2_v1_party_step.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_wield_attack.h"

// Each reads the file and discards it: always -1.
int tk2_v1_runtime_load_save_slot(const char *root, int slot);
int tk2_v1_runtime_load_last_session(const char *root);
int tk2_v1_runtime_restore_save_candidate(void);

struct Tk2QuickSaveReceipt {
    int32_t kind;  // 1 no boot profile, 2 profile given
    char tag[8];   // "SAVE"
    char name[1024];
};
// Fills the receipt; writes nothing. Always 0.
int tk2_v1_runtime_quicksave_boot_profile_with_receipt(const Tk2BootProfile *profile, Tk2QuickSaveReceipt *receipt);

void tk2_v1_runtime_set_move_callback(Tk2MoveCallback fn);
void tk2_v1_runtime_set_turn_callback(Tk2TurnCallback fn);
void tk2_v1_runtime_set_stairs_callback(Tk2StairsCallback fn);
void tk2_v1_runtime_set_cdda_callback(Tk2CdAudioCallback play, Tk2CdAudioCallback stop, void *context);
int tk2_v1_runtime_has_dungeon_data(void);
int tk2_v1_runtime_last_render_failure_stage(void);
// Copies of the last missile impact, creature damage, wield attack and
// party step: 1 with the copy when it is valid, else 0 with the output
// cleared.
int tk2_v1_runtime_last_missile_impact_receipt(Tk2MissileImpact *out);
int tk2_v1_runtime_last_creature_damage_receipt(Tk2CreatureDamage *out);
int tk2_v1_runtime_last_wield_attack_receipt(Tk2WieldAttackReceipt *out);
int tk2_v1_runtime_last_perform_move_receipt(Tk2PerformMovePlan *out);
// A list of 1-16 ornament numbers replaces the current map's wall ornament
// list: 0. Anything else clears it: 0 for a length of 0, else -1.
int tk2_v1_runtime_set_map_wall_gfx_list(const uint8_t *list, int length);
int tk2_v1_runtime_is_sleeping(void);
void tk2_v1_runtime_set_sleeping(int flag);
int32_t tk2_v1_runtime_get_leader_hand_object(void);
int tk2_v1_runtime_get_session_snapshot(Tk2SessionRecord *out);

// The stored square type (bits 5-7), -1 without a dungeon or outside.
int tk2_v1_runtime_get_square_type(int map, int x, int y);
// Queues an actuate timer on a door square of the committed game's current
// map: 0 queued, -1 otherwise.
int tk2_v1_runtime_door_action(int map, int x, int y, int cell, int action);
int tk2_v1_runtime_get_door_state(int map, int x, int y);
int tk2_v1_runtime_invoke_square_actuators(void);
int tk2_v1_runtime_invoke_actuator(void);

int tk2_v1_runtime_enter_shop(void);
int tk2_v1_runtime_leave_shop(void);
int tk2_v1_runtime_buy_from_shop(void);
int tk2_v1_runtime_sell_to_shop(void);
int tk2_v1_runtime_npc_interact(void);
int32_t tk2_v1_runtime_get_last_npc_id(void);
int32_t tk2_v1_runtime_get_last_npc_dialog_line(void);

int tk2_v1_runtime_signal_item_used(void);
int tk2_v1_runtime_signal_combat_ended(void);

const char *tk2_v1_runtime_get_last_target_message(void);  // null when empty
int32_t tk2_v1_runtime_get_last_spawn_instance_id(void);
int32_t tk2_v1_runtime_get_last_spawn_ai(void);
int32_t tk2_v1_runtime_get_last_spawn_x(void);
int32_t tk2_v1_runtime_get_last_spawn_y(void);
int32_t tk2_v1_runtime_get_last_spawn_level(void);
int32_t tk2_v1_runtime_get_spawn_count(void);
int32_t tk2_v1_runtime_get_last_actuator_type(void);
int32_t tk2_v1_runtime_get_last_actuator_x(void);
int32_t tk2_v1_runtime_get_last_actuator_y(void);
int32_t tk2_v1_runtime_get_last_actuator_level(void);
int32_t tk2_v1_runtime_get_actuator_count(void);
int32_t tk2_v1_runtime_get_last_generated_object(void);
int32_t tk2_v1_runtime_get_last_projectile_slot(void);
int32_t tk2_v1_runtime_get_projectile_actuator_count(void);
int32_t tk2_v1_runtime_get_minion_count(void);
// 0 with the entry for an index below 16 and below the count, else -1.
int tk2_v1_runtime_get_minion_assoc(int index, uint64_t *out);
uint32_t tk2_v1_runtime_get_weather_seed(void);
void tk2_v1_runtime_set_weather_seed(uint32_t seed);

int tk2_v1_runtime_i18n_ready(void);
// The overlay's text when it is loaded, else null.
const uint8_t *tk2_v1_runtime_i18n_text(int category, int index, int entry, uint32_t *out_length);
const uint8_t *tk2_v1_runtime_query_gdat_text_override(const void *ignored, int category, int index, int entry,
                                                       uint32_t *out_length);
// Edition 3 only: the English companion graphics data (first word 0x8005,
// more than one entry) as the text overlay; 1 when bound.
int tk2_v1_runtime_bind_fmtowns_english_text_companion(const uint8_t *bytes, size_t size);
int tk2_v1_runtime_bind_fmtowns_builtin_l10n_overlay(void);
const char *tk2_v1_runtime_source_evidence(void);

struct Tk2SaveCorpusEntry;
// What examining a listed save reports: status 2 refused, 3 examined, and
// what the reload found.
struct Tk2ImportResult {
    uint32_t status;
    int32_t kind;
    uint64_t payload_length;
    int32_t parsed;  // the payload read as a save candidate
};
// Reloads a listed save, proven unchanged, and parses it into scratch; the
// running game is never replaced. Always 0.
int tk2_v1_runtime_import_wmsave_receipted_candidate(const Tk2SaveCorpusEntry *entry, Tk2ImportResult *result);
// Scans the folder and examines its first accepted save the same way:
// status 2 when the scan lists none, 3 when examined. Always 0.
int tk2_v1_runtime_import_wmsave_corpus(const char *folder, Tk2ImportResult *result);
