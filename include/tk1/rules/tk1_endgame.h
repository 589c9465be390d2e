// How title A ends: the final boss (creature type 23) trapped between
// fluxcages and fused, its morphs amid explosions, the won game's ending
// values and the end screen with its input decisions. Pure rules and
// layouts; the game view carries the fuse and the end screen out, the
// compositor draws it. Only the boss's escape moves a thing in the dungeon.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"

inline constexpr int32_t kTk1EndgameBossType = 23;
inline constexpr int32_t kTk1EndgameBossSecondForm = 25;
inline constexpr int32_t kTk1EndgameBossLastForm = 26;
inline constexpr int32_t kTk1EndgameFluxcageType = 50;
inline constexpr int32_t kTk1EndgameMaxPlanSteps = 64;
inline constexpr int32_t kTk1EndgamePlanStepCount = 43;

// --- The staff and the boss ---------------------------------------------

// 1 when the icons are 27 and 120, in either order.
int TK1_Endgame_CanAssembleGlimmerak(int32_t icon_a, int32_t icon_b);
// 28 for the two pieces, else the first icon.
int32_t TK1_Endgame_GetAssembledGlimmerakIcon(int32_t icon_a, int32_t icon_b);
// 1 for staff kind 27, 2 for 28, else 0.
int32_t TK1_Endgame_GetGlimmerakSkillBonus(int32_t staff_kind);
// Boss square flags are in the order (x - 1, y), (x + 1, y), (x, y - 1),
// (x, y + 1).
int32_t TK1_Endgame_CountFluxcagesAroundSquare(const int32_t flags[4]);
int TK1_Endgame_IsLordVorragOnSquare(int32_t creature_type);
// 23 for an even argument, 25 for an odd one.
int32_t TK1_Endgame_GetCycleCreatureType(int32_t n);

// 1 and the first group thing of the square whose creature is the boss; 0
// (thing 0xFFFE) when none stands there or the chain runs past 64 things.
int TK1_Endgame_F0222_GetLordVorragThingPc34Compat(const Tk1DungeonHeader *header,
                                                   const Tk1DungeonThings *things, int32_t map,
                                                   int32_t x, int32_t y, uint16_t *out_thing);
// 1 and whether the boss may stand on the square (corridor, pit, door,
// teleporter); 0 for a square off the map or not loaded.
int TK1_Endgame_F0223_IsLordVorragAllowedPc34Compat(const Tk1DungeonHeader *header, int32_t map,
                                                    int32_t x, int32_t y, int32_t *out_allowed);

struct Tk1EndgameFluxcageRequest {
    int32_t square_type;  // of the square the fluxcage is cast on
    uint16_t thing;       // the explosion thing to place; 0xFFFF none
    uint16_t zero;
    int32_t map;
    int32_t x;
    int32_t y;
    uint32_t tick;
    // Whether the boss stands north (0, -1), west (-1, 0), east (+1, 0) and
    // south (0, +1), and each of those squares' boss square flags with the
    // new fluxcage counted.
    int32_t boss_on_neighbour[4];
    int32_t neighbour_flags[4][4];
};
struct Tk1EndgameFluxcagePlan {
    int32_t cannot;    // a wall or stairs
    int32_t no_thing;  // missing or not an explosion
    int32_t place;
    uint16_t thing;
    uint16_t zero;
    int32_t explosion_type;      // 50
    int32_t removal_event_type;  // 24
    uint32_t removal_tick;       // tick + 100
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t boss_found;
    int32_t boss_x;
    int32_t boss_y;
    int32_t fluxcage_count;  // around the boss's square
    int32_t reaction;        // 1: the boss senses danger
    int32_t reaction_type;   // 29
};
int TK1_Endgame_F0224_BuildFluxcageActionPlanPc34Compat(const Tk1EndgameFluxcageRequest *request,
                                                        Tk1EndgameFluxcagePlan *out);

// Tries the free neighbours in the title's random order and moves the boss
// to the first one it may stand on. 1 when the squares could be examined
// (moved or trapped then says what happened); 0 without a boss there.
int TK1_Endgame_F0225_MoveLordVorragEscapePc34Compat(Tk1DungeonHeader *header,
                                                     Tk1DungeonThings *things, int32_t map,
                                                     int32_t x, int32_t y, uint32_t *rng,
                                                     int32_t *out_moved, int32_t *out_trapped);

// --- The fuse -------------------------------------------------------------

struct Tk1EndgameFuseVerdict {
    int32_t fused;
    int32_t boss_present;
    int32_t fluxcage_count;
    int32_t escapes;
    int32_t slot;  // -1
    const char *rule;
};
int TK1_Endgame_EvaluateFuseAction(int32_t x, int32_t y, int32_t map_width, int32_t map_height,
                                   int32_t creature_type, const int32_t flags[4],
                                   int32_t escape_possible, Tk1EndgameFuseVerdict *out);

struct Tk1EndgameFuseStep {
    int32_t kind;  // 1-9
    int32_t attack;
    int32_t creature_type;  // the boss's form while the step plays
    int32_t fireball;
    int32_t harm;
    int32_t buzz;
    int32_t morph;
    int32_t hide_fluxcages;
    int32_t clear_groups;
};
struct Tk1EndgameParams {
    int32_t ending_delay;
    int32_t restart_allowed;
    int32_t endgame;
    int32_t music_track;
    const char *text;
};
struct Tk1EndgameFusePlan {
    Tk1EndgameFuseStep steps[kTk1EndgameMaxPlanSteps];
    int32_t step_count;
    int32_t ending_delay;
    int32_t restart_allowed;
    int32_t endgame;
    int32_t music_track;
    const char *text;
};
int TK1_Endgame_BuildFuseMutationPlan(Tk1EndgameFusePlan *plan);

extern const Tk1EndgameParams kEndingParams;
const Tk1EndgameParams *TK1_Endgame_GetEndingParams();

// --- The step-by-step fuse sequence ----------------------------------------

struct Tk1EndgameFuseSequence {
    int32_t state;  // 0-13
    int32_t caller_a;
    int32_t caller_b;
    int32_t boss_health;
    int32_t creature_type;
    int32_t attack;
    int32_t cycles_left;
    int32_t switches_left;
    int32_t boss_placed;
    int32_t further;
    int32_t fluxcages_hidden;
    int32_t step_count;
    const char *text;
};
int TK1_Endgame_FuseSequence_Init(Tk1EndgameFuseSequence *sequence, int32_t caller_a,
                                  int32_t caller_b);
// 1 after a step; 0 for the last step, any step from state 13 on, or no
// record.
int TK1_Endgame_FuseSequence_Step(Tk1EndgameFuseSequence *sequence);
int32_t TK1_Endgame_FuseSequence_GetCreatureType(const Tk1EndgameFuseSequence *sequence);
// 1, the special thing and the attack of the explosion the state makes.
int TK1_Endgame_FuseSequence_GetExplosionParams(const Tk1EndgameFuseSequence *sequence,
                                                int32_t *out_thing, int32_t *out_attack);

// --- The end screen -------------------------------------------------------

struct Tk1EndgameRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
// Champion index 0-3 and skill line 0-3; anything else gives 0 (zone 0, a
// cleared rectangle or origin).
int tk1_v1_endgame_the_end_rect_pc34(Tk1EndgameRect *out);
int32_t tk1_v1_endgame_champion_mirror_zone_id_pc34(int32_t champion);
int tk1_v1_endgame_champion_mirror_rect_pc34(int32_t champion, Tk1EndgameRect *out);
int32_t tk1_v1_endgame_champion_portrait_zone_id_pc34(int32_t champion);
int tk1_v1_endgame_champion_portrait_rect_pc34(int32_t champion, Tk1EndgameRect *out);
int tk1_v1_endgame_champion_name_origin_pc34(int32_t champion, int32_t *out_x, int32_t *out_y);
int tk1_v1_endgame_champion_skill_origin_pc34(int32_t champion, int32_t skill, int32_t *out_x,
                                              int32_t *out_y);
// The inner rectangle when `inner` is set, else the outer one.
int tk1_v1_endgame_restart_box_pc34(int32_t inner, Tk1EndgameRect *out);
int tk1_v1_endgame_quit_box_pc34(int32_t inner, Tk1EndgameRect *out);

struct Tk1EndgameScreenState {
    int32_t active;
    int32_t bypass_wait;
    int32_t text_pending;
    int32_t timers[4];
    int32_t restart_allowed;
    int32_t quit_request;
    int32_t click;
    int32_t x;
    int32_t y;
};
enum : int32_t {
    kTk1EndgameActionNone = 0,
    kTk1EndgameActionRestart = 1,
    kTk1EndgameActionQuit = 2
};
struct Tk1EndgameDecision {
    int32_t decided;
    int32_t restart_allowed;
    int32_t action;
};
int tk1_v1_endgame_presentation_decide_pc34(const Tk1EndgameScreenState *state,
                                            Tk1EndgameDecision *out);

struct Tk1EndgameRestartRecord {
    int32_t restart_requested;
    int32_t load_succeeded;
    int32_t graphics_admitted;
};
struct Tk1EndgameRestartDecision {
    int32_t restarted;
    int32_t stay;  // on the end screen
    int32_t fall_back;
};
int tk1_v1_endgame_restart_load_decide_pc34(const Tk1EndgameRestartRecord *record,
                                            Tk1EndgameRestartDecision *out);

struct Tk1EndgamePresentationFacts {
    int32_t restart_input_enabled;
    int32_t messages_printed;
    int32_t messages_total;
    int32_t wait_left;
    int32_t music_track;
    int32_t the_end_item;
    Tk1EndgameRect the_end;
    int32_t mirror_graphic;
    int32_t portrait_graphic;
    int32_t credits_palette[3];
};
struct Tk1EndgamePresentationReceipt {
    int32_t restart_input_ok;
    int32_t messages_ok;
    int32_t music_ok;
    int32_t the_end_ok;
    int32_t mirror_ok;
    int32_t portrait_ok;
    int32_t palette_ok;
    int32_t all_ok;
};
// Compares the end screen's facts with the expected ones; changes nothing.
int tk1_v1_endgame_final_presentation_receipt_pc34(const Tk1EndgamePresentationFacts *facts,
                                                   Tk1EndgamePresentationReceipt *out);

// --- Admissions -----------------------------------------------------------

struct Tk1EndgameGraphic {
    int32_t item;
    const uint8_t *bytes;
    size_t size;
    int32_t width;
    int32_t height;
};
struct Tk1EndgameMaterial {
    Tk1EndgameGraphic the_end;    // item 6
    Tk1EndgameGraphic portraits;  // item 26
    Tk1EndgameGraphic mirror;     // item 346
    Tk1EndgameGraphic credits;    // item 5
    int32_t further[4];
    const uint8_t *palette;  // 48 bytes, 6-bit values
};
struct Tk1EndgameAdmission {
    int32_t admitted;
    int32_t flags;  // one bit per check passed
    const char *text;
};
int tk1_v1_f0444_endgame_material_admission_pc34(const Tk1EndgameMaterial *material,
                                                 Tk1EndgameAdmission *out);

struct Tk1EndgameFuseResources {
    const uint8_t *bytes;  // the timeline, dungeon and pending-audio state
    size_t length;
    int32_t words[6];
};
int tk1_v1_f0445_fuse_resource_admission_pc34(const Tk1EndgameFuseResources *resources,
                                              Tk1EndgameAdmission *out);

struct Tk1EndgameFuseMaterial {
    int32_t leading[2];
    const uint8_t *bytes;
    size_t length;
    int32_t words[4];
    int32_t music_track;
};
int tk1_v1_f0446_fuse_material_admission_pc34(const Tk1EndgameFuseMaterial *material,
                                              Tk1EndgameAdmission *out);
