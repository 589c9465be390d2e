// The hall of champions' rules of rebirth, reincarnation and renaming, as
// pure functions: the health a champion comes back with from the altar of
// rebirth, the halving and redistributed points of a reincarnation, the
// letter-coded numbers of a mirror text, the routing and receipts of the
// candidate panel's commands (160 resurrect, 161 reincarnate, 162 cancel)
// and the rename gate that collects a reincarnated champion's new name and
// title.
//
// A packed candidate is one 32-bit value: the candidate ordinal (party slot
// + 1, 0 none) in the low half, the party count in the high half. While a
// candidate is open the halves are equal: the candidate is the last member.
#pragma once
#include <cstddef>
#include <cstdint>

// New maximum health in the low 16 bits (maximum - maximum / 64 - 1 as a
// signed 16-bit value, at least 25), the new current health (half of it) in
// bits 16-29.
uint32_t F0863_RESURRECTION_ComputeRebirthHealth_Compat(int16_t maximum_health);

// ---------------------------------------------------------------------------
// Bones and the altar of rebirth.

struct Tk1V1BonesCreation {
    int32_t ok;
    uint16_t thing_word;  // 0x0105: junk of type 5, bones
    int32_t charges;      // the champion index, 0-3
    int32_t value;        // passed through
};

struct Tk1V1ViAltarFacts {
    uint16_t expected_champion;
    uint16_t requested_cell;
    uint16_t cell_mask;
    uint16_t passed_value;
    uint16_t maximum_health;
    int32_t in_alcove;
    int32_t vi_altar;
    int32_t object_icon;
    uint8_t bones_charge;
    uint16_t bones_champion;
};

struct Tk1V1ViAltarPlan {
    uint16_t expected_champion;
    uint16_t requested_cell;
    uint16_t maximum_health;
    uint16_t passed_value;
    int32_t triggered;
    int32_t event_type;  // 13
    int32_t champion;    // from the bones' charges
    uint16_t first_step;       // 2
    uint16_t explosion_thing;  // 0xFFE4
    uint16_t event_word_a;     // 100
    uint16_t event_word_b;     // 5
    int32_t champion_matches;
    int32_t bones_champion_valid;
    int32_t cell_checked;
    int32_t health_computed;
    uint16_t cell;
    uint16_t new_maximum_health;
    uint16_t new_current_health;
    uint16_t redraw_mask;  // 0x9400
};

Tk1V1BonesCreation F0860_RESURRECTION_ComputeBonesCreation_Compat(int32_t champion, int32_t value);
int F0861_RESURRECTION_ShouldTriggerViAltarRebirth_Compat(int32_t in_alcove, int32_t vi_altar, int32_t object_icon);
int32_t F0862_RESURRECTION_GetChampionIndexFromBones_Compat(int32_t charges);
Tk1V1ViAltarPlan F0868_RESURRECTION_RunViAltarFullCycle_Compat(const Tk1V1ViAltarFacts *facts);

// ---------------------------------------------------------------------------
// Reincarnation and the letter-coded values of mirror texts.

struct Tk1V1ReincarnationResult {
    uint16_t halves[6];
    uint8_t points[7];
};

struct Tk1V1DecodedValue {
    int32_t ok;
    uint16_t value;
    int32_t count;
};

// Each value halved; each random byte adds a point to counter byte mod 7.
Tk1V1ReincarnationResult F0864_RESURRECTION_ComputeReincarnation_Compat(const uint16_t values[6],
                                                                       const uint8_t random[12]);
// One to four letters A-P, most significant nibble first ("BA" is 16).
Tk1V1DecodedValue F0869_RESURRECTION_DecodeChampionValue_Compat(const char *letters, int32_t count);
// A mirror candidate's name, title, vitals (three fields of four letters)
// and seven statistics (14 letters, two each). Writes nothing unless every
// field decodes and every buffer is large enough; 1 when written.
int tk1_v1_resurrection_materialize_candidate_text_stats_pc34(
    const char *name, int32_t name_length, const char *title, int32_t title_length, const char *health_letters,
    const char *stamina_letters, const char *mana_letters, const char *statistics_letters,
    int32_t statistics_count, int32_t candidate_present, char *name_buffer, size_t name_size, char *title_buffer,
    size_t title_size, uint16_t out_vitals[3], uint8_t out_statistics[7]);

// ---------------------------------------------------------------------------
// Start of a game.

struct Tk1V1StartResetFacts {
    int32_t refusal;  // must be 0
    int32_t leader;   // -1 none
    int32_t leader_hand;
    int32_t optional_a, optional_b;  // -1 none; the magic caster among them
    int32_t party_count;
};

struct Tk1V1StartResetPlan {
    int32_t valid;
    int32_t leader;
    int32_t no_leader;
    int32_t leader_hand;
    int32_t leader_cleared;
    int32_t restore_leader;
    int32_t restore_leader_hand;
    int32_t leader_again;
    int32_t party_count;
    uint16_t attribute_clear_mask;  // 0xFF80
    uint16_t redraw_mask;           // 0x9400
    int32_t masks_set;
    int32_t optional_a, optional_a_set;
    int32_t optional_b, optional_b_set;
};

Tk1V1StartResetPlan F0870_RESURRECTION_ResetDataToStartGamePlan_Compat(const Tk1V1StartResetFacts *facts);

// ---------------------------------------------------------------------------
// The candidate panel.

struct Tk1V1MirrorClickFacts {
    uint16_t command;  // 80: a click in the dungeon view
    int32_t hand_empty;
    int32_t leader;
    int32_t square_ready;
    int32_t sensor_ready;
    int32_t refusal;  // must be 0
    uint16_t sensor_type;  // 127: champion portrait
    uint16_t sensor_data;  // portrait ordinal
    uint16_t wall_side;
    uint16_t party_side;
    uint16_t party_slot;  // 0-3: the party count before the candidate joins
};

struct Tk1V1PortraitClickRoute {
    int32_t accepted;
    uint16_t sensor_data;
    int32_t candidate_ordinal;
    int32_t party_slot;
    int32_t first_champion;
};

struct Tk1V1MirrorSensorEntry {
    uint16_t type;
    uint16_t data;
};

struct Tk1V1FirstMirrorSensor {
    int32_t found;
    int32_t index;  // -1 none
    uint16_t data;
};

struct Tk1V1CandidateCommand {
    int32_t valid;
    int32_t cancel;
    int32_t resurrect;
    int32_t reincarnate;
    int32_t champion_kept;
    int32_t candidate_index;
    int32_t party_count_after;
    uint32_t packed;
};

struct Tk1V1CandidateSelection {
    int32_t valid;
    int32_t accepted;
    uint16_t sensor_data;
    int32_t party_slot;
    int32_t candidate_ordinal;
    int32_t party_slot_again;
    int32_t party_count_after;
    int32_t first_champion;
    int32_t candidate_opened;
    int32_t panel_opened;
    int32_t portrait_shown;
};

struct Tk1V1CandidateFinalize {
    int32_t valid;
    int32_t cancel;
    int32_t resurrect;
    int32_t reincarnate;
    int32_t waiting_for_rename;
    uint16_t candidate_index;
    uint16_t party_count_after;
    uint16_t waiting_party_count;  // set only while waiting for the rename
    int32_t champion_kept;
    int32_t champion_kept_again;
};

struct Tk1V1CandidateRuntimeFacts {
    Tk1V1MirrorClickFacts click;
    uint32_t packed;
    int32_t panel_open;
    int32_t runtime_ready;
    int32_t candidate_flag;
    int32_t candidate_open;  // a candidate is already open
    int32_t panel_ready;
    int32_t mirror_copied;
    int32_t atlas_ready;
    int32_t mirror_sensor_present;  // the sensor that resurrect and reincarnate retire
    int32_t mirror_portrait_live;   // the portrait a cancel draws again
    int32_t rename_done;
};

struct Tk1V1CandidateRuntimeReceipt {
    int32_t command;
    int32_t admitted;
    Tk1V1CandidateSelection selection;
    Tk1V1CandidateFinalize finalize;
    int32_t waiting_for_rename;
    int32_t mirror_sensor_present;
    int32_t mirror_portrait_live;
};

int F0865_RESURRECTION_IsCommandValid_Compat(int32_t command, int32_t panel_open);
Tk1V1PortraitClickRoute F0866_RESURRECTION_RouteChampionPortraitClick_Compat(const Tk1V1MirrorClickFacts *facts);
Tk1V1FirstMirrorSensor F0867a_RESURRECTION_DisableFirstMirrorSensor_Compat(const Tk1V1MirrorSensorEntry *sensors,
                                                                           int32_t count);
Tk1V1CandidateCommand F0867_RESURRECTION_ProcessCandidatePanelCommand_Compat(uint32_t packed, int32_t command);
Tk1V1CandidateSelection F0871_RESURRECTION_BuildHocMirrorCandidateSelectionReceipt_Compat(
    const Tk1V1MirrorClickFacts *facts, int32_t mirror_copied, int32_t atlas_ready, int32_t busy);
Tk1V1CandidateFinalize F0872_RESURRECTION_BuildHocMirrorCandidateFinalizeReceipt_Compat(uint32_t packed,
                                                                                       int32_t command,
                                                                                       int32_t rename_done);
Tk1V1CandidateRuntimeReceipt F0873_RESURRECTION_BuildHocMirrorCandidateRuntimeReceipt_Compat(
    const Tk1V1CandidateRuntimeFacts *facts, int32_t command);
const char *tk1_v1_resurrection_GetEvidence();
int tk1_v1_resurrection_GetInvariant();

// ---------------------------------------------------------------------------
// The rename gate.

struct Tk1V1RenameGate {
    int32_t command;
    int32_t active;         // only for 161
    int32_t panel_graphic;  // 27 when active, else -1
    int32_t panel_left, panel_right, panel_top, panel_bottom;  // 80, 223, 52, 124
    int32_t field;          // 1 name, 2 title, 0 inactive
    int32_t length;         // of the current field
    int32_t caret_x, caret_y;  // dungeon-view coordinates
    int32_t done;
    int32_t accepted;
    int32_t refused_leading_spaces;
    int32_t refused_title_characters;
    int32_t refused_backspaces;
    char name[8];
    char title[20];
};

// Key classes of the host.
enum : int32_t {
    TK1_V1_RENAME_KEY_OTHER = 0,
    TK1_V1_RENAME_KEY_BACKSPACE = 1,
    TK1_V1_RENAME_KEY_ESCAPE = 2,
    TK1_V1_RENAME_KEY_RETURN = 3,
    TK1_V1_RENAME_KEY_KEYPAD_ENTER = 4,
};

struct Tk1V1RenameTextDecision {
    int32_t routed;
    int32_t accepted;
    uint8_t byte;
};

struct Tk1V1RenameKeyDecision {
    int32_t handled;
    int32_t is_text;
    uint8_t text_byte;
    int32_t is_command;
    int32_t command;
};

Tk1V1RenameGate *tk1_v1_resurrection_rename_ui_gate_init_pc34(Tk1V1RenameGate *gate, int32_t command);
int tk1_v1_resurrection_rename_ui_gate_apply_ascii_pc34(Tk1V1RenameGate *gate, int32_t character);
int tk1_v1_resurrection_rename_ui_gate_apply_command_pc34(Tk1V1RenameGate *gate, int32_t command);
int tk1_v1_resurrection_rename_ui_gate_host_active_pc34(int32_t game_running, int32_t gate_on,
                                                        int32_t candidate_present);
int tk1_v1_resurrection_rename_ui_gate_host_text_byte_pc34(int32_t byte);
int tk1_v1_resurrection_rename_ui_gate_host_text_byte_decision_pc34(int32_t game_running, int32_t gate_on,
                                                                    int32_t candidate_present, int32_t byte,
                                                                    Tk1V1RenameTextDecision *out);
int tk1_v1_resurrection_rename_ui_gate_host_keydown_decision_pc34(const Tk1V1RenameGate *gate, int32_t key_class,
                                                                  Tk1V1RenameKeyDecision *out);
int tk1_v1_resurrection_rename_ui_gate_host_keydown_route_pc34(int32_t game_running, int32_t gate_on,
                                                               int32_t candidate_present, const Tk1V1RenameGate *gate,
                                                               int32_t key_class, Tk1V1RenameKeyDecision *out);
int tk1_v1_resurrection_rename_ui_gate_run_self_test_pc34();
const char *tk1_v1_resurrection_rename_ui_gate_source_evidence_pc34();
