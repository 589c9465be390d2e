// Skill experience for the champions of a running world: the award with its
// level-up (applied from the world's generator, never while the party
// rests), the tick-result form that reports a gained level, the experience
// of a parried creature blow with the identity hash that tells one parry
// from another, and the difficulty of the party's map that scales awards.
#pragma once
#include <cstdint>

#include "tk1/rules/tk1_combat.h"
#include "tk1/rules/tk1_creature_info.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "tk1/world/tk1_tick_records.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/world/tk1_world.h"

// Adds `amount` experience in skill 0-19 to champion 0-3, scaled by the map
// difficulty. 1 when a level was gained and applied, 0 when not (also when
// a level was gained while the party rests), -1 for invalid arguments: no
// world, a bad champion or skill, a negative amount, an absent champion or
// a rules edition code other than 3 or 4 (0 counts as 4). The record (when
// given) receives the champion, the base skill and the new and old level.
int F0884_WORLD_AwardSkillExperience_Compat(Tk1World *world, int champion, int skill,
                                            int32_t amount, int32_t difficulty,
                                            Tk1LifecycleLevelMarker *out);

// The same award; a level gained is reported as emission 21 (champion, base
// skill, old level, new level) when the result has room.
int orch_award_skill_experience_compat(Tk1World *world, int champion, int skill, int32_t amount,
                                       int32_t difficulty, Tk1TickResult *result);

// The identity of one parry: FNV-1a over the group's 16-byte stored record
// (zeros without one), then the event's words, the champion index and cell,
// the champion's presence and health words, and five snapshot words, each
// as four little-endian bytes.
uint32_t orch_f0230_parry_source_identity_compat(const Tk1TimelineEvent *event,
                                                 const uint8_t *group_record,
                                                 const Tk1Champion *champion, int champion_index,
                                                 int cell, const Tk1CreatureSnapshot *snapshot);

// The parry experience of a creature reaction (kind 19, w8 38 or 39, the
// group in w6 and its creature type in w7): the creature's experience
// (bits 8-11 of its attribute word) in skill 7, then emission 3 (champion,
// 7, amount, identity hash without bit 31). 1 when handled (also with
// nothing to award), 0 when the event, group or champion do not fit.
int F0890a_ORCH_ConsumeF0230F0304Parry_Compat(Tk1World *world, const Tk1TimelineEvent *event,
                                              const uint8_t *group_record,
                                              const Tk1CreatureInfo *attack, int champion,
                                              int cell, const Tk1CreatureSnapshot *snapshot,
                                              Tk1TickResult *result);

// The difficulty of the party's map, else of the current map; 0 without a
// dungeon header or map records.
int32_t orch_cmd_attack_map_difficulty_compat(const Tk1World *world);
