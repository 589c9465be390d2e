// Small pieces of title B's start-up and view, each after one routine of
// the original games: the engine-version text, a click on a champion's
// formation cell, the creature replacement colours of the dungeon view, and
// the checks with which the start-up accepts its title, entrance-door and
// door-blit steps. Each fills a small result record the caller reads.
#pragma once
#include <cstdint>

// ------------------------------------------------------------ engine version

// "v2.0" until title B switches it on ("v2.1").
const char *rqz_v1_engine_version_display_get();
// Sets the mode (1 for any nonzero value) and the text; returns `on`.
int rqz_v1_engine_version_display_set_rqz(int on);
int rqz_v1_engine_version_display_is_rqz();

// ------------------------------------------------------------ formation

enum : uint16_t { RQZ_FORMATION_ICON_CHANGED = 0x400 };

struct RqzV1Formation {
    int32_t champion_count;  // 1-4
    int32_t facing;          // 0-3
    int32_t held;            // held cell + 1 (relative to the facing); 0 nothing held
    uint8_t cells[4];        // absolute cells 0-3, distinct among the first count
    uint8_t directions[4];
    uint16_t flags[4];
};

struct RqzV1FormationClickResult {
    uint32_t changed, picked_up, placed, moved_to_empty, swapped;
    uint32_t pickup_marker, empty_marker;
    int32_t held_cell;     // absolute; the clicked cell when picking up
    int32_t clicked_cell;  // absolute
    int32_t champion;      // picked up or placed
    int32_t found;         // at the clicked cell, -1 none
    uint32_t zero;
    const char *note;
};

// 1 when the formation changed (written back), else 0 with the result
// holding what was decided.
int rqz_v1_f0070_champion_formation_click_pc34(RqzV1Formation *formation, int clicked_cell,
                                               RqzV1FormationClickResult *result);

// ------------------------------------------------------------ replacement colours

enum : int {
    RQZ_REPLACEMENT_TYPES = 27,
    RQZ_REPLACEMENT_SETS = 13,
    RQZ_REPLACEMENT_SET_SIZE = 14,
    RQZ_REPLACEMENT_LIST_MAX = 16,
};

// The edition's colour data: per creature type a byte (low nibble: set for
// colour 9 plus 1, high nibble: set for colour 10 plus 1, 0 none) and the
// sets (byte 12 the colour of the nearer depths, byte 13 of depth 3).
struct RqzV1ReplacementColourData {
    const uint8_t *types;                               // RQZ_REPLACEMENT_TYPES bytes
    const uint8_t (*sets)[RQZ_REPLACEMENT_SET_SIZE];  // RQZ_REPLACEMENT_SETS sets
};

struct RqzV1CreatureColourList {
    uint32_t count;  // at most 16
    uint8_t types[RQZ_REPLACEMENT_LIST_MAX];
};

struct RqzV1ReplacementChoice {
    uint32_t found;
    uint32_t creature_type;
    uint32_t set;
    uint8_t bytes[RQZ_REPLACEMENT_SET_SIZE];
};

struct RqzV1ReplacementPaletteReceipt {
    RqzV1ReplacementChoice colour9, colour10;
};

struct RqzV1ReplacementColours {
    uint8_t colour9, colour10;
};

// 1 with the choices of the listed creatures (the last one with a set wins
// each colour); 0 with the receipt cleared for a type of 27 or more, a set
// of 13 or more, more than 16 types or missing data.
int rqz_v1_f0093_build_replacement_palette_receipt_pc34(const RqzV1CreatureColourList *list,
                                                       const RqzV1ReplacementColourData *data,
                                                       RqzV1ReplacementPaletteReceipt *receipt);
// Entries 9 and 10 of a creature's 16-colour map for a depth (below 2 the
// nearer depths, else depth 3) and a profile: 0 the edition's sets, 1 and 2
// the other editions' two tables. 1, or 0 with the map untouched.
int rqz_v1_f0093_apply_replacement_palette_for_profile_pc34(const RqzV1CreatureColourList *list,
                                                           const RqzV1ReplacementColourData *data,
                                                           int depth_code, int profile, uint8_t *map16);
int rqz_v1_f0093_apply_replacement_palette_pc34(const RqzV1CreatureColourList *list,
                                               const RqzV1ReplacementColourData *data, int depth_code,
                                               RqzV1ReplacementColours *colours);

// ------------------------------------------------------------ start-up steps

enum : uint32_t {
    RQZ_STARTUP_STEP_TITLE = 1,
    RQZ_STARTUP_STEP_ENTRANCE_DOORS = 2,
    RQZ_STARTUP_STEP_DOOR_ANIMATION = 4,
    RQZ_STARTUP_STEP_DOOR_BLIT = 8,
};

// The start-up state the boot profile keeps, as 21 signed words.
struct RqzV1StartupCapture {
    int32_t w[21];
};

struct RqzV1StartupStepResult {
    uint32_t accepted;
    uint32_t accepted_bits;
    uint32_t blocked_bits;
    uint32_t accepted_word;
    uint32_t title_ready;
    uint32_t entrance_ready;
    uint32_t door_route_ready;
    uint32_t words7_10[4];  // the last also set on a refusal
    uint32_t zero;
    const char *note;
};

void rqz_v1_startup_runtime_coupling_receipt_init_pc34(RqzV1StartupStepResult *result);
// Fills an accepted result (the step bit added to those accepted); 1.
int rqz_v1_startup_runtime_mark_accepted_pc34(RqzV1StartupStepResult *result, uint32_t step_bit,
                                              const RqzV1StartupCapture *capture, const char *note);
// Each 1 with the step accepted, else 0 with the result cleared and the
// step's bit among the blocked ones.
int F0437_STARTEND_DrawTitle(const RqzV1StartupCapture *capture, RqzV1StartupStepResult *result);
int F0438_STARTEND_OpenEntranceDoors(const RqzV1StartupCapture *capture, RqzV1StartupStepResult *result);
int F0580_ENTRANCE_DrawDoorAnimationStep(const RqzV1StartupCapture *capture, RqzV1StartupStepResult *result);
int F0581_ENTRANCE_BlitDoors(const RqzV1StartupCapture *capture, RqzV1StartupStepResult *result);

const char *rqz_v1_f0070_champion_formation_source_evidence_pc34();
const char *rqz_v1_f0093_replacement_palette_source_evidence_pc34();
const char *rqz_v1_f0437_startend_draw_title_source_evidence_pc34();
const char *rqz_v1_f0438_startend_open_entrance_doors_source_evidence_pc34();
const char *rqz_v1_f0580_entrance_draw_door_step_source_evidence_pc34();
const char *rqz_v1_f0581_entrance_blit_doors_source_evidence_pc34();
