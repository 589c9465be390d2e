// Title D's start-up screens as rows of the 320x200 source picture: the
// title, chapter line, continue row, seven stage rows, seven mirror rows and
// the forcefield, each with its flags, texts and box; the hit test under a
// pointer; and the host's menu codes, inputs and hits turned into start-up
// actions. Pure functions of their records.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/startup/veskar_v1_startup_flow.h"

struct VeskarV1BootProfile;
struct VeskarV1Track02Proof;
struct VeskarV1ChapterProfile;
struct VeskarV1World;

enum : uint32_t {
    VESKAR_ROW_TITLE = 1,
    VESKAR_ROW_CHAPTER = 2,
    VESKAR_ROW_CONTINUE = 3,
    VESKAR_ROW_STAGE = 4,
    VESKAR_ROW_MIRROR = 5,
    VESKAR_ROW_FORCEFIELD = 6,
};

enum : uint32_t {
    VESKAR_HIT_NONE = 0,
    VESKAR_HIT_PANEL = 1,
    VESKAR_HIT_TITLE = 2,
    VESKAR_HIT_CONTINUE = 3,
    VESKAR_HIT_STAGE = 4,
    VESKAR_HIT_MIRROR = 5,
    VESKAR_HIT_FORCEFIELD = 6,
};

// A roster name and title as the disc's fields hold them: a text that fills
// its field has no terminating zero.
enum : int { VESKAR_ROSTER_NAME_FIELD = 16, VESKAR_ROSTER_TITLE_FIELD = 32 };

enum : int {
    VESKAR_INPUT_NONE = 0,
    VESKAR_INPUT_UP = 1,
    VESKAR_INPUT_DOWN = 2,
    VESKAR_INPUT_LEFT = 3,
    VESKAR_INPUT_RIGHT = 4,
    VESKAR_INPUT_ENTER = 5,
    VESKAR_INPUT_ACTION = 6,
    VESKAR_INPUT_BACK = 7,
};

// Everything the start-up screens need, as the host hands it in: copies and
// borrowed pointers only.
struct VeskarV1StartupFacts {
    uint32_t phase;
    int32_t stage;
    const VeskarV1ChapterProfile *profile;
    const VeskarV1World *world;
    const uint8_t *track02_image;
    uint64_t track02_image_size;
    // Borrowed from the image's owner, never copied: the entry checks that it
    // names exactly track02_image, its size and the profile's digest.
    const VeskarV1Track02Proof *track02_proof;
    int32_t soul_cursor;
    int32_t continue_selected;
    int32_t resume_state, resume_vksv_slot, resume_srm_slot, resume_srm_present;
    const char *resume_record;  // 512 characters: the Backup RAM file to continue from
    const char *soul_room_text;
    const char *roster_names;   // up to eight of 16 characters, back to back
    const char *roster_titles;  // up to eight of 32 characters
    int32_t roster_count;
    uint32_t resurrected_mask;
    int32_t resurrected_count;
    const int32_t *selection;
    int32_t selection_length;
    // The forcefield enters the world here, from the disc the boot profile
    // names; without both it answers with its failure.
    VeskarV1World *entry_world;
    const VeskarV1BootProfile *boot_profile;
};

struct VeskarV1StartupLayoutRequest {
    uint32_t phase;
    int32_t stage;
    const VeskarV1ChapterProfile *profile;
    const VeskarV1World *world;
    int32_t soul_cursor;
    int32_t continue_selected;
    int32_t vksv_available, vksv_slot;
    int32_t srm_available, srm_slot;
    const char *soul_room_text;
    const char *const *names;   // eight, by roster index, each at most a name field
    const char *const *titles;  // eight, each at most a title field
    int32_t roster_count;
    uint32_t resurrected_mask;
    const int32_t *selection;
    int32_t selection_length;
};

struct VeskarV1StartupLayout {
    uint32_t phase;
    int32_t stage;
    const VeskarV1Progression *progression;
    int32_t soul_cursor;
    int32_t continue_selected;
    int32_t vksv_available, vksv_slot;
    int32_t srm_available, srm_slot;
    char chapter_text[48];
    char soul_room_text[80];
    const char *names[8];  // borrowed name and title fields (need not end in a zero)
    const char *titles[8];
    int32_t roster_count;
    uint32_t resurrected_mask;
    const int32_t *selection;
    int32_t selection_length;
};

struct VeskarV1StartupRow {
    uint32_t kind;
    uint32_t phase;
    int32_t highlighted;
    int32_t enabled;
    int32_t marked;
    int32_t stage;
    int32_t mirror;
    int32_t selection_order;
    int32_t tint_index;
    int32_t class_index;
    int32_t continue_source;  // 1 a VKSV save, 2 a Backup RAM save
    int32_t continue_slot;
    int32_t box[4];  // x, y, width, height
    char label[48];
    char name[16];
    char title[32];
};

struct VeskarV1StartupHit {
    uint32_t kind;
    int32_t stage;
    int32_t mirror;
};

void veskar_v1_startup_session_facts_init(VeskarV1StartupFacts *facts);
// Clears the facts and fills every field from the runtime's values: the
// Track 02 image from the asset record when one holds it; each 64-bit pair
// carries its first value in the low 32 bits. The facts, or null without.
struct VskAsset;
VeskarV1StartupFacts *veskar_v1_startup_session_facts_from_runtime(
    VeskarV1StartupFacts *facts, uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected,
    uint64_t resume_state_and_vksv_slot, uint64_t srm_slot_and_present, const char *resume_record,
    const char *soul_room_text, const char *roster_names, const char *roster_titles,
    uint64_t roster_count_and_mask, int32_t mirror_count, const int32_t *selection, int32_t selection_length);
void veskar_v1_startup_layout_state_init(VeskarV1StartupLayout *layout);
void veskar_v1_startup_hit_init(VeskarV1StartupHit *hit);

int veskar_v1_startup_layout_state_from_request(const VeskarV1StartupLayoutRequest *request,
                                                VeskarV1StartupLayout *layout);
// The loose form: names and titles as blocks of 16 and 32 characters; the
// SRM pair and the count/mask pair carry their first value in the low 32 bits.
int veskar_v1_startup_layout_state_from_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_and_mask,
    const int32_t *selection, int32_t selection_length, VeskarV1StartupLayout *layout);
int veskar_v1_startup_layout_build(const VeskarV1StartupLayout *layout, VeskarV1StartupRow *rows,
                                   int capacity);
int veskar_v1_startup_layout_build_from_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_and_mask,
    const int32_t *selection, int32_t selection_length, VeskarV1StartupRow *rows, int capacity);
// The layout state of the host's facts, with the continue row the save
// facts allow.
int veskar_v1_startup_layout_state_from_session(const VeskarV1StartupFacts *facts,
                                                VeskarV1StartupLayout *layout);
int veskar_v1_startup_layout_build_from_session(const VeskarV1StartupFacts *facts,
                                                VeskarV1StartupRow *rows, int capacity);

// 1 when the point lies in the panel or on a row.
int veskar_v1_startup_layout_hit_at(uint32_t phase, const VeskarV1StartupRow *rows, int row_count,
                                    int x, int y, VeskarV1StartupHit *hit);

int veskar_v1_startup_handle_hit_with_progression(uint32_t phase, int32_t stage,
                                                  const VeskarV1Progression *progression,
                                                  int32_t soul_cursor, int32_t continue_selected,
                                                  int32_t continue_available,
                                                  const VeskarV1StartupHit *hit,
                                                  VeskarV1StartupAction *action);
int veskar_v1_startup_handle_hit(uint32_t phase, int32_t stage, int32_t soul_cursor,
                                 int32_t continue_selected, int32_t continue_available,
                                 const VeskarV1StartupHit *hit, VeskarV1StartupAction *action);
int veskar_v1_startup_handle_pointer_from_layout_state(const VeskarV1StartupLayout *layout,
                                                       int32_t soul_cursor,
                                                       int32_t continue_selected,
                                                       int32_t continue_available, int x, int y,
                                                       int *result, VeskarV1StartupAction *action);
int veskar_v1_startup_handle_input_with_progression(uint32_t phase, int32_t stage,
                                                    const VeskarV1Progression *progression,
                                                    int32_t soul_cursor, int32_t continue_selected,
                                                    int32_t continue_available, int input,
                                                    VeskarV1StartupAction *action);
int veskar_v1_startup_handle_input(uint32_t phase, int32_t stage, int32_t soul_cursor,
                                   int32_t continue_selected, int32_t continue_available, int input,
                                   VeskarV1StartupAction *action);
int veskar_v1_startup_handle_input_from_layout_state(const VeskarV1StartupLayout *layout, int input,
                                                     VeskarV1StartupAction *action);
int vkr_startup_move_stage_cursor(const VeskarV1Progression *progression, int32_t stage,
                                  int direction);

// The loose forms of the two handlers: the layout values as in
// veskar_v1_startup_layout_state_from_facts, a continue counted as available
// when either source is.
int veskar_v1_startup_handle_pointer_from_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_and_mask,
    const int32_t *selection, int32_t selection_length, int x, int y, int *result,
    VeskarV1StartupAction *action);
int veskar_v1_startup_handle_input_from_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_and_mask,
    const int32_t *selection, int32_t selection_length, int input, VeskarV1StartupAction *action);
// The rows from loose facts with the four save-resume values in place of
// the continue sources.
int veskar_v1_startup_layout_build_from_session_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t resume_state, int32_t resume_vksv_slot, int32_t resume_srm_slot,
    int32_t resume_srm_present, const char *soul_room_text, const char *names, const char *titles,
    uint64_t count_and_mask, const int32_t *selection, int32_t selection_length,
    VeskarV1StartupRow *rows, int capacity);

int veskar_v1_startup_input_from_glimmerak_menu_code(int code);
